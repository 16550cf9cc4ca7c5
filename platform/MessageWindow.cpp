#include "MessageWindow.h"

#include <QWidget>

#include "Forms.h"

namespace {

// Never shown: the widgets of message windows live under it, so showing one shows nothing.
QWidget* HiddenHolder() {
  static QWidget* holder = new QWidget();
  return holder;
}

}  // namespace

TMessageWindow::TMessageWindow(TComponent* owner, TWndMethod handler) : TControl(owner) {
  // The widget gives posted messages and timers a lifetime to follow; it is never on screen.
  SetWidget(new QWidget(HiddenHolder()));
  if (handler) WindowProc = std::move(handler);
}

TMessageWindow* AllocateHWnd(TWndMethod handler) { return new TMessageWindow(nullptr, std::move(handler)); }

void DeallocateHWnd(TMessageWindow* window) { delete window; }

void TApplicationWindow::SetVisible(bool v) {
  if (v == Visible()) return;
  TControl::SetVisible(v);
  TApplication* app = Application();
  if (!app->Minimized()) return;
  for (TForm* f : app->parked_) {
    QWidget* w = f->Widget();
    if (!w) continue;
    if (!v) w->hide();
    else if (f->Visible()) w->showMinimized();
  }
}
