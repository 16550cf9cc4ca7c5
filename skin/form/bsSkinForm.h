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

class QTimer;

// Caption buttons and system-menu items a skinned form allows: biSystemMenu, biMinimize and
// biMaximize of the platform's border icons, plus these two.
enum TbsBorderIcon : unsigned { biRollUp = 16, biMinimizeToTray = 32 };
using TbsBorderIcons = unsigned;

// Frame parts that the skinned form handles itself (buttons and plain frame).
constexpr int HTOBJECT = 19;

// A run-time caption object (button, caption text, animation) living on the frame. The form
// owns them in FrameObjects; the kinds themselves live with the caption objects.
class TbsSkinFrameObject {
 public:
  virtual ~TbsSkinFrameObject() = default;
  // Window coordinates of the object on the frame.
  TRect ObjectRect;
  bool Visible = true;
  // Highlighted (active) look; follows the form's activation.
  bool Active = false;
  // Whether it lies on the caption (a caption object drags the window).
  virtual bool IsCaptionObject() const { return false; }
  // Morphs between its inactive and active look (morph factor 0 .. 1).
  virtual bool Morphs() const { return false; }
  double MorphFactor = 0;
  // Draws the object on canvas at its ObjectRect (shifted by the caller where needed).
  virtual void Draw(TCanvas* canvas, bool redraw) = 0;
  // Default buttons: the command it runs and whether its look comes from a skin rect.
  virtual int Command() const { return -1; }
  virtual bool SkinRectInAPicture() const { return true; }
};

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

  // ---- State ----
  TForm* Form() const { return form_; }
  bool Skinned() const { return skinned_; }
  std::vector<std::unique_ptr<TbsSkinFrameObject>> FrameObjects;
  int FrameWidth = 0;
  int FrameHeight = 0;
  bool NCActive = false;
  bool InSizeMove = false;
  bool FullWindowDrag = false;
  bool ChangingSkin = false;
  bool RolledUp = false;
  bool Minimized = false;
  bool Maximized = false;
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

  // Caption object plug-ins: build the skin's objects, lay them out for the frame, lay out the
  // default buttons, route the frame's mouse messages.
  void BuildFrameObjects();
  void LayoutFrameObjects();
  void LayoutDefaultButtons();
  void RouteFrameMouse(TMessage& msg);
  void ResetObjectStates();
  void StopTimers();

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
