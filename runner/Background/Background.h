#pragma once
// Background resources as rooms, tilemaps and the built-in variables see them: their size and,
// used as a tile set, their tiles and animation. Not built yet; BackgroundStub.cpp answers as a
// game without backgrounds.
#include <cstdint>

// A background used as a tile set.
struct TilesetInfo {
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t tileCount = 0;
  int32_t frameCount = 0;
  int64_t frameDuration = 0;  // microseconds
};

// Size of the background's image; false (outputs untouched) when it does not exist.
bool Background_GetSize(int32_t background, int32_t* width, int32_t* height);
// False when the tile set does not exist.
bool Background_GetTileset(int32_t background, TilesetInfo* out);

// Start-up: the textures of the backgrounds.
void Background_InitTextures();
// Shut-down.
void Background_FreeAll();
