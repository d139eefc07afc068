// String and array records shared by several threads: every reference taken is dropped once,
// and the record goes with its last reference on whichever thread drops it. The pools are off
// here, so every text, record and row is a tracked block: the tracked total shows a lost
// count, and the sanitizers a double free or a use after free.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ValueTestSupport.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/MemoryTestSupport.h"

namespace counted_threads_test {

constexpr int kThreads = 4;

// Strings held by the main thread and by every worker; the main thread lets go of its own
// while the workers still copy and drop theirs, so the last drop of each happens on a worker.
// An array of `n` copies of `text` whose only references are one per worker (its first holder,
// the owner, is gone).
CountedArray* SharedArray(int n, const char* text) {
  CountedArray* array;
  {
    TestValue holder;
    for (int i = 0; i < n; ++i) {
      TestValue element;
      RValue_SetString(&element.v, text);
      RValue_ArraySetElement(&holder.v, &element.v, i);
    }
    array = holder.v.pArray;
    for (int t = 0; t < kThreads; ++t) CountedArray_AddRef(array);
  }
  return array;
}

TEST(CountedThreads, SharedStringsGoWithTheirLastReference) {
  ScopedPools off(false);
  const size_t before = MemoryManager_TrackedTotal();
  constexpr int kStrings = 16;
  std::vector<CountedString*> records;
  {
    std::vector<TestValue> sources(kStrings);
    for (int s = 0; s < kStrings; ++s) {
      RValue_SetString(&sources[s].v, ("text number " + std::to_string(s)).c_str());
      records.push_back(sources[s].v.pString);
    }
    for (CountedString* record : records) {
      for (int t = 0; t < kThreads; ++t) CountedString_AddRef(record);  // one for each worker
    }
  }  // the sources' references are gone: each record now lives on the workers' references only
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&records, &bad] {
      for (int i = 0; i < 3000; ++i) {
        CountedString* record = records[static_cast<size_t>(i) % records.size()];
        TestValue copy;
        RValue_SetCountedString(&copy.v, record);
        const std::string expected = "text number " + std::to_string(i % kStrings);
        if (std::strcmp(RValue_GetText(&copy.v), expected.c_str()) != 0) ++bad;
      }
      for (CountedString* record : records) CountedString_Release(record);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before) << "every record and text freed once";
}

// A record handed to another thread with a single reference is freed there.
TEST(CountedThreads, ASoleReferenceIsDroppedOnAnotherThread) {
  ScopedPools off(false);
  const size_t before = MemoryManager_TrackedTotal();
  std::vector<CountedString*> records;
  for (int i = 0; i < 200; ++i) records.push_back(CountedString_Create(String_Duplicate("handed over"), 11));
  std::thread([&records] {
    for (CountedString* record : records) CountedString_Release(record);
  }).join();
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

// An array of strings whose references are taken and dropped on several threads; the last
// drop frees its rows, releases the strings and frees the record.
TEST(CountedThreads, SharedArrayGoesWithItsLastReference) {
  ScopedPools off(false);
  const size_t before = MemoryManager_TrackedTotal();
  CountedArray* array = SharedArray(10, "element");  // one reference per worker, no owner
  ASSERT_EQ(array->refCount.load(), kThreads);
  ASSERT_EQ(array->owner, nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([array] {
      RValue mine;  // the workers' holders never own the array
      for (int i = 0; i < 5000; ++i) {
        CountedArray_AddRef(array);
        CountedArray_Release(array, &mine);
      }
      CountedArray_Release(array, &mine);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

// Workers that each move to a private copy drop their reference to the shared record as they
// do; when the last one does, the shared record goes there rather than being left behind.
TEST(CountedThreads, CopiesOnWriteFromSeveralThreadsLeaveNothingBehind) {
  ScopedPools off(false);
  const size_t before = MemoryManager_TrackedTotal();
  CountedArray* array = SharedArray(6, "shared element");
  std::atomic<int> bad{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([array, &bad] {
      RValue mine;
      RValue_InitUnset(&mine);
      CountedArray* copy = CountedArray_Duplicate(array, &mine);
      if (copy->rowCount != 1 || copy->rows[0].length != 6) ++bad;
      if (std::strcmp(RValue_GetText(&copy->rows[0].items[5]), "shared element") != 0) ++bad;
      CountedArray_Release(copy, &mine);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(MemoryManager_TrackedTotal(), before);
}

}  // namespace counted_threads_test
