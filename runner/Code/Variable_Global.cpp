/*
 * Reads, writes, saves and restores the game's global variables, which live as slots of one object
 * set through Variable_Global_SetInstance. The Variable_Global calls work on that object alone,
 * while the GlobalScope calls also follow its prototype chain and run getters and setters. Writes
 * keep a slot's member flags, and a slot that was unset gets those of a new global. Saving and
 * loading share one block layout, and loading reads the block to its end before it changes any
 * global.
 */
#include "runner/Code/Variable_Global.h"

#include <cstring>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueBytes.h"
#include "runner/Code/VariableNames.h"
#include "runner/Javascript/Javascript.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/TBObjectBase.h"

// An owned block with one byte per entry, null when the length is 0. Pointer and length must
// change together.
uint8_t* GlobalVariableFlags = nullptr;
int32_t GlobalVariableFlagsLength = 0;

namespace {

constexpr uint32_t kNewGlobalFlags = 7;  // enumerable, configurable, writable

TBObjectBase* g_GlobalInstance = nullptr;
// The number of globals to save and to expect on load, as given by the caller; it is kept apart
// from the object's own slotCount.
int32_t g_GlobalSlotCount = 0;

bool HasSlots(const TBObjectBase* object) {
  return object->slotCount != 0 || object->slots != nullptr || object->memberHash != nullptr;
}

// An accessor comes in two forms: a value of its own kind, or an object value whose object is
// marked as an accessor.
bool IsAccessorValue(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  if (kind == VALUE_ACCESSOR) return true;
  return kind == VALUE_OBJECT && v->pObject != nullptr && v->pObject->objectKind == OBJECT_KIND_ACCESSOR;
}

// Stores the value with the flags kept, or 7 for a slot that was unset.
void StoreKeepingFlags(TBObjectBase* owner, RValue* slot, RValue* value, int32_t arrayIndex) {
  // Flags and unset state are taken before the store, because afterwards the slot no longer shows
  // what it was. A set slot with flags 3 keeps 3; an unset one ends with 7.
  const uint32_t flags = slot->flags;
  const bool wasUnset = RValue_Kind(slot) == VALUE_UNSET;
  // Names the object that owns the slot as the target of the write; it must stay in scope until
  // the store is done.
  GC_WriteTargetScope target(owner);
  RValue_SetIndexed(slot, value, arrayIndex);
  slot->flags = wasUnset ? kNewGlobalFlags : flags;
}

// Drops the old table in every case, so a length of 0 serves as the way to free it.
void SetFlagsTable(int32_t length) {
  if (GlobalVariableFlags != nullptr) MemoryManager_Free(GlobalVariableFlags);
  GlobalVariableFlags = nullptr;
  GlobalVariableFlagsLength = 0;
  if (length <= 0) return;
  GlobalVariableFlags = static_cast<uint8_t*>(
      MemoryManager_Alloc(static_cast<size_t>(length), __FILE__, __LINE__, true));
  GlobalVariableFlagsLength = length;
}

}  // namespace

void Variable_Global_SetInstance(TBObjectBase* instance, int32_t slotCount) {
  g_GlobalInstance = instance;
  g_GlobalSlotCount = slotCount < 0 ? 0 : slotCount;
}
TBObjectBase* Variable_Global_Instance() { return g_GlobalInstance; }
int32_t Variable_Global_SlotCount() { return g_GlobalSlotCount; }

bool Variable_Global_GetValue(int32_t index, int32_t arrayIndex, RValue* result) {
  TBObjectBase* global = g_GlobalInstance;
  if (global == nullptr || global->slotCount == 0) return false;
  RValue* slot = global->GetSlot(index - kVariableSlotBase);
  if (slot == nullptr) return false;
  const bool ok = RValue_GetIndexed(result, slot, arrayIndex);
  // An unset global may share its name with a function. An id from 0 up to but not including
  // kScriptFunctionBase is then returned as a script reference, and the read counts as successful.
  if (RValue_Kind(result) == VALUE_UNSET) {
    const char* name = Code_Variable_GetName(nullptr, VARIABLE_SCOPE_GLOBAL, index);
    int function = -1;
    if (Code_Function_Find(name, &function) && function >= 0 && function < kScriptFunctionBase &&
        RValue_NewScriptRef(result, function)) {
      return true;
    }
  }
  return ok;
}

void Variable_Global_SetValue(int32_t index, int32_t arrayIndex, RValue* value) {
  TBObjectBase* global = g_GlobalInstance;
  if (global == nullptr || global->slotCount == 0) return;
  RValue* slot = global->GetSlot(index - kVariableSlotBase);
  if (slot == nullptr) return;
  StoreKeepingFlags(global, slot, value, arrayIndex);
}

uint8_t Variable_Global_IsFlagged(int32_t index) {
  // Done in 64 bits so that a very low index cannot overflow. Index 100003 reads byte 3; 99999
  // gives -1 and so 0.
  const int64_t n = static_cast<int64_t>(index) - kVariableSlotBase;
  if (n < 0 || n >= GlobalVariableFlagsLength || GlobalVariableFlags == nullptr) return 0;
  return GlobalVariableFlags[n];
}

void Variable_Global_InitFlags() { SetFlagsTable(kGlobalVariableFlagsLength); }
void Variable_Global_FreeFlags() { SetFlagsTable(0); }

bool GlobalScope_GetValue(int32_t index, int32_t arrayIndex, RValue* result) {
  // The kind is overwritten without releasing the old value, so result must not own anything on
  // entry.
  result->kind = VALUE_UNSET;
  const int32_t n = index - kVariableSlotBase;
  for (TBObjectBase* object = g_GlobalInstance; object != nullptr; object = object->prototype) {
    if (!HasSlots(object)) continue;
    RValue* slot = object->GetSlot(n);
    if (slot == nullptr) continue;
    RValue_GetIndexed(result, slot, arrayIndex);
    // An unset slot does not end the search; the next prototype may hold the value.
    if (RValue_Kind(result) == VALUE_UNSET) continue;
    if (IsAccessorValue(result)) {
      RValue accessor;
      // The getter writes its answer into result, which still holds the accessor itself, so the
      // accessor is copied out first and released afterwards.
      RValue_CopyConstruct(&accessor, result);
      JS_CallGetter(object, result, &accessor);
      RValue_Free(&accessor);
    }
    return true;
  }
  return false;
}

// Writes to the nearest object in the chain whose slot is set, so an inherited value is changed in
// the prototype and not hidden by a new one on the global object.
void GlobalScope_SetValue(int32_t index, int32_t arrayIndex, RValue* value) {
  const int32_t n = index - kVariableSlotBase;
  TBObjectBase* owner = nullptr;
  RValue* target = nullptr;
  for (TBObjectBase* object = g_GlobalInstance; object != nullptr; object = object->prototype) {
    if (!HasSlots(object)) continue;
    RValue* slot = object->GetSlot(n);
    if (slot != nullptr && RValue_Kind(slot) != VALUE_UNSET) {
      owner = object;
      target = slot;
      break;
    }
  }
  if (target == nullptr) {
    // Nobody in the chain has the variable set, so it comes into being on the global object
    // itself.
    owner = g_GlobalInstance;
    if (owner == nullptr) return;
    target = owner->GetSlot(n);
    if (target == nullptr) return;
  }
  // When the setter call reports false, the value is stored in the slot like any other.
  if (IsAccessorValue(target) && JS_CallSetter(owner, value, target)) return;
  StoreKeepingFlags(owner, target, value, arrayIndex);
}

// Acts on the nearest set slot alone. Returns false for a slot without MEMBER_CONFIGURABLE, and
// true when there was nothing to delete.
bool GlobalScope_Delete(int32_t index, int32_t arrayIndex) {
  const int32_t n = index - kVariableSlotBase;
  for (TBObjectBase* object = g_GlobalInstance; object != nullptr; object = object->prototype) {
    if (!HasSlots(object)) continue;
    RValue* slot = object->GetSlot(n);
    if (slot == nullptr || RValue_Kind(slot) == VALUE_UNSET) continue;
    if ((slot->flags & MEMBER_CONFIGURABLE) == 0) return false;
    RValue unset;
    RValue_InitUnset(&unset);
    GC_WriteTargetScope target(object);
    RValue_SetIndexed(slot, &unset, arrayIndex);
    return true;
  }
  return true;
}

// Layout: the number of globals, their values, the number of flags, then the flags. Each flag byte
// is written as a full 32-bit word, so three flags take 12 bytes.
void Variable_Global_Save(IValueStream* buffer) {
  TBObjectBase* global = g_GlobalInstance;
  const int32_t count = global != nullptr ? g_GlobalSlotCount : 0;
  buffer->WriteS32(count);
  for (int32_t i = 0; i < count; ++i) {
    RValue* slot = global->GetSlot(i);
    if (slot != nullptr) {
      RValue_WriteToBuffer(slot, buffer);
    } else {
      // A missing slot is written as an unset value, since the reader expects exactly as many
      // values as the count says.
      RValue unset;
      RValue_InitUnset(&unset);
      RValue_WriteToBuffer(&unset, buffer);
    }
  }
  buffer->WriteS32(GlobalVariableFlagsLength);
  for (int32_t i = 0; i < GlobalVariableFlagsLength; ++i) buffer->WriteS32(GlobalVariableFlags[i]);
}

namespace {

// The block as read, nothing applied yet; Release frees what was read.
struct GlobalBlock {
  RValue* values = nullptr;
  int32_t count = 0;  // values read
  uint8_t* flags = nullptr;
  int32_t length = 0;

  void Release() {
    for (int32_t i = 0; i < count; ++i) RValue_Free(&values[i]);
    if (values != nullptr) MemoryManager_Free(values);
    if (flags != nullptr) MemoryManager_Free(flags);
    *this = GlobalBlock{};
  }
};

// Reads the whole block; false when it does not match the game or is damaged (the stream's
// failure says why), with what was read in `block` for Release.
bool ReadGlobalBlock(IValueStream* buffer, GlobalBlock* block) {
  // With no global object the expected count is 0, matching what Variable_Global_Save writes in
  // that case.
  const int32_t expected = g_GlobalInstance != nullptr ? g_GlobalSlotCount : 0;
  int32_t count = 0;
  if (!buffer->ReadS32(&count)) {
    buffer->failure = "Global variable block is truncated";
    return false;
  }
  if (count != expected) {
    // Reading on with the game's count would take the rest of the stream out of step.
    VM_Error("Save game format has changed");
    buffer->failure = "Save game format has changed";
    return false;
  }
  // Every value takes at least its 4-byte kind: a count beyond what remains is damaged data.
  if (static_cast<uint64_t>(count) * 4 > buffer->Remaining()) {
    buffer->failure = "Global variable block is truncated";
    return false;
  }
  if (count > 0) {
    block->values = static_cast<RValue*>(
        MemoryManager_Alloc(static_cast<size_t>(count) * sizeof(RValue), __FILE__, __LINE__, true));
  }
  while (block->count < count) {
    // Counted and set to unset before it is read, so Release can free it even if the read fails
    // partway.
    RValue* v = &block->values[block->count++];
    RValue_InitUnset(v);
    if (!RValue_ReadFromBuffer(v, buffer)) return false;
  }
  int32_t length = 0;
  // Each flag needs 4 bytes of stream: a length of 64 is refused unless 256 bytes remain.
  if (!buffer->ReadS32(&length) || length < 0 || static_cast<uint64_t>(length) * 4 > buffer->Remaining()) {
    // A reason already set by the stream is kept, as it is closer to the cause.
    if (buffer->failure == nullptr) buffer->failure = "Global variable flag table is damaged";
    return false;
  }
  if (length > 0) {
    block->flags = static_cast<uint8_t*>(MemoryManager_Alloc(static_cast<size_t>(length), __FILE__, __LINE__, true));
  }
  block->length = length;
  for (int32_t i = 0; i < length; ++i) {
    int32_t word = 0;
    buffer->ReadS32(&word);  // cannot fail: the length was checked against what remains
    // The word goes through a real value so that Arg_GetBool decides what counts as true; the
    // table then holds just 0 or 1.
    RValue v;
    RValue_InitUnset(&v);
    v.val = static_cast<double>(word);
    v.kind = VALUE_REAL;
    block->flags[i] = Arg_GetBool(&v, 0) ? 1 : 0;
  }
  return true;
}

}  // namespace

// Moves the stream forward just as a load does, so the caller has to go back to the block's start
// before loading it.
bool Variable_Global_Check(IValueStream* buffer) {
  GlobalBlock block;
  const bool ok = ReadGlobalBlock(buffer, &block);
  block.Release();
  return ok;
}

bool Variable_Global_Load(IValueStream* buffer) {
  // Everything is read first, so a damaged block changes nothing.
  GlobalBlock block;
  if (!ReadGlobalBlock(buffer, &block)) {
    block.Release();
    return false;
  }
  // A count above 0 means ReadGlobalBlock saw a global object, so the pointer needs no check
  // inside the loop.
  for (int32_t i = 0; i < block.count; ++i) {
    RValue* slot = g_GlobalInstance->GetSlot(i);
    if (slot == nullptr) continue;
    // The saved bytes hold no flags word: a global keeps its member attributes, and one that
    // comes into being here gets those of a new global, as a write would give it.
    const uint32_t flags = slot->flags;
    const bool wasUnset = RValue_Kind(slot) == VALUE_UNSET;
    GC_WriteTargetScope target(g_GlobalInstance);
    RValue_Assign(slot, &block.values[i]);
    // A slot that goes from unset to set gets flags 7. Any other keeps its earlier flags without
    // the owned bit, which belonged to the value just replaced.
    slot->flags = wasUnset && RValue_Kind(slot) != VALUE_UNSET ? kNewGlobalFlags : flags & ~RVALUE_FLAG_OWNED;
  }
  if (GlobalVariableFlags != nullptr) MemoryManager_Free(GlobalVariableFlags);
  // The table passes from the block to the global pointer, and its length now comes from the save.
  // block.flags is cleared below so that Release does not free the table in use.
  GlobalVariableFlags = block.flags;
  GlobalVariableFlagsLength = block.length;
  block.flags = nullptr;
  block.Release();
  return true;
}
