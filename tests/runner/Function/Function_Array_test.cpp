/*
 * Exercises the array, kind-test and conversion builtins, mostly by calling them under their
 * registered names and then checking the result, the array storage and the recorded error text. An
 * array value points to a counted record of rows, and an element's position is one packed number,
 * row * 32000 + column, so 32000 is the first element of row 1. Several values can share one
 * record, and the set and copy builtins write into it in place, which many checks rely on.
 * Recorded errors pile up until ClearErrors, so tests that provoke several clear them in between.
 * The collector suites at the end call the builtin functions directly and check which objects
 * garbage collection keeps or remembers after a store into an array.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runner/Code/ErrorState.h"
#include "runner/Function/Function_Array.h"
#include "tests/runner/Code/GCTestSupport.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace function_array_test {

// Adds helpers for looking at array storage to the common builtin fixture. Row0 turns the first
// row into plain doubles so that a whole row is compared in one expectation.
class ArrayBuiltinTest : public BuiltinTest {
 protected:
  std::vector<double> Row0(const RValue* array) {
    std::vector<double> out;
    // A value without a record or without rows gives an empty vector, because rows[0] does not
    // exist there. The result therefore cannot tell "no rows" from "one empty row"; tests that
    // care check rowCount.
    if (array->pArray == nullptr || array->pArray->rowCount == 0) return out;
    for (int i = 0; i < RowLength(array, 0); ++i) out.push_back(Element(array, 0, i));
    return out;
  }
  // A second value sharing the same array record, as another variable would.
  RValue* Share(RValue* array) {
    RValue* v = NewValue();
    // Copying an array value shares its record and does not duplicate the elements. Tests use this
    // to show that a write through one value is seen through the other.
    RValue_CopyConstruct(v, array);
    return v;
  }
};

TEST_F(ArrayBuiltinTest, KindTestsCompareTheWholeKindWord) {
  struct Case {
    const char* name;
    RValue* value;
    double expected;
  };
  RValue* marked = Real(3);
  // The mark sets an extra bit in the kind word next to the base kind. Since the whole word is
  // compared, this real 3 is no longer is_real, and the table expects 0 for it.
  marked->kind |= VALUE_MARK_DS_LIST;
  const Case cases[] = {
      {"is_real", Real(5), 1},     {"is_real", Int32(5), 0},         {"is_real", Bool(true), 0},
      {"is_real", marked, 0},      {"is_bool", Bool(true), 1},       {"is_bool", Real(1), 0},
      {"is_string", Str("x"), 1},  {"is_array", Numbers({1}), 1},    {"is_array", Real(0), 0},
      {"is_undefined", Undefined(), 1}, {"is_int32", Int32(1), 1},   {"is_int64", Int64(1), 1},
      {"is_int64", Int32(1), 0},   {"is_ptr", Real(0), 0},           {"is_vec3", Real(0), 0},
      {"is_vec4", Real(0), 0},     {"is_matrix", Real(0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CallReal(c.name, {c.value}), c.expected) << c.name;
  RValue* p = NewValue();
  // The address of the fixture only serves as some non-null pointer.
  RValue_SetPtr(p, this);
  EXPECT_EQ(CallReal("is_ptr", {p}), 1);
}

TEST_F(ArrayBuiltinTest, TypeofNamesTheKind) {
  EXPECT_EQ(CallText("typeof", {Undefined()}), "undefined");
  EXPECT_EQ(CallText("typeof", {Real(1)}), "number");
  EXPECT_EQ(CallText("typeof", {Str("")}), "string");
  EXPECT_EQ(CallText("typeof", {Numbers({})}), "array");
  EXPECT_EQ(CallText("typeof", {Bool(false)}), "bool");
  EXPECT_EQ(CallText("typeof", {Int64(3)}), "int64");
}

TEST_F(ArrayBuiltinTest, NanAndInfinityTestsNeverFail) {
  const double inf = std::numeric_limits<double>::infinity();
  // Text that does not start like a number gives 0 without an error, even though it cannot be
  // converted; compare "1abc" below.
  EXPECT_EQ(CallReal("is_nan", {Str("abc")}), 0);
  EXPECT_EQ(CallReal("is_nan", {Undefined()}), 0);
  EXPECT_EQ(CallReal("is_nan", {Real(std::nan(""))}), 1);
  EXPECT_EQ(CallReal("is_nan", {Str("1abc")}), 1);  // digit first, not a number
  EXPECT_EQ(CallReal("is_infinity", {Real(inf)}), 1);
  EXPECT_EQ(CallReal("is_infinity", {Real(-inf)}), 1);
  // 1e308 is still below the largest double, about 1.8e308, so it counts as finite.
  EXPECT_EQ(CallReal("is_infinity", {Real(1e308)}), 0);
  EXPECT_TRUE(Errors().empty()) << Errors();
  // Both flags are checked because a call that silences errors for itself must also put the global
  // state back.
  EXPECT_FALSE(g_ErrorState.suppressed);
  EXPECT_FALSE(g_ErrorState.pending);
  // Flags set by the caller survive the call.
  g_ErrorState.pending = true;
  CallReal("is_nan", {Undefined()});
  EXPECT_TRUE(g_ErrorState.pending);
  // g_ErrorState is global, so the flag is cleared by hand to keep it from reaching later tests.
  g_ErrorState.pending = false;
}

TEST_F(ArrayBuiltinTest, Conversions) {
  EXPECT_EQ(CallReal("real", {Real(2.5)}), 2.5);
  EXPECT_EQ(CallReal("real", {Str("12.5")}), 12.5);
  EXPECT_EQ(CallReal("real", {Int32(7)}), 7);
  // Texts read as strtod reads them: leading blanks, hexadecimal, exponents, the longest number
  // at the start.
  const struct {
    const char* text;
    double expected;
  } texts[] = {{" 12", 12},         {"1e5", 100000},  {"0x1F", 31},      {"1.5.5", 1.5},
               {"  -3.25e-2xyz", -0.0325}, {"1e", 1}, {"0x", 0},       {"+7", 7},
               {".5", 0.5},         {"0x1p-2", 0.25}, {"1e400", std::numeric_limits<double>::infinity()},
               {"-inf", -std::numeric_limits<double>::infinity()}, {"1e-400", 0}};
  // Only the longest valid start counts and the rest is ignored: "1e" gives 1 because the exponent
  // has no digits, "0x" gives the 0 before the x, and "0x1p-2" is 1 / 4. Values out of range
  // become infinity or 0. None of these texts is an error.
  for (const auto& t : texts) EXPECT_EQ(CallReal("real", {Str(t.text)}), t.expected) << t.text;
  // NaN is unequal to itself, so this text cannot stand in the table above.
  EXPECT_TRUE(std::isnan(CallReal("real", {Str("nan")})));
  EXPECT_TRUE(Errors().empty()) << Errors();
  // With no number at the start the result is 0 as well, but an error quotes the text. In "- 1"
  // the blank after the sign is what prevents a number.
  for (const char* text : {"", "abc", "- 1"}) {
    ClearErrors();
    EXPECT_EQ(CallReal("real", {Str(text)}), 0.0) << text;
    EXPECT_TRUE(SawError("unable to convert string \"" + std::string(text) + "\" to number")) << Errors();
  }
  ClearErrors();
  RValue* b = Call("bool", {Real(0.6)});
  EXPECT_EQ(b->kind, VALUE_BOOL);
  // The stored value is exactly 1, not the 0.6 that was passed in.
  EXPECT_EQ(b->val, 1.0);
  EXPECT_EQ(Call("bool", {Str("false")})->val, 0.0);
  RValue* i = Call("int64", {Real(-7.9)});
  EXPECT_EQ(i->kind, VALUE_INT64);
  // The fraction is cut off towards zero; rounding down would give -8.
  EXPECT_EQ(i->v64, -7);
  RValue* p = Call("ptr", {Str("ff")});
  EXPECT_EQ(p->kind, VALUE_PTR);
  // Text is read as hexadecimal even without a 0x prefix, so "ff" is 255.
  EXPECT_EQ(reinterpret_cast<intptr_t>(p->ptr), 0xff);
}

TEST_F(ArrayBuiltinTest, CreateFillsWithZerosOrCopies) {
  RValue* a = Call("array_create", {Real(3)});
  ASSERT_EQ(a->kind, VALUE_ARRAY);
  EXPECT_EQ(Row0(a), (std::vector<double>{0, 0, 0}));
  RValue* texts = Call("array_create", {Real(3), Str("x")});
  ASSERT_EQ(RowLength(texts, 0), 3);
  for (int k = 0; k < 3; ++k) EXPECT_STREQ(RValue_GetText(&texts->pArray->rows[0].items[k]), "x");
  RValue* empty = Call("array_create", {Real(0)});
  // A size of zero still produces a real array value, so it can be passed to the other array
  // functions.
  EXPECT_EQ(empty->kind, VALUE_ARRAY);
  EXPECT_EQ(CallReal("array_length_1d", {empty}), 0);
  RValue* big = Call("array_create", {Real(40000)});
  // The size is split like a packed position: 40000 = 1 * 32000 + 8000. Two rows exist, the first
  // one empty and the second one 8000 long.
  ASSERT_EQ(big->pArray->rowCount, 2);
  EXPECT_EQ(RowLength(big, 0), 0);
  EXPECT_EQ(RowLength(big, 1), 8000);
  EXPECT_EQ(Call("array_create", {})->kind, VALUE_ARRAY);
}

TEST_F(ArrayBuiltinTest, LengthsAndHeights) {
  RValue* a = Numbers({1, 2, 3});
  EXPECT_EQ(CallReal("array_length_1d", {a}), 3);
  EXPECT_EQ(CallReal("array_length_1d", {Real(4)}), 0);
  EXPECT_EQ(CallReal("array_height_2d", {a}), 1);
  EXPECT_EQ(CallReal("array_height_2d", {Real(4)}), 0);
  EXPECT_EQ(CallReal("array_height_2d", {a, Real(0)}), 0);  // only exactly one argument counts
  EXPECT_EQ(CallReal("array_length_2d", {a, Real(0)}), 3);
  // Row 1 does not exist in a one-row array. A missing or negative row, and a call without the row
  // argument, all give 0 without stopping the script.
  EXPECT_EQ(CallReal("array_length_2d", {a, Real(1)}), 0);
  EXPECT_EQ(CallReal("array_length_2d", {a, Real(-1)}), 0);
  EXPECT_EQ(CallReal("array_length_2d", {a}), 0);
}

TEST_F(ArrayBuiltinTest, SetGrowsAndWritesIntoTheSharedArray) {
  RValue* a = Numbers({1, 2});
  RValue* alias = Share(a);
  // Position 5 lies past the two elements, so the row grows to six and positions 2 to 4 are filled
  // with zeros. The record itself stays the same, which is why the alias sees the 9.
  RValue* r = Call("array_set", {a, Real(5), Real(9)});
  EXPECT_EQ(r->kind, VALUE_UNDEFINED);
  EXPECT_EQ(CallReal("array_length_1d", {a}), 6);
  EXPECT_EQ(Row0(a), (std::vector<double>{1, 2, 0, 0, 0, 9}));
  EXPECT_EQ(alias->pArray, a->pArray);
  EXPECT_EQ(CallReal("array_get", {alias, Real(5)}), 9);
  // The pre form returns the value just stored. The post form returns the one it replaced, here
  // the 7 from the line before, while the element becomes 8.
  EXPECT_EQ(CallReal("array_set_pre", {a, Real(0), Real(7)}), 7);
  EXPECT_EQ(CallReal("array_set_post", {a, Real(0), Real(8)}), 7);
  EXPECT_EQ(Element(a, 0, 0), 8);
  EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_F(ArrayBuiltinTest, TwoDimensionalAccess) {
  RValue* a = Numbers({1});
  // Storing at row 2, column 3 creates the rows up to 2 and makes row 2 four long, hence a height
  // of 3 and a length of 4.
  Call("array_set_2D", {a, Real(2), Real(3), Real(5)});
  EXPECT_EQ(CallReal("array_height_2d", {a}), 3);
  EXPECT_EQ(CallReal("array_length_2d", {a, Real(2)}), 4);
  EXPECT_EQ(CallReal("array_get_2D", {a, Real(2), Real(3)}), 5);
  EXPECT_EQ(CallReal("array_set_2D_pre", {a, Real(2), Real(0), Real(6)}), 6);
  EXPECT_EQ(CallReal("array_set_2D_post", {a, Real(2), Real(0), Real(4)}), 6);
  EXPECT_EQ(Element(a, 2, 0), 4);
  EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_F(ArrayBuiltinTest, OutOfRangeTextsCarryRowColumnCountAndLength) {
  RValue* a = Numbers({1, 2});
  Call("array_get", {a, Real(5)});
  // The first pair is the row and column asked for, the second the number of rows and the length
  // of that row. Reading past the end is fatal and does not grow the array.
  EXPECT_TRUE(SawError("array_get :: Index [0,5] out of range [1,2]")) << Errors();
  EXPECT_EQ(Fatals(), 1);
  ClearErrors();
  // The post form has to return the old element, so a position without one is an error here,
  // whereas plain array_set would grow the row for the same arguments.
  RValue* r = Call("array_set_post", {a, Real(5), Real(1)});
  EXPECT_TRUE(SawError("array_set_post :: variable Index [0,5] out of range [1,2]")) << Errors();
  EXPECT_EQ(RowLength(a, 0), 2);  // nothing written
  EXPECT_EQ(r->kind, VALUE_UNDEFINED);
  ClearErrors();
  Call("array_get_2D", {a, Real(3), Real(0)});
  // Row 3 does not exist, so there is no length to show and the text carries -1 in its place.
  EXPECT_TRUE(SawError("array_get_2d :: variable Index [3,0] out of range [1,-1]")) << Errors();
}

// One builtin, the argument list to call it with, and the error text expected. The list is given
// as a number because the values must be made inside the test, and several builtins share the same
// list.
struct FatalCase {
  const char* name;
  int shape;  // which argument list to build
  const char* text;
};

TEST_F(ArrayBuiltinTest, FatalTextsOfTheArrayChecks) {
  RValue* empty = NewValue();
  empty->v64 = 0;
  empty->flags = 0;
  empty->kind = VALUE_ARRAY;  // an array value without storage
  auto build = [&](int shape) -> std::vector<RValue*> {
    // Each list gets a new two-element array, so a case that changed its array could not alter the
    // "[1,2]" that later texts contain.
    RValue* a = Numbers({1, 2});
    switch (shape) {
      case 0: return {a, Real(0)};                                  // too few for set
      case 1: return {Real(1), Real(0), Real(0)};                   // not an array, 3 args
      case 2: return {empty, Real(0), Real(0)};                     // no storage, 3 args
      case 3: return {a, Real(-1), Real(0)};                        // negative write
      case 4: return {Real(1), Real(0)};                            // not an array, 2 args
      case 5: return {empty, Real(0)};                              // no storage, 2 args
      case 6: return {a, Real(0)};                                  // 2 args for 2D get
      case 7: return {Real(1), Real(0), Real(0), Real(0)};          // not an array, 4 args
      case 8: return {empty, Real(0), Real(0), Real(0)};            // no storage, 4 args
      case 9: return {a, Real(0), Real(-1), Real(0)};               // negative 2D write
      case 10: return {a, Real(0), a};                              // 3 args for copy
      case 11: return {Real(1), Real(0), a, Real(0), Real(1)};      // copy: dest not an array
      case 12: return {a, Real(0), Real(1), Real(0), Real(1)};      // copy: src not an array
      case 13: return {a};                                          // 1 arg for equals
      case 14: return {Real(1), a};                                 // equals: first not an array
      case 15: return {a, Str("x")};                                // equals: second not an array
      default: return {};
    }
  };
  // The texts are pinned exactly as they are produced. An array value without storage gets the
  // text about the argument count even when the count is right, the pre form reports its argument
  // errors under the name of the plain form, and some names are spelled with a small "2d".
  const FatalCase cases[] = {
      {"array_set", 0, "array_set :: takes 3 arguments"},
      {"array_set", 1, "array_set :: argument 0 is not an array"},
      {"array_set", 2, "array_set :: takes 3 arguments"},
      {"array_set", 3, "array_set :: variable Index [0,-1] out of range [1,2]"},
      {"array_set_pre", 0, "array_set :: takes 3 arguments"},
      {"array_set_pre", 1, "array_set :: argument 0 is not an array"},
      {"array_set_pre", 3, "array_set_pre :: variable Index [0,-1] out of range [1,2]"},
      {"array_set_post", 1, "trying to index a variable which is not an array"},
      {"array_get", 4, "array_get :: argument 0 is not an array"},
      {"array_get", 5, "array_get :: takes 2 arguments"},
      {"array_get_2D", 6, "array_get_2D :: takes 3 arguments"},
      {"array_get_2D", 1, "array_get_2D :: argument 0 is not an array"},
      {"array_get_2D", 2, "array_get_2D :: takes 3 arguments"},
      {"array_set_2D", 1, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D", 7, "array_set_2d :: argument 0 is not an array"},
      {"array_set_2D", 8, "array_set_2d :: takes 4 arguments"},
      {"array_set_2D", 9, "array_set_2d :: variable Index [0,-1] out of range [1,2]"},
      {"array_set_2D_pre", 9, "array_set_2d_pre :: variable Index [0,-1] out of range [1,2]"},
      {"array_set_2D_post", 9, "array_set_2d_post :: variable Index [0,-1] out of range [1,2]"},
      {"array_set_2D_pre", 7, "array_set_2d :: argument 0 is not an array"},
      {"array_copy", 10, "array_copy :: takes 5 arguments"},
      {"array_copy", 11, "array_copy :: argument 0 is not an array"},
      {"array_copy", 12, "array_copy :: argument 2 is not an array"},
      {"array_equals", 13, "array_equals :: takes 2 arguments"},
      {"array_equals", 14, "array_equals :: argument 0 is not an array"},
      {"array_equals", 15, "array_equals :: argument 1 is not an array"},
  };
  for (const FatalCase& c : cases) {
    ClearErrors();
    Call(c.name, build(c.shape));
    EXPECT_TRUE(SawError(c.text)) << c.name << " shape " << c.shape << ": " << Errors();
    // Exactly one fatal error is allowed: once a check has failed, the builtin must return instead
    // of running into the next check.
    EXPECT_EQ(Fatals(), 1) << c.name << " shape " << c.shape;
  }
}

// The copy runs from the last position down to the first and reads elements as earlier steps left
// them. Moving up by one is therefore clean: 30, 20 and 10 each move before being overwritten.
// Moving down by one smears: position 2 takes 40 from position 3, then position 1 takes that 40
// from position 2, and so on down.
TEST_F(ArrayBuiltinTest, CopyOverlapsFollowTheHighestFirstOrder) {
  RValue* up = Numbers({10, 20, 30, 40});
  Call("array_copy", {up, Real(1), up, Real(0), Real(3)});
  EXPECT_EQ(Row0(up), (std::vector<double>{10, 10, 20, 30}));
  RValue* down = Numbers({10, 20, 30, 40});
  Call("array_copy", {down, Real(0), down, Real(1), Real(3)});
  EXPECT_EQ(Row0(down), (std::vector<double>{40, 40, 40, 40}));
}

TEST_F(ArrayBuiltinTest, CopySkipsMissingSourceElementsAndGrowsTheDestination) {
  RValue* src = Numbers({1, 2, 3});
  RValue* dest = Numbers({9});
  RValue* alias = Share(dest);
  // Source positions 1 and 2 hold 2 and 3, and positions 3 to 5 hold nothing. Only the elements
  // found are stored, so the destination grows to four and not to seven, with a zero filling
  // position 1.
  Call("array_copy", {dest, Real(2), src, Real(1), Real(5)});
  EXPECT_EQ(Row0(dest), (std::vector<double>{9, 0, 2, 3}));
  EXPECT_EQ(alias->pArray, dest->pArray);  // written in place
  // Destination positions -3 and -2 are below zero, so both stores are dropped without an error.
  Call("array_copy", {dest, Real(-3), src, Real(0), Real(2)});
  EXPECT_EQ(Row0(dest), (std::vector<double>{9, 0, 2, 3}));
  Call("array_copy", {dest, Real(0), src, Real(0), Real(0)});
  Call("array_copy", {dest, Real(0), src, Real(-5), Real(2)});
  EXPECT_EQ(Row0(dest), (std::vector<double>{9, 0, 2, 3}));
  RValue* shifted = Numbers({9});
  // Source position -1 holds nothing, so destination 0 keeps its 9; source 0 and 1 then land on 1
  // and 2.
  Call("array_copy", {shifted, Real(0), src, Real(-1), Real(3)});
  EXPECT_EQ(Row0(shifted), (std::vector<double>{9, 1, 2}));
  RValue* whole = Numbers({7});
  Call("array_copy", {whole, Real(0), src, Real(0), Real(2147483647)});
  EXPECT_EQ(Row0(whole), (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// Positions are packed indices: a run of them crosses from one row into the next, and a source
// position inside the row table but past its row's end holds nothing.
TEST_F(ArrayBuiltinTest, CopyRunsCrossRowsByPackedIndex) {
  RValue* src = Numbers({1, 2});
  // These three go to row 1, columns 0 to 2, while row 0 keeps its two elements.
  for (int i = 0; i < 3; ++i) RValue_ArraySetElement(src, Real(10.0 * (i + 1)), 32000 + i);
  RValue* dest = Numbers({9});
  // Position 31999 is column 31999 of row 0, far past its end, so destination 0 keeps its 9.
  // Positions 32000 to 32002 follow on as row 1 and supply 10, 20 and 30.
  Call("array_copy", {dest, Real(0), src, Real(31999), Real(4)});
  EXPECT_EQ(Row0(dest), (std::vector<double>{9, 10, 20, 30}));

  RValue* spread = Numbers({});
  // The two stores land on both sides of a row border: 31999 is the last column of row 0, which
  // has to grow to its full 32000, and 32000 is the first column of row 1.
  Call("array_copy", {spread, Real(31999), src, Real(0), Real(2)});
  ASSERT_EQ(spread->pArray->rowCount, 2);
  ASSERT_EQ(RowLength(spread, 0), 32000);
  EXPECT_EQ(Element(spread, 0, 31998), 0);
  EXPECT_EQ(Element(spread, 0, 31999), 1);
  ASSERT_EQ(RowLength(spread, 1), 1);
  EXPECT_EQ(Element(spread, 1, 0), 2);
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// A source of many rows, nearly all empty, copied with the whole index range as its length: the
// copy steps over the empty stretches instead of visiting every position in them.
TEST_F(ArrayBuiltinTest, CopyOfTheWholeRangeStepsOverSparseRows) {
  // The last element's position is 67000 * 32000 + 2 = 2144000002, which still fits a signed
  // 32-bit index; its limit is 2147483647.
  constexpr int kFarRow = 67000;
  // Builds a new source for each case, because the copy into itself changes it. Only rows 0, 3 and
  // 67000 get elements; the last of them gets two zeros in front of its 7.
  auto sparse = [&] {
    RValue* a = Numbers({1, 2});
    RValue_ArraySetElement(a, Real(5), 3 * 32000);
    RValue_ArraySetElement(a, Real(7), kFarRow * 32000 + 2);
    return a;
  };
  struct Row {
    int row;
    std::vector<double> items;
  };
  struct Case {
    const char* name;
    bool intoItself;
    std::vector<Row> expected;
  };
  const Case cases[] = {
      {"into another array", false, {{0, {1, 2}}, {1, {}}, {3, {5}}, {kFarRow - 1, {}}, {kFarRow, {0, 0, 7}}}},
      // Highest first: each row's block moves up by one, unchanged.
      {"one place up within itself", true, {{0, {1, 1, 2}}, {1, {}}, {3, {5, 5}}, {kFarRow, {0, 0, 0, 7}}}},
  };
  for (const Case& c : cases) {
    RValue* src = sparse();
    RValue* dest = c.intoItself ? src : Numbers({});
    const auto start = std::chrono::steady_clock::now();
    Call("array_copy", {dest, Real(c.intoItself ? 1 : 0), src, Real(0), Real(2147483647)});
    // The length covers about 2.1 billion positions, so the time limit is what notices a copy that
    // visits them one by one. A steady clock is used so that changes to the system time cannot
    // disturb it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.name;
    ASSERT_EQ(dest->pArray->rowCount, kFarRow + 1) << c.name;
    for (const Row& row : c.expected) {
      ASSERT_EQ(RowLength(dest, row.row), static_cast<int>(row.items.size())) << c.name << " row " << row.row;
      for (size_t i = 0; i < row.items.size(); ++i)
        EXPECT_EQ(Element(dest, row.row, static_cast<int>(i)), row.items[i]) << c.name << " row " << row.row;
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// array_copy against the plain loop it shortcuts: k from length - 1 down to 0, a copy of the
// source element at src + k (when there is one) stored at dest + k, reading the source as the
// earlier stores left it. Random rows (some empty, some full), positions around row boundaries
// and below zero, into another array or into the source itself.
TEST_F(ArrayBuiltinTest, CopyMatchesTheElementByElementLoop) {
  using Rows = std::vector<std::vector<double>>;
  // Reads one element of the model. It returns false when the position is out of the index range,
  // past the last row or past the end of its row; the caller then stores nothing. Positions are
  // 64-bit so that a sum of index and offset cannot overflow.
  auto read = [](const Rows& rows, int64_t p, double* out) {
    if (p < 0 || p > INT32_MAX) return false;
    const int64_t r = p / 32000, c = p % 32000;
    if (r >= static_cast<int64_t>(rows.size()) || c >= static_cast<int64_t>(rows[r].size())) return false;
    *out = rows[r][c];
    return true;
  };
  // Stores into the model as the builtin does: it adds missing rows as empty ones, pads a short
  // row with zeros, and ignores positions outside the index range.
  auto write = [](Rows& rows, int64_t p, double v) {
    if (p < 0 || p > INT32_MAX) return;
    const size_t r = static_cast<size_t>(p / 32000), c = static_cast<size_t>(p % 32000);
    if (r >= rows.size()) rows.resize(r + 1);
    if (c >= rows[r].size()) rows[r].resize(c + 1, 0.0);
    rows[r][c] = v;
  };
  // Builds the runtime array for a set of model rows. The rows are created first, because storing
  // elements alone would never make an empty row at the end.
  auto make = [&](const Rows& rows) {
    RValue* v = Numbers({});
    CountedArray_GrowRows(v->pArray, static_cast<int32_t>(rows.size()));
    RValue item;
    item.flags = 0;
    item.kind = VALUE_REAL;
    for (size_t r = 0; r < rows.size(); ++r) {
      // Columns are stored from last to first, so the first store brings the row to its full
      // length and the others only fill it in.
      for (size_t c = rows[r].size(); c-- > 0;) {
        item.val = rows[r][c];
        RValue_ArraySetElement(v, &item, static_cast<int32_t>(r * 32000 + c));
      }
    }
    return v;
  };
  // Reads the storage back with its empty rows included, so comparing two results also compares
  // the number of rows and each row's length.
  auto contents = [](const RValue* v) {
    Rows rows(static_cast<size_t>(v->pArray->rowCount));
    for (size_t r = 0; r < rows.size(); ++r)
      for (int c = 0; c < v->pArray->rows[r].length; ++c) rows[r].push_back(v->pArray->rows[r].items[c].val);
    return rows;
  };
  // The fixed seed makes a failing round repeatable with the same standard library; the numbers a
  // distribution draws may differ between libraries.
  std::mt19937 random(1234);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  auto position = [&] {
    // Positions gather within six of a row border, for example 31997 in row 0 or 32003 in row 1.
    // Zero is listed twice so that it comes up more often, and -32000 puts the start of a run well
    // below the array.
    const int near[] = {0, 0, 32000, 64000, -32000};
    return near[pick(0, 4)] + pick(-6, 6);
  };
  for (int round = 0; round < 400; ++round) {
    Rows src(static_cast<size_t>(pick(0, 3)));
    for (auto& row : src) {
      // About one row in eight is completely full, so that runs continue into the next row.
      // Elements are 1 to 99, which keeps them apart from the zeros used as padding and the -1 in
      // the destination.
      const int length = pick(0, 7) == 0 ? 32000 : pick(0, 6);
      for (int c = 0; c < length; ++c) row.push_back(pick(1, 99));
    }
    const bool intoItself = pick(0, 2) == 0;
    Rows dest = intoItself ? src : Rows{std::vector<double>(static_cast<size_t>(pick(0, 4)), -1.0)};
    const int destIndex = position(), srcIndex = position();
    // Lengths are either the whole index range, about one full row, or a small number that may be
    // zero or negative.
    const int length = pick(0, 9) == 0 ? INT32_MAX : (pick(0, 3) == 0 ? 32000 + pick(-8, 8) : pick(-2, 12));

    // Both runtime arrays are built before the model loop runs, since that loop changes the rows
    // they are built from.
    RValue* s = make(src);
    RValue* d = intoItself ? s : make(dest);
    // When the array is copied into itself the model reads and writes the same rows, so later
    // steps see what earlier ones stored.
    Rows& written = intoItself ? src : dest;
    // A source holds at most three rows: no k past this bound reaches one of its elements.
    for (int64_t k = std::min<int64_t>(length - 1, 4 * 32000 + 64); k >= 0; --k) {
      // The bound is large enough: a source index is at least -32006 and the last possible element
      // sits at 95999, so 128005 is the highest offset that can reach one, below the bound's
      // 128064.
      double v;
      if (read(src, srcIndex + k, &v)) write(written, destIndex + k, v);
    }
    Call("array_copy", {d, Real(destIndex), s, Real(srcIndex), Real(length)});
    const std::string where = "dest " + std::to_string(destIndex) + " src " + std::to_string(srcIndex) + " length " +
                              std::to_string(length) + (intoItself ? " into itself" : "");
    ASSERT_EQ(contents(d), written) << where;
    if (!intoItself) {
      // A separate source must come out unchanged. For a copy into itself the comparison above has
      // already covered it.
      ASSERT_EQ(contents(s), src) << where;
    }
  }
  EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_F(ArrayBuiltinTest, EqualsUsesTheEpsilonAndIdentityForNestedArrays) {
  // In doubles 0.1 + 0.2 is slightly more than 0.3, so an exact comparison would call these two
  // arrays different.
  RValue* a = Numbers({0.1 + 0.2, 1});
  RValue* b = Numbers({0.3, 1});
  RValue* r = Call("array_equals", {a, b});
  EXPECT_EQ(r->kind, VALUE_BOOL);
  EXPECT_EQ(r->val, 1.0);
  EXPECT_EQ(Call("array_equals", {a, Numbers({0.3})})->val, 0.0);
  EXPECT_EQ(Call("array_equals", {a, Numbers({0.3, 1.1})})->val, 0.0);
  RValue* inner1 = Numbers({1});
  RValue* inner2 = Numbers({1});
  // Inner arrays are equal only when they are the same record. Two separate arrays with the same
  // contents do not match, while the same one on both sides does.
  EXPECT_EQ(Call("array_equals", {Array({inner1}), Array({inner2})})->val, 0.0);
  EXPECT_EQ(Call("array_equals", {Array({inner1}), Array({inner1})})->val, 1.0);
  double saved = Math_Epsilon;
  // The difference of 0.4 now falls within the tolerance. Math_Epsilon is global, so the old value
  // has to be put back for later tests.
  Math_Epsilon = 0.5;
  EXPECT_EQ(Call("array_equals", {Numbers({1}), Numbers({1.4})})->val, 1.0);
  Math_Epsilon = saved;
}

TEST_F(ArrayBuiltinTest, ArrayLiteralWithZeroToFiveArguments) {
  RValue* none = Call("@@NewXYLArray@@", {});
  EXPECT_EQ(none->kind, VALUE_ARRAY);
  EXPECT_EQ(CallReal("array_length_1d", {none}), 0);
  EXPECT_EQ(CallReal("is_array", {none}), 1);
  for (int n = 1; n <= 5; ++n) {
    std::vector<RValue*> args;
    for (int i = 0; i < n; ++i) args.push_back(Real(i * 10));
    RValue* a = Call("@@NewXYLArray@@", args);
    ASSERT_EQ(CallReal("array_length_1d", {a}), n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(Element(a, 0, i), i * 10);
  }
  RValue* mixed = Call("@@NewXYLArray@@", {Real(1), Str("a"), Real(2.5)});
  ASSERT_EQ(RowLength(mixed, 0), 3);
  EXPECT_EQ(Element(mixed, 0, 0), 1);
  EXPECT_STREQ(RValue_GetText(&mixed->pArray->rows[0].items[1]), "a");
  EXPECT_EQ(Element(mixed, 0, 2), 2.5);
  // The array's owner field must point at the result value itself.
  EXPECT_EQ(mixed->pArray->owner, mixed);
  BuiltinFunctionEntry* row = nullptr;
  Code_Function_GetEntry(IndexOf("@@NewXYLArray@@"), &row, nullptr, nullptr);
  ASSERT_NE(row, nullptr);
  // The registered argument count is 0, although the calls above pass up to five values and all of
  // them arrive.
  EXPECT_EQ(row->argCount, 0);
}

TEST_F(ArrayBuiltinTest, DirectPathsMatchTheRegisteredRows) {
  RValue* a = Numbers({1, 2});
  RValue* result = NewValue();
  Native_array_get(result, a, 1);
  EXPECT_EQ(result->val, 2);
  Native_array_get(result, Real(3), 0);
  // Unlike the registered array_get, the direct read of a value that is no array gives undefined
  // and reports nothing. The direct store further down does report it.
  EXPECT_EQ(result->kind, VALUE_UNDEFINED);
  EXPECT_TRUE(Errors().empty());
  // Position 3 grows the row to four, which is why the texts below end in "[1,4]".
  Native_array_set(a, 3, Real(4));
  EXPECT_EQ(Row0(a), (std::vector<double>{1, 2, 0, 4}));
  Native_array_get(result, a, 9);
  EXPECT_TRUE(SawError("array_get :: Index [0,9] out of range [1,4]")) << Errors();
  ClearErrors();
  Native_array_set(Real(1), 0, Real(4));
  EXPECT_TRUE(SawError("array_set :: argument 0 is not an array")) << Errors();
  ClearErrors();
  Native_array_set(a, -1, Real(4));
  EXPECT_TRUE(SawError("array_set :: variable Index [0,-1] out of range [1,4]")) << Errors();
}

TEST_F(ArrayBuiltinTest, InitFromArrayCountsOnlyArrays) {
  RValue* a = Numbers({1});
  RValue* copy = NewValue();
  RValue_InitFromArray(copy, a);
  EXPECT_EQ(copy->pArray, a->pArray);
  // The copy shares the record and adds one to its count, 1 becoming 2. Given anything but an
  // array, the result is left unset.
  EXPECT_EQ(a->pArray->refCount, 2);
  RValue* other = NewValue();
  RValue_InitFromArray(other, Real(1));
  EXPECT_EQ(other->kind, VALUE_UNSET);
}

}  // namespace function_array_test

namespace function_array_test {

using ArrayLiteralCollectorTest = GCFixture;

// The literal's element stores go into its new array: an object element is no reference from the
// write target of the code that called it, so the collector does not remember one.
TEST_F(ArrayLiteralCollectorTest, ElementStoresSeeNoWriteTarget) {
  TBObjectBase* old = TBObjectBase_Alloc(0, VALUE_UNDEFINED, false);
  // The generation is set by hand, so that the object counts as old without going through any
  // collections.
  old->generation = 2;
  TBObjectBase* young = NewObject();
  RValue element;
  RValue_InitUnset(&element);
  RValue_SetObject(&element, young);
  // Plays the part of calling code that is in the middle of writing into `old` when the literal is
  // built.
  GC_PushWriteTarget(old);
  RValue literal;
  RValue_InitUnset(&literal);
  F_NewXYLArray(&literal, nullptr, nullptr, 1, &element);
  ASSERT_EQ(RValue_Kind(&literal), VALUE_ARRAY);
  EXPECT_EQ(literal.pArray->rows[0].items[0].pObject, young);
  EXPECT_FALSE(Remembered(0, young));
  EXPECT_FALSE(Remembered(1, old));
  // The caller's write target is back.
  EXPECT_EQ(GC_WriteTargetDepth(), 1);
  EXPECT_EQ(GC_CurrentWriteTarget(), old);

  // Without the bracket the same store is taken for one into the write target.
  const ArrayLiteralWriteTargetFn push = ArrayLiteral_PushNoWriteTarget;
  const ArrayLiteralWriteTargetFn pop = ArrayLiteral_PopWriteTarget;
  // The hooks are global function pointers; empty ones leave `old` as the write target during the
  // store. This shows that the checks above pass because of the hooks and not because nothing is
  // ever remembered. They must be put back before the test ends.
  ArrayLiteral_PushNoWriteTarget = [] {};
  ArrayLiteral_PopWriteTarget = [] {};
  RValue unbracketed;
  RValue_InitUnset(&unbracketed);
  F_NewXYLArray(&unbracketed, nullptr, nullptr, 1, &element);
  ArrayLiteral_PushNoWriteTarget = push;
  ArrayLiteral_PopWriteTarget = pop;
  EXPECT_TRUE(Remembered(1, old));
  GC_PopWriteTarget();
  RValue_Free(&unbracketed);
  RValue_Free(&literal);
  RValue_Free(&element);
}

}  // namespace function_array_test

namespace function_array_test {

using ArraySharedStoreCollectorTest = GCFixture;

// The in-place stores write into the array every holder shares; the holder that matters here is
// an older object, not the write target, and a young collection must keep what they put there.
TEST_F(ArraySharedStoreCollectorTest, WhatAnInPlaceStorePutsIntoAnOlderObjectsArraySurvives) {
  // Selects which function performs the store, since each takes its arguments in a different
  // layout.
  enum class Writer { kSet, kSetPre, kSetPost, kSet2D, kCopy, kNative };
  const struct {
    const char* name;
    Writer writer;
  } stores[] = {{"array_set", Writer::kSet},   {"array_set_pre", Writer::kSetPre}, {"array_set_post", Writer::kSetPost},
                {"array_set_2D", Writer::kSet2D}, {"array_copy", Writer::kCopy}, {"Native_array_set", Writer::kNative}};
  // Every store runs in all four combinations of holder and nesting. The trace names the
  // combination, because a failure inside the loops would otherwise not show it.
  for (const auto& store : stores) {
    for (const bool global : {false, true}) {
      for (const bool nested : {false, true}) {
        SCOPED_TRACE(std::string(store.name) + (global ? " into the global instance's array" : "") +
                     (nested ? " (inside an array literal)" : ""));
        // The holder grows old before the store: a plain object that a world root holds, or the
        // global instance, which nothing but its own remembered sets keep.
        TBObjectBase* root = NewObject();
        // Replaces the root of the previous round, so that round's objects are no longer held
        // through it.
        rootObjects_.assign(1, root);
        TBObjectBase* holder = NewObject();
        if (global) {
          Variable_Global_SetInstance(holder, 0);
          GC_Start(holder);
        } else {
          Store(root, 1, holder);
        }
        {
          // The holder is the write target only while its array is created. The scope ends here,
          // so the store under test later runs without it, and the array's first element is a
          // plain number that needs no remembering.
          GC_WriteTargetScope scope(holder);
          RValue zero;
          RValue_InitUnset(&zero);
          RValue_SetReal(&zero, 0);
          RValue_SetIndexed(holder->GetOrCreateVarDirect(2), &zero, 0);
        }
        // Two full collections age the holder, to generation 2 as a plain object and to 3 as the
        // global instance. The test is only meaningful if it is older than the object stored next,
        // so both facts are asserted.
        GC_CollectGeneration(3, 1, true);
        GC_CollectGeneration(3, 2, true);
        ASSERT_TRUE(Alive(holder));
        ASSERT_EQ(holder->generation, global ? 3 : 2);

        TBObjectBase* young = NewObject();
        RValue value;
        RValue_InitUnset(&value);
        RValue_SetObject(&value, young);
        // In the nested form the new object sits in a one-element array, and that array is what
        // gets stored. The collector then has to follow two arrays to find the object.
        if (nested) {
          RValue literal;
          RValue_InitUnset(&literal);
          F_NewXYLArray(&literal, nullptr, nullptr, 1, &value);
          RValue_Assign(&value, &literal);
          RValue_Free(&literal);
        }
        RValue args[5];
        for (RValue& a : args) RValue_InitUnset(&a);
        RValue result;
        RValue_InitUnset(&result);
        // The call's array argument is a copy of the holder's: the same storage.
        RValue_Assign(&args[0], holder->FindVar(2));
        switch (store.writer) {
          case Writer::kSet:
          case Writer::kSetPre:
          case Writer::kSetPost:
            RValue_SetReal(&args[1], 0);
            RValue_Assign(&args[2], &value);
            if (store.writer == Writer::kSet) F_array_set(&result, nullptr, nullptr, 3, args);
            if (store.writer == Writer::kSetPre) F_array_set_pre(&result, nullptr, nullptr, 3, args);
            if (store.writer == Writer::kSetPost) F_array_set_post(&result, nullptr, nullptr, 3, args);
            break;
          case Writer::kSet2D:
            RValue_SetReal(&args[1], 0);
            RValue_SetReal(&args[2], 0);
            RValue_Assign(&args[3], &value);
            F_array_set_2D(&result, nullptr, nullptr, 4, args);
            break;
          case Writer::kCopy:
            RValue_SetReal(&args[1], 0);
            // Builds a one-element source array in the argument itself, from which the copy moves
            // the value to position 0.
            RValue_SetIndexed(&args[2], &value, 0);
            RValue_SetReal(&args[3], 0);
            RValue_SetReal(&args[4], 1);
            F_array_copy(&result, nullptr, nullptr, 5, args);
            break;
          case Writer::kNative:
            Native_array_set(&args[0], 0, &value);
            break;
        }
        // Every other value that refers to the new object is released first, so from here on only
        // the holder's array can keep it alive.
        for (RValue& a : args) RValue_Free(&a);
        RValue_Free(&result);
        RValue_Free(&value);

        // Every collection younger than the holder keeps it.
        for (int32_t generation = 0; generation < 3; ++generation) {
          GC_CollectGeneration(generation, 3 + generation, true);
          EXPECT_TRUE(Alive(young)) << "after a collection of generation " << generation;
          // The element is looked up again through the holder after each collection, one level
          // deeper when it was stored inside a literal.
          const RValue* element = &holder->FindVar(2)->pArray->rows[0].items[0];
          if (nested) element = &element->pArray->rows[0].items[0];
          EXPECT_EQ(element->pObject, young);
        }
        // Once nothing holds it, the oldest collection still takes it.
        RValue_SetUndefined(holder->FindVar(2));
        GC_CollectGeneration(3, 6, true);
        EXPECT_FALSE(Alive(young));
        // Takes the global instance away again before the next round makes a new holder.
        if (global) Variable_Global_SetInstance(nullptr, 0);
      }
    }
  }
}

// A copy inside one array that grows it moves the row while elements of it are being copied;
// with the collector on, the store must not touch the element's old place afterwards.
TEST_F(ArraySharedStoreCollectorTest, CopyWithinOneArrayThatGrowsItReadsNoMovedElement) {
  RValue items[4];
  for (int i = 0; i < 4; ++i) {
    RValue_InitUnset(&items[i]);
    RValue_SetReal(&items[i], 10.0 * (i + 1));
  }
  RValue args[5];
  for (RValue& a : args) RValue_InitUnset(&a);
  F_NewXYLArray(&args[0], nullptr, nullptr, 4, items);
  // Both array arguments share one record, so the source and the destination are the same array.
  RValue_Assign(&args[2], &args[0]);
  // The copy begins with the highest element, so its first store goes to position 103 and the row
  // grows at once from 4 to 104, while three elements are still to be read.
  RValue_SetReal(&args[1], 100);
  RValue_SetReal(&args[3], 0);
  RValue_SetReal(&args[4], 4);
  RValue result;
  RValue_InitUnset(&result);
  F_array_copy(&result, nullptr, nullptr, 5, args);
  // The row is looked up only after the copy, because growing it may have moved its elements.
  const ArrayRow& row = args[0].pArray->rows[0];
  ASSERT_EQ(row.length, 104);
  for (int i = 0; i < 4; ++i) {
    // The originals at 0 to 3 must be intact and their copies must stand at 100 to 103.
    EXPECT_EQ(row.items[i].val, 10.0 * (i + 1));
    EXPECT_EQ(row.items[100 + i].val, 10.0 * (i + 1));
  }
  for (RValue& a : args) RValue_Free(&a);
  for (RValue& v : items) RValue_Free(&v);
  RValue_Free(&result);
}

}  // namespace function_array_test
