// The product's own skin as the build embeds it: it loads into a data set with the pictures,
// objects and control descriptions the window relies on, every rect names artwork inside its
// picture, and every state image differs from the normal one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "ProductSkin.h"
#include "SkinTool.h"
#include "TestSupport.h"
#include "bsSkinData.h"

namespace {

// The test compares these bytes one for one with the font names read back. No text conversion
// happens anywhere, so the hint window row of the value table and the font test both need the
// exact encoded bytes.
const std::string kSongTi = "\xCB\xCE\xCC\xE5";  // the font name in GB2312

// Every key of one description in its written form, by lower-case key name, read back from
// the loaded fields through the same key walk that loading uses.
class KeyDump : public TbsSkinKeys {
 public:
  // Every key of every kind lands here as text under its lower-cased name, so lookups must use
  // lower case. A key the walk visits twice keeps the form written last.
  std::map<std::string, std::string> values;
  // Rect keys are also kept as TRect, so the geometry tests can go through them in sorted key
  // order without parsing the text back.
  std::map<std::string, TRect> rects;
  // Point keys are kept as TPoint for the bounds check on control points.
  std::map<std::string, TPoint> points;

  // The default argument is ignored. Only the loaded value is recorded, so the dump shows what the
  // description holds rather than what a missing key would give.
  void Integer(const char* k, int& v, int) override { Set(k, std::to_string(v)); }
  // The color is written as a plain decimal integer, which is why the table holds values such as
  // "16777215" and "8421504".
  void Color(const char* k, TColor& v, TColor) override { Set(k, std::to_string(v)); }
  // Written as "1" or "0", the form the value table compares against.
  void Boolean(const char* k, bool& v) override { Set(k, v ? "1" : "0"); }
  // The text form comes from bsPointToStr and looks like "20,64" in the table.
  void Point(const char* k, TPoint& v) override {
    Set(k, bsPointToStr(v));
    points[Lower(k)] = v;
  }
  // The text form comes from bsRectToStr and looks like "5,24,155,140". The rect map keeps the raw
  // value for the inside-the-picture checks.
  void Rect(const char* k, TRect& v) override {
    Set(k, bsRectToStr(v));
    rects[Lower(k)] = v;
  }
  // The default is ignored and the string is stored as it stands, so encoded font names pass
  // through byte for byte.
  void String(const char* k, std::string& v, const char*) override { Set(k, v); }
  // The library's own to-string helpers give forms such as "fsbold", "taleftjustify", "mkpush",
  // "iebrightness" and "cmclose", the same words the table expects.
  void FontStyle(const char* k, TFontStyles& v) override { Set(k, bsFontStylesToStr(v)); }
  void Alignment(const char* k, TAlignment& v) override { Set(k, bsAlignmentToStr(v)); }
  void MorphKind(const char* k, TbsMorphKind& v) override { Set(k, bsMorphKindToStr(v)); }
  void Effect(const char* k, TbsInactiveEffect& v) override { Set(k, bsInactiveEffectToStr(v)); }
  void Command(const char* k, TbsStdCommand& v) override { Set(k, bsCommandToStr(v)); }

  // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as those in
  // encoded names.
  static std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  // A missing key gives the zero rect, which HasArea rejects, so callers treat absent and empty
  // rects alike. A rect that has area, checked with Inside against a missing rect's 0 by 0 size,
  // fails.
  TRect R(const std::string& key) const {
    auto it = rects.find(key);
    return it == rects.end() ? TRect{} : it->second;
  }
  // Gives the default when the key is absent. std::stoi throws if the stored text is not a number.
  // Callers pass -1, the value the skin itself uses in the table for "no picture".
  int Int(const std::string& key, int def) const {
    auto it = values.find(key);
    return it == values.end() ? def : std::stoi(it->second);
  }

 private:
  // Lower-casing the key makes "SkinRect" and "skinrect" the same entry. The value is taken by
  // value and moved in.
  void Set(const char* k, std::string v) { values[Lower(k)] = std::move(v); }
};

// Width and height must both be strictly positive. Zero rects and inverted rects fail, which is
// how the checks skip keys the skin leaves unset.
bool HasArea(const TRect& r) { return r.Right > r.Left && r.Bottom > r.Top; }
int W(const TRect& r) { return r.Right - r.Left; }
int H(const TRect& r) { return r.Bottom - r.Top; }
// Moves a rect by (dx, dy). For example, {1,1,14,14} shifted by (115,154) becomes
// {116,155,129,168}. This turns a place given relative to skinrect into picture coordinates.
TRect Shifted(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }
std::string Str(const TRect& r) { return bsRectToStr(r); }

// Edges count as inside, so a rect may touch the right or bottom border: {0,0,160,145} is inside a
// 160 by 145 picture. Inverted rects fail, but rects without area pass.
bool Inside(const TRect& r, int w, int h) {
  return r.Left >= 0 && r.Top >= 0 && r.Right <= w && r.Bottom <= h && r.Left <= r.Right && r.Top <= r.Bottom;
}

// The two images differ in at least one pixel of their common size.
bool Differs(const TBitmap& a, const TRect& ra, const TBitmap& b, const TRect& rb) {
  // Only the overlap, measured from both top-left corners, is compared. A 17x17 rect against a
  // 15x15 one compares 225 pixels, and a zero or negative width compares none.
  const int w = std::min(W(ra), W(rb)), h = std::min(H(ra), H(rb));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.Pixel(ra.Left + x, ra.Top + y) != b.Pixel(rb.Left + x, rb.Top + y)) return true;
  // False means the common area is identical or there is no common area at all.
  return false;
}

// Each test gets a fresh stored skin and data set built from the embedded bytes, so no test sees
// another test's changes.
class ProductSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto bytes = ProductSkinCompressedData();
    stored_.SetFileName("SKIN.INI");
    stored_.SetData(bytes.data(), bytes.size());
    // The Empty check right after this call shows the data set has loaded by this point. The bytes
    // must therefore be set on stored_ first.
    data_.SetCompressedStoredSkin(&stored_);
    // An ASSERT in SetUp stops the test body when the load fails, so the tests below never need to
    // guard against an empty data set.
    ASSERT_FALSE(data_.Empty());
  }

  // An unknown object name records a failure and returns an empty dump. R then gives zero rects
  // and Int gives the defaults, so callers carry on without indexing out of range.
  KeyDump Object(const std::string& name) {
    KeyDump d;
    const int i = data_.GetIndexByName(name);
    EXPECT_GE(i, 0) << name;
    if (i >= 0) data_.SkinObjects[std::size_t(i)]->DefineKeys(d);
    return d;
  }
  // Does the same for control descriptions, looked up through the control index instead.
  KeyDump Control(const std::string& name) {
    KeyDump d;
    const int i = data_.GetControlIndexByName(name);
    EXPECT_GE(i, 0) << name;
    if (i >= 0) data_.SkinControls[std::size_t(i)]->DefineKeys(d);
    return d;
  }

  // Members are destroyed in reverse order of declaration. stored_ is declared first, so it
  // outlives data_, which was given its address in SetUp.
  TbsCompressedStoredSkin stored_{nullptr};
  TbsSkinData data_{nullptr};
};

// Finds the kind by asking the factory for a probe of each kind, created with an empty name, and
// comparing dynamic types with typeid. The first matching kind wins, null probes are skipped, and
// "?" means no kind matched.
template <class T, class Create>
std::string KindOf(const T& desc, const std::vector<std::string>& kinds, Create create) {
  for (const std::string& kind : kinds) {
    auto probe = create(kind, std::string());
    if (probe && typeid(*probe) == typeid(desc)) return kind;
  }
  return "?";
}

TEST_F(ProductSkinTest, EmbeddedBytesAreOneMaximumCompressionZlibStream) {
  auto bytes = ProductSkinCompressedData();
  // This guard makes the two index reads below valid.
  ASSERT_GT(bytes.size(), 2u);
  // These two bytes are the zlib header. 0x78 selects deflate with a 32K window, and 0xDA's top
  // two bits select the maximum-compression level, with the check bits filled in.
  EXPECT_EQ(bytes[0], 0x78);
  EXPECT_EQ(bytes[1], 0xDA);
}

// The build packed the checked-in assets, not some earlier state of them.
TEST_F(ProductSkinTest, EmbeddedBytesAreWhatTheAssetsPackInto) {
  // Packs the checked-in INI with the skin tool's raw mode into a temp directory. Equal bytes need
  // the same compression settings in the tool and in the build.
  const std::string dir = MakeTempDir("product-skin");
  std::ostringstream out, err;
  ASSERT_EQ(RunSkinTool({"pack", "--raw", FixturePath("../../assets/skin/SKIN.INI"), dir + "/skin.zlib"}, out, err),
            0)
      << err.str();
  std::ifstream f(dir + "/skin.zlib", std::ios::binary);
  // Reads the whole file through stream iterators. Binary mode keeps every byte unchanged for the
  // comparison.
  const std::string packed((std::istreambuf_iterator<char>(f)), {});
  auto embedded = ProductSkinCompressedData();
  EXPECT_EQ(packed, std::string(reinterpret_cast<const char*>(embedded.data()), embedded.size()));
}

TEST_F(ProductSkinTest, PicturesHaveTheirSizesAndAre8BitPalettes) {
  ASSERT_TRUE(data_.Picture);
  EXPECT_EQ(data_.Picture->Width(), 160);
  EXPECT_EQ(data_.Picture->Height(), 145);
  EXPECT_EQ(data_.Picture->PixelFormat(), pf8bit);
  // A missing inactive or mask picture and an empty one are both accepted.
  EXPECT_TRUE(!data_.InactivePicture || data_.InactivePicture->Empty());
  EXPECT_TRUE(!data_.MaskPicture || data_.MaskPicture->Empty());
  EXPECT_EQ(data_.PictureName, "main.bmp");
  EXPECT_EQ(data_.InactivePictureName, "");
  EXPECT_EQ(data_.MaskPictureName, "");

  struct Expected {
    const char* name;
    int w, h;
  };
  // The order matters: position i is the active picture index the descriptions use. For example,
  // closebutton's activepictureindex 2 is active.bmp and the hint window's 5 is hw.bmp.
  const Expected active[] = {{"pw.bmp", 99, 63},       {"menuitems.bmp", 49, 128}, {"active.bmp", 75, 106},
                             {"controls.bmp", 381, 400}, {"grids.bmp", 27, 40},      {"hw.bmp", 29, 15}};
  // These are ASSERTs, so a count mismatch stops the test before the loop indexes past either
  // list.
  ASSERT_EQ(data_.ActivePictures.size(), std::size(active));
  ASSERT_EQ(data_.ActivePictureNames.size(), std::size(active));
  for (std::size_t i = 0; i < std::size(active); ++i) {
    SCOPED_TRACE(active[i].name);
    EXPECT_EQ(data_.ActivePictureName(int(i)), active[i].name);
    EXPECT_EQ(data_.ActivePictures[i]->Width(), active[i].w);
    EXPECT_EQ(data_.ActivePictures[i]->Height(), active[i].h);
    EXPECT_EQ(data_.ActivePictures[i]->PixelFormat(), pf8bit);
  }
}

TEST_F(ProductSkinTest, ObjectsAndControlsAreListedInOrderWithTheirKinds) {
  // Each entry is "IDName:kind". The whole ordered list is compared, so an added, dropped,
  // reordered or retyped description shows up as one diff.
  const std::vector<std::string> objects = {
      "MENUITEM:menuitem",       "caption1:caption",
      "closebutton:stdbutton",   "maxbutton:stdbutton",
      "minbutton:stdbutton",     "rollupbutton:stdbutton",
      "mainmenubaritem:mainmenubaritem", "sysmenubutton:stdbutton",
      "menubarsysmenubutton:mainmenubarbutton", "menubarclosebutton:mainmenubarbutton",
      "menubarmaxbutton:mainmenubarbutton", "menubarminbutton:mainmenubarbutton"};
  std::vector<std::string> gotObjects;
  for (const auto& o : data_.SkinObjects)
    gotObjects.push_back(o->IDName + ":" + KindOf(*o, bsSkinObjectKinds(), bsCreateSkinObject));
  EXPECT_EQ(gotObjects, objects);

  const std::vector<std::string> controls = {
      "button:button", "toolbutton:button", "toolpanel:panel", "checkbox:checkradio", "radiobox:checkradio",
      "gauge:gauge", "panel:panel", "label:label", "trackbar:trackbar", "vgauge:gauge", "htrackbar:trackbar",
      "grid:grid", "tab:tab", "edit:edit", "memo:memo", "vscrollbar:scrollbar", "hscrollbar:scrollbar",
      "listbox:listbox", "combobox:combobox", "checklistbox:checklistbox", "spinedit:spinedit",
      "groupbox:panel", "stdlabel:stdlabel", "statusbar:panel", "statuspanel:label", "vupdown:updown",
      "hupdown:updown", "buttonedit:edit", "captionlistbox:listbox", "captionchecklistbox:checklistbox",
      "captioncombobox:combobox", "mainmenubar:mainmenubar", "controlbar:controlbar", "resizebutton:button",
      "vsplitter:splitter", "hsplitter:splitter", "bothhscrollbar:scrollbar", "bigtoolpanel:panel",
      "bigtoolbutton:button", "toolmenubutton:menubutton", "toolmenutrackbutton:menubutton",
      "bigtoolmenutrackbutton:menubutton", "bigtoolmenubutton:menubutton", "rolluppanel:panel",
      "scrollbox:scrollbox", "listview:listview", "treeview:treeview", "statusgauge:gauge",
      "richedit:richedit", "expanel:expanel", "slider:slider", "bevel:bevel"};
  std::vector<std::string> gotControls;
  for (const auto& c : data_.SkinControls)
    gotControls.push_back(c->IDName + ":" + KindOf(*c, bsSkinControlKinds(), bsCreateSkinControl));
  EXPECT_EQ(gotControls, controls);
}

// The values the window and the engine's parts count on.
TEST_F(ProductSkinTest, StatedValuesReadBack) {
  struct Value {
    // An "@" name selects a fixed section of the data set. Any other name is looked up as an
    // object first, then as a control.
    const char* where;  // "@FORMINFO", "@POPUPWINDOW", "@HINTWINDOW", "object name" or "control name"
    const char* key;
    std::string value;
  };
  const std::vector<Value> table = {
      {"@FORMINFO", "lefttoppoint", "20,64"},
      {"@FORMINFO", "righttoppoint", "49,25"},
      {"@FORMINFO", "leftbottompoint", "5,139"},
      {"@FORMINFO", "rightbottompoint", "154,139"},
      {"@FORMINFO", "clientrect", "5,24,155,140"},
      {"@FORMINFO", "bgpictureindex", "-1"},
      {"@FORMINFO", "maskrectarea", "4,34,197,169"},
      {"@FORMINFO", "hittestlefttoppoint", "6,7"},
      {"@FORMINFO", "hittestrighttoppoint", "153,5"},
      {"@FORMINFO", "hittestleftbottompoint", "5,138"},
      {"@FORMINFO", "hittestrightbottompoint", "151,135"},
      {"@FORMINFO", "mainmenupopupup", "0"},
      {"@FORMINFO", "borderwidth", "4"},
      {"@FORMINFO", "autorenderinginactiveimage", "0"},
      {"@FORMINFO", "inactiveeffect", "iebrightness"},
      {"@POPUPWINDOW", "windowpictureindex", "0"},
      {"@POPUPWINDOW", "maskpictureindex", "-1"},
      {"@POPUPWINDOW", "lefttoppoint", "19,15"},
      {"@POPUPWINDOW", "righttoppoint", "90,8"},
      {"@POPUPWINDOW", "leftbottompoint", "18,45"},
      {"@POPUPWINDOW", "rightbottompoint", "88,52"},
      {"@POPUPWINDOW", "itemsrect", "17,3,96,60"},
      {"@POPUPWINDOW", "scrollmarkercolor", "0"},
      {"@POPUPWINDOW", "scrollmarkeractivecolor", "16777215"},
      {"@HINTWINDOW", "windowpictureindex", "5"},
      {"@HINTWINDOW", "maskpictureindex", "-1"},
      {"@HINTWINDOW", "lefttoppoint", "9,2"},
      {"@HINTWINDOW", "righttoppoint", "26,2"},
      {"@HINTWINDOW", "leftbottompoint", "9,12"},
      {"@HINTWINDOW", "rightbottompoint", "26,12"},
      {"@HINTWINDOW", "clientrect", "9,2,27,13"},
      {"@HINTWINDOW", "fontname", kSongTi},
      {"@HINTWINDOW", "fontheight", "12"},
      {"@HINTWINDOW", "fontstyle", ""},
      {"@HINTWINDOW", "fontcolor", "0"},
      {"caption1", "skinrect", "18,2,85,21"},
      {"caption1", "textrect", "1,1,34,18"},
      {"caption1", "fontcolor", "12632256"},
      {"caption1", "activefontcolor", "16777215"},
      {"caption1", "alignment", "taleftjustify"},
      {"closebutton", "hint", "Close"},
      {"closebutton", "activepictureindex", "2"},
      {"closebutton", "skinrect", "140,2,157,19"},
      {"closebutton", "downrect", "54,2,71,19"},
      {"closebutton", "morphkind", "mkpush"},
      {"closebutton", "command", "cmclose"},
      {"maxbutton", "hint", "Maximize"},
      {"maxbutton", "skinrect", "121,3,136,18"},
      {"maxbutton", "downrect", "34,3,49,18"},
      {"maxbutton", "disableskinrsect", "34,22,49,37"},
      {"maxbutton", "command", "cmmaximize"},
      {"minbutton", "hint", "Minimize"},
      {"minbutton", "skinrect", "105,3,120,18"},
      {"minbutton", "downrect", "18,3,33,18"},
      {"minbutton", "disableskinrsect", "18,22,33,37"},
      {"minbutton", "morphkind", "mkpush"},
      {"minbutton", "command", "cmminimize"},
      {"rollupbutton", "hint", "RollUp"},
      {"rollupbutton", "skinrect", "89,3,104,18"},
      {"rollupbutton", "downrect", "2,3,17,18"},
      {"rollupbutton", "disableskinrsect", "2,22,17,37"},
      {"rollupbutton", "command", "cmrollup"},
      {"sysmenubutton", "hint", "System menu"},
      {"sysmenubutton", "activepictureindex", "2"},
      {"sysmenubutton", "skinrect", "3,4,16,17"},
      {"sysmenubutton", "downrect", "54,21,67,34"},
      {"sysmenubutton", "command", "cmsysmenu"},
      {"MENUITEM", "activepictureindex", "1"},
      {"MENUITEM", "skinrect", "0,20,48,40"},
      {"MENUITEM", "activeskinrect", "0,0,49,20"},
      {"MENUITEM", "itemleftoffset", "10"},
      {"MENUITEM", "itemrightoffset", "15"},
      {"MENUITEM", "dividerrect", "0,57,49,62"},
      {"MENUITEM", "dividerleftoffset", "10"},
      {"MENUITEM", "textrect", "5,1,33,19"},
      {"mainmenubaritem", "activepictureindex", "1"},
      {"mainmenubaritem", "skinrect", "3,66,46,85"},
      {"mainmenubaritem", "activeskinrect", "3,106,46,125"},
      {"mainmenubaritem", "downrect", "3,86,46,105"},
      {"mainmenubaritem", "itemleftoffset", "2"},
      {"mainmenubaritem", "itemrightoffset", "2"},
      {"mainmenubaritem", "textrect", "2,2,41,17"},
      {"menubarsysmenubutton", "skinrect", "1,82,14,93"},
      {"menubarsysmenubutton", "activeskinrect", "15,82,28,93"},
      {"menubarsysmenubutton", "downrect", "29,82,42,93"},
      {"menubarsysmenubutton", "command", "cmsysmenu"},
      {"menubarclosebutton", "skinrect", "1,46,14,57"},
      {"menubarclosebutton", "activeskinrect", "15,46,28,57"},
      {"menubarclosebutton", "downrect", "29,46,42,57"},
      {"menubarclosebutton", "command", "cmclose"},
      {"menubarmaxbutton", "skinrect", "1,70,14,81"},
      {"menubarmaxbutton", "activeskinrect", "15,70,28,81"},
      {"menubarmaxbutton", "downrect", "29,70,42,81"},
      {"menubarmaxbutton", "command", "cmmaximize"},
      {"menubarminbutton", "skinrect", "1,58,14,69"},
      {"menubarminbutton", "activeskinrect", "15,58,28,69"},
      {"menubarminbutton", "downrect", "29,58,42,69"},
      {"menubarminbutton", "command", "cmminimize"},
      {"checkbox", "pictureindex", "3"},
      {"checkbox", "maskpictureindex", "-1"},
      {"checkbox", "skinrect", "2,85,77,103"},
      {"checkbox", "lefttoppoint", "5,8"},
      {"checkbox", "righttoppoint", "69,8"},
      {"checkbox", "leftbottompoint", "0,0"},
      {"checkbox", "rightbottompoint", "0,0"},
      {"checkbox", "clientrect", "3,2,72,16"},
      {"checkbox", "fontstyle", ""},
      {"checkbox", "fontcolor", "0"},
      {"checkbox", "framefontcolor", "0"},
      {"checkbox", "activefontcolor", "16777215"},
      {"checkbox", "unenabledfontcolor", "12632256"},
      {"checkbox", "activeskinrect", "0,0,0,0"},
      {"checkbox", "checkimagearea", "3,1,19,17"},
      {"checkbox", "textarea", "21,2,72,16"},
      {"checkbox", "checkimagerect", "94,87,110,103"},
      {"checkbox", "uncheckimagerect", "79,87,95,103"},
      {"checkbox", "activecheckimagerect", "0,0,0,0"},
      {"checkbox", "activeuncheckimagerect", "0,0,0,0"},
      {"checkbox", "unenabledcheckimagerect", "193,112,209,128"},
      {"checkbox", "unenableduncheckimagerect", "178,112,194,128"},
      {"checkbox", "morphing", "0"},
      {"checkbox", "morphkind", "mkdefault"},
      {"stdlabel", "pictureindex", "-1"},
      {"stdlabel", "maskpictureindex", "-1"},
      {"stdlabel", "skinrect", "0,0,0,0"},
      {"stdlabel", "fontstyle", ""},
      {"stdlabel", "fontcolor", "0"},
      {"stdlabel", "activefontcolor", "16744448"},
      {"memo", "pictureindex", "3"},
      {"memo", "skinrect", "115,154,182,218"},
      {"memo", "lefttoppoint", "6,6"},
      {"memo", "righttoppoint", "61,5"},
      {"memo", "leftbottompoint", "5,58"},
      {"memo", "rightbottompoint", "59,57"},
      {"memo", "clientrect", "3,3,64,61"},
      {"memo", "activeskinrect", "0,0,0,0"},
      {"memo", "fontstyle", "fsbold"},
      {"memo", "fontcolor", "0"},
      {"memo", "disabledfontcolor", "0"},
      {"memo", "activefontcolor", "0"},
      {"memo", "buttonrect", "0,0,0,0"},
      {"memo", "activebuttonrect", "0,0,0,0"},
      {"memo", "downbuttonrect", "0,0,0,0"},
      {"memo", "unenabledbuttonrect", "0,0,0,0"},
      {"memo", "bgcolor", "16777215"},
      {"memo", "activebgcolor", "16777215"},
      {"vscrollbar", "downbuttonrect", "1,1,14,14"},
      {"vscrollbar", "upbuttonrect", "1,43,14,56"},
      {"mainmenubar", "pictureindex", "3"},
      {"mainmenubar", "maskpictureindex", "-1"},
      {"mainmenubar", "skinrect", "289,226,339,245"},
      {"mainmenubar", "itemsrect", "2,0,48,19"},
      {"mainmenubar", "menubaritem", "mainmenubaritem"},
      {"mainmenubar", "closebutton", "menubarclosebutton"},
      {"mainmenubar", "minbutton", "menubarminbutton"},
      {"mainmenubar", "maxbutton", "menubarmaxbutton"},
      {"mainmenubar", "sysmenubutton", "menubarsysmenubutton"},
      {"mainmenubar", "trackmarkcolor", "8421504"},
      {"mainmenubar", "trackmarkactivecolor", "0"},
      {"tab", "activefontcolor", "8421504"},
      {"tab", "focusfontcolor", "0"},
  };
  // Caches one dump per section, so each description is walked once even though the table has many
  // rows for it.
  std::map<std::string, KeyDump> dumps;
  // An unknown name falls through to Control, which records the failure and yields an empty dump.
  auto dumpOf = [&](const std::string& where) -> KeyDump& {
    auto it = dumps.find(where);
    if (it != dumps.end()) return it->second;
    KeyDump d;
    if (where == "@FORMINFO")
      data_.DefineFormInfoKeys(d);
    else if (where == "@POPUPWINDOW")
      data_.PopupWindow.DefineKeys(d);
    else if (where == "@HINTWINDOW")
      data_.HintWindow.DefineKeys(d);
    else if (data_.GetIndexByName(where) >= 0)
      d = Object(where);
    else
      d = Control(where);
    // Stores a copy in the map and returns a reference to the map's entry. Later inserts into a
    // std::map leave existing references valid.
    return dumps[where] = d;
  };
  for (const Value& v : table) {
    KeyDump& d = dumpOf(v.where);
    // Stopping here matters, because values[v.key] on a missing key would insert an empty entry
    // and report a misleading mismatch.
    ASSERT_TRUE(d.values.count(v.key)) << v.where << " has no key " << v.key;
    EXPECT_EQ(d.values[v.key], v.value) << "[" << v.where << "] " << v.key;
  }
  EXPECT_EQ(data_.SkinName, "Slate");
}

// Every font of the skin is SongTi at height 12 (in GB2312 bytes).
TEST_F(ProductSkinTest, EveryFontIsSongTiTwelve) {
  // Each of the three prefixes is checked only when that description has the name key. A name
  // present without its height makes values[height] read "" and fail.
  auto check = [](const std::string& who, KeyDump& d) {
    for (const char* prefix : {"", "caption", "fixed"}) {
      const std::string name = std::string(prefix) + "fontname", height = std::string(prefix) + "fontheight";
      if (!d.values.count(name)) continue;
      EXPECT_EQ(d.values[name], kSongTi) << who << " " << name;
      EXPECT_EQ(d.values[height], "12") << who << " " << height;
    }
  };
  // Walks every object, every control and the hint window. Each gets a fresh dump so keys from one
  // description never leak into the next.
  for (const auto& o : data_.SkinObjects) {
    KeyDump d;
    o->DefineKeys(d);
    check(o->IDName, d);
  }
  for (const auto& c : data_.SkinControls) {
    KeyDump d;
    c->DefineKeys(d);
    check(c->IDName, d);
  }
  KeyDump hint;
  data_.HintWindow.DefineKeys(hint);
  check("[HINTWINDOW]", hint);
}

// Rect keys that are places inside the description's own image ("skinrect") rather than images
// of the picture, by kind.
bool IsPlaceInSkinRect(const std::string& kind, const std::string& key) {
  // These keys are places relative to skinrect for every kind.
  static const std::set<std::string> always = {"clientrect", "textarea", "checkimagearea", "trackarea",
                                               "progressarea", "captionrect", "itemsrect", "trackbuttonrect",
                                               "frametextrect", "upbuttonrect", "checkbuttonrect"};
  if (always.count(key)) return true;
  // For a trackbar, buttonrect is read as an image in the picture. The state test likewise
  // compares it with activebuttonrect unshifted.
  if (key == "buttonrect") return kind != "trackbar";
  // For edit and combobox, downbuttonrect is the pressed button image rather than a place.
  if (key == "downbuttonrect") return kind != "edit" && kind != "combobox";
  return false;
}

TEST_F(ProductSkinTest, EveryRectLiesInsideItsPicture) {
  // The form's client area must fit inside the main frame picture.
  ASSERT_TRUE(Inside(data_.ClientRect, data_.Picture->Width(), data_.Picture->Height()));
  {
    // The popup and hint windows choose their pictures among the active pictures by their own
    // index fields.
    const TBitmap* pw = data_.ActivePicture(data_.PopupWindow.WindowPictureIndex);
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(Inside(data_.PopupWindow.ItemsRect, pw->Width(), pw->Height()));
    const TBitmap* hw = data_.ActivePicture(data_.HintWindow.WindowPictureIndex);
    ASSERT_NE(hw, nullptr);
    EXPECT_TRUE(Inside(data_.HintWindow.ClientRect, hw->Width(), hw->Height()));
  }

  // Counts the rects actually tested, so the final check catches a walk that saw nothing.
  int checked = 0;
  for (const auto& o : data_.SkinObjects) {
    KeyDump d;
    o->DefineKeys(d);
    // A missing index gives -1. It is only needed when some rect falls through to the active
    // picture branch.
    const TBitmap* active = data_.ActivePicture(d.Int("activepictureindex", -1));
    // Menu rows, menu bar items and menu bar buttons draw every look from the active picture;
    // frame objects have their normal look ("skinrect") in the frame picture.
    const bool allInActive = dynamic_cast<const TbsDataSkinMenuItem*>(o.get()) ||
                             dynamic_cast<const TbsDataSkinMainMenuItem*>(o.get()) ||
                             dynamic_cast<const TbsDataSkinMainMenuBarButton*>(o.get());
    // Rects come in sorted key order. Unset keys, which are zero rects, are skipped.
    for (const auto& [key, r] : d.rects) {
      if (!HasArea(r)) continue;
      SCOPED_TRACE(o->IDName + " " + key + " " + Str(r));
      // The textrect is relative to the object's own image. For example, caption1's 1,1,34,18 must
      // fit in 67 by 19, since 85-18 is 67 and 21-2 is 19.
      if (key == "textrect") {
        EXPECT_TRUE(Inside(r, W(d.R("skinrect")), H(d.R("skinrect"))));
      } else if (key == "skinrect" && !allInActive) {
        EXPECT_TRUE(Inside(r, data_.Picture->Width(), data_.Picture->Height()));
      } else {
        // Reached only when a rect needs the active picture. A missing picture ends the test here
        // instead of dereferencing null.
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(Inside(r, active->Width(), active->Height()));
      }
      ++checked;
    }
  }

  for (const auto& c : data_.SkinControls) {
    KeyDump d;
    c->DefineKeys(d);
    const std::string kind = KindOf(*c, bsSkinControlKinds(), bsCreateSkinControl);
    // The picture index picks among the active pictures. For example, 3 is controls.bmp at 381 by
    // 400.
    const TBitmap* pic = data_.ActivePicture(d.Int("pictureindex", -1));
    const TRect skin = d.R("skinrect");
    // A control without a picture may not name artwork. Its other rects are not checked.
    if (!pic) {
      EXPECT_FALSE(HasArea(skin)) << c->IDName << " has a skin rect but no picture";
      continue;
    }
    for (const auto& [key, p] : d.points) {
      // Points are offsets inside the control's image. For example, memo's rightbottompoint 59,57
      // lies within 67 by 64, since 182-115 is 67 and 218-154 is 64.
      EXPECT_TRUE(p.X <= W(skin) && p.Y <= H(skin)) << c->IDName << " " << key;
    }
    for (const auto& [key, r] : d.rects) {
      if (!HasArea(r)) continue;
      SCOPED_TRACE(c->IDName + " " + key + " " + Str(r));
      // Place keys are measured against skinrect's size. For example, checkbox's textarea
      // 21,2,72,16 fits in 75 by 18. The item, cell and roll keys are measured against their own
      // parent rects, and every other key against the picture.
      if (IsPlaceInSkinRect(kind, key)) {
        EXPECT_TRUE(Inside(r, W(skin), H(skin)));
      } else if (key == "itemtextrect" || key == "itemcheckrect") {
        EXPECT_TRUE(Inside(r, W(d.R("itemrect")), H(d.R("itemrect"))));
      } else if (key == "celltextrect") {
        EXPECT_TRUE(Inside(r, W(d.R("selectcellrect")), H(d.R("selectcellrect"))));
      } else if (key == "fixedcelltextrect") {
        EXPECT_TRUE(Inside(r, W(d.R("fixedcellrect")), H(d.R("fixedcellrect"))));
      } else if (key == "rollhcaptionrect") {
        EXPECT_TRUE(Inside(r, W(d.R("rollhskinrect")), H(d.R("rollhskinrect"))));
      } else if (key == "rollvcaptionrect") {
        EXPECT_TRUE(Inside(r, W(d.R("rollvskinrect")), H(d.R("rollvskinrect"))));
      } else {
        EXPECT_TRUE(Inside(r, pic->Width(), pic->Height()));
      }
      ++checked;
    }
  }
  // A low count here would mean the key walk or the area filter skipped most descriptions.
  EXPECT_GT(checked, 300);  // the walk saw the descriptions' rects at all
}

// Where the look must change, the state's image is not the normal one.
TEST_F(ProductSkinTest, StateImagesDifferFromTheNormalImage) {
  // Counts the pairs where both rects have area and were actually compared.
  int compared = 0;
  auto expectDiffers = [&](const std::string& who, const TBitmap& a, const TRect& ra, const TBitmap& b,
                           const TRect& rb) {
    // A state without a rect is skipped quietly. That is why the frame buttons separately assert
    // that their hot and pressed rects exist.
    if (!HasArea(ra) || !HasArea(rb)) return;
    EXPECT_TRUE(Differs(a, ra, b, rb)) << who << ": " << Str(ra) << " looks like " << Str(rb);
    ++compared;
  };

  // Caption buttons: normal look on the frame, the others in the active picture. Each frame
  // button has a hot and a pressed look; all but close a disabled one.
  for (const char* name : {"closebutton", "maxbutton", "minbutton", "rollupbutton", "sysmenubutton"}) {
    // The normal look comes from the frame picture and the states from the active picture. For
    // example, closebutton's 140,2,157,19 and its downrect 54,2,71,19 are both 17 by 17, so 289
    // pixels are compared.
    KeyDump d = Object(name);
    const TBitmap* active = data_.ActivePicture(d.Int("activepictureindex", -1));
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(HasArea(d.R("activeskinrect"))) << name;
    EXPECT_TRUE(HasArea(d.R("downrect"))) << name;
    // "disableskinrsect" is the key as the description spells it. A state rect without area, such
    // as close's disabled one, is skipped.
    for (const char* state : {"activeskinrect", "downrect", "disableskinrsect"})
      expectDiffers(std::string(name) + " " + state, *data_.Picture, d.R("skinrect"), *active, d.R(state));
  }
  // Menu rows and menu bar parts keep their normal look and every state in the active picture, so
  // both sides read from the same bitmap.
  for (const char* name : {"MENUITEM", "mainmenubaritem", "menubarsysmenubutton", "menubarclosebutton",
                           "menubarmaxbutton", "menubarminbutton"}) {
    KeyDump d = Object(name);
    const TBitmap* active = data_.ActivePicture(d.Int("activepictureindex", -1));
    ASSERT_NE(active, nullptr);
    for (const char* state : {"activeskinrect", "downrect"})
      expectDiffers(std::string(name) + " " + state, *active, d.R("skinrect"), *active, d.R(state));
  }

  // Control descriptions: (normal, state) pairs of images; "@" marks a place inside skinrect
  // whose normal look is part of the control's own image.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"skinrect", "activeskinrect"},           {"skinrect", "downskinrect"},
      {"skinrect", "disabledskinrect"},         {"uncheckimagerect", "checkimagerect"},
      {"checkimagerect", "activecheckimagerect"}, {"uncheckimagerect", "activeuncheckimagerect"},
      {"checkimagerect", "unenabledcheckimagerect"}, {"uncheckimagerect", "unenableduncheckimagerect"},
      {"thumbrect", "activethumbrect"},         {"activethumbrect", "downthumbrect"},
      {"glyphrect", "activeglyphrect"},         {"@upbuttonrect", "activeupbuttonrect"},
      {"@upbuttonrect", "downupbuttonrect"},    {"@downbuttonrect", "activedownbuttonrect"},
      {"@downbuttonrect", "downdownbuttonrect"}, {"@checkbuttonrect", "activecheckbuttonrect"},
      {"@checkbuttonrect", "downcheckbuttonrect"}, {"@buttonrect", "activebuttonrect"},
      {"@buttonrect", "unenabledbuttonrect"},   {"itemrect", "activeitemrect"},
      {"itemrect", "focusitemrect"},            {"tabrect", "activetabrect"},
      {"tabrect", "mouseintabrect"},            {"activetabrect", "focustabrect"},
      {"selectcellrect", "focuscellrect"},      {"closebuttonrect", "closebuttonactiverect"},
      {"closebuttonrect", "closebuttondownrect"}, {"hrollbuttonrect", "hrollbuttonactiverect"},
      {"vrollbuttonrect", "vrollbuttonactiverect"}, {"hrestorebuttonrect", "hrestorebuttonactiverect"},
      {"vrestorebuttonrect", "vrestorebuttonactiverect"}};
  // Controls with no picture have nothing to compare and are passed over.
  for (const auto& c : data_.SkinControls) {
    KeyDump d;
    c->DefineKeys(d);
    const std::string kind = KindOf(*c, bsSkinControlKinds(), bsCreateSkinControl);
    const TBitmap* pic = data_.ActivePicture(d.Int("pictureindex", -1));
    if (!pic) continue;
    const TRect skin = d.R("skinrect");
    // An "@" key is a place inside skinrect, so it is shifted by skinrect's top-left corner to
    // find its normal look in the picture. Any other key is read as an image in the picture
    // directly.
    auto normal = [&](const std::string& key) {
      if (key[0] != '@') return d.R(key);
      return Shifted(d.R(key.substr(1)), skin.Left, skin.Top);
    };
    for (const auto& [n, s] : pairs) {
      // The pressed image of an edit button is "downbuttonrect"; elsewhere that is a place.
      if (n == "@downbuttonrect" && (kind == "edit" || kind == "combobox")) continue;
      if (n == "@buttonrect" && kind == "trackbar") continue;
      expectDiffers(c->IDName + " " + s, *pic, normal(n), *pic, d.R(s));
    }
    // For edit and combobox, the pressed image downbuttonrect is compared with the button's place
    // shifted into picture coordinates.
    if (kind == "edit" || kind == "combobox")
      expectDiffers(c->IDName + " downbuttonrect", *pic, normal("@buttonrect"), *pic, d.R("downbuttonrect"));
    // A trackbar's buttonrect is already an image in the picture, so it is compared unshifted.
    if (kind == "trackbar")
      expectDiffers(c->IDName + " activebuttonrect", *pic, d.R("buttonrect"), *pic, d.R("activebuttonrect"));
  }
  // This threshold makes sure most state pairs were really compared and not all skipped for lack
  // of area.
  EXPECT_GT(compared, 100);
}

}  // namespace
