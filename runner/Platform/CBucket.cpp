/*
 * Fills fixed-size item pools with large blocks from the general heap and records the blocks of
 * flag-1 pools so that a bare pointer leads back to its pool. When a free list runs dry, AllocPage
 * makes a block, writes the owning pool into its second word and threads the items onto the list.
 * For flag-1 pools it also enters the block in a sorted table, then in a chunk map that answers
 * the same question faster. The table stays authoritative: once the map cannot take a block it is
 * marked incomplete and lookups fall back to the halving search.
 */
#include "runner/Platform/CBucket.h"

#include <cstdlib>
#include <cstring>

#include "runner/Platform/MemoryManager.h"

PoolPageTable g_PoolPageTable;
PoolPageMapEntry* g_PoolPageMap[size_t{1} << (kPoolPageMapAddressBits - kPoolPageMapLeafShift)];
bool g_PoolPageMapComplete = true;

namespace {

void* NextOf(const void* item) {
  void* next;
  std::memcpy(&next, item, sizeof next);
  return next;
}

void SetNext(void* item, void* next) { std::memcpy(item, &next, sizeof next); }

}  // namespace

void PoolPageTable_Init() {
  PoolPageTable& t = g_PoolPageTable;
  if (t.entries != nullptr) return;
  // Straight from the general heap: the manager must not allocate through itself here.
  t.entries = static_cast<PoolPageEntry*>(std::malloc(16 * sizeof(PoolPageEntry)));
  if (t.entries == nullptr) OutOfMemory_Fatal(16 * sizeof(PoolPageEntry));
  t.capacity = 16;
  t.count = 0;
}

namespace {

void PoolPageMap_Insert(uintptr_t first, uintptr_t last, int sizeClass) {
  if (!g_PoolPageMapComplete) return;
  // The size class is stored as class + 1 in four tag bits, so 14 is the highest that fits, and
  // the block's first byte must leave those bits clear. A span shorter than a chunk could let two
  // blocks start in the same chunk, which has room for only one.
  if (first == 0 || (first & kPoolPageMapTagMask) != 0 || last < first || (last >> kPoolPageMapAddressBits) != 0 ||
      last - first < (uintptr_t{1} << kPoolPageMapChunkShift) || sizeClass >= static_cast<int>(kPoolPageMapTagMask)) {
    __atomic_store_n(&g_PoolPageMapComplete, false, __ATOMIC_RELEASE);
    return;
  }
  const uintptr_t tagged = first | static_cast<uintptr_t>(sizeClass < 0 ? 0 : sizeClass + 1);
  // For example, an 8-byte pool's block of 131096 bytes at 0x20010 ends at 0x40027. Chunk 1
  // records it as starting there, chunk 2 as covered up to 0x40027.
  for (uintptr_t chunk = first >> kPoolPageMapChunkShift; chunk <= last >> kPoolPageMapChunkShift; ++chunk) {
    const uintptr_t root = chunk >> (kPoolPageMapLeafShift - kPoolPageMapChunkShift);
    PoolPageMapEntry*& leaf = g_PoolPageMap[root];
    if (leaf == nullptr) {
      // Straight from the general heap, like the table; untouched parts stay unbacked.
      auto* fresh = static_cast<PoolPageMapEntry*>(std::calloc(kPoolPageMapLeafEntries, sizeof(PoolPageMapEntry)));
      // The zeros from calloc read as "no page" in each entry, so a fresh leaf needs no further
      // setup before it is published.
      if (fresh == nullptr) {
        __atomic_store_n(&g_PoolPageMapComplete, false, __ATOMIC_RELEASE);
        return;
      }
      __atomic_store_n(&leaf, fresh, __ATOMIC_RELEASE);
    }
    PoolPageMapEntry& e = leaf[chunk & (kPoolPageMapLeafEntries - 1)];
    if (chunk == first >> kPoolPageMapChunkShift) {
      __atomic_store_n(&e.startFirst, tagged, __ATOMIC_RELAXED);
    } else {
      // A lookup that sees the new last byte sees the new first byte too.
      __atomic_store_n(&e.coverFirst, tagged, __ATOMIC_RELAXED);
      __atomic_store_n(&e.coverLast, last, __ATOMIC_RELEASE);
    }
  }
}

}  // namespace

void PoolPageTable_Insert(uintptr_t first, uintptr_t last, int sizeClass) {
  PoolPageTable& t = g_PoolPageTable;
  if (t.entries == nullptr) PoolPageTable_Init();
  // Grows one entry early: at capacity 16 the sixteenth insert finds count 15 and moves to 24.
  if (t.count + 1 >= t.capacity) {
    const int grown = t.capacity * 3 / 2;
    auto* entries = static_cast<PoolPageEntry*>(
        std::realloc(t.entries, static_cast<size_t>(grown) * sizeof(PoolPageEntry)));
    if (entries == nullptr) OutOfMemory_Fatal(static_cast<size_t>(grown) * sizeof(PoolPageEntry));
    t.entries = entries;
    t.capacity = grown;
  }
  int at = 0;
  while (at < t.count && t.entries[at].first <= first) ++at;
  // Keeps the entries sorted by first byte, which the halving search depends on.
  std::memmove(&t.entries[at + 1], &t.entries[at],
               static_cast<size_t>(t.count - at) * sizeof(PoolPageEntry));
  t.entries[at] = PoolPageEntry{first, last};
  ++t.count;
  // Comes after the table insert, so a block the map refuses can still be found by the search.
  PoolPageMap_Insert(first, last, sizeClass);
}

CBucketBase* PoolPageTable_Find(const void* p) {
  const PoolPageTable& t = g_PoolPageTable;
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  // Halving search over the flat list first, last, first, last, ... for the first address >= a.
  // Written without branches on the data: the probes are unpredictable.
  const size_t n = static_cast<size_t>(t.count) * 2;
  size_t lo = 0;
  size_t len = n;
  while (len > 0) {
    const size_t half = len / 2;
    const size_t m = lo + half;
    const PoolPageEntry& e = t.entries[m / 2];
    const bool below = ((m & 1) ? e.last : e.first) < a;
    lo = below ? lo + half + 1 : lo;
    len = below ? len - half - 1 : half;
  }
  // An odd position is a last byte, so the address lies inside that block. With one block {100,
  // 200}, 150 ends at position 1 and matches, while 100 ends at 0 and gives null; a block's first
  // byte is header, never an item.
  if (lo >= n || (lo & 1) == 0) return nullptr;
  const uintptr_t page = t.entries[lo / 2].first;
  CBucketBase* pool;
  std::memcpy(&pool, reinterpret_cast<const void*>(page + sizeof(void*)), sizeof pool);
  return pool;
}

template <size_t itemSize, size_t pageSize, int flag>
void CBucket<itemSize, pageSize, flag>::Init() {
  pageHead = nullptr;
  freeHead = nullptr;
  listTaken = 0;
  listFree = 0;
}

template <size_t itemSize, size_t pageSize, int flag>
bool CBucket<itemSize, pageSize, flag>::InOwnPage(const void* item) const {
  const uintptr_t a = reinterpret_cast<uintptr_t>(item);
  // Walks every page of the pool, so the cost grows with the page count.
  for (const void* page = pageHead; page != nullptr; page = NextOf(page)) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(page) + kPoolPageHeader;
    if (a >= start && a < start + pageSize) return true;
  }
  return false;
}

template <size_t itemSize, size_t pageSize, int flag>
bool CBucket<itemSize, pageSize, flag>::Validate() {
  for (const void* item = freeHead; item != nullptr; item = NextOf(item)) {
    // Tested before the item's link is read, so a stray pointer is not followed.
    if (!InOwnPage(item)) {
      if (g_MemoryErrorFlag == 0) g_MemoryErrorFlag = 1;
      MemoryManager_ExitProcess(-1);
      return false;
    }
  }
  return true;
}

template <size_t itemSize, size_t pageSize, int flag>
bool CBucket<itemSize, pageSize, flag>::Free(void* item) {
  if (item == nullptr) return false;
  // A pointer that is not an item start would break the free list: refuse it.
  if ((reinterpret_cast<uintptr_t>(item) & (itemSize - 1)) != 0) return false;
  // Flag-1 pools skip the page walk and test alignment only; their caller must already have found
  // the right pool for the item.
  if (flag == 0 && !InOwnPage(item)) return false;
  PutFree(item);
  return true;
}

template <size_t itemSize, size_t pageSize, int flag>
void CBucket<itemSize, pageSize, flag>::AllocPage() {
  if (flag == 0) MemoryManager_NotePageAlloc();
  void* page = std::malloc(kPageBlockSize);
  if (page == nullptr) OutOfMemory_Fatal(kPageBlockSize);
  const uintptr_t start = reinterpret_cast<uintptr_t>(page);
  std::memset(static_cast<char*>(page) + kPoolPageHeader, 0x78, kPageBlockSize - kPoolPageHeader);
  SetNext(page, pageHead);
  pageHead = page;
  // The owner is in place before the page table can lead anyone here.
  CBucketBase* self = this;
  std::memcpy(static_cast<char*>(page) + sizeof(void*), &self, sizeof self);
  if (flag == 1) PoolPageTable_Insert(start, start + kPageBlockSize - 1, sizeClass);

  // First item: the first multiple of the item size at or after the header.
  uintptr_t item = (start + kPoolPageHeader + itemSize - 1) & ~static_cast<uintptr_t>(itemSize - 1);
  // The extra itemSize in the block absorbs the rounding: with 32-byte items, a block at 0x1000
  // has its first item at 0x1020, not 0x1010.
  for (size_t i = 0; i < kItemsPerPage; ++i, item += itemSize) {
    void* p = reinterpret_cast<void*>(item);
    // Linked by hand because PutFree would also lower listTaken, and these items were never taken.
    // The last one pushed is handed out first, so a new page is used from its highest item down.
    SetNext(p, freeHead);
    freeHead = p;
    ++listFree;
  }
}

int CBucketBase::UsedCount() const {
  int used;
  int free;
  // Asks the manager because listTaken also counts items lent to caches but not in use.
  MemoryManager_PoolCounts(this, &used, &free);
  return used;
}

int CBucketBase::FreeCount() const {
  int used;
  int free;
  MemoryManager_PoolCounts(this, &used, &free);
  return free;
}

// The manager's size classes.
template class CBucket<8, 131072, 1>;
template class CBucket<16, 262144, 1>;
template class CBucket<32, 262144, 1>;
template class CBucket<64, 524288, 1>;
template class CBucket<128, 524288, 1>;
template class CBucket<256, 1048576, 1>;
template class CBucket<512, 2097152, 1>;
template class CBucket<16384, 262144, 1>;
// Owner-served pools: script object member cells and interpreter stack blocks.
template class CBucket<16, 1048576, 0>;
// The member bodies live in this source file, so a new size combination must be instantiated here
// or it will not link. This one yields 1048576 / 32768 - 1 = 31 items per page.
template class CBucket<32768, 1048576, 0>;
