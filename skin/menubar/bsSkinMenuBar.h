// The main menu bar: the top-level items of a main menu laid out in a row, drawn from the skin's
// "mainmenubar" description (or a plain look), with drop-downs through the skinned form's menu
// engine and main menu mode driven by the mouse and the keyboard (Alt, F10, arrows, accelerators).
//
// The bar's parts are objects of one family (TbsMenuBarObject): one per top-level item. Their
// Bounds are the one geometry that both painting and hit testing read; Layout() computes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Menus.h"
#include "bsSkinCtrls.h"
#include "bsSkinForm.h"

class TbsSkinMainMenuBar;
class TTimer;

namespace bsMenuBarMetrics {
constexpr int kPlainMargin = 2;         // item area inset without a description
constexpr int kPlainItemExtra = 12;     // added to the text width of a plain item
constexpr int kSkinnedTextExtra = 2;    // added to the text width of a skinned item
constexpr int kMarkerWidth = 5;         // the overflow marker at the right end of the item area
constexpr int kButtonGap = 2;           // between an MDI child button and its neighbours
constexpr int kDefaultHeight = 22;
constexpr unsigned kHoverPoll = 50;     // ms between two looks at the mouse
constexpr unsigned kMorphInterval = 20;  // ms between two morph steps
constexpr double kMorphStep = 0.2;      // how far one step takes an object toward its state
}  // namespace bsMenuBarMetrics

// Base of the bar's objects. An object that can morph changes between its normal and hot looks
// in steps of the bar's morph timer; MorphFraction runs from 0 (normal) to 1 (hot).
class TbsMenuBarObject {
 public:
  explicit TbsMenuBarObject(TbsSkinMainMenuBar* bar) : Bar(bar) {}
  virtual ~TbsMenuBarObject() = default;
  virtual void Draw(TCanvas* canvas) {}
  virtual void MouseDown(int x, int y, TMouseButton button) {}
  virtual void MouseUp(int x, int y, TMouseButton button) {}
  virtual void DblClick() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Not at the end of its change toward its state (hot or not).
  virtual bool NeedsMorphStep() const;

  // Morphing is on in the description, the skin's effects are on and there is a hot look.
  bool CanMorph() const;
  // One step toward the state.
  void MorphStep();
  // With morphing the bar's morph timer takes the object toward its state; otherwise it is
  // drawn at once.
  void Refresh();
  // The change between the two looks is under way.
  bool Morphing() const { return CanMorph() && !(Hot ? MorphFraction >= 1 : MorphFraction <= 0); }

  TbsSkinMainMenuBar* Bar;
  std::string IDName;
  TBitmap* ObjectPicture = nullptr;
  TRect NormalRect, HotRect, PressedRect;  // in ObjectPicture
  TRect Bounds;
  bool Hovered = false, Hot = false, Pressed = false;
  bool Enabled = true, Visible = true;
  bool MorphOn = false;
  TbsMorphKind MorphKind = mkDefault;
  double MorphFraction = 0;

 protected:
  // Takes the picture and the three rectangles of a description (none: plain).
  void TakeSkin(const TbsDataSkinObject* skin, const TRect& pressed);
};

// One top-level menu item.
class TbsSkinMainMenuBarItem : public TbsMenuBarObject {
 public:
  TbsSkinMainMenuBarItem(TbsSkinMainMenuBar* bar, TMenuItem* item, TbsDataSkinMainMenuItem* skin);
  void Draw(TCanvas* canvas) override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseEnter() override;
  void MouseLeave() override;

  TMenuItem* SourceItem() const { return item_; }
  bool Skinned() const { return skin_ != nullptr; }
  // With its drop-down open, the next press on it closes the drop-down.
  bool DroppedDown() const { return Pressed && item_->Count() > 0; }
  bool Fits = true;
  bool EnabledBeforeOverflow = true;
  // The width this item takes in the row (its text measured in the item font).
  int LayoutWidth() const;
  // Opens the item's drop-down (pressed) or releases it.
  void Press();
  void Release();

 private:
  enum class Look { Normal, Hot, Pressed };
  // The item's image in one state, at its size.
  void StateImage(TBitmap& bmp, Look look) const;
  TMenuItem* item_;
  TbsDataSkinMainMenuItem* skin_;
};

// One of the four buttons of a maximized MDI child (command: 0 close, 1 restore, 2 minimize,
// 3 system menu).
class TbsSkinMainMenuBarButton : public TbsMenuBarObject {
 public:
  TbsSkinMainMenuBarButton(TbsSkinMainMenuBar* bar, int command, TbsDataSkinMainMenuBarButton* skin);
  void Draw(TCanvas* canvas) override;
  void MouseDown(int x, int y, TMouseButton button) override;
  void MouseUp(int x, int y, TMouseButton button) override;
  void DblClick() override;
  void MouseEnter() override;
  void MouseLeave() override;

  int ButtonCommand() const { return command_; }
  bool Skinned() const { return skin_ != nullptr; }
  // The skin's size of the button (empty without a skin).
  TRect SkinRect() const { return skin_ ? skin_->SkinRect : TRect{}; }
  // Runs the command on the maximized child.
  void Act();
  // The system menu that this button opened has closed.
  void MenuClosed();

 private:
  void CopyPart(TBitmap& target, const TRect& source) const;
  int command_;
  TbsDataSkinMainMenuBarButton* skin_;
};

class TbsSkinMainMenuBar : public TbsSkinControl, public TbsMainMenuClient {
 public:
  explicit TbsSkinMainMenuBar(TComponent* owner);
  ~TbsSkinMainMenuBar() override;

  bool ScrollMenu = true;
  bool UseSkinFont = true;
  const TFont& DefItemFont() const { return defItemFont_; }
  void SetDefItemFont(const TFont& font);
  // The size without a skin description (values above 0 only).
  int DefaultWidth() const { return defaultWidth_; }
  void SetDefaultWidth(int v);
  int DefaultHeight() const { return defaultHeight_; }
  void SetDefaultHeight(int v);
  bool PopupToUp = false;
  TbsSkinForm* SkinForm() const { return skinForm_; }
  void SetSkinForm(TbsSkinForm* form);
  TMainMenu* MainMenu() const { return mainMenu_; }
  void SetMainMenu(TMainMenu* menu);
  std::function<void(TMenuItem*)> OnItemMouseEnter, OnItemMouseLeave;

  // State.
  int ObjectCount() const { return int(objects_.size()); }
  TbsMenuBarObject* Object(int i) const { return objects_.at(std::size_t(i)).get(); }
  TbsSkinMainMenuBarItem* Item(int i) const { return dynamic_cast<TbsSkinMainMenuBarItem*>(Object(i)); }
  bool MenuMode() const { return menuMode_; }
  bool Overflow() const { return overflow_; }
  int HotObject() const { return hotObject_; }
  const TRect& ItemArea() const { return itemArea_; }
  // The skinned description in use (nullptr: the plain look).
  TbsDataSkinMainMenuBar* BarDescription() const;

  // Builds the objects again from the main menu and the skin (and the active MDI child's menu).
  void Rebuild() override;
  // A maximized MDI child's buttons come into the bar, or go when none is maximized any more.
  void ChildMaximized() override;
  void ChildRestored() override;
  bool ChildButtonsShown() const { return childButtonsShown_; }
  bool ChildMenuMerged() const { return childMenuMerged_; }
  int ButtonCount() const { return buttonCount_; }
  TbsSkinMainMenuBarButton* Button(int command) const;
  // The skinned form of the first maximized MDI child of the bar's form (nullptr: none).
  TbsSkinForm* MaximizedChild() const;
  // Places the objects at the current size (the geometry painting and hit testing read).
  void Layout();
  // Main menu mode with the keyboard (TbsMainMenuClient).
  void EnterKeyboardMode() override;
  void LeaveMenuMode() override;
  bool TakeAccelerator(unsigned key);
  void SelectNextItem();
  void SelectPreviousItem();
  bool ActivateByEnter();
  void ItemMenuClosed();

  // The overflow marker: its rectangle (the strip at the right end of the item area), whether
  // the mouse is on it, and the menu of the items that do not fit that a press on it opens.
  TRect MarkerRect() const;
  bool MarkerHot() const { return markerHot_; }
  void ShowOverflowMenu();
  // The morph timer steps every object that is changing its look (running while one is).
  void StartMorphTimer();
  bool MorphTimerRunning() const;

  void ComposeLook(TBitmap& bitmap) override;
  void FindSkinDescription() override;
  void ApplySkinChange() override;
  void SetBounds(int left, int top, int width, int height) override;
  void Notification(TComponent* component, TOperation operation) override;

  // Used by the objects.
  TFont ItemFont(const TbsDataSkinMainMenuItem* skin) const;
  int MeasureText(const TFont& font, const std::string& text) const;
  // The bar and its form enter main menu mode (OnMainMenuEnter fires when the form was not in
  // it yet; the form's menu mode, MainMenuActive, the bar's key hook).
  void EnterMainMenuMode();
  // The form leaves main menu mode: open menus close, the form's menu mode ends, the bar leaves
  // its menu mode.
  void LeaveMainMenuMode();
  void ObjectChanged() { Invalidate(); }
  // The object is one of the bar's now.
  bool Owns(const TbsMenuBarObject* obj) const { return IndexOf(obj) >= 0; }
  // Expires when the bar goes (for handlers that outlive it).
  std::weak_ptr<int> AliveToken() const { return alive_; }
  bool Usable(int i) const;

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void TrackAt(TPoint p);
  void PollMouse();
  void HookKeys(bool on);
  bool MenuModeHook(TControl* target, TMessage& msg);
  void MorphTick();
  bool AltHook(TControl* target, TMessage& msg);
  int IndexOf(const TbsMenuBarObject* obj) const;
  void CreateButtons();
  void EnableButtons();
  // The main menu of the bar form's active MDI child (nullptr: none).
  TMainMenu* ActiveChildMenu() const;
  bool childButtonsShown_ = false;
  bool childMenuMerged_ = false;
  int buttonCount_ = 0;

  std::vector<std::unique_ptr<TbsMenuBarObject>> objects_;
  TbsSkinForm* skinForm_ = nullptr;
  TMainMenu* mainMenu_ = nullptr;
  TFont defItemFont_;
  int defaultWidth_ = 0;
  int defaultHeight_ = bsMenuBarMetrics::kDefaultHeight;
  bool menuMode_ = false;
  bool overflow_ = false;
  int hotObject_ = -1, prevHotObject_ = -1, captureObject_ = -1;
  TRect itemArea_;
  bool markerHot_ = false;
  bool overflowOpen_ = false;  // the marker's menu is open
  TTimer* hoverTimer_ = nullptr;
  TTimer* morphTimer_ = nullptr;
  int keyHook_ = 0, altHook_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
