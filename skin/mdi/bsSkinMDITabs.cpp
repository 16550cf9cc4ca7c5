/*
 * Keeps one tab per MDI child in tabs_, lays the tabs out across the bar, and paints each one from
 * the skin's tab description, from its "resizebutton" description, or in a plain look. It also
 * turns mouse messages into child activation, hover events and drag reordering. Layout() writes
 * every tab's Bounds, and painting, hit testing (TabAt) and the drop target (DropTarget) all read
 * those bounds, so each path calls Layout() first. hotTab_ and prevHotTab_ track hover, while
 * buttonDown_, dragging_, dragIndex_, dragStartX_ and dragOffset_ carry a press through to the
 * drop. The bar and its skinned form point at each other through SetSkinForm and the form's
 * MDITabsBar.
 */
#include "bsSkinMDITabs.h"

#include <algorithm>

#include "Forms.h"
#include "Input.h"
#include "Mdi.h"
#include "SysInfo.h"
#include "bsEffects.h"
#include "bsSkinMenu.h"
#include "bsUtils.h"

using namespace bsMDITabsMetrics;

namespace {
constexpr TColor kPlainActiveFill = TColor(0x00B59385);
constexpr TColor kPlainHotFill = TColor(0x00D2BDB6);
}  // namespace

// Sets the skin section name to "tab" and the plain look's font. The starting size is
// kDefaultWidth by defaultHeight_, which is still kDefaultHeight at this point.
TbsSkinMDITabsBar::TbsSkinMDITabsBar(TComponent* owner) : TbsSkinControl(owner) {
  SetSkinDataName("tab");
  defaultFont_.Name = "Arial";
  defaultFont_.Height = 14;
  defaultFont_.Style = 0;
  defaultFont_.Color = clBtnText;
  SetBounds(0, 0, kDefaultWidth, defaultHeight_);
}

// The tabs go first. SetSkinForm(nullptr) then clears the form's MDITabsBar and its free
// notification, so the form keeps no pointer to the destroyed bar.
TbsSkinMDITabsBar::~TbsSkinMDITabsBar() {
  ClearTabs();
  SetSkinForm(nullptr);
}

// Setting the same form again returns at once, so the free notification is not registered twice.
// The old form's MDITabsBar is cleared only while it still names this bar, so a bar that took the
// slot later keeps it.
void TbsSkinMDITabsBar::SetSkinForm(TbsSkinForm* form) {
  if (skinForm_ == form) return;
  if (skinForm_) {
    if (skinForm_->MDITabsBar == this) skinForm_->MDITabsBar = nullptr;
    skinForm_->RemoveFreeNotification(this);
  }
  skinForm_ = form;
  if (skinForm_) {
    skinForm_->FreeNotification(this);
    skinForm_->MDITabsBar = this;
  }
}

// The form is already being destroyed, so the pointer is only dropped and nothing on the form is
// unregistered.
void TbsSkinMDITabsBar::Notification(TComponent* component, TOperation operation) {
  TbsSkinControl::Notification(component, operation);
  if (operation == opRemove && component == skinForm_) skinForm_ = nullptr;
}

void TbsSkinMDITabsBar::SetTabKind(TbsSkinMDITabKind kind) {
  if (tabKind_ == kind) return;
  tabKind_ = kind;
  // A repaint is requested only when the skin has a tab description.
  if (TabDescription()) Invalidate();
}

void TbsSkinMDITabsBar::SetDefaultHeight(int v) {
  // Zero and negative heights are ignored, so FitHeight's fallback always has a positive height.
  if (v <= 0) return;
  defaultHeight_ = v;
  FitHeight();
}

TbsDataSkinTabControl* TbsSkinMDITabsBar::TabDescription() const {
  return dynamic_cast<TbsDataSkinTabControl*>(Description());
}

// With UseSkinSize and a non-empty TabRect in the skin, the bar takes the skin tab's height;
// otherwise it takes defaultHeight_. Position and width are kept.
void TbsSkinMDITabsBar::FitHeight() {
  auto* d = TabDescription();
  if (d && UseSkinSize && !IsRectEmpty(d->TabRect)) SetBounds(Left(), Top(), Width(), d->TabRect.Height());
  else if (defaultHeight_ > 0) SetBounds(Left(), Top(), Width(), defaultHeight_);
}

void TbsSkinMDITabsBar::ApplySkinChange() {
  TbsSkinControl::ApplySkinChange();
  // After a skin change the height follows the new skin, or falls back to the default height.
  FitHeight();
}

void TbsSkinMDITabsBar::AddTab(TForm* child) {
  // A null child, or one that already has a tab, is ignored, so each child has at most one tab. A
  // new tab goes at the right end and stays inactive until UpdateActiveTab runs.
  if (!child || IndexOfChild(child) >= 0) return;
  tabs_.push_back(std::make_unique<TbsMDITab>(this, child));
  Invalidate();
}

void TbsSkinMDITabsBar::RemoveTab(TForm* child) {
  const int i = IndexOfChild(child);
  if (i < 0) return;
  // The leave event fires before the erase, while Tab(i) still exists. A hot tab to the right
  // moves down one index so it still names the same tab: with hot 3, removing 1 makes it 2.
  if (i == hotTab_) {
    if (OnTabMouseLeave) OnTabMouseLeave(Tab(i));
    hotTab_ = prevHotTab_ = -1;
  } else if (hotTab_ > i) {
    --hotTab_;
    prevHotTab_ = hotTab_;
  }
  // A press or drag on the removed tab is abandoned so no later message uses its index.
  if (dragIndex_ == i) {
    dragIndex_ = -1;
    dragging_ = buttonDown_ = false;
    dragOffset_ = 0;
  }
  tabs_.erase(tabs_.begin() + i);
  Invalidate();
}

void TbsSkinMDITabsBar::ClearTabs() {
  // Clears without firing leave events. The indices are reset so none of them refers to a freed
  // tab.
  tabs_.clear();
  hotTab_ = prevHotTab_ = dragIndex_ = -1;
}

void TbsSkinMDITabsBar::UpdateActiveTab() {
  TForm* main = Application()->MainForm();
  TForm* active = main ? main->ActiveMDIChild() : nullptr;
  // With no main form or no active child, the Active flags keep their values.
  if (!active) return;
  // Exactly one tab is marked Active, the one whose child is the main form's active MDI child; if
  // that child has no tab, none is marked.
  for (auto& t : tabs_) t->Active = t->Child == active;
  Invalidate();
}

int TbsSkinMDITabsBar::IndexOfChild(const TForm* child) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i]->Child == child) return int(i);
  return -1;
}

void TbsSkinMDITabsBar::Layout() {
  const int n = TabCount();
  // Returning on an empty list also keeps the width division below from dividing by zero.
  if (n == 0) return;
  // Tabs share the width evenly but are never wider than DefaultTabWidth. For a bar 250 wide with
  // 3 tabs and DefaultTabWidth 100, w = min(83, 100) = 83, giving tabs at 0-83, 83-166 and
  // 166-249. With 2 tabs, w = 100 and the last 50 pixels stay empty.
  const int w = std::min(Width() / n, DefaultTabWidth);
  for (int i = 0; i < n; ++i) Tab(i)->Bounds = Rect(i * w, 0, (i + 1) * w, Height());
  // When tabs are narrowed, the last one is stretched to the bar's edge to cover the pixels lost
  // to integer division, so in the example above the last tab ends at 250.
  if (w < DefaultTabWidth) Tab(n - 1)->Bounds.Right = Width();
  // The dragged tab is shifted by the drag distance and then clamped so it stays fully inside the
  // bar.
  if (dragging_ && dragIndex_ >= 0 && dragIndex_ < n) {
    TRect& r = Tab(dragIndex_)->Bounds;
    OffsetRect(r, dragOffset_, 0);
    if (r.Right > Width()) OffsetRect(r, Width() - r.Right, 0);
    if (r.Left < 0) OffsetRect(r, -r.Left, 0);
  }
}

int TbsSkinMDITabsBar::TabAt(TPoint p) const {
  for (int i = 0; i < TabCount(); ++i) {
    const TRect& r = Tab(i)->Bounds;
    // Edges are inclusive, so a point on the border shared by two tabs hits the left one because
    // the scan runs left to right.
    if (p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom) return i;
  }
  return -1;
}

// When dragging right, the target is the furthest tab to the right whose midpoint lies left of the
// dragged tab's right edge. When dragging left, it is the leftmost tab whose midpoint lies right
// of its left edge. With 100-wide tabs, dragging tab 0 by +130 puts its right edge at 230: tab 1's
// midpoint (150) is passed and tab 2's (250) is not, so the target is 1. The result is -1 when
// nothing is passed or the offset is zero.
int TbsSkinMDITabsBar::DropTarget() const {
  if (dragIndex_ < 0 || dragIndex_ >= TabCount()) return -1;
  const TRect d = Tab(dragIndex_)->Bounds;
  int target = -1;
  if (dragOffset_ > 0) {
    for (int i = dragIndex_ + 1; i < TabCount(); ++i) {
      const TRect& r = Tab(i)->Bounds;
      if (r.Left + r.Width() / 2 < d.Right) target = i;
    }
  } else if (dragOffset_ < 0) {
    for (int i = 0; i < dragIndex_ && target < 0; ++i) {
      const TRect& r = Tab(i)->Bounds;
      if (r.Left + r.Width() / 2 > d.Left) target = i;
    }
  }
  return target;
}

TbsDataSkinButtonControl* TbsSkinMDITabsBar::ButtonDescription() const {
  // Gives null when there is no skin data, the data is empty, the name is missing, or the entry is
  // not a button description.
  if (!SkinData() || SkinData()->Empty()) return nullptr;
  const int i = SkinData()->GetControlIndexByName(kButtonSkinName);
  return i < 0 ? nullptr : dynamic_cast<TbsDataSkinButtonControl*>(SkinData()->SkinControls[std::size_t(i)].get());
}

TFont TbsSkinMDITabsBar::TabFont() const {
  TFont f = defaultFont_;
  // The skin's name, height and style are used only with UseSkinFont and a tab description. The
  // colour is left for the caller to set per state.
  if (auto* d = TabDescription(); d && UseSkinFont) {
    f.Name = d->FontName;
    f.Height = d->FontHeight;
    f.Style = d->FontStyle;
  }
  // The character set of the skin's strings, else the default font's.
  if (SkinData() && SkinData()->ResourceStrData()) f.Charset = SkinData()->ResourceStrData()->CharSet;
  return f;
}

bool TbsSkinMDITabsBar::TabImage(TBitmap& bmp, const TbsMDITab* tab, TRect& textRect) {
  auto* d = TabDescription();
  TBitmap* picture = d && SkinData() ? SkinData()->ActivePicture(d->PictureIndex) : nullptr;
  // Returns false before touching bmp, so the caller can still choose another look.
  if (!d || !picture || IsRectEmpty(d->TabRect)) return false;
  const int w = bmp.Width(), h = bmp.Height();
  const bool hot = tab->Hovered && !tab->Active;
  const TRect selected = IsRectEmpty(d->ActiveTabRect) ? d->TabRect : d->ActiveTabRect;
  const TRect mouseIn = IsRectEmpty(d->MouseInTabRect) ? d->TabRect : d->MouseInTabRect;
  // An active tab uses ActiveTabRect and a hovered inactive tab uses MouseInTabRect; each falls
  // back to TabRect when empty.
  const TRect source = tab->Active ? selected : hot ? mouseIn : d->TabRect;
  // Built at the skin's height (stretched into the tab without UseSkinSize), upside down on a
  // bar at the bottom.
  const int ih = UseSkinSize ? h : d->TabRect.Height();
  TBitmap strip;
  strip.SetPixelFormat(pf24bit);
  strip.SetSize(w, ih);
  BuildHorizontalStrip(d->TabLeftOffset, d->TabRightOffset, &strip, picture, source, w, ih, false);
  if (Align() == alBottom) {
    TbsEffectBmp upright(strip), flipped(w, ih);
    upright.CopyFlipped(flipped);
    strip.Canvas()->Draw(0, 0, flipped.Handle());
  }
  // With UseSkinSize the strip already has the tab's height and is copied as it is; otherwise it
  // is stretched from the skin height to the tab height.
  if (ih == h) bmp.Canvas()->Draw(0, 0, strip);
  else bmp.Canvas()->StretchDraw(Rect(0, 0, w, h), strip);
  TCanvas* c = bmp.Canvas();
  c->Font = TabFont();
  c->Font.Color = tab->Active ? d->FocusFontColor : hot ? d->MouseInFontColor : d->FontColor;
  // The text lies between the skin's left and right tab offsets and spans the full tab height.
  textRect = Rect(d->TabLeftOffset, 0, w - d->TabRightOffset, h);
  return true;
}

bool TbsSkinMDITabsBar::ButtonImage(TBitmap& bmp, const TbsMDITab* tab, TRect& textRect) {
  auto* b = ButtonDescription();
  TBitmap* picture = b && SkinData() ? SkinData()->ActivePicture(b->PictureIndex) : nullptr;
  if (!b || !picture || IsRectEmpty(b->SkinRect)) return false;
  const int w = bmp.Width(), h = bmp.Height();
  const bool hot = tab->Hovered && !tab->Active;
  const TRect active = IsRectEmpty(b->ActiveSkinRect) ? b->SkinRect : b->ActiveSkinRect;
  const TRect down = IsRectEmpty(b->DownSkinRect) ? active : b->DownSkinRect;
  // The active tab uses the down look (falling back to the hot look, then the normal one), and a
  // hovered inactive tab uses the hot look (falling back to the normal one).
  const TRect source = tab->Active ? down : hot ? active : b->SkinRect;
  // The button's frame points and client rectangle follow the tab's size.
  const int dw = w - b->SkinRect.Width(), dh = h - b->SkinRect.Height();
  const TRect cl = b->ClientRect;
  const TRect client = Rect(cl.Left, cl.Top, cl.Right + dw, cl.Bottom + dh);
  BuildTiledSkinImage(b->LeftTopPoint, b->RightTopPoint, b->LeftBottomPoint, b->RightBottomPoint, cl, b->LeftTopPoint,
                      Point(b->RightTopPoint.X + dw, b->RightTopPoint.Y),
                      Point(b->LeftBottomPoint.X, b->LeftBottomPoint.Y + dh),
                      Point(b->RightBottomPoint.X + dw, b->RightBottomPoint.Y + dh), client, &bmp, picture, source, w,
                      h, true);
  TCanvas* c = bmp.Canvas();
  c->Font = TabFont();
  c->Font.Color = tab->Active ? b->DownFontColor : hot ? b->ActiveFontColor : b->FontColor;
  textRect = client;
  // A client lower than the text grows to the text's height, centred in the tab.
  const int th = c->TextHeight("Wg");
  if (textRect.Height() < th) {
    textRect.Top = (h - th) / 2;
    textRect.Bottom = textRect.Top + th;
  }
  return true;
}

void TbsSkinMDITabsBar::PaintTab(TCanvas* canvas, TbsMDITab* tab) {
  const int w = tab->Bounds.Width(), h = tab->Bounds.Height();
  // A tab with no area is not painted, for example when the bar is narrower than its tab count.
  if (w <= 0 || h <= 0) return;
  const bool hot = tab->Hovered && !tab->Active;
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(w, h);
  TCanvas* c = bmp.Canvas();
  TRect textRect;
  // The button kind needs the skin's button description; a skin without one shows tabs.
  const bool skinned = (tabKind_ == bstkButton && ButtonImage(bmp, tab, textRect)) || TabImage(bmp, tab, textRect);
  if (!skinned) {
    c->Brush.Color = tab->Active ? kPlainActiveFill : hot ? kPlainHotFill : clBtnFace;
    c->FillRect(Rect(0, 0, w, h));
    c->Font = defaultFont_;
    if (SkinData() && SkinData()->ResourceStrData()) c->Font.Charset = SkinData()->ResourceStrData()->CharSet;
    textRect = Rect(kPlainTextInset, 0, w - kPlainTextInset, h);
  }
  std::string text = tab->Child->Caption();
  // The caption is cut to the text rectangle's width and then centred in it both ways.
  TruncateTextToWidth(c, text, textRect.Width());
  const TSize extent = c->TextExtent(text);
  c->Brush.Style = bsClear;
  c->TextOut(textRect.Left + (textRect.Width() - extent.cx) / 2, textRect.Top + (textRect.Height() - extent.cy) / 2,
             text);
  canvas->Draw(tab->Bounds.Left, tab->Bounds.Top, bmp);
}

// Layout runs first so Bounds match the current size. Only this tab's rectangle is invalidated,
// and Update paints it at once instead of at the next paint cycle.
void TbsSkinMDITabsBar::DrawTab(TForm* child) {
  const int i = IndexOfChild(child);
  if (i < 0) return;
  Layout();
  InvalidateRect(Tab(i)->Bounds);
  Update();
}

void TbsSkinMDITabsBar::ComposeLook(TBitmap& bitmap) {
  // The background is laid down first, then every tab, then the dragged tab and the drop marker on
  // top.
  FindSkinDescription();
  bitmap.SetSize(std::max(0, Width()), std::max(0, Height()));
  if (Width() <= 0 || Height() <= 0) return;
  TCanvas* c = bitmap.Canvas();
  auto* d = TabDescription();
  TBitmap* picture = d && SkinData() ? SkinData()->ActivePicture(d->PictureIndex) : nullptr;
  if (d && picture && !IsRectEmpty(d->TabsBGRect)) {
    const TRect& bg = d->TabsBGRect;
    // Side by side, each copy bar-high (a source taller than the bar is cut at the bottom).
    const int h = std::min(bg.Height(), Height());
    // With a bar 250 wide and a background 100 wide, copies go to x = 0, 100 and 200; the last
    // copy runs past the bar's edge and is clipped.
    for (int x = 0; x < Width(); x += bg.Width())
      c->CopyRect(Rect(x, 0, x + bg.Width(), Height()), *picture->Canvas(), Rect(bg.Left, bg.Top, bg.Right, bg.Top + h));
  } else {
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, Width(), Height()));
  }
  Layout();
  for (int i = 0; i < TabCount(); ++i)
    if (!(buttonDown_ && dragging_ && i == dragIndex_)) PaintTab(c, Tab(i));
  if (dragging_ && dragIndex_ >= 0 && dragIndex_ < TabCount()) {
    PaintTab(c, Tab(dragIndex_));
    const int target = DropTarget();
    if (target >= 0) {
      // The drop marker: three lines with a small triangle on each side.
      const TRect& r = Tab(target)->Bounds;
      // The marker sits on the target's right edge when dragging right and on its left edge when
      // dragging left, which is the side where the tab will land.
      const int x = dragOffset_ > 0 ? r.Right : r.Left, h = Height();
      // The drop marker, inverted over what is there so that it shows on any look: three
      // lines with a small triangle on each side, drawn as a mask first.
      const int w = Width();
      TBitmap mask;
      mask.SetPixelFormat(pf24bit);
      mask.SetSize(w, h);
      TCanvas* m = mask.Canvas();
      m->Brush.Color = clWhite;
      m->FillRect(Rect(0, 0, w, h));
      m->Pen.Color = clBlack;
      for (int dx = -1; dx <= 1; ++dx) {
        m->MoveTo(x + dx, 0);
        m->LineTo(x + dx, h);
      }
      m->Polyline({Point(x + 2, h / 2), Point(x + 2 + kMarkerArm, h / 2 - kMarkerArm),
                   Point(x + 2 + kMarkerArm, h / 2 + kMarkerArm), Point(x + 2, h / 2)});
      m->Polyline({Point(x - 2, h / 2), Point(x - 2 - kMarkerArm, h / 2 - kMarkerArm),
                   Point(x - 2 - kMarkerArm, h / 2 + kMarkerArm), Point(x - 2, h / 2)});
      // Only columns within kMarkerReach of x are scanned, clipped to the bar. Each black mask
      // pixel inverts the colour under it in its low 24 bits.
      for (int py = 0; py < h; ++py)
        for (int px = std::max(0, x - kMarkerReach); px <= std::min(w - 1, x + kMarkerReach); ++px)
          if (m->Pixel(px, py) == clBlack) c->SetPixel(px, py, TColor(~unsigned(c->Pixel(px, py)) & 0xFFFFFFu));
    }
  }
}

void TbsSkinMDITabsBar::Hover(TPoint p) {
  // A point outside every tab, such as (-1, -1), clears the hover. Nothing happens while the hot
  // tab stays the same.
  Layout();
  hotTab_ = TabAt(p);
  if (hotTab_ == prevHotTab_) return;
  // The old index is bounds-checked because the tab list may have shrunk since it was stored.
  if (prevHotTab_ >= 0 && prevHotTab_ < TabCount()) {
    Tab(prevHotTab_)->Hovered = false;
    if (OnTabMouseLeave) OnTabMouseLeave(Tab(prevHotTab_));
  }
  if (hotTab_ >= 0) {
    Tab(hotTab_)->Hovered = true;
    if (OnTabMouseEnter) OnTabMouseEnter(Tab(hotTab_));
  }
  prevHotTab_ = hotTab_;
  Invalidate();
}

void TbsSkinMDITabsBar::WndProc(TMessage& msg) {
  // The position is read for every message but is used only in the mouse cases. Every message,
  // handled or not, then reaches the base WndProc.
  const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
  switch (msg.Msg) {
    case CM_MOUSELEAVE:
      // While a button is held (with the mouse captured during a press or drag), leaving the bar
      // keeps the hover.
      if (!buttonDown_) Hover(Point(-1, -1));
      break;
    case WM_MOUSEMOVE:
      // A drag starts only once the mouse moves horizontally away from the press point after a
      // press on a tab while MoveTabs is on; moving only vertically never starts one.
      if (buttonDown_ && dragIndex_ >= 0 && p.X != dragStartX_) dragging_ = true;
      if (dragging_) {
        dragOffset_ = p.X - dragStartX_;
        Invalidate();
      } else {
        Hover(p);
      }
      break;
    case WM_LBUTTONDOWN: {
      Layout();
      const int i = TabAt(p);
      if (i < 0) break;
      TbsMDITab* tab = Tab(i);
      TbsSkinForm* childSkin = TbsSkinForm::SkinFormOf(tab->Child);
      // A minimized child is restored through its skinned form, shown, and then activated through
      // the MDI client, but only if it is not already active.
      if (childSkin && childSkin->Minimized) childSkin->SetSkinWindowState(wsNormal);
      tab->Child->Show();
      if (TForm* main = Application()->MainForm(); main && main->ClientHandle() && main->ActiveMDIChild() != tab->Child)
        main->ClientHandle()->Perform(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tab->Child), 0);
      buttonDown_ = true;
      // The index is looked up again by child after Show and activation, so it names this child's
      // tab even if the list changed in the meantime.
      if (MoveTabs) dragIndex_ = IndexOfChild(tab->Child);
      dragStartX_ = p.X;
      dragOffset_ = 0;
      // Capturing the mouse sends moves and the release here even when they happen outside the
      // bar.
      SetCapture(this);
      if (OnTabMouseDown) OnTabMouseDown(mbLeft, GetShiftState(), tab);
      break;
    }
    case WM_RBUTTONDOWN: {
      Layout();
      const int i = TabAt(p);
      if (i < 0) break;
      TbsMDITab* tab = Tab(i);
      TbsSkinForm* childSkin = TbsSkinForm::SkinFormOf(tab->Child);
      // Opens the child's system menu at the cursor through the bar's form's menu engine, using
      // the child's menu skin data when it has any. If the menu did not open, menu mode ends again
      // so the form is not left in it.
      if (SupportChildMenus && childSkin && skinForm_) {
        const TPoint s = ClientToScreen(p);
        skinForm_->EnterMenuMode();
        skinForm_->SkinMenu()->ShowMenu(Parent(), childSkin->MenusSkinData() ? childSkin->MenusSkinData()
                                                                              : childSkin->SkinData(),
                                        0, Rect(s.X, s.Y, s.X, s.Y), childSkin->SystemMenuItems(), false);
        if (!skinForm_->SkinMenu()->IsOpen()) skinForm_->EndMenuMode();
      }
      if (OnTabMouseDown) OnTabMouseDown(mbRight, GetShiftState(), tab);
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // Any button release ends the capture and the press.
      if (GetCapture() == this) ReleaseCapture();
      buttonDown_ = false;
      if (dragging_) {
        Layout();  // the target is computed on the dragged tab's moved rectangle
        const int target = DropTarget();
        dragging_ = false;
        if (target >= 0 && target != dragIndex_) {
          // The tab moves by erase and insert. With tabs [0,1,2,3], dragging 0 to target 2 gives
          // [1,2,3] and then [1,2,0,3].
          auto moved = std::move(tabs_[std::size_t(dragIndex_)]);
          tabs_.erase(tabs_.begin() + dragIndex_);
          tabs_.insert(tabs_.begin() + target, std::move(moved));
        }
        dragIndex_ = -1;
        dragStartX_ = dragOffset_ = 0;
        Invalidate();
      } else {
        // The press set dragIndex_ even without a drag, so it is cleared here.
        dragIndex_ = -1;
        Layout();
        const int i = TabAt(p);
        if (i >= 0 && OnTabMouseUp)
          OnTabMouseUp(msg.Msg == WM_LBUTTONUP ? mbLeft : mbRight, GetShiftState(), Tab(i));
      }
      break;
    }
    default:
      break;
  }
  TbsSkinControl::WndProc(msg);
}
