// The window by keyboard: the tab cycle from start, a typed end date that DELETE takes, the date
// field's check and Esc, Enter on a focused DELETE, Alt+F4. The same tests run once more in a
// program of their own on a real X server (Xvfb), with the keys going the platform's way.
#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>
#include <string>

#include "Big5Texts.h"
#include "Input.h"
#include "MorvaneFixture.h"
#include "TestSupport.h"

namespace {

class KeyboardTest : public MorvaneTest {
 protected:
  void SetUp() override {
    MorvaneTest::SetUp();
    if (IsSkipped()) return;
    MakeEmptyDatabase();
    db_->Exec("INSERT INTO POS_MASTER (SAL_NO, SAL_DATE) VALUES ('S1', '2024/11/05')");
    const char* dates[] = {"2024/01/15", "2024/02/29", "2024/03/02", "2024/06/30"};
    int n = 0;
    for (const char* d : dates)
      db_->Exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT) VALUES ('" + std::string(d) +
                "', 'P" + std::to_string(++n) + "', 'M001', 5)");
    CreateWindow();
    ASSERT_EQ(BoxTexts(boxes_), "");
    form_->Show();
    form_->Widget()->activateWindow();
    ASSERT_TRUE(PumpUntil([this] { return form_->Active() && GetFocusControl() == form_->bsSkinMemo1; }))
        << "the window never became active with the log focused";
  }

  void Key(unsigned vk, TShiftState shift = 0) {
    SimulateKey(vk, shift);
    QApplication::processEvents();
  }

  // Tab, then what the check of the field left posts (the focus coming back).
  void Tab(TShiftState shift = 0) {
    Key(VK_TAB, shift);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  int Records(const std::string& where) {
    return db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + where);
  }
};

TEST_P(KeyboardTest, FromStartTabReachesTheEndDateWhoseTypedDateDeleteTakes) {
  Tab();
  ASSERT_EQ(GetFocusControl(), form_->MaskEdit1);
  SimulateTyping("20240301");
  EXPECT_EQ(form_->MaskEdit1->Text(), "2024/03/01");
  // The cycle: end date, effective date, the log, the end date again.
  Tab();
  EXPECT_EQ(GetFocusControl(), form_->MaskEdit2);
  Tab();
  EXPECT_EQ(GetFocusControl(), form_->bsSkinMemo1);
  Tab(ssShift);
  EXPECT_EQ(GetFocusControl(), form_->MaskEdit2);
  Tab(ssShift);
  EXPECT_EQ(GetFocusControl(), form_->MaskEdit1);
  EXPECT_TRUE(static_cast<QPlainTextEdit*>(form_->bsSkinMemo1->Widget())->toPlainText().isEmpty());
  EXPECT_EQ(BoxTexts(boxes_), "");

  SimulateClick(form_->Button1);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.front().Text, big5::kConfirmReset);
  EXPECT_EQ(boxes_.back().Text, big5::kResetDone);
  EXPECT_EQ(Records("SAL_DATE <= '2024/03/01'"), 0);
  EXPECT_EQ(Records("SAL_DATE > '2024/03/01'"), 2);

  // Alt+F4 closes the window.
  Key(VK_F4, ssAlt);
  EXPECT_TRUE(PumpUntil([this] { return !form_->Widget()->isVisible(); }));
}

TEST_P(KeyboardTest, AHalfFilledDateKeepsItsEntryThroughTheCheckAndEscBringsBackWhatWasShown) {
  // The end date shows "2024/1_/5_": month and day are optional.
  Tab();
  ASSERT_EQ(GetFocusControl(), form_->MaskEdit1);
  SimulateTyping("20241");
  Key(VK_RIGHT);
  SimulateTyping("5");
  ASSERT_EQ(form_->MaskEdit1->EditText(), "2024/1_/5_");
  Tab();
  Tab();
  Tab();
  ASSERT_EQ(GetFocusControl(), form_->MaskEdit1);
  ASSERT_EQ(BoxTexts(boxes_), "");

  // A year digit taken away: the check keeps the field, again and again.
  Key(VK_HOME);
  Key(VK_DELETE);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    Tab();
    ASSERT_EQ(boxes_.size(), std::size_t(attempt));
    EXPECT_EQ(boxes_.back().Text, "Invalid input value.  Use escape key to abandon changes.");
    EXPECT_TRUE(PumpUntil([this] { return GetFocusControl() == form_->MaskEdit1; }));
    EXPECT_TRUE(form_->MaskEdit1->Modified());
  }
  // Esc abandons the entry: the text exactly as it was shown; then Tab leaves without a word.
  Key(VK_ESCAPE);
  EXPECT_EQ(form_->MaskEdit1->EditText(), "2024/1_/5_");
  Tab();
  EXPECT_EQ(GetFocusControl(), form_->MaskEdit2);
  EXPECT_EQ(boxes_.size(), 2u);
}

TEST_P(KeyboardTest, EnterOnAFocusedDeleteRunsItAgain) {
  SimulateClick(form_->Button1);
  ASSERT_TRUE(PumpUntil([this] { return form_->Button1->Focused(); }));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].Text, big5::kEndDateBad);
  Key(VK_RETURN);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].Text, big5::kEndDateBad);
  // Typed characters do not go to the log meanwhile.
  SimulateTyping("12");
  EXPECT_TRUE(static_cast<QPlainTextEdit*>(form_->bsSkinMemo1->Widget())->toPlainText().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Targets, KeyboardTest, ::testing::Values(TDbTarget::Embedded, TDbTarget::Server),
                         [](const auto& info) { return TargetName(info.param); });

// The tests above once more on a real X server without a window manager, in a program of their
// own started under xvfb-run.
TEST(KeyboardUnderXvfb, TheKeyboardTestsPassOnARealXServer) {
  std::string out;
  const int status = RunSelfUnderXvfb("", "--gtest_filter='Targets/KeyboardTest.*/Embedded'", out);
  EXPECT_EQ(status, 0) << "xvfb-run (apt-get install xvfb xauth) or a test failed:\n" << out;
  EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
  EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

}  // namespace
