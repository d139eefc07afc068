// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Code/VM.h"

void VM_Init() {}
const char* VM_CurrentCodeName() { return nullptr; }
void VM_Free() {}
