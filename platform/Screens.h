// Monitors and the look of top-level windows, for code that must not reach the toolkit itself.
#pragma once
#include "Types.h"

class TControl;

// How many monitors the desktop has (0 without a window system).
int MonitorCount();
// The primary monitor in screen coordinates: its work area (without panels and docks) or all of
// it. False, r untouched, when there is no monitor.
bool PrimaryMonitorRect(bool workArea, TRect& r);
// The monitor showing the centre of the control's top-level window (the window's own monitor when
// none does), as PrimaryMonitorRect. False, r untouched, when the control has no window or
// there is no monitor.
bool WindowMonitorRect(const TControl* control, bool workArea, TRect& r);
// Opacity of the control's top-level window, 0 (invisible) to 255 (opaque); values outside are
// clamped. Nothing when the control has no window.
void SetWindowOpacity(TControl* control, int alpha);
