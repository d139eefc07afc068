// Values in game code: the runtime's operators, its comparison within the epsilon, truth above 0.5,
// ownership without any release written by the caller, and two-index reads outside an array.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "game/framework/Value.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "testkit/ErrorCapture.h"

namespace xyl {
namespace {

std::string Text(const Value& v) { return v.text() != nullptr ? v.text() : "<no text>"; }

TEST(ValueTest, NumbersUseTheRuntimeOperators) {
  EXPECT_EQ((Value(7) + 5).real(), 12);
  EXPECT_EQ((Value(7) - 5).real(), 2);
  EXPECT_EQ((Value(7) * 5).real(), 35);
  EXPECT_EQ((Value(7) / 2).real(), 3.5);
  EXPECT_EQ((Value(7) % 5).real(), 2);
  EXPECT_EQ((-Value(7)).real(), -7);
  Value v = 1;
  v += 2;
  v *= 4;
  v -= 1;
  v /= 2;
  EXPECT_EQ(v.real(), 5.5);
  ++v;
  --v;
  --v;
  EXPECT_EQ(v.real(), 4.5);
}

// x++ in game code is the runtime's increment: a text becomes the number one past it, and the
// integer kinds stay integers.
TEST(ValueTest, IncrementIsTheRuntimesIncrementForEveryKind) {
  ErrorCapture errors;
  Value text = "4";
  ++text;
  EXPECT_TRUE(text.is_number());
  EXPECT_EQ(text.real(), 5);
  RValue raw;
  raw.v64 = 0;
  raw.flags = 0;
  raw.kind = VALUE_INT32;
  raw.v32 = 7;
  Value small = Value::Adopt(raw);
  ++small;
  EXPECT_EQ(small.kind(), VALUE_INT32);
  EXPECT_EQ(small.raw()->v32, 8);
  raw.v64 = INT64_C(1) << 40;
  raw.kind = VALUE_INT64;
  Value wide = Value::Adopt(raw);
  ++wide;
  EXPECT_EQ(wide.kind(), VALUE_INT64);
  EXPECT_EQ(wide.raw()->v64, (INT64_C(1) << 40) + 1);
  Value flag = true;
  ++flag;
  EXPECT_EQ(flag.kind(), VALUE_BOOL);
  EXPECT_EQ(flag.raw()->val, 2);
  EXPECT_TRUE(errors.Dialogs().empty());
  Value none;
  ++none;
  EXPECT_FALSE(errors.Dialogs().empty()) << "undefined cannot be incremented";
  EXPECT_TRUE(none.is_undefined());
}

TEST(ValueTest, TextsJoinWithPlus) {
  Value joined = "MB" + Value("27");
  EXPECT_EQ(Text(joined), "MB27");
  Value grown = "a";
  grown += "b";
  EXPECT_EQ(Text(grown), "ab");
}

TEST(ValueTest, EqualityIsWithinTheEpsilon) {
  struct Case {
    double a, b;
    bool equal;
  };
  const Case cases[] = {
      {0.1 + 0.2, 0.3, true}, {1, 1.000009, true}, {1, 0.99999, true}, {1, 1.00002, false}, {1, 1.0001, false}, {-4, -4, true}, {0, -0.0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value(c.a) == Value(c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(Value(c.a) != Value(c.b), !c.equal) << c.a << " " << c.b;
  }
  EXPECT_TRUE(Value(1) < Value(2));
  EXPECT_FALSE(Value(1) < Value(1.000001));
  EXPECT_TRUE(Value(1) <= Value(1.000001));
  EXPECT_TRUE(Value(3) > 2);
  EXPECT_TRUE(Value(3) >= 3);
}

TEST(ValueTest, TextsCompareByBytesAndAgainstNumbersAsNumbers) {
  ErrorCapture errors;
  EXPECT_TRUE(Value("abc") == Value("abc"));
  EXPECT_FALSE(Value("abc") == Value("abd"));
  EXPECT_TRUE(Value("5") == 5);
  EXPECT_FALSE(Value("five") == 5);
  EXPECT_TRUE(Value("five") != 5);
  EXPECT_TRUE(errors.ExitCodes().empty()) << "a text that is no number is only unequal";
}

TEST(ValueTest, TruthIsAboveOneHalf) {
  EXPECT_FALSE(static_cast<bool>(Value(0.5)));
  EXPECT_TRUE(static_cast<bool>(Value(0.500001)));
  EXPECT_FALSE(static_cast<bool>(Value(-1)));
  EXPECT_TRUE(static_cast<bool>(Value(true)));
  EXPECT_FALSE(static_cast<bool>(Value(false)));
  EXPECT_FALSE(static_cast<bool>(Value()));
  EXPECT_TRUE(!Value(0));
}

TEST(ValueTest, RepeatCountsTruncateAndHoldAtTheRangeEnd) {
  const struct {
    double n;
    int64_t count;
  } cases[] = {{3.7, 3}, {1, 1}, {0.9, 0}, {0, 0}, {-5, 0}, {std::nan(""), 0}, {1e300, INT64_MAX},
               {HUGE_VAL, INT64_MAX}};
  for (const auto& c : cases) EXPECT_EQ(repeat_count(Value(c.n)), c.count) << c.n;
}

TEST(ValueTest, UndefinedIsTheDefaultAndComparesWithItself) {
  Value v;
  EXPECT_TRUE(v.is_undefined());
  EXPECT_TRUE(v == Value::Undefined());
  EXPECT_FALSE(v == 0);
}

TEST(ValueTest, CopiesShareOneTextRecordAndReleaseItThemselves) {
  Value a = "shared";
  const CountedString* record = a.raw()->pString;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->refCount, 1);
  {
    Value b = a;
    Value c;
    c = b;
    EXPECT_EQ(record->refCount, 3);
    Value d = std::move(c);
    EXPECT_EQ(record->refCount, 3);
    EXPECT_TRUE(c.is_undefined());
  }
  EXPECT_EQ(record->refCount, 1);
  a = 4;
  EXPECT_EQ(a.real(), 4);
}

// A read outside the array reports through the runtime which index was out, and gives undefined;
// a negative column is reported as the second index's, not as a row.
TEST(ValueTest, TwoIndexReadsOutsideTheArrayReportTheIndexThatIsOut) {
  Value a;
  {
    ErrorCapture errors;
    a.set_at(0, 1, Value(7));
    EXPECT_EQ(a.at(0, 1).real(), 7);
    ASSERT_TRUE(errors.Dialogs().empty());
  }
  struct Case {
    int32_t row, column;
    const char* report;
  };
  const Case cases[] = {{0, -1, "second index out of bounds"},
                        {0, 5, "second index out of bounds request 0,5"},
                        {0, ARRAY_INDEX_STRIDE, "second index out of bounds"},
                        {-1, 0, "first index out of bounds"},
                        {3, 0, "first index out of bounds request 3"},
                        {70000, 0, "first index out of bounds request 70000"},
                        {INT32_MAX, ARRAY_INDEX_STRIDE - 1, "first index out of bounds request 2147483647"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    ErrorCapture errors;  // one report each: the first error ends the game
    EXPECT_TRUE(a.at(c.row, c.column).is_undefined());
    ASSERT_EQ(errors.Dialogs().size(), 1u);
    EXPECT_NE(errors.Dialogs().back().text.find(c.report), std::string::npos) << errors.Dialogs().back().text;
  }
}

// A row too far out for a packed index stores nothing, instead of landing on another element.
TEST(ValueTest, TwoIndexWritesPastEveryRowStoreNothing) {
  const int32_t rows[] = {67109, 134218, INT32_MAX};
  for (int32_t row : rows) {
    SCOPED_TRACE(row);
    Value a;
    a.set_at(0, 0, Value(1));
    a.set_at(row, 8704, Value(7));
    const CountedArray* array = a.raw()->pArray;
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->rowCount, 1);
    EXPECT_EQ(array->rows[0].length, 1);
  }
}

// A value that takes over an array from another place (a built-in's result, a moved value) is a
// holder like any other, as when the script language copies a value and releases the source: the
// array's owner is not left at the address it was taken from.
TEST(ValueTest, ArraysTakenOverFromAnotherPlaceKeepTheCopyRules) {
  ErrorCapture errors;
  {
    SCOPED_TRACE("an array a built-in made, then shared: a[0] = 5 is seen through b, as a = array_create(3); b = a");
    RValue made;
    made.v64 = 0;
    made.flags = 0;
    made.kind = VALUE_UNDEFINED;
    RValue_SetNewArray(&made);
    Value a = Value::Adopt(made);
    Value b = a;
    a.set_at(0, Value(5));
    EXPECT_EQ(b.at(0).real(), 5);
    EXPECT_EQ(a.raw()->pArray, b.raw()->pArray);
  }
  {
    SCOPED_TRACE("a moved-from value given a shared array later writes its own copy");
    Value made;
    made.set_at(0, Value(1));
    Value kept = std::move(made);
    Value other = kept;
    made = other;
    made.set_at(0, Value(7));
    EXPECT_EQ(kept.at(0).real(), 1);
    EXPECT_EQ(other.at(0).real(), 1);
    EXPECT_EQ(made.at(0).real(), 7);
  }
  {
    SCOPED_TRACE("the same through a move assignment");
    Value made;
    made.set_at(0, Value(1));
    Value kept;
    kept = std::move(made);
    Value other = kept;
    made = other;
    made.set_at(0, Value(7));
    EXPECT_EQ(kept.at(0).real(), 1);
    EXPECT_EQ(other.at(0).real(), 1);
  }
  EXPECT_TRUE(errors.Dialogs().empty()) << errors.Dialogs().front().text;
}

}  // namespace
}  // namespace xyl
