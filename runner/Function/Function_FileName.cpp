// The file-name built-ins: text only, except that a bare name's folder is where the sandbox
// finds the file. Both '/' and '\' separate levels; results keep the separator the name used.
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/FileHelpers.h"

namespace {

size_t LastSeparator(const std::string& text) { return text.find_last_of("/\\"); }

// The folder part with its final separator; for a bare name the folder the sandbox reads it
// from, when it exists in the save area or the bundle.
std::string FolderOf(const char* name) {
  const std::string text = name;
  const size_t sep = LastSeparator(text);
  if (sep != std::string::npos) return text.substr(0, sep + 1);
  const std::string path = File_ResolveReadChoice(name);
  if (!File_CanOpenForReading(path.c_str())) return std::string();
  const size_t at = LastSeparator(path);
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// The last '.' of the last level, or npos.
size_t ExtensionDot(const std::string& text) {
  const size_t dot = text.find_last_of('.');
  const size_t sep = LastSeparator(text);
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return std::string::npos;
  return dot;
}

const char* Text(RValue* args, int argc, int i) { return i < argc ? Arg_GetString(args, i) : nullptr; }

KW_BUILTIN(F_filename_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, File_GetName(Arg_GetString(args, 0)).c_str());
}

KW_BUILTIN(F_filename_path) {
  const char* name = Text(args, argc, 0);
  if (name == nullptr) {
    Error_ReportRuntime("null string passed to filename_path", true);
    return;
  }
  RValue_SetString(result, FolderOf(name).c_str());
}

KW_BUILTIN(F_filename_dir) {
  const char* name = Text(args, argc, 0);
  if (name == nullptr) {
    Error_ReportRuntime("null string passed to filename_dir", true);
    return;
  }
  RValue_SetString(result, Path_StripTrailingBackslash(FolderOf(name).c_str()).c_str());
}

KW_BUILTIN(F_filename_drive) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, File_GetDrive(Arg_GetString(args, 0)).c_str());
}

KW_BUILTIN(F_filename_ext) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  const std::string text = name != nullptr ? name : "";
  const size_t dot = ExtensionDot(text);
  RValue_SetString(result, dot == std::string::npos ? "" : text.c_str() + dot);
}

KW_BUILTIN(F_filename_change_ext) {
  KW_NEED_ARGS(2);
  const char* name = Arg_GetString(args, 0);
  const char* ext = Arg_GetString(args, 1);
  std::string text = name != nullptr ? name : "";
  const std::string extension = ext != nullptr ? ext : "";
  // The dot of the file's own name: a dot in a folder name is no extension.
  const size_t dot = ExtensionDot(text);
  if (dot != std::string::npos) {
    text.resize(dot);
  } else if (!extension.empty() && extension[0] != '.') {
    text += '.';
  }
  text += extension;
  RValue_SetString(result, text.c_str());
}

const BuiltinRow kRows[] = {
    {"filename_name", F_filename_name, 1},
    {"filename_path", F_filename_path, 1},
    {"filename_dir", F_filename_dir, 1},
    {"filename_drive", F_filename_drive, 1},
    {"filename_ext", F_filename_ext, 1},
    {"filename_change_ext", F_filename_change_ext, 2},
};

}  // namespace

void FileName_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
