#pragma once
// Extensions: the functions that extension packages and native libraries add to the game, and
// their init and final functions at game start and end. Extension function n has the
// script-visible index 500000 + n. Not built yet; ExtensionStub.cpp answers as a game without
// extensions.

struct RValue;

// The index n of the extension function with this name, or -1.
int Extension_FindFunction(const char* name);
// How function n is called: 0 through a native library, 2 as extension code, -1 not at all.
int Extension_FunctionKind(int n);
// The native library definition behind function n.
int Extension_FunctionDefinition(int n);
// Calls native library definition `definition` with the arguments into `result`.
void DLL_Call(int definition, int argc, RValue* args, RValue* result);
// Runs the extension code of function n with the arguments into `result`.
void Extension_CallFunctionByIndex(int n, int argc, RValue* args, RValue* result);

// False when an extension's init function failed (the game does not start its rooms).
bool Extension_Initialise();
// False when an extension's final function failed.
bool Extension_Finalise();

// The prepare step; false when a package cannot be prepared.
bool Extension_Prepare();
