// Image effects and morphs: values at k = 0, 0.5 and 1, rounding (extended precision, halves to
// even), in-place blur order, and bitmaps of different sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bsEffects.h"

namespace {

// A bitmap of one or more rows whose column x has value cols[x] in all three channels.
void FillColumns(TbsEffectBmp& b, const std::vector<int>& cols) {
  // cols needs at least Width() entries; multiplying by 0x010101 copies one value into the blue,
  // green and red bytes, so 128 becomes 0x808080.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixelColor(x, y, cols[std::size_t(x)] * 0x010101);
}

// Reads the lowest byte of each pixel, but first checks that all three channels are equal. An
// effect that treats one channel differently then fails here rather than passing on the blue byte
// alone.
std::vector<int> RowValues(const TbsEffectBmp& b, int y) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) {
    int c = b.GetPixelColor(x, y);
    EXPECT_TRUE((c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF)) << "channels differ at " << x;
    out.push_back(c & 0xFF);
  }
  return out;
}

// Unlike RowValues it does not check that the channels agree; it returns only the lowest byte of
// each row's pixel.
std::vector<int> ColumnValues(const TbsEffectBmp& b, int x) {
  std::vector<int> out;
  for (int y = 0; y < b.Height(); ++y) out.push_back(b.GetPixelColor(x, y) & 0xFF);
  return out;
}

using MorphFn = void (TbsEffectBmp::*)(const TbsEffectBmp&, double);

}  // namespace

TEST(bsEffects, ChannelRoundingAtTheNamedCases) {
  struct Case {
    const char* name;
    int c, t;  // channel of this bitmap and of the target
    std::function<void(TbsEffectBmp&, const TbsEffectBmp&)> op;
    int expected;
  };
  // Brightness is (1 - x) c + 255 x and darkness is (1 - x) c, rounded to the nearest value with
  // halves to even. For example, brightness 0.5 of 2 is 1 + 127.5 = 128.5, which gives 128, and
  // morph 0.5 of 1 and 2 is 1.5, which gives 2.
  const Case cases[] = {
      {"morph 0.5 of 0 and 255: 127.5 -> 128", 0, 255, [](auto& b, auto& t) { b.Morph(t, 0.5); }, 128},
      {"morph 0.5 of 0 and 1: 0.5 -> 0", 0, 1, [](auto& b, auto& t) { b.Morph(t, 0.5); }, 0},
      {"morph 0.5 of 1 and 2: 1.5 -> 2", 1, 2, [](auto& b, auto& t) { b.Morph(t, 0.5); }, 2},
      {"morph k = 0 keeps", 17, 200, [](auto& b, auto& t) { b.Morph(t, 0); }, 17},
      {"morph k = 1 takes the target", 17, 200, [](auto& b, auto& t) { b.Morph(t, 1); }, 200},
      {"morph k below 0 counts as 0", 17, 200, [](auto& b, auto& t) { b.Morph(t, -3); }, 17},
      {"morph k NaN counts as 0", 17, 200,
       [](auto& b, auto& t) { b.Morph(t, std::numeric_limits<double>::quiet_NaN()); }, 17},
      {"morph k above 1 counts as 1", 17, 200, [](auto& b, auto& t) { b.Morph(t, 7); }, 200},
      {"brightness 0.5 of 0: 127.5 -> 128", 0, 0, [](auto& b, auto&) { b.ChangeBrightness(0.5); }, 128},
      {"brightness 0.5 of 255 stays", 255, 0, [](auto& b, auto&) { b.ChangeBrightness(0.5); }, 255},
      {"brightness 0.5 of 1: 128 exactly", 1, 0, [](auto& b, auto&) { b.ChangeBrightness(0.5); }, 128},
      {"brightness 0.5 of 2: 128.5 -> 128", 2, 0, [](auto& b, auto&) { b.ChangeBrightness(0.5); }, 128},
      {"brightness above 1 counts as 1", 3, 0, [](auto& b, auto&) { b.ChangeBrightness(4); }, 255},
      {"brightness NaN counts as 0", 3, 0,
       [](auto& b, auto&) { b.ChangeBrightness(std::numeric_limits<double>::quiet_NaN()); }, 3},
      // (1 - 0.3) x 255 is 178.5000000000000028 in extended precision (178.5 in double precision).
      {"darkness 0.3 of 255 -> 179", 255, 0, [](auto& b, auto&) { b.ChangeDarkness(0.3); }, 179},
      {"darkness 0 keeps", 99, 0, [](auto& b, auto&) { b.ChangeDarkness(0); }, 99},
      {"darkness 1 is black", 99, 0, [](auto& b, auto&) { b.ChangeDarkness(1); }, 0},
      {"invert", 10, 0, [](auto& b, auto&) { b.Invert(); }, 245},
  };
  // Each case starts from fresh 1 x 1 bitmaps, so no result carries over. The target pixel only
  // matters to the morph cases.
  for (const Case& c : cases) {
    TbsEffectBmp b(1, 1), t(1, 1);
    b.SetPixelColor(0, 0, c.c * 0x010101);
    t.SetPixelColor(0, 0, c.t * 0x010101);
    c.op(b, t);
    EXPECT_EQ(b.GetPixelColor(0, 0), c.expected * 0x010101) << c.name;
  }
}

// The cases give weights 0.3 for red, 0.59 for green (100 gives 59) and 0.11 for blue. They sum to
// 1, so white stays 255.
TEST(bsEffects, GrayScaleWeightsAndPixelLayout) {
  struct Case {
    int r, g, b, expected;
  };
  // 0.3 x 255 = 76.5 -> 76 (even); 0.11 x 150 = 16.5 -> 16; 0.11 x 250 = 27.5 -> 28.
  const Case cases[] = {{255, 0, 0, 76}, {0, 0, 150, 16}, {0, 0, 250, 28}, {255, 255, 255, 255}, {0, 100, 0, 59}};
  for (const Case& c : cases) {
    TbsEffectBmp b(1, 1);
    // In the int colour passed to SetPixelColor, blue is the lowest byte and red is bits 16 to 23.
    b.SetPixelColor(0, 0, c.b | (c.g << 8) | (c.r << 16));  // blue lowest
    b.GrayScale();
    EXPECT_EQ(b.GetPixelColor(0, 0), c.expected * 0x010101) << c.r << "," << c.g << "," << c.b;
  }
  // The row layout: 3 x width bytes blue, green, red, rows padded to width mod 4.
  TbsEffectBmp b(5, 2);
  // 5 pixels x 3 bytes is 15 bytes, rounded up to a multiple of 4 gives a stride of 16. Two rows
  // then give a size of 32.
  EXPECT_EQ(b.RowStride(), 16);
  EXPECT_EQ(b.Size(), 32);
  b.SetPixelColor(1, 1, 0x112233);
  // Pixel 1 starts at byte 3 of its row, and its bytes are stored blue, green, red: 0x33 at offset
  // 3 and 0x11 at offset 5.
  EXPECT_EQ(b.RowAddress(1)[3], 0x33);
  EXPECT_EQ(b.RowAddress(1)[5], 0x11);
  // Through the handle the same pixel reads as RGB with red 0x11, which confirms that red sits in
  // the high byte of the int colour.
  EXPECT_EQ(b.Handle().Pixel(1, 1), RGB(0x11, 0x22, 0x33));
}

TEST(bsEffects, InvertTwiceRestoresAndNoiseStaysInRange) {
  TbsEffectBmp b(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) b.SetPixelColor(x, y, (x * 6) | (y * 8) << 8 | ((x + y) * 3) << 16);
  // orig is built from b before any change and is the reference that the second Invert must return
  // to.
  TbsEffectBmp orig(b.Handle());
  b.Invert();
  // 255 - v never equals v for a whole byte, so a single Invert must change this pixel.
  EXPECT_NE(b.GetPixelColor(3, 3), orig.GetPixelColor(3, 3));
  b.Invert();
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(b.GetPixelColor(x, y), orig.GetPixelColor(x, y));

  TbsEffectBmp grey(50, 50), white(50, 50);
  FillColumns(grey, std::vector<int>(50, 128));
  FillColumns(white, std::vector<int>(50, 255));
  // With amount 50, the bounds below show an offset range of -25 to +24 around the start value.
  // The white picture is clamped at 255, so it can only go down to 230.
  grey.AddNoise(50);
  white.AddNoise(50);
  int lowest = 255, highest = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      const int v = grey.GetPixelColor(x, y);
      // All three channels must carry the same offset, so the pixel stays grey.
      ASSERT_EQ(v, (v & 0xFF) * 0x010101) << "one noise value per pixel";
      lowest = std::min(lowest, v & 0xFF);
      highest = std::max(highest, v & 0xFF);
      const int w = white.GetPixelColor(x, y) & 0xFF;
      ASSERT_GE(w, 255 - 25);
    }
  EXPECT_GE(lowest, 128 - 25);
  EXPECT_LE(highest, 128 + 24);
  // These looser bounds check that the noise spreads out at all, not just that it stays inside the
  // limits.
  EXPECT_LT(lowest, 128 - 15);  // 2,500 draws reach well into the range
  EXPECT_GT(highest, 128 + 15);
}

TEST(bsEffects, SplitBlurReadsRowsAsTheyAreAtThatMoment) {
  // One row: each pixel averages its left and right neighbours (its own column where one is
  // missing), all read before the row is changed.
  TbsEffectBmp row(3, 1);
  // Pixel 0 has no left neighbour, so it uses itself: (0 + 10) / 2 = 5. Pixel 1 gives (0 + 101) /
  // 2 = 50.5, which becomes 50. Pixel 2 gives (10 + 101) / 2 = 55.5, which becomes 55. The halves
  // are dropped, not rounded to even.
  FillColumns(row, {0, 10, 101});
  row.SplitBlur(1);
  EXPECT_EQ(RowValues(row, 0), (std::vector<int>{5, 50, 55}));

  // One column: the row above is already blurred when the next row is computed.
  TbsEffectBmp col(1, 3);
  col.SetPixelColor(0, 0, 0);
  col.SetPixelColor(0, 1, 100 * 0x010101);
  col.SetPixelColor(0, 2, 200 * 0x010101);
  col.SplitBlur(1);
  // Row 0: (0 + 100) / 2 = 50. Row 1 then reads the new 50 above it: (50 + 200) / 2 = 125. Row 2
  // reads 125 and itself: (125 + 200) / 2 = 162.5, which becomes 162.
  EXPECT_EQ(ColumnValues(col, 0), (std::vector<int>{50, 125, 162}));

  TbsEffectBmp same(3, 1);
  FillColumns(same, {0, 10, 101});
  // Amount 0 leaves every pixel as it was.
  same.SplitBlur(0);
  EXPECT_EQ(RowValues(same, 0), (std::vector<int>{0, 10, 101}));
}

TEST(bsEffects, MorphStylesAtZeroHalfAndOne) {
  struct Case {
    const char* name;
    MorphFn fn;
    std::vector<int> self, target;  // column values
    double k;
    std::vector<int> expected;
  };
  const std::vector<int> zero(8, 0), full(8, 200);
  const std::vector<int> tcols{10, 20, 30, 40, 50, 60, 70, 80}, scols{1, 2, 3, 4, 5, 6, 7, 8};
  // Slides move in 1, 4 and 7 target columns at k = 0, 0.5 and 1 on a width of 8. Left slide takes
  // the target's last columns and right slide its first ones. Push takes 1, 5 and 8 columns and
  // shifts the old columns right by the same count.
  const Case cases[] = {
      {"morph", &TbsEffectBmp::Morph, zero, full, 0.5, {100, 100, 100, 100, 100, 100, 100, 100}},
      {"gradient (wide: horizontal) 0", &TbsEffectBmp::MorphGradient, zero, full, 0, {0, 50, 100, 150, 200, 150, 100, 50}},
      {"horizontal gradient 0.5", &TbsEffectBmp::MorphHorizontalGradient, zero, full, 0.5, {0, 100, 200, 200, 200, 200, 200, 100}},
      {"horizontal gradient 1", &TbsEffectBmp::MorphHorizontalGradient, zero, full, 1, full},
      {"left gradient 0 (a raised to 1)", &TbsEffectBmp::MorphLeftGradient, zero, full, 0, {200, 0, 0, 0, 0, 0, 0, 0}},
      {"left gradient 0.5", &TbsEffectBmp::MorphLeftGradient, zero, full, 0.5, {200, 150, 100, 50, 0, 0, 0, 0}},
      {"left gradient 1 (a lowered to W - 1)", &TbsEffectBmp::MorphLeftGradient, zero, full, 1, {200, 171, 143, 114, 86, 57, 29, 0}},
      {"right gradient 0", &TbsEffectBmp::MorphRightGradient, zero, full, 0, {0, 0, 0, 0, 0, 0, 0, 200}},
      {"right gradient 0.5", &TbsEffectBmp::MorphRightGradient, zero, full, 0.5, {0, 0, 0, 0, 50, 100, 150, 200}},
      {"right gradient 1", &TbsEffectBmp::MorphRightGradient, zero, full, 1, {25, 50, 75, 100, 125, 150, 175, 200}},
      {"left slide 0 takes one column", &TbsEffectBmp::MorphLeftSlide, zero, tcols, 0, {80, 0, 0, 0, 0, 0, 0, 0}},
      {"left slide 0.5", &TbsEffectBmp::MorphLeftSlide, zero, tcols, 0.5, {50, 60, 70, 80, 0, 0, 0, 0}},
      {"left slide 1", &TbsEffectBmp::MorphLeftSlide, zero, tcols, 1, {20, 30, 40, 50, 60, 70, 80, 0}},
      {"right slide 0", &TbsEffectBmp::MorphRightSlide, zero, tcols, 0, {0, 0, 0, 0, 0, 0, 0, 10}},
      {"right slide 0.5", &TbsEffectBmp::MorphRightSlide, zero, tcols, 0.5, {0, 0, 0, 0, 10, 20, 30, 40}},
      {"right slide 1", &TbsEffectBmp::MorphRightSlide, zero, tcols, 1, {0, 10, 20, 30, 40, 50, 60, 70}},
      {"push 0", &TbsEffectBmp::MorphPush, scols, tcols, 0, {80, 1, 2, 3, 4, 5, 6, 7}},
      {"push 0.5", &TbsEffectBmp::MorphPush, scols, tcols, 0.5, {40, 50, 60, 70, 80, 1, 2, 3}},
      {"push 1", &TbsEffectBmp::MorphPush, scols, tcols, 1, tcols},
  };
  for (const Case& c : cases) {
    // Two rows make sure that each row gets the same column pattern, not only the first.
    TbsEffectBmp b(8, 2), t(8, 2);
    FillColumns(b, c.self);
    FillColumns(t, c.target);
    (b.*c.fn)(t, c.k);
    EXPECT_EQ(RowValues(b, 0), c.expected) << c.name;
    EXPECT_EQ(RowValues(b, 1), c.expected) << c.name;
  }
}

TEST(bsEffects, VerticalGradientOnTallBitmaps) {
  struct Case {
    double k;
    std::vector<int> expected;  // rows
  };
  const Case cases[] = {
      {0, {0, 0, 67, 133, 200, 133, 67, 0}},
      {0.5, {0, 0, 200, 200, 200, 200, 200, 0}},
      {1, {200, 200, 200, 200, 200, 200, 200, 200}},  // d = 0: step 0, every row the target
  };
  for (const Case& c : cases) {
    TbsEffectBmp b(1, 8), t(1, 8);
    FillColumns(b, {0});
    FillColumns(t, {200});
    // A 1 x 8 bitmap with k = 0 gives the rows 0, 0, 67, 133, 200, 133, 67, 0: a ramp in from both
    // ends toward the middle row.
    b.MorphGradient(t, c.k);  // narrower than tall: vertical
    EXPECT_EQ(ColumnValues(b, 0), c.expected) << c.k;
  }
}

TEST(bsEffects, MorphsBetweenDifferentSizesChangeNothing) {
  const MorphFn all[] = {&TbsEffectBmp::Morph, &TbsEffectBmp::MorphGradient,
                         &TbsEffectBmp::MorphHorizontalGradient, &TbsEffectBmp::MorphVerticalGradient,
                         &TbsEffectBmp::MorphLeftGradient, &TbsEffectBmp::MorphRightGradient,
                         &TbsEffectBmp::MorphLeftSlide, &TbsEffectBmp::MorphRightSlide, &TbsEffectBmp::MorphPush};
  for (MorphFn fn : all) {
    // One target is narrower and the other shorter. The test expects neither to change any pixel
    // of b.
    TbsEffectBmp b(8, 2), narrower(7, 2), shorter(8, 1);
    FillColumns(b, {1, 2, 3, 4, 5, 6, 7, 8});
    FillColumns(narrower, std::vector<int>(7, 99));
    FillColumns(shorter, std::vector<int>(8, 99));
    (b.*fn)(narrower, 0.5);
    (b.*fn)(shorter, 0.5);
    EXPECT_EQ(RowValues(b, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  }
}

TEST(bsEffects, LargeMorphMatchesSmallMorph) {
  // Large bitmaps take a look-up table; it must give what the direct computation gives.
  TbsEffectBmp big(320, 300), bigTarget(320, 300), small(16, 16), smallTarget(16, 16);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 320; ++x) {
      // Both values are masked to 24 bits so that only the colour bytes are set. Each channel gets
      // a different mix of x and y.
      const int v = (x * 7 + y * 13) & 0xFFFFFF, t = (x * 31 + y * 5 + 77) * 0x010203 & 0xFFFFFF;
      big.SetPixelColor(x, y, v);
      bigTarget.SetPixelColor(x, y, t);
      if (x < 16 && y < 16) {
        small.SetPixelColor(x, y, v);
        smallTarget.SetPixelColor(x, y, t);
      }
    }
  // The morphs build on one another across the three k values. Since big and small start with the
  // same top-left 16 x 16 pixels, they must still agree after every step.
  for (double k : {0.2, 0.5, 0.7}) {
    big.Morph(bigTarget, k);
    small.Morph(smallTarget, k);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(big.GetPixelColor(x, y), small.GetPixelColor(x, y)) << k;
  }
}

TEST(bsEffects, LargeMorphRoundsEveryChannelPairExactly) {
  // Row 0 holds every (c, t) pair once; the picture is large enough for the fast path.
  const int w = 21846, h = 4;
  // 0.2 + 0.2 + 0.2 is not exactly 0.6 in double precision, so this tests a k just off a simple
  // fraction.
  for (double k : {0.3, 1.0 / 3, 0.123456789, 0.5, 0.25, 0.75, 0.99, 0.2 + 0.2 + 0.2}) {
    TbsEffectBmp b(w, h), t(w, h);
    for (int i = 0; i < 65536; ++i) {
      b.RowAddress(0)[i] = std::uint8_t(i >> 8);
      t.RowAddress(0)[i] = std::uint8_t(i);
    }
    b.Morph(t, k);
    // The expected value is computed in long double and rounded by nearbyint under the default
    // rounding mode, which is to nearest with halves to even.
    const long double kk = k;
    int wrong = 0;
    for (int i = 0; i < 65536; ++i) {
      const long double v = (1 - kk) * (i >> 8) + kk * (i & 255);
      const int expected = int(std::nearbyint(v));
      // wrong++ < 3 reports at most three failures for each k, while the loop still checks every
      // pair.
      if (b.RowAddress(0)[i] != expected && wrong++ < 3)
        ADD_FAILURE() << "k " << k << " c " << (i >> 8) << " t " << (i & 255) << ": " << int(b.RowAddress(0)[i])
                      << " instead of " << expected;
    }
  }
}

TEST(bsEffects, LargeBrightnessAndDarknessRoundEveryValueExactly) {
  const int w = 400, h = 300;  // large enough for the fast path
  for (double x : {0.5, 0.3, 0.25, 1.0 / 3, 0.123456789, 0.7}) {
    TbsEffectBmp bright(w, h), dark(w, h);
    for (int y = 0; y < h; ++y)
      for (int i = 0; i < 3 * w; ++i) bright.RowAddress(y)[i] = dark.RowAddress(y)[i] = std::uint8_t(i + y);
    bright.ChangeBrightness(x);
    dark.ChangeDarkness(x);
    const long double xx = x;
    int wrong = 0;
    // Only every 7th row is checked, which keeps the loop short; the shifted rows still cover
    // every value at many positions.
    for (int y = 0; y < h; y += 7)
      for (int i = 0; i < 3 * w; ++i) {
        const int c = std::uint8_t(i + y);
        const int eb = int(std::nearbyint((1 - xx) * c + 255 * xx)), ed = int(std::nearbyint((1 - xx) * c));
        if ((bright.RowAddress(y)[i] != eb || dark.RowAddress(y)[i] != ed) && wrong++ < 3)
          ADD_FAILURE() << "x " << x << " c " << c << ": " << int(bright.RowAddress(y)[i]) << "/" << eb << " "
                        << int(dark.RowAddress(y)[i]) << "/" << ed;
      }
  }
}

TEST(bsEffects, CopyFlippedClampAndBitmapBoundary) {
  TbsEffectBmp b(2, 3), t(2, 3);
  // The values 1, 2 and 3 fit in the lowest byte, which is all that ColumnValues reads.
  for (int y = 0; y < 3; ++y) b.SetPixelColor(1, y, y + 1);
  b.CopyFlipped(t);
  EXPECT_EQ(ColumnValues(t, 1), (std::vector<int>{3, 2, 1}));
  TbsEffectBmp tooSmall(2, 2);
  // A target with fewer rows than the source is rejected with EInvalidOperation.
  EXPECT_THROW(b.CopyFlipped(tooSmall), EInvalidOperation);

  struct Case {
    int in[3], out[3];
  };
  const Case cases[] = {{{-1, 0, 255}, {0, 0, 255}}, {{256, 300, 128}, {255, 255, 128}}, {{-500, 1000, 0}, {0, 255, 0}}};
  for (const Case& c : cases) {
    int r = c.in[0], g = c.in[1], bl = c.in[2];
    // Each channel is clamped in place to 0 .. 255, independently of the other two.
    ClampRGB(r, g, bl);
    EXPECT_EQ(r, c.out[0]);
    EXPECT_EQ(g, c.out[1]);
    EXPECT_EQ(bl, c.out[2]);
  }

  // From an 8-bit picture and back onto a canvas.
  TBitmap pic;
  pic.SetPixelFormat(pf8bit);
  pic.SetSize(2, 1);
  pic.SetPalette({clRed, clBlue});
  pic.ScanLine(0)[0] = 0;
  pic.ScanLine(0)[1] = 1;
  TbsEffectBmp e(pic);
  // Inverting turns the red palette entry into RGB(0, 255, 255) and the blue one into RGB(255,
  // 255, 0).
  e.Invert();
  TBitmap out;
  out.SetPixelFormat(pf24bit);
  out.SetSize(3, 1);
  // Drawing at x = 1 leaves pixel 0 of out untouched, and the test expects it to read white.
  e.Draw(out.Canvas(), 1, 0);
  EXPECT_EQ(out.Pixel(0, 0), clWhite);
  EXPECT_EQ(out.Pixel(1, 0), RGB(0, 255, 255));
  EXPECT_EQ(out.Pixel(2, 0), RGB(255, 255, 0));
}
