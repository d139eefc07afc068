// Random sequences of allocations, reallocations and frees against a model of what each block
// holds, with the pools on and off: contents survive every move, growth past a block's capacity
// is zero-filled, a block large enough is never moved, and the tracked total and the tracked test
// follow the tracked blocks only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"

namespace memory_manager_random_test {

struct Block {
  uint8_t* p;
  size_t capacity;       // what a reallocation may grow into in place
  bool tracked;
  std::vector<int> bytes;  // per byte: the value written, or -1 when unknown
};

size_t PoolItemSize(size_t size) {
  if (size == 16384) return 16384;
  if (size == 0 || size > 512) return 0;
  size_t item = 8;
  while (item < size) item *= 2;
  return item;
}

size_t RandomSize(std::mt19937& random) {
  static const size_t kEdges[] = {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 255,
                                  256, 257, 511, 512, 513, 4096, 16383, 16384, 16385, 40000};
  if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
    return std::uniform_int_distribution<size_t>(1, 20000)(random);
  }
  return kEdges[std::uniform_int_distribution<size_t>(0, std::size(kEdges) - 1)(random)];
}

class MemoryManagerRandomTest : public ::testing::TestWithParam<bool> {
 protected:
  void Fill(Block& b, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      const auto v = static_cast<uint8_t>(random_());
      b.p[i] = v;
      b.bytes[i] = v;
    }
  }

  void Check(const Block& b, const std::string& where) {
    for (size_t i = 0; i < b.bytes.size(); ++i) {
      if (b.bytes[i] >= 0) {
        ASSERT_EQ(b.p[i], b.bytes[i]) << where << " byte " << i << " of " << b.bytes.size();
      }
    }
    ASSERT_EQ(MemoryManager_IsTracked(b.p), b.tracked) << where;
    if (!b.tracked) {
      ASSERT_EQ(reinterpret_cast<uintptr_t>(b.p) % b.capacity, 0u) << where;
    }
  }

  // What the manager should have made of a request of `size` bytes at p.
  Block Describe(void* p, size_t size, bool clear) {
    const size_t item = GetParam() ? PoolItemSize(size) : 0;
    return Block{static_cast<uint8_t*>(p), item != 0 ? item : size, item == 0, std::vector<int>(size, clear ? 0 : -1)};
  }
  Block Make(size_t size, bool clear) { return Describe(MemoryManager_Alloc(size, __FILE__, __LINE__, clear), size, clear); }

  std::mt19937 random_{GetParam() ? 77u : 78u};
};

TEST_P(MemoryManagerRandomTest, BlocksKeepWhatTheyHoldThroughEveryChange) {
  ScopedPools pools(GetParam());
  const size_t trackedBefore = MemoryManager_TrackedTotal();
  std::vector<Block> live;
  size_t trackedBytes = 0;
  for (int step = 0; step < 6000; ++step) {
    const std::string where = "step " + std::to_string(step);
    const int op = live.empty() ? 0 : std::uniform_int_distribution<int>(0, 9)(random_);
    if (op <= 3) {
      const size_t size = RandomSize(random_);
      Block b = Make(size, op == 1);
      ASSERT_NE(b.p, nullptr) << where;
      if (op != 1) Fill(b, 0, size);
      if (b.tracked) trackedBytes += size;
      live.push_back(std::move(b));
    } else if (op <= 6) {
      Block& b = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(random_)];
      ASSERT_NO_FATAL_FAILURE(Check(b, where));
      const size_t size = std::uniform_int_distribution<int>(0, 1)(random_) ? RandomSize(random_)
                                                                            : b.bytes.size() + 1;
      auto* grown = static_cast<uint8_t*>(MemoryManager_Realloc(b.p, size, __FILE__, __LINE__));
      ASSERT_NE(grown, nullptr) << where;
      if (size <= b.capacity) {
        ASSERT_EQ(grown, b.p) << where << ": a block large enough moved";
        // Growing inside the capacity: bytes past what was asked before are as they were.
        if (size > b.bytes.size()) b.bytes.resize(size, -1);
      } else {
        // Moved: the old capacity's bytes copied, the rest zero.
        const size_t oldCapacity = b.capacity;
        if (b.tracked) trackedBytes -= b.bytes.size();
        Block moved = Describe(grown, size, true);
        for (size_t i = 0; i < size; ++i) {
          moved.bytes[i] = i < b.bytes.size() ? b.bytes[i] : (i < oldCapacity ? -1 : 0);
        }
        if (moved.tracked) trackedBytes += size;
        b = std::move(moved);
      }
      ASSERT_NO_FATAL_FAILURE(Check(b, where + " after reallocating to " + std::to_string(size)));
      Fill(b, 0, std::min<size_t>(b.bytes.size(), 24));
    } else {
      const size_t at = std::uniform_int_distribution<size_t>(0, live.size() - 1)(random_);
      ASSERT_NO_FATAL_FAILURE(Check(live[at], where));
      if (live[at].tracked) trackedBytes -= live[at].bytes.size();
      MemoryManager_Free(live[at].p);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(MemoryManager_TrackedTotal() - trackedBefore, trackedBytes) << where;
  }
  for (Block& b : live) {
    ASSERT_NO_FATAL_FAILURE(Check(b, "end"));
    MemoryManager_Free(b.p);
  }
  EXPECT_EQ(MemoryManager_TrackedTotal(), trackedBefore);
}

INSTANTIATE_TEST_SUITE_P(Pools, MemoryManagerRandomTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace memory_manager_random_test
