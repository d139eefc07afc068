// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Buffer/Buffer.h"

void Buffer_FreeAll() {}
