#pragma once
// Call levels inside one activation: the start of a level for a script's bytecode and its end.
// Inline, because a script call and its return are the interpreter's hottest steps after dispatch;
// everything rare (first calls, tracing, stack growth, with-records, try records, owned locals)
// goes out of line. Only the interpreter's files include this.
#include <cstddef>
#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Script/Script.h"

// "-trace": every run and script call is named on the debug console.
extern bool g_VMTrace;
// Fewer bytes than this below the stack pointer make the loop grow the block.
constexpr int32_t kVMLowWater = 1024;


// The rare parts of a level's end.
void VM_ReleaseStackRange(uint8_t* sp, uint8_t* end);
// The general start of a level (see VM_CallScriptUnit).
uint8_t* VM_CallScriptUnitSlow(CCode* unit, const char* scriptName, int32_t argc, uint8_t* sp, VMFrame* frame);

// self and other travel between frame and record as one 16-byte word each way: a load that
// straddles two narrower stores still in flight stalls the call or return that makes it.
[[gnu::always_inline]] inline void VM_CopyScope(CInstance** to, CInstance* const* from) {
  std::memcpy(to, from, 2 * sizeof(CInstance*));
}
static_assert(offsetof(VMCallRecord, other) == offsetof(VMCallRecord, self) + sizeof(CInstance*));

// True when a call of `unit` can start its level straight away: the unit ran before (its tables
// are built and its entry checked), nothing traces calls, and the block has room for the record.
[[gnu::always_inline]] inline bool VM_LevelReady(const CCode* unit, const uint8_t* sp, const VMFrame* frame) {
  const VMBuffer* buffer = unit != nullptr ? unit->bytecode : nullptr;
  return buffer != nullptr && buffer->checkedEntry == unit->entryOffset && unit->HasBytecode() && !g_VMTrace &&
         sp - frame->block >= static_cast<int64_t>(sizeof(VMCallRecord)) + kVMLowWater;
}

// Starts a level for a unit that is ready (above): the `argc` values at sp are its arguments. Its
// "Locals" object is made when something first asks for it (VM_Locals). Returns the new sp.
[[gnu::always_inline]] inline uint8_t* VM_PushLevel(CCode* unit, int32_t argc, uint8_t* sp, VMFrame* frame) {
  VMBuffer* buffer = unit->bytecode;
  ScriptArgumentState* args = Script_ArgumentState();
  // Written in place, field by field: a record built aside and copied down costs a stall per call.
  uint8_t* recordAt = sp - sizeof(VMCallRecord);
  auto* record = reinterpret_cast<VMCallRecord*>(recordAt);
  record->pc = frame->pc;
  record->caught = 0;
  record->argCount = args->count;
  record->localsBorrowed = frame->localsBorrowed;
  record->baseDistance = frame->stackBase != nullptr ? frame->blockEnd - frame->stackBase : -1;
  VM_CopyScope(&record->self, &frame->self);
  record->tryList = nullptr;
  record->locals = frame->localsObject;
  record->unit = frame->unit;
  record->argDistance = frame->blockEnd - reinterpret_cast<uint8_t*>(args->items);
  record->envCount = VM_EnvRecordCount();

  args->items = reinterpret_cast<RValue*>(sp);
  args->count = argc;
  frame->arguments = args->items;
  frame->argumentCount = argc;
  frame->unit = unit;
  frame->stackBase = recordAt;
  // A script calling itself keeps its tables.
  if (frame->buffer != buffer) {
    frame->buffer = buffer;
    VM_LoadLevel(frame, buffer->level);
  }
  const int32_t entry = unit->entryOffset;
  frame->pc = entry;
  frame->nextIndex = buffer->level.indexTable[entry >> 2];
  frame->localsObject = nullptr;
  frame->localsBorrowed = (unit->flags & 4) != 0 ? kVMLocalsBorrowed : kVMLocalsPending;
  ++frame->depth;
  if (g_ProfilerActive) [[unlikely]] Code_Seams().profilerEnter(1, unit->index);
  return recordAt;
}

// Ends the running call level: the caller's state comes back from the record, the level's stack,
// arguments, with-records, try records and locals are released. Returns the stack pointer just
// above the ending level's arguments (the record itself at the activation's first level).
[[gnu::always_inline]] inline uint8_t* VM_PopLevel(uint8_t* sp, VMFrame* frame) {
  --frame->depth;
  uint8_t* recordAt = frame->stackBase;
  // Read in place: the record stays where the call wrote it until the level's stack is given up.
  const VMCallRecord* record = reinterpret_cast<const VMCallRecord*>(recordAt);
  CCode* unit = record->unit;
  if (unit == nullptr) return recordAt + sizeof(VMCallRecord);
  if (record->caught != 0 && !g_VMException.pending) [[unlikely]] VM_EndCaughtLevel();
  if (g_ProfilerActive) [[unlikely]] Code_Seams().profilerLeave();
  // What the level left on its stack, and its with-records, go with it.
  if (sp < recordAt) [[unlikely]] VM_ReleaseStackRange(sp, recordAt);
  if (VM_EnvRecordCount() > record->envCount) [[unlikely]] {
    VM_FreeEnvRecords(static_cast<int32_t>(record->envCount));
  }
  ScriptArgumentState* args = Script_ArgumentState();
  const int32_t endingCount = args->count;
  RValue* endingArgs = args->items;

  if (frame->localsBorrowed == kVMLocalsOwned) [[unlikely]] VM_FreeLocalsObject(frame->localsObject);
  frame->localsObject = record->locals;
  frame->localsBorrowed = record->localsBorrowed;
  VM_CopyScope(&frame->self, &record->self);
  const int32_t pc = record->pc;
  frame->pc = pc;
  frame->unit = unit;
  VMBuffer* buffer = unit->bytecode;
  frame->stackBase = record->baseDistance < 0 ? nullptr : frame->blockEnd - record->baseDistance;
  if (frame->buffer != buffer) {
    frame->buffer = buffer;
    if (buffer->handlers == nullptr) [[unlikely]] VMBuffer_BuildTables(buffer);
    VM_LoadLevel(frame, buffer->level);
  }
  frame->nextIndex = buffer->level.indexTable[pc >> 2];
  if (record->tryList != nullptr) [[unlikely]] VM_FreeTryRecords(record->tryList);

  // The arguments' slots lie below the stack once the level has ended: released, not cleared.
  for (int32_t i = 0; i < endingCount; ++i) RValue_Free(&endingArgs[i]);
  args->items = reinterpret_cast<RValue*>(frame->blockEnd - record->argDistance);
  args->count = record->argCount;
  frame->arguments = args->items;
  frame->argumentCount = args->count;
  return recordAt + sizeof(VMCallRecord) + kVMSlot * static_cast<size_t>(endingCount);
}

// A call of script `index` (the table's index) with the `argc` values at sp, the arguments checked
// to be there: a bytecode script that ran before starts its level here; anything else takes the
// general call (VM_CallScriptGeneral).
uint8_t* VM_CallScriptGeneral(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame);
[[gnu::always_inline]] inline uint8_t* VM_CallScriptIndex(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame) {
  CCode* unit = CScript_GetCode(Script_Data(index));
  if (VM_LevelReady(unit, sp, frame)) [[likely]] return VM_PushLevel(unit, argc, sp, frame);
  return VM_CallScriptGeneral(index, argc, sp, frame);
}

// The same call from a site that keeps the script's code once it can start its level straight
// away (`unit`, kept under `bindings`; null: none kept): until the scripts change, such a call
// reads neither the table nor the unit's readiness again.
[[gnu::always_inline]] inline uint8_t* VM_CallScriptKept(int32_t index, CCode*& unit, uint32_t& bindings, int32_t argc,
                                                         uint8_t* sp, VMFrame* frame) {
  if (unit != nullptr && bindings == g_ScriptBindings && !g_VMTrace &&
      sp - frame->block >= static_cast<int64_t>(sizeof(VMCallRecord)) + kVMLowWater) [[likely]] {
    return VM_PushLevel(unit, argc, sp, frame);
  }
  CCode* found = CScript_GetCode(Script_Data(index));
  if (VM_LevelReady(found, sp, frame)) {
    unit = found;
    bindings = g_ScriptBindings;
    return VM_PushLevel(found, argc, sp, frame);
  }
  unit = nullptr;
  return VM_CallScriptGeneral(index, argc, sp, frame);
}

// ret's ending of the running level with `value` (taken over), the level's values already popped:
// at depth 0 the value becomes the activation's result, else it replaces the call area.
[[gnu::always_inline]] inline uint8_t* VM_ReturnInline(uint8_t* sp, VMFrame* frame, RValue value) {
  if (frame->depth <= 0) [[unlikely]] return VM_Return(sp, frame, value);
  sp = VM_PopLevel(sp, frame) - kVMSlot;
  VM_PutValue(sp, value);
  return sp;
}
