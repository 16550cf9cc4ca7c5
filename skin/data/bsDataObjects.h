// Skin INI values and the window-frame descriptions: the value types of the skin INI text, the
// key walk that loading and saving share, the [SKINOBJECTS] description classes and the popup and
// hint window descriptions.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Fonts.h"
#include "IniFiles.h"
#include "Types.h"

// ---- value types --------------------------------------------------------------------------------

// Animated change between two images of an object.
enum TbsMorphKind : int { mkDefault, mkGradient, mkLeftGradient, mkRightGradient, mkLeftSlide, mkRightSlide, mkPush };
// Effect that turns the active window image into the inactive one.
enum TbsInactiveEffect { ieBrightness, ieDarkness, ieGrayScale, ieNoise, ieSplitBlur, ieInvert };
// What a caption button does.
enum TbsStdCommand { cmClose, cmMaximize, cmMinimize, cmSysMenu, cmDefault, cmRollUp, cmMinimizeToTray };

// Point and rect values are read character by character: "," ends a part, digits are appended,
// every other character is skipped; each part must then convert as a decimal integer, else
// EConvertError "'<part>' is not a valid integer value". Surplus parts are ignored.
TPoint bsStrToPoint(const std::string& value);
TRect bsStrToRect(const std::string& value);
std::string bsPointToStr(const TPoint& p);  // "x,y"
std::string bsRectToStr(const TRect& r);    // "l,t,r,b"
// "fsbold", "fsitalic", "fsunderline", "fsstrikeout" anywhere in the text (exact lower case).
TFontStyles bsStrToFontStyles(const std::string& value);
std::string bsFontStylesToStr(TFontStyles styles);  // the words present, joined by ","
// "tacenter", "taleftjustify"; any other word is right justified.
TAlignment bsStrToAlignment(const std::string& value);
std::string bsAlignmentToStr(TAlignment a);
// Unknown words: mkDefault, ieGrayScale, cmMinimizeToTray.
TbsMorphKind bsStrToMorphKind(const std::string& value);
std::string bsMorphKindToStr(TbsMorphKind k);
TbsInactiveEffect bsStrToInactiveEffect(const std::string& value);
std::string bsInactiveEffectToStr(TbsInactiveEffect e);
TbsStdCommand bsStrToCommand(const std::string& value);
std::string bsCommandToStr(TbsStdCommand c);

// ---- the key walk -------------------------------------------------------------------------------

// One walk over the keys of a description, in reading order. Loading and saving both walk the same
// list (DefineKeys of each class), so every key is named once. A reader sets each field from the
// INI (or its default when the key is missing); a writer writes each field in the written form.
class TbsSkinKeys {
 public:
  virtual ~TbsSkinKeys() = default;
  virtual void Integer(const char* key, int& value, int def) = 0;
  virtual void Color(const char* key, TColor& value, TColor def) = 0;
  virtual void Boolean(const char* key, bool& value) = 0;  // default false; true only for 1
  virtual void Point(const char* key, TPoint& value) = 0;  // default 0,0
  virtual void Rect(const char* key, TRect& value) = 0;    // default 0,0,0,0
  virtual void String(const char* key, std::string& value, const char* def) = 0;
  virtual void FontStyle(const char* key, TFontStyles& value) = 0;   // default empty set
  virtual void Alignment(const char* key, TAlignment& value) = 0;    // default tacenter
  virtual void MorphKind(const char* key, TbsMorphKind& value) = 0;  // default mkdefault
  virtual void Effect(const char* key, TbsInactiveEffect& value) = 0;  // default iebrightness
  virtual void Command(const char* key, TbsStdCommand& value) = 0;     // default cmdefault
  // The font group: "fontname" (Arial), "fontheight" (14), "fontstyle", "fontcolor" (0).
  void FontGroup(std::string& name, int& height, TFontStyles& style, TColor& color);
};

// Hashing and comparing INI names as the INI file matches them (ASCII letters without regard to
// case, double-byte characters as they are), straight on the text without a folded copy.
struct TbsIniNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const;
};
struct TbsIniNameEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// Reads the keys of one section, with the INI file's rules (names ignore case, the first match
// wins, an empty or malformed integer takes the default). The section's keys are indexed once as
// they are added, so a lookup costs the same however large the section is. A point or rect value
// that does not convert raises EConvertError.
class TbsIniKeyReader : public TbsSkinKeys {
 public:
  TbsIniKeyReader() = default;  // a section without keys
  TbsIniKeyReader(const TMemIniFile& ini, const std::string& section);
  // Adds a key; a key already present (ignoring case) keeps its first value.
  void Add(std::string key, std::string value);
  // The value of key, or nullptr when the section has no such key.
  const std::string* Value(std::string_view key) const;
  std::string ReadString(std::string_view key, const std::string& def) const;
  int ReadInteger(std::string_view key, int def) const;
  // The numbered keys below count ("0", "1", ... written as plain decimal numbers, as IntToStr
  // writes them), lowest first, with their values. Only keys that exist are walked, so a count
  // that the data merely claims costs nothing.
  std::vector<std::pair<int, const std::string*>> NumberedKeys(int count) const;
  void Integer(const char* key, int& value, int def) override;
  void Color(const char* key, TColor& value, TColor def) override;
  void Boolean(const char* key, bool& value) override;
  void Point(const char* key, TPoint& value) override;
  void Rect(const char* key, TRect& value) override;
  void String(const char* key, std::string& value, const char* def) override;
  void FontStyle(const char* key, TFontStyles& value) override;
  void Alignment(const char* key, TAlignment& value) override;
  void MorphKind(const char* key, TbsMorphKind& value) override;
  void Effect(const char* key, TbsInactiveEffect& value) override;
  void Command(const char* key, TbsStdCommand& value) override;

 private:
  // Position in slots_ of key's entry, or of the free slot where it would go.
  std::size_t Slot(std::string_view key) const;
  void Grow();

  // Keys with their values in section order; only the first of equally named keys is kept.
  std::vector<std::pair<std::string, std::string>> values_;
  // Open-addressing index over values_: entry number + 1, 0 for a free slot; a power of two in
  // size, at most half full.
  std::vector<std::uint32_t> slots_;
  // Numbered keys by number with the entry that holds them, for NumberedKeys.
  std::vector<std::pair<int, std::uint32_t>> numbered_;
};

// Every section of an INI file taken in one pass, for reading many sections: looking a section up
// costs no pass over the others. Names ignore case; of equally named sections the first counts.
class TbsIniSections {
 public:
  explicit TbsIniSections(const TMemIniFile& ini);
  // Straight from text lines, with the in-memory INI file's rules (each line trimmed; empty lines
  // and lines starting with ";" skipped; "[name]" opens a section; lines before the first section
  // dropped; "key = value" split at the first "=" and trimmed; a line without "=" matches no key).
  explicit TbsIniSections(const TStringList& lines);
  // The same from text whose lines end in CR LF, LF or CR.
  explicit TbsIniSections(std::string_view text);
  // The section's reader; a reader without keys when there is no such section.
  TbsIniKeyReader& Section(const std::string& name);

 private:
  void AddLine(std::string_view line);
  std::unordered_map<std::string, TbsIniKeyReader, TbsIniNameHash, TbsIniNameEqual> sections_;
  TbsIniKeyReader none_;
  TbsIniKeyReader* current_ = nullptr;  // while reading: the section lines belong to (none: dropped)
};

// Writes the keys of one section in the written form (integers and colours in decimal, booleans
// "1"/"0", points and rects as numbers joined by ",", words for the word types).
class TbsIniKeyWriter : public TbsSkinKeys {
 public:
  TbsIniKeyWriter(TMemIniFile& ini, const std::string& section) : ini_(ini), section_(section) {}
  void Integer(const char* key, int& value, int def) override;
  void Color(const char* key, TColor& value, TColor def) override;
  void Boolean(const char* key, bool& value) override;
  void Point(const char* key, TPoint& value) override;
  void Rect(const char* key, TRect& value) override;
  void String(const char* key, std::string& value, const char* def) override;
  void FontStyle(const char* key, TFontStyles& value) override;
  void Alignment(const char* key, TAlignment& value) override;
  void MorphKind(const char* key, TbsMorphKind& value) override;
  void Effect(const char* key, TbsInactiveEffect& value) override;
  void Command(const char* key, TbsStdCommand& value) override;

 private:
  TMemIniFile& ini_;
  std::string section_;
};

// ---- window-frame skin objects ([SKINOBJECTS]) --------------------------------------------------

// Root of the skin objects. IDName is the section the object is read from (its name in
// [SKINOBJECTS]). Every subclass walks its parent's keys first, then its own.
class TbsDataSkinObject {
 public:
  explicit TbsDataSkinObject(const std::string& name) : IDName(name) {}
  virtual ~TbsDataSkinObject() = default;
  // Reads this description's keys from section IDName; missing keys take their defaults.
  virtual void LoadFromIni(const TMemIniFile& ini);
  // Erases section IDName, then writes every key.
  virtual void SaveToIni(TMemIniFile& ini);
  // The keys of this class, parent's first, in reading order.
  virtual void DefineKeys(TbsSkinKeys& keys);

  std::string IDName;
  std::string Hint;
  int ActivePictureIndex = -1;
  bool SkinRectInAPicture = false;
  TRect SkinRect;
  TRect ActiveSkinRect;
  TRect InactiveSkinRect;
  bool Morphing = false;
  TbsMorphKind MorphKind = mkDefault;
};

// Reads only "skinrect"; its other fields keep their creation values.
class TbsDataUserObject : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
};

class TbsDataSkinButton : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect DownRect;
  TRect DisableSkinRect;  // key "disableskinrsect"
};

class TbsDataSkinStdButton : public TbsDataSkinButton {
 public:
  using TbsDataSkinButton::TbsDataSkinButton;
  void DefineKeys(TbsSkinKeys& keys) override;
  TbsStdCommand Command = cmDefault;
  TRect RestoreRect;
  TRect RestoreActiveRect;
  TRect RestoreDownRect;
  TRect RestoreInactiveRect;
};

class TbsDataSkinMainMenuBarButton : public TbsDataSkinStdButton {
 public:
  using TbsDataSkinStdButton::TbsDataSkinStdButton;
};

class TbsDataSkinAnimate : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
  int CountFrames = 1;
  bool Cycle = false;
  bool ButtonStyle = false;
  int TimerInterval = 50;
  TbsStdCommand Command = cmDefault;
  TRect DownSkinRect;
};

class TbsDataSkinMenuItem : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect DividerRect;
  int DividerLeftOffset = 0;
  int DividerRightOffset = 0;
  TRect TextRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor UnEnabledFontColor = 0;
  bool StretchEffect = false;
  bool DividerStretchEffect = false;
};

class TbsDataSkinMainMenuItem : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
  int ItemLeftOffset = 0;
  int ItemRightOffset = 0;
  TRect DownRect;
  TRect TextRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TColor DownFontColor = 0;
  TColor UnEnabledFontColor = 0;
  bool StretchEffect = false;
};

class TbsDataSkinMainMenuBarItem : public TbsDataSkinMainMenuItem {
 public:
  using TbsDataSkinMainMenuItem::TbsDataSkinMainMenuItem;
};

class TbsDataSkinCaption : public TbsDataSkinObject {
 public:
  using TbsDataSkinObject::TbsDataSkinObject;
  void DefineKeys(TbsSkinKeys& keys) override;
  TRect TextRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  TColor ActiveFontColor = 0;
  TAlignment Alignment = taCenter;
  bool Light = false;
  TColor LightColor = 0;
  TColor ActiveLightColor = 0;
  bool Shadow = false;
  TColor ShadowColor = 0;
  TColor ActiveShadowColor = 0;
  TRect FrameRect;
  TRect ActiveFrameRect;
  TRect FrameTextRect;
  int FrameLeftOffset = 0;
  int FrameRightOffset = 0;
};

// New description for a [SKINOBJECTS] kind word ("menuitem", "mainmenubaritem", "stdbutton",
// "mainmenubarbutton", "button", "caption", "animate", "userobject"; exact case); nullptr for any
// other word.
std::unique_ptr<TbsDataSkinObject> bsCreateSkinObject(const std::string& kind, const std::string& name);
// The [SKINOBJECTS] kind words, in the order above.
const std::vector<std::string>& bsSkinObjectKinds();

// ---- popup and hint windows ---------------------------------------------------------------------

// [POPUPWINDOW]: the frame of popup menus.
class TbsDataSkinPopupWindow {
 public:
  void LoadFromIni(const TMemIniFile& ini);
  void SaveToIni(TMemIniFile& ini);
  void DefineKeys(TbsSkinKeys& keys);

  int WindowPictureIndex = -1;  // -1: popup menus are not skinned
  int MaskPictureIndex = -1;
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  TRect ItemsRect;
  TColor ScrollMarkerColor = 0;
  TColor ScrollMarkerActiveColor = 0;
  bool LeftStretch = false, RightStretch = false, TopStretch = false, BottomStretch = false;
};

// [HINTWINDOW]: the frame of skinned hints.
class TbsDataSkinHintWindow {
 public:
  void LoadFromIni(const TMemIniFile& ini);
  void SaveToIni(TMemIniFile& ini);
  void DefineKeys(TbsSkinKeys& keys);

  int WindowPictureIndex = -1;  // -1: hints are not skinned
  int MaskPictureIndex = -1;
  TPoint LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint;
  TRect ClientRect;
  std::string FontName = "Arial";
  int FontHeight = 14;
  TFontStyles FontStyle = 0;
  TColor FontColor = 0;
  bool LeftStretch = false, RightStretch = false, TopStretch = false, BottomStretch = false;
};
