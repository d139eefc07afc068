/*
 * Exercises the linked list of call records behind the stack part of an error report. A
 * StackTraceScope links its record at the head when constructed and unlinks it when destroyed, so
 * the list mirrors the nesting of live calls. One test has an error report walk three nested
 * records; the rest check the head after an exception, a redirected head pointer and a record left
 * linked. The head outlives each test, so a record left on it would also upset later tests in the
 * same process.
 */
#include "runner/Code/StackTrace.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runner/Code/CCode.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace stack_trace_test {

// Three compiled functions calling each other the way generated code does: a record per function,
// the line updated before each statement, the innermost one faulting.
RValue* InnerScript(CInstance*, CInstance*, RValue* result, int, RValue**) {
  StackTraceScope trace("xyl_Script_scr_inner");
  CompiledScript_ResetResult(result);
  trace.SetLine(2);
  trace.SetLine(5);
  // The report takes each record's line as it stands now, so this one shows 5 and the SetLine(6)
  // below cannot appear in it.
  VM_Error("Variable Get %d (%d, %d)", -1, 100003, 0);
  trace.SetLine(6);
  return result;
}

RValue* MiddleScript(CInstance* self, CInstance* other, RValue* result, int, RValue**) {
  StackTraceScope trace("xyl_Script_scr_middle");
  CompiledScript_ResetResult(result);
  trace.SetLine(11);
  RValue inner{};
  InnerScript(self, other, &inner, 0, nullptr);
  return result;
}

void StepEvent(CInstance* self, CInstance* other) {
  StackTraceScope trace("xyl_Object_obj_player_Step_0");
  trace.SetLine(1);
  // Replaces the 1 set above: a record holds one current line, so the report shows 27 for this
  // caller.
  trace.SetLine(27);
  RValue result{};
  MiddleScript(self, other, &result, 0, nullptr);
}

TEST(StackTraceTest, FaultThreeCallsDeepListsEachCallerWithItsLineInnermostFirst) {
  ErrorCapture errors;
  ConsoleCapture consoles;
  StepEvent(nullptr, nullptr);

  const std::string expectedStack =
      "called from - xyl_Script_scr_inner (line 5)\n"
      "called from - xyl_Script_scr_middle (line 11)\n"
      "called from - xyl_Object_obj_player_Step_0 (line 27)\n";
  const std::string report = Error_GetLast();
  // A report shorter than the expected tail would wrap the unsigned subtraction below and make
  // substr throw.
  ASSERT_GE(report.size(), expectedStack.size());
  EXPECT_EQ(report.substr(report.size() - expectedStack.size()), expectedStack);
  EXPECT_NE(report.find("Variable Get -1 (100003, 0)"), std::string::npos);
  EXPECT_EQ(errors.ExitCodes(), std::vector<int>{1});
  // Every record was unlinked on the way out.
  EXPECT_EQ(StackTrace_Head(), nullptr);
}

TEST(StackTraceTest, RecordsUnwindWhenAnExceptionLeavesTheFunctions) {
  auto thrower = [] {
    StackTraceScope outer("xyl_Script_a");
    StackTraceScope inner("xyl_Script_b");
    EXPECT_EQ(StackTrace_Head(), inner.Frame());
    EXPECT_EQ(inner.Frame()->previous, outer.Frame());
    throw std::runtime_error("unwind");
  };
  // A live record under the thrower shows that unwinding stops at the caller's record instead of
  // merely emptying the list.
  StackTraceScope base("xyl_Object_obj_a_Create_0");
  EXPECT_THROW(thrower(), std::runtime_error);
  EXPECT_EQ(StackTrace_Head(), base.Frame());
}

TEST(StackTraceTest, ScopeUnlinksFromTheListItJoinedEvenAfterTheHeadMoves) {
  CompiledStackFrame* gameHead = nullptr;
  {
    StackTraceScope runnerRecord("xyl_Script_runner_side");
    // gameHead starts null, so the next record begins a separate list and has no previous,
    // although runnerRecord is still live.
    StackTrace_SetHeadAddress(&gameHead);
    {
      StackTraceScope gameRecord("xyl_Script_game_side");
      EXPECT_EQ(gameHead, gameRecord.Frame());
      EXPECT_EQ(gameRecord.Frame()->previous, nullptr);
    }
    EXPECT_EQ(gameHead, nullptr);
    // Null selects the default head again, where runnerRecord is still linked. gameHead is a
    // local, so its address must not stay set after this test.
    StackTrace_SetHeadAddress(nullptr);
    EXPECT_EQ(StackTrace_Head(), runnerRecord.Frame());
  }
  EXPECT_EQ(StackTrace_Head(), nullptr);
}

TEST(StackTraceTest, CallerRecordIsRestoredWhenAnInnerRecordWasNeverUnlinked) {
  // Declared outside the block so that it is still valid when outer is destroyed with this record
  // at the head.
  CompiledStackFrame leaked;
  {
    StackTraceScope outer("xyl_Script_outer");
    // Nothing pops this record. Its previous is outer, so unlinking only the head would leave the
    // list pointing at a dead record; outer's destructor has to restore what preceded outer, here
    // null.
    StackTraceRecord_Push(&leaked, "xyl_Script_leaked");
    EXPECT_EQ(StackTrace_Head(), &leaked);
    EXPECT_EQ(leaked.line, 0);
  }
  EXPECT_EQ(StackTrace_Head(), nullptr);
}

}  // namespace stack_trace_test
