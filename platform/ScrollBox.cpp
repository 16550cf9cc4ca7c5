/*
 * Scrolls vertically by moving one inner content control: the box keeps the content height and the
 * scroll offset, and Place sets the content's top to minus that offset. Every change to the
 * height, the offset or the box size clamps the offset to 0..MaxScroll, places the content again
 * and fires OnScroll. Background erasing goes to the form the box sits on, with the canvas origin
 * shifted so the form's painting lines up. A focus watcher scrolls any control inside the content
 * that takes the focus into view.
 */
#include "ScrollBox.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "Forms.h"

namespace {

// The form a control is on, and the control's client origin in that form's client.
TForm* FormOf(const TControl* c, TPoint& offset) {
  // Adds the Left and Top of c and of each parent below the first form above c; c itself is never
  // taken as the form. Without a form the result is null.
  offset = TPoint{0, 0};
  for (const TControl* at = c; at; at = at->Parent()) {
    if (auto* form = dynamic_cast<const TForm*>(at); form && at != c) return const_cast<TForm*>(form);
    offset.X += at->Left();
    offset.Y += at->Top();
  }
  return nullptr;
}

// The background behind a control: its form's, moved to the control, or its own colour.
void EraseBehind(TControl* control, TCanvas* canvas, bool fromForm) {
  if (!canvas) return;
  TPoint offset;
  TForm* form = fromForm ? FormOf(control, offset) : nullptr;
  // When there is no form, or fromForm is false, the control's own colour fills its client area.
  if (!form) {
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = control->Color();
    canvas->FillRect(control->ClientRect());
    return;
  }
  const TPoint o = canvas->Origin();
  canvas->Save();
  // Shifts the origin back by the control's place in the form; e.g. for a control at (10,40), the
  // form's pixel (10,40) lands on the canvas at (0,0).
  canvas->SetOrigin(o.X - offset.X, o.Y - offset.Y);
  form->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas), 0);
  // Restores the canvas so the caller's origin is unchanged after the form has painted.
  canvas->Restore();
}

}  // namespace

// The scrolled area: a plain container that paints its windowless children over the background.
class TScrollBox::TContent : public TWinControl {
 public:
  explicit TContent(TScrollBox* box) : TWinControl(box), box_(box) {
    SetName("Content");
    auto* w = new QWidget();
    w->setAutoFillBackground(false);
    SetWidget(w);
  }

 protected:
  void WndProc(TMessage& msg) override {
    if (msg.Msg == WM_ERASEBKGND) {
      EraseBehind(this, reinterpret_cast<TCanvas*>(msg.WParam), box_->ParentBackground);
      // A nonzero result reports the background as erased.
      msg.Result = 1;
      return;
    }
    TWinControl::WndProc(msg);
  }
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override {
    handled = false;
    // Only paint events of its own widget are taken; every other event goes on to the toolkit.
    if (watched != Widget() || event->type() != QEvent::Paint) return false;
    handled = true;
    PaintWidget(Widget(), event);
    return true;
  }

 private:
  TScrollBox* box_;
};

// Scrolls a control that takes the keyboard focus into view.
class TScrollBox::TFocusWatch : public QObject {
 public:
  explicit TFocusWatch(TScrollBox* box) {
    if (!qApp) return;
    connect(qApp, &QApplication::focusChanged, this, [box](QWidget*, QWidget* now) {
      QWidget* content = box->content_ ? box->content_->Widget() : nullptr;
      // Reacts only when the focus moves into the content's widget tree.
      if (!now || !content || !content->isAncestorOf(now)) return;
      if (TControl* c = ControlOfWidget(now)) box->ScrollInView(c);
    });
  }
};

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  auto* w = new QWidget();
  w->setAutoFillBackground(false);
  SetWidget(w);
  content_ = new TContent(this);
  content_->SetParent(this);
  focusWatch_ = std::make_unique<TFocusWatch>(this);
}

TScrollBox::~TScrollBox() {
  BeginDestroy();
  // The focus watcher goes first, so its connection cannot reach a box that is being torn down.
  focusWatch_.reset();
}

TWinControl* TScrollBox::Content() const { return content_; }

// e.g. content 500 high in a box 200 high gives 300; content shorter than the box gives 0.
int TScrollBox::MaxScroll() const { return std::max(0, contentHeight_ - Height()); }

void TScrollBox::SetContentHeight(int height) {
  contentHeight_ = std::max(0, height);
  // A shrinking content can pull the scroll position back, e.g. from 300 to 100.
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  Place();
  if (OnScroll) OnScroll(this);
}

void TScrollBox::ScrollTo(int y) {
  y = std::clamp(y, 0, MaxScroll());
  // An unchanged position fires no OnScroll.
  if (y == scroll_) return;
  scroll_ = y;
  Place();
  if (OnScroll) OnScroll(this);
}

void TScrollBox::ScrollInView(const TControl* control) {
  int top = 0;
  const TControl* at = control;
  // Each Top is relative to its parent, so the sum is the control's top in content coordinates.
  for (; at && at != content_; at = at->Parent()) top += at->Top();
  if (at != content_) return;  // not on the content
  const int bottom = top + control->Height();
  // e.g. a box 200 high at scroll 100 and a control at top 350, 50 high: bottom 400 > 300, so it
  // scrolls to min(350, 200) = 200. A control 300 high gives min(350, 450) = 350, which keeps its
  // top in view.
  if (top < scroll_) ScrollTo(top);
  else if (bottom > scroll_ + Height()) ScrollTo(std::min(top, bottom - Height()));
}

void TScrollBox::Place() {
  // The content is made at least as tall as the box, so its background covers the whole box.
  if (content_) content_->SetBounds(0, -scroll_, Width(), std::max(contentHeight_, Height()));
}

void TScrollBox::Resized() {
  TWinControl::Resized();
  scroll_ = std::clamp(scroll_, 0, MaxScroll());
  Place();
  if (OnScroll) OnScroll(this);
}

void TScrollBox::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_MOUSEWHEEL:
      // Taken while there is something to scroll; otherwise it goes on to the parent.
      if (MaxScroll() > 0) {
        // The wheel delta is the signed high word, 120 per notch; one notch away from the user
        // (+120) scrolls up by WheelStep pixels.
        const int delta = static_cast<short>(HiWord(msg.WParam));
        ScrollTo(scroll_ - delta * WheelStep / 120);
        msg.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      EraseBehind(this, reinterpret_cast<TCanvas*>(msg.WParam), ParentBackground);
      msg.Result = 1;
      return;
    default: break;
  }
  TWinControl::WndProc(msg);
}
