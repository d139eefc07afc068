// The action built-ins are not built yet: no action runs, so none is relative and the place is 0.
#include "runner/Function/Function_Action.h"

bool Action_GetRelative() { return false; }
int32_t Action_GetEventAction() { return 0; }
