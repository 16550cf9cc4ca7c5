/*
 * Routes SIGINT and SIGTERM to a single thread. StartStopSignals blocks both signals in the caller
 * and detaches a thread that loops on sigwait. That thread passes each signal to RequestStop,
 * which stores the number atomically and then calls the current handler, copied out under the
 * lock.
 */
#include "StopSignals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> stopSignal{0};
std::mutex handlerMutex;
std::function<void(int)> stopHandler;
bool started = false;

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

void WaitForSignals() {
  sigset_t set = StopSet();
  for (;;) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) continue;
    RequestStop(sig);
  }
}

}  // namespace

void StartStopSignals(std::function<void(int)> onStop) {
  {
    std::lock_guard lock(handlerMutex);
    stopHandler = std::move(onStop);
    if (started) return;
    started = true;
  }
  sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // The thread lives as long as the program; it holds nothing that needs an orderly end.
  std::thread(WaitForSignals).detach();
}

void RequestStop(int signal) {
  int none = 0;
  // Only the first number is kept: a later request still runs the handler but leaves StopSignal
  // unchanged.
  stopSignal.compare_exchange_strong(none, signal);
  std::function<void(int)> handler;
  {
    std::lock_guard lock(handlerMutex);
    handler = stopHandler;
  }
  if (handler) handler(signal);
}

bool StopRequested() { return stopSignal.load() != 0; }

int StopSignal() { return stopSignal.load(); }
