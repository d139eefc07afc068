// Starting programs, opening documents, the environment and the command-line parameters.
// Programs start from an argument vector: no shell reads the program's name or its arguments.
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Runner/CommandLine.h"
#include "runner/Runner/Programs.h"
#include "runner/Support/Environment.h"

namespace {

KW_BUILTIN(F_execute_program) {
  KW_NEED_ARGS(3);
  const char* program = Arg_GetString(args, 0);
  const char* arguments = Arg_GetString(args, 1);
  const bool wait = Arg_GetBool(args, 2);
  if (!Win32_ExecuteProgram(program, arguments, nullptr, wait)) {
    DebugConsole->Output("Cannot execute %s\n", program != nullptr ? program : "");
    RValue_SetReal(result, -1);
    return;
  }
  RValue_SetReal(result, 0);
}

KW_BUILTIN(F_execute_shell) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0);
  const char* file = Arg_GetString(args, 0);
  if (file == nullptr || file[0] == '\0') return;
  if (!Win32_ShellOpen(file, Arg_GetString(args, 1), nullptr)) {
    DebugConsole->Output("Cannot execute %s\n", file);
    RValue_SetReal(result, -1);
  }
}

KW_BUILTIN(F_parameter_count) { RValue_SetReal(result, static_cast<double>(ParameterList_Count())); }

KW_BUILTIN(F_parameter_string) {
  KW_NEED_ARGS(1);
  const double index = Arg_GetReal(args, 0);
  const char* text = nullptr;
  if (index >= 0 && index < static_cast<double>(ParameterList_Count())) {
    text = ParameterList_Get(static_cast<size_t>(index));
  }
  RValue_SetString(result, text != nullptr ? text : "");
}

KW_BUILTIN(F_environment_get_variable) {
  KW_NEED_ARGS(1);
  char* value = Environment_GetVariableUtf8(Arg_GetString(args, 0));
  RValue_SetString(result, value != nullptr ? value : "");
  MemFree(value);
}

const BuiltinRow kRows[] = {
    {"execute_program", F_execute_program, 3},
    {"execute_shell", F_execute_shell, 2},
    {"parameter_count", F_parameter_count, 0},
    {"parameter_string", F_parameter_string, 1},
    {"environment_get_variable", F_environment_get_variable, 1},
};

}  // namespace

void FileProgram_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
