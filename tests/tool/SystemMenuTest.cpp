// The window's skinned system menu: a right press on the caption opens it, drawn from the
// product skin's popup picture, Escape closes it, and its Maximize item (by its accelerator)
// maximizes the window, which never loses activation to the menu; a right click on the log opens
// its edit menu. The same tests run once more in a program of their own on a real X server (Xvfb).
#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>

#include "Input.h"
#include "MorvaneFixture.h"
#include "TestSupport.h"
#include "bsSkinMenu.h"

namespace {

class SystemMenuTest : public MorvaneTest {
 protected:
  void SetUp() override {
    MorvaneTest::SetUp();
    if (IsSkipped()) return;
    MakeEmptyDatabase();
    CreateWindow();
    form_->Show();
    form_->Widget()->activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return form_->Active(); })) << "the window never became active";
  }

  TbsSkinMenu* Menu() const { return form_->bsSkinForm1->SkinMenu(); }

  // A right press and release on the caption, left of its buttons.
  void RightClickCaption() {
    const TbsSkinFormGeometry& g = form_->bsSkinForm1->Geometry();
    // The first point of the frame above the client that answers as the caption (its text
    // object).
    TPoint window = Point(-1, -1);
    for (int y = 0; y < g.Client().Top && window.X < 0; ++y)
      for (int x = 0; x < form_->Width() && window.X < 0; ++x)
        if (form_->bsSkinForm1->HitTestAt(x, y) == HTCAPTION) window = Point(x + 2, y + 2);
    ASSERT_GE(window.X, 0) << "no point of the frame answers as the caption";
    const TPoint client = Point(window.X - g.Client().Left, window.Y - g.Client().Top);
    SimulateMouse(form_, WM_RBUTTONDOWN, client);
    QApplication::processEvents();
    SimulateMouse(form_, WM_RBUTTONUP, client);
    QApplication::processEvents();
  }
};

TEST_P(SystemMenuTest, RightPressOnTheCaptionOpensTheSkinnedSystemMenu) {
  RightClickCaption();
  ASSERT_TRUE(Menu()->IsOpen());
  TbsSkinPopupWindow* w = Menu()->Window(0);
  ASSERT_TRUE(w->Visible());
  ASSERT_TRUE(w->Skinned());
  // Drawn from the product skin's popup picture: its corners are the picture's corners.
  TbsSkinData* data = form_->bsSkinData1;
  TBitmap* frame = data->ActivePicture(data->PopupWindow.WindowPictureIndex);
  ASSERT_NE(frame, nullptr);
  TBitmap shown = w->Picture();
  EXPECT_EQ(shown.Canvas()->Pixel(0, 0), frame->Canvas()->Pixel(0, 0));
  EXPECT_EQ(shown.Canvas()->Pixel(w->Width() - 1, w->Height() - 1),
            frame->Canvas()->Pixel(frame->Width() - 1, frame->Height() - 1));
  EXPECT_TRUE(form_->Active());

  SimulateKey(VK_ESCAPE);
  QApplication::processEvents();
  EXPECT_FALSE(Menu()->IsOpen());
  EXPECT_FALSE(form_->bsSkinForm1->MenuOpen());
  EXPECT_TRUE(form_->Active());
}

TEST_P(SystemMenuTest, TheMaximizeItemsAcceleratorMaximizesTheWindow) {
  RightClickCaption();
  ASSERT_TRUE(Menu()->IsOpen());
  SimulateKey('X');
  QApplication::processEvents();
  EXPECT_FALSE(Menu()->IsOpen());
  EXPECT_TRUE(form_->bsSkinForm1->Maximized);
  EXPECT_TRUE(PumpUntil([this] { return form_->Active(); }, 1000));
}

TEST_P(SystemMenuTest, ARightClickOnTheLogOpensItsEditMenu) {
  form_->bsSkinMemo1->AddLine("line");
  SimulateMouse(form_->bsSkinMemo1, WM_RBUTTONDOWN, Point(10, 10));
  QApplication::processEvents();
  SimulateMouse(form_->bsSkinMemo1, WM_RBUTTONUP, Point(10, 10));
  QApplication::processEvents();
  ASSERT_TRUE(Menu()->IsOpen());
  EXPECT_TRUE(Menu()->Window(0)->Visible());
  EXPECT_TRUE(form_->Active());
  SimulateKey(VK_ESCAPE);
  QApplication::processEvents();
  EXPECT_FALSE(Menu()->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Targets, SystemMenuTest, ::testing::Values(TDbTarget::Embedded),
                         [](const auto& info) { return TargetName(info.param); });

TEST(SystemMenuUnderXvfb, TheSystemMenuTestsPassOnARealXServer) {
  std::string out;
  const int status = RunSelfUnderXvfb("", "--gtest_filter='Targets/SystemMenuTest.*'", out);
  EXPECT_EQ(status, 0) << "xvfb-run (apt-get install xvfb xauth) or a test failed:\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

}  // namespace
