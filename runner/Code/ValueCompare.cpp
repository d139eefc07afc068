/*
 * Orders two script values of whatever kinds as -1, 0 or 1, behind the inline shortcut for two
 * reals. The pair rules are tried from top to bottom and the first that fits answers: numbers,
 * then strings, then kinds compared by identity or address. A string facing a number is parsed and
 * compared in that number's type. The epsilon counts only among reals and bools and between a real
 * and an int32. A result of 1 can mean greater, but also just unequal or not comparable.
 */
#include "runner/Code/ValueCompare.h"

#include <cstring>

#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueConvert.h"

// The functions here take their epsilon as an argument, so a change to this reaches only callers
// that pass it on.
double RValue_CompareEpsilon = 0.00001;

namespace {

// Compares rather than subtracts, so integers far apart cannot overflow.
template <typename T>
int Order(T a, T b) {
  return a == b ? 0 : (a < b ? -1 : 1);
}

int CompareReals(double l, double r, double epsilon) {
  // Must come before the subtraction: equal infinities give NaN, which would fall through to 1.
  if (std::isinf(l) && l == r) return 0;
  const double d = l - r;
  if (std::fabs(d) <= epsilon) return 0;
  return d < 0 ? -1 : 1;
}

// Exact comparison of a parsed text against a number: no epsilon; NaN orders after.
int CompareExact(double l, double r) {
  if (l == r) return 0;  // equal infinities included
  if (l < r) return -1;
  return 1;
}

const char* TextOf(const RValue* v) { return v->pString != nullptr ? v->pString->text : nullptr; }

int CompareTexts(const char* a, const char* b) {
  // A string without text equals the empty text and orders after any non-empty text.
  if (a == nullptr || b == nullptr) {
    const bool aEmpty = a == nullptr || *a == '\0';
    const bool bEmpty = b == nullptr || *b == '\0';
    if (aEmpty && bEmpty) return 0;
    // Both-empty is settled above, so exactly one side is null here and the other has text.
    return a == nullptr ? 1 : -1;
  }
  const int c = std::strcmp(a, b);  // strcmp compares as unsigned bytes
  return c == 0 ? 0 : (c < 0 ? -1 : 1);
}

// Compares a string (lhs when stringOnLeft) with a non-string value. Returns 2 when the pair has no rule.
int CompareStringWith(const RValue* text, const RValue* other, bool stringOnLeft, bool report) {
  // May be null; the parsers then give zero or false without a failure, so a string without text
  // compares as 0.
  const char* s = TextOf(text);
  bool failed = false;
  int result;
  switch (RValue_Kind(other)) {
    case VALUE_REAL: {
      const double parsed = String_ParseRealOrReport(s, report, &failed);
      // Returned before the sign flip below, so text that does not parse gives 1 on either side.
      if (failed) return 1;
      result = CompareExact(parsed, other->val);
      // NaN has no order, so it too skips the flip and gives 1 on either side.
      if (result == 1 && (std::isnan(parsed) || std::isnan(other->val))) return 1;
      break;
    }
    case VALUE_BOOL: {
      const bool parsed = String_ParseBoolOrReport(s, report, &failed);
      if (failed) return 1;
      result = Order<int64_t>(parsed ? 1 : 0, Real_Truncate<int64_t>(other->val));
      break;
    }
    case VALUE_INT32: {
      const int64_t parsed = String_ParseInt64OrReport(s, report, &failed);
      if (failed) return 1;
      result = Order<int32_t>(static_cast<int32_t>(parsed), other->v32);
      break;
    }
    case VALUE_INT64: {
      const int64_t parsed = String_ParseInt64OrReport(s, report, &failed);
      if (failed) return 1;
      result = Order<int64_t>(parsed, other->v64);
      break;
    }
    default:
      // Outside -1 to 1, so the caller can tell that no rule applied and go on to its later rules.
      return 2;
  }
  // The result was worked out with the text on the left. For 5 against "7" it is 1, flipped to -1.
  return stringOnLeft ? result : -result;
}

bool IsNumberOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }
bool IsInteger(uint32_t k) { return k == VALUE_INT32 || k == VALUE_INT64; }
int64_t IntegerOf(const RValue* v) { return RValue_Kind(v) == VALUE_INT32 ? v->v32 : v->v64; }

}  // namespace

int RValue_CompareSlow(const RValue* lhs, const RValue* rhs, double epsilon, bool report) {
  const uint32_t lk = RValue_Kind(lhs);
  const uint32_t rk = RValue_Kind(rhs);

  if (IsNumberOrBool(lk) && IsNumberOrBool(rk)) return CompareReals(lhs->val, rhs->val, epsilon);

  // Both sides are narrowed to float first, so int32 16777217 equals real 16777216.
  if ((lk == VALUE_INT32 && rk == VALUE_REAL) || (lk == VALUE_REAL && rk == VALUE_INT32)) {
    const float l = lk == VALUE_INT32 ? static_cast<float>(lhs->v32) : static_cast<float>(lhs->val);
    const float r = rk == VALUE_INT32 ? static_cast<float>(rhs->v32) : static_cast<float>(rhs->val);
    const float d = l - r;
    if (std::fabs(static_cast<double>(d)) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
  }

  if (IsNumberOrBool(lk) && rk == VALUE_INT64) return Order<int64_t>(Real_Truncate<int64_t>(lhs->val), rhs->v64);
  if (lk == VALUE_INT64 && IsNumberOrBool(rk)) return Order<int64_t>(lhs->v64, Real_Truncate<int64_t>(rhs->val));

  if (lk == VALUE_BOOL && rk == VALUE_INT32) return Order<int32_t>(Real_Truncate<int32_t>(lhs->val), rhs->v32);
  if (lk == VALUE_INT32 && rk == VALUE_BOOL) return Order<int32_t>(lhs->v32, Real_Truncate<int32_t>(rhs->val));

  // Mixed widths are widened to 64 bits, so neither side loses digits.
  if (IsInteger(lk) && IsInteger(rk)) return Order<int64_t>(IntegerOf(lhs), IntegerOf(rhs));

  if (lk == VALUE_STRING && rk == VALUE_STRING) return CompareTexts(TextOf(lhs), TextOf(rhs));
  if (lk == VALUE_STRING) {
    const int r = CompareStringWith(lhs, rhs, true, report);
    if (r != 2) return r;
  } else if (rk == VALUE_STRING) {
    const int r = CompareStringWith(rhs, lhs, false, report);
    if (r != 2) return r;
  }

  if (lk == VALUE_ARRAY && rk == VALUE_ARRAY)
    return (lhs->pArray != nullptr && lhs->pArray == rhs->pArray) ? 0 : 1;
  // An object equals only itself, so a struct is found again as a ds key or element.
  if (lk == VALUE_OBJECT && rk == VALUE_OBJECT)
    return (lhs->pObject != nullptr && lhs->pObject == rhs->pObject) ? 0 : 1;
  if (lk == VALUE_PTR && rk == VALUE_PTR)
    return Order<uintptr_t>(reinterpret_cast<uintptr_t>(lhs->ptr), reinterpret_cast<uintptr_t>(rhs->ptr));
  if (lk == VALUE_UNDEFINED && rk == VALUE_UNDEFINED) return 0;
  // Pairs left over are never equal. A real on the left orders first: real against undefined gives
  // -1, the reverse gives 1.
  return lk == VALUE_REAL ? -1 : 1;
}
