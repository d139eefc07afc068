#pragma once
// The two gamepad back ends behind runner/IO/Gamepad.h: XInput-style pads in slots 0-3 and
// DirectInput-style devices in slots 4-11 (over host/input).
#include <cstdint>

#include "host/input/Pads.h"

class Gamepad;

// The gamepad_* rows.
void Gamepad_RegisterBuiltinRows();

// ---- XInput -------------------------------------------------------------------------------
bool XInput_Load();
bool XInput_IsLoaded();
// Prints "!!!!! xinput1_3.dll not found. Gamepad support disabled" once when not loaded.
void XInput_WarnMissing();
void Gamepad_InitSlots(int directInputCount);
void XInput_RescanPads();
void XInput_SetDescriptionFromCaps(int slot);
void XInput_ReadState(int slot, const host::input::XState& state);
// Pads are read when option bit 2 of the data file header is set.
bool Gamepad_OptionEnabled();

// ---- DirectInput --------------------------------------------------------------------------
struct DInputObject {
  uint32_t offset;
  uint32_t kind;  // host::input::ObjectKind
  uint8_t number;
};

struct DInputDevice {
  DInputDevice* next = nullptr;
  uint8_t instanceGuid[16] = {};
  uint8_t productGuid[16] = {};
  host::input::Device* device = nullptr;
  host::input::JoyState state{};
  char* instanceName = nullptr;
  char* productName = nullptr;
  Gamepad* pad = nullptr;
  int32_t buttonCount = 0, hatCount = 0, axisCount = 0;
  DInputObject objects[256] = {};
  int32_t objectCount = 0;
  int32_t sliderCount = 0;
};

void DInput_CreatePads();
void DInput_Init();
void DInput_AssignPads(int count);
void DInput_PollAll();
void DInput_Rescan();
void DInput_Shutdown();
bool DInput_IsXInputDevice(const uint8_t productGuid[16]);
// Enumerates the device's objects and numbers them by data offset; false when it is unusable.
bool DInput_InitDevice(DInputDevice* device);
void DInput_NumberObjects(DInputDevice* device);
// A point-of-view value (hundredths of a degree, low word 0xFFFF centred) as a direction mask.
int32_t DInput_HatMask(uint32_t pov);
// The mapped layout of a pad from raw values.
void DInput_ApplyMapping(Gamepad* pad, const float* buttons, int buttonCount, const float* axes, int axisCount,
                         const int32_t* hats, int hatCount);
DInputDevice* DInput_Devices();

// ---- the two legacy joysticks -------------------------------------------------------------
// Runs the joystick Mouse events (16-43) of joysticks 1 and 2 once per step.
void HandleJoystick();
// Bit 0: joystick 1 answers, bit 1: joystick 2; bit 16 asks for a presence test.
void Joystick_CheckPresence();
extern uint32_t JoystickFlags;
// Forgets whether the game has joystick events (a new game decides again).
void Joystick_Reset();
