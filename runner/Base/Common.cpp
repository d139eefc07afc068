/*
 * Narrows 16-bit text by measuring it, allocating a tracked block and copying low bytes.
 */
#include "runner/Base/Common.h"

#include <cstddef>

#include "runner/Platform/MemoryManager.h"

char* Common_WideToNarrow(const char16_t* wide) {
  if (wide == nullptr) return nullptr;
  size_t length = 0;
  while (wide[length] != u'\0') ++length;
  auto* narrow = static_cast<char*>(MemoryManager_Alloc(length + 1, __FILE__, __LINE__, false));
  if (narrow == nullptr) return nullptr;
  // Units above 0xFF lose their high byte: 0x20AC is stored as 0xAC.
  for (size_t i = 0; i < length; ++i) narrow[i] = static_cast<char>(wide[i] & 0xFFu);
  narrow[length] = '\0';
  return narrow;
}
