// A caption button's complete change of look against a whole frame paint of the same window
// (1024 x 768, the product's skin), in the same run:
//   the five-step morph of the close button (five morph ticks of the platform's timers, moved by a
//   test clock, each one RedrawObject),
//   one whole frame paint: the four strips composed into the window picture and the caption
//   objects drawn over them, nothing taken from the paint before (the kept strips are marked out
//   of date first, a flag). A repaint that finds the strips kept, and the edges still in the
//   window picture, costs far less; it is also measured, for reference, but it is not what the
//   goal compares with.
// The same two again on a screen of two device pixels per pixel, where each morph step also
// brings the frame in device pixels up to date (the button's piece alone).
// Goal: the whole morph costs less than one whole frame paint, at each ratio.
// The 1024-pixel width matters: a window picture whose row is a multiple of 4 KB put every row of
// the frame's narrow left and right edges into the same cache sets, and this frame paint cost
// twice the 1920 x 1080 one of bench_skinform; the platform now pads such rows.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "BenchSkin.h"
#include "Forms.h"
#include "Graphics.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

namespace {

// Time spent in each repetition: the cases are a few microseconds each.
constexpr double kMinSeconds = 1.0;

struct SkinnedWindow {
  TForm form{nullptr};
  TbsSkinForm* sf;
  TbsSkinData* data;
  TbsActiveSkinObject* close = nullptr;
  SkinnedWindow() {
    sf = new TbsSkinForm(&form);
    data = AttachProductSkin(sf, &form);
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
    w.close->ChangeLook();  // starts the morph timer, as the mouse entering the button does
    for (int tick = 0; tick < bsFormMetrics::kMorphSteps; ++tick) Clock().Advance(bsFormMetrics::kMorphPeriodMs);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  w.sf->StopTimers();
}
BENCHMARK(BM_FiveStepButtonMorph)->Unit(benchmark::kMicrosecond)->MinTime(kMinSeconds);

// The same morph on a screen of two device pixels per pixel (the frame in device pixels follows
// each step), against the whole frame paint at that ratio.
void BM_FiveStepButtonMorph_Ratio2(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetDevicePixelRatio(2);
  w.form.RedrawFrame();
  BM_FiveStepButtonMorph(state);
  w.form.SetDevicePixelRatio(0);
  w.form.RedrawFrame();
}
BENCHMARK(BM_FiveStepButtonMorph_Ratio2)->Unit(benchmark::kMicrosecond)->MinTime(kMinSeconds);

void BM_WholeFramePaint_Ratio2(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetDevicePixelRatio(2);
  for (auto _ : state) {
    w.sf->InvalidateFrameStrips();
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.DeviceFrame().Image().constBits());
  }
  w.form.SetDevicePixelRatio(0);
  w.form.RedrawFrame();
}
BENCHMARK(BM_WholeFramePaint_Ratio2)->Unit(benchmark::kMicrosecond)->MinTime(kMinSeconds);

void BM_WholeFramePaint(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->InvalidateFrameStrips();
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_WholeFramePaint)->Unit(benchmark::kMicrosecond)->MinTime(kMinSeconds);

// For reference: a repaint at the same size (kept strips, edges left as the window picture holds
// them).
void BM_FrameRepaint(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_FrameRepaint)->Unit(benchmark::kMicrosecond)->MinTime(kMinSeconds);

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
