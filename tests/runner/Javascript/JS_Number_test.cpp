// Number objects and their text forms: radix text, toFixed, toExponential and toPrecision, as
// tables of cases and against Python on random values; the digit and white-space helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Javascript/JS_Standard.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_number_test {

using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using ::testing::HasSubstr;

// Calls the text methods of Number objects and compares what they give with fixed tables and with
// digits worked out by Python. Most tests go through the Format helper, which boxes a double with
// new Number, calls one named method on it and returns the text. Where a call is meant to fail,
// the returned text is ignored and TakeError is read before the next call, so that each message is
// matched to its own call. The tests of throwing arguments and of the constructor work on the
// objects directly, since they need the result's kind or a chosen receiver, and the last test
// calls the character helpers without any object.
class JSNumberTest : public JSTest {
 protected:
  // new Number(value).method(args) as text.
  std::string Format(double value, const char* method, std::vector<RValue> args) {
    Held number;
    New("Number", {Num(value)}, &number);
    Held out;
    // args is this function's own copy, so moving from it leaves the argument vector in a caller's
    // table row intact.
    CallMethod(number.Object(), method, std::move(args), &out);
    // The returned std::string is built before the two Held locals are destroyed, so callers may
    // keep the text.
    return out.Text();
  }
};

TEST_F(JSNumberTest, RadixText) {
  // The arguments are a vector because their number matters too: {} and {Num(16), Num(0)} are both
  // cases of their own.
  struct Case {
    double value;
    std::vector<RValue> args;
    const char* expected;
  };
  // Worked rows: 255 is 15 * 16 + 15 and 0.5 * 16 is 8, so -255.5 in radix 16 is "-ff.8".
  // 0.00000095367431640625 is 2^-20, which is 32^-4, hence a single 1 in the fourth place. A radix
  // of 16.9 counts as 16, and minus zero is written without its sign.
  const Case cases[] = {
      {255, {Num(16)}, "ff"},
      {255, {Num(2)}, "11111111"},
      {-255.5, {Num(16)}, "-ff.8"},
      {0.5, {Num(2)}, "0.1"},
      {3, {Num(10)}, "3"},
      {3, {}, "3"},
      {255, {Num(16), Num(0)}, "255"},  // the radix is taken only alone
      {255, {jstest::Undefined()}, "255"},
      {35, {Num(36)}, "z"},
      {1e21, {Num(10)}, "1e+21"},
      {std::nan(""), {Num(2)}, "NaN"},
      {-HUGE_VAL, {Num(2)}, "-Infinity"},
      {0, {Num(2)}, "0"},
      // Answers node gives too.
      {0.1, {Num(2)}, "0.0001100110011001100110011001100110011001100110011001101"},
      {-0.5, {Num(16)}, "-0.8"},
      {-255.5, {Num(2)}, "-11111111.1"},
      {-0.0, {Num(2)}, "0"},
      {255, {Num(16.9)}, "ff"},
      {9007199254740992, {Num(36)}, "2gosa7pa2gw"},
      {1e21, {Num(16)}, "3635c9adc5dea00000"},
      {1e21, {Num(36)}, "5v1j4f4ds79m9s"},  // exactly 10^21, not a rounded quotient's digits
      {0.00000095367431640625, {Num(32)}, "0.0001"},
      {123456789, {Num(7)}, "3026236221"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, "toString", c.args), c.expected) << c.value;
  // 1 and 37 are the whole numbers just outside the accepted range; its ends, 2 and 36, have rows
  // in the table.
  for (double radix : {1.0, 37.0}) {
    Format(1, "toString", {Num(radix)});
    EXPECT_THAT(TakeError(), HasSubstr("RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive."));
  }
  // A fraction without end in the radix stops, and the text has no fixed ceiling to overrun.
  const std::string third = Format(0.1, "toString", {Num(3)});
  // Tripling 0.1 again and again gives 0.3, 0.9, 2.7, 2.1 and then 0.3 once more, so the digits
  // repeat as 0022. rfind with position 0 can match only at the start, which makes this a prefix
  // test; the tail is left open because the stored double is not exactly 0.1.
  EXPECT_EQ(third.rfind("0.0022002200220022", 0), 0u);
  EXPECT_LT(third.size(), 1280u);
  // The largest double in radix 2 needs 1024 digits.
  const std::string max = Format(1.7976931348623157e308, "toString", {Num(2)});
  EXPECT_EQ(max.size(), 1024u);
  // The largest double is (2^53 - 1) * 2^971: 53 ones followed by 971 zeros, 1024 digits together.
  // The first digit that is not 1 therefore stands at index 53.
  EXPECT_EQ(max.find_first_not_of('1'), 53u);
}

TEST_F(JSNumberTest, FixedExponentialAndPrecisionForms) {
  struct Case {
    double value;
    const char* method;
    std::vector<RValue> args;
    const char* expected;
  };
  // The toPrecision rows follow printf's %g rule with trailing zeros kept: the exponent form is
  // used when the exponent after rounding is below -4 or not below the precision. With three
  // digits, 999.5 rounds to 1000, whose exponent 3 reaches the precision, giving "1.00e+03"; 99.96
  // rounds to 100 with exponent 2 and stays "100". Exponents have at least two digits,
  // toExponential without an argument gives five fraction digits, and infinity reads "inf" here
  // but "Infinity" in toString.
  const Case cases[] = {
      {1.005, "toFixed", {Num(2)}, "1.00"},  // the stored double lies below 1.005
      {1e21, "toFixed", {Num(2)}, "1e+21"},
      {-1.5, "toFixed", {}, "-2"},
      {123.456, "toFixed", {Num(1)}, "123.5"},
      {std::nan(""), "toFixed", {Num(2)}, "NaN"},
      {123.456, "toExponential", {}, "1.23456e+02"},
      {123.456, "toExponential", {Num(0)}, "1e+02"},
      {150, "toExponential", {Num(5)}, "1.50000e+02"},
      {HUGE_VAL, "toExponential", {Num(2)}, "inf"},
      {123, "toPrecision", {Num(5)}, "123.00"},
      {120000, "toPrecision", {Num(2)}, "1.2e+05"},
      {0.5, "toPrecision", {Num(3)}, "0.500"},
      {0.000123, "toPrecision", {Num(2)}, "0.00012"},
      {7, "toPrecision", {Num(1)}, "7"},
      // Exactly that many significant digits: the sign is no digit, and no value is lost.
      {1e-7, "toPrecision", {Num(10)}, "1.000000000e-07"},
      {-123, "toPrecision", {Num(5)}, "-123.00"},
      {1e21, "toPrecision", {Num(10)}, "1.000000000e+21"},
      {-1e21, "toPrecision", {Num(3)}, "-1.00e+21"},
      {1e20, "toPrecision", {Num(20)}, "1.0000000000000000000e+20"},
      {1.5, "toPrecision", {Num(20)}, "1.5000000000000000000"},
      {999.5, "toPrecision", {Num(3)}, "1.00e+03"},  // rounding carries into the exponent form
      {-999.7, "toPrecision", {Num(3)}, "-1.00e+03"},
      {99999.6, "toPrecision", {Num(5)}, "1.0000e+05"},
      {99.96, "toPrecision", {Num(3)}, "100"},
      {9.9999e-5, "toPrecision", {Num(3)}, "0.000100"},
      {0, "toPrecision", {Num(3)}, "0.00"},
      {123, "toPrecision", {Num(3)}, "123"},  // no point without fraction digits
      {1e5, "toPrecision", {Num(1)}, "1e+05"},
      {-HUGE_VAL, "toPrecision", {Num(20)}, "-inf"},
      {7, "toPrecision", {}, "7"},
      // Answers node gives too.
      {1e20, "toFixed", {Num(2)}, "100000000000000000000.00"},
      {999999999999999999999.0, "toFixed", {Num(2)}, "1e+21"},
      {-1.5e-10, "toFixed", {Num(5)}, "-0.00000"},
      {-0.0, "toFixed", {Num(2)}, "0.00"},  // negative zero is no negative value
      {-0.0, "toFixed", {}, "0"},
      {-0.0, "toExponential", {}, "0.00000e+00"},
      {-0.0, "toExponential", {Num(0)}, "0e+00"},
      {-0.0, "toPrecision", {Num(1)}, "0"},
      {-0.0, "toPrecision", {Num(3)}, "0.00"},
      {5e-324, "toFixed", {Num(20)}, "0.00000000000000000000"},
      {1.45, "toFixed", {Num(1)}, "1.4"},
      {1.55, "toFixed", {Num(1)}, "1.6"},
      {10.235, "toFixed", {Num(2)}, "10.23"},
      {8.345, "toFixed", {Num(2)}, "8.35"},
      {1234.5678, "toFixed", {Num(2)}, "1234.57"},
      {1.7976931348623157e308, "toPrecision", {Num(1)}, "2e+308"},
      {123.456, "toPrecision", {Num(20)}, "123.45600000000000307"},
      {123.456, "toPrecision", {Num(4)}, "123.5"},
      {0.000123, "toPrecision", {Num(1)}, "0.0001"},
      {99.99, "toPrecision", {Num(3)}, "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.method, c.args), c.expected) << c.method << " " << c.value;
  // -1e21 and below are written out in full.
  EXPECT_EQ(Format(-1e21, "toFixed", {Num(0)}), "-1000000000000000000000");
  // 1e300 has 301 digits before the point, so sign, digits, point and 20 fraction digits make 323
  // characters.
  EXPECT_EQ(Format(-1e300, "toFixed", {Num(20)}).size(), 1u + 301u + 1u + 20u);

  // Each count lies one step outside what the table shows as accepted: 20 for toFixed, 0 for
  // toExponential and 1 for toPrecision.
  Format(1, "toFixed", {Num(21)});
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20"));
  Format(1, "toExponential", {Num(-1)});
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20"));
  Format(1, "toPrecision", {Num(0)});
  EXPECT_THAT(TakeError(), HasSubstr("RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20"));
}

// A digit count or radix whose conversion throws ends the method: that exception goes on alone,
// with no RangeError thrown over it and no text as the answer.
void NumberTestThrows(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("inside"); }

TEST_F(JSNumberTest, AThrowingArgumentEndsTheTextForms) {
  // Converting this object to a number runs its valueOf, which throws, so the exception starts
  // inside the method's own argument handling.
  TBObjectBase* thrower = NewObject();
  JS_DefineMethod(thrower, "valueOf", &NumberTestThrows, 0);
  for (const char* method : {"toString", "toFixed", "toExponential", "toPrecision"}) {
    Held number;
    New("Number", {Num(12.5)}, &number);
    // Read after the Number is made, so that the difference below covers the method call alone and
    // not earlier passes of the loop.
    const uint32_t before = JS_ThrowCount();
    Held out;
    CallMethod(number.Object(), method, {jstest::Obj(thrower)}, &out);
    // A count of 2 would mean that the method went on to its range check after the failed
    // conversion and threw again.
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << method;
    EXPECT_EQ(out.Kind(), VALUE_UNSET) << method;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: inside")) << method;
  }
}

// Python writes random doubles with the printf forms it computes (its %-formatting rounds the
// exact binary value as C does) and the exact expansions in the power-of-two radices; we format
// each and compare.
TEST_F(JSNumberTest, FormsAgreeWithPythonOnRandomValues) {
  testkit::ScratchDir scratch("number_python");
  // Radices are limited to powers of two because a double's fraction ends only in those among the
  // usual ones, and the script's "while frac" loop runs until nothing is left. In precision(), the
  // # flag keeps trailing zeros but also a bare point, so 123 with three digits comes out as
  // "123." and the point is stripped.
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, sys
from fractions import Fraction
rng = random.Random(20261217)
DIGITS = '0123456789abcdefghijklmnopqrstuvwxyz'
def radix(x, r):
    out = '-' if x < 0 else ''
    f = Fraction(abs(x))
    i = f.numerator // f.denominator
    frac = f - i
    s = ''
    while i > 0:
        s = DIGITS[i % r] + s
        i //= r
    out += s or '0'
    if frac:
        out += '.'
        while frac:
            frac *= r
            d = frac.numerator // frac.denominator
            out += DIGITS[d]
            frac -= d
    return out
def precision(x, p):
    mantissa, e, exponent = ('%#.*g' % (p, x)).partition('e')
    return mantissa.rstrip('.') + e + exponent
with open(sys.argv[1], 'w') as f:
    for n in range(400):
        k = n % 4
        if k == 0: x = rng.uniform(-1e6, 1e6)
        elif k == 1: x = rng.uniform(-1, 1) * 10 ** rng.randint(-12, 20)
        elif k == 2: x = float(rng.randint(-2**60, 2**60))
        else: x = round(rng.uniform(-100, 100), rng.randint(0, 4))
        d = rng.randint(0, 20)
        p = rng.randint(1, 20)
        r = rng.choice([2, 4, 8, 16, 32])
        fields = [repr(x), str(d), '%.*f' % (d, x), '%.*e' % (d, x), str(p), precision(x, p), str(r), radix(x, r)]
        f.write(' '.join(fields) + '\n')
)PY");
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string value, fixed, exponential, precise, radixText;
    int digits = 0, precision = 0, radix = 0;
    // The order must match the script's fields list. No field contains a blank, so stream
    // extraction splits the line correctly.
    fields >> value >> digits >> fixed >> exponential >> precision >> precise >> radix >> radixText;
    // Python's repr gives text that reads back as the same double, so both sides format identical
    // bits.
    const double x = std::strtod(value.c_str(), nullptr);
    // From 1e21 upwards toFixed changes to the exponent form for positive values, while Python's
    // %f still writes every digit.
    if (std::fabs(x) < 1e21) {
      EXPECT_EQ(Format(x, "toFixed", {Num(digits)}), fixed) << value << " " << digits;
    }
    EXPECT_EQ(Format(x, "toExponential", {Num(digits)}), exponential) << value << " " << digits;
    EXPECT_EQ(Format(x, "toPrecision", {Num(precision)}), precise) << value << " " << precision;
    EXPECT_EQ(Format(x, "toString", {Num(radix)}), radixText) << value << " " << radix;
  }
  // Without this count, an empty result from the script would skip the loop and pass.
  EXPECT_EQ(lines.size(), 400u);
}

// Whole numbers beyond 2^53 in every radix: Python's exact integer digits of each double.
TEST_F(JSNumberTest, LargeWholeNumbersKeepTheirExactDigitsInEveryRadix) {
  testkit::ScratchDir scratch("number_radix_python");
  // The 35 radices are taken in turn and each fifth value is negative. As 35 is a multiple of 5, a
  // radix keeps the same sign throughout: radix 2, at index 0, gets only negative values,
  // beginning with -1e21.
  const std::vector<std::string> lines = testkit::LinesFromPython(scratch, R"PY(
import random, sys
rng = random.Random(20270101)
DIGITS = '0123456789abcdefghijklmnopqrstuvwxyz'
def digits(i, r):
    s = ''
    while i > 0:
        s = DIGITS[i % r] + s
        i //= r
    return s
with open(sys.argv[1], 'w') as f:
    values = [1e21, 2.0 ** 53 + 2, 1.7976931348623157e308]
    values += [float(rng.randint(2 ** 53, 2 ** 64)) for _ in range(150)]
    values += [rng.uniform(1, 2) * 2.0 ** rng.randint(54, 1023) for _ in range(150)]
    radices = [r for r in range(2, 37) if r != 10]  # radix 10 is the shortest text
    for n, x in enumerate(values):
        r = radices[n % len(radices)]
        sign = -1 if n % 5 == 0 else 1
        f.write('%r %d %s\n' % (sign * x, r, ('-' if sign < 0 else '') + digits(int(x), r)))
)PY");
  for (const std::string& line : lines) {
    std::istringstream fields(line);
    std::string value, expected;
    int radix = 0;
    fields >> value >> radix >> expected;
    EXPECT_EQ(Format(std::strtod(value.c_str(), nullptr), "toString", {Num(radix)}), expected) << value << " " << radix;
  }
  // Three fixed values and two random groups of 150.
  EXPECT_EQ(lines.size(), 303u);
}

TEST_F(JSNumberTest, ConstructorAndValues) {
  Held called;
  Held constructor;
  JS_Get(global_, &constructor.v, "Number");
  // Called as a plain function, Number returns a primitive; New below gives an object whose value
  // has to be read through valueOf.
  JS_CallFunction(nullptr, &called.v, constructor.Object(), 0, nullptr);
  EXPECT_EQ(called.Kind(), VALUE_REAL);
  EXPECT_EQ(called.v.val, 0.0);
  // Minus zero compares equal to 0.0, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(called.v.val));
  Held empty;
  New("Number", {}, &empty);
  Held value;
  CallMethod(empty.Object(), "valueOf", {}, &value);
  EXPECT_EQ(value.v.val, 0.0);
  EXPECT_EQ(GetNumber(constructor.Object(), "MAX_VALUE"), 1.7976931348623157e308);
  // MIN_VALUE is the smallest positive double, not the most negative one.
  EXPECT_EQ(GetNumber(constructor.Object(), "MIN_VALUE"), 5e-324);
  EXPECT_TRUE(std::isnan(GetNumber(constructor.Object(), "NaN")));
  EXPECT_EQ(GetNumber(constructor.Object(), "NEGATIVE_INFINITY"), -HUGE_VAL);

  // An object whose conversion gives no primitive.
  TBObjectBase* stubborn = NewObject();
  // Without a prototype and with no methods of its own, the object has neither valueOf nor
  // toString to convert it.
  stubborn->prototype = nullptr;
  RValue s = jstest::Obj(stubborn);
  Held failed;
  JS_CallFunction(nullptr, &failed.v, constructor.Object(), 1, &s);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Could not convert to a number"));

  Held toString;
  JS_Get(g_JSStandard.numberPrototype, &toString.v, "toString");
  Held onPlain;
  // The first argument is the receiver, here a plain object in place of a Number.
  JS_CallFunction(NewObject(), &onPlain.v, toString.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(),
              HasSubstr("TypeError: Cannot use Number.prototype.toString on an object which is not of type Number."));
}

TEST_F(JSNumberTest, DigitAndWhiteSpaceHelpers) {
  EXPECT_TRUE(JS_IsRadixDigit('f', 16));
  EXPECT_TRUE(JS_IsRadixDigit('F', 16));
  EXPECT_FALSE(JS_IsRadixDigit('g', 16));
  // Letters go on from 9, so Z is 10 + 25 in either case; a digit too large for the radix gives
  // -1, as the next check shows.
  EXPECT_EQ(JS_DigitValue('Z', 36), 35);
  EXPECT_EQ(JS_DigitValue('2', 2), -1);
  for (uint32_t c : {9u, 10u, 11u, 12u, 13u, 32u, 160u, 0x2028u, 0x2029u, 0xFEFFu, 0x3000u, 0x1680u, 0xE000u}) {
    EXPECT_TRUE(JS_IsWhiteSpace(c)) << std::hex << c;
  }
  // 0x85 is white space to Unicode but not to JavaScript, and 0x110000 is one past the last code
  // point, so values out of range must also be answered with false.
  for (uint32_t c : {0u, 65u, 0x85u, 0x4E2Du, 0x110000u}) EXPECT_FALSE(JS_IsWhiteSpace(c)) << std::hex << c;
}

}  // namespace js_number_test
