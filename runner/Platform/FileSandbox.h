#pragma once
// The file sandbox: names that scripts and the runner give are resolved into the save area or
// the game bundle; reads go through it.
// Not built yet: FileSandboxStub.cpp resolves plain relative names only.
#include <cstddef>

bool File_SaveExists(const char* name);
bool File_BundleExists(const char* name);
// A new tracked block (MemFree) of the whole file plus a terminating zero, or null; `size`
// (optional) receives the file's size.
char* File_ReadSaveFile(const char* name, size_t* size);
char* File_ReadBundleFile(const char* name, size_t* size);
// Writes a file of the save area (a plain relative name, as for reading) so that a crash part-way
// leaves the old file whole; false when the name is refused or the write fails.
bool File_WriteSaveFile(const char* name, const void* data, size_t size);
