// Bitmap utilities: strips, nine-part images and frame strips at sizes smaller than, equal to
// and larger than the source; mask runs and regions; text truncation; default glyphs.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "bsUtils.h"

namespace {

// A 24-bit picture whose pixel (x, y) is RGB(x, y, 7): every copied pixel tells where it came from.
TBitmap Coded(int w, int h) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x, y, 7));
  return b;
}

// Source coordinates of target pixel (x, y), or (-1, -1) when nothing was copied there.
TPoint From(const TBitmap& b, int x, int y) {
  const TColor c = b.Pixel(x, y);
  if (GetBValue(c) != 7) return Point(-1, -1);
  return Point(GetRValue(c), GetGValue(c));
}

// Source columns of a target row, -1 where nothing was copied.
std::vector<int> ColumnsOfRow(const TBitmap& b, int y) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(From(b, x, y).X);
  return out;
}

// Checks every target pixel against the source pixel it should come from.
void ExpectMapping(const TBitmap& b, int w, int h, const std::function<TPoint(int, int)>& expected,
                   const std::string& name) {
  ASSERT_EQ(b.Width(), w) << name;
  ASSERT_EQ(b.Height(), h) << name;
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (From(b, x, y) != expected(x, y) && wrong++ < 5)
        ADD_FAILURE() << name << ": pixel (" << x << "," << y << ") from (" << From(b, x, y).X << ","
                      << From(b, x, y).Y << "), expected (" << expected(x, y).X << "," << expected(x, y).Y << ")";
}

std::vector<int> Seq(int from, int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(from + i);
  return v;
}

std::vector<int> Cat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// Nearest-pixel source index of destination index d when n source pixels fill m.
int Near(int d, int m, int n) { return (2 * d + 1) * n / (2 * m); }

}  // namespace

TEST(bsUtils, GeometryAndVersionHelpers) {
  EXPECT_EQ(RectWidth(Rect(2, 3, 10, 4)), 8);
  EXPECT_EQ(RectHeight(Rect(2, 3, 10, 4)), 1);
  EXPECT_EQ(NullRect(), Rect(0, 0, 0, 0));
  EXPECT_TRUE(IsNullRect(Rect(5, 5, 5, 9)));
  EXPECT_TRUE(IsNullRect(Rect(5, 5, 9, 4)));
  EXPECT_FALSE(IsNullRect(Rect(5, 5, 6, 6)));
  EXPECT_TRUE(IsNullPoint(Point(0, 4)));
  EXPECT_FALSE(IsNullPoint(Point(1, 4)));
  EXPECT_TRUE(PointInRectInclusive(Rect(0, 0, 4, 4), Point(4, 4)));
  EXPECT_FALSE(PointInRectInclusive(Rect(0, 0, 4, 4), Point(5, 4)));
  // (right, bottom) must lie inside b with b's right and bottom exclusive.
  EXPECT_TRUE(RectInsideRect(Rect(1, 1, 3, 3), Rect(0, 0, 4, 4)));
  EXPECT_FALSE(RectInsideRect(Rect(1, 1, 4, 3), Rect(0, 0, 4, 4)));

  struct Case {
    unsigned version;
    bool xp, layered;
  };
  const Case cases[] = {{0x0105, true, true}, {0x0005, false, true}, {0x0205, false, true},
                        {0x0305, false, false}, {0x0006, false, false}, {0x0106, false, false}};
  const unsigned saved = SetPlatformVersion(0x0105);
  EXPECT_EQ(saved, 0x0105u) << "the platform answers 5.1";
  for (const Case& c : cases) {
    SetPlatformVersion(c.version);
    EXPECT_EQ(IsWindowsXP(), c.xp) << std::hex << c.version;
    EXPECT_EQ(IsLayeredWindowOS(), c.layered) << std::hex << c.version;
  }
  SetPlatformVersion(saved);
  int major = 0, minor = 0;
  GetOSVersion(major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 1);

  TRect screen;
  GetScreenArea(false, screen);
  EXPECT_EQ(screen.Left, 0);
  EXPECT_GT(screen.Width(), 0);
  TRect monitor = Rect(1, 2, 3, 4);
  GetMonitorArea(nullptr, false, monitor);
  if (!IsMultiMonitor()) EXPECT_EQ(monitor, screen);
}

TEST(bsUtils, HorizontalAndVerticalStrips) {
  TBitmap pic = Coded(30, 6);
  struct Case {
    const char* name;
    int L, R, W;
    TRect S;
    bool stretch;
    std::vector<int> expected;  // source columns of the target row
  };
  const Case cases[] = {
      // Middle of 10 over a span of 25: pieces of 10, 10 and 5.
      {"tiled", 2, 3, 30, Rect(0, 0, 15, 6), false, Cat({{0, 1}, Seq(2, 10), Seq(2, 10), Seq(2, 5), {12, 13, 14}})},
      {"L + R = W: no middle", 2, 3, 5, Rect(0, 0, 15, 6), false, {0, 1, 12, 13, 14}},
      {"W < L + R: end pieces only", 2, 3, 4, Rect(0, 0, 15, 6), false, {0, 12, 13, 14}},
      {"equal size", 2, 3, 15, Rect(0, 0, 15, 6), false, Seq(0, 15)},
      {"smaller than the middle", 2, 3, 9, Rect(0, 0, 15, 6), false, Cat({{0, 1}, Seq(2, 4), {12, 13, 14}})},
      {"stretched", 2, 3, 25, Rect(0, 0, 15, 6), true,
       Cat({{0, 1}, [] { std::vector<int> v; for (int d = 0; d < 20; ++d) v.push_back(2 + Near(d, 20, 10)); return v; }(),
            {12, 13, 14}})},
      {"zero-length middle is absent", 4, 4, 12, Rect(10, 0, 18, 6), false,
       Cat({Seq(10, 4), std::vector<int>(4, -1), Seq(14, 4)})},
      {"no end pieces", 0, 0, 7, Rect(20, 0, 23, 6), false, {20, 21, 22, 20, 21, 22, 20}},
  };
  for (const Case& c : cases) {
    TBitmap t;
    t.SetPixelFormat(pf24bit);
    BuildHorizontalStrip(c.L, c.R, &t, &pic, c.S, c.W, 999, c.stretch);
    EXPECT_EQ(t.Height(), RectHeight(c.S)) << c.name;
    EXPECT_EQ(ColumnsOfRow(t, 0), c.expected) << c.name;
    EXPECT_EQ(From(t, 0, 3).Y, c.S.Top + 3) << c.name;
  }

  // Vertical: top 1, bottom 2 and a middle of 3 rows over a height of 11.
  TBitmap v;
  BuildVerticalStrip(1, 2, &v, &pic, Rect(4, 0, 6, 6), 999, 11, false);
  std::vector<int> rows;
  for (int y = 0; y < v.Height(); ++y) rows.push_back(From(v, 1, y).Y);
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 1, 2, 4, 5}));
  EXPECT_EQ(v.Width(), 2);
  EXPECT_EQ(From(v, 1, 0).X, 5);
}

namespace {
// The nine-part model used below: a 12 x 12 source at (2, 1) in the picture with client rect
// (3, 3, 9, 9) and points on its corners; the new frame keeps the edge sizes.
struct NinePart {
  TPoint LT{3, 3}, RT{9, 3}, LB{3, 9}, RB{9, 9};
  TRect C = Rect(3, 3, 9, 9);
  TRect S = Rect(2, 1, 14, 13);
};

// Expected source of target (x, y) for a tiled nine-part image of w x h.
TPoint TiledNine(int x, int y, int w, int h) {
  auto axis = [](int v, int n) {
    if (v < 3) return v;
    if (v >= n - 3) return 12 - (n - v);
    return 3 + (v - 3) % 6;
  };
  return Point(2 + axis(x, w), 1 + axis(y, h));
}
}  // namespace

TEST(bsUtils, NinePartImagesAtSmallerEqualAndLargerSizes) {
  TBitmap pic = Coded(16, 16);
  NinePart p;
  for (TSize size : {TSize{12, 12}, TSize{27, 20}, TSize{8, 7}}) {
    const int w = size.cx, h = size.cy;
    TBitmap t;
    BuildTiledSkinImage(p.LT, p.RT, p.LB, p.RB, p.C, Point(3, 3), Point(w - 3, 3), Point(3, h - 3),
                        Point(w - 3, h - 3), Rect(3, 3, w - 3, h - 3), &t, &pic, p.S, w, h, true);
    ExpectMapping(t, w, h, [&](int x, int y) { return TiledNine(x, y, w, h); },
                  "tiled " + std::to_string(w) + "x" + std::to_string(h));
  }

  // Stretched edges, client not drawn: the top edge's 6 pixels fill 21.
  const int w = 27, h = 20;
  TBitmap t;
  BuildStretchedSkinImage(p.LT, p.RT, p.LB, p.RB, p.C, Point(3, 3), Point(w - 3, 3), Point(3, h - 3),
                          Point(w - 3, h - 3), Rect(3, 3, w - 3, h - 3), &t, &pic, p.S, w, h, false, true, true,
                          true, true);
  for (int x = 3; x < w - 3; ++x) EXPECT_EQ(From(t, x, 0), Point(2 + 3 + Near(x - 3, 21, 6), 1)) << x;
  for (int y = 3; y < h - 3; ++y) EXPECT_EQ(From(t, 0, y), Point(2, 1 + 3 + Near(y - 3, 14, 6))) << y;
  EXPECT_EQ(From(t, 10, 10), Point(-1, -1)) << "client not drawn";
  EXPECT_EQ(From(t, w - 1, h - 1), Point(13, 12));

  // Zero-length pieces are left out, and an empty client tiles nothing.
  TBitmap z;
  BuildTiledSkinImage(Point(3, 3), Point(3, 3), Point(3, 9), Point(9, 9), Rect(3, 3, 3, 9), Point(3, 3),
                      Point(17, 3), Point(3, 17), Point(17, 17), Rect(3, 3, 17, 17), &z, &pic, p.S, 20, 20, true);
  EXPECT_EQ(z.Width(), 20);
  EXPECT_EQ(From(z, 10, 1), Point(-1, -1)) << "top middle of zero width";
  EXPECT_EQ(From(z, 10, 10), Point(-1, -1)) << "client of zero width";
  EXPECT_EQ(From(z, 10, 18), Point(2 + 3 + 1, 1 + 9 + 1)) << "bottom middle tiled";

  // Stops at once when the points coincide or the picture is empty; the target is still sized.
  TBitmap none, emptyPic;
  BuildTiledSkinImage(Point(3, 3), Point(3, 3), Point(3, 3), Point(3, 3), p.C, Point(3, 3), Point(3, 3),
                      Point(3, 3), Point(3, 3), p.C, &none, &pic, p.S, 9, 5, true);
  EXPECT_EQ(none.Width(), 9);
  EXPECT_EQ(From(none, 0, 0), Point(-1, -1));
  BuildTiledSkinImage(p.LT, p.RT, p.LB, p.RB, p.C, p.LT, p.RT, p.LB, p.RB, p.C, &none, &emptyPic, p.S, 12, 12, true);
  EXPECT_EQ(From(none, 0, 0), Point(-1, -1));
}

TEST(bsUtils, TileSkinRect) {
  TBitmap pic = Coded(20, 20);
  TBitmap t;
  TileSkinRect(Rect(1, 1, 4, 3), Rect(50, 50, 57, 55), &t, &pic, Rect(2, 2, 12, 12), 9, 6);
  ExpectMapping(t, 9, 6, [](int x, int y) {
    if (x >= 7 || y >= 5) return Point(-1, -1);
    return Point(3 + x % 3, 3 + y % 2);
  }, "tile");
  // An area far larger than the target: only the tiles on the target are drawn.
  TBitmap huge;
  TileSkinRect(Rect(1, 1, 4, 3), Rect(0, 0, 1000000000, 1000000000), &huge, &pic, Rect(2, 2, 12, 12), 9, 6);
  ExpectMapping(huge, 9, 6, [](int x, int y) { return Point(3 + x % 3, 3 + y % 2); }, "huge area");
  TBitmap z;
  TileSkinRect(Rect(1, 1, 1, 3), Rect(0, 0, 7, 5), &z, &pic, Rect(2, 2, 12, 12), 7, 5);
  EXPECT_EQ(From(z, 0, 0), Point(-1, -1));
}

namespace {
// Frame model: a 20 x 20 source at (1, 2) in the picture; client rect (4, 5, 16, 14); points
// LT (6, 7), RT (14, 7), LB (6, 12), RB (14, 12). The new frame keeps the edge widths.
struct Frame {
  TPoint LT{6, 7}, RT{14, 7}, LB{6, 12}, RB{14, 12};
  TRect C = Rect(4, 5, 16, 14);
  TRect S = Rect(1, 2, 21, 22);
  TRect N(int w, int h) const { return Rect(4, 5, w - 4, h - 6); }
  TPoint nLT() const { return Point(6, 7); }
  TPoint nRT(int w) const { return Point(w - 6, 7); }
  TPoint nLB(int h) const { return Point(6, h - 8); }
  TPoint nRB(int w, int h) const { return Point(w - 6, h - 8); }
};
}  // namespace

TEST(bsUtils, FrameStripsAtSmallerEqualAndLargerSizes) {
  TBitmap pic = Coded(24, 24);
  Frame f;
  auto build = [&](int w, int h, bool stretch, TBitmap& l, TBitmap& t, TBitmap& r, TBitmap& b) {
    BuildFrameStrips(f.LT, f.RT, f.LB, f.RB, f.C, f.nLT(), f.nRT(w), f.nLB(h), f.nRB(w, h), f.N(w, h), &l, &t, &r,
                     &b, &pic, f.S, w, h, stretch, stretch, stretch, stretch);
  };
  // Tiled: middles tiled from the new corner points, so a frame of the source's own size shows
  // the source unchanged; corners and end pieces on top. The top and bottom strips hold the
  // first 5 and the last 6 rows of the source.
  for (TSize size : {TSize{20, 20}, TSize{41, 33}, TSize{15, 23}}) {
    const int w = size.cx, h = size.cy, V = h - 11;
    const std::string at = " " + std::to_string(w) + "x" + std::to_string(h);
    TBitmap l, t, r, b;
    build(w, h, false, l, t, r, b);
    auto band = [&](int row0) {
      return [=](int x, int y) {
        if (x < 6) return Point(1 + x, row0 + y);
        if (x >= w - 6) return Point(1 + 14 + (x - (w - 6)), row0 + y);
        return Point(1 + 6 + (x - 6) % 8, row0 + y);
      };
    };
    ExpectMapping(t, w, 5, band(2), "top" + at);
    ExpectMapping(b, w, 6, band(2 + 14), "bottom" + at);
    auto side = [&](int x0) {
      return [=](int x, int y) {
        if (y < 2) return Point(1 + x0 + x, 2 + 5 + y);                    // rows C.top .. LT.y
        if (y >= V - 2) return Point(1 + x0 + x, 2 + 12 + (y - (V - 2)));  // rows LB.y .. C.bottom
        return Point(1 + x0 + x, 2 + 7 + (y - 2) % 5);
      };
    };
    ExpectMapping(l, 4, V, side(0), "left" + at);
    ExpectMapping(r, 4, V, side(16), "right" + at);
  }
  // At equal size, tiled or stretched: the strips are the source's frame cut into four.
  for (bool stretch : {false, true}) {
    TBitmap l, t, r, b;
    build(20, 20, stretch, l, t, r, b);
    ExpectMapping(t, 20, 5, [](int x, int y) { return Point(1 + x, 2 + y); }, "top, stretched, equal");
    ExpectMapping(b, 20, 6, [](int x, int y) { return Point(1 + x, 2 + 14 + y); }, "bottom, stretched, equal");
    ExpectMapping(l, 4, 9, [](int x, int y) { return Point(1 + x, 2 + 5 + y); }, "left, stretched, equal");
    ExpectMapping(r, 4, 9, [](int x, int y) { return Point(1 + 16 + x, 2 + 5 + y); }, "right, stretched, equal");
  }
  // Stretched and larger: the left middle fills rows 2 .. V - 2 from its 5 source rows.
  {
    const int w = 41, h = 33, V = h - 11;
    TBitmap l, t, r, b;
    build(w, h, true, l, t, r, b);
    for (int y = 2; y < V - 2; ++y) EXPECT_EQ(From(l, 0, y), Point(1, 2 + 7 + Near(y - 2, V - 4, 5))) << y;
    for (int x = 6; x < w - 6; ++x) EXPECT_EQ(From(t, x, 0), Point(1 + 6 + Near(x - 6, w - 12, 8), 2)) << x;
  }
  // Smaller: no room between top and bottom, so no side strips.
  {
    TBitmap l, t, r, b;
    build(14, 10, false, l, t, r, b);
    EXPECT_EQ(t.Width(), 14);
    EXPECT_EQ(t.Height(), 5);
    EXPECT_EQ(b.Height(), 6);
    EXPECT_TRUE(l.Empty());
    EXPECT_TRUE(r.Empty());
    EXPECT_EQ(From(t, 13, 0), Point(1 + 19, 2)) << "the right corner ends at the strip's end";
  }
  // Conditions that fail leave strips empty, even ones that were filled before; without top and
  // bottom strips the sides take the whole height.
  {
    TBitmap l, t, r, b;
    build(20, 20, false, l, t, r, b);
    BuildFrameStrips(f.LT, f.LT, f.LB, f.LB, f.C, f.nLT(), f.nLT(), f.nLB(20), f.nLB(20), f.N(20, 20), &l, &t, &r,
                     &b, &pic, f.S, 20, 20, false, false, false, false);
    EXPECT_TRUE(t.Empty());
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(l.Height(), 20);
    EXPECT_EQ(r.Height(), 20);
  }
}

// Strips built into bitmaps that held other pixels come out as strips built into new ones: the
// old pixels never show, also where a piece's source lies outside the picture (white there).
TEST(bsUtils, FrameStripsReusedBitmapsShowNoOldPixels) {
  Frame f;
  for (TRect source : {f.S, Rect(1, 2, 21, 26)}) {
    TBitmap pic = Coded(24, 24);
    const int w = 41, h = 33;
    auto build = [&](TBitmap& l, TBitmap& t, TBitmap& r, TBitmap& b) {
      BuildFrameStrips(f.LT, f.RT, f.LB, f.RB, f.C, f.nLT(), f.nRT(w), f.nLB(h), f.nRB(w, h), f.N(w, h), &l, &t, &r,
                       &b, &pic, source, w, h, false, false, false, false);
    };
    TBitmap fresh[4], reused[4];
    build(fresh[0], fresh[1], fresh[2], fresh[3]);
    for (int i = 0; i < 4; ++i) {
      reused[i] = fresh[i];
      reused[i].Canvas()->Brush.Color = clRed;
      reused[i].Canvas()->FillRect(Rect(0, 0, reused[i].Width(), reused[i].Height()));
    }
    build(reused[0], reused[1], reused[2], reused[3]);
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(reused[i].Width(), fresh[i].Width()) << i;
      ASSERT_EQ(reused[i].Height(), fresh[i].Height()) << i;
      for (int y = 0; y < fresh[i].Height(); ++y)
        for (int x = 0; x < fresh[i].Width(); ++x)
          ASSERT_EQ(reused[i].Pixel(x, y), fresh[i].Pixel(x, y)) << "strip " << i << " at " << x << "," << y;
    }
  }
}

namespace {
TBitmap MaskFromRows(const std::vector<std::string>& rows) {
  TBitmap m;
  m.SetPixelFormat(pf24bit);
  m.SetSize(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x)
      m.SetPixel(x, y, rows[std::size_t(y)][std::size_t(x)] == '#' ? clBlack
                       : rows[std::size_t(y)][std::size_t(x)] == 'n' ? RGB(1, 0, 0)
                                                                      : clWhite);
  return m;
}

std::vector<TRect> RectsOf(const std::vector<std::uint8_t>& data) {
  std::vector<TRect> out;
  auto get = [&](std::size_t at) {
    return std::int32_t(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (std::uint32_t(data[at + 3]) << 24));
  };
  for (std::size_t at = 32; at + 16 <= data.size(); at += 16)
    out.push_back(Rect(get(at), get(at + 4), get(at + 8), get(at + 12)));
  return out;
}
}  // namespace

TEST(bsUtils, MaskRunsBecomeRegionRects) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int dx, dy;
    std::vector<TRect> rects;
  };
  const Case cases[] = {
      {"a 3-pixel line", {"....###..."}, 0, 0, {Rect(4, 0, 7, 1)}},
      {"all black rows", {"####", "####"}, 0, 0, {Rect(0, 0, 4, 1), Rect(0, 1, 4, 2)}},
      {"no black", {"....", "...."}, 0, 0, {}},
      {"near-black is outside", {"#n#", "nnn"}, 0, 0, {Rect(0, 0, 1, 1), Rect(2, 0, 3, 1)}},
      {"long runs broken by near-black", {"#########n##", "##n#########", "#######n####"}, 0, 0,
       {Rect(0, 0, 9, 1), Rect(10, 0, 12, 1), Rect(0, 1, 2, 2), Rect(3, 1, 12, 2), Rect(0, 2, 7, 3), Rect(8, 2, 12, 3)}},
      {"runs left to right, offset", {"#.##", ".#.."}, 10, 20,
       {Rect(10, 20, 11, 21), Rect(12, 20, 14, 21), Rect(11, 21, 12, 22)}},
  };
  for (const Case& c : cases) {
    TBitmap m = MaskFromRows(c.rows);
    std::vector<std::uint8_t> data;
    const int size = BuildMaskRegionData(&m, c.dx, c.dy, data);
    EXPECT_EQ(size, 32 + 16 * int(c.rects.size())) << c.name;
    ASSERT_EQ(std::size_t(size), data.size()) << c.name;
    EXPECT_EQ(RectsOf(data), c.rects) << c.name;
    // Header: size 32, type 1, count, region size 0, bounding rect of the whole mask.
    const std::vector<std::uint8_t> head(data.begin(), data.begin() + 32);
    auto word = [&](int i) { return int(head[std::size_t(4 * i)] | head[std::size_t(4 * i + 1)] << 8); };
    EXPECT_EQ(word(0), 32);
    EXPECT_EQ(word(1), 1);
    EXPECT_EQ(word(2), int(c.rects.size()));
    EXPECT_EQ(word(3), 0);
    EXPECT_EQ(word(4), c.dx);
    EXPECT_EQ(word(5), c.dy);
    EXPECT_EQ(word(6), c.dx + m.Width());
    EXPECT_EQ(word(7), c.dy + m.Height());
  }
  TBitmap empty;
  std::vector<std::uint8_t> data{1, 2, 3};
  EXPECT_EQ(BuildMaskRegionData(&empty, 0, 0, data), 0);
  EXPECT_TRUE(data.empty());
  TRegion r = TRegion(Rect(0, 0, 1, 1));
  RegionFromMask(r, &empty);
  EXPECT_TRUE(r.IsEmpty());
}

TEST(bsUtils, MoreThanTenThousandRunsAreAllKept) {
  // Every other pixel black: 600 runs a row, 30 rows = 18,000 runs.
  TBitmap m;
  m.SetPixelFormat(pf8bit);
  m.SetSize(1200, 30);
  m.SetPalette({clWhite, clBlack});
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 1200; ++x) m.ScanLine(y)[x] = std::uint8_t((x + y) % 2);
  std::vector<std::uint8_t> data;
  EXPECT_EQ(BuildMaskRegionData(&m, 0, 0, data), 32 + 16 * 18000);
  TRegion r;
  RegionFromMask(r, &m);
  EXPECT_TRUE(r.Contains(1198, 29));
  EXPECT_FALSE(r.Contains(1199, 29));
  EXPECT_TRUE(r.Contains(1, 0));
  EXPECT_FALSE(r.Contains(0, 0));
}

TEST(bsUtils, FrameRegionFromAMask) {
  // A 20 x 20 mask: black frame with cut-off corner pixels; the client area is white.
  std::vector<std::string> rows(20, std::string(20, '#'));
  rows[0][0] = rows[0][19] = rows[19][0] = rows[19][19] = '.';
  for (int y = 5; y < 14; ++y)
    for (int x = 4; x < 16; ++x) rows[std::size_t(y)][std::size_t(x)] = '.';
  TBitmap mask = MaskFromRows(rows);
  Frame f;
  auto region = [&](int w, int h) {
    TRegion r;
    BuildFrameRegion(r, f.LT, f.RT, f.LB, f.RB, f.C, f.nLT(), f.nRT(w), f.nLB(h), f.nRB(w, h), f.N(w, h), &mask, w, h);
    return r;
  };
  // Equal size: everything but the four corner pixels.
  TRegion eq = region(20, 20);
  TRegion whole = TRegion(Rect(0, 0, 20, 20));
  for (TPoint corner : {Point(0, 0), Point(19, 0), Point(0, 19), Point(19, 19)})
    whole = whole.Subtracted(TRegion(Bounds(corner.X, corner.Y, 1, 1)));
  EXPECT_EQ(eq, whole);
  // Larger: the corners stay cut, edges and client are in.
  const int w = 50, h = 37;
  TRegion big = region(w, h);
  EXPECT_EQ(big.BoundingBox(), Rect(0, 0, w, h));
  for (TPoint out : {Point(0, 0), Point(w - 1, 0), Point(0, h - 1), Point(w - 1, h - 1)})
    EXPECT_FALSE(big.Contains(out)) << out.X << "," << out.Y;
  for (TPoint in : {Point(1, 0), Point(25, 0), Point(0, 18), Point(w - 1, 18), Point(25, h - 1), Point(25, 18)})
    EXPECT_TRUE(big.Contains(in)) << in.X << "," << in.Y;
  // New points out of order: no region.
  TRegion none = TRegion(Rect(0, 0, 1, 1));
  BuildFrameRegion(none, f.LT, f.RT, f.LB, f.RB, f.C, Point(10, 7), Point(9, 7), f.nLB(h), f.nRB(w, h), f.N(w, h),
                   &mask, w, h);
  EXPECT_TRUE(none.IsEmpty());

  // The mask strips themselves (top, left, right, bottom).
  TBitmap top, left, right, bottom;
  BuildFrameMaskStrips(f.LT, f.RT, f.LB, f.RB, f.C, f.nLT(), f.nRT(w), f.nLB(h), f.nRB(w, h), f.N(w, h), &mask,
                       &top, &left, &right, &bottom, w, h);
  EXPECT_EQ(top.Width(), w);
  EXPECT_EQ(top.Height(), 5);
  EXPECT_EQ(left.Width(), 4);
  EXPECT_EQ(left.Height(), h - 11);
  EXPECT_EQ(right.Width(), 4);
  EXPECT_EQ(bottom.Height(), 6);
  EXPECT_EQ(top.Pixel(w - 1, 0), clWhite);
  EXPECT_EQ(top.Pixel(w - 2, 0), clBlack);
}

TEST(bsUtils, TruncateTextToWidth) {
  TBitmap b;
  b.SetSize(10, 10);
  TCanvas* c = b.Canvas();
  c->Font.Height = -12;
  const std::string text = "Member points reset";
  const int full = c->TextWidth(text);

  std::string same = text;
  TruncateTextToWidth(c, same, full);
  EXPECT_EQ(same, text);

  for (int max : {full - 1, full / 2, c->TextWidth("M...")}) {
    std::string s = text;
    TruncateTextToWidth(c, s, max);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.substr(s.size() - 3), "...");
    EXPECT_LE(c->TextWidth(s), max) << s;
    EXPECT_EQ(text.compare(0, s.size() - 3, s, 0, s.size() - 3), 0) << s;
    // One more character would not have fitted.
    EXPECT_GT(c->TextWidth(text.substr(0, s.size() - 2) + "..."), max) << s;
  }
  std::string tiny = text;
  TruncateTextToWidth(c, tiny, 1);
  EXPECT_EQ(tiny, "...");

  // Double-byte text is cut between characters only.
  c->Font.Charset = CHINESEBIG5_CHARSET;
  const std::string big5 = "\xB7\x7C\xAD\xFB\xC2\x49\xBC\xC6\xC2\x6B\xA2\xAF";
  for (int max = c->TextWidth("..."); max < c->TextWidth(big5); max += 3) {
    std::string s = big5;
    TruncateTextToWidth(c, s, max);
    EXPECT_EQ((s.size() - 3) % 2, 0u) << max;
  }
}

namespace {
// Pixels of lines, each without its end point (only axis-parallel and 45-degree lines).
void AddLine(std::set<std::pair<int, int>>& px, int x0, int y0, int x1, int y1) {
  const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += sx, y += sy) px.insert({x, y});
}
void AddFrame(std::set<std::pair<int, int>>& px, int l, int t, int r, int b) {
  for (int x = l; x < r; ++x) px.insert({x, t}), px.insert({x, b - 1});
  for (int y = t; y < b; ++y) px.insert({l, y}), px.insert({r - 1, y});
}
void AddFill(std::set<std::pair<int, int>>& px, int l, int t, int r, int b) {
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) px.insert({x, y});
}
}  // namespace

TEST(bsUtils, DefaultGlyphsFollowTheirLineLists) {
  using Px = std::set<std::pair<int, int>>;
  struct Case {
    const char* name;
    std::function<void(TCanvas*, int, int, TColor)> draw;
    std::function<void(Px&, int, int)> expected;
  };
  const Case cases[] = {
      {"close", DrawCloseGlyph, [](Px& p, int x, int y) {
         AddLine(p, x + 1, y + 1, x + 9, y + 9); AddLine(p, x + 9, y + 1, x + 1, y + 9);
         AddLine(p, x + 2, y + 1, x + 10, y + 9); AddLine(p, x + 8, y + 1, x, y + 9); }},
      {"maximize", DrawMaximizeGlyph, [](Px& p, int x, int y) {
         AddFrame(p, x, y, x + 11, y + 10); AddFrame(p, x, y, x + 11, y + 2); }},
      {"minimize", DrawMinimizeGlyph, [](Px& p, int x, int y) {
         AddLine(p, x + 1, y + 8, x + 9, y + 8); AddLine(p, x + 1, y + 9, x + 9, y + 9); }},
      {"restore", DrawRestoreGlyph, [](Px& p, int x, int y) {
         AddFrame(p, x + 2, y, x + 10, y + 6); AddFrame(p, x + 2, y, x + 10, y + 2);
         AddFrame(p, x, y + 4, x + 7, y + 10); AddFrame(p, x, y + 4, x + 7, y + 6); }},
      {"system menu", DrawSysMenuGlyph, [](Px& p, int x, int y) { AddFrame(p, x + 1, y + 3, x + 9, y + 6); }},
      {"roll up", DrawRollUpGlyph, [](Px& p, int x, int y) {
         for (int i = 0; i <= 4; ++i) AddLine(p, x + 1 + i, y + 6 - i, x + 9 - i, y + 6 - i); }},
      {"roll down", DrawRollDownGlyph, [](Px& p, int x, int y) {
         for (int i = 0; i <= 4; ++i) AddLine(p, x + 5 - i, y + 6 - i, x + 5 + i, y + 6 - i); }},
      {"tray", DrawTrayGlyph, [](Px& p, int x, int y) { AddFill(p, x + 2, y + 2, x + 7, y + 7); }},
      {"radio", DrawRadioMark, [](Px& p, int x, int y) { AddFill(p, x, y, x + 6, y + 6); }},
      {"check", DrawCheckMark, [](Px& p, int x, int y) {
         for (int i = 0; i <= 2; ++i) { AddLine(p, x, y + 5 - i, x + 2, y + 7 - i); AddLine(p, x + 2, y + 7 - i, x + 7, y + 2 - i); } }},
  };
  for (const Case& c : cases) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    b.Canvas()->Brush.Color = clWhite;
    b.Canvas()->Brush.Style = bsSolid;
    b.Canvas()->FillRect(Rect(0, 0, 16, 16));
    c.draw(b.Canvas(), 3, 2, clNavy);
    Px expected;
    c.expected(expected, 3, 2);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(b.Pixel(x, y) == clNavy, expected.count({x, y}) == 1) << c.name << " at " << x << "," << y;
    EXPECT_EQ(b.Canvas()->Pen.Color, clNavy) << c.name;
  }

  // Arrows in a 10 x 10 rect at (2, 2): centre (7, 7).
  struct Arrow {
    int direction;
    std::function<void(Px&)> expected;
  };
  const int mx = 7, my = 7;
  const Arrow arrows[] = {
      {1, [&](Px& p) { for (int i = 0; i <= 3; ++i) AddLine(p, mx - 2 + i, my - i, mx - 2 + i, my + i + 1); }},
      {2, [&](Px& p) { for (int n = 3; n >= 0; --n) AddLine(p, mx + 2 - n, my + n, mx + 2 - n, my - n - 1); }},
      {3, [&](Px& p) { for (int i = 0; i <= 3; ++i) AddLine(p, mx - i, my - 2 + i, mx + i + 1, my - 2 + i); }},
      {4, [&](Px& p) { for (int n = 3; n >= 0; --n) AddLine(p, mx - n, my + 2 - n, mx + n + 1, my + 2 - n); }},
      {5, [](Px&) {}},
      {0, [](Px&) {}},
  };
  for (const Arrow& a : arrows) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(16, 16);
    DrawArrowGlyph(b.Canvas(), Rect(2, 2, 12, 12), clRed, a.direction);
    Px expected;
    a.expected(expected);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        EXPECT_EQ(b.Pixel(x, y) == clRed, expected.count({x, y}) == 1) << a.direction << " at " << x << "," << y;
  }
}

TEST(bsUtils, SingleLineTextIsClippedToItsRect) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(100, 40);
  TCanvas* c = b.Canvas();
  c->Brush.Style = bsClear;
  c->Font.Color = clBlack;
  c->Font.Height = -14;
  DrawSingleLineText(c, "WWWWWWWWWWWW", Rect(10, 10, 30, 30));
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      if (b.Pixel(x, y) != clWhite) (PtInRect(Rect(10, 10, 30, 30), Point(x, y)) ? inside : outside)++;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_FALSE(c->HasClip()) << "the canvas state is restored";
}

TEST(bsUtils, PaintParentBackgroundShiftsTheParentIntoTheControl) {
  TWinControl parent(nullptr);
  parent.SetBounds(0, 0, 40, 30);
  TWinControl child(nullptr);
  child.SetParent(&parent);
  child.SetBounds(5, 7, 10, 10);
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(10, 10);
  TCanvas* canvas = b.Canvas();
  std::vector<unsigned> messages;
  parent.WindowProc = [&](TMessage& m) {
    messages.push_back(m.Msg);
    EXPECT_EQ(reinterpret_cast<TCanvas*>(m.WParam), canvas);
    EXPECT_TRUE(IsPaintingCopy(&parent));
    auto* c = reinterpret_cast<TCanvas*>(m.WParam);
    c->Brush.Color = m.Msg == WM_ERASEBKGND ? clRed : clBlue;
    c->FillRect(Rect(5, 7, 6, 8));    // the control's top-left pixel, in the parent's coordinates
    c->FillRect(Rect(14, 7, 60, 8));  // up to the parent's client width only
  };
  PaintParentBackground(&child, canvas);
  EXPECT_EQ(messages, (std::vector<unsigned>{WM_ERASEBKGND, WM_PAINT}));
  EXPECT_EQ(b.Pixel(0, 0), clBlue);
  EXPECT_EQ(b.Pixel(9, 0), clBlue);
  EXPECT_FALSE(IsPaintingCopy(&parent));
  EXPECT_EQ(canvas->Origin(), TPoint{});
  EXPECT_FALSE(canvas->HasClip());

  // A form parent only erases its background.
  TForm form(nullptr);
  form.SetBounds(0, 0, 40, 30);
  child.SetParent(&form);
  messages.clear();
  form.WindowProc = [&](TMessage& m) { messages.push_back(m.Msg); };
  PaintParentBackground(&child, canvas);
  EXPECT_EQ(messages, (std::vector<unsigned>{WM_ERASEBKGND}));
  child.SetParent(nullptr);
}
