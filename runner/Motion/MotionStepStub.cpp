// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Motion/MotionStep.h"

void Motion_ApplyFrictionGravity(CInstance* instance) { (void)instance; }
void MotionGrid_FreeAll() {}
