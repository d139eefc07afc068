// The runtime has no bytecode interpreter yet: nothing runs and no frame is ever running.
#include "runner/Code/VM.h"

#include <gtest/gtest.h>

#include "runner/Code/CCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"

namespace {

TEST(VMStubTest, RunsNothingAndReportsNoFrame) {
  CCode unit(-1, 0);
  RValue result;
  RValue_InitUnset(&result);
  VM_ExecCode(&unit, nullptr, nullptr, &result);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNSET);
  EXPECT_FALSE(VM_RunScriptCode(&unit, nullptr, nullptr, &result, false));
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNSET);
  VMBuffer_Free(nullptr);

  ErrorFrameInfo frame;
  EXPECT_FALSE(VM_GetRunningFrame(&frame));
  EXPECT_EQ(frame.codeName, nullptr);
  EXPECT_EQ(VM_RunningCodeName(), nullptr);
  int32_t object = 12;
  EXPECT_FALSE(VM_RunningFrameSelfObject(&object));
  EXPECT_EQ(object, 12);
}

}  // namespace
