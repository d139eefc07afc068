// The display does not report anti-aliasing yet: none is offered.
#include "runner/Graphics_API/DisplayAA.h"

int32_t GR_GetDisplayAA() { return 0; }
