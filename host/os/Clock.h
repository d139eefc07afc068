#pragma once
// Stand-in for the platform's high-resolution counter and millisecond tick count.
#include <cstdint>

namespace host {

// Counter ticks per second; false (and 0) when the machine has no high-resolution counter.
bool QueryPerformanceFrequency(int64_t* frequency);
// Current counter value in ticks; false when there is no high-resolution counter.
bool QueryPerformanceCounter(int64_t* counter);
// Milliseconds since an arbitrary start; wraps like the platform's 32-bit tick count.
uint32_t GetTickCount();
// Microseconds of the monotonic clock since an arbitrary start. Never faked: for seeds, not timing.
uint64_t MonotonicMicroseconds();

}  // namespace host
