// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Debug/Profiler.h"

int64_t Profiler_OwnTime() { return 0; }
void Profiler_MemoryReport(const char* label) { (void)label; }
void Profiler_Dump() {}
void Profiler_Free() {}
