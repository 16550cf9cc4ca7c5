// Timers on the platform clock: window timers (WM_TIMER), the timer component and one-shot calls,
// driven by the test clock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Timers.h"

namespace {

// (clock time, identifier) of each WM_TIMER a window got.
using TTicks = std::vector<std::pair<unsigned, unsigned>>;

// A window that records its timer messages and can run a handler on them.
class TTimerWindow : public TControl {
 public:
  TTimerWindow(TTicks* log) : TControl(nullptr), log_(log) {}
  std::function<void(unsigned id)> OnTick;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_TIMER) {
      log_->push_back({GetTickCount(), unsigned(m.WParam)});
      if (OnTick) OnTick(unsigned(m.WParam));
      return;
    }
    TControl::WndProc(m);
  }

 private:
  TTicks* log_;
};

TEST(Timers, DueTimersFireInTheOrderOfTheirDueTimesAndRearm) {
  TTestClock clock(1000);
  TTicks log;
  TTimerWindow a(&log), b(&log);
  SetTimer(&a, 1, 30);
  SetTimer(&b, 2, 20);
  SetTimer(&a, 3, 20);  // due with b's timer 2: set later, so it fires after it
  EXPECT_EQ(GetTickCount(), 1000u);
  clock.Advance(19);
  EXPECT_TRUE(log.empty());
  clock.Advance(41);
  EXPECT_EQ(log, (TTicks{{1020, 2}, {1020, 3}, {1030, 1}, {1040, 2}, {1040, 3}, {1060, 1}, {1060, 2}, {1060, 3}}));
  EXPECT_EQ(clock.Now(), 1060u);

  // Setting a running timer again restarts it from now with the new interval.
  log.clear();
  clock.Advance(5);
  SetTimer(&a, 1, 100);
  clock.Advance(99);
  for (const auto& t : log) EXPECT_NE(t.second, 1u);
  clock.Advance(1);
  EXPECT_EQ(log.back(), (std::pair<unsigned, unsigned>{1165, 1}));
}

TEST(Timers, HandlersThatStopOrRestartTimersTakeEffectAtOnce) {
  TTestClock clock;
  TTicks log;
  TTimerWindow w(&log), other(&log);
  // Timer 1 stops itself on its second tick and stops timer 2 (due at the same time) on its first.
  w.OnTick = [&](unsigned id) {
    if (id != 1) return;
    int mine = 0;
    for (const auto& t : log) mine += t.second == 1;
    if (mine == 1) KillTimer(&other, 2);
    if (mine == 2) EXPECT_TRUE(KillTimer(&w, 1));
  };
  SetTimer(&w, 1, 10);
  SetTimer(&other, 2, 10);
  clock.Advance(100);
  EXPECT_EQ(log, (TTicks{{10, 1}, {20, 1}}));
  EXPECT_FALSE(TimerActive(&w, 1));
  EXPECT_FALSE(TimerActive(&other, 2));
  EXPECT_FALSE(KillTimer(&w, 1));

  // A handler that restarts its own timer with a longer interval: the restart wins over the re-arm.
  log.clear();
  w.OnTick = [&](unsigned id) { SetTimer(&w, id, 50); };
  SetTimer(&w, 4, 10);
  clock.Advance(120);
  EXPECT_EQ(log, (TTicks{{110, 4}, {160, 4}, {210, 4}}));
  KillTimer(&w, kAllTimers);
  EXPECT_FALSE(clock.AdvanceToNextTimer());
}

TEST(Timers, ATimerOfADestroyedWindowNeverFires) {
  TTestClock clock;
  TTicks log;
  auto* doomed = new TTimerWindow(&log);
  SetTimer(doomed, 1, 10);
  delete doomed;
  clock.Advance(50);
  EXPECT_TRUE(log.empty());

  // A window destroyed by another window's tick, while its own tick is due at the same time.
  TTimerWindow killer(&log);
  auto* victim = new TTimerWindow(&log);
  killer.OnTick = [&](unsigned) {
    delete victim;
    victim = nullptr;
  };
  SetTimer(&killer, 7, 10);
  SetTimer(victim, 8, 10);
  clock.Advance(10);
  EXPECT_EQ(log, (TTicks{{60, 7}}));
  EXPECT_EQ(victim, nullptr);
  KillTimer(&killer, 7);
}

TEST(Timers, TheTimerComponentTicksWhileEnabledWithAnIntervalAndAHandler) {
  TTestClock clock;
  TTimer timer(nullptr);
  std::vector<unsigned> ticks;
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(timer.Running());  // no handler yet
  timer.SetOnTimer([&](TComponent* sender) {
    EXPECT_EQ(sender, &timer);
    ticks.push_back(GetTickCount());
  });
  timer.SetInterval(25);
  clock.Advance(60);
  EXPECT_EQ(ticks, (std::vector<unsigned>{25, 50}));
  timer.SetEnabled(false);
  clock.Advance(100);
  EXPECT_EQ(ticks.size(), 2u);
  // Enabling starts a whole interval from now; an interval of 0 stops it.
  timer.SetEnabled(true);
  clock.Advance(30);
  EXPECT_EQ(ticks.back(), 185u);
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running());
  clock.Advance(1000);
  EXPECT_EQ(ticks.size(), 3u);

  // A component destroyed by its own tick.
  auto* once = new TTimer(nullptr);
  int fired = 0;
  once->SetInterval(10);
  once->SetOnTimer([&](TComponent*) {
    ++fired;
    delete once;
  });
  clock.Advance(100);
  EXPECT_EQ(fired, 1);
}

TEST(Timers, CallAfterRunsOnceAndAnErrorInAHandlerGoesToTheErrorBox) {
  TTestClock clock;
  std::vector<std::string> boxes;
  TMessageBoxResponder old = SetMessageBoxResponder([&](const TMessageBoxRequest& r) {
    boxes.push_back(r.Text);
    return int(mrOk);
  });
  int calls = 0;
  CallAfter(30, [&] { ++calls; });
  TTicks log;
  TTimerWindow w(&log);
  w.OnTick = [](unsigned) { throw Exception("tick failed"); };
  SetTimer(&w, 1, 40);
  clock.Advance(100);
  SetMessageBoxResponder(old);
  EXPECT_EQ(calls, 1);
  // The failing timer goes on ticking; each failure is shown once.
  EXPECT_EQ(log.size(), 2u);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("tick failed"), std::string::npos);
  KillTimer(&w, 1);
}

TEST(Timers, TimersSetBeforeTheTestClockKeepTheirRemainingTime) {
  TTicks log;
  TTimerWindow w(&log);
  SetTimer(&w, 1, 60000);  // on the system clock
  {
    TTestClock clock(500);
    clock.Advance(59000);
    EXPECT_TRUE(log.empty());
    clock.Advance(1000);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_GE(log[0].first, 500u + 59000u);
  }
  EXPECT_TRUE(TimerActive(&w, 1));
  KillTimer(&w, 1);
}

// A control with a window of its own.
class TWindowed : public TWinControl {
 public:
  TWindowed() : TWinControl(nullptr) { SetWidget(new QWidget()); }
};

// Posted messages are not timers: the message loop delivers them in post order (windowed and
// windowless controls in one queue) with the test clock standing still, and a message whose
// control went away before the loop came round is dropped.
TEST(PostedMessages, TheLoopDeliversThemInPostOrderAndNeverToAControlThatWentAway) {
  TTestClock clock(1000);
  std::vector<std::pair<const TControl*, unsigned>> got;
  const auto watch = [&got](TControl* c) {
    c->WindowProc = [&got, c](TMessage& m) {
      if (m.Msg >= WM_USER) got.push_back({c, m.Msg});
    };
  };
  TControl windowless(nullptr);
  watch(&windowless);
  TWindowed windowed;
  watch(&windowed);
  auto* gone = new TControl(nullptr);
  watch(gone);
  auto* goneWindowed = new TWindowed();
  watch(goneWindowed);

  PostMessage(&windowed, WM_USER + 1);
  PostMessage(gone, WM_USER + 2);
  PostMessage(&windowless, WM_USER + 3);
  PostMessage(goneWindowed, WM_USER + 4);
  PostMessage(&windowed, WM_USER + 5);
  EXPECT_TRUE(got.empty());  // not delivered within PostMessage
  delete gone;
  delete goneWindowed;
  Application()->ProcessMessages();
  const std::vector<std::pair<const TControl*, unsigned>> expected{
      {&windowed, WM_USER + 1}, {&windowless, WM_USER + 3}, {&windowed, WM_USER + 5}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(clock.Now(), 1000u);

  // A control made later at a place a gone one had does not get the gone one's message.
  got.clear();
  auto* first = new TControl(nullptr);
  PostMessage(first, WM_USER + 6);
  delete first;
  auto* second = new TControl(nullptr);  // may well be at the same address
  watch(second);
  PostMessage(second, WM_USER + 7);
  Application()->ProcessMessages();
  EXPECT_EQ(got, (std::vector<std::pair<const TControl*, unsigned>>{{second, WM_USER + 7}}));
  delete second;
}

TEST(Timers, WithoutATestClockTheMessageLoopFiresTimers) {
  TTicks log;
  TTimerWindow w(&log);
  const unsigned start = GetTickCount();
  SetTimer(&w, 5, 1);
  // Waits for events, not for a time: the loop wakes when the toolkit's timer is due.
  for (int i = 0; i < 1000 && log.size() < 2; ++i) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  KillTimer(&w, 5);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0].second, 5u);
  EXPECT_GE(log[0].first, start + 1);
  EXPECT_GT(log[1].first, log[0].first);
}

}  // namespace
