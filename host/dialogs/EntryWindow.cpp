#include "host/dialogs/EntryWindow.h"

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/dialogs/EntryForm.h"
#include "host/window/SdlWindow.h"

namespace host::dialogs {

namespace {

// SDL makes windows and reads their events on the main thread only; on Linux its thread id is
// the process id.
bool OnMainThread() { return gettid() == getpid(); }

void Present(SDL_Window* window, const EntryForm& form, PixelBuffer* buffer) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (target == nullptr) return;
  form.Draw(buffer);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(buffer->pixels.data(), buffer->width, buffer->height, 32,
                                                           buffer->width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (source == nullptr) return;
  SDL_BlitSurface(source, nullptr, target, nullptr);
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window);
}

}  // namespace

bool ShowEntryWindow(const Request& request, Answer* answer) {
  if (!OnMainThread()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // A driver SDL fell back to for want of a display shows nothing: nobody could ever answer.
  if (window::VideoWithoutDisplay()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The window surface in plain memory: SDL would otherwise put it behind a GL renderer of its
  // own, loading a driver for a dialog of a few hundred pixels. The game's windows draw with GL
  // themselves and never read this hint; it is put back afterwards all the same.
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  const std::string oldHint = hint != nullptr ? hint : "";
  const bool hadHint = hint != nullptr;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  EntryForm form(request);
  SDL_Window* window = nullptr;
  if (form.HasFont()) {
    window = SDL_CreateWindow(form.title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, form.width(),
                              form.height(), SDL_WINDOW_SHOWN);
  }
  const auto restoreHint = [&] {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hadHint ? oldHint.c_str() : nullptr);
  };
  if (window == nullptr) {
    restoreHint();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  form.SetWindowId(SDL_GetWindowID(window));
  const bool textInputWasOn = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StartTextInput();

  bool quit = false;
  std::vector<SDL_Event> keep;  // other windows' window events, put back for the game afterwards
  PixelBuffer buffer;
  Present(window, form, &buffer);
  while (form.state() == FormState::kOpen) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 100) == 0) continue;
    bool redraw = false;
    do {
      if (e.type == SDL_QUIT) quit = true;
      if (form.HandleEvent(e)) {
        redraw = true;
      } else if (e.type == SDL_WINDOWEVENT) {
        keep.push_back(e);
      }
    } while (form.state() == FormState::kOpen && SDL_PollEvent(&e) == 1);
    if (redraw && form.state() == FormState::kOpen) Present(window, form, &buffer);
  }
  *answer = form.answer();

  if (!textInputWasOn) SDL_StopTextInput();
  SDL_DestroyWindow(window);
  restoreHint();
  for (SDL_Event& e : keep) SDL_PushEvent(&e);
  if (quit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    e.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace host::dialogs
