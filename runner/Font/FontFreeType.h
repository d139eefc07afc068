#pragma once
// Private to the font module: the FreeType library's life.
#include <cstdint>

// Initialises the library once; false with FreeType's error code.
bool FontFreeType_Init(int32_t* error);
void FontFreeType_Done();
