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
#include "bsSkinFormObjects.h"

class QTimer;

// Caption buttons and system-menu items a skinned form allows: biSystemMenu, biMinimize and
// biMaximize of the platform's border icons, plus these two.
enum TbsBorderIcon : unsigned { biRollUp = 16, biMinimizeToTray = 32 };
using TbsBorderIcons = unsigned;

// Frame parts that the skinned form handles itself (buttons and plain frame).
constexpr int HTOBJECT = 19;

// What a skinned control offers the form when a skin data set changes: the set it uses, and the
// two steps of the change (before the load, after it).
class TbsSkinChangeClient {
 public:
  virtual ~TbsSkinChangeClient() = default;
  virtual TbsSkinData* SkinChangeData() const = 0;
  virtual void PrepareSkinChange() = 0;
  virtual void ApplySkinChange() = 0;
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
  int FrameWidth = 0;
  int FrameHeight = 0;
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
  int HotObject = -1, PreviousHotObject = -1, CapturedObject = -1;

  // Frame geometry of the current size (window coordinates).
  TPoint ScaledLeftTop, ScaledRightTop, ScaledLeftBottom, ScaledRightBottom;
  TRect ScaledClientRect, ScaledCaptionRect, ScaledButtonsRect, ScaledMaskArea;
  TPoint ScaledHitTestLeftTop, ScaledHitTestRightTop, ScaledHitTestLeftBottom, ScaledHitTestRightBottom;
  int ButtonGap = 0;
  bool ButtonsLeftAligned = false;
  TRect DefaultCaptionRect;
  TBitmap MaskStripTop, MaskStripBottom, MaskStripLeft, MaskStripRight;
  // Off-screen frame strips of the last skinned paint, reused while size, picture and skin stay.
  TBitmap StripTop, StripBottom, StripLeft, StripRight;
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

  void UpdateFrame(bool relayout);
  void ComputeFrameGeometry();
  void BuildWindowRegion();
  void PaintSkinnedFrame();
  void PaintDefaultFrame();
  void PaintClientBackground(TCanvas* canvas);
  int MinTrackWidth() const;
  int MinTrackHeight() const;
  int MaxTrackWidth() const;
  int MaxTrackHeight() const;
  int DefaultCaptionHeight() const;
  int DefaultButtonSize() const;
  // The client rectangle (window coordinates) for a window of the given size.
  TRect ClientRectForSize(int width, int height);

  int HitTestSkinned(int x, int y);
  int HitTestDefault(int x, int y);
  bool IsInsideMask(int x, int y);
  // A screen point of a non-client message in window coordinates.
  TPoint ScreenToWindow(TPoint screen) const;

  // Caption objects: build the skin's objects (or the default buttons), apply the border icons,
  // lay them out for the frame, track the hot object, route the frame's mouse messages.
  void BuildFrameObjects();
  void CreateDefaultButtons();
  void ApplyButtonVisibility();
  void LoadDefaultHints();
  void LayoutFrameObjects();
  void LayoutDefaultButtons();
  void TestHotObject(int x, int y, bool inFrame);
  void RouteFrameMouse(TMessage& msg);
  void ResetObjectStates();
  // Repaints one object straight onto the window picture (redraw flag set).
  void RedrawObject(TbsActiveSkinObject* obj);
  // The three timers: hover tracking (50 ms), morph steps (20 ms), animation frames (25 ms).
  // Their ticks are these handlers.
  void HoverTimerTick();
  void MorphStepTimerTick();
  void FrameStepTimerTick();
  void StartHoverTimer();
  void StartMorphTimer();
  void StartFrameTimer();
  bool HoverTimerActive() const;
  bool MorphTimerActive() const;
  bool FrameTimerActive() const;
  void StopTimers();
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
  // The system menu that the system-menu button attaches (none until the menus exist).
  TComponent* SystemMenu = nullptr;
  // The object's rectangle in screen coordinates (for menus opened under it).
  TRect ObjectScreenRect(const TbsActiveSkinObject* obj) const;

  // ---- Window behaviour ----
  TWindowState SkinWindowState() const {
    return Maximized ? wsMaximized : Minimized ? wsMinimized : wsNormal;
  }
  void SetSkinWindowState(TWindowState state);
  TPoint FindMinimizedSlot();
  void SetRolledUp(bool value);
  // Caption double-click: restore, maximize, or roll up / down.
  void CaptionDoubleClick();
  // Moves left/top to an edge of the work area when closer than MagneticSize.
  void SnapToEdges(int& left, int& top);
  // Minimize to the tray; the tray icon comes with the tray, so without one nothing happens.
  void TrayMinimize();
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
  void RepaintFrame();
  void RepaintForm();
  void SkinChangeBegin(TbsSkinData* data);
  void SkinChanged(TbsSkinData* data);
  void DrawFrameObjects(TBitmap& top, TBitmap& bottom);
  void DrawLogo(TCanvas* canvas, int clientWidth, int clientHeight);
  void HandleNCCalcSize(TMessage& msg);
  void HandleNCHitTest(TMessage& msg);
  void Press(TMouseButton button, int x, int y);
  void Release(TMouseButton button, int x, int y);
  void SetAlpha(int alpha);
  void SetLayered(bool on);
  bool layered_ = false;
  void AlphaTimer();
  TBitmap smallIcon_;
  bool smallIconMade_ = false;

  TForm* form_ = nullptr;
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
  bool stripsValid_ = false;
  const TBitmap* stripsSource_ = nullptr;
  int stripsWidth_ = 0, stripsHeight_ = 0;
  QTimer* hoverTimer_ = nullptr;
  QTimer* morphStepTimer_ = nullptr;
  QTimer* frameStepTimer_ = nullptr;
};
