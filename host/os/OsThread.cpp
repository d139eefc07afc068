#include "host/os/OsThread.h"

#include <errno.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "host/os/LastError.h"

namespace host {

struct ThreadHandle {
  pthread_t thread{};
  ThreadProc proc = nullptr;
  void* parameter = nullptr;
  char name[16] = {};  // the system keeps 15 characters
  // One reference for the owner's handle, one for the running thread.
  std::atomic<int> references{2};
  bool joined = false;  // owner side only

  // Guards the fields below: priority may be set before or after the thread has begun.
  std::mutex lock;
  pid_t tid = 0;
  bool started = false;
  bool finished = false;
  bool hasPendingNice = false;
  int pendingNice = 0;
};

namespace {

void Release(ThreadHandle* handle) {
  if (handle->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete handle;
}

bool ApplyNice(pid_t tid, int nice) {
  // On Linux the nice value of PRIO_PROCESS with a thread id applies to that thread alone.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

int ProcessNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
  return (nice == -1 && errno != 0) ? 0 : nice;
}

void* Trampoline(void* parameter) {
  auto* handle = static_cast<ThreadHandle*>(parameter);
  {
    std::lock_guard<std::mutex> guard(handle->lock);
    handle->tid = gettid();
    handle->started = true;
    if (handle->hasPendingNice) ApplyNice(handle->tid, handle->pendingNice);
  }
  // Named from inside, so the routine never runs under the creator's name.
  if (handle->name[0] != '\0') pthread_setname_np(pthread_self(), handle->name);
  const uint32_t code = handle->proc(handle->parameter);
  {
    std::lock_guard<std::mutex> guard(handle->lock);
    handle->finished = true;
  }
  Release(handle);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(code));
}

}  // namespace

ThreadHandle* CreateThread(ThreadProc proc, void* parameter, const char* name) {
  auto* handle = new ThreadHandle;
  handle->proc = proc;
  handle->parameter = parameter;
  if (name != nullptr) std::strncpy(handle->name, name, sizeof handle->name - 1);
  const int error = pthread_create(&handle->thread, nullptr, Trampoline, handle);
  if (error != 0) {
    delete handle;
    SetLastError(static_cast<uint32_t>(error));
    return nullptr;
  }
  return handle;
}

bool SetThreadPriority(ThreadHandle* thread, ThreadPriority priority) {
  if (thread == nullptr) return false;
  const int base = ProcessNice();
  int nice = base;
  switch (priority) {
    case ThreadPriority::kBelowNormal: nice = std::min(base + 2, 19); break;
    case ThreadPriority::kNormal: nice = base; break;
    case ThreadPriority::kTimeCritical: nice = std::max(base - 15, -20); break;
  }
  std::lock_guard<std::mutex> guard(thread->lock);
  if (thread->finished) return true;
  if (!thread->started) {
    // The thread applies it itself as it begins.
    thread->hasPendingNice = true;
    thread->pendingNice = nice;
    return true;
  }
  return ApplyNice(thread->tid, nice);
}

void WaitForThread(ThreadHandle* thread) {
  if (thread == nullptr || thread->joined) return;
  pthread_join(thread->thread, nullptr);
  thread->joined = true;
}

void CloseThreadHandle(ThreadHandle* thread) {
  if (thread == nullptr) return;
  if (!thread->joined) pthread_detach(thread->thread);
  Release(thread);
}

uint64_t CurrentThreadId() { return static_cast<uint64_t>(pthread_self()); }

}  // namespace host
