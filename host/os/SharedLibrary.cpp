#include "host/os/SharedLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/fs/Directories.h"

namespace host {
namespace {
// dlopen has no numeric error of its own: the errno it leaves behind is the closest, and a
// failure always reports something nonzero.
int FailureCode() { return errno != 0 ? errno : 1; }
}  // namespace

void* SharedLibrary_Open(const char* path, int* error) {
  if (error != nullptr) *error = 0;
  if (path == nullptr || *path == '\0') {
    if (error != nullptr) *error = ENOENT;
    return nullptr;
  }
  errno = 0;
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && error != nullptr) *error = FailureCode();
  return library;
}

void* SharedLibrary_OpenInItsDirectory(const char* path, int* error) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  if (slash == nullptr) return SharedLibrary_Open(path, error);
  // Without the way back the process would stay in the library's directory.
  const std::string before = fs::CurrentDirectory();
  if (before.empty()) return SharedLibrary_Open(path, error);
  // A relative path names the file from the old directory, not from the library's.
  const std::string file = path[0] == '/' ? std::string(path) : before + "/" + path;
  const std::string directory(path, static_cast<size_t>(slash - path + 1));
  const bool moved = ::chdir(directory.c_str()) == 0;
  void* library = SharedLibrary_Open(file.c_str(), error);
  if (moved && ::chdir(before.c_str()) != 0) {
    // Nothing better to do: the load's result stands.
  }
  return library;
}

void* SharedLibrary_Symbol(void* library, const char* name, int* error) {
  if (error != nullptr) *error = 0;
  if (library == nullptr || name == nullptr) {
    if (error != nullptr) *error = 1;
    return nullptr;
  }
  dlerror();
  errno = 0;
  void* symbol = dlsym(library, name);
  if (symbol == nullptr && error != nullptr) *error = FailureCode();
  return symbol;
}

void SharedLibrary_Close(void* library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace host
