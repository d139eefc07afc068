// The interpreter's execution model: the VM stack and its blocks, the frame of one activation,
// call levels and their records, the two instruction loops, entry and exit.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/os/StackBounds.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/GC.h"
#include "runner/Code/ScratchArena.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMFusedSteps.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMLevel.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Script/Script.h"

VMFrame* g_VMCurrentFrame = nullptr;
bool g_VMTrace = false;
VMExceptionState g_VMException;
VMStepRequest g_VMStepRequest;

namespace {

constexpr int32_t kBlockSize = 32768;
constexpr int32_t kBlockGrowth = 16384;
constexpr int32_t kLowWater = kVMLowWater;
// Deep recursion in bytecode would grow the block without end: past this it is a stack overflow.
constexpr int32_t kBlockLimit = 8 * 1024 * 1024;
constexpr int32_t kPoolKeep = 8;
constexpr int32_t kLocalsKeep = 64;
constexpr int32_t kPollInterval = 20000;
// Machine stack kept free below the deepest activation: enough for the report (and a sanitized
// build's larger frames).
constexpr size_t kMachineStackReserve = 512 * 1024;

bool g_Listing = false;
int32_t g_LocalsSlotCount = 0;
const char* const* g_DebugStrings = nullptr;
int32_t g_DebugStringCount = 0;
int32_t g_PollCounter = 0;
// The debugger's evaluations run under an instruction budget so that a loop in them ends.
bool g_LimitOn = false;
void NoPoll() {}
void (*g_Poll)() = NoPoll;
int64_t g_InstructionBudget = 0;

// Spare stack blocks of the standard size, and spare "Locals" objects.
uint8_t* g_SpareBlocks[kPoolKeep];
int32_t g_SpareBlockCount = 0;
TBObjectBase* g_SpareLocals = nullptr;
int32_t g_SpareLocalsCount = 0;

uint8_t* TakeBlock() {
  if (g_SpareBlockCount > 0) return g_SpareBlocks[--g_SpareBlockCount];
  return static_cast<uint8_t*>(MemAlloc(kBlockSize));
}

void GiveBlock(uint8_t* block, bool standard) {
  if (standard && g_SpareBlockCount < kPoolKeep) {
    g_SpareBlocks[g_SpareBlockCount++] = block;
    return;
  }
  MemFree(block);
}

// Releases the values of [sp, end): a stack given up by a throw, a fault or a level's end. A for-in
// loop's iterator among them had its loop left without the loop's end, which deletes it.
void ReleaseRange(uint8_t* sp, uint8_t* end) {
  for (uint8_t* s = sp; s + kVMSlot <= end; s += kVMSlot) {
    if (RValue_Kind(VM_ValueAt(s)) == VALUE_ITERATOR) [[unlikely]] JS_PropertyEnumerator_DeleteIfLive(VM_ValueAt(s));
    VM_ReleaseSlot(s);
  }
}

[[gnu::always_inline]] inline void SetTables(VMFrame* frame) {
  VMBuffer* buffer = frame->buffer;
  if (buffer->handlers == nullptr) [[unlikely]] VM_BuildTablesFromRealWords(buffer);
  VM_LoadLevel(frame, buffer->level);
}

// Too deep a stack ends the run with exit code 1 like the machine stack's overflow, not with the
// frame error's -1; the frame still runs no further.
void StackOverflowFault(VMFrame* frame, const char* name) {
  g_ErrorState.pending = true;
  VM_Error("Stack overflow detected - %s", name);
  VM_StopFrame(frame);
}

// The values of a stack moved by `shift` bytes, from sp to the first level's arguments: a value
// that owned its array owns it at its new address. The walk steps over the call records, which
// lie between a level's values and its caller's.
void NoteStackMoved(uint8_t* sp, const VMFrame* frame, int64_t shift) {
  const auto note = [shift](uint8_t* from, uint8_t* to) {
    if (to <= from) return;
    CountedArray_NoteValuesMoved(reinterpret_cast<RValue*>(from), static_cast<int32_t>((to - from) / kVMSlot),
                                 reinterpret_cast<uintptr_t>(from) - static_cast<uintptr_t>(shift));
  };
  uint8_t* from = sp;
  for (uint8_t* record = frame->stackBase; record != nullptr;) {
    note(from, record);
    const int64_t distance = reinterpret_cast<const VMCallRecord*>(record)->baseDistance;
    from = record + sizeof(VMCallRecord);
    record = distance < 0 ? nullptr : frame->blockEnd - distance;
  }
  note(from, frame->blockEnd - kVMSlot);
}

// Makes room below sp: a bigger block with every distance from its end kept.
uint8_t* GrowStack(uint8_t* sp, VMFrame* frame, int32_t needed) {
  const int64_t used = frame->blockEnd - sp;
  int64_t size = frame->blockSize;
  while (size - used < needed + kLowWater) size += kBlockGrowth;
  if (size > kBlockLimit) {
    StackOverflowFault(frame, VM_FrameName(frame));
    return sp;
  }
  auto* block = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
  if (block == nullptr) {
    StackOverflowFault(frame, VM_FrameName(frame));
    return sp;
  }
  uint8_t* end = block + size;
  std::memcpy(end - used, sp, static_cast<size_t>(used));
  const int64_t shift = end - frame->blockEnd;
  ScriptArgumentState* args = Script_ArgumentState();
  if (args->items != nullptr && reinterpret_cast<uint8_t*>(args->items) >= frame->block &&
      reinterpret_cast<uint8_t*>(args->items) <= frame->blockEnd) {
    args->items = reinterpret_cast<RValue*>(reinterpret_cast<uint8_t*>(args->items) + shift);
  }
  frame->stackBase += shift;
  frame->arguments = args->items;
  GiveBlock(frame->block, frame->blockFromPool);
  frame->block = block;
  frame->blockEnd = end;
  frame->blockSize = static_cast<int32_t>(size);
  frame->blockFromPool = false;
  frame->limit = block + kLowWater;
  NoteStackMoved(sp + shift, frame, shift);
  return sp + shift;
}

// The line of the running instruction, or -1.
int32_t CurrentLine(const VMFrame* frame) {
  LineTablePair pair;
  if (!LineTable_Find(VM_FrameLineTable(frame), frame->currentOffset, &pair)) return -1;
  return Code_GetSourceLine(&pair, VM_FrameSource(frame), nullptr);
}

bool StepBreak(const VMFrame* frame) {
  VMStepRequest& step = g_VMStepRequest;
  if (step.mode == -1) {
    // The debugger's pause: the running code stops at its next instruction.
    if (!step.pendingBreak) return false;
    step.pendingBreak = false;
    return true;
  }
  bool doBreak = false;
  const int32_t line = CurrentLine(frame);
  int32_t depth = 0;
  for (const VMFrame* f = frame; f != nullptr; f = f->parent) depth += f->depth + 1;
  const char* source = VM_FrameSource(frame);
  const bool moved = source[0] != '\0' && !(source == step.source && line == step.line);
  if (moved) {
    if (step.mode == 0) doBreak = true;
    if (step.mode == 1 && depth <= step.depth) doBreak = true;
    if (step.mode == 2 && depth <= step.depth && source != step.source) doBreak = true;
  }
  if (!doBreak) doBreak = step.pendingBreak;
  if (doBreak) {
    step.pendingBreak = false;
    step.mode = -1;
  }
  return doBreak;
}

// Where a loop goes on after a step of its own (the stack pointer passes by value, so that the
// loops keep it in a register): `go` false ends the loop.
struct LoopState {
  uint8_t* sp;
  bool go;
};

// Code that runs off its end at depth 0 gives the value on top as the activation's result (a
// with-block's marker or a for-in iterator is no value).
void KeepTopAsResult(uint8_t* sp, VMFrame* frame) {
  if (frame->hasResult || frame->exited || sp + kVMSlot > frame->stackBase) return;
  if (RValue_Kind(VM_ValueAt(sp)) == VALUE_ITERATOR) return;
  std::memcpy(static_cast<void*>(&frame->result), sp, sizeof(RValue));
  VM_PutUndefined(sp);
  frame->hasResult = true;
}

// Ends the loop's run of a level after pc reached the end of its code: a called level returns 0.
LoopState EndOfCode(uint8_t* sp, VMFrame* frame) {
  if (frame->faulted) return {sp, false};
  if (frame->depth <= 0) {
    KeepTopAsResult(sp, frame);
    return {sp, false};
  }
  uint8_t* top = VM_PopFrame(sp, frame);
  top -= kVMSlot;
  VM_PutReal(top, 0.0);
  return {top, true};
}

// After every handler: the exception hand-over, then the stack's low-water mark. False when the
// loop ends (the exception belongs to an outer frame).
LoopState Settle(VMFrame* frame, uint8_t* sp) {
  if (g_VMException.pending) {
    if (g_VMException.catchingFrame != frame) return {sp, false};
    // Levels between the thrower and the catching level end first.
    for (; g_VMException.levels > 0 && frame->depth > 0; --g_VMException.levels) sp = VM_PopFrame(sp, frame);
    g_VMException.levels = 0;
    if (g_VMException.resumeOffset >= 0) {
      VM_Jump(frame, g_VMException.resumeOffset);
      g_VMException.resumeOffset = -1;
    }
    // The catch starts on the level's stack as the try found it, with the thrown value on top: what
    // the try's body left above that goes (a for-in iterator it opened with its enumerator).
    uint8_t* base = frame->blockEnd - g_VMException.resumeDistance;
    uint8_t* resume = base;
    const bool stackKept = g_VMException.tryDistance >= 0 && frame->blockEnd - g_VMException.tryDistance <= base;
    if (stackKept) resume = frame->blockEnd - g_VMException.tryDistance;
    g_VMException.tryDistance = -1;
    // Code that popped below the try's place left nothing there to keep.
    if (resume > sp) {
      ReleaseRange(sp, resume);
      sp = resume;
    } else if (!stackKept) {
      sp = resume;
    }
    if (g_VMException.envCount >= 0) {
      // The level's with-blocks that enclose the try go on around the catch; their markers are
      // still on a kept stack.
      const int32_t levelStart =
          frame->depth > 0 ? static_cast<int32_t>(reinterpret_cast<VMCallRecord*>(frame->stackBase)->envCount)
                           : frame->envFloor;
      sp = VM_ResumeEnvRecords(sp, frame, stackKept ? g_VMException.envCount : levelStart, g_VMException.envCount);
      g_VMException.envCount = -1;
    }
    sp -= kVMSlot;
    if (g_VMException.thrown != nullptr) {
      std::memcpy(sp, g_VMException.thrown, sizeof(RValue));
      RValue_InitUnset(g_VMException.thrown);
      g_VMException.thrown = nullptr;
    } else {
      VM_PutUndefined(sp);
    }
    g_VMException.pending = false;
    g_VMException.catchingFrame = nullptr;
    reinterpret_cast<VMCallRecord*>(frame->stackBase)->caught = 1;
  }
  if (sp < frame->limit) sp = GrowStack(sp, frame, 0);
  return {sp, true};
}

// The debugger-aware loop: every word is looked at again (patched breakpoints and step requests)
// and every instruction runs by itself.
uint8_t* RunDebuggerLoop(VMFrame* frame, uint8_t* sp) {
  for (;;) {
    g_VMCurrentFrame = frame;
    while (frame->pc < frame->codeSize) {
      const int32_t at = frame->pc;
      VMHandler handler = frame->handlers[frame->nextIndex++];
      frame->currentOffset = at;
      uint32_t word;
      std::memcpy(&word, frame->code + at, 4);
      if (g_LimitOn && --g_InstructionBudget < 0) {
        VM_FrameFault(frame, "Bytecode error - instruction limit reached in %s", VM_FrameName(frame));
        break;
      }
      if (Code_GameRunning() && ++g_PollCounter > kPollInterval) {
        g_PollCounter = 0;
        g_Poll();
      }
      if (StepBreak(frame)) {
        word = 0xFF0F0000u;
        handler = DoPopNull;
      } else if ((word >> 24) == 0xFF) {
        handler = DoPopNull;
      }
      frame->pc = at + 4 + static_cast<int32_t>(VM_OperandSize(word));
      // The poll may have run other code.
      g_VMCurrentFrame = frame;
      sp = handler(word, sp, frame->code + at + 4, frame);
      g_VMCurrentFrame = frame;
      if (g_VMException.pending || sp < frame->limit) [[unlikely]] {
        const LoopState state = Settle(frame, sp);
        sp = state.sp;
        if (!state.go) return sp;
        g_VMCurrentFrame = frame;
      }
    }
    const LoopState state = EndOfCode(sp, frame);
    sp = state.sp;
    if (!state.go) return sp;
  }
}

// The plain loop runs the pre-decoded handlers, and the fused sequences in its own body: each step
// ends with its own copy of the dispatch, so that the jump to the next step is predicted from the
// step it leaves rather than from one shared jump. Every handler leaves this frame current again,
// as do Settle and EndOfCode, so the frame is made current once per run of a level.
uint8_t* RunPlainLoop(VMFrame* frame, uint8_t* sp) {
#define VM_STEP_LABEL(name) &&step_##name,
#define VM_STEP_LABELS(name) \
  &&step_##name##_0, &&step_##name##_1, &&step_##name##_2, &&step_##name##_3, &&step_##name##_4,
  static void* const kSteps[vmfused::kKindCount] = {&&call, VM_FUSED_STEPS(VM_STEP_LABEL, VM_STEP_LABELS)};
  static_assert(sizeof kSteps / sizeof kSteps[0] == vmfused::kKindCount, "a label for every kind");
#undef VM_STEP_LABEL
#undef VM_STEP_LABELS
  vmfused::At at;
  // To the instruction at pc: a fused head goes to its step, anything else to its handler.
#define VM_DISPATCH()                                        \
  do {                                                       \
    if (frame->pc >= frame->codeSize) [[unlikely]] goto end; \
    at = {frame->pc, frame->nextIndex};                      \
    goto* kSteps[frame->fusedKinds[at.index]];               \
  } while (0)
#define VM_NEXT()                                                              \
  do {                                                                         \
    if (g_VMException.pending || sp < frame->limit) [[unlikely]] goto settle; \
    VM_DISPATCH();                                                             \
  } while (0)
#define VM_STEP_AT(label, step)                                  \
  label : sp = step(frame->fusedOps[at.index], at, sp, frame); \
  VM_NEXT();
#define VM_STEP(name) VM_STEP_AT(step_##name, vmfused::name)
#define VM_STEPS(name)                                       \
  VM_STEP_AT(step_##name##_0, vmfused::name<vmfused::kAdd>) \
  VM_STEP_AT(step_##name##_1, vmfused::name<vmfused::kSub>) \
  VM_STEP_AT(step_##name##_2, vmfused::name<vmfused::kMul>) \
  VM_STEP_AT(step_##name##_3, vmfused::name<vmfused::kDiv>) \
  VM_STEP_AT(step_##name##_4, vmfused::name<vmfused::kMod>)

  g_VMCurrentFrame = frame;
  VM_DISPATCH();

call: {
  uint32_t word;
  std::memcpy(&word, frame->code + at.offset, 4);
  frame->currentOffset = at.offset;
  frame->nextIndex = at.index + 1;
  frame->pc = at.offset + 4 + static_cast<int32_t>(VM_OperandSize(word));
  sp = frame->handlers[at.index](word, sp, frame->code + at.offset + 4, frame);
  g_VMCurrentFrame = frame;
  VM_NEXT();
}

  VM_FUSED_STEPS(VM_STEP, VM_STEPS)

settle: {
  const LoopState state = Settle(frame, sp);
  sp = state.sp;
  if (!state.go) return sp;
}
  g_VMCurrentFrame = frame;
  VM_DISPATCH();

end: {
  const LoopState state = EndOfCode(sp, frame);
  sp = state.sp;
  if (!state.go) return sp;
}
  g_VMCurrentFrame = frame;
  VM_DISPATCH();
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_STEP_AT
#undef VM_STEP
#undef VM_STEPS
}

}  // namespace

// ---- shared helpers --------------------------------------------------------------------------

uint8_t* VM_EnsureStack(uint8_t* sp, VMFrame* frame, int32_t bytes) {
  if (sp - frame->block >= static_cast<int64_t>(bytes) + kLowWater) return sp;
  return GrowStack(sp, frame, bytes);
}

void VM_FrameFault(VMFrame* frame, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  VM_FrameError("%s", text);
  // Whether the error ended the process, the game or nothing (suppressed, or a test's sink), this
  // frame runs no further.
  VM_StopFrame(frame);
}

void VM_StopFrame(VMFrame* frame) {
  // The open call levels stay: the activation unwinds them when its loop has ended.
  frame->pc = frame->codeSize;
  frame->faulted = true;
}

bool VM_UnderflowFault(VMFrame* frame) {
  VM_FrameFault(frame, "Bytecode error - stack underflow at offset %d in %s", frame->currentOffset, VM_FrameName(frame));
  return true;
}

const char* VM_DebugString(int32_t index) {
  if (index < 0 || index >= g_DebugStringCount || g_DebugStrings == nullptr) return nullptr;
  return g_DebugStrings[index];
}

namespace {

// A "Locals" object per call level: spare ones are reused, and only the slots in use are cleared.
// Inline here because every script call takes one and every return gives it back.
inline TBObjectBase* TakeLocals(int32_t slotCount) {
  if (slotCount < 0) slotCount = 0;
  TBObjectBase* object = g_SpareLocals;
  if (object != nullptr && object->slotCapacity >= slotCount) [[likely]] {
    g_SpareLocals = object->poolLink;
    object->poolLink = nullptr;
    --g_SpareLocalsCount;
  } else {
    object = new TBObjectBase(0, VALUE_UNSET);
    object->slots = static_cast<RValue*>(MemAllocClear(static_cast<size_t>(slotCount > 0 ? slotCount : 1) * sizeof(RValue)));
    object->slotCapacity = slotCount;
    object->className = "Locals";
  }
  object->slotCount = slotCount;
  for (int32_t i = 0; i < slotCount; ++i) RValue_InitUnset(&object->slots[i]);
  return object;
}

inline void GiveLocals(TBObjectBase* locals) {
  if (locals == nullptr) return;
  for (int32_t i = 0; i < locals->slotCount; ++i) {
    RValue_Free(&locals->slots[i]);
    RValue_InitUnset(&locals->slots[i]);
  }
  if (locals->memberHash == nullptr && locals->slots != nullptr && g_SpareLocalsCount < kLocalsKeep) [[likely]] {
    locals->poolLink = g_SpareLocals;
    g_SpareLocals = locals;
    ++g_SpareLocalsCount;
    return;
  }
  delete locals;
}

}  // namespace

TBObjectBase* VM_CreateLocalsObject(int32_t slotCount) { return TakeLocals(slotCount); }

void VM_FreeLocalsObject(TBObjectBase* locals) { GiveLocals(locals); }

TBObjectBase* VM_MakePendingLocals(VMFrame* frame) {
  frame->localsObject = TakeLocals(VM_LocalsSlotCountFor(frame->unit));
  frame->localsBorrowed = kVMLocalsOwned;
  return frame->localsObject;
}

// ---- call levels -----------------------------------------------------------------------------

void VM_ReleaseStackRange(uint8_t* sp, uint8_t* end) { ReleaseRange(sp, end); }

uint8_t* VM_PopFrame(uint8_t* sp, VMFrame* frame) { return VM_PopLevel(sp, frame); }

uint8_t* VM_Return(uint8_t* sp, VMFrame* frame, RValue value) {
  if (frame->depth <= 0) {
    RValue_Free(&frame->result);
    frame->result = value;
    frame->hasResult = true;
    frame->pc = frame->codeSize;
    return sp;
  }
  sp = VM_PopLevel(sp, frame) - kVMSlot;
  VM_PutValue(sp, value);
  return sp;
}

// The first call of a unit, a traced call, a unit without code, or a call that needs a bigger block.
uint8_t* VM_CallScriptUnitSlow(CCode* unit, const char* scriptName, int32_t argc, uint8_t* sp, VMFrame* frame) {
  if (unit == nullptr || !unit->HasBytecode()) {
    // No code to run: the arguments are consumed and the call gives 0.
    uint8_t* top = sp + kVMSlot * static_cast<size_t>(argc);
    ReleaseRange(sp, top);
    top -= kVMSlot;
    VM_PutReal(top, 0.0);
    return top;
  }
  if (g_VMTrace) DebugConsole->Output("script call = %s\n", scriptName != nullptr ? scriptName : VM_UnitName(unit));
  if (sp - frame->block < static_cast<int64_t>(sizeof(VMCallRecord)) + kLowWater) {
    sp = GrowStack(sp, frame, static_cast<int32_t>(sizeof(VMCallRecord)));
    if (frame->faulted) return sp;
  }
  if (unit->bytecode == nullptr) unit->bytecode = VMBuffer_Wrap(unit->codeBytes, static_cast<int32_t>(unit->codeLength));
  VMBuffer* buffer = unit->bytecode;
  if (buffer->handlers == nullptr) VM_BuildTablesFromRealWords(buffer);
  const int32_t entry = unit->entryOffset;
  if (!VMBuffer_IsInstructionStart(buffer, entry)) {
    VM_FrameFault(frame, "Bytecode error - entry offset %d is not an instruction of %s", entry, VM_UnitName(unit));
    return sp;
  }
  buffer->checkedEntry = entry;
  return VM_PushLevel(unit, argc, sp, frame);
}

uint8_t* VM_CallScriptUnit(CCode* unit, const char* scriptName, int32_t argc, uint8_t* sp, VMFrame* frame) {
  if (!VM_LevelReady(unit, sp, frame)) [[unlikely]] return VM_CallScriptUnitSlow(unit, scriptName, argc, sp, frame);
  return VM_PushLevel(unit, argc, sp, frame);
}

// ---- activations -----------------------------------------------------------------------------

void VM_ExecCodeWith(CCode* unit, CInstance* self, CInstance* other, RValue* result, TBObjectBase* locals,
                     int32_t argc, RValue* args, TBObjectBase* slot0) {
  if (unit == nullptr || !unit->HasBytecode()) return;
  // An exception on its way to an outer frame's handler (a built-in going on after code it ran
  // threw): the loop would end after the first instruction, so none runs.
  if (g_VMException.pending) return;
  // Activations nest on the machine stack (code calling code through the runtime): near its end
  // the run stops with the report rather than overflowing it.
  if (VM_MachineStackLow()) {
    VM_Error("Stack overflow detected - %s", VM_UnitName(unit));
    return;
  }
  if (argc < 0 || args == nullptr) argc = 0;
  if (unit->bytecode == nullptr) unit->bytecode = VMBuffer_Wrap(unit->codeBytes, static_cast<int32_t>(unit->codeLength));
  if (g_VMTrace) DebugConsole->Output("script = %s\n", VM_UnitName(unit));
  if (g_Listing) VM_Disassemble(VM_UnitName(unit), unit->bytecode, DebugConsole);

  VMFrame frame;
  frame.unit = unit;
  const int64_t needed = int64_t{kVMSlot} * (argc + 1) + static_cast<int64_t>(sizeof(VMCallRecord)) + kLowWater;
  int64_t size = kBlockSize;
  while (size < needed + kLowWater) size += kBlockGrowth;
  if (size > kBlockLimit) {
    StackOverflowFault(&frame, VM_UnitName(unit));
    return;
  }
  frame.blockFromPool = size == kBlockSize;
  frame.block = frame.blockFromPool ? TakeBlock() : static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(size)));
  if (frame.block == nullptr) return;
  frame.blockSize = static_cast<int32_t>(size);
  frame.blockEnd = frame.block + size;
  frame.limit = frame.block + kLowWater;

  auto* placed = reinterpret_cast<RValue*>(frame.blockEnd - kVMSlot - kVMSlot * static_cast<size_t>(argc));
  // The callee may store into its arguments, so it holds references of its own.
  for (int32_t i = 0; i < argc; ++i) RValue_CopyConstruct(&placed[i], &args[i]);
  ScriptArgumentState* argState = Script_ArgumentState();
  const ScriptArgumentState savedArgs = *argState;
  const size_t scratchMark = ScratchArena_Mark();
  argState->items = placed;
  argState->count = argc;
  frame.arguments = placed;
  frame.argumentCount = argc;

  VMCallRecord first;
  std::memset(&first, 0, sizeof first);
  first.baseDistance = -1;
  uint8_t* recordAt = reinterpret_cast<uint8_t*>(placed) - sizeof(VMCallRecord);
  std::memcpy(recordAt, &first, sizeof first);
  frame.stackBase = recordAt;

  frame.self = self;
  frame.other = other;
  frame.buffer = unit->bytecode;
  frame.depth = 0;
  frame.envFloor = VM_EnvRecordCount();

  frame.parent = g_VMCurrentFrame;
  if (frame.parent != nullptr) frame.parent->child = &frame;
  g_VMCurrentFrame = &frame;

  SetTables(&frame);
  if (locals != nullptr) {
    frame.localsObject = locals;
    frame.localsBorrowed = kVMLocalsBorrowed;
  } else {
    frame.localsObject = VM_CreateLocalsObject(VM_LocalsSlotCountFor(unit));
    frame.localsBorrowed = kVMLocalsOwned;
  }
  if (GC_IsEnabled() && frame.localsObject != nullptr && frame.localsObject->slotCount > 0) {
    GC_PushWriteTarget(frame.localsObject);
    RValue_SetObject(&frame.localsObject->slots[0], slot0);
    frame.localsObject->slots[0].flags = 5;
    GC_PopWriteTarget();
  }

  uint8_t* sp = frame.stackBase;
  const int32_t entry = unit->entryOffset;
  if (!VMBuffer_IsInstructionStart(frame.buffer, entry)) {
    VM_FrameFault(&frame, "Bytecode error - entry offset %d is not an instruction of %s", entry, VM_UnitName(unit));
  } else {
    frame.pc = entry;
    frame.nextIndex = frame.indexTable[entry >> 2];
    sp = Code_Seams().debuggerConnected() || g_LimitOn ? RunDebuggerLoop(&frame, sp) : RunPlainLoop(&frame, sp);
  }

  // Levels left open (a fault, or an exception for an outer frame) end here without running on.
  while (frame.depth > 0 && frame.stackBase != nullptr) sp = VM_PopFrame(sp, &frame);
  if (sp < frame.stackBase) ReleaseRange(sp, frame.stackBase);
  // The block may have moved: the arguments keep their distance from its end.
  ReleaseRange(frame.blockEnd - kVMSlot - kVMSlot * static_cast<size_t>(argc), frame.blockEnd - kVMSlot);
  VM_FreeEnvRecords(frame.envFloor);
  if (result != nullptr && frame.hasResult) {
    RValue_Free(result);
    std::memcpy(static_cast<void*>(result), &frame.result, sizeof(RValue));
  } else {
    RValue_Free(&frame.result);
  }

  if (frame.stackBase != nullptr) {
    VMCallRecord* firstRecord = reinterpret_cast<VMCallRecord*>(frame.stackBase);
    VM_FreeTryRecords(firstRecord->tryList);
    firstRecord->tryList = nullptr;
    if (firstRecord->caught != 0 && !g_VMException.pending) VM_EndCaughtLevel();
  }
  if (frame.parent != nullptr) frame.parent->child = nullptr;
  g_VMCurrentFrame = frame.parent;
  *argState = savedArgs;
  ScratchArena_Release(scratchMark);
  GiveBlock(frame.block, frame.blockFromPool);
  if (frame.localsBorrowed == kVMLocalsOwned) VM_FreeLocalsObject(frame.localsObject);
}

void VM_ExecCode(CCode* unit, CInstance* self, CInstance* other, RValue* result) {
  VM_ExecCodeWith(unit, self, other, result, nullptr, 0, nullptr, nullptr);
}

bool VM_RunScriptCode(CCode* unit, CInstance* self, CInstance* other, RValue* result, bool /*selfGiven*/) {
  const bool pendingBefore = g_ErrorState.pending;
  g_ErrorState.pending = false;
  ScriptArgumentState* args = Script_ArgumentState();
  VM_ExecCodeWith(unit, self, other, result, nullptr, args->count, args->items, nullptr);
  const bool failed = g_ErrorState.pending;
  g_ErrorState.pending = pendingBefore || failed;
  return !failed;
}

// ---- what the rest of the runtime asks -----------------------------------------------------

bool VM_GetRunningFrame(ErrorFrameInfo* out) {
  const VMFrame* frame = g_VMCurrentFrame;
  if (frame == nullptr) return false;
  // The script a line directive names; kept until the next report asks again.
  static char scriptName[1024];
  out->codeName = VM_FrameName(frame);
  out->scriptName = nullptr;
  LineTablePair pair;
  out->hasLineTable = LineTable_Find(VM_FrameLineTable(frame), frame->currentOffset, &pair);
  char* file = nullptr;
  out->line = out->hasLineTable ? Code_GetSourceLine(&pair, VM_FrameSource(frame), &file) : -1;
  if (file != nullptr) {
    std::snprintf(scriptName, sizeof scriptName, "%s", file);
    MemFree(file);
    out->scriptName = scriptName;
  }
  out->lineText = out->hasLineTable ? Code_GetSourceLineText(&pair, VM_FrameSource(frame)) : nullptr;
  return true;
}

bool VM_MachineStackLow() { return host::StackRemaining() < kMachineStackReserve; }

const char* VM_RunningCodeName() { return g_VMCurrentFrame != nullptr ? VM_FrameName(g_VMCurrentFrame) : nullptr; }

bool VM_RunningFrameSelfObject(int32_t* objectIndex) {
  if (g_VMCurrentFrame == nullptr || g_VMCurrentFrame->self == nullptr) return false;
  *objectIndex = Code_Seams().instanceObjectIndex(g_VMCurrentFrame->self);
  return true;
}

const char* VM_CurrentCodeName() { return g_VMCurrentFrame != nullptr ? VM_FrameName(g_VMCurrentFrame) : nullptr; }

void VM_Init() {
  VM_ClearAllBreakpoints();
  g_PollCounter = 0;
}

void VM_Free() {
  while (g_SpareBlockCount > 0) MemFree(g_SpareBlocks[--g_SpareBlockCount]);
  while (g_SpareLocals != nullptr) {
    TBObjectBase* next = g_SpareLocals->poolLink;
    g_SpareLocals->poolLink = nullptr;
    delete g_SpareLocals;
    g_SpareLocals = next;
  }
  g_SpareLocalsCount = 0;
  VM_FreeEnvRecords(0);
}

void VM_SetPollHandler(void (*poll)()) { g_Poll = poll != nullptr ? poll : NoPoll; }

void VM_SetInstructionLimit(int64_t count) {
  g_LimitOn = count > 0;
  g_InstructionBudget = count > 0 ? count : 0;
}

void VM_SetTrace(bool on) { g_VMTrace = on; }
void VM_SetListing(bool on) { g_Listing = on; }
int32_t VM_LocalsSlotCountFor(const CCode* unit) {
  return unit != nullptr && unit->localCount > g_LocalsSlotCount ? unit->localCount : g_LocalsSlotCount;
}

void VM_SetLocalsSlotCount(int32_t count) { g_LocalsSlotCount = count > 0 ? count : 0; }
void VM_SetDebugStrings(const char* const* strings, int32_t count) {
  g_DebugStrings = strings;
  g_DebugStringCount = strings != nullptr && count > 0 ? count : 0;
}
