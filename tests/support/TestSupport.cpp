#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

std::string FixturePath(const std::string& name) { return std::string(POINTZERO_FIXTURES) + "/" + name; }

namespace {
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
  if (!made) std::abort();
  TempDirs().push_back(made);
  return made;
}
