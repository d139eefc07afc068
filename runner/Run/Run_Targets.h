#pragma once
// The instance walks behind the variable targets: -3 (every alive instance of the running room),
// an instance id, and an object index standing for the object and its descendants. -1 self and
// -2 other are handled by the caller; -4 (noone) and any other negative target reach nothing.
#include <cstdint>

#include "runner/Code/WithIterator.h"

struct CInstance;
struct RValue;

bool VariableTargets_GetFromTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* result);
bool VariableTargets_SetOnTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* value);
bool VariableTargets_GetSlotFromTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
bool VariableTargets_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
const char* VariableTargets_ObjectName(int32_t target);

// What with-blocks iterate (see WithIterator): flags, object index and the instance lists.
uint32_t VariableTargets_InstanceFlags(CInstance* instance);
int32_t VariableTargets_ObjectIndex(CInstance* instance);
void VariableTargets_VisitRoomActive(WithVisitor visit, void* context);
void VariableTargets_VisitObjectInstances(int32_t target, WithVisitor visit, void* context);
void VariableTargets_VisitReRegistrations(WithVisitor visit, void* context);
void VariableTargets_VisitActivationChanges(WithVisitor visit, void* context);
