/*
 * Reads pads and joysticks through SDL and offers them in three forms: numbered users with
 * XInput-style state, devices that are listed and opened by GUID, and two legacy joysticks
 * addressed by index. Start must succeed first; until then lookups find nothing. Users and legacy
 * joysticks are cached here and refreshed on each lookup, while opened devices belong to the
 * caller. The program has to keep SDL's event pump running for readings to change.
 */
#include "host/input/Pads.h"

#include <SDL2/SDL.h>

#include <array>
#include <cstring>

namespace host::input {

namespace {

bool g_started = false;

// A slot is free when controller is null. It stores the instance id because SDL's device indices
// shift when something is unplugged.
struct UserSlot {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
};
// The position is the user number. A pad keeps its slot until it detaches, so losing user 0 does
// not renumber user 1.
std::array<UserSlot, kXUserCount> g_users{};

// Keeps a pad that already has a slot from being given a second one.
bool UserHolds(SDL_JoystickID id) {
  for (const UserSlot& u : g_users) {
    if (u.controller != nullptr && u.id == id) return true;
  }
  return false;
}

void CloseUser(UserSlot* u) {
  if (u->controller != nullptr) SDL_GameControllerClose(u->controller);
  *u = UserSlot{};
}

// Drops controllers that went away and gives free slots to newly attached ones, in device order.
void RefreshUsers() {
  // Detached pads go first so their slots can be refilled in the same pass. With A and B in slots
  // 0 and 1, if A leaves and C arrives, C takes slot 0 and B stays in 1.
  for (UserSlot& u : g_users) {
    if (u.controller != nullptr && !SDL_GameControllerGetAttached(u.controller)) CloseUser(&u);
  }
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    // Joysticks without a controller mapping are left to EnumDevices, which skips the ones taken
    // here.
    if (!SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (id < 0 || UserHolds(id)) continue;
    for (UserSlot& u : g_users) {
      if (u.controller != nullptr) continue;
      // A failed open leaves the slot free, and the pad is tried again at the next refresh. With
      // no free slot, the pad simply waits.
      u.controller = SDL_GameControllerOpen(i);
      if (u.controller != nullptr) u.id = id;
      break;
    }
  }
}

// Refreshing on each lookup lets pads come and go without handling SDL's device events. The range
// check must precede the array access.
SDL_GameController* User(int user) {
  if (!g_started || user < 0 || user >= kXUserCount) return nullptr;
  RefreshUsers();
  return g_users[static_cast<size_t>(user)].controller;
}

// Maps 0..32767 to 0..255, rounding down: 16384 gives 127 and 32767 gives 255. Negative values
// count as released.
uint8_t TriggerByte(int16_t v) { return v <= 0 ? 0 : static_cast<uint8_t>(static_cast<int32_t>(v) * 255 / 32767); }

// SDL's vertical stick axes grow downwards; XInput's grow upwards.
int16_t Upwards(int16_t v) { return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v); }

void PutLe32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Turns a lasting instance id back into the current device index, which is what SDL needs to open
// it; -1 when the device is gone.
int IndexOfInstance(SDL_JoystickID id) {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) return i;
  }
  return -1;
}

// Undoes the PutLe32 in EnumDevices. Only the first four bytes are read; the rest of the GUID is
// not verified.
SDL_JoystickID InstanceFromGuid(const uint8_t guid[16]) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(guid[i]) << (8 * i);
  return static_cast<SDL_JoystickID>(v);
}

int32_t ScaleAxis(int16_t v) {
  // Adding half the divisor with the sign of v rounds to nearest, as division truncates towards
  // zero: 16 gives 0, 17 gives 1, and -32768 gives -1000.
  const int32_t scaled = (static_cast<int32_t>(v) * 1000 + (v >= 0 ? 16383 : -16383)) / 32767;
  return scaled < -1000 ? -1000 : (scaled > 1000 ? 1000 : scaled);
}

// Angles are hundredths of a degree, clockwise from up. Since up is 0, a centred hat needs a
// separate value, all bits set.
uint32_t HatToPov(uint8_t mask) {
  switch (mask) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
  }
}

// The two legacy joysticks, opened on first use and reopened when the device at their index
// changes.
SDL_Joystick* g_legacy[2] = {nullptr, nullptr};

void CloseLegacy() {
  // Iterates by reference to the pointers, so the null is stored in g_legacy and a later lookup
  // reopens the device.
  for (SDL_Joystick*& js : g_legacy) {
    if (js != nullptr) SDL_JoystickClose(js);
    js = nullptr;
  }
}

// The id is SDL's device index, and game controllers are not filtered out, so one pad can be both
// a user and a legacy joystick.
SDL_Joystick* LegacyJoystick(int id) {
  if (!g_started || id < 0 || id > 1) return nullptr;
  const bool present = id < SDL_NumJoysticks();
  const SDL_JoystickID want = present ? SDL_JoystickGetDeviceInstanceID(id) : -1;
  SDL_Joystick*& js = g_legacy[id];
  // Comparing instance ids catches a different device that moved into this index while the old one
  // is still attached.
  if (js != nullptr && (!present || !SDL_JoystickGetAttached(js) || SDL_JoystickInstanceID(js) != want)) {
    SDL_JoystickClose(js);
    js = nullptr;
  }
  if (js == nullptr && present) js = SDL_JoystickOpen(id);
  return js;
}

// SDL reports errors as negative counts. They must become 0 before the cast, or -1 would turn into
// a huge number and yield the full limit.
uint32_t Clamped(int count, uint32_t most) {
  return count <= 0 ? 0u : (static_cast<uint32_t>(count) < most ? static_cast<uint32_t>(count) : most);
}

}  // namespace

// The handle given to callers of OpenDevice; it holds one SDL open of the joystick until
// CloseDevice.
struct Device {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
};

// Repeated calls succeed without initializing SDL again. A failed one leaves g_started false, so
// it can be retried.
bool Start() {
  if (g_started) return true;
  // The runner decides itself whether an inactive window reads its pads.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return false;
  g_started = true;
  return true;
}

bool Started() { return g_started; }

void Stop() {
  if (!g_started) return;
  // Controllers are closed while the subsystem still runs, and clearing their slots means a later
  // Start begins with no stale pointers.
  for (UserSlot& u : g_users) CloseUser(&u);
  // Quitting frees every open joystick; these must not be used again afterwards.
  CloseLegacy();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  g_started = false;
}

// Assembles the reading in a local, so *state is untouched when no pad is connected.
uint32_t XGetState(int user, XState* state) {
  SDL_GameController* c = User(user);
  if (c == nullptr) return kErrorDeviceNotConnected;
  static constexpr struct {
    SDL_GameControllerButton button;
    uint16_t bit;
  } kButtons[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kXDpadUp},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kXDpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kXDpadLeft},   {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kXDpadRight},
      {SDL_CONTROLLER_BUTTON_START, kXStart},          {SDL_CONTROLLER_BUTTON_BACK, kXBack},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, kXLeftThumb},  {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kXRightThumb},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kXLeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kXRightShoulder},
      {SDL_CONTROLLER_BUTTON_A, kXA},                  {SDL_CONTROLLER_BUTTON_B, kXB},
      {SDL_CONTROLLER_BUTTON_X, kXX},                  {SDL_CONTROLLER_BUTTON_Y, kXY},
  };
  XState s;
  for (const auto& b : kButtons) {
    // The cast is needed because the OR of two 16-bit values is computed as int.
    if (SDL_GameControllerGetButton(c, b.button) != 0) s.buttons = static_cast<uint16_t>(s.buttons | b.bit);
  }
  s.leftTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  s.rightTrigger = TriggerByte(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  s.thumbLX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
  s.thumbLY = Upwards(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  s.thumbRX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  s.thumbRY = Upwards(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
  *state = s;
  return kErrorSuccess;
}

// *subType is written only for a connected pad; joystick types not listed give 0.
uint32_t XGetCapabilities(int user, int* subType) {
  SDL_GameController* c = User(user);
  if (c == nullptr) return kErrorDeviceNotConnected;
  switch (SDL_JoystickGetType(SDL_GameControllerGetJoystick(c))) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER: *subType = 1; break;
    case SDL_JOYSTICK_TYPE_WHEEL: *subType = 2; break;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK: *subType = 3; break;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK: *subType = 4; break;
    case SDL_JOYSTICK_TYPE_DANCE_PAD: *subType = 5; break;
    case SDL_JOYSTICK_TYPE_GUITAR: *subType = 6; break;
    case SDL_JOYSTICK_TYPE_DRUM_KIT: *subType = 8; break;
    case SDL_JOYSTICK_TYPE_ARCADE_PAD: *subType = 19; break;
    default: *subType = 0; break;
  }
  return kErrorSuccess;
}

// Motor strengths pass to SDL unscaled, as both sides use 16-bit values.
uint32_t XSetState(int user, uint16_t leftMotor, uint16_t rightMotor) {
  SDL_GameController* c = User(user);
  if (c == nullptr) return kErrorDeviceNotConnected;
  // Duration 0 keeps the motors running until the next change; a pad without motors refuses,
  // which XInput does not report.
  SDL_GameControllerRumble(c, leftMotor, rightMotor, 0);
  return kErrorSuccess;
}

// Returns false only when not started; an empty list with true means there is nothing to offer.
bool EnumDevices(std::vector<DeviceInstance>* out) {
  out->clear();
  if (!g_started) return false;
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i) {
    if (SDL_IsGameController(i)) continue;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
    if (id < 0) continue;
    DeviceInstance d;
    // The instance id in the first four bytes is what OpenDevice reads back, so both must keep
    // this byte order. Id 3 is stored as 03 00 00 00.
    PutLe32(d.instanceGuid, static_cast<uint32_t>(id));
    // The explicit zero makes the text exactly 12 bytes, filling the GUID from byte 4 to 15.
    std::memcpy(d.instanceGuid + 4, "SDLJOYSTICK\0", 12);
    const uint16_t vendor = SDL_JoystickGetDeviceVendor(i);
    const uint16_t product = SDL_JoystickGetDeviceProduct(i);
    // Vendor, then product, low byte first: 0x1234 and 0x5678 become 34 12 78 56.
    d.productGuid[0] = static_cast<uint8_t>(vendor);
    d.productGuid[1] = static_cast<uint8_t>(vendor >> 8);
    d.productGuid[2] = static_cast<uint8_t>(product);
    d.productGuid[3] = static_cast<uint8_t>(product >> 8);
    std::memcpy(d.productGuid + 10, "PIDVID", 6);
    const char* name = SDL_JoystickNameForIndex(i);
    // SDL may return null for the name, which a std::string cannot be assigned from.
    d.productName = name != nullptr ? name : "";
    d.instanceName = d.productName;
    out->push_back(std::move(d));
  }
  return true;
}

Device* OpenDevice(const uint8_t instanceGuid[16]) {
  if (!g_started) return nullptr;
  const SDL_JoystickID id = InstanceFromGuid(instanceGuid);
  // The index is looked up afresh because it may have shifted since the listing. A device
  // unplugged in between gives null.
  const int index = IndexOfInstance(id);
  if (index < 0) return nullptr;
  // SDL counts opens of the same joystick, so closing this handle does not close one held as a
  // legacy joystick.
  SDL_Joystick* js = SDL_JoystickOpen(index);
  if (js == nullptr) return nullptr;
  return new Device{js, id};
}

void CloseDevice(Device* device) {
  if (device == nullptr) return;
  // After Stop the joystick has already been freed by SDL, so only the wrapper is deleted.
  if (g_started && device->joystick != nullptr) SDL_JoystickClose(device->joystick);
  delete device;
}

// Describes objects by byte offset: axes at 0..31 and hats at 32..47, four bytes each, then
// buttons from 48, one byte each. Axis 2 is at 8, hat 1 at 36 and button 5 at 53. The limits of 8,
// 4 and 128 match DeviceGetState and keep the ranges from overlapping.
std::vector<DeviceObject> DeviceObjects(Device* device) {
  std::vector<DeviceObject> out;
  if (device == nullptr || device->joystick == nullptr) return out;
  const int buttons = SDL_JoystickNumButtons(device->joystick);
  for (int i = 0; i < buttons && i < 128; ++i) out.push_back({static_cast<uint32_t>(48 + i), kObjectButton});
  const int hats = SDL_JoystickNumHats(device->joystick);
  for (int i = 0; i < hats && i < 4; ++i) out.push_back({static_cast<uint32_t>(32 + 4 * i), kObjectHat});
  const int axes = SDL_JoystickNumAxes(device->joystick);
  for (int i = 0; i < axes && i < 8; ++i) out.push_back({static_cast<uint32_t>(4 * i), kObjectAxis});
  return out;
}

// Fetches no input; it only tells whether the device is still attached.
int32_t DevicePoll(Device* device) {
  return device != nullptr && SDL_JoystickGetAttached(device->joystick) ? kResultOk : kResultInputLost;
}

int32_t DeviceAcquire(Device* device) { return DevicePoll(device); }

int32_t DeviceGetState(Device* device, JoyState* state) {
  std::memset(state, 0, sizeof *state);
  // Zero would read as a hat held up, so hats are set to centred. This happens before the
  // attachment test, so a failed call still leaves a neutral state.
  for (uint32_t& p : state->pov) p = 0xFFFFFFFFu;
  if (DevicePoll(device) != kResultOk) return kResultNotAcquired;
  SDL_Joystick* js = device->joystick;
  const int axes = SDL_JoystickNumAxes(js);
  for (int i = 0; i < axes && i < 8; ++i) state->axes[i] = ScaleAxis(SDL_JoystickGetAxis(js, i));
  const int hats = SDL_JoystickNumHats(js);
  for (int i = 0; i < hats && i < 4; ++i) state->pov[i] = HatToPov(SDL_JoystickGetHat(js, i));
  const int buttons = SDL_JoystickNumButtons(js);
  // A pressed button is marked by the high bit of its byte.
  for (int i = 0; i < buttons && i < 128; ++i) state->buttons[i] = SDL_JoystickGetButton(js, i) != 0 ? 0x80 : 0;
  return kResultOk;
}

bool LegacyJoystickCapabilities(int id, LegacyJoystickCaps* caps) {
  SDL_Joystick* js = LegacyJoystick(id);
  if (js == nullptr) return false;
  const char* name = SDL_JoystickName(js);
  caps->name = name != nullptr ? name : "";
  caps->axes = Clamped(SDL_JoystickNumAxes(js), kLegacyAxisCount);
  caps->buttons = Clamped(SDL_JoystickNumButtons(js), kLegacyButtonCount);
  // Indexed by axis number; the first two axes have no flag. A joystick with four axes therefore
  // reports kLegacyHasZ and kLegacyHasR.
  static constexpr uint32_t kAxisFlags[kLegacyAxisCount] = {0, 0, kLegacyHasZ, kLegacyHasR, kLegacyHasU, kLegacyHasV};
  caps->flags = 0;
  for (uint32_t i = 0; i < caps->axes; ++i) caps->flags |= kAxisFlags[i];
  if (SDL_JoystickNumHats(js) > 0) caps->flags |= kLegacyHasPov | kLegacyPov4Dir;
  return true;
}

// Fills a local first, so *state changes only when the joystick was found.
bool LegacyJoystickRead(int id, LegacyJoystickState* state) {
  SDL_Joystick* js = LegacyJoystick(id);
  if (js == nullptr) return false;
  LegacyJoystickState s;
  s.axisCount = Clamped(SDL_JoystickNumAxes(js), kLegacyAxisCount);
  for (uint32_t i = 0; i < s.axisCount; ++i) {
    // Shifts the signed range to 0..65535: -32768 gives 0, centre gives 32768 and 32767 gives
    // 65535.
    s.axes[i] = static_cast<uint32_t>(SDL_JoystickGetAxis(js, static_cast<int>(i)) + 32768);
  }
  const uint32_t buttons = Clamped(SDL_JoystickNumButtons(js), kLegacyButtonCount);
  for (uint32_t i = 0; i < buttons; ++i) {
    // One bit per button, so kLegacyButtonCount must not exceed 32.
    if (SDL_JoystickGetButton(js, static_cast<int>(i)) != 0) s.buttons |= 1u << i;
  }
  if (SDL_JoystickNumHats(js) > 0) {
    const uint32_t pov = HatToPov(SDL_JoystickGetHat(js, 0));
    // The legacy form has its own centred value; angles pass through unchanged. Only the first hat
    // is reported.
    s.pov = pov == 0xFFFFFFFFu ? kLegacyPovCentred : pov;
  }
  *state = s;
  return true;
}

// A shortcut over LegacyJoystickRead; the outputs are left alone when it fails.
bool LegacyJoystickPosition(int id, uint32_t* x, uint32_t* y, uint32_t* buttons) {
  LegacyJoystickState s;
  if (!LegacyJoystickRead(id, &s)) return false;
  *x = s.axes[0];
  *y = s.axes[1];
  *buttons = s.buttons;
  return true;
}

// Active means having keyboard focus; a null window counts as inactive and is not passed to SDL.
bool WindowIsActive(host::window::WindowHandle window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

}  // namespace host::input
