// The program's entry, callable from tests: runs the tool and returns its exit code.
#pragma once

// Options: --screenshot FILE.png renders the main window once it is shown and exits;
// --exit-when-shown exits once the window has been shown and painted (start-up timing).
int PointZeroMain(int argc, char** argv);
// True when a toolkit display is available (or the offscreen platform is asked for).
bool DisplayAvailable();
