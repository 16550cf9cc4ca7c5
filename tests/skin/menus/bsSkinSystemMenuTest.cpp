// The skinned form's system menu: its items for each window state and set of border icons, a
// user system menu, resource strings, and the ways it opens (right press on the caption,
// Alt+Space, the system-menu button) and closes (the menu-cancelling messages).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "Forms.h"
#include "Input.h"
#include "Menus.h"
#include "SysInfo.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"

namespace {

// Fixture: a 400 x 300 form at (150, 120), skinned with the product skin and given the
// system-menu, minimize, maximize and roll-up icons, then shown and activated so the menu messages
// below reach it. The destructor closes any skin menu still open from level 0 before hiding the
// form.
struct TSysWindow {
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TSysWindow() {
    form.SetBounds(150, 120, 400, 300);
    sf = new TbsSkinForm(&form);
    data = DressWithProductSkin(sf, &form);
    sf->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
    form.Show();
    form.Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~TSysWindow() {
    sf->SkinMenu()->CloseFrom(0);
    form.Hide();
  }
  // Rebuilds the item list on each call through SystemMenuItems, reporting separators as "-", so a
  // test can compare both the order and the kind of each item.
  std::vector<std::string> Names() {
    std::vector<std::string> n;
    TMenuItem* items = sf->SystemMenuItems();
    for (int i = 0; i < items->Count(); ++i)
      n.push_back(items->Items(i)->IsLine() ? "-" : items->Items(i)->Name());
    return n;
  }
};

using Names = std::vector<std::string>;

TEST(SystemMenu, ItemsFollowTheWindowStateAndBorderIcons) {
  TSysWindow w;
  // With all four icons in the normal state, the menu lists the three window commands, then a
  // separator and Close.
  EXPECT_EQ(w.Names(), (Names{"SF_MINITEM", "SF_MAXITEM", "SF_ROLLUP", "-", "SF_CLOSE"}));
  // Maximizing replaces the maximize item with restore; rolling up then drops the roll-up item.
  w.sf->SetSkinWindowState(wsMaximized);
  EXPECT_EQ(w.Names(), (Names{"SF_MINITEM", "SF_RESTORE", "SF_ROLLUP", "-", "SF_CLOSE"}));
  w.sf->SetRolledUp(true);
  EXPECT_EQ(w.Names(), (Names{"SF_MINITEM", "SF_RESTORE", "-", "SF_CLOSE"}));
  w.sf->SetRolledUp(false);
  w.sf->SetSkinWindowState(wsNormal);
  // (The test's form may be the main form, which minimizes the application instead: the state
  // the menu reads is set as a minimized child window sets it.)
  w.sf->Minimized = true;
  EXPECT_EQ(w.Names(), (Names{"SF_MAXITEM", "SF_RESTORE", "-", "SF_CLOSE"}));
  w.sf->Minimized = false;
  // With no border icons only Close is left, and it keeps its Alt+F4 shortcut.
  w.sf->SetBorderIcons(0);
  EXPECT_EQ(w.Names(), (Names{"SF_CLOSE"}));
  EXPECT_EQ(w.sf->SystemMenuItems()->Items(0)->ShortCut, ShortCut(VK_F4, ssAlt));
  w.sf->SetSkinWindowState(wsMaximized);
  // Even with no icons, a maximized window still gets restore with its separator.
  EXPECT_EQ(w.Names(), (Names{"SF_RESTORE", "-", "SF_CLOSE"}));
}

TEST(SystemMenu, UserMenuKeepsItsItemsBetweenTheDefaultOnes) {
  TSysWindow w;
  auto* user = new TPopupMenu(&w.form);
  auto* mine = new TMenuItem(&w.form);
  mine->Caption = "About";
  mine->SetName("ABOUT");
  user->Items()->Add(mine);
  // The user menu's items replace the separator and sit just before Close.
  w.sf->SystemMenu = user;
  EXPECT_EQ(w.Names(), (Names{"SF_MINITEM", "SF_MAXITEM", "SF_ROLLUP", "ABOUT", "SF_CLOSE"}));
  // Asked again, the default items are replaced, not added twice.
  EXPECT_EQ(w.Names(), (Names{"SF_MINITEM", "SF_MAXITEM", "SF_ROLLUP", "ABOUT", "SF_CLOSE"}));
  w.sf->UseDefaultSysMenu = false;
  w.sf->SystemMenu = nullptr;
  user->Items()->Clear();
}

TEST(SystemMenu, ResourceStringReplacesTheCloseCaption) {
  TSysWindow w;
  auto* strings = new TbsResourceStrData(&w.form);
  TStringList own;
  // Close is the last item, so the test reads Items(Count() - 1) for its caption.
  own.Add("MI_CLOSECAPTION=&Shut");
  strings->SetResStrings(own);
  w.data->SetResourceStrData(strings);
  TMenuItem* items = w.sf->SystemMenuItems();
  EXPECT_EQ(items->Items(items->Count() - 1)->Caption, "&Shut");
  // Taking the resource data away brings back the built-in caption.
  w.data->SetResourceStrData(nullptr);
  items = w.sf->SystemMenuItems();
  EXPECT_EQ(items->Items(items->Count() - 1)->Caption, "&Close");
}

TEST(SystemMenu, RightPressOnTheCaptionOpensItAtTheCursorAndMaximizeWorks) {
  TSysWindow w;
  const TRect caption = w.sf->Geometry().Caption();
  // A point 5 pixels inside the caption's top-left corner, in screen coordinates: the form's
  // origin plus the caption's offset plus 5 on each axis.
  const TPoint at = Point(w.form.Left() + caption.Left + 5, w.form.Top() + caption.Top + 5);
  w.form.Perform(WM_NCRBUTTONDOWN, HTCAPTION, MakeLParam(at.X, at.Y));
  TbsSkinMenu* m = w.sf->SkinMenu();
  ASSERT_TRUE(m->IsOpen());
  // The first menu window opens exactly at the point of the press.
  EXPECT_EQ(Point(m->Window(0)->Left(), m->Window(0)->Top()), at);
  EXPECT_TRUE(m->Window(0)->Skinned());
  EXPECT_TRUE(w.sf->MenuOpen());
  // The menu closes through the accelerator, and the form is maximized and no longer reports an
  // open menu.
  SimulateKey('X');  // Ma&ximize
  EXPECT_FALSE(m->IsOpen());
  EXPECT_TRUE(w.sf->Maximized);
  EXPECT_FALSE(w.sf->MenuOpen());
}

TEST(SystemMenu, AltSpaceOpensItAndCancellingMessagesCloseIt) {
  TSysWindow w;
  TbsSkinMenu* m = w.sf->SkinMenu();
  // Each message is tried on a freshly opened menu; WM_ACTIVATE is sent with WA_ACTIVE, the others
  // with zero, and a failure names the message number.
  for (unsigned cancel : {unsigned(WM_ACTIVATE), unsigned(WM_MOVE), unsigned(WM_LBUTTONDOWN), unsigned(WM_CANCELMODE)}) {
    // SC_KEYMENU with a space as lParam is the Alt+Space request.
    w.form.Perform(WM_SYSCOMMAND, SC_KEYMENU, ' ');
    ASSERT_TRUE(m->IsOpen()) << cancel;
    w.form.Perform(cancel, cancel == WM_ACTIVATE ? WA_ACTIVE : 0, 0);
    EXPECT_FALSE(m->IsOpen()) << cancel;
    EXPECT_FALSE(w.sf->MenuOpen()) << cancel;
  }
}

TEST(SystemMenu, TheSystemMenuButtonOpensItUnderTheButtonAndIsReleasedWhenItCloses) {
  TSysWindow w;
  TbsSkinStdButtonObject* button = nullptr;
  // The last visible frame object carrying the system-menu command is taken as the button.
  for (auto& o : w.sf->FrameObjects)
    if (o->Command() == cmSysMenu && o->Visible) button = dynamic_cast<TbsSkinStdButtonObject*>(o.get());
  ASSERT_NE(button, nullptr);
  const TRect r = button->ObjectRect;
  // The centre of the button's rectangle in form coordinates; for example, a rectangle (4, 4, 20,
  // 20) gives (12, 12).
  const TPoint p = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SetCursorPos(Point(w.form.Left() + p.X, w.form.Top() + p.Y));
  // The cursor is placed over the button and the object under it is marked hot, as hover tracking
  // would do, before the press arrives.
  w.sf->TestHotObject(p.X, p.Y, true);
  w.form.Perform(WM_NCLBUTTONDOWN, HTOBJECT, MakeLParam(w.form.Left() + p.X, w.form.Top() + p.Y));
  TbsSkinMenu* m = w.sf->SkinMenu();
  ASSERT_TRUE(m->IsOpen());
  // The menu opens at the button's bottom-left corner, converted to screen coordinates.
  EXPECT_EQ(Point(m->Window(0)->Left(), m->Window(0)->Top()), Point(w.form.Left() + r.Left, w.form.Top() + r.Bottom));
  EXPECT_TRUE(button->Pressed);
  // Escape closes the menu, which also releases the pressed button.
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(m->IsOpen());
  EXPECT_FALSE(button->Pressed);
}

}  // namespace
