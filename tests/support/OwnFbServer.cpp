#include "OwnFbServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Limits for the setup script and for the server's first answer; going past either fails the
// construction.
constexpr auto kSetupLimit = std::chrono::seconds(20);
constexpr auto kStartLimit = std::chrono::seconds(15);
// The server's own shutdown may wait up to 10 s for its threads; the test's server holds
// nothing worth a clean shutdown, so it is killed after a short grace.
constexpr auto kStopLimit = std::chrono::seconds(2);
const char kPassword[] = "qovintera";

// Every failure throws std::runtime_error with a common prefix naming the server.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("own Firebird server: " + why); }

// Returns the first candidate that is executable, or an empty string when none is.
std::string FirstExisting(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates)
    if (::access(c.c_str(), X_OK) == 0) return c;
  return std::string();
}

std::string OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  // When PATH is unset, only /usr/bin and /bin are searched.
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return dir + "/" + program;
  return std::string();
}

// The server program and the command-line client of the installed Firebird.
std::string ServerProgram() { return FirstExisting({"/usr/sbin/firebird", "/opt/firebird/bin/firebird"}); }
std::string IsqlProgram() {
  std::string p = OnPath("isql-fb");
  return p.empty() ? FirstExisting({"/opt/firebird/bin/isql"}) : p;
}

// The installed message file, so the server's own log reads as text.
std::string SystemMessageFile() {
  std::error_code ec;
  // Scans each entry under /usr/lib for firebird/3.0/firebird.msg, which covers per-architecture
  // library folders; filesystem errors go to ec instead of throwing.
  for (const auto& e : fs::directory_iterator("/usr/lib", ec)) {
    fs::path msg = e.path() / "firebird/3.0/firebird.msg";
    if (fs::exists(msg, ec)) return msg.string();
  }
  return fs::exists("/opt/firebird/firebird.msg", ec) ? "/opt/firebird/firebird.msg" : std::string();
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A port of 127.0.0.1 that nothing listens on right now.
int FreeLoopbackPort() {
  // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The socket
  // is then closed so the server can bind that port.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) Fail("no socket for finding a free port");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  if (!port) Fail("no free port on 127.0.0.1");
  return port;
}

// True once a TCP connection to the port succeeds; the socket is closed at once.
bool Answers(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Starts a program with the server's environment (its root, lock and temporary folders), input
// from a file and output to a log. The child dies with the test program.
pid_t Spawn(const std::vector<std::string>& args, const std::string& root, const std::string& input,
            const std::string& log) {
  // Everything the child needs is made before fork: the test program has threads of its own.
  std::vector<std::string> env = {"FIREBIRD=" + root, "FIREBIRD_LOCK=" + root + "/lock",
                                  "FIREBIRD_TMP=" + root + "/tmp", "PATH=/usr/sbin:/usr/bin:/sbin:/bin",
                                  "ISC_USER=SYSDBA"};
  // The argv and envp pointers point into args and env, which outlive the execve call.
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // O_CLOEXEC keeps these descriptors out of other programs; the copies made by dup2 onto 0, 1 and
  // 2 do not carry the flag, so the child keeps them.
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || out < 0) Fail("cannot open " + input + " or " + log);
  // The parent's pid is taken before fork so the child can detect that the parent died before
  // PR_SET_PDEATHSIG took effect, and exit.
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setpgid(0, 0);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in);
  ::close(out);
  // The parent closes both files in every case, and reports a failed fork only after that.
  if (pid < 0) Fail("cannot start " + args[0]);
  return pid;
}

// Waits for a child until the deadline; true with its status when it ended.
bool WaitUntil(pid_t pid, Clock::time_point deadline, int& status) {
  for (;;) {
    // Polls every 20 ms with WNOHANG; an error such as the child having already been reaped also
    // counts as ended.
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || r < 0) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// SIGKILL followed by a blocking wait, so no zombie is left.
void KillAndReap(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

TOwnFbServer::TOwnFbServer() {
  std::string server = ServerProgram(), isql = IsqlProgram();
  if (server.empty()) Fail("the Firebird server program (/usr/sbin/firebird) is not installed; run scripts/deps.sh");
  if (isql.empty()) Fail("the Firebird command-line client (isql-fb) is not installed; run scripts/deps.sh");

  root_ = MakeTempDir("pointzero-fbroot");
  fs::create_directories(root_ + "/lock");
  fs::create_directories(root_ + "/tmp");
  // The message file is linked into the root if one is found; a failed link is ignored.
  if (std::string msg = SystemMessageFile(); !msg.empty()) {
    std::error_code ec;
    fs::create_symlink(msg, root_ + "/firebird.msg", ec);
  }
  port_ = FreeLoopbackPort();
  std::string security = root_ + "/security3.fdb";
  std::ofstream(root_ + "/firebird.conf")
      << "# A test server: loopback only, on a port of its own, with its own users.\n"
      << "RemoteServicePort = " << port_ << "\nRemoteBindAddress = 127.0.0.1\n"
      << "SecurityDatabase = " << security << "\n";

  // The security database with SYSDBA, made through the engine itself under this root.
  std::ofstream(root_ + "/setup.sql") << "CREATE DATABASE '" << security << "';\n"
                                      << "CREATE USER SYSDBA PASSWORD '" << kPassword << "' USING PLUGIN Srp;\n"
                                      << "COMMIT;\n";
  // The client runs quietly and stops on the first error, reading setup.sql from its standard
  // input.
  pid_t setup = Spawn({isql, "-q", "-b", "-user", "SYSDBA"}, root_, root_ + "/setup.sql", root_ + "/setup.log");
  int status = 0;
  if (!WaitUntil(setup, Clock::now() + kSetupLimit, status)) {
    KillAndReap(setup);
    Fail("making the security database took longer than " + std::to_string(kSetupLimit.count()) + " s");
  }
  // A non-zero or abnormal exit fails, and the setup log is included in the message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Fail("making the security database failed:\n" + ReadText(root_ + "/setup.log"));

  // An empty file serves as the server's standard input.
  std::ofstream(root_ + "/empty");
  pid_ = Spawn({server}, root_, root_ + "/empty", root_ + "/server.log");
  Clock::time_point deadline = Clock::now() + kStartLimit;
  // Loops until the port answers, failing early if the server exits or if the deadline passes.
  while (!Answers(port_)) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The server has already been reaped, so pid_ is marked as having no process.
      pid_ = -1;
      Fail(server + " ended at start (status " + std::to_string(status) + "):\n" + ReadText(root_ + "/server.log"));
    }
    if (Clock::now() >= deadline) {
      // The server is stopped before throwing, because the destructor does not run when a
      // constructor throws.
      Stop();
      Fail(server + " did not answer on 127.0.0.1:" + std::to_string(port_) + " within " +
           std::to_string(kStartLimit.count()) + " s:\n" + ReadText(root_ + "/server.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TOwnFbServer::~TOwnFbServer() { Stop(); }

void TOwnFbServer::Stop() noexcept {
  // Does nothing when no server is running, so calling it again is harmless.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  if (!WaitUntil(pid_, Clock::now() + kStopLimit, status)) KillAndReap(pid_);
  pid_ = -1;
}

std::string TOwnFbServer::Address() const { return "127.0.0.1/" + std::to_string(port_); }
