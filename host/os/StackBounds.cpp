#include "host/os/StackBounds.h"

#include <pthread.h>

#include <cstdint>

namespace host {

namespace {

// The thread's lowest stack address (0: unknown), read once per thread; 1 until it is read.
uintptr_t StackLow() {
  thread_local uintptr_t low = 1;
  if (low == 1) {
    low = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* start = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attributes, &start, &size) == 0) low = reinterpret_cast<uintptr_t>(start);
      pthread_attr_destroy(&attributes);
    }
  }
  return low;
}

}  // namespace

size_t StackRemaining() {
  const uintptr_t low = StackLow();
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (low == 0 || here <= low) return low == 0 ? SIZE_MAX : 0;
  return here - low;
}

}  // namespace host
