// The menu rows: drawn from the skin's menu item description or in the built-in look, with the
// marks and glyphs of their items, cross-fading between the normal and highlighted images.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "ImgList.h"
#include "Timers.h"
#include "bsEffects.h"
#include "bsSkinMenu.h"
#include "bsUtils.h"

using namespace bsMenuMetrics;

namespace {
// Frame and fill colours of a highlighted row in the built-in look.
constexpr TColor kDefaultActiveFrame = 0x00800000;
constexpr TColor kDefaultActiveFill = 0x00D2BDB6;
// Id of the window timer that steps morphing rows; Refresh starts it only when it is not already
// running.
constexpr unsigned kMorphTimerId = 2;

// Writes a caption centred in r, the character after "&" underlined.
void DrawCaption(TCanvas* c, const std::string& caption, const TRect& r) {
  // A "&&" pair writes one literal "&" and marks nothing, only the first single "&" sets the
  // underline, and a trailing "&" is kept; the position counts characters of the plain text, so
  // "Save &As" gives "Save As" with accel 5.
  std::string plain;
  int accel = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && accel < 0) accel = int(plain.size());
    }
    plain += caption[i];
  }
  const TSize ext = c->TextExtent(plain);
  const int x = r.Left + (r.Width() - ext.cx) / 2;
  const int y = r.Top + (r.Height() - ext.cy) / 2;
  c->Brush.Style = bsClear;
  c->TextOut(x, y, plain);
  if (accel >= 0) {
    // The underline starts after the text before the accelerator, is as wide as that one
    // character, and lies one pixel above the bottom of the text box.
    const int ux = x + c->TextWidth(plain.substr(0, std::size_t(accel)));
    const int uw = c->TextWidth(plain.substr(std::size_t(accel), 1));
    const int uy = y + ext.cy - 1;
    c->Pen.Color = c->Font.Color;
    c->MoveTo(ux, uy);
    c->LineTo(ux + uw, uy);
  }
}

// The caption as DrawCaption writes it, without accelerator marks; DrawContent measures this so
// its box fits the drawn text.
std::string PlainCaption(const std::string& caption) {
  std::string s;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    s += caption[i];
  }
  return s;
}
}  // namespace

TbsSkinMenuItem::TbsSkinMenuItem(TbsSkinPopupWindow* window, TMenuItem* item, TbsDataSkinMenuItem* itemSkin)
    : window_(window), item_(item), itemSkin_(itemSkin) {
  // Rows in the built-in look have no description and so no picture.
  if (!itemSkin_) return;
  TbsSkinData* skin = window_->Menu()->MenuSkin();
  itemPicture_ = skin ? skin->ActivePicture(itemSkin_->ActivePictureIndex) : nullptr;
  if (!itemPicture_) {
    // A description without its picture draws nothing: its rows are empty.
    itemSkin_->SkinRect = TRect{};
    itemSkin_->ActiveSkinRect = TRect{};
  }
}

int TbsSkinMenuItem::RowHeight() const {
  // Skinned rows take their height from the picture rects; built-in rows use the divider constant
  // or the menu's ItemHeight.
  if (itemSkin_) return IsDivider() ? itemSkin_->DividerRect.Height() : itemSkin_->SkinRect.Height();
  return IsDivider() ? kDefaultDividerHeight : window_->Menu()->ItemHeight();
}

bool TbsSkinMenuItem::CanMorph() const {
  TbsSkinData* skin = window_->Menu()->MenuSkin();
  return itemSkin_ && itemPicture_ && itemSkin_->Morphing && skin && skin->EnableSkinEffects;
}

bool TbsSkinMenuItem::NeedsMorphStep() {
  // A row scrolled out of range is snapped back to its normal state instead of stepped, and never
  // asks for steps.
  if (!InRange) {
    if (MorphFraction != 0) {
      Highlighted = SubmenuOpen = false;
      MorphFraction = 0;
    }
    return false;
  }
  // True while the fraction lags the state: below 1 while active, above 0 otherwise.
  return (Active() && MorphFraction < 1) || (!Active() && MorphFraction > 0);
}

void TbsSkinMenuItem::MorphStep() {
  // Each step moves kMorphStep, so a full fade from 0 to 1 takes five steps; the clamp keeps the
  // fraction in 0..1.
  MorphFraction = std::clamp(MorphFraction + (Active() ? kMorphStep : -kMorphStep), 0.0, 1.0);
  window_->RowChanged(this);
}

void TbsSkinMenuItem::Refresh() {
  // Morphing rows are moved only by the window's timer; the others jump straight to their end
  // state and are redrawn.
  if (CanMorph()) {
    if (!TimerActive(window_, kMorphTimerId)) SetTimer(window_, kMorphTimerId, kMorphInterval);
  } else {
    MorphFraction = Active() ? 1 : 0;
    window_->RowChanged(this);
  }
}

std::string TbsSkinMenuItem::LookKey(bool active) const {
  // Owner-drawn rows and rows showing a list image are not kept, because the key holds none of
  // what they draw.
  if (item_->OnDrawItem) return "";
  TImageList* images = window_->Images();
  if (images && item_->ImageIndex >= 0 && item_->ImageIndex < images->Count()) return "";
  // A row midway through a morph has no key; a resting morphing row keys on the end state it rests
  // at.
  if (CanMorph() && !IsDivider() && MorphFraction != (active ? 1.0 : 0.0)) return "";
  const TbsSkinMenu* menu = window_->Menu();
  const TFont& f = window_->RowFont();
  const TFont& d = menu->ItemFont;
  // The numbers as they lie in memory (a key of fixed length), then the names.
  const long long numbers[] = {static_cast<long long>(reinterpret_cast<std::uintptr_t>(itemSkin_)),
                               static_cast<long long>(reinterpret_cast<std::uintptr_t>(itemPicture_)),
                               Bounds.Width(), Bounds.Height(), active && !IsDivider(), IsDivider(), item_->Checked,
                               item_->RadioItem, item_->Enabled, item_->Count() > 0, window_->GlyphColumn(),
                               images != nullptr, menu->UseSkinFont, f.Height, f.Style, f.Charset, f.Color, d.Height,
                               d.Style, d.Charset, d.Color, item_->ShortCut};
  // Two rows share a look only when description, picture, size, state, marks, glyph column, fonts,
  // shortcut, name and caption all match; the names follow the fixed-length prefix, split by \x01.
  std::string key;
  key.reserve(sizeof numbers + 3 + f.Name.size() + d.Name.size() + item_->Name().size() + item_->Caption.size());
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key += f.Name;
  key += '\x01';
  key += d.Name;
  key += '\x01';
  key += item_->Name();
  key += '\x01';
  key += item_->Caption;
  return key;
}

void TbsSkinMenuItem::Draw(TCanvas* canvas) { Draw(canvas, CurrentLook()); }

void TbsSkinMenuItem::Draw(TCanvas* canvas, const std::string& key) {
  // Out-of-range and empty rows draw nothing and keep no look.
  if (!InRange) return;
  const int w = Bounds.Width(), h = Bounds.Height();
  if (w <= 0 || h <= 0) return;
  // Rows look alike from menu to menu: a look composed once is kept by the menu.
  if (!key.empty())
    if (const TBitmap* look = window_->Menu()->FindLook(key)) {
      canvas->Draw(Bounds.Left, Bounds.Top, *look);
      return;
    }
  // On a miss the row is composed in a 24-bit bitmap of its size, then kept under its key for
  // later rows.
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  if (itemSkin_) DrawSkinned(bmp);
  else DrawDefault(bmp);
  canvas->Draw(Bounds.Left, Bounds.Top, bmp);
  if (!key.empty()) window_->Menu()->KeepLook(key, bmp);
}

void TbsSkinMenuItem::DrawSkinned(TBitmap& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  if (!itemPicture_) return;
  // Dividers are a strip of DividerRect with no text and never morph.
  if (IsDivider()) {
    BuildHorizontalStrip(itemSkin_->DividerLeftOffset, itemSkin_->DividerRightOffset, &bmp, itemPicture_,
                         itemSkin_->DividerRect, w, h, itemSkin_->DividerStretchEffect);
    return;
  }
  const bool active = Active();
  // At rest or without morphing, the row is the image of its state; in between, both images are
  // blended by MorphFraction, 0 being normal and 1 highlighted.
  if (!CanMorph() || (active && MorphFraction >= 1) || (!active && MorphFraction <= 0)) {
    MakeStateImage(bmp, active);
    return;
  }
  TBitmap normal, highlighted;
  normal.SetPixelFormat(pf24bit);
  normal.SetSize(w, h);
  highlighted.SetPixelFormat(pf24bit);
  highlighted.SetSize(w, h);
  MakeStateImage(normal, false);
  MakeStateImage(highlighted, true);
  TbsEffectBmp from(normal), to(highlighted);
  const double k = MorphFraction;
  from.MorphBy(to, itemSkin_->MorphKind, k);
  from.Draw(bmp.Canvas(), 0, 0);
}

void TbsSkinMenuItem::MakeStateImage(TBitmap& bmp, bool active) {
  const int w = bmp.Width();
  // Only the highlighted strip comes from ActiveSkinRect, and only it may use the stretch effect.
  BuildHorizontalStrip(itemSkin_->ItemLeftOffset, itemSkin_->ItemRightOffset, &bmp, itemPicture_,
                       active ? itemSkin_->ActiveSkinRect : itemSkin_->SkinRect, w, bmp.Height(),
                       active && itemSkin_->StretchEffect);
  TRect r = itemSkin_->TextRect;
  // The text keeps the picture's right margin: a SkinRect 100 wide, TextRect.Right 90 and a row
  // 150 wide give r.Right 140.
  r.Right = w - (itemSkin_->SkinRect.Width() - itemSkin_->TextRect.Right);
  TCanvas* c = bmp.Canvas();
  TMenu* owner = item_->GetParentMenu();
  (void)owner;
  // Either the skin's font or the menu's ItemFont, in both cases with the row font's charset.
  if (window_->Menu()->UseSkinFont) {
    c->Font.Name = itemSkin_->FontName;
    c->Font.Style = itemSkin_->FontStyle;
    c->Font.Height = itemSkin_->FontHeight;
    c->Font.Charset = window_->RowFont().Charset;
  } else {
    c->Font = window_->Menu()->ItemFont;
    c->Font.Charset = window_->RowFont().Charset;
  }
  // A highlighted row uses ActiveFontColor even when it is disabled.
  const TColor color = active ? itemSkin_->ActiveFontColor
                              : item_->Enabled ? itemSkin_->FontColor : itemSkin_->UnEnabledFontColor;
  c->Font.Color = color;
  if (item_->OnDrawItem) {
    item_->OnDrawItem(this, c, r, active);
    return;
  }
  // Without images the skinned glyph column is 16, not kDefaultGlyphColumn.
  const int g = window_->Images() ? window_->GlyphColumn() : 16;
  DrawContent(c, r, g, kShortcutGap, color, false, active);
}

void TbsSkinMenuItem::DrawDefault(TBitmap& bmp) {
  const int w = bmp.Width(), h = bmp.Height();
  TCanvas* c = bmp.Canvas();
  const int g = window_->Images() ? window_->GlyphColumn() : kDefaultGlyphColumn;
  // Dividers never take the highlighted look.
  const bool active = Active() && !IsDivider();
  TColor color;
  if (active) {
    c->Brush.Color = kDefaultActiveFill;
    c->FillRect(Rect(0, 0, w, h));
    c->Brush.Color = kDefaultActiveFrame;
    c->FrameRect(Rect(0, 0, w, h));
    color = clWindowText;
  } else {
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, g, h));
    c->Brush.Color = clWindow;
    c->FillRect(Rect(g, 0, w, h));
    color = item_->Enabled ? clWindowText : clBtnShadow;
  }
  // The divider line runs from the glyph column to the right edge, halfway down.
  if (IsDivider()) {
    c->Pen.Color = clBtnShadow;
    c->MoveTo(g, h / 2);
    c->LineTo(w, h / 2);
    return;
  }
  c->Font = window_->RowFont();
  c->Font.Color = color;
  // Content is inset two pixels from each edge.
  const TRect r = Rect(2, 2, w - 2, h - 2);
  if (item_->OnDrawItem) {
    item_->OnDrawItem(this, c, r, active);
    return;
  }
  DrawContent(c, r, g, kDefaultShortcutGap, color, true, active);
}

void TbsSkinMenuItem::DrawContent(TCanvas* c, const TRect& r, int g, int gap, TColor color, bool builtIn, bool) {
  const int m = r.Height() / 2 + r.Top;
  // Caption, centred in its measured box, then the shortcut ending `gap` before the right edge.
  const std::string plain = PlainCaption(item_->Caption);
  const TSize ext = c->TextExtent(plain);
  // The caption box starts after the glyph column, is sized to the plain text, is moved so its
  // middle sits at m and widened by 2; with r.Top 2, height 16 and text 14 high, m is 10 and the
  // box spans 3 to 17.
  TRect cap = Rect(r.Left + g, 0, r.Left + g + ext.cx, ext.cy);
  const int dy = m - cap.Bottom / 2;
  OffsetRect(cap, 0, dy);
  cap.Right += 2;
  DrawCaption(c, item_->Caption, cap);
  // The shortcut gets a box its own width ending gap pixels before r.Right, on the caption's line.
  if (item_->ShortCut != scNone) {
    const std::string s = ShortCutToText(item_->ShortCut);
    const int sw = c->TextWidth(s);
    DrawCaption(c, s, Rect(r.Right - sw - gap, cap.Top, r.Right - gap, cap.Bottom));
  }
  // Parent rows get a right-pointing arrow of four vertical lines, each two pixels shorter than
  // the one before.
  if (item_->Count() > 0) {
    c->Pen.Color = color;
    const int x0 = r.Right - 7, y0 = m - 4;
    for (int k = 0; k <= 3; ++k) {
      c->MoveTo(x0 + k, y0 + k);
      c->LineTo(x0 + k, y0 + 7 - k);
    }
  }
  TImageList* images = window_->Images();
  // A list image ends the drawing here, replacing system glyphs and check marks; a checked row
  // shows a frame around its image.
  if (images && item_->ImageIndex >= 0 && item_->ImageIndex < images->Count()) {
    const int x = builtIn ? r.Left : r.Left + 2;
    const int y = m - images->Height() / 2;
    if (item_->Checked) {
      c->Pen.Color = color;
      c->Brush.Style = bsClear;
      c->Rectangle(x - 1, y - 1, x + images->Width() + 1, y + images->Height() + 1);
    }
    images->Draw(c, x, y, item_->ImageIndex, item_->Enabled);
    return;
  }
  // Otherwise the item's Name picks a system glyph, and only rows with none of these names show a
  // check or radio mark.
  const int gx = r.Left + 2;
  const std::string& name = item_->Name();
  if (name == "SF_CLOSE" || name == "TRAY_SF_CLOSE") DrawCloseGlyph(c, gx, m - 4, color);
  else if (name == "SF_MINITEM") DrawMinimizeGlyph(c, gx, m - 4, color);
  else if (name == "SF_MAXITEM") DrawMaximizeGlyph(c, gx, m - 4, color);
  else if (name == "SF_RESTORE" || name == "TRAY_SF_RESTORE") DrawRestoreGlyph(c, gx, m - 4, color);
  else if (name == "SF_ROLLUP") DrawRollUpGlyph(c, gx, m - 4, color);
  else if (name == "SF_MINTOTRAY") DrawTrayGlyph(c, gx, m - 4, color);
  else if (item_->Checked) {
    const int x = builtIn ? r.Left + 3 : r.Left + 2;
    c->Pen.Color = color;
    // Radio items get a filled 6-pixel dot; others get a tick drawn as three stacked polylines.
    if (item_->RadioItem) {
      c->Brush.Style = bsSolid;
      c->Brush.Color = color;
      c->Ellipse(x, m - 3, x + 6, m + 3);
    } else {
      const int y0 = m - 4;
      for (int k = 0; k <= 2; ++k)
        c->Polyline({Point(x, y0 + 5 - k), Point(x + 2, y0 + 7 - k), Point(x + 7, y0 + 2 - k)});
    }
  }
}
