// The skin data set: loading a packed skin, the change messages, lookups, [FORMINFO] normalisation,
// bounded lists, the string table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Forms.h"
#include "Graphics.h"
#include "TestSupport.h"
#include "bsSkinData.h"

namespace {

// Packs the fixture skin with pictures drawn here.
void PackFixture(TbsCompressedStoredSkin& skin) {
  // Copies the small fixture INI into a fresh folder and draws blank 8-bit bitmaps at the sizes
  // the load test expects, such as main.bmp at 160 x 145. It then packs the INI together with the
  // pictures beside it.
  const std::string dir = MakeTempDir("skindata");
  std::filesystem::copy_file(FixturePath("skin/small/SKIN.INI"), dir + "/SKIN.INI");
  for (auto [name, w, h] : {std::tuple{"main.bmp", 160, 145}, {"menu.bmp", 49, 63}, {"controls.bmp", 40, 30}}) {
    TBitmap b;
    b.SetPixelFormat(pf8bit);
    b.SetSize(w, h);
    b.SaveToFile(dir + "/" + name);
  }
  skin.PackFromIniFile(dir + "/SKIN.INI");
}

// Builds an in-memory INI from text, so LoadSkinIni can be tested without any files or pictures.
TMemIniFile Ini(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  TMemIniFile ini;
  ini.SetStrings(lines);
  return ini;
}

// Fetches an entry and casts it to its concrete description type, reporting a negative index (a
// failed name lookup) or a wrong type. An index of -1 becomes a huge size_t, so at() throws
// instead of reading.
template <class T, class List>
T& As(List& list, int index) {
  EXPECT_GE(index, 0);
  auto* p = dynamic_cast<T*>(list.at(std::size_t(index)).get());
  EXPECT_NE(p, nullptr);
  return *p;
}

// Records the skin messages a form receives.
struct Recorder {
  // One received skin message. emptyThen records whether the data set was still empty at that
  // moment, which shows where each message falls relative to the load.
  struct Got {
    TForm* form;
    unsigned msg;
    WPARAM w;
    LPARAM l;
    bool emptyThen;
  };
  std::vector<Got> got;
  TbsSkinData* data = nullptr;
  // Wraps the form's window procedure. Messages in the skin-data range (1225 to 1274, as pinned
  // below) are recorded and swallowed, and every other message goes on to the previous handler.
  void Watch(TForm* f) {
    TWndMethod old = f->WindowProc;
    f->WindowProc = [this, f, old](TMessage& m) {
      if (m.Msg >= WM_SKINDATA_BEGINCHANGE && m.Msg <= WM_SKINDATA_STRINGSCHANGED)
        got.push_back({f, m.Msg, m.WParam, m.LParam, data ? data->Empty() : true});
      else
        old(m);
    };
  }
  // The messages one form received, in arrival order.
  std::vector<unsigned> Messages(TForm* f) const {
    std::vector<unsigned> r;
    for (const Got& g : got)
      if (g.form == f) r.push_back(g.msg);
    return r;
  }
};

}  // namespace

TEST(SkinDataLoad, PackedFixtureGivesEveryDescriptionWithItsValues) {
  TbsCompressedStoredSkin skin(nullptr);
  PackFixture(skin);
  TbsSkinData d(nullptr);
  EXPECT_TRUE(d.Empty());
  // Setting the stored skin loads it straight away; no separate load call is needed.
  d.SetCompressedStoredSkin(&skin);
  ASSERT_FALSE(d.Empty());

  EXPECT_EQ(d.SkinName, "Fixture");
  EXPECT_EQ(d.SkinAuthor, "Back office");
  EXPECT_EQ(d.Picture->Width(), 160);
  EXPECT_EQ(d.Picture->Height(), 145);
  EXPECT_TRUE(d.InactivePicture->Empty());
  EXPECT_TRUE(d.MaskPicture->Empty());
  ASSERT_EQ(d.ActivePictures.size(), 2u);
  EXPECT_EQ(d.ActivePicture(1)->Width(), 40);
  // With two active pictures, any index outside 0 to 1 gives nullptr rather than failing.
  EXPECT_EQ(d.ActivePicture(-1), nullptr);
  EXPECT_EQ(d.ActivePicture(2), nullptr);
  EXPECT_EQ(d.ActivePictureNames, (std::map<int, std::string>{{0, "menu.bmp"}, {1, "controls.bmp"}}));

  // [FORMINFO] of the product's frame: no mask, so only the corner points move into the client rect.
  EXPECT_EQ(d.LeftTopPoint, (TPoint{20, 64}));
  EXPECT_EQ(d.RightTopPoint, (TPoint{49, 25}));
  EXPECT_EQ(d.LeftBottomPoint, (TPoint{5, 139}));
  EXPECT_EQ(d.RightBottomPoint, (TPoint{154, 139}));
  EXPECT_EQ(d.ClientRect, (TRect{5, 24, 155, 140}));
  // Without a mask the mask area keeps the value read from the INI, as the normalisation test also
  // shows.
  EXPECT_EQ(d.MaskRectArea, (TRect{4, 34, 197, 169}));
  EXPECT_EQ(d.HitTestLeftTopPoint, (TPoint{6, 7}));
  EXPECT_EQ(d.HitTestRightTopPoint, TPoint{});
  EXPECT_EQ(d.BorderWidth, 4);
  // -1 means no picture is used for the background.
  EXPECT_EQ(d.BgPictureIndex, -1);
  EXPECT_EQ(d.MdiBgPictureIndex, -1);
  EXPECT_EQ(d.InactiveEffect, ieBrightness);

  EXPECT_EQ(d.PopupWindow.WindowPictureIndex, 0);
  EXPECT_EQ(d.PopupWindow.LeftTopPoint, (TPoint{19, 15}));
  EXPECT_EQ(d.PopupWindow.ItemsRect, (TRect{17, 3, 96, 60}));
  EXPECT_EQ(d.PopupWindow.ScrollMarkerActiveColor, 16777215u);
  EXPECT_EQ(d.HintWindow.WindowPictureIndex, 1);
  EXPECT_EQ(d.HintWindow.ClientRect, (TRect{9, 2, 27, 13}));
  EXPECT_EQ(d.HintWindow.FontHeight, 12);
  EXPECT_EQ(d.HintWindow.FontName, "Arial");

  // Objects in list order; the unknown kind "sparkle" adds nothing.
  ASSERT_EQ(d.SkinObjects.size(), 4u);
  auto& caption = As<TbsDataSkinCaption>(d.SkinObjects, d.GetIndexByName("caption1"));
  EXPECT_EQ(caption.SkinRect, (TRect{18, 2, 85, 21}));
  EXPECT_EQ(caption.TextRect, (TRect{1, 1, 34, 18}));
  EXPECT_EQ(caption.FontName, "Tahoma");
  EXPECT_EQ(caption.FontColor, 12632256u);
  EXPECT_EQ(caption.ActiveFontColor, 16777215u);
  EXPECT_EQ(caption.Alignment, taLeftJustify);
  auto& close = As<TbsDataSkinStdButton>(d.SkinObjects, d.GetIndexByName("closebutton"));
  EXPECT_EQ(close.Hint, "Close");
  EXPECT_EQ(close.ActivePictureIndex, 1);
  EXPECT_EQ(close.DownRect, (TRect{54, 2, 71, 19}));
  EXPECT_TRUE(close.Morphing);
  EXPECT_EQ(close.MorphKind, mkPush);
  EXPECT_EQ(close.Command, cmClose);
  // A name that matches no entry gives -1.
  EXPECT_EQ(d.GetIndexByName("glow"), -1);
  auto& item = As<TbsDataSkinMenuItem>(d.SkinObjects, d.GetIndexByName("MENUITEM"));
  EXPECT_EQ(item.ActiveSkinRect, (TRect{0, 0, 49, 20}));
  EXPECT_EQ(item.ItemRightOffset, 15);
  EXPECT_EQ(item.DividerRect, (TRect{0, 57, 49, 62}));
  EXPECT_EQ(item.DividerLeftOffset, 10);
  EXPECT_EQ(d.GetIndexByName("menuitem"), -1);  // names are case-sensitive
  // Index 3 is the last of the four objects, so the list keeps the INI's order.
  auto& barClose = As<TbsDataSkinMainMenuBarButton>(d.SkinObjects, 3);
  EXPECT_EQ(barClose.IDName, "menubarclosebutton");
  EXPECT_EQ(barClose.ActiveSkinRect, (TRect{15, 46, 28, 57}));
  EXPECT_EQ(barClose.Command, cmClose);

  ASSERT_EQ(d.SkinControls.size(), 5u);
  auto& check = As<TbsDataSkinCheckRadioControl>(d.SkinControls, d.GetControlIndexByName("checkbox"));
  EXPECT_EQ(check.PictureIndex, 1);
  EXPECT_EQ(check.SkinRect, (TRect{2, 85, 77, 103}));
  EXPECT_EQ(check.RightTopPoint, (TPoint{69, 8}));
  EXPECT_EQ(check.ClientRect, (TRect{3, 2, 72, 16}));
  EXPECT_EQ(check.FontHeight, 12);
  EXPECT_EQ(check.UnEnabledFontColor, 12632256u);
  EXPECT_EQ(check.CheckImageArea, (TRect{3, 1, 19, 17}));
  EXPECT_EQ(check.TextArea, (TRect{21, 2, 72, 16}));
  EXPECT_EQ(check.CheckImageRect, (TRect{94, 87, 110, 103}));
  EXPECT_EQ(check.UnCheckImageRect, (TRect{79, 87, 95, 103}));
  // A rect absent from the control's section stays empty.
  EXPECT_TRUE(IsRectEmpty(check.ActiveCheckImageRect));
  EXPECT_EQ(check.UnEnabledUnCheckImageRect, (TRect{178, 112, 194, 128}));
  EXPECT_EQ(d.GetControlIndexByName("CheckBox"), -1);
  auto& memo = As<TbsDataSkinMemoControl>(d.SkinControls, d.GetControlIndexByName("memo"));
  EXPECT_EQ(memo.LeftBottomPoint, (TPoint{5, 58}));
  EXPECT_EQ(memo.FontStyle, TFontStyles(fsBold));
  EXPECT_EQ(memo.BGColor, 16777215u);
  EXPECT_EQ(memo.ActiveBGColor, 16777215u);
  auto& label = As<TbsDataSkinStdLabelControl>(d.SkinControls, d.GetControlIndexByName("stdlabel"));
  EXPECT_EQ(label.PictureIndex, -1);
  EXPECT_EQ(label.ActiveFontColor, 16744448u);
  auto& bar = As<TbsDataSkinMainMenuBar>(d.SkinControls, d.GetControlIndexByName("mainmenubar"));
  EXPECT_EQ(bar.ItemsRect, (TRect{2, 0, 48, 19}));
  EXPECT_EQ(bar.MenuBarItem, "mainmenubaritem");
  EXPECT_EQ(bar.CloseButton, "menubarclosebutton");
  // A reference key missing from the INI leaves an empty name.
  EXPECT_EQ(bar.MinButton, "");
  EXPECT_EQ(bar.TrackMarkColor, 8421504u);
  // The menu bar refers to its buttons by name, and those names resolve in the object list, not
  // the control list.
  EXPECT_EQ(d.GetIndexByName(bar.CloseButton), 3);
  auto& sb = As<TbsDataSkinScrollBarControl>(d.SkinControls, d.GetControlIndexByName("vscrollbar"));
  EXPECT_EQ(sb.DownButtonRect, (TRect{1, 1, 14, 14}));
  EXPECT_EQ(sb.UpButtonRect, (TRect{1, 43, 14, 56}));
  EXPECT_EQ(sb.ThumbOffset1, 3);
  EXPECT_TRUE(sb.ThumbTransparent);
  EXPECT_EQ(sb.ThumbTransparentColor, 0xFF00FFu);

  // A new load replaces everything; ClearAll empties the set.
  d.LoadCompressedStoredSkin(&skin);
  // Still four, not eight: a reload replaces the lists rather than appending to them.
  EXPECT_EQ(d.SkinObjects.size(), 4u);
  d.ClearAll();
  EXPECT_TRUE(d.Empty());
  EXPECT_TRUE(d.SkinObjects.empty());
  EXPECT_TRUE(d.SkinControls.empty());
  EXPECT_TRUE(d.ActivePictures.empty());
  EXPECT_TRUE(d.ActivePictureNames.empty());
  EXPECT_TRUE(d.Picture->Empty());
  // Clearing also resets the window picture indexes to -1, meaning none.
  EXPECT_EQ(d.PopupWindow.WindowPictureIndex, -1);
  EXPECT_EQ(d.HintWindow.WindowPictureIndex, -1);
}

TEST(SkinDataLoad, FormsReceiveTheChangeMessagesInOrder) {
  TbsCompressedStoredSkin skin(nullptr);
  PackFixture(skin);
  TForm owner(nullptr), other(nullptr);
  Recorder rec;
  rec.Watch(&owner);
  rec.Watch(&other);
  auto* d = new TbsSkinData(&owner);
  rec.data = d;
  // One load sends begin, changed and after-change to every form, in that order.
  d->SetCompressedStoredSkin(&skin);
  const std::vector<unsigned> order = {WM_SKINDATA_BEGINCHANGE, WM_SKINDATA_CHANGED, WM_SKINDATA_AFTERCHANGE};
  EXPECT_EQ(rec.Messages(&owner), order);
  EXPECT_EQ(rec.Messages(&other), order);
  ASSERT_EQ(rec.got.size(), 6u);
  EXPECT_EQ(rec.got[0].form, &owner);  // the owner form hears each message first
  EXPECT_EQ(rec.got[1].form, &other);
  for (const auto& g : rec.got) {
    // Every message carries the data set's address in WParam and 1000 in LParam.
    EXPECT_EQ(g.w, WPARAM(d));
    EXPECT_EQ(g.l, 1000);
    // Only the begin message arrives while the set is still empty; the changed and after-change
    // messages come once the load has finished.
    EXPECT_EQ(g.emptyThen, g.msg == WM_SKINDATA_BEGINCHANGE);
  }
  EXPECT_EQ(WM_SKINDATA_BEGINCHANGE, 1225u);
  EXPECT_EQ(WM_SKINDATA_AFTERCHANGE, 1227u);
  EXPECT_EQ(WM_SKINDATA_STRINGSCHANGED, 1274u);

  // A failing load sends the begin message only; an empty stored skin sends nothing.
  rec.got.clear();
  TbsCompressedStoredSkin broken(nullptr);
  std::string z(reinterpret_cast<const char*>(skin.CompressedData().Memory()), skin.CompressedData().Bytes().size());
  broken.SetData(z.data(), z.size() / 3);
  // The set held a skin before this call, yet a failed load leaves it empty and sends no changed
  // or after-change message.
  EXPECT_THROW(d->SetCompressedStoredSkin(&broken), Exception);
  EXPECT_TRUE(d->Empty());
  EXPECT_EQ(rec.Messages(&owner), std::vector<unsigned>{WM_SKINDATA_BEGINCHANGE});
  EXPECT_EQ(rec.Messages(&other), std::vector<unsigned>{WM_SKINDATA_BEGINCHANGE});

  // Reloads the good skin so the next checks start from a filled set.
  d->SetCompressedStoredSkin(&skin);
  rec.got.clear();
  TbsCompressedStoredSkin empty(nullptr);
  // An empty stored skin, like nullptr below, neither sends messages nor clears what is already
  // loaded.
  d->SetCompressedStoredSkin(&empty);
  EXPECT_TRUE(rec.got.empty());
  EXPECT_FALSE(d->Empty());  // left as it was
  d->SetCompressedStoredSkin(nullptr);
  EXPECT_FALSE(d->Empty());

  // A data set owned by something other than a form still tells every form.
  rec.got.clear();
  TComponent holder(nullptr);
  auto* loose = new TbsSkinData(&holder);
  rec.data = loose;
  loose->LoadCompressedStoredSkin(&skin);
  EXPECT_EQ(rec.Messages(&owner), order);
  EXPECT_EQ(rec.Messages(&other), order);

  rec.got.clear();
  TbsResourceStrData strings(nullptr);
  // Attaching a string table sends only the strings-changed message.
  loose->SetResourceStrData(&strings);
  EXPECT_EQ(rec.Messages(&owner), std::vector<unsigned>{WM_SKINDATA_STRINGSCHANGED});
  rec.data = nullptr;
}

TEST(SkinDataLoad, ReferencesAreDroppedWhenTheirComponentGoes) {
  TbsSkinData d(nullptr);
  auto* skin = new TbsCompressedStoredSkin(nullptr);
  auto* strings = new TbsResourceStrData(nullptr);
  // An empty stored skin loads nothing, but the reference to it is still kept.
  d.SetCompressedStoredSkin(skin);  // empty: nothing loads
  d.SetResourceStrData(strings);
  EXPECT_EQ(d.CompressedStoredSkin(), skin);
  delete skin;
  delete strings;
  // Deleting the referenced components clears the data set's pointers to them, so the getters give
  // nullptr.
  EXPECT_EQ(d.CompressedStoredSkin(), nullptr);
  EXPECT_EQ(d.ResourceStrData(), nullptr);
}

TEST(SkinDataLoad, ListsLookupsAndUnknownKinds) {
  struct Case {
    const char* what;
    std::string ini;
    std::vector<std::string> objects, controls;
  } cases[] = {
      {"count 0 and no [SKINCONTROLS]", "[SKINOBJECTS]\ncount=0\n0=a:button\n", {}, {}},
      {"unknown kind first", "[SKINOBJECTS]\ncount=2\n0=a:Button\n1=b:button\n", {"b"}, {}},
      {"entry without a colon", "[SKINCONTROLS]\ncount=2\n0=memo\n1=m:memo\n", {}, {"m"}},
      {"name may be empty", "[SKINCONTROLS]\ncount=1\n0=:memo\n", {}, {""}},
      {"missing numbered key", "[SKINCONTROLS]\ncount=3\n0=a:memo\n2=c:edit\n", {}, {"a", "c"}},
      {"count below the keys", "[SKINCONTROLS]\ncount=1\n0=a:memo\n1=b:memo\n", {}, {"a"}},
      {"kind after the first colon", "[SKINCONTROLS]\ncount=1\n0=a:b:memo\n", {}, {}},
      {"only plain numbers below the count, the first of equal keys",
       "[SKINCONTROLS]\ncount=3\n01=a:memo\n+1=b:memo\n1=c:memo\n1=d:memo\n3=e:memo\n", {}, {"c"}},
      {"huge counts cost nothing", "[SKINOBJECTS]\ncount=2147483647\n0=a:caption\n[SKINCONTROLS]\ncount=$7FFFFFFF\n",
       {"a"}, {}},
  };
  // Only keys that are plain decimal numbers below count take part ("01" and "+1" do not); missing
  // numbers are skipped. An entry needs a colon, with the kind after the first colon matched
  // case-sensitively, so "Button" and "b:memo" are unknown kinds. The result depends only on the
  // keys present, so a count of 2147483647 with one key gives one object.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbsSkinData d(nullptr);
    // Each case loads into a fresh data set and compares the IDName lists in order.
    d.LoadSkinIni(Ini(c.ini));
    std::vector<std::string> objects, controls;
    for (auto& o : d.SkinObjects) objects.push_back(o->IDName);
    for (auto& o : d.SkinControls) controls.push_back(o->IDName);
    EXPECT_EQ(objects, c.objects);
    EXPECT_EQ(controls, c.controls);
  }
  // Same name twice: the first position wins; each entry reads the same section.
  TbsSkinData d(nullptr);
  d.LoadSkinIni(Ini("[SKINCONTROLS]\ncount=3\n0=x:memo\n1=checkbox:checkradio\n2=checkbox:edit\n[CheckBox]\n"
                    "skinrect=1,1,5,5\n"));
  // Two controls are named checkbox; the lookup gives the first, at index 1. Lookups need an
  // exact, case-sensitive match, so neither "CheckBox" nor the prefix "check" finds it.
  EXPECT_EQ(d.GetControlIndexByName("checkbox"), 1);
  EXPECT_EQ(d.GetControlIndexByName("CheckBox"), -1);
  EXPECT_EQ(d.GetControlIndexByName("check"), -1);
  EXPECT_EQ(d.SkinControls[2]->SkinRect, (TRect{1, 1, 5, 5}));  // section names ignore case
  // "x" is a control, and object lookups search only the object list.
  EXPECT_EQ(d.GetIndexByName("x"), -1);

  // A claimed picture count keeps only the names that exist.
  TbsSkinData p(nullptr);
  // The count of 2000000000 is only an upper bound: names exist for keys 0 and 2 alone, and index
  // 1 reads as "".
  p.LoadSkinIni(Ini("[PICTURES]\nactivepicturescount=2000000000\n0=a.bmp\n2=c.bmp\n"));
  EXPECT_EQ(p.ActivePictureNames, (std::map<int, std::string>{{0, "a.bmp"}, {2, "c.bmp"}}));
  EXPECT_EQ(p.ActivePictureName(1), "");
  EXPECT_EQ(p.ActivePictureName(2), "c.bmp");
}

TEST(SkinDataLoad, FormInfoNormalisation) {
  struct Case {
    const char* what;
    std::string keys;
    bool mask;
    TPoint lt, rt, lb, rb;
    TRect maskArea;
    TPoint hitLt, hitRb;
  } cases[] = {
      {"no mask, rightbottom differs in both: points move into the client rect",
       "lefttoppoint=2,2\nrighttoppoint=170,3\nleftbottompoint=1,150\nrightbottompoint=160,150\n"
       "clientrect=5,24,155,140\n",
       false, {5, 24}, {155, 24}, {5, 140}, {155, 140}, {}, {}, {}},
      {"no mask, same x: points kept",
       "lefttoppoint=2,2\nrightbottompoint=2,150\nclientrect=5,24,155,140\n", false, {2, 2}, {}, {}, {2, 150},
       {}, {}, {}},
      {"no mask, same y: points kept",
       "lefttoppoint=2,2\nrightbottompoint=160,2\nclientrect=5,24,155,140\n", false, {2, 2}, {}, {}, {160, 2},
       {}, {}, {}},
      {"mask without area takes the client rect; zero hit points take the corners",
       "lefttoppoint=20,64\nrightbottompoint=154,139\nclientrect=5,24,155,140\nhittestlefttoppoint=0,7\n"
       "hittestrightbottompoint=151,135\n",
       true, {20, 64}, {0, 24}, {5, 0}, {154, 139}, {5, 24, 155, 140}, {20, 64}, {151, 135}},
      {"mask area grows to hold the client rect",
       "clientrect=5,24,155,140\nmaskrectarea=10,10,100,200\n", true, {}, {}, {}, {}, {5, 10, 155, 200}, {}, {}},
      {"mask area without height counts as none",
       "clientrect=5,24,155,140\nmaskrectarea=10,10,100,10\n", true, {}, {}, {}, {}, {5, 24, 155, 140}, {}, {}},
      {"no mask: mask area and hit points as read",
       "clientrect=5,24,155,140\nmaskrectarea=10,10,100,10\nhittestlefttoppoint=0,7\n", false, {}, {}, {}, {},
       {10, 10, 100, 10}, {0, 7}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TbsSkinData d(nullptr);
    // The mask key goes under [PICTURES] only when the case wants a mask.
    d.LoadSkinIni(Ini(std::string("[PICTURES]\n") + (c.mask ? "mask=mask.bmp\n" : "") + "[FORMINFO]\n" + c.keys));
    // Without a mask, and with the right-bottom point differing from the left-top in both x and y,
    // each corner is clamped into the client rect: (2,2) becomes (5,24) and (170,3) becomes
    // (155,24). With a mask, a missing mask area takes the client rect. A mask area of
    // (10,10,100,200) grows to (5,10,155,200) to hold (5,24,155,140). A zero-height area counts as
    // none.
    EXPECT_EQ(d.LeftTopPoint, c.lt);
    EXPECT_EQ(d.RightTopPoint, c.rt);
    EXPECT_EQ(d.LeftBottomPoint, c.lb);
    EXPECT_EQ(d.RightBottomPoint, c.rb);
    EXPECT_EQ(d.MaskRectArea, c.maskArea);
    EXPECT_EQ(d.HitTestLeftTopPoint, c.hitLt);
    EXPECT_EQ(d.HitTestRightBottomPoint, c.hitRb);
  }
}

TEST(SkinDataLoad, StringTable) {
  TbsResourceStrData s(nullptr);
  // A new table starts with 115 built-in strings and CharSet 1.
  EXPECT_EQ(s.ResStrings().Count(), 115);
  EXPECT_EQ(s.CharSet, 1);
  EXPECT_EQ(s.ResStrings()[0], "MI_MINCAPTION=Mi&nimize");
  EXPECT_EQ(s.ResStrings()[17], "EDIT_SELECTALL=Select All");
  EXPECT_EQ(s.ResStrings()[114].substr(0, 19), "FIND_REPLACE_CLOSE=");
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {{"MI_ROLLUPCAPTION", "Ro&llUp"}, {"menubutton_hint", "System menu"}, {"MSG_BTN_OK", "OK"},
               {"FIND_NEXT", "Find next"}, {"PRNDLG_WARNING", "There are no printers in your system!"},
               {"NO_SUCH", ""}, {"", ""}};
  // Unknown names and the empty name both give "".
  for (const Case& c : cases) EXPECT_EQ(s.GetResStr(c.name), c.text) << c.name;
  TStringList mine;
  mine.Add("A=x=y");
  mine.Add("a=second");
  mine.Add("novalue");
  // Replaces the whole table, so built-in names such as MI_MINCAPTION no longer resolve. Names
  // match regardless of case, so "a" finds "A=x=y" first. A line without "=" gives "" for its
  // name.
  s.SetResStrings(mine);
  EXPECT_EQ(s.GetResStr("a"), "x=y");  // first line, text after the first "="
  EXPECT_EQ(s.GetResStr("novalue"), "");
  EXPECT_EQ(s.GetResStr("MI_MINCAPTION"), "");
}
