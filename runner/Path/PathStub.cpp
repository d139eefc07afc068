// No paths yet: no instance has a path state, so there is nothing to free, copy, restore or advance.
#include "runner/Path/Path.h"

void Path_FreeState(InstancePathState*) {}
void Path_CopyState(InstancePathState**, const InstancePathState*) {}
void Path_RestorePosition(CInstance*) {}
bool Path_Advance(CInstance*) { return false; }
