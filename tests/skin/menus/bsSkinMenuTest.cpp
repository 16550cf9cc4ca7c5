// The skinned popup menu engine on the product's skin and without a skin: size and place, the
// frame from the popup window picture, mouse tracking by the poll, submenus and their delay, the
// keys, scrolling, every way the menu closes, and the skinned popup menu component.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Actions.h"
#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysInfo.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinPopupMenu.h"

namespace {

// A shown skinned form; with the product's skin unless `skinned` is false.
struct TMenuWindow {
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TPopupMenu* menu = nullptr;

  explicit TMenuWindow(bool skinned = true) {
    form.SetBounds(200, 150, 400, 300);
    sf = new TbsSkinForm(&form);
    if (skinned) {
      data = DressWithProductSkin(sf, &form);
    }
    menu = new TPopupMenu(&form);
    form.Show();
    form.Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~TMenuWindow() {
    sf->SkinMenu()->CloseFrom(0);
    form.Hide();
  }

  TMenuItem* Add(TMenuItem* parent, const std::string& caption, TNotifyEvent onClick = nullptr) {
    auto* item = new TMenuItem(&form);
    item->Caption = caption;
    item->OnClick = std::move(onClick);
    parent->Add(item);
    return item;
  }
  TbsSkinMenu* Engine() const { return sf->SkinMenu(); }
  TbsSkinPopupWindow* Window(int i = 0) const { return Engine()->Window(i); }
  void Open(TPoint at, TControl* source = nullptr, TMenuItem* items = nullptr) {
    sf->EnterMenuMode();
    Engine()->ShowMenu(source, data, 0, Rect(at.X, at.Y, at.X, at.Y), items ? items : menu->Items(), false);
  }
  // Moves the mouse to a row of a window and lets one poll see it.
  void HoverRow(TTestClock& clock, TbsSkinPopupWindow* w, int row) {
    const TRect b = w->Row(row)->Bounds;
    SetCursorPos(w->ClientToScreen(Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2)));
    clock.Advance(bsMenuMetrics::kHoverPoll);
  }
};

int TextWidthOf(const TFont& font, const std::string& text) {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font = font;
  return b.Canvas()->TextWidth(text);
}

// ---- size, frame and place ----------------------------------------------------------------------

TEST(SkinMenuSize, ProductSkinRowsDividersAndWidth) {
  TMenuWindow w;
  for (const char* c : {"&Open", "Save &as...", "-", "E&xit"}) w.Add(w.menu->Items(), c);
  w.menu->Items()->Items(0)->ShortCut = ShortCut('O', ssCtrl);
  w.Open(Point(300, 200));
  ASSERT_TRUE(w.Engine()->IsOpen());
  TbsSkinPopupWindow* p = w.Window();
  ASSERT_TRUE(p->Skinned());
  // Three rows of 20, one divider of 5, the frame's 6.
  EXPECT_EQ(p->Height(), 20 * 3 + 5 + 6);
  int widest = 0;
  for (const char* t : {"Open  Ctrl+O", "Save as...", "-", "Exit"})
    widest = std::max(widest, TextWidthOf(p->RowFont(), t));
  EXPECT_EQ(p->Width(), widest + 80);
  EXPECT_EQ(p->ItemArea(), Rect(17, 3, p->Width() - 3, p->Height() - 3));
  // The frame's corners are the popup picture's corners.
  TBitmap pic = p->Picture();
  TBitmap* frame = w.data->ActivePicture(w.data->PopupWindow.WindowPictureIndex);
  EXPECT_EQ(pic.Canvas()->Pixel(0, 0), frame->Canvas()->Pixel(0, 0));
  EXPECT_EQ(pic.Canvas()->Pixel(p->Width() - 1, p->Height() - 1),
            frame->Canvas()->Pixel(frame->Width() - 1, frame->Height() - 1));
  EXPECT_EQ(pic.Canvas()->Pixel(p->Width() - 1, 0), frame->Canvas()->Pixel(frame->Width() - 1, 0));
  // The product skin has no popup mask: the window keeps its rectangle.
  EXPECT_FALSE(p->HasWindowRgn());
}

TEST(SkinMenuSize, BuiltInLookWithoutSkin) {
  TMenuWindow w(false);
  for (const char* c : {"One", "-", "Two"}) w.Add(w.menu->Items(), c);
  w.Open(Point(300, 200));
  TbsSkinPopupWindow* p = w.Window();
  ASSERT_FALSE(p->Skinned());
  EXPECT_EQ(p->Height(), 20 * 2 + 4 + 4);
  EXPECT_EQ(p->ItemArea(), Rect(2, 2, p->Width() - 2, p->Height() - 2));
  TBitmap pic = p->Picture();
  EXPECT_EQ(pic.Canvas()->Pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(pic.Canvas()->Pixel(1, 1), ColorToRGB(clWindow));
}

TEST(SkinMenuPlace, AnchorsNearEachEdge) {
  TMenuWindow w;
  for (int i = 0; i < 5; ++i) w.Add(w.menu->Items(), "Item " + std::to_string(i));
  w.Open(Point(0, 0));
  const TRect a = w.Engine()->ScreenArea();
  const int W = w.Window()->Width(), H = w.Window()->Height();
  w.Engine()->CloseFrom(0);
  struct Case { const char* name; TRect anchor; bool up; TPoint expected; };
  const int midX = (a.Left + a.Right) / 2;
  const std::vector<Case> cases = {
      {"free below the point", Rect(midX, a.Top + 10, midX, a.Top + 10), false, Point(midX, a.Top + 10)},
      {"right edge", Rect(a.Right - 5, a.Top + 10, a.Right - 5, a.Top + 10), false, Point(a.Right - W, a.Top + 10)},
      {"left of the area", Rect(a.Left - 30, a.Top + 10, a.Left - 30, a.Top + 10), false, Point(a.Left, a.Top + 10)},
      {"bottom edge, lower half: above", Rect(midX, a.Bottom - 5, midX, a.Bottom - 5), false,
       Point(midX, a.Bottom - 5 - H)},
      {"upward when it fits", Rect(midX, a.Top + H + 20, midX + 40, a.Top + H + 30), true, Point(midX, a.Top + 20)},
      {"upward at the top: below", Rect(midX, a.Top + 5, midX + 40, a.Top + 15), true, Point(midX, a.Top + 15)},
      {"drop-down below a rect", Rect(midX, a.Top + 40, midX + 60, a.Top + 60), false, Point(midX, a.Top + 60)},
  };
  for (const Case& c : cases) {
    w.sf->EnterMenuMode();
    w.Engine()->ShowMenu(nullptr, w.data, 0, c.anchor, w.menu->Items(), c.up);
    ASSERT_TRUE(w.Engine()->IsOpen()) << c.name;
    EXPECT_EQ(Point(w.Window()->Left(), w.Window()->Top()), c.expected) << c.name;
    w.Engine()->CloseFrom(0);
  }
}

TEST(SkinMenuPlace, TallerThanTheWorkAreaIsCutAndPutBeside) {
  TMenuWindow w;
  w.Open(Point(0, 0));
  const TRect a = w.Engine()->ScreenArea();
  for (int i = 0; i < a.Height() / 20 + 5; ++i) w.Add(w.menu->Items(), "Row " + std::to_string(i));
  const int x = a.Left + 20;
  w.Open(Point(x, a.Top + 50));
  TbsSkinPopupWindow* p = w.Window();
  EXPECT_TRUE(p->Scrolling());
  EXPECT_FALSE(p->ScrollLimited());
  EXPECT_EQ(p->Height(), a.Height());
  EXPECT_EQ(p->Top(), a.Top);
  EXPECT_EQ(p->Left(), x + 1);
}

bool SamePixels(TBitmap& a, TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Canvas()->Pixel(x, y) != b.Canvas()->Pixel(x, y)) return false;
  return true;
}

// Rows and frames are kept by the menu between menus: a menu opened again looks as the first
// time, and after a skin change it takes the new skin's looks.
TEST(SkinMenuLooks, KeptLooksAreTheSameAndASkinChangeDropsThem) {
  TTestClock clock;
  TMenuWindow w;
  for (const char* c : {"One", "Two", "-", "Three"}) w.Add(w.menu->Items(), c);
  w.Open(Point(300, 200));
  TBitmap first = w.Window()->Picture();
  w.HoverRow(clock, w.Window(), 1);  // a highlighted look is composed as well
  w.Engine()->CloseFrom(0);
  QApplication::processEvents();
  w.Open(Point(300, 200));
  TBitmap again = w.Window()->Picture();
  EXPECT_TRUE(SamePixels(first, again));
  w.Engine()->CloseFrom(0);

  auto* ember = new TbsCompressedStoredSkin(&w.form);
  ember->PackFromIniFile(std::string(POINTZERO_FIXTURES) + "/skin/ember/SKIN.INI");
  // The form passes the skin change on: what the menu keeps is stale even when the new skin's
  // pictures happen to take the old ones' addresses.
  const unsigned generation = w.Engine()->LooksGeneration();
  w.data->LoadCompressedStoredSkin(ember);
  EXPECT_NE(w.Engine()->LooksGeneration(), generation);
  w.Open(Point(300, 200));
  TbsSkinPopupWindow* p = w.Window();
  TBitmap shown = p->Picture();
  if (p->Skinned()) {
    TBitmap* frame = w.data->ActivePicture(w.data->PopupWindow.WindowPictureIndex);
    EXPECT_EQ(shown.Canvas()->Pixel(0, 0), frame->Canvas()->Pixel(0, 0));
  } else {
    EXPECT_EQ(shown.Canvas()->Pixel(0, 0), ColorToRGB(clBtnShadow));
  }
  EXPECT_FALSE(SamePixels(first, shown));
}

// A window keeps its composed picture between paints and menus and draws again only the rows
// whose look changed: after each change it shows what a picture composed from nothing shows.
TEST(SkinMenuLooks, AKeptWindowPictureShowsEachChange) {
  TTestClock clock;
  TMenuWindow w;
  TMenuItem* root = w.menu->Items();
  TMenuItem* one = w.Add(root, "One");
  TMenuItem* two = w.Add(root, "Two");
  w.Add(root, "-");
  TMenuItem* three = w.Add(root, "Three");
  w.Open(Point(300, 200));
  TBitmap before = w.Window()->Picture();
  struct TStep {
    const char* what;
    std::function<void()> change;
    bool reopen;
  };
  const TStep steps[] = {
      {"the mouse moves the highlight", [&] { w.HoverRow(clock, w.Window(), 1); }, false},
      {"an item checked while the menu was closed", [&] { two->Checked = true; }, true},
      {"a caption changed", [&] { one->Caption = "Eno"; }, true},
      {"an item disabled", [&] { three->Enabled = false; }, true},
      {"a key moves the choice", [&] { SimulateKey(VK_DOWN); }, false},
  };
  for (const TStep& step : steps) {
    step.change();
    if (step.reopen) {
      w.Engine()->CloseFrom(0);
      QApplication::processEvents();
      w.Open(Point(300, 200));
    }
    TBitmap kept = w.Window()->Picture();
    EXPECT_FALSE(SamePixels(kept, before)) << step.what;
    w.Engine()->InvalidateLooks();  // everything composed again
    TBitmap fresh = w.Window()->Picture();
    EXPECT_TRUE(SamePixels(kept, fresh)) << step.what;
    before = kept;
  }
}

// Items linked to actions: the actions update them before the menu builds its rows (an action
// may hide, show, disable or check its item), and choosing a row runs its action.
TEST(SkinMenuActions, ActionsUpdateTheirItemsBeforeTheMenuOpensAndRunWhenChosen) {
  TMenuWindow w;
  TAction show(&w.form), toggle(&w.form), run(&w.form);
  bool shown = false;
  int runs = 0;
  show.OnUpdate = [&](TComponent*) { show.Visible = shown; };
  toggle.OnUpdate = [&](TComponent*) {
    toggle.Enabled = shown;
    toggle.Checked = !shown;
  };
  run.Caption = "&Run";
  run.OnExecute = [&](TComponent*) { ++runs; };
  TMenuItem* root = w.menu->Items();
  w.Add(root, "Shown when asked")->SetAction(&show);
  w.Add(root, "Toggle")->SetAction(&toggle);
  w.Add(root, "placeholder")->SetAction(&run);

  w.Open(Point(300, 200));
  ASSERT_EQ(w.Window()->ItemCount(), 2);
  EXPECT_EQ(w.Window()->Row(0)->SourceItem()->Caption, "Toggle");
  EXPECT_FALSE(w.Window()->Row(0)->Selectable());
  EXPECT_TRUE(w.Window()->Row(0)->SourceItem()->Checked);
  EXPECT_EQ(w.Window()->Row(1)->SourceItem()->Caption, "&Run");
  EXPECT_EQ(w.Window()->Selected(), 1);  // the first row that can be chosen
  SimulateKey(VK_RETURN);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(w.Engine()->IsOpen());

  shown = true;
  w.Open(Point(300, 200));
  ASSERT_EQ(w.Window()->ItemCount(), 3);
  EXPECT_EQ(w.Window()->Row(0)->SourceItem()->Caption, "Shown when asked");
  EXPECT_TRUE(w.Window()->Row(1)->Selectable());
  EXPECT_FALSE(w.Window()->Row(1)->SourceItem()->Checked);
  SimulateKey('R');  // the action's caption gives the accelerator
  EXPECT_EQ(runs, 2);
}

// ---- the mouse ----------------------------------------------------------------------------------

TEST(SkinMenuMouse, PollHighlightsTheRowUnderTheMouse) {
  TTestClock clock;
  TMenuWindow w;
  for (const char* c : {"One", "Two", "Three"}) w.Add(w.menu->Items(), c);
  w.Open(Point(300, 200));
  TbsSkinPopupWindow* p = w.Window();
  EXPECT_EQ(p->Selected(), 0);  // the first row is chosen for the keyboard
  const TRect b = p->Row(2)->Bounds;
  SetCursorPos(p->ClientToScreen(Point(b.Left + 20, b.Top + 10)));
  EXPECT_FALSE(p->Row(2)->Highlighted);  // nothing before the poll
  clock.Advance(bsMenuMetrics::kHoverPoll);
  EXPECT_EQ(p->Selected(), 2);
  EXPECT_TRUE(p->Row(2)->Highlighted);
  EXPECT_FALSE(p->Row(0)->Highlighted);
  // The highlighted row shows the active image of the menu item description.
  TbsDataSkinMenuItem* d = p->ItemSkin();
  TBitmap* pic = w.data->ActivePicture(d->ActivePictureIndex);
  TBitmap shown = p->Picture();
  EXPECT_EQ(shown.Canvas()->Pixel(b.Left + 1, b.Top + 1),
            pic->Canvas()->Pixel(d->ActiveSkinRect.Left + 1, d->ActiveSkinRect.Top + 1));
  const TRect n = p->Row(1)->Bounds;
  EXPECT_EQ(shown.Canvas()->Pixel(n.Left + 1, n.Top + 1),
            pic->Canvas()->Pixel(d->SkinRect.Left + 1, d->SkinRect.Top + 1));
}

TEST(SkinMenuMouse, SubmenuOpensAfterTheDelayAndNotWhenLeftEarlier) {
  TTestClock clock;
  TMenuWindow w;
  w.Add(w.menu->Items(), "First");
  TMenuItem* parent = w.Add(w.menu->Items(), "More");
  w.Add(parent, "Inner one");
  w.Add(parent, "Inner two");
  w.Add(w.menu->Items(), "Last");
  w.Open(Point(300, 200));
  TbsSkinPopupWindow* root = w.Window();
  w.HoverRow(clock, root, 1);
  clock.Advance(bsMenuMetrics::kSubmenuDelay - bsMenuMetrics::kHoverPoll - 10);
  EXPECT_EQ(w.Engine()->WindowCount(), 1);
  w.HoverRow(clock, root, 2);  // left before the delay ran out
  clock.Advance(bsMenuMetrics::kSubmenuDelay);
  EXPECT_EQ(w.Engine()->WindowCount(), 1);

  w.HoverRow(clock, root, 1);
  clock.Advance(bsMenuMetrics::kSubmenuDelay);
  ASSERT_EQ(w.Engine()->WindowCount(), 2);
  TbsSkinPopupWindow* sub = w.Window(1);
  // Level with the parent row, right of the parent window.
  EXPECT_EQ(sub->Top() + sub->ItemArea().Top, root->Top() + root->Row(1)->Bounds.Top);
  EXPECT_EQ(sub->Left(), root->Left() + root->Row(1)->Bounds.Right + 1);
  EXPECT_TRUE(root->Row(1)->SubmenuOpen);
}

TEST(SkinMenuMouse, ClickingALeafClosesTheMenuBeforeItsHandlerRuns) {
  TTestClock clock;
  TMenuWindow w;
  bool openInHandler = true;
  int clicks = 0;
  w.Add(w.menu->Items(), "One");
  w.Add(w.menu->Items(), "Two", [&](TComponent*) { ++clicks; openInHandler = w.Engine()->IsOpen(); });
  TButton source(&w.form);
  source.SetParent(&w.form);
  std::vector<unsigned> told;
  TWndMethod before = source.WindowProc;
  source.WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SKINMENU_CLOSED || m.Msg == WM_SKINMENU_COMMANDDONE) told.push_back(m.Msg);
    before(m);
  };
  w.Open(Point(300, 200), &source);
  TbsSkinPopupWindow* p = w.Window();
  w.HoverRow(clock, p, 1);
  const TRect b = p->Row(1)->Bounds;
  p->Perform(WM_LBUTTONUP, 0, MakeLParam(b.Left + 5, b.Top + 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(openInHandler);
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_EQ(told, (std::vector<unsigned>{WM_SKINMENU_CLOSED, WM_SKINMENU_COMMANDDONE}));
  EXPECT_FALSE(w.sf->MenuOpen());
}

// ---- keys ---------------------------------------------------------------------------------------

struct TKeyMenu : ::testing::Test {
  TTestClock clock;
  TMenuWindow w;
  std::vector<std::string> clicked;
  TMenuItem* sub = nullptr;
  void SetUp() override {
    auto log = [this](const char* n) { return [this, n](TComponent*) { clicked.push_back(n); }; };
    w.Add(w.menu->Items(), "&Alpha", log("alpha"));
    w.Add(w.menu->Items(), "-");
    sub = w.Add(w.menu->Items(), "&Submenu", log("submenu"));
    w.Add(sub, "&Inner", log("inner"));
    w.Add(sub, "I&nner two", log("inner two"));
    w.Add(w.menu->Items(), "&Beta", log("beta"));
    w.Add(w.menu->Items(), "&Gamma (off)", log("gamma"))->Enabled = false;
  }
  void Key(unsigned vk) { SimulateKey(vk); }
};

TEST_F(TKeyMenu, ArrowsSkipDividersAndDisabledRowsAndWrap) {
  w.Open(Point(300, 200));
  TbsSkinPopupWindow* p = w.Window();
  EXPECT_EQ(p->Selected(), 0);
  Key(VK_DOWN);
  EXPECT_EQ(p->Selected(), 2);  // the divider is passed over
  Key(VK_DOWN);
  EXPECT_EQ(p->Selected(), 3);
  Key(VK_DOWN);                 // only a disabled row follows: the selection stays
  EXPECT_EQ(p->Selected(), 3);
  Key(VK_UP);
  Key(VK_UP);
  EXPECT_EQ(p->Selected(), 0);
  Key(VK_UP);                   // from the first row up to the last selectable one
  EXPECT_EQ(p->Selected(), 3);
  EXPECT_TRUE(p->Row(3)->Highlighted);
  EXPECT_FALSE(p->Row(0)->Highlighted);
  Key(VK_RETURN);
  EXPECT_EQ(clicked, std::vector<std::string>{"beta"});
  EXPECT_FALSE(w.Engine()->IsOpen());
}

TEST_F(TKeyMenu, AcceleratorsSubmenusLeftAndEscape) {
  int closes = 0;
  w.Open(Point(300, 200));
  w.Engine()->OnMenuClose = [&](TComponent*) { ++closes; };
  Key('S');  // the submenu opens at once by its accelerator, its parent's handler runs
  ASSERT_EQ(w.Engine()->WindowCount(), 2);
  EXPECT_EQ(clicked, std::vector<std::string>{"submenu"});
  EXPECT_EQ(w.Window(1)->Selected(), 0);
  Key(VK_LEFT);  // back to the root
  EXPECT_EQ(w.Engine()->WindowCount(), 1);
  EXPECT_FALSE(w.Window()->Row(2)->SubmenuOpen);
  Key(VK_LEFT);  // Left in the root does nothing
  EXPECT_EQ(w.Engine()->WindowCount(), 1);
  Key(VK_RIGHT);  // Right opens the selected row's submenu
  ASSERT_EQ(w.Engine()->WindowCount(), 2);
  Key(VK_ESCAPE);  // Escape closes only the submenu
  EXPECT_EQ(w.Engine()->WindowCount(), 1);
  EXPECT_TRUE(w.Engine()->IsOpen());
  Key('G');  // a disabled row's accelerator highlights it, its handler does not run
  EXPECT_TRUE(w.Engine()->IsOpen());
  EXPECT_EQ(clicked.size(), 2u);
  Key(VK_ESCAPE);
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MenuOpen());
  EXPECT_EQ(closes, 1);
  w.Open(Point(300, 200));
  Key(VK_ESCAPE);
  EXPECT_EQ(closes, 1);  // one-shot
}

TEST_F(TKeyMenu, APressOnAControlClosesTheMenuAndReachesTheControl) {
  TButton button(&w.form);
  button.SetParent(&w.form);
  button.SetBounds(10, 10, 80, 24);
  int clicks = 0;
  button.OnClick = [&](TComponent*) { ++clicks; };
  w.Open(Point(300, 200));
  SimulateMouse(&button, WM_LBUTTONDOWN, Point(5, 5));
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MenuOpen());
  SimulateMouse(&button, WM_LBUTTONUP, Point(5, 5));
  EXPECT_EQ(clicks, 1);
}

TEST_F(TKeyMenu, NoKeyReachesAControlWhileAMenuIsOpen) {
  TMemo memo(&w.form);
  memo.SetParent(&w.form);
  memo.SetBounds(10, 10, 100, 60);
  memo.SetFocus();
  QApplication::processEvents();
  w.Open(Point(300, 200));
  SimulateTyping("xyz");
  EXPECT_EQ(memo.Text(), "");
  Key(VK_ESCAPE);
  SimulateTyping("q");
  EXPECT_EQ(memo.Text(), "q");
}

// ---- scrolling ----------------------------------------------------------------------------------

TEST(SkinMenuScroll, LimitedRowsScrollByKeysAndMarkers) {
  TTestClock clock;
  TMenuWindow w;
  for (int i = 0; i < 30; ++i) w.Add(w.menu->Items(), "Row " + std::to_string(i));
  w.sf->SetMaxMenuItemsInWindow(10);
  w.Open(Point(300, 100));
  TbsSkinPopupWindow* p = w.Window();
  EXPECT_EQ(p->Height(), 20 * 10 + 6 + 20);
  EXPECT_TRUE(p->Scrolling());
  EXPECT_TRUE(p->ScrollLimited());
  EXPECT_EQ(p->ShownCount(), 10);
  for (int i = 0; i < 10; ++i) SimulateKey(VK_DOWN);
  EXPECT_EQ(p->Selected(), 10);
  EXPECT_EQ(p->FirstVisible(), 1);
  EXPECT_TRUE(p->Row(10)->InRange);
  EXPECT_FALSE(p->Row(0)->InRange);
  SimulateKey(VK_UP);
  SimulateKey(VK_UP);
  SimulateKey(VK_UP);
  EXPECT_EQ(p->Selected(), 7);
  // The mouse on the top marker scrolls up every 100 ms and marks it in the active colour.
  const TRect a = p->ItemArea();
  SetCursorPos(p->ClientToScreen(Point((a.Left + a.Right) / 2, a.Top + 5)));
  clock.Advance(bsMenuMetrics::kHoverPoll);
  EXPECT_EQ(p->ScrollDirection(), 1);
  const TColor active = w.data->PopupWindow.ScrollMarkerActiveColor;
  const TColor idle = w.data->PopupWindow.ScrollMarkerColor;
  auto markerHas = [&](TBitmap b, TRect band, TColor c) {
    for (int y = band.Top; y < band.Bottom; ++y)
      for (int x = band.Left; x < band.Right; ++x)
        if (b.Canvas()->Pixel(x, y) == c) return true;
    return false;
  };
  const TRect topBand = Rect(a.Left, a.Top, a.Right, a.Top + 10);
  const TRect bottomBand = Rect(a.Left, a.Bottom - 10, a.Right, a.Bottom);
  EXPECT_TRUE(markerHas(p->Picture(), topBand, active));
  EXPECT_TRUE(markerHas(p->Picture(), bottomBand, idle));
  clock.Advance(bsMenuMetrics::kScrollInterval * 3);
  EXPECT_EQ(p->FirstVisible(), 0);
  EXPECT_EQ(p->ScrollDirection(), 0);  // stopped at the top
  EXPECT_TRUE(markerHas(p->Picture(), topBand, idle));
}

// ---- the skinned popup menu ---------------------------------------------------------------------

TEST(SkinPopupMenu, ShowsThroughTheSkinnedFormAndTakesItsSkin) {
  TMenuWindow w;
  auto* pm = new TbsSkinPopupMenu(&w.form);
  w.Add(pm->Items(), "&Copy")->ShortCut = ShortCut('C', ssCtrl);
  int closes = 0;
  pm->OnMenuClose = [&](TComponent*) { ++closes; };
  EXPECT_EQ(pm->SkinData(), nullptr);
  pm->Popup(320, 240);
  EXPECT_TRUE(w.Engine()->IsOpen());
  EXPECT_EQ(pm->SkinData(), w.data);
  EXPECT_TRUE(w.Window()->Skinned());
  EXPECT_EQ(Point(w.Window()->Left(), w.Window()->Top()), Point(320, 240));
  SimulateKey(VK_ESCAPE);
  EXPECT_EQ(closes, 1);
  pm->PopupAtRect(Rect(300, 200, 340, 220), false);
  EXPECT_EQ(w.Window()->Top(), 220);
  w.Engine()->CloseFrom(0);
  EXPECT_EQ(closes, 2);  // each popup hands the component's OnMenuClose to the menu again
}

TEST(SkinPopupMenu, NothingWithoutASkinnedForm) {
  TForm plain(nullptr);
  plain.Show();
  auto* pm = new TbsSkinPopupMenu(&plain);
  auto* item = new TMenuItem(&plain);
  item->Caption = "x";
  pm->Items()->Add(item);
  bool popped = false;
  pm->OnPopup = [&](TComponent*) { popped = true; };
  EXPECT_EQ(pm->FindSkinForm(), nullptr);
  pm->Popup(10, 10);
  EXPECT_TRUE(popped);  // nothing to show it, and nothing breaks
  plain.Hide();
}

}  // namespace
