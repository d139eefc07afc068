#pragma once
// Fixed-size item pools. A pool takes large pages from the general heap and hands out
// items from a singly linked free list; pages are never given back.
#include <cstddef>
#include <cstdint>

class CBucketBase {
 public:
  constexpr CBucketBase() = default;

  // Clears the page list, the free list and the counts (pages already made are forgotten).
  virtual void Init() = 0;
  // Checks that every free item lies in one of this pool's pages; ends the process when not.
  virtual bool Validate() = 0;
  virtual size_t ItemSize() const = 0;
  // Takes an item back; false (and nothing changed) when the item is not this pool's.
  virtual bool Free(void* item) = 0;

  void* pageHead = nullptr;  // newest page
  void* freeHead = nullptr;  // first free item; each free item's first word links the next
  int usedCount = 0;
  int freeCount = 0;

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

 public:
  static constexpr size_t kItemsPerPage = pageSize / itemSize - 1;
  static constexpr size_t kPageBlockSize = pageSize + itemSize + kPoolPageHeader;

  constexpr CBucket() = default;

  void Init() override;
  bool Validate() override;
  size_t ItemSize() const override { return itemSize; }
  bool Free(void* item) override;

  // An item from the free list, adding a page first when the list is empty.
  void* Alloc(bool clear);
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

// Gives the table its first storage (capacity 16, count 0) when it has none.
void PoolPageTable_Init();
void PoolPageTable_Insert(uintptr_t first, uintptr_t last);
// The pool whose flag-1 page holds p, or null.
CBucketBase* PoolPageTable_Find(const void* p);
