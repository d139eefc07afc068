#pragma once
// Fixed-size item pools. A pool takes large pages from the general heap and hands out
// items from a singly linked free list; pages are never given back.
#include <cstddef>
#include <cstdint>
#include <cstring>

class CBucketBase {
 public:
  constexpr CBucketBase(uint32_t itemSize, bool listed) : itemBytes(itemSize), pagesListed(listed) {}

  // Clears the page list, the free list and the counts (pages already made are forgotten).
  virtual void Init() = 0;
  // Checks that every free item lies in one of this pool's pages; ends the process when not.
  virtual bool Validate() = 0;
  virtual size_t ItemSize() const = 0;
  // Takes an item back; false (and nothing changed) when the item is not this pool's.
  virtual bool Free(void* item) = 0;

  // Takes the first free item off the list; the list must not be empty.
  void* TakeFree() {
    void* item = freeHead;
    void* next;
    std::memcpy(&next, item, sizeof next);
    freeHead = next;
    --listFree;
    ++listTaken;
    return item;
  }
  // Pushes an item on the free list (no checks).
  void PutFree(void* item) {
    std::memcpy(item, &freeHead, sizeof freeHead);
    freeHead = item;
    --listTaken;
    ++listFree;
  }
  // Items in use and items free. The memory manager's own pools lend items to per-thread caches
  // and a depot (see MemoryManager.cpp); an item lent and not handed out counts as free, so these
  // figures are exact whichever thread took or returned an item.
  int UsedCount() const;
  int FreeCount() const;
  // Free() without the virtual call, for a pointer found through the page table: the same
  // test and push as the flag-1 pools make.
  bool FreeFound(void* item) {
    if (!pagesListed) [[unlikely]] return Free(item);
    if (item == nullptr || (reinterpret_cast<uintptr_t>(item) & (itemBytes - 1)) != 0) return false;
    PutFree(item);
    return true;
  }

  void* pageHead = nullptr;  // newest page
  void* freeHead = nullptr;  // first free item; each free item's first word links the next
  int listTaken = 0;         // items off the free list: in use, or lent to a cache or the depot
  int listFree = 0;          // items on the free list
  const uint32_t itemBytes;  // ItemSize() without the virtual call
  const bool pagesListed;    // flag 1
  int8_t sizeClass = -1;     // the memory manager's size class of its own pools, else -1

 protected:
  ~CBucketBase() = default;
};

// Page layout: {next page, owning pool}, then items aligned to their own size.
constexpr size_t kPoolPageHeader = 2 * sizeof(void*);

// flag 1: the memory manager's own pools, entered in the page table so a bare pointer leads
// back to its pool; flag 0: pools used directly by their owners, not in the table.
template <size_t itemSize, size_t pageSize, int flag>
class CBucket final : public CBucketBase {
  static_assert(itemSize >= sizeof(void*) && (itemSize & (itemSize - 1)) == 0,
                "items hold a link and are aligned to their own power-of-two size");
  static_assert(pageSize / itemSize >= 2, "a page holds at least one item");
  static_assert(flag != 1 || pageSize + itemSize + 2 * sizeof(void*) > (size_t{1} << 17),
                "the page map needs every listed page block to be larger than its chunk");

 public:
  static constexpr size_t kItemsPerPage = pageSize / itemSize - 1;
  static constexpr size_t kPageBlockSize = pageSize + itemSize + kPoolPageHeader;

  constexpr CBucket() : CBucketBase(static_cast<uint32_t>(itemSize), flag == 1) {}

  void Init() override;
  bool Validate() override;
  size_t ItemSize() const override { return itemSize; }
  bool Free(void* item) override;

  // An item from the free list, adding a page first when the list is empty.
  void* Alloc(bool clear) {
    if (freeHead == nullptr) [[unlikely]] AllocPage();
    void* item = TakeFree();
    if (clear) std::memset(item, 0, itemSize);
    return item;
  }
  void AllocPage();

 private:
  bool InOwnPage(const void* item) const;
};

// The sorted table of flag-1 pages: {first byte, last byte} per page.
struct PoolPageEntry {
  uintptr_t first;
  uintptr_t last;
};

struct PoolPageTable {
  PoolPageEntry* entries = nullptr;
  int count = 0;
  int capacity = 0;
};

extern PoolPageTable g_PoolPageTable;

// An O(1) index in front of the halving search: for every 128 KiB chunk of the address space,
// the flag-1 page that covers the chunk's first byte and the one that starts inside the chunk.
// Every flag-1 page block is larger than a chunk, so no chunk meets more than these two.
constexpr unsigned kPoolPageMapChunkShift = 17;
constexpr unsigned kPoolPageMapLeafShift = 32;  // one leaf per 4 GiB
constexpr size_t kPoolPageMapLeafEntries = size_t{1} << (kPoolPageMapLeafShift - kPoolPageMapChunkShift);
constexpr unsigned kPoolPageMapAddressBits = 48;

// The two first-byte words carry their page's tag in the low four bits (page blocks are 16-byte
// aligned): the memory manager's size class + 1, or 0. A free learns the class from the entry
// alone, without a load from the page and another from its pool.
struct PoolPageMapEntry {
  uintptr_t coverFirst;  // page block covering the chunk's first byte from an earlier start, or 0
  uintptr_t coverLast;
  uintptr_t startFirst;  // page block starting inside the chunk, or 0
  uintptr_t unused;
};
constexpr uintptr_t kPoolPageMapTagMask = 15;

// Leaves by address >> 32; null until a page lands there.
extern PoolPageMapEntry* g_PoolPageMap[size_t{1} << (kPoolPageMapAddressBits - kPoolPageMapLeafShift)];
// False once a page could not be entered (no leaf storage, odd address or size): the halving
// search answers every lookup from then on.
extern bool g_PoolPageMapComplete;

// Gives the table its first storage (capacity 16, count 0) when it has none.
void PoolPageTable_Init();
// `sizeClass` is the owning pool's (see CBucketBase::sizeClass): -1 for none.
void PoolPageTable_Insert(uintptr_t first, uintptr_t last, int sizeClass);
// The pool whose flag-1 page holds p, or null (the halving search).
CBucketBase* PoolPageTable_Find(const void* p);

// The map is written under the allocator lock and read without it (a pool item is freed with no
// lock held), so its words are read and written as atomics: a leaf is published after it is
// cleared, and a lookup racing with a page being entered elsewhere sees each word whole.
inline bool PoolPageMap_IsComplete() { return __atomic_load_n(&g_PoolPageMapComplete, __ATOMIC_ACQUIRE); }

// The tagged first-byte word of the page block holding p (0: none); only meaningful while the
// map is complete.
inline uintptr_t PoolPageMap_TaggedPage(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if ((a >> kPoolPageMapAddressBits) != 0) [[unlikely]] return 0;
  const PoolPageMapEntry* leaf = __atomic_load_n(&g_PoolPageMap[a >> kPoolPageMapLeafShift], __ATOMIC_ACQUIRE);
  if (leaf == nullptr) return 0;
  const PoolPageMapEntry& e = leaf[(a >> kPoolPageMapChunkShift) & (kPoolPageMapLeafEntries - 1)];
  // A page holds the addresses after its first byte up to its last byte.
  const uintptr_t startFirst = __atomic_load_n(&e.startFirst, __ATOMIC_RELAXED);
  if (startFirst != 0 && a > (startFirst & ~kPoolPageMapTagMask)) return startFirst;  // runs past the chunk
  if (a <= __atomic_load_n(&e.coverLast, __ATOMIC_ACQUIRE)) return __atomic_load_n(&e.coverFirst, __ATOMIC_RELAXED);
  return 0;
}

// The map's answer; only meaningful while the map is complete.
inline CBucketBase* PoolPageMap_FindInMap(const void* p) {
  const uintptr_t page = PoolPageMap_TaggedPage(p) & ~kPoolPageMapTagMask;
  if (page == 0) return nullptr;
  CBucketBase* pool;
  std::memcpy(&pool, reinterpret_cast<const void*>(page + sizeof(void*)), sizeof pool);
  return pool;
}

// The size class of the pool holding p, or -1 (not a pool item's page, or a pool without one);
// only meaningful while the map is complete.
inline int PoolPageMap_SizeClassInMap(const void* p) {
  return static_cast<int>(PoolPageMap_TaggedPage(p) & kPoolPageMapTagMask) - 1;
}

// Same answer as PoolPageTable_Find, through the chunk map when it is complete.
inline CBucketBase* PoolPageMap_Find(const void* p) {
  const uintptr_t a = reinterpret_cast<uintptr_t>(p);
  if (!PoolPageMap_IsComplete() || (a >> kPoolPageMapAddressBits) != 0) [[unlikely]] return PoolPageTable_Find(p);
  return PoolPageMap_FindInMap(p);
}
