#pragma once
// The bytecode interpreter: runs code units that have bytecode and no compiled function, and
// answers what the rest of the runtime asks about the frame it is running. Also the debugging
// support it offers: breakpoints, line tables, listings.
#include <cstdint>

class CCode;
struct tagIConsole;
struct CInstance;
struct RValue;
struct VMBuffer;
struct TBObjectBase;
struct ErrorFrameInfo;

// Runs the unit's bytecode for self and other into `result` (may be null).
void VM_ExecCode(CCode* unit, CInstance* self, CInstance* other, RValue* result);
// The full form: `locals` is a "Locals" object to use (borrowed) or null for a fresh one; the
// arguments are `argc` contiguous values copied bitwise (the callee releases them); `slot0` is
// kept in local slot 0 while the collector runs.
void VM_ExecCodeWith(CCode* unit, CInstance* self, CInstance* other, RValue* result, TBObjectBase* locals,
                     int32_t argc, RValue* args, TBObjectBase* slot0);
// Runs a script's unit into `result`; `selfGiven` is false when the script runs without an
// instance. False when the run failed (the last error tells why).
bool VM_RunScriptCode(CCode* unit, CInstance* self, CInstance* other, RValue* result, bool selfGiven);
// A "Locals" object of `slotCount` slots (its enclosing-scope link, the prototype, null), and its
// release (kept for reuse when it can be).
TBObjectBase* VM_CreateLocalsObject(int32_t slotCount);
void VM_FreeLocalsObject(TBObjectBase* locals);
// The locals size of a unit: its own count or the data file's, whichever is larger.
int32_t VM_LocalsSlotCountFor(const CCode* unit);
// Releases a buffer the interpreter made for a unit.
void VMBuffer_Free(VMBuffer* buffer);
// A buffer over bytes that stay owned by the caller (the game data image): line tables and tests.
VMBuffer* VMBuffer_Wrap(const uint8_t* bytes, int32_t size);

// The frame being run: false when no bytecode is running.
bool VM_GetRunningFrame(ErrorFrameInfo* out);
// The name of the code unit being run; null when no bytecode is running.
const char* VM_RunningCodeName();
// True when the machine stack is too near its end for one more nested activation (code, or a
// built-in called through the object model): the caller stops with the stack overflow report.
bool VM_MachineStackLow();
// The object index of the running frame's self; false when no frame runs.
bool VM_RunningFrameSelfObject(int32_t* objectIndex);

// The start-up step "VM Init": empties the breakpoint table and the debugger poll counter.
void VM_Init();
// The code being run, null when none. Read inside a signal handler: it only reads memory.
const char* VM_CurrentCodeName();
// Registers the interpreter's built-ins (debug_get_callstack).
void VM_RegisterBuiltins();
// Shut-down: the stack pool and the interpreter's spare objects.
void VM_Free();

// "-trace" (or the options file's "Trace"): every run and script call is named on the debug console.
void VM_SetTrace(bool on);
// The listing switch of VM_ExecCode: each unit's listing is written before it runs.
void VM_SetListing(bool on);
// How many slots every "Locals" object gets (the data file's local variable count).
void VM_SetLocalsSlotCount(int32_t count);
// Every activation from now on runs at most `count` more instructions in all (the rest fault);
// 0 lifts the limit. The debugger's evaluations use it.
void VM_SetInstructionLimit(int64_t count);
// The second string table the debugger keeps for the code it supplies (not owned).
void VM_SetDebugStrings(const char* const* strings, int32_t count);

// The object model's exception hand-over (its throw fills it; the loops unwind by it).
struct VMFrame;
struct VMExceptionState {
  bool pending = false;
  VMFrame* catchingFrame = nullptr;
  int64_t resumeDistance = 0;  // from the catching frame's block end
  RValue* thrown = nullptr;    // the value the catch receives (moved onto its stack), may be null
  int32_t levels = 0;          // call levels of the catching activation to end first
  int32_t resumeOffset = -1;   // with levels to end: the code offset to resume at afterwards
  int32_t envCount = -1;       // with-records open when the catching try began (-1: not known)
  int64_t tryDistance = -1;    // the catching level's stack top when the try began, from the block end (-1: not known)
};
extern VMExceptionState g_VMException;

// The object model's try records on the running call level: a push (false when no bytecode runs,
// or an offset is no instruction of the running unit: the frame then faults), a pop. `stackTop`
// is where the level's stack stood when the try began (a hook's arguments end there): what lies
// below it (a for-in iterator, a with-block marker) goes on under the catch. Null, or a place
// outside the level's stack: not known, and the catch starts on the emptied level stack.
struct VMTryRecord;
bool VM_PushTryRecord(int32_t catchOffset, int32_t finallyOffset, const RValue* stackTop = nullptr);
void VM_PopTryRecord();
void VM_FreeTryRecords(VMTryRecord* list);
// The handler search: the innermost call level with a try record takes the thrown value (its catch
// part, else its finally part); the hand-over above is filled. False when no level has one.
bool VM_DispatchToHandler(RValue* thrown);
// The running level's locals object, now owned by the caller that captures it (a function object's
// scope); null when no bytecode runs.
TBObjectBase* VM_CaptureLocals();

// ---- breakpoints -----------------------------------------------------------------------------
constexpr int32_t kVMBreakpointCount = 256;
constexpr uint32_t kVMBreakWord = 0xFFFF0000u;
struct VMBreakpoint {
  uint32_t savedWord;
  uint8_t* address;  // null: free
  const uint8_t* condition;
  int32_t conditionLength;
};
// Evaluates a breakpoint's compiled condition (the debugger's); true breaks. Default: always.
using VMConditionEvaluator = bool (*)(const uint8_t* condition, int32_t length);
void VM_SetConditionEvaluator(VMConditionEvaluator evaluate);
// Arming writes nothing while suspended.
void VM_SetBreakpointsSuspended(bool suspended);
// Called while a break holds (the debugger's pause loop). Default: returns at once.
void VM_SetBreakHandler(void (*wait)());
// Called every 20000 instructions of the debugger-aware loop while the game runs (the debugger
// link serves itself from inside long runs of code). Default: nothing.
void VM_SetPollHandler(void (*poll)());
void VM_ClearAllBreakpoints();
void VM_SetBreakpoint(uint8_t* address, const uint8_t* condition, int32_t conditionLength);
void VM_ClearBreakpoint(uint8_t* address);
VMBreakpoint* VM_FindBreakpoint(const uint8_t* address);
void VM_ApplyBreakpointPatches();
void VM_RemoveBreakpointPatches();
// The instruction word at an address as the code has it: where an armed breakpoint's break word
// stands, the word it saved. Every walk over instructions that may be patched reads through this.
uint32_t VM_RealWord(const uint8_t* address);
// Builds a buffer's tables from its real instruction words, also while breakpoints inside it are
// armed (a break word over an instruction with operands would make the operands instructions).
void VM_BuildTablesFromRealWords(VMBuffer* buffer);

// ---- step requests (written by the debugger) ------------------------------------------------
struct VMStepRequest {
  int32_t mode = -1;  // -1 none, 0 into, 1 over, 2 out
  const char* source = nullptr;
  int32_t line = -1;
  int32_t depth = 0;
  bool pendingBreak = false;
};
extern VMStepRequest g_VMStepRequest;

// ---- line tables and listings -----------------------------------------------------------------
struct LineTablePair {
  int32_t codeOffset;
  int32_t sourcePosition;
};
// The last pair whose code offset is not above `offset`; false when there is none.
bool LineTable_Find(const VMBuffer* table, int32_t offset, LineTablePair* out);
// The source line of a pair (-1 when none); `file` (may be null) receives a "#line" file name as
// a tracked copy the caller frees.
int32_t Code_GetSourceLine(const LineTablePair* pair, const char* source, char** file);
// The text of the pair's line (at most 255 bytes), or "<unknown source line>".
const char* Code_GetSourceLineText(const LineTablePair* pair, const char* source);
const char* VM_OpcodeName(uint8_t opcode);
const char* VM_TypeSuffix(uint32_t type);
// Operand bytes of a type code (the code loader's sizes: 0 for type 7 and above).
int32_t VM_TypeSize(uint32_t type);
// Writes one line per instruction of the buffer to the console.
void VM_Disassemble(const char* name, const VMBuffer* buffer, tagIConsole* console);
