// Calls, returns and with-blocks of the instruction set: call (built-ins, scripts, extensions),
// ret, exit, pushenv and popenv with their environment records.
#include <cstring>
#include <utility>
#include <vector>

#include "runner/Code/Arguments.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/Function.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ScratchArena.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMLevel.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/WithIterator.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Script/Script.h"
#include "runner/Support/RunState.h"

namespace {

constexpr int32_t kProfilerBuiltins = 0;

// A with-block's record: the iteration, and the id its marker slot on the VM stack carries.
struct EnvRecord {
  WithIterator iterator;
  int32_t id;
};
std::vector<EnvRecord> g_Env;
int32_t g_NextEnvId = 1;
// As many records as the largest stack block holds markers for. Only code that consumes its own
// markers (a pushenv skipping to itself) opens more: their records would pile up without end.
constexpr size_t kMaxOpenEnvRecords = 1u << 19;

void ReleaseArgs(uint8_t* sp, int32_t argc) {
  for (int32_t i = 0; i < argc; ++i) VM_ReleaseSlot(sp + kVMSlot * static_cast<size_t>(i));
}

// Puts a call's result where its arguments were: in the last argument's slot, or a new top slot.
// An array the result made owns nothing once the result's local is gone: the first variable it is
// copied from becomes its owner, and no value later standing where the local was takes it.
uint8_t* PlaceResult(uint8_t* sp, int32_t argc, const RValue& result) {
  uint8_t* top = sp + kVMSlot * static_cast<size_t>(argc) - kVMSlot;
  if (RValue_Kind(&result) == VALUE_ARRAY && result.pArray != nullptr && result.pArray->owner == &result)
    result.pArray->owner = nullptr;
  std::memcpy(top, &result, sizeof result);
  return top;
}

// A call with fewer arguments than the built-in declares: the arguments move down and undefined
// values fill the declared places above them. A built-in that reads all it declares would
// otherwise read the caller's values, a call record or memory past the block. The count it is
// given stays the call's.
[[gnu::cold]] uint8_t* PadArguments(uint8_t* sp, int32_t argc, int32_t declared, VMFrame* frame) {
  const int32_t extra = declared - argc;
  sp = VM_EnsureStack(sp, frame, extra * static_cast<int32_t>(kVMSlot));
  if (frame->faulted) return sp;
  uint8_t* moved = sp - kVMSlot * static_cast<size_t>(extra);
  std::memmove(moved, sp, kVMSlot * static_cast<size_t>(argc));
  CountedArray_NoteValuesMoved(VM_ValueAt(moved), argc, reinterpret_cast<uintptr_t>(sp));
  for (int32_t i = argc; i < declared; ++i) VM_PutUndefined(moved + kVMSlot * static_cast<size_t>(i));
  return moved;
}

uint8_t* CallBuiltin(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame) {
  BuiltinFunctionEntry* row = nullptr;
  BuiltinRoutine routine = nullptr;
  Code_Function_GetEntry(index, &row, &routine, nullptr);
  if (row == nullptr || routine == nullptr) {
    VM_FrameFault(frame, "Bytecode error - call of unknown function index %d in %s", index,
                  VM_FrameName(frame));
    return sp;
  }
  // The slots the call area takes: the arguments, and the padding of missing declared ones.
  int32_t slots = argc;
  if (row->argCount > argc) [[unlikely]] {
    sp = PadArguments(sp, argc, row->argCount, frame);
    if (frame->faulted) return sp;
    slots = row->argCount;
  }
  const CodeSeams& seams = Code_Seams();
  if (g_ProfilerActive) seams.profilerEnter(kProfilerBuiltins, index);
  CompiledStackFrame record;
  StackTraceRecord_Push(&record, row->name);
  record.line = -1;
  BuiltinFunctionEntry* saved = Code_Function_SetCurrent(row);
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  const size_t scratchMark = ScratchArena_Mark();
  routine(&result, frame->self, frame->other, argc, reinterpret_cast<RValue*>(sp));
  Code_Function_SetCurrent(saved);
  g_VMCurrentFrame = frame;
  ScratchArena_Release(scratchMark);
  if (g_ProfilerActive) seams.profilerLeave();
  StackTraceRecord_Pop(&record);
  if (g_VMException.pending) {
    RValue_Free(&result);
    return sp;
  }
  ReleaseArgs(sp, slots);
  return PlaceResult(sp, slots, result);
}

uint8_t* CallExtension(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame) {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_REAL;
  Extension_CallByKind(index - kExtensionFunctionBase, argc, reinterpret_cast<RValue*>(sp), &result);
  g_VMCurrentFrame = frame;
  ReleaseArgs(sp, argc);
  return PlaceResult(sp, argc, result);
}

uint8_t* CallScript(int32_t scriptIndex, int32_t argc, uint8_t* sp, VMFrame* frame) {
  CScript* script = Script_Data(scriptIndex);
  if (script == nullptr) {
    VM_FrameFault(frame, "call to non-existent script\n");
    return sp;
  }
  CCode* unit = CScript_GetCode(script);
  const CompiledFunctionEntry* compiled = script->compiled;
  if (unit == nullptr && compiled != nullptr && compiled->kind == COMPILED_SCRIPT && compiled->script != nullptr) {
    // A script of the compiled game called from bytecode: its calling convention wants pointers.
    std::vector<RValue*> pointers(static_cast<size_t>(argc));
    for (int32_t i = 0; i < argc; ++i) pointers[static_cast<size_t>(i)] = VM_ValueAt(sp + kVMSlot * static_cast<size_t>(i));
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_REAL;
    compiled->script(frame->self, frame->other, &result, argc, pointers.data());
    g_VMCurrentFrame = frame;
    ReleaseArgs(sp, argc);
    return PlaceResult(sp, argc, result);
  }
  return VM_CallScriptUnit(unit, script->name, argc, sp, frame);
}

uint8_t* CallByIndex(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame) {
  if (index < kScriptFunctionBase) return CallBuiltin(index, argc, sp, frame);
  if (index == kScriptExecuteBytecodeIndex) {
    if (argc < 1) {
      VM_FrameFault(frame, "call to non-existent script\n");
      return sp;
    }
    // script_execute: argument 0 names the script (any number kind, read as a built-in reads an
    // int32 argument), the rest are its arguments.
    int32_t target = Arg_GetInt32(VM_ValueAt(sp), 0);
    if (target >= kScriptFunctionBase && target < kScriptExecuteBytecodeIndex) target -= kScriptFunctionBase;
    VM_ReleaseSlot(sp);
    return CallScript(target, argc - 1, sp + kVMSlot, frame);
  }
  if (index > kExtensionFunctionBase) return CallExtension(index, argc, sp, frame);
  return CallScript(index - kScriptFunctionBase, argc, sp, frame);
}

EnvRecord* InnermostRecord(VMFrame* frame, uint8_t* sp) {
  if (sp + kVMSlot > frame->stackBase || g_Env.empty()) return nullptr;
  const RValue* marker = VM_ValueAt(sp);
  if (RValue_Kind(marker) != VALUE_ITERATOR || marker->v32 != g_Env.back().id) return nullptr;
  return &g_Env.back();
}

uint8_t* PushMarker(uint8_t* sp, int32_t id) {
  uint8_t* slot = sp - kVMSlot;
  RValue* v = VM_ValueAt(slot);
  v->v64 = 0;
  v->v32 = id;
  v->flags = 0;
  v->kind = VALUE_ITERATOR;
  return slot;
}

}  // namespace

int32_t g_VMEnvOpen = 0;

void VM_FreeEnvRecords(int32_t count) {
  if (count < 0) count = 0;
  // Every call level's end asks: most have none to free.
  if (static_cast<int32_t>(g_Env.size()) <= count && g_Env.capacity() == 0) return;
  while (static_cast<int32_t>(g_Env.size()) > count) {
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    WithIterator_Delete(&g_Env.back().iterator, &self, &other);
    g_Env.pop_back();
  }
  if (g_Env.empty()) std::vector<EnvRecord>().swap(g_Env);
  g_VMEnvOpen = static_cast<int32_t>(g_Env.size());
}

uint8_t* VM_ResumeEnvRecords(uint8_t* sp, VMFrame* frame, int32_t from, int32_t keep) {
  const auto open = static_cast<int32_t>(g_Env.size());
  if (keep < 0 || keep > open) keep = open;
  if (from < 0 || from > keep) from = keep;
  // The blocks the try began inside end, as leaving them early would end them.
  while (static_cast<int32_t>(g_Env.size()) > keep) {
    WithIterator_Delete(&g_Env.back().iterator, &frame->self, &frame->other);
    g_Env.pop_back();
  }
  g_VMEnvOpen = static_cast<int32_t>(g_Env.size());
  if (keep == from) return sp;
  sp = VM_EnsureStack(sp, frame, (keep - from) * static_cast<int32_t>(kVMSlot));
  if (frame->faulted) return sp;
  for (int32_t i = from; i < keep; ++i) sp = PushMarker(sp, g_Env[static_cast<size_t>(i)].id);
  return sp;
}

namespace {

// callv: the callee on top, the this value below it, the `argc` arguments below that (argument 0
// nearest the top). A function object runs through the model, a script function in an activation
// of its own; its result takes the place of the call area, as a built-in's does.
uint8_t* CallValue(int32_t argc, uint8_t* sp, VMFrame* frame) {
  if (argc < 0 || VM_Underflow(frame, sp, kVMSlot * (2 + static_cast<uint32_t>(argc)))) return sp;
  const RValue* callee = VM_ValueAt(sp);
  const uint32_t kind = RValue_Kind(callee);
  if (kind == VALUE_UNSET) {
    return VM_ThrowReferenceError("Invalid callv target", sp, frame);
  }
  if (kind != VALUE_OBJECT) {
    if (g_RuntimeDebugSwitches.badReferencesIgnored) {
      VM_ReleaseSlot(sp);
      return sp + kVMSlot;
    }
    return VM_ThrowTypeError("Invalid callv target #2", sp, frame);
  }
  TBObjectBase* function = callee->pObject;
  if (!JS_IsFunctionObject(function)) {
    return VM_ThrowTypeError("Invalid callv target #1", sp, frame);
  }
  const RValue* thisValue = VM_ValueAt(sp + kVMSlot);
  RValue holder;
  RValue_InitUnset(&holder);
  TBObjectBase* self = nullptr;
  switch (RValue_Kind(thisValue)) {
    case VALUE_OBJECT: self = thisValue->pObject; break;
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_STRING:
      if (F_JS_ToObject(&holder, thisValue) == JS_DONE) self = JS_ObjectOf(&holder);
      break;
    default: break;
  }
  if (self == nullptr) {
    RValue_Free(&holder);
    VM_FrameFault(frame, "could not convert rvalue of kind=%d to object", static_cast<int>(RValue_Kind(thisValue)));
    return sp;
  }
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
  uint8_t* args = sp + 2 * kVMSlot;
  JS_CallFunction(self, &result, function, argc, reinterpret_cast<RValue*>(args));
  g_VMCurrentFrame = frame;
  RValue_Free(&holder);
  if (g_VMException.pending) {
    RValue_Free(&result);
    return sp;
  }
  ReleaseArgs(sp, argc + 2);
  return PlaceResult(sp, argc + 2, result);
}

}  // namespace

uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const uint32_t type = VM_Type1(word);
  const int32_t argc = static_cast<int32_t>(word & 0xFFFFu);
  if (type == kVM_Value) return CallValue(argc, sp, frame);
  if (type != kVM_Int32 || (word & 0x40000000u) == 0) {
    VM_FrameFault(frame, "DoCall :: Execution Engine type error");
    return sp;
  }
  if (VM_Underflow(frame, sp, kVMSlot * static_cast<uint32_t>(argc))) return sp;
  return CallByIndex(VM_Operand<int32_t>(operand), argc, sp, frame);
}

uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const int32_t argc = static_cast<int32_t>(word & 0xFFFFu);
  if (VM_Underflow(frame, sp, kVMSlot * static_cast<uint32_t>(argc))) return sp;
  return CallBuiltin(VM_Operand<int32_t>(operand), argc, sp, frame);
}

uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const int32_t argc = static_cast<int32_t>(word & 0xFFFFu);
  if (VM_Underflow(frame, sp, kVMSlot * static_cast<uint32_t>(argc))) return sp;
  return VM_CallScriptIndex(VM_Operand<int32_t>(operand) - kScriptFunctionBase, argc, sp, frame);
}

uint8_t* VM_CallScriptGeneral(int32_t index, int32_t argc, uint8_t* sp, VMFrame* frame) {
  return CallScript(index, argc, sp, frame);
}

uint8_t* DoRet(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  const uint32_t type = VM_Type1(word);
  RValue value;
  value.v64 = 0;
  value.flags = 0;
  value.kind = VALUE_UNDEFINED;
  // An empty stack returns nothing (undefined) rather than reading below the level.
  if (VM_SlotWidth(type) != 0 && type != kVM_Immediate && sp + kVMSlot <= frame->stackBase) {
    std::memcpy(&value, sp, sizeof value);
    // A typed return gives a value of its type: a bool or int32 slot as a raw copy of it would.
    if (type == kVM_Float || type == kVM_Double) {
      // The number replaces what the slot held (a string or array where the code named a number).
      const double real = VM_RawReal(sp);
      RValue_Free(&value);
      value.val = real;
      value.kind = VALUE_REAL;
    }
    VM_PutUndefined(sp);
    sp += kVMSlot;
  }
  return VM_ReturnInline(sp, frame, value);
}

uint8_t* DoExit(uint32_t, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  if (frame->depth <= 0) {
    frame->pc = frame->codeSize;
    frame->exited = true;
    return sp;
  }
  sp = VM_PopFrame(sp, frame);
  sp -= kVMSlot;
  VM_PutReal(sp, 0.0);
  return sp;
}

uint8_t* DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  if (VM_Underflow(frame, sp, kVMSlot)) return sp;
  if (g_Env.size() >= kMaxOpenEnvRecords) [[unlikely]] {
    VM_FrameFault(frame, "Bytecode error - pushenv at offset %d in %s opens more than %d with-blocks",
                  frame->currentOffset, VM_FrameName(frame), static_cast<int>(kMaxOpenEnvRecords));
    return sp;
  }
  const int32_t skipTo = frame->currentOffset + 4 * VM_BranchOffset(word);
  EnvRecord record;
  record.id = g_NextEnvId++;
  if (g_NextEnvId <= 0) g_NextEnvId = 1;
  if ((word & 0x800000u) != 0) {
    // An object value as the target: a struct is as good a self as an instance (the registry
    // refuses it the instance variables).
    RValue* v = VM_ValueAt(sp);
    if (RValue_Kind(v) != VALUE_OBJECT || v->pObject == nullptr) {
      VM_FrameFault(frame, "FOo");
      return sp;
    }
    CInstance* instance = Variable_ObjectInstance(v->pObject);
    VM_ReleaseSlot(sp);
    record.iterator.savedSelf = frame->self;
    record.iterator.savedOther = frame->other;
    record.iterator.instances = nullptr;
    record.iterator.cursor = nullptr;
    frame->other = frame->self;
    frame->self = instance;
    g_Env.push_back(record);
    g_VMEnvOpen = static_cast<int32_t>(g_Env.size());
    return PushMarker(sp + kVMSlot, record.id);
  }
  const RValue* top = VM_ValueAt(sp);
  const int32_t target = RValue_Kind(top) == VALUE_INT32 ? top->v32
                         : RValue_Kind(top) == VALUE_INT64 ? static_cast<int32_t>(top->v64)
                                                           : Real_Truncate<int32_t>(top->val);
  if (target == -5 || target == -7) {
    VM_FrameFault(frame, target == -5 ? "Cannot use global in with statement" : "Cannot use local in with statement");
    return sp;
  }
  VM_ReleaseSlot(sp);
  sp += kVMSlot;
  const int32_t count = WithIterator_New(&record.iterator, &frame->self, &frame->other, target);
  if (count == 2 && record.iterator.instances != nullptr) {
    // Two instances run in list order: the first now, the second next.
    std::swap(frame->self, record.iterator.instances[1]);
  }
  g_Env.push_back(record);
  g_VMEnvOpen = static_cast<int32_t>(g_Env.size());
  sp = PushMarker(sp, record.id);
  if (count <= 0) VM_Jump(frame, skipTo);
  return sp;
}

uint8_t* DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame* frame) {
  EnvRecord* record = InnermostRecord(frame, sp);
  if (record == nullptr) {
    VM_FrameFault(frame, "Bytecode error - popenv at offset %d in %s has no with-block to end", frame->currentOffset,
                  VM_FrameName(frame));
    return sp;
  }
  const bool leave = ((word >> 16) & 0xFF) == 0xF0;
  if (!leave && WithIterator_Next(&record->iterator, &frame->self)) {
    VM_Jump(frame, frame->currentOffset + 4 * VM_BranchOffset(word));
    return sp;
  }
  WithIterator_Delete(&record->iterator, &frame->self, &frame->other);
  g_Env.pop_back();
  g_VMEnvOpen = static_cast<int32_t>(g_Env.size());
  VM_PutUndefined(sp);
  return sp + kVMSlot;
}
