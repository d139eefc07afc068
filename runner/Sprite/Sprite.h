#pragma once
// The sprite assets: what the rest of the runner asks of a sprite by its index.
#include <cstdint>

// Width, height and origin of the sprite; false (outputs untouched) when it does not exist.
bool Sprite_GetGeometry(int32_t sprite, int32_t* width, int32_t* height, int32_t* xOrigin, int32_t* yOrigin);
