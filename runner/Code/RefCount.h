#pragma once
// Reference counts shared between threads: atomic once a second thread exists, plain loads and
// stores before (nobody else can see the count, and the single-thread flag only turns false
// when this thread starts another, never between the test and the change).
#include <atomic>
#include <cstdint>

#include "host/os/SingleThreaded.h"

inline void RefCount_Add(std::atomic<int32_t>& count) {
  if (host::ProcessIsSingleThreaded()) {
    count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    return;
  }
  count.fetch_add(1, std::memory_order_relaxed);
}

// Drops one reference; true when it was the last one (the count reached zero or below), in
// which case every other thread's changes to the counted record are visible to the caller.
inline bool RefCount_Drop(std::atomic<int32_t>& count) {
  if (host::ProcessIsSingleThreaded()) {
    const int32_t left = count.load(std::memory_order_relaxed) - 1;
    count.store(left, std::memory_order_relaxed);
    return left <= 0;
  }
  // The sole holder needs no read-modify-write: nobody else can take or drop a reference, and
  // the acquire pairs with the release of whoever dropped the one before.
  if (count.load(std::memory_order_acquire) == 1) {
    count.store(0, std::memory_order_relaxed);
    return true;
  }
  return count.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0;
}
