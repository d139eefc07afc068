#include "runner/Buffer/Half.h"

uint16_t Half_FromFloat(uint32_t f) {
  const uint16_t sign = static_cast<uint16_t>((f >> 16) & 0x8000u);
  const uint32_t magnitude = f & 0x7FFFFFFFu;
  const uint32_t exponent = magnitude >> 23;
  const uint32_t mantissa = magnitude & 0x7FFFFFu;
  if (exponent == 0xFF && mantissa != 0) return sign | 0x7E00u;
  if (magnitude >= 0x477FF000u) return sign | 0x7C00u;  // 65520 and up, infinity
  if (exponent >= 113) {
    uint32_t half = ((exponent - 112) << 10) | (mantissa >> 13);
    if ((mantissa & 0x1000u) != 0) ++half;  // may carry into the exponent
    return static_cast<uint16_t>(sign | half);
  }
  if (exponent < 103) return sign;  // below 2^-24
  // Rounded at the same bit as a normal result before the shift drops the rest; a carry out of
  // the top subnormal gives the smallest normal half.
  const uint32_t full = (mantissa | 0x800000u) + 0x1000u;
  return static_cast<uint16_t>(sign | (full >> (126 - exponent)));
}

uint32_t Half_ToFloat(uint16_t half) {
  const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
  const uint32_t exponent = (half >> 10) & 0x1Fu;
  uint32_t mantissa = half & 0x3FFu;
  if (exponent == 0x1F) return sign | 0x7F800000u | (mantissa << 13);
  if (exponent != 0) return sign | ((exponent + 112) << 23) | (mantissa << 13);
  if (mantissa == 0) return sign;
  // Subnormal: normalise.
  uint32_t e = 113;
  while ((mantissa & 0x400u) == 0) {
    mantissa <<= 1;
    --e;
  }
  return sign | (e << 23) | ((mantissa & 0x3FFu) << 13);
}
