// No sprite table yet: the sprites the runner knows are the ones collision has data for (none
// unless a lookup was set), and they have no textures or animation speed.
#include "runner/Sprite/Sprite.h"

#include "runner/Sprite/SpriteMask.h"

bool Sprite_Exists(int32_t sprite) { return Sprite_CollisionData(sprite) != nullptr; }

bool Sprite_GetGeometry(int32_t sprite, int32_t* width, int32_t* height, int32_t* xOrigin, int32_t* yOrigin) {
  const SpriteCollisionData* data = Sprite_CollisionData(sprite);
  if (data == nullptr) return false;
  *width = data->width;
  *height = data->height;
  *xOrigin = data->xOrigin;
  *yOrigin = data->yOrigin;
  return true;
}

int32_t Sprite_GetFrameCount(int32_t sprite) {
  const SpriteCollisionData* data = Sprite_CollisionData(sprite);
  return data != nullptr ? data->frameCount : 0;
}

bool Sprite_IsSkeleton(int32_t sprite) {
  const SpriteCollisionData* data = Sprite_CollisionData(sprite);
  return data != nullptr && data->skeleton;
}

void Sprite_InitTextures() {}
bool Sprite_GetSpeed(int32_t, float*, int32_t*) { return false; }
void Sprite_FreeAll() {}
