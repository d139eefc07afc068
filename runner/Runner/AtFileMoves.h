#pragma once
#include <string>
#include <vector>

// Files of the working directory whose names hold '@' are moved to the path they spell, each
// '@' read as a directory separator ("a@b@c.png" becomes "a/b/c.png").

enum class AtFileResult {
  kMoved,
  kNotAtNamed,      // no '@' in the name
  kUnsafeName,      // absolute, "." or "..", an empty component, too long, or a separator in a part
  kOutsideFolder,   // a directory on the way is a link or not a directory
  kTargetExists,    // never overwritten
  kFailed,          // the system refused to create a directory or move the file
};

// Moves one plain file of directory (a path, "." for the working directory). Prints a line on
// the debug console for every name it does not move.
AtFileResult AtFile_Move(const char* directory, const char* name);
// Moves every plain, writable, visible file of directory that holds '@', except the names in keep.
// Returns the count moved.
int AtFiles_MoveAll(const char* directory, const std::vector<std::string>& keep = {});
