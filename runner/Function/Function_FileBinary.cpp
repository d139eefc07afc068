// Binary files addressed by handles 1 to 31, on the buffered file layer.
#include <array>
#include <cstdint>
#include <string>

#include "runner/Buffer/BufferedFile.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Function/Function_File.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/FileSandbox.h"

namespace {

constexpr int kSlots = 32;
// Modes as scripts pass them; any other value opens read-write and is kept as given.
enum : int32_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

struct BinarySlot {
  std::string path;
  int32_t mode = kRead;
  BufferedFile* file = nullptr;
  bool open = false;
};
std::array<BinarySlot, kSlots> g_Binary;

BinarySlot* Opened(RValue* args, const char* error) {
  const int32_t h = Arg_GetInt32(args, 0);
  if (h >= 1 && h < kSlots && g_Binary[h].open) return &g_Binary[h];
  File_Error(error);
  return nullptr;
}

KW_BUILTIN(F_file_bin_open) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, -1);
  // The arguments first: an object's toString or valueOf is script code that may open files itself.
  const char* name = Arg_GetString(args, 0);
  const int32_t mode = Arg_GetInt32(args, 1);
  int h = 1;
  while (h < kSlots && g_Binary[h].open) ++h;
  if (h == kSlots) {
    File_Error("Cannot open another file (maximum exceeded).");
    return;
  }
  std::string path = File_ResolveReadChoice(name);
  if (mode != kRead && !path.empty()) File_CreateParentDirectories(path.c_str());
  BufferedFile* file = LoadSave_FOpen(path.c_str(), mode == kRead ? "rb" : mode == kWrite ? "wb" : "rw");
  if (file == nullptr) {
    DebugConsole->Output("Error opening binary file %s\n", name != nullptr ? name : "");
    return;
  }
  BinarySlot& slot = g_Binary[h];
  slot.path = std::move(path);
  slot.mode = mode;
  slot.file = file;
  slot.open = true;
  RValue_SetReal(result, h);
}

KW_BUILTIN(F_file_bin_rewrite) {
  KW_NEED_ARGS(1);
  BinarySlot* slot = Opened(args, "Trying to rewrite unopened file.");
  if (slot == nullptr) return;
  LoadSave_FClose(slot->file);
  slot->file = LoadSave_FOpen(slot->path.c_str(), "wb+");
  LoadSave_FSeek(slot->file, 0, 0);
  slot->mode = kWrite;
}

KW_BUILTIN(F_file_bin_close) {
  KW_NEED_ARGS(1);
  BinarySlot* slot = Opened(args, "Trying to close unopened file.");
  if (slot == nullptr) return;
  LoadSave_FClose(slot->file);
  *slot = BinarySlot{};
}

KW_BUILTIN(F_file_bin_position) {
  KW_NEED_ARGS(1);
  if (BinarySlot* slot = Opened(args, "File is not opened.")) RValue_SetReal(result, LoadSave_FTell(slot->file));
}

KW_BUILTIN(F_file_bin_size) {
  KW_NEED_ARGS(1);
  BinarySlot* slot = Opened(args, "File is not opened.");
  if (slot == nullptr) return;
  const int32_t position = LoadSave_FTell(slot->file);
  const int32_t size = LoadSave_FSeek(slot->file, 0, 2);
  LoadSave_FSeek(slot->file, position, 0);
  RValue_SetReal(result, size);
}

KW_BUILTIN(F_file_bin_seek) {
  KW_NEED_ARGS(2);
  // Read before the file is looked up: an object's valueOf may close it.
  const int32_t position = Arg_GetInt32(args, 1);
  if (BinarySlot* slot = Opened(args, "File is not opened.")) LoadSave_FSeek(slot->file, position, 0);
}

KW_BUILTIN(F_file_bin_read_byte) {
  KW_NEED_ARGS(1);
  BinarySlot* slot = Opened(args, "File is not opened.");
  if (slot == nullptr) return;
  uint8_t byte = 0;
  if (slot->mode == kWrite || LoadSave_FRead(&byte, 1, 1, slot->file) != 1) {
    File_Error("Error reading byte.");
    byte = 0;
  }
  RValue_SetReal(result, byte);
}

KW_BUILTIN(F_file_bin_write_byte) {
  KW_NEED_ARGS(2);
  // The value before the handle: an object's valueOf is script code that may close or reopen it.
  const auto byte = static_cast<uint8_t>(Arg_GetInt32(args, 1) & 0xFF);
  BinarySlot* slot = Opened(args, "File is not opened.");
  if (slot == nullptr || slot->mode == kRead) return;
  LoadSave_FWrite(&byte, 1, 1, slot->file);
}

const BuiltinRow kRows[] = {
    {"file_bin_open", F_file_bin_open, 2},
    {"file_bin_rewrite", F_file_bin_rewrite, 1},
    {"file_bin_close", F_file_bin_close, 1},
    {"file_bin_position", F_file_bin_position, 1},
    {"file_bin_size", F_file_bin_size, 1},
    {"file_bin_seek", F_file_bin_seek, 2},
    {"file_bin_read_byte", F_file_bin_read_byte, 1},
    {"file_bin_write_byte", F_file_bin_write_byte, 2},
};

}  // namespace

void BinaryFiles_Init() {
  for (BinarySlot& slot : g_Binary) {
    if (slot.file != nullptr) {
      slot.file->writable = false;
      LoadSave_FClose(slot.file);
    }
    slot = BinarySlot{};
  }
}

void File_CloseAllHandles() {
  for (BinarySlot& slot : g_Binary) {
    if (slot.open) LoadSave_FClose(slot.file);
    slot = BinarySlot{};
  }
  // Requests still pending when the game's things are freed must not be delivered afterwards.
  Async_ForgetAll();
}

void FileBinary_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
