/*
 * Draws a skinned or plain scroll bar and keeps its own min, max, page and position, reporting
 * changes through OnChange and scroll codes through OnScroll. Layout computes the buttons, track
 * and thumb for the current size, either from fixed plain sizes or from the skin description
 * stretched along the bar. The same layout serves painting, hit testing and turning a thumb drag
 * back into a position through PositionForThumbShift. Mouse presses go through MouseDown,
 * PressPart and UpdateHover, which share pressedPart_, hoverPart_ and the per-part down and hover
 * flags in parts_. Held buttons and track clicks repeat on a timer that waits the keyboard repeat
 * delay once and then ticks at the keyboard repeat rate until MouseUp or a release stops it.
 */
#include "bsSkinScrollBar.h"

#include <algorithm>
#include <cmath>

#include "Input.h"
#include "SysInfo.h"
#include "Timers.h"
#include "bsUtils.h"

namespace {

// The plain look: button length along the bar, the frame round the parts, the shortest thumb.
constexpr int kPlainButtonLength = 17;
constexpr int kPlainBorder = 1;
constexpr int kPlainMinThumb = 16;
// The bar's size at creation and its default thickness.
constexpr int kInitialLength = 200;
constexpr int kInitialThickness = 19;
// Colours of the plain parts: hovered and pressed fills, and their frame.
constexpr TColor kPlainHotFrame = 0x800000;
constexpr TColor kPlainPressedFill = 0xB59385;
constexpr TColor kPlainHotFill = 0xD2BDB6;

// Right and bottom edges are outside, so adjacent parts never both contain a point.
bool Contains(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }

// Lets a description leave a state rectangle empty and inherit another one.
TRect Either(const TRect& r, const TRect& fallback) { return IsNullRect(r) ? fallback : r; }

TRect Moved(const TRect& r, int dx, int dy) { return Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy); }

// Turns the mouse message's key flags into the shift set the mouse events pass on.
TShiftState ShiftOf(WPARAM w) {
  TShiftState s = 0;
  if (w & MK_SHIFT) s |= ssShift;
  if (w & MK_CONTROL) s |= ssCtrl;
  if (w & MK_LBUTTON) s |= ssLeft;
  if (w & MK_RBUTTON) s |= ssRight;
  if (w & MK_MBUTTON) s |= ssMiddle;
  return s;
}

}  // namespace

TbsScrollPart TbsScrollBarLayout::PartAt(TPoint p) const {
  // The thumb is tested first, so it wins wherever it overlaps a button.
  if (Contains(thumb, p)) return spThumb;
  if (Contains(upButton, p)) return spUpButton;
  if (Contains(downButton, p)) return spDownButton;
  return spNone;
}

TbsSkinScrollBar::TbsSkinScrollBar(TComponent* owner) : TbsSkinCustomControl(owner) {
  // New bars are horizontal, 200 long and 19 thick, and do not take the focus until SetCanFocused.
  SetSkinDataName("hscrollbar");
  SetBounds(Left(), Top(), kInitialLength, kInitialThickness);
  SetDefaultHeight(kInitialThickness);
  SetTabStop(false);
  SetCanFocus(false);
}

// Stops a repeat that may still be running, so no tick reaches a destroyed bar.
TbsSkinScrollBar::~TbsSkinScrollBar() { KillTimer(this, bsRepeatTimerId); }

// ---- properties ---------------------------------------------------------------------------------

int TbsSkinScrollBar::ClampPosition(int v) const {
  if (v < min_) return min_;
  // With a page the last position leaves a full page in view: min 0, max 30 and page 11 give 20;
  // without a page it is max.
  const int top = pageSize_ == 0 ? max_ : max_ - pageSize_ + 1;
  return std::min(v, top);
}

void TbsSkinScrollBar::SetPosition(int v) {
  v = ClampPosition(v);
  // OnChange fires only on a real change, and every caller path that moves the thumb through here
  // reports it.
  if (v == position_) return;
  position_ = v;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TbsSkinScrollBar::SetMin(int v) {
  min_ = v;
  // Moves the position up to the new min without calling OnChange.
  if (position_ < min_) position_ = min_;
  Invalidate();
}

void TbsSkinScrollBar::SetMax(int v) {
  max_ = v;
  if (pageSize_ > 0) {
    // Pulls the position back so a whole page still fits. With min 0, page 10, position 25 and max
    // set to 30, 30 < 35 gives position 21, the same top that ClampPosition computes.
    if (max_ - min_ < pageSize_ + position_) position_ = std::max(max_ - min_ - pageSize_ + 1, min_);
  } else if (position_ > max_) {
    position_ = max_;
  }
  Invalidate();
}

void TbsSkinScrollBar::SetPageSize(int v) {
  // A page is accepted only when it fits beside the current position in the range; otherwise the
  // old page size stays.
  if (max_ - min_ + 1 >= v + position_) pageSize_ = v;
  Invalidate();
}

void TbsSkinScrollBar::SetSmallChange(int v) {
  smallChange_ = v;
  Invalidate();
}

void TbsSkinScrollBar::SetLargeChange(int v) {
  largeChange_ = v;
  Invalidate();
}

void TbsSkinScrollBar::SetRange(int min, int max, int pageSize, int position) {
  // All four values change together and the position is clamped against the new ones. OnChange is
  // not called, so an owner updating the bar from its content does not get its own change echoed
  // back.
  min_ = min;
  max_ = max;
  pageSize_ = pageSize;
  position_ = ClampPosition(position);
  Invalidate();
}

void TbsSkinScrollBar::SetKind(TScrollBarKind k) {
  if (k == kind_) return;
  kind_ = k;
  const bool vertical = k == sbVertical;
  // Only a name still set to the other kind's default is switched, so a custom SkinDataName
  // survives.
  if (SkinDataName() == (vertical ? "hscrollbar" : "vscrollbar")) SetSkinDataName(vertical ? "vscrollbar" : "hscrollbar");
  // Width and height are swapped when they do not match the new orientation, and the default
  // thickness moves to the other axis.
  if (vertical ? Width() > Height() : Height() > Width()) SetBounds(Left(), Top(), Height(), Width());
  if (vertical) {
    SetDefaultWidth(DefaultHeight());
    SetDefaultHeight(0);
  } else {
    SetDefaultHeight(DefaultWidth());
    SetDefaultWidth(0);
  }
  if (SkinData() && !SkinData()->Empty()) ApplySkinChange();
  Invalidate();
}

void TbsSkinScrollBar::SetBoth(bool v) {
  if (v == both_) return;
  both_ = v;
  if (v) {
    // The current name is saved so clearing Both restores it; without a saved name the Both name
    // stays.
    savedSkinDataName_ = SkinDataName();
    SetSkinDataName(BothSkinDataName);
  } else if (!savedSkinDataName_.empty()) {
    SetSkinDataName(savedSkinDataName_);
  }
  FindSkinDescription();
  if (skinIndex_ == -1) Invalidate();
  else ApplySkinChange();
}

void TbsSkinScrollBar::SetBothMarkerWidth(int v) {
  if (v < 0) return;
  bothMarkerWidth_ = v;
  // Only the plain horizontal layout reserves the marker width, so the skinned look is not
  // redrawn.
  if (skinIndex_ == -1) Invalidate();
}

void TbsSkinScrollBar::SetCanFocused(bool v) {
  canFocused_ = v;
  // Focusability, tab stop and keyboard handling all follow this one flag.
  SetTabStop(v);
  SetCanFocus(v);
}

bool TbsSkinScrollBar::IsFocused() const { return canFocused_ && Focused(); }

// ---- description --------------------------------------------------------------------------------

void TbsSkinScrollBar::FindSkinDescription() {
  TbsSkinCustomControl::FindSkinDescription();
  // A description of another control kind leaves scrollDescription_ false and keeps the old copied
  // rectangles.
  auto* d = skinIndex_ == -1 ? nullptr : dynamic_cast<TbsDataSkinScrollBarControl*>(Description());
  scrollDescription_ = d != nullptr;
  if (!d) return;
  trackArea_ = d->TrackArea;
  upButtonRect_ = d->UpButtonRect;
  activeUpButtonRect_ = d->ActiveUpButtonRect;
  // The button states fall back from down to active, and the active button rectangles have no
  // fallback. The thumb and glyph states fall back from down to active to normal.
  downUpButtonRect_ = Either(d->DownUpButtonRect, activeUpButtonRect_);
  downButtonRect_ = d->DownButtonRect;
  activeDownButtonRect_ = d->ActiveDownButtonRect;
  downDownButtonRect_ = Either(d->DownDownButtonRect, activeDownButtonRect_);
  thumbRect_ = d->ThumbRect;
  activeThumbRect_ = Either(d->ActiveThumbRect, thumbRect_);
  downThumbRect_ = Either(d->DownThumbRect, activeThumbRect_);
  thumbOffset1_ = d->ThumbOffset1;
  thumbOffset2_ = d->ThumbOffset2;
  thumbTransparent_ = d->ThumbTransparent;
  thumbTransparentColor_ = d->ThumbTransparentColor;
  glyphRect_ = d->GlyphRect;
  activeGlyphRect_ = Either(d->ActiveGlyphRect, glyphRect_);
  downGlyphRect_ = Either(d->DownGlyphRect, activeGlyphRect_);
}

void TbsSkinScrollBar::ApplySkinChange() {
  TbsSkinCustomControl::ApplySkinChange();
  Invalidate();
}

void TbsSkinScrollBar::FitSizeToSkin(int& width, int& height) { TbsSkinCustomControl::FitSizeToSkin(width, height); }

// ---- geometry -----------------------------------------------------------------------------------

TbsScrollBarLayout TbsSkinScrollBar::Layout() const {
  TbsScrollBarLayout l;
  // Plain look: the down button sits at the start, left or top, and the up button at the end, with
  // a 1-pixel border round both. With Both, the horizontal bar leaves bothMarkerWidth_ free at its
  // right end.
  const int W = Width(), H = Height();
  const bool skinned = UsesScrollDescription();
  if (!skinned) {
    if (Horizontal()) {
      const int U = both_ ? W - bothMarkerWidth_ : W;
      l.downButton = Rect(kPlainBorder, kPlainBorder, kPlainButtonLength, H - kPlainBorder);
      l.upButton = Rect(U - kPlainButtonLength, kPlainBorder, U - kPlainBorder, H - kPlainBorder);
      l.track = Rect(kPlainButtonLength, kPlainBorder, U - kPlainButtonLength, H - kPlainBorder);
    } else {
      l.downButton = Rect(kPlainBorder, kPlainBorder, W - kPlainBorder, kPlainButtonLength);
      l.upButton = Rect(kPlainBorder, H - kPlainButtonLength, W - kPlainBorder, H - kPlainBorder);
      l.track = Rect(kPlainBorder, kPlainButtonLength, W - kPlainBorder, H - kPlainButtonLength);
    }
  } else if (Horizontal()) {
    // Skinned look: the track grows by the size difference. Buttons lying past the right-top (or
    // left-bottom) corner of the description move with the far edge, and the others stay at the
    // start.
    const int dW = W - RectWidth(skinRect_);
    l.track = Rect(trackArea_.Left, trackArea_.Top, trackArea_.Right + dW, trackArea_.Bottom);
    l.upButton = upButtonRect_.Left > rightTopPoint_.X ? Moved(upButtonRect_, dW, 0) : upButtonRect_;
    l.downButton = downButtonRect_.Left > rightTopPoint_.X ? Moved(downButtonRect_, dW, 0) : downButtonRect_;
  } else {
    const int dH = H - RectHeight(skinRect_);
    l.track = Rect(trackArea_.Left, trackArea_.Top, trackArea_.Right, trackArea_.Bottom + dH);
    l.upButton = upButtonRect_.Top > leftBottomPoint_.Y ? Moved(upButtonRect_, 0, dH) : upButtonRect_;
    l.downButton = downButtonRect_.Top > leftBottomPoint_.Y ? Moved(downButtonRect_, 0, dH) : downButtonRect_;
  }

  // The thumb along the bar.
  const int trackFrom = Horizontal() ? l.track.Left : l.track.Top;
  const int trackTo = Horizontal() ? l.track.Right : l.track.Bottom;
  const int minLength = skinned ? (Horizontal() ? RectWidth(thumbRect_) : RectHeight(thumbRect_)) : kPlainMinThumb;
  int length = minLength;
  // Thumb length is the page's share of the track. For a 100-pixel track, page 11 and range 0..30
  // (span 31), lround(1100 / 31) gives 35, which is then kept between the minimum thumb and the
  // whole track.
  if (pageSize_ > 0) {
    const int span = max_ - min_ + 1;
    length = span == 0 ? 0 : int(std::lround(double(trackTo - trackFrom) * pageSize_ / span));
    length = std::max(length, minLength);
    // A page larger than the range would push the thumb over the buttons: it fills the track.
    length = std::min(length, std::max(trackTo - trackFrom, minLength));
  }
  const int half = length / 2;
  l.thumbLength = length;
  // The thumb's centre moves between trackStart and trackEnd, half a thumb in from each end, so
  // the thumb never leaves the track.
  l.trackStart = trackFrom + half;
  l.trackEnd = trackTo - half;
  double g;
  if (pageSize_ == 0) {
    // g is the position's fraction of its travel. With page 11 and position 10 in 0..30, the
    // travel is 20, so g is 0.5. A 35-pixel thumb on a 100-pixel track then gets trackEnd -
    // trackStart = 66 and a shift of 33.
    g = max_ == min_ ? 0.0 : double(position_ - min_) / (max_ - min_);
  } else {
    const int span = max_ - pageSize_ - min_ + 1;
    // When the page covers the whole range, a horizontal thumb sits at the end and a vertical one
    // at the start.
    g = span > 0 ? double(position_ - min_) / span : (Horizontal() ? 1.0 : 0.0);
  }
  l.thumbShift = int(std::lround(g * (l.trackEnd - l.trackStart)));
  const int along0 = trackFrom + l.thumbShift, along1 = along0 + 2 * half;
  if (Horizontal()) {
    int top = l.track.Top, bottom = l.track.Bottom;
    if (skinned) {
      // A skinned thumb keeps the description's thickness and is centred across the track.
      top = l.track.Top + RectHeight(l.track) / 2 - RectHeight(thumbRect_) / 2;
      bottom = top + RectHeight(thumbRect_);
    }
    l.thumb = Rect(along0, top, along1, bottom);
  } else {
    int left = l.track.Left, right = l.track.Right;
    if (skinned) {
      left = l.track.Left + RectWidth(l.track) / 2 - RectWidth(thumbRect_) / 2;
      right = left + RectWidth(thumbRect_);
    }
    l.thumb = Rect(left, along0, right, along1);
  }
  return l;
}

int TbsSkinScrollBar::PositionForThumbShift(int a) const {
  // The layout's track ends already follow the thumb's current length.
  const TbsScrollBarLayout l = Layout();
  const int span = l.trackEnd - l.trackStart;
  double t = span > 0 ? double(a) / span : 0.0;
  // A drag beyond either end stops at the first or last position.
  t = std::clamp(t, 0.0, 1.0);
  const int range = pageSize_ > 0 ? max_ - min_ - pageSize_ + 1 : max_ - min_;
  return min_ + int(std::lround(range * t));
}

// ---- drawing ------------------------------------------------------------------------------------

void DrawPlainScrollButton(TCanvas* c, const TRect& r, bool hot, bool pressed, int arrow) {
  // Empty rectangles, as when a part is squeezed out on a short bar, are not drawn.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  TColor frame = clBtnShadow, fill = clBtnFace;
  // Pressed takes precedence over hot; both use the same frame colour with a different fill.
  if (pressed) {
    frame = kPlainHotFrame;
    fill = kPlainPressedFill;
  } else if (hot) {
    frame = kPlainHotFrame;
    fill = kPlainHotFill;
  }
  c->Brush.Style = bsSolid;
  c->Brush.Color = frame;
  c->FrameRect(r);
  c->Brush.Color = fill;
  const TRect inner = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  c->FillRect(inner);
  if (arrow) DrawArrowGlyph(c, inner, clBlack, arrow);
}

void TbsSkinScrollBar::DrawPlainPart(TCanvas* c, const TRect& r, TbsScrollPart part, int arrow) {
  const TPartState& s = parts_[part];
  // A button shows pressed only while held with the pointer still on it. The thumb shows pressed
  // while held or while the bar has the focus.
  const bool pressed = (s.down && s.mouseIn) || (part == spThumb && (s.down || IsFocused()));
  DrawPlainScrollButton(c, r, s.mouseIn, pressed, arrow);
}

void TbsSkinScrollBar::DrawDefaultImage(TBitmap& bitmap) {
  TCanvas* c = bitmap.Canvas();
  c->Brush.Style = bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
  const TbsScrollBarLayout l = Layout();
  // A disabled bar shows its buttons but no thumb.
  if (Enabled()) DrawPlainPart(c, l.thumb, spThumb, 0);
  // The up button, at the end of the bar, points right or down, matching StepUp raising the
  // position.
  DrawPlainPart(c, l.upButton, spUpButton, Horizontal() ? bsArrowRight : bsArrowDown);
  DrawPlainPart(c, l.downButton, spDownButton, Horizontal() ? bsArrowLeft : bsArrowUp);
}

void TbsSkinScrollBar::DrawSkinButton(TBitmap& bitmap, const TRect& r, TbsScrollPart part) {
  const TPartState& s = parts_[part];
  const bool up = part == spUpButton;
  TRect source;
  // In the normal state source stays empty and nothing is copied, so the button drawn in the base
  // image by BuildSkinImage shows through.
  if (s.down && s.mouseIn) source = up ? downUpButtonRect_ : downDownButtonRect_;
  else if (s.mouseIn) source = up ? activeUpButtonRect_ : activeDownButtonRect_;
  if (IsNullRect(source) || !skinPicture_) return;
  bitmap.Canvas()->CopyRect(r, *skinPicture_->Canvas(), source);
}

void TbsSkinScrollBar::DrawSkinThumb(TBitmap& bitmap, const TRect& r) {
  if (!skinPicture_ || RectWidth(r) <= 0 || RectHeight(r) <= 0) return;
  const TPartState& s = parts_[spThumb];
  const bool pressed = s.down || IsFocused();
  const TRect source = pressed ? downThumbRect_ : s.mouseIn ? activeThumbRect_ : thumbRect_;
  const TRect glyph = pressed ? downGlyphRect_ : s.mouseIn ? activeGlyphRect_ : glyphRect_;
  TBitmap piece;
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(RectWidth(r), RectHeight(r));
  // With a page the thumb is stretched with its ends kept by the two offsets; without one the
  // whole source is copied into the thumb's rectangle.
  if (pageSize_ > 0) {
    if (Horizontal())
      BuildHorizontalStrip(thumbOffset1_, thumbOffset2_, &piece, skinPicture_, source, piece.Width(), piece.Height(), false);
    else
      BuildVerticalStrip(thumbOffset1_, thumbOffset2_, &piece, skinPicture_, source, piece.Width(), piece.Height(), false);
  } else {
    piece.Canvas()->CopyRect(Rect(0, 0, piece.Width(), piece.Height()), *skinPicture_->Canvas(), source);
  }
  if (!IsNullRect(glyph)) {
    // The glyph keeps its own size and is centred on the thumb.
    const int gx = piece.Width() / 2 - RectWidth(glyph) / 2, gy = piece.Height() / 2 - RectHeight(glyph) / 2;
    piece.Canvas()->CopyRect(Rect(gx, gy, gx + RectWidth(glyph), gy + RectHeight(glyph)), *skinPicture_->Canvas(), glyph);
  }
  if (!thumbTransparent_) {
    bitmap.Canvas()->Draw(r.Left, r.Top, piece);
    return;
  }
  // Transparent thumbs are copied pixel by pixel, skipping the key colour so the track shows
  // through there.
  for (int y = 0; y < piece.Height(); ++y)
    for (int x = 0; x < piece.Width(); ++x) {
      const TColor c = piece.Pixel(x, y);
      if (c != thumbTransparentColor_) bitmap.Canvas()->SetPixel(r.Left + x, r.Top + y, c);
    }
}

void TbsSkinScrollBar::DrawSkinImage(TBitmap& bitmap) {
  // A description of another kind, or none, leaves drawing to the base control.
  if (!UsesScrollDescription()) {
    TbsSkinCustomControl::DrawSkinImage(bitmap);
    return;
  }
  BuildSkinImage(bitmap, skinPicture_, skinRect_);
  const TbsScrollBarLayout l = Layout();
  DrawSkinButton(bitmap, l.upButton, spUpButton);
  DrawSkinButton(bitmap, l.downButton, spDownButton);
  if (Enabled()) DrawSkinThumb(bitmap, l.thumb);
}

// ---- stepping and repeating ---------------------------------------------------------------------

void TbsSkinScrollBar::Scrolled(TbsScrollCode code) {
  // Reports the position after the move together with the scroll code.
  if (OnScroll) OnScroll(this, code, position_);
}

void TbsSkinScrollBar::StepDown() {
  // An OnDownButtonClick handler replaces the step; the scroll code is sent either way.
  if (OnDownButtonClick) OnDownButtonClick(this);
  else SetPosition(position_ - smallChange_);
  Scrolled(scLineUp);
}

void TbsSkinScrollBar::StepUp() {
  if (OnUpButtonClick) OnUpButtonClick(this);
  else SetPosition(position_ + smallChange_);
  Scrolled(scLineDown);
}

void TbsSkinScrollBar::PageToStart() {
  // The page move happens before the page handler, so the handler sees the new position.
  SetPosition(position_ - largeChange_);
  if (OnPageUp) OnPageUp(this);
  Scrolled(scPageUp);
}

void TbsSkinScrollBar::PageToEnd() {
  SetPosition(position_ + largeChange_);
  if (OnPageDown) OnPageDown(this);
  Scrolled(scPageDown);
}

void TbsSkinScrollBar::StartRepeat() {
  firstTick_ = true;
  // The first tick only waits out the keyboard repeat delay; RepeatTick then switches the timer to
  // the repeat rate.
  SetTimer(this, bsRepeatTimerId, KeyboardRepeatDelay());
}

void TbsSkinScrollBar::StopRepeat() {
  KillTimer(this, bsRepeatTimerId);
  repeatAction_ = raNone;
}

void TbsSkinScrollBar::RepeatTick() {
  if (firstTick_) {
    // The wait before the first repeat is over: from now on at the repeat rate.
    firstTick_ = false;
    SetTimer(this, bsRepeatTimerId, KeyboardRepeatInterval());
    return;
  }
  switch (repeatAction_) {
    case raStepDown:
      StepDown();
      break;
    case raStepUp:
      StepUp();
      break;
    case raPageToStart: {
      // A page repeat goes on only while the pointer is still on the far side of the thumb, so
      // paging stops once the thumb reaches the pointer.
      UpdateHover(lastMousePos_);
      const TRect thumb = Layout().thumb;
      if (Horizontal() ? lastMousePos_.X < thumb.Left : lastMousePos_.Y < thumb.Top) PageToStart();
      else StopRepeat();
      break;
    }
    case raPageToEnd: {
      UpdateHover(lastMousePos_);
      const TRect thumb = Layout().thumb;
      if (Horizontal() ? lastMousePos_.X > thumb.Right : lastMousePos_.Y > thumb.Bottom) PageToEnd();
      else StopRepeat();
      break;
    }
    case raNone:
      // A tick left after a stop just ends the timer.
      KillTimer(this, bsRepeatTimerId);
      break;
  }
}

// ---- mouse --------------------------------------------------------------------------------------

void TbsSkinScrollBar::PressPart(TbsScrollPart part, TPoint p) {
  // pressedPart_ stays set until MouseUp, and UpdateHover only lets this part count as hovered
  // meanwhile.
  pressedPart_ = part;
  TPartState& s = parts_[part];
  s.down = true;
  switch (part) {
    case spUpButton:
      Invalidate();
      StepUp();
      repeatAction_ = raStepUp;
      StartRepeat();
      break;
    case spDownButton:
      Invalidate();
      StepDown();
      repeatAction_ = raStepDown;
      StartRepeat();
      break;
    case spThumb:
      // The drag keeps the pointer's start coordinate and the thumb's start shift, so later moves
      // become an offset from there.
      dragStartCoord_ = Horizontal() ? p.X : p.Y;
      dragStartShift_ = Layout().thumbShift;
      dragging_ = true;
      Invalidate();
      break;
    case spNone:
      break;
  }
}

void TbsSkinScrollBar::ReleasePart(TbsScrollPart part) {
  TPartState& s = parts_[part];
  s.down = false;
  // A part the pointer still rests on keeps its hover look after release.
  if (part != hoverPart_) s.mouseIn = false;
  Invalidate();
  // Button repeats end here; page repeats end in MouseUp.
  if (part == spThumb) dragging_ = false;
  else StopRepeat();
}

void TbsSkinScrollBar::UpdateHover(TPoint p) {
  const TbsScrollPart prev = hoverPart_;
  TbsScrollPart hit = Layout().PartAt(p);
  // While a part is held, the pointer over any other part counts as over nothing.
  if (pressedPart_ != spNone && hit != pressedPart_) hit = spNone;
  hoverPart_ = hit;
  if (hit == prev) return;
  // Works out whether the part being left is the held button with a repeat running.
  const bool pressedButton = [&](TbsScrollPart q) {
    return q != spNone && q != spThumb && q == pressedPart_ && repeatAction_ != raNone;
  }(prev);
  if (prev != spNone) {
    parts_[prev].mouseIn = false;
    Invalidate();
    // Off the held button the steps pause.
    if (pressedButton) KillTimer(this, bsRepeatTimerId);
  }
  if (hit != spNone) {
    parts_[hit].mouseIn = true;
    Invalidate();
    // Back on it they go on at the repeat rate.
    if (hit != spThumb && hit == pressedPart_ && repeatAction_ != raNone) {
      // Resuming skips the initial delay, since the repeat already started earlier.
      firstTick_ = false;
      SetTimer(this, bsRepeatTimerId, KeyboardRepeatInterval());
    }
  }
}

void TbsSkinScrollBar::MouseDown(TMouseButton button, TMessage& msg) {
  const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
  // OnMouseDown fires for every button, but only the left one scrolls.
  if (OnMouseDown) OnMouseDown(this, button, ShiftOf(msg.WParam), p.X, p.Y);
  if (button != mbLeft) return;
  leftButtonDown_ = true;
  repeatAction_ = raNone;
  firstTick_ = true;
  lastMousePos_ = p;
  const TbsScrollBarLayout l = Layout();
  const TbsScrollPart part = l.PartAt(p);
  if (part != spNone) {
    parts_[part].mouseIn = true;
    hoverPart_ = part;
    PressPart(part, p);
    return;
  }
  // A click on the track past a part pages toward the pointer and starts the page repeat; a click
  // outside the track and the parts does nothing more.
  if (!Contains(l.track, p)) return;
  if (Horizontal() ? p.X < l.thumb.Left : p.Y < l.thumb.Top) {
    PageToStart();
    repeatAction_ = raPageToStart;
  } else {
    PageToEnd();
    repeatAction_ = raPageToEnd;
  }
  StartRepeat();
}

void TbsSkinScrollBar::MouseUp(TMouseButton button, TMessage& msg) {
  const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
  if (OnMouseUp) OnMouseUp(this, button, ShiftOf(msg.WParam), p.X, p.Y);
  if (button != mbLeft) return;
  leftButtonDown_ = false;
  // scEndScroll is sent only when this press moved or paged something.
  const bool scrolled = repeatAction_ != raNone || pressedPart_ != spNone;
  if (repeatAction_ == raPageToStart || repeatAction_ == raPageToEnd) StopRepeat();
  const TbsScrollPart pressed = pressedPart_;
  if (pressed != spNone) ReleasePart(pressed);
  pressedPart_ = spNone;
  UpdateHover(p);
  if (scrolled) Scrolled(scEndScroll);
  // OnLastChange fires once at the end of a thumb drag.
  if (pressed == spThumb && OnLastChange) OnLastChange(this);
}

void TbsSkinScrollBar::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A focusable bar takes the focus before the press is handled, so the thumb's focused look
      // shows at once.
      if (canFocused_ && !Focused()) {
        SetFocus();
        Invalidate();
      }
      TbsSkinCustomControl::WndProc(msg);
      MouseDown(mbLeft, msg);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      TbsSkinCustomControl::WndProc(msg);
      MouseDown(mbRight, msg);
      return;
    case WM_MBUTTONDOWN:
      TbsSkinCustomControl::WndProc(msg);
      MouseDown(mbMiddle, msg);
      return;
    case WM_LBUTTONUP:
      TbsSkinCustomControl::WndProc(msg);
      MouseUp(mbLeft, msg);
      return;
    case WM_RBUTTONUP:
      TbsSkinCustomControl::WndProc(msg);
      MouseUp(mbRight, msg);
      return;
    case WM_MBUTTONUP:
      TbsSkinCustomControl::WndProc(msg);
      MouseUp(mbMiddle, msg);
      return;
    case WM_MOUSEMOVE: {
      const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
      lastMousePos_ = p;
      UpdateHover(p);
      if (dragging_) {
        // The new shift is the start shift plus how far the pointer has moved along the bar.
        // Starting from shift 33 and moving 11 pixels gives 44, which PositionForThumbShift turns
        // back into a position.
        const int a = (Horizontal() ? p.X : p.Y) - dragStartCoord_ + dragStartShift_;
        const int before = position_;
        SetPosition(PositionForThumbShift(a));
        // scTrack is sent only for moves that changed the position, not for every pixel.
        if (position_ != before) Scrolled(scTrack);
      }
      TbsSkinCustomControl::WndProc(msg);
      if (OnMouseMove) OnMouseMove(this, ShiftOf(msg.WParam), p.X, p.Y);
      return;
    }
    case CM_MOUSELEAVE:
      if (hoverPart_ != spNone && pressedPart_ == spNone && !dragging_) {
        parts_[hoverPart_].mouseIn = false;
        hoverPart_ = spNone;
        Invalidate();
      }
      // Paging toward the end stops when the pointer leaves; toward the start it goes on.
      if (leftButtonDown_ && repeatAction_ == raPageToEnd) StopRepeat();
      break;
    case WM_CAPTURECHANGED:
      break;
    case WM_TIMER:
      if (msg.WParam == bsRepeatTimerId) {
        RepeatTick();
        return;
      }
      break;
    case WM_GETDLGCODE:
      if (canFocused_) {
        msg.Result = DLGC_WANTARROWS;
        return;
      }
      break;
    case WM_KEYDOWN:
      if (canFocused_) {
        switch (msg.WParam) {
          // Left and up lower the position and right and down raise it, all by smallChange_.
          case VK_LEFT:
          case VK_UP:
            SetPosition(position_ - smallChange_);
            Scrolled(scLineUp);
            return;
          case VK_RIGHT:
          case VK_DOWN:
            SetPosition(position_ + smallChange_);
            Scrolled(scLineDown);
            return;
          default:
            break;
        }
      }
      break;
    case WM_MOUSEWHEEL:
      // The wheel acts only on a focused bar, one small change per message in the direction of the
      // sign.
      if (IsFocused()) {
        const int delta = HiWord(LPARAM(msg.WParam));
        if (delta > 0) {
          SetPosition(position_ - smallChange_);
          Scrolled(scLineUp);
        } else {
          SetPosition(position_ + smallChange_);
          Scrolled(scLineDown);
        }
        msg.Result = 1;
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (canFocused_) Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      // Disabling mid-press releases the held part and stops any repeat or drag, so no timer keeps
      // stepping a disabled bar.
      if (!Enabled()) {
        if (pressedPart_ != spNone) ReleasePart(pressedPart_);
        pressedPart_ = spNone;
        StopRepeat();
        dragging_ = false;
      }
      Invalidate();
      break;
    default:
      break;
  }
  TbsSkinCustomControl::WndProc(msg);
}
