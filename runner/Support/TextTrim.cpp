/*
 * Narrows the text to the range between its blanks, copies that range and hands the copy to the
 * value.
 */
#include "runner/Support/TextTrim.h"

#include <cstring>

#include "runner/Code/RValue.h"
#include "runner/Platform/MemoryManager.h"

void Text_TrimToString(RValue* value, const char* text) {
  size_t begin = 0;
  size_t end = text != nullptr ? std::strlen(text) : 0;
  while (begin < end && Text_IsTrimBlank(text[begin])) ++begin;
  while (end > begin && Text_IsTrimBlank(text[end - 1])) --end;
  // For "  ab " begin is 2 and end is 4, so two bytes are copied.
  const size_t length = end - begin;
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  // Text may be null when the length is 0.
  if (length > 0) std::memcpy(copy, text + begin, length);
  copy[length] = '\0';
  RValue_SetStringTakeText(value, copy, static_cast<int32_t>(length));
}
