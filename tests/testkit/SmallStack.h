#pragma once
// Runs a body on a thread whose stack is far smaller than the main thread's, so that work which
// grows the call stack with the depth of its data runs out of it at a depth a test can build.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

inline void RunOnSmallStack(size_t stackBytes, const std::function<void()>& body) {
  // A stack of our own, of exactly this size: given only a size, the C library may hand the
  // thread a larger cached stack of an earlier thread, and the depth would no longer run out.
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t usable = (stackBytes + page - 1) / page * page;
  void* block = mmap(nullptr, usable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  // The lowest page guards the end, so running past it faults instead of writing elsewhere.
  ASSERT_EQ(mprotect(block, page, PROT_NONE), 0);
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstack(&attr, static_cast<char*>(block) + page, usable), 0);
  pthread_t thread;
  auto run = [](void* p) -> void* {
    (*static_cast<const std::function<void()>*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&body)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  munmap(block, usable + page);
}
