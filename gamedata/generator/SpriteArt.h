#pragma once
// Placeholder art: every frame of a sprite is a flat shape in its role's colour with the sprite's
// number (and label) printed on it and a mark for the frame, so a screenshot tells which asset and
// frame a code path chose.
#include <cstdint>

#include "gamedata/generator/Manifest.h"

namespace gamedata {

// A window onto a page: pixels are 0xAABBGGRR (bytes red, green, blue, alpha).
struct Canvas {
  uint32_t* pixels = nullptr;
  int32_t stride = 0;  // pixels per row of the page
  int32_t width = 0, height = 0;
};

// Paints frame `frame` of the sprite into the canvas (width x height of the sprite).
void PaintSpriteFrame(const SpriteEntry& sprite, int32_t frame, const Canvas& canvas);

}  // namespace gamedata
