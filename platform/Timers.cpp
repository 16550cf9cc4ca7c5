#include "Timers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <map>

#include "Controls.h"
#include "Forms.h"

namespace {

// One scheduled timer. Key: the owner (a window, a timer component or a one-shot call) and the
// identifier. Each (re)start takes a new serial, so a tick whose handler restarted or stopped
// the timer does not re-arm the old one.
struct TEntry {
  std::uint64_t due = 0;
  std::uint64_t serial = 0;
  unsigned interval = 1;
  bool periodic = true;
  std::function<void()> fire;
};

struct TKey {
  const void* owner;
  unsigned id;
  bool operator<(const TKey& o) const { return owner != o.owner ? owner < o.owner : id < o.id; }
};

std::uint64_t SteadyMs() {
  static const auto start = std::chrono::steady_clock::now();
  return std::uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

class TScheduler {
 public:
  static TScheduler& Get() {
    static TScheduler s;
    return s;
  }

  std::uint64_t Now() const { return testClock_ ? testNow_ : SteadyMs(); }

  void Set(TKey key, unsigned interval, bool periodic, std::function<void()> fire) {
    TEntry& e = entries_[key];
    e.interval = std::max(1u, interval);
    e.due = Now() + e.interval;
    e.serial = ++serials_;
    e.periodic = periodic;
    e.fire = std::move(fire);
    Reschedule();
  }

  bool Kill(const void* owner, unsigned id) {
    bool any = false;
    for (auto it = entries_.lower_bound({owner, 0}); it != entries_.end() && it->first.owner == owner;) {
      if (id == kAllTimers || it->first.id == id) {
        it = entries_.erase(it);
        any = true;
      } else {
        ++it;
      }
    }
    if (any) Reschedule();
    return any;
  }

  bool Active(const void* owner, unsigned id) const { return entries_.count({owner, id}) != 0; }

  // The earliest due entry (ties: the one set first).
  std::map<TKey, TEntry>::iterator Next() {
    auto best = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (best == entries_.end() || it->second.due < best->second.due ||
          (it->second.due == best->second.due && it->second.serial < best->second.serial))
        best = it;
    return best;
  }

  // Fires the earliest entry when it is due at `now`; false when none is.
  bool FireOne(std::uint64_t now) {
    auto it = Next();
    if (it == entries_.end() || it->second.due > now) return false;
    std::function<void()> fire = it->second.fire;  // the handler may stop or restart the timer
    if (it->second.periodic) {
      // Due again one interval after this tick; the classic timer does not queue missed ticks.
      it->second.due = now + it->second.interval;
    } else {
      entries_.erase(it);
    }
    try {
      fire();
    } catch (const std::exception& e) {
      Application()->HandleException(e);
    }
    return true;
  }

  // Test clock.
  void InstallTestClock(std::uint64_t start) {
    Rebase(start);
    testClock_ = true;
    testNow_ = start;
    Reschedule();
  }
  void RemoveTestClock() {
    Rebase(SteadyMs());
    testClock_ = false;
    Reschedule();
  }
  bool TestClockInstalled() const { return testClock_; }
  void AdvanceTo(std::uint64_t target) {
    for (;;) {
      auto it = Next();
      if (it == entries_.end() || it->second.due > target) break;
      testNow_ = std::max(testNow_, it->second.due);
      FireOne(testNow_);
    }
    testNow_ = std::max(testNow_, target);
  }
  std::uint64_t NextDue() {
    auto it = Next();
    return it == entries_.end() ? std::numeric_limits<std::uint64_t>::max() : it->second.due;
  }
  std::uint64_t TestNow() const { return testNow_; }

 private:
  // Keeps each timer's remaining time when the clock changes.
  void Rebase(std::uint64_t newNow) {
    const std::uint64_t oldNow = Now();
    for (auto& [key, e] : entries_) e.due = newNow + (e.due > oldNow ? e.due - oldNow : 0);
  }

  // Points the toolkit's one timer at the next due time (real clock only).
  void Reschedule() {
    if (testClock_ || !QCoreApplication::instance()) {
      if (driver_) driver_->stop();
      return;
    }
    auto it = Next();
    if (it == entries_.end()) {
      if (driver_) driver_->stop();
      return;
    }
    if (!driver_) {
      // Owned by the application object: it goes with the window system, not after it.
      driver_ = new QTimer(QCoreApplication::instance());
      driver_->setSingleShot(true);
      driver_->setTimerType(Qt::PreciseTimer);
      QObject::connect(driver_, &QTimer::timeout, [this] { OnDriver(); });
    }
    const std::uint64_t now = SteadyMs();
    const std::uint64_t wait = it->second.due > now ? it->second.due - now : 0;
    driver_->start(int(std::min<std::uint64_t>(wait, std::numeric_limits<int>::max())));
  }

  void OnDriver() {
    const std::uint64_t now = SteadyMs();
    // Only what was due when the tick came: a handler that sets a 1 ms timer cannot starve the
    // message loop.
    std::size_t budget = entries_.size();
    while (budget-- > 0 && !testClock_ && FireOne(now)) {
    }
    Reschedule();
  }

  std::map<TKey, TEntry> entries_;
  std::uint64_t serials_ = 0;
  bool testClock_ = false;
  std::uint64_t testNow_ = 0;
  QPointer<QTimer> driver_;
};

// Owners of one-shot calls: distinct addresses that no window or component can have.
char gCallOwner;
unsigned gCallIds = 0;

}  // namespace

unsigned GetTickCount() { return unsigned(TickCount64() & 0xFFFFFFFFu); }
std::uint64_t TickCount64() { return TScheduler::Get().Now(); }

unsigned SetTimer(TControl* window, unsigned id, unsigned milliseconds) {
  TScheduler::Get().Set({window, id}, milliseconds, true, [window, id] { window->Perform(WM_TIMER, id, 0); });
  return id;
}

bool KillTimer(TControl* window, unsigned id) { return TScheduler::Get().Kill(window, id); }

bool TimerActive(const TControl* window, unsigned id) { return TScheduler::Get().Active(window, id); }

void CallAfter(unsigned milliseconds, std::function<void()> call) {
  TScheduler::Get().Set({&gCallOwner, ++gCallIds}, milliseconds, false, std::move(call));
}

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() { TScheduler::Get().Kill(this, kAllTimers); }

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimer::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Update();
}

bool TTimer::Running() const { return TScheduler::Get().Active(this, 1); }

void TTimer::Update() {
  TScheduler::Get().Kill(this, kAllTimers);
  if (enabled_ && interval_ != 0 && onTimer_)
    TScheduler::Get().Set({this, 1}, interval_, true, [this] {
      TNotifyEvent handler = onTimer_;  // the handler may destroy the component
      if (handler) handler(this);
    });
}

TTestClock::TTestClock(std::uint64_t start) {
  if (TScheduler::Get().TestClockInstalled()) throw Exception("A test clock is installed already");
  TScheduler::Get().InstallTestClock(start);
}

TTestClock::~TTestClock() { TScheduler::Get().RemoveTestClock(); }

std::uint64_t TTestClock::Now() const { return TScheduler::Get().TestNow(); }

void TTestClock::Advance(unsigned ms) { TScheduler::Get().AdvanceTo(TScheduler::Get().TestNow() + ms); }

bool TTestClock::AdvanceToNextTimer() {
  const std::uint64_t due = TScheduler::Get().NextDue();
  if (due == std::numeric_limits<std::uint64_t>::max()) return false;
  TScheduler::Get().AdvanceTo(due);
  return true;
}
