#pragma once
// The game window as the runner holds it. Only host/ code looks behind the handle.

struct SDL_Window;

namespace host::window {

using WindowHandle = SDL_Window*;

}  // namespace host::window
