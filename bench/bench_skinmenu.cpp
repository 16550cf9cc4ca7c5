// Opening the skinned system menu of a window on the product's skin, against one paint of the
// whole skinned frame of the same window, in the same run (goal: at most 2 x the frame paint):
//   the press: a right button press on the caption, as the window receives it, up to the popup
//   window painted (built, sized, placed, shown, composed off screen and copied once);
//   the reference: one WM_NCPAINT of the window's frame with its caption objects.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "Forms.h"
#include "Graphics.h"
#include "ProductSkin.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"

namespace {

// The tool's window size.
constexpr int kW = 640, kH = 480;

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
    sf->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp);
    form.SetBounds(100, 100, kW, kH);
    form.Show();
    QApplication::processEvents();
  }
  LPARAM CaptionPoint() {
    const TRect c = sf->Geometry().Caption();
    return MakeLParam(form.Left() + c.Left + 8, form.Top() + (c.Top + c.Bottom) / 2);
  }
};

// Made after the toolkit and gone before it.
std::unique_ptr<SkinnedWindow> window;
SkinnedWindow& Window() {
  if (!window) window = std::make_unique<SkinnedWindow>();
  return *window;
}

void BM_SystemMenuPressToPainted(benchmark::State& state) {
  SkinnedWindow& w = Window();
  const LPARAM at = w.CaptionPoint();
  TbsSkinMenu* menu = w.sf->SkinMenu();
  long rows = 0, opens = 0, paints = 0;
  std::vector<TbsSkinPopupWindow*> counted;
  for (auto _ : state) {
    w.form.Perform(WM_NCRBUTTONDOWN, HTCAPTION, at);
    if (!menu->IsOpen()) {
      state.SkipWithError("the system menu did not open");
      return;
    }
    TbsSkinPopupWindow* popup = menu->Window(0);
    // The window's paint, into a picture of its size (the offscreen platform paints hidden
    // surfaces lazily, so the paint is asked for directly).
    TBitmap painted = popup->Picture();
    benchmark::DoNotOptimize(painted.Width());
    rows = popup->ItemCount();
    ++opens;
    state.PauseTiming();
    // Counts the popup's paints (windows are reused, so each is wrapped once).
    if (std::find(counted.begin(), counted.end(), popup) == counted.end()) {
      counted.push_back(popup);
      TWndMethod proc = popup->WindowProc;
      popup->WindowProc = [proc, &paints](TMessage& m) {
        if (m.Msg == WM_ERASEBKGND) ++paints;
        proc(m);
      };
    }
    menu->CloseAll();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
  state.counters["paints_per_open"] = double(paints) / double(std::max<long>(1, opens));
}
BENCHMARK(BM_SystemMenuPressToPainted)->Unit(benchmark::kMicrosecond);

// Reference: one paint of the whole skinned frame of the same window.
void BM_FramePaint(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_FramePaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string config = "/tmp/bench_skinmenu_screen_" + std::to_string(getpid()) + ".json";
  if (!std::getenv("QT_QPA_PLATFORM")) {
    std::ofstream(config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window.reset();
  std::remove(config.c_str());
  return 0;
}
