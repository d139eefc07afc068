#pragma once
// Script files never keep a system file open: a file is read whole into a grow buffer when it
// is opened and written whole (through the save-area writer, which replaces the old file in one
// step) when it is closed. Paths are resolved paths, UTF-8.
#include <cstdint>

class IBuffer;

struct BufferedFile {
  IBuffer* data = nullptr;  // owned; the file's bytes and its read/write position
  bool text = false;        // opened with "t"
  char* saveName = nullptr; // tracked copy of the path written on close; null when not writable
  bool writable = false;
};

// Mode letters: "t" text, "r" read, "w" write, "a" read + write + append, "+" writable. A file
// that exists in neither the bundle nor the save area opens only in a writable mode, as an empty
// file; otherwise null. A file that is there but cannot be read whole (no permission, 2 GiB or
// more) opens in no mode: null. In text mode a UTF-8 byte order mark is skipped.
BufferedFile* LoadSave_FOpen(const char* path, const char* mode);
// Saves a writable file, then frees the record.
void LoadSave_FClose(BufferedFile* file);
int32_t LoadSave_FRead(void* destination, int32_t itemSize, int32_t count, BufferedFile* file);
int32_t LoadSave_FWrite(const void* source, int32_t itemSize, int32_t count, BufferedFile* file);
// The byte at the position, advancing; at or past the end 0xFF (the position still advances).
int32_t LoadSave_FGetc(BufferedFile* file);
// Writes the text with every line feed not preceded by a carriage return made CR LF; the bytes
// written.
int32_t LoadSave_FPuts(BufferedFile* file, const char* text);
// Skips white space, then reads the longest decimal number there; the characters consumed (0 and
// *out 0 when none).
int32_t LoadSave_FReadReal(BufferedFile* file, double* out);
// Origin 0 start, 1 current, 2 end; any other origin leaves the position. The position.
int32_t LoadSave_FSeek(BufferedFile* file, int32_t offset, int32_t origin);
int32_t LoadSave_FTell(BufferedFile* file);
bool LoadSave_FEof(BufferedFile* file);
// At the end, or at a carriage return or line feed.
bool LoadSave_FEoln(BufferedFile* file);
