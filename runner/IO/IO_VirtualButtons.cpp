#include "runner/IO/IO_VirtualButtons.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "runner/Base/IniFile.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/IO/IO_Input.h"

namespace {

VirtualButton* g_slots = nullptr;
int g_slotCount = 0;
uint32_t g_previousMask = 0;
VirtualButtonSeams g_seams;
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
  double value = 0.0;
  if (g_seams.constantValue == nullptr || !g_seams.constantValue(name, &value)) return 0;
  const int v = static_cast<int>(value);
  return lowByte ? (v & 0xFF) : v;
}

int KeyFromText(const char* text) {
  if (StartsWith(text, "VK_")) return ConstantLow(text, true);
  if (StartsWith(text, "MB_") || std::isspace(static_cast<unsigned char>(text[0])) != 0) return 0;
  return static_cast<unsigned char>(text[0]);
}

}  // namespace

VirtualButtonSeams& IO_VirtualButtonSeams() { return g_seams; }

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

int IO_FindFreeVirtualButton() {
  for (int i = 0; i < g_slotCount; ++i) {
    if ((g_slots[i].flags & kVirtualButtonInUse) == 0) return i;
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

void IO_UpdateVirtualButtons() {
  if (g_slots == nullptr) return;
  static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float* m = g_seams.windowToGui != nullptr ? g_seams.windowToGui() : nullptr;
  if (m == nullptr) m = kIdentity;
  // Slots past the mask's width are never looked at, so no bit is ever shifted out of range.
  const int maskSlots = g_slotCount < kIO_VirtualButtonMaskBits ? g_slotCount : kIO_VirtualButtonMaskBits;
  uint32_t touched = 0;
  for (PointerRecord& r : IO_InputSnapshotPrevious) {
    if ((r.flags & kIO_PointerDown) == 0) continue;
    const float fx = static_cast<float>(r.x);
    const float fy = static_cast<float>(r.y);
    const int gx = static_cast<int>(m[0] * fx + m[4] * fy + m[12]);
    const int gy = static_cast<int>(m[1] * fx + m[5] * fy + m[13]);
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
    const int slot = IO_FindFreeVirtualButton();
    if (slot < 0) continue;
    char section[32];
    std::snprintf(section, sizeof section, "IO_BUTTON_%d", i);
    VirtualButton& b = g_slots[slot];
    b.x = IniFile_ReadNumber(ini, section, "X", 0);
    b.y = IniFile_ReadNumber(ini, section, "Y", 0);
    b.w = IniFile_ReadNumber(ini, section, "W", 0);
    b.h = IniFile_ReadNumber(ini, section, "H", 0);
    b.u = IniFile_ReadNumber(ini, section, "U", 0);
    b.v = IniFile_ReadNumber(ini, section, "V", 0);
    b.right = b.x + b.w;
    b.bottom = b.y + b.h;
    const char* key = IniFile_ReadString(ini, section, "KEY", "");
    b.key = key[0] != '\0' ? KeyFromText(key) : 0;
    const char* button = IniFile_ReadString(ini, section, "BUTTON", "");
    b.mouseButton = StartsWith(button, "MB_") ? ConstantLow(button, false) : 0;
    b.flags = kVirtualButtonInUse;
  }
}

void IO_DrawVirtualButtons() {
  bool any = false;
  for (int i = 0; i < g_slotCount; ++i) any = any || (g_slots[i].flags & kVirtualButtonVisible) != 0;
  if (!any || g_seams.drawRect == nullptr) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  const float dispW = static_cast<float>(g_WindowDisplay.dispW);
  const float dispH = static_cast<float>(g_WindowDisplay.dispH);
  float baseW = dispW, baseH = dispH;
  if (g_seams.baseSize != nullptr) g_seams.baseSize(&baseW, &baseH);
  if (baseW == 0.0f || baseH == 0.0f) return;
  const float spanW = dispW - 2.0f * static_cast<float>(left);
  const float spanH = dispH - 2.0f * static_cast<float>(top);
  if (g_seams.beginDraw != nullptr) g_seams.beginDraw();
  for (int i = 0; i < g_slotCount; ++i) {
    const VirtualButton& b = g_slots[i];
    if ((b.flags & kVirtualButtonVisible) == 0) continue;
    const float x1 = static_cast<float>(b.x) / baseW * spanW + static_cast<float>(left);
    const float y1 = static_cast<float>(b.y) / baseH * spanH + static_cast<float>(top);
    const float x2 = static_cast<float>(b.right) / baseW * spanW + static_cast<float>(left);
    const float y2 = static_cast<float>(b.bottom) / baseH * spanH + static_cast<float>(top);
    g_seams.drawRect(x1, y1, x2, y2);
  }
  if (g_seams.endDraw != nullptr) g_seams.endDraw();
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
