/*
 * Measures and paints hint text line by line, and runs the application's tooltip: a popup hint
 * window plus a service that watches every message through a hook. A mouse move is resolved to the
 * nearest control with a hint and passed to MouseOver, which resets the state and starts the one
 * shared timer. ShowNow runs when that timer fires: the first firing shows the hint and rearms the
 * timer with the hide timeout, and the next firing hides it. The shown_ and done_ flags keep a
 * hint from coming back until the control changes. A watch component clears the control when the
 * control is destroyed.
 */
#include "Hints.h"

#include <algorithm>

#include "Input.h"
#include "SysInfo.h"
#include "Timers.h"

namespace {
constexpr int kSystemCursorHeight = 32;  // the classic SM_CYCURSOR
constexpr int kHintTextMargin = 2;       // plain hint: text inset from the window's edge

// Starts with one empty line, so an empty text gives one line. A "\r" followed by "\n" is skipped
// so the pair makes one break, and any other "\r" or "\n" starts a line. Examples: "a\r\nb" gives
// {"a", "b"}, and "a\n" gives {"a", ""}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') lines.emplace_back();
    else lines.back() += text[i];
  }
  return lines;
}
}  // namespace

int SystemCursorHeight() { return kSystemCursorHeight; }

TSize MultiLineTextExtent(TCanvas* canvas, const std::string& text) {
  TSize size{0, 0};
  // "Wg" has both a tall letter and a descender, so its height serves as the line pitch.
  const int lineHeight = canvas->TextHeight("Wg");
  for (const auto& line : SplitLines(text)) {
    // An empty line adds height but no width and is never measured; "ab\n\ncd" is three line
    // heights tall.
    size.cx = std::max(size.cx, line.empty() ? 0 : canvas->TextWidth(line));
    size.cy += lineHeight;
  }
  return size;
}

void DrawMultiLineText(TCanvas* canvas, int x, int y, const std::string& text) {
  const int lineHeight = canvas->TextHeight("Wg");
  for (const auto& line : SplitLines(text)) {
    if (!line.empty()) canvas->TextOut(x, y, line);
    y += lineHeight;
  }
}

// ---- THintWindow ----------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TPopupWindow(owner) { SetColor(clInfoBk); }

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& text) {
  (void)maxWidth;  // nothing wraps
  // A scratch bitmap's canvas with the window's font measures the text without needing the window
  // shown.
  TBitmap scratch;
  scratch.Canvas()->Font = Font();
  const TSize s = MultiLineTextExtent(scratch.Canvas(), text);
  // The margin goes on both sides: text 40 by 13 gives a 44 by 17 rectangle.
  return Rect(0, 0, s.cx + 2 * kHintTextMargin, s.cy + 2 * kHintTextMargin);
}

// ShowNoActivate keeps the focus where it is; Invalidate repaints the new caption when the window
// was already visible.
void THintWindow::ActivateHint(TRect rect, const std::string& text) {
  SetCaption(text);
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  ShowNoActivate();
  Invalidate();
}

void THintWindow::ReleaseHint() { SetVisible(false); }

void THintWindow::DefaultHandler(TMessage& msg) {
  if (msg.Msg == WM_PAINT) {
    // The paint canvas arrives in WParam; without one the base handler paints.
    if (auto* c = reinterpret_cast<TCanvas*>(msg.WParam)) {
      c->Brush.Color = clInfoBk;
      c->FillRect(ClientRect());
      c->Brush.Color = clBtnShadow;
      c->FrameRect(ClientRect());
      c->Font = Font();
      c->Font.Color = clInfoText;
      // A clear brush draws the text over the filled background without its own cell fill.
      c->Brush.Style = bsClear;
      DrawMultiLineText(c, kHintTextMargin, kHintTextMargin, Caption());
      return;
    }
  }
  TPopupWindow::DefaultHandler(msg);
}

// ---- THintService ---------------------------------------------------------------------------

// Watches the hint control's lifetime and owns the pause timer.
class THintService::TWatch : public TComponent {
 public:
  // The timer is owned by the watch and starts off; only MouseOver and ShowNow switch it on.
  explicit TWatch(THintService* service) : TComponent(nullptr), service_(service), timer(this) {
    timer.SetEnabled(false);
  }
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // When the hint control is destroyed, its hint hides and the timer stops, so ShowNow never
    // reaches a freed control.
    if (operation == opRemove && component == service_->control_) {
      service_->HideNow();
      service_->control_ = nullptr;
      timer.SetEnabled(false);
    }
  }
  THintService* service_;
  TTimer timer;
};

THintService::THintService() : watch_(std::make_unique<TWatch>(this)) {}

THintService::~THintService() {
  // The hook's lambda captures this, so it is removed before the service goes.
  if (hook_ >= 0) UnhookMessages(hook_);
  if (control_) watch_->RemoveFreeNotification(control_);
}

void THintService::SetShowHint(bool v) {
  if (v == showHint_) return;
  showHint_ = v;
  // Any pending or shown hint is dropped and the window rebuilt. The hook is installed once and
  // removed when hints go off.
  CancelHint();
  if (control_) watch_->RemoveFreeNotification(control_);
  control_ = nullptr;
  window_.reset();
  if (v) {
    window_ = windowClass_ ? windowClass_() : std::make_unique<THintWindow>(nullptr);
    if (hook_ < 0) hook_ = HookMessages([this](TControl* target, TMessage& msg) { return Hooked(target, msg); });
  } else if (hook_ >= 0) {
    UnhookMessages(hook_);
    hook_ = -1;
  }
}

// done_ keeps the hint away until the mouse reaches another control, because MouseOver clears it
// only on a change.
void THintService::CancelHint() {
  watch_->timer.SetEnabled(false);
  HideNow();
  done_ = true;
}

void THintService::HideNow() {
  if (shown_ && window_) window_->ReleaseHint();
  shown_ = false;
}

bool THintService::Hooked(TControl* target, TMessage& msg) {
  if (!showHint_) return false;
  switch (msg.Msg) {
    case WM_MOUSEMOVE: {
      TControl* c = target;
      // LParam holds client coordinates in its low and high words; a windowless child at that
      // point takes the move.
      if (auto* w = dynamic_cast<TWinControl*>(target)) {
        if (TControl* child = w->ControlAtPos(Point(LoWord(msg.LParam), HiWord(msg.LParam)))) c = child;
      }
      // Moves onto the hint window itself are ignored, so reaching it does not hide the hint.
      if (c == window_.get()) return false;
      while (c && !(c->ShowHint && !c->Hint().empty())) c = c->Parent();
      // c is now the nearest control, itself or an ancestor, with ShowHint and a non-empty hint,
      // or null, which hides any hint.
      MouseOver(c);
      break;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_MOUSEWHEEL:
      CancelHint();
      break;
    default: break;
  }
  // Hints only watch, so every message still reaches its control.
  return false;  // hints only watch
}

void THintService::MouseOver(TControl* control) {
  // Repeated moves over the same control leave the timer running.
  if (control == control_) return;
  // Read before HideNow clears it: moving on from a shown hint waits HintShortPause (50 ms by
  // default) instead of HintPause (500).
  const bool wasShown = shown_;
  watch_->timer.SetEnabled(false);
  HideNow();
  if (control_) watch_->RemoveFreeNotification(control_);
  control_ = control;
  done_ = false;
  if (!control_) return;
  watch_->FreeNotification(control_);
  watch_->timer.SetInterval(wasShown ? HintShortPause : HintPause);
  watch_->timer.SetOnTimer([this](TComponent*) { ShowNow(); });
  watch_->timer.SetEnabled(true);
}

void THintService::ShowNow() {
  watch_->timer.SetEnabled(false);
  if (!control_ || !window_) return;
  // The firing after a shown hint is the hide timeout running out.
  if (shown_ || done_) {  // the hide pause ran out
    HideNow();
    done_ = true;
    return;
  }
  std::string text = control_->Hint();
  bool canShow = true;
  THintInfo info;
  info.HintControl = control_;
  info.CursorPos = GetCursorPos();
  // A cursor at (100, 200) puts the hint's top-left at (100, 232).
  info.HintPos = Point(info.CursorPos.X, info.CursorPos.Y + SystemCursorHeight());
  info.HideTimeout = int(HintHidePause);
  if (OnShowHint) OnShowHint(text, canShow, info);
  // A refused or empty hint counts as done and is not retried until the control changes.
  if (!canShow || text.empty()) {
    done_ = true;
    return;
  }
  TRect r = window_->CalcHintRect(0, text);
  r = Rect(info.HintPos.X, info.HintPos.Y, info.HintPos.X + r.Width(), info.HintPos.Y + r.Height());
  window_->ActivateHint(r, text);
  shown_ = window_->Visible();
  // A timeout of 0 or less leaves the timer off, so the hint stays until the mouse leaves or input
  // cancels it.
  if (info.HideTimeout > 0) {
    watch_->timer.SetInterval(unsigned(info.HideTimeout));
    watch_->timer.SetEnabled(true);
  }
}

THintService& ApplicationHints() {
  // Lives to the end of the program: its window and hook must not outlive the toolkit.
  static THintService* service = new THintService();
  return *service;
}
