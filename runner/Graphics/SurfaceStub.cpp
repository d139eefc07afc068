// Surfaces are not built yet: the room is drawn straight to the window.
#include "runner/Graphics/Surface.h"

int32_t Surface_GetApplicationSurface() { return -1; }

void Surface_FreeAll() {}
