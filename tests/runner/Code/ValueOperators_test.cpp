// Operators of compiled code: result kinds, string cases, integer faults and bad operands.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <string>

#include "ValueTestSupport.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ValueOperators.h"

namespace value_operators_test {

// Checks the operators of compiled code on every pairing that matters to them: numbers, integers,
// bools, strings and kinds that arithmetic refuses. Table tests fill two values, run a compound
// assignment through Apply and read the result back from the left value, using the field that
// belongs to its kind. Other tests call the two-operand, immediate and increment forms directly
// and check that operands survive. The fixture's error capture is new for each test but gathers
// reports within one, so tests clear it before a step whose reports they judge alone. The last
// test compares random integer operands with 128-bit arithmetic.
class ValueOperatorsTest : public ::testing::Test {
 protected:
  ValueErrorCapture errors;
};

// The values run from 0 without gaps, and other code depends on that: they index kOpText, bound
// the loop from ADD to MOD, and are drawn at random with % 5. A new operator needs a matching text
// and a wider draw.
enum Op { ADD, SUB, MUL, DIV, MOD };
const char* const kOpText[] = {"+=", "-=", "*=", "/=", "%="};

// The left value is both operand and result, so a caller that needs the old left value must keep
// it elsewhere.
void Apply(Op op, RValue* l, const RValue* r) {
  switch (op) {
    case ADD: RValue_AddAssign(l, r); break;
    case SUB: RValue_SubAssign(l, r); break;
    case MUL: RValue_MulAssign(l, r); break;
    case DIV: RValue_DivAssign(l, r); break;
    case MOD: RValue_ModAssign(l, r); break;
  }
}

// left kind x right kind x operator -> result kind and value.
TEST_F(ValueOperatorsTest, ResultKindTable) {
  // The result kind depends on the operator and on operand order, not just on the wider type. An
  // int32 plus an int64 stays int32, but an int32 times an int64 becomes int64. A bool on the left
  // stays a bool even when its value is 2 or 0.5, while an int32 times a bool becomes a real.
  struct Case {
    uint32_t lk;
    double l;
    Op op;
    uint32_t rk;
    double r;
    uint32_t kind;
    double value;
  } cases[] = {
      {VALUE_REAL, 1.5, ADD, VALUE_REAL, 2, VALUE_REAL, 3.5},
      {VALUE_REAL, 1.5, ADD, VALUE_INT32, 2, VALUE_REAL, 3.5},
      {VALUE_REAL, 1.5, ADD, VALUE_INT64, 2, VALUE_REAL, 3.5},
      {VALUE_REAL, 1, ADD, VALUE_BOOL, 1, VALUE_REAL, 2},
      {VALUE_BOOL, 1, ADD, VALUE_REAL, 1, VALUE_BOOL, 2},
      {VALUE_BOOL, 1, ADD, VALUE_INT32, 1, VALUE_BOOL, 2},
      {VALUE_INT32, 5, ADD, VALUE_REAL, 2.5, VALUE_REAL, 7.5},
      {VALUE_INT32, 5, ADD, VALUE_INT32, 3, VALUE_INT32, 8},
      {VALUE_INT32, 5, ADD, VALUE_INT64, 3, VALUE_INT32, 8},
      {VALUE_INT32, 5, ADD, VALUE_BOOL, 1, VALUE_INT32, 6},
      {VALUE_INT64, 5, ADD, VALUE_REAL, 0.5, VALUE_REAL, 5.5},
      {VALUE_INT64, 5, ADD, VALUE_INT32, 3, VALUE_INT64, 8},
      {VALUE_INT32, 5, SUB, VALUE_REAL, 0.5, VALUE_REAL, 4.5},
      {VALUE_INT32, 5, SUB, VALUE_INT32, 7, VALUE_INT32, -2},
      {VALUE_INT64, 5, SUB, VALUE_INT32, 7, VALUE_INT64, -2},
      {VALUE_BOOL, 1, SUB, VALUE_REAL, 3, VALUE_BOOL, -2},
      {VALUE_REAL, 3, MUL, VALUE_INT32, 2, VALUE_REAL, 6},
      {VALUE_INT32, 3, MUL, VALUE_INT32, 2, VALUE_INT32, 6},
      {VALUE_INT32, 3, MUL, VALUE_INT64, 2, VALUE_INT64, 6},
      {VALUE_INT32, 3, MUL, VALUE_REAL, 0.5, VALUE_REAL, 1.5},
      {VALUE_INT32, 3, MUL, VALUE_BOOL, 1, VALUE_REAL, 3},
      {VALUE_INT64, 3, MUL, VALUE_INT32, 2, VALUE_INT64, 6},
      {VALUE_INT64, 3, MUL, VALUE_REAL, 0.5, VALUE_REAL, 1.5},
      {VALUE_REAL, 5, DIV, VALUE_REAL, 2, VALUE_REAL, 2.5},
      {VALUE_INT32, 7, DIV, VALUE_INT32, 2, VALUE_INT32, 3},
      {VALUE_INT32, -7, DIV, VALUE_INT32, 2, VALUE_INT32, -3},
      {VALUE_INT32, 7, DIV, VALUE_INT64, 2, VALUE_INT64, 3},
      {VALUE_INT32, 7, DIV, VALUE_REAL, 2, VALUE_REAL, 3.5},
      {VALUE_INT64, 7, DIV, VALUE_INT32, 2, VALUE_INT64, 3},
      {VALUE_INT64, 7, DIV, VALUE_REAL, 2, VALUE_REAL, 3.5},
      {VALUE_BOOL, 1, DIV, VALUE_REAL, 2, VALUE_BOOL, 0.5},
      {VALUE_REAL, -7, MOD, VALUE_REAL, 2, VALUE_REAL, -1},
      {VALUE_INT32, -7, MOD, VALUE_INT32, 2, VALUE_INT32, -1},
      {VALUE_INT32, 7, MOD, VALUE_INT64, 4, VALUE_INT64, 3},
      {VALUE_INT32, 7, MOD, VALUE_REAL, 2.5, VALUE_REAL, 2},
      {VALUE_INT64, -7, MOD, VALUE_INT32, 4, VALUE_INT64, -3},
      {VALUE_INT64, 7, MOD, VALUE_REAL, 4, VALUE_REAL, 3},
      // Negative and fractional operands: truncated division, the remainder takes the left's sign.
      {VALUE_REAL, 7, MOD, VALUE_REAL, -2, VALUE_REAL, 1},
      {VALUE_REAL, -7.5, MOD, VALUE_REAL, 2, VALUE_REAL, -1.5},
      {VALUE_REAL, 7.5, MOD, VALUE_REAL, -2, VALUE_REAL, 1.5},
      {VALUE_REAL, 0.3, MOD, VALUE_REAL, 0.1, VALUE_REAL, 0.09999999999999998},
      {VALUE_REAL, 3, MOD, VALUE_REAL, 1e-300, VALUE_REAL, 6.8895595841191346e-301},
      {VALUE_INT32, 7, MOD, VALUE_INT32, -2, VALUE_INT32, 1},
      {VALUE_INT32, -7, MOD, VALUE_INT32, -2, VALUE_INT32, -1},
      {VALUE_INT32, -7, MOD, VALUE_REAL, 2.5, VALUE_REAL, -2},
      {VALUE_REAL, 7.5, MOD, VALUE_INT32, 2, VALUE_REAL, 1.5},
      {VALUE_BOOL, 1, MOD, VALUE_REAL, 2, VALUE_BOOL, 1},
      {VALUE_INT64, -7, DIV, VALUE_INT32, 2, VALUE_INT64, -3},
      {VALUE_INT32, 7, DIV, VALUE_INT32, -2, VALUE_INT32, -3},
      {VALUE_REAL, -7, DIV, VALUE_INT32, 2, VALUE_REAL, -3.5},
      {VALUE_INT64, -7, DIV, VALUE_REAL, 2, VALUE_REAL, -3.5},
  };
  for (const Case& c : cases) {
    TestValue l, r, result;
    MakeValue(&l.v, c.lk, c.l);
    MakeValue(&r.v, c.rk, c.r);
    Apply(c.op, &l.v, &r.v);
    EXPECT_EQ(RValue_Kind(&l.v), c.kind) << c.lk << kOpText[c.op] << c.rk;
    // The result sits in a different field for each kind, so the kind selects which one to read.
    // The table's integers are small enough to convert to double without loss.
    const double got = RValue_Kind(&l.v) == VALUE_INT32   ? l.v.v32
                       : RValue_Kind(&l.v) == VALUE_INT64 ? static_cast<double>(l.v.v64)
                                                           : l.v.val;
    // Remainders are compared exactly, without a tolerance. For 0.3 % 0.1 the stored 0.1 is
    // slightly above a tenth and the stored 0.3 slightly below three tenths, so the quotient
    // truncates to 2 and almost a whole 0.1 remains.
    EXPECT_EQ(got, c.value) << c.lk << kOpText[c.op] << c.rk;
  }
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ValueOperatorsTest, BadOperandsLeaveTheLeftValue) {
  const uint32_t badLeft[] = {VALUE_UNDEFINED, VALUE_PTR, VALUE_NULL};
  for (uint32_t lk : badLeft)
    for (int op = ADD; op <= MOD; ++op) {
      TestValue l, r;
      MakeValue(&l.v, lk, 0);
      // A right value of 1 keeps zero-divisor reports out of the way, so the refusal comes from
      // the left kind alone.
      MakeValue(&r.v, VALUE_REAL, 1);
      errors.Clear();
      Apply(static_cast<Op>(op), &l.v, &r.v);
      EXPECT_EQ(RValue_Kind(&l.v), lk);
      EXPECT_TRUE(errors.Saw(std::string("invalid type for ") + kOpText[op])) << lk << kOpText[op];
    }
  // A ptr on the right of /= and %= is refused for numbers and integers.
  for (uint32_t lk : {VALUE_REAL, VALUE_INT64}) {
    TestValue l, r;
    MakeValue(&l.v, lk, 4);
    RValue_SetPtr(&r.v, nullptr);
    errors.Clear();
    // Both operators run on the same left value with no clear between them, so the expected count
    // of 2 is their sum.
    Apply(DIV, &l.v, &r.v);
    Apply(MOD, &l.v, &r.v);
    EXPECT_EQ(errors.Count(), 2);
  }
}

TEST_F(ValueOperatorsTest, BadOperandReportText) {
  TestValue a, one;
  // Writing element 0 makes the fresh value an array, which the report prints as nested braces
  // with type 2. The expected text includes the two spaces after the comma, so any change to the
  // array formatting shows up here.
  RValue_SetReal(RValue_ArrayElementForWrite(&a.v, 0), 5);
  MakeValue(&one.v, VALUE_REAL, 1);
  RValue_AddAssign(&a.v, &one.v);
  EXPECT_TRUE(errors.Saw("invalid type for += lhs={ { 5 },  } (type=2), rhs=1 (type=0)")) << errors.Text();
  TestValue u;
  MakeValue(&u.v, VALUE_UNDEFINED, 0);
  errors.Clear();
  // Incrementing an undefined value gives two reports, one from turning it into text and one from
  // the operator. The second prints the same operand on both sides, each with empty text and type
  // 5.
  RValue_PostIncrement(&one.v, &u.v);
  EXPECT_TRUE(errors.Saw("unable to add undefined to a string"));
  EXPECT_TRUE(errors.Saw("invalid type for ++ lhs= (type=5), rhs= (type=5)"));
}

TEST_F(ValueOperatorsTest, StringCases) {
  TestValue l, r;
  RValue_SetString(&l.v, "ab");
  RValue_SetString(&r.v, "cd");
  RValue_AddAssign(&l.v, &r.v);
  EXPECT_STREQ(RValue_GetText(&l.v), "abcd");
  // The stored length must grow with the text, since code that reads the length does not look for
  // the terminator.
  EXPECT_EQ(l.v.pString->length, 4);

  MakeValue(&r.v, VALUE_REAL, 1);
  // A string on the left of += accepts no number: the call reports, and the text stays as it was.
  RValue_AddAssign(&l.v, &r.v);
  EXPECT_TRUE(errors.Saw("unable to add a number to string"));
  EXPECT_STREQ(RValue_GetText(&l.v), "abcd");

  RValue_SetString(&l.v, "10");
  MakeValue(&r.v, VALUE_REAL, 4);
  // Unlike +=, the other arithmetic operators read a left text as a number: "10" - 4 gives 6, and
  // the value changes from string to real. That is why l is set to a text again before /= and %=,
  // which give 9 / 4 = 2.25 and 9 % 4 = 1 with the same right value.
  RValue_SubAssign(&l.v, &r.v);
  EXPECT_EQ(RValue_Kind(&l.v), VALUE_REAL);
  EXPECT_EQ(l.v.val, 6);

  RValue_SetString(&l.v, "9");
  RValue_DivAssign(&l.v, &r.v);
  EXPECT_EQ(l.v.val, 2.25);
  RValue_SetString(&l.v, "9");
  RValue_ModAssign(&l.v, &r.v);
  EXPECT_EQ(l.v.val, 1);

  errors.Clear();
  RValue_SetString(&l.v, "ab");
  MakeValue(&r.v, VALUE_REAL, 3);
  // Repetition needs the count on the left and the text on the right. With the text first, "ab"
  // cannot be read as a number, so the call is refused.
  RValue_MulAssign(&l.v, &r.v);
  EXPECT_TRUE(errors.Saw("invalid type for *= lhs=ab (type=1), rhs=3 (type=0)"));
}

TEST_F(ValueOperatorsTest, Repetition) {
  // The left value is the count and is replaced by the repeated text. Zero and negative counts
  // give an empty string without a report, and integer and bool counts work like real ones.
  struct Case {
    uint32_t kind;
    double count;
    const char* expected;
  } cases[] = {{VALUE_REAL, 3, "ababab"}, {VALUE_REAL, 0, ""}, {VALUE_REAL, -2, ""},
               {VALUE_INT32, 2, "abab"},  {VALUE_INT64, 1, "ab"}, {VALUE_BOOL, 1, "ab"}};
  for (const Case& c : cases) {
    TestValue l, r;
    MakeValue(&l.v, c.kind, c.count);
    RValue_SetString(&r.v, "ab");
    RValue_MulAssign(&l.v, &r.v);
    ASSERT_EQ(RValue_Kind(&l.v), VALUE_STRING);
    EXPECT_STREQ(RValue_GetText(&l.v), c.expected);
  }
  TestValue result, l, r;
  MakeValue(&l.v, VALUE_REAL, 3);
  RValue_SetString(&r.v, "ab");
  // The two-operand form writes the text to its own result, so the count in l is still 3
  // afterwards.
  RValue_Mul(&result.v, &l.v, &r.v);
  EXPECT_STREQ(RValue_GetText(&result.v), "ababab");
  EXPECT_EQ(l.v.val, 3);
  // An empty text stays empty however many copies are asked for, without copying each one.
  MakeValue(&l.v, VALUE_REAL, 2147483647);
  RValue_SetString(&r.v, "");
  RValue_MulAssign(&l.v, &r.v);
  EXPECT_STREQ(RValue_GetText(&l.v), "");
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ValueOperatorsTest, ZeroDivisorsAndTheLowestQuotient) {
  TestValue l, r;
  MakeValue(&l.v, VALUE_REAL, 5);
  MakeValue(&r.v, VALUE_REAL, 0);
  // Real division by zero follows IEEE rules and gives infinity without a report. Real remainder
  // by zero differs: it reports and stores NaN.
  RValue_DivAssign(&l.v, &r.v);
  EXPECT_TRUE(std::isinf(l.v.val));
  EXPECT_EQ(errors.Count(), 0);
  MakeValue(&l.v, VALUE_REAL, 5);
  RValue_ModAssign(&l.v, &r.v);
  EXPECT_TRUE(errors.Saw("unable to mod by 0"));
  EXPECT_TRUE(std::isnan(l.v.val));

  for (uint32_t rk : {VALUE_INT32, VALUE_INT64}) {
    for (uint32_t lk : {VALUE_INT32, VALUE_INT64}) {
      MakeValue(&l.v, lk, 7);
      MakeValue(&r.v, rk, 0);
      errors.Clear();
      // With integers on both sides, a zero divisor reports and leaves the left value and its kind
      // alone. The remainder check can therefore reuse l, and the final 7 covers both operators.
      RValue_DivAssign(&l.v, &r.v);
      EXPECT_TRUE(errors.Saw("unable to divide by 0"));
      RValue_ModAssign(&l.v, &r.v);
      EXPECT_TRUE(errors.Saw("unable to mod by 0"));
      EXPECT_EQ(RValue_Kind(&l.v), lk);
      EXPECT_EQ(lk == VALUE_INT32 ? l.v.v32 : l.v.v64, 7);
    }
  }
  MakeValue(&l.v, VALUE_INT32, 0);
  l.v.v32 = INT32_MIN;
  MakeValue(&r.v, VALUE_INT32, -1);
  // The true quotient of INT32_MIN / -1 is 2147483648, one more than int32 can hold. The plain C++
  // expression is undefined and traps on some processors, so the operator must handle this pair
  // specially; the result wraps back to INT32_MIN, and the remainder is 0.
  RValue_DivAssign(&l.v, &r.v);
  EXPECT_EQ(l.v.v32, INT32_MIN);
  l.v.v32 = INT32_MIN;
  RValue_ModAssign(&l.v, &r.v);
  EXPECT_EQ(l.v.v32, 0);
  MakeValue(&l.v, VALUE_INT64, 0);
  l.v.v64 = INT64_MIN;
  MakeValue(&r.v, VALUE_INT64, -1);
  // The same limit applies at 64 bits, where the quotient 2^63 wraps to INT64_MIN.
  RValue_DivAssign(&l.v, &r.v);
  EXPECT_EQ(l.v.v64, INT64_MIN);
  // Integer sums wrap.
  MakeValue(&l.v, VALUE_INT32, INT32_MAX);
  RValue_AddAssignInt(&l.v, 1);
  EXPECT_EQ(l.v.v32, INT32_MIN);
}

TEST_F(ValueOperatorsTest, Immediates) {
  TestValue l, result;
  MakeValue(&l.v, VALUE_BOOL, 1);
  // The bool kind does not clamp its value: 1 + 1 is stored as 2 in the number field.
  RValue_AddAssignInt(&l.v, 1);
  EXPECT_EQ(RValue_Kind(&l.v), VALUE_BOOL);
  EXPECT_EQ(l.v.val, 2);

  MakeValue(&l.v, VALUE_INT32, 5);
  // A real immediate turns an int32 into a real even when it is added in place, while an integer
  // immediate keeps the integer kind.
  RValue_AddAssignReal(&l.v, 0.25);
  EXPECT_EQ(RValue_Kind(&l.v), VALUE_REAL);
  EXPECT_EQ(l.v.val, 5.25);

  MakeValue(&l.v, VALUE_INT64, 5);
  RValue_AddAssignInt(&l.v, -6);
  EXPECT_EQ(RValue_Kind(&l.v), VALUE_INT64);
  EXPECT_EQ(l.v.v64, -1);

  MakeValue(&l.v, VALUE_REAL, 1);
  // With a number on the left, the text is read as a number, so 1 + "2" is 3. With a string on the
  // left, the same call joins texts.
  RValue_AddAssignString(&l.v, "2");
  EXPECT_EQ(l.v.val, 3);
  RValue_SetString(&l.v, "x");
  RValue_AddAssignString(&l.v, "y");
  EXPECT_STREQ(RValue_GetText(&l.v), "xy");
  RValue_AddAssignInt(&l.v, 1);
  EXPECT_TRUE(errors.Saw("unable to add a number to string"));
  MakeValue(&l.v, VALUE_UNDEFINED, 0);
  RValue_AddAssignString(&l.v, "y");
  EXPECT_TRUE(errors.Saw("invalid type for += lhs= (type=5), rhs=y (type=1)"));
  // The earlier reports were expected; clearing them lets the last check show that the forms below
  // report nothing.
  errors.Clear();

  MakeValue(&l.v, VALUE_INT32, 5);
  // Adding an integer immediate keeps int32, so the 8 is read from v32. The forms that follow are
  // read from val.
  RValue_AddInt(&result.v, &l.v, 3);
  EXPECT_EQ(RValue_Kind(&result.v), VALUE_INT32);
  EXPECT_EQ(result.v.v32, 8);
  RValue_Free(&result.v);
  RValue_SubInt(&result.v, &l.v, 3);  // the immediate becomes a number
  EXPECT_EQ(RValue_Kind(&result.v), VALUE_REAL);
  EXPECT_EQ(result.v.val, 2);
  RValue_Free(&result.v);
  // The immediate is the left operand in this group, so order matters: 10 - 5 is 5, and 1.0 / 5 is
  // 0.2.
  RValue_IntSub(&result.v, 10, &l.v);
  EXPECT_EQ(result.v.val, 5);
  RValue_Free(&result.v);
  RValue_FloatMul(&result.v, 0.5f, &l.v);
  EXPECT_EQ(result.v.val, 2.5);
  RValue_Free(&result.v);
  RValue_RealDiv(&result.v, 1.0, &l.v);
  EXPECT_EQ(result.v.val, 0.2);
  RValue_Free(&result.v);
  RValue_ModInt(&result.v, &l.v, 3);
  EXPECT_EQ(result.v.val, 2);
  EXPECT_EQ(l.v.v32, 5);
  EXPECT_EQ(errors.Count(), 0);
}

TEST_F(ValueOperatorsTest, PostIncrement) {
  TestValue x, result;
  RValue_SetString(&x.v, "4");
  // The result keeps the old value in its old kind, the text "4", while x itself becomes the real
  // 5.
  RValue_PostIncrement(&result.v, &x.v);
  EXPECT_STREQ(RValue_GetText(&result.v), "4");
  EXPECT_EQ(RValue_Kind(&x.v), VALUE_REAL);
  EXPECT_EQ(x.v.val, 5);
  RValue_Free(&result.v);
  MakeValue(&x.v, VALUE_INT32, INT32_MAX);
  // The old value must be copied out before the increment: result holds INT32_MAX while x wraps to
  // INT32_MIN.
  RValue_PostIncrement(&result.v, &x.v);
  EXPECT_EQ(result.v.v32, INT32_MAX);
  EXPECT_EQ(x.v.v32, INT32_MIN);
}

TEST_F(ValueOperatorsTest, TwoOperandFormsLeaveOperands) {
  TestValue l, r, result;
  RValue_SetString(&l.v, "ab");
  RValue_SetString(&r.v, "cd");
  // Joining must build a separate text; appending to the left record in place would change l as
  // well.
  RValue_Add(&result.v, &l.v, &r.v);
  EXPECT_STREQ(RValue_GetText(&result.v), "abcd");
  EXPECT_STREQ(RValue_GetText(&l.v), "ab");
  RValue_Free(&result.v);
  MakeValue(&l.v, VALUE_REAL, 6);
  MakeValue(&r.v, VALUE_REAL, 4);
  RValue_Sub(&result.v, &l.v, &r.v);
  EXPECT_EQ(result.v.val, 2);
  RValue_Div(&result.v, &l.v, &r.v);
  EXPECT_EQ(result.v.val, 1.5);
  RValue_Mod(&result.v, &l.v, &r.v);
  EXPECT_EQ(result.v.val, 2);
}

// Integer results wrap at their own width, a text beside an integer is read as an integer (strtol),
// and a zero divisor of a non-integer pair reports and still divides. Expected values were worked
// out apart from this code, with unbounded integers reduced to 32 or 64 bits.
TEST_F(ValueOperatorsTest, IntegerWrapAndTextOperands) {
  // Only the field that matches the kind counts. Integers have their own field because a double
  // cannot hold every 64-bit value: INT64_MAX would round up to 2^63.
  struct Operand {
    uint32_t kind;
    int64_t integer;  // int32, int64
    double number;    // number, bool
    const char* text; // string
  };
  // Expected integers are the exact result reduced to the result's width. For example, 100000 *
  // 100000 is 10000000000, and taking away 2 * 2^32 leaves 1410065408. INT64_MAX * 2 is 2^64 - 2,
  // which reads as -2.
  struct Case {
    Operand left;
    Op op;
    Operand right;
    Operand result;
    bool reports;
  } cases[] = {
      {{VALUE_INT64, INT64_MAX, 0, nullptr}, ADD, {VALUE_INT32, 1, 0, nullptr}, {VALUE_INT64, INT64_MIN, 0, nullptr}, false},
      {{VALUE_INT64, INT64_MIN, 0, nullptr}, SUB, {VALUE_INT64, 1, 0, nullptr}, {VALUE_INT64, INT64_MAX, 0, nullptr}, false},
      {{VALUE_INT32, INT32_MIN, 0, nullptr}, SUB, {VALUE_INT32, 1, 0, nullptr}, {VALUE_INT32, INT32_MAX, 0, nullptr}, false},
      {{VALUE_INT32, 65536, 0, nullptr}, MUL, {VALUE_INT32, 65536, 0, nullptr}, {VALUE_INT32, 0, 0, nullptr}, false},
      {{VALUE_INT32, 100000, 0, nullptr}, MUL, {VALUE_INT32, 100000, 0, nullptr}, {VALUE_INT32, 1410065408, 0, nullptr}, false},
      {{VALUE_INT64, INT64_MAX, 0, nullptr}, MUL, {VALUE_INT32, 2, 0, nullptr}, {VALUE_INT64, -2, 0, nullptr}, false},
      {{VALUE_INT64, INT64_MIN, 0, nullptr}, MOD, {VALUE_INT64, -1, 0, nullptr}, {VALUE_INT64, 0, 0, nullptr}, false},
      // An int32 left takes the low 32 bits of an int64 right.
      {{VALUE_INT32, 5, 0, nullptr}, ADD, {VALUE_INT64, 4294967299, 0, nullptr}, {VALUE_INT32, 8, 0, nullptr}, false},
      {{VALUE_INT64, 5, 0, nullptr}, ADD, {VALUE_STRING, 0, 0, "2.9"}, {VALUE_INT64, 7, 0, nullptr}, false},
      {{VALUE_INT32, 5, 0, nullptr}, ADD, {VALUE_STRING, 0, 0, " 5x"}, {VALUE_INT32, 10, 0, nullptr}, false},
      {{VALUE_INT32, 5, 0, nullptr}, ADD, {VALUE_STRING, 0, 0, "abc"}, {VALUE_INT32, 5, 0, nullptr}, true},
      {{VALUE_STRING, 0, 0, "0x10"}, SUB, {VALUE_REAL, 0, 1, nullptr}, {VALUE_REAL, 0, 15, nullptr}, false},
      {{VALUE_STRING, 0, 0, "7"}, MOD, {VALUE_PTR, 0, 0, nullptr}, {VALUE_REAL, 0, 7, nullptr}, false},
      {{VALUE_REAL, 0, 6, nullptr}, DIV, {VALUE_PTR, 0, 0, nullptr}, {VALUE_REAL, 0, 6, nullptr}, true},
      {{VALUE_INT32, 7, 0, nullptr}, MOD, {VALUE_REAL, 0, 0, nullptr}, {VALUE_REAL, 0, NAN, nullptr}, true},
      {{VALUE_INT32, 7, 0, nullptr}, MOD, {VALUE_STRING, 0, 0, "0"}, {VALUE_REAL, 0, NAN, nullptr}, true},
  };
  // MakeValue sets the kind first; then the exact integer, text or pointer replaces its content.
  // The pointer is merely a non-null marker, and this test never reads through it.
  auto make = [](RValue* v, const Operand& o) {
    MakeValue(v, o.kind, o.number);
    if (o.kind == VALUE_INT32) v->v32 = static_cast<int32_t>(o.integer);
    if (o.kind == VALUE_INT64) v->v64 = o.integer;
    if (o.kind == VALUE_STRING) RValue_SetString(v, o.text);
    if (o.kind == VALUE_PTR) v->ptr = reinterpret_cast<void*>(uintptr_t{0x40});
  };
  for (const Case& c : cases) {
    TestValue l, r;
    make(&l.v, c.left);
    make(&r.v, c.right);
    errors.Clear();
    // Reading a text as an integer stops at the first character that does not fit: "2.9" adds 2,
    // and " 5x" adds 5. A text with no leading digits, such as "abc", adds 0 and reports.
    Apply(c.op, &l.v, &r.v);
    const std::string where = std::to_string(c.left.kind) + kOpText[c.op] + std::to_string(c.right.kind);
    // Just the presence of a report is compared, not its wording or the number of messages.
    EXPECT_EQ(errors.Count() > 0, c.reports) << where << errors.Text();
    // A wrong kind ends the test here, because the switch below would read the wrong field.
    ASSERT_EQ(RValue_Kind(&l.v), c.result.kind) << where;
    switch (c.result.kind) {
      case VALUE_INT32: EXPECT_EQ(l.v.v32, c.result.integer) << where; break;
      case VALUE_INT64: EXPECT_EQ(l.v.v64, c.result.integer) << where; break;
      default:
        // NaN compares unequal even to itself, so it needs its own check. An int32 7 % real 0 ends
        // here: the result becomes a real NaN, unlike the integer pair, which keeps its 7.
        if (std::isnan(c.result.number))
          EXPECT_TRUE(std::isnan(l.v.val)) << where;
        else
          EXPECT_EQ(l.v.val, c.result.number) << where;
    }
  }
}

// Random integer operands against 128-bit arithmetic cut to the operand width: two's complement
// wrap for +, -, *, truncating quotient and remainder of the left's sign, and an int32 left
// taking the low half of an int64 right for + and -.
TEST_F(ValueOperatorsTest, RandomIntegerOperandsWrapLikeWideArithmetic) {
  // Products of two 64-bit operands reach at most 2^126, so 128 bits hold every exact result
  // before it is cut. The type is a compiler extension, and the marker keeps pedantic builds from
  // warning.
  __extension__ typedef __int128 Wide;
  // Narrowing goes through unsigned types, which drop the high bits by modular arithmetic; the
  // last cast reads the remaining bits as signed. For example, 2147483648 becomes INT32_MIN.
  auto cut32 = [](Wide w) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(w))); };
  auto cut64 = [](Wide w) { return static_cast<int64_t>(static_cast<uint64_t>(w)); };
  // The fixed seed repeats the same operands on every run, so a failure can be reproduced.
  std::mt19937_64 random(20270105);
  auto pick32 = [&]() -> int32_t {
    // A third of the draws come from these limits and small values, which uniform draws would
    // almost never hit. The square of 46341 is 2147488281, just over INT32_MAX, and the square of
    // 65536 is 2^32, which wraps to 0.
    static const int32_t edges[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 2, -2, 65536, 46341};
    switch (random() % 3) {
      case 0: return edges[random() % (sizeof edges / sizeof edges[0])];
      // The remainder is made signed before 100 is subtracted, giving -100 to 100; in unsigned
      // arithmetic, a small draw would wrap to a huge value.
      case 1: return static_cast<int32_t>(static_cast<int64_t>(random() % 201) - 100);
      default: return static_cast<int32_t>(static_cast<uint32_t>(random()));
    }
  };
  auto pick64 = [&]() -> int64_t {
    static const int64_t edges[] = {INT64_MIN, INT64_MAX, -1, 0, 1, 2, -2, 4294967296, 3037000500};
    switch (random() % 3) {
      case 0: return edges[random() % (sizeof edges / sizeof edges[0])];
      case 1: return static_cast<int64_t>(random() % 201) - 100;
      default: return static_cast<int64_t>(random());
    }
  };
  for (int i = 0; i < 4000; ++i) {
    const bool leftWide = (random() & 1) != 0;
    const bool rightWide = (random() & 1) != 0;
    const Op op = static_cast<Op>(random() % 5);
    const Wide a = leftWide ? pick64() : pick32();
    const Wide b = rightWide ? pick64() : pick32();
    // Zero divisors are skipped because the 128-bit division below would be undefined for them.
    if ((op == DIV || op == MOD) && b == 0) continue;
    TestValue l, r;
    if (leftWide) RValue_SetInt64(&l.v, static_cast<int64_t>(a)); else RValue_SetInt32(&l.v, static_cast<int32_t>(a));
    if (rightWide) RValue_SetInt64(&r.v, static_cast<int64_t>(b)); else RValue_SetInt32(&r.v, static_cast<int32_t>(b));
    // + and - with an int32 left keep 32 bits of each side; *, / and % widen to the wider operand.
    const bool narrow = !leftWide && (!rightWide || op == ADD || op == SUB);
    // With an int32 left, adding the int64 4294967299 counts as adding 3, its low 32 bits. Cutting
    // b first gives the model the same operand as the operator uses.
    const Wide rb = narrow ? Wide{cut32(b)} : b;
    Wide exact = 0;
    // Built-in division truncates toward zero and the remainder takes the sign of the dividend,
    // which is the rule being checked. INT64_MIN / -1 is simply 2^63 at this width, and cutting it
    // to 64 bits gives the expected wrapped quotient.
    switch (op) {
      case ADD: exact = a + rb; break;
      case SUB: exact = a - rb; break;
      case MUL: exact = a * rb; break;
      case DIV: exact = a / rb; break;
      case MOD: exact = a % rb; break;
    }
    errors.Clear();
    Apply(op, &l.v, &r.v);
    const std::string where = std::to_string(static_cast<int64_t>(a)) + kOpText[op] + std::to_string(static_cast<int64_t>(b));
    EXPECT_EQ(errors.Count(), 0) << where;
    // The same flag sets the expected kind and the width of the cut, so a result with the right
    // bits but the wrong kind still fails.
    if (narrow) {
      ASSERT_EQ(RValue_Kind(&l.v), VALUE_INT32) << where;
      EXPECT_EQ(l.v.v32, cut32(exact)) << where;
    } else {
      ASSERT_EQ(RValue_Kind(&l.v), VALUE_INT64) << where;
      EXPECT_EQ(l.v.v64, cut64(exact)) << where;
    }
  }
}

}  // namespace value_operators_test
