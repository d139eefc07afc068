// File existence, deletion, renaming and copying, directories, the wildcard search and
// attributes. Names resolve through the sandbox: writes land in the save area only.
#include <filesystem>
#include <string>
#include <system_error>

#include "host/fs/Files.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/FileSearch.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/FileHelpers.h"

namespace {

// There is one search at a time for the whole program: a new file_find_first discards the names
// and cursor of the one before.
FileFindList g_Found;
// Set only when file_find_first matched something. It stays set after the names run out, so
// file_find_next goes on answering "" until a close, a reset or a new search.
bool g_Searching = false;

// Turns a null string into "", since file_copy hands both names on to %s in its console messages.
const char* Name(RValue* args, int i) {
  const char* name = Arg_GetString(args, i);
  return name != nullptr ? name : "";
}

KW_BUILTIN(F_file_exists) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  RValue_SetReal(result, File_BundleExists(name) || File_SaveExists(name) ? 1 : 0);
}

KW_BUILTIN(F_file_delete) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, File_DeleteSaveFile(Arg_GetString(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_file_rename) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, 0);
  const char* from = Arg_GetString(args, 0);
  // Only a file in the save area can be renamed; one that exists in the bundle alone leaves the 0
  // set above.
  if (!File_SaveExists(from)) return;
  const std::string source = File_SavePath(from);
  const std::string target = File_SavePath(Arg_GetString(args, 1));
  if (source.empty() || target.empty()) return;
  // An existing file of the new name is kept, as the system's move does.
  RValue_SetReal(result, host::fs::MoveFileNoReplace(source.c_str(), target.c_str()) ? 1 : 0);
}

KW_BUILTIN(F_file_copy) {
  KW_NEED_ARGS(2);
  // -1 stands for every failure below and 0 means copied, unlike the 1 and 0 of the neighbouring
  // built-ins.
  RValue_SetReal(result, -1);
  const char* from = Name(args, 0);
  const char* to = Name(args, 1);
  const std::string source = File_ResolveReadChoice(from);
  // Piece by piece from the file itself: a file too large to read whole is copied as well.
  host::fs::CopyStatus copied = File_CopyToSaveFile(source.c_str(), to);
  // The resolved path could not be read directly, so the bundle reader gets a second try with the
  // script's own name. If it returns null, the status stays kSourceUnreadable.
  if (copied == host::fs::CopyStatus::kSourceUnreadable) {
    int64_t size = 0;
    if (uint8_t* bytes = File_ReadBundleFile(from, &size)) {
      copied = File_WriteSaveFile(to, bytes, size) ? host::fs::CopyStatus::kCopied
                                                   : host::fs::CopyStatus::kTargetNotWritten;
      // The buffer is this function's to release, whether or not the write succeeded.
      MemFree(bytes);
    }
  }
  // Asked again because the fallback may have changed the status; here it means that both ways of
  // reading failed.
  if (copied == host::fs::CopyStatus::kSourceUnreadable) {
    DebugConsole->Output("Unable to open source file %s\n", from);
    return;
  }
  if (copied != host::fs::CopyStatus::kCopied) {
    DebugConsole->Output("Unable to open destination file %s\n", to);
    return;
  }
  RValue_SetReal(result, 0);
}

KW_BUILTIN(F_directory_exists) {
  KW_NEED_ARGS(1);
  const char* name = Arg_GetString(args, 0);
  // The save area is asked first, and the bundle only if nothing was found there.
  const bool found =
      File_DirectoryExists(File_SavePath(name).c_str()) || File_DirectoryExists(File_BundlePath(name).c_str());
  RValue_SetReal(result, found ? 1 : 0);
}

KW_BUILTIN(F_directory_create) {
  KW_NEED_ARGS(1);
  const std::string path = File_SavePath(Arg_GetString(args, 0));
  RValue_SetReal(result, !path.empty() && File_CreateDirectoryTree(path.c_str()) ? 1 : 0);
}

KW_BUILTIN(F_directory_destroy) {
  KW_NEED_ARGS(1);
  const std::string path = File_SavePath(Arg_GetString(args, 0));
  if (path.empty()) return;
  // With the error_code overloads a missing path or a folder that still has contents raises no
  // exception. The code is not read afterwards, so such a call simply has no effect.
  std::error_code error;
  // Only an empty folder goes; a file or a link of that name is left alone.
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return;
  std::filesystem::remove(path, error);
}

KW_BUILTIN(F_file_find_first) {
  KW_NEED_ARGS(2);
  // The arguments first: an object's toString or valueOf is script code that may search itself.
  const char* mask = Arg_GetString(args, 0);
  const double attributes = Arg_GetReal(args, 1);
  FileFindList_Clear(&g_Found);
  g_Searching = false;
  File_FindAll(&g_Found, File_SavePath(mask).c_str(), File_BundlePath(mask).c_str(), attributes);
  // With no match g_Searching stays false, so a following file_find_next also gives "".
  if (g_Found.count == 0) {
    RValue_SetString(result, "");
    return;
  }
  g_Searching = true;
  RValue_SetString(result, g_Found.names[0].c_str());
}

KW_BUILTIN(F_file_find_next) {
  if (!g_Searching) {
    RValue_SetString(result, "");
    return;
  }
  // The cursor moves before the name is read because file_find_first has already returned
  // names[0]. With 3 names and the cursor at 0, the calls give names[1], names[2] and then "", and
  // the cursor rests at 3.
  if (g_Found.cursor < g_Found.count) ++g_Found.cursor;
  RValue_SetString(result, g_Found.cursor < g_Found.count ? g_Found.names[g_Found.cursor].c_str() : "");
}

KW_BUILTIN(F_file_find_close) {
  // Closing when no search is open does nothing, so a second close has no effect.
  if (!g_Searching) return;
  FileFindList_Clear(&g_Found);
  g_Searching = false;
}

KW_BUILTIN(F_file_attributes) {
  KW_NEED_ARGS(1);
  const std::string path = File_ResolveReadChoice(Arg_GetString(args, 0));
  RValue_SetReal(result, File_CanOpenForReading(path.c_str()) ? File_GetAttributes(path.c_str()) : 0);
}

const BuiltinRow kRows[] = {
    {"file_exists", F_file_exists, 1},
    {"file_delete", F_file_delete, 1},
    {"file_rename", F_file_rename, 2},
    {"file_copy", F_file_copy, 2},
    {"directory_exists", F_directory_exists, 1},
    {"directory_create", F_directory_create, 1},
    {"directory_destroy", F_directory_destroy, 1},
    {"file_find_first", F_file_find_first, 2},
    {"file_find_next", F_file_find_next, 0},
    {"file_find_close", F_file_find_close, 0},
    {"file_attributes", F_file_attributes, 2},
};

}  // namespace

// Reached through File_ResetBuiltinState; it ends an open search as file_find_close does, but
// clears the list even when no search is marked open.
void FileSearch_Reset() {
  FileFindList_Clear(&g_Found);
  g_Searching = false;
}

void FileSystem_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
