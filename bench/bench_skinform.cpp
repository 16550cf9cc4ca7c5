// The skinned frame of a 1920 x 1080 window with the product's skin, against one plain copy of
// the same number of frame pixels in the same run:
//   a repaint at one size, caption objects included (goal: at most 2 x the plain copy),
//   a paint after a size change: the window's size changes by a pixel through the platform and
//   the frame is painted for the new size (goal: at most 3 x the plain copy),
//   and one live resize step through the platform's size loop (WM_SIZING to the painted frame).
// Each case is a few microseconds: every repetition runs for kMinSeconds after a warm-up, so that
// the medians of five repetitions move by a few percent between runs, not by tens.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <memory>

#include "BenchSkin.h"
#include "Forms.h"
#include "Graphics.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

namespace {

constexpr int kW = 1920, kH = 1080;
// Time spent in each repetition, and in warming up before the first.
constexpr double kMinSeconds = 1.0, kWarmUpSeconds = 0.2;

struct SkinnedWindow {
  TForm form{nullptr};
  TbsSkinForm* sf;
  TbsSkinData* data;
  SkinnedWindow() {
    sf = new TbsSkinForm(&form);
    data = AttachProductSkin(sf, &form);
    form.SetBounds(0, 0, kW, kH);
    // Counts the frame paints (the skinned form's handler stays in charge).
    TWndMethod skinProc = form.WindowProc;
    form.WindowProc = [this, skinProc](TMessage& m) {
      if (m.Msg == WM_NCPAINT) ++paints;
      skinProc(m);
    };
  }
  long paints = 0;
  // Pixels of the frame (the window less its client area).
  long FramePixels() const {
    const TRect c = form.WindowClientRect();
    return long(kW) * kH - long(c.Width()) * c.Height();
  }
};

SkinnedWindow& Window() {
  static SkinnedWindow w;
  return w;
}

// A repaint of the frame at one size (WM_NCPAINT, as activation and caption changes send it): the
// kept top and bottom strips copied again and the product skin's caption objects (caption text,
// buttons) drawn over them; the edges, which carry no objects, are left as the window picture
// still holds them from the paint before.
void BM_RepaintWithCaptionObjects_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetBounds(0, 0, kW, kH);
  if (w.sf->FrameObjects.empty()) {
    state.SkipWithError("the product skin gave no caption objects");
    return;
  }
  for (auto _ : state) {
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.counters["caption_objects"] = double(w.sf->FrameObjects.size());
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
}
BENCHMARK(BM_RepaintWithCaptionObjects_1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinSeconds)
    ->MinWarmUpTime(kWarmUpSeconds);

// For reference: the same repaint when something else has drawn on the window picture since the
// last paint (a window canvas made on it, nothing drawn), so that the edges are copied too.
void BM_RepaintAfterAnotherPainter_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetBounds(0, 0, kW, kH);
  for (auto _ : state) {
    { TWindowCanvas other(&w.form); }
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
}
BENCHMARK(BM_RepaintAfterAnotherPainter_1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinSeconds)
    ->MinWarmUpTime(kWarmUpSeconds);

// The window's width changes by one pixel through the platform (geometry, region, the top and
// bottom strips composed again, the right edge moved), then the frame stands painted for the new
// size.
void BM_PaintAfterSizeChange_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetBounds(0, 0, kW, kH);
  int step = 0;
  long steps = 0, paints = 0;
  for (auto _ : state) {
    step ^= 1;
    const long before = w.paints;
    w.form.SetBounds(0, 0, kW - step, kH);
    if (w.paints == before) w.form.Perform(WM_NCPAINT, 0, 0);
    paints += w.paints - before;
    ++steps;
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.counters["frame_paints_per_step"] = double(paints) / double(std::max<long>(1, steps));
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
  w.form.SetBounds(0, 0, kW, kH);
}
BENCHMARK(BM_PaintAfterSizeChange_1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinSeconds)
    ->MinWarmUpTime(kWarmUpSeconds);

// Reference: the same number of pixels copied once, as whole 32-bit rows of the window's width
// (the strips' format), as the other drawing benchmarks do.
void BM_PlainFrameCopy_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  const long pixels = w.FramePixels();
  const int rows = int((pixels + kW - 1) / kW);
  TBitmap a, b;
  a.SetPixelFormat(pf32bit);
  b.SetPixelFormat(pf32bit);
  a.SetSize(kW, rows);
  b.SetSize(kW, rows);
  for (auto _ : state) {
    for (int y = 0; y < rows; ++y) std::memcpy(b.ScanLine(y), a.ScanLine(y), std::size_t(kW) * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(kW) * rows);
}
BENCHMARK(BM_PlainFrameCopy_1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinSeconds)
    ->MinWarmUpTime(kWarmUpSeconds);

// One step of a live resize by the right edge: WM_SIZING (the frame is rebuilt for the proposed
// size), the window takes the size, and the frame stands painted for it.
void BM_LiveResizeStep_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.SetBounds(0, 0, kW, kH);
  const TPoint edge{kW - 1, kH / 2};
  w.form.BeginSizeMove(HTRIGHT, edge);
  int step = 0;
  const long paintsBefore = w.paints;
  for (auto _ : state) {
    step ^= 1;
    w.form.SizeMoveTo(TPoint{edge.X - step, edge.Y});
    // What the next paint of the window does: the frame is drawn again only when stale.
    if (w.form.FrameImage().Width() < w.form.Width()) w.form.RedrawFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.counters["frame_paints_per_step"] =
      benchmark::Counter(double(w.paints - paintsBefore) / double(std::max<long>(1, state.iterations())));
  state.counters["frame_width"] = w.form.FrameImage().Width();
  state.counters["window_width"] = w.form.Width();
  w.form.EndSizeMove();
  w.form.SetBounds(0, 0, kW, kH);
}
BENCHMARK(BM_LiveResizeStep_1920x1080)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(kMinSeconds)
    ->MinWarmUpTime(kWarmUpSeconds);

}  // namespace

int main(int argc, char** argv) {
  // Offscreen, on a screen large enough for the window (the size loop keeps windows within the
  // screen's work area).
  std::string config = "/tmp/bench_skinform_screen_" + std::to_string(getpid()) + ".json";
  if (!std::getenv("QT_QPA_PLATFORM")) {
    std::ofstream(config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2560, "height": 1600,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(config.c_str());
  return 0;
}
