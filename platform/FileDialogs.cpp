/*
 * Answers an open-file request either through an installed responder or through a QFileDialog. On
 * the way, the classic "description|patterns" filter is converted into the toolkit's
 * ";;"-separated form. The title is decoded from Big5; paths cross as local 8-bit bytes in both
 * directions.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QString>
#include <vector>

#include "Text.h"

namespace {

TOpenFileResponder& Responder() {
  static TOpenFileResponder responder;
  return responder;
}

// Always returns at least one part, and empty fields survive for the caller to skip. For example,
// "" gives {""} and "a|" gives {"a", ""}.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

TOpenFileResponder SetOpenFileResponder(TOpenFileResponder responder) {
  TOpenFileResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

std::string ToolkitFileFilter(const std::string& classicFilter) {
  if (classicFilter.empty()) return std::string();
  const std::vector<std::string> parts = SplitAt(classicFilter, '|');
  std::string out;
  // Fields are read in description/patterns pairs, and the i + 1 bound drops a trailing
  // description that has no patterns. Empty patterns are skipped, so "Skins|*.skn;;*.bsk" gives
  // "Skins (*.skn *.bsk)".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& p : SplitAt(parts[i + 1], ';')) {
      if (p.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += p;
    }
    if (patterns.empty()) continue;
    if (!out.empty()) out += ";;";
    out += parts[i] + " (" + patterns + ")";
  }
  return out;
}

std::optional<std::string> PromptForOpenFile(const TOpenFileRequest& request) {
  if (Responder()) return Responder()(request);
  // With no toolkit and no responder, the request is answered as a cancelled dialog.
  if (!qApp) return std::nullopt;
  const QString chosen = QFileDialog::getOpenFileName(
      QApplication::activeWindow(), Big5ToQString(request.Title), QString::fromLocal8Bit(request.InitialDir.c_str()),
      QString::fromLocal8Bit(ToolkitFileFilter(request.Filter).c_str()));
  // The dialog returns an empty string when it is cancelled.
  if (chosen.isEmpty()) return std::nullopt;
  return std::string(chosen.toLocal8Bit().constData());
}
