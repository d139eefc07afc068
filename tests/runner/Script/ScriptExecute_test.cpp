// Binding scripts, the global initialisation code and running scripts by index.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Script/Script.h"
#include "runner/Script/ScriptTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"
#include "runner/Support/GameFile.h"

namespace script_execute_test {

using datafile::ScriptDef;

// The test scripts are plain functions without access to the fixture, so they leave what they were
// called with in these statics. SetUp clears only calls, self and other; argc, stateCount and
// thirdArgument keep their last values until ScrMove or a test writes them again.
struct Seen {
  static inline std::vector<std::string> calls;
  static inline CInstance* self = nullptr;
  static inline CInstance* other = nullptr;
  static inline int32_t stateCount = -1;
  static inline std::string thirdArgument;
  static inline int argc = -1;
};

// The addresses are arbitrary. The tests need distinct non-null pointers to compare, and no object
// lives behind them, so nothing may read through them.
CInstance* const kSelf = reinterpret_cast<CInstance*>(0x1000);
CInstance* const kOther = reinterpret_cast<CInstance*>(0x2000);
TBObjectBase* const kGlobal = reinterpret_cast<TBObjectBase*>(0x3000);

// Records the direct arguments and the shared argument state side by side, so a test can check
// that both describe the same call. Its result is argc: a call with three arguments gives 3.
RValue* ScrMove(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args) {
  Seen::calls.push_back("scr_move");
  Seen::self = self;
  Seen::other = other;
  Seen::argc = argc;
  const ScriptArgumentState* state = Script_ArgumentState();
  Seen::stateCount = state->count;
  // A missing third argument or a null text is stored as "", because a std::string must not be
  // built from a null pointer.
  Seen::thirdArgument = argc > 2 && RValue_GetText(args[2]) != nullptr ? RValue_GetText(args[2]) : "";
  // args[2] has to point at the state's own third item. If the two addresses differ, a "!" is
  // added, so a test that expects "three" sees "three!" and fails.
  if (state->count > 2 && state->items != nullptr && &state->items[2] != args[2]) Seen::thirdArgument += "!";
  RValue_SetReal(result, argc);
  return result;
}

void GlobalScript0(CInstance* self, CInstance* other) {
  Seen::calls.push_back("global 0");
  Seen::self = self;
  Seen::other = other;
}
void GlobalScript1(CInstance*, CInstance*) { Seen::calls.push_back("global 1"); }

class ScriptExecuteTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Seen::calls.clear();
    Seen::self = Seen::other = nullptr;
    // Registration has to follow the base SetUp, which clears the registry. These names are the
    // ones that the tables passed to LinkCompiled refer to.
    CompiledCode_Register("xyl_Script_scr_move", &ScrMove);
    CompiledCode_Register("xyl_GlobalScript_0", &GlobalScript0);
    CompiledCode_Register("xyl_GlobalScript_1", &GlobalScript1);
    Variable_Global_SetInstance(kGlobal, 0);
  }
  // The base reset touches neither hasCode nor the global instance, so both are put back here.
  // BytecodeScriptTest turns hasCode on, and it would otherwise stay on for the tests that follow.
  void TearDown() override {
    g_GameFile.hasCode = false;
    Variable_Global_SetInstance(nullptr, 0);
    ScriptTest::TearDown();
  }
  // The position in the list is the code index: 0 and 2 are global code and 1 is scr_move. In the
  // image, slot 0 is empty and slot 1 holds scr_move with code 1, so script index 1 leads to
  // ScrMove.
  void LoadMoveScript() {
    LinkCompiled({"xyl_GlobalScript_0", "xyl_Script_scr_move", "xyl_GlobalScript_1"});
    image_ = std::make_unique<ScriptImage>(
        std::vector<std::optional<ScriptDef>>{std::nullopt, ScriptDef{"scr_move", 1, std::nullopt}});
    ASSERT_TRUE(image_->Load());
  }
  CInstance* Global() const { return reinterpret_cast<CInstance*>(kGlobal); }
  // Script names point into the image: it outlives the table.
  std::unique_ptr<ScriptImage> image_;
  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

TEST_F(ScriptExecuteTest, PrepareBindsScriptsAndRunsTheGlobalInitCodeOnTheGlobalInstance) {
  LoadMoveScript();
  // The entries are code indices and run in the order listed: 2 is "global 1" and 0 is "global 0".
  // GlobalScript0 runs last and is the one that records self and other.
  const int32_t init[] = {2, 0};
  Script_SetGlobalInit(init, 2);
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Seen::calls, (std::vector<std::string>{"global 1", "global 0"}));
  EXPECT_EQ(Seen::self, Global());
  EXPECT_EQ(Seen::other, Global());
  ASSERT_NE(Script_Data(1)->compiled, nullptr);
  EXPECT_STREQ(Script_Data(1)->compiled->name, "xyl_Script_scr_move");
  // The units made for the global code are gone again.
  EXPECT_EQ(Code_ListCount(), 0);
  EXPECT_TRUE(errors_.Dialogs().empty());
}

// Each case gives scr_gone a code index that cannot be bound to a script: 3 names an entry with no
// registered function, 40 lies past the four entries, -1 lies before them, and 0 is global code,
// which has another signature.
TEST_F(ScriptExecuteTest, ScriptTheExecutableCannotBindStopsTheStart) {
  struct Case {
    const char* label;
    int32_t code;
  };
  for (const Case& c : {Case{"unregistered", 3}, Case{"pastTable", 40}, Case{"negative", -1},
                        Case{"eventNotScript", 0}}) {
    // Each round starts with no table and no error; otherwise the message and the endingByError
    // flag of the round before could satisfy the checks.
    Script_Free();
    Error_ResetAll();
    ErrorCapture errors;
    LinkCompiled({"xyl_GlobalScript_0", "xyl_Script_scr_move", "xyl_GlobalScript_1", "xyl_Script_scr_gone"});
    ScriptImage image({ScriptDef{"scr_move", 1, std::nullopt}, ScriptDef{"scr_gone", c.code, std::nullopt}});
    ASSERT_TRUE(image.Load());
    // Code 0 is registered and could run, so an empty call list comes from the failed binding and
    // not from a list with nothing to run.
    const int32_t init[] = {0};
    Script_SetGlobalInit(init, 1);
    EXPECT_FALSE(Script_Prepare()) << c.label;
    EXPECT_STREQ(Error_GetLast(), "COMPILATION ERROR in Script: scr_gone\n") << c.label;
    EXPECT_TRUE(g_ErrorState.endingByError) << c.label;
    // The global code does not run after a failed binding.
    EXPECT_TRUE(Seen::calls.empty()) << c.label;
  }
}

TEST_F(ScriptExecuteTest, ExecuteConsumesTheArgumentsAndRestoresTheArgumentState) {
  LoadMoveScript();
  ASSERT_TRUE(Script_Prepare());
  // Stands for the arguments of a script that is already running. Script_Execute replaces the
  // state for its own call and must put this pointer and the count 1 back afterwards.
  RValue outer[1]{};
  *Script_ArgumentState() = ScriptArgumentState{outer, 1};

  RValue values[3]{};
  RValue_SetString(&values[0], "one");
  RValue_SetReal(&values[1], 2);
  RValue_SetString(&values[2], "three");
  ArrayRow row{3, values};
  RValue result{};
  EXPECT_TRUE(Script_Execute(1, kSelf, kOther, 3, &result, &row));
  EXPECT_EQ(Seen::calls, std::vector<std::string>{"scr_move"});
  EXPECT_EQ(Seen::self, kSelf);
  EXPECT_EQ(Seen::other, kOther);
  EXPECT_EQ(Seen::argc, 3);
  EXPECT_EQ(Seen::stateCount, 3);
  EXPECT_EQ(Seen::thirdArgument, "three");
  EXPECT_EQ(result.val, 3);
  // Script_Execute has released the values, the two strings included, which is why this test does
  // not free them.
  for (const RValue& v : values) EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_EQ(Script_ArgumentState()->items, outer);
  EXPECT_EQ(Script_ArgumentState()->count, 1);
}

TEST_F(ScriptExecuteTest, ExecuteNeverHandsOutMoreValuesThanTheRowHolds) {
  LoadMoveScript();
  ASSERT_TRUE(Script_Prepare());
  RValue values[2]{};
  ArrayRow row{2, values};
  RValue result{};
  // The count asks for 5, but the row holds 2, so the script gets 2.
  EXPECT_TRUE(Script_Execute(1, kSelf, kOther, 5, &result, &row));
  EXPECT_EQ(Seen::argc, 2);
  // Without a row there is nothing to pass, and the count of 4 becomes 0.
  EXPECT_TRUE(Script_Execute(1, kSelf, kOther, 4, &result, nullptr));
  EXPECT_EQ(Seen::argc, 0);
}

TEST_F(ScriptExecuteTest, UnknownIndexIsFalseAndLeavesTheArgumentStateAlone) {
  LoadMoveScript();
  ASSERT_TRUE(Script_Prepare());
  RValue outer[2]{};
  *Script_ArgumentState() = ScriptArgumentState{outer, 2};
  RValue value{};
  RValue_SetString(&value, "kept");
  ArrayRow row{1, &value};
  RValue result{};
  // These are the index below the table, the empty slot, and the first index past the two slots.
  for (int32_t index : {-1, 0, 2}) {
    EXPECT_FALSE(Script_Execute(index, kSelf, kOther, 1, &result, &row)) << index;
    EXPECT_STREQ(RValue_GetText(&value), "kept");
    EXPECT_EQ(Script_ArgumentState()->items, outer);
  }
  EXPECT_TRUE(Seen::calls.empty());
  // A call that finds no script does not consume the row, so the string still belongs to the test.
  RValue_Free(&value);
}

TEST_F(ScriptExecuteTest, ScriptExecuteByIndexCallsTheBoundFunctionWithPointerArguments) {
  LoadMoveScript();
  ASSERT_TRUE(Script_Prepare());
  RValue a{}, b{}, c{};
  RValue_SetReal(&a, 1);
  RValue_SetReal(&b, 2);
  RValue_SetString(&c, "x");
  RValue* args[] = {&a, &b, &c};
  RValue result;
  result.kind = VALUE_UNDEFINED;
  // The count comes before the script index here: 3 arguments for script 1. The arguments are an
  // array of pointers to separate values, not a row as in Script_Execute.
  ScriptExecuteByIndex(kSelf, kOther, &result, 3, 1, args);
  EXPECT_EQ(result.val, 3);
  EXPECT_EQ(Seen::thirdArgument, "x");
  // The caller keeps its arguments.
  EXPECT_STREQ(RValue_GetText(&c), "x");
  RValue_Free(&c);
  // A slot without a script.
  ScriptExecuteByIndex(kSelf, kOther, &result, 0, 0, nullptr);
  // The result still held 3 from the call before, so the 0 shows that an empty slot writes a
  // result too.
  EXPECT_EQ(result.val, 0);
}

TEST_F(ScriptExecuteTest, ObjectReferenceModeDoesNotRunCompiledScriptsAtStart) {
  LoadMoveScript();
  // This test sets no global init list, so a recorded call could only be scr_move started by
  // Script_Prepare.
  Script_Seams().objectReferenceMode = [] { return true; };
  ASSERT_TRUE(Script_Prepare());
  EXPECT_TRUE(Seen::calls.empty());
}

// ---- bytecode scripts --------------------------------------------------------------------

// ret.d on an empty stack: a run that gives no result. The failing unit adds with nothing to add.
const uint8_t kCode[4] = {0, 0, 0, 0x9C};
const uint8_t kFailingCode[4] = {0, 0, 0, 0x0C};

class BytecodeScriptTest : public ScriptExecuteTest {
 protected:
  // The base SetUp resets the seams, so describe is set after it. hasCode is turned on before the
  // image is loaded and LinkCompiled is not called, which makes the scripts bytecode scripts.
  // Script i uses code unit i.
  void SetUp() override {
    ScriptExecuteTest::SetUp();
    CodeSeams& c = Code_Seams();
    g_GameFile.hasCode = true;
    c.describe = [](int32_t index, CodeUnitData* out) {
      // A false return tells the caller that there is no unit at this index; 0 to 3 are valid.
      if (index < 0 || index > 3) return false;
      static const char* names[] = {"xyl_Script_top", "xyl_Script_inner", "xyl_Script_empty", "xyl_Script_fail"};
      out->name = names[index];
      out->bytecode = index == 3 ? kFailingCode : kCode;
      // Unit 2 is empty by its length alone. Its bytecode pointer is the same kCode that units 0
      // and 1 use, and the code owner test relies on that sharing.
      out->length = index == 2 ? 0 : 4;
      return true;
    };
    image_ = std::make_unique<ScriptImage>(std::vector<std::optional<ScriptDef>>{
        ScriptDef{"scr_top", 0, std::nullopt}, ScriptDef{"scr_inner", 1, std::nullopt},
        ScriptDef{"scr_empty", 2, std::nullopt}, ScriptDef{"scr_fail", 3, std::nullopt}});
    ASSERT_TRUE(image_->Load());
  }
};

// A failed run of a script's bytecode wraps the last error with the script's name.

TEST_F(BytecodeScriptTest, BindingMakesCodeUnitsAndEmptyUnitsSucceedWithoutRunning) {
  ASSERT_TRUE(Script_Prepare());
  ASSERT_NE(CScript_GetCode(Script_Data(0)), nullptr);
  EXPECT_STREQ(CScript_GetCode(Script_Data(0))->name, "xyl_Script_top");
  RValue result{};
  EXPECT_TRUE(Script_Execute(2, kSelf, kOther, 0, &result, nullptr));
  EXPECT_TRUE(Seen::calls.empty());
  // Script 0 has bytes to run. A run that gives no result still counts as success, here with a
  // null self as well.
  EXPECT_TRUE(Script_Execute(0, nullptr, kOther, 0, &result, nullptr));
  EXPECT_STREQ(Error_GetLast(), "");
}

TEST_F(BytecodeScriptTest, FailedRunWrapsTheLastErrorWithTheScriptName) {
  ASSERT_TRUE(Script_Prepare());
  // Sets the last error before the script runs; this is the text that ends up behind the "In
  // script scr_fail:" line.
  Error_Show("Variable Get 1 (2, 3)", false);
  RValue values[1]{};
  RValue_SetString(&values[0], "arg");
  ArrayRow row{1, values};
  RValue result{};
  EXPECT_FALSE(Script_Execute(3, kSelf, kOther, 1, &result, &row));
  // The error shown first ended the game, so the failure's own report shows nothing new.
  EXPECT_STREQ(Error_GetLast(), "In script scr_fail:\nVariable Get 1 (2, 3)");
  // A run that fails still consumes its arguments, unlike a call with an unknown index, which
  // leaves them to the caller.
  EXPECT_EQ(RValue_Kind(&values[0]), VALUE_UNDEFINED);
}

TEST_F(BytecodeScriptTest, ObjectReferenceModeRunsTopLevelScriptsOnceAfterTheDebuggerLetsGo) {
  static int ticks = 0;
  // The tick lambda captures nothing, so its counter is a static. It is set back to 0 because it
  // would keep its value if the test were repeated in one process.
  ticks = 0;
  Script_Seams().objectReferenceMode = [] { return true; };
  Script_Seams().holdForDebugger = [] { return true; };
  Script_Seams().tickDebugger = [] {
    Seen::calls.push_back("tick");
    // The first tick returns false and the hold goes on; the second returns true and ends it. That
    // makes exactly two "tick" entries.
    return ++ticks == 2;
  };
  // The code list marks scr_inner's unit as a function nested in another script.
  Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
    if (index < 0 || index > 3) return false;
    static const char* names[] = {"xyl_Script_top", "xyl_Script_inner", "xyl_Script_empty", "xyl_Script_fail"};
    out->name = names[index];
    out->bytecode = index == 3 ? kFailingCode : kCode;
    out->length = index == 2 ? 0 : 4;
    // The mark has to be in place before Script_Prepare, which makes the units from these
    // descriptions.
    out->nestedFunction = index == 1 ? 1 : 0;
    return true;
  };
  ASSERT_TRUE(Script_Prepare());
  EXPECT_EQ(Seen::calls, (std::vector<std::string>{"tick", "tick"}));
  // The top-level scripts ran in order; the failing one named itself in the last error.
  const std::string last = Error_GetLast();
  // rfind with position 0 can match only at the start, so this checks for a prefix.
  EXPECT_EQ(last.rfind("In script scr_fail:\n", 0), 0u) << last;
  EXPECT_NE(last.find("Bytecode error - stack underflow at offset 0 in xyl_Script_fail"), std::string::npos) << last;
}

TEST_F(BytecodeScriptTest, CodeOwnerIsTheTopLevelScriptSharingTheBytes) {
  ASSERT_TRUE(Script_Prepare());
  // Units 0, 1 and 2 share kCode. With unit 1 marked as nested, scr_inner cannot be its own owner,
  // which leaves scripts 0 and 2, and the higher one is expected.
  Script_Data(1)->codeUnit->nestedFunction = 1;
  // scr_fail has bytes of its own: scr_empty is the last top-level script sharing scr_inner's.
  EXPECT_EQ(Script_FindCodeOwner("scr_inner"), Script_Data(2));
  EXPECT_EQ(Script_FindCodeOwner("scr_none"), nullptr);
  EXPECT_EQ(Script_FindCodeOwner("scr_empty"), Script_Data(2));
}

}  // namespace script_execute_test

namespace script_execute_test {

// The script_execute built-in of a compiled game hands the script at most 15 arguments (the
// script's argument_count reads 15), copies of the caller's, which keeps its own; the argument
// state is restored and the result is the script's.
TEST_F(ScriptExecuteTest, TheBuiltinPassesAtMostFifteenArgumentsAndKeepsTheCallers) {
  LoadMoveScript();
  ASSERT_TRUE(Script_Prepare());
  int row = -1;
  // The built-ins are registered only when the lookup fails, so that they are not registered a
  // second time if an earlier test in the process has done it.
  if (!Code_Function_Find("script_execute", &row)) ScriptResource_RegisterBuiltins();
  ASSERT_TRUE(Code_Function_Find("script_execute", &row));
  ASSERT_LT(row, kScriptFunctionBase) << "a compiled game calls the built-in";
  RValue outer[1]{};
  *Script_ArgumentState() = ScriptArgumentState{outer, 1};
  // 15 and 16 lie on either side of the limit, 20 is well past it, and 0 calls the script without
  // arguments.
  for (int32_t given : {0, 3, 15, 16, 20}) {
    SCOPED_TRACE(given);
    // The recorded counts are cleared in every round, so a call that never reached ScrMove cannot
    // pass on the numbers of the round before.
    Seen::argc = Seen::stateCount = -1;
    Seen::thirdArgument.clear();
    // The extra value in front is the script index. With given = 16 there are 17 values, and the
    // script receives 15 of the 16 arguments.
    std::vector<RValue> values(static_cast<size_t>(given) + 1);
    RValue_SetReal(&values[0], 1);  // scr_move
    for (int32_t i = 1; i <= given; ++i) RValue_SetString(&values[static_cast<size_t>(i)], std::to_string(i).c_str());
    std::vector<RValue*> args;
    // The pointers are taken once the vector has its final size; growing it later would leave them
    // dangling.
    for (RValue& v : values) args.push_back(&v);
    RValue result{};
    // -7 is a value that ScrMove never gives, so even the 0 expected for no arguments must have
    // been written by the call.
    RValue_SetReal(&result, -7);
    CallBuiltinByIndex(kSelf, kOther, &result, given + 1, row, args.data());
    const int32_t passed = std::min(given, 15);
    EXPECT_EQ(Seen::argc, passed);
    EXPECT_EQ(Seen::stateCount, passed);
    EXPECT_EQ(Seen::self, kSelf);
    EXPECT_EQ(Seen::other, kOther);
    if (passed > 2) {
      EXPECT_EQ(Seen::thirdArgument, "3");
    }
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, passed);
    for (int32_t i = 1; i <= given; ++i)
      EXPECT_STREQ(RValue_GetText(&values[static_cast<size_t>(i)]), std::to_string(i).c_str()) << i;
    EXPECT_EQ(Script_ArgumentState()->items, outer);
    EXPECT_EQ(Script_ArgumentState()->count, 1);
    // The built-in passed copies, so the caller's strings are intact and are released here.
    for (RValue& v : values) RValue_Free(&v);
  }
  EXPECT_TRUE(errors_.Dialogs().empty());
}

}  // namespace script_execute_test
