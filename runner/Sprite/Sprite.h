#pragma once
// The sprite table as the rest of the runner sees it: which sprites exist, their geometry and
// frame counts, and whether a sprite is a skeleton. Sprites are not built yet; SpriteStub.cpp
// answers from the collision data the sprite lookup gives (none by default).
#include <cstdint>

bool Sprite_Exists(int32_t sprite);
// Width, height and origin of the sprite; false (outputs untouched) when it does not exist.
bool Sprite_GetGeometry(int32_t sprite, int32_t* width, int32_t* height, int32_t* xOrigin, int32_t* yOrigin);
// 0 for a sprite that does not exist.
int32_t Sprite_GetFrameCount(int32_t sprite);
// The sprite animates a skeleton rather than frames.
bool Sprite_IsSkeleton(int32_t sprite);

// Start-up: the textures of the sprites.
void Sprite_InitTextures();
// The sprite's animation speed and its kind (1: frames per step, else frames per second);
// false when the sprite has none.
bool Sprite_GetSpeed(int32_t sprite, float* speed, int32_t* speedType);
// Shut-down.
void Sprite_FreeAll();
