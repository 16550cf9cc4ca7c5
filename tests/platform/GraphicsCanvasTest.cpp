// Canvas drawing on bitmaps and on external painters, and regions.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "Graphics.h"
#include "Text.h"

namespace {

TBitmap White(int w, int h, TPixelFormat pf = pf24bit) {
  TBitmap b;
  b.SetPixelFormat(pf);
  b.SetSize(w, h);
  b.Canvas()->Brush.Color = clWhite;
  b.Canvas()->FillRect(Rect(0, 0, w, h));
  return b;
}

// The picture as rows of '#' (colour c) and '.' (anything else).
std::string Mask(const TBitmap& b, TColor c) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) s += b.Pixel(x, y) == c ? '#' : '.';
    s += '\n';
  }
  return s;
}

// An 8-bit picture with every pixel at palette index 0.
TBitmap Indexed(int w, int h, const std::vector<TColor>& palette) {
  TBitmap b;
  b.SetPixelFormat(pf8bit);
  b.SetSize(w, h);
  b.SetPalette(palette);
  for (int y = 0; y < h; ++y) std::fill_n(b.ScanLine(y), w, 0);
  return b;
}

}  // namespace

TEST(GraphicsCanvas, LinesLeaveOutTheirEndPoint) {
  struct Case {
    const char* name;
    TPoint from, to;
    const char* expected;
  };
  const Case cases[] = {
      {"right", {0, 1}, {4, 1}, ".....\n####.\n.....\n.....\n"},
      {"left", {4, 1}, {0, 1}, ".....\n.####\n.....\n.....\n"},
      {"down", {2, 0}, {2, 3}, "..#..\n..#..\n..#..\n.....\n"},
      {"up", {2, 3}, {2, 0}, ".....\n..#..\n..#..\n..#..\n"},
      {"diagonal", {0, 0}, {3, 3}, "#....\n.#...\n..#..\n.....\n"},
      {"single point", {1, 1}, {1, 1}, ".....\n.....\n.....\n.....\n"},
  };
  for (const Case& c : cases) {
    TBitmap b = White(5, 4);
    TCanvas* cv = b.Canvas();
    cv->Pen.Color = clRed;
    cv->MoveTo(c.from.X, c.from.Y);
    cv->LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Mask(b, clRed), c.expected) << c.name;
    EXPECT_EQ(cv->PenPos, c.to) << c.name;
  }
}

TEST(GraphicsCanvas, RectanglesFillsAndFrames) {
  TBitmap b = White(6, 5);
  TCanvas* cv = b.Canvas();
  cv->Pen.Color = clBlue;
  cv->Brush.Color = clRed;
  cv->Rectangle(0, 0, 5, 4);
  EXPECT_EQ(Mask(b, clBlue), "#####.\n#...#.\n#...#.\n#####.\n......\n");
  EXPECT_EQ(Mask(b, clRed), "......\n.###..\n.###..\n......\n......\n");

  b = White(6, 5);
  cv = b.Canvas();
  cv->Brush.Style = bsClear;
  cv->Pen.Color = clBlue;
  cv->Rectangle(1, 1, 4, 4);
  EXPECT_EQ(Mask(b, clWhite), "######\n#...##\n#.#.##\n#...##\n######\n");

  b = White(4, 3);
  cv = b.Canvas();
  cv->Brush.Style = bsSolid;
  cv->Brush.Color = clGreen;
  cv->FrameRect(Rect(0, 0, 4, 3));
  EXPECT_EQ(Mask(b, clGreen), "####\n#..#\n####\n");
  cv->FillRect(Rect(1, 1, 3, 2));
  EXPECT_EQ(Mask(b, clGreen), "####\n####\n####\n");
}

TEST(GraphicsCanvas, ClipOriginAndSaveRestore) {
  TBitmap b = White(4, 4);
  TCanvas* cv = b.Canvas();
  cv->Save();
  cv->IntersectClipRect(Rect(1, 1, 3, 3));
  cv->ExcludeClipRect(Rect(1, 1, 2, 2));
  cv->Brush.Color = clBlack;
  cv->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(Mask(b, clBlack), "....\n..#.\n.##.\n....\n");
  cv->Restore();
  EXPECT_FALSE(cv->HasClip());
  EXPECT_EQ(cv->Brush.Color, clWhite);

  b = White(4, 4);
  cv = b.Canvas();
  cv->SetOrigin(-2, -1);  // (2, 1) lands at (0, 0)
  cv->Brush.Color = clBlack;
  cv->FillRect(Rect(2, 1, 3, 2));
  cv->SetClipRegion(TRegion(Rect(3, 2, 4, 3)));  // device (1, 1)
  cv->FillRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(Mask(b, clBlack), "#...\n.#..\n....\n....\n");
}

TEST(GraphicsCanvas, CopyRectStretchesAndConvertsFormats) {
  // 8-bit source with a 2-colour palette, copied unscaled, doubled and halved into 24-bit targets.
  TBitmap src = Indexed(2, 2, {clWhite, clBlack});
  src.ScanLine(0)[0] = 1;
  src.ScanLine(1)[1] = 1;

  TBitmap same = White(3, 2);
  same.Canvas()->CopyRect(Rect(1, 0, 3, 2), *src.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(Mask(same, clBlack), ".#.\n..#\n");

  TBitmap big = White(4, 4);
  big.Canvas()->StretchDraw(Rect(0, 0, 4, 4), src);
  EXPECT_EQ(Mask(big, clBlack), "##..\n##..\n..##\n..##\n");

  TBitmap small = White(1, 1);
  small.Canvas()->CopyRect(Rect(0, 0, 1, 1), *big.Canvas(), Rect(0, 0, 4, 4));
  EXPECT_EQ(Mask(small, clBlack), "#\n");  // the nearest pixel to the centre: (2, 2)

  // Copying within one bitmap reads the source as it was.
  TBitmap row = White(4, 1);
  row.SetPixel(0, 0, clRed);
  row.Canvas()->CopyRect(Rect(1, 0, 4, 1), *row.Canvas(), Rect(0, 0, 3, 1));
  EXPECT_EQ(Mask(row, clRed), "##..\n");

  // A source rect partly outside its bitmap copies only the pixels that exist.
  TBitmap part = White(3, 1);
  part.Canvas()->CopyRect(Rect(0, 0, 3, 1), *src.Canvas(), Rect(-1, 0, 2, 1));
  EXPECT_EQ(Mask(part, clBlack), ".#.\n");
}

TEST(GraphicsCanvas, EightBitBitmapStaysEightBitWhenDrawnOn) {
  TBitmap b = Indexed(3, 1, {clWhite, clRed, clBlue});
  b.Canvas()->Brush.Color = RGB(250, 0, 10);  // nearest entry: red
  b.Canvas()->FillRect(Rect(1, 0, 2, 1));
  EXPECT_EQ(b.PixelFormat(), pf8bit);
  EXPECT_EQ(b.Palette().size(), 3u);
  EXPECT_EQ(b.ScanLine(0)[0], 0);
  EXPECT_EQ(b.ScanLine(0)[1], 1);
}

TEST(GraphicsCanvas, TextIsMeasuredAndDrawnInTheFontsCodePage) {
  TBitmap b = White(120, 30);
  TCanvas* cv = b.Canvas();
  cv->Font.Color = clBlack;
  cv->Font.Height = -13;
  TSize one = cv->TextExtent("M");
  TSize two = cv->TextExtent("MM");
  EXPECT_GT(one.cx, 0);
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_GE(one.cy, 13);

  cv->Font.Charset = CHINESEBIG5_CHARSET;
  const std::string big5 = "\xB7\x7C\xAD\xFB";  // two Big5 characters
  EXPECT_GT(cv->TextWidth(big5), 0);
  cv->Brush.Style = bsClear;
  cv->TextOut(2, 2, big5);
  int dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if (GetRValue(b.Pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 10);
  // Without a character set of its own a text is read in the system's code page, Big5; the
  // Western set reads the same bytes as four narrow characters.
  const int big5Width = cv->TextWidth(big5);
  cv->Font.Charset = DEFAULT_CHARSET;
  EXPECT_EQ(cv->TextWidth(big5), big5Width);
  EXPECT_STREQ(SystemCodePage(), "CP950");
  cv->Font.Charset = ANSI_CHARSET;
  EXPECT_NE(cv->TextWidth(big5), big5Width);

  // An opaque brush fills the text cell.
  TBitmap o = White(60, 30);
  o.Canvas()->Brush.Color = clYellow;
  o.Canvas()->TextOut(0, 0, "ab");
  EXPECT_EQ(o.Pixel(0, 0), clYellow);
  EXPECT_EQ(o.Pixel(59, 29), clWhite);
}

TEST(GraphicsCanvas, APositiveFontHeightIsTheCellHeightOfTheRealFace) {
  // A face without internal leading (a CJK face) and a Latin one with it: the cell (ascent and
  // descent) comes out at the height asked for, within a pixel of rounding.
  for (const char* name : {"AR PL UMing TW", "Liberation Sans"}) {
    for (int height : {12, 14, 20}) {
      TFont f;
      f.Name = name;
      f.Height = height;
      const QFontMetrics m(ToQFont(f));
      EXPECT_NEAR(m.height(), height, 1) << name << " " << height;
    }
  }
  // A negative height is the character height itself.
  TFont f;
  f.Name = "AR PL UMing TW";
  f.Height = -12;
  EXPECT_EQ(ToQFont(f).pixelSize(), 12);
}

TEST(GraphicsCanvas, CanvasOverAnExternalPainter) {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::white);
  TBitmap src = White(2, 2);
  src.SetPixel(1, 1, clRed);
  {
    QPainter p(&img);
    p.setClipRect(0, 0, 4, 3);  // the owner's clip stays in force
    TCanvas cv(&p, 4, 4);
    cv.Brush.Color = clBlack;
    cv.FillRect(Rect(3, 0, 4, 4));
    cv.Draw(0, 0, src);
  }
  EXPECT_EQ(img.pixel(3, 0), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(3, 3), qRgb(255, 255, 255));
  EXPECT_EQ(img.pixel(1, 1), qRgb(255, 0, 0));

  // A huge stretch onto a window canvas: only the part on the surface is made.
  QImage win(4, 4, QImage::Format_RGB32);
  win.fill(Qt::white);
  {
    QPainter p(&win);
    TCanvas cv(&p, 4, 4);
    cv.SetOrigin(-1, 0);
    cv.StretchDraw(Rect(-100000, -100001, 100002, 100001), src);  // the surface shows pixel (1, 1): red
  }
  EXPECT_EQ(win.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(win.pixel(3, 3), qRgb(255, 0, 0));
}

TEST(GraphicsRegion, CombineOffsetContainsAndBounds) {
  const TRegion a(Rect(0, 0, 4, 4));
  const TRegion b(Rect(2, 2, 6, 6));
  struct Case {
    TRegionCombine op;
    TPoint in, out;
    TRect box;
  };
  const Case cases[] = {
      {RGN_OR, {5, 5}, {5, 0}, {0, 0, 6, 6}},
      {RGN_AND, {3, 3}, {1, 1}, {2, 2, 4, 4}},
      {RGN_DIFF, {1, 1}, {3, 3}, {0, 0, 4, 4}},
      {RGN_XOR, {5, 5}, {3, 3}, {0, 0, 6, 6}},
  };
  for (const Case& c : cases) {
    TRegion r = TRegion::Combine(a, b, c.op);
    EXPECT_TRUE(r.Contains(c.in)) << c.op;
    EXPECT_FALSE(r.Contains(c.out)) << c.op;
    EXPECT_EQ(r.BoundingBox(), c.box) << c.op;
  }
  TRegion r = a;
  r.Offset(10, 20);
  EXPECT_EQ(r.BoundingBox(), Rect(10, 20, 14, 24));
  EXPECT_FALSE(r.Contains(14, 23));  // right edge is exclusive
  EXPECT_TRUE(TRegion(Rect(3, 3, 3, 9)).IsEmpty());
  EXPECT_EQ(TRegion().BoundingBox(), TRect{});

  TRegion tri = TRegion::FromPolygon({{0, 0}, {4, 0}, {0, 4}});
  EXPECT_TRUE(tri.Contains(0, 0));
  EXPECT_FALSE(tri.Contains(3, 3));
  // Touching rects (general path) and row runs (banded path) both give the plain region.
  EXPECT_EQ(TRegion::FromRects({Rect(0, 0, 2, 1), Rect(5, 5, 5, 9), Rect(2, 0, 3, 1)}).Rects(),
            std::vector<TRect>{Rect(0, 0, 3, 1)});
  TRegion runs = TRegion::FromRects({Rect(1, 0, 3, 1), Rect(5, 0, 6, 1), Rect(1, 1, 3, 2), Rect(5, 1, 6, 2),
                                     Rect(0, 2, 9, 3)});
  EXPECT_EQ(runs, TRegion(Rect(1, 0, 3, 2)).United(TRegion(Rect(5, 0, 6, 2))).United(TRegion(Rect(0, 2, 9, 3))));
  EXPECT_EQ(runs.Rects().size(), 3u);
  EXPECT_TRUE(runs.Contains(5, 1));
  EXPECT_FALSE(runs.Contains(4, 1));
}

// Reallocate drops the old pixels; cleared, every pixel is white (8-bit: the palette's whitest
// entry, the palette kept), and a copy that shares the pixels keeps them.
TEST(GraphicsBitmap, ReallocateDropsThePixelsAndClearsOnRequest) {
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    TBitmap b = White(4, 3, pf);
    b.Canvas()->Brush.Color = clRed;
    b.Canvas()->FillRect(Rect(0, 0, 4, 3));
    const TBitmap copy = b;
    b.Reallocate(4, 3, true);
    EXPECT_EQ(Mask(b, clWhite), "####\n####\n####\n") << pf;
    EXPECT_EQ(Mask(copy, clRed), "####\n####\n####\n") << pf;
    b.Reallocate(6, 2, false);
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Height(), 2);
    EXPECT_EQ(b.PixelFormat(), pf);
    b.Reallocate(0, 5, true);
    EXPECT_TRUE(b.Empty());
  }
  TBitmap e = Indexed(3, 1, {clRed, clWhite, clBlue});
  e.Reallocate(2, 2, true);
  EXPECT_EQ(e.PixelFormat(), pf8bit);
  EXPECT_EQ(e.Palette().size(), 3u);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(e.ScanLine(y)[0], 1) << y;
}

// A part is a window on its bitmap's pixels: drawing on it, and clearing it at its own size, lands
// in the bitmap at the part's place and nowhere else; another size gives it pixels of its own.
TEST(GraphicsBitmap, PartDrawsIntoItsBitmapAndClearsOnlyItself) {
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    TBitmap b = White(6, 4, pf);
    b.Canvas()->Brush.Color = clRed;
    b.Canvas()->FillRect(Rect(0, 0, 6, 4));
    TBitmap part = b.Part(Rect(1, 1, 4, 3));
    ASSERT_EQ(part.Width(), 3);
    ASSERT_EQ(part.Height(), 2);
    part.Canvas()->Brush.Color = clBlue;
    part.Canvas()->FillRect(Rect(0, 0, 2, 1));
    EXPECT_EQ(Mask(b, clBlue), "......\n.##...\n......\n......\n") << pf;
    part.Reallocate(3, 2, true);
    EXPECT_EQ(Mask(b, clWhite), "......\n.###..\n.###..\n......\n") << pf;
    EXPECT_EQ(Mask(b, clRed), "######\n#...##\n#...##\n######\n") << pf;
    part.Reallocate(2, 2, true);
    part.Canvas()->Brush.Color = clBlue;
    part.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(Mask(b, clBlue), "......\n......\n......\n......\n") << pf;
    // Cut to the bitmap; nothing outside it.
    EXPECT_EQ(b.Part(Rect(4, 2, 9, 9)).Width(), 2);
    EXPECT_TRUE(b.Part(Rect(7, 0, 9, 2)).Empty());
  }
}
