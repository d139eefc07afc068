/*
 * Creates the program's code units, keeps them in a table and a linked list, and runs them.
 * Code_AddCode builds a unit from its compiled entry when compiled code is linked, and otherwise
 * from a description carrying bytecode. Code_Execute picks the way to run by the unit's kind, and
 * Code_ExecuteEvent takes a shorter path for compiled event functions. ScriptExecuteByIndex uses
 * neither table nor list but calls the script's own compiled entry.
 */
#include "runner/Code/CCode.h"

#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/VM.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Script/Script.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

// Linked through the units themselves, newest first: the constructor pushes a unit and the
// destructor takes it out.
CCode* g_ListHead = nullptr;
int32_t g_ListCount = 0;
// Owns its units. Entries may be null, and only those below the count are initialised, so readers
// must test against the count and not the capacity.
CCode** g_Table = nullptr;
int32_t g_TableCount = 0;
int32_t g_TableCapacity = 0;

constexpr int32_t kProfilerCategoryCode = 1;

bool CodeChunkPresent() { return g_GameFile.hasCode; }

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void FreeBuffer(VMBuffer*& buffer) {
  if (buffer != nullptr) VMBuffer_Free(buffer);
  buffer = nullptr;
}

}  // namespace

CCode::CCode(int32_t codeIndex, int32_t flag) : index(codeIndex) {
  kind = flag == 1 ? CCODE_KIND_CODE_ALT : CCODE_KIND_CODE;
  // The two sources exclude each other: with compiled code linked, the bytecode fields keep their
  // defaults even when no entry is found.
  if (CompiledCode_IsLinked()) {
    compiled = CompiledCode_Entry(codeIndex);
    name = compiled != nullptr ? compiled->name : nullptr;
  } else {
    CodeUnitData data;
    // When the description fails, the unit keeps its default fields but is still listed below.
    if (codeIndex >= 0 && Code_Seams().describe(codeIndex, &data)) {
      name = data.name;
      codeBytes = data.bytecode;
      codeLength = data.bytecode != nullptr ? data.length : 0;
      if (data.sourceText != nullptr) text = textCopy = data.sourceText;
      entryOffset = data.entryOffset;
      localCount = data.localCount;
      argCount = data.argCount;
      flags = data.flags;
      nestedFunction = data.nestedFunction;
    }
  }
  // Units with a negative index stay off the list; the destructor makes the same test before
  // searching for itself.
  if (codeIndex >= 0) {
    next = g_ListHead;
    g_ListHead = this;
    ++g_ListCount;
  }
}

CCode::~CCode() {
  if (detach == 0 && index >= 0) {
    // Walking the links rather than the units lets the head and a middle unit be removed by the
    // same assignment.
    for (CCode** link = &g_ListHead; *link != nullptr; link = &(*link)->next) {
      if (*link == this) {
        *link = next;
        --g_ListCount;
        break;
      }
    }
  }
  FreeBuffer(bytecode);
  FreeBuffer(lineTable);
  RValue_Free(&value);
}

CCode* Code_ListHead() { return g_ListHead; }
int32_t Code_ListCount() { return g_ListCount; }

int32_t Code_AddCode(int32_t index, int32_t flag) {
  if (g_TableCount == g_TableCapacity) {
    // The first size comes from the reported code count, later ones grow by half: 10 gives (30 +
    // 1) / 2 = 15. The next line ensures room for at least one more when that count is 0.
    int32_t grown = g_TableCapacity == 0 ? Code_Seams().codeCount() : (g_TableCapacity * 3 + 1) / 2;
    if (grown <= g_TableCount) grown = g_TableCount + 1;
    auto* table = static_cast<CCode**>(MemRealloc(g_Table, static_cast<size_t>(grown) * sizeof(CCode*)));
    if (table == nullptr) return -1;
    g_Table = table;
    g_TableCapacity = grown;
  }
  CCode* unit = nullptr;
  if ((CompiledCode_IsLinked() || CodeChunkPresent()) && index != -1) unit = new CCode(index, flag);
  // A null unit still takes a position, so each successful call advances the table by exactly one.
  g_Table[g_TableCount] = unit;
  return g_TableCount++;
}

CCode* Code_GetByIndex(int32_t index) {
  if (index < 0 || index >= g_TableCount) return nullptr;
  return g_Table[index];
}

int32_t Code_TableCount() { return g_TableCount; }

void Code_Main_Free() {
  // Each deleted unit also unlinks itself from the list, so the list must still be intact here.
  // Clearing the three table variables afterwards lets Code_AddCode start again from nothing.
  for (int32_t i = 0; i < g_TableCount; ++i) delete g_Table[i];
  if (g_Table != nullptr) MemFree(g_Table);
  g_Table = nullptr;
  g_TableCount = 0;
  g_TableCapacity = 0;
}

// The answer is true on every path, so it does not tell whether anything ran. Compiled code leaves
// the caller's result untouched; only bytecode is handed it and only a value unit assigns it here,
// so the caller must initialise it.
bool Code_Execute(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t /*argc*/) {
  const CodeSeams& seams = Code_Seams();
  // "-oldexec": every code unit reports success without running.
  if (!g_CommandLine.codeExecutionOn) return true;
  if (!Code_GameRunning()) return true;
  // Reset after the two early returns, so a call skipped by them leaves an earlier pending error
  // in place.
  g_ErrorState.pending = false;
  if (unit == nullptr) return true;
  switch (unit->kind) {
    case CCODE_KIND_CODE:
    case CCODE_KIND_CODE_ALT:
      // A compiled entry takes precedence: if its function is null, nothing runs and the bytecode
      // branch is not tried.
      if (unit->compiled != nullptr) {
        const CompiledFunctionEntry* entry = unit->compiled;
        if (entry->kind == COMPILED_EVENT && entry->event != nullptr) {
          entry->event(self, other);
        } else if (entry->kind == COMPILED_SCRIPT && entry->script != nullptr) {
          // A script unit run as an event still gets its full calling convention.
          RValue scratch;
          scratch.v64 = 0;
          scratch.flags = 0;
          scratch.kind = VALUE_UNDEFINED;
          entry->script(self, other, &scratch, 0, nullptr);
          // The script's return value is dropped, but it may hold a reference and has to be
          // released.
          RValue_Free(&scratch);
        }
      } else if (unit->HasBytecode()) {
        if (g_ProfilerActive) seams.profilerEnter(kProfilerCategoryCode, unit->index);
        VM_ExecCode(unit, self, other, result);
        if (g_ProfilerActive) seams.profilerLeave();
      }
      break;
    case CCODE_KIND_VALUE:
      // Nothing is executed for this kind: the unit's stored value is the result.
      if (result != nullptr) RValue_Assign(result, &unit->value);
      break;
    default:
      break;
  }
  return true;
}

bool Code_ExecuteWithReport(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t argc) {
  return Code_Execute(unit, self, other, result, argc);
}

bool Code_ExecuteForValue(CCode* unit, CInstance* self, CInstance* other, RValue* result, int32_t argc) {
  return Code_Execute(unit, self, other, result, argc);
}

// Null means the unit has no direct call, and Code_ExecuteEvent then goes through Code_Execute.
CompiledEventFunction Code_EventFunction(const CCode* unit) {
  // Under "-oldexec" no unit gets the direct call: Code_Execute skips them all.
  if (!g_CommandLine.codeExecutionOn) return nullptr;
  if (unit == nullptr || (unit->kind != CCODE_KIND_CODE && unit->kind != CCODE_KIND_CODE_ALT)) return nullptr;
  const CompiledFunctionEntry* entry = unit->compiled;
  return entry != nullptr && entry->kind == COMPILED_EVENT ? entry->event : nullptr;
}

void Code_ExecuteEvent(CCode* unit, CInstance* self, CInstance* other) {
  // Most events are compiled event functions: they skip the result and the general switch.
  if (CompiledEventFunction function = Code_EventFunction(unit)) {
    Code_RunEventFunction(function, self, other);
    return;
  }
  // Bytecode and value units may write a result even for an event, so they get an undefined one
  // that is released afterwards.
  RValue scratch;
  scratch.v64 = 0;
  scratch.flags = 0;
  scratch.kind = VALUE_UNDEFINED;
  Code_ExecuteWithReport(unit, self, other, &scratch, 1);
  RValue_Free(&scratch);
}

RValue* ScriptExecuteByIndex(CInstance* self, CInstance* other, RValue* result, int32_t argc, int32_t index,
                             RValue** args) {
  CScript* script = Script_Data(index);
  // Set to the number 0 before any test, so an unknown script, one without code or one without a
  // compiled script function all answer 0. The old contents are overwritten without being
  // released, so the caller must pass a result that owns nothing.
  result->v64 = 0;
  result->flags = 0;
  result->kind = VALUE_REAL;
  if (script == nullptr || script->code < 0) return result;
  const CompiledFunctionEntry* entry = script->compiled;
  if (entry != nullptr && entry->kind == COMPILED_SCRIPT && entry->script != nullptr) {
    entry->script(self, other, result, argc, args);
  }
  return result;
}

