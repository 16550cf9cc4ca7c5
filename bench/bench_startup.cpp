// Start-up: process start to the main window shown and painted (as the program reports it), on the embedded demo database
// (schema already prepared), against a minimal Qt program that shows an empty window.
// Both run offscreen as separate processes; the reference is this program itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DemoDatabase.h"
#include "Forms.h"

namespace {

std::string g_self;
std::string g_binDir;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Starts the program and returns the seconds from just before the start to the moment it
// reports its window shown and painted ("shown <steady clock ns>" on its standard output);
// a negative value when it did not.
double TimeToShown(const std::string& program, const std::string& arg, const std::string& dir) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  long long start = NowNs();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(fds[1], 1);
    close(fds[0]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    setenv("POINTZERO_REPORT_SHOWN", "1", 1);
    execl(program.c_str(), program.c_str(), arg.c_str(), (char*)nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long shown = 0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(out.c_str(), "shown %lld", &shown) != 1)
    return -1;
  return double(shown - start) / 1e9;
}

void Measure(benchmark::State& state, const std::string& program, const std::string& arg) {
  for (auto _ : state) {
    double s = TimeToShown(program, arg, g_binDir);
    if (s < 0) {
      state.SkipWithError("the program did not report its window shown");
      break;
    }
    state.SetIterationTime(s);
  }
}

void BM_MinimalQtWindow(benchmark::State& state) { Measure(state, g_self, "--minimal-window"); }

void BM_PointZeroStart(benchmark::State& state) { Measure(state, g_binDir + "/pointzero", "--exit-when-shown"); }

BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond)->MinTime(3)->UseManualTime();
BENCHMARK(BM_PointZeroStart)->Unit(benchmark::kMillisecond)->MinTime(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--minimal-window") == 0) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(372, 300);
    w.show();
    w.repaint();
    QTimer::singleShot(0, [] {
      std::printf("shown %lld\n", NowNs());
      std::fflush(stdout);
      QCoreApplication::quit();
    });
    return app.exec();
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  g_self = ProgramFileName();
  g_binDir = std::filesystem::path(g_self).parent_path().string();
  // The tool's own demo database, made and prepared by one start when missing.
  std::string demo = g_binDir + "/demo/POSDATA_600.FDB";
  if (!std::filesystem::exists(demo)) {
    std::filesystem::create_directories(g_binDir + "/demo");
    TDemoOptions o;
    o.Database = demo;
    CreateDemoDatabase(o);
  }
  if (TimeToShown(g_binDir + "/pointzero", "--exit-when-shown", g_binDir) < 0) {
    std::fprintf(stderr, "pointzero does not start in %s\n", g_binDir.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
