// The model's type conversions: ToNumber, ToString, ToObject, ToPrimitive with [[DefaultValue]],
// ToInteger, ToInt32 and ToUint32, over the runner's value kinds.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Javascript/C_UTF16String.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/JS_Standard.h"
#include "runner/Support/TextHelpers.h"

namespace {

// Turns script values into numbers, text, objects, primitives and 32-bit integers. Number and
// string conversion handle plain kinds directly and send objects through F_JS_ToPrimitive, where
// JS_Object_DefaultValue calls the object's valueOf and toString and so may run script. Text is
// parsed by StringToNumber with ReadDecimal and printed by JS_NumberToText. The int32_t returns
// carry a status: JS_DONE on completion, JS_FAILED when no conversion was found, JS_EXCEPTION when
// script threw. JS_ToInteger and ToWord build on JS_ToNumber.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only white space may follow a number.
bool OnlySpaceFrom(const char* cursor) {
  while (*cursor != '\0') {
    if (!JS_IsWhiteSpace(Utf8Cursor_Next(&cursor))) return false;
  }
  return true;
}

// Reads a decimal number (sign, digits, fraction, exponent) at text; the end is set past it.
bool ReadDecimal(const char* text, double* out, const char** end) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // The sign is left out of the span because std::from_chars does not accept a leading plus; it is
  // applied to the finished value, which also keeps -0.
  const char* start = p;
  bool digits = false;
  while (IsDigit(*p)) ++p, digits = true;
  if (*p == '.') {
    ++p;
    while (IsDigit(*p)) ++p, digits = true;
  }
  // Digits on either side of the point are enough, so ".5" and "5." pass while "." and "+" fail.
  if (!digits) return false;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    // An exponent mark counts only with a digit behind it. For "1e" the end stays at the e, and
    // StringToNumber then finds something other than space and gives NaN.
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(start, p, value, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the doubles: strtod gives the infinity or the zero (or denormal) it rounds to.
    std::string span(start, p);
    // The copy ends at p, so strtod sees just the characters scanned above; 1e400 becomes infinity
    // and 1e-400 becomes 0.
    value = std::strtod(span.c_str(), nullptr);
  } else if (r.ec != std::errc() || r.ptr != p) {
    return false;
  }
  *out = negative ? -value : value;
  *end = p;
  return true;
}

double StringToNumber(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0.0;
  const char* cursor = text;
  for (;;) {
    const char* before = cursor;
    if (*cursor == '\0') return 0.0;
    if (!JS_IsWhiteSpace(Utf8Cursor_Next(&cursor))) {
      // The decoder has already stepped past the first character that is not space, so go back to
      // it.
      cursor = before;
      break;
    }
  }
  if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X')) {
    const char* p = cursor + 2;
    // At least one hex digit must follow the prefix: "0x" gives NaN, "0x1F" gives 31.
    if (HexDigitValue(*p) < 0) return kJS_NaN;
    uint32_t value = 0;
    while (HexDigitValue(*p) >= 0) value = value * 16u + static_cast<uint32_t>(HexDigitValue(*p++));
    return OnlySpaceFrom(p) ? static_cast<double>(static_cast<int32_t>(value)) : kJS_NaN;
  }
  if (std::strncmp(cursor, "+Infinity", 9) == 0) return OnlySpaceFrom(cursor + 9) ? HUGE_VAL : kJS_NaN;
  if (std::strncmp(cursor, "-Infinity", 9) == 0) return OnlySpaceFrom(cursor + 9) ? -HUGE_VAL : kJS_NaN;
  if (std::strncmp(cursor, "Infinity", 8) == 0) return OnlySpaceFrom(cursor + 8) ? HUGE_VAL : kJS_NaN;
  double value = 0.0;
  const char* end = nullptr;
  if (!ReadDecimal(cursor, &value, &end)) return kJS_NaN;
  return OnlySpaceFrom(end) ? value : kJS_NaN;
}

double NumericValue(const RValue* v) {
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<double>(v->v64);
    default: return v->val;
  }
}

// Frees the old result before the new string is created, so text must not point into result's own
// string.
void SetText(RValue* result, const char* text) {
  RValue_Free(result);
  RValue_InitUnset(result);
  RValue_CreateString(result, text);
}

}  // namespace

void JS_NumberToText(double value, char* buffer, int capacity) {
  if (capacity <= 0) return;
  // The zero test below also takes -0, which therefore prints without a sign.
  const char* fixed = nullptr;
  if (std::isnan(value)) fixed = "NaN";
  else if (value == HUGE_VAL) fixed = "Infinity";
  else if (value == -HUGE_VAL) fixed = "-Infinity";
  else if (value == 0.0) fixed = "0";
  if (fixed != nullptr) {
    std::snprintf(buffer, static_cast<size_t>(capacity), "%s", fixed);
    return;
  }
  // The shortest digits that read back to the same double, as d.ddde±x.
  char sci[64];
  const std::to_chars_result r = std::to_chars(sci, sci + sizeof sci - 1, std::fabs(value), std::chars_format::scientific);
  *r.ptr = '\0';
  char digits[32];
  int n = 0;
  const char* p = sci;
  for (; *p != 'e' && *p != '\0'; ++p) {
    if (IsDigit(*p) && n < 31) digits[n++] = *p;
  }
  digits[n] = '\0';
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // k is the place of the decimal point counted from the first digit: 123.456 has digits 123456,
  // exponent 2 and k = 3, while 0.00012 has digits 12, exponent -4 and k = -3.
  const int k = exponent + 1;
  char out[400];
  int o = 0;
  auto put = [&](char c) {
    if (o < static_cast<int>(sizeof out) - 1) out[o++] = c;
  };
  if (value < 0) put('-');
  // Very small and very large values use exponent form: 1e-7 has k = -6 and stays 1e-7, 1e21 has n
  // = 1 and k = 22 and prints as 1e+21. For 1e-6, k is -5 and the plain form 0.000001 is used.
  if (k < -5 || k > n + 20) {
    put(digits[0]);
    if (n > 1) {
      put('.');
      for (int i = 1; i < n; ++i) put(digits[i]);
    }
    put('e');
    put(k - 1 < 0 ? '-' : '+');
    char e[16];
    std::snprintf(e, sizeof e, "%d", k - 1 < 0 ? 1 - k : k - 1);
    for (const char* c = e; *c != '\0'; ++c) put(*c);
  } else if (k > 0) {
    // Runs until the digits are used up and the units place is reached. 1200 has digits 12 and k =
    // 4, so two zeros are added; 123.456 gets its point at i = 3.
    for (int i = 0; i < n || i < k; ++i) {
      if (i == k) put('.');
      put(i < n ? digits[i] : '0');
    }
  } else {
    put('0');
    put('.');
    // 0.00012 with k = -3 takes three zeros after the point.
    for (int i = 0; i < -k; ++i) put('0');
    for (int i = 0; i < n; ++i) put(digits[i]);
  }
  out[o] = '\0';
  std::snprintf(buffer, static_cast<size_t>(capacity), "%s", out);
}

int32_t JS_ToNumber(RValue* result, const RValue* value) {
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: RValue_SetReal(result, NumericValue(value)); return JS_DONE;
    case VALUE_NULL: RValue_SetReal(result, 0.0); return JS_DONE;
    case VALUE_UNDEFINED: RValue_SetReal(result, kJS_NaN); return JS_DONE;
    case VALUE_STRING: RValue_SetReal(result, StringToNumber(RValue_GetText(value))); return JS_DONE;
    case VALUE_OBJECT: {
      RValue primitive;
      RValue_InitUnset(&primitive);
      // Hint 0 asks for valueOf before toString. The recursive call gets a primitive, so it goes
      // no deeper.
      const int32_t answer = F_JS_ToPrimitive(&primitive, value, 0);
      if (answer == JS_DONE) JS_ToNumber(result, &primitive);
      RValue_Free(&primitive);
      return answer;
    }
    // Other kinds leave result untouched yet report JS_DONE, which is why callers here test the
    // kind before they read the number.
    default: return JS_DONE;
  }
}

int32_t JS_ToString(RValue* result, const RValue* value) {
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: {
      char text[64];
      JS_NumberToText(NumericValue(value), text, sizeof text);
      SetText(result, text);
      return JS_DONE;
    }
    case VALUE_STRING:
      // result is released before value's string is read, so the two must be separate variables.
      RValue_Free(result);
      RValue_InitUnset(result);
      RValue_SetCountedString(result, value->pString);
      return JS_DONE;
    case VALUE_UNDEFINED: SetText(result, "undefined"); return JS_DONE;
    case VALUE_NULL: SetText(result, "null"); return JS_DONE;
    case VALUE_BOOL: SetText(result, value->val != 0.0 ? "true" : "false"); return JS_DONE;
    case VALUE_OBJECT: {
      RValue primitive;
      RValue_InitUnset(&primitive);
      const int32_t answer = F_JS_ToPrimitive(&primitive, value, 1);
      if (answer == JS_DONE) JS_ToString(result, &primitive);
      RValue_Free(&primitive);
      return answer;
    }
    default: SetText(result, "[[unknown]]"); return JS_DONE;
  }
}

int32_t F_JS_ToObject(RValue* result, const RValue* value) {
  // The constructors take a writable argument array, so they get a local copy of the const value.
  // The copy is not freed here, as value still owns the contents.
  RValue argument = *value;
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: JS_Number_Construct(result, nullptr, nullptr, 1, &argument); return JS_DONE;
    case VALUE_STRING: JS_String_Construct(result, nullptr, nullptr, 1, &argument); return JS_DONE;
    case VALUE_BOOL: JS_Boolean_Construct(result, nullptr, nullptr, 1, &argument); return JS_DONE;
    case VALUE_OBJECT: RValue_Assign(result, value); return JS_DONE;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_FAILED;
    default:
      VM_Error("unhandled type (%d) for F_JS_ToObject", static_cast<int>(RValue_Kind(value)));
      return JS_FAILED;
  }
}

int32_t JS_Object_CallToObject(RValue* result, TBObjectBase*, TBObjectBase*, int argc, const RValue* value) {
  // value is read even when argc is 0, so it must point to a valid RValue. argc goes on to the
  // constructor: a bool with argc 0 makes a Boolean holding false.
  RValue argument = *value;
  switch (value->kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64: JS_Number_Construct(result, nullptr, nullptr, argc, &argument); return JS_DONE;
    case VALUE_STRING: JS_String_Construct(result, nullptr, nullptr, argc, &argument); return JS_DONE;
    case VALUE_BOOL: JS_Boolean_Construct(result, nullptr, nullptr, argc, &argument); return JS_DONE;
    case VALUE_OBJECT: RValue_Assign(result, value); return JS_DONE;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_FAILED;
    default: VM_Error("Calling ToObject on an unhandled type %d", static_cast<int>(value->kind)); return JS_DONE;
  }
}

int32_t JS_ToObjectStub(RValue* result, const RValue* value) {
  switch (RValue_Kind(value)) {
    // Only objects get through; numbers and strings, which F_JS_ToObject would wrap, end in
    // JS_FAILED.
    case VALUE_OBJECT: RValue_Assign(result, value); return JS_DONE;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
      DebugConsole->Output("should be converting this to a Boolean or Number but they don't exist yet");
      return JS_FAILED;
    case VALUE_STRING:
      DebugConsole->Output("should be converting this to a String but they don't exist yet");
      return JS_FAILED;
    case VALUE_UNDEFINED:
    case VALUE_NULL: return JS_FAILED;
    default: VM_Error("unhandled type for F_JS_ToObject"); return JS_FAILED;
  }
}

int32_t F_JS_ToPrimitive(RValue* result, const RValue* value, int32_t hint) {
  if (JS_IsPrimitive(value)) {
    RValue_Assign(result, value);
    return JS_DONE;
  }
  if (RValue_Kind(value) == VALUE_OBJECT && value->pObject != nullptr) {
    return JS_Object_DefaultValue(value->pObject, result, hint);
  }
  VM_Error("unhandled type for F_JS_ToPrimitive (%d)", static_cast<int>(RValue_Kind(value)));
  return JS_FAILED;
}

int32_t JS_Object_DefaultValue(TBObjectBase* object, RValue* result, int32_t hint) {
  bool stringFirst;
  if (hint == static_cast<int32_t>(VALUE_STRING)) {
    stringFirst = true;
  } else if (hint == 0 || hint == 7 || hint == 10) {
    stringFirst = false;
  } else if ((hint >= 2 && hint <= 6) || hint == 8 || hint == 9) {
    VM_Error("unhandled type for JS_Object_DefaultValue");
    return JS_FAILED;
  } else {
    // Reached by hints not listed above, such as the -1 passed by JS_Compare and loose equality. A
    // Date then tries toString first and other objects valueOf.
    stringFirst = object->className != nullptr && std::strcmp(object->className, "Date") == 0;
  }
  const char* order[2] = {"valueOf", "toString"};
  if (stringFirst) std::swap(order[0], order[1]);
  for (const char* name : order) {
    RValue method;
    RValue_InitUnset(&method);
    // The count is taken right before JS_Get, so a throw seen afterwards came from this lookup and
    // not from earlier.
    const uint32_t throwsBefore = JS_ThrowCount();
    JS_Get(object, &method, name);
    // A getter that threw ends the conversion: the exception goes on, the other member is not tried.
    if (JS_ThrewSince(throwsBefore)) {
      RValue_Free(&method);
      return JS_EXCEPTION;
    }
    if (JS_IsCallable(&method)) {
      RValue answer;
      answer.v64 = 0;
      answer.flags = 0;
      answer.kind = VALUE_UNDEFINED;
      const int32_t called = JS_CallChecked(object, &answer, method.pObject, 0, nullptr);
      RValue_Free(&method);
      if (called == JS_EXCEPTION) {
        RValue_Free(&answer);
        return JS_EXCEPTION;
      }
      if (JS_IsPrimitive(&answer)) {
        // The contents of answer move into result by plain copy, so answer is not freed on this
        // path.
        RValue_Free(result);
        *result = answer;
        return JS_DONE;
      }
      RValue_Free(&answer);
    } else {
      RValue_Free(&method);
    }
  }
  // Neither method was callable and gave a primitive. No error is thrown here; ConvertAndRepeat
  // and JS_Compare turn this status into a TypeError.
  return JS_FAILED;
}

double JS_ToInteger(const RValue* value) {
  RValue number;
  RValue_InitUnset(&number);
  number.kind = VALUE_REAL;
  JS_ToNumber(&number, value);
  const double d = RValue_Kind(&number) == VALUE_REAL ? number.val : 0.0;
  RValue_Free(&number);
  if (std::isnan(d)) return 0.0;
  // Infinities pass unchanged, and so does -0 with its sign.
  if (d == 0.0 || std::isinf(d)) return d;
  // Cuts toward zero: -3.7 becomes -floor(3.7) = -3, where a plain floor would give -4.
  return d < 0 ? -std::floor(-d) : std::floor(d);
}

namespace {

int32_t ToWord(RValue* result, const RValue* value, bool isSigned) {
  RValue number;
  RValue_InitUnset(&number);
  const int32_t answer = JS_ToNumber(&number, value);
  if (answer != JS_DONE) {
    RValue_Free(&number);
    return answer;
  }
  const double d = RValue_Kind(&number) == VALUE_REAL ? number.val : 0.0;
  double out = 0.0;
  // The cast below is defined only while the value fits int64_t, hence the bound of 2^63; NaN,
  // infinities and larger values keep 0.
  if (!std::isnan(d) && !std::isinf(d) && d != 0.0 && std::fabs(d) < 9223372036854775808.0) {
    // Drops the fraction, then keeps the low 32 bits. 4294967297 leaves 1; -1 leaves 0xFFFFFFFF,
    // read as -1 when signed and as 4294967295 when not.
    const uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    out = isSigned ? static_cast<double>(static_cast<int32_t>(low)) : static_cast<double>(low);
  }
  RValue_SetReal(result, out);
  return JS_DONE;
}

}  // namespace

int32_t JS_ToInt32(RValue* result, const RValue* value) { return ToWord(result, value, true); }
int32_t JS_ToUint32(RValue* result, const RValue* value) { return ToWord(result, value, false); }
