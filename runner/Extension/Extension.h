#pragma once
// Extensions: the packages of native library functions that the data file's "EXTN" chunk
// declares, their init and final functions at game start and end. Extension function n has the
// script-visible index 500000 + n.
#include <cstddef>
#include <cstdint>

struct RValue;
struct CInstance;
class CExtensionPackage;

// Reads the chunk's packages (replacing any held); false when the chunk is damaged, which leaves
// no packages.
bool Extension_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// Forgets the packages and the function tables.
void Extension_Free();
int32_t Extension_PackageCount();
// Null for a dropped or missing package.
CExtensionPackage* Extension_Package(int32_t index);

// The prepare step: drops the "TambleGames" packages and defines every function in its library.
bool Extension_Prepare();

// The index n of the first extension function with this name, or -1.
int Extension_FindFunction(const char* name);
// How function n is called: 0 through a native library, -1 not at all.
int Extension_FunctionKind(int n);
// The native library definition behind function n (-1 when it failed).
int Extension_FunctionDefinition(int n);
// False when n names no defined function; else calls it into `result`.
bool Extension_CallFunction(int n, int argc, RValue* args, RValue* result);
// Calls native library definition `definition` with the arguments into `result` (a number 0
// when it cannot be called).
void DLL_Call(int definition, int argc, RValue* args, RValue* result);
// Extension code of kind 2: nothing runs here; the result keeps what the caller put in it.
void Extension_CallFunctionByIndex(int n, int argc, RValue* args, RValue* result);

// Runs every file's init function with `self` as self and other; false (after a fatal report)
// when one is missing or fails, which stops the rest.
bool Extension_Initialise(CInstance* self);
// The same with the final functions.
bool Extension_Finalise(CInstance* self);
