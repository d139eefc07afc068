// No sprite table yet: no sprite exists, so none has geometry, frames or a skeleton.
#include "runner/Sprite/Sprite.h"

bool Sprite_Exists(int32_t) { return false; }
bool Sprite_GetGeometry(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return false; }
int32_t Sprite_GetFrameCount(int32_t) { return 0; }
bool Sprite_IsSkeleton(int32_t) { return false; }
