#pragma once
// The compiled game's side of the runtime: the registry of compiled functions by name, the
// function table bound against the data file's code names, the link record with its variable and
// built-in function records, and cross-instance reads with their error reports.
#include <cstdint>

struct RValue;
struct CInstance;
struct CompiledStackFrame;

// Object events, room creation code and global scripts.
using CompiledEventFunction = void (*)(CInstance* self, CInstance* other);
// Scripts: the argument array holds pointers to the argument values; returns `result`.
using CompiledScriptFunction = RValue* (*)(CInstance* self, CInstance* other, RValue* result, int argc,
                                           RValue** args);

enum CompiledFunctionKind : int32_t {
  COMPILED_NONE = 0,  // a code name without a registered function
  COMPILED_EVENT = 1,
  COMPILED_SCRIPT = 2,
};

struct CompiledFunctionEntry {
  const char* name;
  union {
    CompiledEventFunction event;
    CompiledScriptFunction script;
  };
  CompiledFunctionKind kind;
};

// {name, id}: slot records carry their slot; built-in variable records carry -1 until bound.
struct CompiledVariableRecord {
  const char* name;
  int32_t id;
};
// {name, index}: index 0 until bound, then a built-in index, 100000 + script or 500000 + extension.
struct BuiltinFunctionRecord {
  const char* name;
  int32_t index;
};

struct CompiledCodeLink {
  const uint8_t* embeddedData;  // null: the game data file is read
  uint32_t embeddedSize;
  int32_t instanceSlotCount;
  int32_t globalSlotCount;
  int32_t functionCount;
  CompiledVariableRecord** variables;  // null-terminated; the slot records first, sorted by name
  BuiltinFunctionRecord** functions;   // null-terminated
  CompiledFunctionEntry* functionTable;  // null: built by CompiledCode_BindTable from the registry
  CompiledStackFrame** stackHead;      // null: the runner's own head
};

// ---- registry ---------------------------------------------------------------------------
// Registers (or replaces) the function of a code name. The name is copied.
void CompiledCode_Register(const char* name, CompiledEventFunction function);
void CompiledCode_Register(const char* name, CompiledScriptFunction function);
// The registered entry of a name, or null.
const CompiledFunctionEntry* CompiledCode_Find(const char* name);
int CompiledCode_RegisteredCount();
void CompiledCode_ClearRegistry();

// ---- link and function table ------------------------------------------------------------
// Where the compiled game's link record comes from: the game code registers its source while the
// executable starts; the loader asks it at each load unless a test has set its own.
using CompiledCodeLinkSource = const CompiledCodeLink* (*)();
void CompiledCode_RegisterLinkSource(CompiledCodeLinkSource source);
// The registered source, or null when the executable holds no compiled game.
CompiledCodeLinkSource CompiledCode_RegisteredLinkSource();
// Takes the compiled game's link record (RunnerLoadGame): keeps the stack-trace head it names and
// switches compiled-code mode on. Null switches it off again.
void CompiledCode_Install(const CompiledCodeLink* link);
const CompiledCodeLink* CompiledCode_GetLink();
bool CompiledCode_IsLinked();
// Builds the function table, entry i for code name i of the data file's code list, from the
// registry. The names must outlive the table (they point into the game data image). Each name
// without a registered function is reported on the debug console and gets an entry of kind
// COMPILED_NONE. Returns the number of unbound names.
int CompiledCode_BindTable(const char* const* codeNames, int count);
// Entry i of the table, or null outside it.
const CompiledFunctionEntry* CompiledCode_Entry(int index);
int CompiledCode_TableCount();
// Resolves the link's variable and built-in function records (end of chunk processing): slot
// records become instance and global variable names at their slots, built-in variable records get
// their built-in index, function records their function index. Unresolved names are reported on the
// debug console; returns how many there were.
int CompiledCode_BindNames();
// Frees the table and forgets the link (the registry stays: it belongs to the executable).
void CompiledCode_Free();

// ---- what compiled functions call -------------------------------------------------------
// Script entry: releases the result and makes it the number 0.
void CompiledScript_ResetResult(RValue* result);
// Reads a variable of another instance; on failure reports through VM_Error and returns false.
bool Variable_GetFromTargetOrError(int32_t target, int32_t variable, int32_t arrayIndex, RValue* result);
// The report of a cross-instance read whose element lay outside its array (ArrayBoundsFailure).
void Variable_ReportTargetBoundsFailure(int32_t target, int32_t variable, int32_t arrayIndex);
