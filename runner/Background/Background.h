#pragma once
// The background assets: what the rest of the runner asks of a background by its index.
#include <cstdint>

// Size of the background's image; false (outputs untouched) when it does not exist.
bool Background_GetSize(int32_t background, int32_t* width, int32_t* height);
