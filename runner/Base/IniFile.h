#pragma once
// One INI document in memory: sections of keys with text values, read from a file (the save area
// when the file is there, else the game bundle) or from a text, edited, and written back whole.
// Names compare exactly; when a name repeats, the later one is found.
#include <cstddef>
#include <cstdint>
#include <string>

struct IniKey {
  IniKey* next = nullptr;
  std::string name;
  std::string value;
};

struct IniSection {
  IniSection* next = nullptr;
  IniKey* keys = nullptr;  // newest first
  std::string name;
};

class IniFile {
 public:
  // Reads the name from the save area when it is there, else from the bundle, and parses it; a
  // missing or unreadable file gives a document without sections. One whose file is in the save
  // area but cannot be read has no file name: it never replaces that file.
  IniFile(const char* path, bool preload);
  IniFile();
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  std::string fileName;  // empty for a document made from a text: it is never written
  IniSection* sections = nullptr;  // newest first
  int32_t line = 0;
  bool dirty = false;  // set by every write and deletion, cleared when written to the file
};

// Parses a copy of text into the document (which should be empty).
void IniFile_LoadFromString(IniFile* file, const char* text);
// Frees every section and key.
void IniFile_Reset(IniFile* file);
IniSection* IniFile_FindSection(const IniFile* file, const char* section);
IniKey* IniFile_FindKey(const IniFile* file, const char* section, const char* key);
// The value (owned by the document), or the default when the key is missing.
const char* IniFile_ReadString(const IniFile* file, const char* section, const char* key, const char* fallback);
// Leading blanks and a sign, then decimal digits ("3.7" gives 3); the default when missing.
int32_t IniFile_ReadNumber(const IniFile* file, const char* section, const char* key, int32_t fallback);

// Replaces the key's value in the first section of that name, or adds the key (and the section)
// at the front. The section "SYSTEM_COMMAND" is never stored: its key "INI_FILE_FLUSH" with the
// value "NOW" writes the file at once. False for a null section or key.
bool IniFile_WriteString(IniFile* file, const char* section, const char* key, const char* value);
// True when a key or section was removed.
bool IniFile_DeleteKey(IniFile* file, const char* section, const char* key);
bool IniFile_DeleteSection(IniFile* file, const char* section);
// The document as text ("[name]" CR LF, then key="value" CR LF per key, in list order; a value
// only up to its first carriage return or line feed, where a read would end it). When the
// document is dirty and has a file name, the text is first written to the file in the save area
// (whole, replacing the old file) and dirty is cleared once that write succeeds.
std::string IniFile_Flush(IniFile* file);
// The length of the text IniFile_Flush produces.
size_t IniFile_TextSize(const IniFile* file);
