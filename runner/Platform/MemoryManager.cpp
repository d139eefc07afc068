#include "runner/Platform/MemoryManager.h"

#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/os/SingleThreaded.h"
#include "runner/Code/Console.h"
#include "runner/Platform/CBucket.h"
#include "runner/Platform/MemoryManagerLock.h"

#ifndef KW_POOLS
#define KW_POOLS 1
#endif

MemoryManagerFailureHandlerFn MemoryManager_FailureHandler = nullptr;
OutOfMemoryMessageBoxFn OutOfMemory_MessageBox = nullptr;
bool (*OutOfMemory_IsHeadless)() = nullptr;
int g_MemoryErrorFlag = 0;

namespace {

void DefaultExitProcess(int code) {
  std::fflush(stdout);
  std::_Exit(code);
}

}  // namespace

void (*MemoryManager_ExitProcess)(int code) = DefaultExitProcess;

namespace {

// Tracked block header: 32 bytes in front of the caller's block. The size is 64-bit; the two
// magic words keep their places 24 and 20 bytes before the caller's address.
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kMagic1 = 0xDEADC0DEu;
constexpr uint32_t kMagic2 = 0xBAADB00Bu;
constexpr uint32_t kAlignedMagic = 0x1234ABCDu;
// Beyond this the general heap refuses anyway; report instead of asking it.
constexpr size_t kMaxTrackedSize = static_cast<size_t>(PTRDIFF_MAX) - kHeaderSize;

struct TrackedBlockHeader {
  uint64_t size;
  uint32_t magic1;
  uint32_t magic2;
  uint32_t unused[4];
};
static_assert(sizeof(TrackedBlockHeader) == kHeaderSize);

uint32_t ReadWord(uintptr_t a) {
  uint32_t w;
  std::memcpy(&w, reinterpret_cast<const void*>(a), sizeof w);
  return w;
}

void WriteWord(uintptr_t a, uint32_t w) { std::memcpy(reinterpret_cast<void*>(a), &w, sizeof w); }

// The manager's own record of live tracked blocks, so that recognising a foreign pointer never
// reads memory outside a block. Keys are the caller's addresses; the value is the tracked
// block an address belongs to (itself for plain blocks, the raw block for aligned ones).
// Storage comes from plain malloc, never from the manager.
class LiveBlockSet {
 public:
  uintptr_t Find(uintptr_t key) const {
    if (count_ == 0) return 0;
    for (size_t i = Slot(key);; i = (i + 1) & mask_) {
      if (keys_[i] == key) return values_[i];
      if (keys_[i] == 0) return 0;
    }
  }

  void Insert(uintptr_t key, uintptr_t value) {
    if ((count_ + 1) * 2 > capacity_) Grow();
    size_t i = Slot(key);
    while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
    if (keys_[i] == 0) ++count_;
    keys_[i] = key;
    values_[i] = value;
  }

  void Erase(uintptr_t key) {
    if (count_ == 0) return;
    size_t i = Slot(key);
    while (keys_[i] != key) {
      if (keys_[i] == 0) return;
      i = (i + 1) & mask_;
    }
    // Backward-shift deletion keeps every probe chain unbroken.
    size_t hole = i;
    for (size_t j = (i + 1) & mask_; keys_[j] != 0; j = (j + 1) & mask_) {
      const size_t home = Slot(keys_[j]);
      const bool movable = (hole <= j) ? (home <= hole || home > j) : (home <= hole && home > j);
      if (movable) {
        keys_[hole] = keys_[j];
        values_[hole] = values_[j];
        hole = j;
      }
    }
    keys_[hole] = 0;
    values_[hole] = 0;
    --count_;
  }

 private:
  size_t Slot(uintptr_t key) const {
    return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask_;
  }

  void Grow() {
    const size_t capacity = capacity_ == 0 ? 1024 : capacity_ * 2;
    auto* keys = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    auto* values = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (keys == nullptr || values == nullptr) OutOfMemory_Fatal(capacity * sizeof(uintptr_t));
    uintptr_t* oldKeys = keys_;
    uintptr_t* oldValues = values_;
    const size_t oldCapacity = capacity_;
    keys_ = keys;
    values_ = values;
    capacity_ = capacity;
    mask_ = capacity - 1;
    count_ = 0;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
    }
    std::free(oldKeys);
    std::free(oldValues);
  }

  uintptr_t* keys_ = nullptr;
  uintptr_t* values_ = nullptr;
  size_t capacity_ = 0;
  size_t mask_ = 0;
  size_t count_ = 0;
};

LiveBlockSet g_Live;
size_t g_TrackedTotal = 0;
bool g_PoolsEnabled = false;
bool g_PoolsInitialised = false;
unsigned g_FrameCount = 0;

constinit CBucket<8, 131072, 1> g_Pool8;
constinit CBucket<16, 262144, 1> g_Pool16;
constinit CBucket<32, 262144, 1> g_Pool32;
constinit CBucket<64, 524288, 1> g_Pool64;
constinit CBucket<128, 524288, 1> g_Pool128;
constinit CBucket<256, 1048576, 1> g_Pool256;
constinit CBucket<512, 2097152, 1> g_Pool512;
constinit CBucket<16384, 262144, 1> g_Pool16384;

// Both named "MemoryManagerMutex"; constant-initialised, so they exist before any static
// initialiser can allocate.
constinit MemoryManagerLock g_AllocatorLock;
constinit MemoryManagerLock g_GlobalLock;

// While the process has a single thread nobody can contend, so the lock is skipped (the C
// library's own allocator does the same). The flag turns false for good before a second
// thread starts, and the thread starting it is never inside the allocator at that moment.
class AllocatorGuard {
 public:
  AllocatorGuard() : locked_(!host::ProcessIsSingleThreaded()) {
    if (locked_) g_AllocatorLock.Lock();
  }
  ~AllocatorGuard() {
    if (locked_) g_AllocatorLock.Unlock();
  }
  AllocatorGuard(const AllocatorGuard&) = delete;
  AllocatorGuard& operator=(const AllocatorGuard&) = delete;

 private:
  bool locked_;
};

TrackedBlockHeader* HeaderOf(uintptr_t p) { return reinterpret_cast<TrackedBlockHeader*>(p - kHeaderSize); }

bool HasTrackedMagic(uintptr_t p) {
  return ReadWord(p - 24) == kMagic1 && ReadWord(p - 20) == kMagic2;
}

// The tracked block p belongs to (p itself, or the raw block behind an aligned marker), or 0.
uintptr_t TrackedBlockOf(uintptr_t p) {
  const uintptr_t block = g_Live.Find(p);
  if (block == 0) return 0;
  if (block != p) {
    const uint32_t distance = ReadWord(p - 4);
    if ((distance & 0x80000000u) == 0 || ReadWord(p - 8) != kAlignedMagic ||
        p - (distance & 0x7FFFFFFFu) != block) {
      return 0;
    }
  }
  return HasTrackedMagic(block) ? block : 0;
}

void* AllocTracked(size_t size) {
  if (size > kMaxTrackedSize) return nullptr;
  const size_t blockSize = size + kHeaderSize;
  void* raw = std::malloc(blockSize);
  if (raw == nullptr) OutOfMemory_Fatal(blockSize);
  auto* header = static_cast<TrackedBlockHeader*>(raw);
  header->size = size;
  header->magic1 = kMagic1;
  header->magic2 = kMagic2;
  std::memset(header->unused, 0, sizeof header->unused);
  const uintptr_t p = reinterpret_cast<uintptr_t>(raw) + kHeaderSize;
  g_Live.Insert(p, p);
  g_TrackedTotal += size;
  return reinterpret_cast<void*>(p);
}

void FreeTracked(uintptr_t block) {
  g_TrackedTotal -= static_cast<size_t>(HeaderOf(block)->size);
  g_Live.Erase(block);
  std::free(reinterpret_cast<void*>(block - kHeaderSize));
}

// Size class index of a pool size, or -1.
int PoolIndex(size_t size) {
  if (size <= 512) return size <= 8 ? 0 : static_cast<int>(std::bit_width(size - 1)) - 3;
  return size == 16384 ? 7 : -1;
}

CBucketBase* const g_PoolByIndex[8] = {&g_Pool8,   &g_Pool16,  &g_Pool32,  &g_Pool64,
                                       &g_Pool128, &g_Pool256, &g_Pool512, &g_Pool16384};
constexpr uint32_t kItemSizeByIndex[8] = {8, 16, 32, 64, 128, 256, 512, 16384};

[[gnu::noinline]] void PoolAddPage(int index) {
  switch (index) {
    case 0: g_Pool8.AllocPage(); break;
    case 1: g_Pool16.AllocPage(); break;
    case 2: g_Pool32.AllocPage(); break;
    case 3: g_Pool64.AllocPage(); break;
    case 4: g_Pool128.AllocPage(); break;
    case 5: g_Pool256.AllocPage(); break;
    case 6: g_Pool512.AllocPage(); break;
    default: g_Pool16384.AllocPage(); break;
  }
}

// The pop of CBucket::Alloc without a branch per size class.
inline void* PoolItemAlloc(int index, bool clear) {
  CBucketBase* pool = g_PoolByIndex[index];
  if (pool->freeHead == nullptr) [[unlikely]] PoolAddPage(index);
  void* item = pool->TakeFree();
  if (clear) std::memset(item, 0, kItemSizeByIndex[index]);
  return item;
}

void ReportFailure(size_t size) {
  if (MemoryManager_FailureHandler == nullptr) return;
  char text[1024];
  std::snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                static_cast<unsigned long long>(size));
  MemoryManager_FailureHandler(text, 1);
}

void OutOfMemory_NewHandler() {
  // The standard handler is not told the size that failed.
  OutOfMemory_Fatal(0);
}

struct StaticInit {
  StaticInit() {
    std::set_new_handler(OutOfMemory_NewHandler);
    MemoryManager_Init();
  }
} g_StaticInit;

}  // namespace

namespace {

[[gnu::noinline]] void PoolsInitialise() {
  PoolPageTable_Init();
  for (CBucketBase* pool : g_PoolByIndex) pool->Init();
  g_PoolsInitialised = true;
}

// The pool step; the caller holds the allocator lock.
inline void* PoolAllocLocked(size_t size, bool clear) {
  if (!g_PoolsEnabled) return nullptr;
  if (!g_PoolsInitialised) [[unlikely]] PoolsInitialise();
  const int index = PoolIndex(size);
  if (index < 0) return nullptr;
  return PoolItemAlloc(index, clear);
}

}  // namespace

void* MemoryManager_PoolAlloc(size_t size, bool clear) {
  AllocatorGuard guard;
  return PoolAllocLocked(size, clear);
}

namespace {

[[gnu::noinline]] void* AllocTrackedLocked(size_t size, bool clear) {
  void* p = AllocTracked(size);
  if (p != nullptr && clear) std::memset(p, 0, size);
  return p;
}

inline void* AllocRawInline(size_t size, bool clear) {
  AllocatorGuard guard;
  if (void* item = PoolAllocLocked(size, clear)) [[likely]] return item;
  return AllocTrackedLocked(size, clear);
}

}  // namespace

void* MemoryManager_AllocRaw(size_t size, const char* /*file*/, int /*line*/, bool clear) {
  return AllocRawInline(size, clear);
}

void* MemoryManager_Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0) return nullptr;
  void* p = AllocRawInline(size, clear);
  if (p == nullptr) [[unlikely]] ReportFailure(size);
  return p;
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0) return nullptr;
  if (alignment == 0) alignment = 1;
  // The marker keeps the distance in 31 bits; larger or odd alignments are refused.
  if ((alignment & (alignment - 1)) != 0 || alignment > 0x40000000u) return nullptr;
  if (size > kMaxTrackedSize - (alignment - 1)) return nullptr;
  AllocatorGuard guard;
  // Aligned blocks always come from the general heap, never from a pool: the marker needs a
  // tracked block under it.
  void* rawBlock = AllocTracked(size + alignment - 1);
  if (rawBlock == nullptr) return nullptr;
  const uintptr_t raw = reinterpret_cast<uintptr_t>(rawBlock);
  const uintptr_t p = (raw + alignment - 1) & ~static_cast<uintptr_t>(alignment - 1);
  if (p != raw) {
    // The general heap aligns to 16, so any distance here is at least 16: the marker fits.
    WriteWord(p - 8, kAlignedMagic);
    WriteWord(p - 4, static_cast<uint32_t>(p - raw) | 0x80000000u);
    g_Live.Insert(p, raw);
  }
  if (clear) std::memset(reinterpret_cast<void*>(p), 0, size);
  return reinterpret_cast<void*>(p);
}

namespace {

[[gnu::noinline]] void FreeUnpooled(void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  const uintptr_t block = TrackedBlockOf(a);
  if (block == 0) {
    std::free(p);
    return;
  }
  if (block != a) g_Live.Erase(a);
  FreeTracked(block);
}

}  // namespace

void MemoryManager_Free(void* p) {
  if (p == nullptr) return;
  AllocatorGuard guard;
  if (CBucketBase* pool = PoolPageMap_Find(p)) [[likely]] {
    // A pointer inside one of our pages is never the general heap's, even when refused.
    pool->FreeFound(p);
    return;
  }
  FreeUnpooled(p);
}

void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line) {
  if (p == nullptr) return MemoryManager_Alloc(size, file, line, true);
  AllocatorGuard guard;
  size_t capacity;
  if (CBucketBase* pool = PoolPageMap_Find(p)) {
    capacity = pool->itemBytes;
  } else {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t block = TrackedBlockOf(a);
    if (block == 0) {
      if (DebugConsole != nullptr) DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
      return nullptr;
    }
    // For an aligned block: the bytes from p to the end of its raw block.
    capacity = static_cast<size_t>(HeaderOf(block)->size) - (a - block);
  }
  if (capacity >= size) return p;
  void* grown = MemoryManager_Alloc(size, file, line, true);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, p, capacity);
  MemoryManager_Free(p);
  return grown;
}

void* MemoryManager_ReallocInPlace(void** pointerVariable, size_t size, const char* file, int line) {
  void* p = MemoryManager_Realloc(*pointerVariable, size, file, line);
  *pointerVariable = p;
  return p;
}

CBucketBase* MemoryManager_FindPool(const void* p) {
  AllocatorGuard guard;
  return PoolPageMap_Find(p);
}

bool MemoryManager_IsTracked(const void* p) {
  if (p == nullptr) return false;
  AllocatorGuard guard;
  return TrackedBlockOf(reinterpret_cast<uintptr_t>(p)) != 0;
}

size_t MemoryManager_TrackedTotal() {
  AllocatorGuard guard;
  return g_TrackedTotal;
}

void MemoryManager_DumpTotal() {
  const size_t total = MemoryManager_TrackedTotal();
  if (MainConsole != nullptr) {
    MainConsole->Output("Total memory used = %ld(0x%08lx) bytes\n", static_cast<long>(total),
                        static_cast<unsigned long>(total));
  }
}

void MemoryManager_Init() {
  AllocatorGuard guard;
  g_PoolsEnabled = KW_POOLS != 0;
}

bool MemoryManager_EnablePools(bool on) {
  AllocatorGuard guard;
  const bool was = g_PoolsEnabled;
  g_PoolsEnabled = on;
  return was;
}

bool MemoryManager_PoolsEnabled() {
  AllocatorGuard guard;
  return g_PoolsEnabled;
}

void MemoryManager_Lock() { g_GlobalLock.Lock(); }

void MemoryManager_Unlock() { g_GlobalLock.Unlock(); }

void MemoryManagerMutex_Create() {
  // The lock is ready from program start; nothing is left to create.
}

void OutOfMemory_Fatal(size_t size) {
  const bool headless = OutOfMemory_IsHeadless != nullptr && OutOfMemory_IsHeadless();
  if (!headless && OutOfMemory_MessageBox != nullptr) OutOfMemory_MessageBox("Out of Memory!", "Fatal Memory Error");
  std::printf("Out of Memory allocating %zu bytes\n", size);
  std::fflush(stdout);
  MemoryManager_ExitProcess(-1);
  // The exit seam must not come back; make sure of it.
  std::_Exit(-1);
}

void MemoryManager_MainLoopHook(const char* /*label*/) {}

void MemoryManager_CountFrame() { ++g_FrameCount; }

void MemoryManager_PushTag(const char* /*tag*/) {}

void MemoryManager_PopTag() {}

void MemoryManager_NotePageAlloc() {}

void MemoryManager_EmptyHook() {}

void MemoryManager_SoundInitHook() {}

void IORecord_WriteEvent(const char* /*format*/, ...) {
  // No event-record writer is ever opened.
}
