// The model's conversions as tables: ToNumber of texts, the number text, ToInt32 and ToUint32,
// [[DefaultValue]] through callable members, and the UTF-16 copy of a text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Javascript/C_UTF16String.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

namespace js_convert_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Str;
using ::testing::HasSubstr;

using JSConvertTest = JSTest;

double ToNumber(const RValue& v) {
  Held h;
  EXPECT_EQ(JS_ToNumber(&h.v, &v), JS_DONE);
  EXPECT_EQ(h.Kind(), VALUE_REAL);
  return h.v.val;
}

double TextToNumber(const char* text) {
  Str s(text);
  return ToNumber(*s);
}

std::string ToText(const RValue& v) {
  Held h;
  EXPECT_EQ(JS_ToString(&h.v, &v), JS_DONE);
  return h.Text();
}

TEST_F(JSConvertTest, TextsReadAsNumbers) {
  struct Case {
    const char* text;
    double expected;  // NaN: not a number
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"  12  ", 12},          {"12px", nan},       {"", 0},
      {"   ", 0},              {"0x1A", 26},        {"0X1a", 26},
      {"0x", nan},             {"0xFFFFFFFF", -1},  {"0x100000001", 1},
      {"-Infinity", -HUGE_VAL}, {"+Infinity", HUGE_VAL}, {"Infinity", HUGE_VAL},
      {"Infinityx", nan},      {"+5", 5},           {"-2.5e3", -2500},
      {".5", 0.5},             {"5.", 5},           {".", nan},
      {"1e", nan},             {"-0x10", nan},      {"1e400", HUGE_VAL},
      {"1e-400", 0},           {"\t\n 7 \r", 7},    {"\xC2\xA0" "3\xE2\x80\x83", 3},
      {"inf", nan},            {"nan", nan},        {"0.1", 0.1},
      {"12 3", nan},           {"\xE2\x80", nan},
      // Answers node gives too.
      {"1e+", nan},            {"+.5", 0.5},        {"-.5e-3", -0.0005},
      {"5e-324", 5e-324},      {"2.4703282292062328e-324", 5e-324},     {"2.4703282292062327e-324", 0},
      {"1.7976931348623158e308", 1.7976931348623157e308},                {"1.7976931348623159e308", HUGE_VAL},
      {"9007199254740993", 9007199254740992},   {"0.30000000000000004", 0.30000000000000004},
      {"--1", nan},            {"0x-1", nan},       {"12.34.5", nan},
      {"0x1G", nan},           {"+0x10", nan},      {" 0x10 ", 16},
      {"00012", 12},           {"017", 17},         {"e5", nan},
      {".e1", nan},            {"5e", nan},         {"0.0e-99999", 0},
      // Around a number every white space code point counts, including format (Cf), spacing mark
      // (Mc) and private use (Co) characters; anything else still makes the text NaN.
      {"\xE2\x80\x8B" "12", 12},             // U+200B before
      {"12\xC2\xAD", 12},                     // U+00AD after
      {"\xEE\x80\x80" "7", 7},               // U+E000
      {"\xE0\xA4\x83" "3", 3},               // U+0903
      {"\xEF\xBB\xBF" "4\xE2\x80\xA9", 4},  // U+FEFF before, U+2029 after
      {"\xE2\x80\x8B" "0x1A\xC2\xAD", 26},
      {"\xE2\x80\x8B" "-Infinity\xEE\x80\x80", -HUGE_VAL},
      {"\xE2\x80\x8B\xC2\xAD", 0},         // white space only
      {"\xEE\x80\x80", 0},
      {"1\xE2\x80\x8B" "2", nan},            // not inside the number
      {"\xC2\x85" "1", nan},                  // U+0085 is no white space here
      {"1\xE4\xB8\xAD", nan},                // U+4E2D, a letter
      {"\xF7\xBF\xBF\xBF" "1", nan},        // past U+10FFFF
  };
  for (const Case& c : cases) {
    const double got = TextToNumber(c.text);
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << "'" << c.text << "' gave " << got;
    } else {
      EXPECT_EQ(got, c.expected) << "'" << c.text << "'";
    }
  }
}

TEST_F(JSConvertTest, OtherKindsReadAsNumbers) {
  EXPECT_TRUE(std::isnan(ToNumber(jstest::Undefined())));
  EXPECT_EQ(ToNumber(jstest::Null()), 0.0);
  EXPECT_EQ(ToNumber(jstest::Bool(true)), 1.0);
  EXPECT_EQ(ToNumber(jstest::Int32(-7)), -7.0);
  EXPECT_EQ(ToNumber(jstest::Int64(1LL << 40)), 1099511627776.0);
  // Kinds outside the model leave the result as the caller set it.
  Held h;
  RValue_SetReal(&h.v, 9);
  RValue ptr = jstest::Kind(VALUE_PTR);
  EXPECT_EQ(JS_ToNumber(&h.v, &ptr), JS_DONE);
  EXPECT_EQ(h.v.val, 9.0);
}

// Every NaN a conversion makes has the model's one bit pattern, the global NaN's: its bytes are
// what a buffer written with it stores.
TEST_F(JSConvertTest, NaNsOfConversionsHaveTheModelsBits) {
  const auto bitsOf = [](double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  };
  constexpr uint64_t kModelNaN = 0x7FFFFFFFFFFFFFFFull;
  EXPECT_EQ(bitsOf(ToNumber(jstest::Undefined())), kModelNaN);
  for (const char* text : {"12px", "0x", "0xg1", "Infinityx", "-", "1e", "abc"}) {
    EXPECT_EQ(bitsOf(TextToNumber(text)), kModelNaN) << text;
  }
  Held global;
  JS_Get(global_, &global.v, "NaN");
  EXPECT_EQ(bitsOf(global.v.val), kModelNaN);
}

TEST_F(JSConvertTest, NumbersWriteTheirShortestText) {
  struct Case {
    double value;
    const char* text;
  };
  // The expected digits are those of Python's repr(float) (shortest round trip), laid out by the
  // model's rules for the decimal point position k.
  const Case cases[] = {
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {-0.0, "0"},
      {0.0, "0"},
      {123.5, "123.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {-42, "-42"},
      {1.0 / 3.0, "0.3333333333333333"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5e21, "1500000000000000000000"},
      {2.5e22, "2.5e+22"},
      {std::nan(""), "NaN"},
      {HUGE_VAL, "Infinity"},
      {-HUGE_VAL, "-Infinity"},
      // Answers node gives too.
      {-5e-324, "-5e-324"},
      {9007199254740994.0, "9007199254740994"},
      {9223372036854775808.0, "9223372036854776000"},
      {0.0000015, "0.0000015"},
      {1.2345678901234567e-10, "1.2345678901234568e-10"},
      {2.2250738585072014e-308, "2.2250738585072014e-308"},
      {1e23, "1e+23"},
      {5e-7, "5e-7"},
      {1e15 + 0.3, "1000000000000000.2"},
      {100.0 / 3.0, "33.333333333333336"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToText(Num(c.value)), c.text) << c.value;
}

// Python writes random doubles (any bit pattern, fractions, large whole numbers, powers of ten) with
// the text its shortest round-trip digits give under the model's layout, and random decimal texts
// with the double float() reads of them; each line carries the double's bits in hexadecimal.
TEST_F(JSConvertTest, NumbersAndTextsAgreeWithPythonOnRandomValues) {
  testkit::ScratchDir scratch("convert_python");
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, struct, sys
rng = random.Random(20270103)
def bits(d):
    return '%016x' % struct.unpack('<Q', struct.pack('<d', d))[0]
def text(d):
    if d == 0:
        return '0'
    if d in (float('inf'), float('-inf')):
        return 'Infinity' if d > 0 else '-Infinity'
    mantissa, _, exponent = repr(abs(d)).partition('e')
    whole, _, fraction = mantissa.partition('.')
    if fraction == '0':
        fraction = ''
    digits = (whole + fraction).lstrip('0')
    k = (int(exponent) if exponent else 0) + (len(whole) if whole != '0' else len(digits) - len(fraction))
    digits = digits.rstrip('0')
    n = len(digits)
    sign = '-' if d < 0 else ''
    if k < -5 or k > n + 20:
        rest = '.' + digits[1:] if n > 1 else ''
        return sign + digits[0] + rest + 'e' + ('-' if k < 1 else '+') + str(abs(k - 1))
    if k > 0:
        return sign + (digits[:k] + '.' + digits[k:] if n > k else digits + '0' * (k - n))
    return sign + '0.' + '0' * -k + digits
with open(sys.argv[1], 'w') as f:
    for _ in range(20000):
        c = rng.random()
        if c < 0.4:
            d = struct.unpack('<d', struct.pack('<Q', rng.getrandbits(64)))[0]
            if d != d:
                continue
        elif c < 0.7:
            d = rng.uniform(-1e6, 1e6)
        elif c < 0.85:
            d = float(rng.randint(-10**25, 10**25))
        else:
            d = rng.randint(1, 999) * 10.0 ** rng.randint(-12, 25)
        f.write('T %s %s\n' % (bits(d), text(d)))
    for _ in range(5000):
        whole = ''.join(rng.choice('0123456789') for _ in range(rng.randint(0, 20)))
        fraction = ''.join(rng.choice('0123456789') for _ in range(rng.randint(0, 20)))
        if not (whole or fraction):
            continue
        t = rng.choice(['', '-', '+']) + whole + ('.' + fraction if fraction or rng.random() < 0.3 else '')
        if rng.random() < 0.4:
            t += rng.choice('eE') + rng.choice(['', '+', '-']) + str(rng.randint(0, 400))
        f.write('N %s %s\n' % (bits(float(t)), t))
)PY");
  ASSERT_GT(lines.size(), 20000u);
  int failures = 0;
  for (const std::string& line : lines) {
    if (failures > 20) break;
    const size_t space = line.find(' ', 2);
    const uint64_t word = std::stoull(line.substr(2, space - 2), nullptr, 16);
    double d = 0;
    std::memcpy(&d, &word, sizeof d);
    const std::string text = line.substr(space + 1);
    if (line[0] == 'T') {
      const std::string ours = ToText(Num(d));
      if (ours != text) ++failures;
      EXPECT_EQ(ours, text) << "bits " << std::hex << word;
    } else {
      const double ours = TextToNumber(text.c_str());
      uint64_t ourWord = 0;
      std::memcpy(&ourWord, &ours, sizeof ours);
      if (ourWord != word) ++failures;
      EXPECT_EQ(ourWord, word) << text;
    }
  }
}

TEST_F(JSConvertTest, OtherKindsWriteTheirText) {
  EXPECT_EQ(ToText(jstest::Int32(5)), "5");
  EXPECT_EQ(ToText(jstest::Int64(-9007199254740993LL)), "-9007199254740992");
  EXPECT_EQ(ToText(jstest::Undefined()), "undefined");
  EXPECT_EQ(ToText(jstest::Null()), "null");
  EXPECT_EQ(ToText(jstest::Bool(true)), "true");
  EXPECT_EQ(ToText(jstest::Bool(false)), "false");
  EXPECT_EQ(ToText(jstest::Kind(VALUE_ARRAY)), "[[unknown]]");
  Str s("same");
  Held h;
  ASSERT_EQ(JS_ToString(&h.v, &s), JS_DONE);
  EXPECT_EQ(h.v.pString, (*s).pString);  // shared, not copied
}

TEST_F(JSConvertTest, ToInt32AndToUint32Wrap) {
  struct Case {
    double value;
    double int32;
    double uint32;
  };
  const Case cases[] = {
      {2147483648.0, -2147483648.0, 2147483648.0},
      {4294967295.0, -1, 4294967295.0},
      {-1.5, -1, 4294967295.0},
      {std::nan(""), 0, 0},
      {1e20, 0, 0},                    // beyond the 64-bit truncation
      {1e18, -1486618624, 2808348672.0},  // 1e18 mod 2^32 (python3: 10**18 % 2**32)
      {9.3e18, 0, 0},                  // 2^63 and more: does not fit, 0
      {HUGE_VAL, 0, 0},
      {-1, -1, 4294967295.0},
      {4294967296.0 + 5, 5, 5},
  };
  for (const Case& c : cases) {
    Held i;
    Held u;
    RValue v = Num(c.value);
    ASSERT_EQ(JS_ToInt32(&i.v, &v), JS_DONE);
    ASSERT_EQ(JS_ToUint32(&u.v, &v), JS_DONE);
    EXPECT_EQ(i.v.val, c.int32) << c.value;
    EXPECT_EQ(u.v.val, c.uint32) << c.value;
  }
  EXPECT_EQ(JS_ToInteger(&*Str(" -3.7 ")), -3.0);
  RValue undefined = jstest::Undefined();
  EXPECT_EQ(JS_ToInteger(&undefined), 0.0);
}

// Native members for [[DefaultValue]]: they record the order they ran in.
std::string g_Calls;

void ValueOfObject(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Calls += "valueOf;";
  JS_NewPlainObject(result);
}
void ToStringObject(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Calls += "toString;";
  JS_NewPlainObject(result);
}
void ValueOfSeven(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Calls += "valueOf;";
  RValue_SetReal(result, 7);
}
void ToStringText(RValue* result, CInstance*, CInstance*, int, RValue*) {
  g_Calls += "toString;";
  RValue_SetString(result, "text");
}

TEST_F(JSConvertTest, ObjectsConvertThroughTheirMembers) {
  TBObjectBase* object = NewObject();
  JS_DefineMethod(object, "valueOf", &ValueOfSeven, 0);
  JS_DefineMethod(object, "toString", &ToStringText, 0);
  RValue v = jstest::Obj(object);
  g_Calls.clear();
  EXPECT_EQ(ToNumber(v), 7.0);
  EXPECT_EQ(ToText(v), "text");
  EXPECT_EQ(g_Calls, "valueOf;toString;");

  // A Date without a hint asks toString first.
  object->className = "Date";
  Held h;
  g_Calls.clear();
  ASSERT_EQ(F_JS_ToPrimitive(&h.v, &v, -1), JS_DONE);
  EXPECT_EQ(h.Text(), "text");
  EXPECT_EQ(g_Calls, "toString;");

  // Both members answering objects: answer 1, nothing thrown.
  TBObjectBase* stubborn = NewObject();
  JS_DefineMethod(stubborn, "valueOf", &ValueOfObject, 0);
  JS_DefineMethod(stubborn, "toString", &ToStringObject, 0);
  RValue s = jstest::Obj(stubborn);
  Held n;
  g_Calls.clear();
  EXPECT_EQ(JS_ToNumber(&n.v, &s), JS_FAILED);
  EXPECT_EQ(g_Calls, "valueOf;toString;");
  EXPECT_TRUE(LastError().empty());
  // An object without members of its own converts through Object.prototype.toString.
  RValue plain = jstest::Obj(NewObject());
  EXPECT_EQ(JS_ToString(&n.v, &plain), JS_DONE);
  EXPECT_EQ(n.Text(), "[object Object]");
  // One without a prototype has nothing to call.
  TBObjectBase* bare = NewObject();
  bare->prototype = nullptr;
  RValue orphan = jstest::Obj(bare);
  EXPECT_EQ(JS_ToString(&n.v, &orphan), JS_FAILED);
}

void ConvertThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// A member whose getter throws, or a member that throws when called, ends the conversion there:
// the exception goes on and the other member is not tried.
TEST_F(JSConvertTest, AThrowingMemberEndsTheConversion) {
  struct Case {
    const char* thrower;  // the member that throws
    bool getter;          // its getter throws (else calling it does)
    bool toText;          // ToString (else ToNumber)
  };
  const Case cases[] = {
      {"valueOf", true, false}, {"valueOf", false, false}, {"toString", true, true}, {"toString", false, true}};
  for (const Case& c : cases) {
    TBObjectBase* object = NewObject();
    JS_DefineMethod(object, "valueOf", &ValueOfSeven, 0);
    JS_DefineMethod(object, "toString", &ToStringText, 0);
    if (c.getter) {
      RValue getter = jstest::Obj(JS_NewNativeAccessor(&ConvertThrowBoom, nullptr));
      JS_DefineValue(object, c.thrower, &getter, JS_ATTR_ALL);
    } else {
      JS_DefineMethod(object, c.thrower, &ConvertThrowBoom, 0);
    }
    RValue v = jstest::Obj(object);
    Held h;
    g_Calls.clear();
    const int32_t answer = c.toText ? JS_ToString(&h.v, &v) : JS_ToNumber(&h.v, &v);
    EXPECT_EQ(answer, JS_EXCEPTION) << c.thrower << " getter " << c.getter;
    EXPECT_EQ(g_Calls, "") << c.thrower << " getter " << c.getter;
  }
}

// While the model is up, a built-in's object argument reads as the model's ToNumber reads it;
// without the model it is NaN.
TEST_F(JSConvertTest, BuiltinArgumentsThatAreObjectsConvertThroughTheModel) {
  TBObjectBase* seven = NewObject();
  JS_DefineMethod(seven, "valueOf", &ValueOfSeven, 0);
  TBObjectBase* text = NewObject();
  JS_DefineMethod(text, "valueOf", &ValueOfObject, 0);
  JS_DefineMethod(text, "toString", &ToStringText, 0);
  TBObjectBase* none = NewObject();
  JS_DefineMethod(none, "valueOf", &ValueOfObject, 0);
  JS_DefineMethod(none, "toString", &ToStringObject, 0);
  RValue args[] = {jstest::Obj(seven), jstest::Obj(text), jstest::Obj(none)};
  g_Calls.clear();
  EXPECT_EQ(Arg_GetReal(args, 0), 7.0);
  EXPECT_EQ(Arg_GetFloat(args, 0), 7.0f);
  EXPECT_EQ(Arg_GetInt32(args, 0), 7);
  EXPECT_EQ(Arg_GetUInt32(args, 0), 7u);
  EXPECT_EQ(Arg_GetInt64(args, 0), 7);
  EXPECT_EQ(g_Calls, "valueOf;valueOf;valueOf;valueOf;valueOf;");
  // "text" is no number, and "none" gives no primitive at all: both read as the model's one NaN.
  const auto bitsOf = [](double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
  };
  EXPECT_EQ(bitsOf(Arg_GetReal(args, 1)), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_EQ(bitsOf(Arg_GetReal(args, 2)), 0x7FFFFFFFFFFFFFFFull);
  EXPECT_TRUE(LastError().empty());
  JS_Reset();
  g_Calls.clear();
  EXPECT_TRUE(std::isnan(Arg_GetReal(args, 0)));
  EXPECT_EQ(g_Calls, "");
}

TEST_F(JSConvertTest, ToObjectByKind) {
  Held h;
  RValue undefined = jstest::Undefined();
  RValue null = jstest::Null();
  EXPECT_EQ(F_JS_ToObject(&h.v, &undefined), JS_FAILED);
  EXPECT_EQ(F_JS_ToObject(&h.v, &null), JS_FAILED);
  TBObjectBase* object = NewObject();
  RValue v = jstest::Obj(object);
  ASSERT_EQ(F_JS_ToObject(&h.v, &v), JS_DONE);
  EXPECT_EQ(h.Object(), object);
  RValue n = Num(3);
  ASSERT_EQ(F_JS_ToObject(&h.v, &n), JS_DONE);
  EXPECT_STREQ(h.Object()->className, "Number");
  RValue ptr = jstest::Kind(VALUE_PTR);
  EXPECT_EQ(F_JS_ToObject(&h.v, &ptr), JS_FAILED);
  EXPECT_THAT(TakeError(), HasSubstr("unhandled type (3) for F_JS_ToObject"));
}

TEST_F(JSConvertTest, ToObjectStubSaysWhatItCannotMake) {
  Held h;
  RValue n = Num(1);
  EXPECT_EQ(JS_ToObjectStub(&h.v, &n), JS_FAILED);
  Str s("x");
  EXPECT_EQ(JS_ToObjectStub(&h.v, &s), JS_FAILED);
  EXPECT_EQ(consoles_.Debug(),
            "should be converting this to a Boolean or Number but they don't exist yet"
            "should be converting this to a String but they don't exist yet");
}

// ---- UTF-16 copies --------------------------------------------------------------------------

TEST(C_UTF16StringTest, UnitsOfTexts) {
  C_UTF16String astral("a\xF0\x9F\x98\x80" "b");  // U+1F600 between two letters
  ASSERT_EQ(astral.count, 4);
  EXPECT_EQ(astral.units[0], u'a');
  EXPECT_EQ(astral.units[1], 0xD83D);
  EXPECT_EQ(astral.units[2], 0xDE00);
  EXPECT_EQ(astral.units[3], u'b');
  EXPECT_EQ(astral.ToUtf8(), "a\xF0\x9F\x98\x80" "b");

  C_UTF16String cyrillic("\xD0\x9F\xD1\x80\xD0\xB8");  // three letters
  ASSERT_EQ(cyrillic.count, 3);
  EXPECT_EQ(cyrillic.units[0], 0x041F);

  C_UTF16String empty("");
  EXPECT_EQ(empty.count, 0);
  C_UTF16String none(nullptr);
  EXPECT_EQ(none.count, 0);
}

TEST(C_UTF16StringTest, BrokenTextsStayInBounds) {
  // A lone surrogate spelled in UTF-8 is one unit; written back it becomes U+FFFD.
  C_UTF16String lone("\xED\xA0\x80");
  ASSERT_EQ(lone.count, 1);
  EXPECT_EQ(lone.units[0], 0xD800);
  EXPECT_EQ(lone.ToUtf8(), "\xEF\xBF\xBD");
  // Sequences cut short by the end of the text never read past the terminator.
  const char cut[] = {'x', static_cast<char>(0xF0), static_cast<char>(0x9F), 0};
  C_UTF16String truncated(cut);
  ASSERT_EQ(truncated.count, 2);
  EXPECT_EQ(truncated.units[1], 0xFFFD);
  // A lead byte promising more than U+10FFFF gives one replacement unit, not a broken pair.
  C_UTF16String beyond("\xF7\xBF\xBF\xBF");
  ASSERT_EQ(beyond.count, 1);
  EXPECT_EQ(beyond.units[0], 0xFFFD);
}

TEST(C_UTF16StringTest, IndexOf) {
  C_UTF16String text("abcabc");
  C_UTF16String needle("ca");
  C_UTF16String empty("");
  EXPECT_EQ(text.IndexOf(needle, 0), 2);
  EXPECT_EQ(text.IndexOf(needle, 3), -1);
  EXPECT_EQ(text.IndexOf(empty, 4), 4);
  EXPECT_EQ(text.IndexOf(empty, 99), 6);
  EXPECT_EQ(text.IndexOf(needle, 6), -1);
  C_UTF16String longer("abcabcabc");
  EXPECT_EQ(text.IndexOf(longer, 0), -1);
}

TEST(Utf8CursorTest, DecodesAndStopsAtTheEnd) {
  const char* text = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const char* cursor = text;
  EXPECT_EQ(Utf8Cursor_Next(&cursor), 0xE9u);
  EXPECT_EQ(Utf8Cursor_Next(&cursor), 0x20ACu);
  EXPECT_EQ(Utf8Cursor_Next(&cursor), 0x1F600u);
  EXPECT_EQ(Utf8Cursor_Next(&cursor), 0u);
  EXPECT_EQ(cursor, text + std::strlen(text));
}

}  // namespace js_convert_test
