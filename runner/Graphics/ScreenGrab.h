#pragma once
// A rectangle of the back buffer as a bitmap (the sprite and background built-ins that make
// images from the screen).
#include <cstdint>

class TBitmap;

// A new bitmap of the back buffer's rectangle, bytes R, G, B, A: x and y raised to 0, w and h cut
// to the view bounds' size and to the window; null when nothing of it is left or can be read.
TBitmap* GR_ScreenGrabBitmap(int32_t x, int32_t y, int32_t w, int32_t h);
