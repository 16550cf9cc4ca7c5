// Bitmap utilities on a 1920 x 1080 window, each against a plain copy of the same number of
// pixels in the same run:
//   BuildFrameStrips (goal: at most 2 x its plain copy) and RegionFromMask.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Graphics.h"
#include "bsUtils.h"

namespace {

constexpr int kW = 1920, kH = 1080;

// A frame picture like the product's: 8-bit, 160 x 145, a 30-row caption band, 5-pixel borders.
struct FramePicture {
  TBitmap pic;
  TPoint LT{40, 30}, RT{120, 30}, LB{40, 140}, RB{120, 140};
  TRect C = Rect(5, 30, 155, 140);
  TRect S = Rect(0, 0, 160, 145);
  TRect N = Rect(5, 30, kW - 5, kH - 5);
  FramePicture() {
    pic.SetPixelFormat(pf8bit);
    pic.SetSize(160, 145);
    for (int y = 0; y < 145; ++y)
      for (int x = 0; x < 160; ++x) pic.ScanLine(y)[x] = std::uint8_t((x * 7 + y * 13) % 251);
  }
  // Pixels of the four strips for the new size.
  long StripPixels() const { return long(kW) * N.Top + long(kW) * (kH - N.Bottom) + 2L * 5 * (N.Bottom - N.Top); }
};

// Plain copy: rows of a 32-bit bitmap (the strips' format), totalling the given pixel count.
void PlainCopy(benchmark::State& state, long pixels, int bytesPerPixel) {
  const int w = kW;
  const int h = int((pixels + w - 1) / w);
  TBitmap a, b;
  a.SetPixelFormat(bytesPerPixel == 4 ? pf32bit : pf24bit);
  b.SetPixelFormat(a.PixelFormat());
  a.SetSize(w, h);
  b.SetSize(w, h);
  const std::size_t row = std::size_t(w) * std::size_t(bytesPerPixel);
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) std::memcpy(b.ScanLine(y), a.ScanLine(y), row);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * long(w) * h);
}

void BM_BuildFrameStrips_1920x1080(benchmark::State& state) {
  FramePicture f;
  TBitmap l, t, r, b;
  for (auto _ : state) {
    BuildFrameStrips(f.LT, f.RT, f.LB, f.RB, f.C, f.LT, Point(kW - 40, 30), Point(40, kH - 5),
                     Point(kW - 40, kH - 5), f.N, &l, &t, &r, &b, &f.pic, f.S, kW, kH, false, false, false, false);
    benchmark::DoNotOptimize(t.ScanLine(0));
  }
  state.SetItemsProcessed(state.iterations() * f.StripPixels());
}
BENCHMARK(BM_BuildFrameStrips_1920x1080)->Unit(benchmark::kMicrosecond);

void BM_BuildFrameStrips_PlainCopy(benchmark::State& state) { PlainCopy(state, FramePicture().StripPixels(), 4); }
BENCHMARK(BM_BuildFrameStrips_PlainCopy)->Unit(benchmark::kMicrosecond);

// A window mask: black, with rounded-off white corners (radius 12), 8-bit like skin masks.
TBitmap WindowMask() {
  TBitmap m;
  m.SetPixelFormat(pf8bit);
  m.SetSize(kW, kH);
  m.SetPalette({clBlack, clWhite});
  for (int y = 0; y < kH; ++y) {
    std::uint8_t* row = m.ScanLine(y);
    std::memset(row, 0, kW);
    const int dy = y < 12 ? 12 - y : y >= kH - 12 ? y - (kH - 13) : 0;
    int cut = 0;
    while (cut < 12 && (12 - cut) * (12 - cut) + dy * dy > 144) ++cut;
    if (dy) {
      std::memset(row, 1, std::size_t(cut));
      std::memset(row + kW - cut, 1, std::size_t(cut));
    }
  }
  return m;
}

void BM_RegionFromMask_1920x1080(benchmark::State& state) {
  TBitmap mask = WindowMask();
  for (auto _ : state) {
    TRegion r;
    RegionFromMask(r, &mask);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * long(kW) * kH);
}
BENCHMARK(BM_RegionFromMask_1920x1080)->Unit(benchmark::kMicrosecond);

void BM_RegionFromMask_PlainCopy(benchmark::State& state) { PlainCopy(state, long(kW) * kH, 3); }
BENCHMARK(BM_RegionFromMask_PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
