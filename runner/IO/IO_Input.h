#pragma once
// Keyboard and mouse input: the tables the window procedure writes (message side), the copy
// the step reads (step side), the per-step update between them, and the pointer snapshot.
#include <cstdint>

constexpr int kIO_Keys = 256;
constexpr int kIO_MouseDevices = 10;
constexpr int kIO_MouseButtons = 3;
constexpr int kIO_KeyboardStringMax = 1024;  // characters; the array holds one more for the terminator
constexpr int kIO_PointerRecords = 128;

struct InputTables {
  int32_t lastChar;
  int32_t keyboardString[kIO_KeyboardStringMax + 1];  // code points, zero-terminated
  int32_t lastKey;
  int32_t currentKey;
  int32_t previousKey;  // message side only
  uint8_t keyDown[kIO_Keys];
  uint8_t keyReleased[kIO_Keys];
  uint8_t keyPressed[kIO_Keys];
  int32_t mouseLastButton[kIO_MouseDevices];
  int32_t mouseButton[kIO_MouseDevices];
  uint8_t mouseDown[kIO_MouseDevices][kIO_MouseButtons];
  uint8_t mouseReleased[kIO_MouseDevices][kIO_MouseButtons];
  uint8_t mousePressed[kIO_MouseDevices][kIO_MouseButtons];
  uint8_t wheelUp[kIO_MouseDevices];
  uint8_t wheelDown[kIO_MouseDevices];
  int32_t cursorScreen[2];  // step side only
  int32_t mouseX;
  int32_t mouseY;
  int32_t mouseWindowX[kIO_MouseDevices];
  int32_t mouseWindowY[kIO_MouseDevices];
};

extern InputTables IO_MessageSide;
extern InputTables IO_StepSide;
// Characters in the message-side keyboard string (shared by both sides).
extern int32_t IO_KeyboardStringLength;

struct PointerRecord {
  uint32_t flags;  // bit 31: the pointer went down
  int32_t x;
  int32_t y;
  int32_t word4;
  int32_t word5;
};
// The current frame's pointer records and the previous frame's copy.
extern PointerRecord IO_InputSnapshot[kIO_PointerRecords];
extern PointerRecord IO_InputSnapshotPrevious[kIO_PointerRecords];
constexpr uint32_t kIO_PointerDown = 0x80000000u;

// The keyboard event phase's marks that some key was held, pressed or released in this step; the
// phase sets them key by key and reads them for its any-key / no-key events, so an io_clear from a
// key event in between counts as "no key".
struct AnyKeyFlags {
  bool held;
  bool pressed;
  bool released;
};
extern AnyKeyFlags IO_AnyKeyFlags;

// The live key state and cursor of the platform, which tests answer for. Every entry has a working default.
struct InputSeams {
  bool (*keyHeld)(int key);              // live key state (left/right Shift polling); default: the window layer's
  bool (*cursorScreen)(int* x, int* y);  // cursor in screen coordinates; default: the window layer's
};
InputSeams& IO_Seams();
void IO_ResetSeams();

// ---- life cycle -----------------------------------------------------------------------
// False when the "-record" or "-playback" file cannot be opened (the reason is on the main console).
bool IO_Init();
// One step's update: message side (or a playback record) into the step side; records it.
void IO_UpdateStep();
void IO_CopyMessageState();
void IO_Shutdown();
// The frame loop's copy of the current pointer records to the previous ones.
void IO_InputSnapshotCopy();
// Both pointer snapshots to zero.
void IO_InputSnapshotClear();
// Every table, the key map and the reset request back to their start (tests, restart).
void IO_ResetAll();

// ---- message side ---------------------------------------------------------------------
void IO_PostKeyDown(int key, bool repeat);
void IO_PostKeyUp(int key);
void IO_PostChar(int code);
void IO_PostMouseDown(int button, int x, int y);
void IO_PostMouseUp(int button, int x, int y);
void IO_PostWheelUp();
void IO_PostWheelDown();
void IO_PostMouseMove(int x, int y);

// ---- step side ------------------------------------------------------------------------
bool IO_KeyDown(int key);
bool IO_KeyPressed(int key);
bool IO_KeyReleased(int key);
int IO_GetKey();
void IO_SetKey(int key);
int IO_GetLastKey();
void IO_SetLastKey(int key);
// Message side, which keyboard_wait watches.
int IO_GetMessageLastKey();
int IO_GetLastChar();
void IO_SetLastChar(int code);
// The step-side string as UTF-8, in a buffer valid until the next call.
const char* IO_GetKeyboardString();
void IO_SetKeyboardString(const char* utf8);
int IO_GetKeyMap(int key);
void IO_SetKeyMap(int key, int value);
void IO_ResetKeyMap();
bool IO_MouseButtonDown(int button, int device);
bool IO_MouseButtonPressed(int button, int device);
bool IO_MouseButtonReleased(int button, int device);
int IO_GetMouseButton(int device);
void IO_SetMouseButton(int value, int device);
int IO_GetLastMouseButton(int device);
void IO_SetLastMouseButton(int value, int device);
// Message side of device 0, which mouse_wait watches; the setter writes it alone.
int IO_GetMessageLastMouseButton();
void IO_SetMessageLastMouseButton(int value);
bool IO_WheelUp(int device);
bool IO_WheelDown(int device);
// mouse_x / mouse_y source: the window position of a device (0 outside 0-9).
int IO_GetMouseWindowX(int device);
int IO_GetMouseWindowY(int device);

void IO_ClearKey(int key);
void IO_ClearKeys();
void IO_ClearMouseButton(int button, int device);
void IO_ClearMouseDevice(int device);
void IO_Clear();

// ---- record and playback ----------------------------------------------------------------
bool IO_IsRecording();
bool IO_IsPlayingBack();
