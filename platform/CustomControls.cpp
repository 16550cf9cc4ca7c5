/*
 * Implements the painting, repaint triggers and click detection shared by the two self-painting
 * control bases. A windowed TCustomControl catches its own widget's paint event in FilterEvent and
 * hands it to PaintWidget. Both bases answer a WM_PAINT that carries a canvas by binding that
 * canvas through TControlCanvas::PaintWith and calling the virtual Paint. Each control keeps its
 * own left-button press flag, and DefaultHandler calls Click only after the base handler has
 * finished. DrawParentImage replays the parent's erase step, paint step and windowless children
 * onto a shifted, clipped canvas, so a control can compose its picture over what lies beneath it.
 */
#include "CustomControls.h"

#include <QEvent>
#include <QWidget>

#include "Forms.h"

namespace {

// The window of a custom control: all its pixels come from the control's paint messages.
class TCustomControlWidget : public QWidget {
 public:
  TCustomControlWidget() : QWidget(nullptr) {}
};

// These messages can change how the control looks, so the whole control is invalidated before the
// base class handles the message.
bool RepaintsOn(unsigned msg) {
  return msg == CM_TEXTCHANGED || msg == CM_FONTCHANGED || msg == CM_COLORCHANGED || msg == CM_ENABLEDCHANGED;
}

// The classic click: a left press and its release over the control. True when the release
// makes a click (the caller clicks last: the click may destroy the control).
bool ClickTracked(const TControl& c, const TMessage& m, bool& pressed) {
  // A double click also counts as a press, so the release after a double click still makes a
  // click.
  if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) {
    pressed = true;
  } else if (m.Msg == WM_LBUTTONUP && pressed) {
    // Every tracked release clears the flag, even when it ends away from the control. The point is
    // unpacked from LParam: low word X, high word Y. For example, X 5 and Y 20 is tested against
    // ClientRect as (5, 20).
    pressed = false;
    return PtInRect(c.ClientRect(), Point(LoWord(m.LParam), HiWord(m.LParam)));
  }
  return false;
}

}  // namespace

// A paint in progress wins. Otherwise a 1x1 bitmap is created on first use and reused; its font is
// copied from the control on every call, so measurements follow font changes.
TCanvas* TControlCanvas::Get() {
  if (painting_) return painting_;
  if (!measure_) {
    measure_ = std::make_unique<TBitmap>();
    measure_->SetSize(1, 1);
  }
  TCanvas* c = measure_->Canvas();
  c->Font = control_->Font();
  return c;
}

// The widget starts with no focus policy: the control takes no keyboard focus until focus is
// granted to it.
TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  auto* w = new TCustomControlWidget();
  w->setFocusPolicy(Qt::NoFocus);
  SetWidget(w);
}

bool TCustomControl::FilterEvent(QObject* watched, QEvent* event, bool& handled) {
  // Only paint events of this control's own widget are taken here. Other events, and events of any
  // other watched widget, go on to TWinControl.
  if (watched == Widget() && event->type() == QEvent::Paint) {
    handled = true;
    PaintWidget(Widget(), event);
    return true;
  }
  return TWinControl::FilterEvent(watched, event, handled);
}

void TCustomControl::WndProc(TMessage& msg) {
  // A WM_PAINT without a canvas in WParam is not painted here; it falls through to the base class.
  if (msg.Msg == WM_PAINT && msg.WParam) {
    canvas_.PaintWith(reinterpret_cast<TCanvas*>(msg.WParam), [this] { Paint(); });
    msg.Result = 0;
    return;
  }
  // A change message still reaches TWinControl after the repaint has been requested.
  if (RepaintsOn(msg.Msg)) Invalidate();
  TWinControl::WndProc(msg);
}

void TCustomControl::DefaultHandler(TMessage& msg) {
  // The erase fills the client area with Color on the given canvas. Result 1 reports that the
  // background was erased.
  if (msg.Msg == WM_ERASEBKGND && msg.WParam) {
    TCanvas* c = reinterpret_cast<TCanvas*>(msg.WParam);
    c->Brush.Color = Color();
    c->Brush.Style = bsSolid;
    c->FillRect(ClientRect());
    msg.Result = 1;
    return;
  }
  // Click runs only after the base handler, because OnClick may destroy the control and nothing of
  // it may be touched afterwards.
  const bool click = ClickTracked(*this, msg, clickPressed_);
  TWinControl::DefaultHandler(msg);
  if (click) Click();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

void TGraphicControl::WndProc(TMessage& msg) {
  if (msg.Msg == WM_PAINT && msg.WParam) {
    canvas_.PaintWith(reinterpret_cast<TCanvas*>(msg.WParam), [this] { Paint(); });
    msg.Result = 0;
    return;
  }
  if (RepaintsOn(msg.Msg)) Invalidate();
  TControl::WndProc(msg);
}

void TGraphicControl::DefaultHandler(TMessage& msg) {
  // The same ordering as in TCustomControl applies: the press is tracked, the base handler runs,
  // and the click comes last.
  const bool click = ClickTracked(*this, msg, clickPressed_);
  TControl::DefaultHandler(msg);
  if (click) Click();
}

// The origin is shifted by (-Left, -Top) so that parent coordinates land on the control's canvas.
// For a control at (30, 12), the parent's point (30, 12) is drawn at (0, 0). Save and Restore undo
// the origin and clip changes.
void DrawParentImage(TControl* control, TCanvas& canvas) {
  TWinControl* parent = control ? control->Parent() : nullptr;
  if (!parent) return;
  canvas.Save();
  const TPoint o = canvas.Origin();
  canvas.SetOrigin(o.X - control->Left(), o.Y - control->Top());
  canvas.IntersectClipRect(parent->ClientRect());
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
  // PaintControls receives the control itself as the limit, so only the windowless siblings below
  // it are painted.
  parent->PaintControls(canvas, control);
  canvas.Restore();
}
