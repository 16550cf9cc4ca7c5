// System values the skin reads: the cursor, monitors' work areas and the user's settings for
// double clicks, menus, key repeat and dragging.
#pragma once
#include "Types.h"

class TControl;

// The mouse cursor's position on the screen; SetCursorPos moves it (tests, keyboard-driven
// menus).
TPoint GetCursorPos();
void SetCursorPos(TPoint p);

// The monitor nearest a point or a window: its whole rectangle and its work area (without the
// panels and docks of the desktop). A window without a screen yet takes the primary monitor.
TRect MonitorRectFromPoint(TPoint p);
TRect WorkAreaFromPoint(TPoint p);
TRect WorkAreaOf(const TControl* window);

// Milliseconds between the clicks of a double click.
unsigned GetDoubleClickTime();
// Milliseconds a submenu waits before it opens under the mouse.
unsigned MenuShowDelay();
// Key repeat: the wait before the first repeat and between repeats, in milliseconds.
unsigned KeyboardRepeatDelay();
unsigned KeyboardRepeatInterval();
// Pixels the mouse moves with a button down before a drag starts.
int DragThreshold();
