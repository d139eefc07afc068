// Code of a function object reaching the levels it was made in: locals along the chain of
// "Locals" objects (scope -12), arguments of enclosing levels (scope -13 with a level count), the
// order of the read checks with the collector off and on, and the profiler scope of a call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Run/Run_Targets.h"
#include "testkit/OwnerlessArray.h"
#include "tests/runner/Code/GCTestSupport.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"
#include "tools/datafile/Bytecode.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace vm_scope_chain_test {

using jstest::Held;
using jstest::Num;
using ::testing::HasSubstr;

using jstest::ArrayLiteralStandIn;

constexpr const char* kNotSet = ", -2147483648) not set before reading it.";

class VMScopeChainTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    Code_Function_Free();
    JS_RegisterInternalBuiltins(&ArrayLiteralStandIn);
    // t_own(n): the running level's own local slot n, or -1 when it is unset.
    RegisterBuiltinFunction("t_own", [](RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
      TBObjectBase* locals = VM_Locals(g_VMCurrentFrame);
      const int32_t n = argc == 1 ? static_cast<int32_t>(RValue_ToReal(&args[0])) : -1;
      if (locals == nullptr || n < 0 || n >= locals->slotCount || RValue_Kind(&locals->slots[n]) == VALUE_UNSET) {
        RValue_SetReal(result, -1);
        return;
      }
      RValue_Assign(result, &locals->slots[n]);
    }, 1);
  }
  void TearDown() override {
    for (TBObjectBase* locals : outer_) {
      locals->prototype = nullptr;
      VM_FreeLocalsObject(locals);
    }
    outer_.clear();
    programs_.clear();
    Code_Function_Free();
    VM_Free();
    JSTest::TearDown();
  }

  // A "Locals" object of an enclosing level (8 slots) whose own enclosing level is `parent`.
  TBObjectBase* Enclosing(TBObjectBase* parent = nullptr) {
    TBObjectBase* locals = VM_CreateLocalsObject(8);
    locals->prototype = parent;
    outer_.push_back(locals);
    return locals;
  }
  static void SetSlot(TBObjectBase* locals, int32_t n, double value, uint32_t flags = 0) {
    RValue v = Num(value);
    RValue_Assign(&locals->slots[n], &v);
    locals->slots[n].flags = flags;
  }
  // A script function over a program, made in the level whose locals are `scope` (null: none).
  CScriptRef* Function(const std::string& text, TBObjectBase* scope, double length = 0) {
    datafile::AssembledCode code = vmtest::AssembleWithBuiltins(text);
    programs_.push_back(std::make_unique<vmtest::Program>(code.bytes, "xyl_Script_inner"));
    CCode* unit = programs_.back()->unit.get();
    unit->index = 40 + static_cast<int32_t>(programs_.size());
    CScriptRef* f = JS_AllocFunction();
    f->code = unit;
    JS_DefineNumber(f, "length", length, 0);
    if (scope != nullptr) RValue_SetObject(&f->scope, scope);
    return f;
  }
  RValue Call(CScriptRef* f) {
    RValue result;
    RValue_InitUnset(&result);
    RValue_SetUndefined(&result);
    JS_CallFunction(NewObject(), &result, f, 0, nullptr);
    return result;
  }
  // An Arguments object of these values in slot 0 of `locals`, as an enclosing call keeps it.
  static void KeepArguments(TBObjectBase* locals, std::vector<RValue> values) {
    Held arguments;
    JS_CreateArgumentsObject(&arguments.v, nullptr, static_cast<int32_t>(values.size()), values.data());
    RValue_Assign(&locals->slots[0], &arguments.v);
  }
  static TBObjectBase* KeptStore(TBObjectBase* locals) { return JS_ElementStore(JS_ObjectOf(&locals->slots[0])); }

  std::vector<TBObjectBase*> outer_;
  std::vector<std::unique_ptr<vmtest::Program>> programs_;
};

// ---- scope -12 ------------------------------------------------------------------------------------

TEST_F(VMScopeChainTest, AReadTakesTheFirstLevelAlongTheChainThatHoldsTheSlot) {
  TBObjectBase* outermost = Enclosing();
  TBObjectBase* outer = Enclosing(outermost);
  SetSlot(outermost, 3, 30);
  SetSlot(outermost, 4, 40);
  SetSlot(outer, 4, 41);
  const struct {
    const char* name;
    std::string program;
    double expected;
  } cases[] = {
      {"two levels up", "push.v -12:100003\nret.v", 30},
      {"the nearer level hides the farther", "push.v -12:100004\nret.v", 41},
      {"the level's own slot comes first", "push.d 5\npop.v.d -7:100004\npush.v -12:100004\nret.v", 5},
      {"with an index into an array local", "push.d 6\npush.e 1\npop.v.d -7:100005[]\npush.e 1\npush.v -12:100005[]\nret.v",
       6},
  };
  for (const auto& c : cases) {
    Held result;
    result.v = Call(Function(c.program, outer));
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_EQ(result.Kind(), VALUE_REAL) << c.name;
    EXPECT_EQ(result.v.val, c.expected) << c.name;
  }
}

TEST_F(VMScopeChainTest, AReadThatNoLevelHoldsIsNotSet) {
  TBObjectBase* outer = Enclosing();
  SetSlot(outer, 3, 30);
  Held result;
  result.v = Call(Function("push.v -12:100006\nret.v", outer));
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100006") + kNotSet));
  // A slot past every object's count is held by none of them.
  result.v = Call(Function("push.v -12:100020\nret.v", outer));
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100020") + kNotSet));
  // Without an enclosing level only the own locals are searched.
  result.v = Call(Function("push.v -12:100003\nret.v", nullptr));
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100003") + kNotSet));
}

TEST_F(VMScopeChainTest, TheWalkStopsAtAnObjectThatIsNoLocalsObject) {
  // The chain's end holds slot 3 but is an instance-like object, not a level's locals.
  TBObjectBase* other = TBObjectBase_Alloc(8, VALUE_UNSET, false);
  RValue v = Num(9);
  RValue_Assign(other->GetSlot(3), &v);
  TBObjectBase* outer = Enclosing(other);
  Held result;
  result.v = Call(Function("push.v -12:100003\nret.v", outer));
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100003") + kNotSet));
  outer->prototype = nullptr;
  delete other;
}

TEST_F(VMScopeChainTest, LocalsReusedAfterACallKeepNoLinkToItsEnclosingLevel) {
  TBObjectBase* outer = Enclosing();
  SetSlot(outer, 3, 30);
  Held result;
  result.v = Call(Function("push.v -12:100003\nret.v", outer));
  EXPECT_EQ(result.v.val, 30.0);
  // The call's locals went back for reuse: the next activation takes them, unlinked.
  vmtest::Program plain("push.v -12:100003\nret.v");
  RValue_Free(&result.v);
  RValue_SetUndefined(&result.v);
  VM_ExecCode(plain.unit.get(), nullptr, nullptr, &result.v);
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100003") + kNotSet));
  result.v = Call(Function("push.v -12:100003\nret.v", nullptr));
  EXPECT_THAT(TakeError(), HasSubstr(std::string("(100003") + kNotSet));
}

TEST_F(VMScopeChainTest, AWriteGoesIntoTheLevelThatHoldsTheSlot) {
  TBObjectBase* outermost = Enclosing();
  TBObjectBase* outer = Enclosing(outermost);
  SetSlot(outermost, 3, 30);
  SetSlot(outer, 4, 41);
  SetSlot(outermost, 4, 40);
  Held result;
  // The own slot stays unset: t_own answers -1.
  result.v = Call(Function("push.d 7\npop.v.d -12:100003\npush.d 3\nconv.d.v\ncall.i t_own 1\nret.v", outer));
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, -1.0);
  EXPECT_EQ(outermost->slots[3].val, 7.0);
  EXPECT_EQ(RValue_Kind(&outer->slots[3]), VALUE_UNSET);
  result.v = Call(Function("push.d 8\npop.v.d -12:100004\npush.v -12:100004\nret.v", outer));
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 8.0);
  EXPECT_EQ(outer->slots[4].val, 8.0);
  EXPECT_EQ(outermost->slots[4].val, 40.0);
}

TEST_F(VMScopeChainTest, AWriteThatNoLevelHoldsBecomesTheLevelsOwn) {
  TBObjectBase* outer = Enclosing();
  Held result;
  result.v = Call(Function("push.d 5\npop.v.d -12:100006\npush.d 6\nconv.d.v\ncall.i t_own 1\nret.v", outer));
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 5.0);
  EXPECT_EQ(RValue_Kind(&outer->slots[6]), VALUE_UNSET);
}

TEST_F(VMScopeChainTest, StoringUndefinedWritesTheLevelsOwnLocals) {
  TBObjectBase* outer = Enclosing();
  SetSlot(outer, 3, 30);
  Held result;
  result.v = Call(Function("pop.v.u -12:100003\npush.d 3\nconv.d.v\ncall.i t_own 1\nret.v", outer));
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
  EXPECT_EQ(outer->slots[3].val, 30.0);
}

TEST_F(VMScopeChainTest, ADeleteActsOnTheLevelThatHoldsTheSlot) {
  TBObjectBase* outer = Enclosing();
  SetSlot(outer, 3, 30, 2);  // property-attribute bit 1: deletable
  SetSlot(outer, 4, 40, 0);
  const struct {
    const char* name;
    const char* program;
    bool expected;
  } cases[] = {
      {"a deletable slot of the enclosing level", "pop.v.~ -12:100003\nret.v", true},
      {"a slot without bit 1", "pop.v.~ -12:100004\nret.v", false},
      {"a slot nobody holds", "pop.v.~ -12:100006\nret.v", false},
  };
  for (const auto& c : cases) {
    Held result;
    result.v = Call(Function(c.program, outer));
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_EQ(result.Kind(), VALUE_BOOL) << c.name;
    EXPECT_EQ(result.v.val != 0.0, c.expected) << c.name;
  }
  EXPECT_EQ(RValue_Kind(&outer->slots[3]), VALUE_UNDEFINED);
  EXPECT_EQ(outer->slots[4].val, 40.0);
}

// ---- scope -13 with a level count ---------------------------------------------------------------

// The id of argument n of the level `levels` up.
std::string ArgumentId(int32_t levels, int32_t n) { return std::to_string((levels << 8) | n); }

TEST_F(VMScopeChainTest, ArgumentsOfEnclosingLevelsAreReadThroughTheirList) {
  TBObjectBase* outermost = Enclosing();
  TBObjectBase* outer = Enclosing(outermost);
  KeepArguments(outermost, {Num(1), Num(2)});
  KeepArguments(outer, {Num(7), Num(8), Num(9)});
  const struct {
    const char* name;
    int32_t levels;
    int32_t n;
    double expected;
  } cases[] = {
      {"one level up, first", 1, 0, 7},
      {"one level up, last", 1, 2, 9},
      {"two levels up", 2, 1, 2},
  };
  for (const auto& c : cases) {
    Held result;
    result.v = Call(Function("push.v -13:" + ArgumentId(c.levels, c.n) + "\nret.v", outer));
    EXPECT_EQ(TakeError(), "") << c.name;
    ASSERT_EQ(result.Kind(), VALUE_REAL) << c.name;
    EXPECT_EQ(result.v.val, c.expected) << c.name;
  }
}

TEST_F(VMScopeChainTest, ArgumentsOfEnclosingLevelsAreWritten) {
  TBObjectBase* outer = Enclosing();
  KeepArguments(outer, {Num(7), Num(8)});
  Held result;
  result.v = Call(Function("push.d 5\npop.v.d -13:" + ArgumentId(1, 1) + "\npush.v -13:" + ArgumentId(1, 1) +
                               "\nret.v",
                           outer));
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 5.0);
  EXPECT_EQ(KeptStore(outer)->slots[1].val, 5.0);
  EXPECT_EQ(KeptStore(outer)->slots[0].val, 7.0);
}

TEST_F(VMScopeChainTest, ArgumentsTheChainOrTheListDoesNotHave) {
  TBObjectBase* outer = Enclosing();
  KeepArguments(outer, {Num(7)});
  TBObjectBase* withoutList = Enclosing();
  // The function object itself in slot 0, as a call keeps it there: it is no argument list.
  TBObjectBase* function = NewObject();
  RValue_SetObject(&withoutList->slots[0], function);
  const struct {
    const char* name;
    TBObjectBase* scope;
    int32_t levels;
    int32_t n;
  } cases[] = {
      {"the chain is shorter", outer, 2, 0},
      {"no enclosing level at all", nullptr, 1, 0},
      {"past the list", outer, 1, 1},
      {"slot 0 holds no list", withoutList, 1, 0},
  };
  for (const auto& c : cases) {
    const std::string id = ArgumentId(c.levels, c.n);
    Held result;
    result.v = Call(Function("push.v -13:" + id + "\nret.v", c.scope));
    EXPECT_THAT(TakeError(), HasSubstr("(" + id + kNotSet)) << c.name;
    result.v = Call(Function("push.d 1\npop.v.d -13:" + id + "\npush.d 2\nret.d", c.scope));
    EXPECT_THAT(TakeError(), HasSubstr("Unable to find any instance for argument scope '" + std::to_string(c.n) +
                                       " / " + std::to_string(c.levels) + "'"))
        << c.name;
    EXPECT_NE(result.Kind(), VALUE_REAL) << c.name << ": the run stopped at the error";
  }
  ASSERT_EQ(KeptStore(outer)->slotCount, 1);
  EXPECT_EQ(KeptStore(outer)->slots[0].val, 7.0);
}

// ---- the profiler ----------------------------------------------------------------------------------

TEST_F(VMScopeChainTest, AFunctionCallIsAProfilerScopeNamedByItsCodeUnit) {
  static std::vector<std::pair<int32_t, int32_t>> entered;
  static int32_t left = 0;
  entered.clear();
  left = 0;
  Code_Seams().profilerEnter = [](int32_t category, int32_t name) { entered.emplace_back(category, name); };
  Code_Seams().profilerLeave = [] { ++left; };
  CScriptRef* f = Function("push.d 3\nret.v", nullptr);
  Held result;
  result.v = Call(f);
  EXPECT_TRUE(entered.empty()) << "no scope while the profiler is off";
  EXPECT_EQ(left, 0);
  g_ProfilerActive = true;
  result.v = Call(f);
  g_ProfilerActive = false;
  EXPECT_EQ(TakeError(), "");
  EXPECT_EQ(result.v.val, 3.0);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].first, 1);
  EXPECT_EQ(entered[0].second, f->code->index);
  EXPECT_EQ(left, 1);
  Code_ResetSeams();
}

// ---- built-in variables of a plain this -----------------------------------------------------------

// Accessors that would treat self as an instance: the instance group, then one global variable.
int32_t g_AccessorCalls = 0;
std::vector<std::string> g_BuiltinNames;
bool ReadBuiltin(CInstance*, int32_t, RValue* result) {
  ++g_AccessorCalls;
  RValue_SetReal(result, 7);
  return true;
}
bool WriteBuiltin(CInstance*, int32_t, RValue*) {
  ++g_AccessorCalls;
  return true;
}
void RegisterBuiltins() {
  for (const std::string& name : g_BuiltinNames) RegisterBuiltinVariable(name.c_str(), &ReadBuiltin, &WriteBuiltin);
}

// A method called with a struct as this (callv) reaches the global built-in variables only: an
// instance variable is the usual read or write error.
TEST_F(VMScopeChainTest, BuiltinInstanceVariablesOfAPlainThisAreRefused) {
  g_BuiltinNames = {"x"};
  for (int32_t i = 1; i < kBuiltinInstanceVariableCount; ++i) g_BuiltinNames.push_back("inst_" + std::to_string(i));
  g_BuiltinNames.push_back("score");
  Variable_BuiltIn_RegisterAll(&RegisterBuiltins);
  const std::string global = std::to_string(kBuiltinInstanceVariableCount);
  const struct {
    const char* name;
    std::string program;
    const char* error;  // null: runs, the accessor is called once
  } cases[] = {
      {"reading an instance variable", "push.v -1:0\nret.v", "Variable <unknown_object>.x(0, -2147483648) not set"},
      {"writing an instance variable", "push.d 3\npop.v.d -1:0\npush.d 1\nret.d",
       "Variable set failed x - read only variable?"},
      {"reading a global variable", "push.v -1:" + global + "\nret.v", nullptr},
      {"writing a global variable", "push.d 3\npop.v.d -1:" + global + "\npush.d 7\nret.d", nullptr},
  };
  for (const auto& c : cases) {
    g_AccessorCalls = 0;
    Held result;
    result.v = Call(Function(c.program, nullptr));
    if (c.error != nullptr) {
      EXPECT_THAT(TakeError(), HasSubstr(c.error)) << c.name;
      EXPECT_EQ(g_AccessorCalls, 0) << c.name;
    } else {
      EXPECT_EQ(TakeError(), "") << c.name;
      EXPECT_EQ(g_AccessorCalls, 1) << c.name;
      ASSERT_EQ(result.Kind(), VALUE_REAL) << c.name;
      EXPECT_EQ(result.v.val, 7.0) << c.name;
    }
  }
  // The built-in push reads no instance variable of it either: it pushes 0.
  g_AccessorCalls = 0;
  Held pushed;
  pushed.v = Call(Function("pushbuiltin -1:0\nret.v", nullptr));
  EXPECT_EQ(g_AccessorCalls, 0);
  ASSERT_EQ(pushed.Kind(), VALUE_REAL);
  EXPECT_EQ(pushed.v.val, 0.0);
}

// The error for a failed read of self names self's object: the global object (room creation code,
// the game-end scripts) and a plain object made self by a with have none, and the runner's own
// object look-up must not read one past their end.
TEST_F(VMScopeChainTest, AFailedReadOfANonInstanceSelfNamesNoObject) {
  int32_t (*saved)(CInstance*) = Code_Seams().instanceObjectIndex;
  Code_Seams().instanceObjectIndex = VariableTargets_ObjectIndex;
  TBObjectBase* global = TBObjectBase_Alloc(8, VALUE_UNSET, true);
  const struct {
    const char* name;
    TBObjectBase* self;
  } selves[] = {{"the global object", global}, {"a plain object", NewObject()}};
  for (const auto& c : selves) {
    Held result;
    RValue_InitUnset(&result.v);
    JS_CallFunction(c.self, &result.v, Function("push.v -1:0\nret.v", nullptr), 0, nullptr);
    EXPECT_THAT(TakeError(), HasSubstr("Variable <unknown_object>.")) << c.name;
  }
  Code_Seams().instanceObjectIndex = saved;
  delete global;
}

// ---- the read checks with the collector on -------------------------------------------------------

class VMCollectorReadTest : public GCFixture {
 protected:
  void TearDown() override {
    VM_Free();
    GCFixture::TearDown();
    Code_ResetSeams();
  }
  ConsoleCapture consoles_;
};

TEST_F(VMCollectorReadTest, AFailedLookupIsReportedAndAnUnsetValueIsPushed) {
  const struct {
    const char* name;
    const char* program;
    const char* error;  // null: no error, the read gives unset
  } cases[] = {
      {"noone", "push.v -4:100000\nret.v", "Unable to find any instance for object index '-4'"},
      {"an argument level the chain does not have", "push.v -13:256\nret.v",
       "Push :: Execution Error - Variable Get -13."},
      {"an unset local", "push.v -7:100003\nret.v", nullptr},
      {"a local no level holds", "push.v -12:100003\nret.v", nullptr},
  };
  for (const auto& c : cases) {
    ErrorCapture errors;  // the first fatal error stays the last one: each case has its own
    vmtest::Program program(c.program);
    RValue result;
    RValue_InitUnset(&result);
    RValue_SetUndefined(&result);
    VM_ExecCode(program.unit.get(), nullptr, nullptr, &result);
    if (c.error != nullptr) {
      EXPECT_THAT(std::string(Error_GetLast()), HasSubstr(c.error)) << c.name;
      EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED) << c.name;
    } else {
      EXPECT_TRUE(errors.ExitCodes().empty()) << c.name << ": " << Error_GetLast();
      EXPECT_EQ(RValue_Kind(&result), VALUE_UNSET) << c.name;
    }
    RValue_Free(&result);
  }
}

// A function called with fewer arguments than its "length" runs over copies padded with
// undefined. An ownerless array among them is not left owned by a copy the call let go of: the
// array's owner is nobody or the caller's value.
TEST_F(VMScopeChainTest, PaddedArgumentsLeaveNoArrayOwnedByAPlaceTheCallLetGoOf) {
  CScriptRef* f = Function("push.d 3\nret.v", nullptr, 2);
  std::vector<RValue> given(1);
  RValue_InitUnset(&given[0]);
  testkit::MakeOwnerlessArray(&given[0]);
  ASSERT_EQ(given[0].pArray->owner, nullptr);
  TBObjectBase* self = NewObject();
  Held result;
  RValue_SetUndefined(&result.v);
  ASSERT_EQ(JS_CallFunction(self, &result.v, f, 1, given.data()), JS_DONE);
  EXPECT_EQ(RValue_ToReal(&result.v), 3.0);
  const RValue* owner = given[0].pArray->owner;
  EXPECT_TRUE(owner == nullptr || owner == &given[0]);
  RValue_Free(&given[0]);
}

}  // namespace vm_scope_chain_test
