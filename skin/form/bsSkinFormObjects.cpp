/*
 * Implements the live parts of a skinned form's frame. The base object draws itself by copying
 * rects from the skin's pictures into its ObjectRect and passes mouse events on to the form in
 * window coordinates. Subclasses add plain buttons, standard caption buttons, the caption text,
 * frame animations and objects the application paints itself. Mouse handlers set state flags
 * (Hovered, Highlighted, Pressed, MenuShown) and then either repaint through the owner or start
 * the owner's morph or frame timer. Draw then picks one look from those flags, with each subclass
 * checking its special looks before falling back to the base sequence.
 */
#include "bsSkinFormObjects.h"

#include <algorithm>
#include <cmath>

#include "bsEffects.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsUtils.h"

namespace {

// Treats a null rect and any rect with no width or no height as nothing to draw; for example,
// Rect(5, 5, 5, 9) has width 0 and counts as empty.
bool Empty(const TRect& r) { return IsNullRect(r) || r.Width() <= 0 || r.Height() <= 0; }

// Negative sizes are clamped to 0, so an object laid out with a collapsed rect gets an empty
// bitmap instead of a negative size.
TBitmap NewBitmap(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(std::max(0, w), std::max(0, h));
  return b;
}

}  // namespace

// Picks one filter for the skin's inactive-frame effect; ieGrayScale and any value not listed both
// turn the picture to gray scale.
void ApplyInactiveEffect(TbsEffectBmp& bmp, TbsInactiveEffect effect) {
  switch (effect) {
    case ieBrightness: bmp.ChangeBrightness(0.5); break;
    case ieDarkness: bmp.ChangeDarkness(0.3); break;
    case ieNoise: bmp.AddNoise(50); break;
    case ieSplitBlur: bmp.SplitBlur(1); break;
    case ieInvert: bmp.Invert(); break;
    case ieGrayScale:
    default: bmp.GrayScale(); break;
  }
}

// ---- base ---------------------------------------------------------------------------------------

TbsActiveSkinObject::TbsActiveSkinObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc)
    : Owner(owner), SkinData(data) {
  // With no description every rect stays empty and both pictures stay null; the default-button
  // constructor fills in its own rects afterwards.
  if (!desc) return;
  IDName = desc->IDName;
  Hint = desc->Hint;
  SkinRectInAPicture = desc->SkinRectInAPicture;
  SkinRect = desc->SkinRect;
  ActiveSkinRect = desc->ActiveSkinRect;
  InActiveSkinRect = desc->InactiveSkinRect;
  Morphing = desc->Morphing;
  MorphKind = desc->MorphKind;
  ActivePicture = data ? data->ActivePicture(desc->ActivePictureIndex) : nullptr;
  // Without an active picture the hover rect is cleared. The null-rect check then turns morphing
  // off, and the hover handlers treat the object as having no highlighted look.
  if (!ActivePicture) ActiveSkinRect = TRect{};
  if (IsNullRect(ActiveSkinRect)) Morphing = false;
  // ObjectRect starts at the skin's size; DrawFrom and BuildImage stretch the source to whatever
  // ObjectRect later becomes.
  ObjectRect = SkinRect;
  FramePicture = data ? data->Picture.get() : nullptr;
}

bool TbsActiveSkinObject::Morphs() const { return Morphing && SkinData && SkinData->EnableSkinEffects; }

bool TbsActiveSkinObject::MorphShortOfTarget() const {
  // The target is 1 while highlighted and 0 otherwise: Highlighted with MorphFactor 0.4 is short,
  // and not highlighted with MorphFactor 0 is not.
  return (Highlighted && MorphFactor < 1) || (!Highlighted && MorphFactor > 0);
}

// Subclasses override this to stop the morph in states where their look must not blend.
bool TbsActiveSkinObject::NeedsMorphStep() { return MorphShortOfTarget(); }

void TbsActiveSkinObject::ChangeLook() {
  if (Morphs()) Owner->StartMorphTimer();
  else Redraw();
}

void TbsActiveSkinObject::Redraw() { Owner->RedrawObject(this); }

// Does nothing when the picture is null or empty or the source is empty; otherwise the source is
// stretched onto ObjectRect.
void TbsActiveSkinObject::DrawFrom(TCanvas* canvas, TBitmap* picture, const TRect& source) {
  if (!picture || picture->Empty() || Empty(source)) return;
  canvas->CopyRect(ObjectRect, *picture->Canvas(), source);
}

// Returns an object-sized bitmap; when there is nothing to copy, it is returned as created.
TBitmap TbsActiveSkinObject::BuildImage(TBitmap* picture, const TRect& source) {
  TBitmap b = NewBitmap(ObjectRect.Width(), ObjectRect.Height());
  if (picture && !picture->Empty() && !Empty(source))
    b.Canvas()->CopyRect(Rect(0, 0, b.Width(), b.Height()), *picture->Canvas(), source);
  return b;
}

// MorphBy changes normal toward highlighted by MorphFactor, and the blended result is drawn at the
// object's position.
void TbsActiveSkinObject::MorphAndDraw(TCanvas* canvas, TbsEffectBmp& normal, TbsEffectBmp& highlighted) {
  normal.MorphBy(highlighted, MorphKind, MorphFactor);
  normal.Draw(canvas, ObjectRect.Left, ObjectRect.Top);
}

// Looks are tried in this order: a morph still in progress, then the steady highlighted look, then
// the normal look.
void TbsActiveSkinObject::DrawLooks(TCanvas* canvas, bool redraw, const TRect& normal, TBitmap* normalPicture,
                                    const TRect& highlighted, bool normalInFrame) {
  if (Morphs() && MorphShortOfTarget() && !Empty(highlighted)) {
    // The two looks a morph runs between stay the same over its steps: they are cut from the
    // pictures once, and again when what they come from changes.
    const TMorphEnds ends{normalPicture, normal, ActivePicture, highlighted, ObjectRect.Width(), ObjectRect.Height()};
    // The size is part of the key, so resizing the object cuts both ends again at the new size.
    if (!(ends == morphEnds_)) {
      morphFrom_ = BuildImage(normalPicture, normal);
      morphTo_ = BuildImage(ActivePicture, highlighted);
      morphEnds_ = ends;
    }
    // Effect bitmaps are made from the cached ends at every step, and the blend is applied to
    // them.
    TbsEffectBmp a(morphFrom_), b(morphTo_);
    MorphAndDraw(canvas, a, b);
    return;
  }
  // This is reached once the morph has reached its target, or when morphing is off.
  if (Highlighted && !Empty(highlighted)) {
    DrawFrom(canvas, ActivePicture, highlighted);
    return;
  }
  // When redraw is set, the normal look is copied even though the frame picture holds it.
  if (!redraw && normalInFrame) return;  // the frame picture already shows it
  DrawFrom(canvas, normalPicture, normal);
}

void TbsActiveSkinObject::Draw(TCanvas* canvas, bool redraw) {
  // On an inactive form the inactive rect wins over hover and morph, but only for enabled objects.
  if (Enabled && !Owner->IsFormActive() && !Empty(InActiveSkinRect)) {
    DrawFrom(canvas, ActivePicture ? ActivePicture : FramePicture, InActiveSkinRect);
    return;
  }
  // SkinRectInAPicture tells where the normal look lives; when it is false, the look is part of
  // the frame picture.
  DrawLooks(canvas, redraw, SkinRect, SkinRectInAPicture ? ActivePicture : FramePicture, ActiveSkinRect,
            !SkinRectInAPicture);
}

// The object's mouse handlers take points in the object's own coordinates; the form's events
// report them in window coordinates, with the object's rectangle.
void TbsActiveSkinObject::MouseDown(int x, int y, TMouseButton button) {
  // For example, x = 3 on an object whose ObjectRect.Left is 100 reaches the form as 103.
  if (Owner->OnMouseDownEvent) Owner->OnMouseDownEvent(IDName, x + ObjectRect.Left, y + ObjectRect.Top, ObjectRect, button);
}

void TbsActiveSkinObject::MouseUp(int x, int y, TMouseButton button) {
  // A release is reported only while the pointer is over the object.
  if (Hovered && Owner->OnMouseUpEvent)
    Owner->OnMouseUpEvent(IDName, x + ObjectRect.Left, y + ObjectRect.Top, ObjectRect, button);
}

void TbsActiveSkinObject::MouseMove(int x, int y) {
  if (Owner->OnMouseMoveEvent) Owner->OnMouseMoveEvent(IDName, x + ObjectRect.Left, y + ObjectRect.Top, ObjectRect);
}

void TbsActiveSkinObject::MouseEnter() {
  // The look changes only when there is a highlighted rect, but the form's event fires in either
  // case.
  Hovered = Highlighted = true;
  if (!IsNullRect(ActiveSkinRect)) ChangeLook();
  if (Owner->OnMouseEnterEvent) Owner->OnMouseEnterEvent(IDName);
}

void TbsActiveSkinObject::MouseLeave() {
  Hovered = Highlighted = false;
  if (!IsNullRect(ActiveSkinRect)) ChangeLook();
  if (Owner->OnMouseLeaveEvent) Owner->OnMouseLeaveEvent(IDName);
}

// ---- user object --------------------------------------------------------------------------------

void TbsUserObject::Draw(TCanvas* canvas, bool) {
  // The application's paint handler draws the whole object; without one, nothing is drawn and
  // redraw is ignored.
  if (Owner->OnPaintEvent) Owner->OnPaintEvent(IDName, canvas, ObjectRect);
}

// ---- buttons ------------------------------------------------------------------------------------

TbsSkinButtonObject::TbsSkinButtonObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc)
    : TbsActiveSkinObject(owner, data, desc) {
  // When desc is of another kind or is null, DownRect and DisableSkinRect stay empty, so the
  // pressed and disabled looks never show.
  if (auto* b = dynamic_cast<const TbsDataSkinButton*>(desc)) {
    DownRect = b->DownRect;
    DisableSkinRect = b->DisableSkinRect;
  }
}

bool TbsSkinButtonObject::NeedsMorphStep() {
  // While a pressed button has its menu open, the morph halts and the button keeps its pressed
  // look.
  if (Pressed && AttachedMenu) return false;
  return TbsActiveSkinObject::NeedsMorphStep();
}

void TbsSkinButtonObject::Draw(TCanvas* canvas, bool redraw) {
  TBitmap* pic = ActivePicture ? ActivePicture : FramePicture;
  // Looks are tried in this order: disabled, then pressed with the pointer over the button, then
  // the base sequence.
  if (!Enabled && !Empty(DisableSkinRect)) DrawFrom(canvas, pic, DisableSkinRect);
  else if (Pressed && Hovered && !Empty(DownRect)) DrawFrom(canvas, pic, DownRect);
  else TbsActiveSkinObject::Draw(canvas, redraw);
}

void TbsSkinButtonObject::SetPressed(bool value) {
  Pressed = value;
  // Pressing while highlighted jumps the morph to its end, so the pressed look is not blended. On
  // release, ChangeLook starts the morph again toward whatever Highlighted now asks for.
  if (Morphs() && Highlighted) MorphFactor = 1;
  Redraw();
  if (Morphs() && !Pressed) ChangeLook();
}

void TbsSkinButtonObject::OpenAttachedMenu() {
  if (!AttachedMenu) return;
  // The menu opens against the button's rect in screen coordinates.
  Owner->ShowObjectMenu(this, AttachedMenu, Owner->ObjectScreenRect(this));
}

void TbsSkinButtonObject::MouseDown(int x, int y, TMouseButton button) {
  if (!Enabled) return;
  // Only a left press on a button not yet pressed changes its state; the form still gets the event
  // for every button of an enabled button.
  if (button == mbLeft && !Pressed) {
    SetPressed(true);
    OpenAttachedMenu();
  }
  TbsActiveSkinObject::MouseDown(x, y, button);
}

void TbsSkinButtonObject::MouseUp(int x, int y, TMouseButton button) {
  if (!Enabled) return;
  // A button with an attached menu stays pressed when released.
  if (button == mbLeft && !AttachedMenu && Pressed) SetPressed(false);
  TbsActiveSkinObject::MouseUp(x, y, button);
}

void TbsSkinButtonObject::MouseEnter() {
  Hovered = Highlighted = true;
  // Coming back over a button that is still pressed shows the down look at once, with the morph at
  // its end.
  if (Pressed && !Empty(DownRect)) {
    if (Morphs()) MorphFactor = 1;
    Redraw();
  } else if (!IsNullRect(ActiveSkinRect)) {
    ChangeLook();
  }
  if (Owner->OnMouseEnterEvent) Owner->OnMouseEnterEvent(IDName);
}

void TbsSkinButtonObject::MouseLeave() {
  Hovered = Highlighted = false;
  // While the menu of a pressed button is open, leaving does not repaint.
  if (!(Pressed && AttachedMenu)) {
    Redraw();
    if (Morphs()) ChangeLook();
  }
  if (Owner->OnMouseLeaveEvent) Owner->OnMouseLeaveEvent(IDName);
}

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc)
    : TbsSkinButtonObject(owner, data, desc) {
  // HasSkinImages is set even when desc is not a standard button, so such a button draws from the
  // base rects.
  if (auto* b = dynamic_cast<const TbsDataSkinStdButton*>(desc)) {
    CommandValue = b->Command;
    RestoreRect = b->RestoreRect;
    RestoreActiveRect = b->RestoreActiveRect;
    RestoreDownRect = b->RestoreDownRect;
    RestoreInActiveRect = b->RestoreInactiveRect;
  }
  HasSkinImages = true;
}

TbsSkinStdButtonObject::TbsSkinStdButtonObject(TbsSkinForm* owner, TbsSkinData* data, const std::string& name,
                                               TbsStdCommand command)
    : TbsSkinButtonObject(owner, data, nullptr) {
  IDName = name;
  CommandValue = command;
  // The 1x1 rects are not empty, so hovering and pressing still call Redraw; Morphs is false here,
  // so ChangeLook repaints at once.
  SkinRect = ActiveSkinRect = DownRect = Rect(0, 0, 1, 1);
  ObjectRect = SkinRect;
  SkinRectInAPicture = true;
  HasSkinImages = false;
}

// Commands other than maximize, minimize and roll-up never have a restore look.
bool TbsSkinStdButtonObject::InRestoreState() const {
  switch (CommandValue) {
    case cmMaximize: return Owner->Maximized;
    case cmMinimize: return Owner->Minimized;
    case cmRollUp: return Owner->RolledUp;
    default: return false;
  }
}

bool TbsSkinStdButtonObject::NeedsMorphStep() {
  // A system-menu button showing the form's icon never morphs.
  if (CommandValue == cmSysMenu && Owner->ShowIcon()) return false;
  return TbsSkinButtonObject::NeedsMorphStep();
}

void TbsSkinStdButtonObject::Draw(TCanvas* canvas, bool redraw) {
  if (!HasSkinImages) {
    DrawDefault(canvas);
    return;
  }
  // The icon replaces the skin look, and MorphFactor is reset so that no blend is in progress.
  if (CommandValue == cmSysMenu && Owner->ShowIcon() && SkinRectInAPicture) {
    canvas->Draw(ObjectRect.Left, ObjectRect.Top, Owner->SmallIcon());
    MorphFactor = 0;
    return;
  }
  // Restore looks are tried in this order: inactive frame (NCActive false), then pressed and
  // hovered, then DrawLooks. DrawLooks is given normalInFrame false, so the restore look is always
  // copied.
  if (Enabled && InRestoreState() && !Empty(RestoreRect)) {
    if (!Owner->NCActive && !Empty(RestoreInActiveRect)) DrawFrom(canvas, ActivePicture, RestoreInActiveRect);
    else if (Pressed && Hovered && !Empty(RestoreDownRect)) DrawFrom(canvas, ActivePicture, RestoreDownRect);
    else DrawLooks(canvas, redraw, RestoreRect, ActivePicture, RestoreActiveRect, false);
    return;
  }
  TbsSkinButtonObject::Draw(canvas, redraw);
}

// Paints into an off-screen bitmap of the object's size, then draws it onto the canvas in one
// step.
void TbsSkinStdButtonObject::DrawDefault(TCanvas* canvas) {
  const int w = ObjectRect.Width(), h = ObjectRect.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap b = NewBitmap(w, h);
  TCanvas* c = b.Canvas();
  const bool down = Pressed && Hovered;
  c->Brush.Style = bsSolid;
  if (Hovered) {
    c->Brush.Color = clNavy;
    c->FillRect(Rect(0, 0, w, h));
    c->Brush.Color = down ? TColor(0x00B59385) : TColor(0x00D2BDB6);
    c->FillRect(Rect(1, 1, w - 1, h - 1));
  } else {
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, w, h));
  }
  // Centres a glyph with its origin at (w/2 - 5, h/2 - 4). For w = 21 and h = 18 that gives (5,
  // 5), and (6, 6) while pressed.
  const int x = w / 2 - 5 + (down ? 1 : 0), y = h / 2 - 4 + (down ? 1 : 0);
  const TColor color = Enabled ? clBtnText : clBtnShadow;
  switch (CommandValue) {
    case cmClose: DrawCloseGlyph(c, x, y, color); break;
    case cmMaximize:
      if (Owner->Maximized) DrawRestoreGlyph(c, x, y, color);
      else DrawMaximizeGlyph(c, x, y, color);
      break;
    case cmMinimize:
      if (Owner->Minimized) DrawRestoreGlyph(c, x, y, color);
      else DrawMinimizeGlyph(c, x, y, color);
      break;
    case cmSysMenu:
      // The icon is drawn at the bitmap's corner, not at the glyph origin.
      if (Owner->ShowIcon()) c->Draw(0, 0, Owner->SmallIcon());
      else DrawSysMenuGlyph(c, x, y, color);
      break;
    case cmRollUp:
      if (Owner->RolledUp) DrawRollDownGlyph(c, x, y, color);
      else DrawRollUpGlyph(c, x, y, color);
      break;
    case cmMinimizeToTray: DrawTrayGlyph(c, x, y, color); break;
    default: break;
  }
  canvas->Draw(ObjectRect.Left, ObjectRect.Top, b);
}

void TbsSkinStdButtonObject::MouseDown(int, int, TMouseButton button) {
  // Only a left press on a button not yet pressed counts, and unlike the base, no mouse-down event
  // reaches the form.
  if (!Enabled || button != mbLeft || Pressed) return;
  SetPressed(true);
  if (CommandValue == cmSysMenu) {
    // The system menu is attached at each press. This keeps the button pressed and unmorphed while
    // the menu is up, because of the menu checks in MouseUp, MouseLeave and NeedsMorphStep.
    AttachedMenu = Owner->SystemMenuSource();
    OpenAttachedMenu();
  }
}

void TbsSkinStdButtonObject::MouseUp(int x, int y, TMouseButton button) {
  // Highlighted is true only while the pointer is over the button, so releasing elsewhere cancels
  // the command.
  const bool run = Enabled && button == mbLeft && Highlighted;
  const int command = CommandValue;
  if (run && command != cmClose) Owner->RunObjectCommand(command);
  TbsSkinButtonObject::MouseUp(x, y, button);
  // Close runs last: the button is released and repainted first.
  if (run && command == cmClose) Owner->RunObjectCommand(command);
}

void TbsSkinStdButtonObject::DblClick() {
  // A double click on the system-menu button closes the form.
  if (CommandValue == cmSysMenu) Owner->RunObjectCommand(cmClose);
}

// ---- caption ------------------------------------------------------------------------------------

TbsSkinCaptionObject::TbsSkinCaptionObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc)
    : TbsActiveSkinObject(owner, data, desc) {
  // Descriptions of another kind keep the defaults declared in the class.
  if (auto* c = dynamic_cast<const TbsDataSkinCaption*>(desc)) {
    FontName = c->FontName;
    FontHeight = c->FontHeight;
    FontStyle = c->FontStyle;
    FontColor = c->FontColor;
    ActiveFontColor = c->ActiveFontColor;
    Shadow = c->Shadow;
    ShadowColor = c->ShadowColor;
    ActiveShadowColor = c->ActiveShadowColor;
    Light = c->Light;
    LightColor = c->LightColor;
    ActiveLightColor = c->ActiveLightColor;
    Alignment = c->Alignment;
    TextRect = c->TextRect;
    FrameRect = c->FrameRect;
    ActiveFrameRect = c->ActiveFrameRect;
    FrameTextRect = c->FrameTextRect;
    FrameLeftOffset = c->FrameLeftOffset;
    FrameRightOffset = c->FrameRightOffset;
  }
}

void TbsSkinCaptionObject::MouseDown(int x, int y, TMouseButton button) {
  if (Owner->OnMouseDownEvent) Owner->OnMouseDownEvent(IDName, x + ObjectRect.Left, y + ObjectRect.Top, ObjectRect, button);
}

void TbsSkinCaptionObject::MouseUp(int x, int y, TMouseButton button) {
  if (Owner->OnMouseUpEvent) Owner->OnMouseUpEvent(IDName, x + ObjectRect.Left, y + ObjectRect.Top, ObjectRect, button);
}

void TbsSkinCaptionObject::MouseEnter() {
  // Hovering leaves Highlighted unchanged, so the caption's look does not follow the mouse here.
  Hovered = true;
  if (Owner->OnMouseEnterEvent) Owner->OnMouseEnterEvent(IDName);
}

void TbsSkinCaptionObject::MouseLeave() {
  Hovered = false;
  if (Owner->OnMouseLeaveEvent) Owner->OnMouseLeaveEvent(IDName);
}

TRect TbsSkinCaptionObject::CurrentTextRect() const {
  TRect r = TextRect;
  // The right edge grows with the object. For example, TextRect (10, 2, 90, 16) with SkinRect
  // width 100 and ObjectRect width 300 gives Right 290.
  if (!IsNullRect(r)) r.Right += ObjectRect.Width() - SkinRect.Width();
  if (!IsNullRect(FrameRect)) {
    r.Left += FrameTextRect.Left;
    r.Top += FrameTextRect.Top;
    // With a caption frame, the text moves into the frame's text slot. With FrameTextRect (4, 2,
    // 56, 14) and FrameRect width 60, the rect above becomes (14, 4, 286, 16).
    r.Right += FrameTextRect.Right - FrameRect.Width();
  }
  return r;
}

// Follows the same steps as DrawText, but offsets the rect into window coordinates first and then
// maps every coordinate and size to device pixels.
void TbsSkinCaptionObject::DrawScaledText(TCanvas* c, double scale, bool active) {
  std::string text = Owner->CaptionText();
  TRect tr = CurrentTextRect();
  if (text.empty() || Empty(tr)) return;
  OffsetRect(tr, ObjectRect.Left, ObjectRect.Top);
  // Rounds to the nearest pixel: at scale 1.5, 15 becomes 23, since lround rounds halves away from
  // zero.
  auto at = [scale](int v) { return int(std::lround(v * scale)); };
  const TRect t = Rect(at(tr.Left), at(tr.Top), at(tr.Right), at(tr.Bottom));
  c->Font.Name = FontName;
  c->Font.Height = at(FontHeight);
  c->Font.Style = FontStyle;
  c->Font.Color = active ? ActiveFontColor : FontColor;
  if (SkinData && SkinData->ResourceStrData()) c->Font.Charset = SkinData->ResourceStrData()->CharSet;
  else c->Font.Charset = Owner->DefCaptionFont().Charset;
  TruncateTextToWidth(c, text, t.Width());
  const TSize ext = c->TextExtent(text);
  const int y = t.Height() / 2 + t.Top - ext.cy / 2;
  int x;
  switch (Alignment) {
    case taLeftJustify: x = t.Left; break;
    case taRightJustify: x = t.Right - ext.cx; break;
    default: x = t.Width() / 2 + t.Left - ext.cx / 2; break;
  }
  // The caption's own frame picture behind the text, composed from the picture at the device's
  // scale (scaled once per ratio: whole ratios repeat pixels, others filter) around the text.
  if (!IsNullRect(FrameRect) && ActivePicture && !ActivePicture->Empty()) {
    if (scaledPictureOf_ != ActivePicture || scaledPictureRatio_ != scale) {
      const bool whole = scale == std::floor(scale);
      scaledPicture_ = ScaledBitmap(*ActivePicture, at(ActivePicture->Width()), at(ActivePicture->Height()), !whole);
      scaledPictureOf_ = ActivePicture;
      scaledPictureRatio_ = scale;
    }
    const TRect& src = active && !IsNullRect(ActiveFrameRect) ? ActiveFrameRect : FrameRect;
    const TRect s = Rect(at(src.Left), at(src.Top), at(src.Right), at(src.Bottom));
    TBitmap frame;
    // The frame stretches to fit the text. For example, FrameRect width 60, slot width 52 and text
    // width 100 give a strip 108 wide.
    BuildHorizontalStrip(at(FrameLeftOffset), at(FrameRightOffset), &frame, &scaledPicture_, s,
                         at(FrameRect.Width()) + ext.cx - at(FrameTextRect.Width()), s.Height(), false);
    // The frame is placed so that its text slot starts at the text's origin.
    c->Draw(x - at(FrameTextRect.Left), y - at(FrameTextRect.Top), frame);
  }
  // The light and shadow offset is one pixel scaled, but never less than one device pixel; at
  // scale 2 it is 2.
  const int step = std::max(1, at(1));
  c->Brush.Style = bsClear;
  // The main colour is kept because the light and shadow passes overwrite Font.Color.
  const TColor fontColor = c->Font.Color;
  if (Light) {
    c->Font.Color = active ? ActiveLightColor : LightColor;
    c->TextOut(x - step, y - step, text);
  }
  if (Shadow) {
    c->Font.Color = active ? ActiveShadowColor : ShadowColor;
    c->TextOut(x + step, y + step, text);
  }
  c->Font.Color = fontColor;
  c->TextOut(x, y, text);
}

void TbsSkinCaptionObject::DrawText(TCanvas* c, int dx, int dy, bool active) {
  if (TextHidden) return;
  std::string text = Owner->CaptionText();
  const TRect tr = CurrentTextRect();
  if (text.empty() || Empty(tr)) return;
  c->Font.Name = FontName;
  c->Font.Height = FontHeight;
  c->Font.Style = FontStyle;
  c->Font.Color = active ? ActiveFontColor : FontColor;
  // Without a character set of its own the text reads in the system's code page.
  if (SkinData && SkinData->ResourceStrData()) c->Font.Charset = SkinData->ResourceStrData()->CharSet;
  else c->Font.Charset = Owner->DefCaptionFont().Charset;
  // The text is truncated before it is measured, so alignment uses the width actually drawn.
  TruncateTextToWidth(c, text, tr.Width());
  const TSize ext = c->TextExtent(text);
  // Centres the text vertically; for example, a rect 20 high at Top 2 with text 14 high gives y =
  // 10 + 2 - 7 = 5.
  int y = tr.Height() / 2 + tr.Top - ext.cy / 2;
  int x;
  switch (Alignment) {
    case taLeftJustify: x = tr.Left; break;
    case taRightJustify: x = tr.Right - ext.cx; break;
    default: x = tr.Width() / 2 + tr.Left - ext.cx / 2; break;
  }
  // Positions are worked out relative to the object and then shifted. Draw passes the object's
  // position when drawing on the form canvas, and (0, 0) when drawing into an object-sized bitmap.
  x += dx;
  y += dy;
  if (!IsNullRect(FrameRect) && ActivePicture) {
    const TRect& src = active && !IsNullRect(ActiveFrameRect) ? ActiveFrameRect : FrameRect;
    TBitmap frame;
    BuildHorizontalStrip(FrameLeftOffset, FrameRightOffset, &frame, ActivePicture, src,
                         FrameRect.Width() + ext.cx - FrameTextRect.Width(), FrameRect.Height(), false);
    c->Draw(x - FrameTextRect.Left, y - FrameTextRect.Top, frame);
  }
  c->Brush.Style = bsClear;
  const TColor fontColor = c->Font.Color;
  if (Light) {
    c->Font.Color = active ? ActiveLightColor : LightColor;
    c->TextOut(x - 1, y - 1, text);
  }
  if (Shadow) {
    c->Font.Color = active ? ActiveShadowColor : ShadowColor;
    c->TextOut(x + 1, y + 1, text);
  }
  c->Font.Color = fontColor;
  c->TextOut(x, y, text);
}

void TbsSkinCaptionObject::BuildBackground(TBitmap& target, TBitmap* picture, const TRect& source) {
  const int w = ObjectRect.Width(), h = ObjectRect.Height();
  target = NewBitmap(w, h);
  if (!picture || picture->Empty() || Empty(source)) return;
  int left = 0, right = 0;
  if (SkinData) {
    // The fixed ends are the skin's corner areas that fall inside the caption. For example,
    // SkinRect.Left 30 with LeftTopPoint.X 50 keeps 20 pixels at the left unstretched.
    left = std::max(0, SkinData->LeftTopPoint.X - SkinRect.Left);
    right = std::max(0, SkinRect.Right - SkinData->RightTopPoint.X);
  }
  left = std::min(left, source.Width());
  // The ends are clamped so that together they never exceed the source width.
  right = std::min(right, source.Width() - left);
  BuildHorizontalStrip(left, right, &target, picture, source, w, h, left == 0 && right == 0);
}

void TbsSkinCaptionObject::Draw(TCanvas* canvas, bool) {
  // When the skin renders inactive images itself, the effect is applied to every non-highlighted
  // background built here.
  const bool inactiveEffect = SkinData && SkinData->AutoRenderingInactiveImage;
  auto image = [&](bool active) {
    TBitmap b;
    if (active) BuildBackground(b, ActivePicture, ActiveSkinRect);
    else BuildBackground(b, FramePicture, SkinRect);
    DrawText(b.Canvas(), 0, 0, active);
    return b;
  };
  if (Morphs() && MorphShortOfTarget() && !IsNullRect(ActiveSkinRect)) {
    // At each morph step both full images are built, with text, and then blended.
    TBitmap n = image(false), a = image(true);
    TbsEffectBmp en(n), ea(a);
    en.MorphBy(ea, MorphKind, MorphFactor);
    if (!Highlighted && inactiveEffect) ApplyInactiveEffect(en, SkinData->InactiveEffect);
    en.Draw(canvas, ObjectRect.Left, ObjectRect.Top);
    return;
  }
  // With no highlight look, or when the caption is neither highlighted nor morphing, only DrawText
  // runs, straight onto the canvas.
  if (IsNullRect(ActiveSkinRect) || (!Highlighted && !Morphs())) {
    DrawText(canvas, ObjectRect.Left, ObjectRect.Top, Highlighted);
    return;
  }
  if (Highlighted) {
    canvas->Draw(ObjectRect.Left, ObjectRect.Top, image(true));
    return;
  }
  // Reached when not highlighted, with morphing on and the morph finished at the normal look.
  TBitmap n = image(false);
  if (inactiveEffect) {
    TbsEffectBmp e(n);
    ApplyInactiveEffect(e, SkinData->InactiveEffect);
    e.Draw(canvas, ObjectRect.Left, ObjectRect.Top);
  } else {
    canvas->Draw(ObjectRect.Left, ObjectRect.Top, n);
  }
}

// ---- animation ----------------------------------------------------------------------------------

TbsSkinAnimateObject::TbsSkinAnimateObject(TbsSkinForm* owner, TbsSkinData* data, const TbsDataSkinObject* desc)
    : TbsActiveSkinObject(owner, data, desc) {
  if (auto* a = dynamic_cast<const TbsDataSkinAnimate*>(desc)) {
    CountFrames = a->CountFrames;
    Cycle = a->Cycle;
    ButtonStyle = a->ButtonStyle;
    // The frame interval is never below 25.
    TimerInterval = std::max(25, a->TimerInterval);
    CommandValue = a->Command;
    DownSkinRect = a->DownSkinRect;
  }
}

TRect TbsSkinAnimateObject::FrameRect(int n) const {
  const int w = SkinRect.Width(), h = SkinRect.Height();
  // Frames are SkinRect-sized and sit side by side from ActiveSkinRect.Left, counted from 1. With
  // SkinRect width 20, frame 3 starts 40 pixels in.
  const int left = ActiveSkinRect.Left + w * (n - 1);
  return Rect(left, ActiveSkinRect.Top, left + w, ActiveSkinRect.Top + h);
}

void TbsSkinAnimateObject::Draw(TCanvas* canvas, bool redraw) {
  if (!ActivePicture) {
    // No strip to show: only the normal look, where the frame picture does not already show it.
    if (redraw || SkinRectInAPicture) DrawFrom(canvas, FramePicture, SkinRect);
    return;
  }
  // While the menu is shown, the down look is held; without one, the last frame is held.
  if (MenuShown) {
    if (!Empty(DownSkinRect)) {
      DrawFrom(canvas, ActivePicture, DownSkinRect);
    } else {
      FrameIndex = CountFrames;
      DrawFrom(canvas, ActivePicture, FrameRect(FrameIndex));
    }
    return;
  }
  // Looks are tried in this order: inactive form, then pressed and hovered, then the current
  // frame.
  if (!Owner->IsFormActive() && !Empty(InActiveSkinRect)) DrawFrom(canvas, ActivePicture, InActiveSkinRect);
  else if (Pressed && Hovered && !Empty(DownSkinRect)) DrawFrom(canvas, ActivePicture, DownSkinRect);
  else DrawFrom(canvas, ActivePicture, FrameRect(FrameIndex));
}

void TbsSkinAnimateObject::MouseEnter() {
  Hovered = true;
  if (MenuShown) return;
  // Only button-style animations react to hover. PlayForward sets the direction the frame timer
  // runs, unless the pressed look takes over.
  if (ButtonStyle) {
    Highlighted = true;
    PlayForward = true;
    if (Pressed && !Empty(DownSkinRect)) Redraw();
    else Owner->StartFrameTimer();
  }
  if (Owner->OnMouseEnterEvent) Owner->OnMouseEnterEvent(IDName);
}

void TbsSkinAnimateObject::MouseLeave() {
  // A second leave without an enter in between is ignored.
  if (!Hovered) return;
  Hovered = false;
  if (MenuShown) return;
  if (ButtonStyle) {
    Highlighted = true;
    PlayForward = false;
    if (Pressed && !Empty(DownSkinRect)) Redraw();
    else Owner->StartFrameTimer();
  }
  if (Owner->OnMouseLeaveEvent) Owner->OnMouseLeaveEvent(IDName);
}

void TbsSkinAnimateObject::MouseDown(int x, int y, TMouseButton button) {
  // The form is told of the press first, whatever the button.
  TbsActiveSkinObject::MouseDown(x, y, button);
  if (button != mbLeft) return;
  // Pressing jumps to the last frame and shows the down look.
  if (!Empty(DownSkinRect)) {
    FrameIndex = CountFrames;
    Pressed = true;
    Redraw();
  }
  if (CommandValue == cmSysMenu && Hovered && ButtonStyle) {
    AttachedMenu = Owner->SystemMenuSource();
    // MenuShown is set only when the form reports that the menu was shown.
    if (AttachedMenu && Owner->ShowObjectMenu(this, AttachedMenu, Owner->ObjectScreenRect(this))) MenuShown = true;
  }
}

void TbsSkinAnimateObject::MouseUp(int x, int y, TMouseButton button) {
  TbsActiveSkinObject::MouseUp(x, y, button);
  // While the menu is shown, releases are ignored.
  if (MenuShown || button != mbLeft) return;
  if (!Empty(DownSkinRect)) {
    Pressed = false;
    Redraw();
    Owner->StartFrameTimer();
  }
  // Button-style animations other than the system menu act on release, and only while the pointer
  // is over them. With cmDefault they open the attached menu; any other command is run by the
  // form.
  if (CommandValue != cmSysMenu && Hovered && ButtonStyle) {
    if (CommandValue == cmDefault) {
      if (AttachedMenu && Owner->ShowObjectMenu(this, AttachedMenu, Owner->ObjectScreenRect(this))) MenuShown = true;
    } else {
      Owner->RunObjectCommand(CommandValue);
    }
  }
}

void TbsSkinAnimateObject::DblClick() {
  if (CommandValue == cmSysMenu) Owner->RunObjectCommand(cmClose);
}
