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
#include "tests/runner/Code/VMTestSupport.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace vm_hostile_code_test {

using vmtest::Program;
using vmtest::VMTest;
using vmtest::World;

// Every opcode but call.i (a random built-in could do anything: only the given ones are called)
// and the debugger break.
constexpr uint8_t kOps[] = {0x05, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
                            0x12, 0x13, 0x14, 0x15, 0x45, 0x80, 0x84, 0x86, 0x99, 0x9C, 0x9D, 0x9E,
                            0xB6, 0xB7, 0xB8, 0xBA, 0xBB, 0xC0, 0xC1, 0xC2, 0xC3};
// Pushes and conversions, drawn as often as the rest so that programs get past their first words.
constexpr uint8_t kPushes[] = {0xC0, 0x84, 0x07, 0x86};
constexpr uint32_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15};
constexpr int32_t kScopes[] = {100000, 100001, 100002, 0, 1, 7, -1, -2, -3, -4, -5, -6, -7,
                               -8,     -9,     -10,    -11, -12, -13, -14, -15};

void Put(std::vector<uint8_t>* bytes, uint32_t word) {
  bytes->resize(bytes->size() + 4);
  std::memcpy(bytes->data() + bytes->size() - 4, &word, 4);
}

// Branches go forward (a loop on itself is a program that never ends, as it should be); popenv
// may also branch back to its body. With `callable` given, the program starts with a few values
// (numbers, strings and what those built-ins give without arguments) for its words to consume,
// and a word in four or so is a call of one of the built-ins with up to two arguments.
std::vector<uint8_t> RandomProgram(std::mt19937* rng, const std::vector<int32_t>& callable = {}) {
  std::mt19937& r = *rng;
  std::vector<uint8_t> bytes;
  const int values = callable.empty() ? 0 : static_cast<int>(r() % 6);
  for (int k = 0; k < values; ++k) {
    switch (r() % 3) {
      case 0: Put(&bytes, 0xC0000000u); Put(&bytes, 0); Put(&bytes, 0x40000000u | (r() % 4)); break;  // push.d
      case 1: Put(&bytes, 0xC0060000u); Put(&bytes, r() % 4); break;  // push.s
      default: Put(&bytes, 0xD9020000u); Put(&bytes, static_cast<uint32_t>(callable[r() % callable.size()])); break;
    }
  }
  const int count = 1 + static_cast<int>(r() % 14);
  for (int k = 0; k < count; ++k) {
    if (!callable.empty() && r() % 4 == 0) {
      Put(&bytes, 0xD9020000u | (r() % 3));
      Put(&bytes, static_cast<uint32_t>(callable[r() % callable.size()]));
      continue;
    }
    const uint8_t op = r() % 2 == 0 ? kPushes[r() % std::size(kPushes)] : kOps[r() % std::size(kOps)];
    if ((op & 0x20) != 0 && (op & 0x40) == 0) {
      const auto step = static_cast<int32_t>(r() % 4);
      const int32_t offset = op == 0xBB && r() % 2 == 0 ? -step : 1 + step;
      uint32_t low = static_cast<uint32_t>(offset) & 0x7FFFFFu;
      if (op == 0xBB && r() % 3 == 0) low = 0xF00000u;
      if (op == 0xBA && r() % 4 == 0) low |= 0x800000u;
      Put(&bytes, (static_cast<uint32_t>(op) << 24) | low);
      continue;
    }
    uint32_t imm;
    switch (r() % 4) {
      case 0: imm = static_cast<uint32_t>(kScopes[r() % std::size(kScopes)]) & 0xFFFFu; break;
      case 1: imm = r() & 0xFFFFu; break;
      case 2: imm = (r() % 3) << 8; break;  // the object-model modes
      default: imm = r() % 8; break;
    }
    const uint32_t type1 = kTypes[r() % std::size(kTypes)];
    const uint32_t type2 = kTypes[r() % std::size(kTypes)];
    const uint32_t word = (static_cast<uint32_t>(op) << 24) | (type2 << 20) | (type1 << 16) | imm;
    Put(&bytes, word);
    for (uint32_t b = 0; b < VM_OperandSize(word); b += 4) {
      switch (r() % 3) {
        case 0: Put(&bytes, 0xA0000000u | (100000 + r() % 10)); break;  // a variable without an index
        case 1: Put(&bytes, r()); break;
        default: Put(&bytes, r() % 4); break;
      }
    }
  }
  return bytes;
}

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
