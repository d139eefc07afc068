// The runtime has no extensions yet: no name is an extension function and nothing is called.
#include "runner/Extension/Extension.h"

int Extension_FindFunction(const char*) { return -1; }

int Extension_FunctionKind(int) { return -1; }

int Extension_FunctionDefinition(int n) { return n; }

void DLL_Call(int, int, RValue*, RValue*) {}

void Extension_CallFunctionByIndex(int, int, RValue*, RValue*) {}
