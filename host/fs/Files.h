#pragma once
// File-system queries and moves the runner needs beyond what the C++ library offers: moves that
// never follow a link planted on the way and never replace an existing file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host::fs {

// Moves (renames) a file; false when the target exists already or the move fails.
bool MoveFileNoReplace(const char* from, const char* to);

// Whether path names an existing plain file (a link is followed).
bool IsRegularFile(const char* path);

// Whether path opens for reading. Never waits: a pipe without a writer opens at once.
bool CanOpenForReading(const char* path);

enum class ReadStatus {
  kRead,
  kCannotOpen,   // missing or refused; `error` holds the system's error number
  kNotRegular,   // a folder, pipe, device or socket: never read
  kTooLarge,     // larger than the limit given; nothing was read
  kFailed,       // a read error; `error` holds the system's error number
};

struct ReadOutcome {
  ReadStatus status = ReadStatus::kFailed;
  int error = 0;
  uint64_t size = 0;  // the file's size when it was opened
};

// Reads a whole plain file of at most maxBytes into out. The size is checked before a byte is
// read, so a device or a pipe can neither block the caller nor fill its memory.
ReadOutcome ReadRegularFile(const char* path, uint64_t maxBytes, std::vector<uint8_t>* out);

// The names of directory's plain files the owner may write, in the directory's own order;
// links, folders, devices and read-only files are left out. Empty when it cannot be read.
std::vector<std::string> WritableFileNames(const char* directory);

enum class MoveStatus {
  kMoved,
  kNoDirectory,     // directory itself cannot be opened
  kLinkOnTheWay,    // folders[folder] is a link or not a folder
  kFolderNotMade,   // folders[folder] is missing and cannot be created
  kTargetExists,
  kFailed,
};

struct MoveOutcome {
  MoveStatus status = MoveStatus::kFailed;
  size_t folder = 0;  // the folder on the way that failed
  int error = 0;      // the system's error number when it refused
};

// Moves the file `name` of directory to folders[0]/.../folders[count-1]/leaf below directory,
// creating the missing folders. Each folder is a single path component.
MoveOutcome MoveIntoFolders(const char* directory, const char* name, const std::string* folders, size_t count,
                            const char* leaf);

}  // namespace host::fs
