#pragma once
// What the layer knows about each format: sizes, what it may be bound as, clear encoding.
#include <cstdint>

#include "host/gpu/Types.h"

namespace host::gpu {

struct FormatInfo {
  bool known = false;
  uint32_t bytesPerPixel = 0;  // bytes per 4x4 block for compressed formats
  bool compressed = false;
  bool depth = false;
  bool renderTarget = false;  // may be bound as a colour target
  bool texture = false;       // may be a texture at all
  uint32_t vertexComponents = 0;  // 0: not a vertex attribute format
};

FormatInfo GetFormatInfo(Format format);

// Writes one pixel of `format` holding the colour (components 0..1 for normalised formats).
// Returns the bytes written (0 for formats without a single-pixel encoding).
uint32_t EncodeColour(Format format, const float rgba[4], uint8_t* out);

// Number of levels of a full chain for the size.
uint32_t FullMipCount(uint32_t width, uint32_t height);

// Half precision conversion, round to nearest even.
uint16_t FloatToHalf(float value);

}  // namespace host::gpu
