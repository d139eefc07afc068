// The Math object: its constants and functions over the platform math library, Math.pow's
// special cases, max and min, round through a 32-bit integer and the runner's random generator.
#include <cmath>

#include "runner/Base/Random.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// The first n arguments as numbers; false when too few were passed (result NaN) or a conversion
// failed (TypeError thrown).
bool Numbers(RValue* result, int argc, RValue* args, int n, double* out) {
  // Too few arguments is not an error: Math.atan2(1) gives NaN. Extra arguments are ignored and
  // never converted.
  if (argc < n) {
    RValue_SetReal(result, kJS_NaN);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    JS_Temp number;
    const int32_t answer = JS_ToNumber(&number.v, &args[i]);
    // An exception is already on its way, so no second one is thrown. Arguments after the failing
    // one are not converted, and result is left unset by this function.
    if (answer == JS_EXCEPTION) return false;
    if (answer != JS_DONE || RValue_Kind(&number.v) != VALUE_REAL) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
    out[i] = number.v.val;
  }
  return true;
}

// The library's NaNs (some with the sign bit set) become the model's one NaN.
double ModelNumber(double d) { return std::isnan(d) ? kJS_NaN : d; }

// The math function is a template argument, so each use yields a separate plain function with the
// signature the table in JS_Math_Init needs.
template <double (*F)(double)>
void Unary(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double x = 0;
  if (Numbers(result, argc, args, 1, &x)) RValue_SetReal(result, ModelNumber(F(x)));
}

// These wrappers give each overloaded library function a single double-to-double signature to pass
// to Unary.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// Half to even (the default rounding mode), through a signed 32-bit integer.
double Round(double x) {
  // 2.5 becomes 2 and 3.5 becomes 4. The range test is written as a negation so that NaN, which
  // fails every comparison, also takes the branch returning 0. The test must precede the cast,
  // which is undefined outside the int range.
  const double r = std::nearbyint(x);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return 0.0;
  return static_cast<double>(static_cast<int32_t>(r));
}

void Atan2(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double v[2];
  if (Numbers(result, argc, args, 2, v)) RValue_SetReal(result, ModelNumber(std::atan2(v[0], v[1])));
}

// Integer and odd are decided through a 32-bit conversion of y.
bool IsInteger(double y) {
  // The range comparisons run first because casting a NaN or an out-of-range double to an integer
  // is undefined. 2.5 casts to 2, which differs from 2.5, so it is not an integer.
  return y >= -2147483648.0 && y < 2147483648.0 && static_cast<double>(static_cast<int32_t>(y)) == y;
}
// The bit test also works for negative values: -3 & 1 is 1, where -3 % 2 would be -1.
bool IsOddInteger(double y) { return IsInteger(y) && (static_cast<int32_t>(y) & 1) != 0; }

// The order of the tests matters. A zero exponent is checked before a NaN base, so NaN to the
// power 0 is 1, while a NaN exponent wins over everything.
double Power(double x, double y) {
  if (std::isnan(y)) return kJS_NaN;
  if (y == 0.0) return 1.0;
  if (std::isnan(x)) return kJS_NaN;
  if (std::isinf(y)) {
    const double ax = std::fabs(x);
    // The C library answers 1 for a base of 1 or -1 with an infinite exponent; the model wants
    // NaN, so this case must not reach std::pow.
    if (ax == 1.0) return kJS_NaN;
    if (ax > 1.0) return y > 0 ? HUGE_VAL : 0.0;
    return y > 0 ? 0.0 : HUGE_VAL;
  }
  if (std::isinf(x)) {
    if (x > 0) return y > 0 ? HUGE_VAL : 0.0;
    // The sign of a negative base survives only an odd exponent: -Infinity to the power 3 is
    // -Infinity, to the power 2 it is Infinity, and to the power -3 it is -0.
    if (y > 0) return IsOddInteger(y) ? -HUGE_VAL : HUGE_VAL;
    return IsOddInteger(y) ? -0.0 : 0.0;
  }
  if (x == 0.0) {
    // 0.0 and -0.0 compare equal, so only signbit separates them. -0 to the power -3 is -Infinity,
    // while 0 to the power -3 is Infinity.
    if (!std::signbit(x)) return y > 0 ? 0.0 : HUGE_VAL;
    if (y > 0) return IsOddInteger(y) ? -0.0 : 0.0;
    return IsOddInteger(y) ? -HUGE_VAL : HUGE_VAL;
  }
  // By now x is finite and not zero. A negative base with a fractional exponent, such as -8 to the
  // power 0.5, has no real result and gives NaN.
  if (x > 0 || IsInteger(y)) return std::pow(x, y);
  return kJS_NaN;
}

void Pow(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double v[2];
  if (Numbers(result, argc, args, 2, v)) RValue_SetReal(result, Power(v[0], v[1]));
}

void Extreme(bool max, RValue* result, int argc, RValue* args) {
  // Starting from the opposite infinity lets the first number replace it. With no arguments, max
  // gives -Infinity and min gives Infinity.
  double running = max ? -HUGE_VAL : HUGE_VAL;
  for (int i = 0; i < argc; ++i) {
    JS_Temp number;
    const int32_t answer = JS_ToNumber(&number.v, &args[i]);
    if (answer == JS_EXCEPTION) return;
    if (answer != JS_DONE || RValue_Kind(&number.v) != VALUE_REAL) {
      JS_ThrowTypeError("NoMessage");
      return;
    }
    const double x = number.v.val;
    // Once NaN is seen it stays the result, but the loop keeps converting the remaining arguments,
    // so a failing conversion after a NaN still throws.
    if (std::isnan(running)) continue;
    if (std::isnan(x)) running = x;
    else if (max ? x > running : x < running) running = x;
  }
  RValue_SetReal(result, running);
}

void Max(RValue* result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(true, result, argc, args); }
void Min(RValue* result, CInstance*, CInstance*, int argc, RValue* args) { Extreme(false, result, argc, args); }

void RandomNumber(RValue* result, CInstance*, CInstance*, int, RValue*) {
  RValue_SetReal(result, Random_Real(32767.0));
}

}  // namespace

void JS_Math_Init() {
  TBObjectBase* math = JS_AllocObject(0);
  JS_InitStandardObject(math);
  math->className = "Math";
  const struct {
    const char* name;
    double value;
  } kConstants[] = {
      {"E", 2.718281828459045},     {"LN10", 2.302585092994046},   {"LN2", 0.6931471805599453},
      {"LOG2E", 1.4426950408889634}, {"LOG10E", 0.4342944819032518}, {"PI", 3.141592653589793},
      {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
  };
  for (const auto& c : kConstants) JS_DefineNumber(math, c.name, c.value, 0);
  const struct {
    const char* name;
    JS_NativeRoutine body;
  } kFunctions[] = {
      {"abs", &Unary<Abs>},     {"acos", &Unary<Acos>},   {"asin", &Unary<Asin>},   {"atan", &Unary<Atan>},
      {"atan2", &Atan2},        {"ceil", &Unary<Ceil>},   {"cos", &Unary<Cos>},     {"exp", &Unary<Exp>},
      {"floor", &Unary<Floor>}, {"log", &Unary<Log>},     {"max", &Max},            {"min", &Min},
      {"pow", &Pow},            {"random", &RandomNumber}, {"round", &Unary<Round>}, {"sin", &Unary<Sin>},
      {"sqrt", &Unary<Sqrt>},   {"tan", &Unary<Tan>},
  };
  // A new function of one number needs a double-to-double wrapper and a row using Unary; others
  // supply their own routine with the native signature.
  for (const auto& f : kFunctions) JS_AddFunction(math, f.name, f.body, 0, 0);
  JS_DefineObject(JS_GlobalObject(), "Math", math, 0);
}
