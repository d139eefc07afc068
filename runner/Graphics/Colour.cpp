/*
 * Converts colours between packed integers, channel bytes and hue, saturation and value, and
 * blends two packed colours. The packed conversions go through ColourBytes, so the real arithmetic
 * sits in the two functions between bytes and HSV. Results are clamped to their ranges, except in
 * the blend, which wraps.
 */
#include "runner/Graphics/Colour.h"

#include <cmath>

namespace {

// Not-a-number counts as 0.
float Clamp255(float v) { return !(v > 0.0f) ? 0.0f : (v > 255.0f ? 255.0f : v); }

// Rounds to nearest, so 0.5 becomes 128. The range is tested before the cast because converting an
// out-of-range float is undefined, and the negated test also sends not-a-number to 0.
uint8_t ChannelByte(float channel) {
  const float x = channel * 255.0f + 0.5f;
  if (!(x >= 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<uint8_t>(x);
}

}  // namespace

ColourHSV Colour_MakeHSV(float h, float s, float v) { return ColourHSV{Clamp255(h), Clamp255(s), Clamp255(v)}; }

ColourHSV Colour_BytesToHSV(ColourBytes bytes) {
  const float r = bytes.red / 255.0f, g = bytes.green / 255.0f, b = bytes.blue / 255.0f;
  float max = r > g ? r : g;
  max = b > max ? b : max;
  float min = r < g ? r : g;
  min = b < min ? b : min;
  float hue = 0.0f, saturation = 0.0f;
  const float value = max;
  if (max != 0.0f) {
    saturation = (max - min) / max;
    // Greys have no spread between channels, so they keep hue 0 and skip the division by delta.
    if (saturation != 0.0f) {
      const float delta = max - min;
      if (r == max) {
        hue = (g - b) * 60.0f / delta;
      } else if (g != max) {
        // Reached when blue alone is largest. Pure blue gives 240 degrees, stored as 170.
        hue = (r - g) * 60.0f / delta + 240.0f;
      } else {
        hue = (b - r) * 60.0f / delta + 120.0f;
      }
      // Magenta comes out of the red branch as -60 and becomes 300.
      if (hue < 0.0f) hue += 360.0f;
    }
  }
  return ColourHSV{Clamp255(hue * 255.0f / 360.0f), Clamp255(saturation * 255.0f), Clamp255(value * 255.0f)};
}

ColourBytes Colour_HSVToBytes(ColourHSV hsv) {
  const float s = hsv.saturation / 255.0f, v = hsv.value / 255.0f;
  float red = v, green = v, blue = v;
  if (s != 0.0f) {
    float h = hsv.hue * 360.0f / 255.0f;
    // Hue 255 is 360 degrees and must return to red. Left alone it would give sector 6, and the
    // default case would produce magenta.
    if (!(h >= 0.0f && h < 360.0f)) h = 0.0f;
    h /= 60.0f;
    // The whole part picks one of six 60-degree sectors and the fraction is the position inside
    // it. Stored hue 170 gives sector 4 with fraction 0, which is pure blue at full saturation.
    const int i = static_cast<int>(h);
    const float f = h - static_cast<float>(i);
    const float p = (1.0f - s) * v, q = (1.0f - f * s) * v, t = (1.0f - (1.0f - f) * s) * v;
    switch (i) {
      case 0: red = v, green = t, blue = p; break;
      case 1: red = q, green = v, blue = p; break;
      case 2: red = p, green = v, blue = t; break;
      case 3: red = p, green = q, blue = v; break;
      case 4: red = t, green = p, blue = v; break;
      default: red = v, green = p, blue = q; break;
    }
  }
  return ColourBytes{ChannelByte(blue), ChannelByte(green), ChannelByte(red)};
}

ColourHSV Colour_ToHSV(uint32_t colour) {
  return Colour_BytesToHSV(Colour_MakeRGBBytes(static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                                               static_cast<uint8_t>(colour >> 16)));
}

uint32_t Colour_FromHSV(ColourHSV hsv) { return Colour_FromRGBBytes(Colour_HSVToBytes(hsv)); }

ColourBytes Colour_MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b) { return ColourBytes{b, g, r}; }

uint32_t Colour_FromRGBBytes(ColourBytes bytes) {
  return static_cast<uint32_t>(bytes.blue) * 65536u + static_cast<uint32_t>(bytes.green) * 256u + bytes.red;
}

uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float a = static_cast<float>((c1 >> shift) & 255u), b = static_cast<float>((c2 >> shift) & 255u);
    const float mixed = a * (1.0f - t) + b * t;
    // Far out-of-range amounts keep only the low 8 bits, as a wrapped integer would.
    const long long whole = std::isfinite(mixed) && std::fabs(mixed) < 1e15f ? std::llrint(mixed) : 0;
    // Wraps instead of clamping: blending 0 towards 200 with an amount of 2 gives 400, kept as
    // 144. The mask also stops one channel spilling into the next.
    out |= (static_cast<uint32_t>(whole) & 255u) << shift;
  }
  return out;
}
