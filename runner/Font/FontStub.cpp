// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Font/Font.h"

void Font_FreeTextures() {}
void Font_FreeTextDrawing() {}

bool Font_DefaultFontTable(GPUTexture** texture, const uint8_t (**glyphs)[4]) {
  *texture = nullptr;
  *glyphs = nullptr;
  return false;
}
