#pragma once
// Fonts and text drawing.
#include <cstdint>
// Not built yet: FontStub.cpp answers as if it were absent.

// Shut-down: the font textures.
void Font_FreeTextures();
// Shut-down: the text drawing state.
void Font_FreeTextDrawing();

struct GPUTexture;
// The built-in default font (256 x 128 texture, 256 glyph cells {u, v, width, height} in texture
// pixels) that the debug overlay draws with; false while there is none.
bool Font_DefaultFontTable(GPUTexture** texture, const uint8_t (**glyphs)[4]);

// The text state: the current font (-1 the default font) and the alignments (0, 1, 2; anything
// else 0). With no fonts loaded yet every index leaves the default font current.
void GR_Text_SetFont(int32_t index);
int32_t GR_Text_GetFont();
void GR_Text_SetHAlign(int32_t value);
void GR_Text_SetVAlign(int32_t value);
int32_t GR_Text_GetHAlign();
int32_t GR_Text_GetVAlign();
