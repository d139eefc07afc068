#pragma once
// The display's anti-aliasing support.
#include <cstdint>

// The anti-aliasing the display offers; 0 for none.
int32_t GR_GetDisplayAA();
