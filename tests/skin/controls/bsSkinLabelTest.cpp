// The label's own platform-label settings: word wrap (lines and height), vertical layout, the
// accelerator's underline and its focusing of FocusControl through a typed Alt+key, and that a
// label using none of them draws its caption exactly as a plain text output does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "StdCtrls.h"
#include "Toolkit.h"
#include "bsSkinCtrls.h"

namespace {

TFont RedFont(int height = -16) {
  TFont f;
  f.Name = "DejaVu Sans";
  f.Height = height;
  f.Color = clRed;
  return f;
}

// Height of one line of text in the font.
int LineHeight(const TFont& font) {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font = font;
  return b.Canvas()->TextHeight("Mg");
}

// A white form showing one label (no skin data: it draws in its DefaultFont).
struct TShownLabel {
  TForm form{nullptr};
  TbsSkinStdLabel* label;
  TShownLabel() {
    form.SetBounds(50, 50, 320, 200);
    form.SetColor(clWhite);
    label = new TbsSkinStdLabel(&form);
    label->SetParent(&form);
    label->SetDefaultFont(RedFont());
    form.Show();
  }
  QImage Screen() {
    label->Invalidate();
    Application()->ProcessMessages();
    return form.ClientWidget()->grab().toImage();
  }
};

bool IsRed(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// Rows of the image (within columns [x0, x1)) holding a red pixel.
std::vector<int> RedRows(const QImage& img, int x0, int x1) {
  std::vector<int> rows;
  for (int y = 0; y < img.height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (IsRed(img, x, y)) {
        rows.push_back(y);
        break;
      }
  return rows;
}

// Runs of consecutive rows: the text lines seen on screen.
int Bands(const std::vector<int>& rows) {
  int n = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) n += i == 0 || rows[i] != rows[i - 1] + 1;
  return n;
}

TEST(SkinLabelText, WordWrapBreaksTheCaptionToTheWidthAndAutoSizeFollowsWithTheHeight) {
  TShownLabel s;
  const int lh = LineHeight(RedFont());
  s.label->SetBounds(10, 10, 130, 20);
  s.label->SetCaption("alpha beta gamma delta epsilon zeta");
  // Without wrap AutoSize makes one long line.
  EXPECT_EQ(s.label->Height(), lh);
  EXPECT_GT(s.label->Width(), 130);
  s.label->SetBounds(10, 10, 130, 20);
  s.label->SetWordWrap(true);
  EXPECT_EQ(s.label->Width(), 130);
  const int lines = s.label->Height() / lh;
  EXPECT_EQ(s.label->Height(), lines * lh);
  EXPECT_GE(lines, 3);
  // Every line is seen on screen, one band of text each, and none reaches past the width.
  const QImage img = s.Screen();
  EXPECT_EQ(Bands(RedRows(img, 10, 140)), lines);
  EXPECT_TRUE(RedRows(img, 135, 320).empty());
  // A word wider than the label stands on its own line instead of being lost.
  s.label->SetCaption("a Supercalifragilisticexpialidocious b");
  EXPECT_EQ(s.label->Height(), 3 * lh);
  // Off again: one line, its own width.
  s.label->SetWordWrap(false);
  EXPECT_EQ(s.label->Height(), lh);
}

TEST(SkinLabelText, LayoutPlacesTheTextInTheHeight) {
  const int lh = LineHeight(RedFont());
  const int top = 10, height = 90;
  struct Case {
    TTextLayout layout;
    int lineTop;  // where the text line's cell starts
  } cases[] = {
      {tlTop, top},
      {tlCenter, top + (height - lh) / 2},
      {tlBottom, top + height - lh},
  };
  for (const Case& c : cases) {
    TShownLabel s;
    s.label->SetAutoSize(false);
    s.label->SetBounds(10, top, 200, height);
    s.label->Layout = c.layout;
    s.label->SetCaption("MgM");
    const std::vector<int> rows = RedRows(s.Screen(), 10, 210);
    ASSERT_FALSE(rows.empty()) << c.layout;
    EXPECT_GE(rows.front(), c.lineTop) << c.layout;
    EXPECT_LT(rows.back(), c.lineTop + lh) << c.layout;
  }
}

TEST(SkinLabelText, TheAcceleratorIsUnderlinedUnderItsLetterOnly) {
  TShownLabel s;
  s.label->SetDefaultFont(RedFont(-24));
  s.label->SetAutoSize(false);
  s.label->SetBounds(10, 10, 200, 40);
  s.label->SetCaption("HMH");
  const QImage plain = s.Screen();
  s.label->SetCaption("H&MH");
  const QImage marked = s.Screen();
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas()->Font = RedFont(-24);
  const int x0 = 10 + probe.Canvas()->TextWidth("H"), x1 = 10 + probe.Canvas()->TextWidth("HM");
  const int lh = probe.Canvas()->TextHeight("H");
  // The letters stay where they were; what is added is a line in the lower part of the cell,
  // under the M.
  int added = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == marked.pixel(x, y)) continue;
      ++added;
      EXPECT_TRUE(x >= x0 && x < x1 && y >= 10 + lh / 2 && y < 10 + lh) << x << "," << y;
    }
  EXPECT_GE(added, (x1 - x0) / 2);
  // "&&" is a plain ampersand, not an accelerator; with ShowAccelChar off "&" is plain text.
  s.label->SetCaption("H&&MH");
  const QImage doubled = s.Screen();
  s.label->ShowAccelChar = false;
  s.label->SetCaption("H&MH");
  EXPECT_EQ(doubled, s.Screen());
}

TEST(SkinLabelText, TheAcceleratorFocusesTheFocusControl) {
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  auto* first = new TMaskEdit(&form);
  first->SetParent(&form);
  first->SetBounds(10, 10, 100, 20);
  auto* second = new TMaskEdit(&form);
  second->SetParent(&form);
  second->SetBounds(10, 60, 100, 20);
  auto* label = new TbsSkinStdLabel(&form);
  label->SetParent(&form);
  label->SetBounds(120, 60, 100, 20);
  label->SetCaption("&Name");
  label->SetFocusControl(second);
  form.Show();
  ActivateForm(&form);
  auto focusFirst = [&] {
    first->SetFocus();
    Application()->ProcessMessages();
    ASSERT_TRUE(first->Focused());
  };
  focusFirst();
  SimulateKey('N', ssAlt);
  Application()->ProcessMessages();
  EXPECT_TRUE(second->Focused());
  // Another letter, or the accelerator switched off, leaves the focus where it is.
  focusFirst();
  SimulateKey('A', ssAlt);
  Application()->ProcessMessages();
  EXPECT_TRUE(first->Focused());
  label->ShowAccelChar = false;
  SimulateKey('N', ssAlt);
  Application()->ProcessMessages();
  EXPECT_TRUE(first->Focused());
  // The focus control freed: the label lets go of it, and the key does nothing.
  label->ShowAccelChar = true;
  delete second;
  EXPECT_EQ(label->FocusControl(), nullptr);
  SimulateKey('N', ssAlt);
  Application()->ProcessMessages();
  EXPECT_TRUE(first->Focused());
}

TEST(SkinLabelText, WithoutTheNewSettingsTheCaptionDrawsAsPlainTextOutput) {
  // The label's drawing step against TextOut at the place the label always used: the left, the
  // right edge, or the middle of the rectangle, at its top.
  struct Case {
    std::string caption, shown;
    TAlignment alignment;
  } cases[] = {
      {"Plain text", "Plain text", taLeftJustify},
      {"A && B", "A & B", taRightJustify},
      {"Centred", "Centred", taCenter},
      {"Trailing &", "Trailing &", taLeftJustify},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    auto* label = new TbsSkinStdLabel(&form);
    label->SetParent(&form);
    label->SetDefaultFont(RedFont());
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 150, 30);
    label->Alignment = c.alignment;
    label->SetCaption(c.caption);
    TBitmap got, want;
    for (TBitmap* b : {&got, &want}) {
      b->SetSize(150, 30);
      b->Canvas()->Brush.Color = clWhite;
      b->Canvas()->FillRect(Rect(0, 0, 150, 30));
    }
    TRect r = Rect(0, 0, 150, 30);
    label->DrawLabelText(got.Canvas(), r, false);
    TCanvas* w = want.Canvas();
    w->Font = RedFont();
    w->Brush.Style = bsClear;
    const int cx = w->TextWidth(c.shown);
    const int x = c.alignment == taRightJustify ? 150 - cx : c.alignment == taCenter ? (150 - cx) / 2 : 0;
    w->TextOut(x, 0, c.shown);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
      for (int xx = 0; xx < 150; ++xx) differing += got.Pixel(xx, y) != want.Pixel(xx, y);
    EXPECT_EQ(differing, 0) << c.caption;
    // And AutoSize measures the same extent.
    label->SetAutoSize(true);
    EXPECT_EQ(label->Width(), cx) << c.caption;
    EXPECT_EQ(label->Height(), w->TextHeight(c.shown)) << c.caption;
  }
}

}  // namespace
