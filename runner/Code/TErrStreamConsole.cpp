/*
 * Appends formatted text to one heap block: each piece is formatted into a shared static buffer,
 * measured, then copied behind the text so far.
 */
#include "runner/Code/TErrStreamConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/Platform/MemoryManager.h"

namespace {
constexpr int kInitialCapacity = 102400;
constexpr size_t kScratchSize = 16384;
char g_ErrStreamScratch[kScratchSize];
}  // namespace

TErrStreamConsole::TErrStreamConsole()
    : capacity(kInitialCapacity), text(static_cast<char*>(MemAllocClear(kInitialCapacity))) {
  // Capacity 0 goes with a null block, and Output then ignores every call.
  if (text == nullptr) capacity = 0;
}

TErrStreamConsole::~TErrStreamConsole() {
  if (text != nullptr) MemFree(text);
}

void TErrStreamConsole::Output(const char* format, ...) {
  if (format == nullptr || text == nullptr) return;
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(g_ErrStreamScratch, kScratchSize, format, args);
  va_end(args);
  if (written < 0) return;
  // `written` is the untruncated length and may exceed the scratch buffer, so the stored text is
  // measured instead.
  size_t added = std::strlen(g_ErrStreamScratch);
  size_t current = std::strlen(text);
  if (current + added + 2 >= static_cast<size_t>(capacity)) {
    size_t grown = static_cast<size_t>(capacity) + added + 1024;
    char* bigger = static_cast<char*>(MemRealloc(text, grown));
    if (bigger == nullptr) return;
    text = bigger;
    capacity = static_cast<int>(grown);
  }
  // The extra byte is the terminator, which the next call's strlen needs.
  std::memcpy(text + current, g_ErrStreamScratch, added + 1);
}
