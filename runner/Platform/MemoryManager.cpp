#include "runner/Platform/MemoryManager.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// Tracked block header: 32 bytes in front of the caller's block, eight 32-bit words: 0, the
// requested size, the two magic words, four unused.
constexpr size_t kHeaderSize = 32;
constexpr uint32_t kMagic1 = 0xDEADC0DEu;
constexpr uint32_t kMagic2 = 0xBAADB00Bu;
constexpr uint32_t kAlignedMagic = 0x1234ABCDu;
// The size word is 32 bits: a block whose size + header does not stay below 0xFFFFFFFF is refused
// before the general heap is asked.
constexpr size_t kTrackedSizeLimit = size_t{0xFFFFFFFFu} - kHeaderSize;

struct TrackedBlockHeader {
  uint32_t zero;
  uint32_t size;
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
// Read on every allocation without the lock; only tests switch it.
std::atomic<bool> g_PoolsEnabled{false};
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
  if (size >= kTrackedSizeLimit) return nullptr;
  const size_t blockSize = size + kHeaderSize;
  void* raw = std::malloc(blockSize);
  if (raw == nullptr) OutOfMemory_Fatal(blockSize);
  auto* header = static_cast<TrackedBlockHeader*>(raw);
  header->zero = 0;
  header->size = static_cast<uint32_t>(size);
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

// --- Size classes.

constexpr int kClassCount = 8;

// Size class index of a pool size, or -1.
int PoolIndex(size_t size) {
  // Without a branch inside the small range: sizes 0 to 8 all give (x | 7) = 7, class 0.
  if (size <= 512) [[likely]] return static_cast<int>(std::bit_width((size - (size != 0)) | 7)) - 3;
  return size == 16384 ? 7 : -1;
}

CBucketBase* const g_PoolByIndex[kClassCount] = {&g_Pool8,   &g_Pool16,  &g_Pool32,  &g_Pool64,
                                                 &g_Pool128, &g_Pool256, &g_Pool512, &g_Pool16384};
constexpr uint32_t kItemSizeByIndex[kClassCount] = {8, 16, 32, 64, 128, 256, 512, 16384};
// Each class's log2 item size, a nibble per class, for a free's test worked out in registers.
constexpr uint32_t kItemShiftNibbles = 0xE9876543u;
constexpr bool ShiftsMatchSizes() {
  for (int i = 0; i < kClassCount; ++i) {
    if ((1u << ((kItemShiftNibbles >> (4 * i)) & 15u)) != kItemSizeByIndex[i]) return false;
  }
  return true;
}
static_assert(ShiftsMatchSizes());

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

// The caller holds the allocator lock.
void* PoolTakeLocked(int index) {
  CBucketBase* pool = g_PoolByIndex[index];
  if (pool->freeHead == nullptr) [[unlikely]] PoolAddPage(index);
  return pool->TakeFree();
}

[[gnu::noinline]] void PoolsInitialise() {
  PoolPageTable_Init();
  for (int index = 0; index < kClassCount; ++index) {
    g_PoolByIndex[index]->Init();
    g_PoolByIndex[index]->sizeClass = static_cast<int8_t>(index);
  }
  g_PoolsInitialised = true;
}

// --- Per-thread caches.
//
// Each thread keeps a small stack of items per size class and serves its allocations and frees
// from it with no lock and no atomic read-modify-write. Only to refill an empty stack or to give
// back the older half of a full one does a thread take the allocator lock, and then it moves
// half a stack at once: to or from the class's depot (a stack of pointers, so the move is a
// copy and the items themselves are not touched) or, when the depot is empty or full, the
// pool's own free list. Items lent to caches and the depot still belong to their pool (a thread
// may free an item another thread took) and count as free: the count queries add up the
// depot and every live thread's stack, so a pool's counts stay exact. A thread's stacks go
// back when it ends; frees made after that, by destructors running later, go to the pools.

// A thread's stack holds at most 128 items of a class and about 16 KiB; eight of the largest.
constexpr int kCacheCapacity[kClassCount] = {128, 128, 128, 128, 128, 64, 32, 8};
constexpr int kMaxCacheCapacity = 128;
// The depot holds pointers only, so it can be generous: a burst of frees parks there rather than
// on the free list, and a later refill copies the pointers back without reading an item (a free
// list handed out after a scattered burst of frees would be a miss per item). It starts in static
// storage and grows, straight from the C library, up to a ceiling of 8 MiB of pointers a class.
constexpr int kDepotInitial = 1024;
constexpr int kDepotCeiling = 1 << 20;

struct Depot {
  void** slots;
  int held;
  int capacity;
};

// Under the allocator lock.
void* g_DepotInitialSlots[kClassCount][kDepotInitial];

constexpr std::array<Depot, kClassCount> InitialDepots() {
  std::array<Depot, kClassCount> depots{};
  for (int i = 0; i < kClassCount; ++i) depots[i] = Depot{g_DepotInitialSlots[i], 0, kDepotInitial};
  return depots;
}
constinit std::array<Depot, kClassCount> g_Depots = InitialDepots();

// Room for `extra` more in class `index`'s depot, when the ceiling and the C library allow it;
// false leaves it as it was.
bool DepotGrow(int index, int extra) {
  Depot& depot = g_Depots[index];
  int capacity = depot.capacity;
  while (capacity - depot.held < extra && capacity < kDepotCeiling) capacity *= 2;
  if (capacity == depot.capacity) return false;
  auto* grown = static_cast<void**>(std::malloc(static_cast<size_t>(capacity) * sizeof(void*)));
  if (grown == nullptr) return false;
  std::memcpy(grown, depot.slots, static_cast<size_t>(depot.held) * sizeof(void*));
  if (depot.slots != g_DepotInitialSlots[index]) std::free(depot.slots);
  depot.slots = grown;
  depot.capacity = capacity;
  return true;
}

enum class CacheState : uint8_t { kUnlisted, kListed, kGone };

struct ClassStack {
  // Items held. Only the owning thread changes it; the count queries read it under the
  // allocator lock, hence an atomic written with plain loads and stores.
  std::atomic<int> held;
  // Frees beyond this go to the slow path: 0 until the cache is listed and after it is gone, so
  // the first free of a thread lists it and a gone thread's frees reach the pools.
  int limit;
};

struct ThreadCache {
  ClassStack stacks[kClassCount];
  CacheState state;
  ThreadCache* next;  // the list of live caches, under the allocator lock
  ThreadCache* prev;
  void* slots[kClassCount][kMaxCacheCapacity];  // oldest first
};

constinit thread_local ThreadCache t_Cache{};
ThreadCache* g_Caches = nullptr;

// Gives the thread's cache back to the pools when the thread ends.
struct ThreadCacheReturn {
  ~ThreadCacheReturn();
};

thread_local ThreadCacheReturn t_CacheReturn;

// Parks n items (oldest first) in the class's depot, or on its pool's free list past the depot's
// capacity. The caller holds the allocator lock.
void GiveBack(int index, void* const* items, int n) {
  Depot& depot = g_Depots[index];
  if (depot.capacity - depot.held < n) DepotGrow(index, n);
  const int held = depot.held;
  const int parked = std::min(n, depot.capacity - held);
  std::memcpy(depot.slots + held, items + (n - parked), static_cast<size_t>(parked) * sizeof(void*));
  depot.held = held + parked;
  CBucketBase* pool = g_PoolByIndex[index];
  for (int i = n - parked - 1; i >= 0; --i) pool->PutFree(items[i]);
}

// The caller holds the allocator lock.
void ListCache(ThreadCache& c) {
  // Touching the thread's returner registers its destructor with the thread's exit.
  ThreadCacheReturn* returner = &t_CacheReturn;
  asm volatile("" : : "r"(returner) : "memory");
  for (int i = 0; i < kClassCount; ++i) c.stacks[i].limit = kCacheCapacity[i];
  c.state = CacheState::kListed;
  c.prev = nullptr;
  c.next = g_Caches;
  if (g_Caches != nullptr) g_Caches->prev = &c;
  g_Caches = &c;
}

ThreadCacheReturn::~ThreadCacheReturn() {
  AllocatorGuard guard;
  ThreadCache& c = t_Cache;
  if (c.state != CacheState::kListed) return;
  for (int index = 0; index < kClassCount; ++index) {
    ClassStack& stack = c.stacks[index];
    GiveBack(index, c.slots[index], stack.held.load(std::memory_order_relaxed));
    stack.held.store(0, std::memory_order_relaxed);
    stack.limit = 0;
  }
  if (c.prev != nullptr) c.prev->next = c.next;
  else g_Caches = c.next;
  if (c.next != nullptr) c.next->prev = c.prev;
  c.state = CacheState::kGone;
}

// After CacheTryTake found the stack of this class empty.
[[gnu::noinline]] void* CacheRefill(int index) {
  AllocatorGuard guard;
  if (!g_PoolsInitialised) PoolsInitialise();
  ThreadCache& c = t_Cache;
  if (c.state == CacheState::kGone) return PoolTakeLocked(index);
  if (c.state == CacheState::kUnlisted) ListCache(c);
  // Half a stack: the depot's most recently parked items, in their order; when the depot is
  // empty, items from the free list, whose first item is handed out first as without a cache.
  const int want = kCacheCapacity[index] / 2;
  void** slots = c.slots[index];
  Depot& depot = g_Depots[index];
  const int held = depot.held;
  const int fromDepot = std::min(want, held);
  std::memcpy(slots, depot.slots + held - fromDepot, static_cast<size_t>(fromDepot) * sizeof(void*));
  depot.held = held - fromDepot;
  int n = fromDepot;
  if (n == 0) {
    CBucketBase* pool = g_PoolByIndex[index];
    if (pool->freeHead == nullptr) PoolAddPage(index);
    n = std::min(want, pool->listFree);
    for (int i = n - 1; i >= 0; --i) slots[i] = pool->TakeFree();
  }
  c.stacks[index].held.store(n - 1, std::memory_order_relaxed);
  return slots[n - 1];
}

// After CacheTryPut found the stack of this class full, or the cache not listed.
[[gnu::noinline]] void CacheOverflow(int index, void* item) {
  AllocatorGuard guard;
  ThreadCache& c = t_Cache;
  if (c.state == CacheState::kGone) {
    GiveBack(index, &item, 1);
    return;
  }
  if (c.state == CacheState::kUnlisted) ListCache(c);
  void** slots = c.slots[index];
  ClassStack& stack = c.stacks[index];
  int n = stack.held.load(std::memory_order_relaxed);
  if (n >= stack.limit) {
    // The older half goes; the recently freed, likely still in the processor's cache, stay.
    const int keep = kCacheCapacity[index] / 2;
    const int give = n - keep;
    GiveBack(index, slots, give);
    std::memmove(slots, slots + give, static_cast<size_t>(keep) * sizeof(void*));
    n = keep;
  }
  slots[n] = item;
  stack.held.store(n + 1, std::memory_order_relaxed);
}

// The fast paths: an item off this thread's stack (null when it is empty), and an item onto
// it (false when it is full or the cache is not listed). No calls, so the callers need no frame.
inline void* CacheTryTake(int index) {
  ThreadCache& c = t_Cache;
  ClassStack& stack = c.stacks[index];
  const int n = stack.held.load(std::memory_order_relaxed);
  if (n == 0) [[unlikely]] return nullptr;
  stack.held.store(n - 1, std::memory_order_relaxed);
  return c.slots[index][n - 1];
}

inline bool CacheTryPut(int index, void* item) {
  ThreadCache& c = t_Cache;
  ClassStack& stack = c.stacks[index];
  const int n = stack.held.load(std::memory_order_relaxed);
  if (n >= stack.limit) [[unlikely]] return false;
  c.slots[index][n] = item;
  stack.held.store(n + 1, std::memory_order_relaxed);
  return true;
}

// The pool holding p, or null. The map is read without the lock; the halving search over the
// page table, which moves as it grows, only under it.
inline CBucketBase* PoolOf(const void* p) {
  if (PoolPageMap_IsComplete()) [[likely]] return PoolPageMap_FindInMap(p);
  AllocatorGuard guard;
  return PoolPageTable_Find(p);
}

// A pointer that is not an item start would break the free list: it is refused, as the pool
// refuses it. A pointer inside one of our pages is never the general heap's, even when refused.
inline bool IsItemStart(int index, const void* p) {
  const unsigned shift = (kItemShiftNibbles >> (4 * index)) & 15u;
  return (reinterpret_cast<uintptr_t>(p) & ((uintptr_t{1} << shift) - 1)) == 0;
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

// The size class serving `size` from the pools, or -1 when the pools are off or no class fits.
inline int PoolClassFor(size_t size) {
  if (!g_PoolsEnabled.load(std::memory_order_relaxed)) return -1;
  return PoolIndex(size);
}

inline void* ClearedIfAsked(void* item, size_t size, bool clear) {
  return clear ? std::memset(item, 0, size) : item;
}

// The pool step for a class, through the refill when the thread's stack is empty.
[[gnu::noinline]] void* PoolAllocSlow(int index, bool clear) {
  void* item = CacheTryTake(index);
  if (item == nullptr) item = CacheRefill(index);
  return ClearedIfAsked(item, kItemSizeByIndex[index], clear);
}

[[gnu::noinline]] void* AllocRawSlow(size_t size, bool clear) {
  const int index = PoolClassFor(size);
  if (index >= 0) return PoolAllocSlow(index, clear);
  AllocatorGuard guard;
  void* p = AllocTracked(size);
  if (p != nullptr && clear) std::memset(p, 0, size);
  return p;
}

[[gnu::noinline]] void* AllocSlow(size_t size, bool clear) {
  void* p = AllocRawSlow(size, clear);
  if (p == nullptr) ReportFailure(size);
  return p;
}

}  // namespace

void* MemoryManager_PoolAlloc(size_t size, bool clear) {
  const int index = PoolClassFor(size);
  if (index < 0) return nullptr;
  if (void* item = CacheTryTake(index)) [[likely]] return ClearedIfAsked(item, kItemSizeByIndex[index], clear);
  return PoolAllocSlow(index, clear);
}

void* MemoryManager_AllocRaw(size_t size, const char* /*file*/, int /*line*/, bool clear) {
  const int index = PoolClassFor(size);
  if (index >= 0) {
    if (void* item = CacheTryTake(index)) [[likely]] return ClearedIfAsked(item, kItemSizeByIndex[index], clear);
  }
  return AllocRawSlow(size, clear);
}

void* MemoryManager_Alloc(size_t size, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0) return nullptr;
  const int index = PoolClassFor(size);
  if (index >= 0) {
    if (void* item = CacheTryTake(index)) [[likely]] return ClearedIfAsked(item, kItemSizeByIndex[index], clear);
  }
  return AllocSlow(size, clear);
}

void MemoryManager_PoolCounts(const CBucketBase* pool, int* used, int* free) {
  AllocatorGuard guard;
  int lent = 0;
  const int index = pool->sizeClass;
  if (index >= 0) {
    lent = g_Depots[index].held;
    for (const ThreadCache* c = g_Caches; c != nullptr; c = c->next) {
      lent += c->stacks[index].held.load(std::memory_order_relaxed);
    }
  }
  *used = pool->listTaken - lent;
  *free = pool->listFree + lent;
}

void* MemoryManager_AllocAligned(size_t size, size_t alignment, const char* /*file*/, int /*line*/, bool clear) {
  if (size == 0) return nullptr;
  if (alignment == 0) alignment = 1;
  // The marker keeps the distance in 31 bits; larger or odd alignments are refused.
  if ((alignment & (alignment - 1)) != 0 || alignment > 0x40000000u) return nullptr;
  if (size >= kTrackedSizeLimit - (alignment - 1)) return nullptr;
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

[[gnu::noinline]] void FreeSlow(void* p) {
  if (CBucketBase* pool = PoolOf(p)) {
    const int index = pool->sizeClass;
    if (index < 0) {
      AllocatorGuard guard;
      pool->FreeFound(p);
    } else if (IsItemStart(index, p) && !CacheTryPut(index, p)) {
      CacheOverflow(index, p);
    }
    return;
  }
  AllocatorGuard guard;
  FreeUnpooled(p);
}

}  // namespace

void MemoryManager_Free(void* p) {
  if (p == nullptr) return;
  if (PoolPageMap_IsComplete()) [[likely]] {
    // The class straight from the map: no load from the page or its pool on the way.
    const int index = PoolPageMap_SizeClassInMap(p);
    if (index >= 0 && IsItemStart(index, p) && CacheTryPut(index, p)) [[likely]] return;
  }
  FreeSlow(p);
}

void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line) {
  if (p == nullptr) return MemoryManager_Alloc(size, file, line, true);
  size_t capacity;
  if (CBucketBase* pool = PoolOf(p)) {
    capacity = pool->itemBytes;
  } else {
    AllocatorGuard guard;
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

CBucketBase* MemoryManager_FindPool(const void* p) { return PoolOf(p); }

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

void MemoryManager_Init() { g_PoolsEnabled.store(KW_POOLS != 0, std::memory_order_relaxed); }

bool MemoryManager_EnablePools(bool on) { return g_PoolsEnabled.exchange(on, std::memory_order_relaxed); }

bool MemoryManager_PoolsEnabled() { return g_PoolsEnabled.load(std::memory_order_relaxed); }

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
