#pragma once
// Colour arithmetic on script colours: red in bits 0-7, green 8-15, blue 16-23 (the top byte is
// not part of the colour). Hue, saturation and value run 0..255, hue 255 standing for 360 degrees.
#include <cstdint>

struct ColourHSV {
  float hue, saturation, value;
};
// Blue, green, red in this order.
struct ColourBytes {
  uint8_t blue, green, red;
};

ColourHSV Colour_MakeHSV(float h, float s, float v);
ColourHSV Colour_BytesToHSV(ColourBytes bytes);
ColourBytes Colour_HSVToBytes(ColourHSV hsv);
ColourHSV Colour_ToHSV(uint32_t colour);
uint32_t Colour_FromHSV(ColourHSV hsv);
ColourBytes Colour_MakeRGBBytes(uint8_t r, uint8_t g, uint8_t b);
uint32_t Colour_FromRGBBytes(ColourBytes bytes);
// Per channel c1 * (1 - t) + c2 * t in single precision (t not clamped), rounded half to even and
// kept to 8 bits; the top byte of the result is 0.
uint32_t Colour_Merge(uint32_t c1, uint32_t c2, float t);
inline uint32_t GR_MergeColour(uint32_t c1, uint32_t c2, float t) { return Colour_Merge(c1, c2, t); }
