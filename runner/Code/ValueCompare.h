#pragma once
// Comparison of script values for the relational operators.
#include <cmath>

#include "runner/Code/RValue.h"

// The global comparison epsilon (math_set_epsilon / math_get_epsilon); 0.00001 at start.
extern double RValue_CompareEpsilon;

int RValue_CompareSlow(const RValue* lhs, const RValue* rhs, double epsilon, bool report);

// -1 when lhs orders first, 0 for equal, 1 otherwise (NaN included).
inline int RValue_Compare(const RValue* lhs, const RValue* rhs, double epsilon, bool report) {
  if (RValue_Kind(lhs) == VALUE_REAL && RValue_Kind(rhs) == VALUE_REAL) {
    const double d = lhs->val - rhs->val;
    if (std::fabs(d) <= epsilon) return 0;
    if (d < 0) return -1;
    if (std::isinf(lhs->val) && lhs->val == rhs->val) return 0;  // inf - inf is NaN
    return 1;
  }
  return RValue_CompareSlow(lhs, rhs, epsilon, report);
}
