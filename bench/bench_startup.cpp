// Start-up: process start to the main window shown and painted, on the embedded demo database
// (schema already prepared), against a minimal Qt program that shows an empty window.
// Both run offscreen as separate processes; the reference is this program itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "DemoDatabase.h"
#include "Forms.h"

namespace {

std::string g_self;
std::string g_binDir;

int RunProcess(const std::string& program, const std::string& arg, const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(program.c_str(), program.c_str(), arg.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_MinimalQtWindow(benchmark::State& state) {
  for (auto _ : state)
    if (RunProcess(g_self, "--minimal-window", g_binDir) != 0) state.SkipWithError("minimal window failed");
}

void BM_PointZeroStart(benchmark::State& state) {
  std::string tool = g_binDir + "/pointzero";
  for (auto _ : state)
    if (RunProcess(tool, "--exit-when-shown", g_binDir) != 0) state.SkipWithError("pointzero failed to start");
}

BENCHMARK(BM_MinimalQtWindow)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_PointZeroStart)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--minimal-window") == 0) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(372, 300);
    w.show();
    w.repaint();
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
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
  if (RunProcess(g_binDir + "/pointzero", "--exit-when-shown", g_binDir) != 0) {
    std::fprintf(stderr, "pointzero does not start in %s\n", g_binDir.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
