#pragma once
// The pseudo-random bytes that make_reference_vectors.py feeds to Python: a 31-bit linear
// congruential generator, one byte per step.
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> TestBytes(uint32_t seed, int32_t length) {
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(length));
  uint32_t x = seed;
  for (int32_t i = 0; i < length; ++i) {
    x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
    out.push_back(static_cast<uint8_t>((x >> 16) & 0xFF));
  }
  return out;
}
