#pragma once
// The miscellaneous family: events run by hand, alarms, variables by name, the game speed and
// debug output; with the direct entries compiled code calls without the registry.
#include <cstdint>

struct RValue;
struct CInstance;

// Registers the family's rows in their fixed order (their indices depend on it).
void Misc_RegisterBuiltins();

void Native_event_inherited(CInstance* self, CInstance* other);
void Native_event_perform(CInstance* self, CInstance* other, int32_t type, int32_t number);
void Native_event_user(CInstance* self, CInstance* other, int32_t number);
void Native_show_debug_message(const RValue* value);

// The rows of each part of the family, in registration order (Misc_RegisterBuiltins runs them).
void Misc_RegisterEventBuiltins();
void Misc_RegisterDebugBuiltins();
void Misc_RegisterAlarmBuiltins();
void Misc_RegisterVariableBuiltins();
void Misc_RegisterGameSpeedBuiltins();
