// The skinned scroll bar: the thumb's size and place for a table of ranges, pages and positions
// (plain and on the product skin), the looks of its parts in every state at two sizes, the
// setters' rules, and input through the platform on the test clock: held buttons repeating at
// the platform's repeat delay and rate, the track paging toward the pointer, the thumb dragged,
// keys and the wheel, with the events and their scroll codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "SkinTestSupport.h"
#include "SysInfo.h"
#include "Timers.h"
#include "Toolkit.h"
#include "bsSkinData.h"
#include "bsSkinScrollBar.h"
#include "bsUtils.h"

namespace {

constexpr int kControlsPicture = 3;
// The product skin's "hscrollbar" and "vscrollbar" descriptions (SKIN.INI).
const TRect kHSkinRect = Rect(114, 138, 171, 153);
const TRect kHThumb = Rect(316, 211, 333, 224), kHActiveThumb = Rect(134, 219, 151, 232);
const TRect kHDownThumb = Rect(152, 219, 169, 232);
const TRect kHActiveUp = Rect(288, 211, 301, 224), kHDownUp = Rect(302, 211, 315, 224);
const TRect kVActiveDown = Rect(175, 129, 188, 142), kVDownDown = Rect(189, 129, 202, 142);

TBitmap Look(TbsSkinScrollBar& bar) {
  TBitmap b;
  bar.ComposeLook(b);
  return b;
}

void Move(TbsSkinScrollBar& bar, TPoint p) { bar.Perform(WM_MOUSEMOVE, 0, MakeLParam(p.X, p.Y)); }
TPoint Centre(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// ---- geometry -----------------------------------------------------------------------------------

struct ThumbCase {
  TScrollBarKind kind;
  int min, max, page, position;
  int thumbFrom, thumbTo;  // along the bar
};

TEST(SkinScrollBar, PlainThumbSizeAndPlaceFollowRangePageAndPosition) {
  // A 200-pixel bar: track 17..183 (166 long).
  const ThumbCase cases[] = {
      {sbHorizontal, 0, 100, 0, 50, 92, 108},    // fixed thumb in the middle
      {sbHorizontal, 0, 100, 0, 0, 17, 33},      // at the start
      {sbHorizontal, 0, 100, 0, 100, 167, 183},  // at the end
      {sbHorizontal, 5, 5, 0, 5, 17, 33},        // Max = Min: the thumb stays at the start
      {sbHorizontal, 0, 99, 10, 0, 17, 33},      // page 10 of 100: 17 long, raised to no less than 16
      {sbHorizontal, 0, 99, 10, 90, 167, 183},   // last page
      {sbHorizontal, 0, 99, 10, 45, 92, 108},
      {sbHorizontal, 0, 99, 50, 25, 59, 141},    // half the range: 83 long
      {sbVertical, 0, 100, 0, 50, 92, 108},
      {sbVertical, 0, 99, 50, 25, 59, 141},
      {sbVertical, 0, 99, 200, 0, 17, 183},      // a page past the range fills the track
  };
  for (const ThumbCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.min << ".." << c.max << " page " << c.page << " pos " << c.position);
    TbsSkinScrollBar bar(nullptr);
    bar.SetKind(c.kind);
    if (c.kind == sbVertical) bar.SetBounds(0, 0, 19, 200);
    bar.SetRange(c.min, c.max, c.page, c.position);
    const TbsScrollBarLayout l = bar.Layout();
    const bool h = c.kind == sbHorizontal;
    EXPECT_EQ(h ? l.thumb.Left : l.thumb.Top, c.thumbFrom);
    EXPECT_EQ(h ? l.thumb.Right : l.thumb.Bottom, c.thumbTo);
    // Across the bar the plain thumb fills the track.
    EXPECT_EQ(h ? l.thumb.Top : l.thumb.Left, 1);
    EXPECT_EQ(h ? l.thumb.Bottom : l.thumb.Right, 18);
  }
}

TEST(SkinScrollBar, PlainLayoutOfTheSpecifiedExample) {
  TbsSkinScrollBar bar(nullptr);
  EXPECT_EQ(bar.Width(), 200);
  EXPECT_EQ(bar.Height(), 19);
  bar.SetPosition(50);
  const TbsScrollBarLayout l = bar.Layout();
  EXPECT_EQ(l.track, Rect(17, 1, 183, 18));
  EXPECT_EQ(l.trackStart, 25);
  EXPECT_EQ(l.trackEnd, 175);
  EXPECT_EQ(l.thumbShift, 75);
  EXPECT_EQ(l.thumb, Rect(92, 1, 108, 18));
  EXPECT_EQ(l.downButton, Rect(1, 1, 17, 18));
  EXPECT_EQ(l.upButton, Rect(183, 1, 199, 18));
  // The corner square shortens a horizontal bar.
  bar.SetBoth(true);
  EXPECT_EQ(bar.Layout().upButton, Rect(164, 1, 180, 18));
  bar.SetBothMarkerWidth(-3);  // ignored
  EXPECT_EQ(bar.BothMarkerWidth(), 19);
}

TEST(SkinScrollBar, SkinnedLayoutMovesTheFarButtonAndCentresTheThumb) {
  auto data = ProductSkinData();
  for (int width : {200, 120}) {
    SCOPED_TRACE(width);
    TbsSkinScrollBar bar(nullptr);
    bar.SetBounds(0, 0, width, 30);
    bar.SetSkinData(data.get());
    EXPECT_EQ(bar.Height(), 15);  // the skin's height
    EXPECT_EQ(bar.Width(), width);
    bar.SetPosition(50);
    const int dW = width - RectWidth(kHSkinRect);
    const TbsScrollBarLayout l = bar.Layout();
    EXPECT_EQ(l.track, Rect(14, 1, 43 + dW, 14));
    EXPECT_EQ(l.upButton, Rect(43 + dW, 1, 56 + dW, 14));
    EXPECT_EQ(l.downButton, Rect(1, 1, 14, 14));
    // The skin's thumb is 17 long: half 8, so the centre runs from 22 to track end - 8.
    const int shift = int(std::lround(0.5 * ((43 + dW - 8) - 22)));
    EXPECT_EQ(l.thumb, Rect(14 + shift, 1, 14 + shift + 16, 14));
  }
  // Vertical: the bottom button moves down with the height.
  TbsSkinScrollBar v(nullptr);
  v.SetKind(sbVertical);
  EXPECT_EQ(v.SkinDataName(), "vscrollbar");
  v.SetBounds(0, 0, 19, 150);
  v.SetSkinData(data.get());
  EXPECT_EQ(v.Width(), 15);
  const TbsScrollBarLayout l = v.Layout();
  EXPECT_EQ(l.upButton, Rect(1, 43 + 150 - 57, 14, 56 + 150 - 57));
  EXPECT_EQ(l.downButton, Rect(1, 1, 14, 14));
  EXPECT_EQ(l.thumb.Top, 14);  // position 0
}

// ---- setters ------------------------------------------------------------------------------------

TEST(SkinScrollBar, SettersClampThePositionAndRefuseAPagePastTheRange) {
  TbsSkinScrollBar bar(nullptr);
  int changes = 0;
  bar.OnChange = [&](TComponent*) { ++changes; };
  bar.SetPosition(150);
  EXPECT_EQ(bar.Position(), 100);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.Position(), 0);
  bar.SetPosition(0);  // no change, no event
  EXPECT_EQ(changes, 2);
  bar.SetPosition(95);
  bar.SetPageSize(10);  // 100 - 0 + 1 < 10 + 95: refused
  EXPECT_EQ(bar.PageSize(), 0);
  bar.SetPosition(80);
  bar.SetPageSize(10);
  EXPECT_EQ(bar.PageSize(), 10);
  bar.SetPosition(100);  // capped at the last page
  EXPECT_EQ(bar.Position(), 91);
  changes = 0;
  bar.SetMax(50);  // the page must still fit: 50 - 10 + 1
  EXPECT_EQ(bar.Position(), 41);
  bar.SetMin(45);
  EXPECT_EQ(bar.Position(), 45);
  bar.SetRange(0, 30, 11, 25);  // clamped to 20, without OnChange
  EXPECT_EQ(bar.Position(), 20);
  EXPECT_EQ(changes, 0);
}

TEST(SkinScrollBar, BothTakesTheCornerDescriptionAndGivesTheNameBack) {
  auto data = ProductSkinData();
  TbsSkinScrollBar bar(nullptr);
  bar.SetSkinData(data.get());
  bar.SetBoth(true);
  EXPECT_EQ(bar.SkinDataName(), "bothhscrollbar");
  EXPECT_EQ(bar.SkinIndex(), data->GetControlIndexByName("bothhscrollbar"));
  bar.SetBoth(false);
  EXPECT_EQ(bar.SkinDataName(), "hscrollbar");
  EXPECT_EQ(bar.SkinIndex(), data->GetControlIndexByName("hscrollbar"));
}

// ---- looks --------------------------------------------------------------------------------------

TEST(SkinScrollBar, PlainPartsShowNormalHotPressedAndDisabled) {
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
  for (int width : {200, 90}) {
    SCOPED_TRACE(width);
    TbsSkinScrollBar bar(nullptr);
    bar.SetBounds(0, 0, width, 19);
    bar.SetPosition(50);
    const TbsScrollBarLayout l = bar.Layout();
    const TPoint up = Centre(l.upButton);
    TBitmap look = Look(bar);
    EXPECT_EQ(look.Pixel(l.upButton.Left, l.upButton.Top), shadow);
    EXPECT_EQ(look.Pixel(l.thumb.Left, l.thumb.Top), shadow);
    EXPECT_EQ(look.Pixel(l.thumb.Left + 3, l.thumb.Top + 3), face);
    // Hot: a dark blue frame and a light fill.
    Move(bar, up);
    look = Look(bar);
    EXPECT_EQ(look.Pixel(l.upButton.Left, l.upButton.Top), TColor(0x800000));
    EXPECT_EQ(look.Pixel(l.upButton.Left + 2, l.upButton.Top + 2), TColor(0xD2BDB6));
    // Pressed: the darker fill.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up.X, up.Y));
    look = Look(bar);
    EXPECT_EQ(look.Pixel(l.upButton.Left + 2, l.upButton.Top + 2), TColor(0xB59385));
    bar.Perform(WM_LBUTTONUP, 0, MakeLParam(up.X, up.Y));
    // The arrow: black somewhere inside the button.
    bool inked = false;
    for (int y = l.upButton.Top; y < l.upButton.Bottom; ++y)
      for (int x = l.upButton.Left; x < l.upButton.Right; ++x) inked |= look.Pixel(x, y) == clBlack;
    EXPECT_TRUE(inked);
    // Disabled: no thumb.
    bar.SetEnabled(false);
    const TbsScrollBarLayout d = bar.Layout();
    look = Look(bar);
    EXPECT_EQ(look.Pixel(d.thumb.Left, d.thumb.Top), face);
  }
}

TEST(SkinScrollBar, SkinnedPartsTakeTheirImagesForEachState) {
  auto data = ProductSkinData();
  TBitmap* pic = data->ActivePicture(kControlsPicture);
  ASSERT_NE(pic, nullptr);
  for (int width : {200, 120}) {
    SCOPED_TRACE(width);
    TbsSkinScrollBar bar(nullptr);
    bar.SetBounds(0, 0, width, 15);
    bar.SetSkinData(data.get());
    bar.SetPosition(30);
    const TbsScrollBarLayout l = bar.Layout();
    const int dW = width - RectWidth(kHSkinRect);
    // Normal: the up button is the skin's right-hand part, the thumb the skin's thumb.
    TBitmap look = Look(bar);
    EXPECT_EQ(look.Pixel(l.upButton.Left + 6, 7), pic->Pixel(kHSkinRect.Left + l.upButton.Left - dW + 6, kHSkinRect.Top + 7));
    EXPECT_EQ(look.Pixel(l.thumb.Left, l.thumb.Top + 1), pic->Pixel(kHThumb.Left, kHThumb.Top + 1));
    // Hot button and hot thumb.
    Move(bar, Centre(l.upButton));
    look = Look(bar);
    EXPECT_EQ(look.Pixel(l.upButton.Left + 6, l.upButton.Top + 6), pic->Pixel(kHActiveUp.Left + 6, kHActiveUp.Top + 6));
    Move(bar, Centre(l.thumb));
    look = Look(bar);
    EXPECT_EQ(look.Pixel(l.thumb.Left, l.thumb.Top + 1), pic->Pixel(kHActiveThumb.Left, kHActiveThumb.Top + 1));
    // Pressed thumb, pressed button.
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(Centre(l.thumb).X, Centre(l.thumb).Y));
    look = Look(bar);
    EXPECT_EQ(look.Pixel(l.thumb.Left, l.thumb.Top + 1), pic->Pixel(kHDownThumb.Left, kHDownThumb.Top + 1));
    bar.Perform(WM_LBUTTONUP, 0, MakeLParam(Centre(l.thumb).X, Centre(l.thumb).Y));
    const TPoint up = Centre(l.upButton);
    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(up.X, up.Y));
    const TbsScrollBarLayout p = bar.Layout();
    look = Look(bar);
    EXPECT_EQ(look.Pixel(p.upButton.Left + 6, p.upButton.Top + 6), pic->Pixel(kHDownUp.Left + 6, kHDownUp.Top + 6));
    bar.Perform(WM_LBUTTONUP, 0, MakeLParam(up.X, up.Y));
    // Disabled: the thumb is left out, everything else stays.
    const TBitmap enabled = Look(bar);
    const TRect thumb = bar.Layout().thumb;
    bar.SetEnabled(false);
    look = Look(bar);
    int differing = 0;
    for (int y = 0; y < look.Height(); ++y)
      for (int x = 0; x < look.Width(); ++x) {
        const bool inThumb = x >= thumb.Left && x < thumb.Right && y >= thumb.Top && y < thumb.Bottom;
        if (look.Pixel(x, y) != enabled.Pixel(x, y)) {
          EXPECT_TRUE(inThumb) << x << "," << y;
          ++differing;
        }
      }
    EXPECT_GT(differing, 0);
  }
  // A vertical bar's top (down) button in its hot and pressed looks.
  TbsSkinScrollBar v(nullptr);
  v.SetKind(sbVertical);
  v.SetSkinData(data.get());
  v.SetHeight(120);
  const TRect down = v.Layout().downButton;
  Move(v, Centre(down));
  EXPECT_EQ(Look(v).Pixel(down.Left + 5, down.Top + 5), pic->Pixel(kVActiveDown.Left + 5, kVActiveDown.Top + 5));
  v.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(Centre(down).X, Centre(down).Y));
  EXPECT_EQ(Look(v).Pixel(down.Left + 5, down.Top + 5), pic->Pixel(kVDownDown.Left + 5, kVDownDown.Top + 5));
  v.Perform(WM_LBUTTONUP, 0, MakeLParam(Centre(down).X, Centre(down).Y));
}

// ---- input on a shown form ----------------------------------------------------------------------

struct TShownBar {
  TForm form{nullptr};
  TbsSkinScrollBar* bar;
  std::vector<TbsScrollCode> codes;
  int pageDowns = 0, pageUps = 0, lastChanges = 0, mouseDowns = 0;
  TShownBar() {
    form.SetBounds(40, 40, 320, 120);
    bar = new TbsSkinScrollBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(10, 10, 200, 19);
    bar->OnScroll = [this](TComponent*, TbsScrollCode code, int) { codes.push_back(code); };
    bar->OnPageDown = [this](TComponent*) { ++pageDowns; };
    bar->OnPageUp = [this](TComponent*) { ++pageUps; };
    bar->OnLastChange = [this](TComponent*) { ++lastChanges; };
    bar->OnMouseDown = [this](TComponent*, TMouseButton, TShiftState, int, int) { ++mouseDowns; };
    form.Show();
    ActivateForm(&form);
    Application()->ProcessMessages();
  }
  void Mouse(unsigned msg, TPoint p) {
    SimulateMouse(bar, msg, p);
    Application()->ProcessMessages();
  }
};

TEST(SkinScrollBarInput, AHeldButtonStepsWaitsTheRepeatDelayThenRepeatsAtTheRate) {
  TTestClock clock;
  TShownBar s;
  const unsigned delay = KeyboardRepeatDelay(), rate = KeyboardRepeatInterval();
  const TbsScrollBarLayout l = s.bar->Layout();
  const TPoint up = Centre(l.upButton);
  s.Mouse(WM_MOUSEMOVE, up);
  s.Mouse(WM_LBUTTONDOWN, up);
  EXPECT_EQ(s.bar->Position(), 1);  // one step at the press
  clock.Advance(delay + rate - 1);
  EXPECT_EQ(s.bar->Position(), 1);
  clock.Advance(1);
  EXPECT_EQ(s.bar->Position(), 2);  // the first repeat
  clock.Advance(rate * 3);
  EXPECT_EQ(s.bar->Position(), 5);
  // Off the button the steps pause; back on it they go on at the rate.
  s.Mouse(WM_MOUSEMOVE, Centre(l.track));
  clock.Advance(rate * 10);
  EXPECT_EQ(s.bar->Position(), 5);
  s.Mouse(WM_MOUSEMOVE, up);
  clock.Advance(rate);
  EXPECT_EQ(s.bar->Position(), 6);
  s.Mouse(WM_LBUTTONUP, up);
  EXPECT_FALSE(s.bar->Repeating());
  clock.Advance(delay * 4);
  EXPECT_EQ(s.bar->Position(), 6);
  ASSERT_FALSE(s.codes.empty());
  EXPECT_EQ(s.codes.back(), scEndScroll);
  EXPECT_EQ(std::count(s.codes.begin(), s.codes.end(), scLineDown), 6);
}

TEST(SkinScrollBarInput, TheDownButtonStepsDownAndHandlersReplaceTheStep) {
  TTestClock clock;
  TShownBar s;
  s.bar->SetPosition(10);
  const TPoint down = Centre(s.bar->Layout().downButton);
  s.Mouse(WM_LBUTTONDOWN, down);
  s.Mouse(WM_LBUTTONUP, down);
  EXPECT_EQ(s.bar->Position(), 9);
  int clicks = 0;
  s.bar->OnDownButtonClick = [&](TComponent*) { ++clicks; };
  s.Mouse(WM_LBUTTONDOWN, down);
  clock.Advance(KeyboardRepeatDelay() + KeyboardRepeatInterval());
  s.Mouse(WM_LBUTTONUP, down);
  EXPECT_EQ(clicks, 2);  // the press and one repeat
  EXPECT_EQ(s.bar->Position(), 9);
}

TEST(SkinScrollBarInput, ATrackPressPagesTowardTheCursorAndStopsUnderIt) {
  TTestClock clock;
  TShownBar s;
  s.bar->SetLargeChange(10);
  const TPoint at = Point(150, 9);
  s.Mouse(WM_MOUSEMOVE, at);
  s.Mouse(WM_LBUTTONDOWN, at);
  EXPECT_EQ(s.bar->Position(), 10);
  clock.Advance(KeyboardRepeatDelay() + KeyboardRepeatInterval() * 20);
  // At 80 the thumb (137..153) lies under the pointer: the paging stopped there.
  EXPECT_EQ(s.bar->Position(), 80);
  EXPECT_FALSE(s.bar->Repeating());
  EXPECT_EQ(s.pageDowns, 8);
  s.Mouse(WM_LBUTTONUP, at);
  // Toward the start, from the other side.
  s.Mouse(WM_LBUTTONDOWN, Point(40, 9));
  clock.Advance(KeyboardRepeatDelay() + KeyboardRepeatInterval() * 20);
  s.Mouse(WM_LBUTTONUP, Point(40, 9));
  EXPECT_EQ(s.bar->Position(), 10);  // thumb 32..48 under x 40
  EXPECT_EQ(s.pageUps, 7);
}

TEST(SkinScrollBarInput, DraggingTheThumbSetsPositionsInRangeWithTrackCodes) {
  TTestClock clock;
  TShownBar s;
  const TPoint grip = Centre(s.bar->Layout().thumb);  // (25, 9)
  s.Mouse(WM_LBUTTONDOWN, grip);
  EXPECT_TRUE(s.bar->Dragging());
  s.Mouse(WM_MOUSEMOVE, Point(grip.X + 75, grip.Y));
  EXPECT_EQ(s.bar->Position(), 50);
  s.Mouse(WM_MOUSEMOVE, Point(grip.X + 500, grip.Y + 40));  // past the end, off the bar
  EXPECT_EQ(s.bar->Position(), 100);
  s.Mouse(WM_MOUSEMOVE, Point(grip.X - 300, grip.Y));
  EXPECT_EQ(s.bar->Position(), 0);
  EXPECT_EQ(s.lastChanges, 0);
  s.Mouse(WM_LBUTTONUP, Point(grip.X - 300, grip.Y));
  EXPECT_FALSE(s.bar->Dragging());
  EXPECT_EQ(s.lastChanges, 1);
  EXPECT_EQ(s.codes, (std::vector<TbsScrollCode>{scTrack, scTrack, scTrack, scEndScroll}));
  // With a page the last position is Max - PageSize + 1.
  s.bar->SetRange(0, 99, 10, 0);
  const TPoint g2 = Centre(s.bar->Layout().thumb);
  s.Mouse(WM_LBUTTONDOWN, g2);
  s.Mouse(WM_MOUSEMOVE, Point(g2.X + 400, g2.Y));
  s.Mouse(WM_LBUTTONUP, Point(g2.X + 400, g2.Y));
  EXPECT_EQ(s.bar->Position(), 90);
}

TEST(SkinScrollBarInput, ARightPressFiresTheMouseEventOnlyAndKeysNeedFocus) {
  TTestClock clock;
  TShownBar s;
  const TPoint up = Centre(s.bar->Layout().upButton);
  s.Mouse(WM_RBUTTONDOWN, up);
  clock.Advance(KeyboardRepeatDelay() * 3);
  s.Mouse(WM_RBUTTONUP, up);
  EXPECT_EQ(s.mouseDowns, 1);
  EXPECT_EQ(s.bar->Position(), 0);
  // A bar that may not focus ignores keys and the wheel.
  s.bar->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(s.bar->Position(), 0);
  s.bar->SetCanFocused(true);
  EXPECT_TRUE(s.bar->TabStop());
  EXPECT_EQ(s.bar->Perform(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS));
  s.Mouse(WM_LBUTTONDOWN, Point(60, 9));  // a press focuses it
  s.Mouse(WM_LBUTTONUP, Point(60, 9));
  ASSERT_TRUE(s.bar->Focused());
  const int at = s.bar->Position();
  SimulateKey(VK_RIGHT);
  SimulateKey(VK_DOWN);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), at + 2);
  SimulateKey(VK_LEFT);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), at + 1);
  SimulateWheel(s.bar, Point(60, 9), -120);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), at + 2);
  SimulateWheel(s.bar, Point(60, 9), 120);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), at + 1);
}

}  // namespace
