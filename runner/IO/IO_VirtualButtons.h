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

struct VirtualButtonSeams {
  // The display layer's window-to-GUI transform (16 values); null: identity.
  const float* (*windowToGui)() = nullptr;
  // Built-in constant value by name (case-insensitive); false when unknown.
  bool (*constantValue)(const char* name, double* value) = nullptr;
  // The base size the buttons are laid out in: the GUI size, or the display size while no GUI
  // size is set.
  void (*baseSize)(float* width, float* height) = nullptr;
  // Draws one opaque white rectangle in window pixels; begin/end bracket the drawing.
  void (*beginDraw)() = nullptr;
  void (*drawRect)(float x1, float y1, float x2, float y2) = nullptr;
  void (*endDraw)() = nullptr;
};
VirtualButtonSeams& IO_VirtualButtonSeams();

void IO_AllocVirtualButtons();
void IO_FreeVirtualButtons();
bool IO_VirtualButtonsAllocated();
int IO_VirtualButtonCount();
// Slot i, or null outside the table.
VirtualButton* IO_GetVirtualButton(int index);
// The first unused slot, or -1.
int IO_FindFreeVirtualButton();
// Marks slot i unused; false outside the table.
bool IO_DeleteVirtualButton(int index);
// Every slot unused (room end).
void IO_ClearVirtualButtons();
uint32_t IO_VirtualButtonTouchedMask();

void IO_UpdateVirtualButtons();
void IO_LoadVirtualButtons(const IniFile* ini);
void IO_DrawVirtualButtons();

// Saved games: appended to / read from a byte buffer at *offset (moved past what was read).
void IO_SaveVirtualButtonState(std::vector<uint8_t>* out);
bool IO_LoadVirtualButtonState(const uint8_t* data, size_t size, size_t* offset);
