#include "runner/IO/IO_VirtualButtons.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runner/Base/IniFile.h"
#include "runner/Code/Constants.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/RValue.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/IO/IO_Input.h"

namespace {

VirtualButton* g_slots = nullptr;
int g_slotCount = 0;
uint32_t g_previousMask = 0;
char g_textureName[256];

bool ValidKey(int key) { return key >= 0 && key < kIO_Keys; }

void Put32(std::vector<uint8_t>* out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void Put16(std::vector<uint8_t>* out, uint16_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool Has(size_t n) const { return pos <= size && size - pos >= n; }
  int32_t Get32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[pos++]) << (8 * i);
    return static_cast<int32_t>(u);
  }
  uint16_t Get16() {
    const uint16_t v = static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8));
    pos += 2;
    return v;
  }
};

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

int ConstantLow(const char* name, bool lowByte) {
  const RValue* value = Code_Constant_Find(name);
  if (value == nullptr || RValue_Kind(value) != VALUE_REAL) return 0;
  const int v = static_cast<int>(value->val);
  return lowByte ? (v & 0xFF) : v;
}

int KeyFromText(const char* text) {
  if (StartsWith(text, "VK_")) return ConstantLow(text, true);
  if (StartsWith(text, "MB_") || std::isspace(static_cast<unsigned char>(text[0])) != 0) return 0;
  return static_cast<unsigned char>(text[0]);
}

}  // namespace

void IO_AllocVirtualButtons() {
  IO_FreeVirtualButtons();
  g_slots = new VirtualButton[kIO_VirtualButtonSlots]{};
  g_slotCount = kIO_VirtualButtonSlots;
  for (int i = 0; i < g_slotCount; ++i) g_slots[i].index = static_cast<uint16_t>(i);
  g_previousMask = 0;
}

void IO_FreeVirtualButtons() {
  delete[] g_slots;
  g_slots = nullptr;
  g_slotCount = 0;
  g_previousMask = 0;
}

bool IO_VirtualButtonsAllocated() { return g_slots != nullptr; }
int IO_VirtualButtonCount() { return g_slotCount; }

VirtualButton* IO_GetVirtualButton(int index) {
  return (g_slots != nullptr && index >= 0 && index < g_slotCount) ? &g_slots[index] : nullptr;
}

// Free means every flag clear: a deleted key that was shown again still holds its slot.
int IO_FindFreeVirtualButton() {
  for (int i = 0; i < g_slotCount; ++i) {
    if (g_slots[i].flags == 0) return i;
  }
  return -1;
}

bool IO_DeleteVirtualButton(int index) {
  VirtualButton* b = IO_GetVirtualButton(index);
  if (b == nullptr) return false;
  b->flags = 0;
  return true;
}

void IO_ClearVirtualButtons() {
  for (int i = 0; i < g_slotCount; ++i) g_slots[i].flags = 0;
}

uint32_t IO_VirtualButtonTouchedMask() { return g_previousMask; }

void IO_UpdateVirtualButtons() { IO_UpdateVirtualButtonsThrough(Display_WindowToGuiMatrix()); }

void IO_UpdateVirtualButtonsThrough(const float* windowToGui) {
  if (g_slots == nullptr) return;
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float* m = windowToGui != nullptr ? windowToGui : kIdentity;
  // Slots past the mask's width are never looked at, so no bit is ever shifted out of range.
  const int maskSlots = g_slotCount < kIO_VirtualButtonMaskBits ? g_slotCount : kIO_VirtualButtonMaskBits;
  uint32_t touched = 0;
  for (PointerRecord& r : IO_InputSnapshotPrevious) {
    if ((r.flags & kIO_PointerDown) == 0) continue;
    const float fx = static_cast<float>(r.x);
    const float fy = static_cast<float>(r.y);
    // A script's GUI scale can put a touch beyond the integer range: it saturates there.
    const int gx = Real_TruncateSaturating<int32_t>(m[0] * fx + m[4] * fy + m[12]);
    const int gy = Real_TruncateSaturating<int32_t>(m[1] * fx + m[5] * fy + m[13]);
    for (int i = 0; i < maskSlots; ++i) {
      const VirtualButton& b = g_slots[i];
      if ((b.flags & kVirtualButtonInUse) == 0) continue;
      if (b.x <= gx && gx < b.right && b.y <= gy && gy < b.bottom) touched |= 1u << i;
    }
    r.flags = 0;
  }
  const uint32_t changed = touched ^ g_previousMask;
  InputTables& s = IO_StepSide;
  for (int i = 0; i < maskSlots; ++i) {
    const VirtualButton& b = g_slots[i];
    if ((b.flags & kVirtualButtonInUse) == 0) continue;
    const uint8_t t = (touched >> i) & 1u;
    const uint8_t c = (changed >> i) & 1u;
    if (b.key != 0) {
      if (!ValidKey(b.key)) continue;
      s.keyPressed[b.key] |= t & c;
      s.keyDown[b.key] |= t & (c ^ 1u);
      s.keyReleased[b.key] |= (t ^ 1u) & c;
    } else if (b.mouseButton >= 1 && b.mouseButton <= kIO_MouseButtons) {
      const int k = b.mouseButton - 1;
      s.mousePressed[0][k] |= t & c;
      s.mouseDown[0][k] |= t & (c ^ 1u);
      s.mouseReleased[0][k] |= (t ^ 1u) & c;
    }
  }
  g_previousMask = touched;
}

void IO_LoadVirtualButtons(const IniFile* ini) {
  if (ini == nullptr) return;
  const int count = IniFile_ReadNumber(ini, "IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  std::snprintf(g_textureName, sizeof g_textureName, "%s",
                IniFile_ReadString(ini, "IO_VIRTUAL_BUTTONS", "TEXTURE", ""));
  for (int i = 0; i < count; ++i) {
    // Nothing frees a slot here, so once they are all taken the rest of a huge count changes nothing.
    const int slot = IO_FindFreeVirtualButton();
    if (slot < 0) break;
    char section[32];
    std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
    VirtualButton& b = g_slots[slot];
    b.x = IniFile_ReadNumber(ini, section, "X", 0);
    b.y = IniFile_ReadNumber(ini, section, "Y", 0);
    b.w = IniFile_ReadNumber(ini, section, "W", 0);
    b.h = IniFile_ReadNumber(ini, section, "H", 0);
    b.u = IniFile_ReadNumber(ini, section, "U", 0);
    b.v = IniFile_ReadNumber(ini, section, "V", 0);
    // The file's numbers are each within 32 bits; their sums may not be.
    b.right = Int_Saturate32(int64_t{b.x} + b.w);
    b.bottom = Int_Saturate32(int64_t{b.y} + b.h);
    const char* key = IniFile_ReadString(ini, section, "KEY", "");
    b.key = key[0] != '\0' ? KeyFromText(key) : 0;
    const char* button = IniFile_ReadString(ini, section, "BUTTON", "");
    b.mouseButton = StartsWith(button, "MB_") ? ConstantLow(button, false) : 0;
    b.flags = kVirtualButtonInUse;
  }
}

void IO_VirtualButtonWindowRect(const VirtualButton& button, float baseWidth, float baseHeight, float rect[4]) {
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  const float spanW = static_cast<float>(g_WindowDisplay.dispW) - 2.0f * static_cast<float>(left);
  const float spanH = static_cast<float>(g_WindowDisplay.dispH) - 2.0f * static_cast<float>(top);
  rect[0] = static_cast<float>(button.x) / baseWidth * spanW + static_cast<float>(left);
  rect[1] = static_cast<float>(button.y) / baseHeight * spanH + static_cast<float>(top);
  rect[2] = static_cast<float>(button.right) / baseWidth * spanW + static_cast<float>(left);
  rect[3] = static_cast<float>(button.bottom) / baseHeight * spanH + static_cast<float>(top);
}

void IO_DrawVirtualButtons() {
  bool any = false;
  for (int i = 0; i < g_slotCount; ++i) any = any || (g_slots[i].flags & kVirtualButtonVisible) != 0;
  if (!any) return;
  // The GUI size when one is set, else the display size.
  float baseW = static_cast<float>(g_WindowDisplay.dispW), baseH = static_cast<float>(g_WindowDisplay.dispH);
  Display_GuiSize(&baseW, &baseH);
  if (baseW == 0.0f || baseH == 0.0f) return;
  // In window pixels, with the overlay's projection and render states.
  DebugOverlay_BeginDraw();
  for (int i = 0; i < g_slotCount; ++i) {
    const VirtualButton& b = g_slots[i];
    if ((b.flags & kVirtualButtonVisible) == 0) continue;
    float rect[4];
    IO_VirtualButtonWindowRect(b, baseW, baseH, rect);
    auto* v = static_cast<VertexTexColourPos*>(
        AllocBatchVertices(kPrimTriangleList, nullptr, static_cast<int32_t>(sizeof(VertexTexColourPos)), 6));
    if (v == nullptr) break;
    const float corners[6][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]},
                                 {rect[2], rect[3]}, {rect[0], rect[3]}, {rect[0], rect[1]}};
    for (int k = 0; k < 6; ++k) v[k] = VertexTexColourPos{0.0f, 0.0f, 0xFFFFFFFFu, corners[k][0], corners[k][1], 0.5f};
  }
  DebugOverlay_EndDraw();
}

void IO_SaveVirtualButtonState(std::vector<uint8_t>* out) {
  if (out == nullptr) return;
  Put32(out, kIO_VirtualButtonSaveTag);
  Put32(out, g_slotCount);
  for (int i = 0; i < g_slotCount; ++i) {
    const VirtualButton& b = g_slots[i];
    Put16(out, b.flags);
    Put16(out, b.index);
    for (int32_t v : {b.x, b.y, b.right, b.bottom, b.w, b.h, b.u, b.v, b.key, b.mouseButton}) Put32(out, v);
  }
}

bool IO_LoadVirtualButtonState(const uint8_t* data, size_t size, size_t* offset) {
  if (data == nullptr || offset == nullptr) return false;
  Reader r{data, size, *offset};
  if (!r.Has(8) || r.Get32() != kIO_VirtualButtonSaveTag) return false;
  const int32_t count = r.Get32();
  constexpr size_t kSlotBytes = 2 + 2 + 10 * 4;
  if (count < 0 || count > kIO_VirtualButtonSlots || !r.Has(static_cast<size_t>(count) * kSlotBytes)) return false;
  if (g_slots == nullptr) IO_AllocVirtualButtons();
  for (int i = 0; i < count; ++i) {
    VirtualButton& b = g_slots[i];
    b.flags = r.Get16();
    b.index = r.Get16();
    for (int32_t* v : {&b.x, &b.y, &b.right, &b.bottom, &b.w, &b.h, &b.u, &b.v, &b.key, &b.mouseButton}) *v = r.Get32();
  }
  g_slotCount = count;
  *offset = r.pos;
  return true;
}
