#include "runner/Support/FileHelpers.h"

#include <cstring>
#include <vector>

#include "host/fs/Directories.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Position of the last separator, or npos. Separators and '.' are ASCII and never occur inside
// a multi-byte UTF-8 character, so a byte search finds the same places as a walk by code points.
size_t LastSeparator(const std::string& text) { return text.find_last_of("/\\"); }

}  // namespace

bool File_Exists(const char* path) { return host::fs::FileExists(path); }
bool File_DirectoryExists(const char* path) { return host::fs::DirectoryExists(path); }
bool File_CreateDirectory(const char* path) { return host::fs::MakeDirectory(path); }

std::string Path_StripTrailingBackslash(const char* path) {
  std::string text = path != nullptr ? path : "";
  if (text.size() >= 2 && IsSeparator(text.back())) text.pop_back();
  return text;
}

bool File_CreateDirectoryTree(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  // Every level is a prefix of the path, ended in place by a zero byte, and the levels are walked
  // in a loop: a script may pass a path of any depth.
  std::string text(path);
  auto atLevel = [&text](size_t length, bool (*action)(const char*)) {
    const char kept = text[length];
    text[length] = '\0';
    const bool done = action(text.c_str());
    text[length] = kept;
    return done;
  };
  std::vector<size_t> missing;  // the lengths of the levels to make, deepest first
  size_t length = text.size();
  for (;;) {
    if (length >= 2 && IsSeparator(text[length - 1])) --length;
    // Two characters or fewer is a drive such as "C:".
    if (length <= 2 || atLevel(length, File_DirectoryExists)) break;
    missing.push_back(length);
    const size_t sep = text.find_last_of("/\\", length - 1);
    // No parent, or the empty text as parent: nothing to make the level in.
    if (sep == std::string::npos || sep == 0) return false;
    length = sep;
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (!atLevel(*level, File_CreateDirectory)) return false;
  }
  return true;
}

bool File_DeleteDirectory(const char* path) {
  if (path == nullptr) return false;
  return host::fs::DeleteTree(path);
}

std::string File_GetName(const char* path) {
  if (path == nullptr) return std::string();
  const std::string text = path;
  const size_t sep = LastSeparator(text);
  return sep == std::string::npos ? text : text.substr(sep + 1);
}

std::string File_GetDirectory(const char* path) {
  if (path == nullptr) return std::string();
  const std::string text = path;
  const size_t sep = LastSeparator(text);
  if (sep == std::string::npos || sep == 0) return std::string();
  return text.substr(0, sep);
}

std::string File_GetExtension(const char* path) {
  if (path == nullptr) return std::string();
  const std::string text = path;
  const size_t dot = text.find_last_of('.');
  if (dot == std::string::npos) return std::string();
  // A dot in a folder name is no extension of the file.
  const size_t sep = LastSeparator(text);
  if (sep != std::string::npos && sep > dot) return std::string();
  return text.substr(dot);
}

std::string File_GetDrive(const char* path) {
  if (path == nullptr || path[0] == '\0' || path[1] != ':') return std::string();
  return std::string(path, 2);
}

std::string GetCurrentDirectoryUtf8() { return host::fs::CurrentDirectory(); }
