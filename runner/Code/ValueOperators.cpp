/*
 * Applies arithmetic operators to values of mixed kinds, out of line from the number-with-number
 * cases. A compound assignment switches on the kind of its left operand, looks at the right one's
 * kind where that changes the result, converts, and stores into left. The two-operand forms copy
 * the left operand into the result and run the matching compound assignment on that copy, so both
 * forms follow one set of rules. Immediates are mostly wrapped as a VALUE_REAL operand first,
 * while the ones added on the right have direct routines. Combinations without a meaning end in
 * VM_Error.
 */
#include "runner/Code/ValueOperators.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Code/ValueText.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TextBuffer.h"

namespace {

// Reads val directly for a real; the other kinds, VALUE_BOOL included, go through the general
// conversion.
double Real(const RValue* v) { return RValue_Kind(v) == VALUE_REAL ? v->val : RValue_ToReal(v); }

// Integer arithmetic wraps in two's complement.
int32_t Wrap32(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(n))); }
// The sum is taken unsigned because signed overflow is undefined in C++: 2147483647 + 1 gives
// -2147483648.
int32_t Add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t Sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// The product of two 32-bit numbers always fits in 64 bits, so the cut to 32 bits is the one place
// that wraps: 65536 * 65536 gives 0.
int32_t Mul32(int32_t a, int32_t b) { return Wrap32(static_cast<int64_t>(a) * b); }
int64_t Add64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t Sub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t Mul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }

// Quotient and remainder never trap: the lowest value over -1 wraps, a zero divisor is refused.
int64_t Div64(int64_t a, int64_t b) { return (b == -1) ? Sub64(0, a) : a / b; }
// The lowest value % -1 overflows in C++ even though the remainder is 0, so -1 never reaches the %
// operator.
int64_t Rem64(int64_t a, int64_t b) { return (b == -1) ? 0 : a % b; }
// Widening first makes -2147483648 / -1 an exact 2147483648, which Wrap32 turns back into
// -2147483648.
int32_t Div32(int32_t a, int32_t b) { return Wrap32(Div64(a, b)); }
int32_t Rem32(int32_t a, int32_t b) { return static_cast<int32_t>(Rem64(a, b)); }

// Callers must have checked that the kind is VALUE_INT32 or VALUE_INT64; any other kind would have
// its raw bits read as an integer.
int64_t Int64Of(const RValue* v) { return RValue_Kind(v) == VALUE_INT32 ? v->v32 : v->v64; }

// Frees what v held, so a number computed from v's own text must be finished before this call.
void MakeNumber(RValue* v, double d) {
  RValue_Free(v);
  v->val = d;
  v->kind = VALUE_REAL;
}
// Nothing is freed here or in MakeInt64: callers use them on values that already hold an integer.
// Clearing v64 first keeps old bits out of the half that v32 does not cover.
void MakeInt32(RValue* v, int32_t n) {
  v->v64 = 0;
  v->v32 = n;
  v->kind = VALUE_INT32;
}
void MakeInt64(RValue* v, int64_t n) {
  v->v64 = n;
  v->kind = VALUE_INT64;
}

// For a fresh local whose bytes are still undefined: it sets the flags as well and must not free,
// unlike MakeNumber.
void InitNumber(RValue* v, double d) {
  v->val = d;
  v->flags = 0;
  v->kind = VALUE_REAL;
}

bool IsNumberOrBool(uint32_t k) { return k == VALUE_REAL || k == VALUE_BOOL; }
bool IsIntegerOrBoolOrNumber(uint32_t k) {
  return k == VALUE_REAL || k == VALUE_BOOL || k == VALUE_INT32 || k == VALUE_INT64;
}

// The joined text is built before left gives up its own, so text may point into left, as in s +=
// s. Left takes over the new block.
void Concatenate(RValue* left, const char* text) {
  char* joined = String_Concat(RValue_GetText(left), text);
  RValue_SetStringTakeText(left, joined, joined != nullptr ? static_cast<int32_t>(std::strlen(joined)) : 0);
}

}  // namespace

// ---- compound assignments ----------------------------------------------------------------

RValue* RValue_AddAssignSlow(RValue* left, const RValue* right) {
  const uint32_t rk = RValue_Kind(right);
  switch (RValue_Kind(left)) {
    // The result stays in val and the kind is not touched: a VALUE_BOOL holding 1 plus 2 holds 3
    // and is still VALUE_BOOL.
    case VALUE_REAL:
    case VALUE_BOOL:
      left->val += Real(right);
      break;
    case VALUE_STRING:
      // Strings join only with strings here; a string on the left is never read as a number,
      // unlike in subtraction and division.
      if (rk == VALUE_STRING)
        Concatenate(left, RValue_GetText(right));
      else
        VM_Error("unable to add a number to string");
      break;
    // A real on the right turns the result into a real; any other kind is converted to 32 bits, so
    // adding a VALUE_INT64 does not widen left, while multiplying by one does.
    case VALUE_INT32:
      if (rk == VALUE_REAL)
        MakeNumber(left, static_cast<double>(left->v32) + right->val);
      else
        MakeInt32(left, Add32(left->v32, RValue_ToInt32(right)));
      break;
    case VALUE_INT64:
      if (rk == VALUE_REAL)
        MakeNumber(left, static_cast<double>(left->v64) + right->val);
      else
        MakeInt64(left, Add64(left->v64, RValue_ToInt64(right)));
      break;
    default:
      RValue_ReportBadOperands("+=", left, right);
      break;
  }
  return left;
}

RValue* RValue_SubAssignSlow(RValue* left, const RValue* right) {
  const uint32_t rk = RValue_Kind(right);
  switch (RValue_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      left->val -= Real(right);
      break;
    case VALUE_STRING: {
      // The difference is worked out while left still has its text, because MakeNumber frees it.
      const double d = RValue_ToReal(left) - Real(right);
      MakeNumber(left, d);
      break;
    }
    case VALUE_INT32:
      if (rk == VALUE_REAL)
        MakeNumber(left, static_cast<double>(left->v32) - right->val);
      else
        MakeInt32(left, Sub32(left->v32, RValue_ToInt32(right)));
      break;
    case VALUE_INT64:
      if (rk == VALUE_REAL)
        MakeNumber(left, static_cast<double>(left->v64) - right->val);
      else
        MakeInt64(left, Sub64(left->v64, RValue_ToInt64(right)));
      break;
    default:
      RValue_ReportBadOperands("-=", left, right);
      break;
  }
  return left;
}

RValue* RValue_MulAssignSlow(RValue* left, const RValue* right) {
  const uint32_t rk = RValue_Kind(right);
  switch (RValue_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // A count times a string repeats the string, so 3 * "ab" gives "ababab". The count must be
      // on the left: a string there falls to the default case and is reported.
      if (rk == VALUE_STRING)
        RValue_RepeatString(left, right);
      else
        left->val *= Real(right);
      break;
    case VALUE_INT32:
      // The wider integer decides the width: INT32 times INT64 gives INT64, and INT32 times INT32
      // stays 32 bits and wraps. A bool on the right gives a real, so 4 times true is 4.0.
      if (rk == VALUE_STRING)
        RValue_RepeatString(left, right);
      else if (rk == VALUE_INT64)
        MakeInt64(left, Mul64(left->v32, right->v64));
      else if (rk == VALUE_INT32)
        MakeInt32(left, Mul32(left->v32, right->v32));
      else
        MakeNumber(left, static_cast<double>(left->v32) * Real(right));
      break;
    case VALUE_INT64:
      if (rk == VALUE_STRING)
        RValue_RepeatString(left, right);
      else if (rk == VALUE_INT64 || rk == VALUE_INT32)
        MakeInt64(left, Mul64(left->v64, Int64Of(right)));
      else
        MakeNumber(left, static_cast<double>(left->v64) * Real(right));
      break;
    default:
      RValue_ReportBadOperands("*=", left, right);
      break;
  }
  return left;
}

RValue* RValue_DivAssignSlow(RValue* left, const RValue* right) {
  const uint32_t rk = RValue_Kind(right);
  switch (RValue_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      // A real division has no check for zero: under IEEE rules 1 / 0 gives infinity and 0 / 0
      // gives NaN.
      if (rk == VALUE_PTR)
        RValue_ReportBadOperands("/=", left, right);
      else
        left->val /= Real(right);
      break;
    case VALUE_STRING: {
      const double d = RValue_ToReal(left) / Real(right);
      MakeNumber(left, d);
      break;
    }
    case VALUE_INT32:
      // Two integers divide as integers and round toward zero: 7 / 2 gives 3 and -7 / 2 gives -3.
      // With a real on the right, 7 / 2.0 gives 3.5.
      if (rk == VALUE_INT64 || rk == VALUE_INT32) {
        const int64_t divisor = Int64Of(right);
        // Integer division by zero is undefined in C++, so it is tested before Div64 or Div32
        // runs; left is not changed in that case.
        if (divisor == 0) {
          VM_Error("unable to divide by 0");
        } else if (rk == VALUE_INT64) {
          MakeInt64(left, Div64(left->v32, divisor));
        } else {
          MakeInt32(left, Div32(left->v32, right->v32));
        }
      } else {
        MakeNumber(left, static_cast<double>(left->v32) / Real(right));
      }
      break;
    case VALUE_INT64:
      if (rk == VALUE_PTR) {
        RValue_ReportBadOperands("/=", left, right);
      } else if (rk == VALUE_INT64 || rk == VALUE_INT32) {
        const int64_t divisor = Int64Of(right);
        if (divisor == 0)
          VM_Error("unable to divide by 0");
        else
          MakeInt64(left, Div64(left->v64, divisor));
      } else {
        MakeNumber(left, static_cast<double>(left->v64) / Real(right));
      }
      break;
    default:
      RValue_ReportBadOperands("/=", left, right);
      break;
  }
  return left;
}

RValue* RValue_ModAssign(RValue* left, const RValue* right) {
  const uint32_t rk = RValue_Kind(right);
  const uint32_t lk = RValue_Kind(left);
  if (rk == VALUE_PTR && lk != VALUE_STRING && IsIntegerOrBoolOrNumber(lk)) {
    RValue_ReportBadOperands("%=", left, right);
    return left;
  }
  // Two integers keep an integer remainder with the sign of the left operand, so -7 % 3 gives -1.
  // The result is 32 bits wide only when both operands are.
  if ((lk == VALUE_INT32 || lk == VALUE_INT64) && (rk == VALUE_INT32 || rk == VALUE_INT64)) {
    const int64_t divisor = Int64Of(right);
    if (divisor == 0) {
      VM_Error("unable to mod by 0");
    } else if (lk == VALUE_INT32 && rk == VALUE_INT32) {
      MakeInt32(left, Rem32(left->v32, right->v32));
    } else {
      MakeInt64(left, Rem64(Int64Of(left), divisor));
    }
    return left;
  }
  switch (lk) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64: {
      const double divisor = Real(right);
      if (divisor == 0.0) VM_Error("unable to mod by 0");
      // fmod also takes the sign of the left operand: 5.5 mod 2 gives 1.5, and -5.5 mod 2 gives
      // -1.5.
      const double d = std::fmod(IsNumberOrBool(lk) ? left->val : RValue_ToReal(left), divisor);
      // A real or bool keeps its kind and has val replaced; a string or an integer becomes a real,
      // which for a string also frees the text.
      if (IsNumberOrBool(lk))
        left->val = d;
      else
        MakeNumber(left, d);
      break;
    }
    default:
      RValue_ReportBadOperands("%=", left, right);
      break;
  }
  return left;
}

// Integers keep their kind and width here and wrap at the end of their range, without a detour
// through double.
RValue* RValue_AddAssignInt(RValue* left, int32_t n) {
  switch (RValue_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      left->val += n;
      break;
    case VALUE_STRING:
      VM_Error("unable to add a number to string");
      break;
    case VALUE_INT32:
      left->v32 = Add32(left->v32, n);
      break;
    case VALUE_INT64:
      left->v64 = Add64(left->v64, n);
      break;
    default: {
      // The report takes two values, so the bare number is wrapped in one; its type is therefore
      // shown as a real.
      RValue shown;
      InitNumber(&shown, n);
      RValue_ReportBadOperands("+=", left, &shown);
      break;
    }
  }
  return left;
}

// An integer on the left becomes a real even when x is whole: INT32 2 plus 1.0 gives 3.0.
RValue* RValue_AddAssignReal(RValue* left, double x) {
  switch (RValue_Kind(left)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      left->val += x;
      break;
    case VALUE_STRING:
      VM_Error("unable to add a number to string");
      break;
    case VALUE_INT32:
      MakeNumber(left, static_cast<double>(left->v32) + x);
      break;
    case VALUE_INT64:
      MakeNumber(left, static_cast<double>(left->v64) + x);
      break;
    default: {
      RValue shown;
      InitNumber(&shown, x);
      RValue_ReportBadOperands("+=", left, &shown);
      break;
    }
  }
  return left;
}

RValue* RValue_AddAssignString(RValue* left, const char* text) {
  const uint32_t lk = RValue_Kind(left);
  if (lk == VALUE_STRING) {
    Concatenate(left, text);
    return left;
  }
  // Other kinds need a real string value as the right operand. A left number then converts the
  // text instead of joining it, and the temporary is freed after either branch has read it.
  RValue temporary;
  temporary.flags = 0;
  RValue_CreateString(&temporary, text);
  if (IsIntegerOrBoolOrNumber(lk))
    RValue_AddAssign(left, &temporary);
  else
    RValue_ReportBadOperands("+=", left, &temporary);
  RValue_Free(&temporary);
  return left;
}

// ---- two-operand forms --------------------------------------------------------------------

namespace {

using CompoundFn = RValue* (*)(RValue*, const RValue*);

// Result is taken as empty and overwritten without a free, except when it is also the right
// operand.
void Binary(RValue* result, const RValue* left, const RValue* right, CompoundFn apply) {
  if (result == right) {
    // The result must not change the right operand before it is read.
    RValue temporary;
    // With result and right the same value, 5 - 3 worked in place would overwrite the 3 with 5 and
    // give 0. The temporary keeps right intact until apply is done.
    RValue_CopyConstruct(&temporary, left);
    apply(&temporary, right);
    // What right held is released after its last use. The temporary is not freed, since result
    // takes over its contents.
    RValue_Free(result);
    *result = temporary;
    return;
  }
  RValue_CopyConstruct(result, left);
  apply(result, right);
}

// The immediate is always a VALUE_REAL, even when it came from an int32_t, so an integer on the
// left gives a real result. It owns nothing and needs no free.
void BinaryImmediate(RValue* result, const RValue* left, double x, CompoundFn apply) {
  RValue immediate;
  InitNumber(&immediate, x);
  Binary(result, left, &immediate, apply);
}

// Here right may be the same value as result, which Binary handles. The copied left operand is a
// real, so the real case of the compound assignment applies.
void ImmediateLeft(RValue* result, double x, const RValue* right, CompoundFn apply) {
  RValue immediate;
  InitNumber(&immediate, x);
  Binary(result, &immediate, right, apply);
}

}  // namespace

void RValue_AddSlow(RValue* result, const RValue* left, const RValue* right) {
  // The inline form is passed, not the slow one; it tests the kinds again and goes on to the slow
  // case.
  Binary(result, left, right, &RValue_AddAssign);
}
void RValue_SubSlow(RValue* result, const RValue* left, const RValue* right) {
  Binary(result, left, right, &RValue_SubAssign);
}
void RValue_MulSlow(RValue* result, const RValue* left, const RValue* right) {
  Binary(result, left, right, &RValue_MulAssign);
}
void RValue_DivSlow(RValue* result, const RValue* left, const RValue* right) {
  Binary(result, left, right, &RValue_DivAssign);
}
void RValue_Mod(RValue* result, const RValue* left, const RValue* right) {
  Binary(result, left, right, &RValue_ModAssign);
}

// Goes past BinaryImmediate so that integers stay integers: INT32 10 plus 3 is INT32 13, while
// RValue_SubInt turns 10 minus 3 into the real 7.0.
void RValue_AddInt(RValue* result, const RValue* left, int32_t n) {
  RValue_CopyConstruct(result, left);
  RValue_AddAssignInt(result, n);
}
void RValue_AddReal(RValue* result, const RValue* left, double x) {
  RValue_CopyConstruct(result, left);
  RValue_AddAssignReal(result, x);
}
void RValue_AddFloat(RValue* result, const RValue* left, float x) {
  RValue_CopyConstruct(result, left);
  RValue_AddAssignReal(result, static_cast<double>(x));
}
void RValue_SubInt(RValue* result, const RValue* left, int32_t n) { BinaryImmediate(result, left, n, &RValue_SubAssign); }
void RValue_SubReal(RValue* result, const RValue* left, double x) { BinaryImmediate(result, left, x, &RValue_SubAssign); }
void RValue_SubFloat(RValue* result, const RValue* left, float x) { BinaryImmediate(result, left, x, &RValue_SubAssign); }
void RValue_MulInt(RValue* result, const RValue* left, int32_t n) { BinaryImmediate(result, left, n, &RValue_MulAssign); }
void RValue_MulReal(RValue* result, const RValue* left, double x) { BinaryImmediate(result, left, x, &RValue_MulAssign); }
void RValue_MulFloat(RValue* result, const RValue* left, float x) { BinaryImmediate(result, left, x, &RValue_MulAssign); }
// The divisor is a real, so an integer divided by 0 gives infinity or NaN here and not the "unable
// to divide by 0" error.
void RValue_DivReal(RValue* result, const RValue* left, double x) { BinaryImmediate(result, left, x, &RValue_DivAssign); }
// With a real divisor the remainder comes from fmod: INT32 7 mod 3 gives the real 1.0.
void RValue_ModInt(RValue* result, const RValue* left, int32_t n) { BinaryImmediate(result, left, n, &RValue_ModAssign); }

// With the number on the left, a string on the right is converted and added, whereas RValue_AddInt
// reports an error for a string on its left.
void RValue_IntAdd(RValue* result, int32_t n, const RValue* right) { ImmediateLeft(result, n, right, &RValue_AddAssign); }
void RValue_RealAdd(RValue* result, double x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_AddAssign); }
void RValue_FloatAdd(RValue* result, float x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_AddAssign); }
void RValue_IntSub(RValue* result, int32_t n, const RValue* right) { ImmediateLeft(result, n, right, &RValue_SubAssign); }
void RValue_RealSub(RValue* result, double x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_SubAssign); }
void RValue_IntMul(RValue* result, int32_t n, const RValue* right) { ImmediateLeft(result, n, right, &RValue_MulAssign); }
void RValue_RealMul(RValue* result, double x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_MulAssign); }
void RValue_FloatMul(RValue* result, float x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_MulAssign); }
void RValue_RealDiv(RValue* result, double x, const RValue* right) { ImmediateLeft(result, x, right, &RValue_DivAssign); }

// ---- the rest -----------------------------------------------------------------------------

void RValue_PostIncrement(RValue* result, RValue* value) {
  // The old value must be copied before the switch changes it.
  RValue_CopyConstruct(result, value);
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_BOOL:
      value->val += 1.0;
      break;
    case VALUE_STRING:
      // A string turns into a number: "4" becomes 5.0, while result keeps the text "4".
      MakeNumber(value, RValue_ToReal(value) + 1.0);
      break;
    case VALUE_INT32:
      value->v32 = Add32(value->v32, 1);
      break;
    case VALUE_INT64:
      value->v64 = Add64(value->v64, 1);
      break;
    default:
      RValue_ReportBadOperands("++", value, value);
      break;
  }
}

void RValue_RepeatString(RValue* left, const RValue* right) {
  const char* text = RValue_GetText(right);
  if (text == nullptr) text = "";
  // The count is read before left is replaced by the text. Zero or a negative count gives an empty
  // string.
  const int32_t n = RValue_ToInt32(left);
  const size_t length = std::strlen(text);
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  // Dividing avoids an overflow in length * count and leaves a byte for the terminator: with
  // length 3, at most 715827882 copies pass, 2147483646 bytes in all.
  if (length != 0 && count > static_cast<size_t>(INT32_MAX - 1) / length) {
    // The result could not be held by a string record.
    VM_Error("unable to repeat string %d times: result too long", n);
    return;
  }
  const size_t total = length * count;
  char* block = String_Repeat(text, length, count);
  // Left is freed and marked undefined before it takes the block, so no stale kind describes the
  // old contents.
  RValue_Free(left);
  left->kind = VALUE_UNDEFINED;
  RValue_SetStringTakeText(left, block, static_cast<int32_t>(total));
}

void RValue_ReportBadOperands(const char* op, const RValue* lhs, const RValue* rhs) {
  TextBuffer left;
  TextBuffer right;
  TextBuffer_AppendValue(&left, lhs);
  TextBuffer_AppendValue(&right, rhs);
  // An undefined operand appends nothing to its buffer, so data may still be null and an empty
  // text stands in for it.
  VM_Error("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.data != nullptr ? left.data : "",
           static_cast<int>(RValue_Kind(lhs)), right.data != nullptr ? right.data : "",
           static_cast<int>(RValue_Kind(rhs)));
  // The message reads from both buffers, so they are released after it is raised.
  left.Release();
  right.Release();
}
