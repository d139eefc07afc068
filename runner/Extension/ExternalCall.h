#pragma once
// Native library functions defined at run time (by the extension packages and external_define)
// and called with script values converted to their declared types: up to 16 arguments, each a
// 64-bit float or a NUL-terminated text (at most 4 when any is a text); a number or text result.
#include <cstdint>

struct RValue;

constexpr int32_t kExternalMaxArgs = 16;
constexpr int32_t kExternalMaxMixedArgs = 4;

// `types[i]` true for a text argument. Index of the new definition, or -1 (why is printed).
// `callType` is recorded but does not choose the convention: the export's name does.
int32_t DLL_Define(const char* library, const char* name, int32_t callType, int32_t argCount,
                   const bool* types, bool resultIsText);
// The same for a library shipped beside the game data file: the save area is not looked in.
int32_t DLL_DefineShipped(const char* library, const char* name, int32_t callType, int32_t argCount,
                          const bool* types, bool resultIsText);
// Unloads the library loaded from this path, given as the definitions gave it or as it resolved;
// its definitions stay and call nothing from then on.
void DLL_Free(const char* path);
// Forgets every definition and unloads their libraries (shut-down and tests).
void DLL_Reset();

int32_t DLL_DefinitionCount();
// 1 when definition `index` was found under its decorated name, 0 when plain, -1 for none.
int32_t DLL_Decorated(int32_t index);
// The call type the definer passed, -1 for no definition.
int32_t DLL_CallType(int32_t index);
// Whether the library of definition `index` is still loaded.
bool DLL_Loaded(int32_t index);
