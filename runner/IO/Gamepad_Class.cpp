/*
 * Holds the state of each pad and the table of slots, and answers button and axis questions about
 * them. A back end sizes a pad and feeds it with SetState, which moves the current values to the
 * previous ones; pressed and released compare the two sets. Script codes first pass through the
 * translate functions, whose results may carry flag bits that AxisValue and ButtonValue decode.
 * Connection changes are posted as events carrying the pad's slot, so a pad should be in the table
 * before SetConnected is called.
 */
#include "runner/IO/Gamepad_Class.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runner/Base/Utf8.h"
#include "runner/Code/Console.h"
#include "runner/IO/GamepadMapping.h"
#include "runner/Platform/AsyncRequests.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"

GamepadTable g_GamepadTable{};

namespace {

// Changes the kind of input a code names. ButtonValue and ButtonPair then read an axis, while
// AxisValue reads a button: 0x1003 passed to AxisValue means button 3.
constexpr int32_t kAxisAsButton = 0x1000;
constexpr int32_t kNegativeHalf = 0x2000;
// The bits removed to get the axis index in AxisHalf; 0x3001 leaves axis 1.
constexpr int32_t kHalfFlags = 0x1000 | 0x2000 | 0x4000;
constexpr int32_t kNegateAxis = 0x8000;

int32_t NoObjects(int32_t) { return 0; }
void NoEvent(int32_t) {}
constexpr GamepadSeams kDefaultSeams{&Async_PostEvent, &NoObjects, &NoEvent};
// Gamepad_Seams hands out a reference to this copy, so entries can be replaced, and
// Gamepad_ResetSeams puts the defaults back.
constinit GamepadSeams g_seams = kDefaultSeams;

// Grows an array to at least n entries, zero-filling the new ones; memory is never given back.
template <typename T>
void Grow(T** array, int32_t* capacity, int32_t n) {
  // A smaller n keeps the block, so shrinking and growing back within the capacity allocates
  // nothing.
  if (n <= *capacity) return;
  T* grown = static_cast<T*>(MemAllocClear(sizeof(T) * static_cast<size_t>(n)));
  if (*array != nullptr) {
    std::memcpy(grown, *array, sizeof(T) * static_cast<size_t>(*capacity));
    MemFree(*array);
  }
  *array = grown;
  *capacity = n;
}

// Grows the current and previous arrays of one kind, which share a capacity, to n entries and
// makes n the count; a negative n or the count it already has changes nothing.
template <typename T>
void ResizePair(T** current, T** previous, int32_t* capacity, int32_t* count, int32_t n) {
  if (n == *count || n < 0) return;
  int32_t cap = *capacity;
  Grow(current, &cap, n);
  // Grow raises the capacity it is given. Without restoring the old value, the second call would
  // see n as already reached and leave the previous array too short.
  cap = *capacity;
  Grow(previous, &cap, n);
  *capacity = cap;
  *count = n;
}

// Zeroes the current and previous arrays of one kind over their whole capacity.
template <typename T>
void ClearPair(T* current, T* previous, int32_t capacity) {
  const size_t bytes = sizeof(T) * static_cast<size_t>(capacity);
  // With no capacity the arrays have never been allocated, and memset must not be given null
  // pointers.
  if (bytes == 0) return;
  std::memset(current, 0, bytes);
  std::memset(previous, 0, bytes);
}

void PostConnection(const Gamepad* pad, bool connected) {
  const DsMapPair pairs[] = {
      {"event_type", 0.0, connected ? "gamepad discovered" : "gamepad lost"},
      {"pad_index", static_cast<double>(Gamepad_SlotOf(pad)), nullptr},
  };
  g_seams.postEvent(DsMap_CreateFromPairs(2, pairs), kGamepadSystemEvent);
}

}  // namespace

GamepadSeams& Gamepad_Seams() { return g_seams; }
void Gamepad_ResetSeams() { g_seams = kDefaultSeams; }

Gamepad::Gamepad(int buttonCountIn, int axisCountIn) {
  Resize(buttonCountIn < 0 ? 0 : buttonCountIn, axisCountIn < 0 ? 0 : axisCountIn);
}

Gamepad::~Gamepad() {
  // Frees the mapping only if the hardware list does not own it.
  RemoveMapping();
  MemFree(previousButtons);
  MemFree(buttons);
  MemFree(axes);
  MemFree(previousAxes);
  MemFree(hats);
  MemFree(previousHats);
  if (guidText != nullptr) MemFree(guidText);
  for (int32_t i = 0; i < optionCount; ++i) {
    MemFree(options[i].name);
    RValue_Free(&options[i].value);
  }
  if (options != nullptr) MemFree(options);
}

Gamepad* Gamepad_Construct(int buttonCount, int axisCount) { return new Gamepad(buttonCount, axisCount); }

void Gamepad::SetConnected(bool flag) {
  // Repeating the current state posts nothing, so a back end may call this on each poll.
  if (flag == connected) return;
  connected = flag;
  PostConnection(this, flag);
  // Clears both value sets, so a button held at the moment of loss does not stay down or count as
  // released.
  if (!flag) Reset();
}

void Gamepad::Reset() {
  ClearPair(buttons, previousButtons, buttonCapacity_);
  ClearPair(axes, previousAxes, axisCapacity_);
  ClearPair(hats, previousHats, hatCapacity_);
  // The options themselves and their names survive; only their values go back to undefined.
  for (int32_t i = 0; i < optionCount; ++i) {
    RValue_Free(&options[i].value);
    RValue_SetUndefined(&options[i].value);
    options[i].set = false;
  }
}

void Gamepad::SetDescription(const char* text) {
  // Null keeps the old description. A longer text is cut by snprintf to fit the fixed array with
  // its terminator.
  if (text == nullptr || std::strncmp(description, text, sizeof description) == 0) return;
  std::snprintf(description, sizeof description, "%s", text);
}

void Gamepad::RemoveMapping() {
  // Unlisted records come from SetMappingFromText and belong to this pad; listed ones can be
  // shared with other pads.
  if (mapping != nullptr && !mapping->listed) GamepadMapping_Delete(mapping);
  mapping = nullptr;
}

void Gamepad::SetGuid(const uint8_t guid[16]) {
  RemoveMapping();
  if (guidText != nullptr) MemFree(guidText);
  // 32 hex digits for the 16 bytes, plus the terminator.
  guidText = static_cast<char*>(MemAlloc(33));
  for (int i = 0; i < 16; ++i) std::snprintf(guidText + 2 * i, 3, "%02x", guid[i]);
  // Null when no listed mapping fits; otherwise the record still belongs to the list.
  mapping = GamepadMapping_FindForGuid(guid);
}

void Gamepad::SetMappingFromText(const char* text) {
  RemoveMapping();
  mapping = GamepadMapping_ParseOne(text);
}

void Gamepad::Resize(int buttonsIn, int axesIn) {
  ResizePair(&buttons, &previousButtons, &buttonCapacity_, &buttonCount, buttonsIn);
  ResizePair(&axes, &previousAxes, &axisCapacity_, &axisCount, axesIn);
}

void Gamepad::ResizeWithHats(int buttonsIn, int axesIn, int hatsIn) {
  Resize(buttonsIn, axesIn);
  ResizePair(&hats, &previousHats, &hatCapacity_, &hatCount, hatsIn);
}

void Gamepad::SetState(const float* newButtons, const float* newAxes) {
  const size_t b = sizeof(float) * static_cast<size_t>(buttonCount);
  const size_t a = sizeof(float) * static_cast<size_t>(axisCount);
  // The old values must be saved before the new ones overwrite them. This happens even when the
  // new array is null, so previous then equals current and no press or release is seen. Non-null
  // input must hold at least buttonCount and axisCount entries.
  if (b != 0) std::memcpy(previousButtons, buttons, b);
  if (a != 0) std::memcpy(previousAxes, axes, a);
  if (newButtons != nullptr && b != 0) std::memcpy(buttons, newButtons, b);
  if (newAxes != nullptr && a != 0) std::memcpy(axes, newAxes, a);
}

void Gamepad::SetStateWithHats(const float* newButtons, const float* newAxes, const int32_t* newHats) {
  SetState(newButtons, newAxes);
  const size_t h = sizeof(int32_t) * static_cast<size_t>(hatCount);
  if (h == 0) return;
  std::memcpy(previousHats, hats, h);
  if (newHats != nullptr) std::memcpy(hats, newHats, h);
}

void Gamepad::SetVibration(float left, float right) {
  // NaN counts as 0 so the motors never get an undefined speed.
  vibrationLeft = left >= 1.0f ? 1.0f : (left > 0.0f ? left : 0.0f);
  vibrationRight = right >= 1.0f ? 1.0f : (right > 0.0f ? right : 0.0f);
}

void Gamepad::SetColour(int32_t) {}

int Gamepad::FindOption(const char* name) const {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < optionCount; ++i) {
    if (Utf8_CompareNoCase(options[i].name, name) == 0) return i;
  }
  return -1;
}

bool Gamepad::SetOption(const char* name, const RValue* value) {
  const int i = FindOption(name);
  // Unknown options are refused, not created.
  if (i < 0) return false;
  RValue_Assign(&options[i].value, value);
  options[i].set = true;
  return true;
}

int Gamepad::ButtonCount() const { return connected ? buttonCount : 0; }
int Gamepad::AxisCount() const { return connected ? axisCount : 0; }
int Gamepad::HatCount() const { return connected ? hatCount : 0; }
// Has no connection test of its own; after a disconnect it reads the zeros left by Reset.
int32_t Gamepad::HatValue(int hat) const { return hat >= 0 && hat < hatCount ? hats[hat] : 0; }

// Codes without flags are axis indexes. Negative codes and indexes past the count read as 0.
float Gamepad::AxisValue(int32_t code) const {
  if (code < 0) return 0.0f;
  if ((code & kAxisAsButton) != 0) {
    const int32_t i = code & ~kAxisAsButton;
    return i < buttonCount ? buttons[i] : 0.0f;
  }
  float sign = 1.0f;
  int32_t i = code;
  // 0x8001 reads axis 1 with its sign reversed.
  if ((code & kNegateAxis) != 0) {
    sign = -1.0f;
    i = code & ~kNegateAxis;
  }
  if (i >= axisCount) return 0.0f;
  float v = axes[i];
  const float d = axisDeadzone;
  if (d > 0.0f) {
    if (std::fabs(v) < d) return 0.0f;
    // Only values of magnitude 1 or more get this far with a dead zone of 1, and the division
    // below would be by zero.
    if (d >= 1.0f) return sign * (v >= 0.0f ? 1.0f : -1.0f);
    // Rescales what lies beyond the dead zone so that the output starts at 0 and still reaches 1.
    // With a dead zone of 0.2, 0.6 becomes 0.4 / 0.8 = 0.5, and -0.6 becomes -0.5.
    const float m = (std::fabs(v) - d) / (1.0f - d);
    v = v < 0.0f ? -m : m;
  }
  return v * sign;
}

// Reads one direction of an axis as a button level. The dead zone only cuts off here and does not
// rescale: with 0.2, a value of -0.6 read with code 0x3001 gives 0.6, and 0.6 gives 0. The values
// argument lets the same rule serve the current and the previous state.
float Gamepad::AxisHalf(int32_t code, const float* values) const {
  const int32_t i = code & ~kHalfFlags;
  if (i >= axisCount) return 0.0f;
  const float v = values[i];
  if ((code & kNegativeHalf) != 0) return v < -axisDeadzone ? std::fabs(v) : 0.0f;
  return v > axisDeadzone ? v : 0.0f;
}

float Gamepad::ButtonValue(int32_t code) const {
  if (code < 0) return 0.0f;
  if ((code & kAxisAsButton) != 0) return AxisHalf(code, axes);
  return code < buttonCount ? buttons[code] : 0.0f;
}

// Fetches both states for one code. False means the code names no existing button or axis, and the
// outputs are left alone.
bool Gamepad::ButtonPair(int32_t code, float* current, float* previous) const {
  if (code < 0) return false;
  if ((code & kAxisAsButton) != 0) {
    if ((code & ~kHalfFlags) >= axisCount) return false;
    *current = AxisHalf(code, axes);
    *previous = AxisHalf(code, previousAxes);
    return true;
  }
  if (code >= buttonCount) return false;
  *current = buttons[code];
  *previous = previousButtons[code];
  return true;
}

bool Gamepad::ButtonDown(int32_t code) const {
  float c = 0.0f, p = 0.0f;
  // The result of ButtonPair has to be tested too: with a threshold of 0, a button that does not
  // exist would otherwise count as down.
  return ButtonPair(code, &c, &p) && c >= buttonThreshold;
}

bool Gamepad::ButtonPressed(int32_t code) const {
  float c = 0.0f, p = 0.0f;
  // With a threshold of 0.5, going from 0.3 to 0.7 is a press and from 0.7 to 0.3 a release;
  // staying at 0.7 is neither.
  return ButtonPair(code, &c, &p) && c >= buttonThreshold && p < buttonThreshold;
}

bool Gamepad::ButtonReleased(int32_t code) const {
  float c = 0.0f, p = 0.0f;
  return ButtonPair(code, &c, &p) && c < buttonThreshold && p >= buttonThreshold;
}

// The text is a new allocation that the caller frees with MemFree.
char* Gamepad::MappingText() const { return mapping != nullptr ? GamepadMapping_ToText(mapping) : nullptr; }

// ---- the slot table ------------------------------------------------------------------------

void Gamepad_SetCount(int32_t n) {
  MainConsole->Output("Attempting to set gamepadcount to %d\n", n);
  if (n < 0 || n == g_GamepadTable.count) return;
  auto** pads = n > 0 ? static_cast<Gamepad**>(MemAllocClear(sizeof(Gamepad*) * static_cast<size_t>(n))) : nullptr;
  const int32_t keep = n < g_GamepadTable.count ? n : g_GamepadTable.count;
  // Only pointers are carried over. Pads in slots at or beyond n are not deleted, so the caller
  // has to delete them before shrinking the table.
  for (int32_t i = 0; i < keep; ++i) pads[i] = g_GamepadTable.pads[i];
  if (g_GamepadTable.pads != nullptr) MemFree(g_GamepadTable.pads);
  g_GamepadTable.pads = pads;
  g_GamepadTable.count = n;
}

Gamepad* Gamepad_Get(int32_t slot) {
  return slot >= 0 && slot < g_GamepadTable.count ? g_GamepadTable.pads[slot] : nullptr;
}

int32_t Gamepad_SlotOf(const Gamepad* pad) {
  for (int32_t i = 0; i < g_GamepadTable.count; ++i) {
    if (g_GamepadTable.pads[i] == pad) return i;
  }
  // This is the pad_index an event gets when the pad is not in the table.
  return -1;
}

void Gamepad_AnnounceConnected() {
  for (int32_t i = 0; i < g_GamepadTable.count; ++i) {
    const Gamepad* pad = g_GamepadTable.pads[i];
    // Posts directly because SetConnected would ignore a pad that is already connected.
    if (pad != nullptr && pad->connected) PostConnection(pad, true);
  }
}

// ---- script codes --------------------------------------------------------------------------

namespace {

constexpr int32_t kFirstConstant = 32769;  // gp_face1
// Indexed by script code minus 32769; the entries are button indexes of the pads in the XInput
// slots.
constexpr int32_t kXInputButtons[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};
// The second and fourth entries carry the 0x8000 flag, so AxisValue reverses axes 1 and 3.
constexpr int32_t kXInputAxes[4] = {0, 0x8001, 2, 0x8003};
constexpr int32_t kFirstAxisConstant = 32785;  // gp_axislh

}  // namespace

// Codes below 32768 are raw and pass unchanged. Script code 32770 becomes button 13 in slot 1 and
// button 1 in slot 5.
int32_t Gamepad_TranslateButton(int32_t slot, int32_t code) {
  if (code < 32768) return code;
  const int32_t i = code - kFirstConstant;
  const bool known = i >= 0 && i < 16;
  if (slot < kGamepadXInputSlots) return known ? kXInputButtons[i] : 0;
  return known ? i : code;
}

// Works like the button translation: 32786 becomes 0x8001 in slot 0, which is axis 1 reversed, but
// plain axis 1 in slot 4.
int32_t Gamepad_TranslateAxis(int32_t slot, int32_t code) {
  if (code < 32768) return code;
  const int32_t i = code - kFirstAxisConstant;
  const bool known = i >= 0 && i < 4;
  if (slot < kGamepadXInputSlots) return known ? kXInputAxes[i] : 0;
  return known ? i : code;
}
