// No collector yet: there is nothing to collect.
#include "runner/Code/GarbageCollector.h"

void GC_CollectAll() {}
