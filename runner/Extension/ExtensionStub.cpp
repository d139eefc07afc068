// No extensions yet: no name is an extension function, nothing is called, and there is nothing to
// initialise or finalise, which always succeeds.
#include "runner/Extension/Extension.h"

int Extension_FindFunction(const char*) { return -1; }
int Extension_FunctionKind(int) { return -1; }
int Extension_FunctionDefinition(int n) { return n; }
void DLL_Call(int, int, RValue*, RValue*) {}
void Extension_CallFunctionByIndex(int, int, RValue*, RValue*) {}
bool Extension_Initialise() { return true; }
bool Extension_Finalise() { return true; }

bool Extension_Prepare() { return true; }
