// Conversions, parsing, the text form and comparison of values.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

#include "ValueTestSupport.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TextBuffer.h"
#include "testkit/ChildProcess.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace value_convert_test {

// gtest builds a new fixture for each test, so every test begins with its own capture and sees no
// messages from the one before.
class ValueConvertTest : public ::testing::Test {
 protected:
  ValueErrorCapture errors;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// C++ leaves the cast of NaN or an out-of-range double undefined, so the result is fixed here: the
// lowest integer for all of them, even for values too large. The range applies after the fraction
// is dropped, which is why 2147483647.9 still gives 2147483647.
TEST(ValueTruncate, OneRuleForNaNAndRange) {
  EXPECT_EQ(Real_Truncate<int32_t>(-2.9), -2);
  EXPECT_EQ(Real_Truncate<int32_t>(2147483647.9), 2147483647);
  EXPECT_EQ(Real_Truncate<int32_t>(-2147483648.9), INT32_MIN);
  EXPECT_EQ(Real_Truncate<int32_t>(2147483648.0), INT32_MIN);
  EXPECT_EQ(Real_Truncate<int32_t>(kNaN), INT32_MIN);
  EXPECT_EQ(Real_Truncate<int32_t>(-kInf), INT32_MIN);
  EXPECT_EQ(Real_Truncate<int64_t>(9.3e18), INT64_MIN);
  EXPECT_EQ(Real_Truncate<int64_t>(kNaN), INT64_MIN);
  EXPECT_EQ(Real_Truncate<int64_t>(-9223372036854775808.0), INT64_MIN);
  EXPECT_EQ(Real_Truncate<int64_t>(1e18), 1000000000000000000);
}

// The same truncation inside the range, but a value outside it goes to the end it passed:
// 2147483648.0 gives INT32_MAX where Real_Truncate gives INT32_MIN. NaN has no nearer end and
// gives 0.
TEST(ValueTruncate, SaturatingKeepsTheNearerEnd) {
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(-2.9), -2);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(2147483647.9), INT32_MAX);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(2147483648.0), INT32_MAX);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(-2147483648.9), INT32_MIN);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(kInf), INT32_MAX);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(-kInf), INT32_MIN);
  EXPECT_EQ(Real_TruncateSaturating<int32_t>(kNaN), 0);
  EXPECT_EQ(Real_TruncateSaturating<int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(Real_TruncateSaturating<int64_t>(-9.3e18), INT64_MIN);
  EXPECT_EQ(Real_TruncateSaturating<int64_t>(1e18), 1000000000000000000);
}

// A number is true only above 0.5, so 0.5 and -1 are both false. Text may be a truth word in
// either case or a number under the same rule, and anything else is false with an error.
TEST_F(ValueConvertTest, BoolCases) {
  struct Case {
    uint32_t kind;
    double number;
    const char* text;
    bool expected;
    const char* error;
  } cases[] = {
      {VALUE_REAL, 0.5, nullptr, false, nullptr},
      {VALUE_REAL, 0.51, nullptr, true, nullptr},
      {VALUE_BOOL, 1.0, nullptr, true, nullptr},
      {VALUE_INT32, 1, nullptr, true, nullptr},
      {VALUE_INT32, -1, nullptr, false, nullptr},
      {VALUE_INT64, 2, nullptr, true, nullptr},
      {VALUE_UNDEFINED, 0, nullptr, false, nullptr},
      {VALUE_STRING, 0, "TRUE", true, nullptr},
      {VALUE_STRING, 0, "false", false, nullptr},
      {VALUE_STRING, 0, "0.7", true, nullptr},
      {VALUE_STRING, 0, "yes", false, "unable to convert string \"yes\" to bool"},
      {VALUE_PTR, 0, nullptr, false, "bool argument is ptr"},
      {VALUE_UNSET, 0, nullptr, false, "bool argument is unset"},
      {VALUE_OBJECT, 0, nullptr, false, "bool argument incorrect type 6"},
      {VALUE_NULL, 0, nullptr, false, "bool argument incorrect type 12"},
  };
  for (const Case& c : cases) {
    // The capture gathers messages across rows, so without clearing it an error from an earlier
    // row would spoil the check for zero errors.
    errors.Clear();
    TestValue v;
    if (c.text != nullptr)
      RValue_SetString(&v.v, c.text);
    else
      MakeValue(&v.v, c.kind, c.number);
    EXPECT_EQ(RValue_ToBool(&v.v), c.expected) << c.kind << " " << c.number;
    if (c.error != nullptr)
      EXPECT_TRUE(errors.Saw(c.error)) << c.error;
    else
      EXPECT_EQ(errors.Count(), 0) << c.kind;
  }
  // Arrays are tested apart from the table because they need a record, which a plain number can't
  // supply.
  TestValue array;
  RValue_SetNewArray(&array.v);
  EXPECT_FALSE(RValue_ToBool(&array.v));
  EXPECT_TRUE(errors.Saw("bool argument is array"));
}

TEST_F(ValueConvertTest, IntegerRealAndPointerCases) {
  TestValue v;
  MakeValue(&v.v, VALUE_REAL, -2.9);
  EXPECT_EQ(RValue_ToInt32(&v.v), -2);
  EXPECT_EQ(RValue_ToInt64(&v.v), -2);
  // 3e9 is above 2147483647, so the 32-bit result is INT32_MIN, while 64 bits hold it exactly.
  MakeValue(&v.v, VALUE_REAL, 3e9);
  EXPECT_EQ(RValue_ToInt32(&v.v), INT32_MIN);
  EXPECT_EQ(RValue_ToInt64(&v.v), 3000000000);
  MakeValue(&v.v, VALUE_REAL, kNaN);
  EXPECT_EQ(RValue_ToInt32(&v.v), INT32_MIN);
  EXPECT_EQ(RValue_ToInt64(&v.v), INT64_MIN);
  MakeValue(&v.v, VALUE_REAL, 1e19);
  EXPECT_EQ(RValue_ToInt64(&v.v), INT64_MIN);
  MakeValue(&v.v, VALUE_INT64, 0);
  // An int64 is narrowed differently from a real: the low 32 bits are kept. 0x100000005 gives 5,
  // not INT32_MIN.
  v.v.v64 = 0x100000005;
  EXPECT_EQ(RValue_ToInt32(&v.v), 5);
  EXPECT_EQ(RValue_ToReal(&v.v), 4294967301.0);

  // Parsing skips leading blanks and stops at the first character that can't belong to the number.
  // Trailing text is no error, as the zero count further down confirms.
  RValue_SetString(&v.v, " 42xyz");
  EXPECT_EQ(RValue_ToInt32(&v.v), 42);
  RValue_SetString(&v.v, "3.7");
  EXPECT_EQ(RValue_ToInt32(&v.v), 3);
  EXPECT_EQ(RValue_ToInt64(&v.v), 3);
  EXPECT_DOUBLE_EQ(RValue_ToReal(&v.v), 3.7);
  RValue_SetString(&v.v, "12abc");
  EXPECT_EQ(RValue_ToReal(&v.v), 12.0);
  RValue_SetString(&v.v, "0x10");
  EXPECT_EQ(RValue_ToReal(&v.v), 16.0);
  // Text turned into a pointer is read as hexadecimal even without a 0x prefix, so "ff" is 255.
  RValue_SetString(&v.v, "ff");
  EXPECT_EQ(RValue_ToPtr(&v.v), 255);
  EXPECT_EQ(errors.Count(), 0);

  RValue_SetString(&v.v, nullptr);  // no text: 0 without error
  EXPECT_EQ(RValue_ToInt32(&v.v), 0);
  EXPECT_EQ(RValue_ToReal(&v.v), 0.0);
  EXPECT_EQ(errors.Count(), 0);

  // With no digits at all, the result is 0 and an error. Each target type names itself differently
  // in the message: integer, int64 or number.
  RValue_SetString(&v.v, "abc");
  EXPECT_EQ(RValue_ToInt32(&v.v), 0);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to integer"));
  EXPECT_EQ(RValue_ToInt64(&v.v), 0);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to int64"));
  EXPECT_EQ(RValue_ToReal(&v.v), 0.0);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to number"));

  // An address with bits above the low 32, to show that ToPtr and ToInt64 keep all of it while
  // ToInt32 keeps only 0x1234. It is compared and never followed.
  void* wide = reinterpret_cast<void*>(uintptr_t{0x7FFF00001234});
  RValue_SetPtr(&v.v, wide);
  EXPECT_EQ(RValue_ToPtr(&v.v), reinterpret_cast<intptr_t>(wide));
  EXPECT_EQ(RValue_ToInt64(&v.v), 0x7FFF00001234);
  EXPECT_EQ(RValue_ToInt32(&v.v), 0x1234);
}

// Pins the exact wording, including its one irregularity: the 64-bit conversion says INT64 for an
// array but I64 for the other kinds.
TEST_F(ValueConvertTest, ErrorTextsByKind) {
  struct Case {
    uint32_t kind;
    const char* i32;
    const char* i64;
    const char* real;
    const char* ptr;
  } cases[] = {
      {VALUE_ARRAY, "I32 argument is array", "INT64 argument is array", "REAL argument is array", "PTR argument is array"},
      {VALUE_UNDEFINED, "I32 argument is undefined", "I64 argument is undefined", "REAL argument is undefined",
       "PTR argument is undefined"},
      {VALUE_UNSET, "I32 argument is unset", "I64 argument is unset", "REAL argument is unset", "PTR argument is unset"},
      {VALUE_VEC3, "I32 argument incorrect type 4", "I64 argument incorrect type 4", "REAL argument incorrect type 4",
       "PTR argument incorrect type 4"},
  };
  for (const Case& c : cases) {
    TestValue v;
    if (c.kind == VALUE_ARRAY)
      RValue_SetNewArray(&v.v);
    else
      MakeValue(&v.v, c.kind, 0);
    errors.Clear();
    EXPECT_EQ(RValue_ToInt32(&v.v), 0);
    EXPECT_EQ(RValue_ToInt64(&v.v), 0);
    EXPECT_EQ(RValue_ToReal(&v.v), 0.0);
    EXPECT_EQ(RValue_ToPtr(&v.v), 0);
    for (const char* text : {c.i32, c.i64, c.real, c.ptr}) EXPECT_TRUE(errors.Saw(text)) << text;
    // Four conversions, four messages: none of them may report twice or go through another
    // conversion that reports as well.
    EXPECT_EQ(errors.Count(), 4);
  }
}

TEST_F(ValueConvertTest, ParsingIgnoresTheProcessLocale) {
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"};
  const char* chosen = nullptr;
  // Takes the first comma-decimal locale that is installed and leaves it active for the checks. A
  // parser that followed it would stop "2.5" at the dot and give 2.
  for (const char* name : commaLocales)
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  double d = 0.0;
  EXPECT_TRUE(String_ParseReal("2.5", &d));
  EXPECT_EQ(d, 2.5);
  TestValue v;
  MakeValue(&v.v, VALUE_REAL, 2.5);
  const std::string text = TextOf(&v.v);
  // The locale belongs to the whole process, so it is put back before the test can end. The checks
  // above are EXPECTs, which don't return early, so this line is reached even when they fail.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(text, "2.50");
  // The skip comes last so that the checks have already run under the C locale. It only records
  // that the comma case was not exercised.
  if (chosen == nullptr) GTEST_SKIP() << "no comma-decimal locale installed; parsed with the C locale only";
}

TEST_F(ValueConvertTest, ParseHelpers) {
  bool b = false;
  EXPECT_TRUE(String_ParseBool("  1", &b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(String_ParseBool("maybe", &b));
  int32_t i = 0;
  // Text too large for the type still parses successfully and is held at the nearest end, here
  // INT32_MAX.
  EXPECT_TRUE(String_ParseInt32("99999999999", &i));
  EXPECT_EQ(i, INT32_MAX);
  double d = 0;
  EXPECT_TRUE(String_ParseReal("-inf", &d));
  EXPECT_EQ(d, -kInf);
  EXPECT_FALSE(String_ParseReal("   ", &d));
  bool failed = false;
  // With reporting off, failure shows only in the flag and the 0 result, and no message is sent.
  // The call further down turns reporting on and expects the message.
  EXPECT_EQ(String_ParseRealOrReport("x", false, &failed), 0.0);
  EXPECT_TRUE(failed);
  EXPECT_EQ(errors.Count(), 0);
  failed = false;
  String_ParseInt64OrReport("x", true, &failed);
  EXPECT_TRUE(errors.Saw("unable to convert string \"x\" to int64"));
}

TEST_F(ValueConvertTest, KindNames) {
  // The position in this table is the numeric kind, so the order matters. Unset lies outside the
  // range and falls back to "unknown".
  const char* names[] = {"number", "string", "array",    "ptr",  "vec3", "undefined", "object",  "int32",
                         "vec4",   "vec44",  "int64",    "accessor", "null", "bool",   "iterator"};
  for (uint32_t k = 0; k < 15; ++k) {
    RValue v{};
    v.kind = k;
    EXPECT_STREQ(RValue_KindName(&v), names[k]);
  }
  RValue unset{};
  unset.kind = VALUE_UNSET;
  EXPECT_STREQ(RValue_KindName(&unset), "unknown");
}

// Reads a raw value by type number and returns the address just past it, so a caller can walk
// through packed fields. Type 0 takes 8 bytes, types 1 and 4 take 4, and types 7 and 9 take none.
TEST_F(ValueConvertTest, TypedSlots) {
  alignas(8) uint8_t slot[16] = {};
  RValue v{};
  v.flags = 5;
  const double d = 1.5;
  std::memcpy(slot, &d, 8);
  EXPECT_EQ(RValue_FromTypedSlot(&v, 0, slot), slot + 8);
  EXPECT_EQ(v.val, 1.5);
  // The flags set beforehand survive: only the kind and payload are replaced.
  EXPECT_EQ(v.flags, 5u);
  const float f = 2.25f;
  std::memcpy(slot, &f, 4);
  EXPECT_EQ(RValue_FromTypedSlot(&v, 1, slot), slot + 4);
  EXPECT_EQ(v.val, 2.25);
  const int32_t n = -7;
  std::memcpy(slot, &n, 4);
  EXPECT_EQ(RValue_FromTypedSlot(&v, 4, slot), slot + 4);
  EXPECT_EQ(RValue_Kind(&v), VALUE_BOOL);
  // The integer is stored as a double under the bool kind and is not reduced to 0 or 1.
  EXPECT_EQ(v.val, -7.0);
  EXPECT_EQ(RValue_FromTypedSlot(&v, 9, slot), slot);
  EXPECT_EQ(RValue_Kind(&v), VALUE_UNDEFINED);
  EXPECT_EQ(RValue_FromTypedSlot(&v, 7, slot), slot);
}

// A real that is whole and fits in int64 prints without decimals, others with two. So -2^63 prints
// bare, while 2^63, one past the largest int64, gets ".00". The double nearest 2.675 lies just
// below it and gives 2.67, and 0.125 is an exact tie that goes to the even digit, 0.12.
TEST_F(ValueConvertTest, TextForms) {
  struct Case {
    uint32_t kind;
    double number;
    const char* expected;
  } cases[] = {
      {VALUE_REAL, 2.5, "2.50"},      {VALUE_REAL, 3.0, "3"},       {VALUE_REAL, -0.0, "0"},
      {VALUE_REAL, 0.1, "0.10"},      {VALUE_REAL, 1e20, "100000000000000000000.00"},
      {VALUE_REAL, kNaN, "NaN"},      {VALUE_REAL, -1.005, "-1.00"}, {VALUE_BOOL, 2.0, "1"},
      {VALUE_BOOL, 0.0, "0"},         {VALUE_INT32, -12, "-12"},    {VALUE_INT64, 1e15, "1000000000000000"},
      {VALUE_UNDEFINED, 0, "undefined"}, {VALUE_NULL, 0, ""},
      // Two decimals of the exact binary value, as C's printf gives them.
      {VALUE_REAL, 0.125, "0.12"},    {VALUE_REAL, 2.675, "2.67"},  {VALUE_REAL, -0.001, "-0.00"},
      {VALUE_REAL, 1e-300, "0.00"},   {VALUE_REAL, kInf, "inf"},    {VALUE_REAL, -kInf, "-inf"},
      {VALUE_REAL, 4503599627370495.5, "4503599627370495.50"},
      {VALUE_REAL, -9223372036854775808.0, "-9223372036854775808"},
      {VALUE_REAL, 9223372036854775808.0, "9223372036854775808.00"},
  };
  for (const Case& c : cases) {
    TestValue v;
    MakeValue(&v.v, c.kind, c.number);
    EXPECT_EQ(TextOf(&v.v), c.expected) << c.kind << " " << c.number;
  }
  TestValue s;
  RValue_SetString(&s.v, "abc");
  EXPECT_EQ(TextOf(&s.v), "abc");
  TestValue unset;
  EXPECT_EQ(TextOf(&unset.v), "");
  EXPECT_TRUE(errors.Saw("STRING argument is unset"));
}

TEST_F(ValueConvertTest, ArrayTextAndCycles) {
  TestValue a;
  for (int i = 0; i < 3; ++i) RValue_SetReal(RValue_ArrayElementForWrite(&a.v, i), i + 1);
  // Each row prints as "{ items }" followed by a comma and a blank, the last row included, which
  // explains the odd ending. An array without rows prints just the outer braces.
  EXPECT_EQ(TextOf(&a.v), "{ { 1,2,3 },  }");
  TestValue empty;
  RValue_SetNewArray(&empty.v);
  EXPECT_EQ(TextOf(&empty.v), "{  }");
  // An array holding itself stops at the inner occurrence.
  TestValue self;
  RValue_SetReal(RValue_ArrayElementForWrite(&self.v, 0), 1);
  RValue_SetIndexed(&self.v, &self.v, 1);
  EXPECT_EQ(TextOf(&self.v), "{ { 1,{ undefined } },  }");
  // A later conversion sees the array afresh.
  EXPECT_EQ(TextOf(&a.v), "{ { 1,2,3 },  }");
  RValue_SetUndefined(RValue_ArrayElementForWrite(&self.v, 1));  // break the cycle before release
}

// An array prints in full the first time one text meets it; met again, further up (a cycle) or
// beside itself (a shared child, a diamond), it prints cut.
TEST_F(ValueConvertTest, ArrayTextPrintsEachArrayOnce) {
  const std::string one = "{ { 1 },  }";
  TestValue leaf, left, right, shared, diamond;
  RValue_SetReal(RValue_ArrayElementForWrite(&leaf.v, 0), 1);
  // The same leaf is stored in several places without being copied. The printer recognises arrays
  // by identity, so equal contents in separate arrays would not be cut.
  RValue_SetIndexed(&shared.v, &leaf.v, 0);
  RValue_SetIndexed(&shared.v, &leaf.v, 1);
  RValue_SetIndexed(&left.v, &leaf.v, 0);
  RValue_SetIndexed(&right.v, &leaf.v, 0);
  RValue_SetIndexed(&diamond.v, &left.v, 0);
  RValue_SetIndexed(&diamond.v, &right.v, 1);
  // Two arrays holding each other, the inner one also beside itself.
  TestValue outer, inner;
  RValue_SetReal(RValue_ArrayElementForWrite(&inner.v, 0), 2);
  RValue_SetIndexed(&outer.v, &inner.v, 0);
  RValue_SetIndexed(&outer.v, &inner.v, 1);
  // Replaces the 2 in inner by outer, which closes the cycle. Since outer holds inner itself and
  // not a copy, the change shows from both sides.
  RValue_SetIndexed(&inner.v, &outer.v, 0);
  const std::string cut = "{ undefined }";
  // An array whose single item is cut. It is the expected text for inner inside outer, and also
  // for the right arm of the diamond, whose leaf was already printed by the left arm.
  const std::string innerCut = "{ { " + cut + " },  }";
  struct Case {
    const char* name;
    const RValue* value;
    std::string expected;
  } cases[] = {
      {"shared sibling", &shared.v, "{ { " + one + "," + cut + " },  }"},
      {"diamond", &diamond.v, "{ { { { " + one + " },  }," + innerCut + " },  }"},
      {"cycle through two", &outer.v, "{ { " + innerCut + "," + cut + " },  }"},
      {"cycle from the inner side", &inner.v, "{ { { { { undefined },{ undefined } },  } },  }"},
      {"the leaf after all of them", &leaf.v, one},
  };
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.value), c.expected) << c.name;
  RValue_SetUndefined(RValue_ArrayElementForWrite(&inner.v, 0));  // break the cycle before release
}

// Arrays that each hold the next one twice (a = [a, a] in a loop): the text grows with the depth,
// not with 2^depth.
TEST_F(ValueConvertTest, ArrayTextOfArraysHeldTwiceAtEveryLevel) {
  // Printed in full, 19 wrappings would repeat the leaf 2^19 = 524288 times. With the second
  // occurrence cut, each level adds only a fixed number of characters.
  constexpr int kLevels = 20;
  TestValue a;
  RValue_SetReal(RValue_ArrayElementForWrite(&a.v, 0), 0);
  std::string expected = "{ { 0 },  }";
  for (int i = 1; i < kLevels; ++i) {
    TestValue outer;
    RValue_SetIndexed(&outer.v, &a.v, 0);
    RValue_SetIndexed(&outer.v, &a.v, 1);
    // Assigning shares the wrapped array with a before outer goes out of scope, so the next round
    // can wrap it again.
    RValue_Assign(&a.v, &outer.v);
    expected = "{ { " + expected + ",{ undefined } },  }";
  }
  const std::string text = TextOf(&a.v);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected);
}

// The text of a nest of `levels` arrays whose innermost is empty, or cut when it is too deep.
std::string NestText(int levels) {
  std::string text;
  const int shown = levels < VALUE_ARRAY_NESTING_LIMIT ? levels : VALUE_ARRAY_NESTING_LIMIT;
  for (int i = 1; i < shown; ++i) text += "{ { ";
  text += levels > VALUE_ARRAY_NESTING_LIMIT ? "{ { { undefined } },  }" : "{  }";
  for (int i = 1; i < shown; ++i) text += " },  }";
  return text;
}

// a = [a] in a loop: the text must not take a stack frame per level.
TEST_F(ValueConvertTest, ArrayTextOfADeepNest) {
  // A child process keeps a stack overflow from ending the other tests. The nest is a plain RValue
  // with no release here, so the result rests on building and printing alone.
  const testkit::ChildResult run = testkit::RunInChild([] {
    RValue a;
    RValue_InitUnset(&a);
    MakeNestedArrays(&a, 100000);
    return TextOf(&a) == NestText(100000) ? 0 : 1;
  });
  EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
}

// Arrays nested as deep as a saved value may nest print in full; one level more prints cut.
TEST_F(ValueConvertTest, ArrayTextDepthLimit) {
  constexpr int kLimit = VALUE_ARRAY_NESTING_LIMIT;
  // Checks the helper against texts written out by hand, because the rest of the test relies on
  // it.
  EXPECT_EQ(NestText(1), "{  }");
  EXPECT_EQ(NestText(2), "{ { {  } },  }");
  for (int levels : {1, 2, kLimit - 1, kLimit, kLimit + 1, kLimit + 2, 700}) {
    TestValue a;
    MakeNestedArrays(&a.v, levels);
    const std::string text = TextOf(&a.v);
    // Not EXPECT_EQ: the texts run to kilobytes.
    EXPECT_TRUE(text == NestText(levels)) << levels << " levels, " << text.size() << " bytes";
  }
  // The depth counts from the outermost value of each conversion.
  TestValue deep;
  // The whole value is one level too deep and prints cut, but the array inside it has exactly
  // kLimit levels and prints in full when it is itself the outermost.
  MakeNestedArrays(&deep.v, kLimit + 1);
  const RValue* inner = RValue_ArrayElementOrNull(&deep.v, 0);
  EXPECT_TRUE(TextOf(inner) == NestText(kLimit));
  EXPECT_TRUE(TextOf(&deep.v) == NestText(kLimit + 1));
}

TEST_F(ValueConvertTest, TextBufferAppend) {
  TextBuffer buffer;
  TestValue v;
  MakeValue(&v.v, VALUE_REAL, 1.0);
  TextBuffer_AppendValue(&buffer, &v.v);
  RValue_SetString(&v.v, std::string(300, 'x').c_str());
  TextBuffer_AppendValue(&buffer, &v.v);
  EXPECT_EQ(buffer.length, 301);
  EXPECT_EQ(std::string(buffer.data), "1" + std::string(300, 'x'));
  MakeValue(&v.v, VALUE_UNDEFINED, 0);
  TextBuffer_AppendValue(&buffer, &v.v);
  // Appending is stricter than plain conversion, which prints "undefined": here the value is
  // refused with an error and the buffer keeps its 301 characters.
  EXPECT_TRUE(errors.Saw("unable to add undefined to a string"));
  EXPECT_EQ(buffer.length, 301);
  buffer.Release();
}

// Returns -1, 0 or 1 for left against right. The final true asks for errors to be reported, so
// tests that expect no message can check the count.
int Compare(uint32_t lk, double l, uint32_t rk, double r, double epsilon = 0.00001) {
  TestValue a, b;
  MakeValue(&a.v, lk, l);
  MakeValue(&b.v, rk, r);
  return RValue_Compare(&a.v, &b.v, epsilon, true);
}
// The text can go on either side, since the conversion has to work for both operands and the sign
// of the result must follow the order.
int CompareText(const char* text, uint32_t rk, double r, bool textOnLeft = true) {
  TestValue a, b;
  RValue_SetString(&a.v, text);
  MakeValue(&b.v, rk, r);
  return textOnLeft ? RValue_Compare(&a.v, &b.v, 0.00001, true) : RValue_Compare(&b.v, &a.v, 0.00001, true);
}

TEST_F(ValueConvertTest, CompareNumbers) {
  EXPECT_EQ(RValue_CompareEpsilon, 0.00001);
  EXPECT_EQ(Compare(VALUE_REAL, 0.1 + 0.2, VALUE_REAL, 0.3), 0);
  EXPECT_EQ(Compare(VALUE_REAL, 1.0, VALUE_REAL, 1.00002), -1);
  EXPECT_EQ(Compare(VALUE_REAL, 1.00002, VALUE_REAL, 1.0), 1);
  // NaN gives 1 against everything, itself included, and in either order. Swapping the operands
  // therefore doesn't flip the result, unlike for ordinary numbers.
  EXPECT_EQ(Compare(VALUE_REAL, kNaN, VALUE_REAL, kNaN), 1);
  // Equal infinities need a check of their own: their difference is NaN, which no epsilon test
  // would accept as equal.
  EXPECT_EQ(Compare(VALUE_REAL, kInf, VALUE_REAL, kInf), 0);
  EXPECT_EQ(Compare(VALUE_REAL, -kInf, VALUE_BOOL, -kInf), 0);
  EXPECT_EQ(Compare(VALUE_REAL, -kInf, VALUE_REAL, kInf), -1);
  // The epsilon bound is inclusive; 1.00001 lies a little more than 1e-5 above 1.
  EXPECT_EQ(Compare(VALUE_REAL, 0, VALUE_REAL, 1e-5), 0);
  EXPECT_EQ(Compare(VALUE_REAL, 0, VALUE_REAL, -1e-5), 0);
  EXPECT_EQ(Compare(VALUE_REAL, 0, VALUE_REAL, std::nextafter(1e-5, 1.0)), -1);
  EXPECT_EQ(Compare(VALUE_REAL, 1.0, VALUE_REAL, 1.00001), -1);
  // Near 1e5 the difference of two doubles carries their rounding: 100000.00001 is 1.0000003e-5 away.
  EXPECT_EQ(Compare(VALUE_REAL, 100000.000009, VALUE_REAL, 100000), 0);
  EXPECT_EQ(Compare(VALUE_REAL, 100000.00001, VALUE_REAL, 100000), 1);
  EXPECT_EQ(Compare(VALUE_REAL, kInf, VALUE_REAL, -kInf), 1);
  EXPECT_EQ(Compare(VALUE_REAL, kNaN, VALUE_REAL, 1), 1);
  EXPECT_EQ(Compare(VALUE_REAL, 1, VALUE_REAL, kNaN), 1);
  EXPECT_EQ(Compare(VALUE_BOOL, 1.0, VALUE_REAL, 1.0), 0);
  // int32 against a number: single precision.
  EXPECT_EQ(Compare(VALUE_INT32, 16777217, VALUE_REAL, 16777216.0), 0);
  EXPECT_EQ(Compare(VALUE_INT32, 1, VALUE_REAL, 1.0000001), 0);
  // In single precision 2.99999 lies 42 steps of about 2.4e-7 below 3, roughly 1.0014e-5, just
  // outside the epsilon. In the row above, 1.0000001 is one step from 1 and counts as equal.
  EXPECT_EQ(Compare(VALUE_INT32, 3, VALUE_REAL, 2.99999), 1);
  EXPECT_EQ(Compare(VALUE_REAL, -5.000001, VALUE_INT32, -5), 0);
  EXPECT_EQ(Compare(VALUE_INT32, 2147483647, VALUE_REAL, 2147483648.0), 0);
  EXPECT_EQ(Compare(VALUE_REAL, 2.5, VALUE_INT32, 3), -1);
  // Against an int64 the real loses its fraction first: 9.9 becomes 9 and is equal, and 10.5
  // becomes 10 and is greater than 9.
  EXPECT_EQ(Compare(VALUE_REAL, 9.9, VALUE_INT64, 9), 0);
  EXPECT_EQ(Compare(VALUE_INT64, 9, VALUE_REAL, 10.5), -1);
  EXPECT_EQ(Compare(VALUE_BOOL, 1.0, VALUE_INT32, 1), 0);
  EXPECT_EQ(Compare(VALUE_INT32, 2, VALUE_BOOL, 1.0), 1);
  EXPECT_EQ(Compare(VALUE_INT32, -5, VALUE_INT64, -5), 0);
  EXPECT_EQ(Compare(VALUE_INT64, -6, VALUE_INT32, -5), -1);
  EXPECT_EQ(Compare(VALUE_UNDEFINED, 0, VALUE_UNDEFINED, 0), 0);
  // Undefined sorts after a number, and swapping the sides flips the sign. Two undefined values
  // are equal.
  EXPECT_EQ(Compare(VALUE_REAL, 0, VALUE_UNDEFINED, 0), -1);
  EXPECT_EQ(Compare(VALUE_UNDEFINED, 0, VALUE_REAL, 0), 1);
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ValueConvertTest, CompareStrings) {
  EXPECT_EQ(CompareText("10", VALUE_REAL, 10), 0);
  // Text against a number is compared without the epsilon: a difference of 1e-6 would be equal
  // between two reals but counts here.
  EXPECT_EQ(CompareText("10.000001", VALUE_REAL, 10), 1);
  EXPECT_EQ(CompareText("9", VALUE_REAL, 10), -1);
  EXPECT_EQ(CompareText("9", VALUE_REAL, 10, false), 1);
  EXPECT_EQ(CompareText("inf", VALUE_REAL, kInf), 0);
  EXPECT_EQ(CompareText("nan", VALUE_REAL, 1, false), 1);
  EXPECT_EQ(CompareText("true", VALUE_BOOL, 1.0), 0);
  EXPECT_EQ(CompareText("0", VALUE_BOOL, 1.0), -1);
  EXPECT_EQ(CompareText("4294967301", VALUE_INT32, 5), 0);  // low 32 bits
  EXPECT_EQ(CompareText("-3", VALUE_INT64, -3), 0);
  EXPECT_EQ(CompareText("7", VALUE_INT64, 8, false), 1);
  EXPECT_EQ(CompareText("0x10", VALUE_REAL, 16), 0);
  EXPECT_EQ(CompareText(" 5", VALUE_REAL, 5, false), 0);
  EXPECT_EQ(CompareText("-inf", VALUE_REAL, kInf), -1);
  EXPECT_EQ(CompareText("nan", VALUE_REAL, 5), 1);
  EXPECT_EQ(errors.Count(), 0);

  // Text that can't be converted gives 1 on either side, so it never equals a number. The message
  // names the type that the other operand asked for.
  EXPECT_EQ(CompareText("abc", VALUE_REAL, 1), 1);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to float"));
  EXPECT_EQ(CompareText("abc", VALUE_REAL, 1, false), 1);
  EXPECT_EQ(CompareText("abc", VALUE_BOOL, 1), 1);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to bool"));
  EXPECT_EQ(CompareText("abc", VALUE_INT32, 1), 1);
  EXPECT_TRUE(errors.Saw("unable to convert string \"abc\" to int64"));
  errors.Clear();
  TestValue a, b;
  RValue_SetString(&a.v, "abc");
  MakeValue(&b.v, VALUE_REAL, 1);
  // Turning reporting off silences the message but must leave the result at 1.
  EXPECT_EQ(RValue_Compare(&a.v, &b.v, 0.00001, false), 1);
  EXPECT_EQ(errors.Count(), 0);

  // Bytes compare as unsigned, so 0xC3 sorts after "a". A null text equals the empty one, yet it
  // sorts after "a" where the empty text sorts before it.
  struct Case {
    const char* l;
    const char* r;
    int expected;
  } cases[] = {{"a", "b", -1}, {"b", "a", 1}, {"ab", "ab", 0}, {"\xC3", "a", 1}, {"", "a", -1},
               {nullptr, "", 0}, {nullptr, "a", 1}, {"a", nullptr, -1}, {nullptr, nullptr, 0}};
  for (const Case& c : cases) {
    RValue_SetString(&a.v, c.l);
    RValue_SetString(&b.v, c.r);
    EXPECT_EQ(RValue_Compare(&a.v, &b.v, 0.00001, true), c.expected) << (c.l ? c.l : "null") << " " << (c.r ? c.r : "null");
  }
}

TEST_F(ValueConvertTest, CompareArraysAndPointers) {
  TestValue a, b, c;
  RValue_SetReal(RValue_ArrayElementForWrite(&a.v, 0), 1);
  RValue_SetReal(RValue_ArrayElementForWrite(&b.v, 0), 1);
  RValue_Assign(&c.v, &a.v);
  // Arrays compare by identity: a and b have the same contents but separate records, so they
  // differ, while c shares a's record and is equal.
  EXPECT_EQ(RValue_Compare(&a.v, &b.v, 0.00001, true), 1);
  EXPECT_EQ(RValue_Compare(&a.v, &c.v, 0.00001, true), 0);
  // Both addresses come from one C++ array, which makes their order well defined: the lower
  // address is the lesser value.
  int x[2];
  RValue_SetPtr(&a.v, &x[0]);
  RValue_SetPtr(&b.v, &x[1]);
  EXPECT_EQ(RValue_Compare(&a.v, &b.v, 0.00001, true), -1);
  EXPECT_EQ(RValue_Compare(&b.v, &a.v, 0.00001, true), 1);
  RValue_SetPtr(&b.v, &x[0]);
  EXPECT_EQ(RValue_Compare(&a.v, &b.v, 0.00001, true), 0);
}

// Objects print through their toString; this one prints "<" + the text of its member "inner" + ">".
void InnerText(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  jstest::Held inner;
  JS_Get(reinterpret_cast<TBObjectBase*>(self), &inner.v, "inner");
  const std::string text = inner.Kind() == VALUE_UNSET ? "" : TextOf(&inner.v);
  RValue_SetString(result, ("<" + text + ">").c_str());
}

class ValueTextObjectTest : public jstest::JSTest {
 protected:
  // A null inner leaves the member out, so the object prints "<>". The object can be given one
  // later, which is how the self-referring cases are built.
  static TBObjectBase* Printing(const RValue* inner) {
    TBObjectBase* object = NewObject();
    JS_DefineMethod(object, "toString", &InnerText, 0);
    if (inner != nullptr) JS_DefineValue(object, "inner", inner, JS_ATTR_ALL);
    return object;
  }
  static void Set(RValue* array, int32_t index, TBObjectBase* object) {
    RValue_SetObject(RValue_ArrayElementForWrite(array, index), object);
  }
};

// An object prints the first time one text meets it; met again, further up or beside itself, it
// prints nothing.
TEST_F(ValueTextObjectTest, ObjectTextPrintsEachObjectOnce) {
  TestValue leaf;
  RValue_SetReal(RValue_ArrayElementForWrite(&leaf.v, 0), 1);
  const std::string one = "{ { 1 },  }";
  // The same object twice side by side.
  TBObjectBase* plain = Printing(nullptr);
  TestValue twice;
  Set(&twice.v, 0, plain);
  Set(&twice.v, 1, plain);
  // Two objects sharing one array.
  TestValue diamond;
  Set(&diamond.v, 0, Printing(&leaf.v));
  Set(&diamond.v, 1, Printing(&leaf.v));
  // An object printing itself, directly and through an array.
  TBObjectBase* self = Printing(nullptr);
  RValue selfValue = jstest::Obj(self);
  // The member can be defined only now, because its value is the object itself and that had to
  // exist first.
  JS_DefineValue(self, "inner", &selfValue, JS_ATTR_ALL);
  TestValue viaArray;
  TBObjectBase* holder = Printing(nullptr);
  Set(&viaArray.v, 0, holder);
  RValue_SetReal(RValue_ArrayElementForWrite(&viaArray.v, 1), 3);
  // The array is complete before the holder gets it, since a later element write could copy the
  // shared array and break the loop.
  JS_DefineValue(holder, "inner", &viaArray.v, JS_ATTR_ALL);
  struct Case {
    const char* name;
    const RValue* value;
    std::string expected;
  } cases[] = {
      {"shared sibling", &twice.v, "{ { <>, },  }"},
      {"diamond", &diamond.v, "{ { <" + one + ">,<{ undefined }> },  }"},
      {"itself", &selfValue, "<>"},
      {"array holding it", &viaArray.v, "{ { <{ undefined }>,3 },  }"},
  };
  // In the last case the array prints its holder, whose toString meets the same array again and
  // gets "{ undefined }". The 3 after it still prints, so a cut ends one item and not the row.
  for (const Case& c : cases) EXPECT_EQ(TextOf(c.value), c.expected) << c.name;
}

// Objects count towards the same depth as arrays: the ones past it print nothing.
TEST_F(ValueTextObjectTest, ObjectTextDepthLimit) {
  constexpr int kLimit = VALUE_ARRAY_NESTING_LIMIT;
  for (int levels : {kLimit, kLimit + 1, kLimit + 40}) {
    RValue inner = jstest::Obj(Printing(nullptr));
    // The first object is already one level, so levels - 1 wrappings give the wanted depth. Every
    // object shown adds one "<" and one ">", which makes the expected text a simple count.
    for (int i = 1; i < levels; ++i) inner = jstest::Obj(Printing(&inner));
    const int shown = levels < kLimit ? levels : kLimit;
    const std::string text = TextOf(&inner);
    EXPECT_TRUE(text == std::string(shown, '<') + std::string(shown, '>')) << levels << " levels, " << text.size();
  }
  // An array inside the deepest printed object is one level too deep.
  TestValue leaf;
  RValue_SetReal(RValue_ArrayElementForWrite(&leaf.v, 0), 1);
  // The leaf sits below kLimit objects, so it is level kLimit + 1 and prints cut, although it
  // holds only a number and is met for the first time.
  RValue inner = jstest::Obj(Printing(&leaf.v));
  for (int i = 1; i < kLimit; ++i) inner = jstest::Obj(Printing(&inner));
  EXPECT_TRUE(TextOf(&inner) == std::string(kLimit, '<') + "{ undefined }" + std::string(kLimit, '>'));
}

// A toString that lets go of the array being printed, or grows it, while its items print.
RValue* g_ValueTextHolder = nullptr;
int g_ValueTextChange = 0;
// Called by the printer in the middle of a row. Change 0 overwrites the value holding the inner
// array, which drops that reference. Otherwise a write to row 2 makes the outer array grow, which
// may move its rows.
void ChangeHeldArray(RValue* result, CInstance*, CInstance*, int, RValue*) {
  if (g_ValueTextChange == 0) RValue_SetReal(g_ValueTextHolder, 0);
  else RValue_SetReal(RValue_ArrayElementForWrite(g_ValueTextHolder, 2 * ARRAY_INDEX_STRIDE), 9);
  RValue_SetString(result, "x");
}

// After the release the 7 must still print, so the printer has to keep the array alive itself.
// After the growth the new rows appear, the empty row 1 and the 9 in row 2, so the row count is
// read afresh and not fixed at the start.
TEST_F(ValueTextObjectTest, ToStringMayReleaseOrGrowTheArrayBeingPrinted) {
  struct Case {
    const char* name;
    int change;
    std::string expected;
  } cases[] = {
      {"inner array released", 0, "{ { { { x,7 },  } },  }"},
      {"outer array grown", 1, "{ { { { x,7 },  } }, {  }, { 9 },  }"},
  };
  for (const Case& c : cases) {
    TestValue outer;
    RValue* inner = RValue_ArrayElementForWrite(&outer.v, 0);
    TBObjectBase* object = NewObject();
    JS_DefineMethod(object, "toString", &ChangeHeldArray, 0);
    Set(inner, 0, object);
    RValue_SetReal(RValue_ArrayElementForWrite(inner, 1), 7);
    // Either the slot inside outer that holds the inner array, or outer itself, depending on which
    // array toString is to change.
    g_ValueTextHolder = c.change == 0 ? inner : &outer.v;
    g_ValueTextChange = c.change;
    EXPECT_EQ(TextOf(&outer.v), c.expected) << c.name;
  }
}

// An item whose toString throws ends the text: no later item is asked for its text, in that row,
// in later rows or in the arrays around it, and the exception goes on alone.
int g_ValueTextAsked = 0;
void ValueTextThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("inside"); }
// Counts its calls, so the test can tell that later items were never asked at all, not merely that
// their text was thrown away.
void ValueTextCounted(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_ValueTextAsked;
  RValue_SetString(result, "b");
}

TEST_F(ValueTextObjectTest, AThrowingToStringEndsTheText) {
  TBObjectBase* bad = NewObject();
  JS_DefineMethod(bad, "toString", &ValueTextThrows, 0);
  TBObjectBase* good = NewObject();
  JS_DefineMethod(good, "toString", &ValueTextCounted, 0);
  // The throwing object comes first in each layout. The good one follows in the same row, in the
  // next row, or in both places of an array around the failing one.
  TestValue sameRow, laterRow, outer;
  Set(&sameRow.v, 0, bad);
  Set(&sameRow.v, 1, good);
  Set(&laterRow.v, 0, bad);
  Set(&laterRow.v, ARRAY_INDEX_STRIDE, good);
  RValue_SetIndexed(&outer.v, &sameRow.v, 0);
  Set(&outer.v, 1, good);
  Set(&outer.v, ARRAY_INDEX_STRIDE, good);
  struct Case {
    const char* name;
    const RValue* value;
  } cases[] = {{"same row", &sameRow.v}, {"later row", &laterRow.v}, {"around it", &outer.v}};
  for (const Case& c : cases) {
    g_ValueTextAsked = 0;
    // The throw counter runs on from case to case, so only the difference counts. Exactly 1 shows
    // that the printer neither repeats the throw nor adds one of its own.
    const uint32_t before = JS_ThrowCount();
    TextOf(c.value);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << c.name;
    EXPECT_EQ(g_ValueTextAsked, 0) << c.name;
    EXPECT_NE(TakeError().find("TypeError: inside"), std::string::npos) << c.name;
    // Ends the handling of this exception, so that the next case starts without one pending and
    // its items are really asked for their text.
    JS_FinishCatch();
  }
  // Once the exception is over, the good item prints again.
  TestValue alone;
  // Guards against a printer that stays stopped: after the exception is handled, a new conversion
  // must call toString again, exactly once.
  Set(&alone.v, 0, good);
  g_ValueTextAsked = 0;
  EXPECT_EQ(TextOf(&alone.v), "{ { b },  }");
  EXPECT_EQ(g_ValueTextAsked, 1);
}

}  // namespace value_convert_test
