#include "runner/Graphics/WindowGeometry.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "host/window/EventPump.h"
#include "host/window/Messages.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/Window.h"
#include "runner/IO/IO_Input.h"
#include "runner/Support/Utf16.h"

namespace hw = host::window;

WindowDisplayInfo g_WindowDisplay;

namespace {

PortRecord g_ports[kWindowPortRecords];
int g_activePorts = 0;
std::string g_caption;
int32_t g_colour = static_cast<int32_t>(0xFF000000u);
constexpr double kPi = 3.14159265358979323846;

// Float to int by truncation; NaN gives 0 and out-of-range values clamp instead of being
// undefined (a zero-sized window or port divides by zero upstream).
int Trunc(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(v);
}

// a - b held to the int range: a saturated a less a negative b must not wrap.
int SubSaturating(int a, int b) { return Int_Saturate32(int64_t{a} - b); }

int RoundEven(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int>(r);
}

bool CameraForm() { return g_WindowGameConfig.headerMajorVersion >= 2; }

void RefreshSizeLimits() {
  WindowHandle window = g_WindowState.handle;
  if (window == nullptr) return;
  hw::MinMaxInfo info;
  Window_Proc(window, hw::kMsgGetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info));
  int cw = 0, ch = 0;
  hw::ClientSize(window, &cw, &ch);
  hw::Rect outer;
  hw::WindowRect(window, &outer);
  const int bw = (outer.right - outer.left) - cw;
  const int bh = (outer.bottom - outer.top) - ch;
  auto client = [](int track, int border) { return track > 0 ? track - border : 0; };
  hw::SetSizeLimits(window, client(info.minTrackWidth, bw), client(info.minTrackHeight, bh),
                    client(info.maxTrackWidth, bw), client(info.maxTrackHeight, bh));
}

// The rooms sit above the window: the running room comes through the window's seams.
const WindowRoomInfo* CurrentRoom() { return Window_Seams().currentRoom(); }

// The drawn client area the pointer lies in: the display's current size (the window's size from
// its creation is stale once the game resizes it), or the created size before the first frame.
int ClientWidth() { return g_WindowDisplay.dispW > 0 ? g_WindowDisplay.dispW : g_WindowState.width; }
int ClientHeight() { return g_WindowDisplay.dispH > 0 ? g_WindowDisplay.dispH : g_WindowState.height; }

bool PortCounts(const WindowRoomInfo* room, int i) {
  const PortRecord& p = g_ports[i];
  return p.active != 0 && room->views[i].visible && room->views[i].surfaceId == -1;
}

// Whether port i holds the window point; the room position is left in (rx, ry).
bool PortHolds(int i, int x, int y, int* rx, int* ry) {
  Window_ToViewCoords(i, x, y, rx, ry);
  const PortRecord& p = g_ports[i];
  if (CameraForm()) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    const WindowDisplayInfo& d = g_WindowDisplay;
    // Ports lie in the game image: the point is measured from the image's corner, as the mapping
    // measures it, so in a letterboxed window the port under the pointer is the one that holds it.
    const float kx = static_cast<float>(d.appW) / static_cast<float>(ClientWidth() - 2 * left) / d.scaleX;
    const float ky = static_cast<float>(d.appH) / static_cast<float>(ClientHeight() - 2 * top) / d.scaleY;
    const float sx = static_cast<float>(Trunc(kx * static_cast<float>(SubSaturating(x, left))));
    const float sy = static_cast<float>(Trunc(ky * static_cast<float>(SubSaturating(y, top))));
    return sx >= p.portX && sx < p.portX + p.portW && sy >= p.portY && sy < p.portY + p.portH;
  }
  const float fx = static_cast<float>(*rx);
  const float fy = static_cast<float>(*ry);
  return fx >= p.viewX && fx < p.viewX + p.viewW && fy >= p.viewY && fy < p.viewY + p.viewH;
}

}  // namespace

bool Window_IsFullscreen() { return g_WindowState.fullscreenWanted; }

void Window_SetFullscreen(bool on) {
  WindowState& w = g_WindowState;
  if (on == w.fullscreenWanted) return;
  // A remembered size means the display has not left fullscreen yet (the way out is still
  // pending): that size is the windowed one, not the window's stale record.
  if (on && w.savedWidth == -1) {
    w.savedWidth = w.width;
    w.savedHeight = w.height;
  }
  w.fullscreenWanted = on;
  w.fullscreenApplied = on;
  w.DisplayResetCountdown = 1;
}

int Window_GetClientWidth() {
  int cw = 0, ch = 0;
  if (g_WindowState.handle == nullptr) return 0;
  if (!hw::ClientSize(g_WindowState.handle, &cw, &ch)) {
    DebugConsole->Output("GetClientRect failed (%d)\n", 0);
    return 0;
  }
  return cw;
}

int Window_GetClientHeight() {
  int cw = 0, ch = 0;
  hw::ClientSize(g_WindowState.handle, &cw, &ch);
  return ch;
}

int Window_GetClientX() {
  int x = 0, y = 0;
  hw::ClientPosition(g_WindowState.handle, &x, &y);
  return x;
}

int Window_GetClientY() {
  int x = 0, y = 0;
  hw::ClientPosition(g_WindowState.handle, &x, &y);
  return y;
}

void Window_Centre() {
  WindowState& w = g_WindowState;
  if (w.handle == nullptr || w.fullscreenWanted) return;
  hw::Rect r;
  hw::WindowRect(w.handle, &r);
  int sw = 0, sh = 0;
  hw::ScreenSize(&sw, &sh);
  // Held to the int range however far off the window lies.
  const int x = SubSaturating(0, static_cast<int>((int64_t{r.right} - r.left - sw) / 2));
  const int y = SubSaturating(0, static_cast<int>((int64_t{r.bottom} - r.top - sh) / 2));
  hw::MoveWindow(w.handle, x, y);
}

void Window_SetPosition(int x, int y) {
  WindowState& w = g_WindowState;
  if (w.handle == nullptr || w.fullscreenWanted) return;
  hw::Rect r;
  hw::WindowRect(w.handle, &r);
  const int b = ((r.right - r.left) - Window_GetClientWidth()) / 2;
  const bool borderless = (g_WindowGameConfig.headerFlags & kHeaderFlagBorderless) != 0;
  // The caption this window really has, the frame's top less its side: a window manager draws its
  // own, and an X server without one draws none. A fixed height put the client that much above
  // the position asked for, and each move to the window's own position moved it up again.
  int cx = 0, cy = 0;
  hw::ClientPosition(w.handle, &cx, &cy);
  // A script's position may lie at the ends of the int range: the frame's corner saturates there.
  const int caption = borderless ? 0 : SubSaturating(SubSaturating(cy, r.top), b);
  hw::MoveWindow(w.handle, SubSaturating(x, b), SubSaturating(SubSaturating(y, b), caption));
}

void Window_SetSize(int width, int height) {
  WindowState& w = g_WindowState;
  if (width <= 0 || height <= 0) return;
  // No frame can be made that large: the display's reset would fail and leave nothing shown.
  if (width > kWindowSizeLimitMax || height > kWindowSizeLimitMax) return;
  w.requestedWidth = width;
  w.requestedHeight = height;
  if (w.fullscreenWanted) return;
  if (w.handle != nullptr && Window_GetClientWidth() == width && Window_GetClientHeight() == height) return;
  if (w.DisplayResetCountdown <= 10 && w.DisplayResetCountdown != 1) w.DisplayResetCountdown = 10;
}

void Window_SetRectangle(int x, int y, int width, int height) {
  Window_SetPosition(x, y);
  Window_SetSize(width, height);
  g_WindowState.sizeChanged = true;
}

int Window_ClampSizeLimit(int value) {
  if (value < 0) return 0;
  return value > kWindowSizeLimitMax ? kWindowSizeLimitMax : value;
}

void Window_SetMinWidth(int value) {
  g_WindowState.minWidth = Window_ClampSizeLimit(value);
  RefreshSizeLimits();
}
void Window_SetMaxWidth(int value) {
  g_WindowState.maxWidth = Window_ClampSizeLimit(value);
  RefreshSizeLimits();
}
void Window_SetMinHeight(int value) {
  g_WindowState.minHeight = Window_ClampSizeLimit(value);
  RefreshSizeLimits();
}
void Window_SetMaxHeight(int value) {
  g_WindowState.maxHeight = Window_ClampSizeLimit(value);
  RefreshSizeLimits();
}

void Window_RefreshSizeLimits() {
  const WindowState& w = g_WindowState;
  if (w.minWidth > 0 || w.maxWidth > 0 || w.minHeight > 0 || w.maxHeight > 0) RefreshSizeLimits();
}

void Window_SetCaption(const char* text, bool /*force*/) {
  // The kept copy is the text as given; the title bar gets its well-formed form.
  g_caption = text != nullptr ? text : "";
  hw::SetTitle(g_WindowState.handle, Utf8ThroughUtf16(g_caption.c_str()).c_str());
}

const char* Window_GetCaption() { return g_caption.c_str(); }

void Window_SetColour(int32_t colour) { g_colour = static_cast<int32_t>(static_cast<uint32_t>(colour) | 0xFF000000u); }
int32_t Window_GetColour() { return static_cast<int32_t>(static_cast<uint32_t>(g_colour) & 0x00FFFFFFu); }

int Window_CursorIndexForConstant(int c) {
  switch (c) {
    case 0:
    case -2: return 0;
    case -1:
    case -5: return hw::kCursorNone;
    case -3: return 2;
    case -4: return 3;
    case -6: return 4;
    case -7: return 5;
    case -8: return 6;
    case -9: return 7;
    case -10: return 8;
    case -11: return 9;
    case -12:
    case -21: return 10;
    case -19: return 12;
    case -20: return 13;
    case -22: return 14;
    default: return (c <= -13 && c >= -18) ? 11 : -1;
  }
}

void Window_SetCursor(int constant) {
  WindowState& w = g_WindowState;
  w.cursorConstant = constant;
  const int index = Window_CursorIndexForConstant(constant);
  if (index < 0) return;
  w.cursorHandle = index;
  // With the option off no cursor shows over the client area; hidden here at once, since no
  // message asks again while the pointer stays inside the window.
  hw::ShowCursor(g_WindowGameConfig.optionShowCursor ? index : hw::kCursorNone);
}

int Window_GetCursor() { return g_WindowState.cursorConstant; }

void Window_SetMousePos(int x, int y) {
  if (!g_WindowState.hasFocus) return;
  hw::WarpMouse(g_WindowState.handle, x, y);
}

int Window_GetMouseWindowX() { return IO_GetMouseWindowX(0); }
int Window_GetMouseWindowY() { return IO_GetMouseWindowY(0); }
int Window_GetInitialWidth() { return g_WindowState.initialWidth; }
int Window_GetInitialHeight() { return g_WindowState.initialHeight; }

void Window_SetPortRecord(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                          float viewW, float viewH, float angle, int surfaceId, int cameraId) {
  if (index < 0 || index >= kWindowPortRecords) return;
  PortRecord& p = g_ports[index];
  if (p.active == 0) ++g_activePorts;
  p = PortRecord{1, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void Window_ClearPortRecord(int index) {
  if (index < 0 || index >= kWindowPortRecords) return;
  if (g_ports[index].active != 0) --g_activePorts;
  g_ports[index] = PortRecord{};
}

void Window_ResetPortRecords() {
  for (PortRecord& p : g_ports) p = PortRecord{};
  g_activePorts = 0;
  g_WindowDisplay.appSurfaceKeepAspect = true;
}

const PortRecord* Window_GetPortRecord(int index) {
  return (index >= 0 && index < kWindowPortRecords) ? &g_ports[index] : nullptr;
}

int Window_ActivePortCount() { return g_activePorts; }

void Window_GetAppSurfaceRect(int* left, int* top, int* right, int* bottom) {
  const WindowDisplayInfo& d = g_WindowDisplay;
  *left = 0;
  *top = 0;
  *right = d.dispW;
  *bottom = d.dispH;
  if (!d.appSurfaceInUse || !d.appSurfaceKeepAspect || d.appW <= 0 || d.appH <= 0) return;
  const float appW = static_cast<float>(d.appW);
  const float appH = static_cast<float>(d.appH);
  const float dispW = static_cast<float>(d.dispW);
  const float dispH = static_cast<float>(d.dispH);
  const float a = appW / appH;
  if (dispH > dispW / a) {
    const float h = appH / appW * dispW;
    *top = Trunc((dispH - h) * 0.5f);
    *right = d.dispW;
    *bottom = Trunc(static_cast<float>(*top) + h);
  } else {
    const float w = dispH * a;
    *left = Trunc((dispW - w) * 0.5f);
    *right = Trunc(static_cast<float>(*left) + w);
    *bottom = d.dispH;
  }
}

void Window_ToViewCoords(int port, int x, int y, int* roomX, int* roomY) {
  if (port < 0 || port >= kWindowPortRecords) return;
  const PortRecord& p = g_ports[port];
  if (p.active == 0 || p.portW == 0.0f || p.portH == 0.0f) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  const WindowDisplayInfo& d = g_WindowDisplay;
  // A replayed pointer may lie at the ends of the int range: the letterbox offset saturates there.
  const float fx = static_cast<float>(SubSaturating(x, left));
  const float fy = static_cast<float>(SubSaturating(y, top));
  int px = Trunc(static_cast<float>(d.appW) / static_cast<float>(ClientWidth() - 2 * left) / d.scaleX * fx);
  int py = Trunc(fy * (static_cast<float>(d.appH) / static_cast<float>(ClientHeight() - 2 * top) / d.scaleY));
  px = SubSaturating(px, Trunc(p.portX));
  py = SubSaturating(py, Trunc(p.portY));
  *roomX = px;
  *roomY = py;
  if (CameraForm()) {
    float vp[16], inv[16];
    if (!Camera_GetMatrices(p.cameraId, vp, inv)) return;
    const float nx = static_cast<float>(px) / p.portW * 2.0f - 1.0f;
    const float ny = static_cast<float>(py) / p.portH * 2.0f - 1.0f;
    *roomX = Trunc(inv[0] * nx + inv[4] * ny + inv[12] + 0.5f);
    *roomY = Trunc(inv[1] * nx + inv[5] * ny + inv[13] + 0.5f);
    return;
  }
  const float dx = static_cast<float>(px) * p.viewW / p.portW;
  const float dy = static_cast<float>(py) * p.viewH / p.portH;
  if (std::fabs(p.angle) < 0.0001f) {
    *roomX = RoundEven(p.viewX + dx);
    *roomY = RoundEven(p.viewY + dy);
    return;
  }
  const double r = static_cast<double>(p.angle) * -kPi / 180.0;
  const double hw2 = p.viewW / 2.0f;
  const double hh = p.viewH / 2.0f;
  const double c = std::cos(r), s = std::sin(r);
  *roomX = RoundEven(c * (dx - hw2) + (p.viewX + hw2) + s * (dy - hh));
  *roomY = RoundEven((p.viewY + hh) - s * (dx - hw2) + c * (dy - hh));
}

void Window_FromViewCoords(int port, float x, float y, int* windowX, int* windowY) {
  *windowX = RoundEven(x);
  *windowY = RoundEven(y);
  if (port < 0 || port >= kWindowPortRecords) return;
  const PortRecord& p = g_ports[port];
  if (p.active == 0 || p.viewW == 0.0f || p.viewH == 0.0f) return;
  if (CameraForm()) {
    float vp[16], inv[16];
    if (!Camera_GetMatrices(p.cameraId, vp, inv)) return;
    const float cx = vp[0] * x + vp[4] * y + vp[12];
    const float cy = vp[1] * x + vp[5] * y + vp[13];
    const float cw = vp[3] * x + vp[7] * y + vp[15];
    *windowX = Trunc((cx / cw * 0.5f + 0.5f) * p.portW + p.portX);
    *windowY = Trunc((cy / cw * 0.5f + 0.5f) * p.portH + p.portY);
    return;
  }
  const float a = (x - p.viewX) * p.portW / p.viewW;
  const float b = (y - p.viewY) * p.portH / p.viewH;
  if (std::fabs(p.angle) < 0.01f) {
    *windowX = RoundEven(p.portX + a);
    *windowY = RoundEven(p.portY + b);
    return;
  }
  const double r = static_cast<double>(p.angle) * kPi / 180.0;
  const double hw2 = p.portW / 2.0f;
  const double hh = p.portH / 2.0f;
  const double c = std::cos(r), s = std::sin(r);
  *windowX = RoundEven(c * (a - hw2) + (p.portX + hw2) + s * (b - hh));
  *windowY = RoundEven(hh + p.portY - s * (a - hw2) + c * (b - hh));
}

void Window_ToRoomCoords(int x, int y, int* roomX, int* roomY) {
  const WindowRoomInfo* room = CurrentRoom();
  bool anyCounts = false;
  if (room != nullptr) {
    for (int i = 0; i < kWindowRoomViews; ++i) anyCounts = anyCounts || PortCounts(room, i);
  }
  if (!anyCounts) {
    int left = 0, top = 0, right = 0, bottom = 0;
    Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
    float sx = 1.0f, sy = 1.0f;
    if (room != nullptr) {
      sx = static_cast<float>(room->width) / static_cast<float>(ClientWidth() - 2 * left);
      sy = static_cast<float>(room->height) / static_cast<float>(ClientHeight() - 2 * top);
    }
    *roomX = Trunc(static_cast<float>(SubSaturating(x, left)) * sx);
    *roomY = Trunc(static_cast<float>(SubSaturating(y, top)) * sy);
    return;
  }
  for (int i = kWindowRoomViews - 1; i >= 0; --i) {
    if (!PortCounts(room, i)) continue;
    if (PortHolds(i, x, y, roomX, roomY)) return;
  }
}

int Window_ViewAtPoint(int x, int y) {
  const WindowRoomInfo* room = CurrentRoom();
  if (room == nullptr) return -1;
  for (int i = kWindowRoomViews - 1; i >= 0; --i) {
    if (!PortCounts(room, i)) continue;
    int rx = 0, ry = 0;
    if (PortHolds(i, x, y, &rx, &ry)) return i;
  }
  return -1;
}

void Window_GetMouseRoomPos(int device, int* x, int* y) {
  if (device < 0 || device >= kIO_MouseDevices) {
    *x = 0;
    *y = 0;
    return;
  }
  const int wx = IO_GetMouseWindowX(device);
  const int wy = IO_GetMouseWindowY(device);
  // Without a drawn area (no window yet, or none at all) there is nothing to map through.
  if (CurrentRoom() != nullptr && ClientWidth() > 0 && ClientHeight() > 0) {
    Window_ToRoomCoords(wx, wy, x, y);
  } else {
    *x = wx;
    *y = wy;
  }
}

int Window_EnumOutputs(double x1, double y1, double x2, double y2, std::vector<double>* values) {
  const int count = hw::DisplayCount();
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    hw::Rect m;
    if (!hw::DisplayBounds(i, &m)) continue;
    ++listed;
    if (values == nullptr) continue;
    const bool overlaps = x2 > m.left && x1 < m.right && y2 > m.top && y1 < m.bottom;
    if (overlaps) {
      values->push_back(std::fmax(x1, m.left));
      values->push_back(std::fmax(y1, m.top));
      values->push_back(std::fmin(x2, m.right));
      values->push_back(std::fmin(y2, m.bottom));
    } else {
      values->insert(values->end(), {0.0, 0.0, 0.0, 0.0});
    }
    values->insert(values->end(), {static_cast<double>(m.left), static_cast<double>(m.top),
                                   static_cast<double>(m.right), static_cast<double>(m.bottom)});
  }
  return listed;
}

void WindowGeometry_Reset() {
  Window_ResetPortRecords();
  g_WindowDisplay = WindowDisplayInfo{};
  g_caption.clear();
  g_colour = static_cast<int32_t>(0xFF000000u);
}

const WindowRoomInfo* Window_CurrentRoom() { return Window_Seams().currentRoom(); }
