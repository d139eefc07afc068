#pragma once
// Whole-file writes that a crash cannot tear: the bytes go to a new temporary file in the target's
// folder, are flushed to the disk and then renamed over the target, so a reader (or the next run
// after a kill or power cut) finds either the old file or the new one, never a mix.
#include <cstddef>

namespace host::fs {

// The most a written file's permission bits may be; kOwnerOnly keeps it from every other user.
// A new file gets them as every file the system creates does (the umask taken off); a file
// replaced keeps its own bits within them, so a private file stays private.
constexpr unsigned kOrdinaryFile = 0644;
constexpr unsigned kOwnerOnly = 0600;

// Replaces path with size bytes of data. False (the old file untouched, no temporary left) when
// the folder is missing or any write, flush or rename fails.
bool WriteFileReplacing(const char* path, const void* data, size_t size, unsigned mode = kOrdinaryFile);

// Copies the regular file at source over path the same way, piece by piece: a file of any size is
// copied without being held in memory, and the holes of a sparse file stay holes. A new copy takes
// no group or other bit that the source lacks.
enum class CopyStatus { kCopied, kSourceUnreadable, kTargetNotWritten };
CopyStatus CopyFileReplacing(const char* source, const char* path, unsigned mode = kOrdinaryFile);

// The permission bits of an existing path (links followed); false when it cannot be queried.
bool FileMode(const char* path, unsigned* mode);

}  // namespace host::fs
