// Code of random words from a data file: every program stops or ends without reading or writing
// outside what it owns (the sanitizers watch) and without taking the process down, also with the
// object model running and its internal built-ins among the calls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "runner/Code/CountedString.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "tests/runner/Code/VMRandomWords.h"
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace vm_hostile_code_test {

using vmtest::Program;
using vmtest::RandomProgram;
using vmtest::VMTest;
using vmtest::World;

class VMHostileCodeTest : public VMTest {};

TEST_F(VMHostileCodeTest, RandomWordsStopOrEndWithinTheirBounds) {
  World world;
  CInstance* self = world.Add(100000, 0);
  CInstance* other = world.Add(100001, 0);
  world.Add(100002, 1);
  world.Add(100003, 0);
  std::mt19937 rng(44);
  for (int run = 0; run < 20000; ++run) {
    Program program(RandomProgram(&rng), "xyl_Script_random");
    RValue result = RunProgram(program, self, other);
    RValue_Free(&result);
  }
}

// The object model's modes and member scopes, its conversions, calls of function values and its
// internal built-ins (try hooks at random offsets, throws, new objects, typeof, the global scope),
// with the collector off and on: each run leaves no exception on its way, no running frame, no
// with-record and no write target behind. For-in iterators are left out: code that drops one
// without its loop's end leaves it to the iterator built-ins, which are not the interpreter's.
class VMHostileModelTest : public jstest::JSTest {
 protected:
  void SetUp() override {
    JSTest::SetUp();
    Code_Function_Free();
    JS_RegisterInternalBuiltins(&jstest::ArrayLiteralStandIn);
  }
  void TearDown() override {
    VM_SetInstructionLimit(0);
    GC_SetEnabled(false);
    Code_Function_Free();
    VM_Free();
    JSTest::TearDown();
  }
};

TEST_F(VMHostileModelTest, RandomWordsLeaveNothingOpen) {
  vmtest::StringTable strings({"abc", "2", "x"});
  World world;
  CInstance* self = world.Add(100000, 0);
  CInstance* other = world.Add(100001, 0);
  std::vector<int32_t> callable;
  int32_t iterator = -1;
  ASSERT_TRUE(Code_Function_Find("@@ForInIterator@@", &iterator));
  for (int32_t index = 0; index < Code_Function_Count(); ++index) {
    if (index != iterator) callable.push_back(index);
  }
  std::mt19937 rng(52);
  for (int run = 0; run < 20000; ++run) {
    // A reported error goes on here rather than ending the game, so code that loops over one (a
    // catch before its try) would run for ever: each run has an instruction budget (under which
    // the debugger-aware loop runs it; both loops share the handlers).
    VM_SetInstructionLimit(20000);
    GC_SetEnabled(run % 2 == 1);
    const int32_t writeTargets = GC_WriteTargetDepth();
    Program program(RandomProgram(&rng, callable), "xyl_Script_random");
    RValue result;
    RValue_InitUnset(&result);
    VM_ExecCode(program.unit.get(), self, other, &result);
    RValue_Free(&result);
    ASSERT_FALSE(g_VMException.pending) << run;
    ASSERT_EQ(g_VMCurrentFrame, nullptr) << run;
    ASSERT_EQ(VM_EnvRecordCount(), 0) << run;
    ASSERT_EQ(GC_WriteTargetDepth(), writeTargets) << run;
    // A throw no handler took ends the game; here the run only ends, and the next starts clean.
    if (g_JSException.pending) JS_FinishCatch();
  }
}

// Code that names a number type over a slot holding a string: the number that replaces the slot
// gives up the string's reference, as every other replacement does.
struct TypedOverStringCase {
  const char* name;
  const char* program;
};

const TypedOverStringCase kTypedOverStringCases[] = {
    {"conv.i.d", "push.v -1:100000\nconv.i.d\npopz.d"},
    {"conv.d.i", "push.v -1:100000\nconv.d.i\npopz.i"},
    {"conv.f.b", "push.v -1:100000\nconv.f.b\npopz.b"},
    {"conv.l.s", "push.v -1:100000\nconv.l.s\npopz.s"},
    {"conv.b.d", "push.v -1:100000\nconv.b.d\npopz.d"},
    // A conversion to a full value keeps the slot as it is: the string comes back.
    {"conv.i.v", "push.v -1:100000\nconv.i.v\nret.v"},
    {"ret.d", "push.v -1:100000\nret.d"},
    {"ret.f", "push.v -1:100000\nret.f"},
};

void PrintTo(const TypedOverStringCase& c, std::ostream* os) { *os << c.name; }

class VMTypedOverStringTest : public VMTest, public ::testing::WithParamInterface<TypedOverStringCase> {};

TEST_P(VMTypedOverStringTest, TheStringKeepsOnlyItsVariablesReference) {
  World world;
  CInstance* self = world.Add(100000, 0);
  RValue_SetString(World::Slot(self, 0), "text");
  CountedString* record = World::Slot(self, 0)->pString;
  RValue result = Run(GetParam().program, self);
  EXPECT_FALSE(Failed()) << LastError();
  RValue_Free(&result);
  EXPECT_EQ(record->refCount.load(), 1) << GetParam().name;
  RValue_Free(World::Slot(self, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, VMTypedOverStringTest, ::testing::ValuesIn(kTypedOverStringCases));

}  // namespace vm_hostile_code_test
