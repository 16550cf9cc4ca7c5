#include "Program.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Batch.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Text.h"
#include "Timers.h"
#include "Toolkit.h"
#include "FrmMorvane.h"
#include "StopSignals.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: pointzero [--screenshot FILE.png] [--exit-when-shown]\n"
               "       pointzero --reset ... (batch mode; pointzero --reset --help says more)\n");
  return 2;
}

// An address in the caller's own code: where the fatal error box says the error ended the program.
[[gnu::noinline]] const void* CallerCodeAddress() { return __builtin_return_address(0); }

}  // namespace

int PointZeroMain(int argc, char** argv, const std::function<void()>& whenShown) {
  // Batch mode: no window, no toolkit. Ctrl+C and SIGTERM end a run after the statement it is
  // running.
  if (IsBatchCommand(argc, argv)) {
    StartStopSignals(nullptr);
    SetEngineSignalHook([] { RequestStop(SIGTERM); });
    return RunBatch(std::vector<std::string>(argv + 1, argv + argc), stdout, stderr);
  }
  std::string screenshot;
  bool exitWhenShown = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) screenshot = argv[++i];
    else if (std::strcmp(argv[i], "--exit-when-shown") == 0) exitWhenShown = true;
    else if (std::strcmp(argv[i], "--help") == 0) return Usage();
    else if (argv[i][0] == '-' && std::strncmp(argv[i], "-platform", 9) != 0) return Usage();
  }
  if (!TToolkit::Running() && !DisplayAvailable()) {
    std::fprintf(stderr,
                 "pointzero: no display to show the window on.\n"
                 "Run it inside an X session, under a virtual one (xvfb-run -a pointzero),\n"
                 "or without any screen: QT_QPA_PLATFORM=offscreen pointzero --screenshot window.png\n");
    return 1;
  }
  std::unique_ptr<TToolkit> ownToolkit;
  if (!TToolkit::Running()) {
    // SIGINT and SIGTERM close the window as Alt+F4 does, from the message loop; taken before
    // any other thread starts, so the database engine never sees them.
    StartStopSignals([](int) {
      PostToMessageLoop([] {
        if (FormMorvane) FormMorvane->CloseOnStopRequest();
      });
    });
    SetEngineSignalHook([] { RequestStop(SIGTERM); });
    // The database engine starts while the toolkit does.
    TSQLConnection::StartPrefetch("Tavrix", "Interbase");
    ownToolkit = std::make_unique<TToolkit>(argc, argv);
  }

  Application()->Initialize();
  if (!screenshot.empty()) {
    // Unattended: every box goes to the terminal and takes its default answer.
    SetMessageBoxResponder([](const TMessageBoxRequest& r) {
      std::fprintf(stderr, "[%s] %s\n", Big5ToUtf8(r.Caption).c_str(), Big5ToUtf8(r.Text).c_str());
      return r.Results.empty() ? int(mrOk) : r.Results[std::size_t(r.DefaultButton)];
    });
  }
  try {
    FormMorvane = new TFormMorvane(nullptr);
  } catch (const std::exception& e) {
    ShowFatalException(e, CallerCodeAddress());
    FormMorvane = nullptr;
    TSQLConnection::DiscardPrefetch();
    return 1;
  }
  int rc = 0;
  if (StopRequested()) {
    // Asked to stop while starting: the window is never shown.
    delete FormMorvane;
    FormMorvane = nullptr;
    TSQLConnection::DiscardPrefetch();
    return 0;
  }
  if (!screenshot.empty()) {
    FormMorvane->Show();
    // Shown as a user would see it: the active window (no window manager may be there to activate it).
    ActivateForm(FormMorvane);
    CallAfter(300, [&] {
      if (!SaveFormPicture(FormMorvane, screenshot)) {
        std::fprintf(stderr, "pointzero: cannot write %s\n", screenshot.c_str());
        rc = 1;
      }
      FormMorvane->Close();
      QuitMessageLoop();
    });
  }
  if (exitWhenShown) {
    // Measures start-up: leaves as soon as the shown window has been painted once.
    FormMorvane->Show();
    FormMorvane->Repaint();
    PostToMessageLoop([] {
      // For start-up timing: the monotonic clock when the window stood painted.
      if (std::getenv("POINTZERO_REPORT_SHOWN"))
        std::printf("shown %lld\n", (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
      std::fflush(stdout);
      QuitMessageLoop();
    });
  }
  if (!exitWhenShown && (whenShown || std::getenv("POINTZERO_REPORT_SHOWN")))
    PostToMessageLoop([&whenShown] {
      // For tests that drive the program from outside: the window stands shown.
      if (std::getenv("POINTZERO_REPORT_SHOWN")) {
        std::printf("shown\n");
        std::fflush(stdout);
      }
      if (whenShown) whenShown();
    });
  Application()->Run();
  delete FormMorvane;
  FormMorvane = nullptr;
  TSQLConnection::DiscardPrefetch();
  return rc;
}
