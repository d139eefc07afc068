#include "host/os/Environment.h"

#include <cstdlib>

namespace host {

const char* GetEnvironmentVariable(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  return std::getenv(name);
}

}  // namespace host
