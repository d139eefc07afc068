#pragma once
// The state of the action built-ins that event code runs: whether the running action applies
// relative to the instance, and the action's place in its event.
#include <cstdint>

bool Action_GetRelative();
int32_t Action_GetEventAction();
