/*
 * Gives a program's entry point what it needs from Qt. DisplayAvailable reads environment
 * variables, and TToolkit creates a QApplication only when none exists yet. The free functions act
 * through qApp and do nothing while no application runs.
 */
#include "Toolkit.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMetaObject>
#include <QWidget>
#include <cstdlib>

#include "Forms.h"

bool DisplayAvailable() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return v && *v;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

struct TToolkit::TImpl {
  std::unique_ptr<QApplication> app;
};

TToolkit::TToolkit(int& argc, char** argv) : impl_(std::make_unique<TImpl>()) {
  // When an application already exists, app stays empty, so destroying the toolkit leaves that
  // application alone.
  if (!qApp) impl_->app = std::make_unique<QApplication>(argc, argv);
}

TToolkit::~TToolkit() = default;

bool TToolkit::Running() { return qApp != nullptr; }

void PostToMessageLoop(std::function<void()> call) {
  if (!qApp) return;
  // A queued call runs later from qApp's event loop on its thread, never inside this call.
  QMetaObject::invokeMethod(qApp, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

void QuitMessageLoop() {
  if (qApp) QCoreApplication::quit();
}

void CloseModalBoxes() {
  if (!qApp) return;

  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QDialog*>(w); box && box->isVisible() && box->isModal()) box->reject();
}

void ActivateForm(TForm* form) {
  if (form && form->Widget()) form->Widget()->activateWindow();
}

bool SaveFormPicture(TForm* form, const std::string& file) {
  return form && form->GrabWindow().save(QString::fromStdString(file), "PNG");
}
