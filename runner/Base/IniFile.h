#pragma once
// One INI document in memory: sections of keys with text values, read from a file or a text.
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
  // Reads and parses the file; a missing or unreadable file gives a document without sections.
  IniFile(const char* path, bool preload);
  IniFile();
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  std::string fileName;
  IniSection* sections = nullptr;  // newest first
  int32_t line = 0;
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
