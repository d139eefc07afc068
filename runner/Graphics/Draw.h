#pragma once
// Drawing: the draw state and its defaults, and plain rectangles in window pixels.
// The draw state is DrawColour.cpp; the window rectangles are not built yet (DrawStub.cpp
// answers as if they were absent). The room is drawn by runner/Runner/RoomDraw.
#include <cstdint>

// Start values of the draw state (colour, alpha, font, ...).
void Draw_InitDefaults();
// Sets the default and the current draw colour.
void Draw_SetColour(uint32_t colour);
// Opaque white rectangles in window pixels, between a begin and an end.
void Draw_WindowRectanglesBegin();
void Draw_WindowRectangle(float x1, float y1, float x2, float y2);
void Draw_WindowRectanglesEnd();
