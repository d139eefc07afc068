// The INI built-ins: one document open at a time, written back whole (replacing the old file
// in one step) when it is closed after a change.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/Base/IniFile.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueText.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/MemoryManager.h"

namespace {

IniFile* g_Ini = nullptr;

// Writes the open document when it changed, then frees it; its text.
std::string CloseCurrent() {
  if (g_Ini == nullptr) return std::string();
  std::string text = IniFile_Flush(g_Ini);
  delete g_Ini;
  g_Ini = nullptr;
  return text;
}

bool Readable() {
  if (g_Ini != nullptr) return true;
  File_Error("Trying to read from undefined INI file");
  return false;
}

bool Writable() {
  if (g_Ini != nullptr) return true;
  File_Error("Trying to write to undefined INI file");
  return false;
}

bool Changeable() {
  if (g_Ini != nullptr) return true;
  File_Error("Trying to change undefined INI file");
  return false;
}

std::string ValueText(const RValue* v) {
  size_t capacity = 32;
  char* start = static_cast<char*>(MemAlloc(capacity));
  start[0] = '\0';
  char* position = start;
  RValue_ToText(&position, &start, &capacity, v);
  std::string text = start;
  MemFree(start);
  return text;
}

KW_BUILTIN(F_ini_open) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  if (name == nullptr || name[0] == '\0') return;
  CloseCurrent();
  g_Ini = new IniFile(name, false);
}

KW_BUILTIN(F_ini_open_from_string) {
  // The text first: its toString may open or close a document of its own.
  const char* text = argc >= 1 ? Arg_GetString(args, 0) : nullptr;
  CloseCurrent();
  g_Ini = new IniFile;
  IniFile_LoadFromString(g_Ini, text != nullptr ? text : "");
}

KW_BUILTIN(F_ini_close) { RValue_SetString(result, CloseCurrent().c_str()); }

// Every call reads its names before looking at the open document: a name's toString is script
// code that may close or replace it.
KW_BUILTIN(F_ini_read_string) {
  KW_NEED_ARGS(3);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  if (!Readable()) return;
  const IniKey* key = IniFile_FindKey(g_Ini, section, name);
  RValue_SetString(result, key != nullptr ? key->value.c_str() : ValueText(&args[2]).c_str());
}

KW_BUILTIN(F_ini_read_real) {
  KW_NEED_ARGS(3);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  const double fallback = Arg_GetReal(args, 2);
  if (!Readable()) {
    RValue_SetReal(result, fallback);
    return;
  }
  const IniKey* key = IniFile_FindKey(g_Ini, section, name);
  RValue_SetReal(result, key != nullptr ? std::strtod(key->value.c_str(), nullptr) : fallback);
}

KW_BUILTIN(F_ini_write_string) {
  KW_NEED_ARGS(3);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  const char* value = Arg_GetString(args, 2);
  if (!Writable()) return;
  IniFile_WriteString(g_Ini, section, name, value);
}

KW_BUILTIN(F_ini_write_real) {
  KW_NEED_ARGS(3);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  char text[400];
  std::snprintf(text, sizeof text, "%f", Arg_GetReal(args, 2));
  if (!Writable()) return;
  IniFile_WriteString(g_Ini, section, name, text);
}

KW_BUILTIN(F_ini_key_exists) {
  KW_NEED_ARGS(2);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  if (!Readable()) return;
  RValue_SetReal(result, IniFile_FindKey(g_Ini, section, name) != nullptr ? 1 : 0);
}

KW_BUILTIN(F_ini_section_exists) {
  KW_NEED_ARGS(1);
  const char* section = Arg_GetString(args, 0);
  if (!Readable()) return;
  RValue_SetReal(result, IniFile_FindSection(g_Ini, section) != nullptr ? 1 : 0);
}

KW_BUILTIN(F_ini_key_delete) {
  KW_NEED_ARGS(2);
  const char* section = Arg_GetString(args, 0);
  const char* name = Arg_GetString(args, 1);
  if (Changeable()) IniFile_DeleteKey(g_Ini, section, name);
}

KW_BUILTIN(F_ini_section_delete) {
  KW_NEED_ARGS(1);
  const char* section = Arg_GetString(args, 0);
  if (Changeable()) IniFile_DeleteSection(g_Ini, section);
}

const BuiltinRow kRows[] = {
    {"ini_open_from_string", F_ini_open_from_string, 1},
    {"ini_open", F_ini_open, 1},
    {"ini_close", F_ini_close, 0},
    {"ini_read_string", F_ini_read_string, 3},
    {"ini_read_real", F_ini_read_real, 3},
    {"ini_write_string", F_ini_write_string, 3},
    {"ini_write_real", F_ini_write_real, 3},
    {"ini_key_exists", F_ini_key_exists, 2},
    {"ini_section_exists", F_ini_section_exists, 1},
    {"ini_key_delete", F_ini_key_delete, 2},
    {"ini_section_delete", F_ini_section_delete, 1},
};

}  // namespace

void FileIni_Reset() {
  delete g_Ini;
  g_Ini = nullptr;
}

void FileIni_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
