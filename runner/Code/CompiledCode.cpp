/*
 * Ties compiled game functions to the code names of the data file and reports failed
 * cross-instance reads. Static initialisers fill a registry by name. At load, CompiledCode_Install
 * takes the link record, CompiledCode_BindTable copies matching registry entries into an indexed
 * table, and CompiledCode_BindNames resolves the link's variable and function records. Install
 * drops the current table and BindNames reads the link, so both kinds of binding have to follow
 * it.
 */
#include "runner/Code/CompiledCode.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/StackTrace.h"
#include "runner/Code/VM.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// entry.name points into this struct's own string. Map nodes stay put when the map rehashes, so
// pointers to entries hold until the registry is cleared.
struct RegisteredFunction {
  std::string name;
  CompiledFunctionEntry entry;
};

// Function-local so registrations from static initialisers of the game code find it built.
std::unordered_map<std::string, RegisteredFunction>& Registry() {
  static std::unordered_map<std::string, RegisteredFunction> registry;
  return registry;
}

const CompiledCodeLink* g_Link = nullptr;
// Constant-initialised: the game registers it from a static initialiser.
constinit CompiledCodeLinkSource g_LinkSource = nullptr;
CompiledFunctionEntry* g_Table = nullptr;  // owned unless it is the link's own table
bool g_TableOwned = false;
int g_TableCount = 0;

// Where the slot records of a variable list end; remembered per list because binding overwrites
// the -1 that marks the built-in records.
CompiledVariableRecord** g_SlotListSeen = nullptr;
int g_SlotRecordCount = 0;

void RegisterEntry(const char* name, CompiledFunctionKind kind, CompiledEventFunction event,
                   CompiledScriptFunction script) {
  // Empty names are refused, so the "" that CompiledCode_BindTable puts in place of a null name
  // never finds a function.
  if (name == nullptr || name[0] == '\0') return;
  RegisteredFunction& slot = Registry()[name];
  slot.name = name;
  slot.entry.kind = kind;
  if (kind == COMPILED_SCRIPT) {
    slot.entry.script = script;
  } else {
    slot.entry.event = event;
  }
  // Taken again after each assignment, because assigning the string may move its characters.
  slot.entry.name = slot.name.c_str();
}

void FreeOwnedTable() {
  if (g_TableOwned && g_Table != nullptr) MemFree(g_Table);
  g_Table = nullptr;
  g_TableOwned = false;
  g_TableCount = 0;
}

// Counts up to the entry with a null name, which a link's own table must end with.
int CountTable(const CompiledFunctionEntry* table) {
  int n = 0;
  while (table[n].name != nullptr) ++n;
  return n;
}

}  // namespace

void CompiledCode_Register(const char* name, CompiledEventFunction function) {
  RegisterEntry(name, COMPILED_EVENT, function, nullptr);
}

void CompiledCode_Register(const char* name, CompiledScriptFunction function) {
  RegisterEntry(name, COMPILED_SCRIPT, nullptr, function);
}

const CompiledFunctionEntry* CompiledCode_Find(const char* name) {
  if (name == nullptr) return nullptr;
  auto& registry = Registry();
  auto it = registry.find(name);
  return it != registry.end() ? &it->second.entry : nullptr;
}

int CompiledCode_RegisteredCount() { return static_cast<int>(Registry().size()); }

void CompiledCode_ClearRegistry() { Registry().clear(); }

void CompiledCode_RegisterLinkSource(CompiledCodeLinkSource source) { g_LinkSource = source; }

CompiledCodeLinkSource CompiledCode_RegisteredLinkSource() { return g_LinkSource; }

void CompiledCode_Install(const CompiledCodeLink* link) {
  FreeOwnedTable();
  g_Link = link;
  StackTrace_SetHeadAddress(link != nullptr ? link->stackHead : nullptr);
  // When the link brings no table, CompiledCode_Entry returns null for every index until
  // CompiledCode_BindTable has run.
  if (link != nullptr && link->functionTable != nullptr) {
    g_Table = link->functionTable;
    g_TableCount = CountTable(link->functionTable);
  }
}

const CompiledCodeLink* CompiledCode_GetLink() { return g_Link; }

bool CompiledCode_IsLinked() { return g_Link != nullptr; }

int CompiledCode_BindTable(const char* const* codeNames, int count) {
  FreeOwnedTable();
  if (count < 0 || (count > 0 && codeNames == nullptr)) count = 0;
  // The one spare entry keeps the request above zero bytes when count is 0.
  auto* table = static_cast<CompiledFunctionEntry*>(
      MemAllocClear(static_cast<size_t>(count + 1) * sizeof(CompiledFunctionEntry)));
  if (table == nullptr) return count;
  int unbound = 0;
  for (int i = 0; i < count; ++i) {
    const char* name = codeNames[i] != nullptr ? codeNames[i] : "";
    const CompiledFunctionEntry* found = CompiledCode_Find(name);
    if (found != nullptr) {
      // Copies the entry, so registering the name again later does not change this table. The
      // copied name pointer still leads into the registry.
      table[i] = *found;
      continue;
    }
    // A data file and an executable that drifted apart: the unit stays, but nothing runs for it.
    table[i].name = name;
    table[i].event = nullptr;
    table[i].kind = COMPILED_NONE;
    DebugConsole->Output("Compiled code not found for %s\n", name);
    ++unbound;
  }
  g_Table = table;
  g_TableOwned = true;
  g_TableCount = count;
  return unbound;
}

const CompiledFunctionEntry* CompiledCode_Entry(int index) {
  if (g_Table == nullptr || index < 0 || index >= g_TableCount) return nullptr;
  return &g_Table[index];
}

int CompiledCode_TableCount() { return g_TableCount; }

int CompiledCode_BindNames() {
  if (g_Link == nullptr) return 0;
  int unresolved = 0;
  if (CompiledVariableRecord** list = g_Link->variables; list != nullptr) {
    // For ids 0, 1, -1, -1 the count is 2. Binding then gives the last two built-in indexes, and a
    // fresh count on the next call could take them for slots.
    if (g_SlotListSeen != list) {
      g_SlotRecordCount = 0;
      while (list[g_SlotRecordCount] != nullptr && list[g_SlotRecordCount]->id >= 0) ++g_SlotRecordCount;
      g_SlotListSeen = list;
    }
    for (int i = 0; list[i] != nullptr; ++i) {
      CompiledVariableRecord* record = list[i];
      if (i < g_SlotRecordCount) {
        Code_Variable_Register(record->name, VARIABLE_SCOPE_SELF, record->id);
        Code_Variable_Register(record->name, VARIABLE_SCOPE_GLOBAL, record->id);
        continue;
      }
      record->id = record->name != nullptr ? BuiltinVariable_Find(record->name) : -1;
      if (record->id < 0) {
        DebugConsole->Output("Built-in variable not found: %s\n", record->name != nullptr ? record->name : "");
        ++unresolved;
      }
    }
  }
  if (BuiltinFunctionRecord** list = g_Link->functions; list != nullptr) {
    for (int i = 0; list[i] != nullptr; ++i) {
      BuiltinFunctionRecord* record = list[i];
      // Starts at -1 for each record, so no index carries over from the one before.
      int index = -1;
      if (!Code_Function_Find(record->name, &index)) {
        DebugConsole->Output("Built-in function not found: %s\n", record->name != nullptr ? record->name : "");
        ++unresolved;
      }
      record->index = index;
    }
  }
  return unresolved;
}

void CompiledCode_Free() {
  FreeOwnedTable();
  g_Link = nullptr;
  g_SlotListSeen = nullptr;
  g_SlotRecordCount = 0;
  StackTrace_SetHeadAddress(nullptr);
}

void CompiledScript_ResetResult(RValue* result) {
  // The release comes first, because the writes below destroy the payload and kind that tell what
  // is held. Clearing all 64 bits of v64 gives the real number 0.0.
  RValue_Free(result);
  result->v64 = 0;
  result->flags = 0;
  result->kind = VALUE_REAL;
}

bool Variable_GetFromTargetOrError(int32_t target, int32_t variable, int32_t arrayIndex, RValue* result) {
  // A bounds failure left by an earlier, unrelated read must not name this one.
  ArrayBoundsFailure.pending = false;
  if (Variable_GetFromTarget(target, variable, arrayIndex, result)) return true;
  if (ArrayBoundsFailure.pending) {
    Variable_ReportTargetBoundsFailure(target, variable, arrayIndex);
  } else if (TargetNotFound != 0) {
    const char* name = Code_Seams().objectName(target);
    VM_Error("Unable to find any instance for object index '%d' name '%s'", target,
             name != nullptr ? name : "<undefined>");
  } else {
    // Target -1 says nothing about which object was running, so the message shows the frame's
    // object when there is one: in a frame of object 7 it begins "Variable Get 7". The read itself
    // used -1.
    int32_t shown = target;
    int32_t object = 0;
    if (target == -1 && VM_RunningFrameSelfObject(&object)) {
      shown = object;
    }
    VM_Error("Variable Get %d (%d, %d)", shown, variable, arrayIndex);
  }
  return false;
}

// Reads the global ArrayBoundsFailure, so it must run before another read changes that record.
// With row 2, column 0, 2 rows, row length 5, target 3, variable 12 and arrayIndex 9 the text is
// "Variable Index [2,0] out of range [2,5] - 3.12(12,9)".
void Variable_ReportTargetBoundsFailure(int32_t target, int32_t variable, int32_t arrayIndex) {
  VM_Error("Variable Index [%d,%d] out of range [%d,%d] - %d.%d(%d,%d)", ArrayBoundsFailure.row,
           ArrayBoundsFailure.column, ArrayBoundsFailure.rowCount, ArrayBoundsFailure.rowLength, target, variable,
           variable, arrayIndex);
}
