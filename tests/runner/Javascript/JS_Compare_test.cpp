// The comparisons as one table against the rules: abstract equality, strict equality and the
// relational comparison (with the four operators built from it), then the value tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_compare_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using ::testing::HasSubstr;

using JSCompareTest = JSTest;

// A value of the table: numbers, texts and the other kinds by a short name.
struct V {
  const char* name;
};

// Builds the RValues that the tables name. Texts are held by the Values object that made them, so
// it has to outlive the RValues taken from it; the tests declare it before their loops.
class Values {
 public:
  // Fixed names are matched first, then quoted texts, then plain numbers. A misspelt name ends in
  // std::stod, which throws std::invalid_argument.
  RValue Make(const std::string& name) {
    if (name == "undefined") return jstest::Undefined();
    if (name == "null") return jstest::Null();
    if (name == "true") return jstest::Bool(true);
    if (name == "false") return jstest::Bool(false);
    if (name == "NaN") return Num(std::nan(""));
    if (name == "+0") return Num(0.0);
    if (name == "-0") return Num(-0.0);
    if (name == "Infinity") return Num(HUGE_VAL);
    if (name == "-Infinity") return Num(-HUGE_VAL);
    if (name == "i32:5") return jstest::Int32(5);
    if (name == "i64:5") return jstest::Int64(5);
    if (name[0] == '\'') {
      Held* h = new Held();
      held_.emplace_back(h);
      // Drops the first and last character: "'ab'" has size 4, so substr(1, 2) gives ab, and "''"
      // gives the empty text.
      RValue_SetString(&h->v, name.substr(1, name.size() - 2).c_str());
      return h->v;
    }
    return Num(std::stod(name));
  }

 private:
  std::vector<std::unique_ptr<Held>> held_;
};

// Each row runs through both equalities, because the model's answers part from the usual ones:
// true === 1 holds here, and an Int32 5 is strictly equal to the real 5 yet not abstractly equal,
// even to another Int32 5.
TEST_F(JSCompareTest, EqualityTable) {
  struct Case {
    const char* x;
    const char* y;
    bool abstract;
    bool strict;
  };
  const Case cases[] = {
      {"null", "undefined", true, false},  {"undefined", "null", true, false},
      {"null", "0", false, false},         {"undefined", "false", false, false},
      {"'1'", "1", true, false},           {"1", "'1'", true, false},
      {"true", "1", true, true},           {"1", "true", true, true},
      {"'1'", "true", true, false},        {"NaN", "NaN", false, false},
      {"+0", "-0", true, true},            {"'a'", "'a'", true, true},
      {"'a'", "'b'", false, false},        {"i32:5", "5", false, true},
      {"5", "i32:5", false, true},         {"i32:5", "i32:5", false, true},
      {"i64:5", "i32:5", false, true},     {"'5'", "i32:5", false, false},
      {"undefined", "undefined", true, true}, {"'x'", "NaN", false, false},
      {"false", "'0'", true, false},       {"'' ", "0", false, false},
  };
  Values values;
  for (const Case& c : cases) {
    RValue x = values.Make(c.x);
    RValue y = values.Make(c.y);
    Held result;
    ASSERT_EQ(JS_AbstractEquals(&result.v, &x, &y), JS_DONE) << c.x << " == " << c.y;
    // The answer comes back as a real, 1.0 or 0.0, and is read only once the status was JS_DONE,
    // hence the ASSERT before it.
    EXPECT_EQ(result.v.val, c.abstract ? 1.0 : 0.0) << c.x << " == " << c.y;
    EXPECT_EQ(JS_StrictEquals(&x, &y), c.strict) << c.x << " === " << c.y;
  }
}

TEST_F(JSCompareTest, RelationalTable) {
  struct Case {
    const char* x;
    const char* y;
    // Results of <, >, <=, >= ('-' when the comparison has no answer: all four false).
    const char* expected;
  };
  // Two texts compare as texts and a mixed pair as numbers: '10' against 9 is 10 > 9, while '10'
  // against '9' is decided by '1' < '9'. null counts as 0 and undefined as NaN. In the last row
  // UTF-16 units would give the opposite order, since U+10000 starts with the unit 0xD800, below
  // 0xFFFF.
  const Case cases[] = {
      {"'a'", "'b'", "TFTF"},   {"'ab'", "'abc'", "TFTF"}, {"'abc'", "'ab'", "FTFT"},
      {"'ab'", "'ab'", "FFTT"}, {"1", "NaN", "FFFF"},      {"NaN", "1", "FFFF"},
      {"1", "2", "TFTF"},       {"+0", "-0", "FFTT"},      {"-Infinity", "1", "TFTF"},
      {"Infinity", "1", "FTFT"}, {"'10'", "9", "FTFT"},    {"'10'", "'9'", "TFTF"},
      {"null", "1", "TFTF"},    {"undefined", "1", "FFFF"}, {"true", "2", "TFTF"},
      {"'\xEF\xBF\xBF'", "'\xF0\x90\x80\x80'", "TFTF"},  // by code point: U+FFFF < U+10000
  };
  Values values;
  for (const Case& c : cases) {
    RValue x = values.Make(c.x);
    RValue y = values.Make(c.y);
    // The interpreter's operators, built as the model says.
    auto holds = [&](const RValue& a, const RValue& b, bool leftFirst, double wanted) {
      Held r;
      EXPECT_EQ(JS_Compare(&r.v, &a, &b, leftFirst), JS_DONE);
      // Without an answer the kind is not VALUE_REAL, so this is false whether 1.0 or 0.0 is
      // wanted; that gives FFFF for 1 and NaN.
      return r.Kind() == VALUE_REAL && r.v.val == wanted;
    };
    std::string got;
    got += holds(x, y, true, 1.0) ? 'T' : 'F';   // x < y
    // x > y is asked as y < x. The operands are swapped, so leftFirst is false to keep x the
    // operand converted first.
    got += holds(y, x, false, 1.0) ? 'T' : 'F';  // x > y
    // x <= y holds when y < x answers false, not when it has no answer. For 1 and 2, y < x gives
    // 0.0, so > is F and <= is T; x < y gives 1.0, so < is T and >= is F.
    got += holds(y, x, false, 0.0) ? 'T' : 'F';  // x <= y
    got += holds(x, y, true, 0.0) ? 'T' : 'F';   // x >= y
    EXPECT_EQ(got, c.expected) << c.x << " vs " << c.y;
  }
  Held nan;
  RValue one = Num(1);
  RValue notANumber = Num(std::nan(""));
  JS_Compare(&nan.v, &one, &notANumber, true);
  EXPECT_EQ(nan.Kind(), VALUE_UNDEFINED);
}

// Shared by the two native members below, which append a letter per call; clear it before the
// calls whose order is checked.
std::string g_Order;
// Answers an object, which is no primitive, so the conversion has to go on to the other member.
void ValueOfObject(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Order += "v";
  JS_NewPlainObject(result);
}
void ToStringObject(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Order += "s";
  JS_NewPlainObject(result);
}

TEST_F(JSCompareTest, ObjectsThatCannotBecomePrimitivesThrow) {
  TBObjectBase* object = NewObject();
  JS_DefineMethod(object, "valueOf", &ValueOfObject, 0);
  JS_DefineMethod(object, "toString", &ToStringObject, 0);
  RValue o = jstest::Obj(object);
  RValue one = Num(1);
  Held result;
  g_Order.clear();
  EXPECT_EQ(JS_AbstractEquals(&result.v, &o, &one), JS_FAILED);
  EXPECT_EQ(g_Order, "vs");  // each conversion method called once
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Failed to convert left-hand-side of == to a primitive."));
  // The operands trade places, so the message must name the other side. g_Order keeps growing from
  // here and is no longer checked.
  EXPECT_EQ(JS_AbstractEquals(&result.v, &one, &o), JS_FAILED);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Failed to convert right-hand-side of == to a primitive."));
  EXPECT_EQ(JS_Compare(&result.v, &one, &o, true), JS_FAILED);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Comparison failed to convert left argument to primitive value."));
  // Objects compare by identity with each other.
  RValue same = jstest::Obj(object);
  // Two RValues naming one object are equal without conversion; these members yield no primitive,
  // so a conversion would end in JS_FAILED.
  EXPECT_EQ(JS_AbstractEquals(&result.v, &o, &same), JS_DONE);
  EXPECT_EQ(result.v.val, 1.0);
  EXPECT_TRUE(JS_StrictEquals(&o, &same));
}

TEST_F(JSCompareTest, ValueTests) {
  Values values;
  for (const char* falsy : {"''", "0", "NaN", "undefined", "null", "false", "-0"}) {
    RValue v = values.Make(falsy);
    EXPECT_FALSE(JS_ToBoolean(&v)) << falsy;
  }
  // The text '0' is true as a value although the equality table has it equal to false: a text is
  // judged by being empty, not by its number.
  for (const char* truthy : {"'0'", "-1", "true", "i32:5"}) {
    RValue v = values.Make(truthy);
    EXPECT_TRUE(JS_ToBoolean(&v)) << truthy;
  }
  RValue object = jstest::Obj(NewObject());
  EXPECT_TRUE(JS_ToBoolean(&object));
  EXPECT_FALSE(JS_IsCallable(&object));
  RValue function = jstest::Obj(JS_NewNativeFunction(&ValueOfObject, 0));
  EXPECT_TRUE(JS_IsCallable(&function));
  RValue t = jstest::Bool(true);
  RValue f = jstest::Bool(false);
  RValue nan = Num(std::nan(""));
  EXPECT_TRUE(JS_ValuesIdentical(&t, &t));
  EXPECT_FALSE(JS_ValuesIdentical(&t, &f));
  // NaN is not identical to itself, even when both pointers name the same RValue.
  EXPECT_FALSE(JS_ValuesIdentical(&nan, &nan));
  RValue five = jstest::Int32(5);
  RValue fiveReal = Num(5);
  EXPECT_FALSE(JS_ValuesIdentical(&five, &fiveReal));  // kinds differ
  EXPECT_TRUE(JS_IsNotFinite(HUGE_VAL));
  EXPECT_TRUE(JS_IsNotFinite(std::nan("")));
  EXPECT_FALSE(JS_IsNotFinite(1e308));
  EXPECT_TRUE(JS_IsNonNegative(0.0));
  // -0.0 >= 0 is true in C++, so this answer depends on the sign of the zero.
  EXPECT_FALSE(JS_IsNonNegative(-0.0));
  RValue unset = jstest::Unset();
  EXPECT_TRUE(JS_IsUnset(&unset));
  EXPECT_FALSE(JS_IsDataValue(&unset));
  RValue accessor = jstest::Obj(JS_NewAccessor(nullptr, nullptr));
  EXPECT_FALSE(JS_IsDataValue(&accessor));
  // Kinds outside the model are reported.
  RValue array = jstest::Kind(VALUE_ARRAY);
  EXPECT_FALSE(JS_IsCallable(&array));
  EXPECT_THAT(TakeError(), HasSubstr("unhandled type for JS_IsCallable 2"));
  EXPECT_FALSE(JS_ToBoolean(&array));
  EXPECT_THAT(TakeError(), HasSubstr("unhandled type (2) for JS_ToBoolean"));
}

}  // namespace js_compare_test
