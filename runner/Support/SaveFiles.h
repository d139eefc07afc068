#pragma once
// Whole-file access to the save area (GetSavePrePend) and the game bundle (GetGameDirectory) by
// name. Names are UTF-8, relative to the area; '\' counts as '/'. A name that climbs out of the
// area ("..") or an absolute path outside the save area and the bundle is refused with the
// sandbox's message. The read and write allow lists are not consulted here.
#include <cstddef>
#include <cstdint>

// The full path in the save area; false (out empty) when the name is refused or no save area is known.
bool File_ResolveSavePath(char* out, size_t outSize, const char* name);
// 0 and the full path in the bundle, or -1 (out empty) for a refused or missing name.
int File_ResolveBundlePath(char* out, size_t outSize, const char* name);
// True when the name resolves into the area and the file opens for reading.
bool File_SaveExists(const char* name);
bool File_BundleExists(const char* name);
// A new tracked block with the whole file and one terminating zero byte (not counted in size), or
// null. Files of 2 GiB or more are not read.
uint8_t* File_ReadSaveFile(const char* name, int64_t* size);
uint8_t* File_ReadBundleFile(const char* name, int64_t* size);
// Writes the bytes to the file in the save area, creating missing folders. The bytes go to a
// temporary file beside it that then replaces the file, so a failed write never leaves half a file.
bool File_WriteSaveFile(const char* name, const void* bytes, int64_t size);
