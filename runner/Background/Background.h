#pragma once
// Background resources as rooms and tilemaps see them: their size and, used as a tile set, their
// tiles and animation. Not built yet; BackgroundStub.cpp answers as a game without backgrounds.
#include <cstdint>

// A background used as a tile set.
struct TilesetInfo {
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t tileCount = 0;
  int32_t frameCount = 0;
  int64_t frameDuration = 0;  // microseconds
};

// False when the background does not exist.
bool Background_GetSize(int32_t background, int32_t* width, int32_t* height);
// False when the tile set does not exist.
bool Background_GetTileset(int32_t background, TilesetInfo* out);
