// Makes a database as the point-of-sale suite holds it before the reset tool first runs:
// members, sales and point records, without the tool's backup table and added columns.
#pragma once
#include <string>
#include <vector>

struct TDemoOptions {
  std::string Database;                 // file path, or "host:/path" for a server
  std::string User = "SYSDBA";
  std::string Password = "qovintera";
  std::string VendorLib = "libfbclient.so.2";
  int Members = 200;
  int PointRecords = 2000;
  int SalesRecords = 500;
  std::vector<int> PointYears{2021, 2022, 2023, 2024};  // years of the point records
  std::vector<int> SalesYears{2023, 2024};              // years that have sales
  bool Tables = true;   // false: an empty database (no suite tables at all)
  bool Rows = true;     // false: the tables only
  // Also an index on POINT_MASTER (MEMBER_ID, SAL_DATE), the one the per-member reset profits
  // from (the suite does not have it; an administrator may add it).
  bool MemberDateIndex = false;
};

// Creates the database (it must not exist yet) and fills it.
void CreateDemoDatabase(const TDemoOptions& options);
// The statement that adds the index on POINT_MASTER (MEMBER_ID, SAL_DATE).
extern const char kDemoMemberDateIndex[];
// Statements that create the suite's tables and indexes.
std::vector<std::string> DemoSchemaStatements();
