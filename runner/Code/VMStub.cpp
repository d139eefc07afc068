// The runtime has no bytecode interpreter yet: nothing runs, no frame is ever running and no
// buffer is ever made.
#include "runner/Code/VM.h"

void VM_ExecCode(CCode*, CInstance*, CInstance*, RValue*) {}

bool VM_RunScriptCode(CCode*, CInstance*, CInstance*, RValue*, bool) { return false; }

void VMBuffer_Free(VMBuffer*) {}

bool VM_GetRunningFrame(ErrorFrameInfo*) { return false; }

const char* VM_RunningCodeName() { return nullptr; }

bool VM_RunningFrameSelfObject(int32_t*) { return false; }

void VM_Init() {}
const char* VM_CurrentCodeName() { return nullptr; }
void VM_Free() {}
