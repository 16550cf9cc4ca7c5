// Opening the skinned system menu of a window on the product's skin, against one paint of the
// whole skinned frame of the same window, in the same run (goal: at most 2 x the frame paint, in
// CPU time, medians of --benchmark_repetitions=5):
//   the press (BM_SystemMenuPressToPainted): a right button press on the caption, as the window
//   receives it, up to the popup window painted: the system menu's items made, the popup window
//   taken, its rows built, sized and placed, the native window shown (the toolkit's show), and one
//   paint of the whole window into a picture of its size (the offscreen platform paints hidden
//   surfaces lazily, so the paint is asked for directly, as the toolkit's paint event would);
//   the reference (BM_FramePaint): one WM_NCPAINT of the 640 x 480 window after its kept frame
//   strips were marked stale (TbsSkinForm::InvalidateFrameStrips), so the paint composes the
//   four frame strips again from the skin's picture (corners, stretched or tiled edges), copies
//   them into the window picture and draws the caption objects (caption text, the caption
//   buttons) over them: the frame paint a window makes after its frame went out of date. The
//   geometry and the skin picture's converted copy stay (they belong to the size and the skin).
//   BM_FramePaintFromKeptStrips, for information: the whole frame painted from the kept strips,
//   as when the window picture was drawn on by another painter (every frame pixel copied again,
//   the caption objects drawn; the window canvas that marks the picture as drawn on is made
//   inside the timed loop and counts with the paint).
//   BM_FrameRepaintKeptStrips, for information only, repaints from the kept strips when nothing
//   else drew on the window picture (the cheapest frame paint: the left and right edges stay as
//   they are, top and bottom copied, caption objects drawn).
// Each repetition runs for at least kMinTime seconds of measured time (tens of thousands of
// openings), and the repetitions of the cases are interleaved in random order (unless the
// command line says otherwise), so that a change of the machine's load falls on both cases.
// The offscreen platform warns on every raise of a window (it cannot raise one; the toolkit
// raises a tool-tip window as it shows it); the warning is dropped here: written to a terminal
// or a pipe, it made the figures depend on where the output went.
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

#include "BenchSkin.h"
#include "Forms.h"
#include "Graphics.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"

namespace {

// The tool's window size.
constexpr int kW = 640, kH = 480;
// Seconds of measured time each repetition runs for at least.
constexpr double kMinTime = 1.0;

struct SkinnedWindow {
  TForm form{nullptr};
  TbsSkinForm* sf;
  TbsSkinData* data;
  SkinnedWindow() {
    sf = new TbsSkinForm(&form);
    data = AttachProductSkin(sf, &form);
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

// Popup windows whose paints are counted (windows are reused across runs).
std::vector<TbsSkinPopupWindow*> counted;
long paints = 0;

void BM_SystemMenuPressToPainted(benchmark::State& state) {
  SkinnedWindow& w = Window();
  const LPARAM at = w.CaptionPoint();
  TbsSkinMenu* menu = w.sf->SkinMenu();
  long rows = 0, opens = 0, width = 0, height = 0;
  paints = 0;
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
    width = painted.Width();
    height = painted.Height();
    ++opens;
    state.PauseTiming();
    // Counts the popup's paints (windows are reused, so each is wrapped once).
    if (std::find(counted.begin(), counted.end(), popup) == counted.end()) {
      counted.push_back(popup);
      TWndMethod proc = popup->WindowProc;
      popup->WindowProc = [proc](TMessage& m) {
        if (m.Msg == WM_ERASEBKGND) ++paints;
        proc(m);
      };
    }
    menu->CloseAll();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows);
  state.counters["width"] = double(width);
  state.counters["height"] = double(height);
  state.counters["paints_per_open"] = double(paints) / double(std::max<long>(1, opens));
}
BENCHMARK(BM_SystemMenuPressToPainted)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);

// The reference: one paint of the whole skinned frame of the same window, its strips composed
// again from the skin's picture.
void BM_FramePaint(benchmark::State& state) {
  SkinnedWindow& w = Window();
  for (auto _ : state) {
    w.sf->InvalidateFrameStrips();
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_FramePaint)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);

// For information: the whole frame painted again from its kept strips, after another painter
// drew on the window picture.
void BM_FramePaintFromKeptStrips(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.Perform(WM_NCPAINT, 0, 0);
  for (auto _ : state) {
    { TWindowCanvas other(&w.form); }
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_FramePaintFromKeptStrips)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);

// For information: a repaint of the same frame from its kept strips.
void BM_FrameRepaintKeptStrips(benchmark::State& state) {
  SkinnedWindow& w = Window();
  w.form.Perform(WM_NCPAINT, 0, 0);
  for (auto _ : state) {
    w.form.Perform(WM_NCPAINT, 0, 0);
    benchmark::DoNotOptimize(w.form.FrameImage().Image().constBits());
  }
}
BENCHMARK(BM_FrameRepaintKeptStrips)->Unit(benchmark::kMicrosecond)->MinTime(kMinTime);

// Drops the offscreen platform's warning about raising windows; every other message goes on.
QtMessageHandler previousHandler = nullptr;
void DropRaiseWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtWarningMsg && text.contains(QLatin1String("does not support raise()"))) return;
  if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  std::string config = "/tmp/bench_skinmenu_screen_" + std::to_string(getpid()) + ".json";
  if (!std::getenv("QT_QPA_PLATFORM")) {
    std::ofstream(config) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
  }
  QApplication app(argc, argv);
  previousHandler = qInstallMessageHandler(DropRaiseWarning);
  // Repetitions interleaved by default; a flag on the command line comes later and wins.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int n = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  window.reset();
  std::remove(config.c_str());
  return 0;
}
