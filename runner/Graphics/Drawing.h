#pragma once
// The drawing state that room changes reset. Not built yet; DrawingStub.cpp answers as a runner
// that draws nothing.

// Room start: the drawing side of entering a room.
void Drawing_RoomStart();
// Puts the GUI layer's size, scaling and maximising back to their start values.
void Drawing_ResetGuiDisplay();
