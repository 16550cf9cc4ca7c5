/*
 * Turns toolkit widget events into window messages for TControl and TWinControl, and carries the
 * classic control model on top: bounds, parent lists, alignment, painting and invalidation. Each
 * widget-backed control gets a bridge object as an event filter; the bridge converts an event to a
 * message, runs it through Perform and WindowProc, and lets the toolkit handle the event only if
 * the message reached DefaultHandler. Windowless children have no widget: their parent paints them
 * inside its own paint and routes mouse messages to them with mouse capture and hot tracking.
 * Posted messages go through the toolkit's queue and carry a life serial so they never reach a
 * control that has gone.
 */
#include "Controls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <map>

#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "Text.h"

// Passes the widget's events to the control's WindowProc as window messages.
class TControlBridge : public QObject {
 public:
  explicit TControlBridge(TControl* control) : control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Returns true when the toolkit must stop the event, that is, when no handler passed the message
  // on to DefaultHandler.
  bool Dispatch(QEvent* event, unsigned msg, WPARAM w, LPARAM l);
  // Set when the message for the event in flight reached DefaultHandler.
  QEvent* current = nullptr;
  bool defaulted = false;

 private:
  TControl* control_;
};

namespace {

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  WPARAM k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The widget's property that names its control.
const char kControlProperty[] = "pointzero.control";

LPARAM PointParam(const QPointF& p) { return MakeLParam(int(p.x()), int(p.y())); }

// The controls that have messages posted to them, each with the serial of its life: a message
// whose control went away (a windowless one has no window to take its posts along) is dropped,
// and one posted to an earlier control at the same address never reaches a new one.
std::map<const TControl*, std::uint64_t>& PostTargets() {
  static std::map<const TControl*, std::uint64_t> targets;
  return targets;
}
std::uint64_t gPostSerial = 0;

void PostedTargetGone(const TControl* control) { PostTargets().erase(control); }
}  // namespace

bool TControlBridge::Dispatch(QEvent* event, unsigned msg, WPARAM w, LPARAM l) {
  // Saves the outer event and flag, so a handler that causes another event on the same control
  // restores them when the nested dispatch returns.
  QEvent* outer = current;
  bool outerDefaulted = defaulted;
  current = event;
  defaulted = false;
  bool passOn = false;
  try {
    control_->Perform(msg, w, l);
    passOn = defaulted;
  } catch (const std::exception& e) {
    // After an exception passOn stays false, so the toolkit does not handle the event either.
    Application()->HandleException(e);
  }
  current = outer;
  defaulted = outerDefaulted;
  return !passOn;
}

bool TControlBridge::eventFilter(QObject* watched, QEvent* event) {
  bool handled = false;
  // FilterEvent sees every watched widget's events first; events of widgets other than the
  // control's own go no further than FilterEvent.
  bool stop = control_->FilterEvent(watched, event, handled);
  if (handled) return stop;
  if (watched != control_->Widget()) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* me = static_cast<QMouseEvent*>(event);
      unsigned base = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                      : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN
                                                         : WM_LBUTTONDOWN;
      // Relies on each button's up and double-click messages directly following its down message.
      unsigned msg = event->type() == QEvent::MouseButtonPress     ? base
                     : event->type() == QEvent::MouseButtonRelease ? base + 1
                                                                   : base + 2;
      const bool stop = Dispatch(event, msg, MouseKeys(me->buttons(), me->modifiers()), PointParam(me->position()));
      // A right button release nobody took asks for the context menu, at the mouse.
      if (msg == WM_RBUTTONUP && !stop) {
        const QPointF g = me->globalPosition();
        // The control itself is passed in WParam and the screen position of the mouse in LParam;
        // DefaultHandler forwards unhandled requests to the parent.
        control_->Perform(WM_CONTEXTMENU, WPARAM(control_), MakeLParam(int(g.x()), int(g.y())));
      }
      return stop;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(event);
      return Dispatch(event, WM_MOUSEMOVE, MouseKeys(me->buttons(), me->modifiers()), PointParam(me->position()));
    }
    case QEvent::Paint: return Dispatch(event, WM_PAINT, 0, 0);
    case QEvent::Resize: {
      QWidget* wdg = control_->Widget();
      // Only a top-level window's geometry is changed by the window system, so only then are the
      // stored bounds copied back from the widget.
      if (wdg->isWindow()) {
        control_->width_ = wdg->width();
        control_->height_ = wdg->height();
      }
      // Resized runs before WM_SIZE, so a windowed control has realigned its children by the time
      // handlers see the message.
      control_->Resized();
      return Dispatch(event, WM_SIZE, SIZE_RESTORED, MakeLParam(wdg->width(), wdg->height()));
    }
    case QEvent::Move: {
      QWidget* wdg = control_->Widget();
      if (wdg->isWindow()) {
        control_->left_ = wdg->x();
        control_->top_ = wdg->y();
      }
      return Dispatch(event, WM_MOVE, 0, MakeLParam(wdg->x(), wdg->y()));
    }
    case QEvent::FocusIn: return Dispatch(event, WM_SETFOCUS, 0, 0);
    case QEvent::FocusOut: return Dispatch(event, WM_KILLFOCUS, 0, 0);
    case QEvent::Close: return Dispatch(event, WM_CLOSE, 0, 0);
    case QEvent::Show: return Dispatch(event, WM_SHOWWINDOW, 1, 0);
    case QEvent::Hide: return Dispatch(event, WM_SHOWWINDOW, 0, 0);
    case QEvent::WindowActivate: return Dispatch(event, WM_ACTIVATE, WA_ACTIVE, 0);
    case QEvent::WindowDeactivate: return Dispatch(event, WM_ACTIVATE, WA_INACTIVE, 0);
    default: return false;
  }
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
  // Marks the component as destroying before anything else, so the parent check below and the
  // handlers the cleanup triggers can see it.
  BeginDestroy();
  InputControlGone(this);
  KillTimer(this, kAllTimers);
  // Drops the post entry, so messages still queued for this address are discarded.
  PostedTargetGone(this);
  if (parent_) {
    // Clears the parent's mouse capture and hot pointers to this control before it goes.
    parent_->ForgetControl(this);
    // A visible windowless control leaves a hole in its parent's surface that must be repainted,
    // unless the parent is being torn down as well.
    if (!widget_ && visible_ && !parent_->Destroying()) parent_->InvalidateRect(BoundsRect());
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
  }
  if (widget_) {
    widget_->removeEventFilter(bridge_);
    // Children of this widget belong to their own controls; let them go their own way.
    for (QObject* child : widget_->children())
      if (auto* w = qobject_cast<QWidget*>(child)) w->setParent(nullptr);
    delete widget_;
    widget_ = nullptr;
  }
  // The bridge is deleted only after the widget it filters has gone.
  delete bridge_;
}

void TControl::SetWidget(QWidget* widget) {
  StartInputServices();
  widget_ = widget;
  // This property is how ControlOfWidget finds the control back from a widget.
  widget_->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
  // Mouse moves reach a control with or without a button down, as WM_MOUSEMOVE does.
  widget_->setMouseTracking(true);
  bridge_ = new TControlBridge(this);
  widget_->installEventFilter(bridge_);
  // The widget takes the bounds already stored, so bounds set before the widget existed are kept.
  widget_->setGeometry(left_, top_, width_, height_);
  ApplyFont();
  ApplyCaption();
}

void TControl::WatchWidget(QWidget* widget) {
  if (widget && bridge_) widget->installEventFilter(bridge_);
}

bool TControl::SendFromToolkit(QEvent* event, unsigned msg, WPARAM w, LPARAM l) {
  // Without a bridge there are no handlers, so the toolkit's own handling always follows.
  return bridge_ ? !bridge_->Dispatch(event, msg, w, l) : true;
}

TControl* ControlOfWidget(QWidget* widget) {
  // Walks up the widget parents, so an inner widget of a compound control maps to that control.
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kControlProperty);
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
  }
  return nullptr;
}

bool TControl::DispatchEvent(QEvent* event, unsigned msg, WPARAM w, LPARAM l) {
  return bridge_ ? bridge_->Dispatch(event, msg, w, l) : false;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_) {
    parent_->ForgetControl(this);
    // A windowless control repaints its old place in the old parent before it leaves the list.
    if (!widget_) Invalidate();
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Realigning the old parent lets the remaining aligned controls take the space this one
    // leaves.
    if (align_ != alNone) parent_->AlignControls();  // the others take the space it leaves
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
  if (widget_) {
    // Widgets go into the parent's client widget, which for a form is not the framed window
    // itself.
    widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
    widget_->setGeometry(left_, top_, width_, height_);
    // A widget with no parent would become a top-level window, so it stays hidden until it gets
    // one.
    widget_->setVisible(visible_ && parent_);
  }
  if (parent_) {
    // A control still on the default font takes the parent's font, as the classic ParentFont
    // default would.
    if (font_ == TFont()) SetFont(parent_->Font());
    parent_->AlignControls();
    if (!widget_) Invalidate();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Compares the requested size before clamping, so a negative size counts as a change.
  bool resized = width != width_ || height != height_;
  const bool moved = resized || left != left_ || top != top_;
  if (!widget_ && moved) Invalidate();  // where it was
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  // Negative sizes are clamped: SetBounds(0, 0, -5, 10) stores a width of 0.
  height_ = std::max(0, height);
  if (widget_) widget_->setGeometry(left_, top_, width_, height_);
  if (!widget_ && moved) Invalidate();  // where it is
  if (resized) Resized();
  // Safe from looping because AlignControls ignores calls while it is already laying out.
  if (parent_ && align_ != alNone) parent_->AlignControls();
}

void TControl::SetClientSize(int width, int height) {
  TRect c = ClientRect();
  // Adds the frame back: width 200 with client width 180 and a request for 300 gives 200 + (300 -
  // 180) = 320.
  SetBounds(left_, top_, width_ + (width - c.Width()), height_ + (height - c.Height()));
}

TPoint TControl::ClientToScreen(TPoint p) const {
  QWidget* w = ClientWidget();
  // A windowless control has no widget to map through, so the point comes back unchanged.
  if (!w) return p;
  QPoint q = w->mapToGlobal(QPoint(p.X, p.Y));
  return TPoint{q.x(), q.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  QWidget* w = ClientWidget();
  if (!w) return p;
  QPoint q = w->mapFromGlobal(QPoint(p.X, p.Y));
  return TPoint{q.x(), q.y()};
}

void TControl::SetAlign(TAlign a) {
  align_ = a;
  if (parent_) parent_->AlignControls();
}

void TControl::SetVisible(bool v) {
  const bool changed = v != visible_;
  // A windowless control repaints its rectangle of the parent both when it appears and when it
  // disappears; hiding it also clears the parent's mouse capture and hot pointers to it.
  if (changed && !widget_ && parent_) {
    if (!v) parent_->ForgetControl(this);
    parent_->InvalidateRect(BoundsRect());
  }
  visible_ = v;
  // A widget is shown only when it has a parent or is a window itself, as in SetParent.
  if (widget_ && (parent_ || widget_->isWindow())) widget_->setVisible(v);
  if (changed && parent_ && align_ != alNone) parent_->AlignControls();
  // CM_VISIBLECHANGED is sent only on a real change, unlike the enabled, text and font notices,
  // which are sent on every call.
  if (changed) Perform(CM_VISIBLECHANGED, v ? 1 : 0);
}

void TControl::SetEnabled(bool v) {
  enabled_ = v;
  if (widget_) widget_->setEnabled(v);
  Perform(CM_ENABLEDCHANGED);
}

void TControl::SetCaption(const std::string& text) {
  caption_ = text;
  ApplyCaption();
  Perform(CM_TEXTCHANGED);
}

void TControl::SetFont(const TFont& f) {
  font_ = f;
  ApplyFont();
  Perform(CM_FONTCHANGED);
}

void TControl::SetColor(TColor c) {
  color_ = c;
  Perform(CM_COLORCHANGED);
  Invalidate();
}

void TControl::ApplyFont() {
  if (!widget_) return;
  widget_->setFont(ToQFont(font_));
  QPalette pal = widget_->palette();
  TColor c = ColorToRGB(font_.Color);
  // The font colour goes to the text roles of labels, buttons and edits alike.
  pal.setColor(QPalette::WindowText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  pal.setColor(QPalette::ButtonText, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  pal.setColor(QPalette::Text, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  widget_->setPalette(pal);
}

void TControl::ApplyCaption() {}

LRESULT TControl::Perform(unsigned msg, WPARAM wParam, LPARAM lParam) {
  TMessage m;
  m.Msg = msg;
  m.WParam = wParam;
  m.LParam = lParam;
  // Tags the message with the toolkit event being dispatched, so DefaultHandler can tell the
  // toolkit to handle that event.
  if (bridge_) m.Native = bridge_->current;
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& msg) { DefaultHandler(msg); }

void TControl::DefaultHandler(TMessage& msg) {
  // A message whose event is not the one in flight, including those sent without an event, never
  // sets the flag.
  if (bridge_ && msg.Native && msg.Native == bridge_->current) bridge_->defaulted = true;
  // Cancel-mode drops a mouse capture held by this control.
  if (msg.Msg == WM_CANCELMODE && GetCapture() == this) ReleaseCapture();
  // The classic default of these is to ask the parent.
  if (msg.Msg == WM_CONTEXTMENU && parent_) msg.Result = parent_->Perform(msg.Msg, msg.WParam, msg.LParam);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::Invalidate() {
  if (widget_) widget_->update();
  else InvalidateRect(ClientRect());
}

void TControl::InvalidateRect(const TRect& r) {
  TRect mine;
  // Only the part inside the client area counts; a rectangle entirely outside marks nothing.
  if (!IntersectRect(mine, r, ClientRect())) return;
  if (!widget_) {
    if (parent_ && visible_) {
      // Moves into the parent's coordinates: a child at (10, 20) marking (0, 0, 5, 5) marks (10,
      // 20, 15, 25) of the parent.
      OffsetRect(mine, left_, top_);
      parent_->InvalidateRect(mine);
    }
    return;
  }
  if (QWidget* w = ClientWidget()) w->update(QRect(mine.Left, mine.Top, mine.Width(), mine.Height()));
}

void TControl::Update() {
  if (!widget_) {
    // A windowless control is painted by its parent, so updating the parent paints it.
    if (parent_) parent_->Update();
    return;
  }
  // The toolkit paints what is marked when the window's update request comes round; take it now.
  QCoreApplication::sendPostedEvents(widget_->window(), QEvent::UpdateRequest);
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (widget_) widget_->raise();
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  BeginDestroy();
  // Children are not deleted here; clearing their parent pointer keeps their own destruction from
  // touching this list.
  for (TControl* c : controls_) c->parent_ = nullptr;
  controls_.clear();
}

void TWinControl::WndProc(TMessage& msg) {
  // Relies on the mouse messages lying in one range from WM_MOUSEMOVE to WM_MBUTTONDBLCLK; a
  // message taken by a windowless child never reaches this control's own handling.
  if (msg.Msg >= WM_MOUSEMOVE && msg.Msg <= WM_MBUTTONDBLCLK && MouseToControl(msg)) return;
  // Leaving the control, or moving onto its frame, leaves its windowless children too.
  if (msg.Msg == CM_MOUSELEAVE || msg.Msg == WM_NCMOUSEMOVE) SetMouseControl(nullptr);
  TControl::WndProc(msg);
}

TControl* TWinControl::ControlAtPos(TPoint p) const {
  // Searches from the end: later controls are painted last, so they are on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->Windowless() && c->Visible() && c->Enabled() && PtInRect(c->BoundsRect(), p)) return c;
  }
  return nullptr;
}

bool TWinControl::MouseToControl(TMessage& msg) {
  const TPoint p{LoWord(msg.LParam), HiWord(msg.LParam)};
  // Hot tracking follows the pointer on every mouse message, even while a child has the capture.
  SetMouseControl(ControlAtPos(p));
  TControl* target = mouseCapture_ ? mouseCapture_ : mouseHot_;
  if (!target) return false;
  const unsigned m = msg.Msg;
  const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
                    m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
  const bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_MBUTTONUP;
  if (down) mouseCapture_ = target;
  // The capture ends only when no button remains down in WParam, so with two buttons held it lasts
  // until the last release.
  if (up && (msg.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) mouseCapture_ = nullptr;
  // Coordinates become the child's: a press at (50, 40) on a child at (30, 30) arrives as (20,
  // 10).
  msg.Result = target->Perform(m, msg.WParam, MakeLParam(p.X - target->Left(), p.Y - target->Top()));
  return true;
}

void TWinControl::SetMouseControl(TControl* hot) {
  if (hot == mouseHot_) return;
  TControl* old = mouseHot_;
  mouseHot_ = hot;
  if (old) old->Perform(CM_MOUSELEAVE);
  // The leave handler may change the hot control itself, so enter goes only to a control that is
  // still the hot one.
  if (hot && hot == mouseHot_) hot->Perform(CM_MOUSEENTER);
}

void TWinControl::ForgetControl(TControl* c) {
  if (mouseCapture_ == c) mouseCapture_ = nullptr;
  if (mouseHot_ == c) mouseHot_ = nullptr;
}

void TWinControl::PaintWindow(TCanvas& canvas) {
  // Each message gets its own Save and Restore, so pen, brush or clip changes made by a handler
  // never reach the next step.
  canvas.Save();
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&canvas), 0);
  canvas.Restore();
  canvas.Save();
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
  canvas.Restore();
  PaintControls(canvas);
}

void TWinControl::PaintWidget(QWidget* widget, QEvent* paintEvent) {
  QPainter painter(widget);
  TCanvas canvas(&painter, widget->width(), widget->height());
  // Painting is clipped to the region the paint event asks for, so an InvalidateRect repaints only
  // its part.
  canvas.SetClipRegion(TRegion(static_cast<QPaintEvent*>(paintEvent)->region()));
  try {
    PaintWindow(canvas);
  } catch (const std::exception& e) {
    Application()->HandleException(e);
  }
}

void TWinControl::PaintControls(TCanvas& canvas, const TControl* upTo) {
  // Works on a copy, because a paint handler may add or remove controls and invalidate the
  // iterators.
  const std::vector<TControl*> children = controls_;  // a paint may add or remove controls
  for (TControl* c : children) {
    if (c == upTo) break;
    if (!c->Windowless() || !c->Visible()) continue;
    TRect area;
    // Skips children whose bounds miss the clip, saving paints of parts nobody sees.
    if (!IntersectRect(area, c->BoundsRect(), canvas.ClipRect())) continue;
    const TPoint o = canvas.Origin();
    canvas.Save();
    canvas.SetOrigin(o.X + c->Left(), o.Y + c->Top());
    // The clip is in the child's coordinates once the origin has moved to the child's top-left.
    canvas.IntersectClipRect(c->ClientRect());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&canvas), 0);
    canvas.Restore();
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TWinControl::SetTabStop(bool v) {
  tabStop_ = v;
  UpdateFocusPolicy();
}

void TWinControl::SetTabOrder(int v) {
  tabOrder_ = v;
  if (Parent()) Parent()->UpdateTabChain();
}

void TWinControl::UpdateFocusPolicy() {
  // Controls set to take no focus keep that; only focusable ones switch between tab and click
  // focus.
  if (Widget() && Widget()->focusPolicy() != Qt::NoFocus)
    Widget()->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
}

void TWinControl::UpdateTabChain() {
  std::vector<TWinControl*> stops;
  for (TControl* c : controls_)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Widget() && w->tabStop_) stops.push_back(w);
  // The stable sort keeps the list order for equal tab orders: orders 2, -1, 2 give -1, then the
  // first 2, then the second 2.
  std::stable_sort(stops.begin(), stops.end(),
                   [](TWinControl* a, TWinControl* b) { return a->tabOrder_ < b->tabOrder_; });
  for (std::size_t i = 1; i < stops.size(); ++i)
    QWidget::setTabOrder(stops[i - 1]->Widget(), stops[i]->Widget());
}

void TWinControl::SetCanFocus(bool v) {
  if (!Widget()) return;
  Widget()->setFocusPolicy(v ? (tabStop_ ? Qt::StrongFocus : Qt::ClickFocus) : Qt::NoFocus);
}

bool TWinControl::CanFocus() const {
  // Visible and enabled up to its form; the form itself may be about to show.
  for (const TControl* c = this; c; c = c->Parent()) {
    // The walk stops at the form without checking it, so a form that is about to show still lets
    // its controls take focus.
    if (c != this && dynamic_cast<const TForm*>(c)) break;
    if (!c->Visible() || !c->Enabled()) return false;
  }
  return Widget() && Widget()->focusPolicy() != Qt::NoFocus;
}

void TWinControl::SetFocus() {
  if (CanFocus()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const { return Widget() && Widget()->hasFocus(); }

void TWinControl::AlignControls() {
  // Aligning calls SetBounds on the children, which would call this again; the flag stops that.
  if (aligning_) return;
  aligning_ = true;
  TRect r = ClientRect();
  // The bars first, in their order; a client-aligned control takes what they leave.
  std::vector<TControl*> order;
  for (TControl* c : controls_)
    if (c->Align() != alClient) order.push_back(c);
  for (TControl* c : controls_)
    if (c->Align() == alClient) order.push_back(c);
  for (TControl* c : order) {
    // Hidden controls take no space, so the others close up over them.
    if (!c->Visible()) continue;
    switch (c->Align()) {
      // Example: client 300 by 200, a top bar 30 high, a left bar 50 wide, then a client control:
      // (0, 0, 300, 30), then (0, 30, 50, 170), then (50, 30, 250, 170).
      case alTop: c->SetBounds(r.Left, r.Top, r.Width(), c->Height()); r.Top += c->Height(); break;
      case alBottom: c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height()); r.Bottom -= c->Height(); break;
      case alLeft: c->SetBounds(r.Left, r.Top, c->Width(), r.Height()); r.Left += c->Width(); break;
      case alRight: c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height()); r.Right -= c->Width(); break;
      case alClient: c->SetBounds(r.Left, r.Top, r.Width(), r.Height()); break;
      case alNone: break;
    }
  }
  aligning_ = false;
}

// Posted messages go through the toolkit's queue of posted events, one queue for all controls:
// the message loop (Application()->ProcessMessages() in tests) delivers them in post order. They
// are not timers: the test clock does not hold them back.
void TWinControl::EraseWithColor(TMessage& msg) {
  auto* c = reinterpret_cast<TCanvas*>(msg.WParam);
  // Without a canvas in WParam nothing is drawn and Result keeps its value.
  if (!c) return;
  c->Brush.Color = Color();
  c->Brush.Style = bsSolid;
  c->FillRect(ClientRect());
  // A result of 1 says the background was erased.
  msg.Result = 1;
}

void PostMessage(TControl* control, unsigned msg, WPARAM wParam, LPARAM lParam) {
  // A control already in the map keeps its serial; only an address not in the map gets a new one,
  // so after a control is destroyed a new one at the same address gets a different serial and the
  // old message is dropped.
  const std::uint64_t life = PostTargets().try_emplace(control, ++gPostSerial).first->second;
  // A zero-time single shot on the application runs after events already queued, in post order.
  QTimer::singleShot(0, qApp, [control, msg, wParam, lParam, life] {
    const auto it = PostTargets().find(control);
    if (it == PostTargets().end() || it->second != life) return;
    try {
      control->Perform(msg, wParam, lParam);
    } catch (const std::exception& e) {
      Application()->HandleException(e);
    }
  });
}

void SimulateClick(TControl* control, TPoint p) {
  QWidget* w = control->Widget();
  if (!w) return;
  // A negative X means the widget's centre.
  QPointF pos = p.X < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : QPointF(p.X, p.Y);
  QPointF global = w->mapToGlobal(pos);
  QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Gives the focus as a user's click would, before the press arrives.
  GiveClickFocus(w);
  // Press and release are sent directly and synchronously, so the click is handled before
  // SimulateClick returns.
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void SetControlShape(TControl* control, const TRegion& region) {
  QWidget* w = control ? control->Widget() : nullptr;
  // A windowless control, or a null control, has no window to shape.
  if (!w) return;
  if (region.IsEmpty()) w->clearMask();
  else w->setMask(region.ToQRegion());
}
