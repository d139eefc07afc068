/*
 * Two threads write different pointers into one thread-local slot and each reads back its own,
 * then the slot is freed; the index that stands for a failed allocation is refused by set, get and
 * free alike.
 */
#include "host/os/ThreadLocal.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(HostThreadLocalTest, ValuesArePerThreadAndStartNull) {
  const host::TlsIndex slot = host::TlsAlloc();
  ASSERT_NE(slot, host::kTlsOutOfIndexes);
  int mine = 0;
  int theirs = 0;
  EXPECT_EQ(host::TlsGetValue(slot), nullptr);
  ASSERT_TRUE(host::TlsSetValue(slot, &mine));
  // Starts non-null, so the check after the join passes only if the new thread really read null.
  void* seenBefore = &theirs;
  void* seenAfter = nullptr;
  std::thread other([&] {
    seenBefore = host::TlsGetValue(slot);
    host::TlsSetValue(slot, &theirs);
    seenAfter = host::TlsGetValue(slot);
  });
  other.join();
  EXPECT_EQ(seenBefore, nullptr);
  EXPECT_EQ(seenAfter, &theirs);
  EXPECT_EQ(host::TlsGetValue(slot), &mine);
  EXPECT_TRUE(host::TlsFree(slot));
}

TEST(HostThreadLocalTest, InvalidIndexIsRefused) {
  EXPECT_FALSE(host::TlsSetValue(host::kTlsOutOfIndexes, nullptr));
  EXPECT_EQ(host::TlsGetValue(host::kTlsOutOfIndexes), nullptr);
  EXPECT_FALSE(host::TlsFree(host::kTlsOutOfIndexes));
}

}  // namespace
