// Small process-wide queries: thread identity, the single-thread flag, the debugger, the local
// calendar and the monotonic clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <thread>

#include "host/os/Clock.h"
#include "host/os/Debugger.h"
#include "host/os/FakeClock.h"
#include "host/os/LocalTime.h"
#include "host/os/OsThread.h"
#include "host/os/SingleThreaded.h"

namespace {

TEST(HostProcess, ThreadIdsDifferBetweenThreadsAndHoldWithinOne) {
  const uint64_t mine = host::CurrentThreadId();
  EXPECT_EQ(host::CurrentThreadId(), mine);
  uint64_t other = mine;
  std::thread([&] { other = host::CurrentThreadId(); }).join();
  EXPECT_NE(other, mine);
}

TEST(HostProcess, TheTestProcessHasHadASecondThread) {
  // gtest and the test above started threads: the flag never turns back to true.
  std::thread([] {}).join();
  EXPECT_FALSE(host::ProcessIsSingleThreaded());
}

TEST(HostProcess, NoDebuggerUnderTheTestRun) { EXPECT_FALSE(host::DebuggerAttached()); }

TEST(HostProcess, LocalTimeSplitsTheCalendar) {
  std::tm now{};
  ASSERT_TRUE(host::LocalTime(std::time(nullptr), &now));
  EXPECT_GE(now.tm_year + 1900, 2024);
  EXPECT_GE(now.tm_mon, 0);
  EXPECT_LE(now.tm_mon, 11);
  EXPECT_GE(now.tm_mday, 1);
}

TEST(HostProcess, MonotonicMicrosecondsIgnoreTheFakeClock) {
  host::FakeClock fake;
  host::FakeClock_Install(&fake);
  const uint64_t first = host::MonotonicMicroseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const uint64_t second = host::MonotonicMicroseconds();
  host::FakeClock_Install(nullptr);
  EXPECT_GT(first, 0u);
  EXPECT_GE(second - first, 1000u);
}

}  // namespace
