// The action built-ins are not built yet: no action runs, so the place is 0.
#include "runner/Function/Function_Action.h"

int32_t Action_GetEventAction() { return 0; }
