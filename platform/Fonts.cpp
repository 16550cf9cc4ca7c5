#include "Fonts.h"

#include <QFontMetricsF>
#include <QStringList>
#include <cmath>
#include <map>
#include <tuple>

#include "Text.h"

int TFont::Size() const { return int(std::lround(-Height * 72.0 / 96.0)); }
void TFont::SetSize(int points) { Height = -int(std::lround(points * 96.0 / 72.0)); }

namespace {

// The em height that gives the face (as resolved for f) a cell of the given height, remembered
// per face, style and height.
int CellToEm(QFont f, int cell) {
  static std::map<std::tuple<QString, bool, int>, int> known;
  const auto key = std::make_tuple(f.families().join(','), f.bold(), cell);
  if (auto it = known.find(key); it != known.end()) return it->second;
  // Measured at a large size, where the rounding of the face's metrics does not count.
  constexpr int kProbe = 200;
  f.setPixelSize(kProbe);
  const QFontMetricsF m(f);
  const double cellPerEm = m.height() > 0 ? m.height() / kProbe : 1.0;
  const int em = std::max(1, int(std::lround(cell / cellPerEm)));
  known.emplace(key, em);
  return em;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont f;
  QString name = DecodeCodePage(font.Name, CodePageOfCharset(font.Charset));
  QStringList families{name};
  if (name == "MS Sans Serif" || name == "Tahoma" || name == "Arial" || name == "Microsoft Sans Serif")
    families << "Liberation Sans";
  else if (name == "Times New Roman")
    families << "Liberation Serif";
  else if (name == "Courier New")
    families << "Liberation Mono";
  families << "Liberation Sans" << "AR PL UMing TW" << "AR PL UMing CN";
  f.setFamilies(families);
  const int h = font.Height;
  f.setBold(font.Style & fsBold);
  // A negative height is the character (em) height; a positive one the cell height, ascent and
  // descent with the internal leading. The cell of a face with no internal leading (the CJK
  // faces) is its em; a Latin face's cell is larger. The face's own metrics decide.
  int px = h < 0 ? -h : h == 0 ? 11 : CellToEm(f, h);
  f.setPixelSize(std::max(1, px));
  f.setItalic(font.Style & fsItalic);
  f.setUnderline(font.Style & fsUnderline);
  f.setStrikeOut(font.Style & fsStrikeOut);
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}
