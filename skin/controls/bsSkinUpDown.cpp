/*
 * Implements the up-down control: an integer position kept within min_..max_, and two buttons that
 * are either placed by the description's rectangles (skin-sized) or split the client area into
 * halves. The buttons are drawn from the description, from the "resizebutton" description, or in
 * the plain scroll button look. Mouse messages go from WndProc to Press, UpdateHover and Release,
 * which keep each button's mouseIn/down flags plus hoverButton_ and pressedButton_; painting reads
 * those same flags and ButtonRect. A press starts the repeat timer at the key repeat delay,
 * RepeatTick switches it to the rate and then steps, and Release steps once more only over the
 * button and then stops the timer.
 */
#include "bsSkinUpDown.h"

#include "SysInfo.h"
#include "Timers.h"
#include "bsUtils.h"

namespace {

constexpr int kInitialWidth = 50, kInitialHeight = 25;
// A pressed "resizebutton" moves its arrow this far right and down.
constexpr int kPressedArrowShift = 2;
const char* const kResizeButtonName = "resizebutton";

TPoint Offset(const TPoint& p, int dx, int dy) { return Point(p.X + dx, p.Y + dy); }
// A null rectangle means the description has no image for that state. Example: a missing pressed
// image falls back to the hot one.
TRect Either(const TRect& r, const TRect& fallback) { return IsNullRect(r) ? fallback : r; }

}  // namespace

TbsSkinUpDown::TbsSkinUpDown(TComponent* owner) : TbsSkinCustomControl(owner) {
  SetSkinDataName("hupdown");
  SetBounds(Left(), Top(), kInitialWidth, kInitialHeight);
}

// Stops a repeat that may still be running when the control goes away.
TbsSkinUpDown::~TbsSkinUpDown() { KillTimer(this, bsRepeatTimerId); }

// ---- properties ---------------------------------------------------------------------------------

void TbsSkinUpDown::SetPosition(int v) {
  // Out-of-range values are dropped, not clamped. Example: with Max 100, a step from 100 to 101
  // does nothing. OnChange fires even when v equals the old position.
  if (v < min_ || v > max_) return;
  position_ = v;
  if (OnChange) OnChange(this);
}

void TbsSkinUpDown::SetMin(int v) {
  min_ = v;
  // Pulls the position into range silently, without OnChange.
  if (position_ < min_) position_ = min_;
}

void TbsSkinUpDown::SetMax(int v) {
  max_ = v;
  if (position_ > max_) position_ = max_;
}

void TbsSkinUpDown::SetUseSkinSize(bool v) {
  if (v == useSkinSize_) return;
  useSkinSize_ = v;
  // Reapplies the skin only when skin data is loaded; otherwise it only repaints.
  if (SkinData() && !SkinData()->Empty()) ApplySkinChange();
  else Invalidate();
}

void TbsSkinUpDown::SetOrientation(TbsUDOrientation v) {
  if (v == orientation_) return;
  orientation_ = v;
  const bool vertical = v == udVertical;
  // Only the default name follows the orientation. Example: "hupdown" becomes "vupdown" when
  // turning vertical, while a custom description name stays as it is.
  if (SkinDataName() == (vertical ? "hupdown" : "vupdown")) {
    SetSkinDataName(vertical ? "vupdown" : "hupdown");
    if (SkinData() && !SkinData()->Empty()) ApplySkinChange();
  }
  Invalidate();
}

// ---- description and geometry -------------------------------------------------------------------

void TbsSkinUpDown::FindSkinDescription() {
  TbsSkinCustomControl::FindSkinDescription();
  // Only an up-down description counts. Without one, upDownDescription_ stays false and ButtonRect
  // falls back to halves.
  auto* d = skinIndex_ == -1 ? nullptr : dynamic_cast<TbsDataSkinUpDownControl*>(Description());
  upDownDescription_ = d != nullptr;
  // The buttons are laid out by their own rectangles: the frame points play no part.
  leftTopPoint_ = rightTopPoint_ = leftBottomPoint_ = rightBottomPoint_ = Point(0, 0);
  if (!d) return;
  upButtonRect_ = d->UpButtonRect;
  activeUpButtonRect_ = d->ActiveUpButtonRect;
  downUpButtonRect_ = Either(d->DownUpButtonRect, activeUpButtonRect_);
  downButtonRect_ = d->DownButtonRect;
  activeDownButtonRect_ = d->ActiveDownButtonRect;
  downDownButtonRect_ = Either(d->DownDownButtonRect, activeDownButtonRect_);
}

void TbsSkinUpDown::FitSizeToSkin(int& width, int& height) {
  // When not skin-sized, the size the caller asks for is kept.
  if (useSkinSize_) TbsSkinCustomControl::FitSizeToSkin(width, height);
}

void TbsSkinUpDown::UpdateSkinRegion() {
  if (useSkinSize_) TbsSkinCustomControl::UpdateSkinRegion();
  else SetControlShape(this, TRegion());
}

TRect TbsSkinUpDown::ButtonRect(TbsUpDownButton b) const {
  if (b == udbNone) return TRect();
  // The description's rectangles are used as they are, whatever the orientation.
  if (SkinSized()) return b == udbUp ? upButtonRect_ : downButtonRect_;
  const int W = Width(), H = Height();
  // Example: a vertical 20x40 control gives up 0,0,20,20 and down 0,20,20,40. A horizontal 50x25
  // control puts down at x 0..25 and up at x 25..50.
  if (orientation_ == udVertical)
    return b == udbUp ? Rect(0, 0, W, H / 2) : Rect(0, H / 2, W, H);
  return b == udbDown ? Rect(0, 0, W / 2, H) : Rect(W / 2, 0, W, H);
}

TbsUpDownButton TbsSkinUpDown::ButtonAt(TPoint p) const {
  // The test is inclusive and up is tested first, so a point on the shared edge, such as x = 25 of
  // 50, counts as up.
  if (PointInRectInclusive(ButtonRect(udbUp), p)) return udbUp;
  if (PointInRectInclusive(ButtonRect(udbDown), p)) return udbDown;
  return udbNone;
}

int TbsSkinUpDown::Arrow(TbsUpDownButton b) const {
  if (orientation_ == udVertical) return b == udbUp ? bsArrowUp : bsArrowDown;
  return b == udbUp ? bsArrowRight : bsArrowLeft;
}

// ---- drawing ------------------------------------------------------------------------------------

void TbsSkinUpDown::DrawDefaultImage(TBitmap& bitmap) {
  TbsSkinCustomControl::DrawDefaultImage(bitmap);
  for (TbsUpDownButton b : {udbUp, udbDown}) {
    const TButtonState& s = buttons_[b];
    // The pressed look needs the pointer on the button as well. A held button dragged off it shows
    // as normal.
    DrawPlainScrollButton(bitmap.Canvas(), ButtonRect(b), s.mouseIn, s.down && s.mouseIn, Arrow(b));
  }
}

void TbsSkinUpDown::DrawResizeButton(TBitmap& bitmap, TbsUpDownButton b) {
  const TRect r = ButtonRect(b);
  if (RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
  // The "resizebutton" description is looked up on every paint. Without it, or without its
  // picture, the piece is copied without an image or an arrow.
  const int index = SkinData()->GetControlIndexByName(kResizeButtonName);
  auto* d = index < 0 ? nullptr : dynamic_cast<TbsDataSkinButtonControl*>(SkinData()->SkinControls[std::size_t(index)].get());
  TBitmap piece;
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(RectWidth(r), RectHeight(r));
  TBitmap* picture = d ? SkinData()->ActivePicture(d->PictureIndex) : nullptr;
  if (d && picture && !IsNullRect(d->SkinRect)) {
    const TButtonState& s = buttons_[b];
    const bool pressed = s.down && s.mouseIn;
    TRect source = d->SkinRect;
    TColor arrow = d->FontColor;
    if (pressed) {
      source = Either(d->DownSkinRect, Either(d->ActiveSkinRect, d->SkinRect));
      arrow = d->DownFontColor;
    } else if (s.mouseIn) {
      source = Either(d->ActiveSkinRect, d->SkinRect);
      arrow = d->ActiveFontColor;
    }
    // dW and dH are how far the button outgrows the skin rectangle. Example: a 20x20 skin rect
    // drawn at 25x25 gives dW = dH = 5, so the right and bottom corner points and the client rect
    // move 5 pixels and the frame stretches.
    const int dW = piece.Width() - RectWidth(d->SkinRect), dH = piece.Height() - RectHeight(d->SkinRect);
    const TRect cl = d->ClientRect;
    BuildTiledSkinImage(d->LeftTopPoint, d->RightTopPoint, d->LeftBottomPoint, d->RightBottomPoint, cl, d->LeftTopPoint,
                        Offset(d->RightTopPoint, dW, 0), Offset(d->LeftBottomPoint, 0, dH),
                        Offset(d->RightBottomPoint, dW, dH), Rect(cl.Left, cl.Top, cl.Right + dW, cl.Bottom + dH),
                        &piece, picture, source, piece.Width(), piece.Height(), true);
    TRect place = Rect(0, 0, piece.Width(), piece.Height());
    // A pressed button shifts the arrow's area right and down so the arrow looks pushed in.
    if (pressed) {
      place.Left += kPressedArrowShift;
      place.Top += kPressedArrowShift;
    }
    DrawArrowGlyph(piece.Canvas(), place, arrow, Arrow(b));
  }
  bitmap.Canvas()->Draw(r.Left, r.Top, piece);
}

void TbsSkinUpDown::DrawSkinImage(TBitmap& bitmap) {
  if (!useSkinSize_) {
    // With skin size off, the image is only the two resizebutton pieces, with no base skin image.
    for (TbsUpDownButton b : {udbUp, udbDown}) DrawResizeButton(bitmap, b);
    return;
  }
  BuildSkinImage(bitmap, skinPicture_, skinRect_);
  // The base image shows both buttons in their normal state. Only hot or pressed images are copied
  // over it, and a null source leaves the base as it is.
  if (!upDownDescription_ || !skinPicture_) return;
  for (TbsUpDownButton b : {udbUp, udbDown}) {
    const TButtonState& s = buttons_[b];
    TRect source;
    if (s.down && s.mouseIn) source = b == udbUp ? downUpButtonRect_ : downDownButtonRect_;
    else if (s.mouseIn) source = b == udbUp ? activeUpButtonRect_ : activeDownButtonRect_;
    if (!IsNullRect(source)) bitmap.Canvas()->CopyRect(ButtonRect(b), *skinPicture_->Canvas(), source);
  }
}

// ---- input --------------------------------------------------------------------------------------

void TbsSkinUpDown::Step(TbsUpDownButton b) {
  // Release still fires the click events when Increment is 0.
  if (Increment == 0) return;
  int v = b == udbUp ? position_ + Increment : position_ - Increment;
  if (Wrap) {
    // A wrap jumps to the other end, not by the overshoot. Example: 98 + 5 with Max 100 gives Min,
    // not 3.
    if (v > max_) v = min_;
    else if (v < min_) v = max_;
  }
  SetPosition(v);
}

void TbsSkinUpDown::UpdateHover(TPoint p) {
  const TbsUpDownButton prev = hoverButton_;
  TbsUpDownButton hit = ButtonAt(p);
  // While one button is held, the other never becomes hot.
  if (pressedButton_ != udbNone && hit != pressedButton_) hit = udbNone;
  hoverButton_ = hit;
  if (hit == prev) return;
  if (prev != udbNone) {
    buttons_[prev].mouseIn = false;
    Invalidate();
    // Off the held button the repeat pauses.
    if (prev == pressedButton_ && Increment != 0) KillTimer(this, bsRepeatTimerId);
  }
  if (hit != udbNone) {
    // The enum values are 0 and 1, so 1 - hit is the other button.
    buttons_[1 - hit].mouseIn = false;
    buttons_[hit].mouseIn = true;
    Invalidate();
    // Back on it the repeat goes on at the rate.
    if (hit == pressedButton_ && Increment != 0) {
      firstTick_ = false;
      // firstTick_ is false here, so the repeat resumes at the rate rather than the delay.
      SetTimer(this, bsRepeatTimerId, KeyboardRepeatInterval());
    }
  }
}

void TbsSkinUpDown::Press(TPoint p) {
  UpdateHover(p);
  const TbsUpDownButton other = hoverButton_ == udbUp ? udbDown : udbUp;
  buttons_[other].mouseIn = false;
  if (hoverButton_ == udbNone) return;
  pressedButton_ = hoverButton_;
  buttons_[pressedButton_].mouseIn = true;
  buttons_[pressedButton_].down = true;
  Invalidate();
  if (Increment != 0) {
    // The codes follow repeatAction_'s meaning: 2 steps up, 1 steps down.
    repeatAction_ = pressedButton_ == udbUp ? 2 : 1;
    firstTick_ = true;
    // The first tick only switches the timer to the rate. Steps begin with the second tick.
    SetTimer(this, bsRepeatTimerId, KeyboardRepeatDelay());
  }
}

void TbsSkinUpDown::Release() {
  const TbsUpDownButton b = pressedButton_;
  // pressedButton_ is cleared first, so a release without a press stops here.
  pressedButton_ = udbNone;
  if (b == udbNone) return;
  TButtonState& s = buttons_[b];
  s.down = false;
  if (b != hoverButton_) s.mouseIn = false;
  Invalidate();
  // The step and the click happen only when the release is over the button. Steps already repeated
  // stay.
  if (s.mouseIn) {
    Step(b);
    if (b == udbUp) {
      if (OnUpButtonClick) OnUpButtonClick(this);
    } else if (OnDownButtonClick) {
      OnDownButtonClick(this);
    }
  }
  KillTimer(this, bsRepeatTimerId);
  repeatAction_ = 0;
}

void TbsSkinUpDown::RepeatTick() {
  if (firstTick_) {
    firstTick_ = false;
    SetTimer(this, bsRepeatTimerId, KeyboardRepeatInterval());
    return;
  }
  // A tick with no action left stops the timer.
  if (repeatAction_ == 1) Step(udbDown);
  else if (repeatAction_ == 2) Step(udbUp);
  else KillTimer(this, bsRepeatTimerId);
}

void TbsSkinUpDown::WndProc(TMessage& msg) {
  const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    // A double click presses again, so a quick second click also steps.
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
      Press(p);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      Release();
      break;
    case WM_MOUSEMOVE:
      UpdateHover(p);
      break;
    case CM_MOUSEENTER:
      // Only hover is reset here; the flags follow on the next mouse move.
      hoverButton_ = udbNone;
      break;
    case CM_MOUSELEAVE:
      hoverButton_ = udbNone;
      for (TButtonState& s : buttons_)
        if (s.mouseIn) {
          s.mouseIn = false;
          Invalidate();
        }
      // A held button's steps pause while the pointer is away.
      if (pressedButton_ != udbNone && Increment != 0) KillTimer(this, bsRepeatTimerId);
      break;
    case WM_TIMER:
      if (msg.WParam == bsRepeatTimerId) {
        RepeatTick();
        // Repeat ticks are consumed and do not reach the base class.
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
      // Disabling clears every flag and stops the repeat, with no step or click events.
      if (!Enabled()) {
        for (TButtonState& s : buttons_) s = TButtonState();
        pressedButton_ = hoverButton_ = udbNone;
        KillTimer(this, bsRepeatTimerId);
        repeatAction_ = 0;
      }
      Invalidate();
      break;
    default:
      break;
  }
  TbsSkinCustomControl::WndProc(msg);
}
