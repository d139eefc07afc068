#pragma once
// The sprite assets.
// Not built yet: SpriteStub.cpp answers as if it were absent.
#include <cstdint>

// Start-up: the textures of the sprites.
void Sprite_InitTextures();
// The sprite's animation speed and its kind (1: frames per step, else frames per second);
// false when the sprite has none.
bool Sprite_GetSpeed(int32_t sprite, float* speed, int32_t* speedType);
// Shut-down.
void Sprite_FreeAll();
