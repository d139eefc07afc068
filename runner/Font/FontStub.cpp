// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Font/Font.h"

void Font_FreeTextures() {}
void Font_FreeTextDrawing() {}

bool Font_DefaultFontTable(GPUTexture** texture, const uint8_t (**glyphs)[4]) {
  *texture = nullptr;
  *glyphs = nullptr;
  return false;
}

namespace {
int32_t g_TextHAlign = 0;
int32_t g_TextVAlign = 0;
int32_t Alignment(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }
}  // namespace

// No font exists while fonts are not loaded: the default font stays current.
void GR_Text_SetFont(int32_t) {}
int32_t GR_Text_GetFont() { return -1; }
void GR_Text_SetHAlign(int32_t value) { g_TextHAlign = Alignment(value); }
void GR_Text_SetVAlign(int32_t value) { g_TextVAlign = Alignment(value); }
int32_t GR_Text_GetHAlign() { return g_TextHAlign; }
int32_t GR_Text_GetVAlign() { return g_TextVAlign; }
