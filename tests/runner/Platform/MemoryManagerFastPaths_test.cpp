// The page map in front of the halving search, and the allocator under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "runner/Platform/CBucket.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"

namespace memory_manager_fast_paths_test {

// Every listed page answers the same through the map as through the halving search, at its
// edges and just outside them.
TEST(MemoryManagerPageMap, AgreesWithTheHalvingSearch) {
  ScopedPools on(true);
  std::vector<void*> held;
  // Several pages of the largest class, one at least of every other.
  for (int i = 0; i < 40; ++i) held.push_back(MemAlloc(16384));
  for (size_t size : {1u, 16u, 32u, 64u, 128u, 256u, 512u}) held.push_back(MemAlloc(size));
  ASSERT_TRUE(g_PoolPageMapComplete);
  ASSERT_GE(g_PoolPageTable.count, 10);
  for (int i = 0; i < g_PoolPageTable.count; ++i) {
    const PoolPageEntry e = g_PoolPageTable.entries[i];
    for (uintptr_t a : {e.first - 1, e.first, e.first + 1, e.first + 16, (e.first + e.last) / 2, e.last - 1, e.last,
                        e.last + 1, e.last + (uintptr_t{1} << 17)}) {
      const void* p = reinterpret_cast<const void*>(a);
      EXPECT_EQ(PoolPageMap_Find(p), PoolPageTable_Find(p)) << std::hex << a << " page " << e.first;
    }
    EXPECT_NE(PoolPageMap_Find(reinterpret_cast<const void*>(e.last)), nullptr);
    EXPECT_EQ(PoolPageMap_Find(reinterpret_cast<const void*>(e.first)), PoolPageTable_Find(reinterpret_cast<const void*>(e.first)));
  }
  static char loaded[64];
  EXPECT_EQ(PoolPageMap_Find(loaded), nullptr);
  EXPECT_EQ(PoolPageMap_Find(nullptr), nullptr);
  for (void* p : held) MemFree(p);
}

// A free learns the size class from the map alone: for an item of every class the map names its
// pool's class, and a pointer inside an item (not its start) is refused, leaving every count.
TEST(MemoryManagerPageMap, NamesEachItemsSizeClassAndRefusesInnerPointers) {
  ScopedPools on(true);
  for (size_t size : {1u, 16u, 32u, 64u, 128u, 256u, 512u, 16384u}) {
    void* p = MemAlloc(size);
    CBucketBase* pool = MemoryManager_FindPool(p);
    ASSERT_NE(pool, nullptr) << size;
    ASSERT_TRUE(PoolPageMap_IsComplete());
    EXPECT_EQ(PoolPageMap_SizeClassInMap(p), pool->sizeClass) << size;
    EXPECT_EQ(PoolPageMap_FindInMap(p), pool) << size;
    const int used = pool->UsedCount();
    const int free = pool->FreeCount();
    for (size_t inside : {size_t{1}, pool->ItemSize() / 2, pool->ItemSize() - 1}) {
      if (inside == 0) continue;
      MemFree(static_cast<char*>(p) + inside);
      EXPECT_EQ(pool->UsedCount(), used) << size << " +" << inside;
      EXPECT_EQ(pool->FreeCount(), free) << size << " +" << inside;
    }
    MemFree(p);
    EXPECT_EQ(pool->UsedCount(), used - 1) << size;
  }
  static char outside[64];
  EXPECT_EQ(PoolPageMap_SizeClassInMap(outside), -1);
  EXPECT_EQ(PoolPageMap_SizeClassInMap(nullptr), -1);
}

// With four threads taking and returning items through their own caches (and growing some in
// place or onward), every count comes back once they have ended.
TEST(MemoryManagerLockContention, PoolCountsStayExactUnderContention) {
  ScopedPools on(true);
  void* probe = MemAlloc(48);
  CBucketBase* pool = MemoryManager_FindPool(probe);
  ASSERT_NE(pool, nullptr);
  const int used = pool->UsedCount();
  const int free = pool->FreeCount();
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&bad, t] {
      std::vector<unsigned char*> held;
      for (int i = 0; i < 5000; ++i) {
        auto* p = static_cast<unsigned char*>(MemAlloc(40));
        p[0] = static_cast<unsigned char>(t);
        if (i % 7 == 0) p = static_cast<unsigned char*>(MemRealloc(p, (i % 14 == 0) ? 64 : 100));
        held.push_back(p);
        if (held.size() > 20) {
          if (held.front()[0] != t) ++bad;
          MemFree(held.front());
          held.erase(held.begin());
        }
      }
      for (auto* p : held) MemFree(p);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(pool->UsedCount(), used);
  EXPECT_EQ(pool->FreeCount() + pool->UsedCount(), free + used) << "no item lost or doubled";
  MemFree(probe);
}

// A thread that holds the global lock keeps others out however long it holds it.
TEST(MemoryManagerLockContention, GlobalLockHeldAcrossASleep) {
  std::atomic<bool> entered{false};
  MemoryManager_Lock();
  std::thread other([&entered] {
    MemoryManager_Lock();
    entered = true;
    MemoryManager_Unlock();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  MemoryManager_Unlock();
  other.join();
  EXPECT_TRUE(entered.load());
}

}  // namespace memory_manager_fast_paths_test
