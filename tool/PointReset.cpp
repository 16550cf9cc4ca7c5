/*
 * Runs the tool's database work through two queries on one connection, sending everything shown or
 * asked to a TResetOperator. PrepareSchema creates the backup table when missing and adds two
 * columns to both point tables. Dispatch rejects a blank end date, probes for sales in its year
 * and runs WithSales or WithoutSales; each confirms, then walks the member list in q2_ with q1_
 * statements per member or issues one statement for all, and ends with ClosingSteps. Changing
 * statements go through Execute, which counts them and checks for a stop around each, so a stop
 * ends a procedure only between statements.
 */
#include "PointReset.h"

#include <ibase.h>

#include "Big5Texts.h"
#include "StopSignals.h"
#include "Text.h"

// Ten characters, the length of the mask's text; only this exact text counts as blank, so a partly
// typed date goes on to DateOfText and its conversion error.
const char TPointReset::kBlankDate[] = "    /  /  ";

// Example: O'Neil becomes O''Neil; the caller supplies the surrounding quotes.
std::string SqlQuoted(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

void SetToolConnection(TSQLConnection* c) {
  c->ConnectionName = "Tavrix";
  c->DriverName = "Interbase";
  c->LoginPrompt = false;
  c->LoadParamsOnConnect = true;
  // Cleared first so a repeated call leaves one copy of each parameter, not duplicates.
  c->Params.Clear();
  for (const char* p : {"DriverName=Interbase", "Database=127.0.0.1:C:\\Tavrix\\Data\\QK\\POSDATA_600.GDB",
                        "RoleName=RoleName", "User_Name=SYSDBA", "Password=qovintera", "ServerCharSet=",
                        "SQLDialect=3", "BlobSize=-1", "CommitRetain=False", "WaitOnLocks=True",
                        "ErrorResourceFile=", "LocaleCode=0000", "Interbase TransIsolation=ReadCommited",
                        "Trim Char=False"})
    c->Params.Add(p);
}

TPointReset::TPointReset(TSQLQuery* q1, TSQLQuery* q2, TResetOperator& op) : q1_(q1), q2_(q2), op_(op) {}

void TPointReset::SetLines(TSQLQuery* query, std::initializer_list<std::string> lines) {
  query->Close();
  query->SQL.Clear();
  for (const std::string& l : lines) query->SQL.Add(l);
}

std::string TPointReset::DateOfText(const std::string& fieldText) {
  // StrToDate reads the text by the locale's date settings and raises its conversion error when it
  // fails; the result has the yyyy/mm/dd layout the statements compare against.
  return FormatDateTime("yyyy/mm/dd", StrToDate(fieldText));
}

void TPointReset::StopPoint() const {
  if (StopRequested()) throw EResetStopped("stopped on request");
}

void TPointReset::Execute(TSQLQuery* query) {
  StopPoint();
  // A statement counts only once ExecSQL has returned, so a failing statement is not in
  // Statements.
  query->ExecSQL();
  ++progress_.Statements;
  StopPoint();
}

void TPointReset::PrepareSchema() {
  SetLines(q1_, {"SELECT * FROM RDB$RELATIONS ", " WHERE RDB$RELATION_NAME = 'POINT_MASTER_TEMP'"});
  q1_->Open();
  // With no matching row the field reads as null, which is how a missing table shows.
  if (q1_->FieldByName("RDB$RELATION_NAME").IsNull()) {
    SetLines(q1_, {"CREATE TABLE POINT_MASTER_TEMP ( ", "SAL_DATE VARCHAR(10) NOT NULL,   ",
                   "SAL_NO VARCHAR(10) NOT NULL,     ", "MEMBER_ID VARCHAR(20),           ",
                   "I_POINT DOUBLE PRECISION,        ", "U_POINT DOUBLE PRECISION,        ",
                   "DISROL DOUBLE PRECISION,         ", "TRN_CODE VARCHAR(5),             ",
                   "POINT_COUNT DOUBLE PRECISION,    ", "IC_CARD VARCHAR(20),             ",
                   "IC_AMT DOUBLE PRECISION,         ", "PDCSHET DOUBLE PRECISION,        ",
                   "REL_SAL DOUBLE PRECISION         ", ") "});
    q1_->ExecSQL();
    SetLines(q1_, {"UPDATE RDB$RELATIONS set                  ",
                   std::string("RDB$DESCRIPTION = '") + big5::kBackupDescription + "'      ",
                   "where RDB$RELATION_NAME = 'POINT_MASTER_TEMP' "});
    try {
      q1_->ExecSQL();
    } catch (const EDatabaseError& e) {
      // Newer servers refuse to update a system table; with the connection's character set NONE
      // they first check the Big5 bytes against the column's Unicode character set and refuse
      // them as a malformed string. Either way they take the description through COMMENT ON.
      // The text goes as UTF-8 with the _UTF8 introducer: that character set is built into
      // every server, where Big5 needs the server's optional international module. Any other
      // failure is the server's to report.
      if (e.ErrorCode != isc_protect_sys_tab && e.ErrorCode != isc_malformed_string) throw;
      // SqlQuoted doubles any quote in the converted text before the closing quote ends the
      // literal.
      SetLines(q1_, {"COMMENT ON TABLE POINT_MASTER_TEMP IS _UTF8 '" +
                     SqlQuoted(Big5ToUtf8(big5::kBackupDescription)) + "'"});
      q1_->ExecSQL();
    }
  }
  // These run on every start whether or not the table was just created; their results are ignored,
  // so one failing does not stop the rest.
  EnsureVarcharColumn("POINT_MASTER", "IC_CARD", "20");
  EnsureDoubleColumn("POINT_MASTER", "IC_AMT");
  EnsureVarcharColumn("POINT_MASTER_TEMP", "IC_CARD", "20");
  EnsureDoubleColumn("POINT_MASTER_TEMP", "IC_AMT");
}

bool TPointReset::EnsureVarcharColumn(const std::string& table, const std::string& column,
                                      const std::string& length) {
  try {
    // Names are upper-cased because the system table holds unquoted identifiers in upper case.
    SetLines(q1_, {"SELECT * FROM RDB$RELATION_FIELDS ", "WHERE RDB$RELATION_NAME = '" + UpperCase(table) + "'",
                   "AND RDB$FIELD_NAME = '" + UpperCase(column) + "'"});
    q1_->Open();
    if (q1_->FieldByName("RDB$FIELD_NAME").AsString().empty()) {
      SetLines(q1_, {"ALTER TABLE " + table + " ADD " + column + " VARCHAR(" + length + ")"});
      q1_->ExecSQL();
    }
    return true;
  } catch (const std::exception&) {
    return false;  // the column step stands alone; its failure is not shown
  }
}

bool TPointReset::EnsureDoubleColumn(const std::string& table, const std::string& column) {
  try {
    SetLines(q1_, {"SELECT * FROM RDB$RELATION_FIELDS ", "WHERE RDB$RELATION_NAME = '" + UpperCase(table) + "'",
                   "AND RDB$FIELD_NAME = '" + UpperCase(column) + "'"});
    q1_->Open();
    if (q1_->FieldByName("RDB$FIELD_NAME").IsNull()) {
      SetLines(q1_, {"ALTER TABLE " + UpperCase(table) + " ADD " + UpperCase(column) + " Double Precision"});
      q1_->ExecSQL();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TPointReset::YearHasSales(TSQLQuery* q, const std::string& d1) {
  // The year is the first four characters of D1, so for a date yyyy/mm/dd the pattern is 'yyyy%',
  // matching every SAL_DATE text starting with that year; a filled first field of the first row is
  // enough.
  SetLines(q, {"SELECT FIRST 100 SKIP 0  * FROM POS_MASTER", "WHERE SAL_DATE like '" + SqlQuoted(d1.substr(0, 4)) + "%" + "'"});
  q->Open();
  return !q->Fields(0).AsString().empty();
}

void TPointReset::Dispatch(const TResetInputs& in) {
  // Progress is reset on every DELETE, even one that ends on the blank-date message.
  progress_ = TResetProgress();
  // Checked before DateOfText so a blank field gives the message rather than the conversion error.
  if (IsBlank(in.EndDate)) {
    op_.Message(big5::kEndDateBad);
    return;
  }
  std::string d1 = DateOfText(in.EndDate);
  if (YearHasSales(q1_, d1))
    WithSales(in);
  else
    WithoutSales(in);
}

bool TPointReset::OpenMemberList(const std::string& d2) {
  // INI_DATE is compared as text with d2; ordering by MEMBER_ID fixes the order in which the loop
  // visits members.
  SetLines(q2_, {"SELECT * FROM MEMBER", "WHERE INI_DATE < '" + SqlQuoted(d2) + "'", "ORDER BY MEMBER_ID "});
  q2_->Open();
  if (q2_->Fields(0).AsString().empty()) return false;
  // The count runs its own query on the same connection, so q2_'s cursor stays where it is; it
  // runs only if the operator calls it.
  op_.MembersListed([this, d2]() -> long long {
    TSQLQuery count(nullptr);
    count.SQLConnection = q2_->SQLConnection;
    count.SQL.Add("SELECT COUNT(*) FROM MEMBER WHERE INI_DATE < '" + SqlQuoted(d2) + "'");
    count.Open();
    return StrToInt(count.Fields(0).AsString());
  });
  return true;
}

void TPointReset::DeleteAllUpTo(const std::string& d1) {
  SetLines(q1_, {"DELETE FROM POINT_MASTER ", "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'"});
  Execute(q1_);
  op_.Message(big5::kDeletedOk);
  op_.Pause();
}

void TPointReset::ZeroOpeningPointsOfAll() {
  op_.LogLine(big5::kOpeningPointsLog);
  SetLines(q1_, {"UPDATE MEMBER SET ", "BEFORE_POINT = 0 "});
  Execute(q1_);
}

void TPointReset::ZeroOpeningPointsOf(const std::string& member, const std::string& logLine) {
  StopPoint();
  op_.LogLine(logLine);
  SetLines(q1_, {"UPDATE MEMBER SET ", "BEFORE_POINT = 0 ", "WHERE MEMBER_ID = '" + SqlQuoted(member) + "'"});
  Execute(q1_);
}

void TPointReset::ClosingSteps() {
  StopPoint();
  op_.LogLine(big5::kBlankDataLog);
  op_.Pause();
  // Fills nulls with 0 in the three columns over every row of POINT_MASTER, not only the rows this
  // run touched.
  SetLines(q1_, {"UPDATE POINT_MASTER SET ", "IC_AMT    =(CASE WHEN IC_AMT   IS NULL  THEN 0  ELSE IC_AMT   END),",
                 "PDCSHET   =(CASE WHEN PDCSHET  IS NULL  THEN 0  ELSE PDCSHET  END),",
                 "REL_SAL   =(CASE WHEN REL_SAL  IS NULL  THEN 0  ELSE REL_SAL  END) "});
  Execute(q1_);
  // Set only after that statement ran, so a stop or failure before it leaves Completed false.
  progress_.Completed = true;
  op_.Message(big5::kResetDone);
}

void TPointReset::WithSales(const TResetInputs& in) {
  if (!op_.Confirm(big5::kConfirmReset)) return;
  std::string d1 = DateOfText(in.EndDate);
  if (in.PerMember) {
    if (IsBlank(in.EffectiveDate)) {
      op_.Message(big5::kEffectiveDateBad);
      return;
    }
    std::string d2 = DateOfText(in.EffectiveDate);
    if (OpenMemberList(d2)) {
      // Per member: delete its records up to D1, acknowledge and pause, optionally zero its
      // opening points; a stop between these leaves Member naming it and MembersDone not yet
      // counting it.
      while (!q2_->Eof()) {
        StopPoint();
        progress_.Member = q2_->FieldByName("MEMBER_ID").AsString();
        op_.LogLine(q2_->FieldByName("MEMBER_ID").AsString());
        SetLines(q1_, {"DELETE FROM POINT_MASTER ", "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'",
                       "  AND MEMBER_ID = '" + SqlQuoted(q2_->FieldByName("MEMBER_ID").AsString()) + "'"});
        Execute(q1_);
        op_.Message(big5::kDeletedOk);
        op_.Pause();
        if (in.OpeningPoints) {
          ZeroOpeningPointsOf(q2_->FieldByName("MEMBER_ID").AsString(), big5::kOpeningPointsLog);
        }
        progress_.Member.clear();
        op_.MemberDone(++progress_.MembersDone);
        q2_->Next();
      }
    }
  } else {
    DeleteAllUpTo(d1);
    if (in.OpeningPoints) ZeroOpeningPointsOfAll();
  }
  ClosingSteps();
}

void TPointReset::WithoutSales(const TResetInputs& in) {
  if (!op_.Confirm(big5::kConfirmReset)) return;
  std::string d1 = DateOfText(in.EndDate);
  // The effective date is converted even when the per-member box is off, so this procedure needs a
  // date in that field either way.
  std::string d2 = DateOfText(in.EffectiveDate);
  if (in.PerMember) {
    if (OpenMemberList(d2)) {
      while (!q2_->Eof()) {
        StopPoint();
        progress_.Member = q2_->FieldByName("MEMBER_ID").AsString();
        op_.LogLine(q2_->FieldByName("MEMBER_ID").AsString());
        // Here the member's records up to D1 stay, and their three point columns are set to 0.
        SetLines(q1_, {"UPDATE POINT_MASTER SET ", "I_POINT = 0 , ", "U_POINT = 0 , ", "DISROL  = 0   ",
                       "WHERE SAL_DATE <= '" + SqlQuoted(d1) + "'",
                       "  AND MEMBER_ID = '" + SqlQuoted(q2_->FieldByName("MEMBER_ID").AsString()) + "'"});
        Execute(q1_);
        op_.Pause();
        if (in.OpeningPoints) {
          std::string member = q2_->FieldByName("MEMBER_ID").AsString();
          // The log line is the member id followed directly by the opening-points text.
          ZeroOpeningPointsOf(member, member + big5::kOpeningPointsLog);
        }
        progress_.Member.clear();
        op_.MemberDone(++progress_.MembersDone);
        q2_->Next();
      }
    }
  } else {
    DeleteAllUpTo(d1);
    if (in.OpeningPoints) ZeroOpeningPointsOfAll();
  }
  ClosingSteps();
}
