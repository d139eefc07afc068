#pragma once
// Stand-in for the platform's native library loader (load, look up an export, free).
#include <cstdint>

namespace host {

// The library at `path`, or null; on failure LastLoadError() tells why.
void* SharedLibrary_Open(const char* path);
// The address exported under `name`, or null.
void* SharedLibrary_Symbol(void* library, const char* name);
void SharedLibrary_Close(void* library);
// A code for the last failed load (1 when the loader gave a reason, 0 when none is known).
uint32_t SharedLibrary_LastError();

}  // namespace host
