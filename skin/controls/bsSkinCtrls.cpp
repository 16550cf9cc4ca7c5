/*
 * Paints skinned controls by composing their whole look in an offscreen 24-bit bitmap that Paint
 * copies to the screen. TbsSkinControl follows a TbsSkinData through free notifications and looks
 * up its description by skinDataName_, with index -1 meaning the plain look. TbsSkinCustomControl
 * copies a description's frame points and rectangles, derives a sizing mode from them, fits the
 * control's bounds, and shapes the window from the mask picture. TbsSkinStdLabel draws a caption
 * in the skin's font. TbsSkinCheckRadioBox adds three looks (plain, skinned, flat), radio groups
 * and a timer-driven morph between its normal and active images.
 */
#include "bsSkinCtrls.h"

#include <algorithm>
#include <cctype>

#include "Input.h"
#include "bsEffects.h"
#include "bsUtils.h"

namespace {

// The plain look's geometry: the check square, where its mark goes, where the caption starts.
constexpr int kPlainBoxLeft = 3;
constexpr int kPlainBoxSize = 14;
constexpr int kPlainMarkLeft = 7;
constexpr int kRadioMarkRise = 3;
constexpr int kCheckMarkRise = 4;
constexpr int kPlainTextLeft = 22;
constexpr int kPlainFramedTextLeft = 19;
constexpr int kFlatImageLeft = 3;
// Gap between a skinned check image and the caption in the flat look.
constexpr int kFlatTextGap = 7;
// Gap after an image of the image list.
constexpr int kImageGap = 5;
// The caption keeps this much room at the right edge.
constexpr int kTextRightMargin = 2;
// The mouse-over frame of the plain square.
constexpr TColor kPlainHotFrame = 0x800000;

// Centres the square vertically. For a height of 25, top = 12 - 7 = 5, so the box is (3, 5, 17,
// 19).
TRect PlainBox(int height) {
  const int top = height / 2 - kPlainBoxSize / 2;
  return Rect(kPlainBoxLeft, top, kPlainBoxLeft + kPlainBoxSize, top + kPlainBoxSize);
}

TPoint Offset(const TPoint& p, int dx, int dy) { return Point(p.X + dx, p.Y + dy); }

// Copies rect source of picture into a bitmap of its size and draws it at (x, y), leaving out
// the pixels of the colour of its bottom-left pixel.
void DrawTransparentPiece(TCanvas* canvas, TBitmap* picture, const TRect& source, int x, int y) {
  if (!picture || IsNullRect(source)) return;
  TBitmap piece;
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(RectWidth(source), RectHeight(source));
  piece.Canvas()->CopyRect(Rect(0, 0, piece.Width(), piece.Height()), *picture->Canvas(), source);
  // The key colour comes from the copied piece itself, so each piece chooses its own transparent
  // colour.
  const TColor key = piece.Pixel(0, piece.Height() - 1);
  for (int py = 0; py < piece.Height(); ++py)
    for (int px = 0; px < piece.Width(); ++px) {
      const TColor c = piece.Pixel(px, py);
      // Keyed pixels are not written at all, so whatever the canvas held beneath them shows
      // through.
      if (c != key) canvas->SetPixel(x + px, y + py, c);
    }
}

// The platform's focus rectangle: a dotted frame.
void DrawFocusFrame(TCanvas* canvas, const TRect& r) {
  // A step of 2 sets every other pixel. The corners are set by both loops.
  for (int x = r.Left; x < r.Right; x += 2) {
    canvas->SetPixel(x, r.Top, clBlack);
    canvas->SetPixel(x, r.Bottom - 1, clBlack);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    canvas->SetPixel(r.Left, y, clBlack);
    canvas->SetPixel(r.Right - 1, y, clBlack);
  }
}

void FrameBox(TCanvas* c, const TRect& r, TColor color) {
  c->Brush.Style = bsSolid;
  c->Brush.Color = color;
  c->FrameRect(r);
  // The brush is left clear so that text drawn afterwards does not fill its background.
  c->Brush.Style = bsClear;
}

// The character set of a caption: the set's string table's, else the default font's. Captions
// are the program's own texts: without a character set of their own they read as Big5, as the
// window's title does.
int CaptionCharSet(const TbsSkinData* data, const TFont& defaultFont) {
  const int cs = (data && data->ResourceStrData()) ? data->ResourceStrData()->CharSet : defaultFont.Charset;
  // DEFAULT_CHARSET is replaced by the Big5 set, so an unset character set still decodes captions
  // as CP950.
  return cs == DEFAULT_CHARSET ? CHINESEBIG5_CHARSET : cs;
}

}  // namespace

// ---- TbsSkinControl -----------------------------------------------------------------------------

TbsSkinControl::TbsSkinControl(TComponent* owner) : TCustomControl(owner) {}

TbsSkinControl::~TbsSkinControl() {
  // Stops the skin data from notifying a control that no longer exists.
  if (skinData_) skinData_->RemoveFreeNotification(this);
}

void TbsSkinControl::SetSkinData(TbsSkinData* data) {
  // Only a different set is detached; passing the current set again leaves its registration as it
  // was.
  if (skinData_ && skinData_ != data) skinData_->RemoveFreeNotification(this);
  skinData_ = data;
  if (skinData_) skinData_->FreeNotification(this);
  // A set that holds a skin applies it now; an empty one waits for the change after its load.
  // Without a set the control returns to its plain look at once.
  if (!skinData_ || !skinData_->Empty()) ApplySkinChange();
}

void TbsSkinControl::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Once the set is destroyed, the pointer and index are cleared, so the next compose falls back
  // to the plain look.
  if (operation == opRemove && component == skinData_) {
    skinData_ = nullptr;
    skinIndex_ = -1;
  }
}

void TbsSkinControl::FindSkinDescription() {
  skinIndex_ = (!skinData_ || skinData_->Empty()) ? -1 : skinData_->GetControlIndexByName(skinDataName_);
}

TbsDataSkinControl* TbsSkinControl::Description() const {
  // The index is checked against the current list, because the set may have been reloaded since
  // the index was found.
  if (skinIndex_ < 0 || !skinData_ || skinIndex_ >= int(skinData_->SkinControls.size())) return nullptr;
  return skinData_->SkinControls[std::size_t(skinIndex_)].get();
}

void TbsSkinControl::ApplySkinChange() {
  FindSkinDescription();
  Invalidate();
}

void TbsSkinControl::ComposeLook(TBitmap& bitmap) {
  // Emptying the bitmap first means a control without area yields an empty bitmap, which Paint
  // then skips.
  bitmap.SetSize(0, 0);
  if (Width() <= 0 || Height() <= 0) return;
  // The description is looked up again on every compose, so a changed skin is seen even without
  // ApplySkinChange.
  FindSkinDescription();
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(Width(), Height());
  if (skinIndex_ == -1) DrawDefaultImage(bitmap);
  else DrawSkinImage(bitmap);
}

void TbsSkinControl::Paint() {
  // This guard sets inPaintMessage_ for the length of Paint and clears it in its destructor, also
  // when composing throws.
  struct InPaint {
    bool& flag;
    explicit InPaint(bool& f) : flag(f) { flag = true; }
    ~InPaint() { flag = false; }
  } inPaint(inPaintMessage_);
  TBitmap look;
  ComposeLook(look);
  if (!look.Empty()) Canvas()->Draw(0, 0, look);
}

void TbsSkinControl::DrawDefaultImage(TBitmap& bitmap) {
  bitmap.Canvas()->Brush.Color = clBtnFace;
  bitmap.Canvas()->FillRect(Rect(0, 0, bitmap.Width(), bitmap.Height()));
}

void TbsSkinControl::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_MOUSEENTER:
      // The mouse-enter and mouse-leave handlers run first; the message still goes on to the base
      // WndProc.
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case WM_ERASEBKGND:
      // The paint covers the whole control: nothing is erased first, so nothing flickers.
      msg.Result = 1;
      return;
    default:
      break;
  }
  TCustomControl::WndProc(msg);
}

// ---- TbsSkinCustomControl -----------------------------------------------------------------------

TbsSkinCustomControl::TbsSkinCustomControl(TComponent* owner) : TbsSkinControl(owner) {
  defaultFont_.Name = "Arial";
  defaultFont_.Height = 14;
  defaultFont_.Style = 0;
  defaultFont_.Color = clWindowText;
}

TbsSkinCustomControl::~TbsSkinCustomControl() = default;

void TbsSkinCustomControl::SetDefaultFont(const TFont& font) {
  defaultFont_ = font;
  DefaultFontChanged();
  // A repaint is asked for only when no skin description is in use.
  if (skinIndex_ == -1) Invalidate();
}

void TbsSkinCustomControl::SetDefaultWidth(int v) {
  defaultWidth_ = v;
  // The value is always stored, but the control is resized only in the plain look and only for a
  // positive width.
  if (skinIndex_ == -1 && v > 0) SetBounds(Left(), Top(), v, Height());
}

void TbsSkinCustomControl::SetDefaultHeight(int v) {
  defaultHeight_ = v;
  if (skinIndex_ == -1 && v > 0) SetBounds(Left(), Top(), Width(), v);
}

void TbsSkinCustomControl::FindSkinDescription() {
  TbsSkinControl::FindSkinDescription();
  if (skinIndex_ == -1) return;
  auto* d = dynamic_cast<TbsDataSkinCustomControl*>(Description());
  // A description of another kind gives a fixed size with no pictures, so nothing is drawn from
  // the skin and no mask shapes the control.
  if (!d) {
    sizingMode_ = smFixed;
    skinPicture_ = skinMaskPicture_ = nullptr;
    return;
  }
  leftTopPoint_ = d->LeftTopPoint;
  rightTopPoint_ = d->RightTopPoint;
  leftBottomPoint_ = d->LeftBottomPoint;
  rightBottomPoint_ = d->RightBottomPoint;
  skinRect_ = d->SkinRect;
  stretchEffect_ = d->StretchEffect;
  clientRect_ = d->ClientRect;
  skinPicture_ = SkinData()->ActivePicture(d->PictureIndex);
  skinMaskPicture_ = SkinData()->ActivePicture(d->MaskPictureIndex);
  // The first match decides the mode. A null skin rect gives none. A right-bottom point with both
  // coordinates non-zero gives tiled. Otherwise a non-zero right-top point gives horizontal, a
  // non-zero left-bottom point gives vertical, and anything else gives fixed. For example,
  // RightTopPoint (80, 0) with RightBottomPoint (0, 0) is horizontal.
  if (IsNullRect(skinRect_)) sizingMode_ = smNone;
  else if (rightBottomPoint_.X != 0 && rightBottomPoint_.Y != 0) sizingMode_ = smTiled;
  else if (rightTopPoint_.X != 0 || rightTopPoint_.Y != 0) sizingMode_ = smHorizontal;
  else if (leftBottomPoint_.X != 0 || leftBottomPoint_.Y != 0) sizingMode_ = smVertical;
  else sizingMode_ = smFixed;
}

void TbsSkinCustomControl::FitSizeToSkin(int& width, int& height) {
  if (skinIndex_ == -1) return;
  // dW and dH are how far the asked size differs from the skin rect. With a skin rect of 100x20
  // and an asked 150x25 in horizontal mode, height is forced back to 20, and the right-top point
  // and the client rect's right edge move 50 to the right.
  const int dW = width - RectWidth(skinRect_), dH = height - RectHeight(skinRect_);
  switch (sizingMode_) {
    case smFixed:
      width = RectWidth(skinRect_);
      height = RectHeight(skinRect_);
      resizedClientRect_ = clientRect_;
      break;
    case smTiled:
      resizedRightTopPoint_ = Offset(rightTopPoint_, dW, 0);
      resizedLeftBottomPoint_ = Offset(leftBottomPoint_, 0, dH);
      resizedRightBottomPoint_ = Offset(rightBottomPoint_, dW, dH);
      resizedClientRect_ = Rect(clientRect_.Left, clientRect_.Top, clientRect_.Right + dW, clientRect_.Bottom + dH);
      break;
    case smHorizontal:
      height = RectHeight(skinRect_);
      resizedRightTopPoint_ = Offset(rightTopPoint_, dW, 0);
      resizedClientRect_ = Rect(clientRect_.Left, clientRect_.Top, clientRect_.Right + dW, clientRect_.Bottom);
      break;
    case smVertical:
      width = RectWidth(skinRect_);
      resizedLeftBottomPoint_ = Offset(leftBottomPoint_, 0, dH);
      resizedClientRect_ = Rect(clientRect_.Left, clientRect_.Top, clientRect_.Right, clientRect_.Bottom + dH);
      break;
    // With no skin rect, the asked size is kept and no resized points are computed.
    case smNone:
      break;
  }
}

void TbsSkinCustomControl::SetBounds(int left, int top, int width, int height) {
  FindSkinDescription();
  // Fitting happens only for a skinned control whose size really changes, so a plain move does not
  // rebuild the region.
  const bool fit = skinIndex_ != -1 && (width != Width() || height != Height());
  if (fit) FitSizeToSkin(width, height);
  TbsSkinControl::SetBounds(left, top, width, height);
  if (fit) {
    // The region and repaint come after the base SetBounds, so Width and Height already hold the
    // new size.
    UpdateSkinRegion();
    Invalidate();
  }
}

void TbsSkinCustomControl::ApplySkinChange() {
  FindSkinDescription();
  const int oldW = Width(), oldH = Height();
  if (skinIndex_ == -1) {
    // In the plain look, a positive default width or height replaces the current one, and the
    // other dimension stays.
    if (defaultWidth_ > 0 || defaultHeight_ > 0)
      TbsSkinControl::SetBounds(Left(), Top(), defaultWidth_ > 0 ? defaultWidth_ : oldW,
                                defaultHeight_ > 0 ? defaultHeight_ : oldH);
  } else {
    // The resized points are computed for the current size even when it stays.
    int w = oldW, h = oldH;
    // FitSizeToSkin may change w and h, for example back to the skin rect's size in fixed mode.
    FitSizeToSkin(w, h);
    if (w != oldW) SetWidth(w);
    if (h != oldH) SetHeight(h);
  }
  // A size change through SetBounds has shaped and repainted the control already.
  if (skinIndex_ == -1 || (Width() == oldW && Height() == oldH)) {
    UpdateSkinRegion();
    Invalidate();
  }
}

void TbsSkinCustomControl::UpdateSkinRegion() {
  if (!skinMaskPicture_ || skinIndex_ == -1) {
    // Without a mask or a description, an empty TRegion is stored and handed to SetControlShape.
    controlRegion_ = TRegion();
    SetControlShape(this, controlRegion_);
    return;
  }
  // These offsets come from the current size, which SetBounds has already fitted to the mode.
  const int dW = Width() - RectWidth(skinRect_), dH = Height() - RectHeight(skinRect_);
  TRegion r;
  switch (sizingMode_) {
    case smTiled:
      BuildFrameRegion(r, leftTopPoint_, rightTopPoint_, leftBottomPoint_, rightBottomPoint_, clientRect_,
                       leftTopPoint_, resizedRightTopPoint_, resizedLeftBottomPoint_, resizedRightBottomPoint_,
                       resizedClientRect_, skinMaskPicture_, Width(), Height());
      break;
    case smHorizontal:
      // The top points are passed again as the bottom points, so the frame stretches only
      // horizontally.
      BuildFrameRegion(r, leftTopPoint_, rightTopPoint_, leftTopPoint_, rightTopPoint_, clientRect_, leftTopPoint_,
                       Offset(rightTopPoint_, dW, 0), leftTopPoint_, Offset(rightTopPoint_, dW, 0),
                       resizedClientRect_, skinMaskPicture_, Width(), Height());
      break;
    case smVertical:
      BuildFrameRegion(r, leftTopPoint_, leftTopPoint_, leftBottomPoint_, leftBottomPoint_, clientRect_,
                       leftTopPoint_, leftTopPoint_, Offset(leftBottomPoint_, 0, dH), Offset(leftBottomPoint_, 0, dH),
                       resizedClientRect_, skinMaskPicture_, Width(), Height());
      break;
    case smFixed:
    case smNone:
      // A fixed control is shaped by the whole mask as it is, with nothing stretched.
      RegionFromMask(r, skinMaskPicture_);
      break;
  }
  controlRegion_ = r;
  SetControlShape(this, controlRegion_);
}

void TbsSkinCustomControl::DrawDefaultImage(TBitmap& bitmap) { TbsSkinControl::DrawDefaultImage(bitmap); }

void TbsSkinCustomControl::DrawSkinImage(TBitmap& bitmap) { BuildSkinImage(bitmap, skinPicture_, skinRect_); }

void TbsSkinCustomControl::BuildSkinImage(TBitmap& bitmap, TBitmap* picture, const TRect& source) {
  // A missing picture leaves the bitmap as it is.
  if (!picture || picture->Empty()) return;
  switch (sizingMode_) {
    case smFixed:
      // Fixed mode resizes the bitmap to the source rect, which can differ from the control's
      // size.
      bitmap.SetSize(RectWidth(source), RectHeight(source));
      bitmap.Canvas()->CopyRect(Rect(0, 0, RectWidth(source), RectHeight(source)), *picture->Canvas(), source);
      break;
    case smTiled:
      BuildTiledSkinImage(leftTopPoint_, rightTopPoint_, leftBottomPoint_, rightBottomPoint_, clientRect_,
                          leftTopPoint_, resizedRightTopPoint_, resizedLeftBottomPoint_, resizedRightBottomPoint_,
                          resizedClientRect_, &bitmap, picture, source, Width(), Height(), true);
      break;
    case smHorizontal:
      // The margins that are not stretched are the left-top X and the width to the right of the
      // right-top X. For a skin rect 100 wide with RightTopPoint.X 80, the right margin is 20.
      BuildHorizontalStrip(leftTopPoint_.X, RectWidth(skinRect_) - rightTopPoint_.X, &bitmap, picture, source,
                           Width(), Height(), stretchEffect_);
      break;
    case smVertical:
      BuildVerticalStrip(leftTopPoint_.Y, RectHeight(skinRect_) - leftBottomPoint_.Y, &bitmap, picture, source,
                         Width(), Height(), stretchEffect_);
      break;
    case smNone:
      break;
  }
}

int TbsSkinCustomControl::CharSet() const {
  return CaptionCharSet(SkinData(), defaultFont_);
}

TFont TbsSkinCustomControl::SkinFont(const std::string& fontName, int fontHeight, TFontStyles fontStyle) const {
  TFont f = defaultFont_;
  // Skin font values replace the default font only when UseSkinFont is set and a description is in
  // use. The character set is always the caption's.
  if (UseSkinFont && skinIndex_ != -1) {
    f.Name = fontName;
    f.Height = fontHeight;
    f.Style = fontStyle;
  }
  f.Charset = CharSet();
  return f;
}

// ---- TbsSkinStdLabel ----------------------------------------------------------------------------

TbsSkinStdLabel::TbsSkinStdLabel(TComponent* owner) : TGraphicControl(owner) {}

TbsSkinStdLabel::~TbsSkinStdLabel() {
  // Both watched components are detached, so neither one notifies a label that no longer exists.
  if (skinData_) skinData_->RemoveFreeNotification(this);
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
}

void TbsSkinStdLabel::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  // The size is recomputed first, so the repaint uses the new wrapping.
  if (autoSize_) AdjustSize();
  Invalidate();
}

void TbsSkinStdLabel::SetFocusControl(TWinControl* control) {
  if (focusControl_ && focusControl_ != control) focusControl_->RemoveFreeNotification(this);
  focusControl_ = control;
  if (focusControl_) focusControl_->FreeNotification(this);
}

void TbsSkinStdLabel::SetSkinData(TbsSkinData* data) {
  if (skinData_ && skinData_ != data) skinData_->RemoveFreeNotification(this);
  skinData_ = data;
  if (skinData_) skinData_->FreeNotification(this);
  // Without a set the label returns to its own font at once.
  ApplySkinChange();
}

void TbsSkinStdLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == skinData_) {
    skinData_ = nullptr;
    skinIndex_ = -1;
  }
  // The focus control is watched on its own, so its removal only clears the accelerator target.
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TbsSkinStdLabel::FindSkinDescription() {
  skinIndex_ = (!skinData_ || skinData_->Empty()) ? -1 : skinData_->GetControlIndexByName(skinDataName_);
  if (skinIndex_ == -1) return;
  // When the description is not a label description, the font fields keep the values from the last
  // one that was.
  if (auto* d = dynamic_cast<TbsDataSkinStdLabelControl*>(skinData_->SkinControls[std::size_t(skinIndex_)].get())) {
    fontName_ = d->FontName;
    fontHeight_ = d->FontHeight;
    fontStyle_ = d->FontStyle;
    fontColor_ = d->FontColor;
  }
}

void TbsSkinStdLabel::ApplySkinChange() {
  FindSkinDescription();
  if (autoSize_) AdjustSize();
  Invalidate();
}

void TbsSkinStdLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  if (v) AdjustSize();
}

TFont TbsSkinStdLabel::DrawingFont() {
  FindSkinDescription();
  TFont f;
  if (skinIndex_ == -1) {
    // Without a description, UseSkinFont picks defaultFont_, and otherwise the control's own Font
    // is used.
    f = UseSkinFont ? defaultFont_ : Font();
  } else {
    f = Font();
    if (UseSkinFont) {
      f.Name = fontName_;
      f.Style = fontStyle_;
      f.Height = fontHeight_;
    }
    // The skin's colour applies whenever a description is found, whether or not UseSkinFont is
    // set.
    f.Color = fontColor_;
  }
  f.Charset = CaptionCharSet(skinData_, defaultFont_);
  return f;
}

void TbsSkinStdLabel::DrawLabelText(TCanvas* canvas, TRect& rect, bool calcRect) {
  std::string text = Caption();
  // Measuring an empty caption, or a lone "&" that draws nothing, measures a space instead, so
  // auto-size still gets one line's height rather than zero.
  if (calcRect && (text.empty() || (ShowAccelChar && text == "&"))) text += ' ';
  unsigned flags = Alignment == taRightJustify ? dtRight : Alignment == taCenter ? dtCenter : dtLeft;
  if (Layout == tlCenter) flags |= dtVCenter;
  else if (Layout == tlBottom) flags |= dtBottom;
  if (wordWrap_) flags |= dtWordBreak;
  if (!ShowAccelChar) flags |= dtNoPrefix;
  canvas->Font = DrawingFont();
  canvas->Brush.Style = bsClear;
  if (calcRect) {
    // With dtCalcRect, DrawText fits rect to the text and draws nothing.
    canvas->DrawText(text, rect, flags | dtCalcRect);
    return;
  }
  // Saving before the clip and restoring after it keeps the clip to rect from outlasting this
  // call.
  canvas->Save();
  canvas->IntersectClipRect(rect);
  if (Enabled()) {
    canvas->DrawText(text, rect, flags);
  } else {
    // A disabled caption is drawn embossed: highlight text offset by one pixel down and right,
    // then shadow text in place on top.
    TRect shifted = rect;
    OffsetRect(shifted, 1, 1);
    canvas->Font.Color = clBtnHighlight;
    canvas->DrawText(text, shifted, flags);
    canvas->Font.Color = clBtnShadow;
    canvas->DrawText(text, rect, flags);
  }
  canvas->Restore();
}

void TbsSkinStdLabel::AdjustSize() {
  TBitmap probe;
  probe.SetSize(1, 1);
  // The 1x1 probe only supplies a canvas to measure with. The height of 0 lets DrawText grow the
  // rect to the text.
  TRect r = Rect(0, 0, Width(), 0);
  DrawLabelText(probe.Canvas(), r, true);
  // Wrapped lines are broken to the width, which therefore stays.
  SetBounds(Left(), Top(), wordWrap_ ? Width() : RectWidth(r), RectHeight(r));
}

void TbsSkinStdLabel::Paint() {
  TCanvas* canvas = Canvas();
  if (!Transparent) {
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = Color();
    canvas->FillRect(Rect(0, 0, Width(), Height()));
  }
  TRect r = Rect(0, 0, Width(), Height());
  DrawLabelText(canvas, r, false);
}

void TbsSkinStdLabel::WndProc(TMessage& msg) {
  // The base handles the message first, so the label reacts to the caption, font or state that are
  // already changed.
  TGraphicControl::WndProc(msg);
  switch (msg.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      if (autoSize_) AdjustSize();
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    case CM_DIALOGCHAR:
      // The caption's accelerator focuses FocusControl.
      if (focusControl_ && ShowAccelChar && IsAccel(unsigned(msg.WParam & 0xFF), Caption()) &&
          focusControl_->CanFocus()) {
        focusControl_->SetFocus();
        msg.Result = 1;
      }
      break;
    default:
      break;
  }
}

// ---- TbsSkinCheckRadioBox -----------------------------------------------------------------------

TbsSkinCheckRadioBox::TbsSkinCheckRadioBox(TComponent* owner) : TbsSkinCustomControl(owner) {
  // Looks up its description under the name "checkbox" unless a different name is set later.
  SetSkinDataName("checkbox");
  SetTabStop(false);
  SetCanFocus(canFocused_);  // by the mouse; by tab only once it is a tab stop
  SetBounds(Left(), Top(), 150, 25);
}

TbsSkinCheckRadioBox::~TbsSkinCheckRadioBox() {
  // Killing the morph timer here keeps a WM_TIMER from arriving for a destroyed box.
  StopMorph();
  if (images_) images_->RemoveFreeNotification(this);
}

void TbsSkinCheckRadioBox::Notification(TComponent* component, TOperation operation) {
  TbsSkinCustomControl::Notification(component, operation);
  if (operation == opRemove && component == images_) images_ = nullptr;
}

void TbsSkinCheckRadioBox::SetChecked(bool v) {
  checked_ = v;
  Invalidate();
  // Checking a box with a non-zero GroupIndex unchecks every sibling under the same Parent that
  // shares the index. Unchecking such a sibling runs its OnClick when it is not a radio.
  if (checked_ && GroupIndex != 0 && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TbsSkinCheckRadioBox*>(Parent()->Controls(i));
      if (other && other != this && other->GroupIndex == GroupIndex && other->checked_) other->SetChecked(false);
    }
  }
  // OnClick runs on every call, even an unchanged one, for a check box, but a radio runs it only
  // when it becomes checked.
  if ((!radio_ || checked_) && OnClick) OnClick(this);
}

void TbsSkinCheckRadioBox::SetRadio(bool v) {
  radio_ = v;
  Invalidate();
}

void TbsSkinCheckRadioBox::SetFlat(bool v) {
  flat_ = v;
  Invalidate();
}

void TbsSkinCheckRadioBox::SetCanFocused(bool v) {
  canFocused_ = v;
  SetTabStop(v);
  SetCanFocus(v);
  Invalidate();
}

void TbsSkinCheckRadioBox::SetImages(TImageList* images) {
  if (images_) images_->RemoveFreeNotification(this);
  images_ = images;
  if (images_) images_->FreeNotification(this);
  Invalidate();
}

void TbsSkinCheckRadioBox::SetImageIndex(int v) {
  imageIndex_ = v;
  Invalidate();
}

void TbsSkinCheckRadioBox::Toggle() {
  if (radio_) {
    // A radio only ever checks on a click, so clicking one that is already checked does nothing.
    if (!checked_) SetChecked(true);
  } else {
    SetChecked(!checked_);
  }
}

bool TbsSkinCheckRadioBox::IsFocused() const { return canFocused_ && Focused(); }

bool TbsSkinCheckRadioBox::IsActive() const { return mouseIn_ || IsFocused(); }

bool TbsSkinCheckRadioBox::CanMorph() const {
  // Morphing needs the description's Morphing flag, a loaded skin and the set's effects switched
  // on.
  return morphing_ && SkinData() && !SkinData()->Empty() && SkinData()->EnableSkinEffects;
}

void TbsSkinCheckRadioBox::FindSkinDescription() {
  TbsSkinCustomControl::FindSkinDescription();
  checkDescription_ = false;
  if (skinIndex_ == -1) return;
  auto* d = dynamic_cast<TbsDataSkinCheckRadioControl*>(Description());
  if (!d) return;
  checkDescription_ = true;
  fontName_ = d->FontName;
  fontStyle_ = d->FontStyle;
  fontHeight_ = d->FontHeight;
  fontColor_ = d->FontColor;
  activeFontColor_ = d->ActiveFontColor;
  unEnabledFontColor_ = d->UnEnabledFontColor;
  frameFontColor_ = d->FrameFontColor;
  // Each active or disabled rect falls back to its normal counterpart when the description leaves
  // it null.
  activeSkinRect_ = IsNullRect(d->ActiveSkinRect) ? d->SkinRect : d->ActiveSkinRect;
  checkImageArea_ = d->CheckImageArea;
  textArea_ = d->TextArea;
  checkImageRect_ = d->CheckImageRect;
  unCheckImageRect_ = d->UnCheckImageRect;
  activeCheckImageRect_ = IsNullRect(d->ActiveCheckImageRect) ? checkImageRect_ : d->ActiveCheckImageRect;
  activeUnCheckImageRect_ = IsNullRect(d->ActiveUnCheckImageRect) ? unCheckImageRect_ : d->ActiveUnCheckImageRect;
  unEnabledCheckImageRect_ = IsNullRect(d->UnEnabledCheckImageRect) ? checkImageRect_ : d->UnEnabledCheckImageRect;
  unEnabledUnCheckImageRect_ =
      IsNullRect(d->UnEnabledUnCheckImageRect) ? unCheckImageRect_ : d->UnEnabledUnCheckImageRect;
  morphing_ = d->Morphing;
  morphKind_ = d->MorphKind;
  if (flat_) {
    // A flat box never morphs and never takes a window shape.
    morphing_ = false;
    skinMaskPicture_ = nullptr;
  }
}

void TbsSkinCheckRadioBox::FitSizeToSkin(int& width, int& height) {
  if (flat_) return;  // a flat box keeps any size
  TbsSkinCustomControl::FitSizeToSkin(width, height);
  if (!UsesCheckDescription()) return;
  const int dW = width - RectWidth(skinRect_);
  // The text area widens by the same dW as the control.
  textRect_ = Rect(textArea_.Left, textArea_.Top, textArea_.Right + dW, textArea_.Bottom);
  TRect a = checkImageArea_;
  // The check area moves with the right edge only when it reaches further right than the text
  // area.
  if (textArea_.Right < a.Right) OffsetRect(a, dW, 0);
  // The check image is centred in its area. For an area of (0, 0, 20, 20) and a 13x13 image, left
  // = 10 - 6 = 4 and top = 4.
  const int left = a.Left + RectWidth(a) / 2 - RectWidth(checkImageRect_) / 2;
  const int top = a.Top + RectHeight(a) / 2 - RectHeight(checkImageRect_) / 2;
  checkImagePlace_ = Rect(left, top, left + RectWidth(checkImageRect_), top + RectHeight(checkImageRect_));
}

void TbsSkinCheckRadioBox::ApplySkinChange() {
  if (flat_) {
    FindSkinDescription();
    Invalidate();
    return;
  }
  TbsSkinCustomControl::ApplySkinChange();
  // The places follow the size the box has now, also when the skin left it as it was.
  int w = Width(), h = Height();
  // Fitting the current size again refreshes textRect_ and checkImagePlace_ even when the base
  // left the size unchanged.
  if (UsesCheckDescription()) FitSizeToSkin(w, h);
}

TRect TbsSkinCheckRadioBox::CheckImageSource() const {
  // The image is chosen by disabled first, then mouse-over, then normal. Focus alone does not pick
  // the active image.
  if (!Enabled()) return checked_ ? unEnabledCheckImageRect_ : unEnabledUnCheckImageRect_;
  if (mouseIn_) return checked_ ? activeCheckImageRect_ : activeUnCheckImageRect_;
  return checked_ ? checkImageRect_ : unCheckImageRect_;
}

void TbsSkinCheckRadioBox::DrawCheckImage(TBitmap& bitmap, const TRect& source, bool active) {
  // Layers are drawn in order: the frame from source, then the check image with its key colour
  // left out, then the caption.
  BuildSkinImage(bitmap, skinPicture_, source);
  TCanvas* c = bitmap.Canvas();
  // y is the vertical centre of checkImagePlace_ less half the image's height.
  const int y = checkImagePlace_.Top + RectHeight(checkImagePlace_) / 2 - RectHeight(checkImageRect_) / 2;
  DrawTransparentPiece(c, skinPicture_, CheckImageSource(), checkImagePlace_.Left, y);
  c->Font = SkinFont(fontName_, fontHeight_, fontStyle_);
  c->Font.Color = !Enabled() ? unEnabledFontColor_ : active ? activeFontColor_ : fontColor_;
  c->Brush.Style = bsClear;
  DrawSingleLineText(c, Caption(), textRect_);
}

void TbsSkinCheckRadioBox::DrawPlainBox(TCanvas* c, int height) {
  const TRect box = PlainBox(height);
  FrameBox(c, box, mouseIn_ ? kPlainHotFrame : TColor(clBtnShadow));
  if (!checked_) return;
  const TColor mark = Enabled() ? TColor(clBlack) : TColor(clBtnShadow);
  // The marks are placed relative to half the height, 3 pixels up for a radio and 4 for a check.
  if (radio_) DrawRadioMark(c, kPlainMarkLeft, height / 2 - kRadioMarkRise, mark);
  else DrawCheckMark(c, kPlainMarkLeft, height / 2 - kCheckMarkRise, mark);
}

void TbsSkinCheckRadioBox::DrawFlat(TBitmap& bitmap) {
  TCanvas* c = bitmap.Canvas();
  const int W = bitmap.Width(), H = bitmap.Height();
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect(0, 0, W, H));
  // The solid fill shows wherever the parent's background is not painted over it.
  PaintParentBackground(this, c);
  int textLeft = kPlainTextLeft;
  if (UsesCheckDescription()) {
    DrawTransparentPiece(c, skinPicture_, CheckImageSource(), kFlatImageLeft, H / 2 - RectHeight(checkImageRect_) / 2);
    c->Font = SkinFont(fontName_, fontHeight_, fontStyle_);
    c->Font.Color = Enabled() ? frameFontColor_ : unEnabledFontColor_;
    // The caption starts after the check image plus the gap; a 13-wide image puts it at 20.
    textLeft = RectWidth(checkImageRect_) + kFlatTextGap;
  } else {
    c->Font = DefaultFont();
    c->Font.Charset = CharSet();
    if (!Enabled()) c->Font.Color = clBtnShadow;
  }
  c->Brush.Style = bsClear;
  // With an empty caption, the extent of "W" still gives a line height, but the text rect gets no
  // width.
  const TSize ext = c->TextExtent(Caption().empty() ? std::string("W") : Caption());
  TRect t = Rect(textLeft, H / 2 - ext.cy / 2, textLeft + (Caption().empty() ? 0 : ext.cx), H / 2 - ext.cy / 2 + ext.cy);
  t.Right = std::min(t.Right, W - kTextRightMargin);
  TRect imageRect;
  // An image is drawn only for an index inside the list. It takes the caption's left, and the
  // caption moves right by the image's width plus 5.
  if (images_ && imageIndex_ >= 0 && imageIndex_ < images_->Count()) {
    imageRect = Bounds(t.Left, H / 2 - images_->Height() / 2, images_->Width(), images_->Height());
    images_->Draw(c, imageRect.Left, imageRect.Top, imageIndex_, Enabled());
    OffsetRect(t, images_->Width() + kImageGap, 0);
    t.Right = std::min(t.Right, W - kTextRightMargin);
  }
  DrawSingleLineText(c, Caption(), t);
  if (!UsesCheckDescription()) DrawPlainBox(c, H);
  if (IsFocused()) {
    // Focus is framed around the caption with 2 to 3 pixels of margin. Without a caption it frames
    // the image, or lacking one the check image or plain square, grown by 1 pixel.
    TRect f = Caption().empty() ? imageRect : t;
    if (!Caption().empty()) f = Rect(t.Left - 2, t.Top - 1, t.Right + 3, t.Bottom + 1);
    else if (IsNullRect(f)) f = UsesCheckDescription() ? Bounds(kFlatImageLeft, H / 2 - RectHeight(checkImageRect_) / 2,
                                                                RectWidth(checkImageRect_), RectHeight(checkImageRect_))
                                                         : PlainBox(H);
    if (Caption().empty()) f = Rect(f.Left - 1, f.Top - 1, f.Right + 1, f.Bottom + 1);
    DrawFocusFrame(c, f);
  }
}

void TbsSkinCheckRadioBox::DrawDefaultImage(TBitmap& bitmap) {
  TCanvas* c = bitmap.Canvas();
  const int W = bitmap.Width(), H = bitmap.Height();
  c->Brush.Style = bsSolid;
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect(0, 0, W, H));
  // The outer frame marks the box as focused or hovered in the plain look.
  if (IsFocused() || mouseIn_) FrameBox(c, Rect(0, 0, W, H), clBtnShadow);
  c->Font = DefaultFont();
  c->Font.Charset = CharSet();
  if (!Enabled()) c->Font.Color = clBtnShadow;
  c->Pen.Color = clBlack;
  c->Brush.Style = bsClear;
  DrawSingleLineText(c, Caption(), Rect(kPlainFramedTextLeft, 0, W, H));
  DrawPlainBox(c, H);
}

void TbsSkinCheckRadioBox::ComposeLook(TBitmap& bitmap) {
  bitmap.SetSize(0, 0);
  if (Width() <= 0 || Height() <= 0) return;
  FindSkinDescription();
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(Width(), Height());
  if (flat_) {
    DrawFlat(bitmap);
    return;
  }
  // A description of another kind is drawn through the general skin path, and no description at
  // all gives the plain look.
  if (!UsesCheckDescription()) {
    if (skinIndex_ == -1) DrawDefaultImage(bitmap);
    else DrawSkinImage(bitmap);
    return;
  }
  // The places belong to the size the box has now.
  int w = Width(), h = Height();
  FitSizeToSkin(w, h);
  // Only a factor strictly between 0 and 1 blends the two full-size looks. At 0 or 1 a single look
  // is drawn directly.
  if (CanMorph() && morphFactor_ > 0 && morphFactor_ < 1) {
    TBitmap normal, active;
    normal.SetPixelFormat(pf24bit);
    normal.SetSize(Width(), Height());
    active.SetPixelFormat(pf24bit);
    active.SetSize(Width(), Height());
    DrawCheckImage(normal, skinRect_, false);
    DrawCheckImage(active, activeSkinRect_, true);
    TbsEffectBmp from(normal), to(active);
    from.MorphBy(to, morphKind_, morphFactor_);
    bitmap.Canvas()->Draw(0, 0, from.Handle());
    return;
  }
  const bool active = IsActive();
  DrawCheckImage(bitmap, active ? activeSkinRect_ : skinRect_, active);
}

void TbsSkinCheckRadioBox::RefreshActiveLook() {
  if (CanMorph() && UsesCheckDescription()) {
    // The flag keeps SetTimer from being called again, since setting a running timer restarts its
    // interval.
    if (!morphTimer_) {
      morphTimer_ = true;
      SetTimer(this, bsMorphTimerId, bsMorphInterval);
    }
  } else {
    Invalidate();
  }
}

void TbsSkinCheckRadioBox::StopMorph() {
  if (morphTimer_) KillTimer(this, bsMorphTimerId);
  morphTimer_ = false;
}

// Each tick steps the factor toward 1 while active and toward 0 otherwise. A step past either end
// is clamped on the next tick, which also stops the timer.
void TbsSkinCheckRadioBox::MorphTick() {
  const bool active = IsActive();
  if (!UsesCheckDescription() || !CanMorph()) {
    morphFactor_ = active ? 1 : 0;
    StopMorph();
    return;
  }
  if (active && morphFactor_ < 1) {
    morphFactor_ += bsMorphStep;
  } else if (!active && morphFactor_ > 0) {
    morphFactor_ -= bsMorphStep;
  } else {
    morphFactor_ = active ? 1 : 0;
    StopMorph();
  }
  Invalidate();
}

void TbsSkinCheckRadioBox::SetMouseIn(bool v) {
  mouseIn_ = v;
  RefreshActiveLook();
}

bool TbsSkinCheckRadioBox::TakeFocusForPress() {
  // The press goes ahead when the box need not take focus or already has it; otherwise it goes
  // ahead only if SetFocus worked.
  if (!canFocused_ || Focused()) return true;
  // takingFocus_ makes WM_COMMAND messages that arrive during SetFocus get dropped.
  takingFocus_ = true;
  SetFocus();
  takingFocus_ = false;
  return Focused();
}

void TbsSkinCheckRadioBox::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_MOUSEENTER:
      SetMouseIn(true);
      break;
    case CM_MOUSELEAVE:
      SetMouseIn(false);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A box that may take the focus takes it first; the press is dropped when it did not.
      if (!TakeFocusForPress()) return;
      if (!mouseIn_) SetMouseIn(true);
      break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (!mouseIn_) SetMouseIn(true);
      break;
    case WM_LBUTTONUP: {
      // The base handles the release first. A release outside the box, when mouseIn_ is false,
      // does not toggle it.
      TbsSkinCustomControl::WndProc(msg);
      if (mouseIn_) Toggle();
      return;
    }
    case WM_COMMAND:
      if (takingFocus_) return;
      break;
    case WM_KEYUP:
      // Space toggles the box on key up, and only when the box is focusable and has the focus.
      if (canFocused_ && msg.WParam == VK_SPACE && Focused()) Toggle();
      break;
    case CM_DIALOGCHAR: {
      // The caption's accelerator: the character after "&".
      const std::string& cap = Caption();
      const std::size_t amp = cap.find('&');
      if (canFocused_ && amp != std::string::npos && amp + 1 < cap.size() && CanFocus() &&
          std::toupper(static_cast<unsigned char>(cap[amp + 1])) == std::toupper(int(msg.WParam & 0xFF))) {
        SetFocus();
        // The box toggles only if it actually took the focus, but the character is consumed either
        // way.
        if (Focused()) Toggle();
        msg.Result = 1;
        return;
      }
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (canFocused_) {
        // A flat box repaints directly; other boxes may start a morph instead.
        if (flat_) Invalidate();
        else RefreshActiveLook();
      }
      break;
    case CM_ENABLEDCHANGED:
      // A change of enabled state drops any running morph and the hover state, so the box starts
      // again from its normal look.
      if (CanMorph()) {
        StopMorph();
        morphFactor_ = 0;
      }
      mouseIn_ = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      Invalidate();
      break;
    case WM_MOVE:
      // A flat box copies its parent's background, which changes when the box moves.
      if (flat_) Invalidate();
      break;
    case WM_TIMER:
      // The morph timer is handled here and not passed on to the base WndProc.
      if (msg.WParam == bsMorphTimerId) {
        MorphTick();
        return;
      }
      break;
    default:
      break;
  }
  TbsSkinCustomControl::WndProc(msg);
}
