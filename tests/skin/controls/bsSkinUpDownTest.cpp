// The skinned up-down buttons: the buttons' places and looks (plain, the skin's "hupdown" /
// "vupdown", the "resizebutton" look at any size) in their states, and clicks, holds and wraps
// through the platform on the test clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "SkinTestSupport.h"
#include "SysInfo.h"
#include "Timers.h"
#include "Toolkit.h"
#include "bsSkinData.h"
#include "bsSkinUpDown.h"
#include "bsUtils.h"

namespace {

// Index of the skin picture that the rectangles below are cut from; the pixel checks read it
// through ActivePicture.
constexpr int kControlsPicture = 3;
// The product skin's "hupdown" and "resizebutton" descriptions (SKIN.INI).
const TRect kHUpDownSkin = Rect(340, 229, 370, 244);
// Hot and pressed images of the up button, each 15 x 15 like one half of the 30 x 15 skin, so a
// look pixel at x inside the up button (which starts at 15) matches x - 15 in these.
const TRect kHActiveUp = Rect(109, 235, 124, 250), kHDownUp = Rect(340, 245, 355, 260);
const TRect kHActiveDown = Rect(77, 235, 92, 250);
// Both resize images are 20 x 20, smaller than the buttons they are drawn on when the skin size is
// off.
const TRect kResizeSkin = Rect(244, 0, 264, 20), kResizeActive = Rect(265, 0, 285, 20);

// Composes the control's picture off-screen, so the tests can read its pixels without showing it.
TBitmap Look(TbsSkinUpDown& ud) {
  TBitmap b;
  ud.ComposeLook(b);
  return b;
}

TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }
// Delivers the message straight to the control, bypassing the platform's input queue; wParam is 0,
// so no button flags go with it.
void Send(TbsSkinUpDown& ud, unsigned msg, TPoint p) { ud.Perform(msg, 0, MakeLParam(p.X, p.Y)); }

TEST(SkinUpDown, PlainButtonsSplitTheControlAndShowTheirStates) {
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
  // The split point is half the length rounded down, and the second half takes the odd pixel: 31
  // wide gives down 0..15 and up 15..31, while 31 high gives up 0..15 and down 15..31.
  struct Case {
    TbsUDOrientation orientation;
    int w, h;
    TRect up, down;
  } cases[] = {
      {udHorizontal, 50, 25, Rect(25, 0, 50, 25), Rect(0, 0, 25, 25)},
      {udHorizontal, 31, 14, Rect(15, 0, 31, 14), Rect(0, 0, 15, 14)},
      {udVertical, 20, 40, Rect(0, 0, 20, 20), Rect(0, 20, 20, 40)},
      {udVertical, 17, 31, Rect(0, 0, 17, 15), Rect(0, 15, 17, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    TbsSkinUpDown ud(nullptr);
    ud.SetOrientation(c.orientation);
    ud.SetBounds(0, 0, c.w, c.h);
    EXPECT_EQ(ud.ButtonRect(udbUp), c.up);
    EXPECT_EQ(ud.ButtonRect(udbDown), c.down);
    TBitmap look = Look(ud);
    EXPECT_EQ(look.Pixel(c.up.Left, c.up.Top), shadow);
    EXPECT_EQ(look.Pixel(c.up.Left + 2, c.up.Top + 2), face);
    Send(ud, WM_MOUSEMOVE, Centre(c.up));
    look = Look(ud);
    EXPECT_EQ(look.Pixel(c.up.Left, c.up.Top), TColor(0x800000));
    EXPECT_EQ(look.Pixel(c.up.Left + 2, c.up.Top + 2), TColor(0xD2BDB6));
    EXPECT_EQ(look.Pixel(c.down.Left + 2, c.down.Top + 2), face);
    Send(ud, WM_LBUTTONDOWN, Centre(c.up));
    look = Look(ud);
    EXPECT_EQ(look.Pixel(c.up.Left + 2, c.up.Top + 2), TColor(0xB59385));
    // The arrow check below reads the pressed look taken just before this release.
    Send(ud, WM_LBUTTONUP, Centre(c.up));
    // Each button carries a black arrow.
    for (TRect r : {c.up, c.down}) {
      bool inked = false;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) inked |= look.Pixel(x, y) == clBlack;
      EXPECT_TRUE(inked);
    }
  }
}

TEST(SkinUpDown, SkinnedButtonsTakeTheSkinSizeAndOverlays) {
  auto data = ProductSkinData();
  TBitmap* pic = data->ActivePicture(kControlsPicture);
  TbsSkinUpDown ud(nullptr);
  ud.SetBounds(0, 0, 80, 40);
  ud.SetSkinData(data.get());
  // With skin data, the 80 x 40 set above gives way to the skin rectangle's 30 x 15.
  EXPECT_EQ(ud.Width(), RectWidth(kHUpDownSkin));
  EXPECT_EQ(ud.Height(), RectHeight(kHUpDownSkin));
  EXPECT_EQ(ud.ButtonRect(udbUp), Rect(15, 0, 30, 15));
  TBitmap look = Look(ud);
  EXPECT_EQ(look.Pixel(20, 7), pic->Pixel(kHUpDownSkin.Left + 20, kHUpDownSkin.Top + 7));
  Send(ud, WM_MOUSEMOVE, Point(20, 7));
  // The hot overlay is drawn from the button's own origin: look x 20 is 5 into the up button, so
  // it matches kHActiveUp.Left + 5.
  EXPECT_EQ(Look(ud).Pixel(20, 7), pic->Pixel(kHActiveUp.Left + 5, kHActiveUp.Top + 7));
  Send(ud, WM_LBUTTONDOWN, Point(20, 7));
  EXPECT_EQ(Look(ud).Pixel(20, 7), pic->Pixel(kHDownUp.Left + 5, kHDownUp.Top + 7));
  Send(ud, WM_LBUTTONUP, Point(20, 7));
  // Moving onto the down button makes it hot and returns the up button to the base skin image,
  // which the next two checks show.
  Send(ud, WM_MOUSEMOVE, Point(4, 7));
  look = Look(ud);
  EXPECT_EQ(look.Pixel(4, 7), pic->Pixel(kHActiveDown.Left + 4, kHActiveDown.Top + 7));
  EXPECT_EQ(look.Pixel(20, 7), pic->Pixel(kHUpDownSkin.Left + 20, kHUpDownSkin.Top + 7));
  // The vertical kind takes "vupdown".
  ud.SetOrientation(udVertical);
  EXPECT_EQ(ud.SkinDataName(), "vupdown");
  // The vertical description brings its own height, 30, in place of the horizontal 15.
  EXPECT_EQ(ud.Height(), 30);
}

TEST(SkinUpDown, WithoutTheSkinSizeEachButtonIsAResizeButton) {
  auto data = ProductSkinData();
  TBitmap* pic = data->ActivePicture(kControlsPicture);
  TbsSkinUpDown ud(nullptr);
  ud.SetUseSkinSize(false);
  ud.SetSkinData(data.get());
  ud.SetBounds(0, 0, 60, 26);
  EXPECT_EQ(ud.Width(), 60);  // any size
  // Each of the two buttons is 30 x 26, larger than the 20 x 20 image it is drawn from.
  EXPECT_EQ(ud.ButtonRect(udbUp), Rect(30, 0, 60, 26));
  TBitmap look = Look(ud);
  // Corners of the nine-part image: the top-left of each button is the description's.
  EXPECT_EQ(look.Pixel(0, 0), pic->Pixel(kResizeSkin.Left, kResizeSkin.Top));
  // Both buttons start with the image's top-left pixel, and the control's last pixel is the
  // image's last one, so the image corners are placed at the button corners.
  EXPECT_EQ(look.Pixel(30, 0), pic->Pixel(kResizeSkin.Left, kResizeSkin.Top));
  EXPECT_EQ(look.Pixel(59, 25), pic->Pixel(kResizeSkin.Right - 1, kResizeSkin.Bottom - 1));
  Send(ud, WM_MOUSEMOVE, Point(45, 13));
  look = Look(ud);
  // Only the hot up button takes the active image; the down button keeps the normal one.
  EXPECT_EQ(look.Pixel(30, 0), pic->Pixel(kResizeActive.Left, kResizeActive.Top));
  EXPECT_EQ(look.Pixel(0, 0), pic->Pixel(kResizeSkin.Left, kResizeSkin.Top));
}

// ---- input on a shown form ----------------------------------------------------------------------

struct TShownUpDown {
  TForm form{nullptr};
  TbsSkinUpDown* ud;
  int changes = 0, ups = 0, downs = 0;
  TShownUpDown() {
    form.SetBounds(40, 40, 200, 100);
    ud = new TbsSkinUpDown(&form);
    ud->SetParent(&form);
    ud->SetBounds(10, 10, 50, 25);
    ud->OnChange = [this](TComponent*) { ++changes; };
    ud->OnUpButtonClick = [this](TComponent*) { ++ups; };
    ud->OnDownButtonClick = [this](TComponent*) { ++downs; };
    form.Show();
    ActivateForm(&form);
    Application()->ProcessMessages();
  }
  // Going through the platform and then processing messages lets the handlers and timers run
  // before the test checks anything.
  void Mouse(unsigned msg, TPoint p) {
    SimulateMouse(ud, msg, p);
    Application()->ProcessMessages();
  }
  // Moves onto the point first, so the button is hot before the press, then presses and releases
  // the same mouse button there.
  void Click(TPoint p, bool right = false) {
    Mouse(WM_MOUSEMOVE, p);
    Mouse(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, p);
    Mouse(right ? WM_RBUTTONUP : WM_LBUTTONUP, p);
  }
};

// In the 50 x 25 control the down button spans x 0..25 and the up button x 25..50, so these points
// lie in the middle of each.
const TPoint kUp = Point(37, 12), kDown = Point(12, 12);

TEST(SkinUpDownInput, AClickStepsOnReleaseAndFiresItsButtonOnce) {
  TTestClock clock;
  TShownUpDown s;
  s.Mouse(WM_MOUSEMOVE, kUp);
  s.Mouse(WM_LBUTTONDOWN, kUp);
  // Unlike the scroll bar, the up-down steps on release and not on press.
  EXPECT_EQ(s.ud->Position(), 0);  // nothing yet
  s.Mouse(WM_LBUTTONUP, kUp);
  EXPECT_EQ(s.ud->Position(), 1);
  EXPECT_EQ(s.ups, 1);
  s.Click(kDown, true);  // the right button acts alike
  EXPECT_EQ(s.ud->Position(), 0);
  EXPECT_EQ(s.downs, 1);
  // Released off the button: nothing.
  s.Mouse(WM_LBUTTONDOWN, kUp);
  // The point y 60 lies below the 25-high control, so this release is off every button.
  s.Mouse(WM_MOUSEMOVE, Point(37, 60));
  s.Mouse(WM_LBUTTONUP, Point(37, 60));
  EXPECT_EQ(s.ud->Position(), 0);
  EXPECT_EQ(s.ups, 1);
  // Increment 0: the events fire, the position stays.
  s.ud->Increment = 0;
  s.Click(kUp);
  EXPECT_EQ(s.ud->Position(), 0);
  EXPECT_EQ(s.ups, 2);
  // At Max the step is ignored: the button event fires, OnChange does not.
  s.ud->Increment = 1;
  // 100 is the top of the range here, so a further up step cannot move.
  s.ud->SetPosition(100);
  s.changes = 0;
  s.Click(kUp);
  EXPECT_EQ(s.ud->Position(), 100);
  EXPECT_EQ(s.ups, 3);
  EXPECT_EQ(s.changes, 0);
}

TEST(SkinUpDownInput, AHeldButtonRepeatsAfterTheDelayAndPausesOffTheButton) {
  TTestClock clock;
  TShownUpDown s;
  const unsigned delay = KeyboardRepeatDelay(), rate = KeyboardRepeatInterval();
  s.Mouse(WM_MOUSEMOVE, kUp);
  s.Mouse(WM_LBUTTONDOWN, kUp);
  // The first repeat comes one rate after the delay, not at the delay: one tick short, nothing has
  // changed yet.
  clock.Advance(delay + rate - 1);
  EXPECT_EQ(s.ud->Position(), 0);
  clock.Advance(1);
  EXPECT_EQ(s.ud->Position(), 1);
  clock.Advance(rate * 4);
  EXPECT_EQ(s.ud->Position(), 5);
  // Moving onto the other button pauses the repeats and does not switch their direction.
  s.Mouse(WM_MOUSEMOVE, kDown);  // onto the other button: counts as none
  clock.Advance(rate * 5);
  EXPECT_EQ(s.ud->Position(), 5);
  s.Mouse(WM_MOUSEMOVE, kUp);
  clock.Advance(rate);
  EXPECT_EQ(s.ud->Position(), 6);
  s.Mouse(WM_LBUTTONUP, kUp);
  // 6 from the repeats plus 1 from the release gives 7; only the release fires OnUpButtonClick, so
  // ups stays at 1.
  EXPECT_EQ(s.ud->Position(), 7);  // the release steps once more
  EXPECT_EQ(s.ups, 1);             // repeats fire no button event
  EXPECT_FALSE(s.ud->Repeating());
  clock.Advance(delay * 3);
  EXPECT_EQ(s.ud->Position(), 7);
}

TEST(SkinUpDownInput, AHeldButtonWrapsWhenAskedAndStopsAtTheEndOtherwise) {
  TTestClock clock;
  TShownUpDown s;
  s.ud->SetMax(3);
  s.ud->SetPosition(2);
  s.Mouse(WM_MOUSEMOVE, kUp);
  s.Mouse(WM_LBUTTONDOWN, kUp);
  clock.Advance(KeyboardRepeatDelay() + KeyboardRepeatInterval() * 3);
  // The first repeat reaches Max 3, and the next two are ignored without wrapping.
  EXPECT_EQ(s.ud->Position(), 3);  // 3, then ignored
  s.Mouse(WM_LBUTTONUP, Point(37, 60));
  s.ud->Wrap = true;
  s.Mouse(WM_MOUSEMOVE, kUp);
  s.Mouse(WM_LBUTTONDOWN, kUp);
  std::vector<int> seen;
  // The handler is set after the press, so it records only the three repeats: 3 wraps to 0, then 1
  // and 2.
  s.ud->OnChange = [&](TComponent*) { seen.push_back(s.ud->Position()); };
  clock.Advance(KeyboardRepeatDelay() + KeyboardRepeatInterval() * 3);
  // The pointer leaves the control before the release, so the release adds no step.
  s.Mouse(WM_MOUSEMOVE, Point(37, 60));
  s.Mouse(WM_LBUTTONUP, Point(37, 60));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  // Down from Min goes on from Max.
  s.ud->SetPosition(0);
  seen.clear();
  // From 0 the down click's release wraps to Max 3, which gives a single OnChange.
  s.Click(kDown);
  EXPECT_EQ(seen, (std::vector<int>{3}));
}

}  // namespace
