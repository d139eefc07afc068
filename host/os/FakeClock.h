#pragma once
// Test double for the clock and the waitable timers: time moves only when the test (or a
// timer wait) moves it, so pacing code runs deterministically.
#include <cstdint>

namespace host {

struct FakeClock {
  bool hasCounter = true;          // false: behave like a machine without a high-resolution counter
  int64_t frequency = 1000000;     // counter ticks per second
  int64_t counter = 0;             // current counter value
  int64_t advancePerRead = 0;      // added to counter after every counter read (lets spins end)
  uint32_t tickCount = 0;          // millisecond tick count
  uint32_t tickAdvancePerRead = 0; // added to tickCount after every tick read

  // Timer waits do not block: they move the counter (and tick count) by the due time.
  int timerWaits = 0;
  int64_t lastTimerDue100ns = 0;
  int64_t totalTimerDue100ns = 0;
  int counterReads = 0;
};

// Routes the clock and timer calls to fake (null restores the real clock). Install it before the
// code under test runs; its counter and tick reads may then come from any thread.
void FakeClock_Install(FakeClock* fake);
FakeClock* FakeClock_Current();

}  // namespace host
