// Stand-in while the sandbox is not built: a plain relative name (no root, no "..", no drive or
// backslash) is looked up under the save-area prefix or the game directory; every other name is
// refused, so nothing outside those two folders is ever read.
#include "runner/Platform/FileSandbox.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "host/fs/Files.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Paths.h"

namespace {

// Walks the name piece by piece between slashes and refuses it when a piece is exactly "..":
// "a/../b" stops at the second piece, while "a..b" and "..." pass because they are longer than two
// characters.
bool PlainRelativeName(const char* name) {
  if (name == nullptr || name[0] == 0 || name[0] == '/' || std::strchr(name, '\\') != nullptr ||
      std::strchr(name, ':') != nullptr) {
    return false;
  }
  const char* p = name;
  while (*p != 0) {
    const char* end = std::strchr(p, '/');
    const size_t n = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    if (n == 2 && p[0] == '.' && p[1] == '.') return false;
    p += n;
    if (*p == '/') ++p;
  }
  return true;
}

bool Resolve(const char* folder, const char* name, std::string* path) {
  // An empty folder is refused, since the name alone would be opened from the working directory.
  // The two texts are joined as they are, so the folder must bring its own trailing separator:
  // "save/" and "a.txt" give "save/a.txt".
  if (!PlainRelativeName(name) || folder == nullptr || folder[0] == 0) return false;
  *path = std::string(folder) + name;
  return true;
}

FILE* OpenIn(const char* folder, const char* name) {
  std::string path;
  return Resolve(folder, name, &path) ? std::fopen(path.c_str(), "rb") : nullptr;
}

bool Exists(const char* folder, const char* name) {
  FILE* f = OpenIn(folder, name);
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

char* ReadAll(const char* folder, const char* name, size_t* size) {
  FILE* f = OpenIn(folder, name);
  if (f == nullptr) return nullptr;
  // Stays -1 when the seek fails, so one test below covers a failed seek, a failed ftell and an
  // oversized file.
  long length = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
  if (length < 0 || length >= 0xFFFFFFFFL || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  const size_t n = static_cast<size_t>(length);
  char* block = static_cast<char*>(MemAlloc(n + 1));
  const size_t got = std::fread(block, 1, n, f);
  std::fclose(f);
  // The zero goes after the bytes really read, and size reports the same count, so a short read
  // still gives a terminated block.
  block[got] = 0;
  if (size != nullptr) *size = got;
  return block;
}

}  // namespace

bool File_SaveExists(const char* name) { return Exists(GetSavePrePend(), name); }
bool File_BundleExists(const char* name) { return Exists(GetGameDirectory(), name); }
char* File_ReadSaveFile(const char* name, size_t* size) { return ReadAll(GetSavePrePend(), name, size); }
char* File_ReadBundleFile(const char* name, size_t* size) { return ReadAll(GetGameDirectory(), name, size); }
bool File_WriteSaveFile(const char* name, const void* data, size_t size) {
  std::string path;
  return Resolve(GetSavePrePend(), name, &path) && host::fs::WriteFileReplacing(path.c_str(), data, size);
}
