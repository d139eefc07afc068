/*
 * Checks the performance counter, tick count and waitable timer, first on an installed fake clock
 * and then on the real one. While the fake is installed, the host calls read its fields and a
 * timer wait moves its time forward instead of sleeping, so exact values can be expected. The real
 * clock allows only lower bounds.
 */
#include "host/os/Clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/os/FakeClock.h"
#include "host/os/WaitableTimer.h"

namespace {

class HostFakeClockTest : public ::testing::Test {
 protected:
  void SetUp() override { host::FakeClock_Install(&clock_); }
  // Uninstalling here, before the fixture is destroyed, keeps the host calls from using a clock_
  // that is gone.
  void TearDown() override { host::FakeClock_Install(nullptr); }
  host::FakeClock clock_;
};

TEST_F(HostFakeClockTest, CounterReadsAdvanceByTheStep) {
  clock_.frequency = 10000000;
  clock_.counter = 100;
  clock_.advancePerRead = 5;
  int64_t value = 0;
  ASSERT_TRUE(host::QueryPerformanceFrequency(&value));
  EXPECT_EQ(value, 10000000);
  ASSERT_TRUE(host::QueryPerformanceCounter(&value));
  // A read returns the counter first and adds the step afterwards, so the reads give 100 and then
  // 105.
  EXPECT_EQ(value, 100);
  ASSERT_TRUE(host::QueryPerformanceCounter(&value));
  EXPECT_EQ(value, 105);
  EXPECT_EQ(clock_.counterReads, 2);
}

TEST_F(HostFakeClockTest, NoCounterReportsFailureAndZero) {
  clock_.hasCounter = false;
  clock_.tickCount = 42;
  // The 7 shows that a failing call overwrites the value with 0.
  int64_t value = 7;
  EXPECT_FALSE(host::QueryPerformanceFrequency(&value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(host::QueryPerformanceCounter(&value));
  EXPECT_EQ(host::GetTickCount(), 42u);
}

TEST_F(HostFakeClockTest, TimerWaitMovesFakeTimeByTheDueTime) {
  clock_.frequency = 3000000;  // 3 ticks per microsecond
  host::WaitableTimer* timer = host::CreateWaitableTimer();
  ASSERT_NE(timer, nullptr);
  host::WaitForTimer(timer);  // not armed: nothing happens
  EXPECT_EQ(clock_.timerWaits, 0);
  ASSERT_TRUE(host::SetWaitableTimerRelative(timer, 20000));  // 2 ms
  host::WaitForTimer(timer);
  host::CloseWaitableTimer(timer);
  EXPECT_EQ(clock_.timerWaits, 1);
  EXPECT_EQ(clock_.lastTimerDue100ns, 20000);
  // 20000 units of 100 ns are 2000 microseconds, at 3 ticks each 6000.
  EXPECT_EQ(clock_.counter, 6000);
  EXPECT_EQ(clock_.tickCount, 2u);
}

TEST(HostRealClockTest, TimerWaitsAtLeastItsDueTime) {
  int64_t frequency = 0;
  ASSERT_TRUE(host::QueryPerformanceFrequency(&frequency));
  ASSERT_GT(frequency, 0);
  int64_t before = 0;
  int64_t after = 0;
  host::WaitableTimer* timer = host::CreateWaitableTimer();
  ASSERT_NE(timer, nullptr);
  host::QueryPerformanceCounter(&before);
  ASSERT_TRUE(host::SetWaitableTimerRelative(timer, 20000));
  host::WaitForTimer(timer);
  host::QueryPerformanceCounter(&after);
  host::CloseWaitableTimer(timer);
  // Multiplying before dividing keeps whole milliseconds from being lost in the integer division.
  EXPECT_GE((after - before) * 1000 / frequency, 2);

  const uint32_t ticks = host::GetTickCount();
  host::Sleep(3);
  EXPECT_GE(host::GetTickCount() - ticks, 2u);  // the tick count may sit just before a boundary
}

}  // namespace
