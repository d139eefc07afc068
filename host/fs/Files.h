#pragma once
// File-system queries and moves the runner needs beyond what the C++ library offers: moves that
// never follow a link planted on the way and never replace an existing file.
#include <cstddef>
#include <string>
#include <vector>

namespace host::fs {

// Whether path names an existing plain file (a link is followed).
bool IsRegularFile(const char* path);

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

namespace host::fs {

// Writes the bytes to path so that path always holds either its old contents or all of the new
// ones: they go to a temporary file beside it, reach the disk, then replace it by a rename.
// Missing folders on the way are created. False (path untouched) when any step fails.
bool WriteFileReplacing(const char* path, const void* data, size_t size);

}  // namespace host::fs
