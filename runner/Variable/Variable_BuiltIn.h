#pragma once
// The built-in variables: their registration in index order, the conversions their setters share
// and the runner state only they own.
#include <cstdint>

#include "runner/Code/Variable_Registry.h"

struct RValue;
struct CInstance;

// One variable of a family: its name and accessors (setter null: read-only).
struct BuiltinVariableDef {
  const char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;
};
struct BuiltinVariableDefList {
  const BuiltinVariableDef* items;
  int32_t count;
};

// The families, each from its own file.
BuiltinVariableDefList BuiltinVariables_InstanceDefs();
// Instance-group variables whose accessors read no instance: they serve any self.
BuiltinVariableDefList BuiltinVariables_AnySelfDefs();
BuiltinVariableDefList BuiltinVariables_PhysicsDefs();
BuiltinVariableDefList BuiltinVariables_ArgumentDefs();
BuiltinVariableDefList BuiltinVariables_GameDefs();
BuiltinVariableDefList BuiltinVariables_RoomDefs();
BuiltinVariableDefList BuiltinVariables_ViewDefs();
BuiltinVariableDefList BuiltinVariables_InputDefs();

// The registration groups, in index order.
void Variable_BuiltIn_RegisterInstance();
void Variable_BuiltIn_RegisterGlobal();
void Variable_BuiltIn_RegisterPlatform();
// Number of names each group registers.
int32_t Variable_BuiltIn_InstanceGroupSize();
int32_t Variable_BuiltIn_GlobalGroupSize();
int32_t Variable_BuiltIn_PlatformGroupSize();
// Builds the registry from the groups above (start-up hook; the registry runs the groups it was
// wired to) with the variables' own state at its start values.
void BuiltinVariables_RegisterAll();

// ---- setter conversions ------------------------------------------------------------------
// A number's payload as it is, anything else through RValue_ToReal.
double BuiltinVar_Number(const RValue* value);
float BuiltinVar_Single(const RValue* value);
// Nearest, ties to even; NaN, infinities and values outside the signed 32-bit range give 0.
int32_t BuiltinVar_RoundInteger(double d);
int32_t BuiltinVar_Integer(const RValue* value);
int32_t BuiltinVar_SingleInteger(const RValue* value);
// Integer of 1 or more.
bool BuiltinVar_Flag(const RValue* value);
// Single integer other than 0.
bool BuiltinVar_NonzeroFlag(const RValue* value);
// The array index, or 0 when outside 0..count-1 or when none was given.
int32_t BuiltinVar_Element(int32_t arrayIndex, int32_t count);

// ---- getter results --------------------------------------------------------------------
// A getter's answer: the number, or undefined, in the result, and true.
bool BuiltinVar_Real(RValue* result, double d);
bool BuiltinVar_Undefined(RValue* result);
// A string holding the text with a separator appended unless it already ends in one.
void RValue_SetDirectoryText(RValue* result, const char* text);

// ---- runner state owned by the variables --------------------------------------------------
struct BuiltinVariableState {
  int32_t currentView = 0;
  char* workingDirectory = nullptr;  // tracked; kept for the life of the process
};
extern BuiltinVariableState g_BuiltinVariableState;
// Start-up values (the working directory is kept).
void BuiltinVariables_ResetState();
// Builds the working-directory text once from the game file path.
void Variable_MakeWorkingDirectory();
// Frees the working-directory text (tests, process end).
void Variable_FreeWorkingDirectory();

// The game speed the physics speeds scale by: the clock's in game-speed mode, else the room's
// (30 without a room).
double BuiltinVar_GameSpeed();
