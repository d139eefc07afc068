/*
 * Checks the microsecond clock and the sleep built on it, mostly against a fake clock that moves
 * when it is read or waited on, so results are exact. Timing_Init fixes the zero point and the
 * scale, so it has to run after a clock is installed and again after it is removed. A sleep splits
 * into a timer wait for whole milliseconds beyond Timing_SleepMargin and a spin that calls
 * Timing_MessagePump. One last test uses the real clock.
 */
#include "runner/Support/Timing.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/os/FakeClock.h"
#include "host/os/WaitableTimer.h"

namespace timing_test {

// Not zero, so a result that failed to subtract the counter value taken at Timing_Init would show
// up.
constexpr int64_t kInitCounter = 5000000;

class TimingFakeClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock_.frequency = 1000000;  // one tick per microsecond keeps the arithmetic readable
    clock_.counter = kInitCounter;
    host::FakeClock_Install(&clock_);
    Timing_Init();
    Timing_SleepMargin = 10;
    Timing_MessagePump = nullptr;
    s_pumps = 0;
  }
  void TearDown() override {
    // The fake goes first, so that Timing_Init measures from the real clock again and nothing
    // keeps pointing at clock_, which dies with the fixture.
    host::FakeClock_Install(nullptr);
    Timing_Init();
    Timing_SleepMargin = 10;
    Timing_MessagePump = nullptr;
  }
  // Reads the field directly, on the same zero point as Timing_GetMicroseconds, so looking at the
  // time neither advances the fake clock nor counts as a read.
  uint64_t NowMicros() const { return static_cast<uint64_t>(clock_.counter - kInitCounter); }

  // The pump lambdas capture nothing and reach the test's state through these statics.
  static int s_pumps;
  static host::FakeClock* s_clock;
  host::FakeClock clock_;
};

int TimingFakeClockTest::s_pumps = 0;
host::FakeClock* TimingFakeClockTest::s_clock = nullptr;

struct SleepCase {
  int64_t us;
  int32_t marginMs;
  int expectedTimerWaits;
  // In units of 100 ns. The capped request of 3000 ms less a margin of 10 ms leaves 2990 ms, which
  // is 29,900,000 units.
  int64_t expectedTimerDue100ns;
  int64_t expectedTotalUs;  // the request after the cap
};

class TimingSleepSplitTest : public TimingFakeClockTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(TimingSleepSplitTest, TimerWaitsAllButTheMarginThenSpins) {
  const SleepCase& c = GetParam();
  Timing_SleepMargin = c.marginMs;
  clock_.advancePerRead = 7;
  const uint64_t start = NowMicros();

  const uint64_t end = Timing_SleepMicroseconds(c.us);

  EXPECT_EQ(clock_.timerWaits, c.expectedTimerWaits);
  EXPECT_EQ(clock_.totalTimerDue100ns, c.expectedTimerDue100ns);
  EXPECT_GE(end, start + static_cast<uint64_t>(c.expectedTotalUs));
  // Every read moves the fake clock by 7 µs, so the spin ends within one step of the target.
  EXPECT_LE(end, start + static_cast<uint64_t>(c.expectedTotalUs) + 7);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, TimingSleepSplitTest,
    ::testing::Values(SleepCase{12000, 10, 1, 20000, 12000},         // 2 ms on the timer, the rest spun
                      SleepCase{9000, 10, 0, 0, 9000},               // inside the margin: all spun
                      SleepCase{10999, 10, 0, 0, 10999},             // under a whole millisecond over
                      SleepCase{11000, 10, 1, 10000, 11000},
                      SleepCase{12000, 0, 1, 120000, 12000},
                      SleepCase{12000, -5, 1, 120000, 12000},        // a negative margin counts as 0
                      SleepCase{10000000, 10, 1, 29900000, 3000000}, // 10 s is cut to 3 s
                      SleepCase{1, 10, 0, 0, 1}));

TEST_F(TimingFakeClockTest, NonPositiveRequestsReturnZeroAtOnce) {
  Timing_MessagePump = [] { ++s_pumps; };
  // INT64_MIN has no positive counterpart, so the sign has to be tested before any negation.
  for (int64_t us : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
    clock_.counterReads = 0;
    EXPECT_EQ(Timing_SleepMicroseconds(us), 0u) << us;
    // The 0 returned is not a time: the call comes back without reading the clock.
    EXPECT_EQ(clock_.counterReads, 0) << us;
  }
  EXPECT_EQ(clock_.timerWaits, 0);
  EXPECT_EQ(s_pumps, 0);
}

TEST_F(TimingFakeClockTest, SpinPumpsMessagesOnEveryTurn) {
  clock_.advancePerRead = 1000;
  Timing_MessagePump = [] { ++s_pumps; };
  // 9 ms lies inside the 10 ms margin, so no timer wait moves the clock and the pump count depends
  // on the reads alone.
  Timing_SleepMicroseconds(9000);
  EXPECT_EQ(s_pumps, 9);  // reads at 0 (start), then 1000 .. 9000 after a pump each
}

TEST_F(TimingFakeClockTest, ClockGoingBackEndsTheSpin) {
  s_clock = &clock_;
  // Leaves room to go back: the sleep starts at 100000 µs and the clock drops to about 50000,
  // still after Timing_Init. Falling below that zero point would wrap the unsigned time to a huge
  // value, and end < start would not hold.
  clock_.counter += 100000;
  Timing_MessagePump = [] {
    ++s_pumps;
    if (s_pumps == 3) s_clock->counter -= 50000;  // behind the sleep's start
    if (s_pumps > 1000) s_clock->counter += 10000000;  // keeps a broken spin from hanging the test
  };
  const uint64_t start = NowMicros();
  const uint64_t end = Timing_SleepMicroseconds(9000);
  EXPECT_EQ(s_pumps, 3);
  EXPECT_LT(end, start);
}

struct ClockCase {
  int64_t frequency;
  int64_t elapsedTicks;
  uint64_t expectedUs;
};

class TimingClockScaleTest : public ::testing::TestWithParam<ClockCase> {
 protected:
  void TearDown() override {
    host::FakeClock_Install(nullptr);
    Timing_Init();
  }
};

TEST_P(TimingClockScaleTest, CounterScaledToMicrosecondsSinceInit) {
  const ClockCase& c = GetParam();
  host::FakeClock clock;
  clock.frequency = c.frequency;
  clock.counter = 123456789;
  host::FakeClock_Install(&clock);
  Timing_Init();
  // Only the ticks since Timing_Init count. At 3 ticks per second, 7 ticks are two whole seconds
  // and a third, so 2333333 µs.
  clock.counter += c.elapsedTicks;
  EXPECT_EQ(Timing_GetMicroseconds(), c.expectedUs);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, TimingClockScaleTest,
    ::testing::Values(ClockCase{1000000, 1234, 1234}, ClockCase{1000000000, 1500000000, 1500000},
                      ClockCase{10000000, 9, 0},          // truncated, not rounded
                      ClockCase{3, 1, 333333}, ClockCase{3, 7, 2333333},
                      // 30 days in nanoseconds: multiplying by 1,000,000 first would overflow
                      ClockCase{1000000000, 2592000000000000LL, 2592000000000ULL},
                      ClockCase{10000000, 100000000000000LL, 10000000000000ULL}));

TEST(TimingTickCountTest, WithoutCounterUsesMillisecondTicks) {
  host::FakeClock clock;
  clock.hasCounter = false;
  clock.tickCount = 5000;
  host::FakeClock_Install(&clock);
  Timing_Init();
  clock.tickCount = 5250;
  // 5250 - 5000 is 250 ms, or 250000 µs: the tick count is also measured from Timing_Init.
  EXPECT_EQ(Timing_GetMicroseconds(), 250000u);
  host::FakeClock_Install(nullptr);
  Timing_Init();
}

// Real time has lower bounds only, since the scheduler may wake the thread late by any amount.
TEST(TimingRealClockTest, MonotonicAndSleepsAtLeastTheRequest) {
  Timing_Init();
  uint64_t previous = Timing_GetMicroseconds();
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = Timing_GetMicroseconds();
    // ASSERT ends the test at the first step back instead of reporting up to 1000 of them.
    ASSERT_GE(now, previous);
    previous = now;
  }
  const uint64_t before = Timing_GetMicroseconds();
  host::Sleep(2);
  EXPECT_GE(Timing_GetMicroseconds() - before, 2000u);

  const uint64_t start = Timing_GetMicroseconds();
  const uint64_t end = Timing_SleepMicroseconds(12000);
  EXPECT_GE(end, start + 12000);
}

}  // namespace timing_test
