#pragma once
// Unpacking a zip archive into a folder of the save area (zip_unzip).
#include <cstddef>
#include <cstdint>

// Writes every entry of the archive to "<folder>/<entry name>" and returns the entry count (0 when
// the archive does not open). The first nameCapacity entries' target names are also written into
// names at i * nameStride (at most nameStride - 1 characters each). An entry whose name would
// leave the folder (a ".." step, a root, a drive or a backslash) is refused like a failed write.
int32_t Zip_ExtractAll(const char* archive, const char* folder, int32_t nameCapacity, int32_t nameStride, char* names);
