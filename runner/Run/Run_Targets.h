#pragma once
// The instance walks behind the variable targets: -3 (every alive instance of the running room),
// an instance id, and an object index standing for the object and its descendants. -1 self and
// -2 other are handled by the caller; -4 (noone) and any other negative target reach nothing.
#include <cstdint>

struct RValue;
struct WithInstanceSource;

bool VariableTargets_GetFromTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* result);
bool VariableTargets_SetOnTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* value);
bool VariableTargets_GetSlotFromTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
bool VariableTargets_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
const char* VariableTargets_ObjectName(int32_t target);

// The instance walks with-blocks make: the room's active list, an object's instances and the
// pending lists (runner/Runner/Subsystems.cpp gives them to the with-iterator).
WithInstanceSource VariableTargets_WithSource();
