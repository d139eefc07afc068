/*
 * Checks threads started through the host layer and the per-thread last error code. Work spins
 * until the test opens the gate, so a test can choose whether the thread is still running when its
 * handle is waited on, given a priority or closed.
 */
#include "host/os/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/os/LastError.h"

namespace {

struct Shared {
  std::atomic<bool> gate{false};
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
};

uint32_t Work(void* parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  while (!shared->gate.load()) std::this_thread::yield();
  ++shared->runs;
  // Set last, so a test that sees done also sees the run counted.
  shared->done = true;
  return 3;
}

TEST(HostOsThreadTest, RunsTheProcAndWaitsForItsEnd) {
  Shared shared;
  shared.gate = true;
  host::ThreadHandle* thread = host::CreateThread(Work, &shared, "host test");
  ASSERT_NE(thread, nullptr);
  host::WaitForThread(thread);
  EXPECT_EQ(shared.runs.load(), 1);
  host::WaitForThread(thread);  // already ended and waited for: returns at once
  host::CloseThreadHandle(thread);
}

TEST(HostOsThreadTest, HandleClosedWhileRunningLeavesTheThreadToFinish) {
  Shared shared;
  host::ThreadHandle* thread = host::CreateThread(Work, &shared, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(host::SetThreadPriority(thread, host::ThreadPriority::kNormal));
  // The gate is still shut, so the thread is surely running when its handle goes.
  host::CloseThreadHandle(thread);
  shared.gate = true;
  while (!shared.done.load()) std::this_thread::yield();
  // Without a handle, done is the only sign of the end; returning earlier would destroy shared
  // while the thread uses it.
  EXPECT_EQ(shared.runs.load(), 1);
}

TEST(HostOsThreadTest, PriorityOnAnEndedThreadIsHarmless) {
  Shared shared;
  shared.gate = true;
  host::ThreadHandle* thread = host::CreateThread(Work, &shared, "ended");
  ASSERT_NE(thread, nullptr);
  while (!shared.done.load()) std::this_thread::yield();
  host::SetThreadPriority(thread, host::ThreadPriority::kBelowNormal);
  host::WaitForThread(thread);
  host::CloseThreadHandle(thread);
  EXPECT_FALSE(host::SetThreadPriority(nullptr, host::ThreadPriority::kNormal));
}

TEST(HostLastErrorTest, EachThreadHasItsOwnCode) {
  host::SetLastError(5);
  // The 99 shows that a new thread really reads 0, not the 5 set here.
  uint32_t seen = 99;
  std::thread other([&seen] {
    seen = host::GetLastError();
    host::SetLastError(87);
  });
  other.join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(host::GetLastError(), 5u);
}

}  // namespace
