#include "host/os/WaitableTimer.h"

#include <errno.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "host/os/FakeClock.h"

namespace host {

struct WaitableTimer {
  int fd = -1;             // -1 for a timer made while the fake clock is installed
  bool armed = false;
  int64_t dueTime100ns = 0;
};

WaitableTimer* CreateWaitableTimer() {
  auto* timer = new WaitableTimer;
  if (FakeClock_Current() == nullptr) {
    timer->fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer->fd < 0) {
      delete timer;
      return nullptr;
    }
  }
  return timer;
}

bool SetWaitableTimerRelative(WaitableTimer* timer, int64_t dueTime100ns) {
  if (timer == nullptr) return false;
  if (dueTime100ns < 1) dueTime100ns = 1;  // a zero expiry would disarm the timerfd
  timer->dueTime100ns = dueTime100ns;
  if (timer->fd >= 0) {
    itimerspec spec{};
    spec.it_value.tv_sec = static_cast<time_t>(dueTime100ns / 10000000LL);
    spec.it_value.tv_nsec = static_cast<long>((dueTime100ns % 10000000LL) * 100);
    if (timerfd_settime(timer->fd, 0, &spec, nullptr) != 0) return false;
  }
  timer->armed = true;
  return true;
}

void WaitForTimer(WaitableTimer* timer) {
  if (timer == nullptr || !timer->armed) return;
  timer->armed = false;
  if (timer->fd < 0) {
    FakeClock* fake = FakeClock_Current();
    if (fake == nullptr) return;
    ++fake->timerWaits;
    fake->lastTimerDue100ns = timer->dueTime100ns;
    fake->totalTimerDue100ns += timer->dueTime100ns;
    // Move fake time by the due time, in counter ticks and in milliseconds.
    const int64_t ticks = timer->dueTime100ns / 10000000LL * fake->frequency +
                          timer->dueTime100ns % 10000000LL * fake->frequency / 10000000LL;
    fake->counter += ticks;
    fake->tickCount += static_cast<uint32_t>(timer->dueTime100ns / 10000);
    return;
  }
  uint64_t expirations = 0;
  while (read(timer->fd, &expirations, sizeof expirations) < 0 && errno == EINTR) {
  }
}

void CloseWaitableTimer(WaitableTimer* timer) {
  if (timer == nullptr) return;
  if (timer->fd >= 0) close(timer->fd);
  delete timer;
}

void Sleep(uint32_t ms) {
  timespec request{};
  request.tv_sec = static_cast<time_t>(ms / 1000);
  request.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  timespec remaining{};
  while (nanosleep(&request, &remaining) != 0 && errno == EINTR) request = remaining;
}

}  // namespace host
