// The window's option boxes: skinned from the product skin's "checkbox" description, toggled by
// a click, unfocusable; the end date's label in its default font without a skin.
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "MorvaneFixture.h"

namespace {

TDemoOptions Tiny() {
  TDemoOptions o;
  o.Members = 2;
  o.PointRecords = 4;
  o.SalesRecords = 1;
  return o;
}

// The product skin's check images (picture 3) and where the box shows them.
const TRect kCheckImage = Rect(94, 87, 110, 103);
const TRect kUnCheckImage = Rect(79, 87, 95, 103);
constexpr int kImageLeft = 3, kImageTop = 1;

// Every pixel of the image but its transparent colour shows at the check image place.
int MismatchesOfImage(const QImage& shown, const TBitmap& picture, const TRect& image) {
  const TColor key = picture.Pixel(image.Left, image.Bottom - 1);
  int bad = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) {
      const TColor p = picture.Pixel(image.Left + x, image.Top + y);
      if (p == key) continue;
      const QRgb s = shown.pixel(kImageLeft + x, kImageTop + y);
      bad += RGB(qRed(s), qGreen(s), qBlue(s)) != p;
    }
  return bad;
}

using OptionBoxTest = MorvaneTest;

TEST_P(OptionBoxTest, BoxesShowTheSkinsCheckImagesAndAClickTogglesThem) {
  MakeDatabase(Tiny());
  CreateWindow();
  form_->Show();
  QApplication::processEvents();
  const TBitmap& controls = *form_->bsSkinData1->ActivePicture(3);
  for (TbsSkinCheckRadioBox* box : {form_->bsSkinCheckRadioBox1, form_->bsSkinCheckRadioBox2}) {
    SCOPED_TRACE(box->Name());
    EXPECT_EQ(box->Height(), 18);  // the skin's height
    EXPECT_FALSE(box->Flat());
    EXPECT_FALSE(box->CanFocused());
    EXPECT_FALSE(box->TabStop());
    EXPECT_EQ(MismatchesOfImage(box->Widget()->grab().toImage(), controls, kUnCheckImage), 0);
    SimulateClick(box);
    QApplication::processEvents();
    EXPECT_TRUE(box->Checked());
    EXPECT_FALSE(box->Focused());
    EXPECT_EQ(MismatchesOfImage(box->Widget()->grab().toImage(), controls, kCheckImage), 0);
    SimulateClick(box);
    QApplication::processEvents();
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(MismatchesOfImage(box->Widget()->grab().toImage(), controls, kUnCheckImage), 0);
  }
  // The label has no data set and draws with its default font.
  EXPECT_EQ(form_->bsSkinStdLabel1->SkinData(), nullptr);
  EXPECT_EQ(form_->bsSkinStdLabel1->DrawingFont().Name, "MS Sans Serif");
  EXPECT_EQ(form_->bsSkinStdLabel1->DrawingFont().Height, -11);
}

INSTANTIATE_TEST_SUITE_P(Targets, OptionBoxTest, ::testing::Values(TDbTarget::Embedded),
                         [](const auto& info) { return TargetName(info.param); });

}  // namespace
