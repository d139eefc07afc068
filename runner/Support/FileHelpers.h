#pragma once
// File, directory and path helpers on UTF-8 paths. Both '/' and '\' separate path levels, so
// paths written for either convention split the same way. Failures show only in the results.
#include <string>

bool File_Exists(const char* path);
bool File_DirectoryExists(const char* path);
bool File_CreateDirectory(const char* path);
// Creates the directory and every missing parent. False for a null or empty path, or when a
// level cannot be made; true for an existing directory or a drive such as "C:".
bool File_CreateDirectoryTree(const char* path);
// Removes the directory with everything in it; nothing for a null path.
bool File_DeleteDirectory(const char* path);

// Drops one trailing separator from a path of at least two characters.
std::string Path_StripTrailingBackslash(const char* path);
// The text after the last separator (the whole path when there is none).
std::string File_GetName(const char* path);
// The text before the last separator; empty when there is none or it is the first character.
std::string File_GetDirectory(const char* path);
// From the last '.' of the last path level on, the dot included; empty when there is none.
std::string File_GetExtension(const char* path);
// The drive part ("C:"); empty when the path has none.
std::string File_GetDrive(const char* path);

std::string GetCurrentDirectoryUtf8();
