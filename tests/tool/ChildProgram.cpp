/*
 * Runs a program as a child process. Its standard output goes through a pipe and is split into
 * lines, and its standard error goes to a temporary file or, on request, to a pseudo-terminal.
 * Tests wait for a line, send signals and wait for the exit. The state in lines_, pending_, eof_
 * and matched_ is shared by the reading methods, and the destructor kills a child that has not
 * been waited for.
 */
#include "ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <algorithm>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSupport.h"

extern char** environ;

TChildProgram::TChildProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& extraEnv, bool errorOnTerminal) {
  errFile_ = MakeTempDir("pointzero-child") + "/stderr.txt";
  int fds[2];
  // Without a pipe, the constructor returns and no child is started.
  if (pipe(fds) != 0) return;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // envp points into env's strings, which stay alive until execve.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int terminalSlave = -1;
  // If openpty fails, standard error falls back to the file.
  if (errorOnTerminal && openpty(&terminal_, &terminalSlave, nullptr, nullptr, nullptr) != 0) terminal_ = -1;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fds[1], 1);
    int err = terminalSlave >= 0 ? terminalSlave : open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(fds[0]);
    close(fds[1]);
    // The test program blocks nothing; the child starts with every signal deliverable.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // execve returns only on failure, and the child then exits with 127.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its write end so that reading sees end of file once the child's output
  // closes.
  close(fds[1]);
  if (terminalSlave >= 0) close(terminalSlave);
  out_ = fds[0];
}

TChildProgram::~TChildProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
  if (terminal_ >= 0) close(terminal_);
}

bool TChildProgram::ReadSome(int milliseconds) {
  if (eof_) return false;
  pollfd p{out_, POLLIN, 0};
  if (poll(&p, 1, std::max(milliseconds, 0)) <= 0) return false;
  char buf[4096];
  ssize_t n = read(out_, buf, sizeof buf);
  // A read of zero bytes or an error marks eof_ for good.
  if (n <= 0) {
    eof_ = true;
    return false;
  }
  pending_.append(buf, std::size_t(n));
  // An unfinished last line waits in pending_ until its newline arrives.
  for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
    lines_.push_back(pending_.substr(0, nl));
    pending_.erase(0, nl + 1);
  }
  return true;
}

namespace {
int MsLeft(std::chrono::steady_clock::time_point deadline) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}
}  // namespace

bool TChildProgram::WaitForLine(const std::string& text, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // matched_ persists, so each call searches only the lines after the previous match; the matched
  // line counts as seen.
  std::size_t& seen = matched_;
  for (;;) {
    for (; seen < lines_.size(); ++seen)
      if (lines_[seen].find(text) != std::string::npos) return ++seen, true;
    // When time runs out or output has ended, the lines not yet searched are checked once more
    // before giving up.
    if (MsLeft(deadline) <= 0 || (!ReadSome(MsLeft(deadline)) && eof_)) {
      for (; seen < lines_.size(); ++seen)
        if (lines_[seen].find(text) != std::string::npos) return ++seen, true;
      return false;
    }
  }
}

void TChildProgram::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int TChildProgram::WaitForExit(int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!eof_ && MsLeft(deadline) > 0) ReadSome(MsLeft(deadline));
  if (!eof_) return -1;
  // The output ended: the child's exit is waited for, within the time, on its process descriptor.
  int pidfd = int(syscall(SYS_pidfd_open, pid_, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    int ready = poll(&p, 1, std::max(MsLeft(deadline), 0));
    close(pidfd);
    // On timeout, pid_ is kept, so the destructor still kills the child.
    if (ready <= 0) return -1;
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) return -1;
  pid_ = -1;
  // A death by signal reads as 128 plus its number, for example SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string TChildProgram::ErrorText() const {
  if (terminal_ >= 0) {
    // What the terminal holds so far; reading ends when it is empty (or the child is gone).
    char buf[4096];
    // The zero timeout takes only what is already there; the text builds up across calls.
    for (pollfd p{terminal_, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
      ssize_t n = read(terminal_, buf, sizeof buf);
      if (n <= 0) break;
      terminalText_.append(buf, std::size_t(n));
    }
    return terminalText_;
  }
  std::ifstream f(errFile_);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
