/*
 * Checks that a futex wait returns at once when the word differs from the expected value, ends at
 * its bound in nanoseconds, and ends early on a wake.
 */
#include "host/os/Futex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(HostFutex, WaitOnAChangedWordReturnsAtOnce) {
  std::atomic<int> word{0};
  const auto start = std::chrono::steady_clock::now();
  host::FutexWait(&word, 1, 5'000'000'000);  // the word is not 1: no sleep at all
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(HostFutex, WaitEndsAtTheBound) {
  std::atomic<int> word{1};
  const auto start = std::chrono::steady_clock::now();
  host::FutexWait(&word, 1, 20'000'000);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(15));
  EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST(HostFutex, WakeOneEndsAWait) {
  std::atomic<int> word{1};
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    while (word.load() == 1) host::FutexWait(&word, 1, 10'000'000'000);
    woke.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = std::chrono::steady_clock::now();
  // The word changes before the wake, so a sleeper not yet waiting sees 0 and never sleeps.
  word.store(0);
  host::FutexWakeOne(&word);
  sleeper.join();
  EXPECT_TRUE(woke.load());
  // Five seconds is below the ten second bound, so a lost wake shows up here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
