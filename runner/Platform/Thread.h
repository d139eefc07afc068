#pragma once
// The runner's worker-thread record: the owner starts it, may ask it to stop, joins it and
// destroys it only after its thread has ended (or when it was never started).
#include <atomic>
#include <cstdint>

#include "host/os/ThreadLocal.h"

namespace host {
struct ThreadHandle;
}
struct Mutex;
struct Thread;

using ThreadRoutine = int32_t (*)(Thread* thread);

struct Thread {
  Thread();
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  host::ThreadHandle* handle = nullptr;  // null before the first start and after a failed one
  uint32_t lastError = 0;                // system error code of the last failed start
  std::atomic<uint8_t> stopRequest{0};   // written under termMutex; never cleared
  std::atomic<uint8_t> running{0};       // 1 from a start until the routine has returned
  void* argument = nullptr;
  ThreadRoutine routine = nullptr;
  Mutex* termMutex = nullptr;            // "TermMutex": guards stopRequest
};

// Thread creation, replaceable so tests can make it fail. Returns null and sets the last
// error (host::SetLastError) on failure.
using Thread_CreateFn = host::ThreadHandle* (*)(uint32_t (*entry)(void*), void* parameter, const char* name);
extern Thread_CreateFn Thread_CreateHook;

// Thread-local mark: 1 on the main thread, 0 on threads started through Thread_Start.
extern host::TlsIndex RunnerTlsSlot;
// Start-up step: allocates RunnerTlsSlot and stores 1 in it for the calling (main) thread.
void RunnerTls_InitMainThread();

// priority: 0 below normal, 1 normal, 2 time-critical, anything else the default.
// The name is given to the system thread and not kept.
bool Thread_Start(Thread* thread, ThreadRoutine routine, void* argument, const char* name, int priority);
// Common body of every started thread: marks the thread, runs the routine, clears running.
uint32_t Thread_Entry(Thread* thread);
// Waits without limit for the thread's end; at once when it never started or has been joined.
void Thread_Join(Thread* thread);
// Sets the stop request under the termination mutex.
void Thread_RequestStop(Thread* thread);
void Thread_SleepMilliseconds(int32_t ms);
