// The skinned form on an MDI main form and its children: the main caption naming the maximized
// child, the children's flags following the MDI client, minimized children at their slots,
// refitting on the client's resize, the window menu's child items, Ctrl+F4 and maximizing to the
// whole screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "Forms.h"
#include "Input.h"
#include "Mdi.h"
#include "Menus.h"
#include "Toolkit.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinFormObjects.h"
#include "bsUtils.h"

namespace {

// A skinned MDI main form 640 x 480 with a bar on top, a window menu and skinned children.
struct TSkinnedMdi {
  // Saved before the fixture makes its own form the main one, so that the destructor can give the
  // application back its earlier main form.
  TForm* previousMain = Application()->MainForm();
  // The MDI main form; Client reads its MDI client through ClientHandle, and every child made by
  // Child belongs to it.
  TForm main{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TbsCompressedStoredSkin* stored = nullptr;
  // A control aligned to the top of main, so the MDI client area is main's client less the bar's
  // height while the bar is visible, as the refit test checks.
  TWinControl bar{nullptr};
  TMainMenu* menu = nullptr;
  // Set as main's WindowMenu below; the skinned children's items appear under it, and ItemNames
  // and Item read them from here.
  TMenuItem* windowMenu = nullptr;

  // With skinned false no skin is loaded and data stays null, so Child passes null data too; the
  // plain runs check that the caption and background rules still hold.
  explicit TSkinnedMdi(bool skinned = true) {
    Application()->SetMainForm(&main);
    main.SetName("Main");
    main.SetCaption("Main");
    main.SetBounds(100, 100, 640, 480);
    main.SetFormStyle(fsMDIForm);
    bar.SetParent(&main);
    bar.SetHeight(20);
    bar.SetAlign(alTop);
    // The main form's skinned form; the tests read CaptionText and HasMaximizedChild from it.
    sf = new TbsSkinForm(&main);
    if (skinned) {
      // Returns the skin data and, through the last argument, the stored skin, which the refit
      // test loads again to change skins.
      data = DressWithProductSkin(sf, &main, &stored);
    }
    menu = new TMainMenu(&main);
    windowMenu = new TMenuItem(&main);
    windowMenu->Caption = "&Window";
    menu->Items()->Add(windowMenu);
    // Assigning WindowMenu ties the item to the MDI form, which then lists the children under it.
    main.WindowMenu = windowMenu;
    main.Show();
    // Processing events lets the shown form lay out and paint before a test reads bounds or grabs
    // pixels.
    QApplication::processEvents();
  }
  ~TSkinnedMdi() {
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
    // Runs after every child is deleted in the loop above, so main is no longer the application's
    // main form once it has no children left.
    Application()->SetMainForm(previousMain);
  }
  // Each child gets the same skin data as the main form (null in a plain run); the default bounds,
  // 10,10 at 240 x 180, are what the tests expect back after restoring A.
  TbsSkinForm* Child(const std::string& name, TRect bounds = Bounds(10, 10, 240, 180)) {
    return NewSkinnedMdiChild(&main, name, bounds, data);
  }
  TMDIClient* Client() { return main.ClientHandle(); }
  // An asterisk is added to a checked item's name, so "B_SFCHILDITEM*" means B's item is checked,
  // which the tests expect for the active child.
  std::vector<std::string> ItemNames() const {
    std::vector<std::string> out;
    for (int i = 0; i < windowMenu->Count(); ++i)
      out.push_back(windowMenu->Items(i)->Name() + (windowMenu->Items(i)->Checked ? "*" : ""));
    return out;
  }
  // Returns the first item with that name, or null when none matches.
  TMenuItem* Item(const std::string& name) {
    for (int i = 0; i < windowMenu->Count(); ++i)
      if (windowMenu->Items(i)->Name() == name) return windowMenu->Items(i);
    return nullptr;
  }
};

// The flags of the children's skinned forms, as "name:state" ("n", "max", "min").
std::string States(TSkinnedMdi& p) {
  std::string out;
  for (int i = 0; i < p.main.MDIChildCount(); ++i) {
    TForm* c = p.main.MDIChildren(i);
    TbsSkinForm* s = TbsSkinForm::SkinFormOf(c);
    if (!out.empty()) out += " ";
    // Maximized is tested before Minimized, so a form with both flags reads as "max".
    out += c->Name() + ":" + (s->Maximized ? "max" : s->Minimized ? "min" : "n");
  }
  return out;
}

// The pixels of the form's frame above its client (the caption band), as painted last.
std::vector<TColor> CaptionBand(TForm& f) {
  const TBitmap& img = f.FrameImage();
  std::vector<TColor> out;
  // Rows from 0 up to the client's top inside the window, i.e. the frame above the client, each
  // the form's full width; a client top of 20 on a 640-wide form gives 12800 pixels.
  for (int y = 0; y < f.WindowClientRect().Top; ++y)
    for (int x = 0; x < f.Width(); ++x) out.push_back(img.Pixel(x, y));
  return out;
}

}  // namespace

TEST(SkinFormMdi, TheMainCaptionNamesTheMaximizedChild) {
  // The same checks run with and without a skin, so the caption rule must hold for a plain main
  // form as well.
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TSkinnedMdi p(skinned);
    TbsSkinForm* a = p.Child("A");
    TbsSkinForm* b = p.Child("B", Bounds(40, 40, 240, 180));
    EXPECT_EQ(p.sf->CaptionText(), "Main");
    // Taken before maximizing, so a changed band afterwards shows the frame was repainted.
    const std::vector<TColor> before = CaptionBand(p.main);

    b->SetSkinWindowState(wsMaximized);
    EXPECT_TRUE(p.sf->HasMaximizedChild);
    // The main caption is the main form's caption, " - [", the maximized child's caption and "]";
    // B's caption is still its name here.
    EXPECT_EQ(p.sf->CaptionText(), "Main - [B]");
    EXPECT_NE(CaptionBand(p.main), before) << "the frame was painted with the new caption";

    b->Form()->SetCaption("Report");
    EXPECT_EQ(p.sf->CaptionText(), "Main - [Report]");

    // The maximized state goes with the activation: the caption follows.
    p.Client()->Perform(WM_MDIACTIVATE, WPARAM(a->Form()));
    EXPECT_EQ(p.sf->CaptionText(), "Main - [A]");

    // Restoring the only maximized child clears the flag and leaves the main form's plain caption.
    a->SetSkinWindowState(wsNormal);
    EXPECT_FALSE(p.sf->HasMaximizedChild);
    EXPECT_EQ(p.sf->CaptionText(), "Main");
  }
}

TEST(SkinFormMdi, EveryChildFollowsTheStateTheMdiClientGivesIt) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  TbsSkinForm* b = p.Child("B", Bounds(40, 40, 240, 180));
  TbsSkinForm* c = p.Child("C", Bounds(70, 70, 240, 180));
  const TRect area = TbsSkinForm::MDIClientArea();
  // The static area must match the client's own rectangle at the origin, which a maximized child
  // has to cover exactly.
  EXPECT_EQ(area, Rect(0, 0, p.Client()->Width(), p.Client()->Height()));

  struct Step {
    const char* what;
    std::function<void()> act;
    const char* states;  // z-order, active first
    bool mainHasMaximized;
  };
  // The steps run in order on the same three children, each starting from what the one before
  // left; a step's states list the children in z-order, active first.
  const Step steps[] = {
      {"maximize C", [&] { c->SetSkinWindowState(wsMaximized); }, "C:max B:n A:n", true},
      {"activate B: the maximized state moves to it", [&] { p.Client()->Perform(WM_MDIACTIVATE, WPARAM(b->Form())); },
       "B:max C:n A:n", true},
      {"maximize A: B is restored", [&] { a->SetSkinWindowState(wsMaximized); }, "A:max B:n C:n", true},
      {"next child", [&] { p.main.Next(); }, "B:max C:n A:n", true},
      {"the client's own maximize", [&] { p.Client()->Perform(WM_MDIMAXIMIZE, WPARAM(c->Form())); },
       "C:max B:n A:n", true},
      {"tile restores it", [&] { p.main.Tile(); }, "C:n B:n A:n", false},
      {"the child's minimize command", [&] { c->Form()->Perform(WM_SYSCOMMAND, SC_MINIMIZE); }, "B:n C:min A:n",
       false},
      {"the client's restore", [&] { p.Client()->Perform(WM_MDIRESTORE, WPARAM(c->Form())); }, "B:n C:n A:n", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(States(p), s.states);
    EXPECT_EQ(p.sf->HasMaximizedChild, s.mainHasMaximized);
    for (TbsSkinForm* sf : {a, b, c}) {
      // Whichever path changed the state (skin form, MDI message, system command, Tile or Next),
      // the form's own window state must match the skinned one.
      EXPECT_EQ(sf->Form()->WindowState(), sf->SkinWindowState()) << sf->Form()->Name();
      if (sf->Maximized) {
        EXPECT_EQ(sf->Form()->BoundsRect(), area);
        EXPECT_EQ(sf->Form()->WindowClientRect(), area) << "maximized, the whole window is client";
      } else if (!sf->Minimized) {
        EXPECT_GT(sf->Form()->WindowClientRect().Top, 0) << sf->Form()->Name() << " has its frame again";
      }
    }
  }
}

TEST(SkinFormMdi, MinimizedChildrenLineUpFromTheBottomLeftAtTheFramesSize) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A", Bounds(10, 10, 240, 180));
  TbsSkinForm* b = p.Child("B", Bounds(40, 40, 240, 180));
  TbsSkinForm* c = p.Child("C", Bounds(70, 70, 240, 180));
  // w is taken before minimizing and serves as the slot width; h is the picture's height less the
  // skin's client rectangle height, the height of the frame alone.
  const int w = a->MinTrackWidth(), h = p.data->Picture->Height() - RectHeight(p.data->ClientRect);
  // How many slots fit in one row: a client 600 wide with w of 200 would give 3.
  const int perRow = p.Client()->Width() / w;
  ASSERT_GE(perRow, 2);
  a->SetSkinWindowState(wsMinimized);
  EXPECT_EQ(a->MinTrackWidth(), p.data->Picture->Width()) << "minimized: the frame picture's width";
  EXPECT_EQ(a->MinTrackHeight(), h) << "and the frame's own height";
  b->SetSkinWindowState(wsMinimized);
  c->Form()->Perform(WM_SYSCOMMAND, SC_MINIMIZE);  // the client minimizes it: placed all the same
  // The bottom row starts h above the client's bottom, and slots go left to right from x 0 in
  // steps of w.
  const int bottom = p.Client()->Height() - h;
  EXPECT_EQ(a->Form()->BoundsRect(), Bounds(0, bottom, w, h));
  EXPECT_EQ(b->Form()->BoundsRect(), Bounds(w, bottom, w, h));
  // C takes the third slot of the bottom row when three fit, otherwise the first slot of the row
  // above, at bottom - h.
  EXPECT_EQ(c->Form()->BoundsRect(), perRow > 2 ? Bounds(2 * w, bottom, w, h) : Bounds(0, bottom - h, w, h));

  // A narrower client puts the third one on the row above; a lower one moves them all down.
  // Which child takes which slot follows the z-order; the slots are what counts.
  p.main.SetBounds(100, 100, 2 * w + 10, 400);
  // The main form is now 2 * w + 10 wide; the test expects two slots on the bottom row and the
  // third on the row above, measured from the new client height.
  const int bottom2 = p.Client()->Height() - h;
  // Collects each child's top-left corner into a set, so which child holds which slot does not
  // matter, and checks each keeps the minimized size.
  auto taken = [&] {
    std::set<std::pair<int, int>> out;
    for (TbsSkinForm* s : {a, b, c}) {
      EXPECT_EQ(s->Form()->Width(), w);
      EXPECT_EQ(s->Form()->Height(), h);
      out.insert({s->Form()->Left(), s->Form()->Top()});
    }
    return out;
  };
  EXPECT_EQ(taken(), (std::set<std::pair<int, int>>{{0, bottom2}, {w, bottom2}, {0, bottom2 - h}}));

  // Restored, a child has its old bounds; minimized again, it takes the slot it left.
  const TPoint left{b->Form()->Left(), b->Form()->Top()};
  b->SetSkinWindowState(wsNormal);
  EXPECT_EQ(b->Form()->BoundsRect(), Bounds(40, 40, 240, 180));
  b->SetSkinWindowState(wsMinimized);
  EXPECT_EQ(b->Form()->BoundsRect(), Bounds(left.X, left.Y, w, h));
}

TEST(SkinFormMdi, AMaximizedChildIsRefittedWhenTheClientAreaChanges) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  a->SetSkinWindowState(wsMaximized);
  struct Change {
    const char* what;
    std::function<void()> act;
  };
  // Each change alters the client area a different way: the form's size, the bar's height, the
  // bar's visibility, and reloading the skin.
  const Change changes[] = {
      {"the main form grows", [&] { p.main.SetBounds(100, 100, 700, 520); }},
      {"the bar grows", [&] { p.bar.SetHeight(40); }},
      {"the bar goes", [&] { p.bar.SetVisible(false); }},
      {"another skin is loaded", [&] { p.data->LoadCompressedStoredSkin(p.stored); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(a->Form()->BoundsRect(), TbsSkinForm::MDIClientArea());
    // A hidden bar takes nothing from the client height; a visible one takes its whole height.
    EXPECT_EQ(TbsSkinForm::MDIClientArea(), Rect(0, 0, p.main.ClientWidth(), p.main.ClientHeight() -
                                                                                   (p.bar.Visible() ? p.bar.Height() : 0)));
  }
  // The message on its own fits a maximized child, and leaves a normal one alone.
  a->Form()->SetBounds(5, 5, 100, 100);
  a->Form()->Perform(WM_SKINFORM_FITMDICHILD, 0, 0);
  EXPECT_EQ(a->Form()->BoundsRect(), TbsSkinForm::MDIClientArea());
  a->SetSkinWindowState(wsNormal);
  const TRect normal = a->Form()->BoundsRect();
  // For a normal child the message must change nothing.
  a->Form()->Perform(WM_SKINFORM_FITMDICHILD, 0, 0);
  EXPECT_EQ(a->Form()->BoundsRect(), normal);
}

TEST(SkinFormMdi, TheWindowMenuListsTheChildrenAndItsItemsBringThemBack) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  TbsSkinForm* b = p.Child("B", Bounds(40, 40, 240, 180));
  // Item names are the child's name plus "_SFCHILDITEM", in creation order; B, created last, is
  // the active child and its item is checked.
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"A_SFCHILDITEM", "B_SFCHILDITEM*"}));
  EXPECT_EQ(p.Item("A_SFCHILDITEM")->Caption, "A");

  p.Client()->Perform(WM_MDIACTIVATE, WPARAM(a->Form()));
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"A_SFCHILDITEM*", "B_SFCHILDITEM"}));

  // The item's caption follows the child's caption while its name stays fixed.
  a->Form()->SetCaption("Accounts");
  EXPECT_EQ(p.Item("A_SFCHILDITEM")->Caption, "Accounts");

  // Minimized, its item restores it and makes it the active child.
  a->SetSkinWindowState(wsMinimized);
  // Minimizing A leaves B as the active child.
  EXPECT_EQ(p.main.ActiveMDIChild(), b->Form());
  // Clicking A's item restores it to the bounds it was created with and makes it active again.
  p.Item("A_SFCHILDITEM")->Click();
  EXPECT_FALSE(a->Minimized);
  EXPECT_EQ(a->Form()->BoundsRect(), Bounds(10, 10, 240, 180));
  EXPECT_EQ(p.main.ActiveMDIChild(), a->Form());

  // Hidden, its item goes; shown, it comes back at the end.
  b->Form()->Hide();
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"A_SFCHILDITEM*"}));
  b->Form()->Show();
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"A_SFCHILDITEM", "B_SFCHILDITEM*"}));
  // Freed, too; the main form's own items stay.
  auto* own = new TMenuItem(nullptr);
  own->SetName("TileItem");
  p.windowMenu->Insert(0, own);
  // Freeing B drops its item, and A, now the only child, is active and checked.
  delete b->Form();
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"TileItem", "A_SFCHILDITEM*"}));
}

TEST(SkinFormMdi, ChildrenWithoutNamesHaveAnItemEach) {
  TSkinnedMdi p;
  // With empty names, each child still gets its own item; the items are found by position and
  // carry the children's captions.
  TbsSkinForm* a = p.Child("");
  a->Form()->SetCaption("First");
  TbsSkinForm* b = p.Child("", Bounds(40, 40, 240, 180));
  b->Form()->SetCaption("Second");
  ASSERT_EQ(p.windowMenu->Count(), 2);
  EXPECT_EQ(p.windowMenu->Items(0)->Caption, "First");
  EXPECT_EQ(p.windowMenu->Items(1)->Caption, "Second");
  EXPECT_FALSE(p.windowMenu->Items(0)->Checked);
  EXPECT_TRUE(p.windowMenu->Items(1)->Checked);
  // Deleting the second child removes its item and leaves the first one alone.
  delete b->Form();
  ASSERT_EQ(p.windowMenu->Count(), 1);
  EXPECT_EQ(p.windowMenu->Items(0)->Caption, "First");
}

TEST(SkinFormMdi, TheActiveChildsCaptionLooksInactiveWhileItsMainFormIs) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  // Returns the Highlighted flag of the first caption object among the frame objects; a frame
  // without one fails the test.
  auto captionLit = [](TbsSkinForm* sf) {
    for (auto& obj : sf->FrameObjects)
      if (obj->IsCaptionObject()) return obj->Highlighted;
    ADD_FAILURE() << "no caption object";
    return false;
  };
  // Sends the event straight to the main form's widget, as if another window had taken the
  // activation or given it back.
  auto frameEvent = [&](QEvent::Type type) {
    QEvent e(type);
    QApplication::sendEvent(p.main.Widget(), &e);
  };
  frameEvent(QEvent::WindowActivate);
  ASSERT_EQ(p.main.ActiveMDIChild(), a->Form());
  EXPECT_TRUE(captionLit(a));
  EXPECT_TRUE(captionLit(p.sf));
  // Another program's window takes the activation: the child is still the active one of its
  // MDI form, but neither caption is lit.
  frameEvent(QEvent::WindowDeactivate);
  // Deactivation leaves the MDI form's active child unchanged; only the lighting of the captions
  // changes.
  EXPECT_EQ(p.main.ActiveMDIChild(), a->Form());
  EXPECT_FALSE(captionLit(a));
  EXPECT_FALSE(captionLit(p.sf));
  frameEvent(QEvent::WindowActivate);
  EXPECT_TRUE(captionLit(a));
}

TEST(SkinFormMdi, CtrlF4ClosesTheActiveSkinnedChildAsItsSystemMenuSays) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  TbsSkinForm* b = p.Child("B", Bounds(40, 40, 240, 180));
  TMenuItem* items = b->SystemMenuItems();
  // The close item is the last of the system menu items and carries Ctrl+F4 as its shortcut.
  TMenuItem* close = items->Items(items->Count() - 1);
  EXPECT_EQ(close->Name(), "SF_CLOSE");
  EXPECT_EQ(close->ShortCut, ShortCut(VK_F4, ssCtrl));
  std::vector<std::string> closed;
  for (TbsSkinForm* s : {a, b})
    s->Form()->OnClose = [&closed, f = s->Form()](TComponent*, TCloseAction& action) {
      closed.push_back(f->Name());
      action = caFree;
    };
  // B is maximized so the test can see the maximized state pass to A once B is closed.
  b->SetSkinWindowState(wsMaximized);
  // The main form is activated so the key reaches it and, through it, the active child, B.
  ActivateForm(&p.main);
  QApplication::processEvents();
  SimulateKey(VK_F4, ssCtrl);
  QApplication::processEvents();  // a freed child goes once the key is over
  // Only B's handler runs; A stays open.
  EXPECT_EQ(closed, std::vector<std::string>{"B"});
  EXPECT_EQ(p.main.MDIChildCount(), 1);
  EXPECT_TRUE(a->Maximized) << "the child activated next takes the maximized state";
  EXPECT_TRUE(p.sf->HasMaximizedChild);
  EXPECT_EQ(p.sf->CaptionText(), "Main - [A]");
  EXPECT_EQ(p.ItemNames(), (std::vector<std::string>{"A_SFCHILDITEM*"}));
  EXPECT_TRUE(p.main.Visible());
}

TEST(SkinFormMdi, MaximizeOnFullScreenTakesTheMonitorForTheMainFormAndTheClientForAChild) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A");
  // With this flag a maximized child still fills only the MDI client area, as the next check
  // requires.
  a->MaximizeOnFullScreen = true;
  a->SetSkinWindowState(wsMaximized);
  EXPECT_EQ(a->Form()->BoundsRect(), TbsSkinForm::MDIClientArea()) << "a child fills the MDI client all the same";

  p.sf->MaximizeOnFullScreen = true;
  p.sf->SetSkinWindowState(wsMaximized);
  TRect monitor;
  // The main form's monitor area, which a full-screen maximized main form must cover exactly.
  GetMonitorArea(&p.main, false, monitor);
  EXPECT_EQ(p.main.BoundsRect(), monitor);
  EXPECT_EQ(a->Form()->BoundsRect(), TbsSkinForm::MDIClientArea()) << "and follows the main form's new size";
  EXPECT_EQ(a->Form()->Width(), p.main.ClientWidth());
  // Restoring gives the main form back its bounds from the constructor, and A, still maximized,
  // refits to the smaller client.
  p.sf->SetSkinWindowState(wsNormal);
  EXPECT_EQ(p.main.BoundsRect(), Bounds(100, 100, 640, 480));
  EXPECT_EQ(a->Form()->BoundsRect(), TbsSkinForm::MDIClientArea());
}

TEST(SkinFormMdi, AMinimizedChildLeavesTheClientsBackgroundWhereItWas) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A", Bounds(300, 20, 240, 180));
  p.main.Repaint();
  QApplication::processEvents();
  // The middle of A, 300 + 120 and 20 + 90 in client coordinates, turned into a screen point.
  const TPoint at = p.Client()->ClientToScreen(TPoint{300 + 120, 20 + 90});
  const TPoint mainAt = p.main.ClientToScreen(TPoint{0, 0});
  // Turns the screen point into coordinates of the grabbed window image: subtract the main
  // client's screen origin, then add the client's offset inside the window.
  const TPoint inMain{at.X - mainAt.X + p.main.WindowClientRect().Left, at.Y - mainAt.Y + p.main.WindowClientRect().Top};
  // The colour there while A still covered it, masked to RGB and shown only in the failure
  // message.
  const TColor shown = TColor(p.main.GrabWindow().pixel(inMain.X, inMain.Y) & 0xFFFFFF);
  a->SetSkinWindowState(wsMinimized);
  QApplication::processEvents();
  const QImage after = p.main.GrabWindow();
  const QRgb left = after.pixel(inMain.X, inMain.Y);
  // The expected colour is a pixel 2 in from the top-left of the skin picture's client rectangle,
  // taken as the client background at that point.
  const TColor background = p.data->Picture->Pixel(p.data->ClientRect.Left + 2, p.data->ClientRect.Top + 2);
  EXPECT_EQ(QColor(left), QColor(GetRValue(background), GetGValue(background), GetBValue(background)))
      << "was " << std::hex << shown;
}

TEST(SkinFormMdi, AChildsCaptionButtonsTakeAClickWhereverTheMainFormIs) {
  // Three positions of the main form, one at the screen origin, check that a hit on the child's
  // button does not depend on where the main form is.
  for (TPoint mainAt : {TPoint{100, 100}, TPoint{0, 0}, TPoint{37, 211}}) {
    SCOPED_TRACE(mainAt.X);
    TSkinnedMdi p;
    p.main.SetBounds(mainAt.X, mainAt.Y, 640, 480);
    TbsSkinForm* a = p.Child("A", Bounds(60, 30, 240, 180));
    TbsActiveSkinObject* minimize = nullptr;
    for (auto& o : a->FrameObjects)
      if (o->Visible && o->Command() == cmMinimize) minimize = o.get();
    ASSERT_NE(minimize, nullptr);
    const TRect r = minimize->ObjectRect;
    const TRect client = a->Form()->WindowClientRect();
    // The button's middle in the child's client coordinates (above the client: the frame).
    const TPoint at{(r.Left + r.Right) / 2 - client.Left, (r.Top + r.Bottom) / 2 - client.Top};
    // Move, press and release on the same point, so the button is hovered, pressed and released in
    // turn.
    SimulateMouse(a->Form(), WM_MOUSEMOVE, at);
    SimulateMouse(a->Form(), WM_LBUTTONDOWN, at);
    SimulateMouse(a->Form(), WM_LBUTTONUP, at);
    EXPECT_TRUE(a->Minimized);
  }
}

TEST(SkinFormMdi, AChildsFrameObjectsAreOnScreenWhereTheChildShowsThem) {
  TSkinnedMdi p;
  p.main.SetBounds(37, 211, 640, 480);
  TbsSkinForm* a = p.Child("A", Bounds(60, 30, 240, 180));
  for (auto& o : a->FrameObjects) {
    if (!o->Visible) continue;
    // The screen rectangle must agree with the child's own client-to-screen mapping of ObjectRect,
    // first moved from window to client coordinates.
    const TRect r = a->ObjectScreenRect(o.get());
    const TRect client = a->Form()->WindowClientRect();
    const TPoint expected = a->Form()->ClientToScreen(TPoint{o->ObjectRect.Left - client.Left, o->ObjectRect.Top - client.Top});
    EXPECT_EQ(TPoint(r.Left, r.Top), expected);
  }
}

TEST(SkinFormMdi, ADoubleClickOnAMinimizedChildsCaptionRestoresIt) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A", Bounds(60, 30, 240, 180));
  a->SetSkinWindowState(wsMinimized);
  TbsActiveSkinObject* caption = nullptr;
  for (auto& o : a->FrameObjects)
    if (o->Visible && o->IsCaptionObject()) caption = o.get();
  ASSERT_NE(caption, nullptr);
  // The window point of the screen origin is minus the window's screen position, so subtracting it
  // from a window point gives the screen point.
  const TPoint at = a->ScreenToWindow(TPoint{0, 0});
  const TRect r = caption->ObjectRect;
  const LPARAM screen = MakeLParam((r.Left + r.Right) / 2 - at.X, (r.Top + r.Bottom) / 2 - at.Y);
  // The hit test must put the point on the caption before the double click is sent with HTCAPTION.
  ASSERT_EQ(a->Form()->Perform(WM_NCHITTEST, 0, screen), HTCAPTION);
  a->Form()->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, screen);
  EXPECT_FALSE(a->Minimized);
  EXPECT_FALSE(a->Maximized) << "restored, not maximized as well";
  // Restored, the child has its bounds from before it was minimized.
  EXPECT_EQ(a->Form()->BoundsRect(), Bounds(60, 30, 240, 180));
}

TEST(SkinFormMdi, AMagneticChildSnapsToTheEdgesOfTheClient) {
  TSkinnedMdi p;
  TbsSkinForm* a = p.Child("A", Bounds(60, 30, 240, 180));
  a->Magnetic = true;
  const TPoint client = p.Client()->ClientToScreen(TPoint{0, 0});
  const TRect area = TbsSkinForm::MDIClientArea();
  struct Case {
    int left, top;  // proposed, in the client
    int snappedLeft, snappedTop;
  };
  // The child is 240 x 180: 4 from the left edge snaps to it while 5 stays put, -3 snaps to the
  // top, 2 past the right edge and 4 above the bottom position snap to them.
  const Case cases[] = {
      {4, 50, 0, 50},                                                   // near the left edge
      {5, 50, 5, 50},                                                   // not near enough
      {50, -3, 50, 0},                                                  // the top edge
      {area.Width() - 240 + 2, 50, area.Width() - 240, 50},             // the right edge
      {50, area.Height() - 180 - 4, 50, area.Height() - 180},           // the bottom edge
  };
  for (const Case& c : cases) {
    // WM_MOVING takes a screen rectangle and the handler may change it in place; r is checked
    // afterwards.
    TRect r = Bounds(client.X + c.left, client.Y + c.top, 240, 180);
    a->Form()->Perform(WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, Bounds(client.X + c.snappedLeft, client.Y + c.snappedTop, 240, 180)) << c.left << "," << c.top;
  }
}

TEST(SkinFormMdi, TheClientsBackgroundComesFromTheSkin) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TSkinnedMdi p(skinned);
    const QImage shot = p.main.GrabWindow();
    // A point of the client with no child on it, in the window.
    const TPoint c = p.Client()->ClientToScreen(TPoint{5, 5});
    const TPoint w = p.main.ClientToScreen(TPoint{0, 0});
    const TRect inWindow = p.main.WindowClientRect();
    // The window image is indexed by the screen point less the main client's screen origin, plus
    // the client's offset inside the window.
    const QColor shown(shot.pixel(c.X - w.X + inWindow.Left, c.Y - w.Y + inWindow.Top));
    // Without a skin, the client must show the application workspace colour.
    TColor expected = clAppWorkSpace;
    if (skinned) {
      const TRect& cr = p.data->ClientRect;
      // Since % binds tighter than +, the offset 5 % width is added to Left, which is 5 for any
      // rectangle wider than 5; the same goes for the height.
      expected = p.data->Picture->Pixel(cr.Left + 5 % cr.Width(), cr.Top + 5 % cr.Height());
    }
    // ColorToRGB turns a system colour such as clAppWorkSpace into its RGB value before the
    // channels are compared.
    const TColor rgb = ColorToRGB(expected);
    EXPECT_EQ(shown, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  }
}
