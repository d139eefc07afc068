#pragma once
// Global variables: the slots of the global instance, their flag table, the global-scope
// operations of the interpreter and the saved-game block of the globals.
#include <cstdint>

struct RValue;
struct TBObjectBase;
class IValueStream;

// The global instance and its number of slots, set by the loader.
void Variable_Global_SetInstance(TBObjectBase* instance, int32_t slotCount);
TBObjectBase* Variable_Global_Instance();
int32_t Variable_Global_SlotCount();

// One byte per global slot; 1 sends the interpreter's instance-or-global forms to the global.
extern uint8_t* GlobalVariableFlags;
extern int32_t GlobalVariableFlagsLength;
constexpr int32_t kGlobalVariableFlagsLength = 10000;

bool Variable_Global_GetValue(int32_t index, int32_t arrayIndex, RValue* result);
void Variable_Global_SetValue(int32_t index, int32_t arrayIndex, RValue* value);
uint8_t Variable_Global_IsFlagged(int32_t index);
void Variable_Global_InitFlags();
void Variable_Global_FreeFlags();

// Block: s32 slot count, the slot values (slot 0 first), s32 flag count, one s32 per flag byte.
void Variable_Global_Save(IValueStream* buffer);
// False, with nothing changed, when the block does not match the game or is damaged; a
// different slot count also raises "Save game format has changed".
bool Variable_Global_Load(IValueStream* buffer);
// Reads the block as Variable_Global_Load does (raising the same error) and changes nothing.
bool Variable_Global_Check(IValueStream* buffer);

bool GlobalScope_GetValue(int32_t index, int32_t arrayIndex, RValue* result);
void GlobalScope_SetValue(int32_t index, int32_t arrayIndex, RValue* value);
bool GlobalScope_Delete(int32_t index, int32_t arrayIndex);
