// Compiled event code does not keep which of its actions is running, so the place is 0.
#include "runner/Function/Function_Action.h"

int32_t Action_GetEventAction() { return 0; }
