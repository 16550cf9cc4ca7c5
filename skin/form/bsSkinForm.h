// The skinned form: a component dropped on a form that takes over the form's message handler
// and gives it a frame drawn from a skin data set (caption, borders, client background), with
// the frame's hit testing, its client area and its window shape. Without a loaded skin it draws
// a plain default frame of its own (3-pixel border, 19-pixel caption), so the form behaves the
// same with or without a skin.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Forms.h"
#include "Graphics.h"
#include "Messages.h"
#include "Types.h"
#include "bsSkinData.h"
#include "bsSkinFormGeometry.h"
#include "bsSkinFormObjects.h"

class TbsSkinHint;
struct TbsFrameStripSizes;
class TbsTrayIcon;
class TMDIClient;
class TbsSkinPopupMenu;

// Caption buttons and system-menu items a skinned form allows: biSystemMenu, biMinimize and
// biMaximize of the platform's border icons, plus these two.
enum TbsBorderIcon : unsigned { biRollUp = 16, biMinimizeToTray = 32 };
using TbsBorderIcons = unsigned;

// Frame parts that the skinned form handles itself (buttons and plain frame).
constexpr int HTOBJECT = 19;

// What a skinned control offers the form when a skin data set changes: the set it uses, and the
// two steps of the change (before the load, after it).
class TbsSkinMenu;
class TMenuItem;
class TPopupMenu;

class TbsSkinChangeClient {
 public:
  virtual ~TbsSkinChangeClient() = default;
  virtual TbsSkinData* SkinChangeData() const = 0;
  virtual void PrepareSkinChange() = 0;
  virtual void ApplySkinChange() = 0;
};

// What a main menu bar offers its skinned form: the menu key (Alt alone, F10) starts keyboard
// menu mode on the bar, and the end of the form's menu mode ends the bar's.
class TbsMainMenuClient {
 public:
  virtual ~TbsMainMenuClient() = default;
  virtual void EnterKeyboardMode() = 0;
  virtual void LeaveMenuMode() = 0;
  // An MDI child of the form was maximized, or restored or minimized from maximized.
  virtual void ChildMaximized() {}
  virtual void ChildRestored() {}
  // The active MDI child changed (its menu merges into the bar).
  virtual void Rebuild() {}
};

// What an MDI tabs bar offers the skinned forms: the children add and remove their tabs, and
// activation changes mark the active one.
class TbsMDITabsClient {
 public:
  virtual ~TbsMDITabsClient() = default;
  virtual void AddTab(TForm* child) = 0;
  virtual void RemoveTab(TForm* child) = 0;
  virtual void UpdateActiveTab() = 0;
  // The child's caption changed: its tab is drawn again.
  virtual void DrawTab(TForm* child) {}
};

class TbsSkinForm : public TComponent {
 public:
  // The owner must be a form (EInvalidCast otherwise).
  explicit TbsSkinForm(TComponent* owner);
  ~TbsSkinForm() override;

  // ---- Published properties ----
  TbsSkinData* SkinData() const { return skinData_; }
  void SetSkinData(TbsSkinData* data);
  TbsSkinData* MenusSkinData() const { return menusSkinData_; }
  void SetMenusSkinData(TbsSkinData* data);
  int ClientWidth = 0;
  int ClientHeight = 0;
  TBitmap LogoBitMap;
  bool LogoBitMapTransparent = false;
  bool UseFormCursorInNCArea = false;
  bool HideCaptionButtons = false;
  bool ShowIcon() const { return showIcon_; }
  void SetShowIcon(bool v);
  TbsBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TbsBorderIcons icons);
  const TFont& DefCaptionFont() const { return defCaptionFont_; }
  void SetDefCaptionFont(const TFont& f);
  const TFont& DefInActiveCaptionFont() const { return defInActiveCaptionFont_; }
  void SetDefInActiveCaptionFont(const TFont& f);
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
  bool MaximizeOnFullScreen = false;
  bool Magnetic = false;
  int MagneticSize = 5;
  bool AlphaBlend = false;
  bool AlphaBlendAnimation = false;
  int AlphaBlendValue = 200;
  bool AlwaysMinimizeToTray = false;
  bool AlwaysShowInTray = false;
  bool UseDefaultSysMenu = true;
  bool ShowObjectHint = false;
  bool UseDefaultObjectHint = true;
  bool UseSkinFontInMenu = true;
  int MaxMenuItemsInWindow() const { return maxMenuItemsInWindow_; }
  void SetMaxMenuItemsInWindow(int v) { if (v >= 0) maxMenuItemsInWindow_ = v; }
  int DefMenuItemHeight() const { return defMenuItemHeight_; }
  void SetDefMenuItemHeight(int v) { if (v >= 1) defMenuItemHeight_ = v; }
  TFont DefMenuItemFont;
  bool MenusAlphaBlend = false;
  bool MenusAlphaBlendAnimation = false;
  int MenusAlphaBlendValue = 200;

  // ---- Events ----
  TNotifyEvent OnChangeSkinData;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeActivate;
  TbsMouseDownEvent OnMouseDownEvent;
  TbsMouseUpEvent OnMouseUpEvent;
  TbsMouseMoveEvent OnMouseMoveEvent;
  TbsMouseEnterEvent OnMouseEnterEvent;
  TbsMouseLeaveEvent OnMouseLeaveEvent;
  TbsPaintEvent OnPaintEvent;
  TbsActivateCustomObjectEvent OnActivateCustomObject;
  TNotifyEvent OnChangeRollUpState;
  TNotifyEvent OnMinimizeToTray;
  TNotifyEvent OnRestoreFromTray;

  // ---- State ----
  TForm* Form() const { return form_; }
  bool Skinned() const { return skinned_; }
  std::vector<std::unique_ptr<TbsActiveSkinObject>> FrameObjects;
  bool NCActive = false;
  bool InSizeMove = false;
  bool FullWindowDrag = false;
  bool ChangingSkin = false;
  bool RolledUp = false;
  bool Minimized = false;
  bool Maximized = false;
  bool RolledUpWhileMaximized = false;
  int HeightBeforeRollUp = 0;
  // Window rectangle to return to; empty while the window is in its normal state.
  TRect RestoreBounds;
  // The object under the mouse and the one holding the mouse (-1: none).
  int HotObject() const { return hotObject_; }
  int CapturedObject() const { return capturedObject_; }

  // The frame geometry of the current size, skin and objects (made again when one changed).
  const TbsSkinFormGeometry& Geometry();
  // Marks the geometry (and the frame cache built on it) out of date.
  void InvalidateGeometry();
  // Marks the kept frame strips out of date: the next paint composes them again.
  void InvalidateFrameStrips() { stripsValid_ = false; }
  bool HasWindowRegion() const { return hasRegion_; }

  // ---- Operations ----
  // The form's message handler while attached.
  void SkinWindowProc(TMessage& msg);
  const TWndMethod& PreviousWindowProc() const { return previousWindowProc_; }
  void ApplySkin();
  void RefreshActivation(bool repaint);
  bool IsFormActive() const;
  void NudgeWidth();

  void PaintSkinnedFrame();
  void PaintDefaultFrame();
  void PaintClientBackground(TCanvas* canvas);
  int MinTrackWidth() const;
  int MinTrackHeight() const;
  int MaxTrackWidth() const;
  int MaxTrackHeight() const;
  // The client rectangle (window coordinates) for a window of the given size.
  TRect ClientRectForSize(int width, int height);
  // The hit code of a point in window coordinates (what WM_NCHITTEST answers for it).
  int HitTestAt(int x, int y);
  // The window region from the skin's mask for the current size (none without a mask).
  void BuildWindowRegion();
  // A window point lies inside the mask's solid part.
  bool IsInsideMask(int x, int y) const;
  // A screen point of a non-client message in window coordinates.
  TPoint ScreenToWindow(TPoint screen) const;

  // Caption objects: build the skin's objects (or the default buttons), apply the border icons,
  // track the hot object, route the frame's mouse messages.
  void BuildFrameObjects();
  void CreateDefaultButtons();
  void ApplyButtonVisibility();
  void LoadDefaultHints();
  // The hover test at a window point: the object under it becomes the hot object.
  void TestHotObject(int x, int y, bool inFrame);
  void ResetObjectStates();
  // Repaints one object straight onto the window picture (redraw flag set).
  void RedrawObject(TbsActiveSkinObject* obj);
  // The three timers (platform timers): hover tracking, morph steps, animation frames (periods in
  // bsFormMetrics).
  void StartHoverTimer();
  void StartMorphTimer();
  void StartFrameTimer();
  bool HoverTimerActive() const;
  bool MorphTimerActive() const;
  bool FrameTimerActive() const;
  void StopTimers();
  // No object is hot or holds the mouse; hover tracking stops until the mouse comes back.
  void ClearHotObject();
  // Runs a caption button's command (close, maximize, minimize, roll-up, tray).
  void RunObjectCommand(int command);
  // Opens a button's or animation's menu under screenRect. This is where the skinned menu engine
  // plugs in; until it exists no menu opens and the result is false.
  bool ShowObjectMenu(TbsActiveSkinObject* obj, TComponent* menu, const TRect& screenRect);
  // The system menu at a screen point (the same hook); false while there is no menu engine.
  bool ShowSystemMenuAt(TPoint screen);
  // When the menus close: the first pressed button with a menu is released, or else the first
  // animation whose menu is shown plays back to its first frame.
  void ReleaseMenuObject();
  // The menu engine of this window, and menu mode: while a skinned menu opened from this window
  // is on screen, the form takes every key press (the menu's keys) and the wheel before any
  // control does.
  TbsSkinMenu* SkinMenu() const { return skinMenu_; }
  void EnterMenuMode();
  void EndMenuMode();
  bool MenuOpen() const { return menuOpen_; }
  TNotifyEvent OnSkinMenuOpen;
  TNotifyEvent OnSkinMenuClose;
  // The main menu bar of the form (set by the bar itself; cleared when it goes).
  TbsMainMenuClient* MainMenuBar = nullptr;
  // The MDI tabs bar of an MDI main form (set by the bar itself; cleared when it goes).
  TbsMDITabsClient* MDITabsBar = nullptr;
  // Fired when the form enters main menu mode (a drop-down of the bar, or the menu key).
  TNotifyEvent OnMainMenuEnter;
  // Main menu mode: the main menu bar is in menu mode (set and cleared by the bar, which fires
  // OnMainMenuExit when it clears it; EndMenuMode leaves it through the bar's LeaveMenuMode).
  bool MainMenuActive = false;
  TNotifyEvent OnMainMenuExit;
  // The items shown as the system menu (the form's own, rebuilt for the window's state, or those
  // of SystemMenu).
  TMenuItem* SystemMenuItems();
  // The menu a system-menu button opens: SystemMenu, or the form's own system menu.
  TComponent* SystemMenuSource() const;
  // The system menu that the system-menu button attaches (none until the menus exist).
  // A popup menu (TPopupMenu) whose items replace the system menu's.
  TComponent* SystemMenu = nullptr;
  // The object's rectangle in screen coordinates (for menus opened under it).
  TRect ObjectScreenRect(const TbsActiveSkinObject* obj) const;

  // ---- Window behaviour ----
  TWindowState SkinWindowState() const {
    return Maximized ? wsMaximized : Minimized ? wsMinimized : wsNormal;
  }
  void SetSkinWindowState(TWindowState state);
  // The skinned form attached to a form (the first among its components), or nullptr.
  static TbsSkinForm* SkinFormOf(const TForm* form);
  // Where the form goes when minimized: for an MDI child a row from the bottom-left corner of
  // MDIClientArea upwards, for any other form from the bottom-left corner of the work area.
  TPoint FindMinimizedSlot();
  // ---- MDI ----
  // MDI main form: one of its children is maximized (its caption then reads
  // "caption - [child caption]").
  bool HasMaximizedChild = false;
  // The skinned form of the application's main form's maximized child: the active child when it
  // is maximized, else the first maximized one; nullptr when none is.
  static TbsSkinForm* FindMaximizedChild();
  // The area of the application's main form that its MDI children share (its client less its
  // visible aligned bars), in the MDI client's coordinates.
  static TRect MDIClientArea();
  // MDI main form: WM_SKINFORM_FITMDICHILD to every child (a maximized one fits MDIClientArea
  // again), then every minimized child to its minimized slot. Runs when the MDI client changes
  // size and after a skin change.
  void RefitChildren();
  void SetRolledUp(bool value);
  // Caption double-click: restore, maximize, or roll up / down.
  void CaptionDoubleClick();
  // A window about to show keeps its designed position, moved (and, larger than the work area,
  // sized) into the work area of its monitor (an MDI child: into MDIClientArea) so that its
  // caption and buttons are on screen.
  void KeepOnWorkArea();
  // Moves left/top to an edge of the work area when closer than MagneticSize.
  void SnapToEdges(int& left, int& top);
  // ---- Tray and hints ----
  // The tray icon used for minimizing to the tray. Assigning one hides it unless
  // AlwaysShowInTray, clears its MinimizeToTray flag and makes TrayRestore its double click when
  // it has none. Cleared when the icon is destroyed.
  TbsTrayIcon* TrayIcon() const { return trayIcon_; }
  void SetTrayIcon(TbsTrayIcon* icon);
  // Hides the application into the tray (the icon shows) / brings it back (the icon hides unless
  // AlwaysShowInTray). Nothing without a tray icon.
  void TrayMinimize();
  void TrayRestore();
  // The tray menu (made on first use, owned by the form): Restore (TrayRestore), a divider,
  // Close (asks the form to close). A tray icon without a menu of its own gets it.
  TbsSkinPopupMenu* TrayMenu();
  // The hint component that shows the caption objects' hints while ShowObjectHint is on.
  TbsSkinHint* SkinHint() const { return skinHint_; }
  void SetSkinHint(TbsSkinHint* hint);
  void SetAlphaBlend(bool value);
  void SetAlphaBlendValue(int value);
  // Every alpha value set on the window, in order (for watching the fade-in).
  std::function<void(int alpha)> OnAlphaChanged;
  // The caption text: the form's caption.
  std::string CaptionText() const;
  // The small caption icon (form's window icon, else the application's, else a default one),
  // made once on first use.
  const TBitmap& SmallIcon();

  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool ToolWindow() const;
  bool ObjectHintsOn() const { return ShowObjectHint && skinHint_ != nullptr; }
  TbsTrayIcon* trayIcon_ = nullptr;
  bool trayRestoreIsDblClick_ = false;  // the icon's double click is TrayRestore, set here
  TbsSkinPopupMenu* trayMenu_ = nullptr;
  TbsSkinHint* skinHint_ = nullptr;
  // MDI (bsSkinFormMdi): an MDI child's state goes through its MDI client; a maximized child
  // has no frame (the whole window is client) and the main form's menu bar is told.
  bool SetMDIChildState(TWindowState state);
  void MDIMessage(TMessage& msg);
  // A child's tab, window-menu item and maximized state go with its skinned form.
  void MDIChildGone();
  // An MDI child follows its MDI client's state for it: the client may maximize, restore or
  // minimize it behind this form's back (another child maximized, the activation carrying the
  // maximized state, tiling). The flags take the client's state and the main form hears of it.
  void FollowMDIState();
  // A child that has just been minimized moves to its minimized slot, at the frame's size; true
  // when it moved.
  bool PlaceMinimizedChild();
  TPoint FindMDIMinimizedSlot();
  // The main form's window-menu items of the children.
  void AddWindowMenuItem();
  void RemoveWindowMenuItem();
  void CheckWindowMenuItems();
  // The MDI client of an MDI main form, whose WM_SIZE refits the children.
  void HookMDIClient();
  // The MDI client's background: the skin's MDI picture tiled, else the form's client
  // background; without a skin the application work space colour; the logo over it.
  void PaintMDIClientBackground(TCanvas* canvas);
  TMDIClient* hookedClient_ = nullptr;
  TWndMethod previousClientProc_;
  bool minimizedSlotPending_ = false;
  // A maximized MDI child has no frame: the MDI client fits it to its area, its whole window is
  // client and its buttons are on the main form's menu bar.
  bool MaximizedMDIChild() const;
  void UpdateFrame();
  int HitTestSkinned(const TbsSkinFormGeometry& g, int x, int y);
  int HitTestDefault(const TbsSkinFormGeometry& g, int x, int y);
  void RouteFrameMouse(TMessage& msg);
  // The frame size the geometry is made for (the window's, or the size a live resize proposes).
  void SetFrameSize(int width, int height);
  void RepaintFrame();
  void RepaintForm();
  void SkinChangeBegin(TbsSkinData* data);
  void SkinChanged(TbsSkinData* data);
  // Draws the visible caption objects onto a canvas holding the top strip at topAt and the bottom
  // strip at bottomAt (the strips' heights given; a height of 0 leaves that strip out).
  void DrawFrameObjects(const TbsSkinFormGeometry& g, TCanvas* canvas, TPoint topAt, TPoint bottomAt, int topHeight,
                        int bottomHeight);
  void DrawLogo(TCanvas* canvas, int clientWidth, int clientHeight);
  // The default frame onto a canvas lying where the window does (the caption text left out when
  // withText is false), and its caption text onto a canvas lying where the caption bitmap does, at
  // scale device pixels per pixel (bw x dch the caption bitmap, L and R the band's margins in it).
  void DrawDefaultFrame(TCanvas* canvas, const TbsSkinFormGeometry& g, bool withText);
  void DrawDefaultCaptionText(TCanvas* canvas, int bw, int dch, int L, int R, double scale);
  // The default frame again in device pixels at a ratio other than 1, for the window to show.
  void PaintDefaultDeviceFrame(const TbsSkinFormGeometry& g, double ratio);
  // One default button again in the default frame in device pixels (the whole frame again when
  // the window's device frame is not the current one).
  void PaintDefaultObjectInDevice(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g, double ratio);
  // The strips and the caption objects into the window picture; a pair new at this size is
  // composed straight into it.
  void PaintWindowFrame(const TbsSkinFormGeometry& g, const TbsSkinData& d, bool topBottomNew, bool sidesNew);
  // Composes the strips asked for (null: not) at the strips' size from the picture's copy.
  void ComposeStrips(TBitmap* left, TBitmap* top, TBitmap* right, TBitmap* bottom);
  // Composes a pair or both straight into the window picture where they show.
  void ComposeStripsInto(TBitmap& win, const TbsFrameStripSizes& sizes, bool topBottom, bool sides);
  // Fills the kept strips of the pairs asked for when they do not hold the current size's pixels.
  void KeepStrips(bool topBottom, bool sides);
  // The frame again in device pixels at a ratio other than 1, for the window to show.
  void PaintDeviceFrame(const TbsSkinFormGeometry& g, TBitmap* source, double ratio);
  void RedrawObjectInWindow(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g);
  // One object in device pixels over the strip under it, and where it goes (at); empty for an
  // object not shown.
  TBitmap DeviceObjectPiece(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g, double ratio, TPoint& at);
  void HandleNCCalcSize(TMessage& msg);
  void HandleNCHitTest(TMessage& msg);
  void Press(TMouseButton button, int x, int y);
  void Release(TMouseButton button, int x, int y);
  void SetAlpha(int alpha);
  void SetLayered(bool on);
  bool layered_ = false;
  void AlphaTimer();
  void HoverTimerTick();
  void MorphStepTimerTick();
  void FrameStepTimerTick();
  // The alpha of the running fade-in (0 while none runs).
  int fadeAlpha_ = 0;
  TBitmap smallIcon_;
  bool smallIconMade_ = false;

  TForm* form_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  TbsSkinFormGeometry geometry_;
  bool geometryValid_ = false;
  bool geometryToolWindow_ = false;
  int hotObject_ = -1, previousHotObject_ = -1, capturedObject_ = -1;
  // Mask strips of the current size (the window region and the mask hit test read them).
  TBitmap maskStripTop_, maskStripBottom_, maskStripLeft_, maskStripRight_;
  // Off-screen frame strips of the last skinned paint, kept while size, picture and skin stay.
  TBitmap stripTop_, stripBottom_, stripLeft_, stripRight_;
  TWndMethod previousWindowProc_;
  TbsSkinData* skinData_ = nullptr;
  TbsSkinData* menusSkinData_ = nullptr;
  bool skinned_ = false;
  bool showIcon_ = false;
  TbsBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize | biRollUp;
  TFont defCaptionFont_;
  TFont defInActiveCaptionFont_;
  int maxMenuItemsInWindow_ = 0;
  int defMenuItemHeight_ = 20;
  bool hasRegion_ = false;
  // The dirty flag of the kept strips, and the picture they were composed from.
  bool stripsValid_ = false;
  const TBitmap* stripsSource_ = nullptr;
  int stripsWidth_ = 0, stripsHeight_ = 0;
  // Whether the kept strip bitmaps hold the pixels of the current strips (a pair composed straight
  // into the window picture is kept only when a later paint needs it), and a stamp of the edges'
  // pixels, changed whenever they are composed anew.
  bool topBottomKept_ = false, sidesKept_ = false;
  unsigned sidesStamp_ = 0;
  // What the window picture holds of the last plain paint: the edges, composed with sidesStamp
  // below a top strip of height top, the right one at rightX; valid while its serial shows that
  // nothing else drew on it since.
  struct THeldEdges {
    bool valid = false;
    unsigned serial = 0, sidesStamp = 0;
    int top = 0, rightX = 0;
  };
  THeldEdges held_;
  // The picture the strips come from, in the strips' format (made again when the picture or the
  // skin changes).
  TBitmap sourceCopy_;
  const TBitmap* sourceCopyOf_ = nullptr;
  // The picture scaled to the device ratio (made again when the picture, the skin or the ratio
  // changes).
  TBitmap devicePicture_;
  const TBitmap* devicePictureOf_ = nullptr;
  double devicePictureRatio_ = 0;
  TTimer* hoverTimer_ = nullptr;
  TTimer* morphStepTimer_ = nullptr;
  TTimer* frameStepTimer_ = nullptr;
  // Menus (bsSkinFormMenus).
  bool MenuCancelPreStep(unsigned msg);
  bool MenuHook(TMessage& msg);
  void KeyMenu(int key);
  void ForwardMenuSettings();
  TbsSkinMenu* skinMenu_ = nullptr;
  TPopupMenu* ownSystemMenu_ = nullptr;
  bool menuOpen_ = false;
  int menuHook_ = 0;
};
