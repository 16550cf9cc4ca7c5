// Image effects on 1920 x 1080, against a plain copy of the same pixels in the same run:
//   one Morph step and one ChangeBrightness (goal: each at most 4 x the plain copy).
#include <benchmark/benchmark.h>

#include "bsEffects.h"

namespace {

constexpr int kW = 1920, kH = 1080;

void Fill(TbsEffectBmp& b, int seed) {
  for (int y = 0; y < kH; ++y) {
    std::uint8_t* row = b.RowAddress(y);
    for (int i = 0; i < 3 * kW; ++i) row[i] = std::uint8_t(i * 7 + y * 13 + seed);
  }
}

void BM_Effects_PlainCopy(benchmark::State& state) {
  TbsEffectBmp a(kW, kH), b(kW, kH);
  Fill(a, 1);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) b.PutRow(y, a.RowAddress(y));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(kW) * kH);
}
BENCHMARK(BM_Effects_PlainCopy)->Unit(benchmark::kMicrosecond);

void BM_MorphStep_1920x1080(benchmark::State& state) {
  TbsEffectBmp normal(kW, kH), hot(kW, kH), frame(kW, kH);
  Fill(normal, 1);
  Fill(hot, 99);
  double k = 0;
  for (auto _ : state) {
    // One timer step: the frame is recomputed from the normal image towards the hot one.
    state.PauseTiming();
    for (int y = 0; y < kH; ++y) frame.PutRow(y, normal.RowAddress(y));
    k = k >= 1 ? 0.2 : k + 0.2;
    state.ResumeTiming();
    frame.Morph(hot, k);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(kW) * kH);
}
BENCHMARK(BM_MorphStep_1920x1080)->Unit(benchmark::kMicrosecond);

void BM_ChangeBrightness_1920x1080(benchmark::State& state) {
  TbsEffectBmp b(kW, kH);
  Fill(b, 5);
  for (auto _ : state) {
    b.ChangeBrightness(0.5);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(kW) * kH);
}
BENCHMARK(BM_ChangeBrightness_1920x1080)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
