/*
 * Builds code units by table position, runs them through the different execution entry points, and
 * reads a shared call log to see what ran. The base fixture registers two compiled functions and
 * binds three names, so position 0 is an event, position 1 a script and position 2 a name without
 * a function. A derived fixture removes that compiled code and feeds unit records through the
 * seams table, so its units carry bytecode instead. The pending error flag, the execution switch
 * and the profiler flag are globals that outlive a test, so TearDown puts them back.
 */
#include "runner/Code/CCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace c_code_test {

// The registered functions are lambdas without captures, so they report through statics. SetUp
// empties calls but leaves self and other, which hold the pair written by the last step run.
struct Log {
  static inline std::vector<std::string> calls;
  static inline CInstance* self = nullptr;
  static inline CInstance* other = nullptr;
};

// Made-up addresses for identity checks; nothing may read through them. They differ so that a swap
// of self and other would show up in the log.
CInstance* const kSelf = reinterpret_cast<CInstance*>(0x1000);
CInstance* const kOtherInstance = reinterpret_cast<CInstance*>(0x2000);

class CCodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::calls.clear();
    // Seams and registry are process-wide, so both are emptied before this fixture adds its own
    // entries.
    Code_ResetSeams();
    CompiledCode_ClearRegistry();
    // The signature selects the kind of entry: two instance parameters make an event function,
    // while the five-parameter form below makes a script.
    CompiledCode_Register("xyl_Object_obj_a_Step_0", [](CInstance* self, CInstance* other) {
      Log::calls.push_back("step");
      Log::self = self;
      Log::other = other;
    });
    CompiledCode_Register("xyl_Script_scr_a", [](CInstance*, CInstance*, RValue* r, int, RValue**) {
      Log::calls.push_back("script");
      return r;
    });
    // The link is a fixture member rather than a local, so its address stays valid until TearDown
    // has called CompiledCode_Free.
    CompiledCode_Install(&link_);
    // The third name has no registered function, which gives position 2 an entry that cannot be
    // called. Registration has to come before the binding, because names are looked up in the
    // registry at that moment.
    const char* names[] = {"xyl_Object_obj_a_Step_0", "xyl_Script_scr_a", "xyl_Object_obj_gone_Draw_0"};
    CompiledCode_BindTable(names, 3);
  }
  void TearDown() override {
    // The derived fixture turns these two flags on, and it relies on this TearDown to turn them
    // off.
    g_GameFile.hasCode = false;
    g_ProfilerActive = false;
    Code_Main_Free();
    Script_Free();
    CompiledCode_Free();
    CompiledCode_ClearRegistry();
    Code_ResetSeams();
    g_ErrorState = ErrorState{};
    // Tests that switch execution off also switch it back on; repeating it here keeps the default
    // for the next test even if one returns early.
    g_CommandLine.codeExecutionOn = true;
  }
  // The 3 equals the number of names SetUp binds. The null pointers leave out variable records,
  // function records and a stack head.
  CompiledCodeLink link_{nullptr, 0, 0, 0, 3, nullptr, nullptr, nullptr, nullptr};
};

// Code_AddCode returns the table index it used, which counts up whatever position is passed.
// Position -1 still takes index 2 but leaves that slot null, so the table counts 3 while the list
// holds 2 units.
TEST_F(CCodeTest, UnitsTakeTheirCompiledEntryAndLiveInTheCodeList) {
  EXPECT_EQ(Code_AddCode(0, 0), 0);
  EXPECT_EQ(Code_AddCode(1, 1), 1);
  EXPECT_EQ(Code_AddCode(-1, 0), 2);
  EXPECT_EQ(Code_TableCount(), 3);
  CCode* step = Code_GetByIndex(0);
  ASSERT_NE(step, nullptr);
  EXPECT_STREQ(step->name, "xyl_Object_obj_a_Step_0");
  EXPECT_EQ(step->kind, CCODE_KIND_CODE);
  // The second argument, 1 here and 0 above, is what makes this unit the alternate code kind.
  EXPECT_EQ(Code_GetByIndex(1)->kind, CCODE_KIND_CODE_ALT);
  // A compiled unit has an empty source text, not a null one, so the text can be read as a string
  // without a check.
  EXPECT_STREQ(step->text, "");
  EXPECT_EQ(step->bytecode, nullptr);
  EXPECT_EQ(Code_GetByIndex(2), nullptr);
  EXPECT_EQ(Code_GetByIndex(3), nullptr);
  EXPECT_EQ(Code_GetByIndex(-1), nullptr);
  EXPECT_EQ(Code_ListCount(), 2);
  // New units go in at the head, so the unit added last comes first.
  EXPECT_EQ(Code_ListHead(), Code_GetByIndex(1));
  {
    // The constructor itself links a unit into the list and the destructor unlinks it, even for a
    // unit on the stack that has no table slot. The count therefore goes 2, 3, 2.
    CCode temporary(0, 0);
    EXPECT_EQ(Code_ListCount(), 3);
    EXPECT_EQ(Code_ListHead(), &temporary);
  }
  EXPECT_EQ(Code_ListCount(), 2);
  Code_Main_Free();
  EXPECT_EQ(Code_ListCount(), 0);
  // A restart numbers its units from position 0 again.
  EXPECT_EQ(Code_AddCode(0, 0), 0);
}

// An unbound unit and one of no kind still report success, so a true result does not prove that
// code ran; the log does.
TEST_F(CCodeTest, ExecuteRunsEachKindAndClearsThePendingError) {
  CCode step(0, 0), script(1, 0), unbound(2, 0), nothing(-1, 0);
  // Set beforehand so that the clearing by Code_Execute can be observed.
  g_ErrorState.pending = true;
  EXPECT_TRUE(Code_Execute(&step, kSelf, kOtherInstance, nullptr));
  EXPECT_FALSE(g_ErrorState.pending);
  EXPECT_EQ(Log::self, kSelf);
  EXPECT_EQ(Log::other, kOtherInstance);
  EXPECT_TRUE(Code_ExecuteWithReport(&script, kSelf, kOtherInstance, nullptr));
  // A name the executable lacks runs nothing rather than calling through a null entry.
  EXPECT_TRUE(Code_Execute(&unbound, kSelf, kOtherInstance, nullptr));
  // The kind is overwritten by hand to reach the case of a unit that has nothing to run.
  nothing.kind = CCODE_KIND_NONE;
  EXPECT_TRUE(Code_Execute(&nothing, kSelf, kOtherInstance, nullptr));
  // Four runs leave two entries: the unbound unit and the one without a kind add none.
  EXPECT_EQ(Log::calls, (std::vector<std::string>{"step", "script"}));

  CCode stored(-1, 0);
  stored.kind = CCODE_KIND_VALUE;
  RValue_SetString(&stored.value, "kept");
  // The result starts as the number 9, so finding a string afterwards proves that the stored value
  // replaced it.
  RValue result{};
  RValue_SetReal(&result, 9);
  EXPECT_TRUE(Code_ExecuteForValue(&stored, kSelf, kOtherInstance, &result));
  EXPECT_EQ(RValue_Kind(&result), VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&result), "kept");
  // The result now holds a string of its own, which the caller has to release.
  RValue_Free(&result);
}

// The running check comes before the error is cleared: a stopped game gets a true result, an empty
// log and a pending flag that is still set.
TEST_F(CCodeTest, NothingRunsWhileTheGameIsNotRunning) {
  Code_Seams().gameRunning = [] { return false; };
  CCode step(0, 0);
  g_ErrorState.pending = true;
  EXPECT_TRUE(Code_Execute(&step, kSelf, kOtherInstance, nullptr));
  EXPECT_TRUE(Log::calls.empty());
  EXPECT_TRUE(g_ErrorState.pending);
}

// A direct function is handed out just for a code unit bound to an event function. A script, an
// unbound name, the other kinds and a null unit give null, so callers must test the pointer before
// using it.
TEST_F(CCodeTest, EventFunctionIsTheCompiledEventFunctionOfACodeUnitOnly) {
  CCode step(0, 0), stepAlt(0, 1), script(1, 0), unbound(2, 0), nothing(-1, 0), stored(-1, 0);
  nothing.kind = CCODE_KIND_NONE;
  stored.kind = CCODE_KIND_VALUE;
  const CompiledEventFunction function = Code_EventFunction(&step);
  ASSERT_NE(function, nullptr);
  function(kSelf, kOtherInstance);
  EXPECT_EQ(Log::calls, std::vector<std::string>{"step"});
  // Both code kinds built from position 0 lead to the same function.
  EXPECT_EQ(Code_EventFunction(&stepAlt), function);
  EXPECT_EQ(Code_EventFunction(&script), nullptr);
  EXPECT_EQ(Code_EventFunction(&unbound), nullptr);
  EXPECT_EQ(Code_EventFunction(&nothing), nullptr);
  EXPECT_EQ(Code_EventFunction(&stored), nullptr);
  EXPECT_EQ(Code_EventFunction(nullptr), nullptr);
  // A value unit keeps its compiled entry but is never run as a function.
  stored.compiled = step.compiled;
  EXPECT_EQ(Code_EventFunction(&stored), nullptr);
}

// Calling through a fetched pointer keeps the rules of Code_Execute: clear the error, then call,
// and do neither while the game is stopped.
TEST_F(CCodeTest, RunEventFunctionClearsThePendingErrorAndCallsOnlyWhileTheGameRuns) {
  CCode step(0, 0);
  g_ErrorState.pending = true;
  Code_RunEventFunction(Code_EventFunction(&step), kSelf, kOtherInstance);
  EXPECT_FALSE(g_ErrorState.pending);
  EXPECT_EQ(Log::calls, std::vector<std::string>{"step"});
  EXPECT_EQ(Log::self, kSelf);
  EXPECT_EQ(Log::other, kOtherInstance);
  Code_Seams().gameRunning = [] { return false; };
  g_ErrorState.pending = true;
  Code_RunEventFunction(Code_EventFunction(&step), kSelf, kOtherInstance);
  // Still 1 from the first run, as the stopped game added no second call.
  EXPECT_EQ(Log::calls.size(), 1u);
  EXPECT_TRUE(g_ErrorState.pending);
}

// This entry point returns nothing, so the log and the pending flag are the evidence of what it
// did. It accepts a null unit and does nothing with it.
TEST_F(CCodeTest, ExecuteEventRunsEachKindAsExecuteDoes) {
  CCode step(0, 0), script(1, 0), unbound(2, 0), stored(-1, 0);
  stored.kind = CCODE_KIND_VALUE;
  RValue_SetString(&stored.value, "kept");
  g_ErrorState.pending = true;
  Code_ExecuteEvent(&step, kSelf, kOtherInstance);
  EXPECT_FALSE(g_ErrorState.pending);
  EXPECT_EQ(Log::self, kSelf);
  EXPECT_EQ(Log::other, kOtherInstance);
  Code_ExecuteEvent(&script, kSelf, kOtherInstance);
  // Set again because the step run already cleared it; otherwise the next check would pass without
  // the unbound unit doing anything.
  g_ErrorState.pending = true;
  Code_ExecuteEvent(&unbound, kSelf, kOtherInstance);
  EXPECT_FALSE(g_ErrorState.pending) << "a unit without a function still clears it";
  Code_ExecuteEvent(&stored, kSelf, kOtherInstance);  // its value goes to a scratch result and is freed
  Code_ExecuteEvent(nullptr, kSelf, kOtherInstance);
  EXPECT_EQ(Log::calls, (std::vector<std::string>{"step", "script"}));
  // Freeing the scratch result must not release the unit's own text, or a second run of the unit
  // would read freed memory.
  EXPECT_STREQ(RValue_GetText(&stored.value), "kept");

  Code_Seams().gameRunning = [] { return false; };
  g_ErrorState.pending = true;
  Code_ExecuteEvent(&step, kSelf, kOtherInstance);
  Code_ExecuteEvent(&script, kSelf, kOtherInstance);
  EXPECT_EQ(Log::calls.size(), 2u);
  EXPECT_TRUE(g_ErrorState.pending);
}

// "-oldexec": every code unit reports success and nothing runs, the direct event calls included.
TEST_F(CCodeTest, OldExecRunsNoUnitAtAll) {
  g_CommandLine.codeExecutionOn = false;
  CCode step(0, 0), script(1, 0), stored(-1, 0);
  stored.kind = CCODE_KIND_VALUE;
  RValue_SetString(&stored.value, "kept");
  RValue result{};
  // A preset 9 that survives the call shows that the value unit did not write its result.
  RValue_SetReal(&result, 9);
  EXPECT_TRUE(Code_Execute(&step, kSelf, kOtherInstance, nullptr));
  EXPECT_TRUE(Code_ExecuteWithReport(&script, kSelf, kOtherInstance, nullptr));
  EXPECT_TRUE(Code_ExecuteForValue(&stored, kSelf, kOtherInstance, &result));
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 9.0) << "the value unit is not run either";
  EXPECT_EQ(Code_EventFunction(&step), nullptr) << "no direct call that would bypass the switch";
  Code_ExecuteEvent(&step, kSelf, kOtherInstance);
  Code_ExecuteEvent(&script, kSelf, kOtherInstance);
  EXPECT_TRUE(Log::calls.empty());
  g_CommandLine.codeExecutionOn = true;
  // The switch is read on each call, not when the unit is built: the same unit gave null above and
  // gives its function now.
  EXPECT_NE(Code_EventFunction(&step), nullptr);
  Code_ExecuteEvent(&step, kSelf, kOtherInstance);
  EXPECT_EQ(Log::calls, std::vector<std::string>{"step"});
}

// ---- bytecode units ----------------------------------------------------------------------

const uint8_t kBytecode[8] = {0, 0, 0, 0x9C, 0, 0, 0, 0x9C};

// Replaces the compiled table with two described records, index 0 with 8 bytes of bytecode and
// index 1 with none, and logs the profiler marks in the same call list.
class CCodeBytecodeTest : public CCodeTest {
 protected:
  void SetUp() override {
    // The base SetUp must run first, because it resets the seams and installs compiled code; the
    // entries set below would be lost if it ran later.
    CCodeTest::SetUp();
    CompiledCode_Free();
    g_ProfilerActive = true;
    CodeSeams& s = Code_Seams();
    g_GameFile.hasCode = true;
    s.codeCount = [] { return 2; };
    s.describe = [](int32_t index, CodeUnitData* out) {
      // An index outside 0 to 1 fails before anything is written, which is how the unit at index 5
      // ends up without a name.
      if (index < 0 || index > 1) return false;
      out->name = index == 0 ? "xyl_Script_bc" : "xyl_Script_empty";
      out->bytecode = kBytecode;
      // Record 1 keeps a valid bytecode pointer but has length 0, so the length has to decide
      // whether there is anything to run.
      out->length = index == 0 ? 8 : 0;
      out->sourceText = "return 1";
      out->entryOffset = 4;
      out->localCount = 2;
      out->argCount = 3;
      out->flags = 4;
      return true;
    };
    // The mark becomes text, so category 1 with name 0 is logged as "enter 1 0".
    s.profilerEnter = [](int32_t category, int32_t name) {
      Log::calls.push_back("enter " + std::to_string(category) + " " + std::to_string(name));
    };
    s.profilerLeave = [] { Log::calls.push_back("leave"); };
  }
};

// The runtime has no interpreter yet: a bytecode unit's run does nothing between the profiler marks.
TEST_F(CCodeBytecodeTest, UnitReadsItsRecordAndItsInterpreterRunIsMarkedForTheProfiler) {
  CCode unit(0, 0);
  EXPECT_STREQ(unit.name, "xyl_Script_bc");
  EXPECT_EQ(unit.compiled, nullptr);
  EXPECT_STREQ(unit.text, "return 1");
  EXPECT_EQ(unit.entryOffset, 4);
  EXPECT_EQ(unit.localCount, 2);
  EXPECT_EQ(unit.argCount, 3);
  EXPECT_EQ(unit.flags, 4);
  EXPECT_TRUE(unit.HasBytecode());
  Code_Execute(&unit, kSelf, kOtherInstance, nullptr);
  EXPECT_EQ(Log::calls, (std::vector<std::string>{"enter 1 0", "leave"}));

  Log::calls.clear();
  g_CommandLine.codeExecutionOn = false;  // "-oldexec": the interpreter is not entered
  Code_Execute(&unit, kSelf, kOtherInstance, nullptr);
  EXPECT_TRUE(Log::calls.empty());
  g_CommandLine.codeExecutionOn = true;

  // With the profiler inactive the run leaves no marks at all, so the flag is tested at run time.
  Log::calls.clear();
  g_ProfilerActive = false;
  Code_Execute(&unit, kSelf, kOtherInstance, nullptr);
  EXPECT_TRUE(Log::calls.empty());

  CCode empty(1, 0), outside(5, 0);
  EXPECT_FALSE(empty.HasBytecode());
  EXPECT_EQ(outside.name, nullptr);
  // A unit without a record has a null name but still an empty text.
  EXPECT_STREQ(outside.text, "");
  Log::calls.clear();
  Code_Execute(&empty, kSelf, kOtherInstance, nullptr);
  Code_Execute(&outside, kSelf, kOtherInstance, nullptr);
  EXPECT_TRUE(Log::calls.empty());
}

// The code count is 2, so the adds at indices 2 and 3 go past the size first reported, and the
// indices must still run on without a gap.
TEST_F(CCodeBytecodeTest, TableGrowsFromTheCodeCountThenByHalf) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Code_AddCode(i % 2, 0), i);
  EXPECT_NE(Code_GetByIndex(3), nullptr);
  // With neither game code nor compiled code, an add still uses up index 4 but leaves a null slot
  // there.
  g_GameFile.hasCode = false;
  EXPECT_EQ(Code_AddCode(0, 0), 4);
  EXPECT_EQ(Code_GetByIndex(4), nullptr);
}

// ---- scripts by index --------------------------------------------------------------------

TEST(ScriptExecuteByIndexTest, UnknownOrCodelessScriptsLeaveTheNumberZero) {
  // Emptying the script table makes index 0 unknown too, alongside the negative and the very large
  // index.
  Script_Free();
  RValue result;
  // Kind and number both start out wrong, so the call has to write both.
  result.kind = VALUE_UNDEFINED;
  result.val = 5;
  for (int32_t index : {-1, 0, 100000}) {
    ScriptExecuteByIndex(nullptr, nullptr, &result, 0, index, nullptr);
    EXPECT_EQ(result.kind, VALUE_REAL) << index;
    EXPECT_EQ(result.val, 0.0) << index;
  }
}

}  // namespace c_code_test
