#include "Popup.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "Forms.h"

namespace {
class TPopupWidget : public QWidget {
 public:
  TPopupWidget()
      // The toolkit's tooltip kind: a window the window manager neither frames, activates nor
      // lists in a taskbar, above the others.
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                             Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
  }
};
}  // namespace

TPopupWindow::TPopupWindow(TComponent* owner) : TWinControl(owner) {
  SetWidget(new TPopupWidget());
  SetVisible(false);
}

void TPopupWindow::ShowNoActivate() {
  // A hidden popup comes up on top as it shows (the toolkit raises its tool-tip windows when
  // it shows them); one already shown is raised.
  const bool shown = Widget()->isVisible();
  Widget()->setGeometry(Left(), Top(), Width(), Height());
  SetVisible(true);
  if (shown) Widget()->raise();
}

void TPopupWindow::SetWindowRgn(const TRegion& region) {
  region_ = region;
  hasRegion_ = !region.IsEmpty();
  if (hasRegion_) Widget()->setMask(region_.ToQRegion());
  else Widget()->clearMask();
}

void TPopupWindow::SetAlphaBlendValue(int alpha) {
  alpha_ = std::clamp(alpha, 0, 255);
  Widget()->setWindowOpacity(alpha_ / 255.0);
}

TBitmap TPopupWindow::Picture() {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(Width(), Height());
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b.Canvas()), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(b.Canvas()), 0);
  return b;
}

bool TPopupWindow::FilterEvent(QObject* watched, QEvent* event, bool& handled) {
  handled = false;
  if (watched != Widget() || event->type() != QEvent::Paint) return false;
  handled = true;
  PaintWidget(Widget(), event);
  return true;
}

void TPopupWindow::DefaultHandler(TMessage& msg) {
  switch (msg.Msg) {
    case WM_MOUSEACTIVATE:
      msg.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      EraseWithColor(msg);
      return;
    default: break;
  }
  TWinControl::DefaultHandler(msg);
}
