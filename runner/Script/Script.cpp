/*
 * Holds the program's scripts in one indexed table and runs them by index. Loading fills the slots
 * from the game data, and Script_Prepare must follow, since it binds each script to its compiled
 * function or code unit and then runs the global initialisation code. Script_Execute picks the
 * route by what is bound: a code unit goes to the VM, otherwise the compiled function is called
 * directly. Arguments travel through a shared state that is saved and restored around each run, so
 * scripts can call scripts. Whatever replaces or frees code units also advances a counter that
 * callers compare with their cached lookups.
 */
#include "runner/Script/Script.h"

#include <cstdio>
#include <cstring>

#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/CompiledCode.h"
#include "runner/Code/CountedArray.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/Error.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/RValue.h"
#include "runner/Code/SourceStream.h"
#include "runner/Code/VM.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

ScriptTable g_ScriptTable{nullptr, 0};
// Starts at 1, so a call site whose remembered value is 0 finds it stale and looks the script up.
uint32_t g_ScriptBindings = 1;

namespace {

// References into g_ScriptTable, not separate variables: a change here is what the inline
// Script_Data in the header sees at once.
CScript**& g_Scripts = g_ScriptTable.items;
// Parallel to g_Scripts, slot for slot, and owned here. An entry is null for an empty slot and for
// a script whose record has no name.
char** g_Names = nullptr;
int32_t& g_Count = g_ScriptTable.count;
int32_t g_Capacity = 0;
int32_t* g_GlobalInit = nullptr;
int32_t g_GlobalInitCount = 0;
ScriptArgumentState g_OwnArguments{nullptr, 0};

bool No() { return false; }
bool LetGo() { return true; }
// LetGo answers true so that the waiting loop in Script_Prepare ends on its first turn when only
// holdForDebugger has been replaced.
constexpr ScriptSeams kDefaultSeams{No, No, LetGo};
ScriptSeams g_Seams = kDefaultSeams;

constexpr const char* kUndefinedName = "<undefined>";
constexpr int kStackArguments = 16;
constexpr size_t kLastErrorLimit = 1023;

// Takes precedence over a code chunk: wherever both are tested, a linked compiled build is asked
// first.
bool CompiledMode() { return CompiledCode_IsLinked(); }

bool CodeChunkPresent() { return g_GameFile.hasCode; }

// The text must not be null. Copies length + 1 bytes to include the terminator; the result is null
// when the allocation fails, otherwise the caller frees it with MemFree.
char* CopyText(const char* text) {
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

void SetError(const char** error, const char* text) {
  if (error != nullptr) *error = text;
}

void FreeGlobalInit() {
  if (g_GlobalInit != nullptr) MemFree(g_GlobalInit);
  g_GlobalInit = nullptr;
  g_GlobalInitCount = 0;
}

// Null while there is no global object; Script_Prepare then passes null as both self and other.
CInstance* GlobalInstance() {
  TBObjectBase* global = Variable_Global_Instance();
  return global != nullptr ? Variable_ObjectInstance(global) : nullptr;
}

}  // namespace

ScriptArgumentState* g_ScriptArguments = &g_OwnArguments;

// ---- CScript ----------------------------------------------------------------------------

CScript::CScript(const char* scriptName) : name(scriptName) {}

CScript::~CScript() { Release(); }

// Also reached from the destructor, so deleting a script advances the bindings counter too. The
// pointers are nulled because LoadFromChunk goes on using the object afterwards.
void CScript::Release() {
  ++g_ScriptBindings;
  if (sourceStream != nullptr) SourceStream_Free(sourceStream);
  sourceStream = nullptr;
  delete codeUnit;
  codeUnit = nullptr;
  if (source != nullptr) MemFree(source);
  source = nullptr;
  code = 0;
}

// All reads and checks come before the first member is changed, so a failed load leaves the script
// as it was. The record's second word has two meanings: a code index when code is compiled or a
// code chunk exists, otherwise the file offset of the source text. A name offset of 0 is valid and
// gives a null name.
bool CScript::LoadFromChunk(DataView& view, uint64_t recordOffset) {
  const uint32_t nameOffset = view.U32(recordOffset);
  const uint32_t second = view.U32(recordOffset + 4);
  if (view.Failed()) return false;
  const char* recordName = nullptr;
  if (nameOffset != 0) {
    recordName = view.Text(nameOffset);
    if (recordName == nullptr) return false;
  }
  const char* text = nullptr;
  const bool byIndex = CompiledMode() || CodeChunkPresent();
  if (!byIndex) {
    text = view.Text(second);
    if (text == nullptr) return false;
  }
  name = recordName;
  Release();
  if (byIndex) {
    code = static_cast<int32_t>(second);
  } else {
    source = CopyText(text);
  }
  return true;
}

// A script that has only source text matches neither mode and yields false, which ends
// Script_Prepare.
bool CScript::Bind() {
  if (CompiledMode()) {
    // An index past the table or a name the executable has no function for cannot be run.
    compiled = CompiledCode_Entry(code);
    return compiled != nullptr && compiled->kind == COMPILED_SCRIPT && compiled->script != nullptr;
  }
  if (CodeChunkPresent()) {
    // Binding again replaces the unit, so a pointer obtained earlier from CScript_GetCode dies
    // here; the counter tells call sites to drop theirs.
    ++g_ScriptBindings;
    delete codeUnit;
    codeUnit = new CCode(code, 0);
    return true;
  }
  return false;
}

void CScript_Delete(CScript* script) { delete script; }


// The empty text is allocated as well, so the caller frees the result the same way in every case.
char* CScript_GetText(CScript* script) {
  if (script != nullptr && script->source != nullptr && !CompiledMode() && !CodeChunkPresent()) {
    return CopyText(script->source);
  }
  return CopyText("");
}

// ---- the table --------------------------------------------------------------------------

bool Script_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd,
                 const char** error) {
  Script_DeleteAll();
  SetError(error, nullptr);
  DataView view(image, imageEnd);
  uint64_t base = 0;
  // Turns the payload pointer into an offset from the image start, because the record offsets in
  // the table count from there as well.
  if (!view.OffsetOf(payload, &base) || !view.Contains(base, size) || size < 4) {
    SetError(error, "SCPT chunk lies outside the game data");
    return false;
  }
  const uint32_t n = view.U32(base);
  // Computed in 64 bits so that a huge count cannot wrap. The count word and n offsets must fit: n
  // = 3 needs (3 + 1) * 4 = 16 bytes.
  if ((static_cast<uint64_t>(n) + 1) * 4 > size) {
    SetError(error, "SCPT chunk too small for its script count");
    return false;
  }
  if (n > 0) {
    // Cleared memory matters: Script_DeleteAll may run over a half-filled table and skips the null
    // slots.
    g_Scripts = static_cast<CScript**>(MemAllocClear(static_cast<size_t>(n) * sizeof(CScript*)));
    g_Names = static_cast<char**>(MemAllocClear(static_cast<size_t>(n) * sizeof(char*)));
    if (g_Scripts == nullptr || g_Names == nullptr) {
      Script_DeleteAll();
      SetError(error, "SCPT chunk: out of memory");
      return false;
    }
  }
  // Set before the loop so that Script_DeleteAll, on a later error, frees the scripts already
  // stored. The one being loaded is not in the table yet and is deleted separately.
  g_Count = g_Capacity = static_cast<int32_t>(n);
  ++g_ScriptBindings;
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < n; ++i) {
    // Entry i lies after the count word, so i = 2 is read at base + 12. A 0 leaves the slot empty
    // without shifting the indices of later scripts.
    const uint32_t record = view.U32(base + 4 + 4ull * i);
    if (record == 0) continue;
    auto* script = new CScript("");
    if (!script->LoadFromChunk(view, record)) {
      delete script;
      Script_DeleteAll();
      SetError(error, "SCPT chunk: script record or text outside the game data");
      return false;
    }
    // Scripts may share a name or a source text; their copies are bounded all the same.
    if (!GameFile_SpendOnName("SCPT", script->name, &names) ||
        !GameFile_SpendOnName("SCPT", script->source, &names)) {
      delete script;
      Script_DeleteAll();
      SetError(error, "SCPT chunk: names add up to more text than the file holds");
      return false;
    }
    if (g_Names[i] != nullptr) MemFree(g_Names[i]);
    g_Names[i] = script->name != nullptr ? CopyText(script->name) : nullptr;
    g_Scripts[i] = script;
  }
  return true;
}

// The previous list is dropped first, so it is gone even when this load fails. A count of 0 is a
// success with an empty list.
bool Script_LoadGlobalInit(const uint8_t* payload, size_t size, const char** error) {
  SetError(error, nullptr);
  FreeGlobalInit();
  if (payload == nullptr || size < 4) {
    SetError(error, "GLOB chunk too small");
    return false;
  }
  DataView view(payload, payload + size);
  const uint32_t count = view.U32(0);
  if ((static_cast<uint64_t>(count) + 1) * 4 > size) {
    SetError(error, "GLOB chunk too small for its code count");
    return false;
  }
  if (count == 0) return true;
  g_GlobalInit = static_cast<int32_t*>(MemAlloc(static_cast<size_t>(count) * sizeof(int32_t)));
  if (g_GlobalInit == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) g_GlobalInit[i] = view.I32(4 + 4ull * i);
  g_GlobalInitCount = static_cast<int32_t>(count);
  return true;
}

// Copies the indices, so the caller keeps its array. Null or a count of 0 or less just clears the
// list.
void Script_SetGlobalInit(const int32_t* codeIndices, int32_t count) {
  FreeGlobalInit();
  if (codeIndices == nullptr || count <= 0) return;
  g_GlobalInit = static_cast<int32_t*>(MemAlloc(static_cast<size_t>(count) * sizeof(int32_t)));
  if (g_GlobalInit == nullptr) return;
  std::memcpy(g_GlobalInit, codeIndices, static_cast<size_t>(count) * sizeof(int32_t));
  g_GlobalInitCount = count;
}

int32_t Script_GlobalInitCount() { return g_GlobalInitCount; }

// Leaves the global initialisation list alone, so Script_Load, which starts here, does not lose
// one loaded earlier; Script_Free drops both.
void Script_DeleteAll() {
  for (int32_t i = 0; i < g_Count; ++i) {
    if (g_Scripts != nullptr && g_Scripts[i] != nullptr) CScript_Delete(g_Scripts[i]);
    if (g_Names != nullptr && g_Names[i] != nullptr) MemFree(g_Names[i]);
  }
  if (g_Scripts != nullptr) MemFree(g_Scripts);
  if (g_Names != nullptr) MemFree(g_Names);
  g_Scripts = nullptr;
  g_Names = nullptr;
  g_Count = 0;
  g_Capacity = 0;
  ++g_ScriptBindings;
}

void Script_Free() {
  Script_DeleteAll();
  FreeGlobalInit();
}

bool Script_Exists(int32_t index) { return Script_Data(index) != nullptr; }

// A script without a name also gives the placeholder, although Script_Exists is true for it.
const char* Script_GetName(int32_t index) {
  if (index < 0 || index >= g_Count || g_Scripts[index] == nullptr || g_Names[index] == nullptr) {
    return kUndefinedName;
  }
  return g_Names[index];
}

int32_t Script_GetCount() { return g_Count; }

// Searches downwards, so with duplicates in slots 2 and 7 the result is 7.
int32_t Script_Find(const char* name) {
  if (name == nullptr) return -1;
  for (int32_t i = g_Count - 1; i >= 0; --i) {
    if (g_Scripts[i] != nullptr && g_Names[i] != nullptr && std::strcmp(g_Names[i], name) == 0) return i;
  }
  return -1;
}

// Nested functions share the bytecode block of the unit that contains them. Comparing the block's
// address finds the script that is not nested and owns it; for an ordinary script that is normally
// the script itself. An unknown name gives -1, which Script_Data turns into null.
CScript* Script_FindCodeOwner(const char* name) {
  CScript* script = Script_Data(Script_Find(name));
  if (script == nullptr || script->codeUnit == nullptr || script->codeUnit->codeBytes == nullptr) return nullptr;
  const uint8_t* bytes = script->codeUnit->codeBytes;
  for (int32_t i = g_Count - 1; i >= 0; --i) {
    CScript* candidate = g_Scripts[i];
    if (candidate == nullptr || candidate->codeUnit == nullptr) continue;
    if (candidate->codeUnit->nestedFunction != 0) continue;
    if (candidate->codeUnit->codeBytes == bytes) return candidate;
  }
  return nullptr;
}

// Every script is bound before any code runs, since initialisation code may call any of them. The
// first script that fails to bind is reported and ends the preparation.
bool Script_Prepare() {
  for (int32_t i = 0; i < g_Count; ++i) {
    CScript* script = g_Scripts[i];
    if (script == nullptr || script->Bind()) continue;
    const char* last = Error_GetLast();
    const char* name = script->name != nullptr ? script->name : "";
    // The 64 spare bytes cover the fixed wording, the line break and the terminator, 31 in all.
    const size_t size = std::strlen(name) + std::strlen(last) + 64;
    char* message = static_cast<char*>(MemAlloc(size));
    if (message != nullptr) {
      std::snprintf(message, size, "COMPILATION ERROR in Script: %s\n%s", name, last);
      Error_Show(message, true);
      MemFree(message);
    }
    return false;
  }

  CInstance* global = GlobalInstance();
  for (int32_t i = 0; i < g_GlobalInitCount; ++i) {
    // The unit lives only for this one run. The result starts as undefined so that RValue_Free has
    // a valid value even if the code returns nothing.
    CCode unit(g_GlobalInit[i], 0);
    RValue result;
    result.v64 = 0;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
    Code_ExecuteWithReport(&unit, global, global, &result);
    RValue_Free(&result);
  }

  if (g_Seams.objectReferenceMode()) {
    if (g_Seams.holdForDebugger()) {
      // Spins without a pause of its own; the work happens inside tickDebugger, which must
      // eventually return true.
      while (!g_Seams.tickDebugger()) {
      }
    }
    for (int32_t i = 0; i < g_Count; ++i) {
      CScript* script = g_Scripts[i];
      // Only units that say they are not nested functions run here; a compiled script carries no
      // such mark, so it is not run at start.
      if (script == nullptr || script->codeUnit == nullptr || script->codeUnit->nestedFunction != 0) continue;
      RValue result;
      result.v64 = 0;
      result.flags = 0;
      result.kind = VALUE_UNDEFINED;
      Script_Execute(i, global, global, 0, &result, nullptr);
      RValue_Free(&result);
    }
  }
  return true;
}

// False means an empty or invalid index, or a VM failure. After a run, the argument values in the
// caller's row have been set to undefined.
bool Script_Execute(int32_t index, CInstance* self, CInstance* other, int32_t argc, RValue* result,
                    ArrayRow* arguments) {
  CScript* script = Script_Data(index);
  if (script == nullptr) return false;
  CCode* unit = script->codeUnit;
  // A unit without bytecode counts as a successful run; result and arguments stay untouched.
  if (unit != nullptr && !unit->HasBytecode()) return true;

  // Copied by value because a nested call overwrites the shared state; writing it back at the end
  // gives the calling script its own arguments again.
  const ScriptArgumentState saved = *g_ScriptArguments;
  RValue* items = arguments != nullptr ? arguments->items : nullptr;
  // Never hand out more values than the row holds.
  if (argc < 0 || items == nullptr) argc = 0;
  // With argc 5 and a row of length 3, the script sees 3. A negative argc or a missing row has
  // already become 0.
  if (arguments != nullptr && argc > arguments->length) argc = arguments->length;
  g_ScriptArguments->items = items;
  g_ScriptArguments->count = argc;

  bool ok = true;
  if (unit == nullptr) {
    const CompiledFunctionEntry* entry = script->compiled;
    if (entry != nullptr && entry->kind == COMPILED_SCRIPT && entry->script != nullptr) {
      // Compiled functions take an array of pointers, which point into the caller's row itself. Up
      // to 16 fit on the stack; a 17th moves the array to the heap.
      RValue* local[kStackArguments];
      RValue** pointers = local;
      if (argc > kStackArguments) {
        pointers = static_cast<RValue**>(MemAlloc(static_cast<size_t>(argc) * sizeof(RValue*)));
      }
      if (pointers != nullptr) {
        for (int32_t i = 0; i < argc; ++i) pointers[i] = &items[i];
        entry->script(self, other, result, argc, pointers);
        if (pointers != local) MemFree(pointers);
      }
    }
  } else {
    ok = VM_RunScriptCode(unit, self, other, result, self != nullptr);
    if (!ok) {
      char text[kLastErrorLimit + 1];
      // Puts this script's name before the existing error, so nested failures read from the
      // outermost script inwards. Text past 1023 characters is cut from the end.
      std::snprintf(text, sizeof text, "In script %s:\n%s", script->name != nullptr ? script->name : "",
                    Error_GetLast());
      int32_t length = 0;
      char* copy = String_DuplicateWithLength(text, &length);
      CountedString* record = CountedString_Create(copy, length);
      Error_SetLastString(record);
      CountedString_Release(record);
    }
  }

  for (int32_t i = 0; i < argc; ++i) RValue_SetUndefined(&items[i]);
  *g_ScriptArguments = saved;
  return ok;
}

// The storage is borrowed and must outlive its use; null returns to the built-in state. Current
// values are not carried over, so switch only while no script runs.
void Script_SetArgumentStateStorage(ScriptArgumentState* storage) {
  g_ScriptArguments = storage != nullptr ? storage : &g_OwnArguments;
}

// Returns the live table, so single entries can be replaced. Script_Prepare calls them without a
// null check, so an entry must always hold a function.
ScriptSeams& Script_Seams() { return g_Seams; }

void Script_ResetSeams() { g_Seams = kDefaultSeams; }
