// Timers: every timer of the program runs on one clock and one queue of due times.
//
// Window timers (SetTimer/KillTimer) deliver WM_TIMER with their identifier to the window's
// WindowProc; the TTimer component calls its OnTimer. Both are periodic: after a tick a timer is
// due again one interval after the tick. Timers fire on the user-interface thread, from the
// message loop, in the order of their due times (timers due at the same time in the order they
// were set). The clock is the system's steady clock, or a TTestClock while one is installed: then
// nothing fires by itself and time moves only when the test advances it.
#pragma once
#include <cstdint>
#include <functional>

#include "Classes.h"

class TControl;

// Milliseconds on the platform clock (the test clock while one is installed); wraps after 49.7
// days as the classic counter does. TickCount64 does not wrap.
unsigned GetTickCount();
std::uint64_t TickCount64();

// Message timers. Setting a timer that runs already restarts it with the new interval.
// Returns the identifier. An interval of 0 counts as 1 ms.
unsigned SetTimer(TControl* window, unsigned id, unsigned milliseconds);
// kAllTimers as the identifier stops every timer of the window. True when a timer was stopped.
constexpr unsigned kAllTimers = 0xFFFFFFFFu;
bool KillTimer(TControl* window, unsigned id);
bool TimerActive(const TControl* window, unsigned id);

// Runs the call once, on the message loop, after the given milliseconds (the platform clock).
void CallAfter(unsigned milliseconds, std::function<void()> call);

// The timer component: OnTimer every Interval milliseconds while Enabled (and an interval and a
// handler are set).
class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetOnTimer(TNotifyEvent handler);
  // Whether a tick is scheduled (enabled, with an interval and a handler).
  bool Running() const;

 private:
  void Update();
  unsigned interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
};

// The clock of a test: installed while the object lives (one at a time). Time starts at `start`
// and moves only through Advance, which fires every timer that falls due on the way, each at its
// own time, re-arming periodic ones. Timers that were set before keep their remaining time.
class TTestClock {
 public:
  explicit TTestClock(std::uint64_t start = 0);
  ~TTestClock();
  TTestClock(const TTestClock&) = delete;
  TTestClock& operator=(const TTestClock&) = delete;

  std::uint64_t Now() const;
  // Moves the clock ms forward, firing the timers due up to the new time.
  void Advance(unsigned ms);
  // Moves the clock to the next due timer and fires it (and any due at that same time); false
  // when no timer is set.
  bool AdvanceToNextTimer();
};
