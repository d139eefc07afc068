#include "runner/Code/Function.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Script/Script.h"

namespace {

BuiltinFunctionEntry* g_Table = nullptr;
int g_Count = 0;
int g_Capacity = 0;
BuiltinFunctionEntry* g_Current = nullptr;

constexpr int kStackArgs = 16;

// The row of each stored name, the first registration of a name winning as a walk of the table
// would: binding a game's compiled code looks up thousands of names.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
std::unordered_map<std::string, int, NameHash, std::equal_to<>> g_Rows;

int FindRowIndex(const char* name) {
  const auto it = g_Rows.find(std::string_view(name));
  return it != g_Rows.end() ? it->second : -1;
}

BuiltinFunctionEntry* FindRow(const char* name) {
  const int index = FindRowIndex(name);
  return index >= 0 ? &g_Table[index] : nullptr;
}

}  // namespace

void RegisterBuiltinFunction(const char* name, BuiltinRoutine function, int argCount) {
  if (g_Count == g_Capacity) {
    int grown = g_Capacity + kBuiltinGrowth;
    auto* table = static_cast<BuiltinFunctionEntry*>(
        MemRealloc(g_Table, static_cast<size_t>(grown) * sizeof(BuiltinFunctionEntry)));
    if (table == nullptr) return;
    g_Table = table;
    g_Capacity = grown;
  }
  BuiltinFunctionEntry& row = g_Table[g_Count];
  std::memset(row.name, 0, sizeof row.name);
  if (name != nullptr) std::strncpy(row.name, name, kBuiltinNameSize - 1);
  row.function = function;
  row.argCount = argCount;
  row.reserved = -1;
  g_Rows.emplace(row.name, g_Count);
  ++g_Count;
}

void RegisterBuiltinRows(const BuiltinRow* rows, int count) {
  for (int i = 0; i < count; ++i) RegisterBuiltinFunction(rows[i].name, rows[i].function, rows[i].argCount);
}

bool Code_Function_Find(const char* name, int* index) {
  *index = -1;
  if (name == nullptr || name[0] == '\0') return false;
  const int script = Script_Find(name);
  if (script >= 0) {
    *index = kScriptFunctionBase + script;
    return true;
  }
  const int extension = Code_Seams().extensionFind(name);
  if (extension >= 0) {
    *index = kExtensionFunctionBase + extension;
    return true;
  }
  if (!CompiledCode_IsLinked() && std::strcmp(name, "script_execute") == 0) {
    *index = kScriptExecuteBytecodeIndex;
    return true;
  }
  *index = FindRowIndex(name);
  return *index >= 0;
}

void Code_Function_GetEntry(int index, BuiltinFunctionEntry** row, BuiltinRoutine* function, int* argCount) {
  if (index < 0 || index >= g_Count) return;
  if (row != nullptr) *row = &g_Table[index];
  if (function != nullptr) *function = g_Table[index].function;
  if (argCount != nullptr) *argCount = g_Table[index].argCount;
}

void Code_Function_Replace(const char* name, BuiltinRoutine function) {
  if (name == nullptr) return;
  BuiltinFunctionEntry* row = FindRow(name);
  if (row != nullptr) row->function = function;
}

void Code_Function_Free() {
  if (g_Table != nullptr) MemFree(g_Table);
  g_Table = nullptr;
  g_Rows.clear();
  g_Count = 0;
  g_Capacity = 0;
  g_Current = nullptr;
}

int Code_Function_Count() { return g_Count; }
int Code_Function_Capacity() { return g_Capacity; }
BuiltinFunctionEntry* Code_Function_Current() { return g_Current; }

BuiltinFunctionEntry* Code_Function_SetCurrent(BuiltinFunctionEntry* row) {
  BuiltinFunctionEntry* previous = g_Current;
  g_Current = row;
  return previous;
}

namespace {

// Bit copies: the callee borrows the caller's values and takes no references. Field by field:
// callers have just stored the fields one by one, and one 16-byte load over several smaller
// stores waits for them to reach the cache.
inline void CopyArguments(RValue* copies, RValue* const* args, int argc) {
  for (int i = 0; i < argc; ++i) {
    copies[i].v64 = args[i]->v64;
    copies[i].flags = args[i]->flags;
    copies[i].kind = args[i]->kind;
  }
}

// A call with fewer arguments than the built-in declares: undefined fills the declared places
// above the given ones (within the stack copy), so a built-in that reads all it declares never
// reads what an earlier call left there. The count it is given stays the call's.
inline void PadArguments(RValue* copies, int argc, int declared) {
  if (declared > kStackArgs) declared = kStackArgs;
  for (int i = argc; i < declared; ++i) {
    copies[i].v64 = 0;
    copies[i].flags = 0;
    copies[i].kind = VALUE_UNDEFINED;
  }
}

inline void Invoke(BuiltinFunctionEntry* row, BuiltinRoutine function, CInstance* self, CInstance* other,
                   RValue* result, int argc, RValue* copies) {
  BuiltinFunctionEntry* saved = g_Current;
  g_Current = row;
  function(result, self, other, argc, copies);
  g_Current = saved;
}

// An ownerless array copied or read from a call's copy of an argument took that copy for its
// owner. The copies end with the call without a release: a value later standing at the same
// address would take the array for its own and write in place while others share it. Only an
// array the caller's value still holds is certain to be alive.
inline void DisownArguments(RValue* copies, RValue* const* args, int argc) {
  for (int i = 0; i < argc; ++i) {
    CountedArray* array = RValue_Kind(&copies[i]) == VALUE_ARRAY ? copies[i].pArray : nullptr;
    if (array != nullptr && RValue_Kind(args[i]) == VALUE_ARRAY && args[i]->pArray == array &&
        array->owner == &copies[i])
      array->owner = nullptr;
  }
}

// The calls the usual one leaves over: a result holding something to release, a negative count
// or more arguments than the stack copy holds. Kept apart so that nothing is called before the
// routine on the usual path and its arguments stay in their registers.
[[gnu::noinline]] RValue* CallGeneral(BuiltinFunctionEntry* row, BuiltinRoutine function, CInstance* self,
                                      CInstance* other, RValue* result, int argc, RValue** args) {
  if (argc < 0) argc = 0;
  RValue local[kStackArgs];
  RValue* copies = local;
  if (argc > kStackArgs) {
    copies = static_cast<RValue*>(MemAlloc(static_cast<size_t>(argc) * sizeof(RValue)));
    if (copies == nullptr) return result;
  }
  CopyArguments(copies, args, argc);
  if (copies == local) PadArguments(copies, argc, row->argCount);
  RValue_SetUndefined(result);
  Invoke(row, function, self, other, result, argc, copies);
  DisownArguments(copies, args, argc);
  if (copies != local) MemFree(copies);
  return result;
}

}  // namespace

RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args) {
  // Compiled code only uses indices resolved at load; anything else is never called.
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(g_Count)) return result;
  BuiltinFunctionEntry* row = &g_Table[index];
  const BuiltinRoutine function = row->function;
  if (function == nullptr) return result;
  if (static_cast<unsigned>(argc) > kStackArgs || RValue_KindIn(result->kind, RVALUE_SLOW_FREE_KINDS)) [[unlikely]]
    return CallGeneral(row, function, self, other, result, argc, args);
  RValue copies[kStackArgs];
  CopyArguments(copies, args, argc);
  if (row->argCount > argc) [[unlikely]] PadArguments(copies, argc, row->argCount);
  // Nothing to release: undefined at once.
  result->v64 = 0;
  result->flags = 0;
  result->kind = VALUE_UNDEFINED;
  Invoke(row, function, self, other, result, argc, copies);
  DisownArguments(copies, args, argc);
  return result;
}

RValue* Extension_CallByIndex(CInstance* /*self*/, CInstance* /*other*/, RValue* result, int argc, int index,
                              RValue** args) {
  if (argc < 0) argc = 0;
  RValue local[kStackArgs];
  RValue* copies = local;
  if (argc > kStackArgs) {
    copies = static_cast<RValue*>(MemAllocClear(static_cast<size_t>(argc) * sizeof(RValue)));
    if (copies == nullptr) return result;
  } else {
    std::memset(local, 0, sizeof local);
  }
  for (int i = 0; i < argc; ++i) RValue_CopyConstruct(&copies[i], args[i]);
  Extension_CallByKind(index - kExtensionFunctionBase, argc, copies, result);
  for (int i = 0; i < argc; ++i) RValue_SetUndefined(&copies[i]);
  if (copies != local) MemFree(copies);
  return result;
}

void Extension_CallByKind(int n, int argc, RValue* args, RValue* result) {
  const CodeSeams& seams = Code_Seams();
  const int kind = seams.extensionKind(n);
  if (kind == 0) {
    seams.dllCall(seams.extensionDefinition(n), argc, args, result);
  } else if (kind == 2) {
    seams.extensionCallFunction(n, argc, args, result);
  }
}
