#pragma once
// Arithmetic operators that compiled code calls for every expression on values.
// The number-with-number cases are inline; everything else is out of line.
#include <cstdint>

#include "runner/Code/RValue.h"

// Compound assignments: change `left` in place and return it.
RValue* RValue_AddAssignSlow(RValue* left, const RValue* right);
RValue* RValue_SubAssignSlow(RValue* left, const RValue* right);
RValue* RValue_MulAssignSlow(RValue* left, const RValue* right);
RValue* RValue_DivAssignSlow(RValue* left, const RValue* right);
RValue* RValue_ModAssign(RValue* left, const RValue* right);
RValue* RValue_AddAssignInt(RValue* left, int32_t n);
RValue* RValue_AddAssignReal(RValue* left, double x);
RValue* RValue_AddAssignString(RValue* left, const char* text);

inline bool RValue_BothReal(const RValue* a, const RValue* b) {
  return ((a->kind | b->kind) & VALUE_KIND_MASK) == VALUE_REAL;
}

static_assert(__builtin_offsetof(RValue, flags) == 8 && __builtin_offsetof(RValue, kind) == 12 &&
                  __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the tag word is flags then kind, little-endian");
// The flags and kind words read or written as one 64-bit word (flags low, kind high), so the
// fast paths test both kinds and copy the tag with one load and one store each.
inline uint64_t RValue_TagWord(const RValue* v) {
  uint64_t w;
  __builtin_memcpy(&w, reinterpret_cast<const char*>(v) + 8, sizeof w);
  return w;
}
inline void RValue_SetTagWord(RValue* v, uint64_t w) { __builtin_memcpy(reinterpret_cast<char*>(v) + 8, &w, sizeof w); }
inline bool RValue_TagsBothReal(uint64_t leftTag, uint64_t rightTag) {
  return (((leftTag | rightTag) >> 32) & VALUE_KIND_MASK) == VALUE_REAL;
}
inline RValue* RValue_AddAssign(RValue* left, const RValue* right) {
  if (!RValue_BothReal(left, right)) [[unlikely]] return RValue_AddAssignSlow(left, right);
  left->val += right->val;
  return left;
}
inline RValue* RValue_SubAssign(RValue* left, const RValue* right) {
  if (!RValue_BothReal(left, right)) [[unlikely]] return RValue_SubAssignSlow(left, right);
  left->val -= right->val;
  return left;
}
inline RValue* RValue_MulAssign(RValue* left, const RValue* right) {
  if (!RValue_BothReal(left, right)) [[unlikely]] return RValue_MulAssignSlow(left, right);
  left->val *= right->val;
  return left;
}
inline RValue* RValue_DivAssign(RValue* left, const RValue* right) {
  if (!RValue_BothReal(left, right)) [[unlikely]] return RValue_DivAssignSlow(left, right);
  left->val /= right->val;
  return left;
}

// Two-operand forms: `result` holds nothing yet and is constructed.
void RValue_AddSlow(RValue* result, const RValue* left, const RValue* right);
void RValue_SubSlow(RValue* result, const RValue* left, const RValue* right);
void RValue_MulSlow(RValue* result, const RValue* left, const RValue* right);
void RValue_DivSlow(RValue* result, const RValue* left, const RValue* right);
void RValue_Mod(RValue* result, const RValue* left, const RValue* right);

// Number with number: the double operation, flags and kind as a copy of the left operand.
#define KW_RVALUE_BINARY_FAST(name, op)                                           \
  inline void name(RValue* result, const RValue* left, const RValue* right) {     \
    const uint64_t leftTag = RValue_TagWord(left);                                \
    if (!RValue_TagsBothReal(leftTag, RValue_TagWord(right))) [[unlikely]] {      \
      name##Slow(result, left, right);                                            \
      return;                                                                     \
    }                                                                             \
    result->val = left->val op right->val;                                        \
    RValue_SetTagWord(result, leftTag & ~uint64_t{RVALUE_FLAG_OWNED});            \
  }
KW_RVALUE_BINARY_FAST(RValue_Add, +)
KW_RVALUE_BINARY_FAST(RValue_Sub, -)
KW_RVALUE_BINARY_FAST(RValue_Mul, *)
KW_RVALUE_BINARY_FAST(RValue_Div, /)
#undef KW_RVALUE_BINARY_FAST

// Immediate on the right.
void RValue_AddInt(RValue* result, const RValue* left, int32_t n);
void RValue_AddReal(RValue* result, const RValue* left, double x);
void RValue_AddFloat(RValue* result, const RValue* left, float x);
void RValue_SubInt(RValue* result, const RValue* left, int32_t n);
void RValue_SubReal(RValue* result, const RValue* left, double x);
void RValue_SubFloat(RValue* result, const RValue* left, float x);
void RValue_MulInt(RValue* result, const RValue* left, int32_t n);
void RValue_MulReal(RValue* result, const RValue* left, double x);
void RValue_MulFloat(RValue* result, const RValue* left, float x);
void RValue_DivReal(RValue* result, const RValue* left, double x);
void RValue_ModInt(RValue* result, const RValue* left, int32_t n);
// Immediate on the left.
void RValue_IntAdd(RValue* result, int32_t n, const RValue* right);
void RValue_RealAdd(RValue* result, double x, const RValue* right);
void RValue_FloatAdd(RValue* result, float x, const RValue* right);
void RValue_IntSub(RValue* result, int32_t n, const RValue* right);
void RValue_RealSub(RValue* result, double x, const RValue* right);
void RValue_IntMul(RValue* result, int32_t n, const RValue* right);
void RValue_RealMul(RValue* result, double x, const RValue* right);
void RValue_FloatMul(RValue* result, float x, const RValue* right);
void RValue_RealDiv(RValue* result, double x, const RValue* right);

// x++: result is the old value; value grows by one.
void RValue_PostIncrement(RValue* result, RValue* value);
// left (a count) times right (a string): left becomes the repeated text.
void RValue_RepeatString(RValue* left, const RValue* right);
// "invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)"
void RValue_ReportBadOperands(const char* op, const RValue* lhs, const RValue* rhs);
