// The skinned popup menu engine: every menu of a skinned window (system menu, caption-button
// menus, context menus, the tray menu) is drawn and driven here, never by the platform.
//
// TbsSkinMenu (one per skinned form) holds the open menu: the chain of popup windows, root first,
// each later one a submenu of the one before; the submenu delay; the notifications when the menu
// closes. TbsSkinPopupWindow lists the visible children of one TMenuItem: it sizes and places
// itself against the work area, paints itself from the skin's popup window picture (or a built-in
// look), scrolls when too tall, follows the mouse by polling (it never captures the mouse and is
// never activated) and handles the keys the form routes to it. TbsSkinMenuItem is one row.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Classes.h"
#include "Fonts.h"
#include "Graphics.h"
#include "Menus.h"
#include "Messages.h"
#include "Popup.h"
#include "Types.h"
#include "bsSkinData.h"

class TForm;
class TImageList;
class TTimer;
class TbsSkinMenu;
class TbsSkinPopupWindow;

// WM_SKINMENU_CLOSED (to the source control when its menu closes, and to the host form from
// CloseAll) and WM_SKINMENU_COMMANDDONE (to the source control after a leaf item's command ran)
// are the skin data set's messages.

// The menu's metrics, named once.
namespace bsMenuMetrics {
constexpr unsigned kSubmenuDelay = 500;  // ms a hovered parent row waits before its submenu opens
constexpr unsigned kHoverPoll = 50;      // ms between two looks at the mouse
constexpr unsigned kMorphInterval = 20;  // ms between morph steps
constexpr unsigned kScrollInterval = 100;
constexpr double kMorphStep = 0.2;
constexpr int kScrollBand = 10;  // height of each scroll marker band
constexpr int kDefaultItemHeight = 20;
constexpr int kDefaultDividerHeight = 4;
constexpr int kDefaultFrame = 2;         // built-in look: frame around the rows, each side
constexpr int kMergedDefaultFrame = 3;   // the same for a merged window
constexpr int kGlyphGap = 5;             // image width + this = glyph column
constexpr int kDefaultGlyphColumn = 19;  // glyph column without images
constexpr int kArrowColumn = 19;         // room for the submenu arrow, added to the width
constexpr int kDefaultExtra = 10;        // built-in look: added to the measured width
constexpr int kFadeStep = 3;
constexpr int kSpareWindows = 4;        // closed windows kept for reuse
constexpr std::size_t kTextWidthCache = 512;  // row texts whose widths are kept
constexpr std::size_t kRowLookCache = 256;    // composed row looks kept
constexpr int kShortcutGap = 16;         // the shortcut ends this far before the text's right edge
constexpr int kDefaultShortcutGap = 19;
}  // namespace bsMenuMetrics

// One row of a popup window.
class TbsSkinMenuItem {
 public:
  TbsSkinMenuItem(TbsSkinPopupWindow* window, TMenuItem* item, TbsDataSkinMenuItem* itemSkin);
  virtual ~TbsSkinMenuItem() = default;

  TbsSkinPopupWindow* Window() const { return window_; }
  TMenuItem* SourceItem() const { return item_; }
  bool IsDivider() const { return item_->IsLine(); }
  bool Selectable() const { return item_->Enabled && !IsDivider(); }
  bool Active() const { return Highlighted || SubmenuOpen; }
  int RowHeight() const;
  // Whether the row cross-fades between its looks (skin effects on and the description asks).
  bool CanMorph() const;
  virtual bool NeedsMorphStep();
  // One morph step toward the current state; the row is drawn on its window.
  void MorphStep();
  // Paints the row into canvas at Bounds (nothing when out of range).
  void Draw(TCanvas* canvas);
  // The same with the row's current look key (CurrentLook) already made.
  void Draw(TCanvas* canvas, const std::string& look);
  // The key of the row's look as it is now (see LookKey); empty when the look is not kept.
  std::string CurrentLook() const { return LookKey(Active()); }
  // After a state change: drawn again at once, or morphed by the window's timer.
  void Refresh();

  TRect Bounds;
  bool Highlighted = false;
  bool SubmenuOpen = false;
  bool InRange = true;
  bool KeySelected = false;
  double MorphFraction = 0;

 private:
  void DrawSkinned(TBitmap& bmp);
  void DrawDefault(TBitmap& bmp);
  void MakeStateImage(TBitmap& bmp, bool active);
  // The key of the row's look in the menu's look cache; empty when the look is not kept (drawn
  // by its owner, with an image of an image list, or half way through a morph).
  std::string LookKey(bool active) const;
  void DrawContent(TCanvas* c, const TRect& r, int glyphColumn, int shortcutGap, TColor textColor, bool builtIn,
                   bool active);

  TbsSkinPopupWindow* window_;
  TMenuItem* item_;
  TbsDataSkinMenuItem* itemSkin_;
  TBitmap* itemPicture_ = nullptr;
};

class TbsSkinPopupWindow : public TPopupWindow {
 public:
  TbsSkinPopupWindow(TbsSkinMenu* menu, TbsDataSkinPopupWindow* windowSkin);
  ~TbsSkinPopupWindow() override;

  void Show(const TRect& anchor, TMenuItem* item, bool popupUp, bool isSubmenu, int startIndex);
  void ShowMerged(const TRect& anchor, TMenuItem* first, TMenuItem* second, bool popupUp, bool isSubmenu,
                  int startIndex);
  void HandleKey(unsigned vk);

  TbsSkinMenu* Menu() const { return menu_; }
  int ItemCount() const { return int(items_.size()); }
  TbsSkinMenuItem* Row(int i) const { return items_.at(std::size_t(i)).get(); }
  int Selected() const { return selected_; }
  int FirstVisible() const { return firstVisible_; }
  int ShownCount() const { return shownCount_; }
  bool Scrolling() const { return scrolling_; }
  bool ScrollLimited() const { return scrollLimited_; }
  int ScrollDirection() const { return scrollDirection_; }
  const TRect& ItemArea() const { return itemArea_; }
  bool Skinned() const { return windowSkin_ != nullptr; }
  TbsDataSkinMenuItem* ItemSkin() const { return itemSkin_; }
  TImageList* Images() const { return images_; }
  int GlyphColumn() const { return glyphColumn_; }
  const TFont& RowFont() const { return rowFont_; }
  std::string HintText;

  // Row events (the rows and the menu use them).
  void EnterRow(TbsSkinMenuItem* row, bool viaKeyboard);
  void LeaveRow(TbsSkinMenuItem* row);
  void ClickRow(TbsSkinMenuItem* row);
  void RowChanged(TbsSkinMenuItem* row);
  // Stops the timers and hides the window (closing; the menu frees or reuses it later).
  void Close();
  // Makes a closed window new again for a description (a window is reused rather than made).
  void Reset(TbsDataSkinPopupWindow* windowSkin);
  // Whether one of the window's handlers is running (a closed window is then kept until later).
  bool Busy() const { return busy_ > 0; }

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void BuildRows(TMenuItem* first, TMenuItem* second, int startIndex, bool merged);
  void Place(const TRect& anchor, bool popupUp, bool isSubmenu);
  void Open(const TRect& anchor, bool popupUp, bool isSubmenu);
  void LayoutRows();
  void PaintWindow(TCanvas* canvas);
  void PaintBackground(TBitmap& bmp);
  void DrawMarkers(TCanvas* canvas);
  // Brings the kept window picture up to date: the frame again when it went out of date, then
  // the rows whose look is not the one drawn in their place.
  void ComposePicture();
  void ShapeWindow(int w, int h);
  void PollMouse();
  void TrackAt(TPoint p);
  void MouseUp(TPoint p, bool left);
  bool CanScrollUp() const;
  bool CanScrollDown() const;
  void StartScroll(int direction);
  void StopScroll();
  void ScrollUp(bool wrap);
  void ScrollDown(bool wrap);
  int LastPageStart() const;
  void NextRow();
  void PrevRow();
  void SelectRow(int index);
  void MorphTick();

  TbsSkinMenu* menu_;
  TbsDataSkinPopupWindow* windowSkin_ = nullptr;
  TbsDataSkinMenuItem* itemSkin_ = nullptr;
  TBitmap* framePicture_ = nullptr;
  TBitmap* frameMask_ = nullptr;
  std::vector<std::unique_ptr<TbsSkinMenuItem>> items_;
  TImageList* images_ = nullptr;
  TFont rowFont_;
  int glyphColumn_ = bsMenuMetrics::kDefaultGlyphColumn;
  int firstVisible_ = 0, shownCount_ = 0;
  bool scrolling_ = false, scrollLimited_ = false, merged_ = false;
  int scrollDirection_ = 0;
  TRect itemArea_;
  TPoint frameLT_, frameRT_, frameLB_, frameRB_;
  TPoint lastCursor_{-1, -1};
  int selected_ = -1, prevSelected_ = -1;
  bool closed_ = false;
  int busy_ = 0;
  // The whole window composed: the frame with every shown row drawn in it, kept from paint to
  // paint and from menu to menu while the window is reused. pictureValid_ is its dirty flag
  // (cleared when the rows scroll or a scrolling menu opens); pictureFrame_ names the frame it
  // was composed on (frame picture, size, scrolling, glyph column, the menu's looks
  // generation), and each row's place remembers the look drawn there, so that a paint draws
  // only the rows whose look changed (a row whose look is not kept is drawn at every paint).
  struct TDrawnRow {
    std::string look;
    TRect bounds;
  };
  TBitmap picture_;
  bool pictureValid_ = false;
  std::string pictureFrame_;
  std::vector<TDrawnRow> drawnRows_;
  // What the window's region was made for (mask picture, size, looks generation).
  std::string regionKey_;
};

class TbsSkinMenu : public TComponent {
 public:
  TbsSkinMenu(TComponent* owner, TForm* hostForm);
  ~TbsSkinMenu() override;

  // Opens a menu of item's children from startIndex on at anchor (screen coordinates: a point
  // rect for a menu at a point, else the rect of what drops the menu down). The previous menu is
  // closed first (its source control is told). Nothing opens when item has no child at or after
  // startIndex.
  void ShowMenu(TControl* source, TbsSkinData* skin, int startIndex, const TRect& anchor, TMenuItem* item,
                bool popupUp);
  // The root window lists first's children and then second's (the start index runs over both).
  void ShowMergedMenu(TControl* source, TbsSkinData* skin, int startIndex, TMenuItem* first, TMenuItem* second,
                      const TRect& anchor, bool popupUp);
  // Closes the windows from index on; index 0 closes the menu (source control told, OnMenuClose).
  void CloseFrom(int index);
  // Closes the menu and tells the host form too.
  void CloseAll();
  int IndexOfWindow(const TbsSkinPopupWindow* window) const;
  int WindowCount() const { return int(windows_.size()); }
  TbsSkinPopupWindow* Window(int i) const { return windows_.at(std::size_t(i)); }
  // The key goes to the last open window.
  void HandleKey(unsigned vk);

  bool IsOpen() const { return isOpen_; }
  TForm* HostForm() const { return hostForm_; }
  TbsSkinData* MenuSkin() const { return menuSkin_; }
  const TRect& ScreenArea() const { return screenArea_; }
  bool FirstWindow() const { return firstWindow_; }

  bool UseSkinFont = true;
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h) { if (h > 0) itemHeight_ = h; }
  TFont ItemFont;
  int MaxMenuItemsInWindow = 0;
  bool AlphaBlend = false;
  bool AlphaBlendAnimation = false;
  int AlphaBlendValue = 150;
  // Fired once when the menu closes, then cleared.
  TNotifyEvent OnMenuClose;

  void Notification(TComponent* component, TOperation operation) override;

  // Used by the windows.
  void OpenSubmenu(TbsSkinPopupWindow* parent, TbsSkinMenuItem* row);
  void ItemEvent(TbsSkinPopupWindow* window, TbsSkinMenuItem* row, bool viaKeyboard, bool click);
  void CancelPending(TbsSkinMenuItem* row);
  // The width of a row's text in a font; measured once per font and text.
  int TextWidth(const TFont& font, const std::string& text);
  // Composed row looks, by everything a look is made of (see TbsSkinMenuItem::Draw). A skin
  // change marks them stale (the form tells the menu); they are then dropped at the next use.
  const TBitmap* FindLook(const std::string& key);
  void KeepLook(const std::string& key, const TBitmap& look);
  void InvalidateLooks() {
    looksValid_ = false;
    ++looksGeneration_;
  }
  // Changes whenever the kept looks go stale (the windows' kept pictures and regions read it).
  unsigned LooksGeneration() const { return looksGeneration_; }

 private:
  void BeginShow(TControl* source, TbsSkinData* skin);
  TbsSkinPopupWindow* NewWindow();
  void SubmenuTimerTick();
  void FreeClosed();
  void SendClosed(TControl* target, unsigned msg);

  TForm* hostForm_;
  std::vector<TbsSkinPopupWindow*> windows_;
  std::vector<TbsSkinPopupWindow*> closed_;  // hidden, kept or freed at the next chance (never in their own handler)
  std::vector<TbsSkinPopupWindow*> spare_;   // hidden windows kept for the next menus
  TTimer* submenuTimer_;
  TbsSkinMenuItem* pendingItem_ = nullptr;
  TControl* source_ = nullptr;
  TControl* commandTarget_ = nullptr;
  TRect screenArea_;
  bool isOpen_ = false;
  bool firstWindow_ = false;
  TbsSkinData* menuSkin_ = nullptr;
  int itemHeight_ = bsMenuMetrics::kDefaultItemHeight;
  // Widths of row texts by font and text. Holds no state of the skin, so it needs no dirty flag;
  // it is emptied when it grows past its bound.
  std::unordered_map<std::string, int> textWidths_;
  TFont widthFont_;           // the font last measured in, and its part of the keys
  std::string widthFontKey_;
  TBitmap measure_;
  std::map<std::string, TBitmap> rowLooks_;
  bool looksValid_ = true;
  unsigned looksGeneration_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
