#include "Fonts.h"

#include <QStringList>
#include <cmath>

#include "Text.h"

int TFont::Size() const { return int(std::lround(-Height * 72.0 / 96.0)); }
void TFont::SetSize(int points) { Height = -int(std::lround(points * 96.0 / 72.0)); }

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
  int h = font.Height;
  // A positive height counts the internal leading too; the character height is about 80 % of it.
  int px = h < 0 ? -h : std::max(1, int(std::lround(h * 0.8)));
  if (px == 0) px = 11;
  f.setPixelSize(px);
  f.setBold(font.Style & fsBold);
  f.setItalic(font.Style & fsItalic);
  f.setUnderline(font.Style & fsUnderline);
  f.setStrikeOut(font.Style & fsStrikeOut);
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}
