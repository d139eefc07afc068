#pragma once
// On-screen virtual buttons: rectangles in GUI coordinates that press a key or a mouse button
// while a pointer (the left mouse button) is down on them.
#include <cstddef>
#include <cstdint>
#include <vector>

class IniFile;

constexpr int kIO_VirtualButtonSlots = 128;
// Only this many slots fit the touched mask; the others never register.
constexpr int kIO_VirtualButtonMaskBits = 32;
constexpr int32_t kIO_VirtualButtonSaveTag = 852;

constexpr uint16_t kVirtualButtonInUse = 1u << 0;
constexpr uint16_t kVirtualButtonVisible = 1u << 1;

struct VirtualButton {
  uint16_t flags;
  uint16_t index;
  int32_t x, y, right, bottom, w, h, u, v;
  int32_t key;          // 0: none, the mouse button is used
  int32_t mouseButton;  // 1-3
};

void IO_AllocVirtualButtons();
void IO_FreeVirtualButtons();
bool IO_VirtualButtonsAllocated();
int IO_VirtualButtonCount();
// Slot i, or null outside the table.
VirtualButton* IO_GetVirtualButton(int index);
// The first slot whose flags are all clear, or -1.
int IO_FindFreeVirtualButton();
// Marks slot i unused; false outside the table.
bool IO_DeleteVirtualButton(int index);
// Every slot unused (room end).
void IO_ClearVirtualButtons();
uint32_t IO_VirtualButtonTouchedMask();

// The step's update: the pointers of the last frame pressed, held and released the buttons
// under them, seen through the display's window-to-GUI transform.
void IO_UpdateVirtualButtons();
// The same through the given window-to-GUI transform (16 values, row-vector form; null: identity).
void IO_UpdateVirtualButtonsThrough(const float* windowToGui);
// Reads the buttons of "options.ini"; key and button names are built-in constants.
void IO_LoadVirtualButtons(const IniFile* ini);
// Draws the visible buttons as opaque white rectangles over the application surface.
void IO_DrawVirtualButtons();
// Where a button lies in window pixels (x1, y1, x2, y2) when the buttons are laid out in
// baseWidth x baseHeight over the application surface.
void IO_VirtualButtonWindowRect(const VirtualButton& button, float baseWidth, float baseHeight, float rect[4]);

// Saved games: appended to / read from a byte buffer at *offset (moved past what was read).
void IO_SaveVirtualButtonState(std::vector<uint8_t>* out);
bool IO_LoadVirtualButtonState(const uint8_t* data, size_t size, size_t* offset);
