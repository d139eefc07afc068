#pragma once
// The registry of built-in variables (index = registration order) with its name map, and
// reading and writing one variable of one instance by variable index.
#include <cstdint>

struct RValue;
struct CInstance;
struct TBObjectBase;

using BuiltinVariableGetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* result);
using BuiltinVariableSetter = bool (*)(CInstance* self, int32_t arrayIndex, RValue* value);

struct BuiltinVariableEntry {
  char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null: read-only
  uint8_t canSet;
  uint8_t anySelf;  // an instance-group variable whose accessors read no instance
};

constexpr int32_t kBuiltinVariableCapacity = 500;
constexpr int32_t kBuiltinVariableIndexLimit = 10000;
// The instance group takes the first indices (compiled code is bound to them). Its accessors
// read and write the fields of a CInstance, except those registered with `anySelf` (the game's
// own state kept among them); those of the later groups work with any self.
constexpr int32_t kBuiltinInstanceVariableCount = 87;
constexpr const char* kUnknownBuiltinVariableName = "<unknown built-in variable>";

void RegisterBuiltinVariable(const char* name, BuiltinVariableGetter getter, BuiltinVariableSetter setter,
                             bool anySelf = false);
// Empties the registry, then runs `registerGroups`, which registers every built-in variable in
// index order (the variable module's groups: instance, global, platform).
void Variable_BuiltIn_RegisterAll(void (*registerGroups)());
int32_t BuiltinVariable_Find(const char* name);
// Never null.
const char* BuiltinVariable_GetName(int32_t index);
int32_t BuiltinVariable_Count();
const BuiltinVariableEntry* BuiltinVariable_Entry(int32_t index);
struct NameIndexMap;
NameIndexMap* BuiltinVariable_NameMap();
void Variable_BuiltIn_Free();

// CInstance derives from TBObjectBase as its only base, so both name the same address.
inline TBObjectBase* Variable_InstanceObject(CInstance* instance) {
  return reinterpret_cast<TBObjectBase*>(instance);
}
inline CInstance* Variable_ObjectInstance(TBObjectBase* object) { return reinterpret_cast<CInstance*>(object); }
// `instance` when it is a real instance, else null. Room creation code of an object-model game and
// the game-end scripts run with the global object as self, which is no instance and far smaller
// than one: it counts as no instance at all.
bool Variable_IsInstance(const CInstance* instance);
inline CInstance* Variable_AsInstance(CInstance* instance) { return Variable_IsInstance(instance) ? instance : nullptr; }

// Whether the accessors of built-in variable `index` may be given `instance` as self: those of the
// instance group need a real instance (not null, a plain object or the global object), unless they
// read none.
bool BuiltinVariable_FitsSelf(CInstance* instance, int32_t index);
// A built-in instance variable of a self that is not an instance (null, a plain object, the
// global object) is refused like an unknown one: false, and no accessor is called.
bool Variable_GetValue(CInstance* instance, int32_t index, int32_t arrayIndex, RValue* result);
bool Variable_SetValue(CInstance* instance, int32_t index, int32_t arrayIndex, RValue* value);

// Targets: -3 all alive instances of the room, 100000+ an instance id, 0..99999 an object index with
// its descendants; any other negative target reaches nothing.
constexpr int32_t VARIABLE_TARGET_ALL = -3;
constexpr int32_t kInstanceIdBase = 100000;

// Set when Variable_GetFromTarget or Target_GetObjectName reached no instance.
extern uint8_t TargetNotFound;

// The walks over the instances belong to the instance module; these reach it through
// Code_Seams() with targets of -3 or 0 and above only (TargetNotFound already cleared for the get).

bool Variable_GetFromTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* result);
bool Variable_SetOnTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* value);
bool Variable_GetSlotFromTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
bool Variable_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
const char* Target_GetObjectName(int32_t target);
