// The inline number-with-number operators and string reference counts under threads.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "ValueTestSupport.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/ValueOperators.h"

namespace value_fast_path_test {

// Checks the inline two-operand operators on plain numbers, then the string reference count while
// several threads change it. Table cases build both operands with Number and reach the operator
// through ApplyBinary, after which value, flags and kind word are compared separately. The
// aliasing and mixed-kind tests call the operators directly, and the last test balances references
// taken and dropped on one shared string record.
enum BinaryOp { ADD, SUB, MUL, DIV };

void ApplyBinary(BinaryOp op, RValue* result, const RValue* l, const RValue* r) {
  switch (op) {
    case ADD: RValue_Add(result, l, r); break;
    case SUB: RValue_Sub(result, l, r); break;
    case MUL: RValue_Mul(result, l, r); break;
    case DIV: RValue_Div(result, l, r); break;
  }
}

// Sets the three fields directly, so a case can combine flag bits and kind-word marks freely.
RValue Number(double d, uint32_t flags, uint32_t kindWord) {
  RValue v;
  v.val = d;
  v.flags = flags;
  v.kind = kindWord;
  return v;
}

// The result is a copy of the left operand's tag: attribute flags kept, the owning flag never,
// the ds marks on the kind word kept.
TEST(ValueFastPath, BinaryFormsTakeTheLeftTag) {
  struct Case {
    BinaryOp op;
    double l, r, expect;
    uint32_t leftFlags, leftKind, rightFlags, rightKind;
    uint32_t expectFlags, expectKind;
  };
  const Case cases[] = {
      {ADD, 1.5, 2.25, 3.75, 0, VALUE_REAL, 0, VALUE_REAL, 0, VALUE_REAL},
      {ADD, 1, 2, 3, RVALUE_ATTRIBUTE_MASK | RVALUE_FLAG_OWNED, VALUE_REAL, 5, VALUE_REAL, RVALUE_ATTRIBUTE_MASK,
       VALUE_REAL},
      {SUB, 1, 4, -3, 0x10, VALUE_REAL | VALUE_MARK_DS_MAP, 0, VALUE_REAL, 0x10, VALUE_REAL | VALUE_MARK_DS_MAP},
      {MUL, 3, -2, -6, RVALUE_FLAG_OWNED, VALUE_REAL, 0, VALUE_REAL | VALUE_MARK_DS_LIST, 0, VALUE_REAL},
      {DIV, 1, 0, INFINITY, 2, VALUE_REAL, 0, VALUE_REAL, 2, VALUE_REAL},
  };
  for (const Case& c : cases) {
    const RValue l = Number(c.l, c.leftFlags, c.leftKind);
    const RValue r = Number(c.r, c.rightFlags, c.rightKind);
    RValue result;
    RValue_InitUnset(&result);
    ApplyBinary(c.op, &result, &l, &r);
    // Exact comparison works here because the finite operands and results are exact in binary and
    // 1/0 is infinity under IEEE arithmetic.
    EXPECT_EQ(result.val, c.expect) << c.op;
    EXPECT_EQ(result.flags, c.expectFlags) << c.op;
    EXPECT_EQ(result.kind, c.expectKind) << c.op;
    EXPECT_EQ(l.val, c.l) << "operands stay";
    EXPECT_EQ(r.val, c.r);
  }
}

TEST(ValueFastPath, ResultMayBeAnOperand) {
  RValue a = Number(6, 1 | RVALUE_FLAG_OWNED, VALUE_REAL);
  RValue b = Number(4, 2, VALUE_REAL);
  // The result overwrites the left operand: 6 - 4 leaves 2, and flags 1 | RVALUE_FLAG_OWNED shrink
  // to 1. An operator must therefore read both operands before it stores anything they share.
  RValue_Sub(&a, &a, &b);
  EXPECT_EQ(a.val, 2);
  EXPECT_EQ(a.flags, 1u);
  EXPECT_EQ(a.kind, VALUE_REAL);
  // Here the result overwrites the right operand: 2 / 4 gives 0.5, and b's own flags 2 are
  // replaced by a's 1.
  RValue_Div(&b, &a, &b);
  EXPECT_EQ(b.val, 0.5);
  EXPECT_EQ(b.flags, 1u) << "the left operand's tag";
  RValue_Add(&a, &a, &a);
  EXPECT_EQ(a.val, 4);
}

// A non-number on either side leaves the inline path for the full rules.
TEST(ValueFastPath, OtherKindsTakeTheFullRules) {
  ValueErrorCapture errors;
  TestValue i, n, result;
  MakeValue(&i.v, VALUE_INT32, 5);
  MakeValue(&n.v, VALUE_REAL, 2.5);
  RValue_Add(&result.v, &i.v, &n.v);
  EXPECT_EQ(result.v.kind, VALUE_REAL);
  EXPECT_EQ(result.v.val, 7.5);
  RValue_Free(&result.v);
  MakeValue(&i.v, VALUE_BOOL, 1);
  RValue_Add(&result.v, &i.v, &n.v);
  EXPECT_EQ(result.v.kind, VALUE_BOOL) << "a bool stays a bool";
  EXPECT_EQ(result.v.val, 3.5);
  EXPECT_EQ(errors.Count(), 0);
}

// Once a second thread exists the counts change atomically: none is lost.
TEST(ValueFastPath, StringCountsStayExactAcrossThreads) {
  TestValue source;
  RValue_SetString(&source.v, "shared text");
  CountedString* record = source.v.pString;
  ASSERT_EQ(record->refCount, 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread borrows the raw record pointer; source holds the base reference until after the
    // joins, so the count cannot reach zero meanwhile.
    threads.emplace_back([record] {
      for (int i = 0; i < 20000; ++i) {
        CountedString_AddRef(record);
        CountedString_Release(record);
      }
    });
  }
  // The main thread takes its references through value assignment while the workers run, so both
  // routes compete for one count. Every copy must give its reference back at the end of the loop
  // body for the count to return to 1.
  for (int i = 0; i < 20000; ++i) {
    TestValue copy;
    RValue_Assign(&copy.v, &source.v);
  }
  // Joining comes before the count is read, since a running worker could hold an extra reference.
  for (auto& th : threads) th.join();
  EXPECT_EQ(record->refCount, 1);
  EXPECT_STREQ(RValue_GetText(&source.v), "shared text");
}

}  // namespace value_fast_path_test
