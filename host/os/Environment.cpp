#include "host/os/Environment.h"

#include <cstdlib>
#include <cstring>

namespace host {

const char* GetEnvironmentVariable(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  // getenv matches a name holding '=' against the front of an entry such as NAME=a=b and gives
  // the rest of its value; no variable is named so.
  if (std::strchr(name, '=') != nullptr) return nullptr;
  return std::getenv(name);
}

}  // namespace host
