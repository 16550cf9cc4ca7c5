// Batch mode and its preview: the same statements as the window's DELETE, without boxes or
// pauses; the preview's counts against the rows the following run changes; bad usage, a failing
// statement and a stop by signal.
#include <signal.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "Batch.h"
#include "Big5Texts.h"
#include "ChildProgram.h"
#include "MorvaneFixture.h"
#include "Text.h"

namespace {

using S = std::vector<std::string>;

// One batch run in this process: status, standard output and standard error (UTF-8).
struct TBatchResult {
  int Status = -1;
  std::string Out, Err;
  S OutLines() const {
    S lines;
    std::size_t i = 0;
    for (std::size_t nl; (nl = Out.find('\n', i)) != std::string::npos; i = nl + 1) lines.push_back(Out.substr(i, nl - i));
    return lines;
  }
};

std::string ReadAll(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

TBatchResult Batch(const S& args) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  TBatchResult r;
  r.Status = RunBatch(args, out, err, "UTF-8");
  r.Out = ReadAll(out);
  r.Err = ReadAll(err);
  return r;
}

// An option set of DELETE: the fields and boxes of the window, the options of batch mode.
struct TCase {
  const char* Name;
  const char* End;
  const char* Effective;  // "" when not per member
  bool OpeningPoints;
  bool WithSales;         // what the end date's year has (for the record)
};

// Sales in 2024 only; points in 2023 and 2024.
const TCase kCases[] = {
    {"WithSalesAllMembers", "2024/06/30", "", false, true},
    {"WithSalesAllMembersOpeningPoints", "2024/06/30", "", true, true},
    {"WithSalesPerMember", "2024/06/30", "2022/01/01", false, true},
    {"WithSalesPerMemberOpeningPoints", "2024/06/30", "2022/01/01", true, true},
    {"WithoutSalesAllMembers", "2023/12/31", "", false, false},
    {"WithoutSalesAllMembersOpeningPoints", "2023/12/31", "", true, false},
    {"WithoutSalesPerMember", "2023/12/31", "2021/01/01", false, false},
    {"WithoutSalesPerMemberOpeningPoints", "2023/12/31", "2021/01/01", true, false},
};

S Args(const TCase& c, S extra) {
  S a{"--reset", "--end", c.End};
  if (*c.Effective) a.insert(a.end(), {"--effective", c.Effective});
  if (c.OpeningPoints) a.push_back("--opening-points");
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

class BatchTest : public MorvaneTest {
 protected:
  // A fresh database with five members (one with a quote), four records each, some amounts NULL.
  void Fresh(bool waitOnLocks = true) {
    DestroyWindow();
    // The settings go first: each restores the environment it found.
    settings_.reset();
    db_.reset();
    MakeEmptyDatabase();
    db_->InstallConfig("libfbclient.so.2", waitOnLocks);
    db_->Exec("INSERT INTO POS_MASTER (SAL_NO, SAL_DATE) VALUES ('S1', '2024/11/05')");
    const char* members[][2] = {{"M001", "2020/01/01"}, {"M002", "2021/05/05"}, {"M003", "2022/03/03"},
                                {"O'NEIL", "2019/01/01"}, {"M005", "2023/01/01"}};
    int n = 0;
    for (auto& m : members) {
      db_->Exec("INSERT INTO MEMBER (MEMBER_ID, INI_DATE, BEFORE_POINT) VALUES ('" + SqlQuoted(m[0]) + "', '" + m[1] +
                "', " + IntToStr(10 + n) + ")");
      for (const char* d : {"2023/06/30", "2023/12/31", "2024/06/30", "2024/07/01"}) {
        ++n;
        db_->Exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT, U_POINT, DISROL, TRN_CODE, "
                  "POINT_COUNT, PDCSHET, REL_SAL) VALUES ('" + std::string(d) + "', 'P" + IntToStr(n) + "', '" +
                  SqlQuoted(m[0]) + "', " + IntToStr(n) + ", 1, 0.5, 'SALE', 7, " +
                  (n % 4 == 0 ? "NULL" : IntToStr(n * 2)) + ", " + (n % 5 == 0 ? "NULL" : IntToStr(n * 3)) + ")");
      }
    }
  }

  // Everything the tool can change: the point records, the members' opening points and the
  // tables' layouts.
  std::string State() {
    std::string s;
    for (const char* sql :
         {"SELECT SAL_NO, SAL_DATE, MEMBER_ID, I_POINT, U_POINT, DISROL, PDCSHET, REL_SAL, TRN_CODE, POINT_COUNT "
          "FROM POINT_MASTER ORDER BY SAL_NO",
          "SELECT MEMBER_ID, BEFORE_POINT FROM MEMBER ORDER BY MEMBER_ID",
          "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
          "WHERE RDB$RELATION_NAME IN ('POINT_MASTER', 'POINT_MASTER_TEMP') ORDER BY 1"}) {
      TSQLQuery q(nullptr);
      q.SQLConnection = &db_->Conn();
      q.SQL.Add(sql);
      q.Open();
      for (; !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) s += (q.Fields(i).IsNull() ? "null" : q.Fields(i).AsString()) + " ";
        s += "\n";
      }
    }
    // IC_AMT exists only once prepared; its values count too.
    if (db_->Count("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'POINT_MASTER' AND "
                   "RDB$FIELD_NAME = 'IC_AMT'") > 0)
      s += "IC_AMT NULL: " + db_->Scalar("SELECT COUNT(*) FROM POINT_MASTER WHERE IC_AMT IS NULL") + "\n";
    return s;
  }

  // DELETE in the window with the case's fields and boxes; the log lines.
  S Window(const TCase& c) {
    CreateWindow();
    form_->Show();
    QApplication::processEvents();
    form_->MaskEdit1->SetText(c.End);
    // As batch mode does without --effective: the field holds the end date.
    form_->MaskEdit2->SetText(*c.Effective ? c.Effective : c.End);
    if (c.OpeningPoints) SimulateClick(form_->bsSkinCheckRadioBox1);
    if (*c.Effective) SimulateClick(form_->bsSkinCheckRadioBox2);
    boxes_.clear();
    SimulateClick(form_->Button1);
    EXPECT_FALSE(boxes_.empty());
    if (!boxes_.empty()) EXPECT_EQ(boxes_.back().Text, big5::kResetDone) << BoxTexts(boxes_);
    S log;
    for (const auto& l : form_->bsSkinMemo1->Lines()) log.push_back(Big5ToUtf8(l));
    DestroyWindow();
    return log;
  }

  // The numbers of the preview's JSON object, by key ("null" for null).
  static std::map<std::string, std::string> Json(const std::string& text) {
    std::map<std::string, std::string> keys;
    std::regex pair("\"([a-z_]+)\": (\"[^\"]*\"|[0-9.]+|null)");
    for (std::sregex_iterator i(text.begin(), text.end(), pair), end; i != end; ++i) keys[(*i)[1]] = (*i)[2];
    return keys;
  }
};

TEST_P(BatchTest, LeavesTheSameDatabaseAsTheWindowAndPrintsItsLogLines) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    S windowLog = Window(c);
    std::string windowState = State();

    Fresh();
    TBatchResult r = Batch(Args(c, {"--yes"}));
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.OutLines(), windowLog);
    EXPECT_EQ(State(), windowState);
    // The messages on standard error, in the window's order, ending with the final one.
    EXPECT_NE(r.Err.find(Big5ToUtf8(big5::kResetDone)), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find(Big5ToUtf8(big5::kDeletedOk)) == std::string::npos, c.WithSales ? false : *c.Effective != 0)
        << r.Err;
  }
}

TEST_P(BatchTest, ThePreviewChangesNothingAndCountsWhatTheRunThenDoes) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    Fresh();
    std::string before = State();
    TBatchResult p = Batch(Args(c, {"--preview", "--json"}));
    ASSERT_EQ(p.Status, 0) << p.Err;
    EXPECT_EQ(State(), before);  // not even the schema
    auto j = Json(p.Out);
    EXPECT_EQ(j["procedure"], c.WithSales ? "\"with-sales\"" : "\"without-sales\"") << p.Out;
    EXPECT_NE(p.Out.find("\"preparation\": [\"CREATE TABLE POINT_MASTER_TEMP"), std::string::npos) << p.Out;

    // What the run changes, row by row: records gone, opening points that became 0, records
    // that keep a NULL amount until the clean-up, records whose points became 0.
    std::set<std::string> nullAmounts, records;
    std::map<std::string, std::string> points;
    {
      TSQLQuery q(nullptr);
      q.SQLConnection = &db_->Conn();
      q.SQL.Add("SELECT SAL_NO, PDCSHET, REL_SAL, I_POINT FROM POINT_MASTER");  // IC_AMT: added NULL
      q.Open();
      for (; !q.Eof(); q.Next()) {
        records.insert(q.Fields(0).AsString());
        nullAmounts.insert(q.Fields(0).AsString());
        points[q.Fields(0).AsString()] = q.Fields(3).AsString();
      }
    }
    TBatchResult r = Batch(Args(c, {"--yes"}));
    ASSERT_EQ(r.Status, 0) << r.Err;
    long long deleted = 0, cleaned = 0, zeroed = 0;
    {
      std::set<std::string> left;
      TSQLQuery q(nullptr);
      q.SQLConnection = &db_->Conn();
      q.SQL.Add("SELECT SAL_NO, I_POINT FROM POINT_MASTER");
      q.Open();
      for (; !q.Eof(); q.Next()) {
        left.insert(q.Fields(0).AsString());
        if (q.Fields(1).AsString() == "0" && points[q.Fields(0).AsString()] != "0") ++zeroed;
      }
      deleted = (long long)(records.size() - left.size());
      for (const auto& n : left) cleaned += nullAmounts.count(n);
    }
    EXPECT_EQ(j["point_records_deleted"], IntToStr(deleted));
    EXPECT_EQ(j["amounts_cleaned"], IntToStr(cleaned));
    EXPECT_EQ(j["point_records_zeroed"], IntToStr(zeroed));
    EXPECT_EQ(j["opening_points_zeroed"], db_->Scalar("SELECT COUNT(*) FROM MEMBER WHERE BEFORE_POINT = 0"));
    if (*c.Effective)
      EXPECT_EQ(j["members"], db_->Scalar("SELECT COUNT(*) FROM MEMBER WHERE INI_DATE < '" + std::string(c.Effective) + "'"));
    else
      EXPECT_EQ(j["members"], "null");
    // Once prepared, a preview lists no schema step.
    TBatchResult again = Batch(Args(c, {"--preview", "--json"}));
    EXPECT_NE(again.Out.find("\"preparation\": []"), std::string::npos) << again.Out;
  }
}

TEST_P(BatchTest, ThePreviewReportsTheMemberDateIndexAndTheSearchCostWithoutAndWithIt) {
  Fresh();
  const TCase& c = kCases[3];
  TBatchResult before = Batch(Args(c, {"--preview"}));
  ASSERT_EQ(before.Status, 0) << before.Err;
  EXPECT_NE(before.Out.find("(MEMBER_ID, SAL_DATE): none"), std::string::npos) << before.Out;
  EXPECT_NE(before.Out.find("CREATE INDEX IX_POINT_MASTER_MEMBER_DATE ON POINT_MASTER (MEMBER_ID, SAL_DATE)"),
            std::string::npos);
  db_->Exec("CREATE INDEX IX_POINT_MASTER_MEMBER_DATE ON POINT_MASTER (MEMBER_ID, SAL_DATE)");
  TBatchResult after = Batch(Args(c, {"--preview", "--json"}));
  auto j = Json(after.Out);
  EXPECT_EQ(j["member_date_index"], "\"IX_POINT_MASTER_MEMBER_DATE\"") << after.Out;
  EXPECT_NE(j["without_index"], "null") << after.Out;
  EXPECT_NE(j["with_index"], "null") << after.Out;
  EXPECT_EQ(j["sample"], "3") << after.Out;  // the three members listed
}

TEST_P(BatchTest, TheDemoMakersIndexOptionGivesTheIndexThePreviewLooksFor) {
  TDemoOptions o;
  o.Members = 50;
  o.PointRecords = 400;
  o.MemberDateIndex = true;
  MakeDatabase(o);
  TBatchResult p = Batch({"--reset", "--preview", "--json", "--end", "2023/12/31", "--effective", "2030/01/01"});
  ASSERT_EQ(p.Status, 0) << p.Err;
  EXPECT_EQ(Json(p.Out)["member_date_index"], "\"IX_POINT_MASTER_MEMBER_DATE\"") << p.Out;
  EXPECT_EQ(Json(p.Out)["members"], "50");
}

TEST_P(BatchTest, BadUsageAndBadDatesGiveStatusTwoAndChangeNothing) {
  Fresh();
  std::string before = State();
  struct {
    S Args;
    std::string Says;
  } cases[] = {
      {{"--reset", "--end", "2024/06/30"}, "add --yes"},
      {{"--reset", "--end", "2024/06/30", "--opening-points"}, "add --yes"},
      {{"--reset", "--yes"}, Big5ToUtf8(big5::kEndDateBad)},
      {{"--reset", "--end", "2024/13/45", "--yes"}, "'2024/13/45' is not a valid date"},
      {{"--reset", "--end", "24/06/30", "--yes"}, "'24/06/30' is not a valid date"},
      {{"--reset", "--end", "2024/06/30", "--effective", "2022/02/30", "--yes"}, "'2022/02/30' is not a valid date"},
      {{"--reset", "--end"}, "--end needs a date"},
      {{"--reset", "--end", "2024/06/30", "--yes", "--everyone"}, "unknown argument --everyone"},
      {{"--reset", "--end", "2024/06/30", "--json", "--yes"}, "--json goes with --preview"},
  };
  for (const auto& k : cases) {
    TBatchResult r = Batch(k.Args);
    EXPECT_EQ(r.Status, 2) << k.Says;
    EXPECT_NE(r.Err.find(k.Says), std::string::npos) << r.Err;
    EXPECT_EQ(r.Out, "");
  }
  EXPECT_EQ(State(), before);
}

TEST_P(BatchTest, AFailingStatementGivesStatusOneNamesTheMemberAndLeavesTheWindowsPartialResult) {
  // The window's result with M002's records held by another user...
  Fresh(/*waitOnLocks=*/false);
  S windowLog;
  {
    TRowLock lock(db_->Database(), "UPDATE POINT_MASTER SET I_POINT = I_POINT WHERE MEMBER_ID = 'M002'");
    CreateWindow();
    form_->MaskEdit1->SetText("2024/06/30");
    form_->MaskEdit2->SetText("2022/01/01");
    SimulateClick(form_->bsSkinCheckRadioBox1);
    SimulateClick(form_->bsSkinCheckRadioBox2);
    SimulateClick(form_->Button1);
    for (const auto& l : form_->bsSkinMemo1->Lines()) windowLog.push_back(Big5ToUtf8(l));
    DestroyWindow();
  }
  std::string windowState = State();
  // ...and batch mode's.
  Fresh(/*waitOnLocks=*/false);
  TRowLock lock(db_->Database(), "UPDATE POINT_MASTER SET I_POINT = I_POINT WHERE MEMBER_ID = 'M002'");
  TBatchResult r = Batch(Args(kCases[3], {"--yes"}));
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("the statement for member M002 failed"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("update conflicts with concurrent update"), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find("1 members done"), std::string::npos) << r.Err;
  EXPECT_EQ(r.OutLines(), windowLog);
  EXPECT_EQ(r.OutLines(), (S{"M001", Big5ToUtf8(big5::kOpeningPointsLog), "M002"}));
  EXPECT_EQ(State(), windowState);
}

TEST_P(BatchTest, SigtermMidwayStopsAfterAStatementAndTheSameCommandCompletesTheRun) {
  DestroyWindow();
  TDemoOptions o;
  o.Members = 3000;
  o.PointRecords = 9000;
  o.PointYears = {2022, 2023};
  MakeDatabase(o);
  auto listedWithRecords = [&] {
    S ids;
    TSQLQuery q(nullptr);
    q.SQLConnection = &db_->Conn();
    q.SQL.Add("SELECT MEMBER_ID FROM MEMBER M WHERE EXISTS (SELECT 1 FROM POINT_MASTER P WHERE "
              "P.MEMBER_ID = M.MEMBER_ID AND P.SAL_DATE <= '2023/12/31') ORDER BY MEMBER_ID");
    q.Open();
    for (; !q.Eof(); q.Next()) ids.push_back(q.Fields(0).AsString());
    return ids;
  };
  S before = listedWithRecords();
  ASSERT_GT(before.size(), 1000u);
  db_->Conn().Close();  // the child attaches on its own
  const S args{"--reset", "--end", "2023/12/31", "--effective", "2030/01/01", "--opening-points", "--yes"};
  {
    TChildProgram tool(POINTZERO_PROGRAM, args);
    ASSERT_TRUE(tool.WaitForLine("M000100", 60000)) << tool.ErrorText();
    tool.Signal(SIGTERM);
    EXPECT_EQ(tool.WaitForExit(2000), 3) << tool.ErrorText();
    EXPECT_NE(tool.ErrorText().find("stopped by Terminated after a statement"), std::string::npos) << tool.ErrorText();
    EXPECT_NE(tool.ErrorText().find("the same command completes the reset"), std::string::npos);
  }
  db_->Conn().Open();
  // The members with no records left up to the end date are exactly a first part of the list.
  S left = listedWithRecords();
  std::set<std::string> remaining(left.begin(), left.end());
  std::size_t done = 0;
  while (done < before.size() && !remaining.count(before[done])) ++done;
  EXPECT_GE(done, 99u);
  EXPECT_LT(done, before.size());
  EXPECT_EQ(left.size(), before.size() - done);
  db_->Conn().Close();

  TChildProgram again(POINTZERO_PROGRAM, args);
  EXPECT_EQ(again.WaitForExit(600000), 0) << again.ErrorText();
  db_->Conn().Open();
  EXPECT_TRUE(listedWithRecords().empty());
  EXPECT_EQ(db_->Count("SELECT COUNT(*) FROM MEMBER WHERE BEFORE_POINT <> 0"), 0);
}

TEST_P(BatchTest, OnATerminalStandardErrorShowsTheProgress) {
  DestroyWindow();
  TDemoOptions o;
  o.Members = 50;
  o.PointRecords = 300;
  MakeDatabase(o);
  db_->Conn().Close();  // the child attaches on its own
  TChildProgram tool(POINTZERO_PROGRAM, {"--reset", "--end", "2023/12/31", "--effective", "2030/01/01", "--yes"},
                     {"LANG=C.UTF-8"}, /*errorOnTerminal=*/true);
  // What the run writes to the terminal (fifty messages, a few progress lines) fits its buffer.
  EXPECT_EQ(tool.WaitForExit(60000), 0);
  std::string text = tool.ErrorText();
  EXPECT_TRUE(std::regex_search(text, std::regex("[0-9]+ of 50 members, 0:00:[0-9][0-9]"))) << text;
  // Log lines stay on standard output, without progress in between.
  for (const auto& l : tool.Lines()) EXPECT_EQ(l.find("members,"), std::string::npos) << l;
}

INSTANTIATE_TEST_SUITE_P(Targets, BatchTest, ::testing::Values(TDbTarget::Embedded, TDbTarget::Server),
                         [](const auto& info) { return TargetName(info.param); });

}  // namespace
