// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Extension/Extension.h"

bool Extension_Prepare() { return true; }
