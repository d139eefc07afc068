// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Steam/Steam.h"

void Steam_SetAppId(uint32_t id) { (void)id; }
void Steam_RunCallbacks() {}
void Steam_Shutdown() {}
