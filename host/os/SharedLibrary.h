#pragma once
// Loading a shared library at run time and taking its entry points by name.

namespace host {

// Null when the library cannot be loaded; `error` (may be null) receives a nonzero code then.
void* SharedLibrary_Open(const char* path, int* error);
// Null when the library lacks the name; `error` (may be null) receives a nonzero code then.
void* SharedLibrary_Symbol(void* library, const char* name, int* error);
void SharedLibrary_Close(void* library);

}  // namespace host
