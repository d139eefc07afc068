// No sprite assets are loaded yet: no sprite exists.
#include "runner/Sprite/Sprite.h"

bool Sprite_GetGeometry(int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return false; }
