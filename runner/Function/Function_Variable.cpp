// Variables reached by name at run time: the global instance's and an instance's, built-in
// variables through their accessors, everything else through the variable slots.
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Platform/RobinHoodMap.h"
#include "runner/Platform/TBObjectBase.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

// The id keyword `global`.
constexpr int32_t kGlobalId = -5;

// A local value released when it goes out of scope.
struct Held {
  RValue v;
  Held() { RValue_InitUnset(&v); }
  ~Held() { RValue_Free(&v); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  bool Set() const { return RValue_Kind(&v) != VALUE_UNSET; }
};

// Built-in instance variables are registered first; the global ones start where they end.
bool IsBuiltinInstanceVariable(int32_t index) { return index >= 0 && index < Variable_BuiltIn_InstanceGroupSize(); }

CInstance* GlobalAsInstance() { return Variable_ObjectInstance(Variable_Global_Instance()); }

// Reads a global by name without adding a slot; false when nothing could be read.
bool ReadGlobal(const char* name, RValue* out) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) {
    if (IsBuiltinInstanceVariable(builtin)) return false;
    return Variable_GetValue(GlobalAsInstance(), builtin, ARRAY_INDEX_NONE, out);
  }
  TBObjectBase* global = Variable_Global_Instance();
  if (global == nullptr) return false;
  const int32_t slot = Code_Variable_FindSlot(global, name);
  if (slot < 0) return false;
  return Variable_Global_GetValue(kVariableSlotBase + slot, ARRAY_INDEX_NONE, out);
}

// Reads a variable of an instance by name without adding a slot.
bool ReadInstance(CInstance* instance, const char* name, RValue* out) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return Variable_GetValue(instance, builtin, ARRAY_INDEX_NONE, out);
  const int32_t slot = Code_Variable_FindSlot(Variable_InstanceObject(instance), name);
  if (slot < 0) return false;
  return Variable_GetValue(instance, kVariableSlotBase + slot, ARRAY_INDEX_NONE, out);
}

KW_BUILTIN(F_variable_global_exists) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  Held read;
  const bool found = ReadGlobal(name, &read.v) && read.Set();
  RValue_SetBool(result, found);
}

KW_BUILTIN(F_variable_global_get) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  Held read;
  ReadGlobal(name, &read.v);
  if (read.Set()) {
    RValue_Assign(result, &read.v);
  } else {
    RValue_SetUndefined(result);
  }
}

KW_BUILTIN(F_variable_global_set) {
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 0);
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) {
    if (!IsBuiltinInstanceVariable(builtin)) Variable_SetValue(GlobalAsInstance(), builtin, ARRAY_INDEX_NONE, &args[1]);
    return;
  }
  TBObjectBase* global = Variable_Global_Instance();
  if (global == nullptr) return;
  const int32_t slot = Code_Variable_FindOrAddSlot(global, name);
  if (slot < 0) return;
  Variable_Global_SetValue(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &args[1]);
}

KW_BUILTIN(F_variable_instance_exists) {
  KW_NEED_ARGS(2);
  const int32_t id = Arg_GetInt32(args, 0);
  const char* name = Arg_GetString(args, 1);
  bool found = false;
  InstanceIterator it;
  for (it.Init(id, self, other, false); CInstance* instance = it.Current(); it.Next()) {
    // self or other may be the global object, which is no instance.
    if (Variable_AsInstance(instance) == nullptr || !instance->Alive()) continue;
    Held read;
    if (ReadInstance(instance, name, &read.v) && read.Set()) {
      found = true;
      break;
    }
  }
  RValue_SetBool(result, found);
}

KW_BUILTIN(F_variable_instance_get) {
  KW_NEED_ARGS(2);
  // Only a real instance id: self, other, all and object indices are not resolved here.
  CInstance* instance = InstanceIdMap_Find(Arg_GetInt32(args, 0));
  const char* name = Arg_GetString(args, 1);
  Held read;
  if (instance != nullptr) ReadInstance(instance, name, &read.v);
  if (read.Set()) {
    RValue_Assign(result, &read.v);
  } else {
    RValue_SetUndefined(result);
  }
}

KW_BUILTIN(F_variable_instance_set) {
  KW_NEED_ARGS(3);
  CInstance* instance = InstanceIdMap_Find(Arg_GetInt32(args, 0));
  const char* name = Arg_GetString(args, 1);
  if (instance == nullptr) return;
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) {
    Variable_SetValue(instance, builtin, ARRAY_INDEX_NONE, &args[2]);  // read-only ones refuse it
    return;
  }
  const int32_t slot = Code_Variable_FindOrAddSlot(Variable_InstanceObject(instance), name);
  if (slot >= 0) Variable_SetValue(instance, kVariableSlotBase + slot, ARRAY_INDEX_NONE, &args[2]);
}

// The holder of an id for the name lists: the keyword global or an instance id.
TBObjectBase* NamedHolder(int32_t id, bool* isGlobal) {
  *isGlobal = id == kGlobalId;
  if (*isGlobal) return Variable_Global_Instance();
  return Variable_InstanceObject(InstanceIdMap_Find(id));
}

// Calls visit(name) for each variable the holder has, in the order of its storage, and gives the
// count. The map of an instance is made at its first variable, so an instance without one has
// none yet (0). Cells that were never given a value are not variables yet and are passed over.
template <typename Visit>
int32_t VisitVariables(TBObjectBase* holder, bool isGlobal, Visit visit) {
  const NameList* names = isGlobal ? &Code_Variable_GlobalNames : &Code_Variable_InstanceNames;
  int32_t count = 0;
  auto take = [&](int32_t slot, const RValue* cell) {
    if (cell == nullptr || RValue_Kind(cell) == VALUE_UNSET) return;
    const char* name = NameList_Get(names, slot);
    if (name == nullptr) return;
    visit(name);
    ++count;
  };
  if (holder->memberHash != nullptr) {
    int32_t cursor = 0;
    while (MemberHash::Entry* e = holder->memberHash->NextEntry(&cursor)) take(e->key, e->value);
    return count;
  }
  if (holder->slots != nullptr) {
    for (int32_t i = 0; i < holder->slotCount; ++i) take(i, &holder->slots[i]);
  }
  return count;
}

KW_BUILTIN(F_variable_instance_get_names) {
  KW_NEED_ARGS(1);
  bool isGlobal = false;
  TBObjectBase* holder = NamedHolder(Arg_GetInt32(args, 0), &isGlobal);
  RValue_SetNewArray(result);
  if (holder == nullptr) return;
  int32_t i = 0;
  VisitVariables(holder, isGlobal, [&](const char* name) {
    Held text;
    RValue_SetString(&text.v, name);
    RValue_ArraySetElement(result, &text.v, i++);
  });
}

KW_BUILTIN(F_variable_instance_names_count) {
  KW_NEED_ARGS(1);
  bool isGlobal = false;
  TBObjectBase* holder = NamedHolder(Arg_GetInt32(args, 0), &isGlobal);
  const int32_t count = holder != nullptr ? VisitVariables(holder, isGlobal, [](const char*) {}) : -1;
  RValue_SetReal(result, count);
}

const BuiltinRow kVariableRows[] = {
    {"variable_global_exists", F_variable_global_exists, 1},
    {"variable_global_get", F_variable_global_get, 1},
    {"variable_global_set", F_variable_global_set, 2},
    {"variable_instance_exists", F_variable_instance_exists, 2},
    {"variable_instance_get", F_variable_instance_get, 2},
    {"variable_instance_set", F_variable_instance_set, 3},
    {"variable_instance_get_names", F_variable_instance_get_names, 1},
    {"variable_instance_names_count", F_variable_instance_names_count, 1},
};

}  // namespace

void Misc_RegisterVariableBuiltins() { RegisterBuiltinRows(kVariableRows); }
