#pragma once
// Shared scaffolding of the ds built-in families (internal to runner/Function/Function_DS_*.cpp).
#include "runner/Code/RValue.h"
#include "runner/Support/DS_Registry.h"

#define DS_BUILTIN(name)                                                                               \
  void F_##name([[maybe_unused]] RValue* result, CInstance*, CInstance*, [[maybe_unused]] int argc, \
                [[maybe_unused]] RValue* args)

// Fixed-count built-ins called with too few arguments do nothing rather than read past them.
#define DS_NEED_ARGS(n) \
  if (argc < (n)) return

// A copy for a script: without the nested marks. A missing value leaves the result alone.
inline void DS_ReturnPlain(RValue* result, const RValue* value) {
  if (value == nullptr) return;
  RValue_Assign(result, value);
  result->kind &= ~DS_MARK_BITS;
}
