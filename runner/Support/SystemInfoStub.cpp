// The browser page is not queried yet: every answer is 0.
#include "runner/Support/SystemInfo.h"

double Browser_GetWidth() { return 0.0; }
double Browser_GetHeight() { return 0.0; }
