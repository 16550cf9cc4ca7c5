// SIGINT and SIGTERM: a request to stop, taken on a thread of its own and never by the database
// engine's handlers. Every thread started after StartStopSignals keeps both signals blocked, so
// only that thread receives them; the program then ends its work at a point of its choosing.
#pragma once
#include <functional>

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts afterwards)
// and starts the thread that waits for them. Call before any other thread is started. Each
// signal sets the stop request, then calls onStop (on the signal thread) with its number.
// Later calls only replace onStop.
void StartStopSignals(std::function<void(int signal)> onStop);
// Sets the stop request as a signal does (the database engine's refused shutdown comes here).
void RequestStop(int signal);
// True once a stop was requested; safe from any thread.
bool StopRequested();
// The signal that asked for the stop; 0 when none did.
int StopSignal();
