#include "host/os/SharedLibrary.h"

#include <dlfcn.h>

#include <cerrno>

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
