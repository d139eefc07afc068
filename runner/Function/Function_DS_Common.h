#pragma once
// Shared scaffolding of the ds built-in families (internal to runner/Function/Function_DS_*.cpp).
#include "runner/Code/RValue.h"
#include "runner/Support/DS_Registry.h"

// A copy for a script: without the nested marks. A missing value leaves the result alone.
inline void DS_ReturnPlain(RValue* result, const RValue* value) {
  if (value == nullptr) return;
  RValue_Assign(result, value);
  result->kind &= ~DS_MARK_BITS;
}
