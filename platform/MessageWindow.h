// Windows that exist only to receive messages: never shown on screen, no taskbar entry, no
// input of their own. Shell callbacks and the application's own window are of this kind.
#pragma once
#include "Controls.h"

class TMessageWindow : public TControl {
 public:
  // handler, when given, is the window procedure (otherwise WndProc, which ends at
  // DefaultHandler and does nothing).
  // Visible() is only a flag here: nothing is ever drawn.
  explicit TMessageWindow(TComponent* owner = nullptr, TWndMethod handler = {});
};

// The classic pair for a message window with a method as its procedure; the window belongs to
// the caller until DeallocateHWnd.
TMessageWindow* AllocateHWnd(TWndMethod handler);
void DeallocateHWnd(TMessageWindow* window);

// The application's own window (Application()->Handle()): hidden, never drawn, it stands for
// the program's entry in the taskbar. It is told WM_SIZE with SIZE_MINIMIZED and SIZE_RESTORED
// when the program is minimized and restored as a whole. While the program is minimized, hiding
// it takes the program's windows off the taskbar altogether (as into the notification area);
// showing it again puts them back, still minimized.
class TApplicationWindow : public TMessageWindow {
 public:
  TApplicationWindow() : TMessageWindow(nullptr) {}
  void SetVisible(bool v) override;
};
