#pragma once
// Runs arbitrary bytes as a code unit's bytecode in the interpreter, with an instance of the
// running world (FuzzWorld.h) as self and other: the code in a data file is outside input, so
// every instruction the bytes make must fault with a clear error or run, never reach outside the
// code, the stack or a value. The world is put back after each run. Two targets run it: over a
// game without the object model (fuzz_vm) and over one with it (fuzz_vm_objects), which also
// runs the collection of a game step after every run.
//
// Code that cannot loop (no branch backwards, no try record whose catch could lead back, no call
// of a value) runs in the plain loop, with its fused steps, as a game runs it; other code runs to
// an instruction budget, which only the debugger-aware loop keeps. The listing of the code is
// written (to a console that keeps nothing) before each run.
//
// Calls reach the built-ins the bytecode itself leans on (the "@@" helpers, arrays, variables,
// texts, instances made and destroyed); every other built-in does nothing here, so that no input
// writes files, opens connections or ends the process.
//
// With an empty corpus folder as its first argument, a target first writes a few assembled
// programs there: the seeds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzWorld.h"
#include "runner/Code/CCode.h"
#include "runner/Code/GC.h"
#include "runner/Code/VM.h"
#include "runner/Code/VMInternal.h"
#include "runner/Support/GameFile.h"
#include "tools/datafile/Bytecode.h"

namespace fuzz::vm {

constexpr int64_t kInstructionBudget = 20000;

inline KW_BUILTIN(F_fuzz_nothing) {}

// Built-ins that make as many elements as an argument asks, which here is held to a few thousand:
// a game may well make a billion, but not in every run of a fuzzer.
struct Sized {
  const char* name;
  int count;  // the argument that gives the number of elements
  BuiltinRoutine original = nullptr;
};
inline Sized g_Sized[] = {{"array_create", 0}, {"string_repeat", 1}};

inline KW_BUILTIN(F_fuzz_sized) {
  const BuiltinFunctionEntry* row = Code_Function_Current();
  for (const Sized& sized : g_Sized) {
    if (std::strcmp(row->name, sized.name) != 0) continue;
    if (argc > sized.count) {
      RValue* count = &args[sized.count];
      const int kind = RValue_Kind(count);
      double n = 0;
      if (kind == VALUE_REAL) n = count->val;
      if (kind == VALUE_INT32) n = count->v32;
      if (kind == VALUE_INT64) n = static_cast<double>(count->v64);
      if (kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64) {
        RValue_SetReal(count, std::clamp(n, -4096.0, 4096.0));
      }
    }
    sized.original(result, self, other, argc, args);
    return;
  }
}

inline bool Reachable(std::string_view name) {
  static constexpr std::string_view kPrefixes[] = {
      "@@",     "array_", "variable_", "string", "is_", "typeof", "real", "int64", "bool", "ord", "chr",
      "script_execute", "show_debug_message", "instance_exists", "instance_destroy", "instance_create_depth"};
  for (std::string_view prefix : kPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// Built-ins out of reach do nothing; sized ones are held to a few thousand elements.
inline void LimitBuiltins() {
  for (int i = 0; i < Code_Function_Count(); ++i) {
    BuiltinFunctionEntry* row = nullptr;
    Code_Function_GetEntry(i, &row, nullptr, nullptr);
    if (row == nullptr) continue;
    if (!Reachable(row->name)) row->function = F_fuzz_nothing;
    for (Sized& sized : g_Sized) {
      if (std::strcmp(row->name, sized.name) != 0) continue;
      sized.original = row->function;
      row->function = F_fuzz_sized;
    }
  }
}

inline int32_t g_TryHook = -1;

inline bool CannotLoop(const uint8_t* code, size_t size) {
  const size_t end = size & ~size_t{3};
  for (size_t at = 0; at < end;) {
    uint32_t word;
    std::memcpy(&word, code + at, 4);
    const uint32_t op = word >> 24;
    const size_t next = at + 4 + VM_OperandSize(word);
    if ((op & 0x20) != 0 && (op & 0x40) == 0 && VM_BranchOffset(word) <= 0) return false;
    if (op == 0x99) return false;
    // A call's operand size comes from its type bits and may be 0: its index needs 4 bytes of its own.
    if (op == 0xD9 && at + 8 <= end && VM_Operand<int32_t>(code + at + 4) == g_TryHook) return false;
    at = next;
  }
  return true;
}

inline std::vector<uint8_t> Assemble(const char* text) {
  const auto builtin = [](const std::string& name) -> std::optional<int32_t> {
    int index = -1;
    if (!Code_Function_Find(name.c_str(), &index)) return std::nullopt;
    return index;
  };
  const datafile::AssembledCode code = datafile::AssembleBytecode(text, builtin);
  Check(code.ok() && code.calls.empty(), text);
  return code.bytes;
}

// Self's variables, locals, globals, branches, arrays, with-blocks, calls and a caught throw.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> Seeds() {
  const char* const kPrograms[][2] = {
      {"self.bin", "push.d 5\npop.v.d -1:100000\npush.v -1:100000\npush.e 1\nadd.e.v\nret.v"},
      {"loop.bin",
       "pushint 0\nconv.i.v\npop.v.v -7:100001\nloop:\npush.v -7:100001\npush.d 10\nset.lt.d.v\nbf end\n"
       "push.v -7:100001\npush.e 1\nadd.e.v\npop.v.v -7:100001\nb loop\nend:\npush.v -7:100001\nret.v"},
      {"array.bin",
       "push.d 9\npush.e -1\npush.e 2\npop.v.d stack:100002[]\npush.e -1\npush.e 2\npush.v stack:100002[]\nret.v"},
      {"global.bin", "push.s 0\npop.v.s -5:100003\npushglobal -5:100003\ncall.i string_length 1\nret.v"},
      {"with.bin",
       "push.d 0\npop.v.d -7:100000\npush.e -3\npushenv end\nbody:\npush.v -7:100000\npush.e 1\nadd.e.v\n"
       "dup.v 0\npop.v.v -7:100000\npop.v.v -1:100001\nend:\npopenv body\npush.v -7:100000\nret.v"},
      {"calls.bin",
       "push.d 3\npush.d 7\ncall.i array_create 2\ndup.v 0\ncall.i array_length_1d 1\npopz.v\n"
       "call.i string 1\ncall.i show_debug_message 1\npopz.v\ncall.i @@NewObject@@ 0\nret.v"},
  };
  std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
  for (const auto& [name, text] : kPrograms) seeds.emplace_back(name, Assemble(text));
  // A caught throw: the try record names the catch by its offset, the length of what comes before.
  const auto tryPart = [](size_t catchAt) {
    return "pushint -1\npushint " + std::to_string(catchAt) +
           "\ncall.i @@try_hook@@ 2\npopz.v\npush.d 7\nconv.d.v\ncall.i @@throw@@ 1\npopz.v\npush.d 1\nret.d\n";
  };
  const size_t catchAt = Assemble(tryPart(0).c_str()).size();
  seeds.emplace_back("throw.bin", Assemble((tryPart(catchAt) + "call.i @@finish_catch@@ 0\npopz.v\nret.v").c_str()));
  return seeds;
}


// Starts the world (the header's option flags given) and the interpreter's switches.
inline void Start(int argc, char** argv, uint32_t optionFlags) {
  StartWorld(optionFlags);
  LimitBuiltins();
  Check(Code_Function_Find("@@try_hook@@", &g_TryHook), "@@try_hook@@");
  // The listing switch reads the same bytes to list them before each run.
  VM_SetListing(true);
  WriteSeeds(argc, argv, Seeds());
}

inline void Run(const uint8_t* data, size_t size) {
  QuietErrors();
  // The unit's own copy, aligned as the loader gives it, and no longer: a read past the code is seen.
  const std::vector<uint8_t> code(data, data + size);
  {
    CCode unit(-1, 0);
    unit.name = "gml_Script_fuzz";
    unit.codeBytes = code.data();
    unit.codeLength = static_cast<uint32_t>(size);
    unit.localCount = 8;
    CInstance* self = InstanceIdMap_Find(TheWorld().firstInstance);
    RValue result;
    RValue_InitUnset(&result);
    VM_SetInstructionLimit(CannotLoop(data, size) ? 0 : kInstructionBudget);
    VM_ExecCode(&unit, self, self, &result);
    VM_SetInstructionLimit(0);
    RValue_Free(&result);
  }
  // Whatever the run left in variables must hold up to the collection a step of the game ends with.
  if (GC_IsEnabled()) GC_FrameCollect();
  RestoreWorld();
}

}  // namespace fuzz::vm
