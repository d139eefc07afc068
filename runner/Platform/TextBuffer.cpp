/*
 * Grows and frees a malloc-backed byte buffer; Reserve moves the contents to new storage and
 * leaves length alone, so pointers into the old block go stale.
 */
#include "runner/Platform/TextBuffer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runner/Platform/MemoryManager.h"

bool TextBuffer::Reserve(int n) {
  if (n < 0) return false;
  int64_t grown = (capacity == 0 ? static_cast<int64_t>(n) : static_cast<int64_t>(capacity)) * 3 / 2;
  const int64_t needed = static_cast<int64_t>(length) + n;
  // With capacity 100, length 90 and n 100, the first figure of 150 is below the 190 needed, so
  // 285 is taken.
  if (grown < needed) grown = needed * 3 / 2;
  if (grown > INT_MAX) return false;
  if (grown == 0) return true;
  // Straight from the general heap, as the listing writer frees it there.
  char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(grown)));
  if (fresh == nullptr) OutOfMemory_Fatal(static_cast<size_t>(grown));
  if (data != nullptr) {
    std::memcpy(fresh, data, static_cast<size_t>(capacity));
    std::free(data);
  }
  data = fresh;
  capacity = static_cast<int>(grown);
  return true;
}

void TextBuffer::Release() {
  std::free(data);
  data = nullptr;
  capacity = 0;
  length = 0;
}
