// Popup windows: top-level, top-most windows that never take activation or the keyboard focus
// (the classic WS_POPUP window with the tool-window, top-most and no-activate extended styles).
// Menus and hints are made of them. A popup is not a form: it is not among the application's
// forms, never becomes the main form and has no taskbar entry. Its window procedure gets the
// mouse in its own coordinates, WM_ERASEBKGND and WM_PAINT with a canvas (WParam) on its
// surface, and answers WM_MOUSEACTIVATE with MA_NOACTIVATE.
#pragma once
#include "Controls.h"
#include "Graphics.h"

class TPopupWindow : public TWinControl {
 public:
  explicit TPopupWindow(TComponent* owner);

  // Shows the window at its bounds (screen coordinates), above every other window, without
  // activating it: the active form stays active and keeps the focus.
  void ShowNoActivate();
  // The window's shape: pixels outside the region are neither drawn nor hit. An empty region
  // removes the shape.
  void SetWindowRgn(const TRegion& region);
  bool HasWindowRgn() const { return hasRegion_; }
  // Alpha of the whole window, 0 (invisible) to 255 (opaque).
  void SetAlphaBlendValue(int alpha);
  int AlphaBlendValue() const { return alpha_; }
  // Renders the window as it shows (tests, pictures).
  TBitmap Picture();

 protected:
  void DefaultHandler(TMessage& msg) override;
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override;

 private:
  TRegion region_;
  bool hasRegion_ = false;
  int alpha_ = 255;
};

// Window style bits of a popup (extended styles).
enum : unsigned { WS_EX_TOPMOST = 0x00000008, WS_EX_TOOLWINDOW = 0x00000080, WS_EX_NOACTIVATE = 0x08000000 };
