#include "host/input/VirtualPads.h"

#include <SDL2/SDL.h>

#include <map>

#include "host/input/Pads.h"

namespace host::input {

namespace {

struct VirtualPad {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
  uint16_t low = 0;
  uint16_t high = 0;
};

std::map<int, VirtualPad*> g_pads;
int g_nextHandle = 1;

int SDLCALL Rumble(void* user, Uint16 low, Uint16 high) {
  auto* pad = static_cast<VirtualPad*>(user);
  pad->low = low;
  pad->high = high;
  return 0;
}

VirtualPad* Find(int pad) {
  auto it = g_pads.find(pad);
  return it != g_pads.end() ? it->second : nullptr;
}

}  // namespace

int AttachVirtualPad(const VirtualPadDesc& desc) {
  if (!Start()) return -1;
  auto* pad = new VirtualPad;
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = static_cast<Uint16>(desc.standardLayout ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN);
  d.naxes = static_cast<Uint16>(desc.axes);
  d.nbuttons = static_cast<Uint16>(desc.buttons);
  d.nhats = static_cast<Uint16>(desc.hats);
  d.vendor_id = desc.vendor;
  d.product_id = desc.product;
  d.name = desc.name;
  d.userdata = pad;
  d.Rumble = desc.motors ? &Rumble : nullptr;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  if (index < 0) {
    delete pad;
    return -1;
  }
  pad->id = SDL_JoystickGetDeviceInstanceID(index);
  pad->joystick = SDL_JoystickOpen(index);
  const int handle = g_nextHandle++;
  g_pads[handle] = pad;
  PumpVirtualPads();
  return handle;
}

bool DetachVirtualPad(int handle) {
  VirtualPad* pad = Find(handle);
  if (pad == nullptr) return false;
  if (pad->joystick != nullptr) SDL_JoystickClose(pad->joystick);
  const int n = SDL_NumJoysticks();
  bool done = false;
  for (int i = 0; i < n && !done; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == pad->id) done = SDL_JoystickDetachVirtual(i) == 0;
  }
  g_pads.erase(handle);
  delete pad;
  PumpVirtualPads();
  return done;
}

bool SetVirtualButton(int handle, int button, bool down) {
  VirtualPad* pad = Find(handle);
  return pad != nullptr && SDL_JoystickSetVirtualButton(pad->joystick, button, down ? 1 : 0) == 0;
}

bool SetVirtualAxis(int handle, int axis, int16_t value) {
  VirtualPad* pad = Find(handle);
  return pad != nullptr && SDL_JoystickSetVirtualAxis(pad->joystick, axis, value) == 0;
}

bool SetVirtualHat(int handle, int hat, uint8_t mask) {
  VirtualPad* pad = Find(handle);
  return pad != nullptr && SDL_JoystickSetVirtualHat(pad->joystick, hat, mask) == 0;
}

void VirtualRumble(int handle, uint16_t* low, uint16_t* high) {
  VirtualPad* pad = Find(handle);
  *low = pad != nullptr ? pad->low : 0;
  *high = pad != nullptr ? pad->high : 0;
}

void PumpVirtualPads() {
  if (!Started()) return;
  SDL_JoystickUpdate();
  SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
}

std::string SdlMappingDatabase() {
  std::string out;
  if (!Start()) return out;
  const int n = SDL_GameControllerNumMappings();
  for (int i = 0; i < n; ++i) {
    char* line = SDL_GameControllerMappingForIndex(i);
    if (line == nullptr) continue;
    out += line;
    out += '\n';
    SDL_free(line);
  }
  return out;
}

}  // namespace host::input
