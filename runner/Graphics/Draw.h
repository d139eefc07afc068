#pragma once
// The draw state and its defaults (DrawColour.cpp). The room is drawn by runner/Runner/RoomDraw.
#include <cstdint>

// Start values of the draw state (colour, alpha, font, ...).
void Draw_InitDefaults();
// Sets the default and the current draw colour.
void Draw_SetColour(uint32_t colour);
