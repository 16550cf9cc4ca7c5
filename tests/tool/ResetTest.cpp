// DELETE end to end: the window's fields and boxes, the procedures, the database afterwards,
// the log lines and the messages in order.
#include <QApplication>

#include "Big5Texts.h"
#include "MorvaneFixture.h"
#include "Text.h"

namespace {

// Members (identifier, effective date, opening points); sales only in 2010 and 2024.
const char* kMembers[][3] = {
    {"M001", "2020/01/01", "10"}, {"M002", "2021/05/05", "20"}, {"M003", "2022/03/03", "30"},
    {"O'NEIL", "2019/01/01", "40"},
};
// Dates of every member's point records.
const char* kDates[] = {"2023/12/31", "2024/01/15", "2024/06/30", "2024/07/01"};

class ResetTest : public MorvaneTest {
 protected:
  void SetUp() override {
    MorvaneTest::SetUp();
    if (IsSkipped()) return;
    MakeEmptyDatabase();
    Seed();
  }

  void Seed(bool waitOnLocks = true) {
    db_->InstallConfig("libfbclient.so.2", waitOnLocks);
    db_->Exec("INSERT INTO POS_MASTER (SAL_NO, SAL_DATE) VALUES ('S1', '2024/11/05')");
    db_->Exec("INSERT INTO POS_MASTER (SAL_NO, SAL_DATE) VALUES ('S2', '2010/03/01')");
    int n = 0;
    for (auto& m : kMembers) {
      AddMember(m[0], m[1], m[2]);
      for (const char* d : kDates) {
        ++n;
        // Amounts: some NULL.
        std::string pd = n % 4 == 0 ? "NULL" : IntToStr(n * 2);
        db_->Exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT, U_POINT, DISROL, TRN_CODE, "
                  "POINT_COUNT, PDCSHET, REL_SAL) VALUES ('" + std::string(d) + "', 'P" + IntToStr(n) + "', '" +
                  SqlQuoted(m[0]) + "', " + IntToStr(n) + ", 1, 0.5, 'SALE', 7, " + pd + ", " +
                  (n % 5 == 0 ? "NULL" : IntToStr(n * 3)) + ")");
      }
    }
    CreateWindow();
    ASSERT_EQ(BoxTexts(boxes_), "");
    // Start-up added IC_AMT (NULL everywhere); give some rows an amount.
    db_->Exec("UPDATE POINT_MASTER SET IC_AMT = 9.5 WHERE SAL_NO IN ('P1', 'P2', 'P7')");
    form_->Show();
    QApplication::processEvents();
  }

  void AddMember(const std::string& id, const std::string& iniDate, const std::string& points) {
    db_->Exec("INSERT INTO MEMBER (MEMBER_ID, INI_DATE, BEFORE_POINT) VALUES ('" + SqlQuoted(id) + "', '" +
              iniDate + "', " + points + ")");
  }

  // Fills the fields and boxes through the window, then presses DELETE.
  void Press(const std::string& endDate, const std::string& effectiveDate, bool openingPoints, bool perMember) {
    Fill(form_->MaskEdit1, endDate);
    Fill(form_->MaskEdit2, effectiveDate);
    if (form_->bsSkinCheckRadioBox1->Checked() != openingPoints) SimulateClick(form_->bsSkinCheckRadioBox1);
    if (form_->bsSkinCheckRadioBox2->Checked() != perMember) SimulateClick(form_->bsSkinCheckRadioBox2);
    ASSERT_EQ(form_->bsSkinCheckRadioBox1->Checked(), openingPoints);
    ASSERT_EQ(form_->bsSkinCheckRadioBox2->Checked(), perMember);
    boxes_.clear();
    pauses_.clear();
    SimulateClick(form_->Button1);
  }

  static void Fill(TMaskEdit* e, const std::string& digits) {
    e->SetText("    /  /  ");
    e->SetSelStart(0);
    for (char c : digits)
      if (c != '/') e->KeyPress(c);
  }

  std::vector<std::string> Log() const { return form_->bsSkinMemo1->Lines(); }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& b : boxes_) out.push_back(b.Text);
    return out;
  }

  // The point records, in record order: "no date member I U DISROL IC_AMT PDCSHET REL_SAL".
  std::string Points() {
    TSQLQuery q(nullptr);
    q.SQLConnection = &db_->Conn();
    q.SQL.Add("SELECT SAL_NO, SAL_DATE, MEMBER_ID, I_POINT, U_POINT, DISROL, IC_AMT, PDCSHET, REL_SAL, TRN_CODE, "
              "POINT_COUNT FROM POINT_MASTER ORDER BY CAST(SUBSTRING(SAL_NO FROM 2) AS INTEGER)");
    q.Open();
    std::string s;
    while (!q.Eof()) {
      for (int i = 0; i < q.FieldCount(); ++i) s += (q.Fields(i).IsNull() ? "null" : q.Fields(i).AsString()) + " ";
      s += "\n";
      q.Next();
    }
    return s;
  }

  std::string OpeningPoints() {
    TSQLQuery q(nullptr);
    q.SQLConnection = &db_->Conn();
    q.SQL.Add("SELECT MEMBER_ID, BEFORE_POINT FROM MEMBER ORDER BY MEMBER_ID");
    q.Open();
    std::string s;
    while (!q.Eof()) {
      s += q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + " ";
      q.Next();
    }
    return s;
  }

  int Count(const std::string& where) { return db_->Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + where); }
};

using S = std::vector<std::string>;
const std::string kConfirm = big5::kConfirmReset;
const std::string kOk = big5::kDeletedOk;
const std::string kDone = big5::kResetDone;
const std::string kBlank = big5::kBlankDataLog;
const std::string kOpening = big5::kOpeningPointsLog;

TEST_P(ResetTest, ConfirmationAnsweredNoChangesAndLogsNothing) {
  std::string points = Points(), members = OpeningPoints();
  for (bool perMember : {false, true}) {
    answers_ = {mrNo};
    Press("2024/06/30", "2022/01/01", true, perMember);
    EXPECT_EQ(Messages(), S{kConfirm});
    EXPECT_EQ(boxes_[0].Caption, "Confirm");
    EXPECT_EQ(boxes_[0].Icon, miQuestion);
    EXPECT_EQ(boxes_[0].Buttons, (S{"&Yes", "&No"}));
    answers_ = {mrCancel};  // any other way of closing the box counts as No
    Press("2023/06/30", "2022/01/01", true, perMember);
    EXPECT_EQ(Messages(), S{kConfirm});
  }
  EXPECT_EQ(Points(), points);
  EXPECT_EQ(OpeningPoints(), members);
  EXPECT_TRUE(Log().empty());
}

TEST_P(ResetTest, BothBoxesUncheckedDeletesUpToTheEndDateForEveryone) {
  Press("2024/06/30", "", false, false);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  EXPECT_EQ(boxes_[1].Caption, Application()->Title);
  EXPECT_EQ(boxes_[1].Icon, miNone);
  EXPECT_EQ(Log(), S{kBlank});
  EXPECT_EQ(pauses_, (std::vector<unsigned>{500, 500}));
  EXPECT_EQ(Count("SAL_DATE <= '2024/06/30'"), 0);
  EXPECT_EQ(Count("1 = 1"), 4);
  // The clean-up: no NULL amounts left; the opening points untouched.
  EXPECT_EQ(Count("IC_AMT IS NULL OR PDCSHET IS NULL OR REL_SAL IS NULL"), 0);
  EXPECT_EQ(OpeningPoints(), "M001=10 M002=20 M003=30 O'NEIL=40 ");
}

TEST_P(ResetTest, AllMembersWithOpeningPoints) {
  Press("2024/06/30", "", true, false);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  EXPECT_EQ(Log(), (S{kOpening, kBlank}));
  EXPECT_EQ(OpeningPoints(), "M001=0 M002=0 M003=0 O'NEIL=0 ");
}

TEST_P(ResetTest, WithSalesPerMemberDeletesTheListedMembersRecordsInOrder) {
  Press("2024/06/30", "2022/01/01", false, true);
  EXPECT_EQ(Log(), (S{"M001", "M002", "O'NEIL", kBlank}));
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kOk, kOk, kDone}));
  EXPECT_EQ(pauses_, (std::vector<unsigned>{500, 500, 500, 500}));
  EXPECT_EQ(Count("MEMBER_ID <> 'M003' AND SAL_DATE <= '2024/06/30'"), 0);
  EXPECT_EQ(Count("MEMBER_ID = 'M003'"), 4);
  EXPECT_EQ(Count("SAL_DATE > '2024/06/30'"), 4);
  EXPECT_EQ(OpeningPoints(), "M001=10 M002=20 M003=30 O'NEIL=40 ");
}

TEST_P(ResetTest, WithSalesPerMemberWithOpeningPoints) {
  Press("2024/06/30", "2022/01/01", true, true);
  EXPECT_EQ(Log(), (S{"M001", kOpening, "M002", kOpening, "O'NEIL", kOpening, kBlank}));
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kOk, kOk, kDone}));
  EXPECT_EQ(Count("MEMBER_ID <> 'M003' AND SAL_DATE <= '2024/06/30'"), 0);
  EXPECT_EQ(OpeningPoints(), "M001=0 M002=0 M003=30 O'NEIL=0 ");
}

TEST_P(ResetTest, WithSalesPerMemberWithNoListedMemberGoesStraightToTheClosingSteps) {
  Press("2024/06/30", "2000/01/01", true, true);
  EXPECT_EQ(Messages(), (S{kConfirm, kDone}));
  EXPECT_EQ(Log(), S{kBlank});
  EXPECT_EQ(Count("1 = 1"), 16);
}

TEST_P(ResetTest, WithoutSalesPerMemberKeepsTheRecordsAndZeroesThePoints) {
  // 2023 has no sales: the without-sales procedure.
  Press("2023/12/31", "2021/01/01", true, true);
  EXPECT_EQ(Messages(), (S{kConfirm, kDone}));
  EXPECT_EQ(Log(), (S{"M001", "M001" + kOpening, "O'NEIL", "O'NEIL" + kOpening, kBlank}));
  EXPECT_EQ(pauses_, (std::vector<unsigned>{500, 500, 500}));
  EXPECT_EQ(Count("1 = 1"), 16);
  EXPECT_EQ(Count("MEMBER_ID IN ('M001', 'O''NEIL') AND SAL_DATE <= '2023/12/31' AND "
                  "(I_POINT <> 0 OR U_POINT <> 0 OR DISROL <> 0)"),
            0);
  EXPECT_EQ(Count("MEMBER_ID IN ('M001', 'O''NEIL') AND SAL_DATE <= '2023/12/31'"), 2);
  // Later records and other members keep their points; other columns stay.
  EXPECT_EQ(Count("I_POINT = 0"), 2);
  EXPECT_EQ(Count("TRN_CODE = 'SALE' AND POINT_COUNT = 7"), 16);
  EXPECT_EQ(OpeningPoints(), "M001=0 M002=20 M003=30 O'NEIL=0 ");
}

TEST_P(ResetTest, WithoutSalesAllMembersDeletesLikeTheWithSalesProcedure) {
  Press("2023/12/31", "2023/01/01", false, false);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  EXPECT_EQ(Log(), S{kBlank});
  EXPECT_EQ(Count("SAL_DATE <= '2023/12/31'"), 0);
  EXPECT_EQ(Count("1 = 1"), 12);
}

TEST_P(ResetTest, TheSalesCheckLooksOnlyAtTheYear) {
  // Sales in November 2024 only: a January end date still takes the with-sales procedure,
  // whose per-member branch shows a message for every member.
  Press("2024/01/01", "2019/06/01", false, true);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  EXPECT_EQ(Count("MEMBER_ID = 'O''NEIL'"), 3);
}

TEST_P(ResetTest, AnEndDateBeforeEveryRecordStillReportsTheDeletion) {
  // 2010 has a sale: with-sales, all members; nothing to delete.
  Press("2010/01/01", "", false, false);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  EXPECT_EQ(Count("1 = 1"), 16);
}

TEST_P(ResetTest, TheCleanUpOnlyReplacesMissingAmounts) {
  std::string before = Points();
  Press("2000/01/01", "2000/01/01", false, false);
  EXPECT_EQ(Messages(), (S{kConfirm, kOk, kDone}));
  std::string after = Points();
  // Same rows; every "null" of the three amount columns became 0, nothing else changed.
  std::string expected = before;
  for (std::size_t p; (p = expected.find("null")) != std::string::npos;) expected.replace(p, 4, "0");
  EXPECT_EQ(after, expected);
  EXPECT_NE(before.find("null"), std::string::npos);
}

TEST_P(ResetTest, BadDatesStopBeforeAnythingChanges) {
  std::string points = Points(), members = OpeningPoints();
  // End date never filled: the message alone, not even a confirmation.
  Press("", "", false, false);
  EXPECT_EQ(Messages(), S{big5::kEndDateBad});
  // End date that is no date: the conversion error in the standard error box.
  Press("2024/13/45", "", false, false);
  EXPECT_EQ(Messages(), S{"'2024/13/45' is not a valid date."});
  EXPECT_EQ(boxes_[0].Icon, miError);
  // With sales, per member, effective date blank: asked first, then the message.
  Press("2024/06/30", "", true, true);
  EXPECT_EQ(Messages(), (S{kConfirm, big5::kEffectiveDateBad}));
  // Without sales, the effective date is always converted, even with the boxes unchecked.
  Press("2023/06/30", "", false, false);
  EXPECT_EQ(Messages(), (S{kConfirm, "'    /  /  ' is not a valid date."}));
  EXPECT_EQ(Points(), points);
  EXPECT_EQ(OpeningPoints(), members);
  EXPECT_TRUE(Log().empty());
}

TEST_P(ResetTest, QuotesInAMemberIdentifierStayInsideTheValue) {
  AddMember("X' OR '1'='1", "2000/01/01", "60");
  db_->Exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT) VALUES ('2024/01/01', 'P99', "
            "'X'' OR ''1''=''1', 5)");
  Press("2024/06/30", "2019/06/01", true, true);
  // Only O'NEIL (2019/01/01) and the crafted member are listed; nobody else is touched.
  EXPECT_EQ(Log(), (S{"O'NEIL", kOpening, "X' OR '1'='1", kOpening, kBlank}));
  EXPECT_EQ(Count("MEMBER_ID = 'X'' OR ''1''=''1'"), 0);
  EXPECT_EQ(Count("MEMBER_ID = 'O''NEIL'"), 1);
  EXPECT_EQ(Count("MEMBER_ID IN ('M001', 'M002', 'M003')"), 12);
  EXPECT_EQ(OpeningPoints(), "M001=10 M002=20 M003=30 O'NEIL=0 X' OR '1'='1=0 ");
}

TEST_P(ResetTest, AStatementFailingMidwayLeavesTheMembersBeforeItDone) {
  TearDown();
  MorvaneTest::SetUp();
  MakeEmptyDatabase();
  Seed(/*waitOnLocks=*/false);
  {
    // Another user holds M002's records.
    TRowLock lock(db_->Database(), "UPDATE POINT_MASTER SET I_POINT = I_POINT WHERE MEMBER_ID = 'M002'");
    Press("2024/06/30", "2022/01/01", true, true);
  }
  ASSERT_EQ(boxes_.size(), 3u) << BoxTexts(boxes_);
  EXPECT_EQ(boxes_[1].Text, kOk);
  EXPECT_EQ(boxes_[2].Icon, miError);
  EXPECT_NE(boxes_[2].Text.find("update conflicts with concurrent update"), std::string::npos) << boxes_[2].Text;
  EXPECT_EQ(Log(), (S{"M001", kOpening, "M002"}));
  EXPECT_EQ(Count("MEMBER_ID = 'M001' AND SAL_DATE <= '2024/06/30'"), 0);
  EXPECT_EQ(Count("MEMBER_ID = 'M002'"), 4);
  EXPECT_EQ(OpeningPoints(), "M001=0 M002=20 M003=30 O'NEIL=40 ");
  // No clean-up, no final message.
  EXPECT_GT(Count("IC_AMT IS NULL"), 0);
  // The window stays usable: once the lock is gone the same press runs to its end.
  Press("2024/06/30", "2022/01/01", true, true);
  EXPECT_EQ(Messages().back(), kDone);
  EXPECT_EQ(Count("MEMBER_ID = 'M002' AND SAL_DATE <= '2024/06/30'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, ResetTest, ::testing::Values(TDbTarget::Embedded, TDbTarget::Server),
                         [](const auto& info) { return TargetName(info.param); });

}  // namespace
