#pragma once
// The high-score built-ins over the table of Run_Score.h.

#include <cstdint>

// Registers the family and loads the table from the save area.
void HighScore_RegisterBuiltins();
// The table over the box: a row per place, the name at the left edge and the score ending at the
// right edge, with the current font, colour and alignment.
void HighScore_Draw(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
