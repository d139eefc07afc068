#pragma once
// The SDL side of the event pump, for host code and its tests: the runner sees only messages.
#include <vector>

#include "host/window/Messages.h"
#include "host/window/WindowHandle.h"

union SDL_Event;

namespace host::window {

// Turns one SDL event into the messages for `window` (events of other windows give none).
void TranslateEvent(const SDL_Event& event, WindowHandle window, std::vector<WindowMessage>* out);

}  // namespace host::window
