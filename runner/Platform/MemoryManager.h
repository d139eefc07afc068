#pragma once
// The tracked memory manager: every runner allocation names its source file and line.
// Small sizes come from fixed-size pools, the rest are tracked blocks on the general heap.
// Each thread takes and returns pool items through its own cache, without a lock.
#include <cstddef>
#include <cstdint>

class CBucketBase;

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* file, int line, bool clear);
void MemoryManager_Free(void* p);
// Never moves or shrinks a block that is already large enough (the bytes it grows into are as they
// were: zero only where the block was allocated cleared); a moved block is zero-filled past the old.
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
void* MemoryManager_ReallocInPlace(void** pointerVariable, size_t size, const char* file, int line);
void* MemoryManager_AllocRaw(size_t size, const char* file, int line, bool clear);
void* MemoryManager_PoolAlloc(size_t size, bool clear);
CBucketBase* MemoryManager_FindPool(const void* p);
// A pool's items in use and free, with the items lent to thread caches counted as free.
void MemoryManager_PoolCounts(const CBucketBase* pool, int* used, int* free);
bool MemoryManager_IsTracked(const void* p);
// Bytes held in tracked blocks (pool items do not count).
size_t MemoryManager_TrackedTotal();
void MemoryManager_DumpTotal();
void MemoryManager_Init();

// The global runtime lock, recursive; separate from the allocator's own. Reference counts do
// not need it: they change atomically.
void MemoryManager_Lock();
void MemoryManager_Unlock();
void MemoryManagerMutex_Create();

[[noreturn]] void OutOfMemory_Fatal(size_t size);

// Receives "Memory allocation failed: ..." reports; installed at early start-up.
using MemoryManagerFailureHandlerFn = void (*)(const char* text, int kind);
extern MemoryManagerFailureHandlerFn MemoryManager_FailureHandler;

// For tests: switches the pools on or off and returns the previous state. Builds with
// KW_POOLS=0 never enable them at start-up so the sanitizers see every block.
bool MemoryManager_EnablePools(bool on);
bool MemoryManager_PoolsEnabled();

// Out-of-memory seams. The message box ("Out of Memory!", "Fatal Memory Error") is shown
// through OutOfMemory_MessageBox when one is installed and the headless query (if any) says
// the runner has a window; the process then ends through MemoryManager_ExitProcess.
using OutOfMemoryMessageBoxFn = void (*)(const char* text, const char* caption);
extern OutOfMemoryMessageBoxFn OutOfMemory_MessageBox;
extern bool (*OutOfMemory_IsHeadless)();
// Ends the process at once (default: flush stdout, _Exit). Must not return.
extern void (*MemoryManager_ExitProcess)(int code);
// Set by a pool whose free list is found corrupt.
extern int g_MemoryErrorFlag;

// Fixed hook points that other modules call; they do nothing else.
void MemoryManager_MainLoopHook(const char* label);
void MemoryManager_CountFrame();
void MemoryManager_PushTag(const char* tag);
void MemoryManager_PopTag();
void MemoryManager_NotePageAlloc();
void MemoryManager_EmptyHook();
void MemoryManager_SoundInitHook();
void IORecord_WriteEvent(const char* format, ...);

#define MemAlloc(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MemAllocClear(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MemRealloc(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
#define MemFree(p) MemoryManager_Free(p)
