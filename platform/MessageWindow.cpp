#include "MessageWindow.h"

#include <QWidget>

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
