// The script argument variables: argument0..argument15, argument[i], argument_count and
// argument_relative, over the argument array of the running script.
#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Object/EventRunCode.h"
#include "runner/Script/Script.h"
#include "runner/Variable/Variable_BuiltIn.h"

namespace {

constexpr int32_t kArgumentVariables = 16;
constexpr const char* kIllegalArgument = "illegal access of argument, argument is not provided to script";

// Folds a missing argument state, a missing array and a negative count into a count of 0, so
// callers need one comparison with the count before they index items.
ScriptArgumentState Arguments() {
  const ScriptArgumentState* a = Script_ArgumentState();
  if (a == nullptr || a->items == nullptr || a->count < 0) return ScriptArgumentState{nullptr, 0};
  return *a;
}

// A script given two arguments reads items[1] as argument1, while argument2 gives undefined and
// reports no error. The array index then picks an element inside that argument's value.
template <int N>
bool Get_argumentN(CInstance*, int32_t arrayIndex, RValue* result) {
  RValue_Free(result);
  const ScriptArgumentState a = Arguments();
  if (a.count > N) {
    RValue_GetIndexed(result, &a.items[N], arrayIndex);
  } else {
    RValue_SetUndefined(result);
  }
  return true;
}

// Only arguments the script received have storage: a write past them would land outside the
// argument array, so it is refused with the same error as a read.
template <int N>
bool Set_argumentN(CInstance*, int32_t arrayIndex, RValue* value) {
  const ScriptArgumentState a = Arguments();
  if (N >= a.count) {
    Error_ReportRuntime(kIllegalArgument, true);
    return false;
  }
  RValue_SetIndexed(&a.items[N], value, arrayIndex);
  return true;
}

// Without an index this reads argument 0. The result is set to undefined before the range check,
// so a refused index still leaves it defined, and the getter returns true even after the error.
bool Get_argument(CInstance*, int32_t arrayIndex, RValue* result) {
  RValue_Free(result);
  RValue_SetUndefined(result);
  const ScriptArgumentState a = Arguments();
  const int32_t i = arrayIndex == ARRAY_INDEX_NONE ? 0 : arrayIndex;
  if (i < 0 || i >= a.count) {
    Error_ReportRuntime(kIllegalArgument, true);
    return true;
  }
  RValue_CopyConstruct(result, &a.items[i]);
  return true;
}

bool Set_argument(CInstance*, int32_t arrayIndex, RValue* value) {
  const ScriptArgumentState a = Arguments();
  // Never negative, so only the upper bound is left to check: with 3 arguments, index 5 is
  // refused, while 16 or more becomes 0 and writes argument 0.
  const int32_t i = BuiltinVar_Element(arrayIndex, kArgumentVariables);
  if (i >= a.count) {
    Error_ReportRuntime(kIllegalArgument, true);
    return false;
  }
  // The index has already chosen the argument, so none is passed on and the argument's own value
  // is written.
  RValue_SetIndexed(&a.items[i], value, ARRAY_INDEX_NONE);
  return true;
}

bool Get_argument_count(CInstance*, int32_t, RValue* result) {
  RValue_Free(result);
  RValue_SetReal(result, Arguments().count);
  return true;
}

bool Get_argument_relative(CInstance*, int32_t, RValue* result) {
  RValue_SetReal(result, ActionRelativeFlag != 0 ? 1.0 : 0.0);
  return true;
}

// ARG(3) makes {"argument3", &Get_argumentN<3>, &Set_argumentN<3>}.
#define ARG(n) {"argument" #n, &Get_argumentN<n>, &Set_argumentN<n>}
const BuiltinVariableDef kDefs[] = {
    {"argument_relative", &Get_argument_relative, nullptr},
    {"argument", &Get_argument, &Set_argument},
    ARG(0), ARG(1), ARG(2), ARG(3), ARG(4), ARG(5), ARG(6), ARG(7), ARG(8), ARG(9), ARG(10), ARG(11), ARG(12),
    ARG(13), ARG(14), ARG(15),
    {"argument_count", &Get_argument_count, nullptr},
};
#undef ARG

}  // namespace

BuiltinVariableDefList BuiltinVariables_ArgumentDefs() {
  return {kDefs, static_cast<int32_t>(sizeof kDefs / sizeof kDefs[0])};
}
