// The pools with several threads: items cross from one thread to another, threads end holding
// items in their caches, and every pool count comes back exact.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "runner/Platform/CBucket.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"

namespace memory_manager_threads_test {

struct PoolCounts {
  int used;
  int free;
};

PoolCounts CountsOf(const CBucketBase* pool) { return {pool->UsedCount(), pool->FreeCount()}; }

// Items per page of the size classes 8, 16, 32, 64, 128, 256, 512 and 16384.
constexpr size_t kClassSizes[] = {8, 16, 32, 64, 128, 256, 512, 16384};
constexpr size_t kItemsPerPage[] = {
    CBucket<8, 131072, 1>::kItemsPerPage,   CBucket<16, 262144, 1>::kItemsPerPage,
    CBucket<32, 262144, 1>::kItemsPerPage,  CBucket<64, 524288, 1>::kItemsPerPage,
    CBucket<128, 524288, 1>::kItemsPerPage, CBucket<256, 1048576, 1>::kItemsPerPage,
    CBucket<512, 2097152, 1>::kItemsPerPage, CBucket<16384, 262144, 1>::kItemsPerPage};

size_t ItemsPerPage(size_t itemSize) {
  for (size_t i = 0; i < std::size(kClassSizes); ++i) {
    if (kClassSizes[i] == itemSize) return kItemsPerPage[i];
  }
  return 0;
}

// Everything taken was given back: the items in use are as before, and the pool grew, if at
// all, by whole pages of free items.
void ExpectAllBack(const CBucketBase* pool, const PoolCounts& before, const PoolCounts& after) {
  EXPECT_EQ(after.used, before.used) << pool->ItemSize();
  const int grown = (after.used + after.free) - (before.used + before.free);
  EXPECT_GE(grown, 0) << pool->ItemSize();
  EXPECT_EQ(static_cast<size_t>(grown) % ItemsPerPage(pool->ItemSize()), 0u)
      << pool->ItemSize() << ": no item lost or doubled";
}

// The pool serving `size`, found through an item of it.
CBucketBase* PoolFor(size_t size) {
  void* probe = MemAlloc(size);
  CBucketBase* pool = MemoryManager_FindPool(probe);
  MemFree(probe);
  return pool;
}

// Each item carries its own address and a stamp: an item handed out twice while live, or
// written after it was freed, no longer matches.
void Stamp(void* item, uint32_t stamp) {
  const uintptr_t self = reinterpret_cast<uintptr_t>(item);
  std::memcpy(item, &self, sizeof self);
  std::memcpy(static_cast<char*>(item) + sizeof self, &stamp, sizeof stamp);
}

bool StampHolds(const void* item, uint32_t stamp) {
  uintptr_t self;
  uint32_t seen;
  std::memcpy(&self, item, sizeof self);
  std::memcpy(&seen, static_cast<const char*>(item) + sizeof self, sizeof seen);
  return self == reinterpret_cast<uintptr_t>(item) && seen == stamp;
}

// Producers allocate, consumers free: every item is freed by a thread that did not take it,
// so the producers' caches keep emptying and the consumers' keep overflowing.
TEST(MemoryManagerThreads, ItemsFreedByAnotherThreadKeepTheCountsExact) {
  ScopedPools on(true);
  CBucketBase* pool = PoolFor(48);
  ASSERT_NE(pool, nullptr);
  const PoolCounts before = CountsOf(pool);

  constexpr int kPairs = 2;
  constexpr int kItems = 20000;
  std::mutex mutex;
  std::vector<std::vector<void*>> queues(kPairs);
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kPairs; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kItems; ++i) {
        void* item = MemAlloc(48);
        Stamp(item, static_cast<uint32_t>(t * kItems + i));
        std::lock_guard<std::mutex> lock(mutex);
        queues[t].push_back(item);
      }
    });
    threads.emplace_back([&, t] {
      int freed = 0;
      uint32_t next = static_cast<uint32_t>(t * kItems);
      while (freed < kItems) {
        std::vector<void*> batch;
        {
          std::lock_guard<std::mutex> lock(mutex);
          batch.swap(queues[t]);
        }
        for (void* item : batch) {
          if (!StampHolds(item, next++)) ++bad;
          MemFree(item);
          ++freed;
        }
        if (batch.empty()) std::this_thread::yield();
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  ExpectAllBack(pool, before, CountsOf(pool));
}

// A thread that only frees starts its cache on the first free and still gives it back.
TEST(MemoryManagerThreads, AThreadThatOnlyFreesGivesItsCacheBack) {
  ScopedPools on(true);
  CBucketBase* pool = PoolFor(200);
  ASSERT_NE(pool, nullptr);
  std::vector<void*> items;
  for (int i = 0; i < 500; ++i) items.push_back(MemAlloc(200));
  const PoolCounts held = CountsOf(pool);
  std::thread([&items] {
    for (void* item : items) MemFree(item);
  }).join();
  const PoolCounts after = CountsOf(pool);
  EXPECT_EQ(after.used, held.used - 500);
  EXPECT_EQ(after.free, held.free + 500);
}

// The items a thread still caches when it ends go back, whatever their size class.
TEST(MemoryManagerThreads, EndingThreadsGiveBackEveryClass) {
  ScopedPools on(true);
  std::vector<CBucketBase*> pools;
  std::vector<PoolCounts> before;
  for (size_t size : kClassSizes) {
    pools.push_back(PoolFor(size));
    ASSERT_NE(pools.back(), nullptr) << size;
    before.push_back(CountsOf(pools.back()));
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([] {
      for (int round = 0; round < 50; ++round) {
        std::vector<void*> held;
        for (size_t size : kClassSizes) {
          for (int i = 0; i < 7; ++i) held.push_back(MemAlloc(size));
        }
        for (void* p : held) MemFree(p);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (size_t i = 0; i < pools.size(); ++i) ExpectAllBack(pools[i], before[i], CountsOf(pools[i]));
  // Every free item of the largest class (few to a page) can be taken without a new page:
  // none is stranded with an ended thread.
  CBucketBase* largest = pools.back();
  const void* page = largest->pageHead;
  const int free = largest->FreeCount();
  std::vector<void*> taken;
  for (int i = 0; i < free; ++i) taken.push_back(MemAlloc(16384));
  EXPECT_EQ(largest->pageHead, page);
  EXPECT_EQ(largest->FreeCount(), 0);
  for (void* p : taken) MemFree(p);
}

// Destructors of a thread's own objects may run after its cache went back: their frees still
// reach the pools, and the items can be taken again.
struct FreesAtThreadExit {
  std::vector<void*> items;
  ~FreesAtThreadExit() {
    for (void* p : items) MemFree(p);
  }
};

TEST(MemoryManagerThreads, FreesAfterTheCacheWentBackReachThePool) {
  ScopedPools on(true);
  CBucketBase* pool = PoolFor(24);
  ASSERT_NE(pool, nullptr);
  const PoolCounts before = CountsOf(pool);
  std::thread([] {
    // Made before the thread's first allocation, so destroyed after the cache is given back.
    thread_local FreesAtThreadExit late;
    for (int i = 0; i < 300; ++i) late.items.push_back(MemAlloc(24));
  }).join();
  ExpectAllBack(pool, before, CountsOf(pool));
  std::vector<void*> again;
  for (int i = 0; i < 300; ++i) {
    again.push_back(MemAlloc(24));
    EXPECT_EQ(MemoryManager_FindPool(again.back()), pool);
  }
  for (void* p : again) MemFree(p);
}

// Tracked blocks and pool items from several threads at once, with growth across classes.
TEST(MemoryManagerThreads, MixedSizesAcrossThreadsLoseNothing) {
  ScopedPools on(true);
  const size_t tracked = MemoryManager_TrackedTotal();
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&bad, t] {
      uint32_t seed = 77u + static_cast<uint32_t>(t);
      std::vector<std::pair<void*, uint32_t>> held;
      for (int i = 0; i < 6000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const size_t size = 16 + (seed >> 8) % 1200;
        void* p = MemAlloc(size);
        Stamp(p, seed);
        if (i % 5 == 0) {
          p = MemRealloc(p, size + 600);
          Stamp(p, seed);
        }
        held.emplace_back(p, seed);
        if (held.size() > 40) {
          const size_t at = (seed >> 4) % held.size();
          if (!StampHolds(held[at].first, held[at].second)) ++bad;
          MemFree(held[at].first);
          held[at] = held.back();
          held.pop_back();
        }
      }
      for (auto& [p, stamp] : held) {
        if (!StampHolds(p, stamp)) ++bad;
        MemFree(p);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(MemoryManager_TrackedTotal(), tracked);
}

}  // namespace memory_manager_threads_test
