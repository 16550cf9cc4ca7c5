// mkdemodb: makes the demo database the point reset tool runs on.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "DemoDatabase.h"

namespace {

// Prints the options to stderr and returns 2, the exit code used for every argument error.
int Usage() {
  std::fprintf(stderr,
               "usage: mkdemodb [options] DATABASE\n"
               "  DATABASE            file path (embedded engine) or host:/path (Firebird server)\n"
               "  --members N         members (default 200)\n"
               "  --points N          point records (default 2000)\n"
               "  --sales N           sales records (default 500)\n"
               "  --point-years LIST  years of the point records (default 2021,2022,2023,2024)\n"
               "  --sales-years LIST  years with sales (default 2023,2024; empty for none)\n"
               "  --member-date-index also create the index on POINT_MASTER (MEMBER_ID, SAL_DATE)\n"
               "                      that makes the per-member reset fast (the suite lacks it)\n"
               "  --force             replace an existing database file\n"
               "  --if-missing        do nothing when the database file exists\n");
  return 2;
}

// Accepts only a whole decimal number from 0 to 100000000 with nothing after it. An empty string,
// "12x" or "-1" fails and leaves out unchanged.
bool ParseCount(const char* s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (!*s || *end || v < 0 || v > 100000000) return false;
  out = int(v);
  return true;
}

// Comma-separated years, each from 1900 to 9999. An empty string leaves out empty and succeeds,
// which gives "--sales-years ''" no sales years. A trailing comma ends the loop without an empty
// item, but "2023,,2024" fails on the empty piece.
bool ParseYears(const char* s, std::vector<int>& out) {
  out.clear();
  std::string text = s;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    int y;
    if (!ParseCount(text.substr(i, j - i).c_str(), y) || y < 1900 || y > 9999) return false;
    out.push_back(y);
    i = j + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TDemoOptions o;
  bool force = false, ifMissing = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the option's value and moves i past it; returns null when the option is the last
    // argument.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (a == "--members") { if (!(v = next()) || !ParseCount(v, o.Members)) return Usage(); }
    else if (a == "--points") { if (!(v = next()) || !ParseCount(v, o.PointRecords)) return Usage(); }
    else if (a == "--sales") { if (!(v = next()) || !ParseCount(v, o.SalesRecords)) return Usage(); }
    else if (a == "--point-years") { if (!(v = next()) || !ParseYears(v, o.PointYears)) return Usage(); }
    else if (a == "--sales-years") { if (!(v = next()) || !ParseYears(v, o.SalesYears)) return Usage(); }
    else if (a == "--force") force = true;
    else if (a == "--member-date-index") o.MemberDateIndex = true;
    else if (a == "--if-missing") ifMissing = true;
    else if (!a.empty() && a[0] == '-') return Usage();
    else if (o.Database.empty()) o.Database = a;
    else return Usage();
  }
  if (o.Database.empty()) return Usage();
  // A colon marks a host:/path server name, which can't be checked on the local disk; only plain
  // paths are tested for existence.
  bool local = o.Database.find(':') == std::string::npos;
  struct stat st {};
  // --if-missing wins over --force: an existing file means success, and the file is left
  // untouched.
  if (local && ::stat(o.Database.c_str(), &st) == 0) {
    if (ifMissing) return 0;
    if (!force) {
      std::fprintf(stderr, "mkdemodb: %s exists (use --force to replace it)\n", o.Database.c_str());
      return 1;
    }
    // The old file goes before creation, since CreateDemoDatabase needs a database that does not
    // exist yet.
    std::remove(o.Database.c_str());
  }
  // Database errors arrive as exceptions and become a message and exit code 1.
  try {
    CreateDemoDatabase(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkdemodb: %s\n", e.what());
    return 1;
  }
  std::printf("mkdemodb: %s: %d members, %d point records, %d sales records%s\n", o.Database.c_str(), o.Members,
              o.PointRecords, o.SalesRecords, o.MemberDateIndex ? ", index on POINT_MASTER (MEMBER_ID, SAL_DATE)" : "");
  return 0;
}
