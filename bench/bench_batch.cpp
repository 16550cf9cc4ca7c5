// Batch mode's per-member branch on the benchmark database (100,000 members, 1,000,000 point
// records) over 10,000 (or the first 1,000) listed members, without and with the index on POINT_MASTER
// (MEMBER_ID, SAL_DATE), against the Firebird command-line client (isql-fb) running the same
// statements with the same commits on an identical copy, in the same run. Both run as programs
// of their own on the embedded engine; each iteration starts from a fresh copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDatabase.h"
#include "DemoDatabase.h"
#include "PointReset.h"
#include "SqlExpr.h"

namespace fs = std::filesystem;

namespace {

const fs::path& kDir = BenchFolder();
const char kEnd[] = "2023/12/31";
// The first 1,000 members joined in 1999, the next 9,000 in 2000.
std::string EffectiveDate(int listed) { return listed <= 1000 ? "2000/01/01" : "2001/01/01"; }

struct TQuietOperator : TResetOperator {
  void LogLine(const std::string&) override {}
  void Message(const std::string&) override {}
  bool Confirm(const std::string&) override { return true; }
  void Pause() override {}
};

// The base with the tool's schema prepared and the first members' effective dates set;
// with the index on (MEMBER_ID, SAL_DATE) when asked.
fs::path Prepared(bool index) {
  fs::path prepared = kDir / (index ? "batch-indexed.fdb" : "batch-plain.fdb");
  if (fs::exists(prepared)) return prepared;
  fs::path tmp = kDir / "batch-preparing.fdb";
  CopyFresh(DemoDatabaseOnce("large", 100000, 1000000), tmp);
  WriteToolConfig(tmp);
  {
    TSQLConnection c(nullptr);
    SetToolConnection(&c);
    c.Open();
    TSQLQuery q1(nullptr), q2(nullptr);
    q1.SQLConnection = q2.SQLConnection = &c;
    TQuietOperator op;
    TPointReset(&q1, &q2, op).PrepareSchema();
    auto exec = [&](const std::string& sql) {
      q1.Close();
      q1.SQL.Clear();
      q1.SQL.Add(sql);
      q1.ExecSQL();
    };
    exec("UPDATE MEMBER SET INI_DATE = '2000/01/01' WHERE MEMBER_ID <= 'M010000'");
    exec("UPDATE MEMBER SET INI_DATE = '1999/01/01' WHERE MEMBER_ID <= 'M001000'");
    if (index) exec(kDemoMemberDateIndex);
  }
  fs::rename(tmp, prepared);
  return prepared;
}

std::string ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path().string(); }

// Seconds per listed member (the sales probe, the list and the clean-up included).
void PerMemberTime(benchmark::State& state) {
  state.counters["s/member"] = benchmark::Counter(double(state.iterations()) * double(state.range(1)),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PerMember_Batch(benchmark::State& state) {
  fs::path prepared = Prepared(state.range(0) != 0);
  fs::path work = kDir / "work-batch.fdb";
  for (auto _ : state) {
    state.PauseTiming();
    CopyFresh(prepared, work);
    WriteToolConfig(work);
    state.ResumeTiming();
    if (RunQuiet({ProgramFolder() + "/pointzero", "--reset", "--end", kEnd, "--effective", EffectiveDate(int(state.range(1))),
             "--yes"}) != 0)
      state.SkipWithError("pointzero --reset failed");
  }
  PerMemberTime(state);
}

void BM_PerMember_Isql(benchmark::State& state) {
  fs::path prepared = Prepared(state.range(0) != 0);
  fs::path work = kDir / "work-isql.fdb";
  const int listed = int(state.range(1));
  fs::path script = kDir / ("batch-statements-" + std::to_string(listed) + ".sql");
  {
    // The statements batch mode sends, each change committed by itself.
    std::ofstream s(script);
    s << "SELECT FIRST 100 SKIP 0  * FROM POS_MASTER\nWHERE SAL_DATE like '2023%';\n"
         "SELECT * FROM MEMBER\nWHERE INI_DATE < '" << EffectiveDate(listed) << "'\nORDER BY MEMBER_ID ;\n";
    for (int i = 1; i <= listed; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "M%06d", i);
      s << "DELETE FROM POINT_MASTER \nWHERE SAL_DATE <= '" << kEnd << "'\n  AND MEMBER_ID = '" << id
        << "';\nCOMMIT;\n";
    }
    s << "UPDATE POINT_MASTER SET \n"
         "IC_AMT    =(CASE WHEN IC_AMT   IS NULL  THEN 0  ELSE IC_AMT   END),\n"
         "PDCSHET   =(CASE WHEN PDCSHET  IS NULL  THEN 0  ELSE PDCSHET  END),\n"
         "REL_SAL   =(CASE WHEN REL_SAL  IS NULL  THEN 0  ELSE REL_SAL  END) ;\nCOMMIT;\n";
  }
  for (auto _ : state) {
    state.PauseTiming();
    CopyFresh(prepared, work);
    state.ResumeTiming();
    if (RunQuiet({"isql-fb", "-q", "-ch", "NONE", "-user", "SYSDBA", "-i", script.string(), work.string()}) != 0)
      state.SkipWithError("isql-fb failed");
  }
  PerMemberTime(state);
}

// Arguments: the index (0 without, 1 with it) and the members listed. Each pair runs side by
// side, so both see the same machine; one iteration each. Without the index a member costs tens
// of milliseconds: the 10,000-member pair without it takes about twenty minutes on an idle
// machine (select the others with --benchmark_filter='/(0/1000|1/10000)/').
#define POINTZERO_BATCH_PAIR(index, listed)                                                                   \
  BENCHMARK(BM_PerMember_Batch)->Args({index, listed})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime(); \
  BENCHMARK(BM_PerMember_Isql)->Args({index, listed})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
POINTZERO_BATCH_PAIR(0, 1000);
POINTZERO_BATCH_PAIR(1, 10000);
POINTZERO_BATCH_PAIR(0, 10000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
