#include "runner/Platform/MemoryManagerLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

// The futex word is the atomic's own storage (lock-free int, same size and address).
int* FutexWord(std::atomic<int>* a) { return reinterpret_cast<int*>(a); }

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

static_assert(std::atomic<int>::is_always_lock_free && sizeof(std::atomic<int>) == sizeof(int));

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
    const timespec bound{0, 200 * 1000};
    syscall(SYS_futex, FutexWord(&state_), FUTEX_WAIT_PRIVATE, 1, &bound, nullptr, 0);
  }
  sleepers_.fetch_sub(1, std::memory_order_relaxed);
}

void MemoryManagerLock::WakeOne() {
  syscall(SYS_futex, FutexWord(&state_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}
