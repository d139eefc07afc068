#include "runner/Support/FileHelpers.h"

#include <cstring>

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
  const std::string trimmed = Path_StripTrailingBackslash(path);
  if (trimmed.size() <= 2 || File_DirectoryExists(trimmed.c_str())) return true;
  const std::string parent = File_GetDirectory(trimmed.c_str());
  if (parent != trimmed && !File_CreateDirectoryTree(parent.c_str())) return false;
  return File_CreateDirectory(trimmed.c_str());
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
