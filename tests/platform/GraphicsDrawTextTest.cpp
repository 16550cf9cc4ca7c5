// TCanvas::DrawText: how text is broken into lines and measured, and where the lines go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Graphics.h"

namespace {

struct GraphicsDrawText : ::testing::Test {
  TBitmap bmp;
  TCanvas* c = nullptr;
  int lh = 0;
  void SetUp() override {
    bmp.SetSize(200, 120);
    c = bmp.Canvas();
    c->Brush.Color = clWhite;
    c->FillRect(Rect(0, 0, 200, 120));
    c->Font.Name = "DejaVu Sans";
    c->Font.Height = -16;
    c->Font.Color = clBlack;
    lh = c->TextHeight("Mg");
  }
  int W(const std::string& s) { return c->TextWidth(s); }
};

TEST_F(GraphicsDrawText, MeasuresLinesBrokenAtLineEndsAndBlanks) {
  const int both = W("aaa bbb");
  struct Case {
    std::string text;
    int width;
    unsigned flags;
    int lines, extent;
  } cases[] = {
      {"", 100, 0, 1, 0},  // an empty text is one empty line
      {"one\ntwo", 100, 0, 2, std::max(W("one"), W("two"))},
      {"a\r\nbb", 100, 0, 2, W("bb")},
      {"aaa bbb", both, dtWordBreak, 1, both},  // an exact fit stays on one line
      {"aaa bbb", both - 1, dtWordBreak, 2, std::max(W("aaa"), W("bbb"))},
      {"aaa   bbb", W("aaa"), dtWordBreak, 2, std::max(W("aaa"), W("bbb"))},  // blanks at a break go
      {"aaa bbb", 5, dtWordBreak, 2, std::max(W("aaa"), W("bbb"))},  // too-wide words stand alone
      {"aaa bbb", 5, 0, 1, both},                                    // no breaking without the flag
      {"&File && more", 200, 0, 1, W("File & more")},
      {"&File", 200, dtNoPrefix, 1, W("&File")},
  };
  for (const Case& k : cases) {
    TRect r = Rect(10, 20, 10 + k.width, 30);
    const int h = c->DrawText(k.text, r, k.flags | dtCalcRect);
    EXPECT_EQ(h, k.lines * lh) << k.text;
    EXPECT_EQ(r.Top, 20) << k.text;
    EXPECT_EQ(r.Bottom, 20 + k.lines * lh) << k.text;
    EXPECT_EQ(r.Width(), k.extent) << k.text;
  }
  // Measuring draws nothing.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(bmp.Pixel(x, y), clWhite);
}

TEST_F(GraphicsDrawText, PlacesEachLineByTheAlignmentAndTheBlockByTheVerticalFlags) {
  // Each line as TextOut draws it at the aligned place; the block at the bottom.
  TBitmap want;
  want.SetSize(200, 120);
  TCanvas* w = want.Canvas();
  w->Font = c->Font;
  for (TCanvas* k : {c, w}) {
    k->Brush.Color = clWhite;
    k->FillRect(Rect(0, 0, 200, 120));
    k->Brush.Style = bsClear;
  }
  TRect r = Rect(0, 0, 200, 120);
  c->DrawText("left\nright side", r, dtRight | dtBottom);
  w->TextOut(200 - W("left"), 120 - 2 * lh, "left");
  w->TextOut(200 - W("right side"), 120 - lh, "right side");
  int differing = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) differing += bmp.Pixel(x, y) != want.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}

}  // namespace
