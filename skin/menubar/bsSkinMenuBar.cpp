/*
 * Builds a row of objects in objects_: the main menu's visible items, merged by group index with
 * the active MDI child's menu, and, while a child is maximized, four child buttons at the front of
 * the list. It lays the objects out in the skin's item area and paints them, with optional hover
 * morphing stepped by a timer. TrackAt turns mouse positions into hotObject_ changes and calls
 * each object's MouseEnter and MouseLeave; presses go to the object under the mouse, and
 * captureObject_ sends the release back to it. Pressing an item that has subitems enters main menu
 * mode and opens its drop-down through the skin form's menu engine, while MenuModeHook and AltHook
 * handle the keyboard. Rebuild destroys and recreates every object and resets every index.
 */
#include "bsSkinMenuBar.h"

#include <algorithm>

#include "Forms.h"
#include "Input.h"
#include "SysInfo.h"
#include "Timers.h"
#include "bsEffects.h"
#include "bsSkinMenu.h"
#include "bsUtils.h"

using namespace bsMenuBarMetrics;

namespace {
// The plain look's colours (pressed and hot fills, their frame).
constexpr TColor kPlainFrame = TColor(0x00800000);
constexpr TColor kPlainPressedFill = TColor(0x00B59385);
constexpr TColor kPlainHotFill = TColor(0x00D2BDB6);

// The caption without its accelerator marks ("&&" is a plain ampersand).
std::string PlainCaption(const std::string& caption) {
  // Strips accelerator marks: "Save &As && Exit" becomes "Save As & Exit", and a lone '&' at the
  // end is dropped.
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // For "&&", one '&' is kept and the second one is skipped by advancing i.
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}
}  // namespace

// ---- objects ------------------------------------------------------------------------------------

namespace {
// The normal and hot images blended at fraction k (0 normal, 1 hot) onto target.
void DrawBlend(TBitmap& target, const TBitmap& normal, const TBitmap& hot, TbsMorphKind kind, double k) {
  // Morphs a copy of the normal image toward the hot one by k and draws the result at the target's
  // origin.
  TbsEffectBmp from(normal), to(hot);
  from.MorphBy(to, kind, k);
  from.Draw(target.Canvas(), 0, 0);
}

TBitmap NewBitmap(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  return b;
}
}  // namespace

void TbsMenuBarObject::TakeSkin(const TbsDataSkinObject* skin, const TRect& pressed) {
  // With no skin or no skin data, ObjectPicture becomes null and the rectangles are left
  // untouched; callers test ObjectPicture to fall back to the plain look.
  ObjectPicture = skin && Bar->SkinData() ? Bar->SkinData()->ActivePicture(skin->ActivePictureIndex) : nullptr;
  if (!ObjectPicture) return;
  NormalRect = skin->SkinRect;
  HotRect = skin->ActiveSkinRect;
  PressedRect = pressed;
  MorphOn = skin->Morphing;
  MorphKind = skin->MorphKind;
  // Bounds takes the skin rectangle here, so Layout later keeps the skin's height for skinned
  // items.
  Bounds = skin->SkinRect;
}

bool TbsMenuBarObject::CanMorph() const {
  // Morphing needs the object's morph flag, a picture, a non-empty hot rectangle, and skin effects
  // enabled in the skin data.
  return MorphOn && ObjectPicture && !IsRectEmpty(HotRect) && Bar->SkinData() && Bar->SkinData()->EnableSkinEffects;
}

bool TbsMenuBarObject::NeedsMorphStep() const {
  // A pressed object with its own pressed image shows that image directly, so no step is needed.
  // Otherwise the fraction climbs to 1 while hot and falls to 0 while not.
  if (Pressed && !IsRectEmpty(PressedRect)) return false;
  return (Hot && MorphFraction < 1) || (!Hot && MorphFraction > 0);
}

void TbsMenuBarObject::MorphStep() {
  // Moves the fraction one kMorphStep toward the end that matches Hot, clamped to the range 0..1.
  MorphFraction = std::clamp(MorphFraction + (Hot ? kMorphStep : -kMorphStep), 0.0, 1.0);
}

void TbsMenuBarObject::Refresh() {
  // With morphing, the timer's ticks step the fraction and repaint. Otherwise the fraction jumps
  // to its end value and the bar repaints at once.
  if (CanMorph()) {
    Bar->StartMorphTimer();
    return;
  }
  MorphFraction = Hot ? 1 : 0;
  Bar->ObjectChanged();
}

// ---- items --------------------------------------------------------------------------------------

TbsSkinMainMenuBarItem::TbsSkinMainMenuBarItem(TbsSkinMainMenuBar* bar, TMenuItem* item,
                                               TbsDataSkinMainMenuItem* skin)
    : TbsMenuBarObject(bar), item_(item), skin_(skin) {
  IDName = item->Name();
  Enabled = item->Enabled;
  // Seeding this lets Layout restore the item's own enabled state when an item that overflowed
  // fits again.
  EnabledBeforeOverflow = Enabled;
  if (skin_) {
    // The pressed look: downrect, else the hot look, else the normal one.
    const TRect pressed = !IsRectEmpty(skin_->DownRect)         ? skin_->DownRect
                          : !IsRectEmpty(skin_->ActiveSkinRect) ? skin_->ActiveSkinRect
                                                                : skin_->SkinRect;
    TakeSkin(skin_, pressed);
    if (!ObjectPicture) skin_ = nullptr;  // a picture index outside the list: drawn plain
  }
}

int TbsSkinMainMenuBarItem::LayoutWidth() const {
  const int text = Bar->MeasureText(Bar->ItemFont(skin_), PlainCaption(item_->Caption));
  // The skinned width is the skin's width minus its text area, plus the text and an extra. With
  // SkinRect 60 wide, TextRect 8..52 and text 30 wide, the result is 60 + 8 - 52 + 30 = 46 plus
  // kSkinnedTextExtra.
  if (skin_) return skin_->SkinRect.Width() + skin_->TextRect.Left - skin_->TextRect.Right + text + kSkinnedTextExtra;
  return text + kPlainItemExtra;
}

void TbsSkinMainMenuBarItem::StateImage(TBitmap& bmp, Look look) const {
  const int w = bmp.Width(), h = bmp.Height();
  // The hot look falls back to the normal one when the skin has no hot rectangle. The pressed
  // rectangle always has a value because the constructor chose one.
  const TRect source = look == Look::Pressed ? PressedRect
                       : look == Look::Hot && !IsRectEmpty(HotRect) ? HotRect
                                                                    : NormalRect;
  BuildHorizontalStrip(skin_->ItemLeftOffset, skin_->ItemRightOffset, &bmp, ObjectPicture, source, w, h,
                       look != Look::Normal && skin_->StretchEffect);
  TCanvas* c = bmp.Canvas();
  c->Font = Bar->ItemFont(skin_);
  c->Font.Color = look == Look::Pressed ? skin_->DownFontColor
                  : look == Look::Hot   ? skin_->ActiveFontColor
                  : Enabled             ? skin_->FontColor
                                        : skin_->UnEnabledFontColor;
  const std::string text = PlainCaption(item_->Caption);
  const TSize extent = c->TextExtent(text);
  // The text area's right edge keeps its distance from the image's right edge: with the skin 60
  // wide, TextRect.Right 52 and the item 80 wide, it ends at 72.
  const TRect tr = Rect(skin_->TextRect.Left, skin_->TextRect.Top, w - (skin_->SkinRect.Width() - skin_->TextRect.Right),
                        skin_->TextRect.Bottom);
  c->Brush.Style = bsClear;
  c->TextOut(tr.Left + (tr.Width() - extent.cx) / 2, tr.Top + (tr.Height() - extent.cy) / 2, text);
}

void TbsSkinMainMenuBarItem::Draw(TCanvas* canvas) {
  const int w = Bounds.Width(), h = Bounds.Height();
  if (w <= 0 || h <= 0) return;
  TBitmap bmp = NewBitmap(w, h);
  if (skin_) {
    // A skinned item with an empty skin or text rectangle draws nothing at all, not even the plain
    // look.
    if (IsRectEmpty(skin_->SkinRect) || IsRectEmpty(skin_->TextRect)) return;
    if (Pressed) {
      StateImage(bmp, Look::Pressed);
    } else if (!Morphing()) {
      StateImage(bmp, Hot ? Look::Hot : Look::Normal);
    } else {
      // While morphing, both end images are built at the item's size and blended by MorphFraction.
      TBitmap normal = NewBitmap(w, h), hot = NewBitmap(w, h);
      StateImage(normal, Look::Normal);
      StateImage(hot, Look::Hot);
      DrawBlend(bmp, normal, hot, MorphKind, MorphFraction);
    }
  } else {
    TCanvas* c = bmp.Canvas();
    c->Font = Bar->ItemFont(skin_);
    const std::string text = PlainCaption(item_->Caption);
    const TSize extent = c->TextExtent(text);
    int shift = 0;
    if (Pressed || Hot) {
      c->Brush.Color = Pressed ? kPlainPressedFill : kPlainHotFill;
      c->FillRect(Rect(0, 0, w, h));
      c->Brush.Color = kPlainFrame;
      c->FrameRect(Rect(0, 0, w, h));
      // A pressed plain item shifts its text one pixel down and to the right.
      if (Pressed) shift = 1;
    } else {
      c->Brush.Color = clBtnFace;
      c->FillRect(Rect(0, 0, w, h));
    }
    c->Font.Color = Enabled ? Bar->DefItemFont().Color : clBtnShadow;
    c->Brush.Style = bsClear;
    c->TextOut((w - extent.cx) / 2 + shift, (h - extent.cy) / 2 + shift, text);
  }
  canvas->Draw(Bounds.Left, Bounds.Top, bmp);
}

// If another item is pressed, its drop-down moves to this item. Otherwise every other hot object
// is left first, so at most one object shows as hot.
void TbsSkinMainMenuBarItem::MouseEnter() {
  // With another item's drop-down open, the drop-down follows the mouse to this item.
  for (int i = 0; i < Bar->ObjectCount(); ++i) {
    TbsMenuBarObject* other = Bar->Object(i);
    if (other == this) continue;
    if (auto* item = dynamic_cast<TbsSkinMainMenuBarItem*>(other); item && item->Pressed) {
      item->Release();
      Hot = true;
      MorphFraction = 1;
      if (item_->Count() > 0) Press();
      else if (Bar->SkinForm()) Bar->SkinForm()->SkinMenu()->CloseFrom(0);  // nothing to drop down here
      Bar->ObjectChanged();
      return;
    }
  }
  for (int i = 0; i < Bar->ObjectCount(); ++i)
    if (Bar->Object(i) != this && Bar->Object(i)->Hot) Bar->Object(i)->MouseLeave();
  Hot = true;
  Refresh();
  // The enter event and the hint come only on the normal path, not when a drop-down moves here
  // from another item.
  if (Bar->OnItemMouseEnter) Bar->OnItemMouseEnter(item_);
  Bar->SetHint(item_->Hint);
}

void TbsSkinMainMenuBarItem::MouseLeave() {
  Hot = false;
  // A pressed item leaving with morphing on restarts its fraction at 0.
  if (Pressed && CanMorph()) MorphFraction = 0;
  Refresh();
  if (Bar->OnItemMouseLeave) Bar->OnItemMouseLeave(item_);
}

void TbsSkinMainMenuBarItem::MouseDown(int, int, TMouseButton button) {
  // Only enabled items respond, and only to the left button. An item with subitems opens its
  // drop-down; an item without subitems runs its command.
  if (button != mbLeft || !Enabled) return;
  if (item_->Count() > 0) {
    Press();
    return;
  }
  // A command of the bar itself: main menu mode ends before it runs.
  if (TbsSkinForm* form = Bar->SkinForm(); form && (form->MainMenuActive || form->MenuOpen())) Bar->LeaveMainMenuMode();
  Refresh();
  item_->Click();
}

void TbsSkinMainMenuBarItem::Press() {
  // The item is marked pressed and repainted before the drop-down opens. Without a skin form only
  // the look changes.
  Pressed = true;
  MorphFraction = 1;
  Bar->ObjectChanged();
  TbsSkinForm* form = Bar->SkinForm();
  if (!form) return;
  Bar->EnterMainMenuMode();
  // The drop-down is anchored to the item's rectangle in screen coordinates.
  const TRect r = Bounds;
  const TPoint tl = Bar->ClientToScreen(Point(r.Left, r.Top));
  const TRect anchor = Rect(tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height());
  TbsSkinMenu* engine = form->SkinMenu();
  engine->ShowMenu(nullptr, Bar->SkinData(), 0, anchor, item_, Bar->PopupToUp);
  // When this drop-down closes (a command, Escape, a press elsewhere), the item comes up again
  // (unless the bar or its objects have gone since).
  engine->OnMenuClose = [bar = Bar, alive = Bar->AliveToken(), item = this](TComponent*) {
    // The callback checks the bar's alive token, that the item still belongs to the bar (Rebuild
    // may have destroyed it), and that the item is still pressed, because moving to another item
    // releases it first.
    if (!alive.expired() && bar->Owns(item) && item->Pressed) bar->ItemMenuClosed();
  };
}

void TbsSkinMainMenuBarItem::Release() {
  Pressed = false;
  Hot = false;
  // Starting the fraction at 1 lets Refresh's timer step it down to 0, since Hot is now false.
  if (CanMorph()) MorphFraction = 1;  // from the pressed look back to the normal one
  Refresh();
}

// ---- MDI child buttons --------------------------------------------------------------------------

TbsSkinMainMenuBarButton::TbsSkinMainMenuBarButton(TbsSkinMainMenuBar* bar, int command,
                                                   TbsDataSkinMainMenuBarButton* skin)
    : TbsMenuBarObject(bar), command_(command), skin_(skin) {
  // The button's pressed look comes only from DownRect.
  if (skin_) TakeSkin(skin_, skin_->DownRect);
  if (!ObjectPicture) skin_ = nullptr;  // no picture: the plain look
}

void TbsSkinMainMenuBarButton::CopyPart(TBitmap& target, const TRect& source) const {
  // Copies the source rectangle scaled to the whole target bitmap.
  target.Canvas()->CopyRect(Rect(0, 0, target.Width(), target.Height()), *ObjectPicture->Canvas(), source);
}

void TbsSkinMainMenuBarButton::Draw(TCanvas* canvas) {
  const int w = Bounds.Width(), h = Bounds.Height();
  if (w <= 0 || h <= 0) return;
  if (skin_) {
    // The parts are built at the skin's size and stretched into Bounds.
    const int sw = NormalRect.Width(), sh = NormalRect.Height();
    if (sw <= 0 || sh <= 0) return;
    TBitmap part = NewBitmap(sw, sh);
    // The pressed look shows only while the mouse is still over the pressed button; moving off
    // shows the normal or hot look.
    if (Pressed && Hovered && !IsRectEmpty(PressedRect)) {
      CopyPart(part, PressedRect);
    } else if (Morphing()) {
      TBitmap normal = NewBitmap(sw, sh), hot = NewBitmap(sw, sh);
      CopyPart(normal, NormalRect);
      CopyPart(hot, HotRect);
      DrawBlend(part, normal, hot, MorphKind, MorphFraction);
    } else {
      CopyPart(part, Hot && !IsRectEmpty(HotRect) ? HotRect : NormalRect);
    }
    canvas->StretchDraw(Bounds, part);
    return;
  }
  TBitmap bmp = NewBitmap(w, h);
  TCanvas* c = bmp.Canvas();
  const bool down = Pressed && Hovered;
  if (down || Hovered) {
    c->Brush.Color = down ? kPlainPressedFill : kPlainHotFill;
    c->FillRect(Rect(0, 0, w, h));
    c->Brush.Color = kPlainFrame;
    c->FrameRect(Rect(0, 0, w, h));
  } else {
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, w, h));
  }
  const TColor color = Enabled ? clBtnText : clBtnShadow;
  // A down plain button's glyph moves one pixel right and down: for w = 18 it starts at x = 5
  // instead of 4.
  const int x = down ? w / 2 - 4 : w / 2 - 5, y = down ? h / 2 - 3 : h / 2 - 4;
  // Command 0 draws the close glyph, 1 restore, 2 minimize, and any other value the system-menu
  // glyph.
  switch (command_) {
    case 0: DrawCloseGlyph(c, x, y, color); break;
    case 1: DrawRestoreGlyph(c, x, y, color); break;
    case 2: DrawMinimizeGlyph(c, x, y, color); break;
    default: DrawSysMenuGlyph(c, x, y, color); break;
  }
  canvas->Draw(Bounds.Left, Bounds.Top, bmp);
}

void TbsSkinMainMenuBarButton::MouseEnter() {
  Hot = Hovered = true;
  // The system-menu button stays down while its menu is open: only its hover changes.
  if (command_ == 3 && Pressed) Bar->ObjectChanged();
  else Refresh();
}

void TbsSkinMainMenuBarButton::MouseLeave() {
  Hot = Hovered = false;
  // A pressed system-menu button leaving with morphing keeps its fraction at 1 while it stays
  // down.
  if (command_ == 3 && Pressed) {
    if (CanMorph()) MorphFraction = 1;
    Bar->ObjectChanged();
  } else {
    Refresh();
  }
}

void TbsSkinMainMenuBarButton::MouseDown(int, int, TMouseButton button) {
  // A second press while already pressed is ignored. The system-menu button acts on the press and
  // the other buttons act on the release.
  if (button != mbLeft || !Enabled || Pressed) return;
  Pressed = true;
  if (CanMorph() && !IsRectEmpty(PressedRect)) MorphFraction = 1;
  Bar->ObjectChanged();
  if (command_ == 3) Act();  // the system menu opens at once and keeps the button down
}

void TbsSkinMainMenuBarButton::MouseUp(int, int, TMouseButton button) {
  // The action runs only if the mouse is released over the button (Hot); moving off before
  // releasing cancels it.
  if (button != mbLeft || !Enabled || command_ == 3) return;
  Pressed = false;
  Refresh();
  if (Hot) Act();
}

void TbsSkinMainMenuBarButton::DblClick() {
  // WndProc calls MouseDown before DblClick, so the system menu opened by the first press is
  // closed here before the maximized child closes.
  if (command_ != 3) return;
  TbsSkinForm* child = Bar->MaximizedChild();
  if (TbsSkinForm* form = Bar->SkinForm()) {
    form->SkinMenu()->CloseAll();
    form->EndMenuMode();
  }
  if (child) child->Form()->Close();
}

void TbsSkinMainMenuBarButton::MenuClosed() {
  // Releasing a button that is not pressed does nothing.
  if (!Pressed) return;
  Pressed = false;
  Refresh();
}

void TbsSkinMainMenuBarButton::Act() {
  TbsSkinForm* child = Bar->MaximizedChild();
  // With no maximized child, no button does anything.
  if (!child) return;
  switch (command_) {
    case 0: child->Form()->Close(); break;
    case 1: child->SetSkinWindowState(wsNormal); break;
    case 2: child->SetSkinWindowState(wsMinimized); break;
    default: {
      TbsSkinForm* form = Bar->SkinForm();
      if (!form) return;
      const TPoint tl = Bar->ClientToScreen(Point(Bounds.Left, Bounds.Top));
      const TRect anchor = Rect(tl.X, tl.Y, tl.X + Bounds.Width(), tl.Y + Bounds.Height());
      Bar->Invalidate();
      form->EnterMenuMode();
      form->SkinMenu()->ShowMenu(Bar, child->MenusSkinData() ? child->MenusSkinData() : child->SkinData(), 0, anchor,
                                 child->SystemMenuItems(), Bar->PopupToUp);
      // If the system menu did not open, menu mode ends and the button comes up at once. Otherwise
      // it stays down until the WM_SKINMENU_CLOSED case in WndProc releases it.
      if (!form->SkinMenu()->IsOpen()) {
        form->EndMenuMode();
        MenuClosed();
      }
      break;
    }
  }
}

// ---- the bar ------------------------------------------------------------------------------------

TbsSkinMainMenuBar::TbsSkinMainMenuBar(TComponent* owner) : TbsSkinControl(owner) {
  SetSkinDataName("mainmenubar");
  defItemFont_.Name = "Arial";
  defItemFont_.Height = 14;
  defItemFont_.Style = 0;
  defItemFont_.Color = clBtnText;
  SetAlign(alTop);
  SetBounds(0, 0, 100, defaultHeight_);
  // Both timers start disabled. The hover timer polls the cursor so a leave is noticed, and the
  // morph timer steps the morphs; both run only while needed.
  hoverTimer_ = new TTimer(this);
  hoverTimer_->SetEnabled(false);
  hoverTimer_->SetInterval(kHoverPoll);
  hoverTimer_->SetOnTimer([this](TComponent*) { PollMouse(); });
  morphTimer_ = new TTimer(this);
  morphTimer_->SetEnabled(false);
  morphTimer_->SetInterval(kMorphInterval);
  morphTimer_->SetOnTimer([this](TComponent*) { MorphTick(); });
  // AltHook stays installed for the bar's whole life, so Alt plus a key works even outside main
  // menu mode.
  altHook_ = HookMessages([this](TControl* target, TMessage& msg) { return AltHook(target, msg); });
}

TbsSkinMainMenuBar::~TbsSkinMainMenuBar() {
  if (altHook_) UnhookMessages(altHook_);
  HookKeys(false);
  if (skinForm_) {
    if (skinForm_->MainMenuBar == this) skinForm_->MainMenuBar = nullptr;
    // The form's MainMenuActive is cleared because the bar that set it is going away.
    if (menuMode_) skinForm_->MainMenuActive = false;  // no bar is left to end it
    skinForm_->RemoveFreeNotification(this);
  }
  if (mainMenu_) mainMenu_->RemoveFreeNotification(this);
}

void TbsSkinMainMenuBar::SetDefItemFont(const TFont& font) {
  defItemFont_ = font;
  // Only a plain bar repaints here when the default item font changes.
  if (!BarDescription()) Invalidate();
}

void TbsSkinMainMenuBar::SetDefaultWidth(int v) {
  // Non-positive values are ignored. The width is applied only to a plain bar.
  if (v <= 0) return;
  defaultWidth_ = v;
  if (!BarDescription()) SetBounds(Left(), Top(), v, Height());
}

void TbsSkinMainMenuBar::SetDefaultHeight(int v) {
  if (v <= 0) return;
  defaultHeight_ = v;
  // Only a plain bar is resized here, because SetBounds forces a skinned bar to the skin's height
  // anyway.
  if (!BarDescription()) SetBounds(Left(), Top(), Width(), v);
}

void TbsSkinMainMenuBar::SetSkinForm(TbsSkinForm* form) {
  // Links the bar and the form both ways. The form's MainMenuBar is cleared only while it still
  // names this bar.
  if (skinForm_ == form) return;
  if (skinForm_) {
    if (skinForm_->MainMenuBar == this) skinForm_->MainMenuBar = nullptr;
    skinForm_->RemoveFreeNotification(this);
  }
  skinForm_ = form;
  if (skinForm_) {
    skinForm_->FreeNotification(this);
    skinForm_->MainMenuBar = this;
  }
}

void TbsSkinMainMenuBar::SetMainMenu(TMainMenu* menu) {
  if (mainMenu_) mainMenu_->RemoveFreeNotification(this);
  mainMenu_ = menu;
  if (mainMenu_) mainMenu_->FreeNotification(this);
  // The row is rebuilt on every call, even for the same menu.
  Rebuild();
}

void TbsSkinMainMenuBar::Notification(TComponent* component, TOperation operation) {
  TbsSkinControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == skinForm_) {
    // The key hook is removed before the pointer goes, because the hook's work goes through the
    // form.
    HookKeys(false);
    skinForm_ = nullptr;
  }
  if (component == mainMenu_) {
    mainMenu_ = nullptr;
    // A destroyed menu leaves an empty row, apart from any child buttons.
    Rebuild();
  }
}

TbsDataSkinMainMenuBar* TbsSkinMainMenuBar::BarDescription() const {
  return dynamic_cast<TbsDataSkinMainMenuBar*>(Description());
}

void TbsSkinMainMenuBar::FindSkinDescription() {
  TbsSkinControl::FindSkinDescription();
}

void TbsSkinMainMenuBar::ApplySkinChange() {
  TbsSkinControl::ApplySkinChange();
  // Rebuild creates items with the new skin. Re-applying the current bounds makes SetBounds derive
  // the height from the new skin.
  Rebuild();
  SetBounds(Left(), Top(), Width(), Height());
}

void TbsSkinMainMenuBar::SetBounds(int left, int top, int width, int height) {
  // A skinned bar is always as high as its skin; a plain one takes DefaultHeight.
  if (auto* d = BarDescription(); d && !IsRectEmpty(d->SkinRect)) height = d->SkinRect.Height();
  else if (defaultHeight_ > 0) height = defaultHeight_;
  TbsSkinControl::SetBounds(left, top, width, height);
}

void TbsSkinMainMenuBar::Rebuild() {
  // An open drop-down lists items that may leave the bar: main menu mode ends with it.
  if (menuMode_) LeaveMainMenuMode();
  LeaveMenuMode();
  objects_.clear();
  buttonCount_ = 0;
  childMenuMerged_ = false;
  // Every index is reset because they all index objects_, which is now empty.
  hotObject_ = prevHotObject_ = captureObject_ = -1;
  markerHot_ = false;
  if (mainMenu_) {
    FindSkinDescription();
    TbsDataSkinMainMenuItem* itemSkin = nullptr;
    if (auto* d = BarDescription(); d && SkinData() && !SkinData()->Empty()) {
      // Items take the skin object named by the bar description's MenuBarItem; when none is found,
      // items are plain.
      const int i = SkinData()->GetIndexByName(d->MenuBarItem);
      if (i >= 0) itemSkin = dynamic_cast<TbsDataSkinMainMenuItem*>(SkinData()->SkinObjects[std::size_t(i)].get());
    }
    std::vector<TMenuItem*> row;
    TMenuItem* root = mainMenu_->Items();
    if (TMainMenu* childMenu = ActiveChildMenu()) {
      // The child's items replace the main menu's items of their groups; the row is by group.
      childMenuMerged_ = true;
      ScrollMenu = false;
      TMenuItem* croot = childMenu->Items();
      // A main-menu item is dropped when any child item shares its group index. With main groups
      // 0, 1, 5 and child groups 1, 2, the row is main 0, main 5, child 1, child 2, and the stable
      // sort gives 0, 1, 2, 5.
      for (int i = 0; i < root->Count(); ++i) {
        bool replaced = false;
        for (int j = 0; j < croot->Count() && !replaced; ++j)
          replaced = croot->Items(j)->GroupIndex == root->Items(i)->GroupIndex;
        if (!replaced) row.push_back(root->Items(i));
      }
      for (int j = 0; j < croot->Count(); ++j) row.push_back(croot->Items(j));
      std::stable_sort(row.begin(), row.end(),
                       [](const TMenuItem* a, const TMenuItem* b) { return a->GroupIndex < b->GroupIndex; });
    } else {
      for (int i = 0; i < root->Count(); ++i) row.push_back(root->Items(i));
    }
    for (TMenuItem* item : row) {
      // A linked action sets its item's states first: it may hide or disable it.
      item->InitiateAction();
      // Invisible items get no object, so object indices can differ from menu item indices.
      if (item->Visible) objects_.push_back(std::make_unique<TbsSkinMainMenuBarItem>(this, item, itemSkin));
    }
  }
  if (childButtonsShown_) CreateButtons();
  Layout();
  Invalidate();
}

TMainMenu* TbsSkinMainMenuBar::ActiveChildMenu() const {
  // There is a child menu only when the skin form's form is an MDI frame. The first TMainMenu
  // among the active child's components is taken.
  if (!skinForm_ || skinForm_->Form()->FormStyle() != fsMDIForm) return nullptr;
  TForm* main = Application()->MainForm();
  TForm* child = main ? main->ActiveMDIChild() : nullptr;
  if (!child) return nullptr;
  for (int i = 0; i < child->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TMainMenu*>(child->Components(i))) return m;
  return nullptr;
}

TbsSkinForm* TbsSkinMainMenuBar::MaximizedChild() const {
  if (!skinForm_) return nullptr;
  TForm* main = skinForm_->Form();
  // Returns the first MDI child whose skinned form is maximized.
  for (int i = 0; i < main->MDIChildCount(); ++i)
    if (TbsSkinForm* sf = TbsSkinForm::SkinFormOf(main->MDIChildren(i)); sf && sf->Maximized) return sf;
  return nullptr;
}

TbsSkinMainMenuBarButton* TbsSkinMainMenuBar::Button(int command) const {
  // Only the first buttonCount_ objects are searched, since that is where the buttons sit.
  for (int i = 0; i < buttonCount_; ++i)
    if (auto* b = dynamic_cast<TbsSkinMainMenuBarButton*>(Object(i)); b && b->ButtonCommand() == command) return b;
  return nullptr;
}

void TbsSkinMainMenuBar::CreateButtons() {
  auto* d = BarDescription();
  auto skinOf = [&](const std::string& name) -> TbsDataSkinMainMenuBarButton* {
    if (!d || !SkinData() || SkinData()->Empty()) return nullptr;
    const int i = SkinData()->GetIndexByName(name);
    return i < 0 ? nullptr : dynamic_cast<TbsDataSkinMainMenuBarButton*>(SkinData()->SkinObjects[std::size_t(i)].get());
  };
  struct Spec {
    int command;
    std::string name;
  };
  // Each is put at the head: the list reads system menu, close, restore, minimize.
  const Spec specs[] = {{2, d ? d->MinButton : "MinButton"},
                        {1, d ? d->MaxButton : "MaxButton"},
                        {0, d ? d->CloseButton : "CloseButton"},
                        {3, d ? d->SysMenuButton : "SysMenuButton"}};
  for (const Spec& sp : specs) {
    TbsDataSkinMainMenuBarButton* skin = skinOf(sp.name);
    int command = sp.command;
    if (skin && skin->Command >= cmClose && skin->Command <= cmSysMenu) command = int(skin->Command);
    auto button = std::make_unique<TbsSkinMainMenuBarButton>(this, command, skin);
    button->IDName = sp.name;
    // Inserting specs 2, 1, 0, 3 each at the head leaves the buttons in the order 3, 0, 1, 2.
    objects_.insert(objects_.begin(), std::move(button));
    ++buttonCount_;
  }
  EnableButtons();
}

void TbsSkinMainMenuBar::EnableButtons() {
  TbsSkinForm* child = MaximizedChild();
  // With no maximized child, the system menu and minimize icons are assumed.
  const TbsBorderIcons icons = child ? child->BorderIcons() : TbsBorderIcons(biSystemMenu | biMinimize);
  for (int i = 0; i < buttonCount_; ++i) {
    auto* b = static_cast<TbsSkinMainMenuBarButton*>(Object(i));
    // Only the minimize and system-menu buttons can be disabled; close and restore stay enabled.
    b->Enabled = true;
    if (b->ButtonCommand() == 2 && !(icons & biMinimize)) b->Enabled = false;
    if (b->ButtonCommand() == 3 && !(icons & biSystemMenu)) b->Enabled = false;
  }
}

void TbsSkinMainMenuBar::ChildMaximized() {
  // If the buttons already exist, only their enabled states are refreshed.
  if (childButtonsShown_) {
    EnableButtons();
    Invalidate();
    return;
  }
  childButtonsShown_ = true;
  // Indices are reset because the buttons inserted at the head shift every object.
  hotObject_ = prevHotObject_ = captureObject_ = -1;
  CreateButtons();
  Layout();
  Invalidate();
}

void TbsSkinMainMenuBar::ChildRestored() {
  if (!childButtonsShown_) return;
  // While another child is still maximized, the buttons stay.
  if (MaximizedChild()) {
    EnableButtons();
    Invalidate();
    return;
  }
  childButtonsShown_ = false;
  // The buttons are the first buttonCount_ objects, so the items move back to index 0.
  objects_.erase(objects_.begin(), objects_.begin() + buttonCount_);
  buttonCount_ = 0;
  hotObject_ = prevHotObject_ = captureObject_ = -1;
  Layout();
  Invalidate();
}

TFont TbsSkinMainMenuBar::ItemFont(const TbsDataSkinMainMenuItem* skin) const {
  TFont f = defItemFont_;
  // The skin's name, height and style are used only with an item skin and UseSkinFont; the colour
  // is set by the caller.
  if (skin && UseSkinFont) {
    f.Name = skin->FontName;
    f.Height = skin->FontHeight;
    f.Style = skin->FontStyle;
  }
  // The character set of the skin's strings, else the default font's.
  if (SkinData() && SkinData()->ResourceStrData()) f.Charset = SkinData()->ResourceStrData()->CharSet;
  return f;
}

int TbsSkinMainMenuBar::MeasureText(const TFont& font, const std::string& text) const {
  // A 1x1 bitmap only provides a canvas to measure text with.
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font = font;
  return b.Canvas()->TextWidth(text);
}

bool TbsSkinMainMenuBar::Usable(int i) const {
  // Item(i) gives null for buttons, so only menu items can be usable.
  auto* item = Item(i);
  return item && item->Enabled && item->Fits && item->Visible;
}

void TbsSkinMainMenuBar::Layout() {
  auto* d = BarDescription();
  // The item area's right edge keeps its distance from the bar's right edge: with SkinRect 200
  // wide, ItemsRect.Right 190 and the bar 500 wide, it ends at 490.
  if (d && !IsRectEmpty(d->SkinRect))
    itemArea_ = Rect(d->ItemsRect.Left, d->ItemsRect.Top, Width() + d->ItemsRect.Right - d->SkinRect.Width(),
                     d->ItemsRect.Bottom);
  else
    itemArea_ = Rect(kPlainMargin, kPlainMargin, Width() - kPlainMargin, Height() - kPlainMargin);
  // Buttons are placed only when all four exist. Object 0 goes at the left, and objects 1 to 3
  // from the right, so close is rightmost, then restore, then minimize. Each placement shrinks the
  // item area by its width plus kButtonGap.
  if (buttonCount_ == 4) {
    // The system-menu button at the left end, close, restore and minimize from the right end.
    auto place = [&](TbsSkinMainMenuBarButton* b, bool fromLeft) {
      const TRect sr = b->SkinRect();
      // A skinned button takes the skin's size; a plain one is a square as high as the item area.
      const int w = b->Skinned() ? sr.Width() : itemArea_.Height();
      const int h = b->Skinned() ? sr.Height() : itemArea_.Height();
      const int top = itemArea_.Top + (itemArea_.Height() - h) / 2;
      if (fromLeft) {
        b->Bounds = Rect(itemArea_.Left, top, itemArea_.Left + w, top + h);
        itemArea_.Left += w + kButtonGap;
      } else {
        b->Bounds = Rect(itemArea_.Right - w, top, itemArea_.Right, top + h);
        itemArea_.Right -= w + kButtonGap;
      }
    };
    place(static_cast<TbsSkinMainMenuBarButton*>(Object(0)), true);
    for (int i = 1; i < 4; ++i) place(static_cast<TbsSkinMainMenuBarButton*>(Object(i)), false);
  }
  overflow_ = false;
  // With ScrollMenu, space for the marker is reserved, so items overflow earlier.
  const int limit = ScrollMenu ? itemArea_.Right - kMarkerWidth : itemArea_.Right;
  int x = itemArea_.Left;
  for (auto& obj : objects_) {
    auto* item = dynamic_cast<TbsSkinMainMenuBarItem*>(obj.get());
    if (!item) continue;
    const int w = item->LayoutWidth();
    if (item->Skinned()) {
      // A skinned item keeps the height TakeSkin gave its Bounds; a plain item fills the area's
      // height.
      const int h = item->Bounds.Height() > 0 ? item->Bounds.Height() : itemArea_.Height();
      item->Bounds = Rect(x, itemArea_.Top, x + w, itemArea_.Top + h);
    } else {
      item->Bounds = Rect(x, itemArea_.Top, x + w, itemArea_.Bottom);
    }
    // x keeps advancing past the limit, so every item after the first one that overflows overflows
    // too.
    x = item->Bounds.Right;
    if (item->Bounds.Right > limit) {
      overflow_ = true;
      // Overflowing items are disabled and marked as not fitting. The enabled state is saved only
      // on the change, so layouts repeated while overflowing keep the saved value.
      if (item->Fits) {
        item->EnabledBeforeOverflow = item->Enabled;
        item->Enabled = false;
        item->Fits = false;
      }
    } else if (!item->Fits) {
      item->Fits = true;
      item->Enabled = item->EnabledBeforeOverflow;
    }
  }
}

void TbsSkinMainMenuBar::ComposeLook(TBitmap& bitmap) {
  FindSkinDescription();
  bitmap.SetSize(std::max(0, Width()), std::max(0, Height()));
  if (Width() <= 0 || Height() <= 0) return;
  TCanvas* c = bitmap.Canvas();
  auto* d = BarDescription();
  TBitmap* picture = d && SkinData() ? SkinData()->ActivePicture(d->PictureIndex) : nullptr;
  if (d && picture && !IsRectEmpty(d->SkinRect)) {
    // The bar's strip uses the item area's left margin and the skin's right margin as its offsets.
    BuildHorizontalStrip(d->ItemsRect.Left, d->SkinRect.Width() - d->ItemsRect.Right, &bitmap, picture, d->SkinRect,
                         Width(), Height(), false);
  } else {
    c->Brush.Color = clBtnFace;
    c->FillRect(Rect(0, 0, Width(), Height()));
  }
  Layout();
  for (auto& obj : objects_) {
    auto* item = dynamic_cast<TbsSkinMainMenuBarItem*>(obj.get());
    // Items that do not fit are not drawn.
    if (obj->Visible && (!item || item->Fits)) obj->Draw(c);
  }
  if (overflow_ && ScrollMenu) {
    const TColor color = d ? (markerHot_ ? d->TrackMarkActiveColor : d->TrackMarkColor)
                           : (markerHot_ ? clBtnText : clBtnShadow);
    // The marker is drawn only when items overflow and ScrollMenu is on; its colour follows
    // markerHot_.
    DrawArrowGlyph(c, MarkerRect(), color, 2);
  }
}

TRect TbsSkinMainMenuBar::MarkerRect() const {
  return Rect(itemArea_.Right - kMarkerWidth, itemArea_.Top, itemArea_.Right, itemArea_.Bottom);
}

void TbsSkinMainMenuBar::ShowOverflowMenu() {
  if (!skinForm_ || !mainMenu_) return;
  // The menu starts at the first item that does not fit, counted among the menu's own items
  // (the bar has no object for an invisible item).
  TMenuItem* firstHidden = nullptr;
  int fitting = 0;
  for (int i = 0; i < ObjectCount(); ++i)
    if (auto* item = Item(i)) {
      if (item->Fits) ++fitting;
      else if (!firstHidden) firstHidden = item->SourceItem();
    }
  if (!firstHidden) return;
  const TRect m = MarkerRect();
  const TPoint tl = ClientToScreen(Point(m.Left, m.Top));
  const TRect anchor = Rect(tl.X, tl.Y, tl.X + m.Width(), tl.Y + m.Height());
  TbsSkinMenu* engine = skinForm_->SkinMenu();
  skinForm_->EnterMenuMode();
  if (TMainMenu* childMenu = ActiveChildMenu()) {
    engine->ShowMergedMenu(nullptr, SkinData(), fitting, mainMenu_->Items(), childMenu->Items(), anchor, false);
  } else {
    // Invisible items have no object, so the start index is taken from the menu itself. For items
    // A, B (invisible), C, D with C the first not to fit, objects index C as 1 but the menu starts
    // at 2.
    const int start = mainMenu_->Items()->IndexOf(firstHidden);
    engine->ShowMenu(nullptr, SkinData(), start, anchor, mainMenu_->Items(), false);
  }
  // If no menu opened, the form's menu mode ends again.
  if (!engine->IsOpen()) {
    skinForm_->EndMenuMode();
    return;
  }
  // While it is open a press on the marker closes it (the bar's hook sees the press first).
  overflowOpen_ = true;
  HookKeys(true);
  engine->OnMenuClose = [this, alive = AliveToken()](TComponent*) {
    if (alive.expired()) return;
    overflowOpen_ = false;
    // The key hook stays while main menu mode still needs it.
    if (!menuMode_) HookKeys(false);
  };
}

void TbsSkinMainMenuBar::StartMorphTimer() {
  if (!morphTimer_->Enabled()) morphTimer_->SetEnabled(true);
}

bool TbsSkinMainMenuBar::MorphTimerRunning() const { return morphTimer_->Enabled(); }

void TbsSkinMainMenuBar::MorphTick() {
  bool stepped = false;
  for (auto& obj : objects_)
    if (obj->CanMorph() && obj->NeedsMorphStep()) {
      obj->MorphStep();
      stepped = true;
    }
  // The timer stops on the first tick where no object needed a step.
  if (stepped) Invalidate();
  else morphTimer_->SetEnabled(false);
}

int TbsSkinMainMenuBar::IndexOf(const TbsMenuBarObject* obj) const {
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i].get() == obj) return int(i);
  return -1;
}

// ---- mouse --------------------------------------------------------------------------------------

void TbsSkinMainMenuBar::TrackAt(TPoint p) {
  int found = -1;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (objects_[i]->Enabled && objects_[i]->Visible && PtInRect(objects_[i]->Bounds, p)) {
      found = int(i);
      break;
    }
  // In main menu mode, moving off every object keeps the hot item, so the keyboard selection and
  // drop-down stay.
  if (found < 0 && menuMode_ && hotObject_ >= 0 && Item(hotObject_)) found = hotObject_;
  // While an object holds the capture, no other object can become hot.
  if (captureObject_ >= 0 && captureObject_ != found) found = -1;
  if (found != hotObject_) {
    prevHotObject_ = hotObject_;
    hotObject_ = found;
    if (prevHotObject_ >= 0 && prevHotObject_ < ObjectCount() && Object(prevHotObject_)->Enabled) {
      // An item whose drop-down is open stays down until another item takes the drop-down.
      if (!(Item(prevHotObject_) && Object(prevHotObject_)->Pressed)) Object(prevHotObject_)->MouseLeave();
    }
    if (hotObject_ >= 0 && Object(hotObject_)->Enabled) Object(hotObject_)->MouseEnter();
  }
  // The marker's hot state is tracked separately and causes a repaint only when it changes.
  const bool onMarker = overflow_ && ScrollMenu && PtInRect(MarkerRect(), p);
  if (onMarker != markerHot_) {
    markerHot_ = onMarker;
    Invalidate();
  }
}

void TbsSkinMainMenuBar::PollMouse() {
  const TPoint p = ScreenToClient(GetCursorPos());
  // Leaving the bar without a leave message is caught here: polling stops and the hover is
  // cleared.
  if (!PtInRect(Rect(0, 0, Width(), Height()), p)) {
    hoverTimer_->SetEnabled(false);
    TrackAt(Point(-1, -1));
    return;
  }
  TrackAt(p);
}

void TbsSkinMainMenuBar::WndProc(TMessage& msg) {
  switch (msg.Msg) {
    case CM_MOUSEENTER:
      hoverTimer_->SetEnabled(true);
      break;
    case CM_MOUSELEAVE:
      TbsSkinControl::WndProc(msg);  // the bar's OnMouseLeave before its items'
      hoverTimer_->SetEnabled(false);
      TrackAt(Point(-1, -1));
      return;
    case WM_MOUSEMOVE:
      if (!hoverTimer_->Enabled()) hoverTimer_->SetEnabled(true);
      // Moving the mouse restarts polling that stopped after a missed leave.
      TrackAt(Point(LoWord(msg.LParam), HiWord(msg.LParam)));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: {
      const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
      TrackAt(p);
      // TrackAt may keep a hot item the mouse is not over, so the press is sent only when the
      // point is inside that object.
      if (hotObject_ >= 0 && PtInRect(Object(hotObject_)->Bounds, p)) {
        captureObject_ = hotObject_;
        TbsMenuBarObject* obj = Object(hotObject_);
        obj->MouseDown(p.X, p.Y, msg.Msg == WM_RBUTTONDOWN ? mbRight : mbLeft);
        // The double click is sent only if the object still exists after MouseDown, since
        // MouseDown can run code that rebuilds the row.
        if (msg.Msg == WM_LBUTTONDBLCLK && IndexOf(obj) >= 0) obj->DblClick();
      } else if (msg.Msg != WM_RBUTTONDOWN && markerHot_) {
        ShowOverflowMenu();
      }
      break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
      // The release goes to the object that took the press, even if the mouse has moved off it.
      if (captureObject_ >= 0 && captureObject_ < ObjectCount())
        Object(captureObject_)->MouseUp(p.X, p.Y, msg.Msg == WM_RBUTTONUP ? mbRight : mbLeft);
      captureObject_ = -1;
      break;
    }
    case WM_SIZE:
      Layout();
      break;
    case WM_SKINMENU_CLOSED:
      // The maximized child's system menu has closed.
      if (auto* b = Button(3)) {
        b->MenuClosed();
        // The button's hot state is cleared unless the mouse is still over it.
        if (IndexOf(b) != hotObject_) b->Hot = b->Hovered = false;
      }
      // Also ends the form's menu mode when it was entered outside main menu mode and no menu is
      // still open.
      if (skinForm_ && !menuMode_ && skinForm_->MenuOpen() && !skinForm_->SkinMenu()->IsOpen()) skinForm_->EndMenuMode();
      break;
    default:
      break;
  }
  TbsSkinControl::WndProc(msg);
}

// ---- keyboard -----------------------------------------------------------------------------------

void TbsSkinMainMenuBar::HookKeys(bool on) {
  // Installs at most one hook and removes it only if there is one; 0 means no hook.
  if (on && !keyHook_)
    keyHook_ = HookMessages([this](TControl* target, TMessage& msg) { return MenuModeHook(target, msg); });
  if (!on && keyHook_) {
    UnhookMessages(keyHook_);
    keyHook_ = 0;
  }
}

void TbsSkinMainMenuBar::EnterMainMenuMode() {
  if (!skinForm_) return;
  const bool entering = !skinForm_->MainMenuActive;
  // OnMainMenuEnter fires only on the first entry, not when the drop-down moves between items.
  if (entering && skinForm_->OnMainMenuEnter) skinForm_->OnMainMenuEnter(skinForm_);
  skinForm_->EnterMenuMode();
  skinForm_->MainMenuActive = true;
  menuMode_ = true;
  HookKeys(true);  // after the form's hook: the bar is asked first
}

void TbsSkinMainMenuBar::LeaveMainMenuMode() {
  if (!skinForm_) return;
  if (skinForm_->SkinMenu()->IsOpen()) skinForm_->SkinMenu()->CloseAll();
  if (skinForm_->MenuOpen()) skinForm_->EndMenuMode();  // the form's menu mode ends with the bar's
  LeaveMenuMode();
}

void TbsSkinMainMenuBar::EnterKeyboardMode() {
  if (!skinForm_ || objects_.empty()) return;
  int first = -1;
  for (int i = 0; i < ObjectCount() && first < 0; ++i)
    if (Usable(i) && Object(i)->Hot) first = i;
  for (int i = 0; i < ObjectCount() && first < 0; ++i)
    if (Usable(i)) first = i;
  EnterMainMenuMode();
  if (first >= 0) {
    hotObject_ = first;
    Object(first)->MouseEnter();
  }
}

void TbsSkinMainMenuBar::LeaveMenuMode() {
  HookKeys(false);
  const bool was = menuMode_;
  menuMode_ = false;
  // Only the first pressed or hot object is reset here.
  for (auto& obj : objects_)
    if (obj->Pressed || obj->Hot) {
      obj->Hot = obj->Hovered = obj->Pressed = false;
      obj->Refresh();
      break;
    }
  hotObject_ = prevHotObject_ = -1;
  if (!skinForm_) return;
  // When main menu mode was active, the form's flag is cleared, its menu mode ends and
  // OnMainMenuExit fires. Otherwise the form's menu mode ends only if the bar had been in menu
  // mode.
  if (skinForm_->MainMenuActive) {
    skinForm_->MainMenuActive = false;
    if (skinForm_->MenuOpen()) skinForm_->EndMenuMode();
    if (skinForm_->OnMainMenuExit) skinForm_->OnMainMenuExit(skinForm_);
  } else if (was && skinForm_->MenuOpen()) {
    skinForm_->EndMenuMode();
  }
}

bool TbsSkinMainMenuBar::TakeAccelerator(unsigned key) {
  if (!skinForm_ || !skinForm_->Form()->Visible() || objects_.empty()) return false;
  for (int i = 0; i < ObjectCount(); ++i) {
    auto* item = Item(i);
    // Buttons, unusable items and items whose caption's accelerator does not match the key are
    // skipped; the first match wins.
    if (!item || !Usable(i) || !IsAccel(key, item->SourceItem()->Caption)) continue;
    if (!menuMode_) EnterMainMenuMode();
    hotObject_ = i;
    if (!item->Hot && !item->Pressed) item->MouseEnter();
    // An item with subitems is not pressed again while a drop-down is already open.
    if (!item->Pressed && !(skinForm_->SkinMenu()->IsOpen() && item->SourceItem()->Count() > 0))
      item->MouseDown(0, 0, mbLeft);
    return true;
  }
  return false;
}

void TbsSkinMainMenuBar::SelectNextItem() {
  const int n = ObjectCount();
  int current = -1;
  for (int i = 0; i < n && current < 0; ++i)
    if (Usable(i) && (Object(i)->Hot || Object(i)->Pressed)) current = i;
  int next = -1;
  // Wraps around: with 5 objects and the current one at 3, it checks 4, 0, 1 and 2. With no
  // current object, the search starts at 0.
  for (int k = 1; k <= n && next < 0; ++k) {
    const int i = current < 0 ? k - 1 : (current + k) % n;
    if (i != current && Usable(i)) next = i;
  }
  if (next < 0) return;
  // A pressed current item keeps its state, and the next item's MouseEnter moves its drop-down.
  if (current >= 0 && !Object(current)->Pressed) Object(current)->MouseLeave();
  hotObject_ = next;
  Object(next)->MouseEnter();
}

void TbsSkinMainMenuBar::SelectPreviousItem() {
  const int n = ObjectCount();
  int current = -1;
  for (int i = 0; i < n && current < 0; ++i)
    if (Usable(i) && (Object(i)->Hot || Object(i)->Pressed)) current = i;
  int prev = -1;
  // Wraps around backwards: with the current one at 1 out of 5, it checks 0, 4, 3 and 2. With no
  // current object, the search starts at the last.
  for (int k = 1; k <= n && prev < 0; ++k) {
    const int i = current < 0 ? n - k : (current - k + n) % n;
    if (i != current && Usable(i)) prev = i;
  }
  if (prev < 0) return;
  if (current >= 0 && !Object(current)->Pressed) Object(current)->MouseLeave();
  hotObject_ = prev;
  Object(prev)->MouseEnter();
}

bool TbsSkinMainMenuBar::ActivateByEnter() {
  const bool menuOpen = skinForm_ && skinForm_->SkinMenu()->IsOpen();
  for (int i = 0; i < ObjectCount(); ++i) {
    auto* item = Item(i);
    if (!item) continue;
    // A pressed item without subitems runs its command, and a hot item while no menu is open is
    // pressed; Hot is cleared first.
    if ((item->Pressed && item->SourceItem()->Count() == 0) || (item->Hot && !menuOpen)) {
      item->Hot = false;
      item->MouseDown(0, 0, mbLeft);
      return true;
    }
  }
  return false;
}

void TbsSkinMainMenuBar::ItemMenuClosed() {
  // Only the first pressed object comes back up, and it becomes the hot one.
  for (auto& obj : objects_)
    if (obj->Pressed) {
      obj->Pressed = false;
      obj->Hot = true;
      hotObject_ = IndexOf(obj.get());
      obj->Refresh();
      break;
    }
}

bool TbsSkinMainMenuBar::MenuModeHook(TControl* target, TMessage& msg) {
  if (!skinForm_) return false;
  const bool press = msg.Msg == WM_LBUTTONDOWN || msg.Msg == WM_LBUTTONDBLCLK || msg.Msg == WM_RBUTTONDOWN ||
                     msg.Msg == WM_MBUTTONDOWN;
  // This is checked before the menu mode test because the overflow menu does not set menuMode_.
  // Returning true with Msg cleared swallows the message.
  if (press && overflowOpen_ && target == this && msg.Msg != WM_RBUTTONDOWN &&
      PtInRect(MarkerRect(), Point(LoWord(msg.LParam), HiWord(msg.LParam)))) {
    skinForm_->SkinMenu()->CloseAll();  // the marker's menu was open: the press closes it
    msg.Msg = 0;
    return true;
  }
  if (!menuMode_) return false;
  if (press) {
    const TPoint p = Point(LoWord(msg.LParam), HiWord(msg.LParam));
    // A press on the bar that is not on an open item's drop-down is left to the bar's own mouse
    // handling.
    if (target == this && msg.Msg != WM_RBUTTONDOWN) {
      // A press on the item whose drop-down is open closes it and ends main menu mode; the
      // item stays hot under the mouse.
      for (int i = 0; i < ObjectCount(); ++i)
        if (auto* item = Item(i); item && item->DroppedDown() && PtInRect(item->Bounds, p)) {
          LeaveMainMenuMode();
          TrackAt(p);
          msg.Msg = 0;
          return true;
        }
      return false;  // another item or object of the bar: the bar handles it
    }
    // A press elsewhere (not on a menu window) while no drop-down is open ends main menu mode
    // and goes on to its target; with a drop-down open the form's menu mode closes it.
    if (!skinForm_->SkinMenu()->IsOpen() && !dynamic_cast<TbsSkinPopupWindow*>(target)) LeaveMainMenuMode();
    return false;
  }
  if (msg.Msg != WM_KEYDOWN && msg.Msg != WM_SYSKEYDOWN) return false;
  TbsSkinMenu* engine = skinForm_->SkinMenu();
  const bool open = engine->IsOpen();
  const unsigned key = unsigned(msg.WParam);
  auto take = [&msg] {
    msg.Msg = 0;
    return true;
  };
  switch (key) {
    case VK_LEFT:
      // With a submenu open, the engine handles Left itself.
      if (open && engine->WindowCount() > 1) return false;
      SelectPreviousItem();
      return take();
    case VK_RIGHT: {
      if (open) {
        TbsSkinPopupWindow* last = engine->Window(engine->WindowCount() - 1);
        const int sel = last->Selected();
        // When the selected row of the last menu window has subitems, Right goes to the engine to
        // open them.
        if (sel >= 0 && last->Row(sel)->SourceItem()->Count() > 0) return false;
      }
      SelectNextItem();
      return take();
    }
    case VK_DOWN:
    case VK_RETURN:
      // While a drop-down is open, the engine handles Down and Enter.
      if (open) return false;
      ActivateByEnter();
      return take();
    case VK_ESCAPE:
      // With a submenu open, the engine closes only that level.
      if (open && engine->WindowCount() > 1) return false;
      if (open) engine->CloseFrom(0);  // the drop-down goes; the item stays hot in menu mode
      else LeaveMenuMode();
      return take();
    case VK_MENU:
    case VK_F10:
      if (open) engine->CloseFrom(0);
      LeaveMenuMode();
      return take();
    default:
      // Accelerators are taken only while no drop-down is open; with one open they go to the
      // engine.
      if (!open && TakeAccelerator(key)) return take();
      return false;
  }
}

bool TbsSkinMainMenuBar::AltHook(TControl* target, TMessage& msg) {
  // Alt + an item's accelerator opens that item before any shortcut of the form is looked at.
  if (msg.Msg != WM_SYSKEYDOWN || !skinForm_ || menuMode_) return false;
  const unsigned key = unsigned(msg.WParam);
  // F4, Alt itself, F10 and keys pressed without Alt are left alone.
  if (key == VK_F4 || key == VK_MENU || key == VK_F10 || !(KeyDataToShiftState(msg.LParam) & ssAlt)) return false;
  // The key is for this bar when it falls on the bar's form or on one of that form's MDI children.
  TForm* form = skinForm_->Form();
  TControl* c = target;
  while (c && c != form && c->Parent()) c = c->Parent();
  bool ours = c == form;
  for (int i = 0; !ours && c && i < form->MDIChildCount(); ++i) ours = form->MDIChildren(i) == c;
  if (!ours || !Visible()) return false;
  if (!TakeAccelerator(key)) return false;
  msg.Msg = 0;
  return true;
}
