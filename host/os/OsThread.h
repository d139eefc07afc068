#pragma once
// Stand-in for the platform's threads: create, prioritise, wait for the end, release the handle.
#include <cstdint>

namespace host {

struct ThreadHandle;

using ThreadProc = uint32_t (*)(void* parameter);

enum class ThreadPriority { kBelowNormal, kNormal, kTimeCritical };

// Starts proc(parameter) on a new thread named name (cut to the system's 15 characters).
// Null on failure, with the system's error code as the calling thread's last error.
ThreadHandle* CreateThread(ThreadProc proc, void* parameter, const char* name);
// Maps the level onto the thread's nice value, relative to the process's own. False when the
// system refused (raising priority needs privileges); the thread then keeps its priority.
bool SetThreadPriority(ThreadHandle* thread, ThreadPriority priority);
// Waits without limit until the thread has ended; at once when it was already waited for.
void WaitForThread(ThreadHandle* thread);
// Releases the handle; a thread still running carries on and cleans up after itself.
void CloseThreadHandle(ThreadHandle* thread);

// An id of the calling thread, distinct from every other live thread's.
uint64_t CurrentThreadId();

}  // namespace host
