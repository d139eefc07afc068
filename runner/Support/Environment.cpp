#include "runner/Support/Environment.h"

#include <cstring>
#include <string>

#include "host/os/Environment.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/Utf16.h"

char* Environment_GetVariableUtf8(const char* name) {
  const char* raw = host::GetEnvironmentVariable(name);
  if (raw == nullptr) return nullptr;
  // The environment holds bytes in no particular encoding; a script gets well-formed UTF-8.
  const std::string value = Utf8ThroughUtf16(raw);
  const size_t length = value.size();
  auto* copy = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, value.c_str(), length + 1);
  return copy;
}
