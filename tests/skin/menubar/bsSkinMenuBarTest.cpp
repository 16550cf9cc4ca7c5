// The main menu bar on the product's skin and without a skin: item rectangles, the plain and
// skinned looks, the overflow, drop-downs by click and by the keyboard (Alt + accelerator, the
// menu key, Left and Right between drop-downs, Escape).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "Actions.h"
#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "Menus.h"
#include "SysInfo.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinMenuBar.h"

namespace {

// A shown skinned form with a main menu (File: New, Exit; Edit: Copy; Help: About) and a bar.
struct TBarWindow {
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TMainMenu* menu = nullptr;
  TbsSkinMainMenuBar* bar = nullptr;
  TMenuItem *file = nullptr, *edit = nullptr, *help = nullptr;
  std::vector<std::string> clicked;

  explicit TBarWindow(bool skinned = true, int width = 400) {
    form.SetBounds(200, 150, width, 300);
    sf = new TbsSkinForm(&form);
    if (skinned) {
      data = DressWithProductSkin(sf, &form);
    }
    menu = new TMainMenu(&form);
    file = Add(menu->Items(), "&File");
    Add(file, "&New");
    Add(file, "E&xit");
    edit = Add(menu->Items(), "&Edit");
    Add(edit, "&Copy");
    help = Add(menu->Items(), "&Help");
    Add(help, "&About");
    bar = new TbsSkinMainMenuBar(&form);
    bar->SetParent(&form);
    bar->SetSkinData(data);
    bar->SetSkinForm(sf);
    bar->SetMainMenu(menu);
    form.Show();
    form.Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~TBarWindow() {
    sf->SkinMenu()->CloseFrom(0);
    form.Hide();
  }
  TMenuItem* Add(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(&form);
    item->Caption = caption;
    item->SetName("mi" + std::to_string(reinterpret_cast<std::uintptr_t>(item)));
    item->OnClick = [this, caption](TComponent*) { clicked.push_back(caption); };
    parent->Add(item);
    return item;
  }
  TbsSkinMenu* Engine() const { return sf->SkinMenu(); }
  // The menu item listed by the open drop-down's root window (null when none is open).
  TMenuItem* OpenDropDown() const {
    if (!Engine()->IsOpen() || Engine()->WindowCount() == 0) return nullptr;
    TbsSkinPopupWindow* w = Engine()->Window(0);
    return w->ItemCount() > 0 ? w->Row(0)->SourceItem()->Parent() : nullptr;
  }
  TPoint Centre(int i) const {
    const TRect b = bar->Object(i)->Bounds;
    return Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
  // The mouse (and the cursor that the bar's hover polling reads) at a point of the bar.
  void MoveTo(TPoint p) {
    SetCursorPos(bar->ClientToScreen(p));
    SimulateMouse(bar, WM_MOUSEMOVE, p);
  }
  // The mouse off the bar, on the form's client below it.
  void MoveAway() {
    const TPoint p = Point(bar->Width() / 2, bar->Height() + 40);
    SetCursorPos(form.ClientToScreen(p));
    SimulateMouse(&form, WM_MOUSEMOVE, p);
  }
  void Click(TPoint p) {
    SimulateMouse(bar, WM_LBUTTONDOWN, p);
    SimulateMouse(bar, WM_LBUTTONUP, p);
  }
  TbsDataSkinMainMenuItem* ItemSkin() const {
    return dynamic_cast<TbsDataSkinMainMenuItem*>(
        data->SkinObjects[std::size_t(data->GetIndexByName("mainmenubaritem"))].get());
  }
  // The bar's look, and the part of it that one object covers.
  TBitmap Look() const {
    TBitmap look;
    bar->ComposeLook(look);
    return look;
  }
};

// Pixels of a look inside r, row by row.
std::vector<TColor> PixelsIn(TBitmap& look, const TRect& r) {
  std::vector<TColor> out;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) out.push_back(look.Canvas()->Pixel(x, y));
  return out;
}
std::vector<TColor> PixelsIn(TBitmap&& look, const TRect& r) { return PixelsIn(look, r); }

int Channel(TColor c, int shift) { return int((unsigned(c) >> shift) & 0xFF); }

int TextWidthOf(const TFont& font, const std::string& text) {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font = font;
  return b.Canvas()->TextWidth(text);
}

TEST(MainMenuBarLayout, ItemRectsOnTheProductSkinAndPlain) {
  struct Case {
    bool skinned;
    int height, areaLeft, areaTop, extra;
  };
  // Product skin: the bar is as high as its skin (19), items start at itemsrect.left (2), top 0,
  // each is its text width + 6 wide and 19 high. Plain: 22 high, a 2-pixel margin, text + 12.
  for (const Case& k : {Case{true, 19, 2, 0, 6}, Case{false, 22, 2, 2, 12}}) {
    SCOPED_TRACE(k.skinned ? "skinned" : "plain");
    TBarWindow w(k.skinned);
    ASSERT_EQ(w.bar->ObjectCount(), 3);
    EXPECT_EQ(w.bar->Height(), k.height);
    w.bar->Layout();
    TFont font = w.bar->DefItemFont();
    if (k.skinned) {
      auto* d = w.data->SkinObjects[std::size_t(w.data->GetIndexByName("mainmenubaritem"))].get();
      auto* item = dynamic_cast<TbsDataSkinMainMenuItem*>(d);
      ASSERT_NE(item, nullptr);
      font = w.bar->ItemFont(item);
    }
    int x = k.areaLeft;
    const char* texts[] = {"File", "Edit", "Help"};
    for (int i = 0; i < 3; ++i) {
      const TRect b = w.bar->Object(i)->Bounds;
      EXPECT_EQ(b.Left, x) << texts[i];
      EXPECT_EQ(b.Top, k.areaTop) << texts[i];
      EXPECT_EQ(b.Width(), TextWidthOf(font, texts[i]) + k.extra) << texts[i];
      EXPECT_EQ(b.Height(), k.skinned ? 19 : k.height - 4) << texts[i];
      x = b.Right;
    }
    EXPECT_FALSE(w.bar->Overflow());
  }
}

TEST(MainMenuBarLayout, NarrowBarHidesAndDisablesWhatDoesNotFit) {
  TBarWindow w(false);
  w.bar->SetAlign(alNone);
  w.bar->SetBounds(0, 0, 2 + w.bar->Object(0)->Bounds.Width() + 20, 22);
  TBitmap look;
  w.bar->ComposeLook(look);
  EXPECT_TRUE(w.bar->Overflow());
  EXPECT_TRUE(w.bar->Item(0)->Fits);
  EXPECT_FALSE(w.bar->Item(1)->Fits);
  EXPECT_FALSE(w.bar->Item(1)->Enabled);
  // Wide again: the items come back with their own enabled state.
  w.bar->SetBounds(0, 0, 400, 22);
  w.bar->ComposeLook(look);
  EXPECT_FALSE(w.bar->Overflow());
  EXPECT_TRUE(w.bar->Item(1)->Fits);
  EXPECT_TRUE(w.bar->Item(1)->Enabled);
}

TEST(MainMenuBarLook, PlainHotAndPressedFills) {
  TBarWindow w(false);
  TBitmap look;
  w.bar->ComposeLook(look);
  const TRect b = w.bar->Object(0)->Bounds;
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), ColorToRGB(clBtnFace));
  SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
  EXPECT_TRUE(w.bar->Object(0)->Hot);
  w.bar->ComposeLook(look);
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top), TColor(0x00800000));       // frame
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), TColor(0x00D2BDB6));  // hot fill
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(0));
  EXPECT_TRUE(w.bar->Object(0)->Pressed);
  w.bar->ComposeLook(look);
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), TColor(0x00B59385));  // pressed fill
}

TEST(MainMenuBarLook, SkinnedItemUsesItsStateImages) {
  TBarWindow w(true);
  auto* item = dynamic_cast<TbsDataSkinMainMenuItem*>(
      w.data->SkinObjects[std::size_t(w.data->GetIndexByName("mainmenubaritem"))].get());
  ASSERT_NE(item, nullptr);
  TBitmap* pic = w.data->ActivePicture(item->ActivePictureIndex);
  ASSERT_NE(pic, nullptr);
  TBitmap look;
  w.bar->ComposeLook(look);
  const TRect b = w.bar->Object(0)->Bounds;
  // The left edge of the item (inside itemleftoffset) is copied from the state's rectangle.
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top + 1), pic->Canvas()->Pixel(item->SkinRect.Left, item->SkinRect.Top + 1));
  SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
  w.bar->ComposeLook(look);
  const TRect hot = IsRectEmpty(item->ActiveSkinRect) ? item->SkinRect : item->ActiveSkinRect;
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top + 1), pic->Canvas()->Pixel(hot.Left, hot.Top + 1));
}

TEST(MainMenuBarMouse, ClickOpensTheDropDownAndMovingAlongTheBarMovesIt) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TBarWindow w(skinned);
    SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
    SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(0));
    SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(0));
    EXPECT_TRUE(w.bar->MenuMode());
    EXPECT_TRUE(w.sf->MenuOpen());
    EXPECT_EQ(w.OpenDropDown(), w.file);
    // The drop-down sits under the item.
    const TPoint itemScreen = w.bar->ClientToScreen(Point(w.bar->Object(0)->Bounds.Left, w.bar->Object(0)->Bounds.Bottom));
    EXPECT_EQ(w.Engine()->Window(0)->Left(), itemScreen.X);
    EXPECT_GE(w.Engine()->Window(0)->Top(), itemScreen.Y);
    // The mouse over the next item takes the drop-down with it.
    SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(1));
    EXPECT_FALSE(w.bar->Object(0)->Pressed);
    EXPECT_TRUE(w.bar->Object(1)->Pressed);
    EXPECT_EQ(w.OpenDropDown(), w.edit);
    // A command of the drop-down runs and ends menu mode.
    w.Engine()->HandleKey(VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(w.clicked, std::vector<std::string>{"&Copy"});
    EXPECT_FALSE(w.Engine()->IsOpen());
    EXPECT_FALSE(w.bar->MenuMode());
    EXPECT_FALSE(w.sf->MenuOpen());
    EXPECT_FALSE(w.bar->Object(1)->Pressed);
  }
}

TEST(MainMenuBarMouse, ItemWithoutChildrenRunsItsCommand) {
  TBarWindow w(false);
  w.help->Clear();
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(2));
  SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(2));
  EXPECT_EQ(w.clicked, std::vector<std::string>{"&Help"});
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MenuOpen());
}

TEST(MainMenuBarActions, ItemsTakeTheirActionsStatesWhenTheRowIsBuiltAndAPressRunsTheAction) {
  TBarWindow w(false);
  TAction hide(&w.form), run(&w.form);
  hide.OnUpdate = [&](TComponent*) { hide.Visible = false; };
  int ran = 0;
  run.Caption = "&Run";
  run.OnExecute = [&](TComponent*) { ++ran; };
  w.edit->SetAction(&hide);
  w.help->Clear();
  w.help->OnClick = nullptr;
  w.help->SetAction(&run);
  w.bar->SetMainMenu(w.menu);
  ASSERT_EQ(w.bar->ObjectCount(), 2);
  auto* second = dynamic_cast<TbsSkinMainMenuBarItem*>(w.bar->Object(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->SourceItem(), w.help);
  EXPECT_EQ(w.help->Caption, "&Run");
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(1));
  SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(1));
  EXPECT_EQ(ran, 1);
}

TEST(MainMenuBarKeyboard, AltAndAcceleratorOpensThatDropDown) {
  TBarWindow w(true);
  SimulateKey('E', ssAlt);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  EXPECT_TRUE(w.bar->Object(1)->Pressed);
  // Right and Left move the drop-down along the bar, wrapping at the ends.
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(w.OpenDropDown(), w.file);
  SimulateKey(VK_LEFT);
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_LEFT);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  // Escape closes the drop-down and keeps the item hot in menu mode; a second one leaves.
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_TRUE(w.bar->MenuMode());
  EXPECT_TRUE(w.bar->Object(1)->Hot);
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(w.bar->MenuMode());
  EXPECT_FALSE(w.sf->MenuOpen());
  EXPECT_FALSE(w.bar->Object(1)->Hot);
  // An Alt key that no item claims is left to the form.
  SimulateKey('Q', ssAlt);
  EXPECT_FALSE(w.bar->MenuMode());
}

TEST(MainMenuBarKeyboard, MenuKeyEntersMenuModeThenArrowsAndEnter) {
  TBarWindow w(false);
  SimulateKey(VK_F10);
  EXPECT_TRUE(w.bar->MenuMode());
  EXPECT_TRUE(w.bar->Object(0)->Hot);
  EXPECT_FALSE(w.Engine()->IsOpen());
  SimulateKey(VK_RIGHT);
  EXPECT_FALSE(w.bar->Object(0)->Hot);
  EXPECT_TRUE(w.bar->Object(1)->Hot);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  // A letter in the drop-down goes to the drop-down, not to the bar.
  SimulateKey(VK_RETURN);
  EXPECT_EQ(w.clicked, std::vector<std::string>{"&Copy"});
  EXPECT_FALSE(w.bar->MenuMode());
  // In menu mode without a drop-down, a plain letter is an accelerator.
  SimulateKey(VK_F10);
  SimulateKey('H');
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_ESCAPE);
  SimulateKey(VK_F10);  // the menu key again leaves menu mode
  EXPECT_FALSE(w.bar->MenuMode());
}

TEST(MainMenuBarKeyboard, DisabledItemIsSkippedByArrowsAndAccelerators) {
  TBarWindow w(false);
  w.edit->Enabled = false;
  w.bar->Rebuild();
  SimulateKey('E', ssAlt);
  EXPECT_FALSE(w.Engine()->IsOpen());
  SimulateKey(VK_F10);
  SimulateKey(VK_RIGHT);
  EXPECT_TRUE(w.bar->Object(2)->Hot);
  SimulateKey(VK_ESCAPE);
}

TEST(MainMenuBarLifetime, MenuAndFormGoingAwayAreForgotten) {
  TBarWindow w(false);
  delete w.menu;
  w.menu = nullptr;
  EXPECT_EQ(w.bar->MainMenu(), nullptr);
  EXPECT_EQ(w.bar->ObjectCount(), 0);
  TBitmap look;
  w.bar->ComposeLook(look);  // paints the empty bar
  EXPECT_EQ(look.Canvas()->Pixel(5, 5), ColorToRGB(clBtnFace));
}

TEST(MainMenuBarLifetime, RebuildingWithADropDownOpenClosesItAndTheBarMayGoWithOneOpen) {
  TBarWindow w(true);
  w.Click(w.Centre(0));
  ASSERT_EQ(w.OpenDropDown(), w.file);
  w.bar->SetMainMenu(w.menu);  // the items are built again
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MainMenuActive);
  EXPECT_FALSE(w.sf->MenuOpen());
  EXPECT_FALSE(w.bar->MenuMode());
  w.Click(w.Centre(1));
  ASSERT_EQ(w.OpenDropDown(), w.edit);
  delete w.bar;
  w.bar = nullptr;
  EXPECT_FALSE(w.sf->MainMenuActive);
  w.Engine()->CloseAll();  // the drop-down's close finds no bar
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MenuOpen());
}

// ---- morphing ------------------------------------------------------------------------------------

TEST(MainMenuBarMorph, HotLookChangesStepByStepOnlyWhenTheItemCanMorph) {
  struct Case {
    const char* name;
    bool morphing, effects, emptyHotLook, gradual;
  };
  for (const Case& k : {Case{"morphing", true, true, false, true}, Case{"skin effects off", true, false, false, false},
                        Case{"no morphing", false, true, false, false},
                        Case{"no hot look", true, true, true, false}}) {
    SCOPED_TRACE(k.name);
    TTestClock clock;
    TBarWindow w(true);
    TbsDataSkinMainMenuItem* d = w.ItemSkin();
    ASSERT_NE(d, nullptr);
    d->Morphing = k.morphing;
    d->MorphKind = mkDefault;
    if (k.emptyHotLook) d->ActiveSkinRect = TRect{};
    w.data->EnableSkinEffects = k.effects;
    w.bar->Rebuild();
    const TRect b = w.bar->Object(0)->Bounds;
    const std::vector<TColor> normal = PixelsIn(w.Look(), b);

    w.MoveTo(w.Centre(0));
    ASSERT_TRUE(w.bar->Object(0)->Hot);
    const std::vector<TColor> atOnce = PixelsIn(w.Look(), b);
    clock.Advance(200);
    const std::vector<TColor> hot = PixelsIn(w.Look(), b);
    EXPECT_FALSE(w.bar->MorphTimerRunning());  // stopped once nothing changes any more
    if (!k.gradual) {
      EXPECT_EQ(atOnce, hot);
      continue;
    }
    // Entering starts from the normal look and reaches the hot look after five steps.
    EXPECT_EQ(atOnce, normal);
    ASSERT_NE(normal, hot);
    // The pixel whose red differs most between the two looks.
    std::size_t at = 0;
    for (std::size_t i = 0; i < normal.size(); ++i)
      if (std::abs(Channel(normal[i], 0) - Channel(hot[i], 0)) > std::abs(Channel(normal[at], 0) - Channel(hot[at], 0)))
        at = i;
    const int from = Channel(hot[at], 0), to = Channel(normal[at], 0);
    ASSERT_GT(std::abs(from - to), 10);
    // Leaving: the way back in steps of 20 ms, each a fifth of the change.
    w.MoveAway();
    EXPECT_FALSE(w.bar->Object(0)->Hot);
    EXPECT_EQ(PixelsIn(w.Look(), b)[at], hot[at]);
    clock.Advance(40);  // two steps: 60% of the hot look is left
    const int mid = Channel(PixelsIn(w.Look(), b)[at], 0);
    EXPECT_NEAR(mid, to + (from - to) * 0.6, 1.5);
    clock.Advance(60);
    EXPECT_EQ(PixelsIn(w.Look(), b), normal);
  }
}

TEST(MainMenuBarMorph, ReleasedItemFadesBackWhenTheDropDownMovesOn) {
  TTestClock clock;
  TBarWindow w(true);
  w.ItemSkin()->Morphing = true;
  w.bar->Rebuild();
  const TRect b0 = w.bar->Object(0)->Bounds;
  const std::vector<TColor> normal = PixelsIn(w.Look(), b0);
  w.MoveTo(w.Centre(0));
  clock.Advance(200);
  const std::vector<TColor> hot = PixelsIn(w.Look(), b0);
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(0));
  SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(0));
  ASSERT_EQ(w.OpenDropDown(), w.file);
  // The pressed look shows at once (no morph into it).
  EXPECT_NE(PixelsIn(w.Look(), b0), hot);
  // The drop-down moves to Edit; File starts from its hot look and is back to normal in 100 ms.
  w.MoveTo(w.Centre(1));
  ASSERT_EQ(w.OpenDropDown(), w.edit);
  EXPECT_EQ(PixelsIn(w.Look(), b0), hot);
  clock.Advance(100);
  EXPECT_EQ(PixelsIn(w.Look(), b0), normal);
}

// ---- main menu mode -------------------------------------------------------------------------------

TEST(MainMenuBarMenuMode, PressOnTheOpenItemClosesItsDropDownAndLeavesMainMenuMode) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TBarWindow w(skinned);
    int enters = 0, exits = 0;
    w.sf->OnMainMenuEnter = [&](TComponent*) { ++enters; };
    w.sf->OnMainMenuExit = [&](TComponent*) { ++exits; };
    w.MoveTo(w.Centre(0));
    w.Click(w.Centre(0));
    ASSERT_EQ(w.OpenDropDown(), w.file);
    EXPECT_TRUE(w.sf->MainMenuActive);
    // Moving the drop-down along the bar stays in the same main menu mode.
    w.MoveTo(w.Centre(1));
    w.MoveTo(w.Centre(0));
    EXPECT_EQ(w.OpenDropDown(), w.file);
    EXPECT_EQ(enters, 1);
    w.Click(w.Centre(0));
    EXPECT_FALSE(w.Engine()->IsOpen());
    EXPECT_FALSE(w.sf->MainMenuActive);
    EXPECT_FALSE(w.sf->MenuOpen());
    EXPECT_FALSE(w.bar->MenuMode());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(w.bar->Object(0)->Pressed);
    EXPECT_TRUE(w.bar->Object(0)->Hot);  // still under the mouse
    // The next click opens it again.
    w.Click(w.Centre(0));
    EXPECT_EQ(w.OpenDropDown(), w.file);
    EXPECT_EQ(enters, 2);
  }
}

TEST(MainMenuBarMenuMode, MenuKeyModeEndsWithAPressElsewhereAndWithACommand) {
  TBarWindow w(false);
  int enters = 0, exits = 0;
  w.sf->OnMainMenuEnter = [&](TComponent*) { ++enters; };
  w.sf->OnMainMenuExit = [&](TComponent*) { ++exits; };
  SimulateKey(VK_F10);
  EXPECT_TRUE(w.sf->MainMenuActive);
  EXPECT_EQ(enters, 1);
  // A press on the form, off the bar, leaves main menu mode.
  SimulateMouse(&w.form, WM_LBUTTONDOWN, Point(50, 100));
  SimulateMouse(&w.form, WM_LBUTTONUP, Point(50, 100));
  EXPECT_FALSE(w.sf->MainMenuActive);
  EXPECT_FALSE(w.bar->MenuMode());
  EXPECT_FALSE(w.bar->Object(0)->Hot);
  EXPECT_EQ(exits, 1);
  // Alt + accelerator and a command from the drop-down: in once, out once.
  SimulateKey('H', ssAlt);
  EXPECT_TRUE(w.sf->MainMenuActive);
  SimulateKey(VK_RETURN);
  EXPECT_EQ(w.clicked, std::vector<std::string>{"&About"});
  EXPECT_FALSE(w.sf->MainMenuActive);
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(exits, 2);
}

TEST(MainMenuBarMouse, BarAndItemEnterAndLeaveEvents) {
  TBarWindow w(false);
  std::vector<std::string> events;
  w.bar->OnMouseEnter = [&](TComponent*) { events.push_back("bar in"); };
  w.bar->OnMouseLeave = [&](TComponent*) { events.push_back("bar out"); };
  w.bar->OnItemMouseEnter = [&](TMenuItem* m) { events.push_back("in " + m->Caption); };
  w.bar->OnItemMouseLeave = [&](TMenuItem* m) { events.push_back("out " + m->Caption); };
  w.edit->Hint = "Cut, copy and paste";
  w.MoveTo(w.Centre(0));
  w.MoveTo(w.Centre(1));
  EXPECT_EQ(w.bar->Hint(), "Cut, copy and paste");  // the item's hint is the bar's
  w.MoveAway();
  EXPECT_EQ(events, (std::vector<std::string>{"bar in", "in &File", "out &File", "in &Edit", "bar out", "out &Edit"}));
}

// ---- the overflow marker ----------------------------------------------------------------------------

TEST(MainMenuBarOverflow, MarkerLightsUpAndItsMenuListsTheHiddenItemsOnly) {
  struct Case {
    const char* name;
    bool skinned, invisibleFirst;
  };
  for (const Case& k : {Case{"skinned", true, false}, Case{"plain", false, false},
                        Case{"an invisible item before", false, true}}) {
    SCOPED_TRACE(k.name);
    TBarWindow w(k.skinned);
    if (k.invisibleFirst) {
      auto* hidden = new TMenuItem(&w.form);
      hidden->Caption = "&Gone";
      hidden->Visible = false;
      w.menu->Items()->Insert(0, hidden);
      w.bar->Rebuild();
    }
    w.bar->SetAlign(alNone);
    w.bar->SetBounds(0, 0, w.bar->ItemArea().Left + w.bar->Object(0)->Bounds.Width() + 20, w.bar->Height());
    TBitmap look = w.Look();
    ASSERT_TRUE(w.bar->Overflow());
    ASSERT_TRUE(w.bar->Item(0)->Fits);
    ASSERT_FALSE(w.bar->Item(1)->Fits);
    const TRect m = w.bar->MarkerRect();
    auto* d = w.bar->BarDescription();
    const TColor normal = d ? d->TrackMarkColor : ColorToRGB(clBtnShadow);
    const TColor active = d ? d->TrackMarkActiveColor : ColorToRGB(clBtnText);
    auto count = [&](TBitmap& l, TColor c) {
      int n = 0;
      for (TColor p : PixelsIn(l, m)) n += p == c;
      return n;
    };
    EXPECT_GT(count(look, normal), 0);
    const TPoint on = Point(m.Left + 2, (m.Top + m.Bottom) / 2);
    w.MoveTo(on);
    EXPECT_TRUE(w.bar->MarkerHot());
    look = w.Look();
    EXPECT_GT(count(look, active), 0);
    EXPECT_EQ(count(look, normal), 0);
    // Pressing it lists Edit and Help, under the marker.
    w.Click(on);
    ASSERT_TRUE(w.Engine()->IsOpen());
    TbsSkinPopupWindow* menu = w.Engine()->Window(0);
    std::vector<TMenuItem*> rows;
    for (int i = 0; i < menu->ItemCount(); ++i) rows.push_back(menu->Row(i)->SourceItem());
    EXPECT_EQ(rows, (std::vector<TMenuItem*>{w.edit, w.help}));
    EXPECT_EQ(menu->Left(), w.bar->ClientToScreen(Point(m.Left, m.Top)).X);
    EXPECT_TRUE(w.sf->MenuOpen());
    // A second press on the marker closes it, a third opens it again; Escape closes it.
    w.Click(on);
    EXPECT_FALSE(w.Engine()->IsOpen());
    EXPECT_FALSE(w.sf->MenuOpen());
    w.Click(on);
    EXPECT_TRUE(w.Engine()->IsOpen());
    SimulateKey(VK_ESCAPE);
    EXPECT_FALSE(w.Engine()->IsOpen());
    EXPECT_FALSE(w.sf->MenuOpen());
    w.MoveAway();
    EXPECT_FALSE(w.bar->MarkerHot());
  }
}

}  // namespace
