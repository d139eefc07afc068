// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Platform/PlatformStep.h"

void Platform_Step() {}
