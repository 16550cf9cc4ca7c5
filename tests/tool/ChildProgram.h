// A program of ours run as a child process, for tests that send it real signals: its standard
// output is read line by line against a deadline (the child's own pace, no sleeping here).
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

class TChildProgram {
 public:
  // Starts the program with the arguments; the environment is ours plus the extra "NAME=value"s.
  // With errorOnTerminal its standard error is a terminal (a pseudo-terminal read here).
  TChildProgram(const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv = {}, bool errorOnTerminal = false);
  // Kills a child that is still running.
  ~TChildProgram();
  TChildProgram(const TChildProgram&) = delete;
  TChildProgram& operator=(const TChildProgram&) = delete;

  // Reads lines until one after the last line found contains the text; false when the output ends or the time is up first.
  bool WaitForLine(const std::string& text, int milliseconds);
  void Signal(int signal);
  // Waits for the end of the output and the child's exit; its status as the shell shows it
  // (exit code, or 128 + the signal that ended it), -1 when the time is up first.
  int WaitForExit(int milliseconds);
  // Every line read so far, and what standard error said.
  const std::vector<std::string>& Lines() const { return lines_; }
  std::string ErrorText() const;

 private:
  bool ReadSome(int milliseconds);
  pid_t pid_ = -1;
  int out_ = -1;
  std::string errFile_;
  int terminal_ = -1;  // the pseudo-terminal's master side, when standard error is one
  mutable std::string terminalText_;
  std::string pending_;
  std::vector<std::string> lines_;
  bool eof_ = false;
  std::size_t matched_ = 0;  // lines up to here were looked at by WaitForLine
};
