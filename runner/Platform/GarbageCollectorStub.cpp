// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Platform/GarbageCollector.h"

void GC_Step() {}
void GC_Start(TBObjectBase* global) { (void)global; }
void GC_AfterLoad() {}
void GC_FreeAll() {}
