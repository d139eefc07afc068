#include "host/os/SharedLibrary.h"

#include <dlfcn.h>

namespace host {

namespace {
thread_local uint32_t t_lastError = 0;
}

void* SharedLibrary_Open(const char* path) {
  if (path == nullptr) return nullptr;
  void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  t_lastError = library == nullptr && ::dlerror() != nullptr ? 1u : 0u;
  return library;
}

void* SharedLibrary_Symbol(void* library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  return ::dlsym(library, name);
}

void SharedLibrary_Close(void* library) {
  if (library != nullptr) ::dlclose(library);
}

uint32_t SharedLibrary_LastError() { return t_lastError; }

}  // namespace host
