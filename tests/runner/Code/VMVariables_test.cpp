// Variable reads and writes by scope, calls of built-ins and scripts, and with-blocks over a fake
// world of instances.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/VMInternal.h"
#include "runner/Function/Function_Array.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Support/GameFile.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Script/ScriptTestSupport.h"
#include "tools/datafile/BytecodeSamples.h"

namespace vm_variables_test {

using ::testing::HasSubstr;
using vmtest::Program;
using vmtest::World;

class VMVariableTest : public vmtest::VMTest {
 protected:
  World world_;
};

TEST_F(VMVariableTest, SelfVariablesAreWrittenAndRead) {
  CInstance* a = world_.Add(100001, 0);
  RValue result = Run("push.d 5\npop.v.d -1:100002\npush.v -1:100002\npush.e 1\nadd.e.v\nret.v", a);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 6.0);
  EXPECT_EQ(World::Slot(a, 2)->val, 5.0);
}

TEST_F(VMVariableTest, AnUnsetSelfVariableIsReportedWithItsObject) {
  CInstance* a = world_.Add(100001, 0);
  Run("push.v -1:100003\nret.v", a);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Variable obj_a."));
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("(100003, -2147483648) not set before reading it."));
}

// A read through all (-3) names the object of the first alive instance, as the target routines do.
TEST_F(VMVariableTest, AnUnsetVariableOfAllIsReportedWithTheFirstInstancesObject) {
  CodeSeams& s = Code_Seams();
  s.getFromTarget = [](int32_t, int32_t index, int32_t arrayIndex, RValue* result) {
    return Variable_GetValue(Code_Seams().findInstanceById(100001), index, arrayIndex, result);
  };
  s.targetObjectName = [](int32_t target) -> const char* { return target == -3 ? "obj_b" : "<unknown_object>"; };
  world_.Add(100001, 1);
  Run("push.v -3:100003\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Variable obj_b."));
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("(100003, -2147483648) not set before reading it."));
}

TEST_F(VMVariableTest, OtherIsItsOwnScope) {
  CInstance* a = world_.Add(100001, 0);
  CInstance* b = world_.Add(100002, 1);
  RValue result = Run("push.d 8\npop.v.d -2:100000\npush.v -2:100000\nret.v", a, b);
  EXPECT_EQ(result.val, 8.0);
  EXPECT_EQ(World::Slot(b, 0)->val, 8.0);
  EXPECT_EQ(RValue_Kind(World::Slot(a, 0)), VALUE_UNSET);
}

TEST_F(VMVariableTest, ScopesByObjectAndByInstanceId) {
  CodeSeams& s = Code_Seams();
  // The target walks of the instance module, over the fake world.
  s.setOnTarget = [](int32_t target, int32_t index, int32_t arrayIndex, RValue* value) {
    bool any = false;
    for (int32_t id = 100001; id <= 100004; ++id) {
      CInstance* i = Code_Seams().findInstanceById(id);
      if (i == nullptr) continue;
      if (target == id || Code_Seams().instanceObjectIndex(i) == target) {
        any = Variable_SetValue(i, index, arrayIndex, value) || any;
      }
    }
    return any;
  };
  s.getFromTarget = [](int32_t target, int32_t index, int32_t arrayIndex, RValue* result) {
    for (int32_t id = 100001; id <= 100004; ++id) {
      CInstance* i = Code_Seams().findInstanceById(id);
      if (i != nullptr && (target == id || Code_Seams().instanceObjectIndex(i) == target))
        return Variable_GetValue(i, index, arrayIndex, result);
    }
    TargetNotFound = 1;
    return false;
  };
  CInstance* a = world_.Add(100001, 1);
  CInstance* b = world_.Add(100002, 1);
  CInstance* c = world_.Add(100003, 2);
  RValue result = Run(R"(
      push.d 7
      pop.v.d 1:100000
      push.d 3
      pop.v.d @3:100000
      push.v 1:100000
      push.v @3:100000
      add.v.v
      ret.v)");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 10.0);
  EXPECT_EQ(World::Slot(a, 0)->val, 7.0);
  EXPECT_EQ(World::Slot(b, 0)->val, 7.0);
  EXPECT_EQ(World::Slot(c, 0)->val, 3.0);
}

TEST_F(VMVariableTest, NooneReachesNoInstance) {
  // Without the collector the unset result is reported before the failed lookup (the collector
  // on, the lookup's own report comes: VMCollectorReadTest).
  Run("push.v -4:100000\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("(100000, -2147483648) not set before reading it."));
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Variable <unknown_object>."));
}

TEST_F(VMVariableTest, WritesToAllOrNooneAreInvalid) {
  Run("push.d 1\npop.v.d -3:100000");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Pop :: Execution Error - Variable references invalid object (-3)."));
}

TEST_F(VMVariableTest, MalformedPopOrder) {
  Run("push.d 1\npop.b.d -1:100000");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Pop :: Execution Error - Instruction malformed"));
}

TEST_F(VMVariableTest, AFloatValueCannotBePopped) {
  CInstance* a = world_.Add(100001, 0);
  Run("push.f 1\npop.v.f -1:100000", a);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Pop :: Execution Engine"));
}

TEST_F(VMVariableTest, ArrayIndexAndScopeFromTheStack) {
  CInstance* a = world_.Add(100001, 0);
  RValue result = Run(R"(
      push.d 9
      push.e -1
      push.e 2
      pop.v.d stack:100000[]
      push.e -1
      push.e 2
      push.v stack:100000[]
      ret.v)",
                      a);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 9.0);
  EXPECT_EQ(RValue_Kind(World::Slot(a, 0)), VALUE_ARRAY);
}

TEST_F(VMVariableTest, ValueOnTopOrder) {
  CInstance* a = world_.Add(100001, 0);
  // Type 1 = int32: the value lies on top, the index and scope below it.
  RValue result = Run("push.e 1\npush.d 4\npop.i.d -1:100000[]\npush.e 1\npush.v -1:100000[]\nret.v", a);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 4.0);
}

TEST_F(VMVariableTest, ArrayReadOutOfRange) {
  CInstance* a = world_.Add(100001, 0);
  Run("push.d 1\npush.e 0\npop.v.d -1:100000[]\npush.e 5\npush.v -1:100000[]\nret.v", a);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Push :: Execution Error - Variable Index [0,5] out of range [1,1]"));
}

TEST_F(VMVariableTest, GlobalsReadAndWrite) {
  TBObjectBase* global = new TBObjectBase(4, VALUE_UNSET);
  global->slots = static_cast<RValue*>(MemAllocClear(4 * sizeof(RValue)));
  for (int i = 0; i < 4; ++i) RValue_InitUnset(&global->slots[i]);
  Variable_Global_SetInstance(global, 4);
  RValue result = Run("push.d 4\npop.v.d -5:100001\npushglobal -5:100001\npush.v -5:100001\nadd.v.v\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 8.0);
  Run("pushglobal -5:100002\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("global variable name '"));
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("index (100002) not set before reading it."));
  Variable_Global_SetInstance(nullptr, 0);
  delete global;
}

TEST_F(VMVariableTest, LocalsAndTheirErrors) {
  RValue result = Run("push.d 2\npop.v.d -7:100001\npushlocal -7:100001\nret.v");
  EXPECT_EQ(result.val, 2.0);
  Run("pushlocal -7:100002\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("(100002, -2147483648) not set before reading it."));
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("local variable "));
}

TEST_F(VMVariableTest, DeleteOfALocalTellsWhetherItWasUndefined) {
  RValue result = Run("pop.v.u -7:100000\npop.v.~ -7:100000\nret.v");
  EXPECT_EQ(RValue_Kind(&result), VALUE_BOOL);
  EXPECT_EQ(result.val, 1.0);
  result = Run("push.d 1\npop.v.d -7:100000\npop.v.~ -7:100000\nret.v");
  EXPECT_EQ(result.val, 0.0);
}

TEST_F(VMVariableTest, OutOfRangeBuiltinVariable) {
  Run("pushbuiltin -1:9999\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("DoPushBuiltin :: variable index is out of range 9999 max is"));
}

// push.b reads a built-in variable of the game (past the instance group) for any self, none
// included, as a read through self does; an instance variable needs an instance (the world's
// stand-ins are none).
class VMBuiltinVariableTest : public VMVariableTest {
 protected:
  void SetUp() override {
    VMVariableTest::SetUp();
    Variable_BuiltIn_RegisterAll([] {
      for (int32_t i = 0; i < kBuiltinInstanceVariableCount; ++i) {
        RegisterBuiltinVariable(("t_instance_" + std::to_string(i)).c_str(), [](CInstance*, int32_t, RValue* r) {
          RValue_SetReal(r, 7);
          return true;
        }, nullptr);
      }
      RegisterBuiltinVariable("t_game", [](CInstance*, int32_t, RValue* r) {
        RValue_SetReal(r, 42);
        return true;
      }, nullptr);
    });
  }
  void TearDown() override {
    Variable_BuiltIn_Free();
    VMVariableTest::TearDown();
  }
};

TEST_F(VMBuiltinVariableTest, AGameVariableIsReadWithOrWithoutSelf) {
  const std::string game = "pushbuiltin -1:" + std::to_string(kBuiltinInstanceVariableCount) + "\nret.v";
  CInstance* self = world_.Add(100001, 0);
  struct Case {
    const char* name;
    std::string program;
    CInstance* self;
    double expected;
  };
  const Case cases[] = {
      {"game variable, no self", game, nullptr, 42},
      {"game variable, an instance", game, self, 42},
      {"game variable through self, no self", "push.v -1:" + std::to_string(kBuiltinInstanceVariableCount) + "\nret.v",
       nullptr, 42},
      {"instance variable, no self", "pushbuiltin -1:0\nret.v", nullptr, 0},
  };
  for (const Case& c : cases) {
    RValue result = Run(c.program, c.self);
    EXPECT_FALSE(Failed()) << c.name << ": " << LastError();
    ASSERT_EQ(RValue_Kind(&result), VALUE_REAL) << c.name;
    EXPECT_EQ(result.val, c.expected) << c.name;
  }
}

// A local, global or built-in push whose type gives no operand pushes nothing, however its word
// is marked: the next instruction's word is no reference, and the last instruction's operand
// would lie past the code.
TEST_F(VMVariableTest, AVariablePushWithoutAnOperandPushesNothing) {
  for (const char* push : {"word 0xc10f0000", "word 0xc20f0000", "word 0xc30f0000"}) {
    SCOPED_TRACE(push);
    const RValue result = Run(std::string("push.d 3\n") + push + "\nret.d");
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(result.val, 3.0);
    Run(std::string("push.d 3\n") + push);
    EXPECT_FALSE(Failed()) << LastError();
  }
}

// ---- built-ins -----------------------------------------------------------------------------

class VMCallTest : public vmtest::VMTest {
 protected:
  void SetUp() override {
    VMTest::SetUp();
    Code_Function_Free();
    RegisterBuiltinFunction("t_sub", [](RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
      if (argc == 2) RValue_SetReal(result, RValue_ToReal(&args[0]) - RValue_ToReal(&args[1]));
    }, 2);
    RegisterBuiltinFunction("t_answer", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetReal(result, 42);
    }, 0);
    RegisterBuiltinFunction("t_name", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
      RValue_SetString(result, Code_Function_Current() != nullptr ? Code_Function_Current()->name : "none");
    }, 0);
    VM_RegisterBuiltins();  // debug_get_callstack, index 3
  }
  void TearDown() override {
    Code_Function_Free();
    VMTest::TearDown();
  }
};

TEST_F(VMCallTest, BuiltinsTakeArgumentZeroFromTheTop) {
  RValue result = Run("push.d 2\nconv.d.v\npush.d 10\nconv.d.v\ncall.i 0 2\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 8.0);
}

TEST_F(VMCallTest, ABuiltinWithoutArgumentsPushesANewSlot) {
  RValue result = Run("push.d 1\ncall.i 1 0\nadd.v.d\nret.v");
  EXPECT_EQ(result.val, 43.0);
}

TEST_F(VMCallTest, TheRunningBuiltinIsNamedForItsMessages) {
  RValue result = Run("call.i 2 0\nret.v");
  EXPECT_EQ(vmtest::Text(result), "t_name");
  RValue_Free(&result);
  EXPECT_EQ(Code_Function_Current(), nullptr);
}

// A caller's whole name goes before its line, however long the name is.
TEST_F(VMCallTest, TheCallStackNamesTheBuiltinAndItsCallers) {
  for (const std::string& name : {std::string("gml_Script_outer"), "gml_Script_" + std::string(300, 'n')}) {
    SCOPED_TRACE(name.size());
    CompiledStackFrame outer;
    StackTraceRecord_Push(&outer, name.c_str());
    outer.line = 9;
    RValue result = Run("call.i 3 0\nret.v");
    StackTraceRecord_Pop(&outer);
    ASSERT_EQ(RValue_Kind(&result), VALUE_ARRAY);
    RValue item;
    RValue_InitUnset(&item);
    ASSERT_TRUE(RValue_GetIndexed(&item, &result, 0));
    EXPECT_EQ(vmtest::Text(item), "debug_get_callstack");
    ASSERT_TRUE(RValue_GetIndexed(&item, &result, 1));
    EXPECT_EQ(vmtest::Text(item), name + ":10");
    ASSERT_TRUE(RValue_GetIndexed(&item, &result, 2));
    EXPECT_EQ(RValue_Kind(&item), VALUE_REAL);
    EXPECT_EQ(item.val, 0.0);
    RValue_Free(&item);
    RValue_Free(&result);
  }
}

TEST_F(VMCallTest, AnUnknownFunctionIndexIsAnError) {
  Run("call.i 77 0\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Bytecode error - call of unknown function index 77"));
}

// A built-in may run script code between converting its arguments (a struct whose toString is a
// script); the texts it converted before must survive the built-ins and runs nested inside.
Program* g_VMCallNested = nullptr;

TEST_F(VMCallTest, ConvertedTextsOutliveScriptsRunInsideTheBuiltin) {
  RegisterBuiltinFunction("t_text", [](RValue* result, CInstance*, CInstance*, int, RValue* args) {
    RValue_SetString(result, Arg_GetString(args, 0));
  }, 1);
  RegisterBuiltinFunction("t_join", [](RValue* result, CInstance*, CInstance*, int, RValue* args) {
    const char* first = Arg_GetString(args, 0);
    RValue inner = vmtest::Execute(*g_VMCallNested);
    RValue_Free(&inner);
    const char* second = Arg_GetString(args, 1);
    RValue_SetString(result, (std::string(first) + "|" + second).c_str());
  }, 2);
  const std::string text = std::to_string(*vmtest::RegisteredBuiltin("t_text"));
  const std::string join = std::to_string(*vmtest::RegisteredBuiltin("t_join"));
  Program nested("push.d 7\nconv.d.v\ncall.i " + text + " 1\nret.v");
  g_VMCallNested = &nested;
  RValue result = Run("push.d 9\nconv.d.v\npush.d 12345\nconv.d.v\ncall.i " + join + " 2\nret.v");
  g_VMCallNested = nullptr;
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(vmtest::Text(result), "12345|9");
  RValue_Free(&result);
}

TEST_F(VMCallTest, CallsWithoutAnIndexOperandAreMalformed) {
  Run("word 0x99000000\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("DoCall :: Execution Engine type error"));
}

TEST_F(VMCallTest, CallvOfANonObject) {
  Run("push.d 1\nconv.d.v\npush.d 1\nconv.d.v\ncall.v 0\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Invalid callv target #2"));
}

TEST_F(VMCallTest, CallArgumentsBeyondTheStackUnderflow) {
  Run("push.d 1\nconv.d.v\ncall.i 0 2\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("stack underflow"));
}

// Extension functions called from bytecode go by their kind, as a call through the registry does:
// a library function (kind 0) through its definition, extension code (kind 2) through its hook.
struct VMExtensionCallCase {
  int kind;
  const char* calls;
  double result;
};
int g_VMExtensionKind = 0;
std::string g_VMExtensionCalls;

class VMExtensionCallTest : public VMCallTest, public ::testing::WithParamInterface<VMExtensionCallCase> {};

TEST_P(VMExtensionCallTest, ACallTakesThePathOfItsKind) {
  g_VMExtensionKind = GetParam().kind;
  g_VMExtensionCalls.clear();
  CodeSeams& seams = Code_Seams();
  seams.extensionKind = [](int) { return g_VMExtensionKind; };
  seams.extensionDefinition = [](int n) { return n + 40; };
  seams.dllCall = [](int definition, int argc, RValue* args, RValue* result) {
    g_VMExtensionCalls += "dll " + std::to_string(definition) + " " + std::to_string(argc) + ";";
    RValue_SetReal(result, RValue_ToReal(&args[0]) * 10);
  };
  seams.extensionCallFunction = [](int n, int argc, RValue* args, RValue* result) {
    g_VMExtensionCalls += "ext " + std::to_string(n) + " " + std::to_string(argc) + ";";
    RValue_SetReal(result, RValue_ToReal(&args[0]) + 1);
  };
  RValue result = Run("push.d 3\nconv.d.v\ncall.i 500002 1\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(g_VMExtensionCalls, GetParam().calls);
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Kinds, VMExtensionCallTest,
                         ::testing::Values(VMExtensionCallCase{0, "dll 42 1;", 30.0},
                                           VMExtensionCallCase{2, "ext 2 1;", 4.0},
                                           VMExtensionCallCase{1, "", 0.0}));

// ---- scripts -----------------------------------------------------------------------------

// Script 0: fib(n); script 1: runs off its end; script 2: deep(n), which leaves values on its
// stack at every level; script 3: has no code; script 4: sets a local and calls script 5, which
// sets its own local of the same slot; script 5: returns argument 1; script 6: throws (builtin 5);
// script 7: reads a local it never set; script 8: hands its locals to builtin 4, then sets local 1;
// script 9: chain(n) stores n in a local and calls script 10 with n - 1, which calls chain again
// without touching its locals, and chain(0) calls the thrower; script 11 calls itself for ever;
// script 12: spread(n, a1 .. a7) is spread(n - 1, a1 + 1 .. a7 + 1) + a2, and at n = 0 the sum of i * ai.
const std::string kFib = datafile::FibProgram("100000");
const std::string kDeep = datafile::DeepProgram("100002");
const char* const kScripts[] = {
    kFib.c_str(),
    "push.d 5\npopz.d",
    kDeep.c_str(),
    "",
    R"(
      push.d 1
      pop.v.d -7:100000
      push.d 7
      conv.d.v
      push.d 6
      conv.d.v
      call.i 100005 2
      pushlocal -7:100000
      add.v.v
      ret.v)",
    R"(
      push.d 100
      pop.v.d -7:100000
      push.v -13:1
      ret.v)",
    // Calls builtin 5, which the test makes a throw: "push.d 5" never runs.
    "call.i 5 0\npush.d 5\nret.d",
    "pushlocal -7:100000\nret.v",
    "call.i 4 0\npopz.v\npush.d 3\npop.v.d -7:100001\npush.d 1\nret.d",
    R"(
      push.v -13:0
      push.d 0
      set.le.d.v
      bf deeper
      call.i 100006 0
      ret.v
    deeper:
      push.v -13:0
      pop.v.v -7:100000
      push.v -13:0
      push.d 1
      sub.d.v
      call.i 100010 1
      ret.v)",
    "push.v -13:0\ncall.i 100009 1\nret.v",
    "push.v -13:0\npush.d 1\nadd.d.v\ncall.i 100011 1\nret.v",
    R"(
      push.v -13:0
      push.d 0
      set.le.d.v
      bt base
      push.v -13:7
      push.d 1
      add.d.v
      push.v -13:6
      push.d 1
      add.d.v
      push.v -13:5
      push.d 1
      add.d.v
      push.v -13:4
      push.d 1
      add.d.v
      push.v -13:3
      push.d 1
      add.d.v
      push.v -13:2
      push.d 1
      add.d.v
      push.v -13:1
      push.d 1
      add.d.v
      push.v -13:0
      push.d 1
      sub.d.v
      call.i 100012 8
      push.v -13:2
      add.v.v
      ret.v
    base:
      push.d 0
      conv.d.v
      push.v -13:1
      push.d 1
      mul.d.v
      add.v.v
      push.v -13:2
      push.d 2
      mul.d.v
      add.v.v
      push.v -13:3
      push.d 3
      mul.d.v
      add.v.v
      push.v -13:4
      push.d 4
      mul.d.v
      add.v.v
      push.v -13:5
      push.d 5
      mul.d.v
      add.v.v
      push.v -13:6
      push.d 6
      mul.d.v
      add.v.v
      push.v -13:7
      push.d 7
      mul.d.v
      add.v.v
      ret.v)",
};
constexpr int32_t kScriptCount = 13;

class VMScriptTest : public VMCallTest {
 protected:
  void SetUp() override {
    VMCallTest::SetUp();
    Script_Free();
    Code_Main_Free();
    for (int32_t i = 0; i < kScriptCount; ++i) {
      datafile::AssembledCode code = datafile::AssembleBytecode(kScripts[i]);
      ASSERT_TRUE(code.ok()) << code.error;
      g_Bytes[i] = code.bytes;
    }
    g_GameFile.hasCode = true;
    Code_Seams().describe = [](int32_t index, CodeUnitData* out) {
      if (index < 0 || index >= kScriptCount) return false;
      static const char* const kNames[] = {"xyl_Script_fib",     "xyl_Script_off",    "xyl_Script_deep",
                                           "xyl_Script_none",    "xyl_Script_caller", "xyl_Script_callee",
                                           "xyl_Script_thrower", "xyl_Script_reader", "xyl_Script_capturer",
                                           "xyl_Script_chain",   "xyl_Script_link",   "xyl_Script_forever",
                                           "xyl_Script_spread"};
      out->name = kNames[index];
      out->bytecode = g_Bytes[index].data();
      out->length = static_cast<uint32_t>(g_Bytes[index].size());
      out->localCount = 2;
      return true;
    };
    image_ = std::make_unique<ScriptImage>(std::vector<std::optional<datafile::ScriptDef>>{
        datafile::ScriptDef{"fib", 0, std::nullopt}, datafile::ScriptDef{"off", 1, std::nullopt},
        datafile::ScriptDef{"deep", 2, std::nullopt}, datafile::ScriptDef{"none", 3, std::nullopt},
        datafile::ScriptDef{"caller", 4, std::nullopt}, datafile::ScriptDef{"callee", 5, std::nullopt},
        datafile::ScriptDef{"thrower", 6, std::nullopt}, datafile::ScriptDef{"reader", 7, std::nullopt},
        datafile::ScriptDef{"capturer", 8, std::nullopt}, datafile::ScriptDef{"chain", 9, std::nullopt},
        datafile::ScriptDef{"link", 10, std::nullopt}, datafile::ScriptDef{"forever", 11, std::nullopt},
        datafile::ScriptDef{"spread", 12, std::nullopt}});
    ASSERT_TRUE(image_->Load());
    for (int32_t i = 0; i < kScriptCount; ++i) Script_Data(i)->Bind();
  }
  void TearDown() override {
    Script_Free();
    Code_Main_Free();
    g_GameFile.hasCode = false;
    VMCallTest::TearDown();
  }
  static inline std::vector<uint8_t> g_Bytes[kScriptCount];
  std::unique_ptr<ScriptImage> image_;
};

TEST_F(VMScriptTest, RecursiveScriptCallsStayInOneLoop) {
  RValue result = Run("push.d 15\nconv.d.v\ncall.i 100000 1\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 610.0);
}

TEST_F(VMScriptTest, ACallSiteFollowsAScriptBoundToNewCode) {
  // A local plus one passed to fib: a call site that keeps the code it found.
  Program caller("push.d 5\npop.v.d -7:100000\npush.v -7:100000\npush.d 1\nadd.d.v\ncall.i 100000 1\nret.v");
  EXPECT_EQ(RunProgram(caller).val, 8.0);
  // fib becomes the identity: its old code is gone (the new one may even take its place).
  datafile::AssembledCode identity = datafile::AssembleBytecode("push.v -13:0\nret.v");
  ASSERT_TRUE(identity.ok()) << identity.error;
  g_Bytes[0] = identity.bytes;
  ASSERT_TRUE(Script_Data(0)->Bind());
  EXPECT_EQ(RunProgram(caller).val, 6.0);
  EXPECT_FALSE(Failed()) << LastError();
}

TEST_F(VMScriptTest, AScriptRunningOffItsEndReturnsZero) {
  RValue result = Run("call.i 100001 0\npush.d 1\nadd.d.v\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 1.0);
}

// Code that runs off its end at depth 0 gives the value on top; an empty stack, exit, and a
// with-block's marker on top give none.
TEST_F(VMScriptTest, TheOutermostLevelRunningOffItsEndGivesTheValueOnTop) {
  struct Case {
    const char* program;
    bool given;
    double value;
  };
  const Case kCases[] = {
      {"push.d 7\nconv.d.v", true, 7},
      {"push.d 2\npush.d 5\nconv.d.v", true, 5},
      {"push.d 7\npush.b 1\nbt end\npush.d 3\nend:", true, 7},
      {"push.d 7\npopz.d", false, 0},
      {"push.d 7\nconv.d.v\nexit", false, 0},
      {"push.e -1\npushenv end\nend:", false, 0},
  };
  for (const Case& c : kCases) {
    RValue result = Run(c.program);
    EXPECT_FALSE(Failed()) << c.program << ": " << LastError();
    if (c.given) {
      EXPECT_EQ(RValue_Kind(&result), VALUE_REAL) << c.program;
      EXPECT_EQ(result.val, c.value) << c.program;
    } else {
      EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED) << c.program;
    }
    RValue_Free(&result);
  }
}

TEST_F(VMScriptTest, AScriptWithoutCodePushesZero) {
  RValue result = Run("push.d 9\nconv.d.v\ncall.i 100003 1\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 0.0);
}

TEST_F(VMScriptTest, DeepCallsMoveTheStackBlockAndKeepEveryPosition) {
  RValue result = Run("push.d 400\nconv.d.v\ncall.i 100002 1\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 400.0);
}

// 300 levels of eight arguments each move the block several times: every argument of every level
// keeps its value, whether the first call is direct or through script_execute. spread(n, 3, 6 .. 21)
// = n * 6 + n (n - 1) / 2 + 420 + 28 n.
TEST_F(VMScriptTest, DeepCallsWithManyArgumentsKeepEveryArgument) {
  std::string arguments;
  for (int i = 7; i >= 1; --i) arguments += "push.d " + std::to_string(3 * i) + "\nconv.d.v\n";
  arguments += "push.d 300\nconv.d.v\n";
  for (const char* call : {"call.i 100012 8", "push.i 12\nconv.i.v\ncall.i 499999 9"}) {
    SCOPED_TRACE(call);
    RValue result = Run(arguments + call + "\nret.v");
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 300.0 * 6 + 300.0 * 299 / 2 + 420 + 28 * 300.0);
  }
}

TEST_F(VMScriptTest, ScriptExecuteTakesTheScriptFromArgumentZero) {
  RValue result = Run("push.d 10\nconv.d.v\npush.i 0\nconv.i.v\ncall.i 499999 2\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 55.0);
}

// script_execute(index, 3, 7): script 5 returns its argument 1 (7), fib(3) of script 0 would give 2 and
// script 1 runs off its end (0).
TEST_F(VMScriptTest, ScriptExecuteReadsTheScriptIndexOfEveryNumberKind) {
  struct Case {
    const char* index;
    double result;
  };
  const Case kCases[] = {
      {"push.l 5\nconv.l.v", 7.0},
      {"push.i 5\nconv.i.v", 7.0},
      {"push.d 5\nconv.d.v", 7.0},
      {"push.d 5.9\nconv.d.v", 7.0},
      {"push.l 100005\nconv.l.v", 7.0},
      {"push.l 0\nconv.l.v", 2.0},
      {"push.d 1\nconv.d.b\nconv.b.v", 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    const RValue result =
        Run(std::string("push.d 7\nconv.d.v\npush.d 3\nconv.d.v\n") + c.index + "\ncall.i 499999 3\nret.v");
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, c.result);
  }
}

TEST_F(VMScriptTest, EachLevelHasItsOwnLocalsAndArguments) {
  RValue result = Run("call.i 100004 0\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  // callee(6, 7) returns argument 1, the caller's local is still 1.
  EXPECT_EQ(result.val, 8.0);
}

TEST_F(VMScriptTest, AMissingScriptIsReported) {
  Run("call.i 100050 0\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("call to non-existent script\n"));
}

TEST_F(VMScriptTest, ScriptExecuteRunsABytecodeScriptWithArguments) {
  RValue args[1];
  RValue_InitUnset(&args[0]);
  RValue_SetReal(&args[0], 12);
  ArrayRow row{1, args};
  RValue result{};
  EXPECT_TRUE(Script_Execute(0, nullptr, nullptr, 1, &result, &row));
  EXPECT_EQ(result.val, 144.0);
}

TEST_F(VMScriptTest, AFaultDeepInsideUnwindsEveryLevel) {
  // Fib of a string: the comparison fails deep inside; every level is released (the sanitizer
  // build reports what is not).
  vmtest::StringTable strings({"x"});
  Run("push.s 0\nconv.s.v\ncall.i 100000 1\nret.v");
  EXPECT_TRUE(Failed());
}

RValue g_ScriptThrown;
int32_t g_TryCatchOffset = 0;

// "t_try" opens a try record on the running level whose catch is at `catchOffset`; "t_throw"
// throws the string "thrown".
void RegisterTryAndThrow(int32_t catchOffset) {
  g_TryCatchOffset = catchOffset;
  RegisterBuiltinFunction("t_try", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    VM_PushTryRecord(g_TryCatchOffset, -1);
  }, 0);
  RegisterBuiltinFunction("t_throw", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    RValue_SetString(&g_ScriptThrown, "thrown");
    EXPECT_TRUE(VM_DispatchToHandler(&g_ScriptThrown));
  }, 0);
  RValue_InitUnset(&g_ScriptThrown);
}

TEST_F(VMScriptTest, AThrowInACalledScriptIsCaughtByTheCallersTryRecord) {
  // Builtin 4 opens a try record on the running level, builtin 5 throws.
  // The catch label's offset in the program below.
  RegisterTryAndThrow(8 + 4 + 8 + 12 + 4);
  RValue result = Run("call.i 4 0\npopz.v\ncall.i 100006 0\npush.d 1\nret.d\ncatch:\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_FALSE(g_VMException.pending);
  EXPECT_EQ(vmtest::Text(result), "thrown");
  RValue_Free(&result);
  RValue_Free(&g_ScriptThrown);
}

// A built-in called with fewer arguments than it declares finds undefined where the missing ones
// would be, not the values, call records or memory that lie above the given ones.
std::vector<uint32_t> g_SeenKinds;
int g_SeenArgc = -1;

TEST_F(VMScriptTest, MissingBuiltinArgumentsReadAsUndefined) {
  RegisterBuiltinFunction("t_filler", [](RValue*, CInstance*, CInstance*, int, RValue*) {}, 0);
  RegisterBuiltinFunction("t_kinds", [](RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    // Reads all it declares, as built-ins that trust the count do.
    g_SeenArgc = argc;
    g_SeenKinds.clear();
    for (int i = 0; i < 8; ++i) g_SeenKinds.push_back(RValue_Kind(&args[i]));
  }, 8);
  const struct {
    const char* name;
    const char* text;
    int given;
    double result;
  } kCases[] = {
      {"a value of the caller above, at the end of the block", "push.d 5\nconv.d.v\ncall.i 5 0\npopz.v\nret.v", 0, 5},
      {"one given", "push.d 1\nconv.d.v\ncall.i 5 1\npopz.v\npush.d 2\nret.d", 1, 2},
      // chain(0) calls thrower, whose call of builtin 5 has the level's call record above it.
      {"inside a called level", "push.d 0\nconv.d.v\ncall.i 100009 1\nret.v", 0, 5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_SeenArgc = -1;
    RValue result = Run(c.text);
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(result.val, c.result);
    EXPECT_EQ(g_SeenArgc, c.given);
    ASSERT_EQ(g_SeenKinds.size(), 8u);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(g_SeenKinds[static_cast<size_t>(i)], i < c.given ? VALUE_REAL : VALUE_UNDEFINED) << "argument " << i;
    }
  }
}

// array_length_1d() two levels down: the level's call record above the missing argument read
// as an array took the caller's pc for the array's address.
TEST_F(VMScriptTest, ABuiltinCalledWithoutItsArgumentDeepInsideReadsNoCallRecord) {
  RegisterBuiltinFunction("t_filler", [](RValue*, CInstance*, CInstance*, int, RValue*) {}, 0);
  RegisterBuiltinFunction("array_length_1d", F_array_length_1d, 1);
  RValue result = Run("push.d 0\nconv.d.v\ncall.i 100009 1\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 5.0);
}

TEST_F(VMScriptTest, AThrowInACalledScriptIsCaughtInsideTheCallersWithBlock) {
  // The caller's try lies inside a with-block of its own level, which goes on after the catch.
  const std::string head = "push.e -1\npushenv end\nbody:\ncall.i 4 0\npopz.v\ncall.i 100006 0\npopz.v\nb end\n";
  datafile::AssembledCode code = datafile::AssembleBytecode(head + "end:\n");
  ASSERT_TRUE(code.ok()) << code.error;
  RegisterTryAndThrow(static_cast<int32_t>(code.bytes.size()));
  RValue result = Run(head + "catch:\npopz.v\nend:\npopenv body\npush.d 3\nret.d");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
  RValue_Free(&g_ScriptThrown);
}

// A called level makes its "Locals" object only when something asks for it: whatever asks gets
// the level's own object, with the unit's slots, as it would have had from the start.
TBObjectBase* g_Captured = nullptr;

TEST_F(VMScriptTest, ALocalNeverSetIsReportedByTheCalledLevel) {
  Run("call.i 100007 0\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("not set before reading it."));
}

TEST_F(VMScriptTest, LocalsCapturedInsideACalledLevelAreItsOwnAndOutliveIt) {
  RegisterBuiltinFunction("t_capture", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    g_Captured = VM_CaptureLocals();
  }, 0);
  g_Captured = nullptr;
  RValue result = Run("call.i 100008 0\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 1.0);
  ASSERT_NE(g_Captured, nullptr);
  EXPECT_STREQ(g_Captured->className, "Locals");
  ASSERT_EQ(g_Captured->slotCount, 2);
  // The store after the capture went into the captured object, which the level did not free.
  EXPECT_EQ(RValue_Kind(&g_Captured->slots[0]), VALUE_UNSET);
  EXPECT_EQ(g_Captured->slots[1].val, 3.0);
  VM_FreeLocalsObject(g_Captured);
  g_Captured = nullptr;
}

// A called level whose finally part takes a thrown value and returns gives the value up: nothing
// would throw it again. Builtin 4 opens a finally-only try record on the running level and throws
// at once; capturer's finally part is its last two instructions.
TEST_F(VMScriptTest, ACalledLevelReturningOutOfItsFinallyGivesTheExceptionUp) {
  RegisterBuiltinFunction("t_try_and_throw", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    VM_PushTryRecord(-1, 8 + 4 + 12 + 8);
    RValue seven;
    RValue_InitUnset(&seven);
    RValue_SetReal(&seven, 7);
    JS_Throw(&seven);
  }, 0);
  RValue result = Run("call.i 100008 0\npush.d 2\nadd.d.v\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  EXPECT_FALSE(g_VMException.pending);
  EXPECT_FALSE(g_JSException.pending);
  JS_FinishCatch();
}

// Every level is traced and profiled however its call starts: fib(3) is five calls.
TEST_F(VMScriptTest, EveryCallLevelIsTracedAndProfiled) {
  static int32_t enters = 0;
  static int32_t leaves = 0;
  enters = leaves = 0;
  Code_Seams().profilerEnter = [](int32_t category, int32_t) { enters += category == 1 ? 1 : 0; };
  Code_Seams().profilerLeave = [] { ++leaves; };
  const std::string fib3 = "push.d 3\nconv.d.v\ncall.i 100000 1\nret.v";
  Run(fib3);  // the first run builds the tables: the traced and profiled runs take the quick start
  VM_SetTrace(true);
  g_ProfilerActive = true;
  RValue result = Run(fib3);
  g_ProfilerActive = false;
  VM_SetTrace(false);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 2.0);
  const std::string debug = consoles_.Debug();
  size_t traced = 0;
  for (size_t at = debug.find("script call = fib\n"); at != std::string::npos; at = debug.find("script call = fib\n", at + 1)) {
    ++traced;
  }
  EXPECT_EQ(traced, 5u);
  EXPECT_EQ(enters, 5);
  EXPECT_EQ(leaves, 5);
}

TEST_F(VMScriptTest, RecursionWithoutEndIsAStackOverflowAndUnwindsEveryLevel) {
  Run("push.d 0\nconv.d.v\ncall.i 100011 1\nret.v");
  EXPECT_TRUE(Failed());
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Stack overflow detected - xyl_Script_forever"));
  EXPECT_EQ(g_VMCurrentFrame, nullptr);
  EXPECT_EQ(Script_ArgumentState()->items, nullptr);
}

// The overflow ends the process as the machine stack's does: with exit code 1, not the frame
// error's -1, and the report is the fatal one.
TEST_F(VMScriptTest, AStackOverflowEndsTheProcessWithCodeOne) {
  Run("push.d 0\nconv.d.v\ncall.i 100011 1\nret.v");
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{1});
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("FATAL ERROR in"));
  EXPECT_TRUE(g_ErrorState.pending);
}

// A throw at the bottom of chain(n) is caught by the outermost level's try record: the levels
// between end first, those whose locals were made and those whose locals never were.
struct UnwindCase {
  int32_t depth;
};

class VMScriptUnwindTest : public VMScriptTest, public ::testing::WithParamInterface<UnwindCase> {};

TEST_P(VMScriptUnwindTest, AThrowEndsEveryLevelUpToTheCatchingOne) {
  char prefix[256];
  std::snprintf(prefix, sizeof prefix, "call.i 4 0\npopz.v\npush.d %d\nconv.d.v\ncall.i 100009 1\npush.d 1\nret.d\n",
                GetParam().depth);
  datafile::AssembledCode head = datafile::AssembleBytecode(prefix);
  ASSERT_TRUE(head.ok()) << head.error;
  RegisterTryAndThrow(static_cast<int32_t>(head.bytes.size()));
  RValue result = Run(std::string(prefix) + "catch:\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_FALSE(g_VMException.pending);
  EXPECT_EQ(vmtest::Text(result), "thrown");
  EXPECT_EQ(Script_ArgumentState()->items, nullptr);
  RValue_Free(&result);
  RValue_Free(&g_ScriptThrown);
}

INSTANTIATE_TEST_SUITE_P(Depths, VMScriptUnwindTest, ::testing::Values(UnwindCase{0}, UnwindCase{1}, UnwindCase{6}));

// ---- with-blocks ----------------------------------------------------------------------------

// Each pass numbers its self: self's variable 0 = the pass number; the result is the count.
const char* const kNumberEach = R"(
      push.d 0
      pop.v.d -7:100000
      push.i %d
      pushenv end
    body:
      push.v -7:100000
      push.e 1
      add.e.v
      dup.v 0
      pop.v.v -7:100000
      pop.v.v -1:100000
    end:
      popenv body
      push.v -7:100000
      ret.v)";

class VMWithTest : public VMVariableTest {
 protected:
  RValue RunWith(int target, CInstance* self = nullptr, CInstance* other = nullptr) {
    char text[1024];
    std::snprintf(text, sizeof text, kNumberEach, target);
    return Run(text, self, other);
  }
  static double Pass(CInstance* i) { return RValue_Kind(World::Slot(i, 0)) == VALUE_UNSET ? 0 : World::Slot(i, 0)->val; }
};

TEST_F(VMWithTest, ThreeInstancesAreVisitedLastToFirst) {
  CInstance* a = world_.Add(100001, 0);
  CInstance* b = world_.Add(100002, 0);
  CInstance* c = world_.Add(100003, 0);
  RValue result = RunWith(0);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(Pass(c), 1.0);
  EXPECT_EQ(Pass(b), 2.0);
  EXPECT_EQ(Pass(a), 3.0);
}

TEST_F(VMWithTest, TwoInstancesAreVisitedInListOrder) {
  CInstance* a = world_.Add(100001, 1);
  CInstance* b = world_.Add(100002, 1);
  RValue result = RunWith(1);
  EXPECT_EQ(result.val, 2.0);
  EXPECT_EQ(Pass(a), 1.0);
  EXPECT_EQ(Pass(b), 2.0);
}

TEST_F(VMWithTest, NoInstanceSkipsTheBody) {
  world_.Add(100001, 0);
  EXPECT_EQ(RunWith(2).val, 0.0);
  EXPECT_EQ(RunWith(-4).val, 0.0);
  EXPECT_EQ(RunWith(100009).val, 0.0);
  EXPECT_FALSE(Failed());
}

TEST_F(VMWithTest, AllInstancesOfTheRoom) {
  world_.Add(100001, 0);
  world_.Add(100002, 1);
  world_.Add(100003, 2);
  world_.Add(100004, 2);
  EXPECT_EQ(RunWith(-3).val, 4.0);
}

TEST_F(VMWithTest, SelfOtherAndAnInstanceIdRunOnce) {
  CInstance* a = world_.Add(100001, 0);
  CInstance* b = world_.Add(100002, 1);
  EXPECT_EQ(RunWith(-1, a, b).val, 1.0);
  EXPECT_EQ(Pass(a), 1.0);
  EXPECT_EQ(RunWith(-2, a, b).val, 1.0);
  EXPECT_EQ(Pass(b), 1.0);
  EXPECT_EQ(RunWith(100002, a, b).val, 1.0);
}

TEST_F(VMWithTest, SelfAndOtherAreRestoredAndOtherIsTheOuterSelf) {
  CInstance* outer = world_.Add(100001, 0);
  CInstance* inner = world_.Add(100002, 1);
  // Inside: other's variable 1 = self's id-independent mark; after: self's own variable 1.
  RValue result = Run(R"(
      push.d 5
      pop.v.d -1:100001
      push.e 1
      pushenv end
    body:
      push.v -2:100001
      pop.v.v -1:100002
    end:
      popenv body
      push.v -1:100001
      ret.v)",
                      outer, nullptr);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 5.0);
  EXPECT_EQ(World::Slot(inner, 2)->val, 5.0);
}

TEST_F(VMWithTest, BreakLeavesEarlyAndContinueGoesOn) {
  CInstance* a = world_.Add(100001, 0);
  CInstance* b = world_.Add(100002, 0);
  CInstance* c = world_.Add(100003, 0);
  // Break after the second pass; the outer self is restored.
  RValue result = Run(R"(
      push.d 0
      pop.v.d -7:100000
      push.e 0
      pushenv end
    body:
      push.v -7:100000
      push.e 1
      add.e.v
      dup.v 0
      pop.v.v -7:100000
      pop.v.v -1:100000
      push.v -7:100000
      push.d 2
      set.eq.d.v
      bf end
      popenv exit
      b after
    end:
      popenv body
    after:
      push.d 9
      pop.v.d -1:100003
      push.v -7:100000
      ret.v)",
                      a);
  EXPECT_EQ(World::Slot(a, 3)->val, 9.0);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 2.0);
  EXPECT_EQ(Pass(c), 1.0);
  EXPECT_EQ(Pass(b), 2.0);
  EXPECT_EQ(Pass(a), 0.0);
}

// A with-block inside another: each outer pass runs the whole inner list with the outer pass's
// instance as other, and the outer pass goes on with its own self once the inner block has ended.
// A break out of an inner block ends that block only.
TEST_F(VMWithTest, AnInnerBlockSeesTheOuterPassAsOtherAndGivesItsSelfBack) {
  CInstance* outer[] = {world_.Add(100001, 0), world_.Add(100002, 0), world_.Add(100003, 0)};
  CInstance* inner[] = {world_.Add(100004, 1), world_.Add(100005, 1)};
  for (CInstance* i : outer) {
    for (int k = 1; k <= 3; ++k) RValue_SetReal(World::Slot(i, k), 0);
  }
  for (CInstance* i : inner) RValue_SetReal(World::Slot(i, 2), 0);
  // Outer over object 0; inner over object 1, adding 1 to other's variable 1 and to self's
  // variable 2; then the outer self's variable 3 += 1; then a second inner block that breaks after
  // its first pass, adding 10 to other's variable 2.
  RValue result = Run(R"(
      push.e 0
      pushenv outerEnd
    outerBody:
      push.e 1
      pushenv innerEnd
    innerBody:
      push.v -2:100001
      push.d 1
      add.d.v
      pop.v.v -2:100001
      push.v -1:100002
      push.d 1
      add.d.v
      pop.v.v -1:100002
    innerEnd:
      popenv innerBody
      push.v -1:100003
      push.d 1
      add.d.v
      pop.v.v -1:100003
      push.e 1
      pushenv breakEnd
    breakBody:
      push.v -2:100002
      push.d 10
      add.d.v
      pop.v.v -2:100002
      popenv exit
      b afterBreak
    breakEnd:
      popenv breakBody
    afterBreak:
    outerEnd:
      popenv outerBody
      push.d 1
      ret.d)");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 1.0);
  for (CInstance* i : outer) {
    EXPECT_EQ(World::Slot(i, 1)->val, 2.0);
    EXPECT_EQ(World::Slot(i, 2)->val, 10.0);
    EXPECT_EQ(World::Slot(i, 3)->val, 1.0);
  }
  for (CInstance* i : inner) EXPECT_EQ(World::Slot(i, 2)->val, 3.0);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

TEST_F(VMWithTest, GlobalIsNoTarget) {
  RunWith(-5);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Cannot use global in with statement"));
}

TEST_F(VMWithTest, LocalIsNoTarget) {
  RunWith(-7);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("Cannot use local in with statement"));
}

TEST_F(VMWithTest, ReturningFromInsideAWithBlockFreesItsList) {
  world_.Add(100001, 0);
  world_.Add(100002, 0);
  world_.Add(100003, 0);
  // The sanitizer build reports the list when it is not freed.
  RValue result = Run("push.e 0\npushenv end\nbody:\npush.d 4\nret.d\nend:\npopenv body\npush.d 1\nret.d");
  EXPECT_EQ(result.val, 4.0);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

// with over an object value: the object is self for the body, the outer self is other, and both
// come back afterwards. A struct is a target as much as an instance is.
TEST_F(VMWithTest, AnObjectValueIsSelfForTheBody) {
  const struct {
    const char* what;
    int32_t objectKind;
  } cases[] = {{"a struct", OBJECT_KIND_PLAIN}, {"an instance", OBJECT_KIND_INSTANCE}};
  int32_t id = 100001;
  for (const auto& c : cases) {
    CInstance* a = world_.Add(id++, 0);
    auto* target = new TBObjectBase(8, VALUE_UNSET);
    target->objectKind = c.objectKind;
    target->slots = static_cast<RValue*>(MemAllocClear(8 * sizeof(RValue)));
    for (int i = 0; i < 8; ++i) RValue_InitUnset(&target->slots[i]);
    RValue_SetObject(World::Slot(a, 1), target);
    RValue_SetReal(World::Slot(a, 3), 42);
    RValue result = Run(R"(
        push.v -1:100001
        pushenv end object
      body:
        push.d 5
        pop.v.d -1:100000
        push.v -2:100003
        pop.v.v -1:100002
      end:
        popenv body
        push.d 9
        pop.v.d -1:100004
        push.d 1
        ret.d)", a);
    EXPECT_FALSE(Failed()) << c.what << ": " << LastError();
    EXPECT_EQ(result.val, 1.0) << c.what;
    EXPECT_EQ(target->slots[0].val, 5.0) << c.what;
    EXPECT_EQ(target->slots[2].val, 42.0) << c.what;
    EXPECT_EQ(World::Slot(a, 4)->val, 9.0) << c.what;
    EXPECT_EQ(RValue_Kind(World::Slot(a, 0)), VALUE_UNSET) << c.what;
    EXPECT_EQ(VM_EnvRecordCount(), 0) << c.what;
    RValue_InitUnset(World::Slot(a, 1));
    delete target;
  }
}

TEST_F(VMWithTest, AValueThatIsNoObjectIsNoTarget) {
  CInstance* a = world_.Add(100001, 0);
  RValue_SetReal(World::Slot(a, 1), 100001);
  Run("push.v -1:100001\npushenv end object\nbody:\npush.d 5\npop.v.d -1:100000\nend:\npopenv body\n"
      "push.d 1\nret.d",
      a);
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("FOo"));
  EXPECT_EQ(RValue_Kind(World::Slot(a, 0)), VALUE_UNSET);
}

TEST_F(VMWithTest, PopenvAfterTheMarkerWasPoppedIsRefused) {
  world_.Add(100001, 0);
  Run("push.e 0\npushenv end\nbody:\npopz.v\npush.d 1\nend:\npopenv body\nret.v");
  EXPECT_THAT(std::string(Error_GetLast()), HasSubstr("has no with-block to end"));
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

// A try and its catch within the same level as a with-block: the catch runs in the with-blocks
// the try began inside, and ends those that began inside the try.
RValue g_WithCatchThrown;
int32_t g_WithCatchOffset = 0;

class VMWithCatchTest : public VMWithTest {
 protected:
  void SetUp() override {
    VMWithTest::SetUp();
    Code_Function_Free();
    RegisterBuiltinFunction("t_try", [](RValue*, CInstance*, CInstance*, int, RValue*) {
      VM_PushTryRecord(g_WithCatchOffset, -1);
    }, 0);
    RegisterBuiltinFunction("t_throw", [](RValue*, CInstance*, CInstance*, int, RValue*) {
      RValue_SetString(&g_WithCatchThrown, "thrown");
      EXPECT_TRUE(VM_DispatchToHandler(&g_WithCatchThrown));
    }, 0);
    // The try that notes where the level's stack stood, as the object model's hook does.
    RegisterBuiltinFunction("t_try_here", [](RValue*, CInstance*, CInstance*, int argc, RValue* args) {
      VM_PushTryRecord(g_WithCatchOffset, -1, args + argc);
    }, 0);
    RValue_InitUnset(&g_WithCatchThrown);
  }
  void TearDown() override {
    RValue_Free(&g_WithCatchThrown);
    Code_Function_Free();
    VMWithTest::TearDown();
  }
  // Runs head, then the catch label and tail; the try's catch is that label. For its offset the
  // head is assembled alone, with the end label it may jump forward to placed after it.
  RValue RunWithCatch(const std::string& head, const std::string& tail, CInstance* self) {
    const bool endInHead = head.find("end:") != std::string::npos;
    datafile::AssembledCode code = datafile::AssembleBytecode(endInHead ? head : head + "end:\n");
    EXPECT_TRUE(code.ok()) << code.error;
    g_WithCatchOffset = static_cast<int32_t>(code.bytes.size());
    return Run(head + "catch:\n" + tail, self);
  }
};

TEST_F(VMWithCatchTest, ACatchInsideTheBodyGoesOnWithTheBlock) {
  CInstance* outer = world_.Add(100001, 1);
  CInstance* each[] = {world_.Add(100002, 0), world_.Add(100003, 0), world_.Add(100004, 0)};
  // Every pass throws and catches: the catch marks its self, counts, and the block goes on.
  RValue result = RunWithCatch(R"(
      push.d 0
      pop.v.d -7:100000
      push.e 0
      pushenv end
    body:
      call.i 0 0
      popz.v
      call.i 1 0
      popz.v
      b end
)",
                               R"(
      popz.v
      push.d 1
      pop.v.d -1:100002
      push.v -7:100000
      push.e 1
      add.e.v
      pop.v.v -7:100000
    end:
      popenv body
      push.d 4
      pop.v.d -1:100003
      push.v -7:100000
      ret.v)",
                               outer);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  for (CInstance* i : each) {
    EXPECT_EQ(World::Slot(i, 2)->val, 1.0);
    EXPECT_EQ(RValue_Kind(World::Slot(i, 3)), VALUE_UNSET);
  }
  EXPECT_EQ(RValue_Kind(World::Slot(outer, 2)), VALUE_UNSET);
  EXPECT_EQ(World::Slot(outer, 3)->val, 4.0);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

TEST_F(VMWithCatchTest, ACatchOnTheKeptStackGoesOnWithTheBlockAndTheValuesBelowIt) {
  CInstance* outer = world_.Add(100001, 1);
  CInstance* each[] = {world_.Add(100002, 0), world_.Add(100003, 0), world_.Add(100004, 0)};
  // The with-block's marker, and the value below it, stay where the try found them: once each.
  RValue result = RunWithCatch(R"(
      push.d 5
      push.e 0
      pushenv end
    body:
      call.i 2 0
      popz.v
      call.i 1 0
      popz.v
      b end
)",
                               "popz.v\npush.d 1\npop.v.d -1:100002\nend:\npopenv body\nret.d", outer);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 5.0);
  for (CInstance* i : each) EXPECT_EQ(World::Slot(i, 2)->val, 1.0);
  EXPECT_EQ(RValue_Kind(World::Slot(outer, 2)), VALUE_UNSET);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

TEST_F(VMWithCatchTest, ACatchOutsideTheBlockRunsWithTheOuterSelf) {
  CInstance* outer = world_.Add(100001, 1);
  CInstance* a = world_.Add(100002, 0);
  CInstance* b = world_.Add(100003, 0);
  RValue result = RunWithCatch(R"(
      call.i 0 0
      popz.v
      push.e 0
      pushenv end
    body:
      call.i 1 0
      popz.v
    end:
      popenv body
      push.d 1
      ret.d
)",
                               "popz.v\npush.d 9\npop.v.d -1:100003\npush.d 2\nret.d", outer);
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 2.0);
  EXPECT_EQ(World::Slot(outer, 3)->val, 9.0);
  EXPECT_EQ(RValue_Kind(World::Slot(a, 3)), VALUE_UNSET);
  EXPECT_EQ(RValue_Kind(World::Slot(b, 3)), VALUE_UNSET);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
}

}  // namespace vm_variables_test

namespace vm_variables_test {

// ---- exception hand-over ------------------------------------------------------------------------

// What an object model's throw does: the catching level is the outer activation's running level;
// its pc moves to the catch and the thrown value waits in the hand-over.
RValue g_Thrown;
int32_t g_CatchOffset = 0;
std::unique_ptr<vmtest::Program> g_Inner;

TEST_F(VMCallTest, AnExceptionCaughtOutsideEndsTheInnerActivation) {
  RegisterBuiltinFunction("t_run_inner", [](RValue* result, CInstance*, CInstance*, int, RValue*) {
    VM_ExecCode(g_Inner->unit.get(), nullptr, nullptr, result);
  }, 0);
  RegisterBuiltinFunction("t_throw", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    VMFrame* outer = g_VMCurrentFrame->parent;
    RValue_SetString(&g_Thrown, "thrown");
    g_VMException.pending = true;
    g_VMException.catchingFrame = outer;
    g_VMException.resumeDistance = outer->blockEnd - outer->stackBase;
    g_VMException.thrown = &g_Thrown;
    VM_Jump(outer, g_CatchOffset);
  }, 0);
  RValue_InitUnset(&g_Thrown);
  // The inner run stops at the throw: "push.d 5" never runs.
  g_Inner = std::make_unique<vmtest::Program>("call.i 5 0\npush.d 5\nret.d", "xyl_Script_inner");
  g_CatchOffset = 8 + 12 + 4;
  RValue result = Run("call.i 4 0\npush.d 1\nret.d\ncatch:\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_FALSE(g_VMException.pending);
  EXPECT_EQ(vmtest::Text(result), "thrown");
  RValue_Free(&result);
  g_Inner.reset();
}

// A thrown value caught by the caller ends the with-blocks the throw passed through, wherever they
// were opened: self and other are the caller's again in its catch. Builtin 4 opens a try record
// on the running level, 5 throws, 6 runs script 3 in a run of its own, 7 records self and other.
CInstance* g_SeenSelf = nullptr;
CInstance* g_SeenOther = nullptr;

class VMThrowThroughWithTest : public VMScriptTest {
 protected:
  void SetUp() override {
    VMScriptTest::SetUp();
    RegisterTryAndThrow(0);
    RegisterBuiltinFunction("t_nested", [](RValue* result, CInstance* self, CInstance* other, int, RValue*) {
      ArrayRow row{0, nullptr};
      Script_Execute(3, self, other, 0, result, &row);
    }, 0);
    RegisterBuiltinFunction("t_self", [](RValue*, CInstance* self, CInstance* other, int, RValue*) {
      g_SeenSelf = self;
      g_SeenOther = other;
    }, 0);
  }
  void TearDown() override {
    RValue_Free(&g_ScriptThrown);
    VMScriptTest::TearDown();
  }
  // Script 3 becomes `callee`; `head` opens the try and ends before the catch.
  void Check(const std::string& callee, const std::string& head) {
    datafile::AssembledCode code = datafile::AssembleBytecode(callee);
    ASSERT_TRUE(code.ok()) << code.error;
    g_Bytes[3] = code.bytes;
    ASSERT_TRUE(Script_Data(3)->Bind());
    datafile::AssembledCode before = datafile::AssembleBytecode(head);
    ASSERT_TRUE(before.ok()) << before.error;
    g_TryCatchOffset = static_cast<int32_t>(before.bytes.size());
    g_SeenSelf = g_SeenOther = nullptr;
    int a = 0;
    int b = 0;
    auto* self = reinterpret_cast<CInstance*>(&a);
    auto* other = reinterpret_cast<CInstance*>(&b);
    RValue result = Run(head + "catch:\npopz.v\ncall.i 7 0\npopz.v\npush.d 3\nret.d", self, other);
    EXPECT_FALSE(Failed()) << LastError();
    EXPECT_EQ(result.val, 3.0);
    EXPECT_EQ(g_SeenSelf, self);
    EXPECT_EQ(g_SeenOther, other);
    EXPECT_EQ(VM_EnvRecordCount(), 0);
    EXPECT_FALSE(g_VMException.pending);
    RValue_Free(&g_ScriptThrown);
  }
};

TEST_F(VMThrowThroughWithTest, TheCallersCatchRunsAsTheCallerWithNoBlockLeftOpen) {
  const char* const kCallees[] = {
      "push.e -2\npushenv end\nbody:\ncall.i 5 0\npopz.v\nend:\npopenv body\npush.d 1\nret.d",
      "push.e -2\npushenv end\nbody:\npush.e -2\npushenv end2\nbody2:\ncall.i 5 0\npopz.v\nend2:\npopenv body2\n"
      "end:\npopenv body\npush.d 1\nret.d",
      // thrower, one level further down, throws.
      "push.e -2\npushenv end\nbody:\ncall.i 100006 0\npopz.v\nend:\npopenv body\npush.d 1\nret.d",
  };
  const char* const kHeads[] = {
      // The caller calls script 3 as a level of its own run, or through a built-in in a run of its own.
      "call.i 4 0\npopz.v\ncall.i 100003 0\npopz.v\npush.d 5\nret.d\n",
      "call.i 4 0\npopz.v\ncall.i 6 0\npopz.v\npush.d 5\nret.d\n",
      // The try encloses a with-block of the caller's own, which the catch lies outside of.
      "call.i 4 0\npopz.v\npush.e -2\npushenv end\nbody:\ncall.i 6 0\npopz.v\nend:\npopenv body\npush.d 5\nret.d\n",
      "call.i 4 0\npopz.v\npush.e -2\npushenv end\nbody:\ncall.i 100003 0\npopz.v\nend:\npopenv body\n"
      "push.d 5\nret.d\n",
  };
  for (const char* callee : kCallees) {
    for (const char* head : kHeads) {
      SCOPED_TRACE(std::string(callee) + "\n--- called from\n" + head);
      Check(callee, head);
    }
  }
}

// A throw inside the catch part goes to the finally part; the with-block the catch opened ends,
// the one around the whole try goes on.
int32_t g_FinallyOffset = 0;

TEST_F(VMScriptTest, AThrowInsideTheCatchGoesToTheFinallyPartOfTheSameTry) {
  RegisterTryAndThrow(0);
  RegisterBuiltinFunction("t_try_finally", [](RValue*, CInstance*, CInstance*, int, RValue*) {
    VM_PushTryRecord(g_TryCatchOffset, g_FinallyOffset);
  }, 0);
  const std::string head =
      "push.e -2\npushenv wend\nwbody:\ncall.i 6 0\npopz.v\ncall.i 100006 0\npopz.v\npush.d 5\nret.d\n";
  const std::string catchPart =
      "catch:\npopz.v\npush.e -1\npushenv cend\ncbody:\ncall.i 100006 0\npopz.v\ncend:\npopenv cbody\n"
      "push.d 6\nret.d\n";
  datafile::AssembledCode toCatch = datafile::AssembleBytecode(head + "wend:\n");
  datafile::AssembledCode toFinally = datafile::AssembleBytecode(head + catchPart + "wend:\n");
  ASSERT_TRUE(toCatch.ok() && toFinally.ok());
  g_TryCatchOffset = static_cast<int32_t>(toCatch.bytes.size());
  g_FinallyOffset = static_cast<int32_t>(toFinally.bytes.size());
  RValue result = Run(head + catchPart + "finally:\npopz.v\nwend:\npopenv wbody\npush.d 3\nret.d");
  EXPECT_FALSE(Failed()) << LastError();
  EXPECT_EQ(result.val, 3.0);
  EXPECT_EQ(VM_EnvRecordCount(), 0);
  EXPECT_FALSE(g_VMException.pending);
  RValue_Free(&g_ScriptThrown);
}

}  // namespace vm_variables_test


