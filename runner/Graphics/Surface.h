#pragma once
// Drawing surfaces: the ones the runner itself owns.
#include <cstdint>

// The surface the room is drawn to before it reaches the window; -1 when there is none.
int32_t Surface_GetApplicationSurface();

// Frees every surface (device reset, shut-down).
void Surface_FreeAll();
