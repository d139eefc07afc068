// The external call built-ins: scripts define functions of native libraries and call them, and
// read an extension's option from "options.ini".
#include "runner/Function/Function_External.h"

#include "runner/Base/IniFile.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Extension/Extension.h"
#include "runner/Extension/ExternalCall.h"
#include "runner/Runner/LoadGame.h"

namespace {

constexpr int32_t kDllCdecl = 0;

void ReportDefineResult(RValue* result, int32_t id) {
  RValue_SetReal(result, id);
  if (id == -1) Error_ReportRuntime("Error defining an external function.", false);
}

KW_BUILTIN(F_external_define) {
  RValue_SetReal(result, -1);
  if (argc < 5) {
    Error_ReportRuntime("Wrong number of arguments to external_define()", false);
    return;
  }
  const int32_t count = Arg_GetInt32(args, 4);
  // argc - 5 cannot overflow (argc is 5 or more here); count + 5 can.
  if (count < 0 || argc - 5 != count) {
    Error_ReportRuntime("Wrong number of arguments to external_define()", false);
    return;
  }
  if (count > kExternalMaxArgs) {
    Error_ReportRuntime("DLL functions can have at most 16 arguments", false);
    return;
  }
  bool types[kExternalMaxArgs] = {};
  for (int32_t i = 0; i < count; ++i) types[i] = Arg_GetInt32(args, 5 + i) == 1;
  if (count > kExternalMaxMixedArgs) {
    for (int32_t i = 0; i < count; ++i) {
      if (Arg_GetInt32(args, 5 + i) != 0) {
        Error_ReportRuntime("DLL functions with more than 4 arguments cannot have string arguments", false);
        return;
      }
    }
  }
  const char* library = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  const int32_t callType = Arg_GetInt32(args, 2);
  const bool resultIsText = Arg_GetInt32(args, 3) == 1;
  ReportDefineResult(result, DLL_Define(library, name, callType, count, types, resultIsText));
}

// external_defineN for N 0 to 4: dll, name, N argument types, result type.
template <int N>
KW_BUILTIN(F_external_define_mixed) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(N + 3);
  bool types[kExternalMaxMixedArgs + 1] = {};
  for (int i = 0; i < N; ++i) types[i] = Arg_GetInt32(args, 2 + i) == 1;
  const bool resultIsText = Arg_GetInt32(args, 2 + N) == 1;
  ReportDefineResult(result, DLL_Define(Arg_GetString(args, 0), Arg_GetString(args, 1), kDllCdecl, N, types,
                                        resultIsText));
}

// external_defineN for N 5 to 8: dll, name, result type; every argument a number.
template <int N>
KW_BUILTIN(F_external_define_numbers) {
  RValue_SetReal(result, -1);
  KW_NEED_ARGS(3);
  bool types[N] = {};
  const bool resultIsText = Arg_GetInt32(args, 2) == 1;
  ReportDefineResult(result, DLL_Define(Arg_GetString(args, 0), Arg_GetString(args, 1), kDllCdecl, N, types,
                                        resultIsText));
}

template <int N>
KW_BUILTIN(F_external_callN) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(N + 1);
  RValue out{};
  DLL_Call(Arg_GetInt32(args, 0), N, args + 1, &out);
  RValue_Assign(result, &out);
  RValue_SetUndefined(&out);
}

KW_BUILTIN(F_external_call) {
  RValue_SetReal(result, 0);
  KW_NEED_ARGS(1);
  const int32_t id = Arg_GetInt32(args, 0);
  if (id < 0) {
    RValue_SetReal(result, -1);
    return;
  }
  const int count = argc - 1;
  // No definition takes more than 16: such a call matches none.
  if (count > kExternalMaxArgs) return;
  RValue local[kExternalMaxArgs] = {};
  for (int i = 0; i < count; ++i) RValue_CopyConstruct(&local[i], &args[1 + i]);
  RValue out{};
  DLL_Call(id, count, local, &out);
  RValue_Assign(result, &out);
  RValue_SetUndefined(&out);
  for (int i = 0; i < count; ++i) RValue_SetUndefined(&local[i]);
}

KW_BUILTIN(F_external_free) {
  KW_NEED_ARGS(1);
  DLL_Free(Arg_GetString(args, 0));
}

KW_BUILTIN(F_extension_get_string) {
  RValue_SetString(result, "");
  if (argc != 2) {
    Error_ReportRuntime("extension_get_string() - should be passed two parameters", false);
    return;
  }
  const IniFile* options = LoadGame_OptionsIni();
  const char* extension = Arg_GetString(args, 0);
  if (options == nullptr || IniFile_FindSection(options, extension) == nullptr) {
    Error_ReportRuntime("extension_get_string() - Extension not found, extension name not listed with options",
                        false);
    return;
  }
  const char* value = IniFile_ReadString(options, extension, Arg_GetString(args, 1), "<none>");
  if (value == nullptr) {
    Error_ReportRuntime("extension_get_string() - Option name not found, option name not listed with options",
                        false);
    return;
  }
  RValue_SetString(result, value);
}

const BuiltinRow kExternalRows[] = {
    {"external_define", F_external_define, -1},
    {"external_call", F_external_call, -1},
    {"external_free", F_external_free, 1},
    {"external_define0", F_external_define_mixed<0>, 3},
    {"external_call0", F_external_callN<0>, 1},
    {"external_define1", F_external_define_mixed<1>, 4},
    {"external_call1", F_external_callN<1>, 2},
    {"external_define2", F_external_define_mixed<2>, 5},
    {"external_call2", F_external_callN<2>, 3},
    {"external_define3", F_external_define_mixed<3>, 6},
    {"external_call3", F_external_callN<3>, 4},
    {"external_define4", F_external_define_mixed<4>, 7},
    {"external_call4", F_external_callN<4>, 5},
    {"external_define5", F_external_define_numbers<5>, 3},
    {"external_call5", F_external_callN<5>, 6},
    {"external_define6", F_external_define_numbers<6>, 3},
    {"external_call6", F_external_callN<6>, 7},
    {"external_define7", F_external_define_numbers<7>, 3},
    {"external_call7", F_external_callN<7>, 8},
    {"external_define8", F_external_define_numbers<8>, 3},
    {"external_call8", F_external_callN<8>, 9},
};

const BuiltinRow kExtensionOptionRows[] = {
    {"extension_get_string", F_extension_get_string, 2},
};

}  // namespace

void External_RegisterBuiltins() { RegisterBuiltinRows(kExternalRows); }
void ExtensionOption_RegisterBuiltins() { RegisterBuiltinRows(kExtensionOptionRows); }
