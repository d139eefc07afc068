#pragma once
// The table of built-in functions, name resolution for compiled code, and the call bridges.
#include <cstdint>

struct RValue;
struct CInstance;

// A built-in: (result, self, other, argument count, contiguous arguments). The result arrives
// undefined; the arguments belong to the caller and are never released by the routine.
using BuiltinRoutine = void (*)(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args);

constexpr int kBuiltinNameSize = 64;
constexpr int kBuiltinGrowth = 500;
constexpr int kScriptFunctionBase = 100000;
constexpr int kScriptExecuteBytecodeIndex = 499999;
constexpr int kExtensionFunctionBase = 500000;

struct BuiltinFunctionEntry {
  char name[kBuiltinNameSize];  // at most 63 bytes of text
  BuiltinRoutine function;
  int32_t argCount;  // -1 for any number
  int32_t reserved;  // always -1
};

void RegisterBuiltinFunction(const char* name, BuiltinRoutine function, int argCount);

// The one form of a built-in's definition: KW_BUILTIN(F_abs) { ... }.
#define KW_BUILTIN(name)                                                                              \
  void name([[maybe_unused]] RValue* result, [[maybe_unused]] CInstance* self,                        \
            [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

// Fixed-count built-ins called with too few arguments do nothing rather than read past them.
#define KW_NEED_ARGS(n) \
  if (argc < (n)) return

// One row of a family's table: its name, routine and argument count (-1 for any number).
struct BuiltinRow {
  const char* name;
  BuiltinRoutine function;
  int argCount;
};
// Registers a family's rows in table order.
void RegisterBuiltinRows(const BuiltinRow* rows, int count);
template <int N>
void RegisterBuiltinRows(const BuiltinRow (&rows)[N]) {
  RegisterBuiltinRows(rows, N);
}
// A built-in row, 100000 + script, 499999 (script_execute without compiled code) or 500000 + extension.
bool Code_Function_Find(const char* name, int* index);
// Leaves the outputs alone for an index outside the table. Any output may be null.
void Code_Function_GetEntry(int index, BuiltinFunctionEntry** row, BuiltinRoutine* function, int* argCount);
// Swaps the routine of the first row with this name; no row, no change.
void Code_Function_Replace(const char* name, BuiltinRoutine function);
void Code_Function_Free();
int Code_Function_Count();
int Code_Function_Capacity();

// The row of the built-in that is running (null outside built-in calls); argument messages name it.
BuiltinFunctionEntry* Code_Function_Current();
// Makes `row` the running built-in (null: none) and returns the one it replaces.
BuiltinFunctionEntry* Code_Function_SetCurrent(BuiltinFunctionEntry* row);
// Calls by table index; `args` is an array of pointers. Returns `result`.
RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args);
// Calls extension function index - 500000 with copied arguments. Returns `result`.
RValue* Extension_CallByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args);
// Calls extension function n (0-based) by its kind on the `argc` contiguous values at `args`, which
// stay the caller's: a library function (kind 0) or extension code (kind 2); other kinds do nothing.
void Extension_CallByKind(int n, int argc, RValue* args, RValue* result);
