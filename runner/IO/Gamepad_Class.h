#pragma once
// The device-independent gamepad layer: the pad record that the back ends fill once per step,
// value reads with thresholds and dead zones, the table of pad slots and the connection events.
// Slots 0-3 are fed by the XInput back end, 4-11 by the DirectInput back end; the slot is the
// pad index scripts use.
#include <cstdint>

#include "runner/Code/RValue.h"

struct GamepadMapping;

struct GamepadOption {
  char* name = nullptr;
  RValue value{};
  bool set = false;
};

class Gamepad {
 public:
  Gamepad(int buttonCount, int axisCount);
  ~Gamepad();
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // Posts "gamepad discovered" or "gamepad lost" when the flag changes; a lost pad is Reset.
  void SetConnected(bool flag);
  void Reset();
  void SetDescription(const char* text);
  // Stores the product GUID as text and takes the listed mapping for it (none when unknown).
  void SetGuid(const uint8_t guid[16]);
  // A private mapping parsed from one line; none when the line does not parse.
  void SetMappingFromText(const char* text);
  // Detaches the mapping, deleting it unless the mapping list holds it.
  void RemoveMapping();
  void Resize(int buttons, int axes);
  void ResizeWithHats(int buttons, int axes, int hats);
  // Current values become the previous ones; null arrays leave the current values as they are.
  void SetState(const float* buttons, const float* axes);
  void SetStateWithHats(const float* buttons, const float* axes, const int32_t* hats);
  void SetVibration(float left, float right);
  void SetColour(int32_t colour);
  int FindOption(const char* name) const;
  bool SetOption(const char* name, const RValue* value);

  int ButtonCount() const;
  int AxisCount() const;
  int HatCount() const;
  int32_t HatValue(int hat) const;
  // Codes: see Gamepad_TranslateButton / Gamepad_TranslateAxis for the script side. Axis reads:
  // 0x1000 reads a button as an axis, 0x8000 negates. Button reads: 0x1000 reads half an axis,
  // 0x2000 its negative half.
  float AxisValue(int32_t code) const;
  float ButtonValue(int32_t code) const;
  bool ButtonDown(int32_t code) const;
  bool ButtonPressed(int32_t code) const;
  bool ButtonReleased(int32_t code) const;
  const char* GuidText() const { return guidText; }
  // A new tracked text (MemFree), or null without a mapping.
  char* MappingText() const;

  bool connected = false;
  int32_t buttonCount = 0;
  int32_t axisCount = 0;
  int32_t hatCount = 0;
  float* previousButtons = nullptr;
  float* buttons = nullptr;
  float* axes = nullptr;
  float* previousAxes = nullptr;
  int32_t* hats = nullptr;
  int32_t* previousHats = nullptr;
  GamepadMapping* mapping = nullptr;
  char* guidText = nullptr;
  float buttonThreshold = 0.5f;
  float axisDeadzone = 0.0f;
  float vibrationLeft = 0.0f;
  float vibrationRight = 0.0f;
  char description[512] = {};
  GamepadOption* options = nullptr;
  int32_t optionCount = 0;

 private:
  float AxisHalf(int32_t code, const float* values) const;
  bool ButtonPair(int32_t code, float* current, float* previous) const;
  int32_t buttonCapacity_ = 0;
  int32_t axisCapacity_ = 0;
  int32_t hatCapacity_ = 0;
};

Gamepad* Gamepad_Construct(int buttonCount, int axisCount);

struct GamepadTable {
  int32_t count = 0;
  Gamepad** pads = nullptr;
};
extern GamepadTable g_GamepadTable;

constexpr int kGamepadXInputSlots = 4;
constexpr int kGamepadDirectInputSlots = 8;
constexpr int32_t kGamepadSystemEvent = 75;

// Prints "Attempting to set gamepadcount to %d\n"; a new count reallocates the slot array.
void Gamepad_SetCount(int32_t n);
// The pad in a slot; null for an index outside the table or an empty slot.
Gamepad* Gamepad_Get(int32_t slot);
// Slot of a pad by a linear search; -1 when not in the table.
int32_t Gamepad_SlotOf(const Gamepad* pad);
// Posts "gamepad discovered" for every connected pad (after a game restart).
void Gamepad_AnnounceConnected();

// Script codes (gp_* constants from 32768) to pad codes for a slot.
int32_t Gamepad_TranslateButton(int32_t slot, int32_t code);
int32_t Gamepad_TranslateAxis(int32_t slot, int32_t code);

// Where connection events go (the asynchronous request list, or a test's recorder), and the
// step's Mouse events that the two legacy joysticks run (filled by the wiring file; without it
// no object has them).
struct GamepadSeams {
  void (*postEvent)(int32_t mapIndex, int32_t subType);
  int32_t (*mouseEventObjectCount)(int32_t subType);
  void (*performMouseEvent)(int32_t subType);
};
GamepadSeams& Gamepad_Seams();
void Gamepad_ResetSeams();
