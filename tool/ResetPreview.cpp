#include "ResetPreview.h"

#include <chrono>
#include <memory>

const char kMemberDateIndexStatement[] = "CREATE INDEX IX_POINT_MASTER_MEMBER_DATE ON POINT_MASTER (MEMBER_ID, SAL_DATE)";

namespace {

const int kSearchSample = 10;

class TReader {
 public:
  explicit TReader(TSQLConnection* c) { q_.SQLConnection = c; }
  TSQLQuery& Open(const std::string& sql) {
    q_.Close();
    q_.SQL.Clear();
    q_.SQL.Add(sql);
    q_.Open();
    return q_;
  }
  std::string Scalar(const std::string& sql) { return Open(sql).Fields(0).AsString(); }
  long long Count(const std::string& sql) { return std::stoll("0" + Scalar(sql)); }
  bool Exists(const std::string& sql) { return !Open(sql).Eof(); }

 private:
  TSQLQuery q_{nullptr};
};

bool HasRelation(TReader& r, const std::string& table) {
  return r.Exists("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table + "'");
}

bool HasColumn(TReader& r, const std::string& table, const std::string& column) {
  return r.Exists("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '" + table +
                  "' AND RDB$FIELD_NAME = '" + column + "'");
}

// An active index of POINT_MASTER whose leading segments are the given columns, in order;
// with exact, one that has no other segment.
std::string FindIndex(TReader& r, const std::vector<std::string>& columns, bool exact) {
  std::string sql = "SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = 'POINT_MASTER' "
                    "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0";
  for (std::size_t k = 0; k < columns.size(); ++k)
    sql += " AND EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND "
           "S.RDB$FIELD_NAME = '" + columns[k] + "' AND S.RDB$FIELD_POSITION = " + std::to_string(k) + ")";
  if (exact) sql += " AND I.RDB$SEGMENT_COUNT = " + std::to_string(columns.size());
  sql += " ORDER BY 1";
  return r.Scalar(sql);
}

// Average milliseconds of one member's search (the per-member statement's condition, read
// only) over the members, with the plan given ("" for the server's own choice).
double SearchMs(TReader& r, const std::string& d1, const std::vector<std::string>& members, const std::string& plan) {
  auto search = [&](const std::string& m) {
    r.Count("SELECT COUNT(*) FROM POINT_MASTER WHERE SAL_DATE <= '" + SqlQuoted(d1) + "' AND MEMBER_ID = '" +
            SqlQuoted(m) + "'" + (plan.empty() ? "" : " PLAN (POINT_MASTER INDEX (" + plan + "))"));
  };
  search(members.front());  // the first read fills the cache: not counted
  auto start = std::chrono::steady_clock::now();
  for (const auto& m : members) search(m);
  std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  return took.count() / double(members.size());
}

}  // namespace

TResetPreview PreviewReset(TSQLConnection* connection, const TResetInputs& in) {
  TResetPreview p;
  TReader r(connection);

  // The schema steps, as the start takes them.
  bool temp = HasRelation(r, "POINT_MASTER_TEMP");
  if (!temp) {
    p.Preparation.push_back("CREATE TABLE POINT_MASTER_TEMP (...)");
    p.Preparation.push_back("description of POINT_MASTER_TEMP");
  }
  bool icAmt = HasColumn(r, "POINT_MASTER", "IC_AMT");
  if (!HasColumn(r, "POINT_MASTER", "IC_CARD")) p.Preparation.push_back("ALTER TABLE POINT_MASTER ADD IC_CARD VARCHAR(20)");
  if (!icAmt) p.Preparation.push_back("ALTER TABLE POINT_MASTER ADD IC_AMT Double Precision");
  if (temp && !HasColumn(r, "POINT_MASTER_TEMP", "IC_CARD"))
    p.Preparation.push_back("ALTER TABLE POINT_MASTER_TEMP ADD IC_CARD VARCHAR(20)");
  if (temp && !HasColumn(r, "POINT_MASTER_TEMP", "IC_AMT"))
    p.Preparation.push_back("ALTER TABLE POINT_MASTER_TEMP ADD IC_AMT Double Precision");

  // The dispatch's own probe decides the procedure.
  const std::string d1 = TPointReset::DateOfText(in.EndDate);
  const std::string d2 = TPointReset::DateOfText(in.EffectiveDate);
  {
    TSQLQuery probe(nullptr);
    probe.SQLConnection = connection;
    p.WithSales = TPointReset::YearHasSales(&probe, d1);
  }
  p.PerMember = in.PerMember;
  p.MemberDateIndex = FindIndex(r, {"MEMBER_ID", "SAL_DATE"}, false);

  const std::string upToEnd = "SAL_DATE <= '" + SqlQuoted(d1) + "'";
  const std::string listed = "MEMBER_ID IN (SELECT MEMBER_ID FROM MEMBER WHERE INI_DATE < '" + SqlQuoted(d2) + "')";
  // A missing IC_AMT is added empty: every record then has a NULL amount.
  const std::string nullAmount =
      icAmt ? "(IC_AMT IS NULL OR PDCSHET IS NULL OR REL_SAL IS NULL)" : "(1 = 1)";
  std::string deleted;  // the condition of the deleted records; empty when none are
  if (in.PerMember) {
    // The loop runs only when the list's first row has its first field filled, as the procedure reads it.
    std::vector<std::string> sample;
    TSQLQuery list(nullptr);
    list.SQLConnection = connection;
    TPointReset::SetLines(&list, {"SELECT * FROM MEMBER", "WHERE INI_DATE < '" + SqlQuoted(d2) + "'", "ORDER BY MEMBER_ID "});
    list.Open();
    if (!list.Fields(0).AsString().empty()) {
      for (; !list.Eof() && int(sample.size()) < kSearchSample; list.Next())
        sample.push_back(list.FieldByName("MEMBER_ID").AsString());
      list.Close();
      p.Members = r.Count("SELECT COUNT(*) FROM MEMBER WHERE INI_DATE < '" + SqlQuoted(d2) + "'");
      long long records = r.Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + upToEnd + " AND " + listed);
      if (p.WithSales) {
        p.PointRecordsDeleted = records;
        deleted = upToEnd + " AND " + listed;
      } else {
        p.PointRecordsZeroed = records;
      }
      if (in.OpeningPoints) p.OpeningPointsZeroed = r.Count("SELECT COUNT(*) FROM MEMBER WHERE " + listed);
      // One member's search, now and with the other index layout.
      std::string dateIndex = FindIndex(r, {"SAL_DATE"}, true);
      std::string memberIndex = FindIndex(r, {"MEMBER_ID"}, true);
      double now = SearchMs(r, d1, sample, "");
      if (!p.MemberDateIndex.empty()) {
        p.SearchMsWithIndex = now;
        if (!dateIndex.empty() && !memberIndex.empty())
          p.SearchMsWithoutIndex = SearchMs(r, d1, sample, dateIndex + ", " + memberIndex);
      } else {
        p.SearchMsWithoutIndex = now;
        // The member's own records only: what the index on (MEMBER_ID, SAL_DATE) narrows to.
        if (!memberIndex.empty()) p.SearchMsWithIndex = SearchMs(r, d1, sample, memberIndex);
      }
      p.SearchSample = int(sample.size());
    }
  } else {
    p.PointRecordsDeleted = r.Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + upToEnd);
    deleted = upToEnd;
    if (in.OpeningPoints) p.OpeningPointsZeroed = r.Count("SELECT COUNT(*) FROM MEMBER");
  }
  // The clean-up runs after the deletion: what is left with a NULL amount.
  p.AmountsCleaned = r.Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + nullAmount);
  if (!deleted.empty())
    p.AmountsCleaned -= r.Count("SELECT COUNT(*) FROM POINT_MASTER WHERE " + nullAmount + " AND " + deleted);
  return p;
}
