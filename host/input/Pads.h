#pragma once
// Game controllers over SDL2, in the two shapes the runner's gamepad layer reads: XInput-style
// user slots 0-3 fed by SDL's game controller layer (devices with a standard layout), and
// DirectInput-style devices fed by SDL's joystick layer (every other joystick), identified by a
// product GUID made from the USB vendor and product ids.
#include <cstdint>
#include <string>
#include <vector>

#include "host/window/WindowHandle.h"

namespace host::input {

// Starts SDL's joystick and game controller systems once; false when they are unavailable.
bool Start();
bool Started();
// Closes every device and stops the systems again.
void Stop();

// ---- XInput shape ------------------------------------------------------------------------

constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorDeviceNotConnected = 1167;
constexpr int kXUserCount = 4;

// Button word bits.
enum XButton : uint16_t {
  kXDpadUp = 0x0001,
  kXDpadDown = 0x0002,
  kXDpadLeft = 0x0004,
  kXDpadRight = 0x0008,
  kXStart = 0x0010,
  kXBack = 0x0020,
  kXLeftThumb = 0x0040,
  kXRightThumb = 0x0080,
  kXLeftShoulder = 0x0100,
  kXRightShoulder = 0x0200,
  kXA = 0x1000,
  kXB = 0x2000,
  kXX = 0x4000,
  kXY = 0x8000,
};

// Stick values are signed 16-bit with up positive; triggers 0-255.
struct XState {
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  int16_t thumbLX = 0, thumbLY = 0, thumbRX = 0, thumbRY = 0;
};

// kErrorSuccess and the state of the controller in that user slot, else kErrorDeviceNotConnected.
// A slot left by a controller that went away is given to the next one attached.
uint32_t XGetState(int user, XState* state);
// The device sub-type (1 gamepad, 2 wheel, 3 arcade stick, 4 flight stick, ...).
uint32_t XGetCapabilities(int user, int* subType);
// Motor speeds 0-65535; devices without motors accept and ignore them.
uint32_t XSetState(int user, uint16_t leftMotor, uint16_t rightMotor);

// ---- DirectInput shape -------------------------------------------------------------------

struct DeviceInstance {
  uint8_t instanceGuid[16] = {};  // stays the same while the device stays attached
  uint8_t productGuid[16] = {};   // vendor and product ids in the "PIDVID" form
  std::string instanceName;
  std::string productName;
};

// The attached joysticks without a standard layout; false when the systems are not started.
bool EnumDevices(std::vector<DeviceInstance>* out);

struct Device;
// Opens the device with that instance GUID; null when it is not attached.
Device* OpenDevice(const uint8_t instanceGuid[16]);
void CloseDevice(Device* device);

enum ObjectKind : uint32_t { kObjectButton = 0, kObjectAxis = 1, kObjectHat = 2 };
struct DeviceObject {
  uint32_t offset = 0;  // in JoyState: axes 0-28, hats 32 + 4n, buttons 48 + n
  uint32_t kind = 0;
};
// The device's objects in enumeration order (buttons, then hats, then axes).
std::vector<DeviceObject> DeviceObjects(Device* device);

// The 272-byte extended joystick state.
struct JoyState {
  int32_t axes[8];     // X, Y, Z, X rot, Y rot, Z rot, slider 0, slider 1: -1000..1000
  uint32_t pov[4];     // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
  uint8_t buttons[128];
  uint8_t extra[96];
};
static_assert(sizeof(JoyState) == 272);

constexpr int32_t kResultOk = 0;
constexpr int32_t kResultInputLost = static_cast<int32_t>(0x8007001E);
constexpr int32_t kResultNotAcquired = static_cast<int32_t>(0x8007000C);
constexpr int32_t kResultOtherHasPriority = static_cast<int32_t>(0x80070005);
// Poll, Acquire and GetState of the device: kResultOk, or kResultInputLost once it is unplugged.
int32_t DevicePoll(Device* device);
int32_t DeviceAcquire(Device* device);
int32_t DeviceGetState(Device* device, JoyState* state);

// ---- multimedia joysticks -------------------------------------------------------------
// Joystick `id` is 0 or 1: the first two attached joysticks of any kind. Each call answers false
// when there is no such joystick.

constexpr uint32_t kLegacyAxisCount = 6;     // X, Y, Z, R, U, V
constexpr uint32_t kLegacyButtonCount = 32;
constexpr uint32_t kLegacyAxisCentre = 32768;
constexpr uint32_t kLegacyPovCentred = 65535;

// Capability flags: the axes past X and Y, and the first hat (read in four directions).
constexpr uint32_t kLegacyHasZ = 0x01, kLegacyHasR = 0x02, kLegacyHasU = 0x04, kLegacyHasV = 0x08;
constexpr uint32_t kLegacyHasPov = 0x10, kLegacyPov4Dir = 0x20;

struct LegacyJoystickCaps {
  std::string name;      // the product name
  uint32_t axes = 0;     // at most kLegacyAxisCount
  uint32_t buttons = 0;  // at most kLegacyButtonCount
  uint32_t flags = 0;    // kLegacyHas* and kLegacyPov4Dir
};
bool LegacyJoystickCapabilities(int id, LegacyJoystickCaps* caps);

struct LegacyJoystickState {
  uint32_t axisCount = 0;  // axes past it do not exist and read as the centre
  uint32_t axes[kLegacyAxisCount] = {kLegacyAxisCentre, kLegacyAxisCentre, kLegacyAxisCentre,
                                     kLegacyAxisCentre, kLegacyAxisCentre, kLegacyAxisCentre};  // 0..65535
  uint32_t buttons = 0;              // the first 32 buttons as bits
  uint32_t pov = kLegacyPovCentred;  // the first hat in hundredths of a degree clockwise from up
};
bool LegacyJoystickRead(int id, LegacyJoystickState* state);

// X and Y of LegacyJoystickRead and the first 32 buttons as bits.
bool LegacyJoystickPosition(int id, uint32_t* x, uint32_t* y, uint32_t* buttons);

// ---- window ------------------------------------------------------------------------------

// True when the window holds the input focus.
bool WindowIsActive(host::window::WindowHandle window);

}  // namespace host::input
