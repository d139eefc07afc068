// Text files addressed by handles 1 to 31. Every file is a buffered file: read whole on open,
// written whole (replacing the old file in one step) on close.
#include <array>
#include <cstdio>
#include <string>

#include "runner/Buffer/BufferedFile.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/FileFamily.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"

namespace {

// The size of the array, not the number of usable files: slot 0 is never given out, so a handle of
// 0 fails the range checks.
constexpr int kSlots = 32;
enum TextState : int32_t { kClosed = 0, kReading = 1, kWriting = 2 };

// The three fields change together: Fill sets them on open, and assigning an empty TextSlot clears
// them after the file is closed. The slot holds the pointer that LoadSave_FClose needs.
struct TextSlot {
  std::string path;
  BufferedFile* file = nullptr;
  int32_t state = kClosed;
};
std::array<TextSlot, kSlots> g_Text;

// Finds the lowest closed handle but does not reserve it: the slot stays closed until Fill. No
// script code may run in between, or it could be given the same handle. With 1 and 3 open the next
// file gets 2.
int FreeSlot() {
  for (int h = 1; h < kSlots; ++h) {
    if (g_Text[h].state == kClosed) return h;
  }
  File_Error("Cannot open another file (maximum exceeded).");
  return -1;
}

// The slot of a handle open in the state, or null after the state's error.
TextSlot* Open(RValue* args, int32_t state) {
  const int32_t h = Arg_GetInt32(args, 0);
  // The range is tested first because h indexes g_Text. A handle open in the other state fails as
  // well, so reading from a file opened for writing reports an error.
  if (h >= 1 && h < kSlots && g_Text[h].state == state && g_Text[h].file != nullptr) return &g_Text[h];
  File_Error(state == kReading ? "File is not opened for reading." : "File not opened for writing.");
  return nullptr;
}

// Marks the free slot as taken and replaces the -1 that the open functions store beforehand with
// the handle.
void Fill(int h, std::string path, BufferedFile* file, int32_t state, RValue* result) {
  g_Text[h].path = std::move(path);
  g_Text[h].file = file;
  g_Text[h].state = state;
  RValue_SetReal(result, h);
}

KW_BUILTIN(F_file_text_open_read) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1);
  // The name first: an object's toString is script code that may open files itself.
  const char* name = Arg_GetString(args, 0);
  const int h = FreeSlot();
  if (h < 0) return;
  std::string path = File_ResolveReadChoice(name);
  // Checked before LoadSave_FOpen; the message shows the name the script gave, while the one after
  // a failed open shows the resolved path.
  if (!File_CanOpenForReading(path.c_str())) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
    return;
  }
  BufferedFile* file = LoadSave_FOpen(path.c_str(), "rt");
  if (file == nullptr) {
    DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
    return;
  }
  Fill(h, std::move(path), file, kReading, result);
}

// Write and append: the file goes to the save area.
void OpenForWriting(RValue* result, RValue* args, bool append) {
  RValue_SetReal(result, -1);
  const char* name = Arg_GetString(args, 0);
  const int h = FreeSlot();
  // A full table has already reported its error in FreeSlot; a null name just leaves -1.
  if (h < 0 || name == nullptr) return;
  std::string path;
  File_ResolveSavePath(path, name);
  // The copy is made only while the save area has no such file; otherwise the shipped version
  // would replace what was appended earlier.
  if (append && !File_SaveExists(name) && File_BundleExists(name)) {
    // Appending to a shipped file starts from a copy of it in the save area.
    int64_t size = 0;
    if (uint8_t* bytes = File_ReadBundleFile(name, &size)) {
      File_WriteSaveFile(path.c_str(), bytes, size);
      MemFree(bytes);
    }
  }
  if (!path.empty()) File_CreateParentDirectories(path.c_str());
  BufferedFile* file = LoadSave_FOpen(path.c_str(), append ? "a+" : "w");
  if (file == nullptr) return;
  // Append ends in kWriting too, so the read built-ins refuse the handle even though the mode was
  // "a+".
  Fill(h, std::move(path), file, kWriting, result);
}

KW_BUILTIN(F_file_text_open_write) {
  KW_NEED_ARGS(1);
  OpenForWriting(result, args, false);
}

KW_BUILTIN(F_file_text_open_append) {
  KW_NEED_ARGS(1);
  OpenForWriting(result, args, true);
}

KW_BUILTIN(F_file_text_open_from_string) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, -1);
  // A value that is not a string is refused instead of converted, and this happens before a slot
  // is looked for.
  if (RValue_Kind(&args[0]) != VALUE_STRING) {
    DebugConsole->Output("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const int h = FreeSlot();
  if (h < 0) return;
  const char* text = RValue_GetText(&args[0]);
  std::string bytes = text != nullptr ? text : "";
  auto* file = new BufferedFile;
  file->data = new Buffer_Standard(static_cast<int32_t>(bytes.size()), eBuffer_Grow, 1);
  Buffer_WriteBytes(file->data, bytes.data(), 1, static_cast<int32_t>(bytes.size()));
  // Writing the text moved the position to its end; without this the first read would start there
  // and find nothing.
  file->data->Seek(eBuffer_SeekStart, 0);
  // The path is only a label here, as the contents come from the string and not from a file on
  // disk.
  Fill(h, "FileFromString", file, kReading, result);
}

KW_BUILTIN(F_file_text_close) {
  KW_NEED_ARGS(1);
  const int32_t h = Arg_GetInt32(args, 0);
  // A handle outside 1 to 31 is an error, but a slot in range that is already closed is passed
  // over quietly, so closing twice does nothing the second time.
  if (h < 1 || h >= kSlots) {
    File_Error("Trying to close text file that has not been opened.");
    return;
  }
  TextSlot& slot = g_Text[h];
  if (slot.state == kClosed) return;
  LoadSave_FClose(slot.file);
  // Cleared only after the close, which needs the pointer held in the slot; from here on FreeSlot
  // can give the handle out again.
  slot = TextSlot{};
}

KW_BUILTIN(F_file_text_read_string) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kReading);
  if (slot == nullptr) return;
  std::string text;
  // Collects bytes up to the line end. From "ab\ncd" the first call gives "ab" and a second call
  // "", until file_text_readln moves past the '\n'.
  while (!LoadSave_FEof(slot->file)) {
    const int32_t c = LoadSave_FGetc(slot->file);
    if (c == '\r' || c == '\n') {
      // The line end stays for file_text_readln.
      LoadSave_FSeek(slot->file, -1, 1);
      break;
    }
    // A byte of 0xFF ends the text as well, and unlike a line end it is not put back.
    if (c == 0xFF) break;
    text += static_cast<char>(c);
  }
  RValue_SetString(result, text.c_str());
}

KW_BUILTIN(F_file_text_readln) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kReading);
  if (slot == nullptr) return;
  std::string text;
  while (!LoadSave_FEof(slot->file)) {
    const int32_t c = LoadSave_FGetc(slot->file);
    text += static_cast<char>(c);
    // The '\n' is part of the result and only it ends the line, so after file_text_read_string
    // stopped at "\r\n" this returns both characters.
    if (c == '\n') break;
  }
  RValue_SetString(result, text.c_str());
}

KW_BUILTIN(F_file_text_read_real) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kReading);
  if (slot == nullptr) return;
  // Starts at 0, which is the result if LoadSave_FReadReal stores nothing.
  double value = 0;
  LoadSave_FReadReal(slot->file, &value);
  RValue_SetReal(result, value);
}

KW_BUILTIN(F_file_text_eof) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kReading);
  if (slot != nullptr) RValue_SetReal(result, LoadSave_FEof(slot->file) ? 1 : 0);
}

KW_BUILTIN(F_file_text_eoln) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kReading);
  if (slot != nullptr) RValue_SetReal(result, LoadSave_FEoln(slot->file) ? 1 : 0);
}

KW_BUILTIN(F_file_text_write_string) {
  KW_NEED_ARGS(2);
  // The value before the handle: an object's toString is script code that may close or reopen it.
  const char* text = Arg_GetString(args, 1);
  TextSlot* slot = Open(args, kWriting);
  if (slot != nullptr) LoadSave_FPuts(slot->file, text);
}

KW_BUILTIN(F_file_text_write_real) {
  KW_NEED_ARGS(2);
  // Converted before the handle is looked up, for the same reason as in file_text_write_string.
  const double value = Arg_GetReal(args, 1);
  TextSlot* slot = Open(args, kWriting);
  if (slot == nullptr) return;
  char text[64];
  // %g keeps six significant digits and the trailing space separates one number from the next:
  // 3.14159265 is written as "3.14159 " and 1234567 as "1.23457e+06 ".
  std::snprintf(text, sizeof text, "%g ", value);
  LoadSave_FPuts(slot->file, text);
}

KW_BUILTIN(F_file_text_writeln) {
  KW_NEED_ARGS(1);
  TextSlot* slot = Open(args, kWriting);
  if (slot != nullptr) LoadSave_FPuts(slot->file, "\n");
}

const BuiltinRow kRows[] = {
    {"file_text_open_from_string", F_file_text_open_from_string, 1},
    {"file_text_open_read", F_file_text_open_read, 1},
    {"file_text_open_write", F_file_text_open_write, 1},
    {"file_text_open_append", F_file_text_open_append, 1},
    {"file_text_close", F_file_text_close, 1},
    {"file_text_read_string", F_file_text_read_string, 1},
    {"file_text_read_real", F_file_text_read_real, 1},
    {"file_text_readln", F_file_text_readln, 1},
    {"file_text_eof", F_file_text_eof, 1},
    {"file_text_eoln", F_file_text_eoln, 1},
    {"file_text_write_string", F_file_text_write_string, 2},
    {"file_text_write_real", F_file_text_write_real, 2},
    {"file_text_writeln", F_file_text_writeln, 1},
};

}  // namespace

// Serves as start-up and as reset: at first every file pointer is null and the slots are merely
// cleared, later whatever a script left open is closed.
void TextFiles_Init() {
  for (TextSlot& slot : g_Text) {
    if (slot.file != nullptr) {
      // Dropped, not saved: nothing of a script that is gone is written.
      if (slot.file->saveName != nullptr) slot.file->writable = false;
      // The close still runs for a dropped file, and it has to come before the slot is cleared
      // because the slot holds the pointer.
      LoadSave_FClose(slot.file);
    }
    slot = TextSlot{};
  }
}

void FileText_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
