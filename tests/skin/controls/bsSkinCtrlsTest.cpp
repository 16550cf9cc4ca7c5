// Skinned controls: the description lookup and sizing rules of the base, the check box's looks
// (skinned, framed and flat, and the plain one) on the product skin and on skins made here, its
// groups and click events, the skin change, and the label's font rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "ImgList.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "Text.h"
#include "bsSkinCtrls.h"
#include "bsSkinData.h"
#include "bsUtils.h"

namespace {

// The product skin's "checkbox" description (SKIN.INI).
const TRect kSkinRect = Rect(2, 85, 77, 103);
const TRect kCheckImage = Rect(94, 87, 110, 103);
const TRect kUnCheckImage = Rect(79, 87, 95, 103);
const TRect kUnEnabledCheckImage = Rect(193, 112, 209, 128);
const TRect kUnEnabledUnCheckImage = Rect(178, 112, 194, 128);
constexpr int kControlsPicture = 3;

// A skin of one active picture (drawn by pixel) and the given [SKINCONTROLS] descriptions, as a
// stored-skin stream loaded into a new data set.
std::unique_ptr<TbsSkinData> MadeSkinData(const std::string& controls, int pw, int ph, TColor (*pixel)(int, int)) {
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(pw, ph);
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) picture.SetPixel(x, y, pixel(x, y));
  TMemoryStream s;
  const std::int32_t version = 3, count = 1;
  s.WriteBuffer(&version, 4);
  const std::uint8_t none = 1;
  for (int i = 0; i < 3; ++i) s.WriteBuffer(&none, 1);
  s.WriteBuffer(&count, 4);
  picture.SaveToStream(s);
  const std::string ini = "[VERSION]\r\nskinname=Made\r\n[PICTURES]\r\nactivepicturescount=1\r\n"
                          "[FORMINFO]\r\n[SKINOBJECTS]\r\ncount=0\r\n" + controls;
  s.WriteBuffer(ini.data(), std::int64_t(ini.size()));
  s.Seek(0, soBeginning);
  auto data = std::make_unique<TbsSkinData>(nullptr);
  data->LoadFromSkinStream(s);
  return data;
}

TColor Gradient(int x, int y) { return RGB(x * 3, y * 5, 100); }

// The pixel of the product skin's controls picture at (x, y).
TColor SkinPixel(TbsSkinData& data, int x, int y) { return data.ActivePicture(kControlsPicture)->Pixel(x, y); }

// The check image pixels that are not its transparent colour all show at place.
void ExpectCheckImageAt(TbsSkinData& data, TBitmap& look, const TRect& image, TPoint place) {
  const TColor key = SkinPixel(data, image.Left, image.Bottom - 1);
  int compared = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const TColor p = SkinPixel(data, image.Left + x, image.Top + y);
      if (p == key) continue;
      ++compared;
      ASSERT_EQ(look.Pixel(place.X + x, place.Y + y), p) << "at " << x << "," << y;
    }
  EXPECT_GT(compared, 20);
}

struct TBoxOnForm {
  TForm form{nullptr};
  TbsSkinCheckRadioBox* box;
  explicit TBoxOnForm(TbsSkinData* data, bool flat = false) {
    form.SetBounds(0, 0, 300, 200);
    box = new TbsSkinCheckRadioBox(&form);
    box->SetParent(&form);
    box->SetFlat(flat);
    box->SetBounds(10, 10, 138, 20);
    box->SetCaption("Caption");
    if (data) box->SetSkinData(data);
  }
};

// Pixels of a that differ from b, as a bounding rectangle (empty when none does).
TRect DifferingArea(TBitmap& a, TBitmap& b) {
  TRect r{10000, 10000, -1, -1};
  for (int y = 0; y < std::min(a.Height(), b.Height()); ++y)
    for (int x = 0; x < std::min(a.Width(), b.Width()); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r.Right < 0 ? TRect{} : r;
}

TEST(SkinCheckBox, FramedBoxFitsTheProductSkinAndPlacesItsParts) {
  auto data = ProductSkinData();
  TBoxOnForm f(data.get());
  EXPECT_NE(f.box->SkinIndex(), -1);
  EXPECT_EQ(f.box->SizingMode(), smHorizontal);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 138, 18));
  EXPECT_EQ(f.box->TextRect(), Rect(21, 2, 135, 16));
  EXPECT_EQ(f.box->CheckImagePlace(), Rect(3, 1, 19, 17));
  // Any width is kept; the height stays the skin's.
  f.box->SetBounds(10, 10, 200, 40);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 200, 18));
  EXPECT_EQ(f.box->TextRect(), Rect(21, 2, 197, 16));
}

TEST(SkinCheckBox, ShowsEachCheckImageOfItsState) {
  auto data = ProductSkinData();
  TBoxOnForm f(data.get());
  const TPoint place{3, 1};
  struct Case {
    bool checked, enabled;
    TRect image;
  } cases[] = {
      {false, true, kUnCheckImage},
      {true, true, kCheckImage},
      {false, false, kUnEnabledUnCheckImage},
      {true, false, kUnEnabledCheckImage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.checked ? "checked" : "unchecked") + (c.enabled ? "" : ", disabled"));
    f.box->SetChecked(c.checked);
    f.box->SetEnabled(c.enabled);
    TBitmap look;
    f.box->ComposeLook(look);
    ASSERT_EQ(look.Width(), 138);
    ASSERT_EQ(look.Height(), 18);
    ExpectCheckImageAt(*data, look, c.image, place);
  }
}

TEST(SkinCheckBox, BackgroundIsTheSkinStripAndTheCaptionStaysInTheTextArea) {
  auto data = ProductSkinData();
  TBoxOnForm f(data.get());
  f.box->SetCaption("");
  TBitmap bare;
  f.box->ComposeLook(bare);
  // The strip: left part as in the skin, the right part at the right edge.
  EXPECT_EQ(bare.Pixel(1, 0), SkinPixel(*data, kSkinRect.Left + 1, kSkinRect.Top));
  EXPECT_EQ(bare.Pixel(137, 9), SkinPixel(*data, kSkinRect.Right - 1, kSkinRect.Top + 9));
  EXPECT_EQ(bare.Pixel(100, 9), SkinPixel(*data, kSkinRect.Left + 5 + (100 - 5) % 64, kSkinRect.Top + 9));

  f.box->SetCaption("WWWWWWWWWWWWWWWWWWWWWWWWWWW");
  TBitmap captioned;
  f.box->ComposeLook(captioned);
  const TRect changed = DifferingArea(captioned, bare);
  ASSERT_FALSE(IsNullRect(changed));
  EXPECT_GE(changed.Left, 21);
  EXPECT_GE(changed.Top, 2);
  EXPECT_LE(changed.Right, 135);  // a long caption is cut at the text area's end
  EXPECT_LE(changed.Bottom, 16);
  // Drawn in the description's font colour (black): the darkest stroke is black or nearly.
  int darkest = 255 * 3;
  for (int y = changed.Top; y < changed.Bottom; ++y)
    for (int x = changed.Left; x < changed.Right; ++x) {
      const TColor p = captioned.Pixel(x, y);
      darkest = std::min(darkest, GetRValue(p) + GetGValue(p) + GetBValue(p));
    }
  EXPECT_LT(darkest, 60);
}

TEST(SkinCheckBox, ABig5CaptionReadsAsBig5) {
  // "終止日期" in Big5; the box has no character set of its own.
  const std::string caption = "\xB2\xD7\xA4\xEE\xA4\xE9\xB4\xC1";
  TBoxOnForm f(nullptr);
  f.box->SetCaption(caption);
  TBitmap look;
  f.box->ComposeLook(look);
  // The same characters drawn from Unicode where the plain look puts its caption (x 19,
  // centred), on the button face.
  const int W = look.Width(), H = look.Height();
  TBitmap expected;
  expected.SetPixelFormat(pf24bit);
  expected.SetSize(W, H);
  TCanvas* c = expected.Canvas();
  c->Brush.Color = clBtnFace;
  c->FillRect(Rect(0, 0, W, H));
  c->Font = f.box->DefaultFont();
  c->Font.Charset = CHINESEBIG5_CHARSET;
  c->Brush.Style = bsClear;
  const QString text = Big5ToQString(caption);
  c->TextOutW(19, (H - c->TextExtentW(text).cy) / 2, text);
  int differing = 0, inked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 19; x < W; ++x) {
      differing += look.Pixel(x, y) != expected.Pixel(x, y);
      inked += expected.Pixel(x, y) != ColorToRGB(clBtnFace);
    }
  EXPECT_GT(inked, 30);
  EXPECT_EQ(differing, 0);
}

TEST(SkinCheckBox, PlainLookWithoutADescription) {
  auto data = ProductSkinData();
  TBoxOnForm f(data.get());
  f.box->SetSkinDataName("nosuchbox");
  f.box->SetDefaultHeight(25);
  f.box->ApplySkinChange();
  EXPECT_EQ(f.box->SkinIndex(), -1);
  EXPECT_EQ(f.box->Height(), 25);  // DefaultHeight without a description
  f.box->SetChecked(true);
  TBitmap look;
  f.box->ComposeLook(look);
  const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow);
  EXPECT_EQ(look.Pixel(0, 0), face);
  EXPECT_EQ(look.Pixel(137, 24), face);
  // The square (3, 5, 17, 19) framed in the button shadow, the check mark black inside.
  EXPECT_EQ(look.Pixel(3, 5), shadow);
  EXPECT_EQ(look.Pixel(16, 18), shadow);
  EXPECT_EQ(look.Pixel(10, 5), shadow);
  int black = 0;
  for (int y = 6; y < 18; ++y)
    for (int x = 4; x < 16; ++x) black += look.Pixel(x, y) == clBlack;
  EXPECT_GT(black, 5);
  f.box->SetChecked(false);
  f.box->ComposeLook(look);
  for (int y = 6; y < 18; ++y)
    for (int x = 4; x < 16; ++x) ASSERT_EQ(look.Pixel(x, y), face);
}

TEST(SkinCheckBox, SkinChangeToAnotherSetThenToNone) {
  auto product = ProductSkinData();
  // Another set, whose checkbox is a fixed 30 x 12 image with its check image on the right.
  auto made = MadeSkinData(
      "[SKINCONTROLS]\r\ncount=1\r\n0=checkbox:checkradio\r\n"
      "[checkbox]\r\npictureindex=0\r\nskinrect=0,0,30,12\r\ncheckimagearea=18,0,30,12\r\n"
      "textarea=0,0,18,12\r\ncheckimagerect=40,0,50,10\r\nuncheckimagerect=50,0,60,10\r\nfontcolor=255\r\n",
      64, 16, Gradient);
  ASSERT_FALSE(made->Empty());
  TBoxOnForm f(product.get());
  EXPECT_EQ(f.box->Height(), 18);
  f.box->SetSkinData(made.get());
  EXPECT_EQ(f.box->SizingMode(), smFixed);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 30, 12));
  EXPECT_EQ(f.box->CheckImagePlace(), Rect(19, 1, 29, 11));
  TBitmap look;
  f.box->ComposeLook(look);
  EXPECT_EQ(look.Pixel(0, 0), Gradient(0, 0));
  EXPECT_EQ(look.Pixel(19 + 3, 1 + 3), Gradient(50 + 3, 3));  // the unchecked image

  f.box->SetSkinData(nullptr);
  EXPECT_EQ(f.box->SkinIndex(), -1);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 30, 12));  // no default size: it keeps its size
  f.box->ComposeLook(look);
  EXPECT_EQ(look.Pixel(0, 0), ColorToRGB(clBtnFace));
}

TEST(SkinCheckBox, DescriptionsOfAnEmptySetOrAGoneSetAreNotUsed) {
  TBoxOnForm f(nullptr);
  auto empty = std::make_unique<TbsSkinData>(nullptr);
  f.box->SetSkinData(empty.get());
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 138, 20));  // nothing changes until a load
  EXPECT_EQ(f.box->SkinIndex(), -1);
  auto product = ProductSkinData();
  f.box->SetSkinData(product.get());
  EXPECT_EQ(f.box->Height(), 18);
  product.reset();
  EXPECT_EQ(f.box->SkinData(), nullptr);
  TBitmap look;
  f.box->ComposeLook(look);
  EXPECT_EQ(look.Pixel(0, 0), ColorToRGB(clBtnFace));
}

TEST(SkinControlBase, SizingModeFromTheDescriptionsPoints) {
  struct Case {
    const char* points;
    TbsSizingMode mode;
    TRect bounds;  // of a control placed at 0, 0, 50 x 40
  } cases[] = {
      {"rightbottompoint=0,5\r\nrighttoppoint=0,0\r\nleftbottompoint=3,0\r\n", smVertical, Bounds(0, 0, 20, 40)},
      {"rightbottompoint=15,10\r\nrighttoppoint=15,2\r\nleftbottompoint=2,10\r\n", smTiled, Bounds(0, 0, 50, 40)},
      {"righttoppoint=15,0\r\n", smHorizontal, Bounds(0, 0, 50, 12)},
      {"", smFixed, Bounds(0, 0, 20, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    auto data = MadeSkinData(std::string("[SKINCONTROLS]\r\ncount=1\r\n0=thing:panel\r\n[thing]\r\npictureindex=0\r\n"
                                         "skinrect=0,0,20,12\r\nlefttoppoint=2,2\r\nclientrect=2,2,18,10\r\n") +
                                 c.points,
                             64, 16, Gradient);
    TForm form(nullptr);
    auto* control = new TbsSkinCustomControl(&form);
    control->SetParent(&form);
    control->SetSkinDataName("thing");
    control->SetBounds(0, 0, 50, 40);
    control->SetSkinData(data.get());
    EXPECT_EQ(control->SizingMode(), c.mode);
    EXPECT_EQ(control->BoundsRect(), c.bounds);
  }
}

TEST(SkinControlBase, APictureIndexPastTheEndDrawsNothingFromTheSkin) {
  auto data = MadeSkinData("[SKINCONTROLS]\r\ncount=1\r\n0=thing:panel\r\n[thing]\r\npictureindex=1\r\n"
                           "skinrect=0,0,20,12\r\n",
                           64, 16, Gradient);
  TForm form(nullptr);
  auto* control = new TbsSkinCustomControl(&form);
  control->SetParent(&form);
  control->SetSkinDataName("thing");
  control->SetSkinData(data.get());
  EXPECT_NE(control->SkinIndex(), -1);
  TBitmap look;
  control->ComposeLook(look);
  ASSERT_FALSE(look.Empty());
  EXPECT_EQ(look.Pixel(5, 5), clWhite);
}

TColor HalfBlack(int x, int y) { return x < 10 ? clBlack : Gradient(x, y); }

TEST(SkinControlBase, TheMaskPictureShapesTheWindowUntilADescriptionWithoutOne) {
  auto masked = MadeSkinData("[SKINCONTROLS]\r\ncount=1\r\n0=thing:panel\r\n[thing]\r\npictureindex=0\r\n"
                             "maskpictureindex=0\r\nskinrect=0,0,20,12\r\n",
                             64, 16, HalfBlack);
  auto plain = MadeSkinData("[SKINCONTROLS]\r\ncount=1\r\n0=thing:panel\r\n[thing]\r\npictureindex=0\r\n"
                            "skinrect=0,0,20,12\r\n",
                            64, 16, HalfBlack);
  TForm form(nullptr);
  auto* control = new TbsSkinCustomControl(&form);
  control->SetParent(&form);
  control->SetSkinDataName("thing");
  control->SetSkinData(masked.get());
  // A fixed description: the black pixels of the whole mask.
  EXPECT_EQ(control->ControlRegion().BoundingBox(), Rect(0, 0, 10, 16));
  EXPECT_TRUE(control->ControlRegion().Contains(9, 15));
  EXPECT_FALSE(control->ControlRegion().Contains(10, 0));
  control->SetSkinData(plain.get());
  EXPECT_TRUE(control->ControlRegion().IsEmpty());
}

TEST(SkinCheckBox, ARadioGroupKeepsOneChecked) {
  TForm form(nullptr);
  TForm other(nullptr);
  std::vector<TbsSkinCheckRadioBox*> radios;
  std::vector<int> clicks(4);
  for (int i = 0; i < 4; ++i) {
    auto* r = new TbsSkinCheckRadioBox(i < 3 ? &form : &other);
    r->SetParent(i < 3 ? &form : &other);
    r->SetRadio(true);
    r->GroupIndex = 1;
    r->OnClick = [&clicks, i](TComponent*) { ++clicks[std::size_t(i)]; };
    radios.push_back(r);
  }
  radios[3]->SetChecked(true);  // another parent's group
  radios[0]->SetChecked(true);
  radios[1]->SetChecked(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_FALSE(radios[2]->Checked());
  EXPECT_TRUE(radios[3]->Checked());
  // An unchecked radio button fires no click; a checked one fires one, also when it was already.
  EXPECT_EQ(clicks, (std::vector<int>{1, 1, 0, 1}));
  radios[1]->SetChecked(true);
  EXPECT_EQ(clicks[1], 2);
  // Toggle never unchecks a radio button.
  radios[1]->Toggle();
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_EQ(clicks[1], 2);
  radios[2]->Toggle();
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_FALSE(radios[1]->Checked());
}

TEST(SkinCheckBox, ACheckBoxTogglesAndClicksEveryTime) {
  TBoxOnForm f(nullptr);
  int clicks = 0;
  f.box->OnClick = [&](TComponent*) { ++clicks; };
  f.box->Toggle();
  EXPECT_TRUE(f.box->Checked());
  f.box->Toggle();
  EXPECT_FALSE(f.box->Checked());
  f.box->SetChecked(false);
  EXPECT_EQ(clicks, 3);
}

TEST(SkinCheckBox, FlatLookDrawsTheCheckImageOverTheParent) {
  auto data = ProductSkinData();
  TBoxOnForm f(data.get(), true);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 138, 20));  // a flat box keeps any size
  f.box->SetBounds(10, 10, 140, 24);
  EXPECT_EQ(f.box->BoundsRect(), Bounds(10, 10, 140, 24));
  f.box->SetBounds(10, 10, 138, 20);
  f.box->SetChecked(true);
  TBitmap look;
  f.box->ComposeLook(look);
  // Image at (3, 20 div 2 - 16 div 2).
  ExpectCheckImageAt(*data, look, kCheckImage, Point(3, 2));
}

TEST(SkinCheckBox, FlatPlainLookDrawsAnImageOfTheList) {
  TBoxOnForm f(nullptr, true);
  TImageList images(nullptr, 8, 8);
  TBitmap red;
  red.SetSize(8, 8);
  red.Canvas()->Brush.Color = clRed;
  red.Canvas()->FillRect(Rect(0, 0, 8, 8));
  red.SetPixel(0, 7, clWhite);  // the transparent colour
  images.Add(red);
  f.box->SetImages(&images);
  f.box->SetImageIndex(0);
  TBitmap look;
  f.box->ComposeLook(look);
  // The image at x 22 (the caption's start), centred: 20 div 2 - 8 div 2 = 6.
  EXPECT_EQ(look.Pixel(22, 6), clRed);
  EXPECT_EQ(look.Pixel(29, 12), clRed);
  f.box->SetImageIndex(1);  // no such image: nothing drawn
  f.box->ComposeLook(look);
  EXPECT_NE(look.Pixel(25, 8), clRed);
}

TEST(SkinLabel, FontRules) {
  auto product = ProductSkinData();
  TForm form(nullptr);
  auto* label = new TbsSkinStdLabel(&form);
  label->SetParent(&form);
  TFont own;
  own.Name = "Courier New";
  own.Height = -20;
  own.Color = clRed;
  label->SetFont(own);
  TFont def;
  def.Name = "MS Sans Serif";
  def.Height = -11;
  def.Color = clWindowText;
  label->SetDefaultFont(def);
  // No data set: the default font with UseSkinFont, else the label's own.
  EXPECT_EQ(label->DrawingFont().Name, "MS Sans Serif");
  EXPECT_EQ(label->DrawingFont().Height, -11);
  label->UseSkinFont = false;
  EXPECT_EQ(label->DrawingFont().Name, "Courier New");
  // With the "stdlabel" description the colour is the description's, also without its font.
  label->SetSkinData(product.get());
  EXPECT_NE(label->SkinIndex(), -1);
  EXPECT_EQ(label->DrawingFont().Name, "Courier New");
  EXPECT_EQ(label->DrawingFont().Color, 0u);
  label->UseSkinFont = true;
  EXPECT_EQ(label->DrawingFont().Height, 12);
}

TEST(SkinLabel, AnEmptyCaptionKeepsTheHeightOfOneLine) {
  TForm form(nullptr);
  auto* label = new TbsSkinStdLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Text");
  const int lineHeight = label->Height();
  EXPECT_GT(lineHeight, 5);
  label->SetCaption("");
  EXPECT_EQ(label->Height(), lineHeight);
  EXPECT_GT(label->Width(), 0);
}

}  // namespace
