/*
 * Keeps the MDI client, a control that fills an MDI form, with its child forms in a z-ordered list
 * (top first) and a map of each child's minimized or maximized state and restore bounds.
 * Activation goes through Activate, which reorders the list, sends the
 * WM_NCACTIVATE/WM_MDIACTIVATE pairs and hands the maximized state to the new child. Mouse presses
 * reach it through an application-wide event filter, keys through TranslateMDISysAccel, and the
 * form's methods through MDI messages answered in DefaultHandler. The TForm side switches form
 * styles, routes window state and visibility to the host, and gives a child a default frame whose
 * geometry, from ChildFrameOf, is shared by hit testing and painting.
 */
#include "Mdi.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

// ---- The client's view of the program's input ---------------------------------------------------

// Sees every mouse press of the program before it is routed (to activate the child it lands in)
// and the activation of the MDI form's window (which the active child's caption follows).
class TMDIClient::TInputWatch : public QObject {
 public:
  // The filter is installed on the application, so it sees events for every object before their
  // own handlers do; destroying this watcher, through watch_.reset in the client's destructor,
  // ends it.
  explicit TInputWatch(TMDIClient* client) : client_(client) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        // ChildOfWidget climbs from the pressed widget to the child that holds it; presses on the
        // active child, or outside all children, leave activation as it is.
        TForm* child = client_->ChildOfWidget(watched);
        if (!child || child == client_->active_) return false;
        auto* me = static_cast<QMouseEvent*>(event);
        int hit = HTCLIENT;
        // A press inside the child's client widget counts as HTCLIENT; anywhere else, such as the
        // frame, the child is asked with WM_NCHITTEST at the global point, which MDIChildDefault
        // turns into window coordinates through WindowOrigin.
        if (!child->ClientWidget()->isAncestorOf(static_cast<QWidget*>(watched)) && watched != child->ClientWidget()) {
          const QPointF g = me->globalPosition();
          hit = int(child->Perform(WM_NCHITTEST, 0, MakeLParam(int(g.x()), int(g.y()))));
        }
        // Buttons other than right and middle are reported as WM_LBUTTONDOWN.
        const unsigned msg = me->button() == Qt::RightButton ? WM_RBUTTONDOWN
                             : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
        // An exception from activation handlers goes to the application's handler instead of
        // leaving the event filter.
        try {
          // The MDI form's window first, as for any press on an inactive window; then the child.
          TForm* frame = client_->form_;
          if (!frame->Active() && frame->Widget() && frame->Widget()->isVisible())
            frame->ActivateForPress(HTCLIENT, msg);
          client_->ClickActivate(child, hit, msg);
        } catch (const std::exception& e) {
          Application()->HandleException(e);
        }
        return false;  // the press goes on to where it was aimed
      }
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        // Only the MDI form's own window is followed, so the active child's caption shows whether
        // the form itself is active.
        if (watched == client_->form_->Widget()) client_->FrameActivated(event->type() == QEvent::WindowActivate);
        return false;
      default: return false;
    }
  }

 private:
  TMDIClient* client_;
};

// ---- The client -------------------------------------------------------------------------------

TMDIClient::TMDIClient(TForm* form) : TWinControl(form), form_(form) {
  // The watcher is created last, after the widget, parent and alignment are set up.
  SetName("MDIClient");
  auto* w = new QWidget();
  w->setAutoFillBackground(false);
  SetWidget(w);
  SetColor(clAppWorkSpace);
  SetParent(form);
  SetAlign(alClient);
  watch_ = std::make_unique<TInputWatch>(this);
}

TMDIClient::~TMDIClient() {
  // The watcher goes first, so no press is routed into a client that is half torn down; each child
  // then loses its host pointer and its free notification, so it no longer calls back here.
  BeginDestroy();
  watch_.reset();
  // Children that outlive their MDI form are left as windows without a host.
  for (TForm* c : children_) {
    c->mdiHost_ = nullptr;
    RemoveFreeNotification(c);
  }
  children_.clear();
}

TWindowState TMDIClient::ChildState(const TForm* child) const {
  // A form the client does not know counts as wsNormal.
  auto it = states_.find(child);
  return it == states_.end() ? wsNormal : it->second.state;
}

TRect TMDIClient::ChildRestoreBounds(const TForm* child) const {
  auto it = states_.find(child);
  // A child in wsNormal has no saved bounds, so its live bounds are the answer.
  if (it == states_.end() || it->second.state == wsNormal) return child->BoundsRect();
  return it->second.restore;
}

// One row of minimized height is taken off the bottom if any visible child is minimized, even if
// they wrap into more rows. Example: a 600-high client loses 26 (18 + 2 * 4), so the bottom
// becomes 574; the max keeps the height from going negative.
TRect TMDIClient::ArrangeRect() const {
  TRect r = ClientRect();
  for (const TForm* c : children_)
    if (c->Visible() && ChildState(c) == wsMinimized) {
      r.Bottom = std::max(r.Top, r.Bottom - kMDIMinimizedHeight);
      break;
    }
  return r;
}

// Walks up the parent chain to the widget whose parent is the client's widget; that one must
// belong to a child. A direct child of the client widget that is no child form, or a widget
// outside the client, gives null.
TForm* TMDIClient::ChildOfWidget(QObject* object) const {
  auto* w = qobject_cast<QWidget*>(object);
  if (!w || !Widget()) return nullptr;
  for (; w; w = w->parentWidget()) {
    if (w->parentWidget() != Widget()) continue;
    for (TForm* c : children_)
      if (c->Widget() == w) return c;
    return nullptr;
  }
  return nullptr;
}

void TMDIClient::AddChild(TForm* child) {
  QWidget* w = child->Widget();
  // Visibility is read before reparenting, because reparenting hides the widget.
  const bool shown = w && w->isVisible();
  child->mdiHost_ = this;
  children_.push_back(child);
  // The state starts at wsNormal, with no restore bounds yet.
  states_[child] = TChildState{};
  // Registers for the child's opRemove notification, which reaches Notification and removes it
  // when it is destroyed.
  FreeNotification(child);
  if (w) {
    w->setParent(Widget());  // an embedded window from now on, hidden until shown
    // Left and Top become positions inside the client widget from here on.
    w->setGeometry(child->Left(), child->Top(), child->Width(), child->Height());
  }
  // The non-client messages are in force from now on.
  child->FrameChanged();
  if (shown && w) {
    w->show();
    ChildShown(child);
  }
}

void TMDIClient::RemoveChild(TForm* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  // Removing a form that is not a child does nothing.
  if (it == children_.end()) return;
  children_.erase(it);
  states_.erase(child);
  child->mdiHost_ = nullptr;
  // Skipped while the child is destroying itself.
  if (!child->Destroying()) RemoveFreeNotification(child);
  if (active_ == child) {
    active_ = nullptr;
    // Unlike ChildHidden, a minimized child is not taken as the new active child; if only
    // minimized ones remain, none is active.
    if (TForm* next = FirstVisibleExcept(child, true)) Activate(next);
  }
}

void TMDIClient::Notification(TComponent* component, TOperation operation) {
  // The base class hears the notification first; only opRemove of a known child is acted on here.
  TWinControl::Notification(component, operation);
  if (operation != opRemove) return;
  for (TForm* c : children_)
    if (static_cast<TComponent*>(c) == component) {
      RemoveChild(c);
      return;
    }
}

// Showing a child activates it and brings it to the top.
void TMDIClient::ChildShown(TForm* child) { Activate(child); }

void TMDIClient::ChildHidden(TForm* child) {
  if (child != active_) return;
  // A child that is not minimized comes first.
  TForm* next = FirstVisibleExcept(child, true);
  // If no visible child remains, Activate(nullptr) leaves none active and tells the hidden child
  // it lost activation.
  Activate(next ? next : FirstVisibleExcept(child, false));
}

TForm* TMDIClient::FirstVisibleExcept(const TForm* child, bool skipMinimized) const {
  // Searches in z-order, so the topmost child that qualifies wins.
  for (TForm* c : children_)
    if (c != child && c->Visible() && !(skipMinimized && ChildState(c) == wsMinimized)) return c;
  return nullptr;
}

void TMDIClient::BringToTop(TForm* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // The rotate moves the child to the front and keeps the others in order: [A,B,C] with C gives
  // [C,A,B].
  std::rotate(children_.begin(), it, it + 1);
  if (child->Widget()) child->Widget()->raise();
}

void TMDIClient::Activate(TForm* child) {
  // A form that is not a child is ignored; null is allowed and clears the active child.
  if (child && std::find(children_.begin(), children_.end(), child) == children_.end()) return;
  if (child == active_) {
    if (child) BringToTop(child);
    return;
  }
  TForm* old = active_;
  // The maximized state goes with the activation, as only the active child shows maximized.
  const bool carryMaximized = old && child && ChildState(old) == wsMaximized;
  active_ = child;
  if (child) BringToTop(child);
  if (old) {
    old->Perform(WM_NCACTIVATE, 0, 0);
    old->Perform(WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
  }
  if (child) {
    child->Perform(WM_NCACTIVATE, 1, 0);
    child->Perform(WM_MDIACTIVATE, WPARAM(old), LPARAM(child));
    if (child->OnActivate) child->OnActivate(child);
  }
  // The check on active_ skips the hand-over if a handler reached by the messages above changed
  // the active child. Maximize restores every other maximized child, old included, and Restore
  // does nothing on a child already in wsNormal.
  if (carryMaximized && active_ == child) {
    Maximize(child);
    if (ChildState(old) == wsMaximized) Restore(old);
  }
}

void TMDIClient::ClickActivate(TForm* child, int hitCode, unsigned mouseMessage) {
  // WM_MOUSEACTIVATE carries the MDI form in WParam and the hit code and mouse message in LParam;
  // its result is not read, and the child is activated anyway.
  child->Perform(WM_MOUSEACTIVATE, WPARAM(form_), MakeLParam(hitCode, int(mouseMessage)));
  Activate(child);
}

void TMDIClient::FrameActivated(bool active) {
  // Repaints the active child's caption as active or inactive along with the form's window.
  if (active_) active_->Perform(WM_NCACTIVATE, active ? 1 : 0, 0);
}

void TMDIClient::FitMaximized(TForm* child) {
  // Fills the whole client at 0,0 rather than ArrangeRect; FrameChanged lets the frame be
  // recomputed, and a maximized child has none.
  child->SetBounds(0, 0, ClientWidth(), ClientHeight());
  child->FrameChanged();
}

void TMDIClient::Maximize(TForm* child) {
  auto it = states_.find(child);
  // A form that is not a child is ignored.
  if (it == states_.end()) return;
  if (child != active_) {
    Activate(child);
    // Activating may already have maximized it, by taking over from a maximized child.
    if (ChildState(child) == wsMaximized) return;
  }
  // One maximized child at a time.
  for (TForm* c : std::vector<TForm*>(children_))
    if (c != child && ChildState(c) == wsMaximized) Restore(c);
  TChildState& st = states_[child];
  if (st.state == wsMaximized) return;
  // Restore bounds are saved only from wsNormal. Example: a child at (10,10,300,200) keeps them
  // through minimize and then maximize, and Restore puts it back there.
  if (st.state == wsNormal) st.restore = child->BoundsRect();
  st.state = wsMaximized;
  FitMaximized(child);
}

void TMDIClient::Restore(TForm* child) {
  auto it = states_.find(child);
  if (it == states_.end() || it->second.state == wsNormal) return;
  it->second.state = wsNormal;
  const TRect r = it->second.restore;
  // TRect holds edges, so its width and height are passed on as SetBounds expects.
  child->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  child->FrameChanged();
}

void TMDIClient::Minimize(TForm* child) {
  auto it = states_.find(child);
  if (it == states_.end() || it->second.state == wsMinimized) return;
  if (it->second.state == wsNormal) it->second.restore = child->BoundsRect();
  it->second.state = wsMinimized;
  // The slot is chosen after the state is set; the child itself is left out of the occupancy test.
  const TPoint slot = FreeMinimizedSlot(child);
  child->SetBounds(slot.X, slot.Y, kMDIMinimizedWidth, kMDIMinimizedHeight);
  child->FrameChanged();
  // The next child that is not minimized takes over.
  if (child == active_)
    if (TForm* next = FirstVisibleExcept(child, true)) Activate(next);
}

TPoint TMDIClient::FreeMinimizedSlot(const TForm* child) const {
  const int w = kMDIMinimizedWidth, h = kMDIMinimizedHeight;
  const int areaW = ClientWidth(), areaH = ClientHeight();
  // A slot counts as taken only when a visible minimized child sits exactly at its top-left
  // corner.
  auto taken = [&](int x, int y) {
    for (const TForm* c : children_)
      if (c != child && c->Visible() && ChildState(c) == wsMinimized && c->Left() == x && c->Top() == y) return true;
    return false;
  };
  int x = 0, y = areaH - h;
  // Slots run left to right along the bottom, then row by row upwards. Example: in a client 500
  // wide, x takes 0, 160 and 320; 480 + 160 is more than 500, so it goes back to 0, 26 higher. At
  // most children_.size() children can hold slots, so children_.size() + 1 tries are enough when
  // the rows fit.
  for (std::size_t tries = 0; tries <= children_.size(); ++tries) {
    if (!taken(x, y)) return TPoint{x, y};
    x += w;
    if (x + w > areaW) {
      x = 0;
      y -= h;
      if (y < 0) break;
    }
  }
  // When the rows run out above the top, the bottom-left slot is shared.
  return TPoint{0, areaH - h};
}

void TMDIClient::ArrangeMinimized() {
  const int w = kMDIMinimizedWidth, h = kMDIMinimizedHeight;
  // Unlike FreeMinimizedSlot, this packs every minimized child afresh, and the max keeps extra
  // rows stacked at the top instead of above it.
  int x = 0, y = ClientHeight() - h;
  // Bottom of the z-order first: the order in which they were put away.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    TForm* c = *it;
    if (!c->Visible() || ChildState(c) != wsMinimized) continue;
    c->SetBounds(x, y, w, h);
    x += w;
    if (x + w > ClientWidth()) {
      x = 0;
      y = std::max(0, y - h);
    }
  }
}

void TMDIClient::RestoreMaximized() {
  // Loops over a copy, so the loop stays valid if the list changes during Restore.
  for (TForm* c : std::vector<TForm*>(children_))
    if (ChildState(c) == wsMaximized) Restore(c);
}

std::vector<TForm*> TMDIClient::Arrangeable(unsigned how) const {
  std::vector<TForm*> list;
  // Visible, not minimized and, with MDITILE_SKIPDISABLED, enabled; in z-order, top first.
  for (TForm* c : children_)
    if (c->Visible() && ChildState(c) != wsMinimized && !((how & MDITILE_SKIPDISABLED) && !c->Enabled()))
      list.push_back(c);
  return list;
}

bool TMDIClient::Tile(unsigned how) {
  RestoreMaximized();
  const std::vector<TForm*> list = Arrangeable(how);
  // False, which becomes the message result, when no child can be arranged.
  if (list.empty()) return false;
  const TRect area = ArrangeRect();
  const int n = int(list.size());
  // Bands of windows: columns side by side (vertical tiling) or rows one above the other
  // (horizontal); every band holds the same number of windows but the last, which takes the
  // rest. Band and window edges divide the area exactly, so the tiles cover it.
  const int perBand = std::max(1, int(std::sqrt(double(n))));
  // Example: 5 children in a 600 by 400 area, vertical: perBand 2, bands 2; band 0 spans x 0 to
  // 300 with two children at y 0 to 200 and 200 to 400; band 1 spans x 300 to 600 with three
  // children at y 0 to 133, 133 to 266 and 266 to 400.
  const int bands = n / perBand;
  // MDITILE_HORIZONTAL makes the bands rows; without it they are columns.
  const bool sideBySide = (how & MDITILE_HORIZONTAL) == 0;
  const int along = sideBySide ? area.Width() : area.Height();
  const int across = sideBySide ? area.Height() : area.Width();
  int i = 0;
  for (int b = 0; b < bands; ++b) {
    const int count = b == bands - 1 ? n - perBand * (bands - 1) : perBand;
    const int b0 = along * b / bands, b1 = along * (b + 1) / bands;
    for (int k = 0; k < count; ++k, ++i) {
      const int k0 = across * k / count, k1 = across * (k + 1) / count;
      if (sideBySide) list[std::size_t(i)]->SetBounds(area.Left + b0, area.Top + k0, b1 - b0, k1 - k0);
      else list[std::size_t(i)]->SetBounds(area.Left + k0, area.Top + b0, k1 - k0, b1 - b0);
    }
  }
  return true;
}

bool TMDIClient::Cascade(unsigned how) {
  RestoreMaximized();
  std::vector<TForm*> list = Arrangeable(how);
  if (list.empty()) return false;
  const TRect area = ArrangeRect();
  const int step = kMDICascadeStep;
  // As many steps as fit in a third of the height; after that the cascade starts over.
  const int stagger = std::max(0, area.Height() / (3 * step));
  const int w = std::max(kMDIMinimizedWidth, area.Width() - stagger * step);
  const int h = std::max(kMDIMinimizedHeight, area.Height() - stagger * step);
  // The bottom of the z-order starts at the top-left; the active child ends in front.
  std::reverse(list.begin(), list.end());
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The divisor is stagger + 1, never zero.
    const int at = step * int(i % std::size_t(stagger + 1));
    list[i]->SetBounds(area.Left + at, area.Top + at, w, h);
  }
  return true;
}

void TMDIClient::Next(TForm* from, bool previous) {
  // A null origin means the active child; with none, nothing happens.
  if (!from) from = active_;
  std::vector<TForm*> list;
  for (TForm* c : children_)
    if (c->Visible()) list.push_back(c);
  if (list.size() < 2 || !from) return;
  auto it = std::find(list.begin(), list.end(), from);
  // Minimized children count as long as they are visible; an origin that is not in the list starts
  // from index 0.
  const std::size_t i = it == list.end() ? 0 : std::size_t(it - list.begin());
  const std::size_t n = list.size();
  TForm* target = previous ? list[(i + n - 1) % n] : list[(i + 1) % n];
  Activate(target);
  // Sending the left child to the bottom lets repeated Next visit every child. Example: [A,B,C]
  // from A activates B, giving [B,A,C], then [B,C,A]; the next call activates C.
  if (!previous) {
    // The child left behind goes to the bottom of the z-order.
    auto at = std::find(children_.begin(), children_.end(), from);
    if (at != children_.end()) std::rotate(at, at + 1, children_.end());
    if (from->Widget()) from->Widget()->lower();
  }
}

void TMDIClient::DefaultHandler(TMessage& msg) {
  // The WParam is matched against the child list by pointer value, so a value that is not a child
  // gives null and the message does nothing.
  auto childOf = [this](WPARAM w) -> TForm* {
    auto* f = reinterpret_cast<TForm*>(w);
    return std::find(children_.begin(), children_.end(), f) != children_.end() ? f : nullptr;
  };
  switch (msg.Msg) {
    case WM_MDIACTIVATE:
      if (TForm* c = childOf(msg.WParam)) Activate(c);
      return;
    case WM_MDIGETACTIVE:
      msg.Result = LRESULT(active_);
      // With a non-zero LParam, the int it points to gets 1 when the active child is maximized.
      if (msg.LParam) *reinterpret_cast<int*>(msg.LParam) = active_ && ChildState(active_) == wsMaximized;
      return;
    case WM_MDINEXT:
      // A WParam of 0 gives null, which Next takes as the active child.
      Next(childOf(msg.WParam), msg.LParam != 0);
      return;
    case WM_MDIMAXIMIZE:
      if (TForm* c = childOf(msg.WParam)) Maximize(c);
      return;
    case WM_MDIRESTORE:
      if (TForm* c = childOf(msg.WParam)) Restore(c);
      return;
    case WM_MDITILE:
      // The bool result is stored as 1 or 0.
      msg.Result = Tile(unsigned(msg.WParam));
      return;
    case WM_MDICASCADE:
      msg.Result = Cascade(unsigned(msg.WParam));
      return;
    case WM_MDIICONARRANGE:
      ArrangeMinimized();
      return;
    case WM_ERASEBKGND:
      EraseWithColor(msg);
      return;
    default: break;
  }
  TWinControl::DefaultHandler(msg);
}

bool TMDIClient::FilterEvent(QObject* watched, QEvent* event, bool& handled) {
  handled = false;
  // Only paint events of the client's own widget are taken; everything else is reported unhandled.
  if (watched != Widget() || event->type() != QEvent::Paint) return false;
  handled = true;
  PaintWidget(Widget(), event);
  return true;
}

void TMDIClient::Resized() {
  TWinControl::Resized();
  // Told more than once of one size (by the toolkit's resize and by SetBounds): what the
  // program placed after the first time stays.
  const TSize size{Width(), Height()};
  if (size == arrangedSize_) return;
  // arrangedSize_ starts at -1,-1, so the first size always fits the children.
  arrangedSize_ = size;
  for (TForm* c : children_)
    if (ChildState(c) == wsMaximized) FitMaximized(c);
  if (std::any_of(children_.begin(), children_.end(), [this](TForm* c) { return ChildState(c) == wsMinimized; }))
    ArrangeMinimized();
}

bool TranslateMDISysAccel(TForm* form, unsigned vk, TShiftState shift) {
  TMDIClient* client = form ? form->ClientHandle() : nullptr;
  TForm* child = client ? client->ActiveChild() : nullptr;
  // Needs Ctrl without Alt; Shift only picks the direction, so Ctrl+Shift+F4 also closes.
  if (!child || !(shift & ssCtrl) || (shift & ssAlt)) return false;
  unsigned command = 0;
  if (vk == VK_F4) command = SC_CLOSE;
  else if (vk == VK_F6 || vk == VK_TAB) command = (shift & ssShift) ? SC_PREVWINDOW : SC_NEXTWINDOW;
  // No command or a disabled child returns false, and the key goes on to the form's shortcuts and
  // focus.
  if (!command || !child->Enabled()) return false;
  child->Perform(WM_SYSCOMMAND, command, 0);
  return true;
}

TForm* ActiveMDIChildOf(const TMDIClient* client) { return client ? client->ActiveChild() : nullptr; }

// ---- The form's side ----------------------------------------------------------------------------

void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  // Every check comes before anything changes, so a throw leaves the form as it was.
  if (formStyle_ == fsMDIForm && mdiClient_ && mdiClient_->ChildCount() > 0)
    throw EInvalidOperation("Cannot change the style of an MDI form that has child forms");
  TForm* main = Application()->MainForm();
  // A child needs an application main form that is another form in fsMDIForm with a client.
  if (style == fsMDIChild && (!main || main == this || main->formStyle_ != fsMDIForm || !main->mdiClient_))
    throw EInvalidOperation("Cannot create form. No MDI forms are currently active");

  const TFormStyle old = formStyle_;
  if (old == fsMDIForm) {
    TMDIClient* client = mdiClient_;
    // The pointer is cleared before deletion, so code reached while the client is destroyed finds
    // none.
    mdiClient_ = nullptr;
    delete client;
  }
  if (old == fsMDIChild) {
    // Read before RemoveChild and reparenting, because reparenting hides the widget.
    const bool shown = Visible() && Widget() && Widget()->isVisible();
    if (mdiHost_) mdiHost_->RemoveChild(this);
    // The new style is set before the widget becomes a window, so code reached from here no longer
    // treats the form as a child.
    formStyle_ = style;
    if (QWidget* w = Widget()) {
      w->setParent(nullptr, Qt::Window | (Frameless() ? Qt::FramelessWindowHint : Qt::WindowFlags()));
      // Stored bounds, now screen positions of a top-level window.
      w->setGeometry(left_, top_, width_, height_);
      if (shown) w->show();
    }
    FrameChanged();
  }
  formStyle_ = style;
  if (style == fsMDIForm) mdiClient_ = new TMDIClient(this);
  else if (style == fsMDIChild) main->mdiClient_->AddChild(this);
}

TForm* TForm::ActiveMDIChild() const {
  if (!mdiClient_) return nullptr;
  // Goes through the client's message handling, so the answer is whatever WM_MDIGETACTIVE returns.
  return reinterpret_cast<TForm*>(mdiClient_->Perform(WM_MDIGETACTIVE));
}

int TForm::MDIChildCount() const { return mdiClient_ ? mdiClient_->ChildCount() : 0; }

TForm* TForm::MDIChildren(int i) const { return mdiClient_ ? mdiClient_->Child(i) : nullptr; }

void TForm::Tile() {
  // tbHorizontal asks for rows; any other TileMode gives columns.
  if (mdiClient_) mdiClient_->Perform(WM_MDITILE, TileMode == tbHorizontal ? MDITILE_HORIZONTAL : MDITILE_VERTICAL);
}

void TForm::Cascade() {
  if (mdiClient_) mdiClient_->Perform(WM_MDICASCADE);
}

void TForm::ArrangeIcons() {
  if (mdiClient_) mdiClient_->Perform(WM_MDIICONARRANGE);
}

void TForm::Next() {
  // WParam 0 means starting from the active child; LParam 0 means forwards.
  if (mdiClient_) mdiClient_->Perform(WM_MDINEXT, 0, 0);
}

void TForm::Previous() {
  if (mdiClient_) mdiClient_->Perform(WM_MDINEXT, 0, 1);
}

TWindowState TForm::WindowState() const {
  // A child with no host reports wsNormal; minimized is tested before maximized for windows.
  if (formStyle_ == fsMDIChild) return mdiHost_ ? mdiHost_->ChildState(this) : wsNormal;
  QWidget* w = Widget();
  if (!w) return wsNormal;
  return w->isMinimized() ? wsMinimized : w->isMaximized() ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  if (formStyle_ == fsMDIChild) {
    if (!mdiHost_) return;
    switch (state) {
      case wsMinimized: mdiHost_->Minimize(this); break;
      // Maximize and restore go as messages, minimize as a direct call.
      case wsMaximized: mdiHost_->Perform(WM_MDIMAXIMIZE, WPARAM(this)); break;
      case wsNormal: mdiHost_->Perform(WM_MDIRESTORE, WPARAM(this)); break;
    }
    return;
  }
  QWidget* w = Widget();
  if (!w) return;
  const Qt::WindowState s = state == wsMinimized ? Qt::WindowMinimized
                            : state == wsMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
  // A hidden window only records the state, to take effect when it is shown.
  if (!w->isVisible()) {
    w->setWindowState(s);
    return;
  }
  if (state == wsMinimized) w->showMinimized();
  else if (state == wsMaximized) w->showMaximized();
  else w->showNormal();
}

void TForm::SetVisible(bool v) {
  TWinControl::SetVisible(v);
  if (formStyle_ != fsMDIChild || !mdiHost_) return;
  // An embedded window has no parent control: the base class leaves its widget alone.
  if (Widget()) {
    // mdiShowing_ is set only for the duration of the widget call.
    mdiShowing_ = true;
    Widget()->setVisible(v);
    mdiShowing_ = false;
  }
  // Showing activates the child; hiding passes activation on if it was active.
  if (v) mdiHost_->ChildShown(this);
  else mdiHost_->ChildHidden(this);
}

void TForm::CloseMDIChild(TCloseAction action) {
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: {
      // Released after the message that closed it has run its course.
      Hide();
      // The lambda holds this as a raw pointer, so the widget's QPointer is what tells whether the
      // form still exists; if the widget is gone by then, the form is not deleted again.
      QPointer<QWidget> alive(Widget());
      QTimer::singleShot(0, qApp, [this, alive] {
        if (alive) delete this;
      });
      break;
    }
    case caNone: break;
  }
}

TPoint TForm::WindowOrigin() const {
  QWidget* w = Widget();
  // A window reports its stored position; an embedded child maps its top-left to screen
  // coordinates, matching the global points in WM_NCHITTEST.
  if (!w || w->isWindow()) return TPoint{left_, top_};
  const QPoint g = w->mapToGlobal(QPoint(0, 0));
  return TPoint{g.x(), g.y()};
}

TPoint TForm::ParentOrigin() const {
  QWidget* w = Widget();
  // Zero for a window or a widget with no parent.
  if (!w || w->isWindow() || !w->parentWidget()) return TPoint{0, 0};
  const QPoint g = w->parentWidget()->mapToGlobal(QPoint(0, 0));
  return TPoint{g.x(), g.y()};
}

// ---- The default frame of an MDI child --------------------------------------------------------

namespace {

// One geometry for painting and hit testing the default child frame (window coordinates).
struct TChildFrame {
  // An absent button keeps the default rect, which the painter skips through IsRectEmpty.
  TRect window, caption, close, maximize, minimize;
};

TChildFrame ChildFrameOf(const TForm& f, bool minimized) {
  TChildFrame g;
  const int b = kMDIFrameBorder;
  g.window = Rect(0, 0, f.Width(), f.Height());
  g.caption = Rect(b, b, f.Width() - b, b + kMDICaptionHeight);
  const int s = kMDICaptionButton, gap = kMDICaptionButtonGap;
  // Buttons are centred in the caption and placed right to left: close, maximize, minimize.
  // Example: width 300 gives caption (4,4,296,22), button top 6, close (280,6,294,20), maximize
  // (264,6,278,20), minimize (248,6,262,20).
  const int top = g.caption.Top + (kMDICaptionHeight - s) / 2;
  int right = g.caption.Right - gap;
  auto place = [&](TRect& r, bool present) {
    if (!present) return;
    r = Rect(right - s, top, right, top + s);
    right -= s + gap;
  };
  const unsigned style = f.WindowStyle();
  place(g.close, (f.BorderIcons & biSystemMenu) != 0);
  // A minimized child always gets the maximize slot, which restores it, and never a minimize
  // button.
  place(g.maximize, minimized || ((f.BorderIcons & biMaximize) && (style & WS_MAXIMIZEBOX)));
  place(g.minimize, !minimized && (f.BorderIcons & biMinimize) && (style & WS_MINIMIZEBOX));
  return g;
}

}  // namespace

bool TForm::MDIChildDefault(TMessage& msg) {
  // Returns true when it has answered the message, false to leave it to the caller.
  const TWindowState state = mdiHost_ ? mdiHost_->ChildState(this) : wsNormal;
  // Without WS_CAPTION the form draws its own frame; maximized, the whole window is client.
  const bool framed = (style_ & WS_CAPTION) && state != wsMaximized;
  const bool minimized = state == wsMinimized;
  switch (msg.Msg) {
    case WM_NCCALCSIZE: {
      if (!framed) return false;
      // Example: a 300 by 200 window leaves a client area of 292 by 174.
      TRect& r = reinterpret_cast<TNCCalcSizeParams*>(msg.LParam)->rgrc[0];
      r.Left += kMDIFrameBorder;
      r.Top += kMDIFrameBorder + kMDICaptionHeight;
      r.Right -= kMDIFrameBorder;
      r.Bottom -= kMDIFrameBorder;
      msg.Result = 0;
      return true;
    }
    case WM_NCHITTEST: {
      if (!framed) return false;
      const TPoint o = WindowOrigin();
      // The global point becomes window coordinates by subtracting the child's screen origin.
      const TPoint p{LoWord(msg.LParam) - o.X, HiWord(msg.LParam) - o.Y};
      const TChildFrame g = ChildFrameOf(*this, minimized);
      const int b = kMDIFrameBorder;
      // Buttons are tested before the caption because they lie inside it.
      if (!PtInRect(g.window, p)) msg.Result = HTNOWHERE;
      else if (PtInRect(g.close, p)) msg.Result = HTCLOSE;
      else if (PtInRect(g.maximize, p)) msg.Result = HTMAXBUTTON;
      else if (PtInRect(g.minimize, p)) msg.Result = HTMINBUTTON;
      else if (PtInRect(g.caption, p)) msg.Result = HTCAPTION;
      else if (PtInRect(clientInWindow_, p)) msg.Result = HTCLIENT;
      else if (!(style_ & WS_THICKFRAME) || minimized) msg.Result = HTBORDER;
      else {
        // Example: in a 300 by 200 child, (2,1) gives HTTOPLEFT and (2,50) gives HTLEFT.
        const bool l = p.X < b, r = p.X >= width_ - b, t = p.Y < b, bt = p.Y >= height_ - b;
        msg.Result = t && l ? HTTOPLEFT : t && r ? HTTOPRIGHT : bt && l ? HTBOTTOMLEFT : bt && r ? HTBOTTOMRIGHT
                   : l ? HTLEFT : r ? HTRIGHT : t ? HTTOP : bt ? HTBOTTOM : HTBORDER;
      }
      return true;
    }
    case WM_NCPAINT: {
      if (!framed) return false;
      const TChildFrame g = ChildFrameOf(*this, minimized);
      const bool active = Active();
      TWindowCanvas dc(this);
      // The client area is clipped out, so only the frame is painted.
      if (!IsRectEmpty(clientInWindow_)) dc->ExcludeClipRect(clientInWindow_);
      dc->Brush.Style = bsSolid;
      dc->Brush.Color = clBtnFace;
      dc->FillRect(g.window);
      dc->Brush.Color = cl3DDkShadow;
      dc->FrameRect(g.window);
      dc->Brush.Color = active ? clActiveCaption : clInactiveCaption;
      dc->FillRect(g.caption);
      TFont font = Font();
      font.Color = active ? clCaptionText : clInactiveCaptionText;
      dc->Font = font;
      dc->Brush.Style = bsClear;
      TRect text = g.caption;
      text.Left += 2;
      for (const TRect* button : {&g.close, &g.maximize, &g.minimize})
        if (!IsRectEmpty(*button)) text.Right = std::min(text.Right, button->Left - kMDICaptionButtonGap);
      // An empty caption is measured as "X" so the height for centring is still a line's height.
      const int th = dc->TextHeight(Caption().empty() ? std::string("X") : Caption());
      dc->TextRect(text, text.Left, text.Top + (kMDICaptionHeight - th) / 2, Caption());
      dc->Pen.Color = clBtnText;
      for (const TRect* button : {&g.close, &g.maximize, &g.minimize}) {
        const TRect& r = *button;
        if (IsRectEmpty(r)) continue;
        dc->Brush.Style = bsSolid;
        dc->Brush.Color = clBtnFace;
        dc->FillRect(r);
        dc->Brush.Color = clBtnShadow;
        dc->FrameRect(r);
        // Glyphs: a cross, a window (two when it restores), a bar.
        if (button == &g.close) {
          dc->MoveTo(r.Left + 3, r.Top + 3); dc->LineTo(r.Right - 3, r.Bottom - 3);
          dc->MoveTo(r.Right - 4, r.Top + 3); dc->LineTo(r.Left + 2, r.Bottom - 3);
        } else if (button == &g.maximize) {
          dc->Brush.Color = clBtnText;
          dc->FrameRect(Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3));
          if (minimized) dc->FrameRect(Rect(r.Left + 5, r.Top + 2, r.Right - 2, r.Bottom - 5));
        } else {
          dc->MoveTo(r.Left + 3, r.Bottom - 4); dc->LineTo(r.Right - 3, r.Bottom - 4);
        }
      }
      return true;
    }
    case WM_NCLBUTTONDOWN:
      // The caption buttons act at once.
      switch (int(msg.WParam)) {
        case HTCLOSE: Perform(WM_SYSCOMMAND, SC_CLOSE, msg.LParam); return true;
        // Acts on the press rather than the release; on a minimized child the maximize box
        // restores, as its two-window glyph shows.
        case HTMAXBUTTON: Perform(WM_SYSCOMMAND, minimized ? SC_RESTORE : SC_MAXIMIZE, msg.LParam); return true;
        case HTMINBUTTON: Perform(WM_SYSCOMMAND, SC_MINIMIZE, msg.LParam); return true;
        default: return false;
      }
    case WM_NCLBUTTONDBLCLK:
      // A child that draws its own frame has the form's rule (the maximize box decides).
      if (!(style_ & WS_CAPTION)) return false;
      // A double click outside the caption is consumed without action.
      if (int(msg.WParam) != HTCAPTION) return true;
      if (minimized) Perform(WM_SYSCOMMAND, SC_RESTORE, msg.LParam);
      else if ((BorderIcons & biMaximize) && (style_ & WS_MAXIMIZEBOX)) Perform(WM_SYSCOMMAND, SC_MAXIMIZE, msg.LParam);
      return true;
    case WM_SYSCOMMAND: {
      if (!mdiHost_) return false;
      // The low four bits of the command are masked off before matching; other commands, close
      // among them, are left to the caller.
      switch (unsigned(msg.WParam) & 0xFFF0u) {
        case SC_MINIMIZE: mdiHost_->Minimize(this); return true;
        case SC_MAXIMIZE: mdiHost_->Perform(WM_MDIMAXIMIZE, WPARAM(this)); return true;
        case SC_RESTORE: mdiHost_->Perform(WM_MDIRESTORE, WPARAM(this)); return true;
        case SC_NEXTWINDOW: mdiHost_->Perform(WM_MDINEXT, WPARAM(this), 0); return true;
        case SC_PREVWINDOW: mdiHost_->Perform(WM_MDINEXT, WPARAM(this), 1); return true;
        default: return false;
      }
    }
    default: return false;
  }
}
