// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/Surface.h"

void Surface_FreeAll() {}
