// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Timeline/Timeline.h"

bool TimeLine_Prepare() { return true; }
void TimeLine_Run(CInstance* instance) { (void)instance; }
void TimeLine_FreeAll() {}
