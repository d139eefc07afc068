#include "host/window/DisplayModes.h"

#include <SDL.h>

namespace host::window {

namespace {

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  return DisplayMode{mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8};
}

}  // namespace

bool DesktopDisplayMode(DisplayMode* mode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  *mode = FromSdl(desktop);
  return true;
}

int DisplayModeCount() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return -1;
  return SDL_GetNumDisplayModes(0);
}

bool DisplayModeAt(int index, DisplayMode* mode) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
  SDL_DisplayMode listed;
  if (SDL_GetDisplayMode(0, index, &listed) != 0) return false;
  *mode = FromSdl(listed);
  return true;
}

}  // namespace host::window
