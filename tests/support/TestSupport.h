// Small helpers shared by the test programs.
#pragma once
#include <string>

// Folder of the checked-in test fixtures.
std::string FixturePath(const std::string& name);
// A fresh empty folder under the system's temporary folder, removed at exit.
std::string MakeTempDir(const std::string& prefix);

// Runs this test program once more on a fresh virtual X server (xvfb-run, the xcb platform) with
// the environment assignments and arguments given (shell words); returns its exit status (-1 when
// it did not exit) and its output. Display numbers start from one of the process's own, so test
// programs running side by side do not race for the same display.
int RunSelfUnderXvfb(const std::string& envAssignments, const std::string& args, std::string& output);
