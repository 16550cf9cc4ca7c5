/*
 * Gives test programs fixture paths, temporary folders that are all removed at process exit, and a
 * way to rerun the test program under a virtual X server.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

std::string FixturePath(const std::string& name) { return std::string(POINTZERO_FIXTURES) + "/" + name; }

namespace {
// The exit handler is registered once, on first use; removal errors are ignored through the error
// code.
std::vector<std::string>& TempDirs() {
  static std::vector<std::string> dirs;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] {
      std::error_code ec;
      for (const auto& d : TempDirs()) std::filesystem::remove_all(d, ec);
    });
  }
  return dirs;
}
}  // namespace

std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  char* made = mkdtemp(tmpl.data());
  // mkdtemp fills in the six X's in place; when it fails, the process aborts instead of returning
  // a path.
  if (!made) std::abort();
  TempDirs().push_back(made);
  return made;
}

int RunSelfUnderXvfb(const std::string& envAssignments, const std::string& args, std::string& output) {
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  // Example: pid 12345 gives 100 + 12345 % 800 = 445, so the first displays tried lie between 100
  // and 899.
  const int firstDisplay = 100 + int(getpid() % 800);
  const std::string command = "xvfb-run -a -n " + std::to_string(firstDisplay) +
                              " -s '-screen 0 1280x1024x24' env QT_QPA_PLATFORM=xcb " + envAssignments + " '" + self +
                              "' " + args + " 2>&1";
  // The output begins with the command, so a failure shows what was run.
  output = "$ " + command + "\n";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
