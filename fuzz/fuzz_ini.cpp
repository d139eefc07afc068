// Parses the input as an INI file (a settings file a player can edit) and writes the document back
// as text: the size the document gives for its text must be the size of the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runner/Base/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  // Script text ends at its first NUL, as a string read from a file does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  IniFile file;
  IniFile_LoadFromString(&file, text.c_str());
  const std::string written = IniFile_Flush(&file);
  if (IniFile_TextSize(&file) != written.size()) {
    std::fprintf(stderr, "the text is %zu bytes, the document said %zu\n", written.size(), IniFile_TextSize(&file));
    std::abort();
  }
  IniFile again;
  IniFile_LoadFromString(&again, written.c_str());
  IniFile_Flush(&again);
  return 0;
}
