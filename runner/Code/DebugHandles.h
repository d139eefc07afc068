#pragma once
// The handles the debugger link hands out for arrays and objects: a kind tag in the high 16 bits
// and a serial below it, never an address. A handle names its thing only while the thing lives:
// freeing an array, or taking an object out of the object table, forgets its handle, so a stale
// handle (or one the peer made up) names nothing and is never dereferenced.
#include <atomic>
#include <cstdint>

// Things with a handle now; read without the lock so that frees pay one load when there are none.
extern std::atomic<int32_t> g_DebugHandleCount;

// The thing's handle (the same one while it lives; a new serial after it was forgotten). Null
// gives 0.
uint64_t DebugHandle_For(const void* thing, uint32_t kind);
// The thing a handle names when it is still alive and of that kind, else null. Hold the lock
// (DebugHandle_Lock) from the lookup until done with the thing: a free on another thread waits.
void* DebugHandle_Resolve(uint64_t handle, uint32_t kind);
void DebugHandle_ForgetSlow(const void* thing);
// Called as an array is freed or an object leaves the object table.
inline void DebugHandle_NoteFreed(const void* thing) {
  if (g_DebugHandleCount.load(std::memory_order_relaxed) != 0) DebugHandle_ForgetSlow(thing);
}
// Forgets every handle (the debugger disconnected); serials are never given out again.
void DebugHandle_ForgetAll();
// The table's lock (recursive).
void DebugHandle_Lock();
void DebugHandle_Unlock();

class DebugHandleLock {
 public:
  DebugHandleLock() { DebugHandle_Lock(); }
  ~DebugHandleLock() { DebugHandle_Unlock(); }
  DebugHandleLock(const DebugHandleLock&) = delete;
  DebugHandleLock& operator=(const DebugHandleLock&) = delete;
};
