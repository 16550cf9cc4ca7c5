// Description classes: kind words, key names in reading order, defaults, and SaveToIni/LoadFromIni.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <typeinfo>

#include "bsSkinData.h"

namespace {

// Records the keys a description walks, in order.
class KeyList : public TbsSkinKeys {
 public:
  // Key names recorded so far, joined by single spaces in the order DefineKeys visited them; the
  // tests compare it as one string against the tables below.
  std::string keys;
  // The separator is added only once a name is present, so visiting "hint" then "skinrect" gives
  // "hint skinrect" with no leading or trailing blank, which matches how the table strings are
  // joined.
  void Add(const char* k) { keys += (keys.empty() ? "" : " ") + std::string(k); }
  // Every override ignores the value and the default and records only the name, so the list
  // reflects the description's own call order and nothing else.
  void Integer(const char* k, int&, int) override { Add(k); }
  void Color(const char* k, TColor&, TColor) override { Add(k); }
  void Boolean(const char* k, bool&) override { Add(k); }
  void Point(const char* k, TPoint&) override { Add(k); }
  void Rect(const char* k, TRect&) override { Add(k); }
  void String(const char* k, std::string&, const char*) override { Add(k); }
  void FontStyle(const char* k, TFontStyles&) override { Add(k); }
  void Alignment(const char* k, TAlignment&) override { Add(k); }
  void MorphKind(const char* k, TbsMorphKind&) override { Add(k); }
  void Effect(const char* k, TbsInactiveEffect&) override { Add(k); }
  void Command(const char* k, TbsStdCommand&) override { Add(k); }
};

// Gives every field a distinct value that differs from its default.
class Filler : public TbsSkinKeys {
 public:
  // Counter shared by every numeric slot; each use pre-increments it, so the first integer visited
  // becomes 101 and no two numeric values in one walk repeat.
  int n = 100;
  void Integer(const char*, int& v, int) override { v = ++n; }
  // Colours are offset by 0x10000 from the counter, so a counter moving from 104 to 105 gives
  // 0x00010069.
  void Color(const char*, TColor& v, TColor) override { v = TColor(0x00010000 + ++n); }
  void Boolean(const char*, bool& v) override { v = true; }
  // Braced initialisers evaluate left to right, so a point visited with the counter at 110 becomes
  // {111, 112}, and a rect takes the next four counter values in order.
  void Point(const char*, TPoint& v) override { v = TPoint{++n, ++n}; }
  void Rect(const char*, TRect& v) override { v = TRect{++n, ++n, ++n, ++n}; }
  // A counter moving from 120 to 121 gives "text 121", so strings are unique in the same way as
  // the numbers.
  void String(const char*, std::string& v, const char*) override { v = "text " + std::to_string(++n); }
  // Every font-style field gets this same fixed set, as every field of the enumerated kinds below
  // gets one fixed value; only numeric and string slots differ from each other.
  void FontStyle(const char*, TFontStyles& v) override { v = fsItalic | fsStrikeOut; }
  void Alignment(const char*, TAlignment& v) override { v = taRightJustify; }
  void MorphKind(const char*, TbsMorphKind& v) override { v = mkLeftSlide; }
  void Effect(const char*, TbsInactiveEffect& v) override { v = ieNoise; }
  void Command(const char*, TbsStdCommand& v) override { v = cmMinimizeToTray; }
};

// Saves the description into an empty in-memory INI and returns the file text; two descriptions
// count as equal when this text matches, so only fields that SaveToIni writes are compared.
template <class D>
std::string Written(D& d, const std::string& section) {
  TMemIniFile ini;
  d.SaveToIni(ini);
  TStringList lines;
  ini.GetStrings(lines);
  return lines.Text();
}

// Builds an in-memory INI from literal text through a string list and returns it by value for the
// test to read from or write into.
TMemIniFile Ini(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini;
  ini.SetStrings(lines);
  return ini;
}

// Keys of the base object description in visiting order; the object kinds below extend it by
// appending their own keys.
const std::string kObject =
    "hint activepictureindex skinrectinapicture skinrect activeskinrect inactiveskinrect morphing morphkind";
const std::string kFont = "fontname fontheight fontstyle fontcolor";
// kControl is the base control key set; kCustom appends the four corner points, the client rect
// and stretcheffect after it.
const std::string kControl = "pictureindex maskpictureindex skinrect";
const std::string kCustom = kControl + " lefttoppoint righttoppoint leftbottompoint rightbottompoint clientrect stretcheffect";
// The corner points on their own, for the tab control, whose list starts from kControl rather than
// kCustom.
const std::string kPoints = "lefttoppoint righttoppoint leftbottompoint rightbottompoint";
// Six rects of an up/down pair, reused by listbox, updown, scrollbar and spinedit.
const std::string kUpDown =
    "upbuttonrect activeupbuttonrect downupbuttonrect downbuttonrect activedownbuttonrect downdownbuttonrect";
// Button control keys: kCustom, then the font block, then the button's state and animation keys;
// menubutton appends one more key.
const std::string kButton = kCustom + " " + kFont +
                            " activefontcolor downfontcolor disabledfontcolor activeskinrect downskinrect "
                            "disabledskinrect morphing morphkind animateskinrect framecount animateinterval";
// kEdit places activeskinrect between the custom keys and the font block; memo appends two colours
// and edit uses it as is.
const std::string kEdit = kCustom + " activeskinrect " + kFont +
                          " disabledfontcolor activefontcolor buttonrect activebuttonrect downbuttonrect "
                          "unenabledbuttonrect";
// Shared by listbox and checklistbox, the latter appending three check rects.
const std::string kListBox =
    kCustom + " itemrect activeitemrect focusitemrect itemleftoffset itemrightoffset itemtextrect " + kFont +
    " activefontcolor focusfontcolor captionrect captionfontname captionfontheight captionfontstyle captionfontcolor " +
    kUpDown + " checkbuttonrect activecheckbuttonrect downcheckbuttonrect vscrollbarname hscrollbarname bothhscrollbarname";
// Shared by stdbutton and mainmenubarbutton, whose classes walk the same keys.
const std::string kStdButton =
    kObject + " downrect disableskinrsect command restorerect restoreactiverect restoredownrect restoreinactiverect";
const std::string kMainMenuItem = kObject + " itemleftoffset itemrightoffset downrect textrect " + kFont +
                                  " activefontcolor downfontcolor unenabledfontColor stretcheffect";

// One row per object kind word: the word passed to bsCreateSkinObject, an exact-class check and
// the expected key string.
struct ObjectKind {
  const char* kind;
  std::function<bool(TbsDataSkinObject&)> isClass;
  std::string keys;
};
// Compares typeid of the dynamic type, so a derived class fails: an object made as
// "mainmenubarbutton" does not pass ObjIs<TbsDataSkinStdButton> even though it casts to that
// class.
template <class T>
std::function<bool(TbsDataSkinObject&)> ObjIs() {
  return [](TbsDataSkinObject& o) { return typeid(o) == typeid(T); };
}
// The row count must equal bsSkinObjectKinds().size(), so registering a new object kind needs a
// new row here.
const ObjectKind kObjectKinds[] = {
    {"menuitem", ObjIs<TbsDataSkinMenuItem>(),
     kObject + " itemleftoffset itemrightoffset dividerrect dividerleftoffset dividerrightoffset textrect " + kFont +
         " activefontcolor unenabledfontcolor stretcheffect dividerstretcheffect"},
    {"mainmenubaritem", ObjIs<TbsDataSkinMainMenuBarItem>(), kMainMenuItem},
    {"stdbutton", ObjIs<TbsDataSkinStdButton>(), kStdButton},
    {"mainmenubarbutton", ObjIs<TbsDataSkinMainMenuBarButton>(), kStdButton},
    {"button", ObjIs<TbsDataSkinButton>(), kObject + " downrect disableskinrsect"},
    {"caption", ObjIs<TbsDataSkinCaption>(),
     kObject + " textrect " + kFont +
         " activefontcolor alignment light lightcolor activelightcolor shadow shadowcolor activeshadowcolor framerect "
         "activeframerect frametextrect frameleftoffset framerightoffset"},
    {"animate", ObjIs<TbsDataSkinAnimate>(),
     kObject + " countframes cycle buttonstyle timerinterval command downskinrect"},
    {"userobject", ObjIs<TbsDataUserObject>(), "skinrect"},
};

// Same shape as ObjectKind, for controls created by bsCreateSkinControl.
struct ControlKind {
  const char* kind;
  std::function<bool(TbsDataSkinControl&)> isClass;
  std::string keys;
};
// Exact dynamic type match, as in ObjIs.
template <class T>
std::function<bool(TbsDataSkinControl&)> CtlIs() {
  return [](TbsDataSkinControl& c) { return typeid(c) == typeid(T); };
}
// The row count must equal bsSkinControlKinds().size(); each row's key string is the full walk,
// inherited keys included.
const ControlKind kControlKinds[] = {
    {"panel", CtlIs<TbsDataSkinPanelControl>(),
     kCustom + " bgpictureindex captionrect alignment " + kFont +
         " checkimagerect uncheckimagerect markframerect framerect frametextrect frameleftoffset framerightoffset"},
    {"expanel", CtlIs<TbsDataSkinExPanelControl>(),
     kCustom +
         " rollhskinrect rollvskinrect rollleftoffset rollrightoffset rolltopoffset rollbottomoffset rollvcaptionrect "
         "rollhcaptionrect closebuttonrect closebuttonactiverect closebuttondownrect hrollbuttonrect "
         "hrollbuttonactiverect hrollbuttondownrect hrestorebuttonrect hrestorebuttonactiverect "
         "hrestorebuttondownrect vrollbuttonrect vrollbuttonactiverect vrollbuttondownrect vrestorebuttonrect "
         "vrestorebuttonactiverect vrestorebuttondownrect captionrect " +
         kFont},
    {"menubutton", CtlIs<TbsDataSkinMenuButtonControl>(), kButton + " trackbuttonrect"},
    {"button", CtlIs<TbsDataSkinButtonControl>(), kButton},
    {"checkradio", CtlIs<TbsDataSkinCheckRadioControl>(),
     kCustom + " " + kFont +
         " activefontcolor unenabledfontcolor framefontcolor activeskinrect checkimagearea textarea checkimagerect "
         "uncheckimagerect activecheckimagerect activeuncheckimagerect unenabledcheckimagerect "
         "unenableduncheckimagerect morphing morphkind"},
    {"gauge", CtlIs<TbsDataSkinGaugeControl>(),
     kCustom + " progressarea progressrect beginoffset endoffset vertical " + kFont +
         " progresstransparent progresstransparentcolor progressstretch"},
    {"splitter", CtlIs<TbsDataSkinSplitterControl>(), kCustom},
    {"trackbar", CtlIs<TbsDataSkinTrackBarControl>(),
     kCustom + " trackarea buttonrect activebuttonrect vertical buttontransparent buttontransparentcolor"},
    {"label", CtlIs<TbsDataSkinLabelControl>(), kCustom + " " + kFont},
    {"stdlabel", CtlIs<TbsDataSkinStdLabelControl>(), kControl + " " + kFont + " activefontcolor"},
    {"updown", CtlIs<TbsDataSkinUpDownControl>(), kCustom + " " + kUpDown},
    {"grid", CtlIs<TbsDataSkinGridControl>(),
     kControl +
         " fixedcellrect selectcellrect focuscellrect fixedcellleftoffset fixedcellrightoffset fixedcelltextrect "
         "cellleftoffset cellrightoffset celltextrect linescolor bgcolor " +
         kFont +
         " selectfontcolor focusfontcolor fixedfontname fixedfontheight fixedfontstyle fixedfontcolor "
         "cellstretcheffect fixedcellstretcheffect"},
    {"tab", CtlIs<TbsDataSkinTabControl>(),
     kControl + " tabrect activetabrect focustabrect mouseintabrect clientrect bgpictureindex " + kPoints +
         " tableftoffset tabrightoffset tabsbgrect tabstretcheffect " + kFont +
         " activefontcolor focusfontcolor mouseinfontcolor updown"},
    {"mainmenubar", CtlIs<TbsDataSkinMainMenuBar>(),
     kControl + " itemsrect menubaritem closebutton minbutton maxbutton sysmenubutton trackmarkcolor trackmarkactivecolor"},
    {"controlbar", CtlIs<TbsDataSkinControlBar>(), kCustom + " itemrect bgpictureindex"},
    {"memo", CtlIs<TbsDataSkinMemoControl>(), kEdit + " bgcolor activebgcolor"},
    {"edit", CtlIs<TbsDataSkinEditControl>(), kEdit},
    {"checklistbox", CtlIs<TbsDataSkinCheckListBox>(), kListBox + " itemcheckrect checkimagerect uncheckimagerect"},
    {"listbox", CtlIs<TbsDataSkinListBox>(), kListBox},
    {"combobox", CtlIs<TbsDataSkinComboBox>(),
     kCustom + " itemrect focusitemrect itemleftoffset itemrightoffset itemtextrect " + kFont +
         " focusfontcolor listboxname buttonrect activebuttonrect downbuttonrect unenabledbuttonrect "
         "itemstretcheffect focusitemstretcheffect"},
    {"scrollbar", CtlIs<TbsDataSkinScrollBarControl>(),
     kCustom + " trackarea " + kUpDown +
         " thumbrect activethumbrect downthumbrect thumboffset1 thumboffset2 thumbtransparent thumbtransparentcolor "
         "glyphrect activeglyphrect downglyphrect"},
    {"spinedit", CtlIs<TbsDataSkinSpinEditControl>(),
     kCustom + " activeskinrect " + kFont + " activefontcolor disabledfontcolor " + kUpDown},
    {"scrollbox", CtlIs<TbsDataSkinScrollBoxControl>(), kCustom + " bgpictureindex"},
    {"treeview", CtlIs<TbsDataSkinTreeView>(), kControl + " " + kFont + " bgcolor"},
    {"bevel", CtlIs<TbsDataSkinBevel>(), kControl + " lightcolor darkcolor"},
    {"slider", CtlIs<TbsDataSkinSlider>(),
     kControl + " bgcolor hrulerrect hthumbrect vrulerrect vthumbrect edgesize pointscolor"},
    {"listview", CtlIs<TbsDataSkinListView>(), kControl + " " + kFont + " bgcolor"},
    {"richedit", CtlIs<TbsDataSkinRichEdit>(), kControl + " " + kFont + " bgcolor"},
};

}  // namespace

// Kind words select the class; keys are read (and written) under these names, in this order.
TEST(SkinIniDescriptions, KindsClassesAndKeyOrder) {
  // The sizes must match before the loop, so a kind added to the registry without a row fails here
  // instead of going untested.
  ASSERT_EQ(bsSkinObjectKinds().size(), std::size(kObjectKinds));
  for (const ObjectKind& k : kObjectKinds) {
    SCOPED_TRACE(k.kind);
    // The second argument becomes IDName, checked two lines below.
    auto o = bsCreateSkinObject(k.kind, "x");
    ASSERT_TRUE(o);
    EXPECT_TRUE(k.isClass(*o));
    EXPECT_EQ(o->IDName, "x");
    KeyList keys;
    // The recorded walk must equal the expected string exactly, spelling and order included.
    o->DefineKeys(keys);
    EXPECT_EQ(keys.keys, k.keys);
  }
  ASSERT_EQ(bsSkinControlKinds().size(), std::size(kControlKinds));
  for (const ControlKind& k : kControlKinds) {
    SCOPED_TRACE(k.kind);
    auto c = bsCreateSkinControl(k.kind, "x");
    ASSERT_TRUE(c);
    EXPECT_TRUE(k.isClass(*c));
    KeyList keys;
    c->DefineKeys(keys);
    EXPECT_EQ(keys.keys, k.keys);
  }
  // Kind words match exactly: a capital letter, a trailing blank, an extra letter or an empty word
  // makes both factories return an empty pointer.
  for (const char* unknown : {"Button", "MENUITEM", "", "stdbutton ", "panels"}) {
    EXPECT_FALSE(bsCreateSkinObject(unknown, "x")) << unknown;
    EXPECT_FALSE(bsCreateSkinControl(unknown, "x")) << unknown;
  }
  // Class tree: what the skinned parts cast to.
  EXPECT_TRUE(dynamic_cast<TbsDataSkinStdButton*>(bsCreateSkinObject("mainmenubarbutton", "x").get()));
  // The exact-type rows above cannot show inheritance, so these casts check the base classes each
  // kind derives from.
  EXPECT_TRUE(dynamic_cast<TbsDataSkinMainMenuItem*>(bsCreateSkinObject("mainmenubaritem", "x").get()));
  EXPECT_TRUE(dynamic_cast<TbsDataSkinButtonControl*>(bsCreateSkinControl("menubutton", "x").get()));
  EXPECT_TRUE(dynamic_cast<TbsDataSkinEditControl*>(bsCreateSkinControl("memo", "x").get()));
  EXPECT_TRUE(dynamic_cast<TbsDataSkinListBox*>(bsCreateSkinControl("checklistbox", "x").get()));
  // A tab control is not a custom control, consistent with its key list building on kControl and
  // listing the corner points itself.
  EXPECT_FALSE(dynamic_cast<TbsDataSkinCustomControl*>(bsCreateSkinControl("tab", "x").get()));
  EXPECT_TRUE(dynamic_cast<TbsDataSkinCustomControl*>(bsCreateSkinControl("scrollbox", "x").get()));
}

// A description read from a section without keys equals a new one, and writing a description with
// every field changed and reading it back gives the same description, for every class.
TEST(SkinIniDescriptions, DefaultsAndSaveLoadRoundTripForEveryClass) {
  // Section x exists but holds none of the description keys, so every read takes its fallback.
  TMemIniFile empty = Ini("[x]\nunrelated=1\n");
  for (const std::string& kind : bsSkinObjectKinds()) {
    SCOPED_TRACE(kind);
    // fresh is never loaded and serves as the reference for construction defaults.
    auto fresh = bsCreateSkinObject(kind, "x"), loaded = bsCreateSkinObject(kind, "x");
    loaded->LoadFromIni(empty);
    // Equal text means LoadFromIni with every key absent reproduces the constructor's values.
    EXPECT_EQ(Written(*loaded, "x"), Written(*fresh, "x"));

    // a receives the Filler values; b starts fresh and must pick all of them up from the INI.
    auto a = bsCreateSkinObject(kind, "x"), b = bsCreateSkinObject(kind, "x");
    Filler fill;
    a->DefineKeys(fill);
    // The preloaded section holds an unknown key and a skinrect that a's own value must replace.
    TMemIniFile ini = Ini("[x]\nstale=1\nskinrect=9,9,9,9\n");
    a->SaveToIni(ini);
    EXPECT_FALSE(ini.ValueExists("x", "stale"));  // the section was erased first
    b->LoadFromIni(ini);
    EXPECT_EQ(Written(*b, "x"), Written(*a, "x"));
    // Fails if the Filler changed nothing that SaveToIni writes, which would make the equality
    // above trivially true.
    EXPECT_NE(Written(*b, "x"), Written(*fresh, "x"));
  }
  for (const std::string& kind : bsSkinControlKinds()) {
    SCOPED_TRACE(kind);
    auto fresh = bsCreateSkinControl(kind, "x"), loaded = bsCreateSkinControl(kind, "x");
    loaded->LoadFromIni(empty);
    EXPECT_EQ(Written(*loaded, "x"), Written(*fresh, "x"));

    auto a = bsCreateSkinControl(kind, "x"), b = bsCreateSkinControl(kind, "x");
    Filler fill;
    a->DefineKeys(fill);
    // Here the INI starts empty, unlike the object loop's preloaded section.
    TMemIniFile ini;
    a->SaveToIni(ini);
    b->LoadFromIni(ini);
    EXPECT_EQ(Written(*b, "x"), Written(*a, "x"));
    EXPECT_NE(Written(*b, "x"), Written(*fresh, "x"));
  }
  // Popup and hint window descriptions have no kind word and are built directly.
  TbsDataSkinPopupWindow p1, p2;
  TbsDataSkinHintWindow h1, h2;
  Filler fill;
  // One Filler for both, so the hint window's values continue the counter from where the popup's
  // walk left it.
  p1.DefineKeys(fill);
  h1.DefineKeys(fill);
  // Both are saved into one INI, so each reload must still find its own values after the other was
  // written.
  TMemIniFile ini;
  p1.SaveToIni(ini);
  h1.SaveToIni(ini);
  p2.LoadFromIni(ini);
  h2.LoadFromIni(ini);
  EXPECT_EQ(Written(p2, ""), Written(p1, ""));
  EXPECT_EQ(Written(h2, ""), Written(h1, ""));
}

// The defaults checked here are ones a zeroed field would not produce.
TEST(SkinIniDescriptions, DefaultsThatDifferFromZero) {
  // An INI with no sections at all, so every key falls back.
  TMemIniFile none;
  TbsDataSkinStdLabelControl label("stdlabel");
  label.LoadFromIni(none);
  // 16711680 is 0xFF0000.
  EXPECT_EQ(label.ActiveFontColor, 16711680u);  // blue
  EXPECT_EQ(label.FontName, "Arial");
  EXPECT_EQ(label.FontHeight, 14);
  TbsDataSkinListBox list("listbox");
  list.LoadFromIni(none);
  EXPECT_EQ(list.VScrollBarName, "vscrollbar");
  EXPECT_EQ(list.HScrollBarName, "hscrollbar");
  EXPECT_EQ(list.BothHScrollBarName, "bothhscrollbar");
  TbsDataSkinComboBox combo("combobox");
  combo.LoadFromIni(none);
  // Unlike the list box's scroll bar names, the combo box list name defaults to empty.
  EXPECT_EQ(combo.ListBoxName, "");
  TbsDataSkinButtonControl button("button");
  button.LoadFromIni(none);
  EXPECT_EQ(button.AnimateInterval, 25);
  TbsDataSkinAnimate anim("a");
  anim.LoadFromIni(none);
  EXPECT_EQ(anim.CountFrames, 1);
  EXPECT_EQ(anim.TimerInterval, 50);
  EXPECT_EQ(anim.Command, cmDefault);
  TbsDataSkinControl control("c");
  control.LoadFromIni(none);
  // The base classes can be built directly; their picture indexes default to -1 rather than 0.
  EXPECT_EQ(control.PictureIndex, -1);
  EXPECT_EQ(control.MaskPictureIndex, -1);
  TbsDataSkinObject obj("o");
  obj.LoadFromIni(none);
  EXPECT_EQ(obj.ActivePictureIndex, -1);
  EXPECT_EQ(obj.MorphKind, mkDefault);
}

TEST(SkinIniDescriptions, UserObjectReadsOnlyItsRect) {
  // The section also holds base-object keys that a user object does not read.
  TMemIniFile ini = Ini("[u]\nskinrect=1,2,3,4\nhint=ignored\nactivepictureindex=3\nmorphing=1\n");
  TbsDataUserObject u("u");
  u.LoadFromIni(ini);
  // User objects walk only skinrect (see the userobject row), so the other keys leave the
  // constructor values: empty hint, index -1 and morphing off.
  EXPECT_EQ(u.SkinRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(u.Hint, "");
  EXPECT_EQ(u.ActivePictureIndex, -1);
  EXPECT_FALSE(u.Morphing);
}
