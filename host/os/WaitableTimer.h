#pragma once
// Stand-in for the platform's waitable timers and plain sleep.
#include <cstdint>

namespace host {

struct WaitableTimer;

// A manual-reset timer; null when the system has no timer to give.
WaitableTimer* CreateWaitableTimer();
// Arms the timer to fire dueTime100ns (100-nanosecond units) from now.
bool SetWaitableTimerRelative(WaitableTimer* timer, int64_t dueTime100ns);
// Waits without limit until the armed timer has fired; returns at once when it is not armed.
void WaitForTimer(WaitableTimer* timer);
void CloseWaitableTimer(WaitableTimer* timer);

// Blocks the calling thread for about ms milliseconds.
void Sleep(uint32_t ms);

}  // namespace host
