/*
 * Sets up databases and connection settings for the database benchmarks. A demo database is built
 * once under a temporary folder and reused by later runs, and the connection files are written
 * beside it. Child programs can be run with their output thrown away.
 */
#include "BenchDatabase.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "DemoDatabase.h"

namespace fs = std::filesystem;

const fs::path& BenchFolder() {
  // Built on first call and kept for the whole process.
  static const fs::path dir = fs::temp_directory_path() / "pointzero-bench";
  return dir;
}

fs::path DemoDatabaseOnce(const std::string& name, int members, int points) {
  const fs::path& dir = BenchFolder();
  fs::path base = dir / (name + ".fdb");
  // A file under the final name counts as complete, because the build only renames to it at the
  // end.
  if (fs::exists(base)) return base;
  fs::create_directories(dir);
  TDemoOptions o;
  // Building under a .tmp name means a build cut short never leaves a .fdb that a later run would
  // take as finished; a leftover .tmp is removed first.
  o.Database = (dir / (name + ".tmp")).string();
  fs::remove(o.Database);
  o.Members = members;
  o.PointRecords = points;
  o.SalesRecords = 1000;
  CreateDemoDatabase(o);
  fs::rename(o.Database, base);
  return base;
}

void WriteToolConfig(const fs::path& db) {
  const fs::path& dir = BenchFolder();
  std::ofstream(dir / "dbxconnections.ini") << "[Tavrix]\nDatabase=" << db.string()
                                            << "\nUser_Name=SYSDBA\nPassword=qovintera\nWaitOnLocks=True\n";
  std::ofstream(dir / "dbxdrivers.ini") << "[Interbase]\nVendorLib=libfbclient.so.2\n";
  std::ofstream(dir / "registry.ini") << "[Software\\DataAccess]\nConnection Registry File="
                                      << (dir / "dbxconnections.ini").string()
                                      << "\nDriver Registry File=" << (dir / "dbxdrivers.ini").string() << "\n";
  // Set in this process's environment, so programs started after this call inherit it.
  setenv("POINTZERO_REGISTRY", (dir / "registry.ini").c_str(), 1);
}

void CopyFresh(const fs::path& from, const fs::path& to) {
  // Removed first because copy_file fails when the target already exists.
  fs::remove(to);
  fs::copy_file(from, to);
}

int RunQuiet(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails; the caller then sees exit status 127.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
