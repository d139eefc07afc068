#include "runner/Platform/MemoryManagerLock.h"

#include "host/os/Futex.h"

namespace {

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void MemoryManagerLock::LockContended() {
  // Holders stay for a few dozen instructions: spin a little before sleeping.
  for (int i = 0; i < 200; ++i) {
    CpuRelax();
    int expected = 0;
    if (state_.load(std::memory_order_relaxed) == 0 &&
        state_.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      return;
    }
  }
  sleepers_.fetch_add(1, std::memory_order_seq_cst);
  for (;;) {
    int expected = 0;
    if (state_.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) break;
    // Leaving is a plain store followed by a look at the sleeper count, so a wake can be
    // missed when the two cross; the bounded sleep turns that into a short delay, never a hang.
    host::FutexWait(&state_, 1, 200 * 1000);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

void MemoryManagerLock::WakeOne() {
  host::FutexWakeOne(&state_);
}
