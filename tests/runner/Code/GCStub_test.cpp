// The runtime has no collector yet: it never runs, the epoch stays 0 and barriers do nothing.
#include "runner/Code/GC.h"

#include <gtest/gtest.h>

namespace {

TEST(GCStubTest, TheCollectorIsOffAndAtEpochZero) {
  EXPECT_FALSE(GC_IsEnabled());
  EXPECT_EQ(GC_CurrentEpoch(), 0u);
  GC_NoteGeneration0Index(0);
  GC_PushWriteTarget(nullptr);
  GC_WriteBarrier(nullptr, nullptr);
  GC_PopWriteTarget();
  EXPECT_FALSE(GC_IsEnabled());
  EXPECT_EQ(GC_CurrentEpoch(), 0u);
}

}  // namespace
