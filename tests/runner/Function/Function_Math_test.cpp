/*
 * Calls numeric, random and vector built-ins by their registered names and compares what comes
 * back, often to the exact bit. The fixture's helpers box plain doubles into runner values, so a
 * test can read as a name, its inputs and an expected number. Two long tests hand an embedded
 * Python script a list of calls to write and then to check, which sets an independent model
 * against thousands of results. The tests share global state: the epsilon, the random generator
 * with its mask switch, and the error log. The epsilon and the switch are put back after each test
 * but the seed is not, so a test that compares draws must seed first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runner/Base/Random.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Function/BuiltinTestSupport.h"

namespace function_math_test {

using ::testing::HasSubstr;

// One expected registry row. Its position in the table matters as much as its content, because the
// registration test finds rows by offset.
struct NameCount {
  const char* name;
  // -1 stands on names such as min, max and choose, which the tests below call with differing
  // numbers of arguments, none at all included for min and max.
  int argCount;
};

// The module's names in registration order with their registered argument counts.
const NameCount kRegistration[] = {
    {"is_bool", 1}, {"is_real", 1}, {"is_string", 1}, {"is_array", 1}, {"is_undefined", 1}, {"is_int32", 1},
    {"is_int64", 1}, {"is_ptr", 1}, {"is_vec3", 1}, {"is_vec4", 1}, {"is_matrix", 1}, {"is_nan", 1},
    {"is_infinity", 1}, {"typeof", 1}, {"array_length_1d", 1}, {"array_length_2d", 2}, {"array_height_2d", 1},
    {"array_get", 2}, {"array_set", 3}, {"array_set_pre", 3}, {"array_set_post", 3}, {"array_get_2D", 3},
    {"array_set_2D", 4}, {"array_set_2D_pre", 4}, {"array_set_2D_post", 4}, {"array_equals", 2},
    {"array_create", -1}, {"array_copy", 5}, {"random", 1}, {"random_range", 2}, {"irandom", 1},
    {"irandom_range", 2}, {"random_use_old_version", 1}, {"random_set_seed", 1}, {"random_get_seed", 0},
    {"randomize", 0}, {"randomise", 0}, {"abs", 1}, {"round", 1}, {"floor", 1}, {"ceil", 1}, {"sign", 1},
    {"frac", 1}, {"sqrt", 1}, {"sqr", 1}, {"exp", 1}, {"ln", 1}, {"log2", 1}, {"log10", 1}, {"sin", 1},
    {"cos", 1}, {"tan", 1}, {"arcsin", 1}, {"arccos", 1}, {"arctan", 1}, {"arctan2", 2}, {"dsin", 1},
    {"dcos", 1}, {"dtan", 1}, {"darcsin", 1}, {"darccos", 1}, {"darctan", 1}, {"darctan2", 2},
    {"degtorad", 1}, {"radtodeg", 1}, {"power", 2}, {"logn", 2}, {"min", -1}, {"max", -1}, {"min3", 3},
    {"max3", 3}, {"mean", -1}, {"median", -1}, {"choose", -1}, {"clamp", 3}, {"lerp", 3}, {"real", 1},
    {"bool", 1}, {"string", 1}, {"int64", 1}, {"ptr", 1}, {"string_format", 3}, {"chr", 1}, {"ansi_char", 1},
    {"ord", 1}, {"string_length", 1}, {"string_pos", 2}, {"string_copy", 3}, {"string_char_at", 2},
    {"string_ord_at", 2}, {"string_byte_length", 1}, {"string_byte_at", 2}, {"string_set_byte_at", 3},
    {"string_delete", 3}, {"string_insert", 3}, {"string_lower", 1}, {"string_upper", 1},
    {"string_repeat", 2}, {"string_letters", 1}, {"string_digits", 1}, {"string_lettersdigits", 1},
    {"string_replace", 3}, {"string_replace_all", 3}, {"string_count", 2}, {"string_hash_to_newline", 1},
    {"point_distance", 4}, {"point_direction", 4}, {"lengthdir_x", 2}, {"lengthdir_y", 2},
    {"point_distance_3d", 6}, {"dot_product", 4}, {"dot_product_normalised", 4},
    {"dot_product_normalized", 4}, {"dot_product_3d", 6}, {"dot_product_3d_normalised", 6},
    {"dot_product_3d_normalized", 6}, {"math_set_epsilon", 1}, {"math_get_epsilon", 0},
    {"angle_difference", 2},
};

// Fixture for the whole suite. Math_Epsilon and the generator's variant are globals that outlive a
// test, so a change made in one test would otherwise alter the results of whichever test runs
// next.
class MathBuiltinTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    savedEpsilon_ = Math_Epsilon;
  }
  // Runs even when an ASSERT leaves the test body early. The epsilon test depends on it: it ends
  // with 0.25 stored, yet expects 1e-5 when it starts.
  void TearDown() override {
    Math_Epsilon = savedEpsilon_;
    // Reset to a fixed value, not to a saved one, so a test must not rely on a variant chosen
    // before it began.
    Random_SetVariant(false);
    BuiltinTest::TearDown();
  }
  // The argument is boxed as a real. A test that needs another kind, such as a 64-bit integer that
  // a double cannot hold exactly, has to use CallReal with its own values.
  double One(const char* name, double x) { return CallReal(name, {Real(x)}); }
  double Two(const char* name, double a, double b) { return CallReal(name, {Real(a), Real(b)}); }
  // Calls a line "name number..." (numbers as Python writes them); the result's exact bits.
  std::string CallLine(const std::string& line) {
    // For example "power 2.0 10.0" yields the name power and two reals, while "random_get_seed"
    // alone yields an empty argument list.
    std::istringstream in(line);
    std::string name;
    in >> name;
    std::vector<RValue*> args;
    // strtod takes the spellings that Python's repr produces, such as 1e+30 and -0.0, and keeps
    // the sign of a zero, which the single-precision script compares.
    for (std::string word; in >> word;) args.push_back(Real(std::strtod(word.c_str(), nullptr)));
    char text[64];
    // Hexadecimal notation loses no bits and Python's float.fromhex reads it back: 0.5 is written
    // as 0x1p-1. A decimal format with too few digits would make equal results look different.
    std::snprintf(text, sizeof text, "%a", CallReal(name.c_str(), args));
    return text;
  }

 private:
  double savedEpsilon_ = 0;
};

TEST_F(MathBuiltinTest, RegistersEveryNameInOrderWithItsArgumentCount) {
  // The loop below uses the literal 119 as its bound, so the length is asserted first: a shorter
  // table would be read past its end and a longer one would leave rows unchecked.
  ASSERT_EQ(sizeof kRegistration / sizeof kRegistration[0], 119u);
  // Just the first name is looked up; the others must follow it without gaps. typeof, at table
  // position 13, has to sit at first + 13, so inserting a built-in in the middle of the module
  // shifts the later rows and fails here.
  const int first = IndexOf("is_bool");
  for (size_t i = 0; i < 119; ++i) {
    // Starts as null on each pass, so a lookup that fills nothing in stops at the assertion
    // instead of reusing the previous row.
    BuiltinFunctionEntry* row = nullptr;
    Code_Function_GetEntry(first + static_cast<int>(i), &row, nullptr, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, kRegistration[i].name) << "row " << i;
    EXPECT_EQ(row->argCount, kRegistration[i].argCount) << kRegistration[i].name;
  }
}

TEST_F(MathBuiltinTest, NamePairsShareOneRoutine) {
  const char* pairs[][2] = {{"randomize", "randomise"},
                            {"dot_product_normalised", "dot_product_normalized"},
                            {"dot_product_3d_normalised", "dot_product_3d_normalized"},
                            {"max", "max3"},
                            {"min", "min3"}};
  // Compares the routine pointers themselves, so tests that call one spelling also cover the
  // other. min3 and max3 differ from min and max in their registered count, 3 against -1, not in
  // the code they run.
  for (auto& pair : pairs) {
    BuiltinRoutine a = nullptr, b = nullptr;
    Code_Function_GetEntry(IndexOf(pair[0]), nullptr, &a, nullptr);
    Code_Function_GetEntry(IndexOf(pair[1]), nullptr, &b, nullptr);
    EXPECT_EQ(a, b) << pair[0] << " / " << pair[1];
  }
}

// A built-in of one argument, its input and its result. The rounding table compares with a small
// tolerance, the degree table exactly.
struct UnaryCase {
  const char* name;
  double x;
  double expected;
};

TEST_F(MathBuiltinTest, RoundingTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // round sends ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Input that is not
  // finite or does not fit a signed 64-bit integer gives 0: -2^63 still fits and is returned, 2^63
  // is one too large. sign answers -1 for a NaN, and frac keeps the sign of its argument, so -2.25
  // gives -0.25.
  const UnaryCase cases[] = {
      {"round", 2.5, 2},     {"round", 3.5, 4},    {"round", -2.5, -2},   {"round", -0.5, 0},
      {"round", 0.5, 0},     {"round", 1.4999, 1}, {"round", nan, 0},     {"round", inf, 0},
      {"round", 1e19, 0},    {"round", -1e19, 0},  {"floor", -1.5, -2},   {"ceil", -1.5, -1},
      {"frac", -2.25, -0.25}, {"frac", 3.75, 0.75}, {"abs", -3, 3},       {"sign", -0.0, 0},
      {"sign", nan, -1},     {"sign", -7, -1},     {"sign", 0.1, 1},      {"sqr", -3, 9},
      {"sqrt", 16, 4},       {"log2", 8, 3},       {"log10", 1000, 3},    {"exp", 0, 1},
      {"ln", 1, 0},
      // Against Python's round (ties to even) and math: the last half below 2^52, the range ends.
      {"round", 4503599627370495.5, 4503599627370496}, {"round", 12345.5, 12346},
      {"round", -9223372036854775808.0, -9223372036854775808.0}, {"round", 9223372036854775808.0, 0},
      {"sign", -inf, -1},    {"ln", 0, -inf},      {"log2", 0, -inf},     {"log10", 0, -inf},
      {"exp", 710, inf},     {"exp", -746, 0},     {"frac", 1e20, 0},     {"ceil", -1e-300, 0},
  };
  // EXPECT_DOUBLE_EQ accepts a difference of up to four units in the last place, which leaves room
  // for the library's logarithms, and accepts infinities of the same sign.
  for (const UnaryCase& c : cases) EXPECT_DOUBLE_EQ(One(c.name, c.x), c.expected) << c.name << "(" << c.x << ")";
  // The table cannot tell -0.0 from 0.0 because the two compare equal, so the sign of this zero is
  // checked by itself.
  EXPECT_FALSE(std::signbit(One("round", -0.5)));
}

TEST_F(MathBuiltinTest, PowerAndLognTakeTheirArgumentsInOrder) {
  EXPECT_DOUBLE_EQ(Two("power", 2, 10), 1024);
  // The base comes first: the logarithm of 1024 to base 2 is 10, whereas swapped arguments would
  // give 0.1.
  EXPECT_DOUBLE_EQ(Two("logn", 2, 1024), 10);
  // Edge inputs follow the platform's pow and log, as C99 states them.
  const double inf = std::numeric_limits<double>::infinity();
  // An exponent of 0 or a base of 1 gives 1 even when the other argument is NaN. A logarithm to
  // base 1 divides by log 1, which is 0, so logn(1, 5) is infinite.
  const struct {
    const char* name;
    double a, b, expected;
  } edges[] = {{"power", -2, 3, -8},   {"power", 0, -1, inf},       {"power", -0.0, -1, -inf},
               {"power", -1, inf, 1},  {"power", std::nan(""), 0, 1}, {"power", 1, std::nan(""), 1},
               {"power", 2, 1024, inf}, {"power", inf, -1, 0},      {"logn", 1, 5, inf},
               {"logn", 2, 0, -inf},   {"logn", 0.5, 8, -3}};
  for (const auto& e : edges) EXPECT_EQ(Two(e.name, e.a, e.b), e.expected) << e.name << "(" << e.a << ", " << e.b << ")";
  // NaN is unequal to itself, so these cases cannot stand in the table above. A negative base with
  // a fractional exponent has no real result for pow, although -8 has the cube root -2.
  EXPECT_TRUE(std::isnan(Two("power", -8, 1.0 / 3)));
  EXPECT_TRUE(std::isnan(Two("logn", -2, 4)));
  // The conversion uses pi rounded to a float, about 9e-8 above the double value. That gap is far
  // wider than the comparison's tolerance, so switching to double-precision pi would fail here.
  EXPECT_DOUBLE_EQ(One("degtorad", 180), static_cast<double>(3.1415927410125732f));
  EXPECT_DOUBLE_EQ(One("radtodeg", static_cast<double>(3.1415927410125732f)), 180);
}

TEST_F(MathBuiltinTest, DomainErrorsAreReportedWithoutEndingTheGame) {
  // The degree forms report under the name of the radian form, so darcsin is expected to say
  // arcsin. NaN counts as outside the range, and the result is 0 in each of these cases.
  struct Case {
    const char* name;
    double x;
    const char* text;
  } cases[] = {{"sqrt", -4, "Cannot apply sqrt to negative number."},
               {"arcsin", 1.5, "Error in function arcsin()."},
               {"arccos", -1.01, "Error in function arccos()."},
               {"darcsin", 2, "Error in function arcsin()."},
               {"darccos", -3, "Error in function arccos()."},
               {"arcsin", std::nan(""), "Error in function arcsin()."},
               {"darccos", std::nan(""), "Error in function arccos()."}};
  for (const Case& c : cases) {
    // The log collects messages across calls, and several cases expect the same text. Without
    // clearing, an earlier case could satisfy a later one.
    ClearErrors();
    EXPECT_EQ(One(c.name, c.x), 0.0) << c.name;
    EXPECT_TRUE(SawError(c.text)) << c.name << ": " << Errors();
    EXPECT_THAT(Errors(), ::testing::Not(HasSubstr("FATAL")));
    EXPECT_EQ(Fatals(), 0);
  }
}

TEST_F(MathBuiltinTest, TrigonometrySnapsTinyResultsToZero) {
  // The library's cosine here is a few hundred-millionths away from 0, well under the snapping
  // limit, which the Python model below sets at 1e-5. The exact comparison would fail without the
  // snap.
  EXPECT_EQ(One("cos", 1.5707963), 0.0);
  EXPECT_EQ(One("dcos", 90), 0.0);
  EXPECT_EQ(One("dsin", 180), 0.0);
  EXPECT_EQ(One("sin", 0), 0.0);
  EXPECT_NEAR(One("dsin", 30), 0.5, 1e-7);
  // Narrowing to float and widening again must change nothing, which holds just when the result
  // already is a float value. This catches a routine that returns the full double.
  EXPECT_EQ(One("dsin", 30), static_cast<double>(static_cast<float>(One("dsin", 30))));
  EXPECT_NEAR(One("dtan", 45), 1.0, 1e-6);
  EXPECT_NEAR(One("darcsin", 1), 90.0, 1e-5);
  EXPECT_NEAR(One("darccos", 0), 90.0, 1e-5);
  EXPECT_NEAR(One("darctan", 1), 45.0, 1e-5);
  // y comes before x: (1, 0) points along positive y and gives 90, while the other order would
  // give 0.
  EXPECT_NEAR(Two("darctan2", 1, 0), 90.0, 1e-5);
  EXPECT_NEAR(Two("arctan2", 1, 1), 0.7853981852531433, 1e-12);
  // The result is the single-precision value widened.
  EXPECT_EQ(One("sin", 1), static_cast<double>(static_cast<float>(std::sin(1.0))));
  EXPECT_EQ(One("arcsin", 1), static_cast<double>(static_cast<float>(std::asin(1.0))));
  // The range check is on the argument rounded to single precision: 1.00000001 is 1.
  EXPECT_EQ(One("arcsin", 1.00000001), 1.5707963705062866);
  // The next float below -1 is about 1.2e-7 away, so -1.00000001 rounds to exactly -1 and its arc
  // cosine is pi as a float. A range check made on the double would report an error and return 0.
  EXPECT_EQ(One("arccos", -1.00000001), static_cast<double>(3.1415927410125732f));
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// Exact results: the degree rows convert and the vector rows sum in single precision, so each value
// is the float the chain of roundings ends at, not the nearest double to the true result.
TEST_F(MathBuiltinTest, DegreeAndVectorRowsRoundAtEverySinglePrecisionStep) {
  // Degrees are multiplied by the float pi and then divided by 180, with a rounding after both
  // steps. This is why dcos(60) is 0.49999997 and not 0.5. Changing the order of the steps, or
  // keeping doubles between them, can move the last digits that these exact comparisons check.
  const UnaryCase unary[] = {
      {"darcsin", 0.5, 30.0},
      {"darcsin", -0.3, -17.45760154724121},
      {"darccos", 0.3, 72.54238891601562},
      {"darccos", -0.75, 138.59036254882812},
      {"darctan", 2, 63.4349479675293},
      {"darctan", -0.1, -5.710592746734619},
      {"dtan", 30, 0.5773502588272095},
      {"dtan", -60, -1.732050895690918},
      {"dsin", 45, 0.7071067690849304},
      {"dcos", 60, 0.4999999701976776},
      {"dsin", 210, -0.5000001788139343},
  };
  for (const UnaryCase& c : unary) EXPECT_EQ(One(c.name, c.x), c.expected) << c.name << "(" << c.x << ")";
  // The signs of both arguments choose the quadrant. For y = 0.1 and x = -0.7 the answer is near
  // 171.87; an arctangent of the plain quotient would give about -8.13.
  const struct {
    double y, x, expected;
  } atan2s[] = {{1, 3, 18.434947967529297}, {-2, 0.5, -75.96376037597656}, {0.1, -0.7, 171.86988830566406}};
  for (const auto& c : atan2s) EXPECT_EQ(Two("darctan2", c.y, c.x), c.expected) << c.y << "," << c.x;
  // The six numbers are two triples, x, y, z of the first and then of the second. In the distance
  // row the differences are 0.6, 0.3 and 0.6, whose squares add up to 0.81; the root would be 0.9,
  // but the float steps end at 0.89999998.
  const struct {
    const char* name;
    double v[6];
    double expected;
  } vectors[] = {
      {"point_distance_3d", {0.1, 0.2, 0.3, 0.7, 0.5, 0.9}, 0.8999999761581421},
      {"dot_product_3d_normalised", {0.1, 0.2, 0.3, 0.7, 0.5, 0.9}, 0.9445452094078064},
      {"dot_product_3d_normalized", {1, 2, 3, 4, 5, 6.5}, 0.9812703728675842},
  };
  for (const auto& c : vectors) {
    std::vector<RValue*> args;
    for (double d : c.v) args.push_back(Real(d));
    EXPECT_EQ(CallReal(c.name, args), c.expected) << c.name;
  }
  EXPECT_TRUE(Errors().empty()) << Errors();
}

// Python's model of the single-precision rows: every stated rounding point is a float32 round
// trip through struct, the library calls are Python's own (the platform's libm).
TEST_F(MathBuiltinTest, SinglePrecisionRowsAgreeWithAPythonModel) {
  testkit::ScratchDir scratch("math_single_precision");
  // The script has two modes. In write mode it uses a fixed seed to produce 4000 calls, one per
  // line, mixing whole degrees, special values and wide ranges. Otherwise it reads those calls
  // next to the runner's results, recomputes each and prints the first few differences. f32 turns
  // an overflow into a signed infinity as a float conversion would, so point_distance over 1e30
  // has the square 1e60 become infinite. NaN matches NaN, and zeros must agree in sign.
  const char* const script = R"PY(
import math, random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
def f32(x):
    try: return struct.unpack('f', struct.pack('f', x))[0]
    except OverflowError: return math.copysign(math.inf, x)
PI = f32(math.pi); SNAP = f32(1e-5); LSNAP = f32(1e-4)
def snap(f): return 0.0 if abs(f) < SNAP else f
def mul(a, b): return f32(a * b)
def div(a, b): return f32(a / b) if b != 0 else (math.nan if a == 0 or a != a else math.copysign(math.inf, a) * math.copysign(1, b))
def add(a, b): return f32(a + b)
def sub(a, b): return f32(a - b)
def d2r(d): return div(mul(d, PI), 180.0)
def r2d(r): return div(mul(r, 180.0), PI)
def lib(fn, *x):
    try: return fn(*x)
    except (ValueError, OverflowError): return math.nan
def snaplen(v):
    if not math.isfinite(v): return v
    frac, whole = math.modf(v)
    return f32(whole) if abs(frac) < LSNAP else v
def fmod(a, b): return math.nan if not math.isfinite(a) else math.fmod(a, b)
def model(name, a):
    a = [f32(x) for x in a]
    trig = {'sin': math.sin, 'cos': math.cos, 'tan': math.tan, 'arctan': math.atan}
    if name in trig: return snap(f32(lib(trig[name], a[0])))
    if name in ('dsin', 'dcos', 'dtan'): return snap(f32(lib(trig[name[1:]], d2r(a[0]))))
    if name in ('arcsin', 'arccos', 'darcsin', 'darccos'):
        if not (-1 <= a[0] <= 1): return 0.0
        v = f32((math.asin if 'sin' in name else math.acos)(a[0]))
        return snap(r2d(v) if name[0] == 'd' else v)
    if name == 'darctan': return snap(r2d(f32(math.atan(a[0]))))
    if name == 'arctan2': return snap(f32(math.atan2(a[0], a[1])))
    if name == 'darctan2': return snap(r2d(f32(math.atan2(a[0], a[1]))))
    if name == 'lengthdir_x': return snaplen(mul(f32(lib(math.cos, d2r(a[1]))), a[0]))
    if name == 'lengthdir_y': return snaplen(-mul(f32(lib(math.sin, d2r(a[1]))), a[0]))
    if name == 'angle_difference':
        r = f32(fmod(sub(a[0], a[1]), 360.0))
        return sub(f32(fmod(add(r, 540.0), 360.0)), 180.0)
    if name == 'point_direction':
        dx = sub(a[2], a[0]); dy = sub(a[3], a[1])
        if dx == 0: return 270.0 if dy > 0 else (90.0 if dy < 0 else 0.0)
        h = r2d(f32(math.atan2(dy, dx)))
        return sub(360.0, h) if h > 0 else -h
    if name == 'point_distance':
        dx = sub(a[2], a[0]); dy = sub(a[3], a[1])
        return f32(math.sqrt(add(mul(dx, dx), mul(dy, dy))))
    if name == 'dot_product_normalised':
        dot = add(mul(a[0], a[2]), mul(a[1], a[3]))
        l1 = f32(math.sqrt(add(mul(a[0], a[0]), mul(a[1], a[1]))))
        l2 = f32(math.sqrt(add(mul(a[2], a[2]), mul(a[3], a[3]))))
        return div(dot, mul(l1, l2))
    raise KeyError(name)
ARGS = {'sin': 1, 'cos': 1, 'tan': 1, 'arctan': 1, 'dsin': 1, 'dcos': 1, 'dtan': 1, 'arcsin': 1, 'arccos': 1,
        'darcsin': 1, 'darccos': 1, 'darctan': 1, 'arctan2': 2, 'darctan2': 2, 'lengthdir_x': 2, 'lengthdir_y': 2,
        'angle_difference': 2, 'point_direction': 4, 'point_distance': 4, 'dot_product_normalised': 4}
if mode == 'write':
    rng = random.Random(20270105)
    def number():
        c = rng.random()
        if c < 0.3: return float(rng.randint(-720, 720))
        if c < 0.45: return rng.choice([0.0, -0.0, 90.0, 180.0, 270.0, 360.0, 45.0, 30.0, 1.0, -1.0, 0.5, 1e-6, 1e30])
        if c < 0.6: return rng.uniform(-1.2, 1.2)
        if c < 0.8: return rng.uniform(-10, 10)
        return rng.uniform(-1e4, 1e4)
    with open(docs_path, 'w') as f:
        for _ in range(4000):
            name = rng.choice(sorted(ARGS))
            f.write(' '.join([name] + [repr(number()) for _ in range(ARGS[name])]) + '\n')
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        words = doc.split()
        want = model(words[0], [float(w) for w in words[1:]])
        got = float.fromhex(mine.strip())
        same = (math.isnan(want) and math.isnan(got)) or (want == got and math.copysign(1, want) == math.copysign(1, got))
        if not same:
            bad += 1
            if bad < 5: print('differs:', doc.strip(), 'want', repr(want), 'got', repr(got))
sys.exit(1 if bad else 0)
)PY";
  // The callback answers one call line with one result line. The script pairs the two files by
  // position, so a result must never be dropped or split over lines.
  const int count =
      testkit::CheckAgainstPython(scratch, script, [&](const std::string& line) { return CallLine(line); });
  // Pairing stops at the end of the shorter file, so a run cut short could still compare as equal.
  // The count shows that the full list was answered.
  EXPECT_EQ(count, 4000);
  // Arguments outside [-1, 1] of the arc rows are reported, never fatal.
  EXPECT_EQ(Fatals(), 0);
}

TEST_F(MathBuiltinTest, PointDirectionTable) {
  // The first point is the origin. Angles run counterclockwise with y growing downwards, so (0, 5)
  // lies at 270 and (1, 1) at 315: in the model atan2 gives 45, and a positive angle h becomes 360
  // - h. Tiny results are not snapped here, as the row near 5.7e-29 shows.
  struct Case {
    double x2, y2, expected;
  } cases[] = {{0, 5, 270},       {0, -5, 90},       {0, 0, 0},        {-1, 0, 180}, {1, 1, 315},
               {1, -1, 45},       {5, 0, 0},         {-1, -1e-30, 180}, {-1, 1e-30, 180},
               {1, -1e-30, 5.729577788122619e-29}, {0.5, -1, 63.4349479675293}};
  for (const Case& c : cases)
    EXPECT_EQ(CallReal("point_direction", {Real(0), Real(0), Real(c.x2), Real(c.y2)}), c.expected)
        << c.x2 << "," << c.y2;
  // For a target straight to the right atan2 gives 0, which is not positive, so the angle is
  // negated into -0.0. The table's comparison treats both zeros as equal and cannot show this.
  EXPECT_TRUE(std::signbit(Native_point_direction(0, 0, 5, 0)));
}

TEST_F(MathBuiltinTest, LengthdirSnapsJustBeyondWholeNumbers) {
  // The float value of 90 degrees in radians lies slightly above pi/2, so the cosine is a tiny
  // negative number. Its whole part is -0.0, and the snap keeps that sign.
  double x = Two("lengthdir_x", 10, 90);
  EXPECT_EQ(x, 0.0);
  EXPECT_TRUE(std::signbit(x));
  // The y component is negated because y grows downwards: direction 90 points up and gives -10.
  EXPECT_EQ(Two("lengthdir_y", 10, 90), -10.0);
  EXPECT_EQ(Two("lengthdir_x", 10, 0), 10.0);
  EXPECT_EQ(Two("lengthdir_y", 10, 270), 10.0);
  EXPECT_EQ(Two("lengthdir_x", 10, 180), -10.0);
  EXPECT_NEAR(Two("lengthdir_x", 2, 60), 1.0, 1e-6);
  // Only values just beyond a whole number snap; the products are single precision.
  const struct {
    // The fraction is measured from the whole number nearer to zero and must be below 1e-4.
    // 3.00004 has the fraction 0.00004 and becomes 3; 2.99996 splits into 2 and 0.99996 and stays,
    // apart from float rounding. Around 8e8 floats are 64 apart, which explains the last row's
    // coarse values.
    double length, direction, x, y;
  } cases[] = {{3.00004, 0, 3, -0.0},
               {-3.00004, 0, -3, 0},
               {2.99996, 0, 2.999959945678711, -0.0},
               {0.5, 120, -0.2500000298023224, -0.4330126941204071},
               {100, 45, 70.71067810058594, -70.71067810058594},
               {1e9, 33, 838670528.0, -544639040.0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Two("lengthdir_x", c.length, c.direction), c.x) << c.length << "," << c.direction;
    EXPECT_EQ(Two("lengthdir_y", c.length, c.direction), c.y) << c.length << "," << c.direction;
  }
}

TEST_F(MathBuiltinTest, PointDistances) {
  // The sides 3, 4, 5 and below 2, 3, 6, 7 give whole numbers that a float holds exactly, so
  // rounding plays no part. The diagonal of the unit square then shows that the result is a float.
  EXPECT_EQ(CallReal("point_distance", {Real(1), Real(1), Real(4), Real(5)}), 5.0);
  EXPECT_EQ(CallReal("point_distance_3d", {Real(0), Real(0), Real(0), Real(2), Real(3), Real(6)}), 7.0);
  double d = CallReal("point_distance", {Real(0), Real(0), Real(1), Real(1)});
  EXPECT_EQ(d, static_cast<double>(static_cast<float>(std::sqrt(2.0))));
}

TEST_F(MathBuiltinTest, AngleDifferenceTable) {
  // The results lie from -180 up to but not including 180. The difference is reduced modulo 360,
  // then 540 is added, the sum reduced again and 180 taken off: 10 - 350 = -340, then 200, then
  // 20. Exactly half a turn gives -180 in both directions: 180 + 540 = 720 reduces to 0.
  struct Case {
    double a, b, expected;
  } cases[] = {{10, 350, 20},    {190, 10, -180}, {350, 10, -20},    {0, 0, 0},     {720, 0, 0},
               {-90, 90, -180},  {45, 0, 45},     {180, 0, -180},    {0, 180, -180}, {-180, 0, -180},
               {1e6, 0, -80},    {-1e6, 0, 80},   {-720, 1, -1},     {539.5, 0, 179.5},
               {359.99, 0, -0.010009765625},
               // d + 540 rounds to 540 in single precision.
               {-1e-7, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Two("angle_difference", c.a, c.b), c.expected) << c.a << "," << c.b;
}

TEST_F(MathBuiltinTest, DotProducts) {
  // The first vector comes whole before the second: 1*3 + 2*4 = 11, and in three dimensions 1*4 +
  // 2*5 + 3*6 = 32.
  EXPECT_EQ(CallReal("dot_product", {Real(1), Real(2), Real(3), Real(4)}), 11.0);
  EXPECT_EQ(CallReal("dot_product_3d", {Real(1), Real(2), Real(3), Real(4), Real(5), Real(6)}), 32.0);
  EXPECT_NEAR(CallReal("dot_product_normalised", {Real(3), Real(0), Real(0), Real(2)}), 0.0, 0);
  EXPECT_NEAR(CallReal("dot_product_normalized", {Real(2), Real(0), Real(5), Real(0)}), 1.0, 1e-7);
  EXPECT_NEAR(CallReal("dot_product_3d_normalised", {Real(0), Real(0), Real(2), Real(0), Real(0), Real(-3)}), -1.0,
              1e-7);
  // A vector of length zero makes the quotient 0/0. The expected answer is NaN, with no special
  // case that returns 0.
  EXPECT_TRUE(std::isnan(CallReal("dot_product_normalised", {Real(0), Real(0), Real(1), Real(1)})));
  // Sums, lengths and the quotient rounded to single precision at each step.
  EXPECT_EQ(CallReal("dot_product_normalised", {Real(1), Real(2), Real(3), Real(4)}), 0.9838699102401733);
  EXPECT_EQ(CallReal("dot_product_normalised", {Real(-1), Real(3), Real(7), Real(0.5)}), -0.247833251953125);
  EXPECT_EQ(CallReal("point_distance", {Real(0.1), Real(0.2), Real(0.3), Real(0.4)}), 0.2828427255153656);
}

TEST_F(MathBuiltinTest, MaxAndMinReturnTheArgumentItself) {
  // Comparison goes by numeric value, so "5" beats 1 and 3, but the winner is returned with its
  // own kind. Converting the result to a real would lose the string.
  RValue* r = Call("max", {Real(1), Str("5"), Real(3)});
  ASSERT_EQ(r->kind, VALUE_STRING);
  EXPECT_STREQ(RValue_GetText(r), "5");
  RValue* first = Int32(2);
  r = Call("max", {first, Real(2.0)});
  EXPECT_EQ(r->kind, VALUE_INT32);  // ties keep the first
  EXPECT_EQ(CallReal("max", {}), 0.0);
  EXPECT_EQ(CallReal("min", {}), 0.0);
  EXPECT_EQ(CallReal("min", {Real(4), Real(-2), Real(7)}), -2.0);
  EXPECT_EQ(CallReal("max3", {Real(4), Real(9), Real(7)}), 9.0);
  // The tie rule holds for min as well: the 64-bit 1 stands before the real 1 and is kept, and the
  // result's kind shows which of the two was chosen.
  r = Call("min", {Real(3), Int64(1), Real(1)});
  EXPECT_EQ(r->kind, VALUE_INT64);
}

TEST_F(MathBuiltinTest, MeanMedianClampLerp) {
  EXPECT_EQ(CallReal("mean", {Real(1), Real(2), Real(6)}), 3.0);
  EXPECT_EQ(CallReal("mean", {}), 0.0);
  // With an even count the upper of the two middle values is returned, not their average: 1, 2, 3,
  // 4 gives 3 and not 2.5. The input is deliberately unsorted.
  EXPECT_EQ(CallReal("median", {Real(4), Real(1), Real(3), Real(2)}), 3.0);
  EXPECT_EQ(CallReal("median", {Real(5)}), 5.0);
  EXPECT_EQ(CallReal("median", {}), 0.0);
  EXPECT_EQ(CallReal("median", {Real(9), Real(-1), Real(4)}), 4.0);
  // With the bounds reversed the upper one wins: 5 against a lower bound of 10 and an upper bound
  // of 0 gives 0. A routine that let the lower bound decide would answer 10.
  EXPECT_EQ(CallReal("clamp", {Real(5), Real(10), Real(0)}), 0.0);
  EXPECT_EQ(CallReal("clamp", {Real(5), Real(0), Real(10)}), 5.0);
  EXPECT_EQ(CallReal("clamp", {Real(-5), Real(0), Real(10)}), 0.0);
  EXPECT_EQ(CallReal("clamp", {Real(50), Real(0), Real(10)}), 10.0);
  // Comparisons with NaN are false, so neither bound replaces it and it passes through.
  EXPECT_TRUE(std::isnan(CallReal("clamp", {Real(std::nan("")), Real(0), Real(10)})));
  EXPECT_EQ(CallReal("lerp", {Real(10), Real(20), Real(0.25)}), 12.5);
}

TEST_F(MathBuiltinTest, CompareDoublesOrdersBySign) {
  double a = 1, b = 2;
  // Ascending order, with both values passed by address: a smaller first value gives -1 and equal
  // values give 0, the convention a qsort comparison follows.
  EXPECT_EQ(Math_CompareDoubles(&a, &b), -1);
  EXPECT_EQ(Math_CompareDoubles(&b, &a), 1);
  EXPECT_EQ(Math_CompareDoubles(&a, &a), 0);
}

TEST_F(MathBuiltinTest, EpsilonSetterAcceptsOnlyTheUnitInterval) {
  EXPECT_EQ(CallReal("math_get_epsilon", {}), 1e-5);
  // The 0.0 expected here is the call's own return value. The setting of 0 is accepted, yet it
  // reads back as 1e-11, so a script reading the epsilon does not get zero.
  EXPECT_EQ(One("math_set_epsilon", 0), 0.0);
  EXPECT_EQ(CallReal("math_get_epsilon", {}), 1e-11);
  One("math_set_epsilon", 0.25);
  EXPECT_EQ(Math_Epsilon, 0.25);
  // Both values are ignored without a message: 1 is already outside, since the upper end is
  // excluded, and -0.1 is below the lower end. The earlier 0.25 must survive them.
  One("math_set_epsilon", 1);
  One("math_set_epsilon", -0.1);
  EXPECT_EQ(CallReal("math_get_epsilon", {}), 0.25);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MathBuiltinTest, SeededSequencesReplay) {
  // One run makes 40 draws of five kinds. Since they share one stream of words, a replay matches
  // just when each kind uses up the same number of words as before.
  auto run = [&] {
    std::vector<double> out;
    for (int i = 0; i < 8; ++i) {
      out.push_back(One("random", 100));
      out.push_back(One("irandom", 50));
      out.push_back(Two("random_range", 5, -5));
      out.push_back(Two("irandom_range", 10, 3));
      out.push_back(CallReal("choose", {Real(1), Real(2), Real(3), Real(4)}));
    }
    return out;
  };
  One("random_set_seed", 12345);
  EXPECT_EQ(CallReal("random_get_seed", {}), 12345.0);
  std::vector<double> first = run();
  One("random_set_seed", 12345);
  EXPECT_EQ(run(), first);
  // The largest 32-bit seed must read back as a positive number; a signed reading would give -1.
  One("random_set_seed", 4294967295.0);
  EXPECT_EQ(CallReal("random_get_seed", {}), 4294967295.0);
}

TEST_F(MathBuiltinTest, SeededDrawsFollowTheGeneratorWords) {
  // Worked out from the generator's words after seed 0: integer draws take two words each,
  // fractional bounds truncate toward zero, choose takes one word modulo the count.
  One("random_set_seed", 0);
  // These expectations form a chain: each draw starts where the previous one stopped, so adding,
  // removing or reordering a line changes the ones after it.
  EXPECT_EQ(One("random", 100), 80.37165289279073);
  EXPECT_EQ(One("irandom", 50), 44.0);
  // -3.7 becomes -3, and the draw covers -3 to 0 with both ends included. Below, 3.9 and 1.7
  // become 3 and 1, so that draw covers 1 to 3 whichever bound comes first.
  EXPECT_EQ(One("irandom", -3.7), -1.0);
  EXPECT_EQ(Two("irandom_range", 3.9, 1.7), 2.0);
  EXPECT_EQ(Two("irandom_range", -2.5, 2.5), 1.0);
  EXPECT_EQ(Two("random_range", 5, -5), 4.778025897685438);
  EXPECT_EQ(CallReal("choose", {Real(10), Real(20), Real(30)}), 30.0);
}

// Python's own model of the generator and of the 63-bit integer draw replays a long mixed run of
// draws, reseeds and mask switches: every result, bit for bit, in call order.
TEST_F(MathBuiltinTest, SeededDrawsAgreeWithAPythonModelOfTheGenerator) {
  testkit::ScratchDir scratch("math_seeded_draws");
  // Unlike the single-precision model, this one carries state: 16 words, an index, the seed and
  // the mask. Both sides must therefore go through the lines strictly in order, and one word too
  // many or too few would upset later results up to the next reseed. The list opens by setting
  // seed 0 so that both sides start alike, and closes by selecting the default mask again.
  const char* const script = R"PY(
import math, random, struct, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
M = 0xFFFFFFFF
class Generator:
    def __init__(self): self.mask = 0xDA442D24; self.reseed(0)
    def reseed(self, seed):
        s = seed & M; self.words = []
        for _ in range(16):
            v = (s * 214013 + 2531011) & M
            s = ((v - (1 << 32) if v & 0x80000000 else v) >> 16) & 0x7FFFFFFF
            self.words.append(s)
        self.index = 0; self.seed = seed & M
    def next(self):
        w = self.words; i = self.index
        a = w[i]; c = w[(i - 3) & 15]
        b = (a ^ c ^ (a << 16) ^ (c << 15)) & M
        c = w[(i - 7) & 15]; c ^= c >> 11
        a = b ^ c; w[i] = a
        d = (a ^ ((a << 5) & self.mask)) & M
        self.index = (i - 1) & 15
        a = w[self.index]
        w[self.index] = (a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28)) & M
        return w[self.index]
g = Generator()
def unit(): return g.next() * (1.0 / 4294967296.0)
def int64(m):
    first = g.next(); second = g.next()
    r = ((second & 0x7FFFFFFF) << 32) | first
    return 0 if m == 0 else (r % abs(m)) * (1 if m > 0 else -1)
def model(name, a):
    if name == 'random_set_seed': g.reseed(int(a[0])); return 0.0
    if name == 'random_get_seed': return float(g.seed)
    if name == 'random_use_old_version': g.mask = 0xDA442D20 if int(a[0]) > 0 else 0xDA442D24; return 0.0
    if name == 'random': return unit() * a[0]
    if name == 'random_range': return min(a) + unit() * abs(a[0] - a[1])
    if name == 'irandom':
        n = math.trunc(a[0]); return float(int64(n + 1 if n >= 0 else n - 1))
    if name == 'irandom_range':
        x, y = math.trunc(a[0]), math.trunc(a[1]); return float(min(x, y) + int64(abs(x - y) + 1))
    if name == 'choose':
        i = math.floor(struct.unpack('f', struct.pack('f', g.next() % len(a)))[0])
        return a[min(i, len(a) - 1)]
    raise KeyError(name)
if mode == 'write':
    rng = random.Random(20270106)
    with open(docs_path, 'w') as f:
        f.write('random_set_seed 0.0\n')
        for _ in range(6000):
            c = rng.random()
            if c < 0.02: line = ['random_set_seed', float(rng.choice([rng.randint(0, M), rng.randint(0, 99)]))]
            elif c < 0.03: line = ['random_get_seed']
            elif c < 0.04: line = ['random_use_old_version', float(rng.randint(-1, 2))]
            elif c < 0.2: line = ['random', rng.uniform(-100, 100)]
            elif c < 0.4: line = ['random_range', rng.uniform(-100, 100), rng.uniform(-100, 100)]
            elif c < 0.6: line = ['irandom', rng.choice([float(rng.randint(-20, 20)), rng.uniform(-9.9, 9.9), float(rng.randint(-2**40, 2**40))])]
            elif c < 0.8: line = ['irandom_range', rng.uniform(-50, 50), float(rng.randint(-50, 50))]
            else: line = ['choose'] + [float(rng.randint(0, 100)) for _ in range(rng.randint(1, 7))]
            f.write(' '.join([line[0]] + [repr(x) for x in line[1:]]) + '\n')
        f.write('random_use_old_version 0.0\n')
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        words = doc.split()
        want = model(words[0], [float(w) for w in words[1:]])
        got = float.fromhex(mine.strip())
        if want != got:
            bad += 1
            if bad < 5: print('differs:', doc.strip(), 'want', repr(want), 'got', repr(got))
sys.exit(1 if bad else 0)
)PY";
  const int count =
      testkit::CheckAgainstPython(scratch, script, [&](const std::string& line) { return CallLine(line); });
  // 6000 mixed calls plus the opening seed line and the closing mask line.
  EXPECT_EQ(count, 6002);
}

TEST_F(MathBuiltinTest, RandomRangesHoldTheirBounds) {
  One("random_set_seed", 7);
  std::set<double> negative;
  for (int i = 0; i < 400; ++i) {
    EXPECT_EQ(One("irandom", 0), 0.0);
    double n = One("irandom", -3);
    EXPECT_TRUE(n >= -3 && n <= 0) << n;
    negative.insert(n);
    EXPECT_EQ(Two("irandom_range", 5, 5), 5.0);
    double r = Two("irandom_range", 8, 2);
    EXPECT_TRUE(r >= 2 && r <= 8) << r;
    double x = One("random", 10);
    // The upper end is excluded because a word is divided by 2^32 and so stays below 1. The
    // integer draws, in contrast, include both ends.
    EXPECT_TRUE(x >= 0 && x < 10) << x;
    double y = Two("random_range", 3, -1);
    EXPECT_TRUE(y >= -1 && y < 3) << y;
  }
  // Beyond staying in range, the draws must have reached all four values. The fixed seed makes
  // this outcome repeatable, so it is not a matter of chance.
  EXPECT_EQ(negative, (std::set<double>{-3, -2, -1, 0}));
  std::set<double> truncated;
  // Both bounds lose their fraction towards zero, giving -2 to 2. Rounding down would let -3
  // appear in the set.
  for (int i = 0; i < 200; ++i) truncated.insert(Two("irandom_range", 2.5, -2.5));
  EXPECT_EQ(truncated, (std::set<double>{-2, -1, 0, 1, 2}));
  // The extremes of the 64-bit range neither overflow nor leave their range.
  double big = CallReal("irandom_range", {Int64(INT64_MIN), Int64(INT64_MAX)});
  // Int64 arguments are needed because a double cannot hold 2^63 - 1. This range contains 2^64
  // values, a count that wraps to 0 in 64 bits, so a plain remainder by it would divide by zero.
  EXPECT_TRUE(std::isfinite(big));
  EXPECT_GE(CallReal("irandom", {Int64(INT64_MAX)}), 0.0);
  EXPECT_LE(CallReal("irandom", {Int64(INT64_MIN)}), 0.0);
}

// Bounds at and beyond the reach of a double or a 64-bit integer still draw between them.
TEST_F(MathBuiltinTest, HugeRandomBoundsStayInsideTheirRange) {
  // The distance from -most to most is twice the largest double and overflows to infinity, so a
  // range draw cannot simply scale the difference of its bounds.
  const double most = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    double a, b;
  };
  // The integer rows start at 2^63, the first value past the signed 64-bit range, and go on
  // through 2^64 to infinity. For irandom the second number is not passed on; it serves as the
  // lower limit of the check.
  const Case cases[] = {
      {"random_range", -most, most}, {"random_range", most, -1e300}, {"random_range", -1e308, 1e308},
      {"irandom", 1e300, 0},         {"irandom", 9223372036854775808.0, 0}, {"irandom", INFINITY, 0},
      {"irandom_range", 0, 1e300},   {"irandom_range", 18446744073709551616.0, 1},
      {"irandom_range", -1e300, 5},  {"irandom_range", 9007199254740992.0, most},
  };
  One("random_set_seed", 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(c.a) + " " + testing::PrintToString(c.b));
    const bool one = std::strcmp(c.name, "irandom") == 0;
    const double lo = std::min(c.a, c.b);
    const double hi = std::max(c.a, c.b);
    for (int i = 0; i < 50; ++i) {
      const double v = one ? One(c.name, c.a) : Two(c.name, c.a, c.b);
      // Written as a negated range test so that a NaN fails too; asking whether v < lo or v > hi
      // would let it through. The break keeps a bad case to one failure instead of fifty.
      if (!(v >= lo && v <= hi)) {
        ADD_FAILURE() << v;
        break;
      }
    }
  }
  // Not a number reads as 0.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(One("irandom", NAN), 0.0);
}

TEST_F(MathBuiltinTest, RandomInt64UsesTwoWordsInOrder) {
  Random_SetSeed(99);
  uint32_t first = Random_Next();
  uint32_t second = Random_Next();
  // The first word forms the low 32 bits and the second, without its top bit, the high 31. The
  // result is a non-negative 63-bit number, and swapping the two words would change it.
  uint64_t r = (static_cast<uint64_t>(second & 0x7FFFFFFF) << 32) | first;
  Random_SetSeed(99);
  EXPECT_EQ(Random_Int64(1000003), static_cast<int64_t>(r % 1000003));
  Random_SetSeed(99);
  // A negative limit uses the remainder by its magnitude and negates it, so the same seed gives
  // the mirrored value. A limit of 0 answers 0, where a remainder would have no meaning.
  EXPECT_EQ(Random_Int64(-1000003), -static_cast<int64_t>(r % 1000003));
  EXPECT_EQ(Random_Int64(0), 0);
}

TEST_F(MathBuiltinTest, RandomizeSeedsFromTheClock) {
  // The clock is a replaceable function pointer that the fixture does not restore, so this test
  // has to put it back itself. The checks in between are EXPECTs, which carry on after a failure
  // and let the last line run.
  MathClockReading saved = Math_RandomizeClock;
  Math_RandomizeClock = [] { return uint64_t{0x0000000500010002}; };
  // lo = 0x00010002, hi = 5: (lo + hi) ^ rotl(lo, 16) = 0x00010007 ^ 0x00020001
  const double expected = static_cast<double>(0x00010007u ^ 0x00020001u);
  EXPECT_EQ(Math_SeedFromClock(0x0000000500010002), 0x00010007u ^ 0x00020001u);
  // The call returns the seed it has just stored: 0x00030006, or 196614. The second spelling gives
  // the same number because the replaced clock stands still.
  EXPECT_EQ(CallReal("randomize", {}), expected);
  EXPECT_EQ(CallReal("random_get_seed", {}), expected);
  EXPECT_EQ(CallReal("randomise", {}), expected);
  Math_RandomizeClock = saved;
}

TEST_F(MathBuiltinTest, OldVersionSwitchAnswersZeroAndKeepsSeededSequences) {
  One("random_set_seed", 1);
  std::vector<double> modern;
  for (int i = 0; i < 16; ++i) modern.push_back(One("random", 1));
  // The two masks differ only in a bit that the shifted word never carries.
  EXPECT_EQ(One("random_use_old_version", 1), 0.0);
  // Seeding again after the switch starts the second run from the same state, so the mask is the
  // one thing that differs. In the Python model the masks end in 24 and 20 hexadecimal and differ
  // in bit 2, while a word shifted left by 5 has its low five bits clear.
  One("random_set_seed", 1);
  std::vector<double> old;
  for (int i = 0; i < 16; ++i) old.push_back(One("random", 1));
  EXPECT_EQ(old, modern);
  EXPECT_EQ(One("random_use_old_version", 0), 0.0);
}

TEST_F(MathBuiltinTest, WrongArgumentKindIsTheReadersFatalError) {
  // The message counts arguments from 1 and names the kind it found. The run continues after the
  // fatal error, which is recorded and counted, so the test can inspect it.
  CallReal("sqrt", {Undefined()});
  EXPECT_TRUE(SawError("sqrt argument 1 incorrect type (undefined) expecting a Number (TBGR)")) << Errors();
  EXPECT_EQ(Fatals(), 1);
  ClearErrors();
  CallReal("sin", {Str("abc")});
  EXPECT_TRUE(SawError("sin argument 1 incorrect type (string) expecting a Number (TBGF)")) << Errors();
  // Only a digit-first text is read as a number.
  ClearErrors();
  // "3" begins with a digit and is converted, giving 9 without a message. "-1" begins with a minus
  // sign and is refused, although it spells a number.
  EXPECT_EQ(CallReal("sqr", {Str("3")}), 9.0);
  EXPECT_TRUE(Errors().empty()) << Errors();
  CallReal("abs", {Str("-1")});
  EXPECT_TRUE(SawError("abs argument 1 incorrect type (string) expecting a Number (TBGR)")) << Errors();
}

TEST_F(MathBuiltinTest, DirectPathsMatchTheirRegisteredTwins) {
  // The Native_ functions are called here without a registry lookup. They must agree with the
  // named built-ins, or the same expression would give different answers depending on the route
  // taken.
  EXPECT_EQ(Native_abs(-2.5), 2.5);
  EXPECT_EQ(Native_sign(std::nan("")), -1.0);
  EXPECT_EQ(Native_degtorad(90), One("degtorad", 90));
  EXPECT_EQ(Native_cos_snapped(1.5707963267948966), 0.0);
  EXPECT_EQ(Native_cos_snapped(0.0), 1.0);
  EXPECT_EQ(static_cast<double>(Native_lengthdir_x(7, 33)), Two("lengthdir_x", 7, 33));
  EXPECT_EQ(static_cast<double>(Native_lengthdir_y(7, 33)), Two("lengthdir_y", 7, 33));
  EXPECT_EQ(static_cast<double>(Native_point_direction(3, 4, -2, 9)),
            CallReal("point_direction", {Real(3), Real(4), Real(-2), Real(9)}));

  One("random_set_seed", 55);
  // Elements of a braced list are evaluated from left to right, so the four draws happen in the
  // order written. The direct calls below repeat that order from the same seed; function arguments
  // would carry no such guarantee.
  double viaRegistry[] = {One("random", 3), Two("random_range", 1, 2), One("irandom", 9),
                          Two("irandom_range", -4, 4)};
  One("random_set_seed", 55);
  EXPECT_EQ(Native_random(3), viaRegistry[0]);
  EXPECT_EQ(Native_random_range(1, 2), viaRegistry[1]);
  EXPECT_EQ(static_cast<double>(Native_irandom(9)), viaRegistry[2]);
  EXPECT_EQ(static_cast<double>(Native_irandom_range(-4, 4)), viaRegistry[3]);

  RValue* a = Real(1);
  RValue* b = Str("7");
  RValue* c = Real(3);
  RValue* values[] = {a, b, c};
  // One result value is reused for several calls, so each call must replace the kind as well as
  // the number. It holds the string "7" after max and has to be a real 1 after min.
  RValue* result = NewValue();
  Native_max(result, 3, values);
  EXPECT_EQ(result->kind, VALUE_STRING);
  Native_min(result, 3, values);
  EXPECT_EQ(result->kind, VALUE_REAL);
  EXPECT_EQ(result->val, 1.0);
  // A count of 0 gives 0 even though the array still holds values, so the count decides and not
  // the array.
  Native_max(result, 0, values);
  EXPECT_EQ(result->val, 0.0);
  One("random_set_seed", 8);
  double chosen = CallReal("choose", {Real(10), Real(20), Real(30)});
  // choose uses up a word, so the seed is set again before the direct call; otherwise it would
  // draw from the next word and could pick another option.
  One("random_set_seed", 8);
  RValue* options[] = {Real(10), Real(20), Real(30)};
  Native_choose(result, 3, options);
  EXPECT_EQ(result->val, chosen);
}

}  // namespace function_math_test
