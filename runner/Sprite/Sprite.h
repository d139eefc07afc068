#pragma once
// The sprite table as the world sees it: which sprites exist, their frame counts and whether a
// sprite is a skeleton. Sprites are not built yet; SpriteStub.cpp answers as a game without sprites.
#include <cstdint>

bool Sprite_Exists(int32_t sprite);
// 0 for a sprite that does not exist.
int32_t Sprite_GetFrameCount(int32_t sprite);
// The sprite animates a skeleton rather than frames.
bool Sprite_IsSkeleton(int32_t sprite);
