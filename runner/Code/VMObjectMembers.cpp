// The member scopes of push and pop over the object model: the holder taken from the stack is
// made an object (undefined and unset holders cannot be; a tolerated bad reference passes over
// them), the member is named by the variable id or by the key's text, and the model's property
// operations read it along the prototype chain (getters run), store it (setters run, a missing
// member is added) or delete it.
#include "runner/Code/VMObjectMembers.h"

#include <cstring>
#include <string>

#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Support/RunState.h"

namespace {

RValue* ObjectSlot(const VMMemberAccess& a) { return VM_ValueAt(a.holder + (a.scope == -10 ? kVMSlot : 0)); }
RValue* KeySlot(const VMMemberAccess& a) { return VM_ValueAt(a.holder); }

// The access ends: the model threw (a handler takes it, or none did and the frame stops here).
VMMemberOutcome Raised(VMFrame* frame) {
  if (!g_VMException.pending) VM_StopFrame(frame);
  return VMMemberOutcome::kStopped;
}

// After the model ran code of its own: this frame is the running one again, and whether the model
// threw since `throwsBefore` without catching it there.
bool Threw(VMFrame* frame, uint32_t throwsBefore) {
  g_VMCurrentFrame = frame;
  return g_VMException.pending || JS_ThrewSince(throwsBefore);
}

// The stack pointer only passes through the throw helpers: the handler returns its own.
VMMemberOutcome ThrowType(const char* text, VMFrame* frame) {
  VM_ThrowTypeError(text, nullptr, frame);
  return VMMemberOutcome::kStopped;
}

// A conversion that did not give its value: our TypeError, unless its own exception is on its way.
VMMemberOutcome ConversionFailed(int32_t status, const char* text, VMFrame* frame) {
  if (status == JS_FAILED && !JS_IsUnwinding()) return ThrowType(text, frame);
  return Raised(frame);
}

// The key as the report shows it: primitives by their text (no code runs for them), others by kind.
const char* KeyText(const RValue* key, RValue* scratch) {
  switch (RValue_Kind(key)) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_STRING:
    case VALUE_BOOL:
    case VALUE_UNDEFINED:
    case VALUE_NULL: {
      JS_ToString(scratch, key);
      const char* text = RValue_GetText(scratch);
      return text != nullptr ? text : "";
    }
    default: return RValue_KindName(key);
  }
}

// Built whole, not in a fixed buffer: the key is any text the code made, and the message the
// catch reads must name it as it is.
VMMemberOutcome Unresolved(const VMMemberAccess& a) {
  std::string text = std::string("Variable ") + a.objectName;
  if (a.scope == -10) {
    RValue scratch;
    RValue_InitUnset(&scratch);
    text += std::string("[") + KeyText(KeySlot(a), &scratch) + "]";
    RValue_Free(&scratch);
  } else {
    text += std::string(".") + a.variableName;
  }
  text += "(" + std::to_string(a.id) + ", " + std::to_string(a.arrayIndex) + ") cannot be resolved.";
  return ThrowType(text.c_str(), a.frame);
}

// Replaces the slot's value with `converted` (taken over).
void Replace(RValue* slot, RValue* converted) {
  RValue_Free(slot);
  *slot = *converted;
  RValue_InitUnset(converted);
}

// The holder's object and the member's name. An undefined or unset holder cannot be resolved; with
// bad references tolerated the access passes over it (`*object` stays null, the outcome is done).
VMMemberOutcome Resolve(const VMMemberAccess& a, TBObjectBase** object, const char** name) {
  *object = nullptr;
  RValue* holder = ObjectSlot(a);
  const uint32_t kind = RValue_Kind(holder);
  if (kind == VALUE_UNDEFINED || kind == VALUE_UNSET) {
    if (g_RuntimeDebugSwitches.badReferencesIgnored) return VMMemberOutcome::kDone;
    return Unresolved(a);
  }
  if (kind != VALUE_OBJECT) {
    // The wrapper object replaces the primitive in its slot, where the stack keeps it alive.
    RValue converted;
    RValue_InitUnset(&converted);
    const int32_t status = F_JS_ToObject(&converted, holder);
    if (status != JS_DONE || JS_ObjectOf(&converted) == nullptr) {
      RValue_Free(&converted);
      return ConversionFailed(status == JS_DONE ? JS_FAILED : status, "unable to convert to object", a.frame);
    }
    Replace(holder, &converted);
  }
  if (holder->pObject == nullptr) return ThrowType("unable to convert to object", a.frame);
  if (a.scope == -10) {
    RValue* key = KeySlot(a);
    if (RValue_Kind(key) != VALUE_STRING) {
      RValue text;
      RValue_InitUnset(&text);
      const int32_t status = JS_ToString(&text, key);
      g_VMCurrentFrame = a.frame;
      if (status != JS_DONE || RValue_Kind(&text) != VALUE_STRING) {
        RValue_Free(&text);
        return ConversionFailed(status == JS_DONE ? JS_FAILED : status,
                                "could not convert array-style access key to a string", a.frame);
      }
      Replace(key, &text);
    }
    const char* text = RValue_GetText(key);
    *name = text != nullptr ? text : "";
  } else {
    *name = a.variableName;
  }
  *object = holder->pObject;
  return VMMemberOutcome::kDone;
}

// An indexed store writes into the holder's own member (added when missing); an accessor member
// has no element to write.
bool StoreElement(TBObjectBase* object, const char* name, const RValue* value, int32_t arrayIndex) {
  if (!JS_CanPut(object, name)) return false;
  RValue* cell = JS_PropertyCell(object, name, true);
  if (cell == nullptr || JS_IsAccessorValue(cell)) return false;
  const uint32_t attributes =
      RValue_Kind(cell) == VALUE_UNSET ? JS_ATTR_ALL : (cell->flags & RVALUE_ATTRIBUTE_MASK);
  GC_WriteTargetScope target(object);
  RValue_SetIndexed(cell, value, arrayIndex);
  cell->flags = (cell->flags & ~RVALUE_ATTRIBUTE_MASK) | attributes;
  return true;
}

bool IsArgumentList(const TBObjectBase* object) {
  if (object == nullptr || object->className == nullptr) return false;
  return std::strcmp(object->className, "Arguments") == 0 || std::strcmp(object->className, "Array") == 0;
}

// The element slot of argument n in the list kept in slot 0 of a "Locals" object, and its store.
RValue* ListedArgument(TBObjectBase* locals, int32_t n, TBObjectBase** store) {
  if (locals == nullptr || locals->slots == nullptr || locals->slotCount < 1 || n < 0) return nullptr;
  TBObjectBase* list = JS_ObjectOf(&locals->slots[0]);
  // Slot 0 may hold another object (the called function): only a list has arguments.
  if (!IsArgumentList(list)) return nullptr;
  *store = JS_ElementStore(list);
  if (*store == nullptr || (*store)->slots == nullptr || n >= (*store)->slotCount) return nullptr;
  return &(*store)->slots[n];
}

}  // namespace

bool VM_ReadListedArgument(TBObjectBase* locals, int32_t n, int32_t arrayIndex, RValue* result) {
  TBObjectBase* store = nullptr;
  RValue* element = ListedArgument(locals, n, &store);
  return element == nullptr || RValue_GetIndexed(result, element, arrayIndex);
}

bool VM_WriteListedArgument(TBObjectBase* locals, int32_t n, int32_t arrayIndex, const RValue* value) {
  TBObjectBase* store = nullptr;
  RValue* element = ListedArgument(locals, n, &store);
  if (element == nullptr) return false;
  GC_WriteTargetScope target(store);
  RValue_SetIndexed(element, value, arrayIndex);
  return true;
}

VMMemberOutcome VM_ReadMember(const VMMemberAccess& access, RValue* result) {
  TBObjectBase* object = nullptr;
  const char* name = nullptr;
  const VMMemberOutcome resolved = Resolve(access, &object, &name);
  if (resolved != VMMemberOutcome::kDone) return resolved;
  if (object == nullptr) {
    RValue_SetUndefined(result);
    return VMMemberOutcome::kDone;
  }
  RValue member;
  RValue_InitUnset(&member);
  const uint32_t throwsBefore = JS_ThrowCount();
  JS_Get(object, &member, name);
  if (Threw(access.frame, throwsBefore)) {
    RValue_Free(&member);
    return Raised(access.frame);
  }
  // A missing member stays unset: the read reports it as any unset variable.
  const bool ok = RValue_GetIndexed(result, &member, access.arrayIndex);
  RValue_Free(&member);
  return ok ? VMMemberOutcome::kDone : VMMemberOutcome::kFailed;
}

VMMemberOutcome VM_WriteMember(const VMMemberAccess& access, RValue* value) {
  TBObjectBase* object = nullptr;
  const char* name = nullptr;
  const VMMemberOutcome resolved = Resolve(access, &object, &name);
  if (resolved != VMMemberOutcome::kDone || object == nullptr) return resolved;
  // The value has left the stack: a setter's code may run the collector.
  GC_RootValuesScope roots(value, 1);
  const uint32_t throwsBefore = JS_ThrowCount();
  const bool stored = access.arrayIndex == ARRAY_INDEX_NONE ? JS_Put(object, value, name, false)
                                                            : StoreElement(object, name, value, access.arrayIndex);
  if (Threw(access.frame, throwsBefore)) return Raised(access.frame);
  return stored ? VMMemberOutcome::kDone : VMMemberOutcome::kFailed;
}

VMMemberOutcome VM_DeleteMember(const VMMemberAccess& access, bool* deleted) {
  *deleted = false;
  if (RValue_Kind(ObjectSlot(access)) != VALUE_OBJECT) {
    VM_ThrowReferenceError("Cannot find variable to delete", nullptr, access.frame);
    return VMMemberOutcome::kStopped;
  }
  TBObjectBase* object = nullptr;
  const char* name = nullptr;
  const VMMemberOutcome resolved = Resolve(access, &object, &name);
  if (resolved != VMMemberOutcome::kDone) return resolved;
  RValue answer;
  RValue_InitUnset(&answer);
  const uint32_t throwsBefore = JS_ThrowCount();
  JS_DeleteProperty(object, &answer, name, false);
  const bool threw = Threw(access.frame, throwsBefore);
  *deleted = RValue_Kind(&answer) == VALUE_BOOL && answer.val != 0.0;
  RValue_Free(&answer);
  return threw ? Raised(access.frame) : VMMemberOutcome::kDone;
}
