// ds_set_precision, ds_exists and the registration of every ds built-in.
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Support/DS_Registry.h"

namespace {

KW_BUILTIN(F_ds_set_precision) {
  KW_NEED_ARGS(1);
  DsPrecision_Set(Arg_GetReal(args, 0));
}

KW_BUILTIN(F_ds_exists) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t kind = Arg_GetInt32(args, 1);
  // Both numbers are converted before the lock is taken, because converting an object can run
  // script code.
  DsLockGuard lock;
  // The range test comes before the cast, so a number outside the known kinds answers 0 and does
  // not reach DS_Lookup as an invalid DsKind.
  const bool exists = kind >= DS_KIND_MAP && kind <= DS_KIND_PRIORITY &&
                      DS_Lookup(static_cast<DsKind>(kind), index) != nullptr;
  RValue_SetReal(result, exists ? 1.0 : 0.0);
}

const BuiltinRow kRows[] = {
    {"ds_set_precision", F_ds_set_precision, 1},
    {"ds_exists", F_ds_exists, 2},
};

}  // namespace

void DS_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  DS_RegisterStackBuiltins();
  DS_RegisterQueueBuiltins();
  DS_RegisterListBuiltins();
  DS_RegisterMapBuiltins();
  DS_RegisterPriorityBuiltins();
  DS_RegisterGridBuiltins();
}
