// Control descriptions of a skin ([SKINCONTROLS]): the classes a skinned control looks up by its
// SkinDataName. Every class walks its parent's keys first, then its own (DefineKeys), so loading
// and saving read and write the same keys in the same order.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "bsDataObjects.h"

// Root of the control descriptions. IDName is the section it is read from.
class TbsDataSkinControl {
 public:
  // The name becomes IDName, the section both LoadFromIni and SaveToIni use. Every other field
  // starts at its initialiser, which the DefineKeys defaults repeat.
  explicit TbsDataSkinControl(const std::string& name) : IDName(name) {}
  // Descriptions are handed out as unique_ptr to this root class, so destroying one through the
  // base pointer needs the virtual destructor.
  virtual ~TbsDataSkinControl() = default;
  virtual void LoadFromIni(const TMemIniFile& ini);  // keys of section IDName
  virtual void SaveToIni(TMemIniFile& ini);          // erases the section, writes every key
  // Receives either a reader or a writer, so a key added to an override is both loaded and saved
  // with no further change.
  virtual void DefineKeys(TbsSkinKeys& keys);

  // Section name; SaveToIni erases the section of this name before writing.
  std::string IDName;
  int PictureIndex = -1;      // -1: drawn by fonts and colours only
  // Starts at -1, the same default that an absent "maskpictureindex" key loads.
  int MaskPictureIndex = -1;
  // Zero until loaded; an absent "skinrect" key also leaves it zero.
  TRect SkinRect;
};

// ---- direct descendants of the root ------------------------------------------------------------

class TbsDataSkinStdLabelControl : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Walks the root keys, the font group and "activefontcolor". A standard label has no frame
  // points.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 16711680;  // blue
};

class TbsDataSkinBevel : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Walks the root keys and the two colours below.
  void DefineKeys(TbsSkinKeys& keys) override;
  TColor LightColor = 0;
  TColor DarkColor = 0;
};

// Tree views, list views and rich edits: the font group and a background colour.
class TbsDataSkinTreeView : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Same fields and keys as the list view and rich edit descriptions below, each declared
  // separately.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

class TbsDataSkinListView : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

class TbsDataSkinRichEdit : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor BGColor = 0;
};

class TbsDataSkinSlider : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TColor BGColor = 0;
  // Both orientations' ruler and thumb rects are stored and written on every save.
  TRect HRulerRect, HThumbRect, VRulerRect, VThumbRect;
  int EdgeSize = 0;
  TColor PointsColor = 0;
};

class TbsDataSkinMainMenuBar : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect ItemsRect;
  // Names of skin objects, looked up with GetIndexByName.
  std::string MenuBarItem, CloseButton, MinButton, MaxButton, SysMenuButton;
  TColor TrackMarkColor = 0;
  TColor TrackMarkActiveColor = 0;
};

class TbsDataSkinTabControl : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Field order here differs from key order. DefineKeys walks the tab rects first and the font
  // group later, and only DefineKeys decides the order in the file.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect TabRect, ActiveTabRect, FocusTabRect, MouseInTabRect;
  TRect ClientRect;
  // -1 when the "bgpictureindex" key is absent.
  int BGPictureIndex = -1;
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  int TabLeftOffset = 0;
  int TabRightOffset = 0;
  TRect TabsBGRect;
  // Loads as true only from the value 1.
  bool TabStretchEffect = false;
  TColor ActiveFontColor = 0;
  TColor FocusFontColor = 0;
  TColor MouseInFontColor = 0;
  std::string UpDown;  // name of the up-down description
};

class TbsDataSkinGridControl : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Holds two fonts: the shared font group for cells, and a fixed-cell font with its own keys.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect FixedCellRect, SelectCellRect, FocusCellRect;
  int FixedCellLeftOffset = 0;
  int FixedCellRightOffset = 0;
  TRect FixedCellTextRect;
  int CellLeftOffset = 0;
  int CellRightOffset = 0;
  TRect CellTextRect;
  TColor LinesColor = 0;
  TColor BGColor = 0;
  TColor SelectFontColor = 0;
  TColor FocusFontColor = 0;
  // Defaults repeat the font group's, "Arial" and 14.
  std::string FixedFontName = "Arial";
  int FixedFontHeight = 14;
  TFontStyles FixedFontStyle = 0;
  TColor FixedFontColor = 0;
  bool CellStretchEffect = false;
  bool FixedCellStretchEffect = false;
};

// ---- frame-based descriptions ------------------------------------------------------------------

class TbsDataSkinCustomControl : public TbsDataSkinControl {
 public:
  using TbsDataSkinControl::TbsDataSkinControl;
  // Walks the root keys, then the four frame points, "clientrect" and "stretcheffect". Every
  // frame-based description below calls this first.
  void DefineKeys(TbsSkinKeys& keys) override;
  // Frame points inside SkinRect, with the meaning of the window frame's points.
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  TRect ClientRect;
  // True only when "stretcheffect" reads as 1.
  bool StretchEffect = false;
};

// Has no DefineKeys of its own, so a "splitter" section holds exactly the keys of
// TbsDataSkinCustomControl.
class TbsDataSkinSplitterControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
};

class TbsDataSkinButtonControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  // Adds the font group, the per-state font colours and rects, and the morphing and animation keys
  // after the frame keys.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor DownFontColor = 0;
  TColor DisabledFontColor = 0;
  // Rects for the active, pressed and disabled states; each is zero when its key is absent.
  TRect ActiveSkinRect, DownSkinRect, DisabledSkinRect;
  bool Morphing = false;
  // mkDefault also results from an unknown or absent "morphkind" word.
  TbsMorphKind MorphKind = mkDefault;
  TRect AnimateSkinRect;
  int FrameCount = 0;
  // Default 25, the same default DefineKeys passes for "animateinterval".
  int AnimateInterval = 25;
};

// Inherits every button field and key; its DefineKeys adds only "trackbuttonrect".
class TbsDataSkinMenuButtonControl : public TbsDataSkinButtonControl {
 public:
  using TbsDataSkinButtonControl::TbsDataSkinButtonControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect TrackButtonRect;
};

class TbsDataSkinCheckRadioControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  // Adds the font group, three font colours, and the check images for the normal, active and
  // disabled states.
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor UnEnabledFontColor = 0;
  TColor FrameFontColor = 0;
  TRect ActiveSkinRect;
  TRect CheckImageArea, TextArea;
  TRect CheckImageRect, UnCheckImageRect;
  TRect ActiveCheckImageRect, ActiveUnCheckImageRect;
  TRect UnEnabledCheckImageRect, UnEnabledUnCheckImageRect;
  bool Morphing = false;
  TbsMorphKind MorphKind = mkDefault;
};

// Its fields and keys are inherited in full by the memo description.
class TbsDataSkinEditControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect ActiveSkinRect;
  TColor DisabledFontColor = 0;
  TColor ActiveFontColor = 0;
  TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
};

// A memo section holds every edit key, then "bgcolor" and "activebgcolor".
class TbsDataSkinMemoControl : public TbsDataSkinEditControl {
 public:
  using TbsDataSkinEditControl::TbsDataSkinEditControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TColor BGColor = 0;
  TColor ActiveBGColor = 0;
};

// Frame-based, unlike the standard label: it walks the frame points and client rect before its
// font group, and has no active font colour.
class TbsDataSkinLabelControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
};

class TbsDataSkinScrollBarControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect TrackArea;
  TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
  TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
  TRect ThumbRect, ActiveThumbRect, DownThumbRect;
  int ThumbOffset1 = 0;
  int ThumbOffset2 = 0;
  bool ThumbTransparent = false;
  TColor ThumbTransparentColor = 0;
  TRect GlyphRect, ActiveGlyphRect, DownGlyphRect;
};

// Holds the same six button rects as the scroll bar, spin edit and list box descriptions. Each
// class declares them separately, so a change to one set does not reach the others.
class TbsDataSkinUpDownControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
  TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
};

class TbsDataSkinComboBox : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect ItemRect, FocusItemRect;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect ItemTextRect;
  TColor FocusFontColor = 0;
  // Empty unless the "listboxname" key is present.
  std::string ListBoxName;
  TRect ButtonRect, ActiveButtonRect, DownButtonRect, UnEnabledButtonRect;
  bool ItemStretchEffect = false;
  bool FocusItemStretchEffect = false;
};

class TbsDataSkinListBox : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect ItemRect, ActiveItemRect, FocusItemRect;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect ItemTextRect;
  TColor ActiveFontColor = 0;
  TColor FocusFontColor = 0;
  TRect CaptionRect;
  std::string CaptionFontName = "Arial";
  int CaptionFontHeight = 14;
  TFontStyles CaptionFontStyle = 0;
  TColor CaptionFontColor = 0;
  TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
  TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
  TRect CheckButtonRect, ActiveCheckButtonRect, DownCheckButtonRect;
  // Non-empty defaults, repeated in DefineKeys, so an absent key still gives a name.
  std::string VScrollBarName = "vscrollbar";
  std::string HScrollBarName = "hscrollbar";
  std::string BothHScrollBarName = "bothhscrollbar";
};

// Adds three rects after every list box key.
class TbsDataSkinCheckListBox : public TbsDataSkinListBox {
 public:
  using TbsDataSkinListBox::TbsDataSkinListBox;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect ItemCheckRect, CheckImageRect, UnCheckImageRect;
};

class TbsDataSkinSpinEditControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect ActiveSkinRect;
  TColor ActiveFontColor = 0;
  TColor DisabledFontColor = 0;
  TRect UpButtonRect, ActiveUpButtonRect, DownUpButtonRect;
  TRect DownButtonRect, ActiveDownButtonRect, DownDownButtonRect;
};

class TbsDataSkinPanelControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  int BGPictureIndex = -1;
  TRect CaptionRect;
  // taCenter also results when "alignment" is absent; an unrecognised word gives taRightJustify
  // instead.
  TAlignment Alignment = taCenter;
  TRect CheckImageRect, UnCheckImageRect, MarkFrameRect;
  TRect FrameRect, FrameTextRect;
  int FrameLeftOffset = 0;
  int FrameRightOffset = 0;
};

class TbsDataSkinExPanelControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect RollHSkinRect, RollVSkinRect;
  int RollLeftOffset = 0, RollRightOffset = 0, RollTopOffset = 0, RollBottomOffset = 0;
  TRect RollVCaptionRect, RollHCaptionRect;
  TRect CloseButtonRect, CloseButtonActiveRect, CloseButtonDownRect;
  TRect HRollButtonRect, HRollButtonActiveRect, HRollButtonDownRect;
  TRect HRestoreButtonRect, HRestoreButtonActiveRect, HRestoreButtonDownRect;
  TRect VRollButtonRect, VRollButtonActiveRect, VRollButtonDownRect;
  TRect VRestoreButtonRect, VRestoreButtonActiveRect, VRestoreButtonDownRect;
  TRect CaptionRect;
};

class TbsDataSkinGaugeControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  std::string FontName = "Arial";  // font group
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TRect ProgressArea, ProgressRect;
  int BeginOffset = 0;
  int EndOffset = 0;
  bool Vertical = false;
  bool ProgressTransparent = false;
  TColor ProgressTransparentColor = 0;
  bool ProgressStretch = false;
};

class TbsDataSkinTrackBarControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect TrackArea, ButtonRect, ActiveButtonRect;
  bool Vertical = false;
  bool ButtonTransparent = false;
  TColor ButtonTransparentColor = 0;
};

class TbsDataSkinScrollBoxControl : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  // -1 when absent, like the other background picture indexes.
  int BGPictureIndex = -1;
};

class TbsDataSkinControlBar : public TbsDataSkinCustomControl {
 public:
  using TbsDataSkinCustomControl::TbsDataSkinCustomControl;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect ItemRect;
  // Walked after "itemrect"; -1 when absent.
  int BGPictureIndex = -1;
};

// New description for a [SKINCONTROLS] kind word ("panel", "button", "checkradio", "memo", ...;
// exact case); nullptr for any other word.
std::unique_ptr<TbsDataSkinControl> bsCreateSkinControl(const std::string& kind, const std::string& name);
// The [SKINCONTROLS] kind words.
const std::vector<std::string>& bsSkinControlKinds();
