#pragma once
// Stand-in for the platform's query of the running executable's file name.
#include <cstddef>

namespace host {

// Writes the executable's full path (NUL-terminated) into buffer. Returns its length, or 0
// when it cannot be read or does not fit, leaving an empty text.
size_t GetModuleFileName(char* buffer, size_t size);

}  // namespace host
