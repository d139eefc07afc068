// The single file of the oldest file functions. It rides the buffered file layer, so its names
// go through the sandbox like every other script file and a write replaces the file whole on
// close. Reading takes CR LF as one line end; writing puts a bare line feed.
#include <cstdio>
#include <string>

#include "runner/Buffer/BufferedFile.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/FileSandbox.h"

namespace {

enum : int32_t { kClosed = 0, kReading = 1, kWriting = 2 };
constexpr size_t kLongestRead = 1023;

struct LegacyFile {
  std::string path;
  BufferedFile* file = nullptr;
  int32_t state = kClosed;
  // Set once a read has tried to go past the last byte, as a stream's end-of-file indicator is:
  // consuming the last byte alone does not set it.
  bool hitEnd = false;
};
LegacyFile g_Legacy;

void Close() {
  if (g_Legacy.file != nullptr) LoadSave_FClose(g_Legacy.file);
  g_Legacy = LegacyFile{};
}

bool Reading(const char* error) {
  if (g_Legacy.state == kReading && g_Legacy.file != nullptr) return true;
  File_Error(error);
  return false;
}

bool Writing() {
  if (g_Legacy.state == kWriting && g_Legacy.file != nullptr) return true;
  File_Error("File not opened for writing.");
  return false;
}

// The next character with CR LF read as LF; -1 at the end.
int Next() {
  if (LoadSave_FEof(g_Legacy.file)) {
    g_Legacy.hitEnd = true;
    return -1;
  }
  int c = LoadSave_FGetc(g_Legacy.file);
  if (c == '\r' && !LoadSave_FEof(g_Legacy.file)) {
    if (LoadSave_FGetc(g_Legacy.file) == '\n') return '\n';
    LoadSave_FSeek(g_Legacy.file, -1, 1);
  }
  return c;
}

void OpenForWriting(RValue* args, const char* error, const char* mode) {
  if (RValue_Kind(&args[0]) != VALUE_STRING || RValue_GetText(&args[0]) == nullptr) {
    File_Error(error);
    return;
  }
  Close();
  std::string path;
  File_ResolveSavePath(path, RValue_GetText(&args[0]));
  if (!path.empty()) File_CreateParentDirectories(path.c_str());
  g_Legacy.file = LoadSave_FOpen(path.c_str(), mode);
  if (g_Legacy.file == nullptr) return;
  g_Legacy.path = std::move(path);
  g_Legacy.state = kWriting;
}

KW_BUILTIN(F_file_open_read) {
  KW_NEED_ARGS(1);
  // The name first: an object's toString is script code that may open the file itself.
  const char* name = Arg_GetString(args, 0);
  Close();
  std::string path = File_ResolveReadChoice(name);
  if (!File_CanOpenForReading(path.c_str())) return;
  g_Legacy.file = LoadSave_FOpen(path.c_str(), "r");
  if (g_Legacy.file == nullptr) return;
  g_Legacy.path = std::move(path);
  g_Legacy.state = kReading;
}

KW_BUILTIN(F_file_open_write) {
  KW_NEED_ARGS(1);
  OpenForWriting(args, "Error opening file for writing.", "w+");
}

KW_BUILTIN(F_file_open_append) {
  KW_NEED_ARGS(1);
  OpenForWriting(args, "Error opening file for appending.", "a+");
}

KW_BUILTIN(F_file_close) { Close(); }

KW_BUILTIN(F_file_read_string) {
  if (!Reading("File not opened for reading.")) return;
  std::string text;
  for (int c; text.size() < kLongestRead && (c = Next()) != -1;) {
    if (c == '\n' || c == '\r') break;
    text += static_cast<char>(c);
  }
  RValue_SetString(result, text.c_str());
}

KW_BUILTIN(F_file_readln) {
  if (!Reading("File not opened for reading.")) return;
  std::string text;
  for (int c; text.size() < kLongestRead && (c = Next()) != -1;) {
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  RValue_SetString(result, text.c_str());
}

KW_BUILTIN(F_file_read_real) {
  if (!Reading("File not opened for reading.")) return;
  double value = 0;
  LoadSave_FReadReal(g_Legacy.file, &value);
  // Formatted input looks one character past what it takes: a number or white space that runs to
  // the end has read past it.
  if (LoadSave_FEof(g_Legacy.file)) g_Legacy.hitEnd = true;
  RValue_SetReal(result, value);
}

KW_BUILTIN(F_file_eof) {
  if (Reading("File is not opened for reading.")) RValue_SetReal(result, g_Legacy.hitEnd ? 1 : 0);
}

void Write(const char* text) {
  LoadSave_FWrite(text, 1, static_cast<int32_t>(std::char_traits<char>::length(text)), g_Legacy.file);
}

KW_BUILTIN(F_file_write_string) {
  KW_NEED_ARGS(1);
  // The value first: an object's toString is script code that may close or reopen the file.
  const char* text = Arg_GetString(args, 0);
  if (Writing() && text != nullptr) Write(text);
}

KW_BUILTIN(F_file_write_real) {
  KW_NEED_ARGS(1);
  const double value = Arg_GetReal(args, 0);
  if (!Writing()) return;
  char text[400];
  std::snprintf(text, sizeof text, "%10.4f", value);
  Write(text);
}

KW_BUILTIN(F_file_writeln) {
  if (Writing()) Write("\n");
}

const BuiltinRow kRows[] = {
    {"file_open_read", F_file_open_read, 1},
    {"file_open_write", F_file_open_write, 1},
    {"file_open_append", F_file_open_append, 1},
    {"file_close", F_file_close, 0},
    {"file_read_string", F_file_read_string, 0},
    {"file_read_real", F_file_read_real, 0},
    {"file_readln", F_file_readln, 0},
    {"file_eof", F_file_eof, 0},
    {"file_write_string", F_file_write_string, 1},
    {"file_write_real", F_file_write_real, 1},
    {"file_writeln", F_file_writeln, 0},
};

}  // namespace

void LegacyFile_Reset() {
  if (g_Legacy.file != nullptr) g_Legacy.file->writable = false;
  Close();
}

void FileLegacy_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
