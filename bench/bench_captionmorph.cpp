// A caption button's complete change of look against a whole frame paint of the same window
// (1024 x 768, the product's skin), in the same run:
//   the five-step morph of the close button (five morph ticks of the platform's timers, moved by a
//   test clock, each one RedrawObject),
//   one PaintSkinnedFrame with its caption objects.
// Goal: the whole morph costs less than one frame paint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "Forms.h"
#include "Graphics.h"
#include "Timers.h"
#include "ProductSkin.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

namespace {

struct SkinnedWindow {
  TForm form{nullptr};
  TbsSkinForm* sf;
  TbsSkinData* data;
  TbsCompressedStoredSkin* stored;
  TbsActiveSkinObject* close = nullptr;
  SkinnedWindow() {
    sf = new TbsSkinForm(&form);
    data = new TbsSkinData(&form);
    stored = new TbsCompressedStoredSkin(&form);
    auto bytes = ProductSkinCompressedData();
    stored->SetData(bytes.data(), bytes.size());
    sf->SetSkinData(data);
    data->SetCompressedStoredSkin(stored);
    // The close button cross-fades into its highlighted look.
    for (auto& d : data->SkinObjects)
      if (d->IDName == "closebutton") d->Morphing = true;
    sf->BuildFrameObjects();
    form.SetBounds(0, 0, 1024, 768);
    for (auto& o : sf->FrameObjects)
      if (o->IDName == "closebutton") close = o.get();
    form.RedrawFrame();
  }
};

// The morph ticks come from the platform's timers, moved by a test clock.
TTestClock& Clock() {
  static TTestClock clock;
  return clock;
}

SkinnedWindow& Window() {
  Clock();
  static SkinnedWindow w;
  return w;
}

void BM_FiveStepButtonMorph(benchmark::State& state) {
  SkinnedWindow& w = Window();
  if (!w.close || !w.close->Morphs()) {
    state.SkipWithError("close button does not morph");
    return;
  }
  for (auto _ : state) {
    w.close->Highlighted = true;
    w.close->MorphFactor = 0;
    for (int tick = 0; tick < bsFormMetrics::kMorphSteps; ++tick) Clock().Advance(bsFormMetrics::kMorphPeriodMs);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  w.sf->StopTimers();
}
BENCHMARK(BM_FiveStepButtonMorph)->Unit(benchmark::kMicrosecond);

void BM_WholeFramePaint(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_WholeFramePaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
