#pragma once
// The bytecode interpreter: its start-up, the name of the code it runs and its release.
// Not built yet: VMStub.cpp answers as if it were absent.

// The start-up step "VM Init".
void VM_Init();
// The code being run, null when none. Read inside a signal handler: it only reads memory.
const char* VM_CurrentCodeName();
// Shut-down.
void VM_Free();
