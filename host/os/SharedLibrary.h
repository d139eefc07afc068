#pragma once
// Loading a shared library at run time and taking its entry points by name.

namespace host {

// Null when the library cannot be loaded; `error` (may be null) receives a nonzero code then.
void* SharedLibrary_Open(const char* path, int* error);
// The same, with the directory part of the path (up to its last "/") as the current directory
// while the library loads, so that its load-time code finds the files beside it; the previous
// current directory is back afterwards, whether the load worked or not. A path without "/"
// loads with the current directory unchanged.
void* SharedLibrary_OpenInItsDirectory(const char* path, int* error);
// Null when the library lacks the name; `error` (may be null) receives a nonzero code then.
void* SharedLibrary_Symbol(void* library, const char* name, int* error);
void SharedLibrary_Close(void* library);

}  // namespace host
