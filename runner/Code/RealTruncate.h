#pragma once
// The float-to-integer conversions of the runtime: truncation toward zero, never undefined
// behaviour. Real_Truncate gives the type's lowest value for NaN and for anything outside its
// range; Real_TruncateSaturating gives the nearer end of the range, and 0 for NaN. Also the
// narrowing of a 64-bit sum or product to 32 bits, held at the nearer end of the range.
#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t Int_Saturate32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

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

// Truncation toward zero; 0 for NaN and for anything outside the type's range.
template <typename IntT>
inline IntT Real_TruncateOrZero(double d) {
  static_assert(std::numeric_limits<IntT>::is_signed && sizeof(IntT) <= 4);
  constexpr double lowest = static_cast<double>(std::numeric_limits<IntT>::min());
  return d > lowest - 1.0 && d < -lowest ? static_cast<IntT>(d) : 0;
}

// Truncation toward zero that saturates at the type's range; NaN gives 0.
template <typename IntT>
inline IntT Real_TruncateSaturating(double d) {
  static_assert(std::numeric_limits<IntT>::is_signed && sizeof(IntT) <= 8);
  constexpr double lowest = static_cast<double>(std::numeric_limits<IntT>::min());
  if (d != d) return 0;
  if (d >= -lowest) return std::numeric_limits<IntT>::max();
  if (d <= lowest) return std::numeric_limits<IntT>::min();
  return static_cast<IntT>(d);
}
