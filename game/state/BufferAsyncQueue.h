#pragma once
// The save and load queue's state/buffer_async_queue.cpp, seen from game code that empties it.

namespace xyl {

// Every queued request is forgotten: its record goes (with a save's private copy of the bytes) and
// both lists are left empty. A request the runner is carrying out answers to no record afterwards.
void buffer_async_forget_all();

}  // namespace xyl
