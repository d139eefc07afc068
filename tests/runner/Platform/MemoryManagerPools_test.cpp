// The size-class pools, the page table and the owner-served pools.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/Platform/CBucket.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"

namespace memory_manager_pools_test {

// Checks which requests the size-class pools serve, what their items hold, and how the page table
// leads from an address back to its pool. A typical test allocates through MemAlloc, asks
// MemoryManager_FindPool for the owner and compares that pool's counts before and after. Pools
// outlive a single test and keep their pages, so counts are compared with values read beforehand,
// and items are given back at the end. The last group calls Alloc and Free on pool objects
// directly, since those pools are not reachable through the page table.
bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

// The pools are switched on for each test, whatever the build's default, and restored after.
class MemoryManagerPools : public ::testing::Test {
 protected:
  // Declared first, so the pools are on before the other two members are built and are restored
  // only after those are gone.
  ScopedPools pools_{true};
  ConsoleCapture consoles_;
  ScopedFailureHandler failures_;
};

TEST_F(MemoryManagerPools, SizeClassTable) {
  struct Case {
    size_t size;
    size_t itemSize;  // 0: a tracked block
  };
  // Classes are powers of two from 8 to 512, and a request takes the smallest that holds it: 17
  // goes to 32. Above 512 only exactly 16384 is pooled, so its neighbours 16383 and 16385 are
  // tracked blocks.
  const Case cases[] = {
      {1, 8},       {8, 8},       {9, 16},      {16, 16},   {17, 32},    {32, 32},    {33, 64},
      {64, 64},     {65, 128},    {128, 128},   {129, 256}, {256, 256},  {257, 512},  {512, 512},
      {513, 0},     {4096, 0},    {16383, 0},   {16384, 16384}, {16385, 0}, {100000, 0},
  };
  for (const Case& c : cases) {
    const size_t before = MemoryManager_TrackedTotal();
    void* p = MemAlloc(c.size);
    ASSERT_NE(p, nullptr) << c.size;
    CBucketBase* pool = MemoryManager_FindPool(p);
    if (c.itemSize == 0) {
      EXPECT_EQ(pool, nullptr) << c.size;
      EXPECT_TRUE(MemoryManager_IsTracked(p)) << c.size;
      // The total grows by the size asked for, with no rounding or header added.
      EXPECT_EQ(MemoryManager_TrackedTotal(), before + c.size);
    } else {
      ASSERT_NE(pool, nullptr) << c.size;
      EXPECT_EQ(pool->ItemSize(), c.itemSize) << c.size;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.itemSize, 0u) << "aligned to its size";
      EXPECT_FALSE(MemoryManager_IsTracked(p)) << c.size;
      EXPECT_EQ(MemoryManager_TrackedTotal(), before) << "pool items never count";
    }
    MemFree(p);
    EXPECT_EQ(MemoryManager_TrackedTotal(), before);
  }
}

TEST_F(MemoryManagerPools, PoolAllocServesOnlyItsSizes) {
  for (size_t size : {513u, 16383u, 16385u}) EXPECT_EQ(MemoryManager_PoolAlloc(size, false), nullptr) << size;
  void* p = MemoryManager_PoolAlloc(40, true);
  ASSERT_NE(p, nullptr);
  // 40 bytes land in a 64-byte item, and clearing covers all 64 of them.
  EXPECT_TRUE(AllZero(p, 64));
  MemFree(p);
}

TEST_F(MemoryManagerPools, DisabledPoolsServeNothing) {
  // This nested switch overrides the fixture's until the test body ends, so the block below is
  // both allocated and freed with the pools off.
  ScopedPools off(false);
  EXPECT_EQ(MemoryManager_PoolAlloc(8, false), nullptr);
  void* p = MemAlloc(8);
  EXPECT_TRUE(MemoryManager_IsTracked(p));
  MemFree(p);
}

TEST_F(MemoryManagerPools, ItemsStayFreeableAfterThePoolsAreSwitchedOff) {
  void* p = MemAlloc(24);
  ASSERT_NE(MemoryManager_FindPool(p), nullptr);
  {
    ScopedPools off(false);
    // The free must go by the page that holds the address, not by the switch. Were the item not
    // put back on its pool's free list, the next request for 24 bytes could not return it.
    MemFree(p);
  }
  EXPECT_EQ(MemAlloc(24), p);
  MemFree(p);
}

TEST_F(MemoryManagerPools, FreedItemComesBackFirst) {
  for (size_t size : {1u, 12u, 30u, 60u, 100u, 200u, 500u, 16384u}) {
    void* p = MemAlloc(size);
    MemFree(p);
    void* q = MemAlloc(size);
    // The last item freed is the first served again; other tests here rely on this order to get a
    // known item back.
    EXPECT_EQ(q, p) << size;
    MemFree(q);
  }
}

TEST_F(MemoryManagerPools, FreshPageHandsOutDescendingAddresses) {
  std::vector<void*> held;
  held.push_back(MemAlloc(16384));
  CBucketBase* pool = MemoryManager_FindPool(held[0]);
  ASSERT_NE(pool, nullptr);
  // Use up the free list, so that the next items come from a new page.
  while (pool->FreeCount() > 0) held.push_back(MemAlloc(16384));
  // With no free item left, this call has to add a page. Each 16384-byte page gives 15 items, so
  // three allocations leave 12 free.
  void* a = MemAlloc(16384);
  void* b = MemAlloc(16384);
  void* c = MemAlloc(16384);
  EXPECT_EQ(static_cast<char*>(a) - static_cast<char*>(b), 16384);
  EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(c), 16384);
  EXPECT_EQ(pool->FreeCount(), 15 - 3);
  for (void* p : {a, b, c}) MemFree(p);
  for (void* p : held) MemFree(p);
}

TEST_F(MemoryManagerPools, CountsFollowAllocAndFree) {
  void* p = MemAlloc(100);
  CBucketBase* pool = MemoryManager_FindPool(p);
  ASSERT_NE(pool, nullptr);
  // The counts are read while p is held, so p is already in the used count. That is why the final
  // values are one less used and one more free than these.
  const int used = pool->UsedCount();
  const int free = pool->FreeCount();
  void* q = MemAlloc(100);
  EXPECT_EQ(pool->UsedCount(), used + 1);
  EXPECT_EQ(pool->FreeCount(), free - 1);
  MemFree(q);
  MemFree(p);
  EXPECT_EQ(pool->UsedCount(), used - 1);
  EXPECT_EQ(pool->FreeCount(), free + 1);
}

// A burst of frees far larger than any stack a thread keeps parks every item (the parking grows
// as it must): the counts stay exact, and the same items serve the next burst with no page added.
TEST_F(MemoryManagerPools, LargeBurstsOfFreesComeBackWholeAndCountExactly) {
  constexpr int kBurst = 20000;
  void* probe = MemAlloc(100);
  CBucketBase* pool = MemoryManager_FindPool(probe);
  ASSERT_NE(pool, nullptr);
  const int used = pool->UsedCount();
  const int free = pool->FreeCount();
  std::vector<void*> first(kBurst);
  for (void*& p : first) p = MemAlloc(100);
  EXPECT_EQ(pool->UsedCount(), used + kBurst);
  // The burst may have added pages, so the free count after it cannot be worked out from the
  // earlier one and is read again as the new base.
  const int freeAfterBurst = pool->FreeCount();
  EXPECT_LE(freeAfterBurst, free + kBurst);
  for (void* p : first) MemFree(p);
  EXPECT_EQ(pool->UsedCount(), used);
  EXPECT_EQ(pool->FreeCount(), freeAfterBurst + kBurst);
  // Page count and item total are fixed here; the second burst must leave both alone, which it can
  // only do by living off items already free.
  const int pages = g_PoolPageTable.count;
  const int total = pool->FreeCount() + pool->UsedCount();
  std::vector<void*> second(kBurst);
  for (void*& p : second) p = MemAlloc(100);
  EXPECT_EQ(g_PoolPageTable.count, pages) << "no page added";
  EXPECT_EQ(pool->FreeCount() + pool->UsedCount(), total);
  // The order in which items come back is not part of the check, so both lists are sorted.
  // Duplicates then sit side by side, and equal lists mean exactly the same set of items.
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(std::adjacent_find(second.begin(), second.end()), second.end()) << "no item handed out twice";
  EXPECT_EQ(first, second) << "the freed items serve the next burst";
  for (void* p : second) MemFree(p);
  MemFree(probe);
  EXPECT_EQ(pool->UsedCount(), used - 1);
}

TEST_F(MemoryManagerPools, ReallocWithinTheItemKeepsIt) {
  struct Case {
    size_t first;
    size_t second;
  };
  // The item's size decides, not the size first asked for: 100 may grow to 128 in place. A size of
  // 0 also keeps the item and does not free it.
  const Case cases[] = {{5, 0}, {5, 3}, {5, 8}, {9, 16}, {100, 128}, {16384, 16384}};
  for (const Case& c : cases) {
    void* p = MemAlloc(c.first);
    EXPECT_EQ(MemRealloc(p, c.second), p) << c.first << " -> " << c.second;
    MemFree(p);
  }
}

TEST_F(MemoryManagerPools, ReallocPastTheItemMovesOnZeroFilled) {
  struct Case {
    size_t first;
    size_t second;
    size_t oldItem;
    size_t newItem;  // 0: a tracked block
  };
  const Case cases[] = {{8, 9, 8, 16}, {16, 17, 16, 32}, {500, 513, 512, 0}, {16384, 16385, 16384, 0}};
  for (const Case& c : cases) {
    auto* p = static_cast<unsigned char*>(MemAlloc(c.first));
    // The whole item is filled, past the size asked for, because a move copies the full old item.
    // For 500 to 513, all 512 bytes carry over and only byte 512 must be zero.
    std::memset(p, 0xC3, c.oldItem);
    auto* q = static_cast<unsigned char*>(MemRealloc(p, c.second));
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    for (size_t i = 0; i < c.oldItem; ++i) ASSERT_EQ(q[i], 0xC3) << c.first << " byte " << i;
    EXPECT_TRUE(AllZero(q + c.oldItem, c.second - c.oldItem));
    CBucketBase* pool = MemoryManager_FindPool(q);
    if (c.newItem == 0) {
      EXPECT_EQ(pool, nullptr);
      EXPECT_TRUE(MemoryManager_IsTracked(q));
    } else {
      ASSERT_NE(pool, nullptr);
      EXPECT_EQ(pool->ItemSize(), c.newItem);
    }
    // The reallocation took over the old item, so only the new block is freed.
    MemFree(q);
  }
}

// A reused item keeps its last user's bytes past the size asked for; a cleared allocation must
// zero them too, since growing within the item later hands them out as they are (slot arrays of
// script objects grow so).
TEST_F(MemoryManagerPools, ClearedItemIsZeroToItsEndSoGrowingInPlaceGivesZeros) {
  struct Case {
    size_t first;
    size_t grown;
    size_t item;
  };
  const Case cases[] = {{5, 8, 8}, {48, 64, 64}, {100, 128, 128}, {300, 512, 512}};
  for (const Case& c : cases) {
    // An item of the same class is dirtied and freed first, so that the cleared allocation gets
    // this very item and has old bytes to wipe.
    auto* used = static_cast<unsigned char*>(MemAlloc(c.item));
    std::memset(used, 0xC3, c.item);
    MemFree(used);
    auto* p = static_cast<unsigned char*>(MemAllocClear(c.first));
    ASSERT_EQ(p, used) << c.first;
    EXPECT_TRUE(AllZero(p, c.item)) << c.first;
    // Only the bytes asked for are written. For 48 grown to 64, bytes 48 to 63 must still be zero
    // from the clearing, as growing in place wipes nothing.
    std::memset(p, 0x5A, c.first);
    auto* q = static_cast<unsigned char*>(MemRealloc(p, c.grown));
    ASSERT_EQ(q, p) << c.first;
    EXPECT_TRUE(AllZero(q + c.first, c.grown - c.first)) << c.first;
    MemFree(q);
  }
}

TEST_F(MemoryManagerPools, EightByteItemGrowsIntoASixteenByteItem) {
  auto* p = static_cast<unsigned char*>(MemAlloc(8));
  std::memcpy(p, "ABCDEFGH", 8);
  auto* q = static_cast<unsigned char*>(MemRealloc(p, 9));
  ASSERT_NE(MemoryManager_FindPool(q), nullptr);
  EXPECT_EQ(MemoryManager_FindPool(q)->ItemSize(), 16u);
  // Although 9 bytes were asked for, all 16 of the new item are compared: the eight copied ones,
  // then zeros to the item's end.
  EXPECT_EQ(std::memcmp(q, "ABCDEFGH\0\0\0\0\0\0\0\0", 16), 0);
  MemFree(q);
}

TEST_F(MemoryManagerPools, AlignedRequestsBypassThePools) {
  // 64 and 128 are both sizes the pools would serve, so it is the aligned request itself that
  // leads to a tracked block.
  void* p = MemoryManager_AllocAligned(64, 128, __FILE__, __LINE__, true);
  EXPECT_EQ(MemoryManager_FindPool(p), nullptr);
  EXPECT_TRUE(MemoryManager_IsTracked(p));
  MemFree(p);
}

TEST_F(MemoryManagerPools, FindPoolIgnoresOtherMemory) {
  static char loaded[32];
  // 2000 lies between the 512 and 16384 classes, which makes this a tracked block even with the
  // pools on.
  void* tracked = MemAlloc(2000);
  EXPECT_EQ(MemoryManager_FindPool(loaded), nullptr);
  EXPECT_EQ(MemoryManager_FindPool(tracked), nullptr);
  EXPECT_EQ(MemoryManager_FindPool(nullptr), nullptr);
  MemFree(tracked);
}

TEST_F(MemoryManagerPools, PageIsFilledAndLinked) {
  void* p = MemAlloc(512);
  CBucketBase* pool = MemoryManager_FindPool(p);
  ASSERT_NE(pool, nullptr);
  const auto* page = static_cast<const unsigned char*>(pool->pageHead);
  CBucketBase* owner;
  // The second pointer-sized word of a page names its pool. It is copied out because the page is
  // seen here as raw bytes.
  std::memcpy(&owner, page + sizeof(void*), sizeof owner);
  EXPECT_EQ(owner, pool);
  // A fresh page hands out its items from the top down, so its lowest item has never been used
  // (earlier tests may have zeroed items at the head of the free list) and still shows the fill.
  const uintptr_t header = reinterpret_cast<uintptr_t>(page) + 2 * sizeof(void*);
  // Rounds the end of the two-pointer header up to the next multiple of 512. With 8-byte pointers,
  // a page at 0x10000 has its header end at 0x10010 and its lowest item at 0x10200.
  const uintptr_t lowest = (header + 511) / 512 * 512;
  const auto* untouched = reinterpret_cast<const unsigned char*>(lowest);
  // The first word of a free item holds the link to the next one, so the fill can only be looked
  // for after it.
  EXPECT_EQ(untouched[sizeof(void*)], 0x78);
  EXPECT_EQ(untouched[511], 0x78);
  MemFree(p);
}

// --- The page table on its own.

TEST(MemoryManagerPageTable, StaysSortedAndGrows) {
  ScopedPools on(true);
  void* p = MemAlloc(8);  // makes sure the table exists
  const int count = g_PoolPageTable.count;
  for (int i = 0; i + 1 < g_PoolPageTable.count; ++i) {
    // Strictly less means the ranges are in order and do not overlap, which a halving search
    // depends on.
    EXPECT_LT(g_PoolPageTable.entries[i].last, g_PoolPageTable.entries[i + 1].first);
  }
  EXPECT_LT(count, g_PoolPageTable.capacity);
  EXPECT_GE(g_PoolPageTable.capacity, 16);
  MemFree(p);
}

TEST(MemoryManagerPageTable, LookupAtPageEdges) {
  ScopedPools on(true);
  void* p = MemAlloc(64);
  CBucketBase* pool = MemoryManager_FindPool(p);
  ASSERT_NE(pool, nullptr);
  const uintptr_t start = reinterpret_cast<uintptr_t>(pool->pageHead);
  // The template arguments must stay those of the pool that serves 64-byte items, or the computed
  // last byte is not the page's.
  const uintptr_t last = start + CBucket<64, 524288, 1>::kPageBlockSize - 1;
  EXPECT_EQ(PoolPageTable_Find(reinterpret_cast<void*>(start + 1)), pool);
  EXPECT_EQ(PoolPageTable_Find(reinterpret_cast<void*>(last)), pool);
  // The next byte may lie in some other pool's page, so the check is only that it is not this
  // pool, not that nothing is found.
  EXPECT_NE(PoolPageTable_Find(reinterpret_cast<void*>(last + 1)), pool);
  MemFree(p);
}

// --- Owner-served pools (flag 0).

using MemberCellPool = CBucket<16, 1048576, 0>;

// One pool shared by the tests that call this, built on first use. Its pages remain between them,
// so a caller cannot assume it is empty.
MemberCellPool& TestPool() {
  static MemberCellPool pool;
  return pool;
}

TEST(MemoryManagerOwnerPool, PageGeometry) {
  // Each page yields one item less than its size divided by the item size: 1048576 / 16 is 65536,
  // leaving 65535.
  EXPECT_EQ(MemberCellPool::kItemsPerPage, 65535u);
  EXPECT_EQ((CBucket<32768, 1048576, 0>::kItemsPerPage), 31u);
  EXPECT_EQ((CBucket<8, 131072, 1>::kItemsPerPage), 16383u);
  EXPECT_EQ((CBucket<16384, 262144, 1>::kItemsPerPage), 15u);
}

TEST(MemoryManagerOwnerPool, ServesItsOwnerOutsideThePageTable) {
  // A pool of its own, so the order of the other tests does not matter; pages are never
  // returned, so a repeated run finds it used.
  static MemberCellPool pool;
  if (pool.pageHead != nullptr) GTEST_SKIP() << "this pool's first page was made by an earlier repeat";
  void* a = pool.Alloc(true);
  void* b = pool.Alloc(false);
  EXPECT_TRUE(AllZero(a, 16));
  EXPECT_EQ(static_cast<char*>(a) - static_cast<char*>(b), 16) << "descending from a fresh page";
  EXPECT_EQ(pool.FreeCount(), 65535 - 2);
  EXPECT_EQ(pool.UsedCount(), 2);
  // A pool with flag 0 does not enter its pages in the table, so only its owner can return an
  // item, through the pool's own Free.
  EXPECT_EQ(MemoryManager_FindPool(a), nullptr);
  EXPECT_TRUE(pool.Validate());
  EXPECT_TRUE(pool.Free(a));
  EXPECT_TRUE(pool.Free(b));
  // b was freed after a, so it heads the free list and is served first.
  EXPECT_EQ(pool.Alloc(false), b);
  EXPECT_TRUE(pool.Free(b));
}

TEST(MemoryManagerOwnerPool, RefusesForeignItems) {
  MemberCellPool& pool = TestPool();
  // Makes sure the pool has a page, so that the refusal is tested against real pages and not
  // against an empty pool.
  if (pool.pageHead == nullptr) pool.Free(pool.Alloc(false));
  // Aligned like a real item, so it is the address outside the pool's pages that gets it refused.
  alignas(16) static unsigned char foreign[32];
  const int used = pool.UsedCount();
  const int free = pool.FreeCount();
  void* head = pool.freeHead;
  EXPECT_FALSE(pool.Free(foreign));
  EXPECT_EQ(pool.UsedCount(), used);
  EXPECT_EQ(pool.FreeCount(), free);
  EXPECT_EQ(pool.freeHead, head);
}

TEST(MemoryManagerOwnerPoolDeathTest, ValidateEndsTheProcessOnACorruptFreeList) {
  // The statement runs in a child process, so neither the broken free list nor the replaced exit
  // hook reaches later tests. The foreign item links on to the old head, leaving a list that can
  // still be walked but has one node outside the pool's pages.
  EXPECT_EXIT(
      {
        MemberCellPool& pool = TestPool();
        pool.Free(pool.Alloc(false));
        alignas(16) static unsigned char foreign[16];
        std::memcpy(foreign, &pool.freeHead, sizeof(void*));
        pool.freeHead = foreign;
        MemoryManager_ExitProcess = [](int code) {
          // The flag and the code go to stderr because the expected pattern is matched against the
          // child's error output.
          std::fprintf(stderr, "flag %d exit %d", g_MemoryErrorFlag, code);
          std::fflush(stderr);
          // The hook must not return into Validate. Its own code, 5, shows that the process ended
          // here and not in some other way.
          std::_Exit(5);
        };
        pool.Validate();
      },
      ::testing::ExitedWithCode(5), "flag 1 exit -1");
}

}  // namespace memory_manager_pools_test
