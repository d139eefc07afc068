// Tracked blocks, reallocation, aligned blocks, failure paths and the locks.
#include "runner/Platform/MemoryManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "runner/Platform/MemoryTestSupport.h"

namespace memory_manager_test {

// Compares byte by byte, so a failing caller learns only that some byte was set, not which one.
// With n of 0 the loop never runs and the answer is true.
bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

// The offset may be negative: tests use it to read the words in front of a block, for example -24
// for the first magic word. memcpy keeps the read valid whatever the alignment or declared type of
// the memory.
uint32_t WordAt(const void* p, ptrdiff_t offset) {
  uint32_t w;
  std::memcpy(&w, static_cast<const char*>(p) + offset, sizeof w);
  return w;
}

// Tracked blocks are the same with the pools on or off; these tests run with them off.
class MemoryManagerTracked : public ::testing::Test {
 protected:
  // Declared first, so restored last: members are destroyed in reverse order, and the pools stay
  // off until the handler and the console capture are gone.
  ScopedPools pools_{false};
  ConsoleCapture consoles_;
  ScopedFailureHandler failures_;
};

// Zero bytes is an answer of its own, not a failure: null comes back with or without clearing, and
// the handler must hear nothing. The fixture empties the report list before each test, so an empty
// list here means these three calls were silent.
TEST_F(MemoryManagerTracked, ZeroSizeGivesNullWithoutReport) {
  EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, true), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(0, 128, __FILE__, __LINE__, true), nullptr);
  EXPECT_TRUE(ScopedFailureHandler::reports().empty());
}

// Offsets are counted back from the pointer the caller gets, so the header takes at least the 32
// bytes in front of it. The size word at -28 holds the requested 100, not a rounded figure. With
// the pools off, no pool may claim the block.
TEST_F(MemoryManagerTracked, HeaderHoldsSizeAndMagicWords) {
  void* p = MemAlloc(100);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(WordAt(p, -32), 0u);
  EXPECT_EQ(WordAt(p, -28), 100u);
  EXPECT_EQ(WordAt(p, -24), 0xDEADC0DEu);
  EXPECT_EQ(WordAt(p, -20), 0xBAADB00Bu);
  EXPECT_TRUE(MemoryManager_IsTracked(p));
  EXPECT_EQ(MemoryManager_FindPool(p), nullptr);
  MemFree(p);
}

TEST_F(MemoryManagerTracked, ClearZeroesTheBlock) {
  auto* p = static_cast<unsigned char*>(MemAllocClear(3000));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(AllZero(p, 3000));
  MemFree(p);
}

// The total counts requested bytes only, without headers: 1000 + 24 adds exactly 1024. Even the
// 24-byte block counts here, because the pools are off.
TEST_F(MemoryManagerTracked, TotalFollowsTrackedBlocks) {
  const size_t before = MemoryManager_TrackedTotal();
  void* a = MemAlloc(1000);
  void* b = MemAlloc(24);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before + 1024);
  MemFree(a);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before + 24);
  MemFree(b);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

// One line carries the total in decimal and in hexadecimal padded to eight digits. Were nothing
// else tracked, 0x1234 would give "4660(0x00001234)". The expected text is built from the earlier
// total plus the size, since the block is already freed by then.
TEST_F(MemoryManagerTracked, DumpTotalWritesTheTotalTwice) {
  const size_t before = MemoryManager_TrackedTotal();
  void* p = MemAlloc(0x1234);
  MemoryManager_DumpTotal();
  MemFree(p);
  char expected[128];
  std::snprintf(expected, sizeof expected, "Total memory used = %ld(0x%08lx) bytes\n",
                static_cast<long>(before + 0x1234), static_cast<unsigned long>(before + 0x1234));
  EXPECT_THAT(consoles_.MainConsoleCapture().Outputs(), ::testing::ElementsAre(expected));
}

// A null console must make the dump return without writing. The capture object still exists, so
// its output list can show that nothing arrived by another way.
TEST_F(MemoryManagerTracked, DumpTotalWithoutConsoleIsQuiet) {
  MainConsole = nullptr;
  MemoryManager_DumpTotal();
  EXPECT_TRUE(consoles_.MainConsoleCapture().Outputs().empty());
}

// The smallest size in the table, 0xFFFFFFDF, is the one that reaches 0xFFFFFFFF once 32 header
// bytes are added. The largest ones test wrap-around: SIZE_MAX + 32 would come out as 31 and
// SIZE_MAX - 31 + 32 as 0, so a limit check made after the addition would let them through. The
// leading "1:" in each text is the kind passed to the handler.
TEST_F(MemoryManagerTracked, OversizedRequestIsReportedAndGivesNull) {
  struct Case {
    size_t size;
    const char* text;
  };
  // Refused before the general heap is asked: none of these is ever allocated.
  const Case cases[] = {
      {0xFFFFFFDFu, "1:Memory allocation failed: Attempting to allocate 4294967263 bytes\n"},
      {0xFFFFFFFFu, "1:Memory allocation failed: Attempting to allocate 4294967295 bytes\n"},
      {size_t{1} << 32, "1:Memory allocation failed: Attempting to allocate 4294967296 bytes\n"},
      {size_t{5} << 30, "1:Memory allocation failed: Attempting to allocate 5368709120 bytes\n"},
      {SIZE_MAX, "1:Memory allocation failed: Attempting to allocate 18446744073709551615 bytes\n"},
      {SIZE_MAX - 31, "1:Memory allocation failed: Attempting to allocate 18446744073709551584 bytes\n"},
      {static_cast<size_t>(PTRDIFF_MAX),
       "1:Memory allocation failed: Attempting to allocate 9223372036854775807 bytes\n"},
  };
  for (const Case& c : cases) {
    // The report list is static and outlives each pass of the loop. Without this, the second case
    // would find two reports where ElementsAre accepts exactly one.
    ScopedFailureHandler::reports().clear();
    EXPECT_EQ(MemoryManager_Alloc(c.size, __FILE__, __LINE__, true), nullptr);
    EXPECT_THAT(ScopedFailureHandler::reports(), ::testing::ElementsAre(c.text)) << c.size;
  }
}

TEST_F(MemoryManagerTracked, OversizedRequestWithoutHandlerGivesNull) {
  // The allocator has to test the pointer before calling it. The fixture's failures_ member puts
  // the earlier handler back when the test ends.
  MemoryManager_FailureHandler = nullptr;
  EXPECT_EQ(MemAlloc(SIZE_MAX), nullptr);
}

TEST_F(MemoryManagerTracked, FreeNullDoesNothing) {
  const size_t before = MemoryManager_TrackedTotal();
  MemFree(nullptr);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

TEST_F(MemoryManagerTracked, FreeOfAGeneralHeapBlockGoesToTheGeneralHeap) {
  // The leak checker fails this test if the block is not released.
  void* p = std::malloc(48);
  ASSERT_NE(p, nullptr);
  // Read after the malloc and compared after the free: memory from the general heap must not be
  // subtracted from a total it was never added to.
  const size_t before = MemoryManager_TrackedTotal();
  EXPECT_FALSE(MemoryManager_IsTracked(p));
  MemFree(p);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

TEST_F(MemoryManagerTracked, ForgedHeaderIsNotTaken) {
  // Magic words alone never make a block ours: the manager keeps its own record.
  auto* buffer = static_cast<unsigned char*>(std::malloc(64));
  ASSERT_NE(buffer, nullptr);
  std::memset(buffer, 0, 64);
  const uint32_t m1 = 0xDEADC0DEu;
  const uint32_t m2 = 0xBAADB00Bu;
  // The candidate pointer is buffer + 32, so bytes 8 and 12 are its offsets -24 and -20, just
  // where a real header keeps the two magic words.
  std::memcpy(buffer + 8, &m1, 4);
  std::memcpy(buffer + 12, &m2, 4);
  EXPECT_FALSE(MemoryManager_IsTracked(buffer + 32));
  EXPECT_EQ(MemRealloc(buffer + 32, 64), nullptr);
  EXPECT_THAT(consoles_.DebugConsoleCapture().Outputs(),
              ::testing::ElementsAre("Why are we reallocing a block that we didn't alloc?!\n"));
  // The refused realloc took no ownership, so the test still has to release the buffer, by its
  // true start.
  std::free(buffer);
}

TEST_F(MemoryManagerTracked, IsTrackedTable) {
  static const char kLoadedData[64] = "names of the loaded game data";
  void* tracked = MemAlloc(700);
  void* aligned = MemoryManager_AllocAligned(300, 128, __FILE__, __LINE__, false);
  std::vector<char> heap(64);
  struct Case {
    const void* p;
    bool expected;
    const char* what;
  };
  // Only the exact pointer handed out counts as tracked, so 8 bytes into a live block is already
  // false. The foreign pointers differ in what lies before them: the ones at +40 and +32 have
  // readable bytes in front, while the start of the array has none that belong to it.
  const Case cases[] = {
      {tracked, true, "tracked block"},
      {aligned, true, "aligned block"},
      {static_cast<char*>(tracked) + 8, false, "inside a tracked block"},
      {kLoadedData + 40, false, "loaded data"},
      {kLoadedData, false, "start of loaded data"},
      {heap.data() + 32, false, "other heap memory"},
      {nullptr, false, "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(MemoryManager_IsTracked(c.p), c.expected) << c.what;
  MemFree(tracked);
  MemFree(aligned);
  // Freeing must also drop the manager's record, or a later block of another owner at this address
  // would be taken for a tracked one.
  EXPECT_FALSE(MemoryManager_IsTracked(tracked));
}

// Growing from null acts as a cleared allocation: there are no old bytes to copy, so all n bytes
// must read as zero. The sizes run from a single byte to 20000.
TEST_F(MemoryManagerTracked, ReallocOfNullGivesAZeroedBlock) {
  for (size_t n : {1u, 9u, 600u, 16384u, 20000u}) {
    auto* p = static_cast<unsigned char*>(MemRealloc(nullptr, n));
    ASSERT_NE(p, nullptr) << n;
    EXPECT_TRUE(AllZero(p, n)) << n;
    MemFree(p);
  }
}

// A request at or below the current size returns the same pointer and gives nothing back. That
// includes 0, which does not free the block as some C libraries do, so the caller still has to
// free it.
TEST_F(MemoryManagerTracked, ReallocNotAboveCapacityKeepsTheBlock) {
  struct Case {
    size_t first;
    size_t second;
  };
  const Case cases[] = {{600, 0}, {600, 1}, {600, 599}, {600, 600}, {20000, 513}};
  for (const Case& c : cases) {
    void* p = MemAlloc(c.first);
    std::memset(p, 0x5A, c.first);
    EXPECT_EQ(MemRealloc(p, c.second), p) << c.first << " -> " << c.second;
    // Looks at the last byte of the first size, not the second: after 600 -> 1, byte 599 must
    // still hold 0x5A.
    EXPECT_EQ(static_cast<unsigned char*>(p)[c.first - 1], 0x5A);
    MemFree(p);
  }
}

// Growth moves the old bytes and clears the rest: from 600 to 2000, bytes 0 to 599 keep 0xA5 and
// the 1400 after them are zero. The total rises by 2000, not 2600, which shows that the old block
// was released.
TEST_F(MemoryManagerTracked, ReallocGrowthCopiesAndZeroFills) {
  const size_t before = MemoryManager_TrackedTotal();
  auto* p = static_cast<unsigned char*>(MemAlloc(600));
  std::memset(p, 0xA5, 600);
  auto* q = static_cast<unsigned char*>(MemRealloc(p, 2000));
  ASSERT_NE(q, nullptr);
  for (size_t i = 0; i < 600; ++i) ASSERT_EQ(q[i], 0xA5) << i;
  EXPECT_TRUE(AllZero(q + 600, 1400));
  EXPECT_EQ(MemoryManager_TrackedTotal(), before + 2000);
  void* r = q;
  // The call stores the new pointer through &r and also returns it. The assertion takes r by
  // reference, so it compares with the value stored by the call and not with the old one.
  EXPECT_EQ(MemoryManager_ReallocInPlace(&r, 4000, __FILE__, __LINE__), r);
  EXPECT_NE(r, nullptr);
  EXPECT_TRUE(AllZero(static_cast<unsigned char*>(r) + 2000, 2000));
  MemFree(r);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

// A null result does not mean that the block is gone. The caller keeps the old pointer with its
// contents, its record and its 600 bytes in the total, and must still free it. Each failed attempt
// gives exactly one report.
TEST_F(MemoryManagerTracked, FailedGrowthLeavesTheBlockValid) {
  for (size_t size : {size_t{0xFFFFFFDFu}, size_t{3} << 31, SIZE_MAX}) {
    ScopedFailureHandler::reports().clear();
    const size_t before = MemoryManager_TrackedTotal();
    auto* p = static_cast<unsigned char*>(MemAlloc(600));
    p[0] = 7;
    EXPECT_EQ(MemRealloc(p, size), nullptr) << size;
    EXPECT_EQ(ScopedFailureHandler::reports().size(), 1u) << size;
    EXPECT_EQ(p[0], 7);
    EXPECT_TRUE(MemoryManager_IsTracked(p));
    EXPECT_EQ(MemoryManager_TrackedTotal(), before + 600) << size;
    MemFree(p);
  }
}

TEST_F(MemoryManagerTracked, ReallocOfAForeignBlockIsRefused) {
  void* p = std::malloc(32);
  EXPECT_EQ(MemRealloc(p, 64), nullptr);
  EXPECT_THAT(consoles_.DebugConsoleCapture().Outputs(),
              ::testing::ElementsAre("Why are we reallocing a block that we didn't alloc?!\n"));
  // Repeats the refusal with nowhere to write the message: the result must still be null, and p
  // stays with the test, which frees it below.
  DebugConsole = nullptr;
  EXPECT_EQ(MemRealloc(p, 64), nullptr);
  std::free(p);
}

// Covers alignments below, at and above what an ordinary block may already have, each with small
// and large sizes, and checks that freeing through the aligned pointer takes the whole raw block
// off the total.
TEST_F(MemoryManagerTracked, AlignedBlocks) {
  const size_t before = MemoryManager_TrackedTotal();
  for (size_t alignment : {1u, 8u, 16u, 32u, 64u, 128u, 4096u}) {
    for (size_t size : {1u, 8u, 300u, 16384u}) {
      auto* p = static_cast<unsigned char*>(MemoryManager_AllocAligned(size, alignment, __FILE__, __LINE__, true));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << alignment;
      EXPECT_TRUE(AllZero(p, size));
      EXPECT_TRUE(MemoryManager_IsTracked(p));
      // The raw block is asked for with room to shift the start, and that room is counted: 300
      // bytes at alignment 128 add 427. Alignment 1 adds nothing extra.
      EXPECT_EQ(MemoryManager_TrackedTotal(), before + size + alignment - 1);
      // Whether the start had to be shifted depends on the address the heap gave, so both layouts
      // are accepted. The top bit of the word just in front tells them apart: set for a marker,
      // clear for an ordinary header.
      if (WordAt(p, -4) & 0x80000000u) {
        // Cut from inside its raw block: the marker sits in front.
        EXPECT_EQ(WordAt(p, -8), 0x1234ABCDu);
      } else {
        EXPECT_EQ(WordAt(p, -24), 0xDEADC0DEu);
      }
      MemFree(p);
      EXPECT_EQ(MemoryManager_TrackedTotal(), before);
    }
  }
}

// The low 31 bits of the marker are the distance back to the raw block. A marker of 0x80000FE0,
// for instance, would put the raw block 4064 bytes before p, and that address must carry the
// ordinary header and be tracked in its own right.
TEST_F(MemoryManagerTracked, AlignedMarkerLeadsToTheRawBlock) {
  auto* p = static_cast<unsigned char*>(MemoryManager_AllocAligned(256, 4096, __FILE__, __LINE__, false));
  ASSERT_NE(p, nullptr);
  const uint32_t marker = WordAt(p, -4);
  if (marker & 0x80000000u) {
    const unsigned char* raw = p - (marker & 0x7FFFFFFFu);
    EXPECT_TRUE(MemoryManager_IsTracked(raw));
    EXPECT_EQ(WordAt(raw, -24), 0xDEADC0DEu);
  }
  MemFree(p);
}

// Alignment 48 is refused because it is not a power of two. SIZE_MAX - 8 plus 127 would wrap round
// to 118, so the sum has to be checked before it is used. Unlike oversized plain requests, these
// refusals make no report.
TEST_F(MemoryManagerTracked, AlignedRequestsThatCannotBeMetGiveNull) {
  EXPECT_EQ(MemoryManager_AllocAligned(64, 48, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(SIZE_MAX - 8, 128, __FILE__, __LINE__, false), nullptr);
  // The raw block of size + 127 bytes would reach the tracked limit.
  EXPECT_EQ(MemoryManager_AllocAligned(0xFFFFFFDFu - 127, 128, __FILE__, __LINE__, false), nullptr);
  EXPECT_EQ(MemoryManager_AllocAligned(size_t{1} << 32, 16, __FILE__, __LINE__, false), nullptr);
  EXPECT_TRUE(ScopedFailureHandler::reports().empty());
}

TEST_F(MemoryManagerTracked, AlignedBlockGrowsIntoAnOrdinaryBlock) {
  auto* p = static_cast<unsigned char*>(MemoryManager_AllocAligned(100, 128, __FILE__, __LINE__, false));
  std::memset(p, 0x11, 100);
  EXPECT_EQ(MemRealloc(p, 100), p);
  auto* q = static_cast<unsigned char*>(MemRealloc(p, 5000));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q[99], 0x11);
  // The raw block behind the aligned one has 100 + 127 = 227 bytes, and the test never set those
  // from 100 to 226. Only the bytes from 227 on are required to be zero.
  EXPECT_TRUE(AllZero(q + 227, 5000 - 227));
  MemFree(q);
}

// Runs body on its own thread and reports whether it ended within the limit. A lock that is
// not recursive, or not released, hangs the body: the test then fails at once instead of
// waiting for the test runner's time-out. The hung thread is left behind; the process ends soon.
bool EndsWithin(std::chrono::seconds limit, std::function<void()> body) {
  // Shared ownership keeps the promise alive for a body that ends after the limit, when this
  // function has already returned. For the same reason a body must own, not borrow, whatever it
  // uses.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> ended = done->get_future();
  std::thread([done, body = std::move(body)] {
    body();
    done->set_value();
  }).detach();
  // A future taken from a promise does not wait in its destructor, as one from std::async may, so
  // a hung body cannot hold up the return.
  return ended.wait_for(limit) == std::future_status::ready;
}

TEST(MemoryManagerLocks, GlobalLockIsRecursive) {
  MemoryManagerMutex_Create();
  // Creating the mutex a second time must leave it usable; the locking below runs after both
  // calls.
  MemoryManagerMutex_Create();
  EXPECT_TRUE(EndsWithin(std::chrono::seconds(10), [] {
    MemoryManager_Lock();
    MemoryManager_Lock();
    // The allocator never takes the global lock, so it works while the global lock is held.
    void* p = MemAlloc(1000);
    MemFree(p);
    MemoryManager_Unlock();
    MemoryManager_Unlock();
  })) << "taking the global lock twice on one thread hangs";
}

TEST(MemoryManagerLocks, GlobalLockExcludesOtherThreads) {
  // Held by shared_ptr because a hung body would go on using it after the test has returned.
  auto counter = std::make_shared<int>(0);
  EXPECT_TRUE(EndsWithin(std::chrono::seconds(30), [counter] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([counter] {
        for (int i = 0; i < 10000; ++i) {
          MemoryManager_Lock();
          // A plain int, guarded by nothing but the global lock. If two threads were ever inside
          // together, an increment could be lost and the sum would fall short of 4 * 10000.
          ++*counter;
          MemoryManager_Unlock();
        }
      });
    }
    for (auto& t : threads) t.join();
  })) << "the global lock is never released to the other threads";
  EXPECT_EQ(*counter, 40000);
}

TEST(MemoryManagerLocks, ThreadsAllocateAndFreeTogether) {
  for (bool pools : {false, true}) {
    ScopedPools scoped(pools);
    const size_t before = MemoryManager_TrackedTotal();
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&bad, t] {
        std::vector<unsigned char*> held;
        for (int i = 0; i < 2000; ++i) {
          // Sizes stay within 1 to 900 and change at each step: i = 100 in thread 2 gives 1 + 3702
          // % 900 = 103. The minimum of 1 matters, since size 0 would give null and the next line
          // writes to the block.
          const size_t size = static_cast<size_t>(1 + (i * 37 + t) % 900);
          auto* p = static_cast<unsigned char*>(MemAllocClear(size));
          p[0] = static_cast<unsigned char>(t);
          held.push_back(p);
          // Frees oldest first, so a block lives through about 50 further allocations by its own
          // thread, and those of the others, before its first byte is compared.
          if (held.size() > 50) {
            if (held.front()[0] != t) ++bad;
            MemFree(held.front());
            held.erase(held.begin());
          }
        }
        for (auto* p : held) MemFree(p);
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(MemoryManager_TrackedTotal(), before);
  }
}

// The hooks take part in no accounting: calling each once must return and leave the tracked total
// as it was.
TEST(MemoryManagerHooks, DoNothingElse) {
  const size_t before = MemoryManager_TrackedTotal();
  MemoryManager_MainLoopHook("main loop");
  MemoryManager_CountFrame();
  MemoryManager_PushTag("string copy");
  MemoryManager_PopTag();
  MemoryManager_NotePageAlloc();
  MemoryManager_EmptyHook();
  MemoryManager_SoundInitHook();
  IORecord_WriteEvent("%s", "room switch");
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

// --- Out of memory: the process ends, so these run as death tests.

void CaptionToStderr(const char* text, const char* caption) { std::fprintf(stderr, "[box %s|%s]", text, caption); }

// Death tests match only what the child writes to stderr, so stdout is pointed there too. The
// flush comes first, or text buffered earlier would land in the matched output.
void StdoutToStderr() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

using MemoryManagerOutOfMemoryDeathTest = ::testing::Test;

// The statement runs in a child process, so the replaced seams do not reach other tests. The exit
// code -1 is seen as 255 because only its low eight bits survive. The pattern also fixes the
// order: box first, then the text.
TEST_F(MemoryManagerOutOfMemoryDeathTest, ShowsTheBoxWritesTheSizeAndExits) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        OutOfMemory_MessageBox = CaptionToStderr;
        OutOfMemory_IsHeadless = [] { return false; };
        OutOfMemory_Fatal(4096);
      },
      ::testing::ExitedWithCode(255),
      "\\[box Out of Memory!\\|Fatal Memory Error\\]Out of Memory allocating 4096 bytes\n");
}

// The pattern may match anywhere in the output, so a missing box needs proof: the text must follow
// "<start>" directly, and a box would have printed between them.
TEST_F(MemoryManagerOutOfMemoryDeathTest, HeadlessShowsNoBox) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        OutOfMemory_MessageBox = CaptionToStderr;
        OutOfMemory_IsHeadless = [] { return true; };
        std::fprintf(stderr, "<start>");
        OutOfMemory_Fatal(77);
      },
      ::testing::ExitedWithCode(255), "<start>Out of Memory allocating 77 bytes\n");
}

// Exit code 3 can only come from the replaced function. The pattern shows that it receives -1, and
// that the text is written before it is called.
TEST_F(MemoryManagerOutOfMemoryDeathTest, ExitGoesThroughTheSeam) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        MemoryManager_ExitProcess = [](int code) {
          std::fprintf(stderr, "[exit %d]", code);
          std::fflush(stderr);
          std::_Exit(3);
        };
        OutOfMemory_Fatal(1);
      },
      ::testing::ExitedWithCode(3), "Out of Memory allocating 1 bytes\n\\[exit -1\\]");
}

// Calls the installed handler directly instead of using up memory. A new-handler has no
// parameters, so the size is unknown and reported as 0. Code 9 would mean that no handler was
// installed or that it returned.
TEST_F(MemoryManagerOutOfMemoryDeathTest, FailedOperatorNewEndsTheProcess) {
  EXPECT_EXIT(
      {
        StdoutToStderr();
        // The handler installed at start-up runs when operator new finds no memory.
        std::new_handler handler = std::get_new_handler();
        if (handler != nullptr) handler();
        std::_Exit(9);
      },
      ::testing::ExitedWithCode(255), "Out of Memory allocating 0 bytes\n");
}

}  // namespace memory_manager_test
