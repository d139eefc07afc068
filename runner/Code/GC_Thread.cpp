// The "GC Thread": releases the members of objects the sweep already took out of the table.
// Main thread and worker hand batches over through two counters. The worker sleeps on the
// posted counter until a batch arrives (it never polls), and the main thread sleeps on the done
// counter while a batch is still being released.
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "host/os/Futex.h"
#include "runner/Code/GC.h"
#include "runner/Code/GC_Internal.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Platform/Thread.h"

namespace {

constexpr int64_t kIdleWaitNanoseconds = 1000000000;  // a wake-up is never missed; this only bounds one wait
constexpr int64_t kBatchSpanLimit = 40000;            // microseconds

std::atomic<int> g_Posted{0};
std::atomic<int> g_Done{0};
TBObjectBase** g_Deferred = nullptr;
int32_t g_DeferredCount = 0;
int32_t g_DeferredCapacity = 0;
// Filled by the worker, taken over by the main thread while the worker is idle.
TBObjectBase* g_ReleasedHead = nullptr;
TBObjectBase* g_ReleasedTail = nullptr;
RValue* g_CellHead = nullptr;
RValue* g_CellTail = nullptr;
Thread* g_Thread = nullptr;
std::atomic<bool> g_ThreadRunning{false};

// A batch is still being released. A long run (a batch a step) takes the counters past the top
// of their range, so they are compared by their difference, never by their order.
bool BatchPending(int posted, int done) {
  return static_cast<int32_t>(static_cast<uint32_t>(posted) - static_cast<uint32_t>(done)) > 0;
}

// The link to the next cell lives in the cell's first bytes.
void SetCellLink(RValue* cell, RValue* next) { std::memcpy(static_cast<void*>(cell), &next, sizeof next); }

void ReleaseBatch() {
  // Strings and arrays are released under the runtime's global lock.
  MemoryManager_Lock();
  for (int32_t i = 0; i < g_DeferredCount; ++i) {
    TBObjectBase* object = g_Deferred[i];
    object->className = nullptr;
    TBObjectBase::ReleaseMembers(object, false, &g_CellHead, &g_CellTail);
    object->objectLink = nullptr;
    if (g_ReleasedHead == nullptr) g_ReleasedTail = object;
    object->poolLink = g_ReleasedHead;
    g_ReleasedHead = object;
  }
  MemoryManager_Unlock();
}

uint64_t NowMicroseconds() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

int32_t GC_ThreadMain(Thread*) {
  g_ThreadRunning.store(true, std::memory_order_release);
  bool havePrevious = false;
  uint64_t previous = 0;
  bool paced = false;
  double sleep = 0.0;
  for (;;) {
    const int posted = g_Posted.load(std::memory_order_acquire);
    if (!BatchPending(posted, g_Done.load(std::memory_order_relaxed))) {
      host::FutexWait(&g_Posted, posted, kIdleWaitNanoseconds);
      continue;
    }
    const uint64_t t = NowMicroseconds();
    bool haveDeadline = false;
    uint64_t deadline = 0;
    if (havePrevious) {
      uint64_t span = t - previous;
      if (span > static_cast<uint64_t>(kBatchSpanLimit)) span = kBatchSpanLimit;
      deadline = t + span;
      haveDeadline = true;
    }
    ReleaseBatch();
    g_Done.fetch_add(1, std::memory_order_release);
    host::FutexWakeOne(&g_Done);
    if (haveDeadline) {
      const double r = static_cast<double>(static_cast<int64_t>(deadline - NowMicroseconds()));
      if (!paced) {
        sleep = 0.0;
        paced = true;
      } else if (0.9 * r >= sleep) {
        sleep += (r - sleep) * 0.02;
      } else {
        sleep = 0.9 * r;
      }
      if (sleep < 0.0) sleep = 0.0;
      if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(sleep)));
    }
    previous = t;
    havePrevious = true;
  }
}

void MergeThreadResults() {
  if (g_ReleasedHead != nullptr) {
    g_ReleasedTail->poolLink = ScriptObjectFreePool;
    ScriptObjectFreePool = g_ReleasedHead;
  }
  if (g_CellHead != nullptr) {
    SetCellLink(g_CellTail, MemberCellFreeList);
    MemberCellFreeList = g_CellHead;
  }
  g_ReleasedHead = g_ReleasedTail = nullptr;
  g_CellHead = g_CellTail = nullptr;
  g_DeferredCount = 0;
}

}  // namespace

void GC_DeferFree(TBObjectBase* object) {
  object->generation = 0;
  if (g_DeferredCount >= g_DeferredCapacity) {
    const int32_t grown = g_DeferredCapacity == 0 ? 1 : g_DeferredCapacity * 2;
    g_Deferred = static_cast<TBObjectBase**>(
        MemoryManager_Realloc(g_Deferred, static_cast<size_t>(grown) * sizeof(TBObjectBase*), __FILE__, __LINE__));
    g_DeferredCapacity = grown;
  }
  g_Deferred[g_DeferredCount++] = object;
}

void GC_PostBatch() {
  if (g_DeferredCount == 0) return;
  if (!g_ThreadRunning.load(std::memory_order_acquire)) {
    // No worker (never started, or it could not be): the batch is released here and now.
    ReleaseBatch();
    MergeThreadResults();
    return;
  }
  g_Posted.fetch_add(1, std::memory_order_release);
  host::FutexWakeOne(&g_Posted);
}

void GC_WaitForThread() {
  for (;;) {
    const int done = g_Done.load(std::memory_order_acquire);
    if (!BatchPending(g_Posted.load(std::memory_order_relaxed), done)) break;
    host::FutexWait(&g_Done, done, kIdleWaitNanoseconds);
  }
  MergeThreadResults();
}

void GC_StartThread() {
  if (g_Thread != nullptr) return;
  g_Thread = new Thread;
  if (!Thread_Start(g_Thread, GC_ThreadMain, nullptr, "GC Thread", 1)) g_ThreadRunning.store(false);
}

bool GC_ThreadStarted() { return g_ThreadRunning.load(std::memory_order_acquire); }

void GC_ThreadReset() { GC_WaitForThread(); }

void GC_ThreadSetCountersForTests(int32_t value) {
  GC_WaitForThread();
  // Done moves first and by less than half the range at a time: the thread, reading between the
  // two stores, never sees a batch pending.
  uint32_t remaining = static_cast<uint32_t>(value) - static_cast<uint32_t>(g_Posted.load(std::memory_order_relaxed));
  while (remaining != 0) {
    const uint32_t step = remaining < (1u << 30) ? remaining : (1u << 30);
    const auto next = static_cast<int>(static_cast<uint32_t>(g_Posted.load(std::memory_order_relaxed)) + step);
    g_Done.store(next, std::memory_order_release);
    g_Posted.store(next, std::memory_order_release);
    remaining -= step;
  }
}
