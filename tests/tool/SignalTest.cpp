// SIGTERM and SIGINT to the running tool, as a logout, kill or Ctrl+C sends them: the window
// closes as with Alt+F4 and the program ends with status 0; a reset in progress stops after the
// statement it is running, and a second run completes it.
#include <signal.h>

#include <QApplication>
#include <cstring>

#include "Big5Texts.h"
#include "ChildProgram.h"
#include "MorvaneFixture.h"
#include "Text.h"

namespace {

const int kMembers = 6;

class SignalTest : public MorvaneTest {
 protected:
  void SetUp() override {
    MorvaneTest::SetUp();
    if (IsSkipped()) return;
    MakeEmptyDatabase();
    db_->Exec("INSERT INTO POS_MASTER (SAL_NO, SAL_DATE) VALUES ('S1', '2024/03/01')");
    for (int m = 1; m <= kMembers; ++m) {
      std::string id = Member(m);
      db_->Exec("INSERT INTO MEMBER (MEMBER_ID, INI_DATE, BEFORE_POINT) VALUES ('" + id + "', '2020/01/01', 50)");
      int n = 0;
      for (const char* d : {"2023/05/01", "2024/06/30", "2024/07/01"})
        db_->Exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT) VALUES ('" + std::string(d) +
                  "', '" + id + IntToStr(++n) + "', '" + id + "', 3)");
    }
    // The child attaches on its own: an embedded database is a file one process holds at a time.
    db_->Conn().Close();
  }

  static std::string Member(int m) { return "M0" + IntToStr(m); }

  // Members whose records up to the end date are gone, and whose opening points are 0.
  int MembersDeleted() {
    return db_->Count("SELECT COUNT(DISTINCT MEMBER_ID) FROM MEMBER M WHERE NOT EXISTS (SELECT 1 FROM POINT_MASTER P "
                      "WHERE P.MEMBER_ID = M.MEMBER_ID AND P.SAL_DATE <= '2024/06/30')");
  }
  int MembersZeroed() { return db_->Count("SELECT COUNT(*) FROM MEMBER WHERE BEFORE_POINT = 0"); }
  bool Done(int m) {
    return db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE MEMBER_ID = '" + Member(m) +
                      "' AND SAL_DATE <= '2024/06/30'") == 0;
  }
};

TEST_P(SignalTest, AnIdleWindowClosesAndTheProgramEndsWithStatusZero) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    TChildProgram tool(POINTZERO_PROGRAM, {}, {"POINTZERO_REPORT_SHOWN=1", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_TRUE(tool.WaitForLine("shown", 60000)) << tool.ErrorText();
    tool.Signal(sig);
    EXPECT_EQ(tool.WaitForExit(2000), 0) << tool.ErrorText();
  }
  // Both starts prepared the schema and changed nothing else.
  db_->Conn().Open();
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM POINT_MASTER"), 3 * kMembers);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'POINT_MASTER_TEMP'"), 1);
}

TEST_P(SignalTest, AResetStopsAfterTheRunningStatementAndASecondRunCompletesIt) {
  const std::string ok = Big5ToUtf8(big5::kDeletedOk), done = Big5ToUtf8(big5::kResetDone);
  {
    TChildProgram tool(PRESS_DELETE_PROGRAM, {"2024/06/30", "2022/01/01", "1", "1"},
                       {"QT_QPA_PLATFORM=offscreen"});
    // The second member's deletion has run: its box is up.
    ASSERT_TRUE(tool.WaitForLine("box " + ok, 60000)) << tool.ErrorText();
    ASSERT_TRUE(tool.WaitForLine("box " + ok, 60000)) << tool.ErrorText();
    int seen = 0;
    for (const auto& l : tool.Lines()) seen += l == "box " + ok;
    ASSERT_GE(seen, 2);
    tool.Signal(SIGTERM);
    EXPECT_EQ(tool.WaitForExit(2000), 0) << tool.ErrorText();
    for (const auto& l : tool.Lines()) EXPECT_EQ(l.find(done), std::string::npos) << l;
  }
  db_->Conn().Open();
  // Consistent: a prefix of the members is done (each statement whole), the rest untouched;
  // the last member reached may have its deletion without its opening points.
  int deleted = MembersDeleted(), zeroed = MembersZeroed();
  EXPECT_GE(deleted, 2);
  EXPECT_LT(deleted, kMembers);
  EXPECT_TRUE(zeroed == deleted || zeroed == deleted - 1) << deleted << " " << zeroed;
  for (int m = 1; m <= kMembers; ++m) EXPECT_EQ(Done(m), m <= deleted) << Member(m);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE SAL_DATE > '2024/06/30'"), kMembers);
  EXPECT_GT(db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE IC_AMT IS NULL"), 0);  // no clean-up yet

  // The second run, in the window, does the rest.
  CreateWindow();
  form_->Show();
  QApplication::processEvents();
  form_->MaskEdit1->SetText("2024/06/30");
  form_->MaskEdit2->SetText("2022/01/01");
  SimulateClick(form_->bsSkinCheckRadioBox1);
  SimulateClick(form_->bsSkinCheckRadioBox2);
  boxes_.clear();
  SimulateClick(form_->Button1);
  ASSERT_FALSE(boxes_.empty());
  EXPECT_EQ(boxes_.back().Text, big5::kResetDone) << BoxTexts(boxes_);
  EXPECT_EQ(MembersDeleted(), kMembers);
  EXPECT_EQ(MembersZeroed(), kMembers);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE IC_AMT IS NULL"), 0);
}

TEST_P(SignalTest, AnOpenConfirmationBoxIsClosedAndNothingChanges) {
  {
    TChildProgram tool(PRESS_DELETE_PROGRAM, {"2024/06/30", "", "1", "0", "real"}, {"QT_QPA_PLATFORM=offscreen"});
    // The confirmation box waits for an answer that never comes.
    ASSERT_TRUE(tool.WaitForLine("pressing", 60000)) << tool.ErrorText();
    tool.Signal(SIGINT);
    EXPECT_EQ(tool.WaitForExit(2000), 0) << tool.ErrorText();
  }
  db_->Conn().Open();
  EXPECT_EQ(MembersDeleted(), 0);
  EXPECT_EQ(MembersZeroed(), 0);
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM POINT_MASTER"), 3 * kMembers);
}

INSTANTIATE_TEST_SUITE_P(Targets, SignalTest, ::testing::Values(TDbTarget::Embedded, TDbTarget::Server),
                         [](const auto& info) { return TargetName(info.param); });

}  // namespace
