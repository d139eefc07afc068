/*
 * Follows compiled code from registration to use: functions are registered by name, a table of
 * code names is bound to them, and link records have their variable and function names turned into
 * indices that calls then go through. The registry, the name tables and the installed link are
 * process-wide, so the fixture frees them before and after each test. The last part fakes the read
 * from another instance and checks which error text each failure cause produces, along with the
 * exit code.
 */
#include "runner/Code/CompiledCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/ScriptObjectTestSupport.h"
#include "testkit/ConsoleCapture.h"
#include "testkit/ErrorCapture.h"

namespace compiled_code_test {

// Gives a fixed 4.5, so a read that arrives here is told apart from the -10 of depth.
bool ReadSpeed(CInstance*, int32_t, RValue* result) {
  RValue_SetReal(result, 4.5);
  return true;
}
bool ReadDepth(CInstance*, int32_t, RValue* result) {
  RValue_SetReal(result, -10);
  return true;
}
// The order sets the indices: depth becomes 0 and speed 1, and the id checks below depend on that.
void RegisterVariables() {
  RegisterBuiltinVariable("depth", &ReadDepth, nullptr);
  RegisterBuiltinVariable("speed", &ReadSpeed, nullptr);
}
// Doubles its first argument, or gives -1 when there is none, so a lost argument shows in the
// result.
void Twice(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(result, argc > 0 ? args[0].val * 2 : -1);
}
// Does nothing but take up function index 0, so that "twice" gets index 1 and cannot be confused
// with the 0 its record starts with.
void Filler(RValue*, CInstance*, CInstance*, int, RValue*) {}

class CompiledCodeTest : public ScriptObjectTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the code tables are emptied while it
    // is in place.
    ScriptObjectTest::SetUp();
    Code_Function_Free();
    CompiledCode_Free();
    CompiledCode_ClearRegistry();
    Variable_BuiltIn_RegisterAll(&RegisterVariables);
    Code_Variable_Init(8, 8);
  }
  void TearDown() override {
    CompiledCode_Free();
    CompiledCode_ClearRegistry();
    Code_Function_Free();
    ScriptObjectTest::TearDown();
  }
  // Captures console output for the whole test, which lets the messages about names not found be
  // compared exactly.
  ConsoleCapture consoles_;
};

TEST_F(CompiledCodeTest, RegistryFindsFunctionsByNameAndTheLastRegistrationWins) {
  CompiledCode_Register("xyl_Script_foo", [](CInstance*, CInstance*, RValue* r, int, RValue**) -> RValue* {
    RValue_SetReal(r, 1);
    return r;
  });
  CompiledCode_Register("xyl_Object_obj_a_Step_0", [](CInstance*, CInstance*) {});
  const CompiledFunctionEntry* script = CompiledCode_Find("xyl_Script_foo");
  ASSERT_NE(script, nullptr);
  EXPECT_STREQ(script->name, "xyl_Script_foo");
  EXPECT_EQ(script->kind, COMPILED_SCRIPT);
  EXPECT_EQ(CompiledCode_Find("xyl_Object_obj_a_Step_0")->kind, COMPILED_EVENT);
  EXPECT_EQ(CompiledCode_Find("xyl_Script_bar"), nullptr);
  EXPECT_EQ(CompiledCode_Find(nullptr), nullptr);

  // Registering the same name again replaces the function instead of adding an entry, so the count
  // stays at 2 and the call below yields 2 rather than 1.
  CompiledCode_Register("xyl_Script_foo", [](CInstance*, CInstance*, RValue* r, int, RValue**) -> RValue* {
    RValue_SetReal(r, 2);
    return r;
  });
  EXPECT_EQ(CompiledCode_RegisteredCount(), 2);
  RValue result{};
  CompiledCode_Find("xyl_Script_foo")->script(nullptr, nullptr, &result, 0, nullptr);
  EXPECT_EQ(result.val, 2);
}

TEST_F(CompiledCodeTest, TableIsBoundByCodeNameAndReportsNamesTheExecutableLacks) {
  CompiledCode_Register("xyl_Script_a", [](CInstance*, CInstance*, RValue* r, int, RValue**) { return r; });
  // The kind follows from the lambda's signature and not from the name: this global script takes
  // two instances and so becomes an event entry.
  CompiledCode_Register("xyl_GlobalScript_0", [](CInstance*, CInstance*) {});
  const char* names[] = {"xyl_GlobalScript_0", "xyl_Script_gone", "xyl_Script_a", "xyl_RoomCC_rm_0_Create"};
  EXPECT_EQ(CompiledCode_BindTable(names, 4), 2);
  EXPECT_EQ(consoles_.Debug(),
            "Compiled code not found for xyl_Script_gone\n"
            "Compiled code not found for xyl_RoomCC_rm_0_Create\n");
  ASSERT_EQ(CompiledCode_TableCount(), 4);
  EXPECT_EQ(CompiledCode_Entry(0)->kind, COMPILED_EVENT);
  // A name without a function keeps its place with kind none. Dropping it would shift later
  // entries, and code indices would no longer match the name list.
  EXPECT_STREQ(CompiledCode_Entry(1)->name, "xyl_Script_gone");
  EXPECT_EQ(CompiledCode_Entry(1)->kind, COMPILED_NONE);
  EXPECT_EQ(CompiledCode_Entry(2)->kind, COMPILED_SCRIPT);
  EXPECT_EQ(CompiledCode_Entry(-1), nullptr);
  EXPECT_EQ(CompiledCode_Entry(4), nullptr);
}

TEST_F(CompiledCodeTest, LinkRecordsAreResolvedOnceAndCodeCallsThroughTheIndices) {
  RegisterBuiltinFunction("filler", &Filler, 0);
  RegisterBuiltinFunction("twice", &Twice, 1);
  // Records with an id of 0 or more already carry their slot number. An id of -1 asks for a lookup
  // among the built-in variables and stays -1 if that fails.
  CompiledVariableRecord hp{"hp", 0}, target{"target", 1}, speed{"speed", -1}, unknown{"nonesuch", -1};
  // Both record lists end with a null pointer.
  CompiledVariableRecord* variables[] = {&hp, &target, &speed, &unknown, nullptr};
  // Function records start at index 0, which is a real function here, so a failed lookup has to
  // overwrite it with -1.
  BuiltinFunctionRecord twice{"twice", 0}, missing{"no_such_fn", 0};
  BuiltinFunctionRecord* functions[] = {&twice, &missing, nullptr};
  CompiledStackFrame* head = nullptr;
  CompiledCodeLink link{nullptr, 0, 2, 2, 0, variables, functions, nullptr, &head};
  CompiledCode_Install(&link);
  EXPECT_TRUE(CompiledCode_IsLinked());

  EXPECT_EQ(CompiledCode_BindNames(), 2);
  EXPECT_EQ(consoles_.Debug(),
            "Built-in variable not found: nonesuch\n"
            "Built-in function not found: no_such_fn\n");
  EXPECT_STREQ(NameList_Get(&Code_Variable_InstanceNames, 0), "hp");
  EXPECT_STREQ(NameList_Get(&Code_Variable_InstanceNames, 1), "target");
  // The slot name is entered in the global names as well as the instance names, under the same
  // number.
  EXPECT_STREQ(NameList_Get(&Code_Variable_GlobalNames, 1), "target");
  EXPECT_EQ(Code_Variable_FindInstanceSlot("target"), 1);
  EXPECT_EQ(hp.id, 0);
  // Speed was registered second, hence 1.
  EXPECT_EQ(speed.id, 1);
  EXPECT_EQ(unknown.id, -1);
  EXPECT_EQ(twice.index, 1);
  EXPECT_EQ(missing.index, -1);

  // A second binding (a restart) keeps the slot records apart from the bound built-in records.
  EXPECT_EQ(CompiledCode_BindNames(), 2);
  // After the first pass speed.id is 1, the same number as target's slot, so the id alone cannot
  // tell a bound built-in from a slot record. Taking it for a slot would put "speed" into the name
  // tables.
  EXPECT_EQ(speed.id, 1);
  EXPECT_EQ(NameList_Get(&Code_Variable_InstanceNames, 2), nullptr);

  // Index 1 is of the instance group: it is read from an instance.
  TBObjectBase* self = TBObjectBase_Alloc(0, VALUE_UNSET, false);
  // Set by hand so that the bare object is treated as an instance when the built-in variable is
  // read.
  self->objectKind = OBJECT_KIND_INSTANCE;
  RValue value{};
  ASSERT_TRUE(Variable_GetValue(Variable_ObjectInstance(self), speed.id, ARRAY_INDEX_NONE, &value));
  EXPECT_EQ(value.val, 4.5);
  RValue arg{};
  RValue_SetReal(&arg, 21);
  // Compiled code passes an array of pointers, while a built-in function such as Twice reads a row
  // of values, so the call by index has to convert between the two. Here 21 goes in and 42 comes
  // out.
  RValue* args[] = {&arg};
  RValue result{};
  CallBuiltinByIndex(nullptr, nullptr, &result, 1, twice.index, args);
  EXPECT_EQ(result.val, 42);
}

// Installing a link has two effects outside the link itself: stack frames are tracked through the
// game's own head pointer, and function lookup changes its answer for script_execute.
TEST_F(CompiledCodeTest, InstallingTheLinkSwitchesToTheGamesStackHeadAndModeFlag) {
  CompiledStackFrame* head = nullptr;
  CompiledCodeLink link{nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, &head};
  CompiledCode_Install(&link);
  EXPECT_EQ(StackTrace_HeadAddress(), &head);
  // The function registry sees the mode: script_execute has no bytecode form with compiled code.
  EXPECT_TRUE(CompiledCode_IsLinked());
  int index = 0;
  EXPECT_FALSE(Code_Function_Find("script_execute", &index));
  // Freeing must also move the stack head away from the local variable above, whose address is
  // invalid once the test returns.
  CompiledCode_Free();
  EXPECT_FALSE(CompiledCode_IsLinked());
  EXPECT_NE(StackTrace_HeadAddress(), &head);
  EXPECT_TRUE(Code_Function_Find("script_execute", &index));
  EXPECT_EQ(index, kScriptExecuteBytecodeIndex);
}

// The result slot may already hold a string when a compiled script starts, so the reset has to
// release it before writing the number. Overwriting it directly would leak that reference.
TEST(CompiledScriptTest, ResetResultReleasesAndGivesTheNumberZero) {
  RValue result{};
  RValue_SetString(&result, "old");
  RValue kept{};
  RValue_CopyConstruct(&kept, &result);  // a second holder of the same text
  CompiledScript_ResetResult(&result);
  EXPECT_EQ(result.kind, VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
  EXPECT_EQ(result.flags, 0u);
  // Only the result's reference was released: the other holder still reads the text.
  ASSERT_EQ(kept.kind, VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(&kept), "old");
  RValue_Free(&kept);
}

// ---- cross-instance reads ----------------------------------------------------------------

enum class Outcome { BoundsFailure, TargetMissing, Plain, StaleBoundsThenPlain };
// One failing read: the target asked for, what the fake does, and the line the report must
// contain. The label becomes the test's name suffix.
struct ReadCase {
  const char* label;
  int32_t target;
  Outcome outcome;
  const char* message;
};

// The seam is a plain function pointer, so the wanted outcome reaches the fake through this
// global; each test sets it before the read.
Outcome g_Outcome = Outcome::Plain;
// The read fails in every case; the cause is passed on through globals, as the return value
// carries no reason.
bool FakeGetFromTarget(int32_t, int32_t, int32_t, RValue*) {
  switch (g_Outcome) {
    case Outcome::BoundsFailure:
      // These numbers appear in the message as index [0,5] out of range [1,3].
      ArrayBoundsFailure = ArrayBoundsFailureRecord{true, 0, 5, 1, 3};
      break;
    case Outcome::TargetMissing:
      TargetNotFound = 1;
      break;
    // Plain and stale failures leave both globals alone, so the caller has to fall back to its
    // general message.
    default:
      break;
  }
  return false;
}

class CrossInstanceReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    Code_ResetSeams();
    Code_Seams().getFromTarget = &FakeGetFromTarget;
    // Object 7 alone has a name, so a missing object 3 is reported as "<undefined>".
    Code_Seams().objectName = [](int object) -> const char* { return object == 7 ? "obj_enemy" : nullptr; };
    ArrayBoundsFailure = ArrayBoundsFailureRecord{};
  }
  void TearDown() override {
    Code_ResetSeams();
    ArrayBoundsFailure = ArrayBoundsFailureRecord{};
  }
  ErrorCapture errors_;
  ConsoleCapture consoles_;
};

TEST_P(CrossInstanceReadTest, FailedReadIsReportedWithItsCause) {
  const ReadCase& c = GetParam();
  g_Outcome = c.outcome;
  // Leaves a bounds record from an earlier failure in place. The read must clear it before asking
  // the seam, or the report would blame index [9,9] for a failure of another kind.
  if (c.outcome == Outcome::StaleBoundsThenPlain) ArrayBoundsFailure = ArrayBoundsFailureRecord{true, 9, 9, 1, 1};
  RValue result{};
  EXPECT_FALSE(Variable_GetFromTargetOrError(c.target, 100007, 5, &result));
  // The message is matched as a whole line after three line ends, because the report has other
  // text around it.
  EXPECT_NE(std::string(Error_GetLast()).find(std::string("\n\n\n") + c.message + "\n"), std::string::npos)
      << Error_GetLast();
  // Exactly one exit with code 1 is expected, so a failed read is fatal and is reported once.
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{1});
}

// Target -1 gives the missing-instance text although the fake sets no cause, while 100005 with the
// same outcome gives the general text: the target value itself also decides the message.
INSTANTIATE_TEST_SUITE_P(
    Messages, CrossInstanceReadTest,
    ::testing::Values(
        ReadCase{"bounds", 100005, Outcome::BoundsFailure, "Variable Index [0,5] out of range [1,3] - 100005.100007(100007,5)"},
        ReadCase{"missing", 7, Outcome::TargetMissing, "Unable to find any instance for object index '7' name 'obj_enemy'"},
        ReadCase{"unnamed", 3, Outcome::TargetMissing, "Unable to find any instance for object index '3' name '<undefined>'"},
        ReadCase{"self", -1, Outcome::Plain, "Unable to find any instance for object index '-1' name '<undefined>'"},
        ReadCase{"plain", 100005, Outcome::Plain, "Variable Get 100005 (100007, 5)"},
        ReadCase{"stale", 100005, Outcome::StaleBoundsThenPlain, "Variable Get 100005 (100007, 5)"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.label); });

// There is no fixture here, so the test has to reset the seams itself at the end.
TEST(CrossInstanceReadSuccess, SuccessfulReadReportsNothing) {
  ErrorCapture errors;
  Code_Seams().getFromTarget = [](int32_t, int32_t, int32_t, RValue* r) {
    RValue_SetReal(r, 3);
    return true;
  };
  RValue result{};
  EXPECT_TRUE(Variable_GetFromTargetOrError(100001, 100000, ARRAY_INDEX_NONE, &result));
  EXPECT_EQ(result.val, 3);
  EXPECT_TRUE(errors.ExitCodes().empty());
  Code_ResetSeams();
}

}  // namespace compiled_code_test
