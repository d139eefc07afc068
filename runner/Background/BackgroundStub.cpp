// No background assets are loaded yet: no background exists.
#include "runner/Background/Background.h"

bool Background_GetSize(int32_t, int32_t*, int32_t*) { return false; }
