#pragma once
// How much of the calling thread's machine stack is left, so that deep nesting can stop with a
// report before it runs off the end.
#include <cstddef>

namespace host {

// Bytes between the caller's frame and the lowest usable address of its thread's stack; the
// largest size_t when the bounds cannot be read.
size_t StackRemaining();

}  // namespace host
