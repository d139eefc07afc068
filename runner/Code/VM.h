#pragma once
// The bytecode interpreter: runs code units that have bytecode and no compiled function, and
// answers what the rest of the runtime asks about the frame it is running.
#include <cstdint>

class CCode;
struct CInstance;
struct RValue;
struct VMBuffer;
struct ErrorFrameInfo;

// Runs the unit's bytecode for self and other into `result` (may be null).
void VM_ExecCode(CCode* unit, CInstance* self, CInstance* other, RValue* result);
// Runs a script's unit into `result`; `selfGiven` is false when the script runs without an
// instance. False when the run failed (the last error tells why).
bool VM_RunScriptCode(CCode* unit, CInstance* self, CInstance* other, RValue* result, bool selfGiven);
// Releases a buffer the interpreter made for a unit.
void VMBuffer_Free(VMBuffer* buffer);

// The frame being run: false when no bytecode is running.
bool VM_GetRunningFrame(ErrorFrameInfo* out);
// The name of the code unit being run; null when no bytecode is running.
const char* VM_RunningCodeName();
// The object index of the running frame's self; false when no frame runs.
bool VM_RunningFrameSelfObject(int32_t* objectIndex);

// The start-up step "VM Init".
void VM_Init();
// The code being run, null when none. Read inside a signal handler: it only reads memory.
const char* VM_CurrentCodeName();
// Shut-down.
void VM_Free();
