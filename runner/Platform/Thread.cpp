#include "runner/Platform/Thread.h"

#include "host/os/LastError.h"
#include "host/os/OsThread.h"
#include "host/os/WaitableTimer.h"
#include "runner/Support/Mutex.h"

Thread_CreateFn Thread_CreateHook = host::CreateThread;
host::TlsIndex RunnerTlsSlot = host::kTlsOutOfIndexes;

namespace {

uint32_t EntryTrampoline(void* parameter) { return Thread_Entry(static_cast<Thread*>(parameter)); }

}  // namespace

Thread::Thread() { termMutex = Mutex_Create("TermMutex"); }

Thread::~Thread() {
  host::CloseThreadHandle(handle);
  handle = nullptr;
  Mutex_Destroy(termMutex);
  delete termMutex;
  termMutex = nullptr;
}

void RunnerTls_InitMainThread() {
  if (RunnerTlsSlot == host::kTlsOutOfIndexes) RunnerTlsSlot = host::TlsAlloc();
  host::TlsSetValue(RunnerTlsSlot, reinterpret_cast<void*>(static_cast<uintptr_t>(1)));
}

bool Thread_Start(Thread* thread, ThreadRoutine routine, void* argument, const char* name, int priority) {
  // Stored before the thread exists, so the new thread always finds them.
  thread->routine = routine;
  thread->argument = argument;
  thread->running.store(1);

  // The previous start's thread has ended (the owner restarts only after that): let it go.
  host::CloseThreadHandle(thread->handle);
  thread->handle = Thread_CreateHook(EntryTrampoline, thread, name);
  if (thread->handle == nullptr) {
    thread->lastError = host::GetLastError();
    thread->running.store(0);
    return false;
  }
  switch (priority) {
    case 0: host::SetThreadPriority(thread->handle, host::ThreadPriority::kBelowNormal); break;
    case 1: host::SetThreadPriority(thread->handle, host::ThreadPriority::kNormal); break;
    // Without the privilege to raise priority the thread stays at normal; the start still counts.
    case 2: host::SetThreadPriority(thread->handle, host::ThreadPriority::kTimeCritical); break;
    default: break;
  }
  return true;
}

uint32_t Thread_Entry(Thread* thread) {
  if (RunnerTlsSlot != host::kTlsOutOfIndexes) host::TlsSetValue(RunnerTlsSlot, nullptr);
  const int32_t result = thread->routine(thread);
  // Last touch of the record: the owner may destroy it once running reads 0.
  thread->running.store(0);
  return static_cast<uint32_t>(result);
}

void Thread_Join(Thread* thread) {
  if (thread == nullptr || thread->handle == nullptr) return;
  host::WaitForThread(thread->handle);
}

void Thread_RequestStop(Thread* thread) {
  Mutex_Lock(thread->termMutex);
  thread->stopRequest.store(1);
  Mutex_Unlock(thread->termMutex);
}

void Thread_SleepMilliseconds(int32_t ms) { host::Sleep(ms > 0 ? static_cast<uint32_t>(ms) : 0u); }
