#pragma once
// The gif_* built-ins: animated GIF files recorded from surfaces.
#include <cstdint>

void Gif_RegisterBuiltins();
// Drops every open animation and its buffer unwritten (game end, tests).
void Gif_FreeAll();
// The fixed 3-3-2 palette: the index of a colour, and the colour of an index (red, green, blue).
int Gif_FixedPaletteIndex(uint8_t red, uint8_t green, uint8_t blue);
void Gif_FixedPaletteColour(int index, uint8_t rgb[3]);
