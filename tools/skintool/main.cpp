// skintool: see SkinTool.h for the commands.
#include <QApplication>
#include <QString>
#include <cstdlib>
#include <iostream>

#include "SkinTool.h"

namespace {
// Qt's note about a missing runtime folder says nothing about the skin; everything else passes.
QtMessageHandler defaultHandler = nullptr;
void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  if (defaultHandler) defaultHandler(type, context, text);
}
}  // namespace

int main(int argc, char** argv) {
  defaultHandler = qInstallMessageHandler(FilterMessages);
  // Bitmaps and the contact sheet need Qt's image code, never a screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunSkinTool(args, std::cout, std::cerr);
}
