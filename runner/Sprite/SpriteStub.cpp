// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Sprite/Sprite.h"

void Sprite_InitTextures() {}
bool Sprite_GetSpeed(int32_t sprite, float* speed, int32_t* speedType) {
  (void)sprite;
  (void)speed;
  (void)speedType;
  return false;
}
void Sprite_FreeAll() {}
