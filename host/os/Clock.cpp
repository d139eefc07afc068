#include "host/os/Clock.h"

#include <time.h>

#include <mutex>

#include "host/os/FakeClock.h"

namespace host {

namespace {
FakeClock* g_fake = nullptr;
// The game thread and the audio threads read the clock alike, and a fake read moves the fake.
std::mutex g_fakeReads;

int64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}
}  // namespace

void FakeClock_Install(FakeClock* fake) { g_fake = fake; }

FakeClock* FakeClock_Current() { return g_fake; }

bool QueryPerformanceFrequency(int64_t* frequency) {
  if (g_fake != nullptr) {
    *frequency = g_fake->hasCounter ? g_fake->frequency : 0;
    return g_fake->hasCounter;
  }
  *frequency = 1000000000LL;  // the monotonic clock counts nanoseconds
  return true;
}

bool QueryPerformanceCounter(int64_t* counter) {
  if (g_fake != nullptr) {
    const std::lock_guard<std::mutex> lock(g_fakeReads);
    if (!g_fake->hasCounter) {
      *counter = 0;
      return false;
    }
    *counter = g_fake->counter;
    g_fake->counter += g_fake->advancePerRead;
    ++g_fake->counterReads;
    return true;
  }
  *counter = MonotonicNanoseconds();
  return true;
}

uint32_t GetTickCount() {
  if (g_fake != nullptr) {
    const std::lock_guard<std::mutex> lock(g_fakeReads);
    const uint32_t now = g_fake->tickCount;
    g_fake->tickCount += g_fake->tickAdvancePerRead;
    return now;
  }
  return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000LL);
}

uint64_t MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace host
