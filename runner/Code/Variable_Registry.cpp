/*
 * Holds the built-in variables in one fixed table and carries out reads and writes of a variable
 * by its index. Registration fills the table in call order, so a variable's index is its place in
 * that order, and the name map turns a name back into that index. Reads and writes send low
 * indices to the table's accessors and indices from kVariableSlotBase up to the object's own
 * slots. The target functions only filter the target number and pass the work on through
 * Code_Seams().
 */
#include "runner/Code/Variable_Registry.h"

#include <cstring>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/GC.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"

uint8_t TargetNotFound = 0;

namespace {

constexpr int32_t kNameMapCapacity = 128;

// Entries 0 to g_Count - 1 are in use; the rest are zeroed, so a null name marks a free entry.
BuiltinVariableEntry g_Entries[kBuiltinVariableCapacity];
int32_t g_Count = 0;
NameIndexMap* g_NameMap = nullptr;

// The map lives in raw memory from MemoryManager_Alloc, so Destroy must release its contents
// before the block itself goes. Nulling the pointer makes a second call harmless.
void FreeNameMap() {
  if (g_NameMap == nullptr) return;
  g_NameMap->Destroy();
  MemoryManager_Free(g_NameMap);
  g_NameMap = nullptr;
}

}  // namespace

bool Variable_IsInstance(const CInstance* instance) {
  return instance != nullptr && reinterpret_cast<const TBObjectBase*>(instance)->objectKind == OBJECT_KIND_INSTANCE;
}

// Instance accessors treat self as a CInstance: on anything else they would reach past the object.
bool BuiltinVariable_FitsSelf(CInstance* instance, int32_t index) {
  // Index 90 passes with a null self because it lies past the 87 instance variables; index 10 with
  // a null self passes only if its entry has anySelf. The index range itself is for the caller to
  // check.
  if (index >= kBuiltinInstanceVariableCount || Variable_IsInstance(instance)) return true;
  return index >= 0 && index < g_Count && g_Entries[index].anySelf != 0;
}

void RegisterBuiltinVariable(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter,
                             bool anySelf) {
  if (g_Count >= kBuiltinVariableCapacity) {
    Code_Seams().showErrorMessageBox("INTERNAL ERROR: Adding too many variables");
    return;
  }
  // Registering also works without a preceding Variable_BuiltIn_RegisterAll: the first call makes
  // the map.
  if (g_NameMap == nullptr) {
    g_NameMap = static_cast<NameIndexMap*>(MemoryManager_Alloc(sizeof(NameIndexMap), __FILE__, __LINE__, true));
    g_NameMap->Create(kNameMapCapacity);
  }
  BuiltinVariableEntry& e = g_Entries[g_Count];
  if (e.name != nullptr) MemoryManager_Free(e.name);
  e.name = String_Duplicate(name);
  e.getter = getter;
  e.setter = setter;
  e.canSet = setter != nullptr ? 1 : 0;
  e.anySelf = anySelf ? 1 : 0;
  // Keyed on the entry's own copy: the map never outlives its key texts.
  g_NameMap->Insert(e.name, g_Count);
  // Raised last, since the entry and its map value both use the old count as the new variable's
  // index.
  ++g_Count;
}

void Variable_BuiltIn_RegisterAll(void (*registerGroups)()) {
  // The map of an earlier start pass is freed rather than dropped.
  FreeNameMap();
  g_NameMap = static_cast<NameIndexMap*>(MemoryManager_Alloc(sizeof(NameIndexMap), __FILE__, __LINE__, true));
  g_NameMap->Create(kNameMapCapacity);
  // The names are heap copies, so they are freed before the memset wipes the only pointers to
  // them.
  for (BuiltinVariableEntry& e : g_Entries) {
    if (e.name != nullptr) MemoryManager_Free(e.name);
  }
  std::memset(g_Entries, 0, sizeof g_Entries);
  g_Count = 0;
  registerGroups();
}

int32_t BuiltinVariable_Find(const char* name) {
  if (g_NameMap == nullptr || name == nullptr) return -1;
  // FindIndex gives a position inside the map, not a variable index; the index is the value stored
  // there.
  const int32_t position = g_NameMap->FindIndex(name);
  return position < 0 ? -1 : g_NameMap->entries[position].value;
}

const char* BuiltinVariable_GetName(int32_t index) {
  if (index < 0 || index >= g_Count || g_Entries[index].name == nullptr) return kUnknownBuiltinVariableName;
  return g_Entries[index].name;
}

int32_t BuiltinVariable_Count() { return g_Count; }
NameIndexMap* BuiltinVariable_NameMap() { return g_NameMap; }

// The pointer leads into the live table: the next registration pass or Variable_BuiltIn_Free wipes
// what it shows.
const BuiltinVariableEntry* BuiltinVariable_Entry(int32_t index) {
  if (index < 0 || index >= g_Count) return nullptr;
  return &g_Entries[index];
}

void Variable_BuiltIn_Free() {
  for (BuiltinVariableEntry& e : g_Entries) {
    if (e.name != nullptr) MemoryManager_Free(e.name);
  }
  std::memset(g_Entries, 0, sizeof g_Entries);
  g_Count = 0;
  FreeNameMap();
  Variable_Global_FreeFlags();
}

bool Variable_GetValue(CInstance* instance, int32_t index, int32_t arrayIndex, RValue* result) {
  // Set before any check, so a false return on a miss leaves an unset value rather than stale
  // contents.
  result->kind = VALUE_UNSET;
  if (index >= 0 && index < kBuiltinVariableIndexLimit) {
    // An index no variable has is a miss, not a call through a null getter.
    if (index >= g_Count || g_Entries[index].getter == nullptr) return false;
    if (!BuiltinVariable_FitsSelf(instance, index)) return false;
    return g_Entries[index].getter(instance, arrayIndex, result);
  }
  if (index < kVariableSlotBase || instance == nullptr) return false;
  TBObjectBase* object = Variable_InstanceObject(instance);
  if (object->slotCount == 0) return false;
  // Slot numbers count from kVariableSlotBase: index kVariableSlotBase + 2 is slot 2.
  const int32_t n = index - kVariableSlotBase;
  RValue* slot;
  if (object->slots != nullptr) {
    if (n >= object->slotCount) return false;
    slot = &object->slots[n];
  } else {
    // Without a slot array the variables are looked up by number, and a read of an absent one
    // creates nothing.
    slot = object->FindVar(n);
  }
  if (slot == nullptr) return false;
  return RValue_GetIndexed(result, slot, arrayIndex);
}

bool Variable_SetValue(CInstance* instance, int32_t index, int32_t arrayIndex, RValue* value) {
  if (index >= 0 && index < kBuiltinVariableIndexLimit) {
    if (index >= g_Count || g_Entries[index].canSet == 0 || g_Entries[index].setter == nullptr) return false;
    if (!BuiltinVariable_FitsSelf(instance, index)) return false;
    return g_Entries[index].setter(instance, arrayIndex, value);
  }
  if (index < kVariableSlotBase || instance == nullptr) return false;
  TBObjectBase* object = Variable_InstanceObject(instance);
  if (object->slotCount == 0) return true;
  const int32_t n = index - kVariableSlotBase;
  // Unlike the read, a write to an object without a slot array creates the missing variable.
  RValue* slot = object->slots != nullptr ? object->GetSlot(n) : object->GetOrCreateVarDirect(n);
  if (slot == nullptr) return false;
  // The store goes into `object`: an older object's new reference must reach the barrier.
  GC_WriteTargetScope target(object);
  RValue_SetIndexed(slot, value, arrayIndex);
  return true;
}

bool Variable_GetFromTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* result) {
  // Cleared first, so an earlier miss cannot be taken for this one. Target -3 goes on to the walk;
  // target -4 sets the flag and stops here.
  TargetNotFound = 0;
  if (target < 0 && target != VARIABLE_TARGET_ALL) {
    TargetNotFound = 1;
    return false;
  }
  return Code_Seams().getFromTarget(target, index, arrayIndex, result);
}

bool Variable_SetOnTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* value) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return false;
  return Code_Seams().setOnTarget(target, index, arrayIndex, value);
}

bool Variable_GetSlotFromTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return false;
  return Code_Seams().getSlotFromTarget(target, slot, arrayIndex, result);
}

bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return false;
  return Code_Seams().setSlotOnTarget(target, slot, arrayIndex, value);
}

const char* Target_GetObjectName(int32_t target) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return "<unknown_object>";
  return Code_Seams().targetObjectName(target);
}
