#pragma once
// Reading the back buffer back and writing pixels to a PNG file (screen_save and snapshots).
#include <cstdint>

// A new tracked block (MemFree) of width x height 32-bit pixels read from the back buffer at
// (x, y), in its BGRA order, or null; the size read comes back in *width and *height.
uint32_t* GR_ReadScreenPixels(int32_t x, int32_t y, int32_t* width, int32_t* height);
// A BGRA pixel as RGBA, or back: red and blue change places.
inline uint32_t GR_SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu); }
// The packed colour (red in the low byte, alpha on top) of the back buffer's pixel at (x, y); 0
// off the screen or when it cannot be read.
uint32_t GR_GetPixel(int32_t x, int32_t y);
// Writes 32-bit RGBA pixels as a PNG file; false when it cannot.
bool write_png_file(const char* name, const uint32_t* pixels, int32_t width, int32_t height);
