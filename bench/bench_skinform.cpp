// The skinned frame of a 1920 x 1080 window with the product's skin:
//   PaintSkinnedFrame (goal: at most 3 x one plain copy of the same frame pixels, in the same run),
//   and one live resize step through the platform's size loop (WM_SIZING to the painted frame).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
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
  }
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

// Reference: the same frame pixels copied once, row by row, between two window-sized 32-bit
// pictures (the top and bottom bands whole, the side bands as short row pieces).
void BM_PlainFrameCopy_1920x1080(benchmark::State& state) {
  SkinnedWindow& w = Window();
  const TRect c = w.form.WindowClientRect();
  TBitmap a, b;
  a.SetPixelFormat(pf32bit);
  b.SetPixelFormat(pf32bit);
  a.SetSize(kW, kH);
  b.SetSize(kW, kH);
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      if (y < c.Top || y >= c.Bottom) {
        std::memcpy(b.ScanLine(y), a.ScanLine(y), std::size_t(kW) * 4);
      } else {
        std::memcpy(b.ScanLine(y), a.ScanLine(y), std::size_t(c.Left) * 4);
        std::memcpy(b.ScanLine(y) + c.Right * 4, a.ScanLine(y) + c.Right * 4, std::size_t(kW - c.Right) * 4);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * w.FramePixels());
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
  for (auto _ : state) {
    step ^= 1;
    w.form.SizeMoveTo(TPoint{edge.X - step, edge.Y});
    // What the next paint of the window does: the frame is drawn again only when stale.
    if (w.form.FrameImage().Width() != w.form.Width()) w.form.RedrawFrame();
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
  w.form.EndSizeMove();
  w.form.SetBounds(0, 0, kW, kH);
}
BENCHMARK(BM_LiveResizeStep_1920x1080)->Unit(benchmark::kMicrosecond);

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
