// The XInput back end: four pads in slots 0-3, fed from SDL's game controller layer.
#include <cstdint>

#include "host/input/Pads.h"
#include "runner/Code/Console.h"
#include "runner/Graphics/Window.h"
#include "runner/IO/Gamepad_Backends.h"
#include "runner/IO/Gamepad_Class.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

namespace {

bool g_loaded = false;
bool g_warned = false;

// The position is the pad's button number. Entries 10 and 11 have no bit, since XInput_ReadState
// puts the analogue triggers there.
constexpr uint16_t kButtonBits[16] = {
    host::input::kXDpadUp,      host::input::kXDpadDown,     host::input::kXDpadLeft,   host::input::kXDpadRight,
    host::input::kXStart,       host::input::kXBack,         host::input::kXLeftThumb,  host::input::kXRightThumb,
    host::input::kXLeftShoulder, host::input::kXRightShoulder, 0,                        0,
    host::input::kXA,           host::input::kXB,            host::input::kXX,          host::input::kXY,
};

void Lose(Gamepad* pad) {
  // Tested before SetConnected clears the flag, so the description is emptied once, on the change.
  if (pad->connected) pad->SetDescription("");
  pad->SetConnected(false);
}

}  // namespace

bool XInput_Load() {
  // The game controller layer stands in for "xinput1_3.dll" and "xinput1_4.dll".
  g_loaded = host::input::Start();
  return g_loaded;
}

bool XInput_IsLoaded() { return g_loaded; }

void XInput_WarnMissing() {
  if (g_loaded || g_warned) return;
  g_warned = true;
  DebugConsole->Output("!!!!! %s not found. Gamepad support disabled", "xinput1_3.dll");
}

// Switches off reading of slots 0-3 only; DirectInput devices are polled regardless.
bool Gamepad_OptionEnabled() { return (g_GameFile.header.optionMask & 0x4u) != 0; }

// The order matters: the table is sized first, because its slots are indexed next, and the rescan
// comes last because it skips empty slots. With eight DirectInput slots the table has 12 entries,
// with none 4.
void Gamepad_InitSlots(int directInputCount) {
  Gamepad_SetCount(directInputCount + kGamepadXInputSlots);
  for (int slot = 0; slot < kGamepadXInputSlots; ++slot) {
    if (g_GamepadTable.pads[slot] == nullptr) g_GamepadTable.pads[slot] = Gamepad_Construct(16, 4);
  }
  if (!g_CommandLine.noDirectInput) DInput_AssignPads(kGamepadDirectInputSlots);
  XInput_RescanPads();
}

// The only place in this back end that connects a pad: Gamepad_PollAll reads connected slots and
// can only lose them, so a controller plugged in later waits for the next rescan. A pad already
// connected keeps its description.
void XInput_RescanPads() {
  if (!g_loaded || !Gamepad_OptionEnabled()) return;
  for (int slot = 0; slot < kGamepadXInputSlots; ++slot) {
    Gamepad* pad = Gamepad_Get(slot);
    if (pad == nullptr) continue;
    host::input::XState state;
    if (host::input::XGetState(slot, &state) != host::input::kErrorSuccess) {
      Lose(pad);
    } else if (!pad->connected) {
      pad->SetConnected(true);
      XInput_SetDescriptionFromCaps(slot);
    }
  }
}

void XInput_SetDescriptionFromCaps(int slot) {
  Gamepad* pad = Gamepad_Get(slot);
  int subType = 0;
  // When the capabilities cannot be read the description stays as it was; an unlisted subtype gets
  // the general text.
  if (pad == nullptr || host::input::XGetCapabilities(slot, &subType) != host::input::kErrorSuccess) return;
  const char* text = "XInput device";
  switch (subType) {
    case 1: text = "XInput STANDARD GAMEPAD"; break;
    case 2: text = "XInput WHEEL"; break;
    case 3: text = "XInput ARCADE STICK"; break;
    case 4: text = "XInput FLIGHT STICK"; break;
    case 5: text = "XInput DANCE PAD"; break;
    case 6:
    case 7:
    case 11: text = "XInput GUITAR"; break;
    case 8: text = "XInput DRUM KIT"; break;
    case 19: text = "XInput ARCADE PAD"; break;
    default: break;
  }
  pad->SetDescription(text);
}

void XInput_ReadState(int slot, const host::input::XState& state) {
  Gamepad* pad = Gamepad_Get(slot);
  if (pad == nullptr) return;
  float buttons[16];
  for (int i = 0; i < 16; ++i) buttons[i] = (state.buttons & kButtonBits[i]) != 0 ? 1.0f : 0.0f;
  // Trigger 255 gives 0.996, never a full 1; a stick at -32768 gives exactly -1 and at 32767 just
  // under 1.
  buttons[10] = static_cast<float>(state.leftTrigger) / 256.0f;
  buttons[11] = static_cast<float>(state.rightTrigger) / 256.0f;
  const float axes[4] = {
      static_cast<float>(state.thumbLX) / 32768.0f, static_cast<float>(state.thumbLY) / 32768.0f,
      static_cast<float>(state.thumbRX) / 32768.0f, static_cast<float>(state.thumbRY) / 32768.0f};
  pad->SetState(buttons, axes);
  // Sent with each read, so a new vibration reaches the motors at the next poll. The strengths
  // must lie in 0 to 1 to fit 16 bits: 0.5 gives 32767.
  host::input::XSetState(slot, static_cast<uint16_t>(pad->vibrationLeft * 65535.0f),
                         static_cast<uint16_t>(pad->vibrationRight * 65535.0f));
}

void Gamepad_PollAll() {
  if (!g_CommandLine.noDirectInput) DInput_PollAll();
  if (!g_loaded || !Gamepad_OptionEnabled()) return;
  const WindowHandle window = g_WindowState.handle;
  // Without a window the pads are read as if it were active.
  if (window != nullptr && !host::input::WindowIsActive(window)) {
    // Unread, the values stay, but a press or release seen at the last read was that step's edge:
    // the current values become the previous ones too, so the edge is not reported again.
    for (int slot = 0; slot < kGamepadXInputSlots; ++slot) {
      Gamepad* pad = Gamepad_Get(slot);
      if (pad != nullptr && pad->connected) pad->SetState(nullptr, nullptr);
    }
    // This method notices a pad unplugged meanwhile only once the window is active again.
    return;
  }
  for (int slot = 0; slot < kGamepadXInputSlots; ++slot) {
    Gamepad* pad = Gamepad_Get(slot);
    if (pad == nullptr || !pad->connected) continue;
    host::input::XState state;
    if (host::input::XGetState(slot, &state) != host::input::kErrorSuccess) {
      Lose(pad);
    } else {
      XInput_ReadState(slot, state);
    }
  }
}
