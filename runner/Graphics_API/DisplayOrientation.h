#pragma once
// The display orientations a game allows ("options.ini"), for devices that turn.
// Not built yet: DisplayOrientationStub.cpp answers as if it were absent.
#include <cstdint>

// which: 0 landscape, 1 landscape flipped, 2 portrait, 3 portrait flipped.
void Display_SetOrientationAllowed(int which, int32_t value);
