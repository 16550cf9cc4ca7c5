// DELETE on a large database: the all-members branch (1,000,000 point records, 100,000 members)
// and the per-member branch (1,000 members), run by the real window with the boxes answered and
// the pauses shortened to 0, against the Firebird command-line client (isql-fb) running the same
// statements on an identical copy of the database, in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDatabase.h"
#include "DemoDatabase.h"
#include "Dialogs.h"
#include "FrmMorvane.h"

namespace fs = std::filesystem;

namespace {

const fs::path& kDir = BenchFolder();

// Makes the window on a copy once, so that the copies start with the prepared schema.
fs::path Prepared(const std::string& name, int members, int points) {
  fs::path prepared = kDir / (name + "-prepared.fdb");
  if (fs::exists(prepared)) return prepared;
  fs::path base = DemoDatabaseOnce(name, members, points);
  fs::path tmp = kDir / (name + "-preparing.fdb");
  CopyFresh(base, tmp);
  WriteToolConfig(tmp);
  delete new TFormMorvane(nullptr);
  fs::rename(tmp, prepared);
  return prepared;
}

const char kCleanUp[] =
    "UPDATE POINT_MASTER SET \n"
    "IC_AMT    =(CASE WHEN IC_AMT   IS NULL  THEN 0  ELSE IC_AMT   END),\n"
    "PDCSHET   =(CASE WHEN PDCSHET  IS NULL  THEN 0  ELSE PDCSHET  END),\n"
    "REL_SAL   =(CASE WHEN REL_SAL  IS NULL  THEN 0  ELSE REL_SAL  END) ;\nCOMMIT;\n";

// Presses DELETE on a fresh copy with the given fields; only the press is timed.
void RunTool(benchmark::State& state, const fs::path& prepared, const char* endDate, const char* effectiveDate,
             bool perMember) {
  fs::path work = kDir / "work-tool.fdb";
  SetMessageBoxResponder([](const TMessageBoxRequest& r) {
    return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
  });
  SetSleepHook([](unsigned) {});
  for (auto _ : state) {
    state.PauseTiming();
    CopyFresh(prepared, work);
    WriteToolConfig(work);
    auto* form = new TFormMorvane(nullptr);
    form->MaskEdit1->SetText(endDate);
    form->MaskEdit2->SetText(effectiveDate);
    form->bsSkinCheckRadioBox1->SetChecked(true);
    form->bsSkinCheckRadioBox2->SetChecked(perMember);
    state.ResumeTiming();
    form->Button1Click(form->Button1);
    state.PauseTiming();
    delete form;
    state.ResumeTiming();
  }
}

void RunClient(benchmark::State& state, const fs::path& prepared, const std::string& statements) {
  fs::path work = kDir / "work-isql.fdb";
  fs::path script = kDir / "statements.sql";
  std::ofstream(script) << statements;
  for (auto _ : state) {
    state.PauseTiming();
    CopyFresh(prepared, work);
    state.ResumeTiming();
    if (RunQuiet({"isql-fb", "-q", "-ch", "NONE", "-user", "SYSDBA", "-i", script.string(), work.string()}) != 0)
      state.SkipWithError("isql-fb failed");
  }
}

void BM_AllMembers_Tool(benchmark::State& state) {
  RunTool(state, Prepared("large", 100000, 1000000), "2023/12/31", "    /  /  ", false);
}

void BM_AllMembers_Isql(benchmark::State& state) {
  RunClient(state, Prepared("large", 100000, 1000000),
            "SELECT FIRST 100 SKIP 0  * FROM POS_MASTER\nWHERE SAL_DATE like '2023%';\n"
            "DELETE FROM POINT_MASTER \nWHERE SAL_DATE <= '2023/12/31';\nCOMMIT;\n"
            "UPDATE MEMBER SET \nBEFORE_POINT = 0 ;\nCOMMIT;\n" +
                std::string(kCleanUp));
}

// Per member: the member list, then two statements per member, each committed.
void BM_PerMember_Tool(benchmark::State& state) {
  RunTool(state, Prepared("members", 1000, 20000), "2023/12/31", "2030/01/01", true);
  state.counters["statements/s"] =
      benchmark::Counter(double(state.iterations()) * 2000, benchmark::Counter::kIsRate);
}

void BM_PerMember_Isql(benchmark::State& state) {
  std::string s = "SELECT FIRST 100 SKIP 0  * FROM POS_MASTER\nWHERE SAL_DATE like '2023%';\n"
                  "SELECT * FROM MEMBER\nWHERE INI_DATE < '2030/01/01'\nORDER BY MEMBER_ID ;\n";
  for (int i = 1; i <= 1000; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "M%06d", i);
    s += "DELETE FROM POINT_MASTER \nWHERE SAL_DATE <= '2023/12/31'\n  AND MEMBER_ID = '" + std::string(id) +
         "';\nCOMMIT;\nUPDATE MEMBER SET \nBEFORE_POINT = 0 \nWHERE MEMBER_ID = '" + id + "';\nCOMMIT;\n";
  }
  RunClient(state, Prepared("members", 1000, 20000), s + kCleanUp);
  state.counters["statements/s"] =
      benchmark::Counter(double(state.iterations()) * 2000, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AllMembers_Tool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_AllMembers_Isql)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PerMember_Tool)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PerMember_Isql)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
