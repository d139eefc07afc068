/*
 * Keeps the keyboard, mouse and pointer state in two tables, one filled by window messages as they
 * arrive and one that stays steady while a step reads it. The IO_Post functions write the message
 * side; once a step, IO_UpdateStep drops the last step's presses and releases, then merges the
 * message side into the step side, or fills it from a playback record instead. Queries read the
 * step side unless their name says Message. A setter or clear that must outlast the next merge has
 * to write both sides, because the merge overwrites the step side's held and last values.
 */
#include "runner/IO/IO_Input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/window/KeyCodes.h"
#include "host/window/SdlWindow.h"
#include "runner/Base/Utf8.h"
#include "runner/Code/Console.h"
#include "runner/IO/Gamepad.h"
#include "runner/IO/IO_Record.h"
#include "runner/IO/IO_VirtualButtons.h"
#include "runner/Support/RunState.h"

InputTables IO_MessageSide{};
InputTables IO_StepSide{};
// Length of the message side's keyboard string, and so the index where IO_PostChar puts the next
// character. Whoever replaces that string must set this too.
int32_t IO_KeyboardStringLength = 0;
PointerRecord IO_InputSnapshot[kIO_PointerRecords]{};
PointerRecord IO_InputSnapshotPrevious[kIO_PointerRecords]{};
AnyKeyFlags IO_AnyKeyFlags{};

namespace {

constexpr int kLeftShift = 160;
constexpr int kRightShift = 161;
constexpr int kBackspace = 8;
constexpr int kMaxCodePoint = 0x10FFFF;

// What each incoming key counts as; the identity until IO_SetKeyMap changes an entry. It is filled
// on first use, since zeroed storage would turn every key into code 0.
int32_t g_keyMap[kIO_Keys];
bool g_keyMapReady = false;
// The code each key went down as (-1 none): its release lifts that code even when the map changed
// while it was held, so a key remapped while held does not stay down.
int32_t g_downAs[kIO_Keys];
bool g_downAsReady = false;
// Set while the next IO_CopyMessageState must first load the message side from the step side.
bool g_resetRequest = true;
bool g_recording = false;
bool g_playingBack = false;
FILE* g_recordFile = nullptr;
// Room for 1024 characters of up to four bytes and the terminator.
char g_keyboardStringUtf8[kIO_KeyboardStringMax * 4 + 1];

bool DefaultCursorScreen(int* x, int* y) { return host::window::GlobalMousePosition(x, y); }

constexpr InputSeams DefaultSeams() { return InputSeams{&host::window::IsKeyHeld, &DefaultCursorScreen}; }

// Initialised at compile time, so the pointers are usable even from another file's static
// initialisers.
constinit InputSeams g_seams = DefaultSeams();

bool ValidKey(int key) { return key >= 0 && key < kIO_Keys; }
bool ValidButton(int button) { return button >= 1 && button <= kIO_MouseButtons; }
bool ValidDevice(int device) { return device >= 0 && device < kIO_MouseDevices; }

int MapKey(int key) {
  if (!g_keyMapReady) IO_ResetKeyMap();
  return ValidKey(key) ? g_keyMap[key] : key;
}

void ForgetDownCodes() {
  // Zero is a valid code, so the zeroed array would claim that every key went down as 0. The lazy
  // calls in PressedCode and ReleasedCode rely on this having run first.
  for (int32_t& code : g_downAs) code = -1;
  g_downAsReady = true;
}

// The code a key goes down as: a repeat keeps the code of its first press.
int PressedCode(int key, bool repeat) {
  if (!g_downAsReady) ForgetDownCodes();
  if (!ValidKey(key)) return MapKey(key);
  // With 65 mapped to 37, the press stores 37; if the map then sends 65 to 39, repeats and the
  // release still give 37. A repeat with no stored press takes the map's code as a first press
  // would.
  if (!repeat || g_downAs[key] < 0) g_downAs[key] = MapKey(key);
  return g_downAs[key];
}

// The code a key's release lifts: the one it went down as, else the map's.
int ReleasedCode(int key) {
  if (!g_downAsReady) ForgetDownCodes();
  if (!ValidKey(key) || g_downAs[key] < 0) return MapKey(key);
  const int code = g_downAs[key];
  g_downAs[key] = -1;
  return code;
}

void ClearKeyTables(InputTables* t) {
  std::memset(t->keyDown, 0, sizeof t->keyDown);
  std::memset(t->keyPressed, 0, sizeof t->keyPressed);
  std::memset(t->keyReleased, 0, sizeof t->keyReleased);
}

// Leaves the device's window position alone; only buttons and wheel are reset.
void ClearDevice(InputTables* t, int device) {
  t->mouseLastButton[device] = 0;
  t->mouseButton[device] = 0;
  for (int b = 0; b < kIO_MouseButtons; ++b) {
    t->mouseDown[device][b] = 0;
    t->mousePressed[device][b] = 0;
    t->mouseReleased[device][b] = 0;
  }
  t->wheelUp[device] = 0;
  t->wheelDown[device] = 0;
}

void CloseRecordFile() {
  if (g_recordFile != nullptr) std::fclose(g_recordFile);
  g_recordFile = nullptr;
}

// False, with the reason on the main console, when the record or playback file cannot be used:
// a run that was asked to replay or keep its input must not quietly run without.
bool OpenRecordFile() {
  const CommandLineOptions& o = g_CommandLine;
  g_playingBack = o.playbackInput;
  // Playback wins when both options are given, so the two flags are never set together.
  g_recording = o.recordInput && !o.playbackInput;
  if (!g_recording && !g_playingBack) return true;
  const char* option = g_playingBack ? "-playback" : "-record";
  if (o.inputFile.empty()) {
    MainConsole->Output("%s needs a file name\n", option);
    g_playingBack = g_recording = false;
    return false;
  }
  CloseRecordFile();
  // Recording truncates an existing file of that name; playback only reads it.
  g_recordFile = std::fopen(o.inputFile.c_str(), g_playingBack ? "rb" : "w+b");
  if (g_recordFile == nullptr) {
    MainConsole->Output(g_playingBack ? "Cannot play back input from %s: %s\n" : "Cannot record input to %s: %s\n",
                        o.inputFile.c_str(), std::strerror(errno));
    g_playingBack = g_recording = false;
    return false;
  }
  std::setvbuf(g_recordFile, nullptr, _IONBF, 0);
  return true;
}

// Left and right Shift are seen only by polling the live key state once per step.
void PollShift(int key) {
  // An edge is found by comparing the live state with the step side, which still holds the last
  // step's state here. Newly held, with the step side at 0, gives a press; on the next step the
  // step side is 1, so no second press follows.
  const bool held = g_seams.keyHeld(key);
  InputTables& m = IO_MessageSide;
  if (held) {
    m.keyDown[key] = 1;
    m.keyReleased[key] = 0;
    if (IO_StepSide.keyDown[key] == 0) m.keyPressed[key] = 1;
  } else {
    m.keyDown[key] = 0;
    m.keyPressed[key] = 0;
    if (IO_StepSide.keyDown[key] != 0) m.keyReleased[key] = 1;
  }
}

void CopyDeviceZero(const InputTables& from, InputTables* to) {
  to->mouseLastButton[0] = from.mouseLastButton[0];
  to->mouseButton[0] = from.mouseButton[0];
  // The length is in bytes, which equals the button count only while each button flag takes one
  // byte. The same holds for the other button copies.
  std::memcpy(to->mouseDown[0], from.mouseDown[0], kIO_MouseButtons);
  std::memcpy(to->mousePressed[0], from.mousePressed[0], kIO_MouseButtons);
  std::memcpy(to->mouseReleased[0], from.mouseReleased[0], kIO_MouseButtons);
  to->wheelUp[0] = from.wheelUp[0];
  to->wheelDown[0] = from.wheelDown[0];
}

// Device 0's pointer: the step side's position, its window position and pointer record 0.
void PutPointer(InputTables* s, int32_t x, int32_t y) {
  s->mouseX = x;
  s->mouseY = y;
  s->mouseWindowX[0] = x;
  s->mouseWindowY[0] = y;
  IO_InputSnapshot[0].x = x;
  IO_InputSnapshot[0].y = y;
  IO_InputSnapshot[0].word5 = 0;
}

}  // namespace

InputSeams& IO_Seams() { return g_seams; }

void IO_ResetSeams() { g_seams = DefaultSeams(); }

// ---- life cycle -------------------------------------------------------------------------

bool IO_Init() {
  std::memset(IO_InputSnapshotPrevious, 0, sizeof IO_InputSnapshotPrevious);
  IO_Clear();
  IO_ResetKeyMap();
  IO_AllocVirtualButtons();
  return OpenRecordFile();
}

void IO_UpdateStep() {
  InputTables& s = IO_StepSide;
  // Presses, releases and wheel flags last one step. They must go before the new ones are merged,
  // because the merge adds to them and would otherwise repeat old ones.
  std::memset(s.keyPressed, 0, sizeof s.keyPressed);
  std::memset(s.keyReleased, 0, sizeof s.keyReleased);
  for (int d = 0; d < kIO_MouseDevices; ++d) {
    for (int b = 0; b < kIO_MouseButtons; ++b) {
      s.mousePressed[d][b] = 0;
      s.mouseReleased[d][b] = 0;
    }
    s.wheelUp[d] = 0;
    s.wheelDown[d] = 0;
  }
  if (g_playingBack) {
    if (IO_ReadPlaybackRecord(g_recordFile, &s)) {
      // The recorded pointer is where the mouse was: it moves the window position that the
      // pointer built-ins read, as the live copy does, or a replay would aim and click elsewhere.
      PutPointer(&s, s.mouseX, s.mouseY);
    } else {
      // Past the end of the record nothing stays held: the steps get no input.
      std::memset(s.keyDown, 0, sizeof s.keyDown);
      s.currentKey = 0;
      for (int d = 0; d < kIO_MouseDevices; ++d) {
        s.mouseButton[d] = 0;
        for (int b = 0; b < kIO_MouseButtons; ++b) s.mouseDown[d][b] = 0;
      }
    }
  } else {
    // The copy comes before the other sources because it overwrites the step side's held keys and
    // device 0's held buttons.
    IO_CopyMessageState();
    Gamepad_PollAll();
    IO_UpdateVirtualButtons();
  }
  // Written after all sources have been merged, so the record holds what the step will see.
  if (g_recording && g_recordFile != nullptr) {
    IO_WriteRecord(g_recordFile, s);
    std::fflush(g_recordFile);
  }
}

void IO_CopyMessageState() {
  InputTables& m = IO_MessageSide;
  InputTables& s = IO_StepSide;
  // On the first copy after start or IO_ResetAll the data flows backwards: the step side replaces
  // the message side, including anything posted before that moment. Later copies go from message
  // to step only.
  if (g_resetRequest) {
    g_resetRequest = false;
    m.lastChar = s.lastChar;
    std::memcpy(m.keyboardString, s.keyboardString, sizeof m.keyboardString);
    m.lastKey = s.lastKey;
    m.currentKey = s.currentKey;
    std::memcpy(m.keyDown, s.keyDown, sizeof m.keyDown);
    std::memcpy(m.keyPressed, s.keyPressed, sizeof m.keyPressed);
    std::memcpy(m.keyReleased, s.keyReleased, sizeof m.keyReleased);
    CopyDeviceZero(s, &m);
    m.mouseX = s.mouseX;
    m.mouseY = s.mouseY;
  }
  int sx = 0, sy = 0;
  // When the position cannot be read, the last known one stays.
  if (g_seams.cursorScreen(&sx, &sy)) {
    s.cursorScreen[0] = sx;
    s.cursorScreen[1] = sy;
  }
  PutPointer(&s, m.mouseX, m.mouseY);
  // Both polls must run before keyDown is copied below. After the copy the two sides would agree,
  // and no Shift press or release would be noticed.
  PollShift(kLeftShift);
  PollShift(kRightShift);

  s.lastChar = m.lastChar;
  std::memcpy(s.keyboardString, m.keyboardString, sizeof s.keyboardString);
  s.lastKey = m.lastKey;
  s.currentKey = m.currentKey;
  std::memcpy(s.keyDown, m.keyDown, sizeof s.keyDown);
  // Held state is replaced but edges are merged with OR, so one already on the step side survives.
  // A key tapped between two steps arrives as up, pressed and released in the same step.
  for (int k = 0; k < kIO_Keys; ++k) {
    s.keyPressed[k] |= m.keyPressed[k];
    s.keyReleased[k] |= m.keyReleased[k];
  }
  s.mouseLastButton[0] = m.mouseLastButton[0];
  s.mouseButton[0] = m.mouseButton[0];
  std::memcpy(s.mouseDown[0], m.mouseDown[0], kIO_MouseButtons);
  s.wheelUp[0] = m.wheelUp[0];
  s.wheelDown[0] = m.wheelDown[0];
  for (int b = 0; b < kIO_MouseButtons; ++b) {
    s.mouseReleased[0][b] |= m.mouseReleased[0][b];
    s.mousePressed[0][b] |= m.mousePressed[0][b];
  }

  // Each edge is handed over once. Held keys and buttons stay, as they last until their release is
  // posted.
  std::memset(m.keyPressed, 0, sizeof m.keyPressed);
  std::memset(m.keyReleased, 0, sizeof m.keyReleased);
  std::memset(m.mousePressed[0], 0, kIO_MouseButtons);
  std::memset(m.mouseReleased[0], 0, kIO_MouseButtons);
  m.wheelUp[0] = 0;
  m.wheelDown[0] = 0;
}

void IO_Shutdown() {
  Gamepad_ShutdownAll();
  CloseRecordFile();
  g_recording = false;
  g_playingBack = false;
  IO_FreeVirtualButtons();
}

// Makes the present records the previous ones, so a later change can be told by comparing the two
// arrays.
void IO_InputSnapshotCopy() { std::memcpy(IO_InputSnapshotPrevious, IO_InputSnapshot, sizeof IO_InputSnapshot); }

void IO_InputSnapshotClear() {
  std::memset(IO_InputSnapshot, 0, sizeof IO_InputSnapshot);
  std::memset(IO_InputSnapshotPrevious, 0, sizeof IO_InputSnapshotPrevious);
}

void IO_ResetAll() {
  CloseRecordFile();
  g_recording = false;
  g_playingBack = false;
  // Unlike IO_Clear, this also resets pointer positions, the key map and the codes of held keys.
  // The seams stay as they are.
  IO_MessageSide = InputTables{};
  IO_StepSide = InputTables{};
  IO_KeyboardStringLength = 0;
  IO_AnyKeyFlags = AnyKeyFlags{};
  IO_InputSnapshotClear();
  IO_ResetKeyMap();
  ForgetDownCodes();
  g_resetRequest = true;
  IO_FreeVirtualButtons();
}

// ---- message side -----------------------------------------------------------------------

void IO_PostKeyDown(int key, bool repeat) {
  const int k = PressedCode(key, repeat);
  if (!ValidKey(k)) return;
  InputTables& m = IO_MessageSide;
  m.previousKey = m.currentKey;
  m.lastKey = k;
  m.currentKey = k;
  // Only a change from up to down counts as a press. A repeat still sets keyDown, so a key cleared
  // while held goes down again at its next repeat, but without a new press.
  if (m.keyDown[k] == 0 && !repeat) m.keyPressed[k] = 1;
  m.keyDown[k] = 1;
}

void IO_PostKeyUp(int key) {
  const int k = ReleasedCode(key);
  if (!ValidKey(k)) return;
  InputTables& m = IO_MessageSide;
  if (k == m.currentKey) {
    const int p = m.previousKey;
    // Hold 65, press 66, release 66: the current key returns to 65 if it is still down, otherwise
    // to 0. Only one earlier key is remembered.
    m.currentKey = (p != k && ValidKey(p) && m.keyDown[p] != 0) ? p : 0;
  }
  m.keyDown[k] = 0;
  m.keyReleased[k] = 1;
}

void IO_PostChar(int code) {
  InputTables& m = IO_MessageSide;
  m.lastChar = code;
  if (code == kBackspace) {
    // At length 3 this zeroes index 2 and leaves length 2. On an empty string only lastChar
    // changes.
    if (IO_KeyboardStringLength > 0) m.keyboardString[--IO_KeyboardStringLength] = 0;
    return;
  }
  // Control codes are kept as the last character but never enter the string.
  if (code < 32 || code > kMaxCodePoint) return;
  // A full string starts again from empty; the new character begins it.
  if (IO_KeyboardStringLength >= kIO_KeyboardStringMax - 1) IO_KeyboardStringLength = 0;
  m.keyboardString[IO_KeyboardStringLength++] = code;
  // One place is always left for this terminator. After a restart the older characters still lie
  // behind it, and readers stop at the first 0.
  m.keyboardString[IO_KeyboardStringLength] = 0;
}

void IO_PostMouseDown(int button, int x, int y) {
  if (!ValidButton(button)) return;
  InputTables& m = IO_MessageSide;
  m.mouseLastButton[0] = button;
  m.mouseButton[0] = button;
  // A second down without an up between them adds no press.
  if (m.mouseDown[0][button - 1] == 0) m.mousePressed[0][button - 1] = 1;
  m.mouseDown[0][button - 1] = 1;
  // The position given with a click goes only into pointer record 0, and the next copy replaces it
  // with the last posted move.
  if (button == 1) IO_InputSnapshot[0] = PointerRecord{0x80000003u, x, y, IO_InputSnapshot[0].word4, 0};
}

void IO_PostMouseUp(int button, int x, int y) {
  if (!ValidButton(button)) return;
  InputTables& m = IO_MessageSide;
  // Any release sets the current button to 0, even while another is held; mouseLastButton keeps
  // its value.
  m.mouseButton[0] = 0;
  // A press not yet seen by a step stays pressed, so a click between two steps is not lost.
  m.mouseDown[0][button - 1] = 0;
  m.mouseReleased[0][button - 1] = 1;
  if (button == 1) IO_InputSnapshot[0] = PointerRecord{0, x, y, IO_InputSnapshot[0].word4, 0};
}

// A flag, not a count: several notches between two steps read as one.
void IO_PostWheelUp() { IO_MessageSide.wheelUp[0] = 1; }
void IO_PostWheelDown() { IO_MessageSide.wheelDown[0] = 1; }

void IO_PostMouseMove(int x, int y) {
  IO_MessageSide.mouseX = x;
  IO_MessageSide.mouseY = y;
}

// ---- step side --------------------------------------------------------------------------

bool IO_KeyDown(int key) { return ValidKey(key) && IO_StepSide.keyDown[key] != 0; }
bool IO_KeyPressed(int key) { return ValidKey(key) && IO_StepSide.keyPressed[key] != 0; }
bool IO_KeyReleased(int key) { return ValidKey(key) && IO_StepSide.keyReleased[key] != 0; }
int IO_GetKey() { return IO_StepSide.currentKey; }
void IO_SetKey(int key) {
  // Only the step side changes, so the value lasts until the next copy.
  if (ValidKey(key)) IO_StepSide.currentKey = key;
}
int IO_GetLastKey() { return IO_StepSide.lastKey; }
void IO_SetLastKey(int key) {
  IO_StepSide.lastKey = key;
  // Without the message side the next copy would restore the old key. Clearing its current key
  // makes the step side's current key 0 from that copy on, unless a key goes down first.
  IO_MessageSide.lastKey = key;
  IO_MessageSide.currentKey = 0;
}
int IO_GetMessageLastKey() { return IO_MessageSide.lastKey; }
int IO_GetLastChar() { return IO_StepSide.lastChar; }
void IO_SetLastChar(int code) {
  // Keeps the low byte and reads it as signed: 65 stays 65, 321 becomes 65 and 233 becomes -23.
  const int value = static_cast<int8_t>(static_cast<uint8_t>(code & 0xFF));
  IO_StepSide.lastChar = value;
  IO_MessageSide.lastChar = value;
}

const char* IO_GetKeyboardString() {
  // Every call rewrites the same buffer, so a caller that needs the text later must copy it. Codes
  // outside Unicode's range are left out.
  char* out = g_keyboardStringUtf8;
  for (int i = 0; i < kIO_KeyboardStringMax; ++i) {
    const int32_t c = IO_StepSide.keyboardString[i];
    if (c == 0) break;
    if (c < 0 || c > kMaxCodePoint) continue;
    Utf8_PutChar(&out, c);
  }
  *out = '\0';
  return g_keyboardStringUtf8;
}

void IO_SetKeyboardString(const char* utf8) {
  InputTables& s = IO_StepSide;
  int n = 0;
  // Null gives an empty string, as does empty text.
  if (utf8 != nullptr) {
    const char* p = utf8;
    while (n < kIO_KeyboardStringMax) {
      const int c = Utf8_GetChar(&p);
      if (c == 0) break;
      s.keyboardString[n++] = c;
    }
  }
  s.keyboardString[n] = 0;
  // Typing continues after the new text: the length and the message side must match the step side,
  // or the next character would land in the wrong place and the next copy would undo the change.
  IO_KeyboardStringLength = n;
  std::memcpy(IO_MessageSide.keyboardString, s.keyboardString, sizeof s.keyboardString);
}

// A code outside the map reads as itself.
int IO_GetKeyMap(int key) { return ValidKey(key) ? MapKey(key) : key; }
void IO_SetKeyMap(int key, int value) {
  // The map must be ready first, or a later first use would reset it and lose this entry. A value
  // outside the key range is stored as given, and IO_PostKeyDown then ignores the key.
  if (!g_keyMapReady) IO_ResetKeyMap();
  if (ValidKey(key)) g_keyMap[key] = value;
}
void IO_ResetKeyMap() {
  for (int i = 0; i < kIO_Keys; ++i) g_keyMap[i] = i;
  g_keyMapReady = true;
}

bool IO_MouseButtonDown(int button, int device) {
  // Buttons count from 1 but are stored from 0; the range checks come first so that a bad button
  // or device reads as false without touching the table.
  return ValidButton(button) && ValidDevice(device) && IO_StepSide.mouseDown[device][button - 1] != 0;
}
bool IO_MouseButtonPressed(int button, int device) {
  return ValidButton(button) && ValidDevice(device) && IO_StepSide.mousePressed[device][button - 1] != 0;
}
bool IO_MouseButtonReleased(int button, int device) {
  return ValidButton(button) && ValidDevice(device) && IO_StepSide.mouseReleased[device][button - 1] != 0;
}
int IO_GetMouseButton(int device) { return ValidDevice(device) ? IO_StepSide.mouseButton[device] : 0; }
void IO_SetMouseButton(int value, int device) {
  // A value of 0 is refused, so this cannot say that no button is down; IO_ClearMouseDevice can.
  if (ValidDevice(device) && ValidButton(value)) IO_StepSide.mouseButton[device] = value;
}
int IO_GetLastMouseButton(int device) { return ValidDevice(device) ? IO_StepSide.mouseLastButton[device] : 0; }
void IO_SetLastMouseButton(int value, int device) {
  if (ValidDevice(device) && ValidButton(value)) IO_StepSide.mouseLastButton[device] = value;
}
int IO_GetMessageLastMouseButton() { return IO_MessageSide.mouseLastButton[0]; }
// Takes any value, unlike the step-side setter, and the next copy carries it to the step side.
void IO_SetMessageLastMouseButton(int value) { IO_MessageSide.mouseLastButton[0] = value; }
bool IO_WheelUp(int device) { return ValidDevice(device) && IO_StepSide.wheelUp[device] != 0; }
bool IO_WheelDown(int device) { return ValidDevice(device) && IO_StepSide.wheelDown[device] != 0; }
int IO_GetMouseWindowX(int device) { return ValidDevice(device) ? IO_StepSide.mouseWindowX[device] : 0; }
int IO_GetMouseWindowY(int device) { return ValidDevice(device) ? IO_StepSide.mouseWindowY[device] : 0; }

void IO_ClearKey(int key) {
  if (!ValidKey(key)) return;
  // Clearing the step side alone would last only until the next copy brought the key back.
  for (InputTables* t : {&IO_MessageSide, &IO_StepSide}) {
    t->keyDown[key] = 0;
    t->keyPressed[key] = 0;
    t->keyReleased[key] = 0;
  }
}

void IO_ClearKeys() {
  // The keyboard string is not touched; IO_Clear empties it as well.
  for (InputTables* t : {&IO_MessageSide, &IO_StepSide}) {
    t->lastKey = 0;
    t->currentKey = 0;
    t->lastChar = 0;
    ClearKeyTables(t);
  }
  IO_AnyKeyFlags = AnyKeyFlags{};
}

void IO_ClearMouseButton(int button, int device) {
  if (!ValidButton(button) || !ValidDevice(device)) return;
  for (InputTables* t : {&IO_StepSide, &IO_MessageSide}) {
    t->mouseDown[device][button - 1] = 0;
    t->mousePressed[device][button - 1] = 0;
    t->mouseReleased[device][button - 1] = 0;
    // Only device 0 is merged from the message side, so other devices stop after the step side,
    // which must therefore come first in the list.
    if (device != 0) break;
  }
}

void IO_ClearMouseDevice(int device) {
  if (!ValidDevice(device)) return;
  ClearDevice(&IO_StepSide, device);
  if (device == 0) ClearDevice(&IO_MessageSide, 0);
}

void IO_Clear() {
  std::memset(IO_MessageSide.keyboardString, 0, sizeof IO_MessageSide.keyboardString);
  std::memset(IO_StepSide.keyboardString, 0, sizeof IO_StepSide.keyboardString);
  IO_KeyboardStringLength = 0;
  IO_ClearKeys();
  for (int device = 0; device < kIO_MouseDevices; ++device) IO_ClearMouseDevice(device);
}

// False as well when a recording was asked for but its file could not be opened.
bool IO_IsRecording() { return g_recording; }
bool IO_IsPlayingBack() { return g_playingBack; }
