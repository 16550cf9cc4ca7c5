// The check box on a shown form: mouse, keyboard and focus through the platform's messages, the
// morph between the normal and the active look on the test clock, and the pixels it puts on the
// screen, also after the skinned form passes a skin change on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>

#include "Forms.h"
#include "Graphics.h"
#include "ProductSkin.h"
#include "Timers.h"
#include "Toolkit.h"
#include "bsSkinCtrls.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

namespace {

TColor Gradient(int x, int y) { return RGB(x * 3, y * 5, 100); }
TColor Flat(int x, int y) { return x < 40 ? RGB(10, 200, 10) : RGB(200, 10, 10); }

// A skin whose "checkbox" morphs: the normal background green, the active one red.
std::unique_ptr<TbsSkinData> MorphingSkin(bool morphing) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(120, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) picture.SetPixel(x, y, x < 80 ? Flat(x, y) : Gradient(x, y));
  TMemoryStream s;
  const std::int32_t version = 3, count = 1;
  s.WriteBuffer(&version, 4);
  const std::uint8_t none = 1;
  for (int i = 0; i < 3; ++i) s.WriteBuffer(&none, 1);
  s.WriteBuffer(&count, 4);
  picture.SaveToStream(s);
  const std::string ini = std::string("[VERSION]\r\nskinname=Morph\r\n[PICTURES]\r\nactivepicturescount=1\r\n"
                                      "[FORMINFO]\r\n[SKINOBJECTS]\r\ncount=0\r\n[SKINCONTROLS]\r\ncount=1\r\n"
                                      "0=checkbox:checkradio\r\n[checkbox]\r\npictureindex=0\r\n"
                                      "skinrect=0,0,40,16\r\nactiveskinrect=40,0,80,16\r\n"
                                      "checkimagearea=0,0,16,16\r\ntextarea=18,0,40,16\r\n"
                                      "checkimagerect=80,0,92,12\r\nuncheckimagerect=92,0,104,12\r\nmorphing=") +
                          (morphing ? "1" : "0") + "\r\nmorphkind=mkdefault\r\n";
  s.WriteBuffer(ini.data(), std::int64_t(ini.size()));
  s.Seek(0, soBeginning);
  auto data = std::make_unique<TbsSkinData>(nullptr);
  data->LoadFromSkinStream(s);
  return data;
}

struct TShownBox {
  TForm form{nullptr};
  TbsSkinCheckRadioBox* box;
  TbsSkinCheckRadioBox* other;
  explicit TShownBox(TbsSkinData* data, bool canFocused = true) {
    form.SetBounds(50, 50, 300, 120);
    box = new TbsSkinCheckRadioBox(&form);
    box->SetParent(&form);
    box->SetFlat(false);
    box->SetCanFocused(canFocused);
    box->SetCaption("&Option");
    box->SetBounds(10, 10, 138, 20);
    if (data) box->SetSkinData(data);
    other = new TbsSkinCheckRadioBox(&form);
    other->SetParent(&form);
    other->SetBounds(10, 60, 138, 20);
    form.Show();
    ActivateForm(&form);
    // The box under test starts without the focus.
    other->SetFocus();
    Application()->ProcessMessages();
  }
  void Key(unsigned vk, bool press) { box->Perform(press ? WM_KEYDOWN : WM_KEYUP, vk, 0); }
  // What the box shows on screen.
  QImage Screen() {
    Application()->ProcessMessages();
    return box->Widget()->grab().toImage();
  }
};

TColor PixelOf(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST(SkinCheckBoxInput, SpaceTogglesAFocusableBox) {
  TShownBox s(nullptr);
  // A click focuses the box first, then toggles it.
  SimulateClick(s.box);
  Application()->ProcessMessages();
  ASSERT_TRUE(s.box->Focused());
  EXPECT_TRUE(s.box->Checked());
  s.Key(VK_SPACE, true);
  s.Key(VK_SPACE, false);
  EXPECT_FALSE(s.box->Checked());
  s.Key(VK_SPACE, false);
  EXPECT_TRUE(s.box->Checked());
  s.Key(VK_SPACE, false);
  EXPECT_FALSE(s.box->Checked());
  // The accelerator "&O" toggles it too.
  s.box->Perform(CM_DIALOGCHAR, 'o', 0);
  EXPECT_TRUE(s.box->Checked());
}

TEST(SkinCheckBoxInput, ABoxThatMayNotFocusIsToggledByTheMouseOnly) {
  TShownBox s(nullptr, false);
  EXPECT_FALSE(s.box->TabStop());
  EXPECT_FALSE(s.box->CanFocus());
  SimulateClick(s.box);
  Application()->ProcessMessages();
  EXPECT_TRUE(s.box->Checked());
  EXPECT_FALSE(s.box->Focused());
  s.Key(VK_SPACE, false);
  s.box->Perform(CM_DIALOGCHAR, 'o', 0);
  EXPECT_TRUE(s.box->Checked());  // neither the space bar nor the accelerator did anything
}

TEST(SkinCheckBoxInput, ARightPressShowsTheActiveLookWithoutToggling) {
  TShownBox s(nullptr);
  s.box->Perform(WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(5, 5));
  s.box->Perform(WM_RBUTTONUP, 0, MakeLParam(5, 5));
  EXPECT_TRUE(s.box->MouseIn());
  EXPECT_FALSE(s.box->Checked());
  // The plain look's hot frame: the square in dark blue.
  const QImage img = s.Screen();
  EXPECT_EQ(PixelOf(img, 3, s.box->Height() / 2 - 7), TColor(0x800000));
  s.box->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(s.box->MouseIn());
}

TEST(SkinCheckBoxInput, MorphsInFiveStepsOnTheTestClock) {
  auto data = MorphingSkin(true);
  TTestClock clock;
  TShownBox s(data.get());
  ASSERT_TRUE(s.box->CanMorph());
  s.box->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_TRUE(s.box->MorphTimerRunning());
  EXPECT_EQ(s.box->MorphFactor(), 0);
  clock.Advance(20);
  EXPECT_NEAR(s.box->MorphFactor(), 0.2, 1e-9);
  clock.Advance(20);
  // Halfway the background is a blend of green (normal) and red (active).
  const TColor mid = PixelOf(s.Screen(), 30, 2);
  EXPECT_GT(GetRValue(mid), 40);
  EXPECT_GT(GetGValue(mid), 40);
  clock.Advance(60);
  EXPECT_NEAR(s.box->MorphFactor(), 1, 1e-9);
  EXPECT_TRUE(s.box->MorphTimerRunning());  // stops on the tick after the bound
  clock.Advance(20);
  EXPECT_EQ(s.box->MorphFactor(), 1);
  EXPECT_FALSE(s.box->MorphTimerRunning());
  EXPECT_EQ(PixelOf(s.Screen(), 30, 2), Flat(70, 2));
  // Leaving morphs back; disabling stops at once at the normal look.
  s.box->Perform(CM_MOUSELEAVE, 0, 0);
  clock.Advance(40);
  EXPECT_NEAR(s.box->MorphFactor(), 0.6, 1e-9);
  s.box->SetEnabled(false);
  EXPECT_EQ(s.box->MorphFactor(), 0);
  EXPECT_FALSE(s.box->MorphTimerRunning());
}

TEST(SkinCheckBoxInput, WithoutMorphingTheActiveLookShowsAtOnce) {
  auto data = MorphingSkin(false);
  TTestClock clock;
  TShownBox s(data.get());
  s.box->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(s.box->MorphTimerRunning());
  EXPECT_EQ(PixelOf(s.Screen(), 30, 2), Flat(70, 2));
  // Effects switched off in the set: no morph either.
  auto morphing = MorphingSkin(true);
  morphing->EnableSkinEffects = false;
  s.box->Perform(CM_MOUSELEAVE, 0, 0);
  s.box->SetSkinData(morphing.get());
  s.box->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(s.box->MorphTimerRunning());
}

TEST(SkinCheckBoxInput, TheSkinnedFormPassesASkinChangeOnToItsBoxes) {
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  auto* skinForm = new TbsSkinForm(&form);
  auto* data = new TbsSkinData(&form);
  skinForm->SetSkinData(data);
  auto* box = new TbsSkinCheckRadioBox(&form);
  box->SetParent(&form);
  box->SetFlat(false);
  box->SetBounds(10, 10, 138, 20);
  box->SetSkinData(data);
  EXPECT_EQ(box->Height(), 20);
  TbsCompressedStoredSkin stored(nullptr);
  auto bytes = ProductSkinCompressedData();
  stored.SetData(bytes.data(), bytes.size());
  data->LoadCompressedStoredSkin(&stored);
  EXPECT_NE(box->SkinIndex(), -1);
  EXPECT_EQ(box->Height(), 18);
  form.Show();
  Application()->ProcessMessages();
  // The unchecked image (79, 87, 95, 103) at the check image place (3, 1), but for its
  // transparent colour.
  const TBitmap* controls = data->ActivePicture(3);
  const QImage img = box->Widget()->grab().toImage();
  const TColor key = controls->Pixel(79, 102);
  int compared = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      if (controls->Pixel(79 + x, 87 + y) == key) continue;
      ++compared;
      ASSERT_EQ(PixelOf(img, 3 + x, 1 + y), controls->Pixel(79 + x, 87 + y)) << x << "," << y;
    }
  EXPECT_GT(compared, 20);
}

// Pixels of a colour in a rectangle of the image.
int CountColour(const QImage& img, const TRect& r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += PixelOf(img, x, y) == ColorToRGB(c);
  return n;
}

TEST(SkinLabelOnForm, DrawsInItsFontColourAndEngravedWhenDisabled) {
  auto product = std::make_unique<TbsSkinData>(nullptr);
  {
    TbsCompressedStoredSkin stored(nullptr);
    auto bytes = ProductSkinCompressedData();
    stored.SetData(bytes.data(), bytes.size());
    product->LoadCompressedStoredSkin(&stored);
  }
  TForm form(nullptr);
  form.SetBounds(50, 50, 300, 120);
  form.SetColor(clWhite);
  auto* label = new TbsSkinStdLabel(&form);
  label->SetParent(&form);
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 200, 30);
  TFont font;
  font.Name = "DejaVu Sans";
  font.Height = -24;
  font.Style = fsBold;
  font.Color = clRed;
  label->SetDefaultFont(font);
  label->SetCaption("MWMWM");
  form.Show();
  auto screen = [&] {
    label->Invalidate();
    Application()->ProcessMessages();
    return form.ClientWidget()->grab().toImage();
  };
  const TRect area = Bounds(10, 10, 200, 30);
  EXPECT_GT(CountColour(screen(), area, clRed), 20);
  // Disabled: a highlight copy one pixel down and right, the text itself in the shadow colour.
  label->SetEnabled(false);
  QImage img = screen();
  EXPECT_EQ(CountColour(img, area, clRed), 0);
  EXPECT_GT(CountColour(img, area, clBtnShadow), 20);
  EXPECT_GT(CountColour(img, Bounds(11, 11, 200, 30), clBtnHighlight), 5);
  // With the skin's "stdlabel" description the colour is the description's (black), also in the
  // label's own font.
  label->SetEnabled(true);
  label->SetFont(font);
  label->UseSkinFont = false;
  label->SetSkinData(product.get());
  img = screen();
  EXPECT_EQ(CountColour(img, area, clRed), 0);
  EXPECT_GT(CountColour(img, area, clBlack), 5);
}

}  // namespace
