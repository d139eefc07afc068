#pragma once
// The state of the action built-ins that event code runs: the action's place in its event.
// (Whether the running action is relative is the event's ActionRelativeFlag.)
#include <cstdint>

int32_t Action_GetEventAction();
