// No time lines yet: no time line exists.
#include "runner/Timeline/Timeline.h"

bool TimeLine_GetMoment(int32_t, int32_t, uintptr_t*, int32_t*) { return false; }

bool TimeLine_Prepare() { return true; }
void TimeLine_Run(CInstance* instance) { (void)instance; }
void TimeLine_FreeAll() {}
