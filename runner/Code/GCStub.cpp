// The runtime has no collector yet: it never runs, the epoch stays 0 and stores need no barrier.
#include "runner/Code/GC.h"

bool GC_IsEnabled() { return false; }

uint32_t GC_CurrentEpoch() { return 0; }

void GC_NoteGeneration0Index(int32_t) {}

void GC_WriteBarrier(TBObjectBase*, TBObjectBase*) {}

void GC_ValueWriteBarrier(TBObjectBase*) {}

void GC_PushWriteTarget(TBObjectBase*) {}

void GC_PopWriteTarget() {}

void GC_CollectAll() {}
void GC_Step() {}
void GC_Start(TBObjectBase*) {}
void GC_AfterLoad() {}
void GC_FreeAll() {}
