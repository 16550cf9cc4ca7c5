// Skinned controls: the control base (a skin data set, a description name, the look composed off
// screen from the skin's pictures, the size fitted to the skin, the plain look without a skin),
// the skinned label, and the check box / radio button.
//
// Every control looks its description up by name on each paint and each skin change; nothing of
// the skin is cached between paints. The look is composed whole in a bitmap of the control's size
// (ComposeLook) and copied to the screen in one step.
#pragma once
#include <memory>
#include <string>

#include "Controls.h"
#include "CustomControls.h"
#include "Graphics.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

// How a frame-based description sizes its control (TbsSkinCustomControl::SizingMode).
enum TbsSizingMode : int {
  smNone = -1,        // no skin rectangle: nothing is drawn from the skin
  smFixed = 0,        // the control takes the skin rectangle's size
  smTiled = 1,        // nine-part image: width and height follow the control
  smHorizontal = 2,   // three parts side by side: the width follows, the height is the skin's
  smVertical = 3,     // three parts stacked: the height follows, the width is the skin's
};

// Timer identifiers of the skinned controls (WM_TIMER WParam).
constexpr unsigned bsMorphTimerId = 1;
// Interval of the morph timer and the step it takes each tick.
constexpr unsigned bsMorphInterval = 20;
constexpr double bsMorphStep = 0.2;

// ---- control base -------------------------------------------------------------------------------

class TbsSkinControl : public TCustomControl, public TbsSkinChangeClient {
 public:
  explicit TbsSkinControl(TComponent* owner);
  ~TbsSkinControl() override;

  // The skin data set. Assigning a set that holds a skin applies it at once; assigning nullptr
  // returns the control to its plain look. The reference is dropped when the set is destroyed.
  TbsSkinData* SkinData() const { return skinData_; }
  virtual void SetSkinData(TbsSkinData* data);
  // Name of the control's description in the set; used from the next lookup on.
  const std::string& SkinDataName() const { return skinDataName_; }
  virtual void SetSkinDataName(const std::string& name) { skinDataName_ = name; }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Index of the description in use among the set's control descriptions; -1 for none.
  int SkinIndex() const { return skinIndex_; }
  // Looks the description up by name and copies what the control needs of it.
  virtual void FindSkinDescription();

  // The skin change the skinned form drives: PrepareSkinChange before the set loads a skin,
  // ApplySkinChange after it.
  TbsSkinData* SkinChangeData() const override { return skinData_; }
  void PrepareSkinChange() override { skinIndex_ = -1; }
  void ApplySkinChange() override;

  // The control's whole look at its current size, as a paint puts it on the screen (the
  // description is looked up first). An empty bitmap for a control without area.
  virtual void ComposeLook(TBitmap& bitmap);

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& msg) override;
  // The composed look copied onto the canvas in one step.
  void Paint() override;
  virtual void DrawDefaultImage(TBitmap& bitmap);
  virtual void DrawSkinImage(TBitmap& bitmap) {}
  // The description in use, or nullptr.
  TbsDataSkinControl* Description() const;
  // True while the control's own paint message is being handled.
  bool InPaintMessage() const { return inPaintMessage_; }

  int skinIndex_ = -1;

 private:
  TbsSkinData* skinData_ = nullptr;
  std::string skinDataName_;
  bool inPaintMessage_ = false;
};

class TbsSkinCustomControl : public TbsSkinControl {
 public:
  explicit TbsSkinCustomControl(TComponent* owner);
  ~TbsSkinCustomControl() override;

  // Font without a description (or with UseSkinFont off): "Arial", height 14 at creation.
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& font);
  // The size to take when no description is in use; 0 keeps the size.
  int DefaultWidth() const { return defaultWidth_; }
  void SetDefaultWidth(int v);
  int DefaultHeight() const { return defaultHeight_; }
  void SetDefaultHeight(int v);
  // Take the description's font name, height and style when one is in use.
  bool UseSkinFont = true;

  void FindSkinDescription() override;
  void ApplySkinChange() override;
  // Fitting a size to the skin, so a skinned control keeps the skin's height (strip and fixed
  // descriptions) or width (stacked and fixed descriptions).
  void SetBounds(int left, int top, int width, int height) override;

  // Values copied from the description in use.
  TbsSizingMode SizingMode() const { return sizingMode_; }
  const TRect& SkinRect() const { return skinRect_; }
  const TRect& ResizedClientRect() const { return resizedClientRect_; }
  // The window shape taken from the skin's mask picture (empty: rectangular).
  const TRegion& ControlRegion() const { return controlRegion_; }

 protected:
  void DrawDefaultImage(TBitmap& bitmap) override;
  void DrawSkinImage(TBitmap& bitmap) override;
  virtual void DefaultFontChanged() {}
  // Passes a size through the skin's sizing rules and computes the resized points.
  virtual void FitSizeToSkin(int& width, int& height);
  virtual void UpdateSkinRegion();
  // Composes source (a rectangle of picture) at the control's size by the sizing mode.
  void BuildSkinImage(TBitmap& bitmap, TBitmap* picture, const TRect& source);
  // The drawing font: the description's with UseSkinFont, else DefaultFont; the character set
  // from the set's string table when it has one. fontName etc. are the description's values.
  TFont SkinFont(const std::string& fontName, int fontHeight, TFontStyles fontStyle) const;
  int CharSet() const;

  TPoint leftTopPoint_, rightTopPoint_, leftBottomPoint_, rightBottomPoint_;
  TRect skinRect_, clientRect_;
  bool stretchEffect_ = false;
  TBitmap* skinPicture_ = nullptr;
  TBitmap* skinMaskPicture_ = nullptr;
  TbsSizingMode sizingMode_ = smFixed;
  TPoint resizedRightTopPoint_, resizedLeftBottomPoint_, resizedRightBottomPoint_;
  TRect resizedClientRect_;

 private:
  TFont defaultFont_;
  int defaultWidth_ = 0;
  int defaultHeight_ = 0;
  TRegion controlRegion_;
};

// ---- label --------------------------------------------------------------------------------------

// A text label whose font and colour can come from the skin's "stdlabel" description. Windowless:
// it paints its caption on its parent.
class TbsSkinStdLabel : public TGraphicControl, public TbsSkinChangeClient {
 public:
  explicit TbsSkinStdLabel(TComponent* owner);
  ~TbsSkinStdLabel() override;

  TbsSkinData* SkinData() const { return skinData_; }
  void SetSkinData(TbsSkinData* data);
  const std::string& SkinDataName() const { return skinDataName_; }
  void SetSkinDataName(const std::string& name) { skinDataName_ = name; }
  // With a description: its font name, height and style; without one: DefaultFont. Off: Font.
  bool UseSkinFont = true;
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& font) { defaultFont_ = font; }
  // Fit the size to the text on every change of caption, font or skin.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // "&x" underlines x and makes it the accelerator; off: "&" is plain text.
  bool ShowAccelChar = true;
  bool Transparent = true;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  // The caption broken at blanks to the label's width; with AutoSize the height follows the
  // lines and the width stays.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  // The control the caption's accelerator focuses.
  TWinControl* FocusControl() const { return focusControl_; }
  void SetFocusControl(TWinControl* control);

  int SkinIndex() const { return skinIndex_; }
  void FindSkinDescription();

  TbsSkinData* SkinChangeData() const override { return skinData_; }
  void PrepareSkinChange() override { skinIndex_ = -1; }
  void ApplySkinChange() override;

  // The label's drawing step: draws the caption into rect on the canvas, or with calcRect only
  // measures it (rect then takes the text's extent).
  void DrawLabelText(TCanvas* canvas, TRect& rect, bool calcRect);
  // The font and colour the caption is drawn with now.
  TFont DrawingFont();

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  void WndProc(TMessage& msg) override;
  void Paint() override;

 private:
  void AdjustSize();

  TbsSkinData* skinData_ = nullptr;
  std::string skinDataName_ = "stdlabel";
  int skinIndex_ = -1;
  TFont defaultFont_;
  bool autoSize_ = true;
  bool wordWrap_ = false;
  TWinControl* focusControl_ = nullptr;
  std::string fontName_;
  int fontHeight_ = 0;
  TFontStyles fontStyle_ = 0;
  TColor fontColor_ = 0;
};

// ---- check box and radio button -----------------------------------------------------------------

// A check box, or with Radio a radio button, drawn from the skin's "checkbox" / "radiobox"
// description or in a plain look of its own. Flat (the default): transparent on its parent, only
// the check image and the caption. Framed: the whole box is a skin image whose background may
// morph between the normal and the active picture.
class TbsSkinCheckRadioBox : public TbsSkinCustomControl {
 public:
  explicit TbsSkinCheckRadioBox(TComponent* owner);
  ~TbsSkinCheckRadioBox() override;

  bool Checked() const { return checked_; }
  // Stores and repaints; a box checked in a group unchecks the others of its parent's group;
  // fires OnClick (for a radio button only when it is now checked), also without a change.
  void SetChecked(bool v);
  // Behave and draw as a radio button. Only the behaviour: a radio button takes its look from
  // SkinDataName ("radiobox" in the product skin) and its group from GroupIndex.
  bool Radio() const { return radio_; }
  void SetRadio(bool v);
  // Boxes of one parent with the same non-zero group uncheck each other.
  int GroupIndex = 0;
  bool Flat() const { return flat_; }
  void SetFlat(bool v);
  // The box may take the keyboard focus (and is a tab stop) only with this on.
  bool CanFocused() const { return canFocused_; }
  void SetCanFocused(bool v);
  // An image drawn before the caption in the flat look.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int v);

  // The click action: a check box takes the other state, a radio button becomes checked.
  virtual void Toggle();

  // Run-time state, for the look.
  bool MouseIn() const { return mouseIn_; }
  double MorphFactor() const { return morphFactor_; }
  bool MorphTimerRunning() const { return morphTimer_; }
  // Where the caption and the check image go in the framed skinned look.
  const TRect& TextRect() const { return textRect_; }
  const TRect& CheckImagePlace() const { return checkImagePlace_; }
  // The box shows its active look: the mouse is over it or it has the focus.
  bool IsActive() const;
  // It has the keyboard focus and may take it.
  bool IsFocused() const;
  // Morphing is asked for by the description and allowed by the data set.
  bool CanMorph() const;

  void FindSkinDescription() override;
  void ApplySkinChange() override;
  void ComposeLook(TBitmap& bitmap) override;
  void Notification(TComponent* component, TOperation operation) override;
  // The box's click event comes from the Checked setter alone, not from the press and release.
  void Click() override {}

 protected:
  void WndProc(TMessage& msg) override;
  void DrawDefaultImage(TBitmap& bitmap) override;
  void FitSizeToSkin(int& width, int& height) override;

 private:
  bool UsesCheckDescription() const { return skinIndex_ != -1 && checkDescription_; }
  // The rectangle of the skin picture that shows the check image now.
  TRect CheckImageSource() const;
  void DrawCheckImage(TBitmap& bitmap, const TRect& source, bool active);
  void DrawFlat(TBitmap& bitmap);
  void DrawPlainBox(TCanvas* c, int height);
  void RefreshActiveLook();
  void MorphTick();
  void StopMorph();
  void SetMouseIn(bool v);
  bool TakeFocusForPress();

  bool checked_ = false;
  bool radio_ = false;
  bool flat_ = true;
  bool canFocused_ = true;
  TImageList* images_ = nullptr;
  int imageIndex_ = 0;
  bool mouseIn_ = false;
  double morphFactor_ = 0;
  bool morphTimer_ = false;
  bool takingFocus_ = false;
  TRect textRect_, checkImagePlace_;

  // Copied from the description.
  bool checkDescription_ = false;
  std::string fontName_;
  TFontStyles fontStyle_ = 0;
  int fontHeight_ = 0;
  TColor fontColor_ = 0, activeFontColor_ = 0, unEnabledFontColor_ = 0, frameFontColor_ = 0;
  TRect activeSkinRect_, checkImageArea_, textArea_, checkImageRect_, unCheckImageRect_;
  TRect activeCheckImageRect_, activeUnCheckImageRect_, unEnabledCheckImageRect_, unEnabledUnCheckImageRect_;
  bool morphing_ = false;
  TbsMorphKind morphKind_ = mkDefault;
};
