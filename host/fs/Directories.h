#pragma once
// Plain file-system queries on UTF-8 paths: existence, directory creation and removal of trees.
#include <string>

namespace host::fs {

// An existing entry that is neither a directory nor a device (plain files and links to them).
bool FileExists(const char* path);
bool DirectoryExists(const char* path);
// Creates one directory; false when it exists already or cannot be made.
bool MakeDirectory(const char* path);
// Removes the directory and everything below it. Read-only entries are made writable first.
// Links inside the tree are removed, never followed. The first failure stops the walk (false).
bool DeleteTree(const char* path);
// The process's current directory; empty when it cannot be read.
std::string CurrentDirectory();

}  // namespace host::fs
