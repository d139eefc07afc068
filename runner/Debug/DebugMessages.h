#pragma once
// The messages waiting for the debugger link: kind and text, sent and cleared with the next
// update reply. At most 4,096 wait; later ones are dropped and the overflow flag is set.
#include <cstdint>

constexpr int32_t kDebugMessageLimit = 4096;
constexpr int32_t kDebugMessageTextMax = 511;  // characters kept of a formatted text
// Message kinds: script texts, game flow, graphics.
constexpr int32_t kDebugMessageScript = 1;
constexpr int32_t kDebugMessageFlow = 2;
constexpr int32_t kDebugMessageGraphics = 4;

struct DebugMessage {
  int32_t kind;
  char* text;  // tracked copy
};

void Debug_QueueMessage(int32_t kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t Debug_QueuedMessageCount();
// Null outside 0 .. count-1.
const DebugMessage* Debug_QueuedMessage(int32_t index);
bool Debug_MessagesOverflowed();
// Frees the queued texts and clears the overflow flag.
void Debug_ClearMessages();
