// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Debug/Debugger.h"

void Debugger_InitRemoteInterface() {}
void Debugger_ReapplyBreakpoints() {}
void Debugger_Tick() {}
