/*
 * Runs real threads through a Thread record and checks what the record shows before, during and
 * after a run. A routine receives the record and reaches the test's Probe through its argument;
 * the gate in the Probe holds a thread still while the test looks at the record. Each test joins
 * its thread before it reads the results or lets the Probe go out of scope. Threads are created
 * through a global hook, which one test replaces to make a start fail and the fixture puts back.
 */
#include "runner/Platform/Thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "host/os/LastError.h"
#include "host/os/OsThread.h"
#include "host/os/ThreadLocal.h"

namespace thread_test {

// Shared between a test and its routine; the routine reaches it through the record's argument.
struct Probe {
  std::atomic<bool> gate{false};
  std::atomic<bool> began{false};
  std::atomic<int> loops{0};
  // 999 lies outside the nice range of -20 to 19, so a routine that never stored its value cannot
  // pass for a real level.
  std::atomic<int> nice{999};
  // Starts at -1 because 0 and 1 are both meaningful marks.
  std::atomic<intptr_t> tlsMark{-1};
  // This and the name are not atomic. The test reads them only after the join, which orders the
  // routine's writes before the reads.
  void* seenArgument = nullptr;
  char name[32] = {};
};

// There is no time limit, so a flag that is never set hangs the test.
void WaitFor(const std::atomic<bool>& flag) {
  while (!flag.load()) std::this_thread::yield();
}

int32_t GatedRoutine(Thread* thread) {
  auto* probe = static_cast<Probe*>(thread->argument);
  probe->seenArgument = thread->argument;
  probe->began = true;
  WaitFor(probe->gate);
  errno = 0;
  // On Linux the nice value belongs to each thread, so asking with the thread id reads this
  // thread's own level and not the main thread's.
  probe->nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  probe->tlsMark = reinterpret_cast<intptr_t>(host::TlsGetValue(RunnerTlsSlot));
  pthread_getname_np(pthread_self(), probe->name, sizeof probe->name);
  return 7;
}

int32_t LoopUntilStopped(Thread* thread) {
  auto* probe = static_cast<Probe*>(thread->argument);
  // The stop request is tested before the first count, so a request that is already set ends the
  // routine with zero loops.
  while (thread->stopRequest.load() == 0) {
    ++probe->loops;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return 0;
}

// Fails the way a real creation would, with a null handle and the reason left in the last error,
// from where the record is expected to pick it up.
host::ThreadHandle* FailingCreate(uint32_t (*)(void*), void*, const char*) {
  host::SetLastError(8);  // the platform's "not enough memory"
  return nullptr;
}

class ThreadRecordTest : public ::testing::Test {
 protected:
  // The hook is global. Restoring it here also covers a test that leaves early on a fatal failure.
  void TearDown() override { Thread_CreateHook = host::CreateThread; }
};

TEST_F(ThreadRecordTest, ConstructedRecordIsIdleWithItsOwnMutex) {
  Thread record;
  EXPECT_EQ(record.handle, nullptr);
  EXPECT_EQ(record.lastError, 0u);
  EXPECT_EQ(record.stopRequest.load(), 0);
  EXPECT_EQ(record.running.load(), 0);
  EXPECT_EQ(record.argument, nullptr);
  EXPECT_EQ(record.routine, nullptr);
  ASSERT_NE(record.termMutex, nullptr);
  Thread other;
  EXPECT_NE(other.termMutex, record.termMutex);
}

TEST_F(ThreadRecordTest, RunningFromStartUntilTheRoutineReturns) {
  Probe probe;
  Thread record;
  // The gate is still closed, so the thread cannot finish before the checks below, however fast it
  // runs.
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Worker", 1));
  // The routine is held at its gate, so this is the state right after the start.
  EXPECT_EQ(record.running.load(), 1);
  EXPECT_NE(record.handle, nullptr);
  EXPECT_EQ(record.routine, &GatedRoutine);
  WaitFor(probe.began);
  EXPECT_EQ(record.running.load(), 1);
  probe.gate = true;
  Thread_Join(&record);
  EXPECT_EQ(record.running.load(), 0);
  EXPECT_EQ(probe.seenArgument, &probe);
  EXPECT_NE(record.handle, nullptr);  // still names the ended thread
  Thread_Join(&record);               // a second join returns at once
}

TEST_F(ThreadRecordTest, JoinOfNeverStartedRecordReturnsAtOnce) {
  Thread record;
  Thread_Join(&record);
  EXPECT_EQ(record.running.load(), 0);
}

TEST_F(ThreadRecordTest, FailedStartKeepsTheErrorAndJoinsAtOnce) {
  Probe probe;
  probe.gate = true;
  Thread record;
  // One successful run comes first, so the record holds an old handle that the failed start has to
  // clear.
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Worker", 1));
  Thread_Join(&record);

  Thread_CreateHook = FailingCreate;
  EXPECT_FALSE(Thread_Start(&record, GatedRoutine, &probe, "Worker", 1));
  EXPECT_EQ(record.handle, nullptr);
  EXPECT_EQ(record.running.load(), 0);
  EXPECT_EQ(record.lastError, 8u);
  // After the failed start there is no thread to wait for, so this join must not block.
  Thread_Join(&record);

  // A later successful start leaves the last error as it was.
  Thread_CreateHook = host::CreateThread;
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Worker", 1));
  Thread_Join(&record);
  EXPECT_EQ(record.lastError, 8u);
}

TEST_F(ThreadRecordTest, RestartedRecordKeepsItsStopRequest) {
  Probe probe;
  Thread record;
  ASSERT_TRUE(Thread_Start(&record, LoopUntilStopped, &probe, "Loop", 1));
  while (probe.loops.load() == 0) std::this_thread::yield();
  // The request stays set after the thread ends, and starting again does not clear it. The second
  // run therefore stops before it counts anything.
  Thread_RequestStop(&record);
  Thread_Join(&record);
  EXPECT_EQ(record.running.load(), 0);

  probe.loops = 0;
  ASSERT_TRUE(Thread_Start(&record, LoopUntilStopped, &probe, "Loop", 1));
  Thread_Join(&record);
  EXPECT_EQ(record.stopRequest.load(), 1);
  EXPECT_EQ(probe.loops.load(), 0);  // ended at its first test
}

TEST_F(ThreadRecordTest, RunnerThreadsCarryZeroInTheTlsSlotAndMainOne) {
  // The main thread marks its slot with 1. A new thread's slot starts at zero, which is how the
  // two can be told apart.
  RunnerTls_InitMainThread();
  ASSERT_NE(RunnerTlsSlot, host::kTlsOutOfIndexes);
  EXPECT_EQ(reinterpret_cast<intptr_t>(host::TlsGetValue(RunnerTlsSlot)), 1);
  Probe probe;
  probe.gate = true;
  Thread record;
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Worker", 1));
  Thread_Join(&record);
  EXPECT_EQ(probe.tlsMark.load(), 0);
  EXPECT_EQ(reinterpret_cast<intptr_t>(host::TlsGetValue(RunnerTlsSlot)), 1);
}

TEST_F(ThreadRecordTest, SystemThreadGetsTheNameCutToFifteenCharacters) {
  Probe probe;
  probe.gate = true;
  Thread record;
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Audio group load thread", 1));
  Thread_Join(&record);
  // Linux limits a thread name to 16 bytes including the terminator. The 23 characters given are
  // cut to the first 15 and not refused.
  EXPECT_STREQ(probe.name, "Audio group loa");
}

int ProcessNice() {
  errno = 0;
  // On Linux the process id is also the main thread's id, so this is the level of the thread that
  // starts the others.
  return getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
}

struct PriorityCase {
  int priority;
  const char* meaning;
};

class ThreadPriorityTest : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(ThreadPriorityTest, StartsAndMapsTheLevel) {
  const PriorityCase& c = GetParam();
  const int base = ProcessNice();
  Probe probe;
  Thread record;
  ASSERT_TRUE(Thread_Start(&record, GatedRoutine, &probe, "Prio", c.priority));
  probe.gate = true;  // the priority is set by now; the routine reads it after the gate
  Thread_Join(&record);
  const int nice = probe.nice.load();
  // Expected values are relative to the starting level and kept within the nice range. For below
  // normal, 0 gives 2 and 18 gives 19; for time-critical, 0 gives -15 and -10 gives -20.
  switch (c.priority) {
    case 0: EXPECT_EQ(nice, std::min(base + 2, 19)); break;
    case 1: EXPECT_EQ(nice, base); break;
    // Raising priority needs privileges; without them the thread stays at normal.
    case 2: EXPECT_TRUE(nice == base || nice == std::max(base - 15, -20)) << nice; break;
    default: EXPECT_EQ(nice, base); break;  // inherited from the starting thread
  }
}

// The levels 3 and -1 lie on either side of the mapped range 0 to 2 and must leave the inherited
// level unchanged.
INSTANTIATE_TEST_SUITE_P(Levels, ThreadPriorityTest,
                         ::testing::Values(PriorityCase{0, "below normal"}, PriorityCase{1, "normal"},
                                           PriorityCase{2, "time-critical"}, PriorityCase{3, "default"},
                                           PriorityCase{-1, "default"}));

TEST(ThreadSleepTest, NegativeMillisecondsDoNotSleep) {
  const auto before = std::chrono::steady_clock::now();
  // Read as an unsigned 32-bit number, -5 would mean a sleep of about 49 days. The one-second
  // limit only leaves room for a slow machine.
  Thread_SleepMilliseconds(-5);
  Thread_SleepMilliseconds(0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
  Thread_SleepMilliseconds(3);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3));
}

}  // namespace thread_test
