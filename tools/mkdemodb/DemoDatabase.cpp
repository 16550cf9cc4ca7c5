/*
 * Builds a demo database. CreateDemoDatabase creates the file and, unless tables are turned off,
 * opens a dialect-3 connection. It then runs the schema statements, fills rows with server-side
 * loops, and last adds the optional (MEMBER_ID, SAL_DATE) index. Each EXECUTE BLOCK computes its
 * row values from the loop counter with MOD arithmetic, so the same options give the same rows.
 * YearCase spreads records over a list of years by cycling through it.
 */
#include "DemoDatabase.h"

#include <functional>

#include "SqlExpr.h"

// The same index definition that the reset preview's FindIndex detects by its leading columns
// (MEMBER_ID, SAL_DATE).
const char kDemoMemberDateIndex[] = "CREATE INDEX IX_POINT_MASTER_MEMBER_DATE ON POINT_MASTER (MEMBER_ID, SAL_DATE)";

// The statements leave out POINT_MASTER_TEMP and the IC_CARD and IC_AMT columns, so the reset
// preview lists its schema preparation steps against this database.
std::vector<std::string> DemoSchemaStatements() {
  return {
      "CREATE TABLE MEMBER (\n"
      "  MEMBER_ID VARCHAR(20) NOT NULL,\n"
      "  MEMBER_NAME VARCHAR(40),\n"
      "  TEL_NO VARCHAR(20),\n"
      "  INI_DATE VARCHAR(10),\n"
      "  END_DATE VARCHAR(10),\n"
      "  BEFORE_POINT DOUBLE PRECISION,\n"
      "  NOW_POINT DOUBLE PRECISION,\n"
      "  CONSTRAINT PK_MEMBER PRIMARY KEY (MEMBER_ID))",
      "CREATE TABLE POS_MASTER (\n"
      "  SAL_NO VARCHAR(12) NOT NULL,\n"
      "  SAL_DATE VARCHAR(10) NOT NULL,\n"
      "  POS_NO VARCHAR(3),\n"
      "  CASHIER_ID VARCHAR(10),\n"
      "  MEMBER_ID VARCHAR(20),\n"
      "  SAL_AMT DOUBLE PRECISION,\n"
      "  TAX_AMT DOUBLE PRECISION,\n"
      "  CONSTRAINT PK_POS_MASTER PRIMARY KEY (SAL_NO))",
      "CREATE INDEX IX_POS_MASTER_DATE ON POS_MASTER (SAL_DATE)",
      "CREATE TABLE POINT_MASTER (\n"
      "  SAL_DATE VARCHAR(10) NOT NULL,\n"
      "  SAL_NO VARCHAR(10) NOT NULL,\n"
      "  MEMBER_ID VARCHAR(20),\n"
      "  I_POINT DOUBLE PRECISION,\n"
      "  U_POINT DOUBLE PRECISION,\n"
      "  DISROL DOUBLE PRECISION,\n"
      "  TRN_CODE VARCHAR(5),\n"
      "  POINT_COUNT DOUBLE PRECISION,\n"
      "  PDCSHET DOUBLE PRECISION,\n"
      "  REL_SAL DOUBLE PRECISION)",
      "CREATE INDEX IX_POINT_MASTER_MEMBER ON POINT_MASTER (MEMBER_ID)",
      "CREATE INDEX IX_POINT_MASTER_DATE ON POINT_MASTER (SAL_DATE)",
  };
}

namespace {

// Year number k (0-based, cycling) of a list, as an SQL CASE over :k.
std::string YearCase(const std::vector<int>& years, const std::string& k) {
  // Example: years {2023, 2024} with k ":i" gives CASE MOD(:i, 2) WHEN 0 THEN 2023 WHEN 1 THEN
  // 2024 END, so even counters land in the first year. Callers pass only non-empty lists, since an
  // empty one would mean MOD by zero.
  std::string s = "CASE MOD(" + k + ", " + IntToStr(long(years.size())) + ")";
  for (std::size_t i = 0; i < years.size(); ++i) s += " WHEN " + IntToStr(long(i)) + " THEN " + IntToStr(years[i]);
  return s + " END";
}

}  // namespace

namespace {
// Declared ahead so CreateDemoDatabase can call it; its body follows further down.
void FillRows(const TDemoOptions& o, const std::function<void(const std::string&)>& exec);
}  // namespace

void CreateDemoDatabase(const TDemoOptions& o) {
  // The empty database comes first; with Tables off, the function stops here and no suite tables
  // exist.
  TSQLConnection::CreateDatabase(o.Database, o.User, o.Password, o.VendorLib);
  if (!o.Tables) return;
  TSQLConnection conn(nullptr);
  conn.VendorLibName = o.VendorLib;
  conn.Params.Add("Database=" + o.Database);
  conn.Params.Add("User_Name=" + o.User);
  conn.Params.Add("Password=" + o.Password);
  conn.Params.Add("SQLDialect=3");
  conn.Open();
  TSQLQuery q(nullptr);
  q.SQLConnection = &conn;
  // One query object runs every statement: each call replaces the SQL text and executes it.
  auto exec = [&](const std::string& sql) {
    q.SQL.Clear();
    q.SQL.Add(sql);
    q.ExecSQL();
  };
  // The schema goes first because FillRows inserts into these tables.
  for (const std::string& s : DemoSchemaStatements()) exec(s);
  if (o.Rows) FillRows(o, exec);
  // Built after the rows: one pass over the table instead of one per insert.
  if (o.MemberDateIndex) exec(kDemoMemberDateIndex);
}

namespace {

// Members, sales and point records.
void FillRows(const TDemoOptions& o, const std::function<void(const std::string&)>& exec) {
  // Members M000001...: joined over the years before the records start.
  exec("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + IntToStr(o.Members) +
       ") DO BEGIN "
       "INSERT INTO MEMBER (MEMBER_ID, MEMBER_NAME, TEL_NO, INI_DATE, END_DATE, BEFORE_POINT, NOW_POINT) VALUES ("
       "'M' || LPAD(:i, 6, '0'), 'Member ' || :i, '09' || LPAD(MOD(:i * 7919, 100000000), 8, '0'), "
       "(2018 + MOD(:i, 7)) || '/' || LPAD(MOD(:i, 12) + 1, 2, '0') || '/' || LPAD(MOD(:i * 3, 28) + 1, 2, '0'), "
       "'2030/12/31', MOD(:i * 37, 500), MOD(:i * 53, 900)); i = i + 1; END END");
  // Sales only in the sales years.
  if (!o.SalesYears.empty())
    exec("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " + IntToStr(o.SalesRecords) +
         ") DO BEGIN "
         "INSERT INTO POS_MASTER (SAL_NO, SAL_DATE, POS_NO, CASHIER_ID, MEMBER_ID, SAL_AMT, TAX_AMT) VALUES ("
         "'S' || LPAD(:i, 9, '0'), (" + YearCase(o.SalesYears, ":i") +
         ") || '/' || LPAD(MOD(:i / 3, 12) + 1, 2, '0') || '/' || LPAD(MOD(:i, 28) + 1, 2, '0'), "
         "LPAD(MOD(:i, 4) + 1, 3, '0'), 'C' || MOD(:i, 9), 'M' || LPAD(MOD(:i, " + IntToStr(std::max(o.Members, 1)) +
         ") + 1, 6, '0'), 100 + MOD(:i * 31, 5000), MOD(:i * 31, 250)); i = i + 1; END END");
  // Point records; some amounts missing (NULL), as older suite versions left them.
  if (!o.PointYears.empty())
    exec("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < " + IntToStr(o.PointRecords) +
         ") DO BEGIN "
         "INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO, MEMBER_ID, I_POINT, U_POINT, DISROL, TRN_CODE, POINT_COUNT, "
         "PDCSHET, REL_SAL) VALUES ((" + YearCase(o.PointYears, ":i") +
         ") || '/' || LPAD(MOD(:i / 7, 12) + 1, 2, '0') || '/' || LPAD(MOD(:i / 3, 28) + 1, 2, '0'), "
         "'P' || LPAD(:i, 9, '0'), 'M' || LPAD(MOD(:i, " + IntToStr(std::max(o.Members, 1)) +
         ") + 1, 6, '0'), MOD(:i, 50) + 1, MOD(:i, 7), MOD(:i, 13) * 0.5, "
         "CASE MOD(:i, 3) WHEN 0 THEN 'SALE' WHEN 1 THEN 'RET' ELSE 'ADJ' END, MOD(:i, 50) + 1 - MOD(:i, 7), "
         "CASE WHEN MOD(:i, 5) = 0 THEN NULL ELSE MOD(:i, 11) END, "
         "CASE WHEN MOD(:i, 7) = 0 THEN NULL ELSE MOD(:i * 13, 1000) END); i = i + 1; END END");
}

}  // namespace
