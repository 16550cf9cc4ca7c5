// The gallery's hints and tray section through the stand-in shell: its button hides the gallery
// into the notification area, the icon's double click brings it back, and the caption buttons'
// hints come from the gallery's skinned hint.
#include <gtest/gtest.h>

#include <memory>

#include "Hints.h"
#include "Input.h"
#include "ShellApi.h"
#include "SkinGallery.h"
#include "SysInfo.h"
#include "Timers.h"
#include "Toolkit.h"

TEST(SkinGalleryTray, TheTrayButtonHidesTheGalleryAndTheIconBringsItBack) {
  TRecordingShell shell;
  // The recording shell stands in for the notification area until it is put back below; the form
  // lives in the inner block, so it is destroyed while that shell is still installed.
  TShell* previous = InstallShell(&shell);
  {
    TTestClock clock;
    auto form = std::make_unique<TGalleryForm>(nullptr);
    form->Show();
    ActivateForm(form.get());
    Application()->ProcessMessages();
    ASSERT_EQ(form->SkinForm->TrayIcon(), form->TrayIcon);
    ASSERT_EQ(form->SkinForm->SkinHint(), form->SkinHint);
    EXPECT_TRUE(form->SkinForm->ShowObjectHint);
    TControl* iconWindow = form->TrayIcon->CallbackWindow();
    // Before the button is pressed, the shell holds no icon for this window and id, so the icon is
    // added only on hiding.
    EXPECT_EQ(shell.FindIcon(iconWindow, bsTrayIconId), nullptr);

    // A press and a release together make the click that the button acts on.
    SimulateMouse(form->TrayButton, WM_LBUTTONDOWN, Point(5, 5));
    SimulateMouse(form->TrayButton, WM_LBUTTONUP, Point(5, 5));
    EXPECT_FALSE(form->Visible());
    const TShellIcon* icon = shell.FindIcon(iconWindow, bsTrayIconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Tip, "Skin gallery");

    shell.DoubleClick(iconWindow, bsTrayIconId);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(Application()->Minimized());
    EXPECT_EQ(shell.FindIcon(iconWindow, bsTrayIconId), nullptr);
    form->Hide();
  }
  // Puts back the shell that was installed before the test.
  InstallShell(previous);
}

TEST(SkinGalleryTray, ControlHintsAreSkinned) {
  TTestClock clock;
  auto form = std::make_unique<TGalleryForm>(nullptr);
  form->Show();
  // The pointer is placed over the button and a move is sent; advancing the test clock by the hint
  // pause then shows the hint without real waiting.
  SetCursorPos(form->HintButton->ClientToScreen(Point(10, 10)));
  SimulateMouse(form->HintButton, WM_MOUSEMOVE, Point(10, 10));
  clock.Advance(ApplicationHints().HintPause);
  auto* w = dynamic_cast<TbsSkinHintWindow*>(ApplicationHints().HintWindow());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->HintSkin(), form->SkinData);
  EXPECT_EQ(w->Caption(), "A skinned hint\r\nof two lines");
  ApplicationHints().CancelHint();
  form->Hide();
}
