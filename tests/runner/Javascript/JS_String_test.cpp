// String objects and the String.prototype methods without patterns: index properties over the
// UTF-16 copy, fromCharCode and its surrogates, the searching and cutting methods, case and trim.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_string_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

class JSStringTest : public JSTest {
 protected:
  TBObjectBase* Make(const char* text) {
    Str s(text);
    New("String", {*s}, &holder_.emplace_back());
    return holder_.back().Object();
  }
  std::string Call(const char* text, const char* method, std::vector<RValue> args = {}) {
    Held out;
    CallMethod(Make(text), method, std::move(args), &out);
    return out.Text();
  }
  double CallNumber(const char* text, const char* method, std::vector<RValue> args = {}) {
    Held out;
    CallMethod(Make(text), method, std::move(args), &out);
    return out.v.val;
  }
  std::string FromCharCode(std::vector<RValue> args) {
    Held out;
    CallOn("String", "fromCharCode", std::move(args), &out);
    return out.Text();
  }
  std::list<Held> holder_;
};

TEST_F(JSStringTest, IndexPropertiesAndLength) {
  TBObjectBase* s = Make("h\xC3\xA9llo");
  EXPECT_EQ(GetNumber(s, "length"), 5.0);
  EXPECT_EQ(GetText(s, "1"), "\xC3\xA9");
  Held past;
  Get(s, "5", &past);
  EXPECT_EQ(past.Kind(), VALUE_UNDEFINED);
  for (const char* name : {"-1", "01"}) {
    Held none;
    JS_GetOwnProperty(s, &none.v, name);
    EXPECT_EQ(none.Kind(), VALUE_UNSET) << name;
  }
  Held own;
  JS_GetOwnProperty(s, &own.v, "0");
  EXPECT_EQ(own.v.flags & RVALUE_ATTRIBUTE_MASK, MEMBER_ENUMERABLE);
  // The index names are visible to enumeration.
  Held keys;
  CallOn("Object", "keys", {jstest::Obj(s)}, &keys);
  EXPECT_EQ(GetNumber(keys.Object(), "length"), 5.0);
  EXPECT_STREQ(s->className, "String");
}

TEST_F(JSStringTest, SurrogatesAndFromCharCode) {
  const char* smile = "\xF0\x9F\x98\x80";  // U+1F600
  TBObjectBase* s = Make(smile);
  EXPECT_EQ(GetNumber(s, "length"), 2.0);
  EXPECT_EQ(CallNumber(smile, "charCodeAt", {Num(0)}), 0xD83D);
  EXPECT_EQ(CallNumber(smile, "charCodeAt", {Num(1)}), 0xDE00);
  EXPECT_EQ(Call(smile, "charAt", {Num(0)}), "\xED\xA0\xBD");  // the lone surrogate, three bytes
  EXPECT_EQ(CallNumber("abc", "charCodeAt", {Num(3)}), 0.0);   // outside: 0, not NaN
  EXPECT_EQ(Call("abc", "charAt", {Num(-1)}), "");

  EXPECT_EQ(FromCharCode({Num(0x48), Num(0x69)}), "Hi");
  EXPECT_EQ(FromCharCode({Num(0xD83D), Num(0xDE00)}), smile);
  EXPECT_EQ(FromCharCode({Num(127)}), "\x7F");
  EXPECT_EQ(FromCharCode({Num(65), Num(0), Num(66)}), "A");
  EXPECT_EQ(FromCharCode({Num(0xD83D), Num(65)}), "A");          // the high surrogate is dropped
  EXPECT_EQ(FromCharCode({Num(0xDE00)}), "\xED\xB8\x80");        // a lone low surrogate alone
  EXPECT_EQ(FromCharCode({Num(65 + 65536)}), "A");                // the low 16 bits
}

// valueOf routines of arguments that stand after a unit 0.
int g_LateValueOfCalls = 0;
void CountedValueOf(RValue* result, CInstance*, CInstance*, int, RValue*) {
  ++g_LateValueOfCalls;
  RValue_SetReal(result, 66);
}
void ThrowingValueOf(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowRangeError("late unit"); }

// A unit 0 ends the text, not the conversions: every argument is still read, and one whose
// valueOf throws after the 0 (also as the partner of a high surrogate) throws from fromCharCode.
TEST_F(JSStringTest, FromCharCodeConvertsEveryArgumentPastAUnitZero) {
  TBObjectBase* counted = NewObject();
  JS_DefineMethod(counted, "valueOf", &CountedValueOf, 0);
  g_LateValueOfCalls = 0;
  EXPECT_EQ(FromCharCode({Num(65), Num(0), jstest::Obj(counted), Num(0xD83D), jstest::Obj(counted)}), "A");
  EXPECT_EQ(g_LateValueOfCalls, 2);
  EXPECT_EQ(TakeError(), "");
  TBObjectBase* thrower = NewObject();
  JS_DefineMethod(thrower, "valueOf", &ThrowingValueOf, 0);
  for (double first : {0.0, 55296.0}) {  // a 0, and a high surrogate (U+D800)
    Held out;
    CallOn("String", "fromCharCode", {Num(66), Num(0), Num(first), jstest::Obj(thrower)}, &out);
    EXPECT_THAT(TakeError(), HasSubstr("RangeError: late unit")) << first;
    EXPECT_EQ(out.Kind(), VALUE_UNSET) << first;
  }
}

// length, charAt and charCodeAt name the same units, also where a code point has no UTF-16 form.
TEST_F(JSStringTest, LengthCharAtAndCharCodeAtAgreeOnEveryUnit) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<uint16_t> units;
  };
  const Case cases[] = {
      {"past U+10FFFF, then a letter", "\xF7\xBF\xBF\xBF" "A", {0xFFFD, 'A'}},
      {"U+110000", "\xF4\x90\x80\x80", {0xFFFD}},
      {"U+10FFFF keeps its pair", "\xF4\x8F\xBF\xBF" "b", {0xDBFF, 0xDFFF, 'b'}},
      {"replaced, then a pair", "a\xF7\x80\x80\x80\xF0\x9F\x98\x80", {'a', 0xFFFD, 0xD83D, 0xDE00}},
      {"an overlong zero ends the text", "\xC0\x80" "A", {}},
      {"letters after an overlong zero", "xy\xC0\x80" "z", {'x', 'y'}},
  };
  for (const Case& c : cases) {
    TBObjectBase* s = Make(c.text);
    const auto count = static_cast<int32_t>(c.units.size());
    EXPECT_EQ(GetNumber(s, "length"), count) << c.name;
    for (int32_t i = 0; i <= count; ++i) {
      const uint16_t unit = i < count ? c.units[static_cast<size_t>(i)] : 0;
      Held code;
      CallMethod(s, "charCodeAt", {Num(i)}, &code);
      EXPECT_EQ(code.v.val, unit) << c.name << " at " << i;
      Held one;
      CallMethod(s, "charAt", {Num(i)}, &one);
      // The one-unit text charAt makes decodes back to that unit (nothing past the end).
      EXPECT_EQ(JS_CodeUnitAt(one.Text().c_str(), 0), unit) << c.name << " at " << i;
      EXPECT_EQ(one.Text().empty(), i == count) << c.name << " at " << i;
      EXPECT_EQ(JS_CodeUnitAt(c.text, i), unit) << c.name << " at " << i;
    }
  }
}

TEST_F(JSStringTest, SearchingAndCutting) {
  Str ab("ab");
  Str ax("ax");
  Str empty("");
  EXPECT_EQ(CallNumber("abcab", "lastIndexOf", {*ab}), 3.0);
  EXPECT_EQ(CallNumber("abcd", "lastIndexOf", {*ax}), -1.0);
  EXPECT_EQ(CallNumber("abcab", "lastIndexOf", {*ab, Num(-1)}), -1.0);
  EXPECT_EQ(CallNumber("abcab", "lastIndexOf", {*ab, Num(2)}), 0.0);
  EXPECT_EQ(CallNumber("abcab", "indexOf", {*ab, Num(1)}), 3.0);
  EXPECT_EQ(CallNumber("abc", "indexOf", {*empty, Num(9)}), 3.0);
  Str l("l");
  EXPECT_EQ(CallNumber("h\xC3\xA9llo", "indexOf", {*l}), 2.0);  // UTF-16 units

  EXPECT_EQ(Call("abcde", "slice", {Num(-2)}), "de");
  EXPECT_EQ(Call("abcde", "substring", {Num(3), Num(1)}), "bc");
  EXPECT_EQ(Call("abcde", "slice", {Num(0), Num(HUGE_VAL)}), "");
  EXPECT_EQ(Call("abcde", "slice", {Num(1), Num(3)}), "bc");
  EXPECT_EQ(Call("h\xC3\xA9llo", "substring", {Num(1), Num(2)}), "\xC3\xA9");

  Str b("b");
  EXPECT_EQ(Call("a", "concat", {Num(1.5), *b}), "a1.5b");
  EXPECT_EQ(CallNumber("a", "localeCompare", {*b}), -1.0);
  EXPECT_EQ(CallNumber("b", "localeCompare", {*b}), 0.0);
}

TEST_F(JSStringTest, CaseAndTrim) {
  // One-to-one mappings only: ß has no single upper-case letter and stays.
  EXPECT_EQ(Call("Straße Ärger", "toUpperCase"), "STRAßE ÄRGER");
  EXPECT_EQ(Call("ПРИВЕТ", "toLowerCase"), "привет");
  EXPECT_EQ(Call("abc", "toUpperCase"), "ABC");
  // The simple mappings of letters whose full mapping is longer: İ lowers to i (not i and a
  // combining dot), the Greek letters with ypogegrammeni upper to their one-letter capitals
  // (not the letter and a capital iota); ᾈ has no simple upper-case letter and stays.
  struct Case {
    const char* text;
    const char* method;
    const char* expected;
  };
  const Case simple[] = {
      {"\xC4\xB0", "toLowerCase", "i"},
      {"\xE1\xBE\x80", "toUpperCase", "\xE1\xBE\x88"},
      {"\xE1\xBE\xA7", "toUpperCase", "\xE1\xBE\xAF"},
      {"\xE1\xBE\xB3", "toUpperCase", "\xE1\xBE\xBC"},
      {"\xE1\xBF\x83", "toUpperCase", "\xE1\xBF\x8C"},
      {"\xE1\xBF\xB3", "toUpperCase", "\xE1\xBF\xBC"},
      {"\xE1\xBE\x88", "toUpperCase", "\xE1\xBE\x88"},
      {"\xE1\xBE\x88", "toLowerCase", "\xE1\xBE\x80"},
  };
  for (const Case& c : simple) EXPECT_EQ(Call(c.text, c.method), c.expected) << c.text << " " << c.method;
  EXPECT_EQ(Call("   ", "trim"), "");
  EXPECT_EQ(Call("\xE2\x80\xA8 x \xC2\xA0", "trim"), "x");
  EXPECT_EQ(Call("\vx ", "trim"), "\vx");  // a vertical tab stays
  Held out;
  CallMethod(Make("a"), "toLocaleUpperCase", {}, &out);
  EXPECT_THAT(TakeError(), HasSubstr("ReferenceError: unimplemented function"));
}

TEST_F(JSStringTest, ConversionsAndTheirErrors) {
  EXPECT_EQ(Call("abc", "toString"), "abc");
  EXPECT_EQ(Call("abc", "valueOf"), "abc");
  Held out;
  CallMethod(g_JSStandard.stringPrototype, "toString", {}, &out);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));

  Held constructor;
  JS_Get(global_, &constructor.v, "String");
  Held called;
  RValue n = Num(12);
  JS_CallFunction(nullptr, &called.v, constructor.Object(), 1, &n);
  EXPECT_EQ(called.Text(), "12");
  Held nothing;
  JS_CallFunction(nullptr, &nothing.v, constructor.Object(), 0, nullptr);
  EXPECT_EQ(nothing.Kind(), VALUE_STRING);
  EXPECT_EQ(nothing.Text(), "");

  // A this that gives no text stops the method with a TypeError.
  TBObjectBase* stubborn = NewObject();
  stubborn->prototype = nullptr;
  Held charAt;
  JS_Get(g_JSStandard.stringPrototype, &charAt.v, "charAt");
  Held r;
  JS_CallFunction(stubborn, &r.v, charAt.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
  EXPECT_EQ(JS_CodeUnitAt("abc", 1), 'b');
  EXPECT_EQ(JS_CodeUnitAt("abc", -1), 0);
}

}  // namespace js_string_test
