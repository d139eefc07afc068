/*
 * Describes pixel formats and packs colours into them. The lookup is a plain switch that gives a
 * zeroed record for a format it does not list. Colour packing goes through two converters, one to
 * rounded integers and one to half floats, and the functions share no state.
 */
#include "host/gpu/FormatInfo.h"

#include <cmath>
#include <cstring>

namespace host::gpu {

FormatInfo GetFormatInfo(Format format) {
  FormatInfo f;
  f.known = true;
  switch (format) {
    case Format::kR8G8B8A8_UNorm:
      f.bytesPerPixel = 4; f.renderTarget = true; f.texture = true; f.vertexComponents = 4;
      break;
    case Format::kB8G8R8A8_UNorm:
      f.bytesPerPixel = 4; f.renderTarget = true; f.texture = true;
      break;
    case Format::kR8G8B8A8_UInt:
      f.bytesPerPixel = 4; f.vertexComponents = 4;
      break;
    case Format::kR32_Float:
      f.bytesPerPixel = 4; f.renderTarget = true; f.texture = true; f.vertexComponents = 1;
      break;
    case Format::kR32G32_Float:
      f.bytesPerPixel = 8; f.vertexComponents = 2;
      break;
    case Format::kR32G32B32_Float:
      f.bytesPerPixel = 12; f.vertexComponents = 3;
      break;
    case Format::kR32G32B32A32_Float:
      f.bytesPerPixel = 16; f.vertexComponents = 4;
      break;
    case Format::kR16_Float:
      f.bytesPerPixel = 2; f.renderTarget = true; f.texture = true;
      break;
    case Format::kB5G6R5_UNorm:
      f.bytesPerPixel = 2; f.renderTarget = true; f.texture = true;
      break;
    case Format::kD24_UNorm_S8_UInt:
      f.bytesPerPixel = 4; f.depth = true; f.texture = true;
      break;
    case Format::kBC1_UNorm:
      f.bytesPerPixel = 8; f.compressed = true; f.texture = true;
      break;
    case Format::kBC2_UNorm:
    case Format::kBC3_UNorm:
      f.bytesPerPixel = 16; f.compressed = true; f.texture = true;
      break;
    default:
      // A fresh record drops the known flag set above, so callers see false and zero sizes.
      return FormatInfo{};
  }
  return f;
}

namespace {
uint32_t UNorm(float v, uint32_t max) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return max;
  // Adding 0.5 rounds to nearest: 0.5 with max 255 gives 128, with max 31 gives 16.
  return static_cast<uint32_t>(v * static_cast<float>(max) + 0.5f);
}
}  // namespace

uint16_t FloatToHalf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  // Rebias from 127 to 15: 1.0 has stored exponent 127, becomes 15 and encodes as 0x3C00.
  const int32_t exp = static_cast<int32_t>((bits >> 23) & 0xFF) - 127 + 15;
  uint32_t mant = bits & 0x7FFFFFu;
  // Infinity keeps a zero mantissa; a NaN gets a mantissa bit so that it stays a NaN.
  if (((bits >> 23) & 0xFF) == 0xFF) return static_cast<uint16_t>(sign | 0x7C00u | (mant != 0 ? 0x200u : 0u));
  if (exp >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
  if (exp <= 0) {
    // Below half of the smallest subnormal, so the result is a signed zero.
    if (exp < -10) return static_cast<uint16_t>(sign);
    // Subnormal halves have no implicit leading one, so it is made explicit before shifting. For
    // 2^-24, exp is -9, the shift 23 and the result 1.
    mant |= 0x800000u;
    const uint32_t shift = static_cast<uint32_t>(14 - exp);
    uint32_t half = mant >> shift;
    const uint32_t rem = mant & ((1u << shift) - 1);
    const uint32_t mid = 1u << (shift - 1);
    if (rem > mid || (rem == mid && (half & 1u))) ++half;
    return static_cast<uint16_t>(sign | half);
  }
  uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
  const uint32_t rem = mant & 0x1FFFu;
  // A carry out of the mantissa moves into the exponent, which is still right: 65520 rounds up
  // from 0x7BFF to 0x7C00, infinity.
  if (rem > 0x1000u || (rem == 0x1000u && (half & 1u))) ++half;
  return static_cast<uint16_t>(half);
}

uint32_t EncodeColour(Format format, const float rgba[4], uint8_t* out) {
  switch (format) {
    case Format::kR8G8B8A8_UNorm:
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(UNorm(rgba[i], 255));
      return 4;
    case Format::kB8G8R8A8_UNorm:
      // Blue comes first in memory, so red and blue swap places.
      out[0] = static_cast<uint8_t>(UNorm(rgba[2], 255));
      out[1] = static_cast<uint8_t>(UNorm(rgba[1], 255));
      out[2] = static_cast<uint8_t>(UNorm(rgba[0], 255));
      out[3] = static_cast<uint8_t>(UNorm(rgba[3], 255));
      return 4;
    case Format::kR32_Float:
      std::memcpy(out, &rgba[0], 4);
      return 4;
    case Format::kR16_Float: {
      const uint16_t h = FloatToHalf(rgba[0]);
      std::memcpy(out, &h, 2);
      return 2;
    }
    case Format::kB5G6R5_UNorm: {
      // Red takes the top five bits, green the middle six, blue the low five.
      const uint16_t v = static_cast<uint16_t>((UNorm(rgba[0], 31) << 11) | (UNorm(rgba[1], 63) << 5) | UNorm(rgba[2], 31));
      std::memcpy(out, &v, 2);
      return 2;
    }
    default:
      return 0;
  }
}

uint32_t FullMipCount(uint32_t width, uint32_t height) {
  uint32_t n = 1;
  // The longer side decides: 640x480 halves from 640 to 1 in nine steps, giving 10 levels. A zero
  // size gives 1.
  uint32_t m = width > height ? width : height;
  while (m > 1) {
    m >>= 1;
    ++n;
  }
  return n;
}

}  // namespace host::gpu
