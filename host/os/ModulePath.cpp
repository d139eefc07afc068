#include "host/os/ModulePath.h"

#include <unistd.h>

namespace host {

size_t GetModuleFileName(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  const ssize_t length = readlink("/proc/self/exe", buffer, size);
  // A full buffer may mean a cut path; a cut path names the wrong file.
  if (length <= 0 || static_cast<size_t>(length) >= size) {
    buffer[0] = '\0';
    return 0;
  }
  buffer[length] = '\0';
  return static_cast<size_t>(length);
}

}  // namespace host
