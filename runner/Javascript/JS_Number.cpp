// Number.prototype with its text forms (radix, fixed, exponential, precision), the Number
// constructor, and the digit and white-space helpers of number parsing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

// Gives script numbers their text and value forms. The prototype methods read the double kept
// under "[[PrimitiveValue]]" through ThisNumber and write text or a real into result; on a thrown
// error they return without setting it. Fixed and exponential forms go through printf, other
// radixes through JS_NumberToRadix, and the default form through JS_NumberToText. JS_Number_Init
// builds the prototype and the constructor, and has to run before JS_Number_Construct so that
// g_JSStandard.numberPrototype is there to link to.
constexpr const char* kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
// A fraction that never ends in the radix (0.1 in radix 3) stops after this many digits.
constexpr int32_t kMaxFractionDigits = 1100;

// One span of code points, both ends included. JS_IsWhiteSpace searches the table by halving, so
// the spans must be in ascending order and must not overlap.
struct Range {
  uint32_t first;
  uint32_t last;
};
constexpr Range kWhiteSpaceCategories[] = {
#include "runner/Javascript/JS_WhiteSpaceRanges.inc"
};

// printf into a text of whatever length the form needs.
std::string Format(const char* format, int digits, double value) {
  // The first call has no buffer and just measures; n leaves out the terminator, hence the extra
  // byte below and the resize that drops it again.
  const int n = std::snprintf(nullptr, 0, format, digits, value);
  if (n < 0) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, digits, value);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string ShortestText(double value) {
  char text[64];
  JS_NumberToText(value, text, sizeof text);
  return text;
}

// The number of "[[PrimitiveValue]]"; false (TypeError thrown) when this holds none.
bool ThisNumber(CInstance* self, double* out) {
  JS_Temp value;
  JS_PrimitiveValue(JS_ThisObject(self), &value.v);
  JS_Temp number;
  // Unset is tested before the conversion, so an object without the stored value is refused rather
  // than converted.
  if (RValue_Kind(&value.v) == VALUE_UNSET || JS_ToNumber(&number.v, &value.v) != JS_DONE ||
      RValue_Kind(&number.v) != VALUE_REAL) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  *out = number.v.val;
  return true;
}

// The sign goes only on values below zero: the formatter writes one on negative zero too.
double Unsigned(double value) { return value == 0.0 ? 0.0 : value; }

bool IsNumberObject(CInstance* self) { return JS_ClassIs(JS_ThisObject(self), "Number"); }

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  if (!IsNumberObject(self)) {
    JS_ThrowTypeError("Cannot use Number.prototype.toString on an object which is not of type Number.");
    return;
  }
  double value = 0;
  if (!ThisNumber(self, &value)) return;
  int32_t radix = 10;
  // An undefined radix counts as absent and leaves 10.
  if (argc == 1 && RValue_Kind(&args[0]) != VALUE_UNDEFINED) {
    const uint32_t before = JS_ThrowCount();
    const double r = JS_ToInteger(&args[0]);
    // A radix whose valueOf threw: that exception goes on, not a RangeError over it.
    if (JS_ThrewSince(before)) return;
    // Casting a double outside the int32 range is undefined, and NaN fails the comparison too.
    // Both become INT32_MIN, which the range test below refuses; 4294967298 therefore cannot wrap
    // round to a valid radix 2.
    radix = std::fabs(r) < 2147483648.0 ? static_cast<int32_t>(r) : INT32_MIN;
  }
  if (radix == 10) {
    JS_SetText(result, ShortestText(value));
    return;
  }
  if (radix < 2 || radix > 36) {
    JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
    return;
  }
  // These must leave here: JS_NumberToRadix splits its value into a finite mantissa and exponent.
  if (std::isnan(value) || std::isinf(value)) {
    JS_SetText(result, ShortestText(value));
    return;
  }
  JS_SetText(result, JS_NumberToRadix(value, radix));
}

// The same text as toString in radix 10; no locale is consulted.
void ToLocaleStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  double value = 0;
  if (!IsNumberObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  if (ThisNumber(self, &value)) JS_SetText(result, ShortestText(value));
}

void ValueOfMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  double value = 0;
  if (!IsNumberObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  if (ThisNumber(self, &value)) RValue_SetReal(result, value);
}

// A digit count argument: false (RangeError thrown) outside low..20, or when its conversion threw.
bool DigitCount(const RValue* arg, int low, const char* message, int* out) {
  // JS_ToInteger returns a bare double, so a throw inside it can be told only by comparing the
  // throw count from before the call.
  const uint32_t before = JS_ThrowCount();
  const double d = JS_ToInteger(arg);
  if (JS_ThrewSince(before)) return false;
  // The range is tested on the double, ahead of the cast, so infinity or 1e10 is refused and never
  // reaches the int.
  if (d < low || d > 20) {
    JS_ThrowRangeError(message);
    return false;
  }
  *out = static_cast<int>(d);
  return true;
}

// The digit count is checked before this is read, so a bad count raises its RangeError even when
// this holds no number.
void ToFixed(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  int digits = 0;
  if (argc >= 1 &&
      !DigitCount(&args[0], 0, "Number.prototype.toFixed fraction digits should be >= 1 and <= 20", &digits)) {
    return;
  }
  double value = 0;
  if (!ThisNumber(self, &value)) return;
  // NaN is spelled out here because printf has its own spelling for it.
  if (std::isnan(value)) {
    JS_SetText(result, "NaN");
  } else if (value >= 1e21) {
    JS_SetText(result, ShortestText(value));
  } else {
    // A negative value that rounds to zero keeps its sign: -0.4 with no digits gives "-0".
    JS_SetText(result, Format("%.*f", digits, Unsigned(value)));
  }
}

void ToExponential(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  int digits = 5;
  if (argc >= 1 && RValue_Kind(&args[0]) != VALUE_UNDEFINED &&
      !DigitCount(&args[0], 0, "Number.prototype.toExponential fraction digits should be >= 1 and <= 20", &digits)) {
    return;
  }
  double value = 0;
  if (!ThisNumber(self, &value)) return;
  JS_SetText(result, std::isnan(value) ? std::string("NaN") : Format("%.*e", digits, Unsigned(value)));
}

void ToPrecision(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  double value = 0;
  // Without a precision the default form is used, and no digit count is checked.
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNDEFINED) {
    if (ThisNumber(self, &value)) JS_SetText(result, ShortestText(value));
    return;
  }
  int precision = 0;
  if (!DigitCount(&args[0], 1, "Number.prototype.toPrecision fraction digits should be > 1 and <= 20", &precision)) {
    return;
  }
  if (!ThisNumber(self, &value)) return;
  if (std::isnan(value)) {
    JS_SetText(result, "NaN");
    return;
  }
  value = Unsigned(value);
  // "%#.*g" built from its two forms: exactly `precision` significant digits, trailing zeros kept.
  // The platform's own "%#g" drops those zeros when rounding carries into the exponent form
  // (999.5 to 3 digits gives "1.e+03").
  const std::string exponential = Format("%.*e", precision - 1, value);
  // The exponent is read back from the rounded text, so a carry is already in it: 999.5 to 3
  // digits is "1.00e+03", exponent 3, which is not below the precision and stays exponential.
  const size_t e = exponential.find('e');
  const int exponent = e == std::string::npos ? 0 : std::atoi(exponential.c_str() + e + 1);
  const bool fixed = e != std::string::npos && exponent >= -4 && exponent < precision;
  // One digit group stands before the point, so the decimals are what remains of the precision.
  // 123.456 to 4 digits has exponent 2, leaving 4 - 1 - 2 = 1 decimal: "123.5". A negative
  // exponent adds decimals: 0.0001 to 2 digits gives "0.00010".
  JS_SetText(result, fixed ? Format("%.*f", precision - 1 - exponent, value) : exponential);
}

// Number called as a plain function: the answer is a real, not an object, and 0 without arguments.
void Call(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    RValue_Free(result);
    RValue_SetReal(result, 0.0);
    return;
  }
  JS_Temp number;
  const int32_t answer = JS_ToNumber(&number.v, &args[0]);
  // An exception is already under way, and a TypeError here would cover it.
  if (answer == JS_EXCEPTION) return;
  if (answer != JS_DONE) {
    JS_ThrowTypeError("Could not convert to a number");
    return;
  }
  RValue_Assign(result, &number.v);
}

// With attributes 0 the value cannot be redefined by scripts. The object must have been through
// JS_InitStandardObject first, since a define on an object that is not extensible is refused
// silently.
void SetPrimitive(TBObjectBase* object, double value) {
  RValue v;
  RValue_InitUnset(&v);
  RValue_SetReal(&v, value);
  JS_DefineValue(object, "[[PrimitiveValue]]", &v, 0);
}

// The digits of a whole number, exactly: above 2^53 a quotient in doubles rounds, and the digits
// after it would spell another number (1e21 in radix 36 read back 117036 too high).
std::string IntegerDigits(double integer, int32_t radix) {
  // frexp gives a mantissa from 0.5 up to but not including 1, so times 2^53 it is a whole number
  // and the value equals bits * 2^shift. For 10 the mantissa is 0.625, the exponent 4 and the
  // shift -49; bits >> 49 is 10 again.
  int exponent = 0;
  const double mantissa = std::frexp(integer, &exponent);
  auto bits = static_cast<uint64_t>(std::ldexp(mantissa, 53));
  const int shift = exponent - 53;
  // Below 2^53 the value is the mantissa's top bits; above, the mantissa shifted into 32-bit limbs.
  if (shift < 0) bits >>= -shift;
  std::vector<uint32_t> limbs;  // least significant first
  // The shift is split into whole zero limbs and a rest below 32. For 2^100 the shift is 48: one
  // zero limb, then 2^52 moved up by 16, which leaves 16 in the fourth limb, and 16 * 2^96 is
  // 2^100.
  const int whole = shift > 0 ? shift / 32 : 0;
  const int part = shift > 0 ? shift % 32 : 0;
  limbs.assign(static_cast<size_t>(whole), 0);
  const uint64_t low = bits << part;
  // Shifting a 64-bit value by 64 is undefined, so a part of 0 needs its own case.
  const uint64_t high = part > 0 ? bits >> (64 - part) : 0;
  limbs.push_back(static_cast<uint32_t>(low));
  limbs.push_back(static_cast<uint32_t>(low >> 32));
  limbs.push_back(static_cast<uint32_t>(high));
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  std::string digits;
  // Long division by the radix from the top limb down; what remains is the lowest digit not yet
  // written. 255 in radix 16 leaves 15, then 15: "ff". Zero would give no digits at all, which is
  // why the caller writes that '0' itself.
  while (!limbs.empty()) {
    uint64_t remainder = 0;
    for (size_t i = limbs.size(); i-- > 0;) {
      // The remainder is below the radix, so the quotient of this step fits its 32-bit limb.
      const uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(current / static_cast<uint64_t>(radix));
      remainder = current % static_cast<uint64_t>(radix);
    }
    digits += kDigits[remainder];
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  return std::string(digits.rbegin(), digits.rend());
}

// Takes the pattern as it stands, without a numeric conversion: Bits(1) is the smallest positive
// double, not 1.0.
double Bits(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

}  // namespace

std::string JS_NumberToRadix(double value, int32_t radix) {
  std::string text;
  // Negative zero fails this test and prints without a sign.
  if (value < 0) {
    text += '-';
    value = -value;
  }
  double integer = 0;
  double fraction = std::modf(value, &integer);
  if (integer == 0) {
    text += '0';
  } else {
    text += IntegerDigits(integer, radix);
  }
  if (fraction > 0) {
    text += '.';
    for (int32_t n = 0; fraction > 0 && n < kMaxFractionDigits; ++n) {
      // Multiplying moves the next digit in front of the point: 0.5 in radix 16 becomes 8, so 10.5
      // reads "a.8".
      fraction *= radix;
      const int digit = static_cast<int>(fraction);
      text += kDigits[digit];
      fraction -= digit;
    }
  }
  return text;
}

bool JS_IsRadixDigit(uint32_t c, int32_t radix) { return JS_DigitValue(c, radix) >= 0; }

int32_t JS_DigitValue(uint32_t c, int32_t radix) {
  int32_t value = -1;
  if (c >= '0' && c <= '9') value = static_cast<int32_t>(c - '0');
  else if (c >= 'a' && c <= 'z') value = static_cast<int32_t>(c - 'a') + 10;
  else if (c >= 'A' && c <= 'Z') value = static_cast<int32_t>(c - 'A') + 10;
  // A digit too large for the radix is no digit: '8' gives -1 in radix 8, while 'F' gives 15 in
  // radix 16.
  return value >= 0 && value < radix ? value : -1;
}

bool JS_IsWhiteSpace(uint32_t c) {
  switch (c) {
    case 9: case 10: case 11: case 12: case 13: case 32: case 160: case 0x2028: return true;
    default: break;
  }
  // Up to 160 the switch has the full answer, so the table is left to the code points above it.
  if (c <= 160 || c > 0x10FFFF) return false;
  size_t lo = 0;
  size_t hi = sizeof kWhiteSpaceCategories / sizeof kWhiteSpaceCategories[0];
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (c < kWhiteSpaceCategories[mid].first) hi = mid;
    else if (c > kWhiteSpaceCategories[mid].last) lo = mid + 1;
    else return true;
  }
  return false;
}

void JS_Number_Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  double value = 0.0;
  if (argc >= 1) {
    JS_Temp number;
    JS_ToNumber(&number.v, &args[0]);
    if (RValue_Kind(&number.v) == VALUE_REAL) value = number.v.val;
  }
  TBObjectBase* object = JS_AllocObject(0);
  JS_InitStandardObject(object);
  object->prototype = g_JSStandard.numberPrototype;
  if (object->prototype != nullptr) GC_WriteBarrier(object, object->prototype);
  object->className = "Number";
  RValue_Free(result);
  RValue_SetObject(result, object);
  SetPrimitive(object, value);
}

void JS_Number_Init() {
  TBObjectBase* prototype = JS_AllocObject(0);
  JS_InitStandardObject(prototype);
  // With this class and the 0 stored below, the prototype passes the same checks as a constructed
  // Number.
  prototype->className = "Number";
  g_JSStandard.numberPrototype = prototype;
  JS_DefineMethod(prototype, "toString", &ToStringMethod, 0);
  JS_DefineMethod(prototype, "toLocaleString", &ToLocaleStringMethod, 0);
  JS_DefineMethod(prototype, "valueOf", &ValueOfMethod, 0);
  JS_DefineMethod(prototype, "toFixed", &ToFixed, 1);
  JS_DefineMethod(prototype, "toExponential", &ToExponential, 1);
  JS_DefineMethod(prototype, "toPrecision", &ToPrecision, 1);
  SetPrimitive(prototype, 0.0);
  // Called with new, the constructor goes to JS_Number_Construct and yields an object; called
  // plainly, it goes to Call and yields a real.
  CScriptRef* constructor = JS_NewNativeFunction(&Call, 0);
  constructor->construct = &JS_Number_Construct;
  constructor->prototype = g_JS.objectPrototype;
  if (constructor->prototype != nullptr) GC_WriteBarrier(constructor, constructor->prototype);
  JS_DefineObject(prototype, "constructor", constructor, 0);
  JS_SetFixedObjectSlot(constructor, 0, prototype, JS_ATTR_BUILTIN);
  JS_DefineNumber(constructor, "MAX_VALUE", Bits(0x7FEFFFFFFFFFFFFFull), 0);
  JS_DefineNumber(constructor, "MIN_VALUE", Bits(1), 0);
  JS_DefineNumber(constructor, "NaN", Bits(0x7FFFFFFFFFFFFFFFull), 0);
  JS_DefineNumber(constructor, "NEGATIVE_INFINITY", -HUGE_VAL, 0);
  JS_DefineNumber(constructor, "POSITIVE_INFINITY", HUGE_VAL, 0);
  JS_DefineObject(JS_GlobalObject(), "Number", constructor, 0);
}
