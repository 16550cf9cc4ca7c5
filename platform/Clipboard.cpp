/*
 * Wraps the window system clipboard for Big5 byte strings, converting with the text helpers on the
 * way in and out; every call first checks that a toolkit application exists.
 */
#include "Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "SysUtils.h"
#include "Text.h"

namespace {

QClipboard* SystemClipboard() {
  // Without an application object there is no clipboard to reach, so each operation fails with
  // this exception.
  if (!QGuiApplication::instance()) throw Exception("The clipboard needs the window system");
  return QGuiApplication::clipboard();
}

}  // namespace

std::string TClipboard::AsText() const { return QStringToBig5(SystemClipboard()->text()); }

void TClipboard::SetAsText(const std::string& big5) { SystemClipboard()->setText(Big5ToQString(big5)); }

bool TClipboard::HasText() const {
  const QMimeData* data = SystemClipboard()->mimeData();
  // Counts only non-empty text, so a clipboard holding an empty string reports no text.
  return data && data->hasText() && !data->text().isEmpty();
}

void TClipboard::Clear() { SystemClipboard()->clear(); }

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}
