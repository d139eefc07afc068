#pragma once
// The memory manager's recursive locks. Entering costs one atomic compare-exchange and leaving
// one plain store when nobody waits; a waiter spins briefly, then sleeps on a futex.
// Constant-initialised, so usable by any static initialiser that allocates before ours ran.
#include <atomic>
#include <cstdint>

class MemoryManagerLock {
 public:
  constexpr MemoryManagerLock() = default;
  MemoryManagerLock(const MemoryManagerLock&) = delete;
  MemoryManagerLock& operator=(const MemoryManagerLock&) = delete;

  void Lock() {
    const uintptr_t self = Self();
    // Only this thread ever stores its own id here, so a stale read cannot match.
    if (owner_.load(std::memory_order_relaxed) == self) {
      ++depth_;
      return;
    }
    int expected = 0;
    if (!state_.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        [[unlikely]] {
      LockContended();
    }
    owner_.store(self, std::memory_order_relaxed);
    depth_ = 1;
  }

  // Leaving a lock this thread does not hold does nothing.
  void Unlock() {
    if (owner_.load(std::memory_order_relaxed) != Self()) [[unlikely]] return;
    if (--depth_ != 0) return;
    owner_.store(0, std::memory_order_relaxed);
    state_.store(0, std::memory_order_release);
    if (sleepers_.load(std::memory_order_relaxed) != 0) [[unlikely]] WakeOne();
  }

 private:
  static uintptr_t Self() { return reinterpret_cast<uintptr_t>(__builtin_thread_pointer()); }
  void LockContended();
  void WakeOne();

  std::atomic<int> state_{0};     // 0 free, 1 held
  std::atomic<int> sleepers_{0};  // threads past the spin, waiting on the futex
  std::atomic<uintptr_t> owner_{0};
  unsigned depth_ = 0;
};
