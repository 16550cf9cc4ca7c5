// Caption objects of the skinned form on the product's skin: how they are built and placed, the
// caption button state machine, their looks in the window picture, morphing and animation, and
// the window behaviour the buttons and the caption drive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "SysInfo.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsUtils.h"

namespace {

// The product's skin picture is 160 x 145; its caption buttons sit in the top-right corner.
constexpr int PW = 160;

// A shown, active form carrying the product's skin.
struct TProductWindow {
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TbsCompressedStoredSkin* stored = nullptr;

  explicit TProductWindow(TRect bounds = Bounds(100, 100, 400, 300), bool show = true) {
    form.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    sf = new TbsSkinForm(&form);
    data = DressWithProductSkin(sf, &form, &stored);
    form.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    if (show) {
      form.Show();
      form.Widget()->activateWindow();
      QApplication::processEvents();
    }
  }
  ~TProductWindow() { form.Hide(); }

  int Index(const std::string& name) const {
    for (std::size_t i = 0; i < sf->FrameObjects.size(); ++i)
      if (sf->FrameObjects[i]->IDName == name) return int(i);
    return -1;
  }
  template <class T = TbsSkinStdButtonObject>
  T* Object(const std::string& name) const {
    const int i = Index(name);
    return i < 0 ? nullptr : dynamic_cast<T*>(sf->FrameObjects[std::size_t(i)].get());
  }
  TbsDataSkinObject* Description(const std::string& name) const {
    for (auto& d : data->SkinObjects)
      if (d->IDName == name) return d.get();
    return nullptr;
  }
  LPARAM Screen(TPoint p) const { return MakeLParam(form.Left() + p.X, form.Top() + p.Y); }
  static TPoint Centre(const TRect& r) { return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

  // Mouse steps as the frame delivers them: hover tracking (the cursor goes there too, so the
  // hover timer agrees), press and release on the frame.
  void Hover(TPoint p) {
    SetCursorPos(TPoint{form.Left() + p.X, form.Top() + p.Y});
    sf->TestHotObject(p.X, p.Y, true);
  }
  void Press(TPoint p, int hit = HTOBJECT) { form.Perform(WM_NCLBUTTONDOWN, WPARAM(hit), Screen(p)); }
  void Release(TPoint p, int hit = HTOBJECT) { form.Perform(WM_NCLBUTTONUP, WPARAM(hit), Screen(p)); }
  void DoubleClickCaption() {
    const TPoint p = Centre(Object<TbsSkinCaptionObject>("caption1")->ObjectRect);
    form.Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, Screen(p));
  }

  // True when the window picture shows, at the object's place, the given rect of a picture.
  bool Shows(const TbsActiveSkinObject* o, const TBitmap& picture, const TRect& source) {
    const TBitmap& img = form.FrameImage();
    const TRect& r = o->ObjectRect;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        if (img.Pixel(r.Left + x, r.Top + y) != picture.Pixel(source.Left + x, source.Top + y)) return false;
    return true;
  }
  const TBitmap& Active() const { return *data->ActivePicture(2); }
  const TBitmap& Frame() const { return *data->Picture; }
};

}  // namespace

TEST(bsSkinFormObjects, ProductSkinGivesCaptionAndButtonsPlacedWithTheirCorner) {
  TProductWindow w;
  std::vector<std::string> names;
  for (auto& o : w.sf->FrameObjects) names.push_back(o->IDName);
  // Menu items and menu-bar buttons of the object list are not frame objects.
  EXPECT_EQ(names, (std::vector<std::string>{"caption1", "closebutton", "maxbutton", "minbutton", "rollupbutton",
                                             "sysmenubutton"}));
  const int dw = 400 - PW;
  EXPECT_EQ(w.Object("closebutton")->ObjectRect, Rect(140 + dw, 2, 157 + dw, 19));  // top-right corner
  EXPECT_EQ(w.Object("sysmenubutton")->ObjectRect, Rect(3, 4, 16, 17));             // top-left corner
  // The caption reaches over both top corners: it grows with the width.
  EXPECT_EQ(w.Object<TbsSkinCaptionObject>("caption1")->ObjectRect, Rect(18, 2, 85 + dw, 21));
  EXPECT_EQ(w.Object("maxbutton")->Hint, "Maximize");
  EXPECT_EQ(w.Object("sysmenubutton")->Hint, "System menu");
  // A wider window moves them along.
  w.form.SetWidth(500);
  EXPECT_EQ(w.Object("closebutton")->ObjectRect, Rect(240 + dw, 2, 257 + dw, 19));
}

TEST(bsSkinFormObjects, ButtonStateMachine) {
  struct Case {
    const char* name;
    std::vector<char> steps;  // h: hover the button, o: move off it, p: press, r: release
    bool pressed, hovered, maximized;
  } cases[] = {
      {"hover", {'h'}, false, true, false},
      {"press inside", {'h', 'p'}, true, true, false},
      {"leave while pressed", {'h', 'p', 'o'}, true, false, false},
      {"re-enter", {'h', 'p', 'o', 'h'}, true, true, false},
      {"release inside", {'h', 'p', 'r'}, false, true, true},
      {"release outside", {'h', 'p', 'o', 'r'}, false, false, false},
      {"leave and come back, release", {'h', 'p', 'o', 'h', 'r'}, false, true, true},
  };
  for (const Case& c : cases) {
    TProductWindow w;
    ASSERT_TRUE(w.sf->IsFormActive());
    auto* max = w.Object("maxbutton");
    const TPoint in = TProductWindow::Centre(max->ObjectRect), out{200, 60};
    for (char s : c.steps) {
      if (s == 'h') w.Hover(in);
      if (s == 'o') w.Hover(out);
      if (s == 'p') w.Press(in);
      if (s == 'r') w.Release(in);
    }
    max = w.Object("maxbutton");
    EXPECT_EQ(max->Pressed, c.pressed) << c.name;
    EXPECT_EQ(max->Hovered, c.hovered) << c.name;
    EXPECT_EQ(w.sf->Maximized, c.maximized) << c.name;
    if (c.steps.back() == 'r') EXPECT_EQ(w.sf->CapturedObject(), -1) << c.name;
  }
}

TEST(bsSkinFormObjects, ClickThroughTheToolkitMaximizesAndTheCaptionStillMovesTheWindow) {
  TTestClock clock;
  TProductWindow w;
  auto send = [&](QEvent::Type t, TPoint p) {
    QPointF local(p.X, p.Y), global(w.form.Left() + p.X, w.form.Top() + p.Y);
    const Qt::MouseButtons held = t == QEvent::MouseButtonPress || t == QEvent::MouseMove ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(t, local, global, t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w.form.Widget(), &e);
    // The hover timer follows the cursor.
    SetCursorPos(TPoint{int(global.x()), int(global.y())});
    clock.Advance(bsFormMetrics::kHoverPeriodMs);
  };
  const TPoint max = TProductWindow::Centre(w.Object("maxbutton")->ObjectRect);
  send(QEvent::MouseMove, max);
  EXPECT_EQ(w.sf->HotObject(), w.Index("maxbutton"));
  EXPECT_TRUE(w.sf->HoverTimerActive());
  send(QEvent::MouseButtonPress, max);
  EXPECT_TRUE(w.Object("maxbutton")->Pressed);
  send(QEvent::MouseButtonRelease, max);
  EXPECT_TRUE(w.sf->Maximized);
  w.sf->SetSkinWindowState(wsNormal);
  // The caption drags the window; a click on a button afterwards still reaches it.
  send(QEvent::MouseMove, Point(60, 10));
  send(QEvent::MouseButtonPress, Point(60, 10));
  EXPECT_TRUE(w.form.InSizeMoveLoop());
  send(QEvent::MouseMove, Point(70, 20));
  send(QEvent::MouseButtonRelease, Point(70, 20));
  EXPECT_EQ(w.form.Left(), 110);
  const TPoint max2 = TProductWindow::Centre(w.Object("maxbutton")->ObjectRect);
  send(QEvent::MouseMove, max2);
  send(QEvent::MouseButtonPress, max2);
  send(QEvent::MouseButtonRelease, max2);
  EXPECT_TRUE(w.sf->Maximized);
}

TEST(bsSkinFormObjects, CloseRunsAfterTheButtonsOwnReleaseAndNotWhenReleasedOutside) {
  TProductWindow w;
  auto* close = w.Object("closebutton");
  const TPoint in = TProductWindow::Centre(close->ObjectRect);
  int closes = 0;
  bool pressedWhenClosing = true;
  w.form.OnClose = [&](TComponent*, TCloseAction&) {
    ++closes;
    pressedWhenClosing = close->Pressed;
  };
  w.Hover(in);
  w.Press(in);
  w.Hover(Point(200, 60));
  w.Release(Point(200, 60));
  EXPECT_EQ(closes, 0);
  w.Hover(in);
  w.Press(in);
  w.Release(in);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(pressedWhenClosing);
  // A right click on a button runs nothing.
  w.form.Show();
  w.form.Widget()->activateWindow();
  QApplication::processEvents();
  auto* max = w.Object("maxbutton");
  const TPoint m = TProductWindow::Centre(max->ObjectRect);
  w.Hover(m);
  w.form.Perform(WM_NCRBUTTONDOWN, HTOBJECT, w.Screen(m));
  w.form.Perform(WM_NCRBUTTONUP, HTOBJECT, w.Screen(m));
  EXPECT_FALSE(w.sf->Maximized);
}

TEST(bsSkinFormObjects, HotAndPressedButtonsShowTheirImagesFromTheActivePicture) {
  TProductWindow w;
  auto* close = w.Object("closebutton");
  const TPoint in = TProductWindow::Centre(close->ObjectRect);
  w.form.RedrawFrame();
  EXPECT_TRUE(w.Shows(close, w.Frame(), Rect(140, 2, 157, 19)));  // normal: the frame picture
  w.Hover(in);
  EXPECT_TRUE(w.Shows(close, w.Active(), Rect(58, 40, 75, 57)));  // activeskinrect
  w.Press(in);
  EXPECT_TRUE(w.Shows(close, w.Active(), Rect(54, 2, 71, 19)));  // downrect
  w.Hover(Point(200, 60));                                         // pressed, mouse away: normal look
  EXPECT_TRUE(w.Shows(close, w.Frame(), Rect(140, 2, 157, 19)));
  // A whole frame paint keeps the hot look.
  w.Hover(in);
  w.form.RedrawFrame();
  EXPECT_TRUE(w.Shows(close, w.Active(), Rect(54, 2, 71, 19)));
}

TEST(bsSkinFormObjects, BorderIconsHideCaptionButtonsAndCustomButtons) {
  TProductWindow w;
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biRollUp);
  auto* max = w.Object("maxbutton");
  // Part of the frame picture: stays visible, disabled, with its disabled look.
  EXPECT_FALSE(max->Enabled);
  EXPECT_TRUE(max->Visible);
  w.form.RedrawFrame();
  EXPECT_TRUE(w.Shows(max, w.Active(), Rect(34, 22, 49, 37)));
  // Disabled buttons are never hot and pressing them does nothing.
  w.Hover(TProductWindow::Centre(max->ObjectRect));
  EXPECT_EQ(w.sf->HotObject(), -1);
  EXPECT_TRUE(w.Object("closebutton")->Enabled);

  w.sf->HideCaptionButtons = true;
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
  for (const char* n : {"closebutton", "maxbutton", "minbutton", "rollupbutton", "sysmenubutton"})
    EXPECT_FALSE(w.Object(n)->Enabled) << n;
  EXPECT_TRUE(w.Object<TbsSkinCaptionObject>("caption1")->Enabled);

  // Default buttons lie in their own picture: hidden ones disappear.
  TForm plain(nullptr);
  auto* sf = new TbsSkinForm(&plain);
  sf->SetBorderIcons(biSystemMenu);
  std::vector<std::string> shown;
  for (auto& o : sf->FrameObjects)
    if (o->Visible) shown.push_back(o->IDName);
  EXPECT_EQ(shown, (std::vector<std::string>{"closebutton", "sysmenubutton"}));

  // A custom button is shown only when the application says so.
  w.sf->HideCaptionButtons = false;
  auto custom = std::make_unique<TbsDataSkinStdButton>("custom");
  custom->Command = cmDefault;
  custom->SkinRectInAPicture = true;
  custom->ActivePictureIndex = 2;
  custom->SkinRect = Rect(2, 3, 17, 18);
  w.data->SkinObjects.push_back(std::move(custom));
  w.sf->BuildFrameObjects();
  EXPECT_FALSE(w.Object("custom")->Visible);
  std::string asked;
  w.sf->OnActivateCustomObject = [&](const std::string& id, bool& visible) {
    asked = id;
    visible = true;
  };
  w.sf->BuildFrameObjects();
  EXPECT_EQ(asked, "custom");
  EXPECT_TRUE(w.Object("custom")->Visible);
}

TEST(bsSkinFormObjects, InactiveAndRestoreLooks) {
  TProductWindow w;
  // Restore looks replace the normal ones while the command's state is in effect.
  auto* maxDesc = dynamic_cast<TbsDataSkinStdButton*>(w.Description("maxbutton"));
  auto* rollDesc = dynamic_cast<TbsDataSkinStdButton*>(w.Description("rollupbutton"));
  maxDesc->RestoreRect = Rect(18, 3, 33, 18);
  rollDesc->RestoreRect = Rect(2, 22, 17, 37);
  maxDesc->InactiveSkinRect = Rect(43, 56, 58, 71);
  w.sf->BuildFrameObjects();
  w.form.RedrawFrame();
  auto* max = w.Object("maxbutton");
  EXPECT_FALSE(w.Shows(max, w.Active(), Rect(18, 3, 33, 18)));
  w.sf->SetSkinWindowState(wsMaximized);
  w.form.RedrawFrame();
  EXPECT_TRUE(w.Shows(w.Object("maxbutton"), w.Active(), Rect(18, 3, 33, 18)));
  w.sf->SetSkinWindowState(wsNormal);
  w.sf->SetRolledUp(true);
  w.form.RedrawFrame();
  EXPECT_TRUE(w.Shows(w.Object("rollupbutton"), w.Active(), Rect(2, 22, 17, 37)));
  w.sf->SetRolledUp(false);
  // The inactive look while the form is not active.
  TForm other(nullptr);
  other.SetBounds(600, 400, 100, 100);
  other.Show();
  other.Widget()->activateWindow();
  QApplication::processEvents();
  ASSERT_FALSE(w.sf->IsFormActive());
  {
    w.form.RedrawFrame();
    EXPECT_TRUE(w.Shows(w.Object("maxbutton"), w.Active(), Rect(43, 56, 58, 71)));
    // An inactive form tracks no hot object.
    w.Hover(TProductWindow::Centre(w.Object("closebutton")->ObjectRect));
    EXPECT_EQ(w.sf->HotObject(), -1);
  }
  other.Hide();
}

TEST(bsSkinFormObjects, CaptionTextInItsTextRectTruncatedWhenTooWide) {
  TProductWindow w(Bounds(100, 100, 200, 200));
  auto* caption = w.Object<TbsSkinCaptionObject>("caption1");
  // The text rect (object-relative), grown with the object.
  const TRect& o = caption->ObjectRect;
  const TRect text = Rect(o.Left + 1, o.Top + 1, o.Left + 34 + (o.Width() - 67), o.Top + 18);
  auto changed = [&](const std::string& s) {
    w.form.SetCaption(s);
    w.form.RedrawFrame();
    std::vector<TPoint> pixels;
    const int dw = w.form.Width() - PW;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < w.form.Width(); ++x) {
        const int px = x >= 85 + dw ? x - dw : std::min(x, 84);  // frame picture under it
        if (x >= 85 && x < 85 + dw) continue;  // the repeated middle of the caption strip
        if (w.form.FrameImage().Pixel(x, y) != w.Frame().Pixel(px, y)) pixels.push_back(Point(x, y));
      }
    return pixels;
  };
  // Object-drawn pixels elsewhere (buttons) stay as the frame picture shows them.
  EXPECT_TRUE(changed("").empty());
  const auto shortText = changed("Po");
  ASSERT_FALSE(shortText.empty());
  for (const TPoint& p : shortText) EXPECT_TRUE(PtInRect(text, p)) << p.X << "," << p.Y;
  // Too wide: shortened with "..." to the rect's width.
  const std::string wide(60, 'W');
  const auto wideText = changed(wide);
  for (const TPoint& p : wideText) EXPECT_TRUE(PtInRect(text, p)) << p.X << "," << p.Y;
  TBitmap probe;
  probe.SetSize(10, 10);
  probe.Canvas()->Font.Name = caption->FontName;
  probe.Canvas()->Font.Height = caption->FontHeight;
  std::string cut = wide;
  TruncateTextToWidth(probe.Canvas(), cut, text.Width());
  ASSERT_EQ(cut.substr(cut.size() - 3), "...");
  std::vector<TPoint> cutPixels = changed(cut);
  EXPECT_EQ(wideText.size(), cutPixels.size());

  // The program's captions are Big5: without a character set of the skin's strings they are
  // read as Big5, exactly as with that set given.
  const std::string big5 = "\xB7\x7C\xAD\xFB";  // two Big5 characters
  const auto byDefault = changed(big5);
  auto* strings = new TbsResourceStrData(&w.form);
  strings->CharSet = CHINESEBIG5_CHARSET;
  w.data->SetResourceStrData(strings);
  EXPECT_EQ(changed(big5).size(), byDefault.size());
  strings->CharSet = ANSI_CHARSET;  // four Western characters are wider
  EXPECT_NE(changed(big5).size(), byDefault.size());
}

TEST(bsSkinFormObjects, MorphReachesTheHighlightedLookInFiveTicksRepaintingOnlyTheObject) {
  TTestClock clock;
  TProductWindow w;
  w.Description("closebutton")->Morphing = true;
  w.sf->BuildFrameObjects();
  w.form.RedrawFrame();
  auto* close = w.Object("closebutton");
  // A mark on the frame that only a whole frame paint would wipe out.
  {
    TWindowCanvas dc(&w.form);
    dc->SetPixel(300, 100, clRed);
  }
  w.Hover(TProductWindow::Centre(close->ObjectRect));
  EXPECT_TRUE(w.sf->MorphTimerActive());
  for (int tick = 1; tick <= 5; ++tick) {
    EXPECT_FALSE(w.Shows(close, w.Active(), Rect(58, 40, 75, 57))) << tick;
    clock.Advance(bsFormMetrics::kMorphPeriodMs);
    EXPECT_DOUBLE_EQ(close->MorphFactor, tick / 5.0);
  }
  EXPECT_TRUE(w.Shows(close, w.Active(), Rect(58, 40, 75, 57)));
  clock.Advance(bsFormMetrics::kMorphPeriodMs);  // nothing left to step
  EXPECT_FALSE(w.sf->MorphTimerActive());
  EXPECT_EQ(w.form.FrameImage().Pixel(300, 100), ColorToRGB(clRed));
  // And back in five.
  w.Hover(Point(200, 60));
  for (int tick = 0; tick < 6; ++tick) clock.Advance(bsFormMetrics::kMorphPeriodMs);
  EXPECT_EQ(close->MorphFactor, 0);
  EXPECT_FALSE(w.sf->MorphTimerActive());
  EXPECT_TRUE(w.Shows(close, w.Frame(), Rect(140, 2, 157, 19)));

  // Without skin effects the look changes at once.
  w.data->EnableSkinEffects = false;
  w.Hover(TProductWindow::Centre(close->ObjectRect));
  EXPECT_FALSE(w.sf->MorphTimerActive());
  EXPECT_TRUE(w.Shows(close, w.Active(), Rect(58, 40, 75, 57)));
}

TEST(bsSkinFormObjects, AnimationStepsEvery75msToItsLastFrameAndPlaysBackOnLeave) {
  TTestClock clock;
  TProductWindow w;
  auto anim = std::make_unique<TbsDataSkinAnimate>("anim");
  anim->ActivePictureIndex = 2;
  anim->SkinRectInAPicture = true;
  anim->SkinRect = Rect(0, 0, 10, 10);
  anim->ActiveSkinRect = Rect(0, 40, 10, 50);  // frames at x = 0, 10, 20, 30
  anim->CountFrames = 4;
  anim->TimerInterval = 60;
  anim->ButtonStyle = true;
  anim->Command = cmRollUp;
  w.data->SkinObjects.push_back(std::move(anim));
  w.sf->BuildFrameObjects();
  w.form.RedrawFrame();
  auto* a = w.Object<TbsSkinAnimateObject>("anim");
  ASSERT_TRUE(a);
  a->ObjectRect = Bounds(250, 2, 10, 10);
  w.Object<TbsSkinCaptionObject>("caption1")->Visible = false;  // it lies under the caption
  w.Hover(Point(255, 7));
  ASSERT_TRUE(w.sf->FrameTimerActive());
  std::vector<int> frames;  // frame index after each 25 ms tick
  for (int tick = 0; tick < 10; ++tick) {
    clock.Advance(bsFormMetrics::kFramePeriodMs);
    frames.push_back(a->FrameIndex);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 4, 4}));
  EXPECT_FALSE(a->Highlighted);
  EXPECT_FALSE(w.sf->FrameTimerActive());
  EXPECT_TRUE(w.Shows(a, w.Active(), Rect(30, 40, 40, 50)));
  // Leaving plays it back to the first frame.
  w.Hover(Point(200, 60));
  frames.clear();
  for (int tick = 0; tick < 10; ++tick) {
    clock.Advance(bsFormMetrics::kFramePeriodMs);
    frames.push_back(a->FrameIndex);
  }
  EXPECT_EQ(frames, (std::vector<int>{4, 4, 3, 3, 3, 2, 2, 2, 1, 1}));
  EXPECT_TRUE(w.Shows(a, w.Active(), Rect(0, 40, 10, 50)));
}

TEST(bsSkinFormObjects, AtDevicePixelRatiosTheFrameIsComposedInDevicePixels) {
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    TProductWindow w(Bounds(100, 100, 400, 300));
    auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
    w.form.SetCaption("Po");
    w.form.SetDevicePixelRatio(ratio);
    w.form.RedrawFrame();
    ASSERT_EQ(w.form.DeviceFrameRatio(), ratio);
    const TBitmap device = w.form.DeviceFrame();
    ASSERT_EQ(device.Width(), at(400));
    ASSERT_EQ(device.Height(), at(300));
    // The bottom-left corner piece is the skin picture scaled by the rule: whole pixels repeated
    // at 2, filtered at 1.5, kept whole (no seam from the strips it is made of).
    const bool whole = ratio == 2;
    const TBitmap scaled = ScaledBitmap(w.Frame(), at(PW), at(145), !whole);
    const TPoint lb = w.data->LeftBottomPoint;
    const int dh = device.Height() - scaled.Height();
    int differing = 0;
    for (int y = at(lb.Y); y < scaled.Height(); ++y)
      for (int x = 0; x < at(lb.X); ++x)
        if (device.Pixel(x, y + dh) != scaled.Pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
    // The close button where it is drawn: its 1x look scaled, and a click there hits it.
    auto* close = w.Object("closebutton");
    const TRect r = close->ObjectRect, dr = Rect(at(r.Left), at(r.Top), at(r.Right), at(r.Bottom));
    if (whole) {
      for (int y = dr.Top; y < dr.Bottom; ++y)
        for (int x = dr.Left; x < dr.Right; ++x)
          ASSERT_EQ(device.Pixel(x, y), w.form.FrameImage().Pixel(x / 2, y / 2)) << x << "," << y;
    }
    const TPoint drawn{(dr.Left + dr.Right) / 2, (dr.Top + dr.Bottom) / 2};
    const TPoint p{int(drawn.X / ratio), int(drawn.Y / ratio)};
    EXPECT_EQ(w.sf->HitTestAt(p.X, p.Y), HTOBJECT);
    w.Hover(p);
    EXPECT_EQ(w.sf->HotObject(), w.Index("closebutton"));
    // Repainted alone, the hot button leaves the frame in device pixels as a whole paint makes it.
    const TBitmap hot = w.form.DeviceFrame();
    int changed = 0;
    for (int y = dr.Top; y < dr.Bottom; ++y)
      for (int x = dr.Left; x < dr.Right; ++x) changed += hot.Pixel(x, y) != device.Pixel(x, y);
    EXPECT_GT(changed, 0);
    w.form.RedrawFrame();
    const TBitmap repainted = w.form.DeviceFrame();
    const TRect cl = w.form.WindowClientRect(), dcl = Rect(at(cl.Left), at(cl.Top), at(cl.Right), at(cl.Bottom));
    int unlike = 0;
    for (int y = 0; y < repainted.Height(); ++y)
      for (int x = 0; x < repainted.Width(); ++x)
        if (!PtInRect(dcl, Point(x, y))) unlike += hot.Pixel(x, y) != repainted.Pixel(x, y);
    EXPECT_EQ(unlike, 0);
    w.Hover(Point(200, 150));
    // The caption text is drawn at the device's resolution: not the 1x text scaled, and there.
    auto* caption = w.Object<TbsSkinCaptionObject>("caption1");
    const TRect cr = caption->ObjectRect, dcr = Rect(at(cr.Left), at(cr.Top), at(cr.Right), at(cr.Bottom));
    TBitmap oneX;
    oneX.SetPixelFormat(pf32bit);
    oneX.SetSize(400, 300);
    oneX.Canvas()->CopyRect(Rect(0, 0, 400, 300), *const_cast<TBitmap&>(w.form.FrameImage()).Canvas(),
                            Rect(0, 0, 400, 300));
    const TBitmap oneXScaled = ScaledBitmap(oneX, at(400), at(300), !whole);
    w.form.SetCaption("");
    w.form.RedrawFrame();
    const TBitmap empty = w.form.DeviceFrame();
    int notScaled = 0, text = 0;
    for (int y = dcr.Top; y < dcr.Bottom; ++y)
      for (int x = dcr.Left; x < dcr.Right; ++x) {
        if (device.Pixel(x, y) != oneXScaled.Pixel(x, y)) ++notScaled;
        if (device.Pixel(x, y) != empty.Pixel(x, y)) ++text;
      }
    EXPECT_GT(text, 0);
    EXPECT_GT(notScaled, 0);
  }
  // At ratio 1 there is no frame in device pixels: the window shows its picture as before.
  TProductWindow w(Bounds(100, 100, 400, 300));
  w.form.RedrawFrame();
  EXPECT_EQ(w.form.DeviceFrameRatio(), 0);
}

// A caption with a frame picture of its own (the product skin has none: one is given here, taken
// from the close button's look) shows it behind the text in device pixels too: at ratio 2 its left
// piece is the picture's pixels repeated.
TEST(bsSkinFormObjects, CaptionFramePictureIsDrawnInDevicePixels) {
  {
    const double ratio = 2;
    auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
    TProductWindow w(Bounds(100, 100, 400, 300));
    w.form.SetCaption("Po");
    w.form.SetDevicePixelRatio(ratio);
    auto* caption = w.Object<TbsSkinCaptionObject>("caption1");
    ASSERT_NE(caption, nullptr);
    TBitmap* picture = w.data->ActivePicture(2);
    ASSERT_NE(picture, nullptr);
    caption->ActivePicture = picture;
    caption->FrameRect = Rect(58, 40, 75, 57);
    caption->ActiveFrameRect = caption->FrameRect;
    caption->FrameTextRect = Rect(4, 2, 13, 15);
    caption->FrameLeftOffset = caption->FrameRightOffset = 4;
    w.form.RedrawFrame();
    const TBitmap with = w.form.DeviceFrame();
    const TRect cr = caption->ObjectRect, dcr = Rect(at(cr.Left), at(cr.Top), at(cr.Right), at(cr.Bottom));
    // The left piece (4 x 17 pixels of the picture) repeated pixel for pixel somewhere in the
    // caption's device rectangle (cut to it).
    const TRect& f = caption->FrameRect;
    int rows = 0;
    auto matchesAt = [&](int ox, int oy) {
      rows = 0;
      for (int j = 0; j < at(f.Height()); ++j) {
        if (oy + j < dcr.Top || oy + j >= dcr.Bottom) continue;
        ++rows;
        for (int i = 0; i < at(caption->FrameLeftOffset); ++i)
          if (with.Pixel(ox + i, oy + j) != picture->Pixel(f.Left + i / 2, f.Top + j / 2)) return false;
      }
      return rows >= at(f.Height()) / 2;
    };
    bool found = false;
    for (int y = dcr.Top - at(f.Height()); y < dcr.Bottom && !found; ++y)
      for (int x = dcr.Left; x < dcr.Right && !found; ++x) found = matchesAt(x, y);
    EXPECT_TRUE(found);
  }
}

// ---- window behaviour ---------------------------------------------------------------------------

TEST(bsSkinFormWindow, MaximizeAndRestoreBoundsOneSmallerThanAScreenWithoutTaskBar) {
  TProductWindow w(Bounds(100, 100, 400, 300));
  TRect screen, work;
  GetScreenArea(false, screen);
  GetScreenArea(true, work);
  w.sf->SetSkinWindowState(wsMaximized);
  EXPECT_EQ(w.sf->SkinWindowState(), wsMaximized);
  EXPECT_EQ(w.sf->RestoreBounds, Bounds(100, 100, 400, 300));
  if (work == screen) EXPECT_EQ(w.form.BoundsRect(), Rect(1, 1, screen.Right - 1, screen.Bottom - 1));
  else EXPECT_EQ(w.form.BoundsRect(), work);
  // A maximized window is not dragged.
  TRect moving = Bounds(150, 150, 400, 300);
  w.form.Perform(WM_MOVING, 0, reinterpret_cast<LPARAM>(&moving));
  EXPECT_EQ(moving, w.form.BoundsRect());
  w.sf->SetSkinWindowState(wsNormal);
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 400, 300));
  EXPECT_TRUE(IsNullRect(w.sf->RestoreBounds));
}

TEST(bsSkinFormWindow, CaptionDoubleClickAndRollUp) {
  TProductWindow w(Bounds(100, 100, 400, 300));
  const int frameHeight = 145 - (140 - 24);  // picture height less the client rect's
  w.DoubleClickCaption();
  EXPECT_TRUE(w.sf->Maximized);
  w.DoubleClickCaption();
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 400, 300));

  // Without the maximize box: roll up to the frame's own height, and down again.
  int changes = 0;
  w.sf->OnChangeRollUpState = [&](TComponent*) { ++changes; };
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biRollUp);
  w.DoubleClickCaption();
  EXPECT_TRUE(w.sf->RolledUp);
  EXPECT_EQ(w.form.Height(), frameHeight);
  w.DoubleClickCaption();
  EXPECT_FALSE(w.sf->RolledUp);
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 400, 300));
  EXPECT_EQ(changes, 2);

  // Rolled up while maximized: the caption rolls it down again, still maximized.
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
  w.sf->SetSkinWindowState(wsMaximized);
  const TRect maximized = w.form.BoundsRect();
  w.sf->SetRolledUp(true);
  EXPECT_TRUE(w.sf->RolledUpWhileMaximized);
  EXPECT_EQ(w.form.Height(), frameHeight);
  w.DoubleClickCaption();
  EXPECT_FALSE(w.sf->RolledUp);
  EXPECT_TRUE(w.sf->Maximized);
  EXPECT_EQ(w.form.BoundsRect(), maximized);
  // Restoring from there (maximize button) gives the old bounds, no longer rolled up.
  w.sf->SetRolledUp(true);
  w.sf->RunObjectCommand(cmMaximize);
  EXPECT_FALSE(w.sf->Maximized);
  EXPECT_FALSE(w.sf->RolledUp);
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 400, 300));

  // A window that cannot be sized only rolls up from its caption.
  w.form.SetBorderStyle(bsSingle);
  w.DoubleClickCaption();
  EXPECT_TRUE(w.sf->RolledUp);
  EXPECT_FALSE(w.sf->Maximized);
}

TEST(bsSkinFormWindow, MinimizedFormsTileFromTheWorkAreasBottomLeftCorner) {
  TForm mainForm(nullptr);
  TForm* previousMain = Application()->MainForm();
  Application()->SetMainForm(&mainForm);
  TRect work;
  GetScreenArea(true, work);
  TProductWindow a(Bounds(100, 100, 400, 300));
  TProductWindow b(Bounds(150, 150, 400, 300));
  a.sf->SetSkinWindowState(wsMinimized);
  b.sf->SetSkinWindowState(wsMinimized);
  const int h = 145 - (140 - 24);
  EXPECT_EQ(a.form.BoundsRect(), Bounds(work.Left, work.Bottom - h, PW, h));
  EXPECT_EQ(b.form.BoundsRect(), Bounds(work.Left + PW, work.Bottom - h, PW, h));
  b.sf->SetSkinWindowState(wsNormal);
  EXPECT_EQ(b.form.BoundsRect(), Bounds(150, 150, 400, 300));

  // The main form minimizes the program instead and keeps its state.
  Application()->SetMainForm(&a.form);
  a.sf->SetSkinWindowState(wsNormal);
  a.sf->SetSkinWindowState(wsMinimized);
  EXPECT_EQ(a.sf->SkinWindowState(), wsNormal);
  EXPECT_TRUE(Application()->Minimized());
  Application()->Restore();
  Application()->SetMainForm(previousMain);
}

TEST(bsSkinFormWindow, MagneticEdgesSnapCloserThanMagneticSize) {
  TProductWindow w(Bounds(100, 100, 400, 300));
  w.sf->Magnetic = true;
  TRect work;
  GetScreenArea(true, work);
  struct Case {
    int left, top, expectLeft, expectTop;
  } cases[] = {
      {work.Left + 4, 200, work.Left, 200},
      {work.Left + 5, 200, work.Left + 5, 200},
      {200, work.Top - 4, 200, work.Top},
      {work.Right - 400 - 3, 200, work.Right - 400, 200},
      {work.Right - 400 + 5, 200, work.Right - 400 + 5, 200},
      {200, work.Bottom - 300 + 2, 200, work.Bottom - 300},
  };
  for (const Case& c : cases) {
    TRect r = Bounds(c.left, c.top, 1, 1);
    w.form.Perform(WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r, Bounds(c.expectLeft, c.expectTop, 400, 300)) << c.left << "," << c.top;
  }
}

TEST(bsSkinFormWindow, AlphaFadeInShowsEveryStepInATimerMessageOfItsOwn) {
  struct Case {
    bool blend, animation;
    int value;
    std::vector<int> alphas;  // after showing, then one per timer message
  } cases[] = {
      {true, false, 200, {0, 200}},
      {true, true, 200, {0}},
      {false, true, 200, {0}},
  };
  for (int a = 17; a < 200; a += 17) cases[1].alphas.push_back(a);
  cases[1].alphas.push_back(200);
  for (int a = 17; a <= 255; a += 17) cases[2].alphas.push_back(a);
  for (const Case& c : cases) {
    TProductWindow w(Bounds(100, 100, 400, 300), false);
    std::vector<int> alphas;
    w.sf->AlphaBlendValue = c.value;
    w.sf->AlphaBlend = c.blend;
    w.sf->AlphaBlendAnimation = c.animation;
    w.sf->OnAlphaChanged = [&](int a) { alphas.push_back(a); };
    w.form.Perform(WM_SHOWWINDOW, 1, 0);
    EXPECT_EQ(alphas, std::vector<int>{0});
    int messages = 0;
    while (TimerActive(&w.form, 1) && messages < 100) {
      const std::size_t before = alphas.size();
      w.form.Perform(WM_TIMER, 1, 0);
      ++messages;
      // One step per message (the last may also make the window opaque again).
      EXPECT_GE(alphas.size(), before + 1);
      EXPECT_LE(alphas.size(), before + 2);
    }
    EXPECT_FALSE(TimerActive(&w.form, 1));
    if (c.animation && !c.blend) {
      ASSERT_FALSE(alphas.empty());
      EXPECT_EQ(alphas.back(), 255);  // the layered style goes: fully opaque
      alphas.pop_back();
    }
    EXPECT_EQ(alphas, c.alphas) << c.blend << c.animation;
    EXPECT_EQ(messages, int(c.alphas.size()) - 1);
  }
}

TEST(bsSkinFormWindow, AWindowOpensOnTheWorkAreaOfItsMonitor) {
  TRect area;
  {
    TProductWindow probe(Bounds(100, 100, 400, 300), false);
    GetMonitorArea(&probe.form, true, area);
  }
  ASSERT_GT(area.Width(), 400);
  ASSERT_GT(area.Height(), 300);
  struct Case {
    const char* what;
    TRect designed, shown;
  } cases[] = {
      {"inside: kept", Bounds(area.Left + 10, area.Top + 20, 400, 300), Bounds(area.Left + 10, area.Top + 20, 400, 300)},
      {"past the right and bottom", Bounds(area.Right - 100, area.Bottom - 50, 400, 300),
       Bounds(area.Right - 400, area.Bottom - 300, 400, 300)},
      {"before the left and top", Bounds(area.Left - 250, area.Top - 40, 400, 300), Bounds(area.Left, area.Top, 400, 300)},
      {"larger than the area", Bounds(area.Left + 5, area.Top + 5, area.Width() + 200, area.Height() + 100),
       Bounds(area.Left, area.Top, area.Width(), area.Height())},
  };
  for (const Case& c : cases) {
    TProductWindow w(c.designed, false);
    w.form.Show();
    EXPECT_EQ(w.form.BoundsRect(), c.shown) << c.what;
  }
}

// A placer standing in for a compositor that places windows (Wayland): it records what it is
// asked, as the platform would ask QWindow.
struct TRecordingPlacer : TWindowPlacer {
  std::vector<std::string> calls;
  TRecordingPlacer() { SetWindowPlacer(this); }
  ~TRecordingPlacer() override { SetWindowPlacer(nullptr); }
  bool CompositorPlaces() const override { return true; }
  bool StartSystemMove(TForm*) override {
    calls.push_back("move");
    return true;
  }
  bool StartSystemResize(TForm*, int hit) override {
    calls.push_back("size " + std::to_string(hit));
    return true;
  }
  void ShowState(TForm*, TWindowState s) override {
    calls.push_back(s == wsMaximized ? "maximize" : s == wsMinimized ? "minimize" : "restore");
  }
};

TEST(bsSkinFormWindow, WhereTheCompositorPlacesWindowsMoveSizeAndStatesAreAskedOfIt) {
  EXPECT_TRUE(CompositorPlacesWindows("wayland"));
  EXPECT_TRUE(CompositorPlacesWindows("wayland-egl"));
  EXPECT_FALSE(CompositorPlacesWindows("xcb"));
  EXPECT_FALSE(CompositorPlacesWindows("offscreen"));
  EXPECT_FALSE(TForm(nullptr).CompositorPlaces());  // this test run's own platform

  TProductWindow w;
  TRecordingPlacer placer;
  ASSERT_TRUE(w.form.CompositorPlaces());
  auto send = [&](QEvent::Type t, TPoint p, Qt::MouseButtons held) {
    QPointF local(p.X, p.Y), global(w.form.Left() + p.X, w.form.Top() + p.Y);
    QMouseEvent e(t, local, global, t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w.form.Widget(), &e);
  };
  const TRect before = w.form.BoundsRect();
  // A caption drag: the press enters the loop, the first movement hands the move over.
  send(QEvent::MouseMove, Point(60, 10), Qt::NoButton);
  send(QEvent::MouseButtonPress, Point(60, 10), Qt::LeftButton);
  EXPECT_TRUE(w.sf->InSizeMove);
  EXPECT_TRUE(placer.calls.empty());
  send(QEvent::MouseMove, Point(70, 20), Qt::LeftButton);
  send(QEvent::MouseMove, Point(80, 30), Qt::LeftButton);
  EXPECT_EQ(placer.calls, std::vector<std::string>{"move"});
  EXPECT_EQ(w.form.BoundsRect(), before);  // the compositor moves it, not the program
  // The mouse back without the button: the loop is over.
  send(QEvent::MouseMove, Point(80, 30), Qt::NoButton);
  EXPECT_FALSE(w.sf->InSizeMove);
  EXPECT_FALSE(w.form.InSizeMoveLoop());

  // A click on the caption asks nothing; a double click maximizes through the compositor.
  placer.calls.clear();
  send(QEvent::MouseButtonPress, Point(60, 10), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Point(60, 10), Qt::NoButton);
  EXPECT_TRUE(placer.calls.empty());
  EXPECT_FALSE(w.form.InSizeMoveLoop());
  w.DoubleClickCaption();
  EXPECT_EQ(placer.calls, std::vector<std::string>{"maximize"});
  EXPECT_TRUE(w.sf->Maximized);
  w.DoubleClickCaption();
  EXPECT_EQ(placer.calls.back(), "restore");
  EXPECT_FALSE(w.sf->Maximized);

  // An edge drag hands the size over with its edge.
  placer.calls.clear();
  send(QEvent::MouseMove, Point(1, 150), Qt::NoButton);
  send(QEvent::MouseButtonPress, Point(1, 150), Qt::LeftButton);
  send(QEvent::MouseMove, Point(-5, 150), Qt::LeftButton);
  EXPECT_EQ(placer.calls, std::vector<std::string>{"size " + std::to_string(HTLEFT)});
  send(QEvent::MouseButtonRelease, Point(-5, 150), Qt::NoButton);
  EXPECT_FALSE(w.form.InSizeMoveLoop());
}

TEST(bsSkinFormWindow, TheMaximizeButtonRollsARolledUpWindowDownFirst) {
  TProductWindow w(Bounds(100, 100, 400, 300));
  w.sf->SetRolledUp(true);
  ASSERT_TRUE(w.sf->RolledUp);
  auto click = [&](const char* name) {
    const TPoint p = TProductWindow::Centre(w.Object(name)->ObjectRect);
    w.Hover(p);
    w.Press(p);
    w.Release(p);
  };
  click("maxbutton");
  EXPECT_TRUE(w.sf->Maximized);
  EXPECT_FALSE(w.sf->RolledUp);
  EXPECT_GT(w.form.Height(), w.sf->MinTrackHeight());
  // Rolling it up and down works from there, and the button restores the old bounds.
  w.sf->SetRolledUp(true);
  EXPECT_TRUE(w.sf->RolledUp);
  w.sf->SetRolledUp(false);
  EXPECT_FALSE(w.sf->RolledUp);
  click("maxbutton");
  EXPECT_FALSE(w.sf->Maximized);
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 400, 300));
}

TEST(bsSkinFormObjects, DeactivationClearsTheHotObject) {
  TProductWindow w(Bounds(100, 100, 400, 300));
  w.Hover(TProductWindow::Centre(w.Object("closebutton")->ObjectRect));
  ASSERT_EQ(w.sf->HotObject(), w.Index("closebutton"));
  w.form.Perform(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(w.sf->HotObject(), -1);
  // The left edge sizes again.
  EXPECT_EQ(w.sf->HitTestAt(0, 150), HTLEFT);
  // Back on the active form a click on a button acts.
  w.form.Perform(WM_ACTIVATE, WA_ACTIVE, 0);
  const TPoint max = TProductWindow::Centre(w.Object("maxbutton")->ObjectRect);
  w.Hover(max);
  w.Press(max);
  w.Release(max);
  EXPECT_TRUE(w.sf->Maximized);
  // The non-client deactivation clears it too.
  w.sf->SetSkinWindowState(wsNormal);
  w.Hover(TProductWindow::Centre(w.Object("closebutton")->ObjectRect));
  ASSERT_GE(w.sf->HotObject(), 0);
  w.form.Perform(WM_NCACTIVATE, 0, 0);
  EXPECT_EQ(w.sf->HotObject(), -1);
}

TEST(bsSkinFormObjects, AnObjectRepaintedOnAnInactiveFormCarriesTheInactiveEffect) {
  TProductWindow w(Bounds(100, 100, 400, 300), false);
  ASSERT_FALSE(w.sf->IsFormActive());
  w.data->AutoRenderingInactiveImage = true;
  w.data->InactiveEffect = ieInvert;
  w.sf->InvalidateGeometry();
  w.form.RedrawFrame();
  auto* close = w.Object("closebutton");
  const TRect r = close->ObjectRect;
  std::vector<TColor> painted;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) painted.push_back(w.form.FrameImage().Pixel(x, y));
  // Repainted alone (as a morph step does), the object looks as in the whole frame.
  w.sf->RedrawObject(close);
  std::vector<TColor> alone;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) alone.push_back(w.form.FrameImage().Pixel(x, y));
  EXPECT_EQ(alone, painted);
}

TEST(bsSkinFormObjects, DefaultButtonsWithoutASkinLightUpAndRunTheirCommands) {
  TForm form(nullptr);
  form.SetBounds(100, 100, 300, 200);
  auto* sf = new TbsSkinForm(&form);
  form.Show();
  form.Widget()->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(sf->IsFormActive());
  form.RedrawFrame();
  ASSERT_EQ(sf->FrameObjects.size(), 6u);
  TbsActiveSkinObject* max = sf->FrameObjects[1].get();
  ASSERT_EQ(max->IDName, "maxbutton");
  const TRect r = max->ObjectRect;
  EXPECT_EQ(r.Width(), 17);
  EXPECT_EQ(form.FrameImage().Pixel(r.Left, r.Top), ColorToRGB(clBtnFace));
  sf->TestHotObject(r.Left + 8, r.Top + 8, true);
  EXPECT_EQ(form.FrameImage().Pixel(r.Left, r.Top), ColorToRGB(clNavy));
  EXPECT_EQ(form.FrameImage().Pixel(r.Left + 1, r.Top + 1), TColor(0x00D2BDB6));
  const LPARAM at = MakeLParam(100 + r.Left + 8, 100 + r.Top + 8);
  form.Perform(WM_NCLBUTTONDOWN, HTOBJECT, at);
  EXPECT_EQ(form.FrameImage().Pixel(r.Left + 1, r.Top + 1), TColor(0x00B59385));
  form.Perform(WM_NCLBUTTONUP, HTOBJECT, at);
  EXPECT_TRUE(sf->Maximized);
  // With ShowIcon the system-menu button shows the small icon.
  sf->SetShowIcon(true);
  form.RedrawFrame();
  const TbsActiveSkinObject* sys = sf->FrameObjects[4].get();
  ASSERT_EQ(sys->IDName, "sysmenubutton");
  const TBitmap& icon = sf->SmallIcon();
  ASSERT_FALSE(icon.Empty());
  EXPECT_EQ(form.FrameImage().Pixel(sys->ObjectRect.Left + 3, sys->ObjectRect.Top + 3), icon.Pixel(3, 3));
  form.Hide();
}

TEST(bsSkinFormObjects, AButtonWithAMenuStaysPressedUntilTheMenusClose) {
  TProductWindow w;
  auto* min = w.Object("minbutton");
  TComponent menu(nullptr);
  min->AttachedMenu = &menu;
  const TPoint in = TProductWindow::Centre(min->ObjectRect);
  w.Hover(in);
  w.Press(in);
  w.Release(in);
  EXPECT_TRUE(min->Pressed);
  w.form.Perform(WM_SKINMENU_CLOSED, 0, 0);
  EXPECT_FALSE(min->Pressed);
}

TEST(bsSkinFormWindow, FormCursorOverCaptionAndFrameButNotOnTheSizingEdges) {
  TForm form(nullptr);
  int seen = -1;
  form.WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SETCURSOR) seen = LoWord(m.LParam);
    static_cast<TControl&>(form).WndProc(m);
  };
  auto* sf = new TbsSkinForm(&form);
  struct Case {
    bool useFormCursor;
    int hit, passedOn;
  } cases[] = {
      {true, HTCAPTION, HTCLIENT}, {true, HTOBJECT, HTCLIENT},     {true, HTLEFT, HTLEFT},
      {true, HTBOTTOMRIGHT, HTBOTTOMRIGHT}, {true, HTCLIENT, HTCLIENT}, {false, HTCAPTION, HTCAPTION},
  };
  for (const Case& c : cases) {
    sf->UseFormCursorInNCArea = c.useFormCursor;
    form.Perform(WM_SETCURSOR, 0, MakeLParam(c.hit, int(WM_MOUSEMOVE)));
    EXPECT_EQ(seen, c.passedOn) << c.hit;
  }
}

TEST(bsSkinFormObjects, ButtonsOfTheActivePicturesArePlacedInTheCaptionRect) {
  TProductWindow w(Bounds(100, 100, 400, 300), false);
  w.data->CaptionRect = Rect(20, 2, 140, 22);  // scaled: right edge 380
  w.data->ButtonsOffset = 2;
  for (const char* n : {"closebutton", "maxbutton", "minbutton", "rollupbutton", "sysmenubutton"})
    w.Description(n)->SkinRectInAPicture = true;
  w.sf->BuildFrameObjects();
  w.sf->Geometry();
  auto rect = [&](const char* n) { return w.Object(n)->ObjectRect; };
  // From the right edge: close, maximize, minimize, roll-up; the system menu at the left,
  // centred in the caption's height; the caption between them.
  EXPECT_EQ(rect("closebutton"), Rect(363, 2, 380, 19));
  EXPECT_EQ(rect("maxbutton"), Rect(346, 2, 361, 17));
  EXPECT_EQ(rect("minbutton"), Rect(329, 2, 344, 17));
  EXPECT_EQ(rect("rollupbutton"), Rect(312, 2, 327, 17));
  EXPECT_EQ(rect("sysmenubutton"), Rect(20, 6, 33, 19));
  const TRect caption = w.Object<TbsSkinCaptionObject>("caption1")->ObjectRect;
  EXPECT_EQ(caption.Left, 33);
  EXPECT_EQ(caption.Right, 312);
  // A hidden button leaves no gap.
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biRollUp);
  w.sf->Geometry();
  EXPECT_EQ(rect("minbutton"), Rect(346, 2, 361, 17));

  // Left-aligned: one row from the left, the system menu last.
  w.data->ButtonsInLeft = true;
  w.sf->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
  w.sf->Geometry();
  EXPECT_EQ(rect("closebutton"), Rect(20, 2, 37, 19));
  EXPECT_EQ(rect("maxbutton"), Rect(39, 2, 54, 17));
  EXPECT_EQ(rect("rollupbutton"), Rect(73, 2, 88, 17));
  EXPECT_EQ(rect("sysmenubutton"), Rect(90, 2, 103, 15));
  EXPECT_EQ(w.Object<TbsSkinCaptionObject>("caption1")->ObjectRect.Left, 107);
}

TEST(bsSkinFormWindow, AShownAlphaBlendedWindowTakesItsValueAtTheFirstTimerTick) {
  TTestClock clock;
  TProductWindow w(Bounds(100, 100, 400, 300), false);
  std::vector<int> alphas;
  w.sf->AlphaBlend = true;
  w.sf->AlphaBlendValue = 200;
  w.sf->OnAlphaChanged = [&](int a) { alphas.push_back(a); };
  w.form.Show();
  for (int i = 0; i < 200 && TimerActive(&w.form, 1); ++i) clock.AdvanceToNextTimer();
  EXPECT_EQ(alphas, (std::vector<int>{0, 200}));
  EXPECT_NEAR(w.form.Widget()->windowOpacity(), 200 / 255.0, 0.01);
  // Switching alpha blending off makes the window opaque.
  w.sf->SetAlphaBlend(false);
  EXPECT_EQ(alphas.back(), 255);
}

// What a compositor that sizes the window does to it: each size it gives comes as a resize of the
// window, told by WM_SIZING first (so the skinned frame follows), and at the release it gives the
// pointer back: the window entered again ends the loop.
TEST(bsSkinFormWindow, TheCompositorsSizesReachTheFrameAndThePointerGivenBackEndsTheLoop) {
  TProductWindow w;
  TRecordingPlacer placer;
  std::vector<unsigned> seen;
  const TWndMethod previous = w.form.WindowProc;
  w.form.WindowProc = [&seen, previous](TMessage& m) {
    if (m.Msg == WM_SIZING || m.Msg == WM_SIZE || m.Msg == WM_EXITSIZEMOVE) seen.push_back(m.Msg);
    previous(m);
  };
  auto send = [&](QEvent::Type t, TPoint p, Qt::MouseButtons held) {
    QPointF local(p.X, p.Y), global(w.form.Left() + p.X, w.form.Top() + p.Y);
    QMouseEvent e(t, local, global, t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w.form.Widget(), &e);
  };
  send(QEvent::MouseMove, Point(399, 150), Qt::NoButton);
  send(QEvent::MouseButtonPress, Point(399, 150), Qt::LeftButton);
  send(QEvent::MouseMove, Point(405, 150), Qt::LeftButton);
  ASSERT_EQ(placer.calls, std::vector<std::string>{"size " + std::to_string(HTRIGHT)});
  w.form.Widget()->resize(480, 300);
  QApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<unsigned>{WM_SIZING, WM_SIZE}));
  EXPECT_EQ(w.sf->Geometry().Width(), 480);
  EXPECT_EQ(w.sf->HitTestAt(479, 150), HTRIGHT);
  EXPECT_TRUE(w.form.InSizeMoveLoop());
  QEnterEvent enter(QPointF(479, 150), QPointF(479, 150), QPointF(w.form.Left() + 479, w.form.Top() + 150));
  QApplication::sendEvent(w.form.Widget(), &enter);
  EXPECT_FALSE(w.form.InSizeMoveLoop());
  EXPECT_EQ(seen.back(), WM_EXITSIZEMOVE);
}
