#pragma once
// Environment lookup for environment_get_variable.

// The variable's value as new UTF-8 text from MemoryManager_Alloc (the caller frees it),
// or null when the variable is not set.
char* Environment_GetVariableUtf8(const char* name);
