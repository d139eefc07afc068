#include "game/framework/Variables.h"

#include "game/framework/Context.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/Error.h"
#include "runner/Code/VariableNames.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"

namespace xyl {

namespace {

constexpr const char* kNoObject = "<unknown_object>";

// The global object runs code as self too (global and game-end scripts, object-model room
// creation code): it is no instance and far smaller than one, so it names no object.
const char* ObjectNameOf(const CInstance* instance) {
  if (!Variable_IsInstance(instance)) return kNoObject;
  const char* name = Object_GetName(instance->object_index);
  return name != nullptr ? name : kNoObject;
}

// The cell of a slot on an object: its slot array when it has one, else its member cells.
RValue* FindCell(TBObjectBase* holder, int32_t slot) {
  if (holder == nullptr || slot < 0) return nullptr;
  if (holder->slots != nullptr) return slot < holder->slotCount ? &holder->slots[slot] : nullptr;
  return holder->FindVar(slot);
}

RValue* HolderCell(Holder holder, int32_t slot) {
  return FindCell(holder == Holder::Global ? Variable_Global_Instance() : Variable_InstanceObject(Self()), slot);
}

bool IsUnset(const RValue* cell) { return cell == nullptr || RValue_Kind(cell) == VALUE_UNSET; }

void ReportUnset(Holder holder, const NameUse* variable, int32_t slot, int32_t arrayIndex) {
  if (holder == Holder::Global) {
    VM_Error("global variable name '%s' index (%d) not set before reading it.", variable->name(),
             kVariableSlotBase + slot);
  } else {
    VM_Error("Variable %s.%s(%d, %d) not set before reading it.", ObjectNameOf(Self()), variable->name(),
             kVariableSlotBase + slot, arrayIndex);
  }
}

Value ReadCell(Holder holder, const NameUse* variable) {
  const int32_t slot = Variable_SlotOf(variable);
  const RValue* cell = HolderCell(holder, slot);
  if (IsUnset(cell)) [[unlikely]] {
    ReportUnset(holder, variable, slot, ARRAY_INDEX_NONE);
    return Value();
  }
  return Value(*cell);
}

// Self and other as targets are the running instances themselves, reached directly and not by
// id: an instance destroyed earlier in the event is no longer found among the live ones, yet its
// code (or the other side of its collision) still reads and writes it. The global object as
// either is none.
CInstance* DirectHolder(int32_t target) {
  CInstance* holder = target == -1 ? Self() : target == -2 ? Other() : nullptr;
  return Variable_IsInstance(holder) ? holder : nullptr;
}

int32_t ResolveTarget(int32_t target) {
  if (target == -1 || target == -2) return noone;
  return target;
}

}  // namespace

int32_t Variable_SlotOf(const NameUse* variable) {
  const CompiledVariableRecord* record = variable->variable_record();
  return record != nullptr ? record->id : -1;
}

int32_t Variable_BuiltinIndexOf(const NameUse* variable) {
  const CompiledVariableRecord* record = variable->variable_record();
  return record != nullptr ? record->id : -1;
}

// ---- globals ------------------------------------------------------------------------------

Value GlobalVariable::get() const { return ReadCell(Holder::Global, this); }

void GlobalVariable::set(const Value& v) const {
  const int32_t slot = Variable_SlotOf(this);
  if (slot < 0) return;
  Variable_Global_SetValue(kVariableSlotBase + slot, ARRAY_INDEX_NONE, const_cast<RValue*>(v.raw()));
}

int32_t GlobalVariable::slot() const { return Variable_SlotOf(this); }

// ---- instance variables of self -----------------------------------------------------------

Value InstanceVariable::get() const { return ReadCell(Holder::Self, this); }

void InstanceVariable::set(const Value& v) const {
  CInstance* self = Self();
  const int32_t slot = Variable_SlotOf(this);
  if (self == nullptr || slot < 0) return;
  if (RValue* cell = Variable_InstanceObject(self)->GetSlot(slot)) RValue_Assign(cell, v.raw());
}

int32_t InstanceVariable::slot() const { return Variable_SlotOf(this); }

bool InstanceVariable::is_set() const { return !IsUnset(HolderCell(Holder::Self, Variable_SlotOf(this))); }

// ---- array elements -----------------------------------------------------------------------

Value ElementRef::get() const {
  const int32_t slot = Variable_SlotOf(variable_);
  RValue* cell = HolderCell(holder_, slot);
  if (IsUnset(cell)) {
    ReportUnset(holder_, variable_, slot, index_);
    return Value();
  }
  if (RValue_Kind(cell) != VALUE_ARRAY) {
    RValue_ArrayElementRefAt(cell, row_, column_);  // reports that the variable is no array
    return Value();
  }
  const RValue* element = RValue_ArrayElementRefAt(cell, row_, column_);
  return element != nullptr ? Value(*element) : Value();
}

void ElementRef::set(const Value& v) const {
  const int32_t slot = Variable_SlotOf(variable_);
  if (slot < 0) return;
  // An index that converted to the runtime's "no index" (NaN, or past the 32-bit range) names no
  // element, but given as it is it would make the store replace the whole variable; -1 is refused
  // as out of bounds in the same way.
  const int32_t element = index_ == ARRAY_INDEX_NONE ? -1 : index_;
  if (holder_ == Holder::Global) {
    Variable_Global_SetValue(kVariableSlotBase + slot, element, const_cast<RValue*>(v.raw()));
    return;
  }
  CInstance* self = Self();
  if (self == nullptr) return;
  if (RValue* cell = Variable_InstanceObject(self)->GetSlot(slot)) RValue_SetIndexed(cell, v.raw(), element);
}

// ---- variables of other instances ---------------------------------------------------------

Value TargetVariable::get() const {
  if (CInstance* holder = DirectHolder(target_)) return GetDirect(holder);
  const int32_t target = ResolveTarget(target_);
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNSET;
  if (builtin_) {
    if (!Variable_GetFromTargetOrError(target, Variable_BuiltinIndexOf(variable_), arrayIndex_, &result)) {
      RValue_Free(&result);
      return Value();
    }
    return Value::Adopt(result);
  }
  const int32_t slot = Variable_SlotOf(variable_);
  // The slot read answers true for an element outside the array too: only the failure record
  // tells, so one left by an earlier read must not count.
  ArrayBoundsFailure.pending = false;
  // The quiet read: a target without a live instance gives the number 0 and reports nothing (a
  // runtime variable's read above reports it).
  if (!Variable_GetSlotFromTarget(target, slot, arrayIndex_, &result)) {
    RValue_Free(&result);
    return Value(0.0);
  }
  if (ArrayBoundsFailure.pending) {
    RValue_Free(&result);
    Variable_ReportTargetBoundsFailure(target, kVariableSlotBase + slot, arrayIndex_);
    return Value();
  }
  if (RValue_Kind(&result) == VALUE_UNSET) {
    VM_Error("Variable %s.%s(%d, %d) not set before reading it.", Target_GetObjectName(target), variable_->name(),
             kVariableSlotBase + slot, arrayIndex_);
    return Value();
  }
  return Value::Adopt(result);
}

Value TargetVariable::GetDirect(CInstance* holder) const {
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNSET;
  if (builtin_) {
    // Reported as a read through the holder's id reports it.
    const int32_t index = Variable_BuiltinIndexOf(variable_);
    ArrayBoundsFailure.pending = false;
    if (index >= 0 && Variable_GetValue(holder, index, arrayIndex_, &result)) return Value::Adopt(result);
    RValue_Free(&result);
    if (ArrayBoundsFailure.pending) {
      Variable_ReportTargetBoundsFailure(holder->id, index, arrayIndex_);
    } else {
      VM_Error("Variable Get %d (%d, %d)", holder->id, index, arrayIndex_);
    }
    return Value();
  }
  const int32_t slot = Variable_SlotOf(variable_);
  ArrayBoundsFailure.pending = false;
  const bool found = slot >= 0 && Variable_GetValue(holder, kVariableSlotBase + slot, arrayIndex_, &result);
  if (ArrayBoundsFailure.pending) {
    RValue_Free(&result);
    Variable_ReportTargetBoundsFailure(holder->id, kVariableSlotBase + slot, arrayIndex_);
    return Value();
  }
  if (!found || RValue_Kind(&result) == VALUE_UNSET) {
    RValue_Free(&result);
    VM_Error("Variable %s.%s(%d, %d) not set before reading it.", ObjectNameOf(holder), variable_->name(),
             kVariableSlotBase + slot, arrayIndex_);
    return Value();
  }
  return Value::Adopt(result);
}

void TargetVariable::set(const Value& v) const {
  RValue* value = const_cast<RValue*>(v.raw());
  if (CInstance* holder = DirectHolder(target_)) {
    const int32_t index = builtin_ ? Variable_BuiltinIndexOf(variable_) : Variable_SlotOf(variable_);
    if (index >= 0) Variable_SetValue(holder, builtin_ ? index : kVariableSlotBase + index, arrayIndex_, value);
    return;
  }
  const int32_t target = ResolveTarget(target_);
  if (builtin_) {
    const int32_t index = Variable_BuiltinIndexOf(variable_);
    if (index >= 0) Variable_SetOnTarget(target, index, arrayIndex_, value);
    return;
  }
  const int32_t slot = Variable_SlotOf(variable_);
  if (slot >= 0) Variable_SetSlotOnTarget(target, slot, arrayIndex_, value);
}

// ---- runtime variables --------------------------------------------------------------------

namespace {

// Runtime variables of an instance read its fields: without an instance there is nothing to read,
// except for the variables that are the game's and not an instance's.
bool CanReach(const NameUse* variable) {
  return Self() != nullptr || Instance_IsGlobalBuiltinVariable(variable->name());
}

Value ReadBuiltin(const NameUse* variable, int32_t arrayIndex) {
  const int32_t index = Variable_BuiltinIndexOf(variable);
  if (index < 0 || !CanReach(variable)) return Value();
  RValue result;
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNSET;
  if (!Variable_GetValue(Self(), index, arrayIndex, &result) || RValue_Kind(&result) == VALUE_UNSET) {
    RValue_Free(&result);
    return Value();
  }
  return Value::Adopt(result);
}

void WriteBuiltin(const NameUse* variable, int32_t arrayIndex, const Value& v) {
  const int32_t index = Variable_BuiltinIndexOf(variable);
  if (index < 0 || !CanReach(variable)) return;
  Variable_SetValue(Self(), index, arrayIndex, const_cast<RValue*>(v.raw()));
}

}  // namespace

Value BuiltinVariable::get() const { return ReadBuiltin(this, ARRAY_INDEX_NONE); }
void BuiltinVariable::set(const Value& v) const { WriteBuiltin(this, ARRAY_INDEX_NONE, v); }
int32_t BuiltinVariable::index() const { return Variable_BuiltinIndexOf(this); }

Value BuiltinElementRef::get() const { return ReadBuiltin(variable_, index_); }
void BuiltinElementRef::set(const Value& v) const { WriteBuiltin(variable_, index_, v); }

}  // namespace xyl
