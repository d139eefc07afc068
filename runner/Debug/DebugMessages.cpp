/*
 * Formats printf-style texts and keeps heap copies of them in one growing array until they are
 * cleared. Each function that touches the array takes the same mutex, so queueing and draining can
 * run on different threads. A pointer to an entry is good only until a later queue call grows the
 * array or a clear frees it.
 */
#include "runner/Debug/DebugMessages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runner/Platform/MemoryManager.h"

namespace {

// Queued from the main thread, drained by the link's thread.
std::mutex g_lock;
DebugMessage* g_items = nullptr;
int32_t g_count = 0;
int32_t g_capacity = 0;
bool g_overflow = false;

}  // namespace

void Debug_QueueMessage(int32_t kind, const char* format, ...) {
  if (format == nullptr) return;
  char text[kDebugMessageTextMax + 1];
  va_list args;
  va_start(args, format);
  // Formatted before the lock is taken; a text of 600 characters is cut to 511 plus the NUL.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_count >= kDebugMessageLimit) {
    g_overflow = true;
    return;
  }
  if (g_count == g_capacity) {
    // Doubling from 32 lands exactly on the limit of 4,096, so the array is never grown past it.
    const int32_t grown = g_capacity == 0 ? 32 : g_capacity * 2;
    g_items = static_cast<DebugMessage*>(MemRealloc(g_items, static_cast<size_t>(grown) * sizeof(DebugMessage)));
    g_capacity = grown;
  }
  const size_t length = std::strlen(text);
  char* copy = static_cast<char*>(MemAlloc(length + 1));
  std::memcpy(copy, text, length + 1);
  g_items[g_count++] = DebugMessage{kind, copy};
}

int32_t Debug_QueuedMessageCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_count;
}

const DebugMessage* Debug_QueuedMessage(int32_t index) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (index < 0 || index >= g_count) return nullptr;
  return &g_items[index];
}

bool Debug_MessagesOverflowed() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_overflow;
}

void Debug_ClearMessages() {
  std::lock_guard<std::mutex> hold(g_lock);
  for (int32_t i = 0; i < g_count; ++i) MemFree(g_items[i].text);
  if (g_items != nullptr) MemFree(g_items);
  g_items = nullptr;
  g_count = g_capacity = 0;
  g_overflow = false;
}
