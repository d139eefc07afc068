#pragma once
// Fonts and text drawing.
// Not built yet: FontStub.cpp answers as if it were absent.

// Shut-down: the font textures.
void Font_FreeTextures();
// Shut-down: the text drawing state.
void Font_FreeTextDrawing();
