// Appending one log line to a skinned memo that holds 100,000 lines (with its external scroll bar
// kept in step, as the memo does on every change of its view) against the same append to the
// plain platform memo, in the same run. Goal: at most 1.5 times the plain memo.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "Forms.h"
#include "StdCtrls.h"
#include "Toolkit.h"
#include "bsSkinMemo.h"
#include "bsSkinScrollBar.h"

namespace {

constexpr int kLines = 100000;

template <class M>
void Append(benchmark::State& state, bool withBar) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 420, 700);
  auto* memo = new M(&form);
  memo->SetParent(&form);
  memo->SetBounds(0, 0, 372, 683);
  if constexpr (std::is_same_v<M, TbsSkinMemo>) {
    if (withBar) {
      auto* bar = new TbsSkinScrollBar(&form);
      bar->SetParent(&form);
      bar->SetKind(sbVertical);
      bar->SetBounds(373, 0, 19, 683);
      memo->SetVScrollBar(bar);
    }
  }
  form.Show();
  for (int i = 0; i < kLines; ++i) memo->AddLine("log line " + std::to_string(i));
  Application()->ProcessMessages();
  int n = 0;
  for (auto _ : state) {
    memo->AddLine("one more log line " + std::to_string(n++));
    Application()->ProcessMessages();
  }
}

void BM_AppendSkinnedMemo(benchmark::State& state) { Append<TbsSkinMemo>(state, true); }
void BM_AppendPlainMemo(benchmark::State& state) { Append<TMemo>(state, false); }

BENCHMARK(BM_AppendSkinnedMemo)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_AppendPlainMemo)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
