// Skinned check box: one paint's composition (the description looked up, the skin strip, the
// check image, the caption) against a plain copy of the same number of pixels, in the same run.
// The tool's option box on the product skin (138 x 18), and a wide one (600 x 18).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Forms.h"
#include "Graphics.h"
#include "ProductSkin.h"
#include "bsSkinCtrls.h"
#include "bsSkinData.h"

namespace {

struct TBoxBench {
  TbsCompressedStoredSkin stored{nullptr};
  TbsSkinData data{nullptr};
  TForm form{nullptr};
  TbsSkinCheckRadioBox* box;
  explicit TBoxBench(int width, bool skinned) {
    auto bytes = ProductSkinCompressedData();
    stored.SetData(bytes.data(), bytes.size());
    data.LoadCompressedStoredSkin(&stored);
    box = new TbsSkinCheckRadioBox(&form);
    box->SetParent(&form);
    box->SetFlat(false);
    box->SetBounds(0, 0, width, 20);
    box->SetCaption("Opening points to zero");
    box->SetChecked(true);
    if (skinned) box->SetSkinData(&data);
  }
};

void ComposeBox(benchmark::State& state, bool skinned) {
  TBoxBench b(int(state.range(0)), skinned);
  TBitmap look;
  for (auto _ : state) {
    b.box->ComposeLook(look);
    benchmark::DoNotOptimize(look.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * long(look.Width()) * look.Height());
}

void BM_ComposeSkinnedCheckBox(benchmark::State& state) { ComposeBox(state, true); }
void BM_ComposePlainCheckBox(benchmark::State& state) { ComposeBox(state, false); }

// The reference: rows of a 24-bit bitmap of the box's size copied into another.
void BM_PlainCopy(benchmark::State& state) {
  const int w = int(state.range(0)), h = 18;
  TBitmap a, b;
  a.SetPixelFormat(pf24bit);
  b.SetPixelFormat(pf24bit);
  a.SetSize(w, h);
  b.SetSize(w, h);
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) std::memcpy(b.ScanLine(y), a.ScanLine(y), std::size_t(w) * 3);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(w) * h);
}

BENCHMARK(BM_ComposeSkinnedCheckBox)->Arg(138)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePlainCheckBox)->Arg(138)->Arg(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Arg(138)->Arg(600)->Unit(benchmark::kMicrosecond);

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
