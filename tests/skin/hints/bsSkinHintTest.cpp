// Skinned hints: the application's control hints drawn by TbsSkinHintWindow (timing, place,
// size, the skin's frame and the plain look), the active component, alpha, and the object hints
// that the skinned form asks for. Time moves on the test clock only.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Forms.h"
#include "Graphics.h"
#include "Hints.h"
#include "Input.h"
#include "SkinTestSupport.h"
#include "StdCtrls.h"
#include "SysInfo.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinHint.h"
#include "bsUtils.h"

namespace {

constexpr int kHintPicture = 5;  // [HINTWINDOW] windowpictureindex of the product skin
constexpr int kPictureWidth = 29, kPictureHeight = 15;

// The text's extent as the hint measures it.
TSize TextSize(const TFont& font, const std::string& text) {
  // The text is measured on a scratch bitmap's canvas with the given font, using the same
  // multi-line extent the hint uses, so the expected sizes below come out to the exact pixel.
  TBitmap b;
  b.Canvas()->Font = font;
  return MultiLineTextExtent(b.Canvas(), text);
}

// The skinned font starts from the component's default font and then takes the name, height and
// style from the skin's hint-window section.
TFont SkinHintFont(const TbsSkinData& d, const TbsSkinHint& hint) {
  TFont f = hint.DefaultFont();
  f.Name = d.HintWindow.FontName;
  f.Height = d.HintWindow.FontHeight;
  f.Style = d.HintWindow.FontStyle;
  return f;
}

// A main form with a skinned hint component and a button that has a hint.
struct THintScene {
  explicit THintScene(TbsSkinData* data) {
    form = std::make_unique<TForm>(nullptr);
    form->SetBounds(100, 100, 300, 200);
    hint = new TbsSkinHint(form.get());
    hint->SetSkinData(data);
    button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(20, 20, 100, 30);
    button->SetHint("Reset points");
    button->ShowHint = true;
    form->Show();
  }
  // Cancels any shown or pending application hint so that it cannot outlast the form and reach the
  // next test.
  ~THintScene() { ApplicationHints().CancelHint(); }
  // The mouse comes to rest on the button.
  void Hover() {
    // The cursor is placed at the same point the mouse message reports, because the hint is
    // positioned from the cursor.
    SetCursorPos(button->ClientToScreen(Point(10, 10)));
    SimulateMouse(button, WM_MOUSEMOVE, Point(10, 10));
  }
  THintWindow* Window() const { return ApplicationHints().HintWindow(); }
  // The application may have no hint window yet, so a null window counts as not shown.
  bool Shown() const { return Window() && Window()->Visible(); }
  std::unique_ptr<TForm> form;
  TbsSkinHint* hint = nullptr;
  TButton* button = nullptr;
};

}  // namespace

TEST(SkinHint, AControlHintAppearsAfterThePauseUnderTheCursorInTheSkinsFrame) {
  auto data = ProductSkinData();
  TTestClock clock;
  THintScene s(data.get());
  // Once a TbsSkinHint exists, the application's hint window is the skinned class.
  ASSERT_NE(dynamic_cast<TbsSkinHintWindow*>(s.Window()), nullptr);
  s.Hover();
  clock.Advance(ApplicationHints().HintPause - 1);
  EXPECT_FALSE(s.Shown());
  clock.Advance(1);
  ASSERT_TRUE(s.Shown());
  auto* w = static_cast<TbsSkinHintWindow*>(s.Window());
  const TPoint cursor = GetCursorPos();
  EXPECT_EQ(w->Left(), cursor.X);
  EXPECT_EQ(w->Top(), cursor.Y + SystemCursorHeight());
  const TSize t = TextSize(SkinHintFont(*data, *s.hint), "Reset points");
  // The frame adds 11 pixels to the text width, but the window is never narrower than the picture.
  // For example, text 60 wide gives 71, and text 10 wide gives 29.
  EXPECT_EQ(w->Width(), std::max(t.cx + 11, kPictureWidth));
  EXPECT_EQ(w->Height(), std::max(t.cy + 4, kPictureHeight));
  // The frame comes from the hint picture: its left column and top-left corner as they are.
  TBitmap* pic = data->ActivePicture(kHintPicture);
  TBitmap shown = w->Picture();
  // The first two rows of the top-left nine columns must match the picture pixel for pixel, so the
  // corner is copied rather than stretched.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(shown.Canvas()->Pixel(x, y), pic->Canvas()->Pixel(x, y)) << x << "," << y;
  const int bottom = w->Height() - 1;
  // The window's last row takes the picture's last row, so the bottom edge stays at the bottom
  // whatever the height.
  EXPECT_EQ(shown.Canvas()->Pixel(0, bottom), pic->Canvas()->Pixel(0, kPictureHeight - 1));
  // The hide pause takes it away; resting on, it does not come back.
  clock.Advance(ApplicationHints().HintHidePause);
  EXPECT_FALSE(s.Shown());
  // Five more seconds of resting on the button must not re-arm the hint.
  clock.Advance(5000);
  EXPECT_FALSE(s.Shown());
}

TEST(SkinHint, PressesKeysAndOtherControlsHideTheHint) {
  auto data = ProductSkinData();
  TTestClock clock;
  THintScene s(data.get());
  s.Hover();
  clock.Advance(ApplicationHints().HintPause);
  ASSERT_TRUE(s.Shown());
  // A click on the button hides the hint, and the pause that follows does not bring it back while
  // the mouse stays put.
  SimulateMouse(s.button, WM_LBUTTONDOWN, Point(10, 10));
  SimulateMouse(s.button, WM_LBUTTONUP, Point(10, 10));
  EXPECT_FALSE(s.Shown());
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_FALSE(s.Shown());  // not again before the mouse leaves
  // Leaving to the form (no hint) and coming back shows it again.
  SimulateMouse(s.form.get(), WM_MOUSEMOVE, Point(250, 150));
  s.Hover();
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_TRUE(s.Shown());
  SimulateMouse(s.form.get(), WM_MOUSEMOVE, Point(250, 150));
  EXPECT_FALSE(s.Shown());
}

TEST(SkinHint, WithoutASkinTheHintIsPlain) {
  TTestClock clock;
  // With no skin data, the window falls back to the plain look, with no frame picture and no
  // minimum size.
  THintScene s(nullptr);
  s.Hover();
  clock.Advance(ApplicationHints().HintPause);
  ASSERT_TRUE(s.Shown());
  auto* w = static_cast<TbsSkinHintWindow*>(s.Window());
  EXPECT_EQ(w->HintSkin(), nullptr);
  const TSize t = TextSize(s.hint->DefaultFont(), "Reset points");
  EXPECT_EQ(w->Width(), t.cx + 4);
  EXPECT_EQ(w->Height(), t.cy + 4);
  TBitmap shown = w->Picture();
  // In the plain look, the border corners are drawn in the button-shadow colour and the inside is
  // filled with the info background colour.
  EXPECT_EQ(shown.Canvas()->Pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(shown.Canvas()->Pixel(w->Width() - 1, w->Height() - 1), ColorToRGB(clBtnShadow));
  EXPECT_EQ(shown.Canvas()->Pixel(1, w->Height() - 2), ColorToRGB(clInfoBk));
  // Text in the info text colour somewhere inside.
  bool text = false;
  // The scan skips the two-pixel border and stops at the first pixel that differs from the
  // background.
  for (int y = 2; y < w->Height() - 2 && !text; ++y)
    for (int x = 2; x < w->Width() - 2 && !text; ++x) text = shown.Canvas()->Pixel(x, y) != ColorToRGB(clInfoBk);
  EXPECT_TRUE(text);
}

TEST(SkinHint, AnEmptySetOrNoHintPictureMeansThePlainLook) {
  TbsSkinData empty(nullptr);
  auto noPicture = ProductSkinData();
  // An index of -1 and an index of 99, which lies beyond the picture list, must both leave the
  // hint unskinned rather than fail.
  noPicture->HintWindow.WindowPictureIndex = -1;
  auto pastTheEnd = ProductSkinData();
  pastTheEnd->HintWindow.WindowPictureIndex = 99;
  for (TbsSkinData* d : {&empty, noPicture.get(), pastTheEnd.get()}) {
    TForm form(nullptr);
    auto* hint = new TbsSkinHint(&form);
    hint->SetSkinData(d);
    // The window has no owner and takes its settings from the active component, which is the
    // newest one here because the first component created becomes active.
    TbsSkinHintWindow w(nullptr);
    // A zero-size rect is passed, so the window's size comes only from the text.
    w.ActivateHint(Rect(10, 10, 10, 10), "x");
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.HintSkin(), nullptr);
  }
}

TEST(SkinHint, TwoLinesAreTwoLinesHighAndNothingWraps) {
  auto data = ProductSkinData();
  TForm form(nullptr);
  auto* hint = new TbsSkinHint(&form);
  // The same component is first given the skin and then given no skin, so one loop checks both
  // looks.
  for (TbsSkinData* d : {data.get(), static_cast<TbsSkinData*>(nullptr)}) {
    hint->SetSkinData(d);
    TbsSkinHintWindow w(nullptr);
    const std::string text = "A rather long first line of the hint\r\nsecond";
    w.ActivateHint(Rect(0, 0, 0, 0), text);
    const TFont f = d ? SkinHintFont(*d, *hint) : hint->DefaultFont();
    const TSize one = TextSize(f, "A rather long first line of the hint");
    // The width follows the longer line only, and the line break is kept rather than wrapped. The
    // height is two text lines plus 4 in either look.
    EXPECT_EQ(w.Width(), one.cx + (d ? 11 : 4));
    EXPECT_EQ(w.Height(), 2 * one.cy + 4);
  }
}

TEST(SkinHint, AHintThatWouldLeaveTheScreenMovesBackByItsOwnSize) {
  auto data = ProductSkinData();
  TForm form(nullptr);
  auto* hint = new TbsSkinHint(&form);
  hint->SetSkinData(data.get());
  TRect screen;
  GetScreenArea(false, screen);
  TbsSkinHintWindow w(nullptr);
  // The requested left edge lies 5 pixels from the screen's right side, so the window moves left
  // by its own width plus 2. On a screen 1920 wide, its right edge ends at 1913, and its top is
  // unchanged.
  w.ActivateHint(Rect(screen.Width() - 5, 40, 0, 0), "hint");
  EXPECT_EQ(w.Left() + w.Width(), screen.Width() - 5 - 2);  // ends 2 pixels left of its left edge
  EXPECT_EQ(w.Top(), 40);
  w.ActivateHint(Rect(40, screen.Height() - 3, 0, 0), "hint");
  EXPECT_EQ(w.Left(), 40);
  EXPECT_EQ(w.Top() + w.Height(), screen.Height() - 3 - 2);
}

TEST(SkinHint, OnlyTheActiveComponentOfTheMainFormShowsHints) {
  TForm form(nullptr);
  auto* first = new TbsSkinHint(&form);
  auto* second = new TbsSkinHint(&form);
  EXPECT_TRUE(first->Active());
  // Activating one component deactivates the others, and deactivating the active one leaves none
  // active.
  second->SetActive(true);
  EXPECT_FALSE(first->Active());
  EXPECT_EQ(TbsSkinHint::FindActive(), second);
  first->SetActive(true);
  EXPECT_FALSE(second->Active());
  first->SetActive(false);
  EXPECT_EQ(TbsSkinHint::FindActive(), nullptr);
  TbsSkinHintWindow w(nullptr);
  w.ActivateHint(Rect(10, 10, 10, 10), "hint");
  // With no active component, ActivateHint shows nothing and records no component.
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.HintComponent(), nullptr);
}

TEST(SkinHint, TheShowHintEventMayChangeOrRefuseTheHint) {
  TTestClock clock;
  THintScene s(nullptr);
  std::string seen;
  // The event receives the original text and may refuse it or replace what is displayed.
  s.hint->OnShowHint = [&](std::string& text, bool& canShow, THintInfo&) {
    seen = text;
    canShow = text != "no";
    text = "changed";
  };
  s.Hover();
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_EQ(seen, "Reset points");
  ASSERT_TRUE(s.Shown());
  EXPECT_EQ(s.Window()->Caption(), "changed");
  SimulateMouse(s.form.get(), WM_MOUSEMOVE, Point(250, 150));
  // Moving away first lets the next hover start a new hint, and this time the event refuses it.
  s.button->SetHint("no");
  s.Hover();
  clock.Advance(ApplicationHints().HintPause);
  EXPECT_FALSE(s.Shown());
}

TEST(SkinHint, AlphaFollowsTheComponentOnlyWhenItChanges) {
  TForm form(nullptr);
  auto* hint = new TbsSkinHint(&form);
  TbsSkinHintWindow w(nullptr);
  // AlphaBlendValue starts at 0, so turning the blend on alone makes the window layered but fully
  // transparent.
  hint->AlphaBlend = true;  // with the initial value 0 hints are invisible
  w.ActivateHint(Rect(10, 10, 10, 10), "hint");
  EXPECT_TRUE(w.LayeredOn());
  EXPECT_EQ(w.AlphaBlendValue(), 0);
  // The new value is picked up only at the next ActivateHint.
  hint->AlphaBlendValue = 180;
  w.ActivateHint(Rect(10, 10, 10, 10), "hint");
  EXPECT_EQ(w.AlphaBlendValue(), 180);
  hint->AlphaBlend = false;
  w.ActivateHint(Rect(10, 10, 10, 10), "hint");
  EXPECT_FALSE(w.LayeredOn());
  // Turning blending off drops the layered style and resets the value to 255.
  EXPECT_EQ(w.AlphaBlendValue(), 255);
  // Where layered windows do not exist the setting is ignored.
  const unsigned old = SetPlatformVersion(0x0006);
  hint->AlphaBlend = true;
  w.ActivateHint(Rect(10, 10, 10, 10), "hint");
  EXPECT_FALSE(w.LayeredOn());
  EXPECT_EQ(w.AlphaBlendValue(), 255);
  // The previous platform version is restored so that later tests are unaffected.
  SetPlatformVersion(old);
}

TEST(SkinHint, ObjectHintsShowAfterThePauseAndHideAfterTheHidePause) {
  auto data = ProductSkinData();
  TTestClock clock;
  TForm form(nullptr);
  auto* hint = new TbsSkinHint(&form);
  hint->SetSkinData(data.get());
  // The object hint is placed below the cursor, so the cursor must be positioned before the
  // request.
  SetCursorPos(Point(300, 200));
  hint->ActivateObjectHint("Close");
  TbsSkinHintWindow* w = hint->ObjectHintWindow();
  clock.Advance(ApplicationHints().HintPause - 1);
  EXPECT_FALSE(w->Visible());
  clock.Advance(1);
  ASSERT_TRUE(w->Visible());
  EXPECT_EQ(w->Caption(), "Close");
  EXPECT_EQ(w->Left(), 300);
  EXPECT_EQ(w->Top(), 200 + SystemCursorHeight());
  EXPECT_NE(w->HintSkin(), nullptr);
  clock.Advance(ApplicationHints().HintHidePause);
  EXPECT_FALSE(w->Visible());
  // After the hide pause, nothing is left pending that could show the hint again.
  EXPECT_FALSE(hint->ObjectHintPending());
  // A new request replaces a pending one; hiding cancels it.
  hint->ActivateObjectHint("Minimize");
  clock.Advance(200);
  // A second request 200 ms in restarts the pause, so "Maximize" appears one full pause after its
  // own request, not after the first one.
  hint->ActivateObjectHint("Maximize");
  clock.Advance(ApplicationHints().HintPause - 1);
  EXPECT_FALSE(w->Visible());
  clock.Advance(1);
  EXPECT_EQ(w->Caption(), "Maximize");
  hint->HideObjectHint();
  EXPECT_FALSE(w->Visible());
  hint->ActivateObjectHint("Roll Up");
  // Hiding straight after a request cancels the pending show, so even five seconds later nothing
  // appears.
  hint->HideObjectHint();
  clock.Advance(5000);
  EXPECT_FALSE(w->Visible());
}
