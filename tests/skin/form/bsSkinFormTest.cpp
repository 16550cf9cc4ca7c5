// The skinned form: frame geometry and client area, skinned and default frame pixels, the window
// region from a mask, hit codes, message handling, skin changes and sizing through the platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "Forms.h"
#include "Graphics.h"
#include "TestSupport.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsUtils.h"

namespace {

// The test skin's frame picture: 40 x 30, every pixel a colour of its own.
constexpr int PW = 40, PH = 30;
TColor PicturePixel(int x, int y) { return RGB(x * 6, y * 8, 200); }
// The same with the middle pieces even along their edge, as skins draw them: the top and bottom
// middles (columns 10 to 29) change only downwards, the left and right ones (rows 8 to 25) only
// across. Tiles then line up whatever their phase.
TColor EvenPixel(int x, int y) {
  if (x >= 10 && x < 30 && (y < 8 || y >= 26)) return RGB(100, y * 8, 50);
  if (y >= 8 && y < 26 && (x < 4 || x >= 36)) return RGB(x * 6, 150, 50);
  return PicturePixel(x, y);
}

struct TSkinOptions {
  bool mask = false;
  std::string formInfo;  // extra [FORMINFO] lines
  bool inactivePicture = false;
  TRect client = Rect(4, 8, 36, 26);
  bool even = false;  // middle pieces even along their edge (EvenPixel)
};

// Packs a skin (INI written here, pictures drawn here) into a stored skin.
std::unique_ptr<TbsCompressedStoredSkin> MakeSkin(const TSkinOptions& o) {
  const std::string dir = MakeTempDir("skinform");
  auto picture = [&](const char* name, auto pixel) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(PW, PH);
    for (int y = 0; y < PH; ++y)
      for (int x = 0; x < PW; ++x) b.SetPixel(x, y, pixel(x, y));
    b.SaveToFile(dir + "/" + name);
  };
  if (o.even) picture("main.bmp", EvenPixel);
  else picture("main.bmp", PicturePixel);
  // Mask: black, with the two top corners cut off (2 x 2 white pixels each).
  picture("mask.bmp", [](int x, int y) { return (y < 2 && (x < 2 || x >= PW - 2)) ? clWhite : clBlack; });
  picture("inactive.bmp", [](int, int) { return clGreen; });
  std::ofstream ini(dir + "/SKIN.INI", std::ios::binary);
  ini << "[VERSION]\r\nskinname=Test\r\n"
      << "[PICTURES]\r\npicture=main.bmp\r\n" << (o.mask ? "mask=mask.bmp\r\n" : "")
      << (o.inactivePicture ? "inactivepicture=inactive.bmp\r\n" : "") << "activepicturescount=0\r\n"
      << "[FORMINFO]\r\nlefttoppoint=10,8\r\nrighttoppoint=30,8\r\nleftbottompoint=10,26\r\n"
      << "rightbottompoint=30,26\r\n"
      << "clientrect=" << o.client.Left << "," << o.client.Top << "," << o.client.Right << "," << o.client.Bottom
      << "\r\nbgpictureindex=-1\r\nborderwidth=3\r\n"
      << "hittestlefttoppoint=6,6\r\nhittestrighttoppoint=34,6\r\nhittestleftbottompoint=6,24\r\n"
      << "hittestrightbottompoint=34,24\r\n"
      << (o.mask ? "maskrectarea=4,8,36,26\r\n" : "") << o.formInfo
      << "[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=0\r\n";
  ini.close();
  auto skin = std::make_unique<TbsCompressedStoredSkin>(nullptr);
  skin->PackFromIniFile(dir + "/SKIN.INI");
  return skin;
}

// A form with a skinned form on it and a data set holding the given skin (none: no skin).
struct TSkinnedWindow {
  std::vector<unsigned> previous;  // messages that reached the form's own handler
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  std::unique_ptr<TbsCompressedStoredSkin> stored;

  explicit TSkinnedWindow(const TSkinOptions* skin, TRect bounds = Bounds(100, 50, PW, PH)) {
    form.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    form.WindowProc = [this](TMessage& m) {
      previous.push_back(m.Msg);
      static_cast<TControl&>(form).WndProc(m);
    };
    sf = new TbsSkinForm(&form);
    data = new TbsSkinData(&form);
    sf->SetSkinData(data);
    if (skin) Load(*skin);
    // Placed after the skin: a window is never smaller than its minimum tracking size.
    form.SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  void Load(const TSkinOptions& skin) {
    stored = MakeSkin(skin);
    data->LoadCompressedStoredSkin(stored.get());
  }
  // The frame as the last WM_NCPAINT drew it.
  TColor Frame(int x, int y) {
    if (form.FrameImage().Width() < form.Width() || form.FrameImage().Height() < form.Height()) form.RedrawFrame();
    return form.FrameImage().Pixel(x, y);
  }
};

TColor Sys(TColor c) { return ColorToRGB(c); }

}  // namespace

TEST(bsSkinForm, ClientInsetsStayTheFrameThicknessAtEverySize) {
  TSkinOptions o;
  TSkinnedWindow w(&o);
  ASSERT_TRUE(w.sf->Skinned());
  // Client insets: CL.left, CL.top, PW - CL.right, PH - CL.bottom = 4, 8, 4, 4.
  for (auto [width, height] : {std::pair{40, 30}, {41, 31}, {300, 200}, {1920, 1080}}) {
    EXPECT_EQ(w.sf->ClientRectForSize(width, height), Rect(4, 8, width - 4, height - 4)) << width;
    w.form.SetBounds(0, 0, width, height);
    EXPECT_EQ(w.form.WindowClientRect(), Rect(4, 8, width - 4, height - 4)) << width;
  }
  // Smaller than the frame: empty, never negative.
  EXPECT_EQ(w.sf->ClientRectForSize(6, 10), Rect(4, 8, 4, 8));
  EXPECT_EQ(w.sf->ClientRectForSize(0, 0), Rect(4, 8, 4, 8));

  // Without a skin the default frame: 3 pixels, the caption 19 (15 for tool windows) + 3.
  TSkinnedWindow plain(nullptr, Bounds(0, 0, 200, 100));
  EXPECT_FALSE(plain.sf->Skinned());
  EXPECT_EQ(plain.form.WindowClientRect(), Rect(3, 22, 197, 97));
  EXPECT_EQ(plain.sf->MinTrackWidth(), 120);
  EXPECT_EQ(plain.sf->MinTrackHeight(), 25);
  plain.form.SetBorderStyle(bsToolWindow);
  EXPECT_EQ(plain.form.WindowClientRect(), Rect(3, 18, 197, 97));
  EXPECT_EQ(plain.sf->MinTrackHeight(), 21);
  // Border style none: the whole window is client, there is no frame and no region.
  plain.form.SetBorderStyle(bsNone);
  EXPECT_EQ(plain.form.WindowClientRect(), Rect(0, 0, 200, 100));
}

TEST(bsSkinForm, SkinnedFrameShowsThePictureAndRepeatsOrStretchesOnlyBetweenTheCorners) {
  TSkinOptions even;
  even.even = true;
  TSkinnedWindow we(&even);
  ASSERT_EQ(we.form.Width(), PW);
  // The picture's own size: every frame pixel is the picture's.
  for (int y = 0; y < PH; ++y)
    for (int x = 0; x < PW; ++x)
      if (!PtInRect(Rect(4, 8, 36, 26), Point(x, y))) ASSERT_EQ(we.Frame(x, y), EvenPixel(x, y)) << x << "," << y;

  TSkinOptions o;
  // A new skin at the same size is drawn from its own picture, unchanged even where its middle
  // pieces vary along the edge.
  we.Load(o);
  EXPECT_EQ(we.form.Width(), PW);
  for (int y = 0; y < PH; ++y)
    for (int x = 0; x < PW; ++x)
      if (!PtInRect(Rect(4, 8, 36, 26), Point(x, y))) ASSERT_EQ(we.Frame(x, y), PicturePixel(x, y)) << x << "," << y;
  TSkinnedWindow w(&o);

  // Wider and taller (+60, +40): corner blocks stay at their corners, the middle repeats with
  // the width of the part between the corner points (20 pixels).
  w.form.SetBounds(0, 0, 100, 70);
  for (int y : {0, 5}) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(w.Frame(x, y), PicturePixel(x, y));
    for (int x = 90; x < 100; ++x) EXPECT_EQ(w.Frame(x, y), PicturePixel(x - 60, y));
    for (int x = 10; x < 70; ++x) EXPECT_EQ(w.Frame(x, y), w.Frame(x + 20, y)) << x;
    for (int x = 10; x < 90; ++x) {
      const int r = GetRValue(w.Frame(x, y)) / 6;
      EXPECT_TRUE(r >= 10 && r < 30) << x;  // from the middle columns only
    }
  }
  for (int x = 0; x < 4; ++x) {  // bottom-left corner block moved down by 40
    EXPECT_EQ(w.Frame(x, 69), PicturePixel(x, 29));
    EXPECT_EQ(w.Frame(x, 28 + 40), PicturePixel(x, 28));
  }
  // Left edge: rows between the corner points repeat every 18 rows.
  for (int y = 8; y < 40; ++y) EXPECT_EQ(w.Frame(1, y), w.Frame(1, y + 18)) << y;

  // With "topstretch" the top middle stretches instead: no repetition, first and last middle
  // columns come from the first and last middle columns of the picture.
  TSkinOptions s;
  s.formInfo = "topstretch=1\r\n";
  TSkinnedWindow ws(&s, Bounds(0, 0, 100, 70));
  EXPECT_EQ(ws.Frame(10, 2), PicturePixel(10, 2));
  EXPECT_EQ(ws.Frame(89, 2), PicturePixel(29, 2));
  EXPECT_NE(ws.Frame(12, 2), ws.Frame(32, 2));
  EXPECT_EQ(ws.Frame(95, 2), PicturePixel(35, 2));
}

TEST(bsSkinForm, InactiveWindowShowsTheInactivePictureOrEffect) {
  // The test forms are never activated: the inactive look applies.
  TSkinOptions invert;
  invert.formInfo = "autorenderinginactiveimage=1\r\ninactiveeffect=ieinvert\r\n";
  TSkinnedWindow w(&invert);
  ASSERT_FALSE(w.sf->IsFormActive());
  const TColor c = PicturePixel(2, 2);
  EXPECT_EQ(w.Frame(2, 2), RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));

  TSkinOptions plain;  // no automatic rendering: the picture as it is
  TSkinnedWindow p(&plain);
  EXPECT_EQ(p.Frame(2, 2), c);

  TSkinOptions pic;  // an inactive picture replaces the frame picture
  pic.inactivePicture = true;
  TSkinnedWindow q(&pic);
  EXPECT_EQ(q.Frame(2, 2), clGreen);
}

TEST(bsSkinForm, MaskGivesTheWindowRegionAndSwitchingSkinsOrBorderStyleRemovesIt) {
  TSkinOptions masked;
  masked.mask = true;
  TSkinnedWindow w(&masked, Bounds(0, 0, 90, 50));
  ASSERT_TRUE(w.sf->HasWindowRegion());
  // The whole window but the 2 x 2 top corners.
  TRegion expected = TRegion(Rect(0, 0, 90, 50)).Subtracted(TRegion(Rect(0, 0, 2, 2))).Subtracted(TRegion(Rect(88, 0, 90, 2)));
  EXPECT_EQ(w.form.WindowRgn(), expected);
  w.form.SetBounds(0, 0, 120, 60);
  EXPECT_EQ(w.form.WindowRgn(),
            TRegion(Rect(0, 0, 120, 60)).Subtracted(TRegion(Rect(0, 0, 2, 2))).Subtracted(TRegion(Rect(118, 0, 120, 2))));
  EXPECT_TRUE(w.sf->IsInsideMask(60, 0));
  EXPECT_FALSE(w.sf->IsInsideMask(0, 0));
  EXPECT_FALSE(w.sf->IsInsideMask(119, 1));

  // A skin without a mask: no region.
  TSkinOptions plain;
  w.Load(plain);
  EXPECT_FALSE(w.sf->HasWindowRegion());
  EXPECT_FALSE(w.form.HasWindowRgn());

  // Border style none: no region, no frame.
  w.Load(masked);
  ASSERT_TRUE(w.form.HasWindowRgn());
  w.form.SetBorderStyle(bsNone);
  w.sf->BuildWindowRegion();
  EXPECT_FALSE(w.form.HasWindowRgn());
  EXPECT_EQ(w.form.WindowClientRect(), Rect(0, 0, 120, 60));

  // No skin at all: default frame, no region.
  w.form.SetBorderStyle(bsSizeable);
  w.Load(masked);
  ASSERT_TRUE(w.form.HasWindowRgn());
  w.sf->SetSkinData(nullptr);
  EXPECT_FALSE(w.form.HasWindowRgn());
  EXPECT_EQ(w.form.WindowClientRect(), Rect(3, 22, 117, 57));
}

TEST(bsSkinForm, HitCodesOfTheSkinnedFrame) {
  TSkinOptions o;  // borderwidth 3; hit-test points (6,6) (34,6) (6,24) (34,24)
  TSkinnedWindow w(&o, Bounds(0, 0, 100, 70));
  struct Case {
    int x, y, code;
  } cases[] = {
      {0, 0, HTTOPLEFT},     {6, 2, HTTOPLEFT},    {7, 2, HTTOP},         {99, 0, HTTOPRIGHT},
      {94, 2, HTTOPRIGHT},   {93, 2, HTTOP},       {0, 69, HTBOTTOMLEFT}, {99, 69, HTBOTTOMRIGHT},
      {50, 0, HTTOP},        {50, 2, HTTOP},       {50, 3, HTOBJECT},     {50, 67, HTBOTTOM},
      {50, 66, HTOBJECT},    {0, 35, HTLEFT},      {2, 35, HTLEFT},       {3, 35, HTOBJECT},
      {97, 35, HTRIGHT},     {95, 35, HTCLIENT},    {96, 35, HTOBJECT},   {50, 30, HTCLIENT},    {4, 8, HTCLIENT},
      {95, 65, HTCLIENT},    {96, 66, HTOBJECT},   {1, 64, HTBOTTOMLEFT}, {1, 63, HTLEFT},
  };
  for (const Case& c : cases) EXPECT_EQ(w.sf->HitTestAt(c.x, c.y), c.code) << c.x << "," << c.y;
  // Through the platform: screen points.
  w.form.SetBounds(200, 100, 100, 70);
  EXPECT_EQ(w.form.Perform(WM_NCHITTEST, 0, MakeLParam(200, 100)), HTTOPLEFT);
  EXPECT_EQ(w.form.Perform(WM_NCHITTEST, 0, MakeLParam(250, 130)), HTCLIENT);
  // A window that cannot be sized has no edges.
  w.form.SetBorderStyle(bsSingle);
  EXPECT_EQ(w.sf->HitTestAt(0, 0), HTOBJECT);
  EXPECT_EQ(w.sf->HitTestAt(50, 30), HTCLIENT);
}

TEST(bsSkinForm, HitCodesOfTheDefaultFrame) {
  TSkinnedWindow w(nullptr, Bounds(0, 0, 200, 100));
  // The caption band without its buttons.
  w.sf->HideCaptionButtons = true;
  w.sf->SetBorderIcons(w.sf->BorderIcons());
  struct Case {
    int x, y, code;
  } cases[] = {
      {0, 0, HTTOPLEFT},      {2, 2, HTTOPLEFT},     {199, 0, HTTOPRIGHT}, {198, 2, HTTOPRIGHT},
      {0, 99, HTBOTTOMLEFT},  {199, 98, HTBOTTOMRIGHT}, {2, 50, HTLEFT},  {3, 50, HTCLIENT},
      {50, 2, HTTOP},         {50, 3, HTCAPTION},    {196, 10, HTCAPTION}, {197, 10, HTOBJECT},
      {198, 50, HTRIGHT},     {197, 50, HTOBJECT},   {50, 98, HTBOTTOM},   {50, 97, HTOBJECT},
      {50, 19, HTOBJECT},     {50, 22, HTCLIENT},    {196, 96, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(w.sf->HitTestAt(c.x, c.y), c.code) << c.x << "," << c.y;
  w.form.SetBorderStyle(bsDialog);
  EXPECT_EQ(w.sf->HitTestAt(0, 0), HTOBJECT);
  EXPECT_EQ(w.sf->HitTestAt(50, 10), HTCAPTION);
}

TEST(bsSkinForm, DefaultFrameBevelsCaptionBandDecorationAndTruncatedCaption) {
  TSkinnedWindow w(nullptr, Bounds(0, 0, 200, 100));
  w.sf->HideCaptionButtons = true;
  w.sf->SetBorderIcons(w.sf->BorderIcons());
  // Three bevels from the window rectangle inwards.
  EXPECT_EQ(w.Frame(0, 0), Sys(cl3DLight));
  EXPECT_EQ(w.Frame(0, 98), Sys(cl3DLight));
  EXPECT_EQ(w.Frame(199, 0), Sys(cl3DDkShadow));
  EXPECT_EQ(w.Frame(199, 99), Sys(cl3DDkShadow));
  EXPECT_EQ(w.Frame(1, 1), Sys(clBtnHighlight));
  EXPECT_EQ(w.Frame(198, 98), Sys(clBtnShadow));
  EXPECT_EQ(w.Frame(2, 2), Sys(clBtnFace));
  EXPECT_EQ(w.Frame(197, 97), Sys(clBtnFace));
  // Empty caption: decoration lines across the band, alternating from y = 3 + 2.
  EXPECT_EQ(w.Frame(100, 4), Sys(clBtnFace));
  for (int y = 5; y < 5 + 14; ++y) EXPECT_EQ(w.Frame(100, y), Sys(y % 2 ? clBtnHighlight : clBtnShadow)) << y;
  EXPECT_EQ(w.Frame(100, 19), Sys(clBtnFace));
  EXPECT_EQ(w.Frame(5, 5), Sys(clBtnHighlight));
  EXPECT_EQ(w.Frame(4, 5), Sys(clBtnFace));
  EXPECT_EQ(w.Frame(193, 5), Sys(clBtnHighlight));
  EXPECT_EQ(w.Frame(194, 5), Sys(clBtnFace));

  // A caption cuts a plain band, centred, text width + 5 wide, through the lines. A caption too
  // long for the band is shortened with "...".
  for (std::string caption : {std::string("Frame"), std::string(80, 'W')}) {
    w.form.SetCaption(caption);
    TBitmap probe;
    probe.SetSize(10, 10);
    probe.Canvas()->Font = w.sf->DefInActiveCaptionFont();
    std::string shown = caption;
    const int bw = 194, L = 0, R = bw - 197;
    TruncateTextToWidth(probe.Canvas(), shown, bw - L - R);
    if (caption.size() > 10) EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    const int tw = probe.Canvas()->TextWidth(shown);
    const int x = (bw - L - R) / 2 + L - (tw + 5) / 2;
    int first = -1, last = -1;
    for (int i = 5; i < 194; ++i)
      if (w.Frame(i, 5) == Sys(clBtnFace)) {
        if (first < 0) first = i;
        last = i;
      }
    EXPECT_EQ(first, std::max(5, 3 + x)) << caption;
    EXPECT_EQ(last, std::min(193, 3 + x + tw + 4)) << caption;
  }
}

TEST(bsSkinForm, ClientBackgroundTilesTheClientPartOfThePicture) {
  TSkinOptions o;
  TSkinnedWindow w(&o, Bounds(0, 0, 100, 70));
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(w.form.ClientWidth(), w.form.ClientHeight());
  w.form.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b.Canvas()), 0);
  EXPECT_EQ(b.Pixel(0, 0), PicturePixel(4, 8));
  EXPECT_EQ(b.Pixel(32, 0), PicturePixel(4, 8));  // the tile is 32 x 18
  EXPECT_EQ(b.Pixel(33, 19), PicturePixel(5, 9));
  // A logo is drawn centred on top.
  w.sf->LogoBitMap.SetPixelFormat(pf24bit);
  w.sf->LogoBitMap.SetSize(10, 6);
  w.sf->LogoBitMap.Canvas()->Brush.Color = clRed;
  w.sf->LogoBitMap.Canvas()->FillRect(Rect(0, 0, 10, 6));
  w.form.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b.Canvas()), 0);
  const int lx = w.form.ClientWidth() / 2 - 5, ly = w.form.ClientHeight() / 2 - 3;
  EXPECT_EQ(b.Pixel(lx, ly), clRed);
  EXPECT_EQ(b.Pixel(lx + 9, ly + 5), clRed);
  EXPECT_EQ(b.Pixel(lx - 1, ly), PicturePixel(4 + (lx - 1) % 32, 8 + ly % 18));
  // An empty client rect in the skin: plain button face, no logo.
  TSkinOptions none;
  none.client = Rect(0, 0, 0, 0);
  w.Load(none);
  w.form.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(b.Canvas()), 0);
  EXPECT_EQ(b.Pixel(0, 0), Sys(clBtnFace));
  EXPECT_EQ(b.Pixel(b.Width() / 2, b.Height() / 2), Sys(clBtnFace));
}

TEST(bsSkinForm, MessageHandlingAndSkinChanges) {
  TSkinOptions o;
  TSkinnedWindow w(&o, Bounds(0, 0, 100, 70));
  // A plain form answers the non-client activation itself.
  w.previous.clear();
  EXPECT_EQ(w.form.Perform(WM_NCACTIVATE, 1, 0), 1);
  EXPECT_EQ(std::count(w.previous.begin(), w.previous.end(), unsigned(WM_NCACTIVATE)), 0);
  // The client area and the hit test are the component's; size messages reach the form too.
  w.form.SetBounds(0, 0, 110, 70);
  EXPECT_EQ(std::count(w.previous.begin(), w.previous.end(), unsigned(WM_NCCALCSIZE)), 0);
  EXPECT_GE(std::count(w.previous.begin(), w.previous.end(), unsigned(WM_SIZE)), 1);

  // ClientWidth forced to 200: it holds after every skin change, whatever the frame.
  int changes = 0;
  w.sf->OnChangeSkinData = [&](TComponent*) { ++changes; };
  w.sf->ClientWidth = 200;
  w.Load(o);
  EXPECT_EQ(w.form.ClientWidth(), 200);
  TSkinOptions thick;
  thick.client = Rect(9, 12, 31, 20);
  w.Load(thick);
  EXPECT_EQ(w.form.ClientWidth(), 200);
  EXPECT_EQ(w.form.WindowClientRect().Left, 9);
  w.sf->SetSkinData(nullptr);
  EXPECT_EQ(w.form.ClientWidth(), 200);
  EXPECT_EQ(changes, 3);

  // A change broadcast for another data set leaves the form alone.
  w.sf->SetSkinData(w.data);
  ASSERT_TRUE(w.sf->Skinned());
  changes = 0;
  const TRect client = w.form.WindowClientRect();
  TbsSkinData other(nullptr);
  auto otherSkin = MakeSkin(o);
  other.LoadCompressedStoredSkin(otherSkin.get());
  EXPECT_TRUE(w.sf->Skinned());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(w.form.WindowClientRect(), client);

  // OnActivate / OnDeActivate fire on every activation refresh.
  int deactivations = 0;
  w.sf->OnDeActivate = [&](TComponent*) { ++deactivations; };
  w.form.Perform(WM_NCACTIVATE, 0, 0);
  EXPECT_EQ(deactivations, 1);
  w.Load(o);
  EXPECT_EQ(deactivations, 2);
  EXPECT_FALSE(w.sf->NCActive);

  // The alpha fade's timer message reaches the form's own handler afterwards.
  w.sf->AlphaBlend = true;
  w.previous.clear();
  w.form.Perform(WM_TIMER, 1, 0);
  EXPECT_EQ(std::count(w.previous.begin(), w.previous.end(), unsigned(WM_TIMER)), 1);

  // Detaching on destruction gives the form its own handler back.
  delete w.sf;
  w.sf = nullptr;
  w.previous.clear();
  w.form.Perform(WM_NCACTIVATE, 1, 0);
  ASSERT_FALSE(w.previous.empty());
  EXPECT_EQ(w.previous.front(), unsigned(WM_NCACTIVATE));
}

// At device pixel ratios other than 1 the default frame is composed in device pixels: each pixel
// of the frame at one pixel per pixel covers the device pixels between its scaled edges (whole
// ratios repeat it; at 1.5 the bevels stay one colour each, 2, 1 and 2 device pixels wide), the
// caption text is drawn at the device's resolution, and a click where a button shows hits it.
TEST(bsSkinForm, DefaultFrameAtDevicePixelRatiosIsComposedInDevicePixels) {
  for (double ratio : {2.0, 1.5}) {
    SCOPED_TRACE(ratio);
    auto at = [ratio](int v) { return int(std::lround(v * ratio)); };
    TSkinnedWindow w(nullptr, Bounds(0, 0, 200, 100));
    w.form.Show();  // active: its buttons follow the mouse
    w.form.Widget()->activateWindow();
    QApplication::processEvents();
    w.form.SetDevicePixelRatio(ratio);
    w.form.SetCaption("");
    w.form.RedrawFrame();
    ASSERT_EQ(w.form.DeviceFrameRatio(), ratio);
    const TBitmap plain = w.form.DeviceFrame();
    ASSERT_EQ(plain.Width(), at(200));
    ASSERT_EQ(plain.Height(), at(100));
    // Without text, every device pixel is the pixel at one pixel per pixel whose scaled square
    // holds it: nothing blended, nothing shifted.
    const TRect client = w.form.WindowClientRect();
    int differing = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        if (PtInRect(client, Point(x, y))) continue;
        for (int dy = at(y); dy < at(y + 1); ++dy)
          for (int dx = at(x); dx < at(x + 1); ++dx)
            if (plain.Pixel(dx, dy) != w.Frame(x, y)) ++differing;
      }
    EXPECT_EQ(differing, 0);
    // The left bevels, from the edge inwards, at mid height.
    const int mid = at(50);
    const TColor bevels[] = {Sys(cl3DLight), Sys(clBtnHighlight), Sys(clBtnFace)};
    for (int i = 0; i < 3; ++i)
      for (int dx = at(i); dx < at(i + 1); ++dx) EXPECT_EQ(plain.Pixel(dx, mid), bevels[i]) << dx;
    // The close button, drawn at the scaled place of its rectangle, takes a click there.
    const TRect r = w.sf->FrameObjects.front()->ObjectRect;  // close runs first from the right
    ASSERT_EQ(w.sf->FrameObjects.front()->IDName, "closebutton");
    const TRect dr = Rect(at(r.Left), at(r.Top), at(r.Right), at(r.Bottom));
    int glyph = 0;
    for (int y = dr.Top; y < dr.Bottom; ++y)
      for (int x = dr.Left; x < dr.Right; ++x) glyph += plain.Pixel(x, y) == Sys(clBtnText);
    EXPECT_GT(glyph, 0);
    const TPoint drawn{(dr.Left + dr.Right) / 2, (dr.Top + dr.Bottom) / 2};
    EXPECT_EQ(w.sf->HitTestAt(int(drawn.X / ratio), int(drawn.Y / ratio)), HTOBJECT);
    // Hovered, it shows its hovered look (navy outline) in device pixels too.
    w.sf->TestHotObject(int(drawn.X / ratio), int(drawn.Y / ratio), true);
    ASSERT_EQ(w.sf->HotObject(), 0);
    EXPECT_EQ(w.form.DeviceFrame().Pixel(dr.Left, dr.Top), Sys(clNavy));
    // Repainted alone, as the whole frame paints it.
    const TBitmap hot = w.form.DeviceFrame();
    w.form.RedrawFrame();
    int unlike = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        if (PtInRect(client, Point(x, y))) continue;
        for (int dy = at(y); dy < at(y + 1); ++dy)
          for (int dx = at(x); dx < at(x + 1); ++dx) unlike += hot.Pixel(dx, dy) != w.form.DeviceFrame().Pixel(dx, dy);
      }
    EXPECT_EQ(unlike, 0);
    w.sf->TestHotObject(-1, -1, true);
    EXPECT_EQ(w.form.DeviceFrame().Pixel(dr.Left, dr.Top), plain.Pixel(dr.Left, dr.Top));
    // The caption text is drawn at the device's resolution: there, and not the text at one pixel
    // per pixel spread over the device pixels.
    w.form.SetCaption("Po");
    w.form.RedrawFrame();
    const TBitmap text = w.form.DeviceFrame();
    const TRect band = w.sf->Geometry().CaptionBand();
    int drawnText = 0, spread = 0;
    for (int y = at(band.Top); y < at(band.Bottom); ++y)
      for (int x = at(band.Left); x < at(band.Right); ++x) {
        drawnText += text.Pixel(x, y) != plain.Pixel(x, y);
        spread += text.Pixel(x, y) != w.Frame(int(x / ratio), int(y / ratio));
      }
    EXPECT_GT(drawnText, 0);
    EXPECT_GT(spread, 0);
    w.form.Hide();
  }
  // At ratio 1 there is no frame in device pixels.
  TSkinnedWindow w(nullptr, Bounds(0, 0, 200, 100));
  w.form.RedrawFrame();
  EXPECT_EQ(w.form.DeviceFrameRatio(), 0);
}

TEST(bsSkinForm, FramePaintedAfterAChangeOfOneDimensionIsTheFrameComposedAfresh) {
  TSkinOptions o;  // every pixel of the picture its own colour: any misplaced piece shows
  TSkinnedWindow w(&o, Bounds(0, 0, 100, 70));
  // The frame's pixels (the client area left out) as the last paint left them.
  auto shown = [&] {
    const TRect client = w.form.WindowClientRect();
    std::vector<TColor> px;
    for (int y = 0; y < w.form.Height(); ++y)
      for (int x = 0; x < w.form.Width(); ++x)
        if (!PtInRect(client, Point(x, y))) px.push_back(w.form.FrameImage().Pixel(x, y));
    return px;
  };
  auto repainted = [&] {
    w.form.RedrawFrame();
    return shown();
  };
  auto fresh = [&] {
    w.sf->InvalidateFrameStrips();
    return repainted();
  };
  // Spoils the whole window picture as another painter would.
  auto spoil = [&] {
    TWindowCanvas dc(&w.form);
    dc->Brush.Color = clRed;
    dc->FillRect(Rect(0, 0, w.form.Width(), w.form.Height()));
  };
  repainted();
  for (auto [width, height] : {std::pair{130, 70}, {130, 95}, {77, 95}, {77, 41}, {200, 120}, {199, 120}}) {
    // The size change paints the frame (the new pair composed straight into the window picture),
    // a repaint at that size takes the kept strips, and both are the frame composed afresh.
    w.form.SetBounds(0, 0, width, height);
    const auto afterChange = shown();
    const auto again = repainted();
    const auto composed = fresh();
    EXPECT_EQ(afterChange, composed) << width << " x " << height;
    EXPECT_EQ(again, composed) << width << " x " << height;
    // Whatever another painter drew on the window picture is painted over.
    spoil();
    EXPECT_EQ(repainted(), composed) << width << " x " << height;
    spoil();
    w.form.SetBounds(0, 0, width + 1, height);
    const auto wider = shown();
    EXPECT_EQ(wider, fresh()) << width + 1 << " x " << height;
    w.form.SetBounds(0, 0, width, height);
  }
}

TEST(bsSkinForm, RemovingTheSkinDataSetFallsBackToTheDefaultFrame) {
  TSkinOptions o;
  TSkinnedWindow w(&o, Bounds(0, 0, 200, 100));
  ASSERT_TRUE(w.sf->Skinned());
  delete w.data;
  w.data = nullptr;
  EXPECT_FALSE(w.sf->Skinned());
  EXPECT_EQ(w.sf->SkinData(), nullptr);
  // The next size change and paint use the default frame.
  w.form.SetBounds(0, 0, 220, 110);
  EXPECT_EQ(w.form.WindowClientRect(), Rect(3, 22, 217, 107));
  w.form.RedrawFrame();
  EXPECT_EQ(w.Frame(0, 0), Sys(cl3DLight));
  EXPECT_EQ(w.sf->HitTestAt(110, 10), HTCAPTION);
}

TEST(bsSkinForm, ASizeSetByCodeIsHeldToTheMinimumTrackingSize) {
  TSkinOptions masked;
  masked.mask = true;
  TSkinnedWindow w(&masked, Bounds(0, 0, 90, 50));
  // The frame picture is 40 x 30 with an 18-pixel client height: 40 x 12 at least.
  w.form.SetBounds(0, 0, 20, 5);
  EXPECT_EQ(w.form.Width(), 40);
  EXPECT_EQ(w.form.Height(), 12);
  // The region and the frame are those of that size.
  EXPECT_EQ(w.form.WindowRgn(),
            TRegion(Rect(0, 0, 40, 12)).Subtracted(TRegion(Rect(0, 0, 2, 2))).Subtracted(TRegion(Rect(38, 0, 40, 2))));
  w.form.RedrawFrame();
  EXPECT_EQ(w.Frame(20, 0), PicturePixel(20, 0));
  // The default frame holds its own minimum.
  TSkinnedWindow plain(nullptr, Bounds(0, 0, 200, 100));
  plain.form.SetBounds(0, 0, 50, 10);
  EXPECT_EQ(plain.form.Width(), 120);
  EXPECT_EQ(plain.form.Height(), 25);
}

TEST(bsSkinForm, OwnerMustBeAForm) {
  TComponent owner(nullptr);
  EXPECT_THROW(TbsSkinForm sf(&owner), EInvalidCast);
}

TEST(bsSkinForm, SizingByEdgeAndCornerThroughThePlatformKeepsTheMinimumTrackingSize) {
  TSkinOptions o;
  TSkinnedWindow w(&o, Bounds(100, 100, 100, 70));
  w.sf->MinWidth = 80;
  auto drag = [&](TPoint from, int dx, int dy) {
    auto send = [&](QEvent::Type t, TPoint windowPoint, Qt::MouseButtons buttons) {
      QPointF local(windowPoint.X, windowPoint.Y);
      QPointF global(w.form.Left() + windowPoint.X, w.form.Top() + windowPoint.Y);
      QMouseEvent e(t, local, global, t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
      QApplication::sendEvent(w.form.Widget(), &e);
    };
    const TPoint start{w.form.Left() + from.X, w.form.Top() + from.Y};
    auto local = [&](int fx, int fy) { return TPoint{start.X + fx - w.form.Left(), start.Y + fy - w.form.Top()}; };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_TRUE(w.form.InSizeMoveLoop());
    EXPECT_TRUE(w.sf->InSizeMove);
    send(QEvent::MouseMove, local(dx / 2, dy / 2), Qt::LeftButton);
    send(QEvent::MouseMove, local(dx, dy), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, local(dx, dy), Qt::NoButton);
    EXPECT_FALSE(w.form.InSizeMoveLoop());
  };
  drag(Point(99, 35), 40, 0);  // right edge
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 140, 70));
  EXPECT_EQ(w.form.WindowClientRect(), Rect(4, 8, 136, 66));
  // The frame follows the new size while dragging.
  EXPECT_EQ(w.sf->Geometry().Width(), 140);
  EXPECT_EQ(w.Frame(139, 0), PicturePixel(39, 0));
  drag(Point(139, 69), 30, 20);  // bottom-right corner
  EXPECT_EQ(w.form.BoundsRect(), Bounds(100, 100, 170, 90));
  drag(Point(0, 0), -10, -10);  // top-left corner
  EXPECT_EQ(w.form.BoundsRect(), Bounds(90, 90, 180, 100));
  drag(Point(0, 50), 170, 0);  // left edge, as far as the minimum width (MinWidth 80) allows
  EXPECT_EQ(w.form.BoundsRect(), Bounds(190, 90, 80, 100));
  drag(Point(40, 99), 0, -200);  // bottom edge, down to the frame's own height (30 - 18)
  EXPECT_EQ(w.form.BoundsRect(), Bounds(190, 90, 80, 12));
}

TEST(bsSkinForm, ActivationRefreshesFireOnActivateAndDrawTheActiveLook) {
  TSkinOptions invert;
  invert.formInfo = "autorenderinginactiveimage=1\r\ninactiveeffect=ieinvert\r\n";
  TSkinnedWindow w(&invert, Bounds(10, 10, 100, 70));
  int activations = 0;
  w.sf->OnActivate = [&](TComponent*) { ++activations; };
  w.form.Show();
  w.form.Widget()->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(w.sf->IsFormActive());
  EXPECT_TRUE(w.sf->NCActive);
  // Activation refreshes twice (non-client activation, then activation).
  EXPECT_EQ(activations, 2);
  w.form.RedrawFrame();
  EXPECT_EQ(w.Frame(2, 2), PicturePixel(2, 2));  // active: the picture, no effect
  w.Load(invert);
  EXPECT_EQ(activations, 3);  // and again after a skin change while active
  // The shown window paints its frame into the whole-window picture, client clipped out.
  const QImage shot = w.form.GrabWindow();
  ASSERT_EQ(shot.width(), 100);
  const TColor c = PicturePixel(2, 2);
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  w.form.Hide();
}
