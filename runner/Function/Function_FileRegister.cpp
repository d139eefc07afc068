/*
 * Resets the state of the file built-ins and registers their script names; both entry points run
 * BinaryFiles_Init and TextFiles_Init before anything else, and File_Error is the error reporter
 * the text built-ins share.
 */
#include "runner/Code/Error.h"
#include "runner/Function/FileFamily.h"
#include "runner/Function/Function_Data.h"
#include "runner/Function/Function_File.h"

void File_Error(const char* text) { Error_ReportRuntime(text, false); }

void File_ResetBuiltinState() {
  BinaryFiles_Init();
  TextFiles_Init();
  LegacyFile_Reset();
  FileSearch_Reset();
  FileIni_Reset();
}

void File_RegisterBuiltins() {
  BinaryFiles_Init();
  TextFiles_Init();
  FileBinary_RegisterBuiltins();
  FileText_RegisterBuiltins();
  FileLegacy_RegisterBuiltins();
  FileSystem_RegisterBuiltins();
  FileName_RegisterBuiltins();
  FileProgram_RegisterBuiltins();
  FileIni_RegisterBuiltins();
  // The family ends with the HTTP rows, then JSON, zip and CSV.
  Http_RegisterBuiltins();
  DataFiles_RegisterBuiltins();
}
