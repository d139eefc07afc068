#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <set>
#include <thread>

#include "runner/Code/GC_Internal.h"
#include "tests/runner/Code/GCTestSupport.h"

namespace gc_thread_test {

class GCThreadTest : public GCFixture {
 protected:
  void SetUp() override {
    GCFixture::SetUp();
    GC_StartThread();
    for (int i = 0; i < 200 && !GC_ThreadStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(GC_ThreadStarted());
  }

  // Switches take the request at the start of a collection.
  static void TakeSwitch(bool multithread) {
    GC_RequestMultithread(multithread);
    GC_CollectGeneration(0, 0, true);
    ASSERT_EQ(GC_MultithreadCurrent(), multithread);
  }

  static TBObjectBase* ObjectWithText() {
    TBObjectBase* o = NewObject();
    RValue_SetString(o->GetOrCreateVarDirect(1), "released on the collector's thread");
    return o;
  }
};

// The debug_event texts that set the request are tested with the built-in.
TEST_F(GCThreadTest, TheRequestIsTakenAtTheNextCollection) {
  GC_RequestMultithread(false);
  GC_CollectGeneration(0, 0, true);
  GC_RequestMultithread(true);
  EXPECT_TRUE(GC_MultithreadRequested());
  EXPECT_FALSE(GC_MultithreadCurrent());
  GC_CollectGeneration(0, 0, true);
  EXPECT_TRUE(GC_MultithreadCurrent());
  GC_RequestMultithread(false);
  EXPECT_TRUE(GC_MultithreadCurrent());
  GC_CollectGeneration(0, 1, true);
  EXPECT_FALSE(GC_MultithreadCurrent());
}

TEST_F(GCThreadTest, MultithreadedSweepHandsMembersToTheThreadAndMergesBeforeTheNextCollection) {
  TakeSwitch(true);
  TBObjectBase* a = ObjectWithText();
  TBObjectBase* b = ObjectWithText();
  TBObjectBase* kept = ObjectWithText();
  rootObjects_.push_back(kept);
  GC_CollectGeneration(0, 1, true);
  // Out of the table at once; in the pool only once the main thread took the thread's results.
  EXPECT_FALSE(Alive(a));
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(a->tableIndex, -1);
  EXPECT_FALSE(InPool(a));
  EXPECT_TRUE(Alive(kept));
  GC_CollectGeneration(0, 2, true);
  EXPECT_TRUE(InPool(a));
  EXPECT_TRUE(InPool(b));
  EXPECT_EQ(a->memberHash, nullptr);
  EXPECT_EQ(b->slotCount, 0);
  EXPECT_STREQ(RValue_GetText(kept->FindVar(1)), "released on the collector's thread");
}

// The hand-off counters run past the top of their range: the batch posted across the wrap is
// still released by the thread and taken over, for this batch and the ones after it.
TEST_F(GCThreadTest, BatchesAcrossTheCountersWrapAreReleased) {
  TakeSwitch(true);
  GC_ThreadSetCountersForTests(std::numeric_limits<int32_t>::max());
  for (int32_t frame = 1; frame <= 3; ++frame) {
    TBObjectBase* a = ObjectWithText();
    GC_CollectGeneration(0, frame, true);
    ASSERT_FALSE(Alive(a));
    GC_WaitForThread();
    EXPECT_TRUE(InPool(a)) << frame;
    EXPECT_EQ(a->memberHash, nullptr) << frame;
  }
}

TEST_F(GCThreadTest, SingleThreadedSweepFreesAtOnce) {
  TakeSwitch(false);
  TBObjectBase* a = ObjectWithText();
  GC_CollectGeneration(0, 1, true);
  EXPECT_TRUE(InPool(a));
  EXPECT_EQ(a->memberHash, nullptr);
}

TEST_F(GCThreadTest, ManyBatchesKeepTheirObjectsApart) {
  TakeSwitch(true);
  std::vector<TBObjectBase*> kept;
  std::set<TBObjectBase*> made;  // recycled objects come back from the pool
  for (int round = 0; round < 50; ++round) {
    for (int i = 0; i < 100; ++i) {
      TBObjectBase* o = ObjectWithText();
      made.insert(o);
      if (i == 0) {
        kept.push_back(o);
        rootObjects_.push_back(o);
      }
    }
    GC_FrameCollect();
  }
  GC_WaitForThread();
  for (TBObjectBase* o : kept) {
    EXPECT_TRUE(Alive(o));
    EXPECT_STREQ(RValue_GetText(o->FindVar(1)), "released on the collector's thread");
  }
  int pooled = 0;
  for (TBObjectBase* o = ScriptObjectFreePool; o != nullptr; o = o->poolLink) ++pooled;
  // Every object is either registered or waiting in the pool: none lost, none twice.
  EXPECT_EQ(static_cast<size_t>(pooled + GlobalObjectTable.count), made.size());
  EXPECT_EQ(GlobalObjectTable.count, 50);
}

TEST_F(GCThreadTest, IdleThreadWaitsInsteadOfPolling) {
  TakeSwitch(true);
  // The process's processor time while the main thread sleeps is the idle thread's cost.
  const std::clock_t before = std::clock();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const double seconds = static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC;
  EXPECT_LT(seconds, 0.1);
}

}  // namespace gc_thread_test
