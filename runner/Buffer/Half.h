#pragma once
// IEEE 754 binary16 conversions of the buffer_f16 type.
#include <cstdint>

// From the bits of a 32-bit float; halfway cases round away from zero, 65520 and up give infinity.
uint16_t Half_FromFloat(uint32_t floatBits);
// Exact.
uint32_t Half_ToFloat(uint16_t half);
