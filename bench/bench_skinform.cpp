// The skinned frame of a 1920 x 1080 window with the product's skin:
//   PaintSkinnedFrame (goal: at most 3 x one plain copy of the same frame pixels, in the same run),
//   as a repaint (strips kept) and composed from the picture again,
//   and one live resize step through the platform's size loop (WM_SIZING to the painted frame).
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

#include "Forms.h"
#include "Graphics.h"
#include "ProductSkin.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct SkinnedWindow {
  TForm form{nullptr};
  TbsSkinForm* sf;
  TbsSkinData* data;
  TbsCompressedStoredSkin* stored;
  SkinnedWindow() {
    sf = new TbsSkinForm(&form);
    data = new TbsSkinData(&form);
    stored = new TbsCompressedStoredSkin(&form);
    auto bytes = ProductSkinCompressedData();
    stored->SetData(bytes.data(), bytes.size());
    sf->SetSkinData(data);
    data->SetCompressedStoredSkin(stored);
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

void BM_PaintSkinnedFrame_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
}
BENCHMARK(BM_PaintSkinnedFrame_1920x1080)->Unit(benchmark::kMicrosecond);

// The same paint with the strips composed again every time (as after a skin or size change).
void BM_PaintSkinnedFrameComposed_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->InvalidateFrameStrips();
    w.sf->PaintSkinnedFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
}
BENCHMARK(BM_PaintSkinnedFrameComposed_1920x1080)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_PlainFrameCopy_1920x1080)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_LiveResizeStep_1920x1080)->Unit(benchmark::kMicrosecond);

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
