// The skinned form's tray parts through the stand-in shell: the tray caption button and the
// minimize button with AlwaysMinimizeToTray hide the application into the notification area,
// the icon's double click brings it back, AlwaysShowInTray keeps the icon, and nothing happens
// without a tray icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "MessageWindow.h"
#include "ShellApi.h"
#include "Input.h"
#include "SysInfo.h"
#include "Timers.h"
#include "Toolkit.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinPopupMenu.h"
#include "bsTrayIcon.h"

namespace {

class SkinFormTray : public ::testing::Test {
 protected:
  SkinFormTray() {
    previous_ = InstallShell(&shell);
    form.SetBounds(100, 100, 400, 300);
    sf = new TbsSkinForm(&form);
    sf->SetBorderIcons(sf->BorderIcons() | biMinimizeToTray);
    tray = new TbsTrayIcon(&form);
    tray->Loaded();
    form.Show();
    ActivateForm(&form);
    Application()->ProcessMessages();
  }
  ~SkinFormTray() override {
    if (Application()->Minimized()) Application()->Restore();
    form.Hide();
    InstallShell(previous_);
  }
  bool IconShown() const { return shell.FindIcon(tray->CallbackWindow(), bsTrayIconId) != nullptr; }
  // Clicks the default frame's button with the command, through the frame's messages.
  void ClickButton(int command) {
    for (auto& o : sf->FrameObjects) {
      if (o->Command() != command) continue;
      // The user's click on the window activates it first.
      SimulateMouse(&form, WM_LBUTTONDOWN, Point(150, 150));
      SimulateMouse(&form, WM_LBUTTONUP, Point(150, 150));
      sf->Geometry();
      const TRect r = o->ObjectRect;
      const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
      const LPARAM at = MakeLParam(form.Left() + p.X, form.Top() + p.Y);
      ASSERT_EQ(form.Perform(WM_NCHITTEST, 0, at), HTOBJECT);
      // Hover tracking as the hover timer does it: the object under the cursor is the hot one.
      SetCursorPos(TPoint{form.Left() + p.X, form.Top() + p.Y});
      sf->TestHotObject(p.X, p.Y, true);
      form.Perform(WM_NCLBUTTONDOWN, HTOBJECT, at);
      form.Perform(WM_NCLBUTTONUP, HTOBJECT, at);
      return;
    }
    FAIL() << "no button " << command;
  }
  TRecordingShell shell;
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsTrayIcon* tray = nullptr;

 private:
  TShell* previous_ = nullptr;
};

}  // namespace

TEST_F(SkinFormTray, TheTrayButtonHidesTheFormIntoTheTrayAndADoubleClickBringsItBack) {
  int minimized = 0, restored = 0;
  sf->OnMinimizeToTray = [&](TComponent*) { ++minimized; };
  sf->OnRestoreFromTray = [&](TComponent*) { ++restored; };
  sf->SetTrayIcon(tray);
  EXPECT_FALSE(IconShown());
  EXPECT_FALSE(tray->MinimizeToTray);
  ClickButton(cmMinimizeToTray);
  EXPECT_EQ(minimized, 1);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Application()->Handle()->Visible());
  EXPECT_TRUE(IconShown());
  TTestClock clock;
  // The double click takes the icon away, so the release after it finds none.
  shell.DoubleClick(tray->CallbackWindow(), bsTrayIconId);
  EXPECT_EQ(restored, 1);
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(Application()->Minimized());
  EXPECT_TRUE(Application()->Handle()->Visible());
  EXPECT_FALSE(IconShown());
  EXPECT_FALSE(tray->MinimizeToTray);
  // The plain minimize button minimizes without the tray.
  ClickButton(cmMinimize);
  EXPECT_TRUE(Application()->Minimized());
  EXPECT_FALSE(IconShown());
}

TEST_F(SkinFormTray, AlwaysMinimizeToTrayAndAlwaysShowInTray) {
  sf->AlwaysMinimizeToTray = true;
  sf->AlwaysShowInTray = true;
  sf->SetTrayIcon(tray);
  EXPECT_TRUE(IconShown());
  ClickButton(cmMinimize);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(IconShown());
  sf->TrayRestore();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(IconShown());  // stays with AlwaysShowInTray
}

TEST_F(SkinFormTray, WithoutATrayIconTrayActionsDoNothing) {
  sf->AlwaysMinimizeToTray = true;
  ClickButton(cmMinimize);
  EXPECT_FALSE(Application()->Minimized());
  EXPECT_TRUE(form.Visible());
  sf->TrayRestore();
  // A double click handler of the application's own is kept.
  int own = 0;
  tray->OnDblClick = [&](TComponent*) { ++own; };
  sf->SetTrayIcon(tray);
  TTestClock clock;
  shell.DoubleClick(tray->CallbackWindow(), bsTrayIconId);
  EXPECT_EQ(own, 0);  // the icon is hidden: no clicks arrive
  tray->SetIconVisible(true);
  shell.DoubleClick(tray->CallbackWindow(), bsTrayIconId);
  EXPECT_EQ(own, 1);
  // The icon going away clears the reference.
  delete tray;
  tray = nullptr;
  EXPECT_EQ(sf->TrayIcon(), nullptr);
  sf->TrayMinimize();
  EXPECT_FALSE(Application()->Minimized());
}

namespace {
// Chooses a row of the open tray menu with the mouse: over it (the menu's poll sees the cursor
// there), then the release.
void ChooseRow(TTestClock& clock, TbsSkinMenu* engine, int row) {
  ASSERT_TRUE(engine->IsOpen());
  TbsSkinPopupWindow* p = engine->Window(0);
  const TRect b = p->Row(row)->Bounds;
  const TPoint at{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  SetCursorPos(p->ClientToScreen(at));
  clock.Advance(bsMenuMetrics::kHoverPoll);
  p->Perform(WM_LBUTTONUP, 0, MakeLParam(at.X, at.Y));
}
}  // namespace

TEST_F(SkinFormTray, TheTrayMenuRestoresAndClosesTheForm) {
  TTestClock clock;
  sf->SetTrayIcon(tray);
  TbsSkinPopupMenu* menu = tray->PopupMenu();
  ASSERT_EQ(menu, sf->TrayMenu());
  TMenuItem* items = menu->Items();
  ASSERT_EQ(items->Count(), 3);
  EXPECT_EQ(items->Items(0)->Name(), "TRAY_SF_RESTORE");
  EXPECT_EQ(items->Items(0)->Caption, "&Restore");
  EXPECT_TRUE(items->Items(1)->IsLine());
  EXPECT_EQ(items->Items(2)->Name(), "TRAY_SF_CLOSE");
  EXPECT_EQ(items->Items(2)->ShortCut, ShortCut(VK_F4, ssAlt));

  sf->TrayMinimize();
  ASSERT_FALSE(form.Visible());
  SetCursorPos(Point(700, 560));
  shell.RightClick(tray->CallbackWindow(), bsTrayIconId);
  ChooseRow(clock, sf->SkinMenu(), 0);
  EXPECT_FALSE(sf->SkinMenu()->IsOpen());
  EXPECT_TRUE(form.Visible());
  EXPECT_FALSE(Application()->Minimized());
  EXPECT_FALSE(IconShown());

  bool closing = false;
  form.OnClose = [&](TComponent*, TCloseAction& action) {
    closing = true;
    action = caNone;  // the test keeps its form
  };
  sf->TrayMinimize();
  SetCursorPos(Point(700, 560));
  shell.RightClick(tray->CallbackWindow(), bsTrayIconId);
  ChooseRow(clock, sf->SkinMenu(), 2);
  EXPECT_TRUE(closing);
}

TEST_F(SkinFormTray, ADoubleClickRunsTheMenusDefaultItemAndNoClick) {
  TTestClock clock;
  auto* menu = new TbsSkinPopupMenu(&form);
  std::vector<int> clicked;
  for (int i = 0; i < 3; ++i) {
    auto* item = new TMenuItem(nullptr);
    item->Caption = "item " + std::to_string(i);
    item->Default = i == 1;
    item->OnClick = [&clicked, i](TComponent*) { clicked.push_back(i); };
    menu->Items()->Add(item);
  }
  tray->SetPopupMenu(menu);
  int clicks = 0;
  tray->OnClick = [&](TComponent*) { ++clicks; };
  shell.DoubleClick(tray->CallbackWindow(), bsTrayIconId);
  clock.Advance(GetDoubleClickTime());
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(clicks, 0);
  // With the left button opening the menu the default item is left alone.
  tray->PopupByLeftButton = true;
  shell.DoubleClick(tray->CallbackWindow(), bsTrayIconId);
  EXPECT_EQ(clicked, std::vector<int>{1});
  sf->SkinMenu()->CloseAll();
  // The menu going away clears the reference.
  delete menu;
  EXPECT_EQ(tray->PopupMenu(), nullptr);
}
