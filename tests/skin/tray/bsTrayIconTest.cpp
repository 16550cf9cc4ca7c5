// The notification-area icon through the stand-in shell: the record it sends, the tip, the icon
// from an image list and its animation, clicks and double clicks on the test clock, the shell's
// restart, and hiding the application into the notification area.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "ImgList.h"
#include "MessageWindow.h"
#include "ShellApi.h"
#include "SysInfo.h"
#include "Timers.h"
#include "bsTrayIcon.h"

namespace {

// The stand-in shell in force while the fixture lives.
class TrayIcon : public ::testing::Test {
 protected:
  // Installs the recording shell for the fixture's life; the destructor puts back the previous
  // one, so later tests see the original shell.
  TrayIcon() { previous_ = InstallShell(&shell); }
  ~TrayIcon() override { InstallShell(previous_); }
  // A main form with a tray icon on it, loaded.
  TbsTrayIcon* MakeIcon() {
    // Each call replaces the form. The icon is owned by the form, and Loaded() runs as it would
    // after streaming, which is the step that adds the icon to the shell.
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 200, 150);
    auto* icon = new TbsTrayIcon(form.get());
    icon->Loaded();
    return icon;
  }
  // Looks up the shell's entry by callback window and bsTrayIconId; nullptr means the icon is not
  // in the notification area.
  const TShellIcon* Shown(TbsTrayIcon* icon) const { return shell.FindIcon(icon->CallbackWindow(), bsTrayIconId); }
  TRecordingShell shell;
  std::unique_ptr<TForm> form;

 private:
  TShell* previous_ = nullptr;
};

// Only indexes 0 to 3 are valid.
TColor Solid(int i) { return std::vector<TColor>{0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF}[std::size_t(i)]; }

// A list of n 16 x 16 icons, icon i filled with Solid(i) (its bottom-left pixel, the list's
// transparent colour, left white).
std::unique_ptr<TImageList> SolidList(int n) {
  auto list = std::make_unique<TImageList>(nullptr, 16, 16);
  for (int i = 0; i < n; ++i) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush.Color = Solid(i);
    b.Canvas()->FillRect(Rect(0, 0, 16, 15));
    b.Canvas()->SetPixel(0, 15, clWhite);
    list->Add(b);
  }
  return list;
}

TColor IconColour(const TShellIcon* icon) {
  // Samples pixel (8, 4), which lies inside the filled area and away from the transparent corner;
  // a copy is taken because the canvas is used through a non-const bitmap.
  TBitmap copy = icon->Icon;
  return copy.Canvas()->Pixel(8, 4);
}

}  // namespace

TEST_F(TrayIcon, TheRecordNamesTheCallbackAndTheTipIsCutTo127Bytes) {
  TbsTrayIcon* icon = MakeIcon();
  const TShellIcon* shown = Shown(icon);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->CallbackMessage, 2048u);
  EXPECT_TRUE(shown->HasIcon);  // the application's icon
  const TNotifyIconData& d = icon->IconData();
  EXPECT_EQ(d.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(d.uID, 1u);
  // Cases: a 200-character hint is cut to 127; with ShowHint off the tip is empty even when a hint
  // is set; an empty hint gives an empty tip. Every change reaches the shell as NIM_MODIFY.
  struct { std::string hint; bool show; std::string tip; } cases[] = {
      {std::string(200, 'h'), true, std::string(127, 'h')},
      {"points", true, "points"},
      {"points", false, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    icon->SetShowHint(c.show);
    icon->SetHint(c.hint);
    EXPECT_EQ(Shown(icon)->Tip, c.tip) << c.hint.size() << " " << c.show;
    EXPECT_EQ(shell.Requests().back().Message, NIM_MODIFY);
  }
  // Hiding the icon removes its shell entry as well as clearing IconVisible.
  icon->SetIconVisible(false);
  EXPECT_EQ(Shown(icon), nullptr);
  EXPECT_FALSE(icon->IconVisible());
}

TEST_F(TrayIcon, TheIndexIsKeptInsideTheListAndPicksTheIcon) {
  TbsTrayIcon* icon = MakeIcon();
  auto list = SolidList(4);
  icon->SetIconList(list.get());
  // An index past the end is pinned to the last image: 10 on a four-image list gives 3.
  icon->SetIconIndex(10);
  EXPECT_EQ(icon->IconIndex(), 3);
  EXPECT_EQ(IconColour(Shown(icon)), Solid(3));
  icon->SetIconIndex(1);
  EXPECT_EQ(IconColour(Shown(icon)), Solid(1));
  // Destroying the list clears the icon's reference; the index can then only be 0, while the icon
  // already sent (image 1) stays in the shell.
  list.reset();  // the list goes: the index falls back to 0, the icon stays
  EXPECT_EQ(icon->IconList(), nullptr);
  icon->SetIconIndex(2);
  EXPECT_EQ(icon->IconIndex(), 0);
  EXPECT_EQ(IconColour(Shown(icon)), Solid(1));
}

TEST_F(TrayIcon, AnimationStepsThroughTheList) {
  TTestClock clock;
  TbsTrayIcon* icon = MakeIcon();
  auto list = SolidList(3);
  icon->SetIconList(list.get());
  // Turning cycling on resets the index to 0. Each 100 ms tick moves to the next image and reports
  // the new index through OnCycle, wrapping from 2 back to 0.
  icon->SetAnimateTimerInterval(100);
  std::vector<int> next;
  icon->OnCycle = [&](TComponent*, int n) { next.push_back(n); };
  icon->SetIconIndex(2);
  icon->SetCycleIcons(true);
  EXPECT_EQ(icon->IconIndex(), 0);
  std::vector<TColor> shown;
  // The colour is sampled before each advance, so the shown sequence starts at image 0 while
  // OnCycle starts at 1.
  for (int i = 0; i < 4; ++i) {
    shown.push_back(IconColour(Shown(icon)));
    clock.Advance(100);
  }
  EXPECT_EQ(next, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(shown, (std::vector<TColor>{Solid(0), Solid(1), Solid(2), Solid(0)}));
  icon->SetCycleIcons(false);
  // After cycling is turned off, a further 1000 ms brings no more OnCycle events.
  clock.Advance(1000);
  EXPECT_EQ(next.size(), 4u);
}

TEST_F(TrayIcon, AClickFiresAfterTheDoubleClickTimeAndADoubleClickOnlyItsOwnEvent) {
  TTestClock clock;
  TbsTrayIcon* icon = MakeIcon();
  int clicks = 0, doubles = 0;
  std::vector<std::string> mouse;
  icon->OnClick = [&](TComponent*) { ++clicks; };
  icon->OnDblClick = [&](TComponent*) { ++doubles; };
  icon->OnMouseDown = [&](TComponent*, TMouseButton b, TShiftState s, int x, int y) {
    mouse.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
  };
  icon->OnMouseUp = [&](TComponent*, TMouseButton b, TShiftState, int, int) { mouse.push_back("up " + std::to_string(b)); };
  SetCursorPos(Point(700, 580));
  TControl* w = icon->CallbackWindow();

  // A single click is held back until the double-click time has passed, so that a second click can
  // still turn it into a double click.
  ASSERT_TRUE(shell.Click(w, bsTrayIconId));
  EXPECT_EQ(clicks, 0);
  clock.Advance(GetDoubleClickTime());
  EXPECT_EQ(clicks, 1);
  // The position reported is the cursor position set above, and the left button reports 0.
  EXPECT_EQ(mouse, (std::vector<std::string>{"down 0 8 700,580", "up 0"}));

  // A double click fires only OnDblClick; the click held back from the first press is dropped.
  ASSERT_TRUE(shell.DoubleClick(w, bsTrayIconId));
  clock.Advance(GetDoubleClickTime());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);

  // Held longer than the double-click time: the click comes with the release.
  shell.SendMouse(w, bsTrayIconId, WM_LBUTTONDOWN);
  // The button is held past the double-click time and no click fires while it is down; the click
  // comes only with the release.
  clock.Advance(GetDoubleClickTime() + 50);
  EXPECT_EQ(clicks, 1);
  shell.SendMouse(w, bsTrayIconId, WM_LBUTTONUP);
  EXPECT_EQ(clicks, 2);

  mouse.clear();
  shell.RightClick(w, bsTrayIconId);
  shell.SendMouse(w, bsTrayIconId, WM_MBUTTONDOWN);
  // Right and middle buttons give mouse down and up events but no OnClick.
  EXPECT_EQ(mouse, (std::vector<std::string>{"down 1 16 700,580", "up 1", "down 2 32 700,580"}));

  // Disabled: every notification is ignored.
  icon->Enabled = false;
  mouse.clear();
  shell.Click(w, bsTrayIconId);
  clock.Advance(GetDoubleClickTime());
  EXPECT_TRUE(mouse.empty());
  EXPECT_EQ(clicks, 2);
}

TEST_F(TrayIcon, TheCallbackWindowRefusesToCloseAndTheIconComesBackAfterTheShellRestarts) {
  TbsTrayIcon* icon = MakeIcon();
  // The callback window answers 1 to each of these closing and quitting messages.
  for (unsigned m : {unsigned(WM_CLOSE), unsigned(WM_DESTROY), unsigned(WM_QUERYENDSESSION), unsigned(WM_QUIT)})
    EXPECT_EQ(icon->CallbackWindow()->Perform(m, 0, 0), 1) << m;
  // After a shell restart the visible icon is added again; a hidden icon stays absent.
  shell.Restart();
  EXPECT_NE(Shown(icon), nullptr);
  icon->SetIconVisible(false);
  shell.Restart();
  EXPECT_EQ(Shown(icon), nullptr);
}

TEST_F(TrayIcon, MinimizingTheApplicationHidesItIntoTheNotificationArea) {
  TbsTrayIcon* icon = MakeIcon();
  form->Show();
  icon->SetIconVisible(false);
  // MinimizeToTray is on by default here, so minimizing shows the icon even though it was hidden
  // just before.
  ASSERT_TRUE(icon->MinimizeToTray);
  Application()->Minimize();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(Application()->Handle()->Visible());
  EXPECT_NE(Shown(icon), nullptr);
  // The flag is cleared before the application is shown and restored, so the restore returns the
  // form in the normal state.
  icon->MinimizeToTray = false;
  icon->ShowApplication();
  Application()->Restore();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(Application()->Handle()->Visible());
  EXPECT_EQ(form->WindowState(), wsNormal);
  // Without the flag minimizing leaves the icon alone.
  icon->SetIconVisible(false);
  Application()->Minimize();
  EXPECT_EQ(Shown(icon), nullptr);
  Application()->Restore();
}

TEST_F(TrayIcon, MinimizedOnStartHidesTheApplicationWhenLoaded) {
  form = std::make_unique<TForm>(nullptr);
  auto* icon = new TbsTrayIcon(form.get());
  // At Loaded, MinimizedOnStart turns MinimizeToTray back on, shows the icon and hides both the
  // form and the application window.
  icon->MinimizedOnStart = true;
  icon->MinimizeToTray = false;
  icon->Loaded();
  EXPECT_TRUE(icon->MinimizeToTray);
  EXPECT_NE(Shown(icon), nullptr);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(Application()->Handle()->Visible());
  // Shows the application window again so later tests start with it visible.
  Application()->Handle()->SetVisible(true);
}
