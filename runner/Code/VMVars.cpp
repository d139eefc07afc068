// Variable reads and writes of the instruction set: push, push.l, push.g, push.b, push.i, pop and
// popv, with the variable reference operand and the scope codes. The member scopes' work on the
// object model is in VMObjectMembers.cpp; this file lays out their stack slots.
#include <cstring>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/VMObjectMembers.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr uint32_t kRefNoIndex = 0x80000000u;
constexpr uint32_t kRefInstance = 0x40000000u;
constexpr uint32_t kRefScopeInWord = 0x20000000u;
constexpr uint32_t kRefClearAttribute = 0x10000000u;
constexpr uint32_t kRefIdMask = 0x0FFFFFFFu;

struct VarRef {
  int32_t id = -1;
  int32_t scope = 0;
  int32_t arrayIndex = ARRAY_INDEX_NONE;
  bool clearAttribute = false;
};

// An int32 read from a slot whatever number kind it holds (scopes and indices).
int32_t SlotInt32(const uint8_t* slot) {
  const auto* v = reinterpret_cast<const RValue*>(slot);
  switch (RValue_Kind(v)) {
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return static_cast<int32_t>(v->v64);
    case VALUE_REAL:
    case VALUE_BOOL: return Real_Truncate<int32_t>(v->val);
    default: return 0;
  }
}

// How many slots the reference takes from the stack (array index, scope).
uint32_t RefSlots(uint32_t word, uint32_t ref, bool hasOperand) {
  if (!hasOperand) return 0;
  uint32_t n = 0;
  if ((ref & kRefNoIndex) == 0) ++n;
  if ((ref & kRefScopeInWord) == 0) ++n;
  (void)word;
  return n;
}

// Decodes the reference; `at` points at the index slot (when there is one), then the scope slot.
VarRef DecodeRef(uint32_t word, const uint8_t* operand, const uint8_t* at) {
  VarRef r;
  const bool hasOperand = (word & 0x40000000u) != 0;
  if (!hasOperand) {
    r.scope = VM_Immediate(word);
    return r;
  }
  const uint32_t ref = VM_Operand<uint32_t>(operand);
  r.id = static_cast<int32_t>(ref & kRefIdMask);
  r.clearAttribute = (ref & kRefClearAttribute) != 0;
  if ((ref & kRefNoIndex) == 0) {
    r.arrayIndex = SlotInt32(at);
    at += kVMSlot;
  }
  if ((ref & kRefScopeInWord) != 0) {
    r.scope = VM_Immediate(word);
    if ((ref & kRefInstance) != 0) r.scope += kInstanceIdBase;
  } else {
    r.scope = SlotInt32(at);
  }
  return r;
}

uint32_t OperandRef(uint32_t word, const uint8_t* operand) {
  if ((word & 0x40000000u) == 0) return kRefNoIndex | kRefScopeInWord;
  return VM_Operand<uint32_t>(operand);
}

const char* ObjectNameOf(const VMFrame* frame, int32_t scope) {
  // all has no object of its own: the first alive instance's names it.
  if (scope == VARIABLE_TARGET_ALL) return Target_GetObjectName(scope);
  const CodeSeams& seams = Code_Seams();
  int32_t object = -1;
  if (scope == -1 || scope == -6 || scope == -8) {
    if (frame->self != nullptr) object = seams.instanceObjectIndex(frame->self);
  } else if (scope == -2) {
    if (frame->other != nullptr) object = seams.instanceObjectIndex(frame->other);
  } else if (scope >= kInstanceIdBase) {
    if (CInstance* instance = seams.findInstanceById(scope)) object = seams.instanceObjectIndex(instance);
  } else if (scope >= 0) {
    object = scope;
  }
  const char* name = object >= 0 ? seams.objectName(object) : nullptr;
  return name != nullptr ? name : "<unknown_object>";
}

const char* VariableName(const VMFrame* frame, int32_t scope, int32_t id) {
  return Code_Variable_GetName(VM_FrameName(frame), scope, id);
}

// A member scope's access; its holder lies at `holder`, below the reference's own slots.
VMMemberAccess MemberAccess(VMFrame* frame, const VarRef& r, uint8_t* holder) {
  return VMMemberAccess{frame, r.scope, r.id, r.arrayIndex, holder, ObjectNameOf(frame, r.scope),
                        VariableName(frame, r.scope, r.id)};
}

// Inline: the common local reads of push go through here. A level without an object yet makes
// its pending one (VM_Locals); one that has it pays nothing more than the null test.
[[gnu::always_inline]] inline RValue* LocalSlot(VMFrame* frame, int32_t id) {
  TBObjectBase* locals = frame->localsObject;
  if (locals == nullptr) [[unlikely]] locals = VM_Locals(frame);
  const int32_t n = id - kVariableSlotBase;
  if (locals == nullptr || locals->slots == nullptr || n < 0 || n >= locals->slotCount) return nullptr;
  return &locals->slots[n];
}

bool GlobalFlagged(int32_t id) { return Variable_Global_IsFlagged(id) != 0; }

bool IsLocalsObject(const TBObjectBase* object) {
  return object != nullptr && object->className != nullptr && std::strcmp(object->className, "Locals") == 0;
}

// The "Locals" object `levels` parent links up from the running level's own; null when the chain
// is shorter.
TBObjectBase* LocalsUp(VMFrame* frame, int32_t levels) {
  TBObjectBase* locals = VM_Locals(frame);
  for (int32_t k = 0; k < levels && locals != nullptr; ++k) {
    locals = IsLocalsObject(locals->prototype) ? locals->prototype : nullptr;
  }
  return locals;
}

// Scope -12: the slot of `id` in the first "Locals" object along the parent links (the running
// level's own first) that holds it set, and that object; null when none does.
RValue* ChainedLocalSlot(VMFrame* frame, int32_t id, TBObjectBase** holder) {
  const int32_t n = id - kVariableSlotBase;
  if (n < 0) return nullptr;
  for (TBObjectBase* locals = VM_Locals(frame); locals != nullptr;
       locals = IsLocalsObject(locals->prototype) ? locals->prototype : nullptr) {
    if (locals->slots != nullptr && n < locals->slotCount && RValue_Kind(&locals->slots[n]) != VALUE_UNSET) {
      *holder = locals;
      return &locals->slots[n];
    }
  }
  return nullptr;
}

// A store into the running level's own locals (nothing when they have no slots).
bool WriteOwnLocal(VMFrame* frame, const VarRef& r, RValue* value) {
  TBObjectBase* locals = VM_Locals(frame);
  if (locals == nullptr || locals->slotCount == 0) return true;
  RValue* slot = LocalSlot(frame, r.id);
  if (slot == nullptr) return false;
  GC_PushWriteTarget(locals);
  RValue_SetIndexed(slot, value, r.arrayIndex);
  GC_PopWriteTarget();
  return true;
}

// Reads one variable into `result` (unset on entry); false when the lookup failed.
bool ReadVariable(VMFrame* frame, const VarRef& r, RValue* result) {
  switch (r.scope) {
    case -1: return Variable_GetValue(frame->self, r.id, r.arrayIndex, result);
    case -2: return Variable_GetValue(frame->other, r.id, r.arrayIndex, result);
    case -3: return Variable_GetFromTarget(VARIABLE_TARGET_ALL, r.id, r.arrayIndex, result);
    case -4: TargetNotFound = 1; return false;
    case -5: return Variable_Global_GetValue(r.id, r.arrayIndex, result);
    case -6:
      if (GlobalFlagged(r.id)) return Variable_Global_GetValue(r.id, r.arrayIndex, result);
      return Variable_GetValue(frame->self, r.id, r.arrayIndex, result);
    case -8:
      if (RValue* slot = r.id >= kVariableSlotBase ? LocalSlot(frame, r.id) : nullptr) {
        if (RValue_GetIndexed(result, slot, r.arrayIndex) && RValue_Kind(result) != VALUE_UNSET) return true;
        RValue_SetUnset(result);
      }
      return Variable_GetValue(frame->self, r.id, r.arrayIndex, result);
    case -7: {
      RValue* slot = LocalSlot(frame, r.id);
      return slot != nullptr && RValue_GetIndexed(result, slot, r.arrayIndex);
    }
    case -12: {
      // No level along the chain holding it leaves the result unset (reported as not set).
      TBObjectBase* holder = nullptr;
      RValue* slot = ChainedLocalSlot(frame, r.id, &holder);
      return slot == nullptr || RValue_GetIndexed(result, slot, r.arrayIndex);
    }
    case -13: {
      const int32_t n = r.id & 0xFF;
      const int32_t levels = (r.id >> 8) & 0xFF;
      if (levels != 0) {
        TBObjectBase* locals = LocalsUp(frame, levels);
        return locals != nullptr && VM_ReadListedArgument(locals, n, r.arrayIndex, result);
      }
      const ScriptArgumentState* args = Script_ArgumentState();
      if (n >= args->count || args->items == nullptr) return true;
      return RValue_GetIndexed(result, &args->items[n], r.arrayIndex);
    }
    case -11:
      // Nothing along the chain holding the slot leaves the result unset (reported as not set).
      GlobalScope_GetValue(r.id, r.arrayIndex, result);
      return !ArrayBoundsFailure.pending;
    case -14: return true;
    default:
      if (r.scope >= 0) return Variable_GetFromTarget(r.scope, r.id, r.arrayIndex, result);
      TargetNotFound = 1;
      return false;
  }
}

// The write; false when it failed (the caller reports).
bool WriteVariable(VMFrame* frame, const VarRef& r, RValue* value) {
  switch (r.scope) {
    case -1: return Variable_SetValue(frame->self, r.id, r.arrayIndex, value);
    case -2: return Variable_SetValue(frame->other, r.id, r.arrayIndex, value);
    case -5: Variable_Global_SetValue(r.id, r.arrayIndex, value); return true;
    case -6:
    case -8:
      if (GlobalFlagged(r.id)) {
        Variable_Global_SetValue(r.id, r.arrayIndex, value);
        return true;
      }
      return Variable_SetValue(frame->self, r.id, r.arrayIndex, value);
    case -7: return WriteOwnLocal(frame, r, value);
    case -12: {
      // Where no level along the chain holds it yet, it becomes the running level's own.
      TBObjectBase* holder = nullptr;
      RValue* slot = ChainedLocalSlot(frame, r.id, &holder);
      if (slot == nullptr) return WriteOwnLocal(frame, r, value);
      GC_PushWriteTarget(holder);
      RValue_SetIndexed(slot, value, r.arrayIndex);
      GC_PopWriteTarget();
      return true;
    }
    case -11: {
      // The value has left the stack: an accessor's setter may run the collector.
      GC_RootValuesScope roots(value, 1);
      GlobalScope_SetValue(r.id, r.arrayIndex, value);
      return true;
    }
    default:
      if (r.scope >= 0) return Variable_SetOnTarget(r.scope, r.id, r.arrayIndex, value);
      return false;
  }
}

bool InvalidWriteScope(int32_t scope) {
  return scope == -3 || scope == -4 || scope <= -14;
}

// Out of line: DoPush stays a small function for its common forms.
[[gnu::noinline]] uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const bool hasOperand = (word & 0x40000000u) != 0;
  const uint32_t ref = OperandRef(word, operand);
  const uint32_t refSlots = RefSlots(word, ref, hasOperand);
  if (VM_Underflow(frame, sp, refSlots * kVMSlot)) return sp;
  const VarRef r = DecodeRef(word, operand, sp);
  // A member scope's holder lies below the index and scope; the result takes the lowest slot.
  const uint32_t taken = refSlots + VM_MemberSlots(r.scope);
  if (VM_Underflow(frame, sp, taken * kVMSlot)) return sp;
  uint8_t* slot = sp + taken * kVMSlot - kVMSlot;
  RValue result;
  RValue_InitUnset(&result);
  TargetNotFound = 0;
  ArrayBoundsFailure.pending = false;
  const bool collector = GC_IsEnabled();
  if (collector) GC_PushWriteTarget(nullptr);
  bool ok;
  bool stopped = false;
  if (taken != refSlots) {
    const VMMemberOutcome outcome = VM_ReadMember(MemberAccess(frame, r, sp + refSlots * kVMSlot), &result);
    ok = outcome == VMMemberOutcome::kDone;
    stopped = outcome == VMMemberOutcome::kStopped;
  } else {
    ok = ReadVariable(frame, r, &result);
  }
  if (collector) GC_PopWriteTarget();
  if (stopped) {
    RValue_Free(&result);
    return sp;
  }
  // An unset result is reported before a failed lookup (a read of noone without the collector
  // reports the variable as not set).
  const bool unsetReported = RValue_Kind(&result) == VALUE_UNSET && !collector;
  if (!ok || unsetReported) {
    const char* name = VariableName(frame, r.scope, r.id);
    if (unsetReported) {
      VM_FrameFault(frame, "Variable %s.%s(%d, %d) not set before reading it.", ObjectNameOf(frame, r.scope), name, r.id,
                    r.arrayIndex);
    } else if (ArrayBoundsFailure.pending) {
      VM_FrameFault(frame, "Push :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                    ArrayBoundsFailure.row, ArrayBoundsFailure.column, ArrayBoundsFailure.rowCount,
                    ArrayBoundsFailure.rowLength, r.scope, name, r.id, r.arrayIndex);
    } else if (TargetNotFound != 0) {
      VM_FrameFault(frame, "Unable to find any instance for object index '%d' name '%s'", r.scope,
                    ObjectNameOf(frame, r.scope));
    } else {
      int32_t shown = r.scope;
      if (r.scope == -1 && frame->self != nullptr) shown = Code_Seams().instanceObjectIndex(frame->self);
      VM_FrameFault(frame, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", shown, name, r.id, r.arrayIndex);
    }
    RValue_Free(&result);
    return sp;
  }
  for (uint32_t k = 0; k < taken; ++k) VM_ReleaseSlot(sp + k * kVMSlot);
  std::memcpy(slot, &result, sizeof result);
  return slot;
}

// pop with a value type of 8: deletes and pushes whether it did (a bool) in place of the reference.
uint8_t* DeleteVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame, uint32_t refSlots) {
  if (VM_Underflow(frame, sp, refSlots * kVMSlot)) return sp;
  const VarRef r = DecodeRef(word, operand, sp);
  const uint32_t taken = refSlots + VM_MemberSlots(r.scope);
  if (VM_Underflow(frame, sp, taken * kVMSlot)) return sp;
  bool deleted = false;
  if (taken != refSlots) {
    const VMMemberAccess access = MemberAccess(frame, r, sp + refSlots * kVMSlot);
    if (VM_DeleteMember(access, &deleted) == VMMemberOutcome::kStopped) return sp;
  } else if (r.scope == -7) {
    RValue* slot = LocalSlot(frame, r.id);
    deleted = slot == nullptr || RValue_Kind(slot) == VALUE_UNDEFINED;
  } else if (r.scope == -12) {
    TBObjectBase* holder = nullptr;
    RValue* slot = ChainedLocalSlot(frame, r.id, &holder);
    if (slot == nullptr) slot = LocalSlot(frame, r.id);
    if (slot != nullptr && (slot->flags & 2u) != 0) {
      RValue_SetUndefined(slot);
      deleted = true;
    }
  } else if (r.scope == -11) {
    deleted = GlobalScope_Delete(r.id, r.arrayIndex);
  }
  for (uint32_t k = 0; k < taken; ++k) VM_ReleaseSlot(sp + k * kVMSlot);
  uint8_t* top = sp + taken * kVMSlot - kVMSlot;
  VM_PutBool(top, deleted);
  return top;
}

const char* GameString(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_GameFile.stringOffsets.size() || g_GameFile.image == nullptr) {
    return nullptr;
  }
  const uint32_t offset = g_GameFile.stringOffsets[static_cast<size_t>(index)];
  if (offset >= g_GameFile.length) return nullptr;
  return reinterpret_cast<const char*>(g_GameFile.image + offset);
}

CountedString* NewStringRecord(const char* text) {
  if (text == nullptr) return CountedString_Create(nullptr, 0);
  int32_t length = 0;
  char* copy = String_DuplicateWithLength(text, &length);
  return CountedString_Create(copy, length);
}

}  // namespace

const char* VM_GameString(int32_t index) { return GameString(index); }

uint8_t* DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const uint32_t type = VM_Type1(word);
  if (type == kVM_Value) {
    // The common reads first: a local or an argument of the running level, without an index.
    if ((word & 0x40000000u) != 0 && VM_Immediate(word) == -13) {
      const uint32_t ref = VM_Operand<uint32_t>(operand);
      const int32_t n = static_cast<int32_t>(ref & 0xFFFFu);
      if ((ref & (kRefNoIndex | kRefScopeInWord | kRefInstance)) == (kRefNoIndex | kRefScopeInWord) &&
          (ref & kRefIdMask) == static_cast<uint32_t>(n) && n < 256 && n < frame->argumentCount &&
          RValue_Kind(&frame->arguments[n]) != VALUE_UNSET) {
        RValue_CopyConstruct(VM_ValueAt(sp - kVMSlot), &frame->arguments[n]);
        return sp - kVMSlot;
      }
    }
    if ((word & 0x40000000u) != 0 && VM_Immediate(word) == -7) {
      const uint32_t ref = VM_Operand<uint32_t>(operand);
      if ((ref & (kRefNoIndex | kRefScopeInWord)) == (kRefNoIndex | kRefScopeInWord) && (ref & kRefInstance) == 0) {
        RValue* local = LocalSlot(frame, static_cast<int32_t>(ref & kRefIdMask));
        if (local != nullptr && RValue_Kind(local) != VALUE_UNSET) {
          RValue_CopyConstruct(VM_ValueAt(sp - kVMSlot), local);
          return sp - kVMSlot;
        }
      }
    }
    return PushVariable(word, sp, operand, frame);
  }
  if ((word & 0x40000000u) == 0 && type != kVM_Immediate) return sp;
  uint8_t* slot = sp - kVMSlot;
  switch (type) {
    case kVM_Double: VM_PutReal(slot, VM_Operand<double>(operand)); return slot;
    // The operand is 4 bytes: reading 8 would take the next instruction's bytes.
    case kVM_Float: VM_PutReal(slot, VM_Operand<float>(operand)); return slot;
    case kVM_Int32: VM_PutInt32(slot, VM_Operand<int32_t>(operand)); return slot;
    case kVM_Int64: VM_PutInt64(slot, VM_Operand<int64_t>(operand)); return slot;
    case kVM_Bool: VM_PutBool(slot, VM_Operand<int32_t>(operand) != 0); return slot;
    case kVM_Immediate: VM_PutInt32(slot, VM_Immediate(word)); return slot;
    case kVM_String:
    case kVM_DebugString: {
      const int32_t index = VM_Operand<int32_t>(operand);
      VM_PutString(slot, NewStringRecord(type == kVM_String ? GameString(index) : VM_DebugString(index)));
      return slot;
    }
    default: return sp;
  }
}

uint8_t* DoPushImmediate(uint32_t word, uint8_t* sp, const uint8_t*, VMFrame*) {
  VM_PutInt32(sp - kVMSlot, VM_Immediate(word));
  return sp - kVMSlot;
}

// Without an operand (the word's type gives none, or it is not marked) these push nothing.
uint8_t* DoPushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  if (VM_OperandSize(word) == 0) return sp;
  const uint32_t ref = VM_Operand<uint32_t>(operand);
  const int32_t id = static_cast<int32_t>(ref & kRefIdMask);
  RValue* local = LocalSlot(frame, id);
  if (local == nullptr || RValue_Kind(local) == VALUE_UNSET) {
    VM_FrameFault(frame, "local variable %s(%d, %d) not set before reading it.", VariableName(frame, -7, id), id,
                  ARRAY_INDEX_NONE);
    return sp;
  }
  RValue_CopyConstruct(VM_ValueAt(sp - kVMSlot), local);
  return sp - kVMSlot;
}

uint8_t* DoPushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  if (VM_OperandSize(word) == 0) return sp;
  const uint32_t ref = VM_Operand<uint32_t>(operand);
  const int32_t id = static_cast<int32_t>(ref & kRefIdMask);
  RValue result;
  RValue_InitUnset(&result);
  Variable_Global_GetValue(id, ARRAY_INDEX_NONE, &result);
  if (RValue_Kind(&result) == VALUE_UNSET) {
    VM_FrameFault(frame, "global variable name '%s' index (%d) not set before reading it.", VariableName(frame, -5, id), id);
    return sp;
  }
  std::memcpy(sp - kVMSlot, &result, sizeof result);
  return sp - kVMSlot;
}

uint8_t* DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  if (VM_OperandSize(word) == 0) return sp;
  const uint32_t ref = VM_Operand<uint32_t>(operand);
  const int32_t id = static_cast<int32_t>(ref & kRefIdMask);
  const BuiltinVariableEntry* entry = BuiltinVariable_Entry(id);
  if (id >= BuiltinVariable_Count() || entry == nullptr) {
    VM_FrameFault(frame, "DoPushBuiltin :: variable index is out of range %d max is %d", id, BuiltinVariable_Count());
    return sp;
  }
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_REAL;
  // Getters of instance variables read their instance: they get the running self, never null and
  // never an object that is no instance. Those of the game's variables work with any self, none
  // included (code run without an instance reads them too).
  if (entry->getter != nullptr && BuiltinVariable_FitsSelf(frame->self, id))
    entry->getter(frame->self, ARRAY_INDEX_NONE, &result);
  std::memcpy(sp - kVMSlot, &result, sizeof result);
  return sp - kVMSlot;
}

uint8_t* DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const uint32_t order = VM_Type1(word);
  const uint32_t valueType = VM_Type2(word);
  if (order != kVM_Value && order != kVM_Int32) {
    VM_FrameFault(frame, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  const bool hasOperand = (word & 0x40000000u) != 0;
  const uint32_t ref = OperandRef(word, operand);
  const uint32_t refSlots = RefSlots(word, ref, hasOperand);
  if (valueType == kVM_Delete) return DeleteVariable(word, sp, operand, frame, refSlots);
  const uint32_t valueSlots = VM_SlotWidth(valueType) != 0 ? 1 : 0;
  if (VM_Underflow(frame, sp, (refSlots + valueSlots) * kVMSlot)) return sp;
  uint8_t* refAt = order == kVM_Value ? sp : sp + valueSlots * kVMSlot;
  const VarRef r = DecodeRef(word, operand, refAt);
  // A member scope's holder lies just below the index and scope, whichever side the value is on.
  const uint32_t holderSlots = VM_MemberSlots(r.scope);
  uint8_t* holderAt = refAt + refSlots * kVMSlot;
  if (holderSlots != 0 && VM_Underflow(frame, sp, (refSlots + holderSlots + valueSlots) * kVMSlot)) return sp;
  uint8_t* valueAt = order == kVM_Value ? holderAt + holderSlots * kVMSlot : sp;
  RValue value;
  value.v64 = 0;
  value.flags = 0;
  value.kind = VALUE_UNDEFINED;
  if (valueSlots != 0) {
    const RValue* v = VM_ValueAt(valueAt);
    switch (valueType) {
      case kVM_Float:
      case kVM_DebugString:
        VM_FrameFault(frame, "Pop :: Execution Engine");
        return sp;
      case kVM_Double: value.val = VM_RawReal(valueAt); value.kind = VALUE_REAL; break;
      case kVM_Int32:
      case kVM_Immediate: value.val = VM_RawInt32(valueAt); value.kind = VALUE_REAL; break;
      case kVM_Int64:
        if (order == kVM_Value) {
          value.v64 = VM_RawInt64(valueAt);
          value.kind = VALUE_INT64;
        } else {
          value.val = static_cast<double>(VM_RawInt64(valueAt));
          value.kind = VALUE_REAL;
        }
        break;
      case kVM_Bool: value.val = VM_RawBool(valueAt) ? 1.0 : 0.0; value.kind = VALUE_BOOL; break;
      case kVM_String:
        if (RValue_Kind(v) != VALUE_STRING) {
          VM_FrameFault(frame, "Pop :: Execution Engine");
          return sp;
        }
        std::memcpy(&value, v, sizeof value);
        break;
      default: std::memcpy(&value, v, sizeof value); break;
    }
    // The value moved out of its slot.
    if (valueType == kVM_Value || valueType == kVM_String) VM_PutUndefined(valueAt);
  }
  if (r.clearAttribute) value.flags &= ~2u;
  uint8_t* end = sp + (refSlots + holderSlots + valueSlots) * kVMSlot;
  if (InvalidWriteScope(r.scope)) {
    VM_FrameFault(frame, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.scope,
                  VariableName(frame, r.scope, r.id));
    RValue_Free(&value);
    return sp;
  }
  if (r.scope == -13) {
    const int32_t n = r.id & 0xFF;
    const int32_t levels = (r.id >> 8) & 0xFF;
    ScriptArgumentState* args = Script_ArgumentState();
    bool stored = false;
    if (levels != 0) {
      TBObjectBase* locals = LocalsUp(frame, levels);
      stored = locals != nullptr && VM_WriteListedArgument(locals, n, r.arrayIndex, &value);
    } else if (n < args->count && args->items != nullptr) {
      RValue_SetIndexed(&args->items[n], &value, r.arrayIndex);
      stored = true;
    }
    if (!stored) {
      VM_FrameFault(frame, "Unable to find any instance for argument scope '%d / %d'", n, levels);
      RValue_Free(&value);
      return sp;
    }
  } else {
    ArrayBoundsFailure.pending = false;
    bool stored;
    if (holderSlots != 0) {
      const VMMemberOutcome outcome = VM_WriteMember(MemberAccess(frame, r, holderAt), &value);
      if (outcome == VMMemberOutcome::kStopped) {
        RValue_Free(&value);
        return sp;
      }
      stored = outcome == VMMemberOutcome::kDone;
    } else if (valueType == kVM_Undefined && r.scope == -12) {
      stored = WriteOwnLocal(frame, r, &value);
    } else {
      stored = WriteVariable(frame, r, &value);
    }
    if (!stored) {
      if (ArrayBoundsFailure.pending) {
        VM_FrameFault(frame, "Pop :: Execution Error - Variable Index [%d,%d] out of range [%d,%d] - %d.%s(%d,%d)",
                      ArrayBoundsFailure.row, ArrayBoundsFailure.column, ArrayBoundsFailure.rowCount,
                      ArrayBoundsFailure.rowLength, r.scope, VariableName(frame, r.scope, r.id), r.id, r.arrayIndex);
      } else {
        VM_FrameFault(frame, "Pop :: Execution Error - Variable set failed %s - read only variable?",
                      VariableName(frame, r.scope, r.id));
      }
      RValue_Free(&value);
      return sp;
    }
  }
  RValue_Free(&value);
  for (uint8_t* s = sp; s < end; s += kVMSlot) VM_ReleaseSlot(s);
  return end;
}

uint8_t* VM_PopLocalFast(uint32_t word, uint8_t* sp, const uint8_t* operand, VMFrame* frame) {
  const uint32_t ref = VM_Operand<uint32_t>(operand);
  if ((ref & (kRefNoIndex | kRefScopeInWord)) == (kRefNoIndex | kRefScopeInWord) && (ref & kRefClearAttribute) == 0 &&
      sp + kVMSlot <= frame->stackBase) {
    RValue* slot = LocalSlot(frame, static_cast<int32_t>(ref & kRefIdMask));
    if (slot != nullptr && !GC_IsEnabled()) {
      // Move: the old value is released, the popped slot is left undefined.
      RValue_Free(slot);
      std::memcpy(static_cast<void*>(slot), sp, sizeof(RValue));
      VM_PutUndefined(sp);
      return sp + kVMSlot;
    }
  }
  return DoPop(word, sp, operand, frame);
}
