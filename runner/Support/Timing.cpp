/*
 * Measures time from a base taken in Timing_Init, with the high-resolution counter or, failing
 * that, the tick count. Sleeping uses this clock too: a timer takes the coarse part of the wait
 * and a spin on the clock takes the rest, calling the message pump as it goes.
 */
#include "runner/Support/Timing.h"

#include "host/os/Clock.h"
#include "host/os/WaitableTimer.h"

int32_t Timing_SleepMargin = 10;
Timing_MessagePumpFn Timing_MessagePump = nullptr;

namespace {

constexpr int64_t kMaxSleepMicroseconds = 3000000;

int64_t g_frequency = 0;  // 0: no high-resolution counter, the tick count is used
int64_t g_base = 0;

// ticks * 1,000,000 / frequency without the 64-bit overflow of multiplying first: a counter
// in nanoseconds would overflow after about 2.5 hours.
uint64_t TicksToMicroseconds(uint64_t ticks, uint64_t frequency) {
  const uint64_t whole = ticks / frequency;
  const uint64_t rest = ticks % frequency;
  // At 1,000,000,000 ticks a second, 2,500,000,000 ticks give whole 2 and rest 500,000,000, so
  // 2,000,000 + 500,000 microseconds.
  return whole * 1000000u + rest * 1000000u / frequency;
}

}  // namespace

void Timing_Init() {
  int64_t frequency = 0;
  int64_t counter = 0;
  if (host::QueryPerformanceFrequency(&frequency) && frequency > 0 && host::QueryPerformanceCounter(&counter)) {
    g_frequency = frequency;
    g_base = counter;
  } else {
    g_frequency = 0;
    g_base = static_cast<int64_t>(host::GetTickCount()) * 1000;
  }
}

uint64_t Timing_GetMicroseconds() {
  if (g_frequency > 0) {
    int64_t counter = 0;
    host::QueryPerformanceCounter(&counter);
    // A counter behind the base would turn into a huge unsigned value.
    if (counter <= g_base) return 0;
    return TicksToMicroseconds(static_cast<uint64_t>(counter - g_base), static_cast<uint64_t>(g_frequency));
  }
  const int64_t now = static_cast<int64_t>(host::GetTickCount()) * 1000;
  return now > g_base ? static_cast<uint64_t>(now - g_base) : 0;
}

uint64_t Timing_SleepMicroseconds(int64_t us) {
  if (us <= 0) return 0;
  if (us > kMaxSleepMicroseconds) us = kMaxSleepMicroseconds;
  const uint64_t start = Timing_GetMicroseconds();

  // A negative margin would make the timer overshoot the request.
  const int64_t margin = Timing_SleepMargin > 0 ? Timing_SleepMargin : 0;
  // With a margin of 10, a request of 16,667 gives the timer 6 ms and leaves about 10.7 ms to the
  // spin. A request within the margin is spun entirely.
  int64_t ms = (us - margin * 1000) / 1000;
  if (ms < 0) ms = 0;
  if (ms > 0) {
    host::WaitableTimer* timer = host::CreateWaitableTimer();
    // When the timer cannot be created or set, the spin below covers the whole wait.
    if (timer != nullptr) {
      if (host::SetWaitableTimerRelative(timer, ms * 10000)) host::WaitForTimer(timer);
      host::CloseWaitableTimer(timer);
    }
  }

  const uint64_t end = start + static_cast<uint64_t>(us);
  uint64_t now = start;
  for (;;) {
    // The pump runs at least once per sleep, even when the timer has already used up the time.
    if (Timing_MessagePump != nullptr) Timing_MessagePump();
    now = Timing_GetMicroseconds();
    if (now >= end || now < start) break;  // done, or the clock went back
  }
  return now;
}

uint64_t Timing_Sleep(int64_t us) { return Timing_SleepMicroseconds(us); }
