#include "runner/Support/Environment.h"

#include <cstring>

#include "host/os/Environment.h"
#include "runner/Platform/MemoryManager.h"

char* Environment_GetVariableUtf8(const char* name) {
  const char* value = host::GetEnvironmentVariable(name);
  if (value == nullptr) return nullptr;
  const size_t length = std::strlen(value);
  auto* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, value, length + 1);
  return copy;
}
