// No background table yet: no background exists.
#include "runner/Background/Background.h"

bool Background_GetSize(int32_t, int32_t*, int32_t*) { return false; }
bool Background_GetTileset(int32_t, TilesetInfo*) { return false; }

void Background_InitTextures() {}
void Background_FreeAll() {}
