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
