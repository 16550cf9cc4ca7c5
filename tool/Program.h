// The program's entry, callable from tests: runs the tool and returns its exit code.
#pragma once
#include <functional>

// Options: --screenshot FILE.png renders the main window once it is shown and exits;
// --exit-when-shown exits once the window has been shown and painted (start-up timing).
// POINTZERO_REPORT_SHOWN in the environment prints "shown" once the window is shown; whenShown,
// when given, then runs on the message loop (tests drive the window from there).
int PointZeroMain(int argc, char** argv, const std::function<void()>& whenShown = {});
// True when a toolkit display is available (or the offscreen platform is asked for).
bool DisplayAvailable();
