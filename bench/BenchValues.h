#pragma once
// Values the benchmarks fill their containers with.
#include "runner/Code/RValue.h"

inline RValue BenchNumber(double d) {
  RValue v;
  v.val = d;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}
