// The value operators of the instruction set as tables of cases: each program leaves one value and
// returns it; the error cases name the exact report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "runner/Code/VMInternal.h"
#include "tests/runner/Code/VMTestSupport.h"

namespace vm_operators_test {

using vmtest::Text;
using vmtest::VMTest;

// Runs small assembly programs through the interpreter and checks the value they return or the
// error they report. For the two tables, a parameterized test takes one row, appends a ret.v to
// its program, runs it on the VMTest fixture and compares the outcome with the row. The tests
// after the tables write their programs inline, to cover what a row can't express: exit codes,
// branching, stack cleanup and message pumping. Programs push strings by index, so a StringTable
// is set up before such a run. Some tests also set process-wide state, such as g_ErrorState, the
// code seams or the branch counter, before they run their program.
struct ValueCase {
  const char* name;
  // Holds no return instruction, because the test adds it. The operand of push.s is an index into
  // kStrings, so "push.s 3" pushes "2.5"; reordering that list changes what these programs mean.
  const char* program;
  // Decides which of the three expectation fields below is compared; the other two are ignored and
  // hold 0 or nullptr.
  uint32_t kind;
  // A bool result is read through the same member as a real, so true is expected as 1 and false as
  // 0.
  double real;       // numbers and bools
  // An int32 result is widened with its sign before the comparison, so a negative int32 must be
  // written as a negative number: 0xFFFFFFFF here would be 4294967295 and would not match -1.
  int64_t integer;   // int32 and int64
  const char* text;  // strings
};

// Strings of the game's table: 0 "ab", 1 "cd", 2 "3.9", 3 "2.5", 4 "42", 5 "true", 6 "x".
const std::vector<std::string> kStrings = {"ab", "cd", "3.9", "2.5", "42", "true", "x"};

// Operands are pushed left first, and the first type suffix names the top of the stack, the second
// the value below it. So "push.i 3, push.i 10, sub.i.i" gives 3 - 10 = -7, and add.i.d expects an
// int32 on top of a double. Some operands are chosen to expose a shortcut: 5000000000 cut to 32
// bits is 705032704, so set.eq.i.l is false only if the comparison is made in 64 bits. String
// parsing differs by operator: add.s.d cuts "3.9" to 3 and gives 5, while sub.s.d keeps the
// fraction of "2.5" and gives 7.5.
const ValueCase kValueCases[] = {
    // add, sub, mul: the computation type follows the operands, int32 wraps.
    {"add.d.d", "push.d 1.5\npush.d 2.25\nadd.d.d", VALUE_REAL, 3.75, 0, nullptr},
    {"add.i.i", "push.i 7\npush.i 5\nadd.i.i", VALUE_INT32, 0, 12, nullptr},
    {"add.i.i wraps", "push.i 2147483647\npush.i 1\nadd.i.i", VALUE_INT32, 0, INT32_MIN, nullptr},
    {"add.e.i", "push.i 40\npush.e 2\nadd.e.i", VALUE_INT32, 0, 42, nullptr},
    {"add.i.d", "push.d 0.5\npush.i 2\nadd.i.d", VALUE_REAL, 2.5, 0, nullptr},
    {"add.i.l", "push.l 5000000000\npush.i 1\nadd.i.l", VALUE_INT64, 0, 5000000001LL, nullptr},
    {"sub.i.i left minus top", "push.i 3\npush.i 10\nsub.i.i", VALUE_INT32, 0, -7, nullptr},
    {"mul.i.l", "push.l 5000000000\npush.i 2\nmul.i.l", VALUE_INT64, 0, 10000000000LL, nullptr},
    {"mul.i.d", "push.d 2.5\npush.i 4\nmul.i.d", VALUE_REAL, 10, 0, nullptr},
    // div, rem (integer quotient), mod (remainder).
    {"div.d.d", "push.d 7\npush.d 2\ndiv.d.d", VALUE_REAL, 3.5, 0, nullptr},
    {"div.d.d by zero gives infinity", "push.d 1\npush.d 0\ndiv.d.d", VALUE_REAL, INFINITY, 0, nullptr},
    {"div.i.i truncates", "push.i -7\npush.i 2\ndiv.i.i", VALUE_INT32, 0, -3, nullptr},
    {"div.i.i INT_MIN by -1 wraps", "push.i -2147483648\npush.i -1\ndiv.i.i", VALUE_INT32, 0, INT32_MIN, nullptr},
    {"div.l.l INT64_MIN by -1 wraps", "push.l -9223372036854775808\npush.l -1\ndiv.l.l", VALUE_INT64, 0, INT64_MIN,
     nullptr},
    {"rem.i.i", "push.i 7\npush.i 2\nrem.i.i", VALUE_INT32, 0, 3, nullptr},
    {"rem.d.d", "push.d 7.5\npush.d 2\nrem.d.d", VALUE_REAL, 3, 0, nullptr},
    {"mod.i.i", "push.i -7\npush.i 3\nmod.i.i", VALUE_INT32, 0, -1, nullptr},
    {"mod.i.i INT_MIN by -1", "push.i -2147483648\npush.i -1\nmod.i.i", VALUE_INT32, 0, 0, nullptr},
    {"mod.d.d", "push.d 7.5\npush.d 2\nmod.d.d", VALUE_REAL, 1.5, 0, nullptr},
    {"mod.d.d by 0.5 is fmod", "push.d 1.25\npush.d 0.5\nmod.d.d", VALUE_REAL, 0.25, 0, nullptr},
    {"mod.d.d keeps the dividend's sign", "push.d -7\npush.d 3\nmod.d.d", VALUE_REAL, -1, 0, nullptr},
    {"mod.d.d by a negative divisor", "push.d 7\npush.d -3\nmod.d.d", VALUE_REAL, 1, 0, nullptr},
    {"mod.d.d beyond int32", "push.d 6000000001\npush.d 7\nmod.d.d", VALUE_REAL, 2, 0, nullptr},
    {"mod.d.d by a divisor beyond int32", "push.d -5\npush.d 3000000000\nmod.d.d", VALUE_REAL, -5, 0, nullptr},
    {"mod.v.v of numbers", "push.d 20\nconv.d.v\npush.d 7\nconv.d.v\nmod.v.v", VALUE_REAL, 6, 0, nullptr},
    {"rem.d.d truncates a negative dividend", "push.d -7.5\npush.d 2\nrem.d.d", VALUE_REAL, -3, 0, nullptr},
    {"rem.d.d truncates a fractional divisor", "push.d 7.9\npush.d -2.9\nrem.d.d", VALUE_REAL, -3, 0, nullptr},
    {"rem.i.d", "push.d 7.5\npush.i 2\nrem.i.d", VALUE_REAL, 3, 0, nullptr},
    {"mod.d.d of a negative fraction", "push.d -7.5\npush.d 2\nmod.d.d", VALUE_REAL, -1.5, 0, nullptr},
    {"mod.d.i", "push.i 7\npush.d 2.5\nmod.d.i", VALUE_REAL, 2, 0, nullptr},
    {"mod.d.d is exact fmod", "push.d 0.3\npush.d 0.1\nmod.d.d", VALUE_REAL, 0.09999999999999998, 0, nullptr},
    {"div.i.i by a negative divisor", "push.i 7\npush.i -2\ndiv.i.i", VALUE_INT32, 0, -3, nullptr},
    // Bitwise and logical.
    {"and.i.i", "push.i 12\npush.i 10\nand.i.i", VALUE_INT32, 0, 8, nullptr},
    {"or.i.i", "push.i 12\npush.i 10\nor.i.i", VALUE_INT32, 0, 14, nullptr},
    {"xor.i.i", "push.i 12\npush.i 10\nxor.i.i", VALUE_INT32, 0, 6, nullptr},
    {"and.d.d truncates", "push.d 12.9\npush.d 10.2\nand.d.d", VALUE_REAL, 8, 0, nullptr},
    {"and.b.b", "push.b 1\npush.b 0\nand.b.b", VALUE_BOOL, 0, 0, nullptr},
    {"or.b.b", "push.b 1\npush.b 0\nor.b.b", VALUE_BOOL, 1, 0, nullptr},
    {"xor.b.b", "push.b 1\npush.b 1\nxor.b.b", VALUE_BOOL, 0, 0, nullptr},
    {"and.b.i bool counts as 1", "push.i 3\npush.b 1\nand.b.i", VALUE_INT32, 0, 1, nullptr},
    {"shl.i.i", "push.i 1\npush.i 4\nshl.i.i", VALUE_INT32, 0, 16, nullptr},
    {"shl.i.d", "push.d 1.5\npush.i 2\nshl.i.d", VALUE_REAL, 4, 0, nullptr},
    {"shr.i.i arithmetic", "push.i -8\npush.i 1\nshr.i.i", VALUE_INT32, 0, -4, nullptr},
    {"shr.i.i unsigned by 1", "push.i -8\npush.i 1\nshr.i.i unsigned", VALUE_INT32, 0, 0x7FFFFFFC, nullptr},
    // The unsigned form shifts arithmetically and then clears only the sign bit.
    {"shr.i.i unsigned by 2", "push.i -8\npush.i 2\nshr.i.i unsigned", VALUE_INT32, 0, 0x7FFFFFFE, nullptr},
    {"shr.i.i unsigned by 0", "push.i -8\npush.i 0\nshr.i.i unsigned", VALUE_INT32, 0, 0x7FFFFFF8, nullptr},
    {"shr.i.i unsigned of a positive", "push.i 40\npush.i 3\nshr.i.i unsigned", VALUE_INT32, 0, 5, nullptr},
    {"shr.l.l unsigned", "push.l -8\npush.l 1\nshr.l.l unsigned", VALUE_INT64, 0, 0x7FFFFFFFFFFFFFFCLL, nullptr},
    {"shr.l.l unsigned by 4", "push.l -256\npush.l 4\nshr.l.l unsigned", VALUE_INT64, 0, 0x7FFFFFFFFFFFFFF0LL,
     nullptr},
    {"shr.d.d unsigned by 2", "push.d -8\npush.d 2\nshr.d.d unsigned", VALUE_REAL, 9223372036854775806.0, 0, nullptr},
    {"shr.d.d arithmetic keeps the sign", "push.d -8\npush.d 1\nshr.d.d", VALUE_REAL, -4, 0, nullptr},
    // Strings.
    {"add.s.s concatenates", "push.s 0\npush.s 1\nadd.s.s", VALUE_STRING, 0, 0, "abcd"},
    {"add.s.d parses and truncates", "push.d 2\npush.s 2\nadd.s.d", VALUE_REAL, 5, 0, nullptr},
    {"add.s.i parses an integer", "push.i 2\npush.s 4\nadd.s.i", VALUE_INT64, 0, 44, nullptr},
    {"mul.s.d repeats", "push.d 3\npush.s 0\nmul.s.d", VALUE_STRING, 0, 0, "ababab"},
    {"mul.s.d by -1 is empty", "push.d -1\npush.s 0\nmul.s.d", VALUE_STRING, 0, 0, ""},
    {"sub.s.d parses", "push.d 10\npush.s 3\nsub.s.d", VALUE_REAL, 7.5, 0, nullptr},
    // Full values decide by their kind.
    {"add.v.v numbers", "push.d 1\nconv.d.v\npush.d 2\nconv.d.v\nadd.v.v", VALUE_REAL, 3, 0, nullptr},
    {"add.v.v int32", "push.i 1\nconv.i.v\npush.i 2\nconv.i.v\nadd.v.v", VALUE_INT32, 0, 3, nullptr},
    {"add.i.v", "push.i 1\nconv.i.v\npush.i 2\nadd.i.v", VALUE_INT32, 0, 3, nullptr},
    {"add.v.v bool as number", "push.b 1\nconv.b.v\npush.d 2\nconv.d.v\nadd.v.v", VALUE_REAL, 3, 0, nullptr},
    // neg and not.
    {"neg.d", "push.d 2.5\nneg.d", VALUE_REAL, -2.5, 0, nullptr},
    {"neg.i", "push.i 5\nneg.i", VALUE_INT32, 0, -5, nullptr},
    {"neg.i INT_MIN wraps", "push.i -2147483648\nneg.i", VALUE_INT32, 0, INT32_MIN, nullptr},
    {"neg.l", "push.l 5000000000\nneg.l", VALUE_INT64, 0, -5000000000LL, nullptr},
    {"neg.s parses", "push.s 3\nneg.s", VALUE_REAL, -2.5, 0, nullptr},
    {"not.b", "push.b 0\nnot.b", VALUE_BOOL, 1, 0, nullptr},
    {"not.i", "push.i 5\nnot.i", VALUE_INT32, 0, -6, nullptr},
    {"not.d truncates", "push.d 5.7\nnot.d", VALUE_REAL, -6, 0, nullptr},
    {"not mode 1 is logical", "push.d 0\nconv.d.v\nnot.v mode=1", VALUE_BOOL, 1, 0, nullptr},
    // conv.
    {"conv.d.i truncates", "push.d -3.9\nconv.d.i", VALUE_INT32, 0, -3, nullptr},
    {"conv.d.i out of range", "push.d 1e20\nconv.d.i", VALUE_INT32, 0, INT32_MIN, nullptr},
    {"conv.d.b above one half", "push.d 0.6\nconv.d.b", VALUE_BOOL, 1, 0, nullptr},
    {"conv.d.b one half is false", "push.d 0.5\nconv.d.b", VALUE_BOOL, 0, 0, nullptr},
    {"conv.i.b", "push.i 0\nconv.i.b", VALUE_BOOL, 0, 0, nullptr},
    {"conv.b.d", "push.b 1\nconv.b.d", VALUE_REAL, 1, 0, nullptr},
    {"conv.l.i keeps the low bits", "push.l 4294967297\nconv.l.i", VALUE_INT32, 0, 1, nullptr},
    {"conv.i.s", "push.i -12\nconv.i.s", VALUE_STRING, 0, 0, "-12"},
    {"conv.d.s", "push.d 1.5\nconv.d.s", VALUE_STRING, 0, 0, "1.5"},
    {"conv.l.s", "push.l 5000000000\nconv.l.s", VALUE_STRING, 0, 0, "5000000000"},
    {"conv.b.s", "push.b 1\nconv.b.s", VALUE_STRING, 0, 0, "true"},
    {"conv.s.d", "push.s 3\nconv.s.d", VALUE_REAL, 2.5, 0, nullptr},
    {"conv.s.i", "push.s 4\nconv.s.i", VALUE_INT32, 0, 42, nullptr},
    {"conv.s.b", "push.s 5\nconv.s.b", VALUE_BOOL, 1, 0, nullptr},
    {"conv.i.v", "push.i 7\nconv.i.v", VALUE_INT32, 0, 7, nullptr},
    {"conv.v.d", "push.i 7\nconv.i.v\nconv.v.d", VALUE_REAL, 7, 0, nullptr},
    {"conv.v.b of a string is true only for true", "push.s 0\nconv.s.v\nconv.v.b", VALUE_BOOL, 0, 0, nullptr},
    {"conv.v.s as the runtime writes numbers", "push.d 2.5\nconv.d.v\nconv.v.s", VALUE_STRING, 0, 0, "2.50"},
    {"conv mode 0x200 to number", "push.s 4\nconv.s.v\nconv.v.v mode=2", VALUE_REAL, 42, 0, nullptr},
    // set: comparisons push a bool.
    {"set.lt.i.i", "push.i 3\npush.i 5\nset.lt.i.i", VALUE_BOOL, 1, 0, nullptr},
    {"set.ge.i.i", "push.i 3\npush.i 5\nset.ge.i.i", VALUE_BOOL, 0, 0, nullptr},
    {"set.eq.d.d within epsilon",
     "push.d 0.1\npush.d 0.2\nadd.d.d\npush.d 0.3\nset.eq.d.d", VALUE_BOOL, 1, 0, nullptr},
    {"set.eq.d.d NaN", "push.d nan\npush.d nan\nset.eq.d.d", VALUE_BOOL, 0, 0, nullptr},
    {"set.ne.d.d NaN is false too", "push.d nan\npush.d 1\nset.ne.d.d", VALUE_BOOL, 0, 0, nullptr},
    {"set.eq.d.d infinities", "push.d inf\npush.d inf\nset.eq.d.d", VALUE_BOOL, 1, 0, nullptr},
    {"set.eq.l.i exact", "push.l 5000000000\npush.i 705032704\nset.eq.i.l", VALUE_BOOL, 0, 0, nullptr},
    {"set.lt.s.s", "push.s 0\npush.s 1\nset.lt.s.s", VALUE_BOOL, 1, 0, nullptr},
    {"set.eq.s.d", "push.d 2.5\npush.s 3\nset.eq.s.d", VALUE_BOOL, 1, 0, nullptr},
    {"set.eq.s.d unparsable is unequal", "push.d 2.5\npush.s 6\nset.eq.s.d", VALUE_BOOL, 0, 0, nullptr},
    {"set.le.b.d", "push.d 1\npush.b 1\nset.le.b.d", VALUE_BOOL, 1, 0, nullptr},
    // Stack manipulation.
    {"dup.v 0 copies the top", "push.d 2\nconv.d.v\ndup.v 0\nadd.v.v", VALUE_REAL, 4, 0, nullptr},
    {"dup.i 1 copies two", "push.i 1\npush.i 2\ndup.i 1\nadd.i.i\nadd.i.i\nadd.i.i", VALUE_INT32, 0, 6, nullptr},
    {"dup pick mode", "push.i 5\npush.i 1\ndup.i 0x8001\nsub.i.i\npopz.i\npopz.i\npush.i 9", VALUE_INT32, 0, 9, nullptr},
    {"dup swap mode", "push.d 1\nconv.d.v\npush.d 10\nconv.d.v\ndup.v 0x0111\nsub.v.v", VALUE_REAL, 9, 0, nullptr},
    {"popz drops the top", "push.d 1\npush.d 2\npopz.d", VALUE_REAL, 1, 0, nullptr},
    {"push.e -1 from 0xFFFF", "word 0xC00FFFFF", VALUE_INT32, 0, -1, nullptr},
    {"pushint", "pushint -5", VALUE_INT32, 0, -5, nullptr},
    {"push.f", "push.f 0.5", VALUE_REAL, 0.5, 0, nullptr},
    {"push.b", "push.b true", VALUE_BOOL, 1, 0, nullptr},
    // A bool slot read as an integer is its 0 or 1.
    {"a bool read as an int32", "push.b 1\npush.i 2\nadd.i.i", VALUE_INT32, 0, 3, nullptr},
    {"a bool read as an int64", "push.b 1\npush.l 2\nadd.l.l", VALUE_INT64, 0, 3, nullptr},
    {"a bool stored as an int32", "push.b 1\npop.v.i -7:100000\npush.v -7:100000", VALUE_REAL, 1, 0, nullptr},
};

// WithParamInterface adds the row to a fixture that is already a gtest Test; TestWithParam would
// bring in a second Test base.
class VMOperatorTest : public VMTest, public ::testing::WithParamInterface<ValueCase> {};

// Checks in the order failure, kind, value, so that a broken operator is reported by its error
// text before its result is looked at.
TEST_P(VMOperatorTest, LeavesTheExpectedValue) {
  const ValueCase& c = GetParam();
  // Not passed to Run, yet needed by it: push.s finds its string by index while the program runs,
  // so the table must exist before the run and stay in scope until the result has been compared.
  vmtest::StringTable strings(kStrings);
  // The newline is required, since rows end without one and the assembler text has one instruction
  // per line. Returning with the v type keeps the kind the operator produced, which is why an
  // int32 sum can be told from a real one.
  RValue result = Run(std::string(c.program) + "\nret.v");
  EXPECT_FALSE(Failed()) << LastError();
  // Must be an ASSERT: the switch picks the member to read from the expected kind, so going on
  // with another kind would compare an unrelated member.
  ASSERT_EQ(RValue_Kind(&result), c.kind) << c.name;
  switch (c.kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // Lets the row that divides 1 by 0 state INFINITY as its expectation; the result is then
      // tested for being infinite instead of being compared by distance.
      if (std::isinf(c.real)) {
        EXPECT_TRUE(std::isinf(result.val)) << c.name;
      } else {
        // Accepts a difference of up to 4 units in the last place. That suits expectations without
        // an exact double, such as 9223372036854775806.0, which rounds to 2 to the power of 63.
        EXPECT_DOUBLE_EQ(result.val, c.real) << c.name;
      }
      break;
    // v32 is compared with a 64-bit expectation, so a wrapped sum such as 2147483647 + 1 must
    // match INT32_MIN as a negative number.
    case VALUE_INT32: EXPECT_EQ(result.v32, c.integer) << c.name; break;
    case VALUE_INT64: EXPECT_EQ(result.v64, c.integer) << c.name; break;
    case VALUE_STRING: EXPECT_EQ(Text(result), c.text) << c.name; break;
    default: break;
  }
  // Comes after the comparisons because a string result is still read by Text above.
  RValue_Free(&result);
}

// Makes one test per row, numbered by its position in the table. Inserting a row in the middle
// renumbers the later ones, so the checks print the row's name to identify it.
INSTANTIATE_TEST_SUITE_P(Table, VMOperatorTest, ::testing::ValuesIn(kValueCases));

// Describes a program that has to fail. It carries no expected value, since the test looks only at
// the failure and its message.
struct ErrorCase {
  const char* name;
  const char* program;
  // Matched as a substring, so a row may give just the part that matters, as "undefined value"
  // does for mul. Where an offset is included it counts bytes from the start of the program:
  // "push.d 1" fills the first 12 bytes, so a fault in the instruction after it is reported at
  // offset 12.
  const char* error;
};

// Zero divisors are judged after the operator's own conversion. rem.d.d truncates its operands, so
// a divisor of 0.5 becomes 0 and is refused, and mod.d.d already refuses 1e-11. div.d.d by 0 is
// missing here because it yields infinity and belongs to the value table. The two break rows sit
// just outside the accepted index range, at -1 and at 32000. Rows with "word" give an instruction
// as a raw number, which lets them hold encodings that are damaged or combine types the operator
// rejects.
const ErrorCase kErrorCases[] = {
    {"div.i.i by zero", "push.i 1\npush.i 0\ndiv.i.i", "DoDiv :: Divide by zero"},
    {"div.l.l by zero", "push.l 1\npush.l 0\ndiv.l.l", "DoDiv :: Divide by zero"},
    {"rem.i.i by zero", "push.i 1\npush.i 0\nrem.i.i", "DoRem :: Divide by zero"},
    {"rem.d.d by one half", "push.d 1\npush.d 0.5\nrem.d.d", "DoRem :: Divide by zero"},
    {"mod.i.i by zero", "push.i 1\npush.i 0\nmod.i.i", "DoMod :: Divide by zero"},
    {"mod.d.d by a tiny divisor", "push.d 1\npush.d 1e-11\nmod.d.d", "DoMod :: Divide by zero"},
    {"sub of an unparsable string", "push.s 0\npush.i 1\nsub.i.s", "DoSub :: Execution Engine - Cannot operate on string type"},
    {"add of a string and a number", "push.s 0\npush.i 1\nadd.i.s", "DoAdd :: Execution Error"},
    {"sub of bools", "push.b 1\npush.b 1\nsub.b.b", "DoSub:: Execution Error"},
    // A bool takes part in and and or only beside a double or an int32.
    {"and of an int64 and a bool", "push.l 3\npush.b 1\nand.b.l", "DoAnd :: Execution Error"},
    {"or of a bool and an int64 value", "push.b 1\npush.l 3\nconv.l.v\nor.v.b", "DoOr :: Execution Error"},
    {"add of undefined", "push.d 1\nconv.d.v\npop.v.u -7:100000\npush.v -7:100000\npush.d 1\nadd.d.v",
     "DoAdd :2: undefined value"},
    {"mul of undefined on top", "push.d 1\npop.v.u -7:100000\npush.v -7:100000\nmul.v.d", "undefined value"},
    {"shl of undefined on top", "push.d 1\npop.v.u -7:100000\npush.v -7:100000\nshl.v.d", "DoShl :: undefined value"},
    {"neg of undefined", "pop.v.u -7:100000\npush.v -7:100000\nneg.v", "DoNeg :1: undefined value"},
    {"conv of undefined to a number", "pop.v.u -7:100000\npush.v -7:100000\nconv.v.d", "DoConv :1: illegal undefined/null use"},
    {"conv between bad types", "push.d 1\nword 0x07090000", "DoConv :: Execution Error"},
    {"conv of an unparsable string to bool", "push.s 0\nconv.s.b", "unable to convert string \"ab\" to bool"},
    {"set of a malformed top", "push.d 1\npush.d 1\nword 0x150C0300", "DoSet :1: Malformed variable"},
    {"break index negative", "push.i -1\nbreak -1", "Array index must be positive"},
    {"break index too large", "push.i 32000\nbreak -1", "Array index must be < 32000"},
    {"dup swap of typed values", "push.d 1\npush.d 2\ndup.d 0x0111", "Argument type 0 currently unhandled by DoDup swap mode"},
    // Damaged code.
    {"stack underflow", "push.d 1\nadd.d.d", "Bytecode error - stack underflow at offset 12 in xyl_Script_test"},
    {"popz of an empty stack", "popz.v", "Bytecode error - stack underflow at offset 0"},
    {"unknown opcode", "push.d 1\nword 0x17000000", "Bytecode error - unknown opcode 0x17 at offset 12"},
    {"truncated operand", "word 0xC0000000", "Bytecode error - instruction at offset 0 runs past the end"},
    {"branch past the end", "word 0xB6000100", "Bytecode error - branch at offset 0 leads outside"},
    {"branch backwards out", "push.d 1\nword 0xB67FFFF0", "Bytecode error - branch at offset 12 leads outside"},
    {"branch into an operand", "push.d 1\nword 0xB67FFFFE", "leads outside the instructions"},
    {"popenv without a with-block", "push.i 1\nl:\npopenv l", "has no with-block to end"},
    // Code that consumes its own with-block markers would open records without end.
    {"pushenv skipping to itself", "push.i 2\nl:\npushenv l", "opens more than 524288 with-blocks"},
    {"with-block markers discarded in a loop", "l:\npush.i 2\npushenv e\ne:\npopz.v\nb l",
     "opens more than 524288 with-blocks"},
};

// A class of its own, because a parameterized fixture is bound to one parameter type and these
// rows are ErrorCase.
class VMErrorTest : public VMTest, public ::testing::WithParamInterface<ErrorCase> {};

// Passes only if the run fails and the failure is the one named; a program that fails for a
// different reason is caught by the message check.
TEST_P(VMErrorTest, ReportsTheError) {
  const ErrorCase& c = GetParam();
  // Needed by the rows that push "ab" to provoke a conversion error; without the table they would
  // not reach the operator with that string.
  vmtest::StringTable strings(kStrings);
  // The ret.v also follows the damaged programs, so its bytes are part of the code whose bounds
  // are checked. The row with a truncated operand expects the instruction to run past the end even
  // with these bytes behind it.
  RValue result = Run(std::string(c.program) + "\nret.v");
  // Stops here when nothing failed, because the last error text says something about this program
  // only if the run set it.
  ASSERT_TRUE(Failed()) << c.name;
  EXPECT_THAT(std::string(Error_GetLast()), ::testing::HasSubstr(c.error)) << c.name;
  RValue_Free(&result);
}

INSTANTIATE_TEST_SUITE_P(Table, VMErrorTest, ::testing::ValuesIn(kErrorCases));

// Covers the sign of a zero remainder, which the value table can't express: its comparison treats
// 0.0 and -0.0 as equal. fmod gives a zero the sign of the dividend, so -4 mod 2 must be -0.0 and
// 4 mod 2 must be 0.0.
TEST_F(VMTest, ModOfWholeNumbersGivesTheSignedZeroOfFmod) {
  for (const double dividend : {-4.0, 4.0, -0.0}) {
    // std::to_string keeps the sign of a negative zero and writes "-0.000000", so the third
    // dividend reaches the program as -0.0, provided the assembler reads the sign.
    RValue result = Run("push.d " + std::to_string(dividend) + "\npush.d 2\nmod.d.d\nret.d");
    ASSERT_EQ(RValue_Kind(&result), VALUE_REAL);
    EXPECT_EQ(result.val, 0.0);
    // The check that matters: the one above holds for a zero of either sign.
    EXPECT_EQ(std::signbit(result.val), std::signbit(dividend)) << dividend;
  }
}

// Runs six comparison modes against three orderings for two operand types, 36 programs in all, so
// a mode that is right for two orderings and wrong for the third still shows.
TEST_F(VMTest, ComparisonsGiveEachModesOutcome) {
  struct Mode {
    const char* name;
    // The expected result when the left operand is less than, equal to or greater than the right
    // one.
    bool less, equal, greater;
  };
  // The rows pair up as opposites: lt and ge, le and gt, eq and ne differ in all three columns.
  // This holds for ordinary numbers only; the value table has eq and ne both false for NaN.
  const Mode modes[] = {{"lt", true, false, false}, {"le", true, true, false}, {"eq", false, true, false},
                        {"ne", true, false, true},  {"ge", false, true, true}, {"gt", false, false, true}};
  // Numbers take the handler's own path, int64 values the general one.
  for (const char* type : {"d", "l"}) {
    for (const Mode& mode : modes) {
      // The right operand is fixed at 2, so 1, 2 and 3 on the left give less, equal and greater in
      // turn.
      for (const int left : {1, 2, 3}) {
        const std::string program = std::string("push.") + type + " " + std::to_string(left) + "\npush." + type +
                                    " 2\nset." + mode.name + "." + type + "." + type + "\nret.v";
        RValue result = Run(program);
        ASSERT_EQ(RValue_Kind(&result), VALUE_BOOL) << program;
        // For "ge" with left = 1 this picks less, which is false; with left = 2 it picks equal,
        // which is true.
        const bool expected = left < 2 ? mode.less : left == 2 ? mode.equal : mode.greater;
        EXPECT_EQ(result.val != 0.0, expected) << program;
      }
    }
  }
}

// The two instructions after the division would return 5 if the frame went on. An undefined result
// therefore proves that it stopped at the error.
TEST_F(VMTest, FrameErrorsExitWithMinusOneAndStopTheFrame) {
  RValue result = Run("push.i 1\npush.i 0\ndiv.i.i\npush.d 5\nret.d");
  // Comparing the whole list also proves that the exit was requested exactly once.
  EXPECT_EQ(errors_.ExitCodes(), std::vector<int>{-1});
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

// The counterpart of the test above: with errors suppressed the frame still stops, but no exit is
// requested and the error is left pending for the caller to find.
TEST_F(VMTest, SuppressedErrorsStopTheFrameQuietly) {
  // Has to be set before the run, since it decides how the error is handled at the moment it is
  // raised.
  g_ErrorState.suppressed = true;
  RValue result = Run("push.i 1\npush.i 0\nmod.i.i\npush.d 5\nret.d");
  EXPECT_TRUE(errors_.ExitCodes().empty());
  // With no exit code recorded, this flag is the trace that an error took place.
  EXPECT_TRUE(g_ErrorState.pending);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
  // The flag is global and would silence errors in later runs. The checks above are EXPECTs, which
  // carry on after a failure, so this line is reached even when one of them fails.
  g_ErrorState.suppressed = false;
}

// A division by zero while a game change is pending must call gameEnd once and leave no result.
TEST_F(VMTest, ADivisionByZeroDuringAGameChangeEndsOnlyTheGame) {
  // Static, so that the lambda without captures below can count in it.
  static int ends = 0;
  // The initializer runs once per process, so a repeated run of this test needs its own reset.
  ends = 0;
  // Makes the interpreter believe a game change is under way. Both seams must be in place before
  // the program runs, because they are consulted during the division.
  Code_Seams().gameChangePending = [] { return true; };
  Code_Seams().gameEnd = [] { ++ends; };
  vmtest::Program p("push.i 7\npush.i 0\ndiv.i.i\nret.v");
  RValue result = RunProgram(p);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

// A full loop with a conditional exit, a backward jump and two variables: 100000 holds the sum and
// 100001 the counter. The loop leaves through bf when the counter is 10, so 0 to 9 are added.
TEST_F(VMTest, BranchesLoopAndTestBools) {
  // sum = 0; for (i = 0; i < 10; i++) sum += i
  RValue result = Run(R"(
      push.d 0
      pop.v.d -7:100000
      push.d 0
      pop.v.d -7:100001
    loop:
      push.v -7:100001
      push.d 10
      set.lt.d.v
      bf done
      push.v -7:100000
      push.v -7:100001
      add.v.v
      pop.v.v -7:100000
      push.v -7:100001
      push.e 1
      add.e.v
      pop.v.v -7:100001
      b loop
    done:
      push.v -7:100000
      ret.v)");
  EXPECT_FALSE(Failed()) << LastError();
  // The counter grows by an int32 1 but started as a real, so the sums stay real to the end.
  ASSERT_EQ(RValue_Kind(&result), VALUE_REAL);
  // 0 + 1 + ... + 9 = 45; one pass too many would give 55, one too few 36.
  EXPECT_EQ(result.val, 45.0);
}

// The two paths return different numbers, 1 when the branch falls through and 2 when it is taken,
// so the result alone tells which one ran.
TEST_F(VMTest, BtBranchesOnTrue) {
  RValue result = Run("push.b 1\nbt yes\npush.d 1\nret.d\nyes:\npush.d 2\nret.d");
  EXPECT_EQ(result.val, 2.0);
}

// Without a ret the run still succeeds and yields the top of the stack. Two values are pushed so
// that taking the bottom one, 1, would be noticed.
TEST_F(VMTest, RunningOffTheEndGivesTheValueOnTop) {
  RValue result = Run("push.d 1\npush.d 2");
  EXPECT_FALSE(Failed());
  EXPECT_EQ(RValue_Kind(&result), VALUE_REAL);
  EXPECT_EQ(result.val, 2.0);
}

// An empty stack at ret is not an underflow error, unlike for popz or add: the run succeeds and
// the result stays undefined.
TEST_F(VMTest, RetOnAnEmptyStackGivesNoResult) {
  RValue result = Run("ret.d");
  EXPECT_FALSE(Failed());
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

// exit differs from running off the end: the 1 already on the stack is not returned, and the ret
// of 2 behind it is never reached.
TEST_F(VMTest, ExitAtTheTopEndsTheRun) {
  RValue result = Run("push.d 1\nexit.i\npush.d 2\nret.d");
  EXPECT_FALSE(Failed());
  EXPECT_EQ(RValue_Kind(&result), VALUE_UNDEFINED);
}

TEST_F(VMTest, StringsLeftOnTheStackAreReleased) {
  // The sanitizer build fails this test with a leak report when they are not.
  vmtest::StringTable strings(kStrings);
  // At ret.d three strings lie below the returned 1: two typed ones and one converted to a full
  // value, so both ways of holding a string on the stack have to be released.
  RValue result = Run("push.s 0\npush.s 1\npush.s 0\nconv.s.v\npush.d 1\nret.d");
  EXPECT_EQ(result.val, 1.0);
}

// Counts how often a long loop calls the message pump. The counter on the stack rises by one per
// pass and the break check refuses it at 32000, which ends a loop that has no exit of its own.
TEST_F(VMTest, ABranchOffsetOfZeroLoopsAndPumpsMessages) {
  // A guard in the loop's body ends the run after enough passes: the break on index 32000.
  static int pumps = 0;
  // Static for the same reason as the counter of game ends above, and so reset by hand for a
  // repeated run.
  pumps = 0;
  // A leftover count would shift the result: starting from 1000, the 31999 branches of this loop
  // would reach 32999 and pass eight multiples of 4096 instead of seven.
  g_VMBranchCounter = 0;  // counts on across runs: every 4096th branch of the process pumps
  Code_Seams().pumpMessages = [] { ++pumps; };
  Run(R"(
      push.i 0
    loop:
      push.e 1
      add.e.i
      dup.i 0
      break -1
      b loop)");
  // Confirms that the guard ended the loop, since the number of pumps means something only if the
  // loop ran its full length.
  EXPECT_THAT(std::string(Error_GetLast()), ::testing::HasSubstr("Array index must be < 32000"));
  // Integer division gives 7. The pass that reaches 32000 fails before its branch, so 31999
  // branches are taken; the seventh multiple of 4096 is 28672 and the eighth, 32768, is not
  // reached.
  EXPECT_EQ(pumps, 32000 / 4096);
}

}  // namespace vm_operators_test
