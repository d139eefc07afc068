#pragma once
// The one float-to-integer conversion of the runtime: truncation toward zero, and the lowest
// value of the type for NaN and for anything outside its range (never undefined behaviour).
#include <cstdint>
#include <limits>

template <typename IntT>
inline IntT Real_Truncate(double d) {
  static_assert(std::numeric_limits<IntT>::is_signed && sizeof(IntT) <= 8);
  // -2^(bits-1) is exact in a double; the upper limit 2^(bits-1) is exclusive.
  constexpr double lowest = static_cast<double>(std::numeric_limits<IntT>::min());
  constexpr double beyond = -lowest;
  // For 64-bit types lowest - 1.0 rounds to lowest itself, whose result is the same minimum.
  if (!(d > lowest - 1.0 && d < beyond)) return std::numeric_limits<IntT>::min();
  return static_cast<IntT>(d);
}
