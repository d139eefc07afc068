/*
 * Keeps a pair of matrices that map GUI units to window pixels and back, and steers the
 * application surface from frame to frame. The setters store their values in the shared settings
 * and rebuild the mapping at once only while the GUI is drawing; otherwise the old mapping stays
 * until Display_UpdateGuiBounds or Display_SetupGuiTransform runs. AppSurface_BeginFrame stores
 * the back buffer size and decides whether the surface counts as shown. The transform reads both,
 * so it has to be computed after that call to fit the current frame.
 */
#include "runner/Graphics/GuiDisplay.h"

#include <cmath>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/WindowGeometry.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"

GuiSettings g_GuiSettings;
AppSurfaceState g_AppSurface;

namespace {

// Identity until the first transform is set up: window and GUI pixels are the same.
float g_GuiToWindow[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_WindowToGui[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float g_GuiBounds[4];  // left, right, top, bottom
// The GUI rectangle the window shows, unrounded: x, y, w, h.
float g_GuiArea[4];

// The diagonal of a 4 x 4 matrix sits at 0, 5, 10 and 15, the multiples of 5.
void Identity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// Both matrices of wx = gx * sx + tx (likewise y); inverse scales given as computed by the caller,
// so that a GUI of 1280 over 1000 pixels scales by 1280 / 1000 rather than 1 / (1000 / 1280).
void SetScaleTranslate(float sx, float sy, float inverseX, float inverseY, float tx, float ty) {
  Identity(g_GuiToWindow);
  g_GuiToWindow[0] = sx;
  g_GuiToWindow[5] = sy;
  g_GuiToWindow[12] = tx;
  g_GuiToWindow[13] = ty;
  Identity(g_WindowToGui);
  g_WindowToGui[0] = inverseX;
  g_WindowToGui[5] = inverseY;
  // Solving wx = gx * sx + tx for gx gives wx / sx - tx / sx, hence the scaled and negated offset.
  // With sx = 2 and tx = 100, pixel 300 gives 300 * 0.5 - 50 = 100, and 100 * 2 + 100 leads back
  // to 300.
  g_WindowToGui[12] = -tx * inverseX;
  g_WindowToGui[13] = -ty * inverseY;
}

// Asks usedLastFrame and not enabled, because a script's change of the flag has no effect on the
// surface until AppSurface_BeginFrame runs.
bool ApplicationSurfaceShown() {
  int32_t w = 0, h = 0;
  Surface_GetApplicationSize(&w, &h);
  return g_AppSurface.usedLastFrame && w > 0 && h > 0;
}

}  // namespace

void Display_ResetGuiSettings() { g_GuiSettings = GuiSettings(); }

void Display_InitGuiDefaults() {
  Display_ResetGuiSettings();
  g_AppSurface = AppSurfaceState();
  Identity(g_GuiToWindow);
  Identity(g_WindowToGui);
  for (float& b : g_GuiBounds) b = 0.0f;
  for (float& a : g_GuiArea) a = 0.0f;
}

void Display_BackBufferSize(int32_t* width, int32_t* height) {
  // Both sizes must be known, or both come from the client area; a width from one source is not
  // mixed with a height from the other.
  const bool known = g_WindowDisplay.dispW > 0 && g_WindowDisplay.dispH > 0;
  *width = known ? g_WindowDisplay.dispW : g_Display.clientWidth;
  *height = known ? g_WindowDisplay.dispH : g_Display.clientHeight;
}

void Display_SetupGuiTransform() {
  const GuiSettings& s = g_GuiSettings;
  int32_t backW = 0, backH = 0;
  Display_BackBufferSize(&backW, &backH);
  if (s.maximise) {
    // The GUI is centred on the window at floor(size / 2); without an offset its (0, 0) lands on
    // the window's top-left corner.
    const float halfW = static_cast<float>(backW) * 0.5f, halfH = static_cast<float>(backH) * 0.5f;
    // The difference is 0 for an even size and 0.5 for an odd one: a width of 1281 gives 640.5 -
    // 640 = 0.5.
    const float tx = halfW - std::floor(halfW) + (s.xOffset == kGuiNoOffset ? 0.0f : s.xOffset);
    const float ty = halfH - std::floor(halfH) + (s.yOffset == kGuiNoOffset ? 0.0f : s.yOffset);
    // A scale of 0 has no inverse, so it counts as 1; negative scales pass through.
    const float sx = s.xScale != 0.0f ? s.xScale : 1.0f;
    const float sy = s.yScale != 0.0f ? s.yScale : 1.0f;
    SetScaleTranslate(sx, sy, 1.0f / sx, 1.0f / sy, tx, ty);
    return;
  }
  float guiW = static_cast<float>(s.width), guiH = static_cast<float>(s.height);
  // The axes default separately: with width 640 and height -1, only the height comes from the
  // application surface, or from the back buffer when that surface is not shown.
  if (s.width < 0 || s.height < 0) {
    int32_t w = backW, h = backH;
    if (ApplicationSurfaceShown()) Surface_GetApplicationSize(&w, &h);
    if (s.width < 0) guiW = static_cast<float>(w);
    if (s.height < 0) guiH = static_cast<float>(h);
  }
  int left = 0, top = 0, right = 0, bottom = 0;
  Window_GetAppSurfaceRect(&left, &top, &right, &bottom);
  // A zero GUI or window size maps one to one rather than dividing by zero.
  const float rectW = static_cast<float>(right - left), rectH = static_cast<float>(bottom - top);
  // A 640 wide GUI in a rectangle from pixel 100 to 1380 gets scale 1280 / 640 = 2 and offset 100,
  // so GUI x 320 lands on pixel 740.
  const bool scaleX = guiW > 0.0f && rectW > 0.0f, scaleY = guiH > 0.0f && rectH > 0.0f;
  SetScaleTranslate(scaleX ? rectW / guiW : 1.0f, scaleY ? rectH / guiH : 1.0f, scaleX ? guiW / rectW : 1.0f,
                    scaleY ? guiH / rectH : 1.0f, static_cast<float>(left), static_cast<float>(top));
}

void Display_UpdateGuiBounds() {
  Display_SetupGuiTransform();
  int32_t backW = 0, backH = 0;
  Display_BackBufferSize(&backW, &backH);
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The window's corners can lie outside the GUI. With scale 2, offset 100 and a back buffer 1480
  // wide, x runs from -50 to 690, an area of 740 units.
  Display_WindowToGui(0.0f, 0.0f, &x0, &y0);
  Display_WindowToGui(static_cast<float>(backW), static_cast<float>(backH), &x1, &y1);
  g_GuiArea[0] = x0, g_GuiArea[1] = y0, g_GuiArea[2] = x1 - x0, g_GuiArea[3] = y1 - y0;
  // Rounded outwards so that a partly visible unit stays inside: -0.5 to 100.25 becomes -1 to 101.
  g_GuiBounds[0] = std::floor(x0);
  g_GuiBounds[1] = std::ceil(x1);
  g_GuiBounds[2] = std::floor(y0);
  g_GuiBounds[3] = std::ceil(y1);
  // The bounds are stored by now, so they are right even without a device.
  if (g_Display.device == nullptr || backW <= 0 || backH <= 0) return;
  // The GUI view: the GUI rectangle the window shows, over the whole back buffer.
  FlushVertexBatch();
  // The flush comes before this because vertices already queued belong to the old view.
  GR_SetViewport(0, 0, backW, backH);
  GR_SetViewArea(g_GuiArea[0], g_GuiArea[1], g_GuiArea[2], g_GuiArea[3], 0.0f);
  // A GUI resized while it draws culls against its new bounds.
  GR_InvalidateCullBounds();
}

const float* Display_WindowToGuiMatrix() { return g_WindowToGui; }
const float* Display_GuiToWindowMatrix() { return g_GuiToWindow; }

void Display_GetGuiBounds(float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = g_GuiBounds[i];
}

void Display_WindowToGui(float wx, float wy, float* gx, float* gy) {
  const float* m = g_WindowToGui;
  *gx = m[0] * wx + m[4] * wy + m[12];
  *gy = m[1] * wx + m[5] * wy + m[13];
}

// Zero counts as a set size. The caller must fill in both values first, as a negative setting
// leaves them untouched.
void Display_GuiSize(float* width, float* height) {
  if (g_GuiSettings.width >= 0) *width = static_cast<float>(g_GuiSettings.width);
  if (g_GuiSettings.height >= 0) *height = static_cast<float>(g_GuiSettings.height);
}

void Display_SetGuiSize(int32_t width, int32_t height) {
  GuiSettings& s = g_GuiSettings;
  s.width = width;
  s.height = height;
  s.maximise = false;
  s.xScale = s.yScale = 1.0f;
  s.xOffset = s.yOffset = kGuiNoOffset;
  if (s.drawingGui) Display_UpdateGuiBounds();
}

void Display_SetGuiMaximise(int count, const double* values) {
  GuiSettings& s = g_GuiSettings;
  s.maximise = true;
  s.xScale = s.yScale = 1.0f;
  s.xOffset = s.yOffset = kGuiNoOffset;
  // Clears a size set earlier, so that Display_GuiSize leaves its caller's values alone in this
  // mode.
  s.width = s.height = -1;
  // Values left out keep the defaults set above, and with a count of 0 the array is not read.
  if (count > 0) s.xScale = static_cast<float>(values[0]);
  if (count > 1) s.yScale = static_cast<float>(values[1]);
  if (count > 2) s.xOffset = static_cast<float>(values[2]);
  if (count > 3) s.yOffset = static_cast<float>(values[3]);
  if (s.drawingGui) Display_UpdateGuiBounds();
}

void AppSurface_Enable(bool on) {
  // The size is taken only while the flag is still on. A second call to disable would otherwise
  // overwrite it with the back buffer size that disabled frames store.
  if (g_AppSurface.enabled) Surface_GetApplicationSize(&g_AppSurface.rememberedWidth, &g_AppSurface.rememberedHeight);
  g_AppSurface.enabled = on;
}

void AppSurface_BeginFrame(int32_t backWidth, int32_t backHeight) {
  AppSurfaceState& a = g_AppSurface;
  g_WindowDisplay.dispW = backWidth;
  g_WindowDisplay.dispH = backHeight;
  int32_t id = Surface_GetApplicationSurface();
  if (a.enabled) {
    // Frames without the surface set the application size to the back buffer's, so the first one
    // with it again restores the old size: 320 x 240 comes back after a spell at 1280 x 720.
    if (!a.usedLastFrame && a.rememberedWidth > 0 && a.rememberedHeight > 0) {
      Surface_SetApplicationSize(a.rememberedWidth, a.rememberedHeight);
    }
    int32_t w = 0, h = 0;
    Surface_GetApplicationSize(&w, &h);
    if (w <= 0 || h <= 0) {
      w = backWidth, h = backHeight;
      Surface_SetApplicationSize(w, h);
    }
    if ((id < 0 || !Surface_Exists(id)) && w > 0 && h > 0) {
      id = Surface_Create(w, h, -1);
      if (id >= 0) {
        Surface_SetApplicationSurface(id);
        Surface_SetApplicationSize(w, h);
      }
    }
    int32_t pw = 0, ph = 0;
    // Comes after the creation step, so a surface made in this same frame also takes the requested
    // size.
    if (Surface_TakeApplicationResize(&pw, &ph) && pw > 0 && ph > 0) {
      // The surface takes the new size; resizing leaves the application size to its caller.
      if (id >= 0 && Surface_Exists(id)) Surface_Resize(id, pw, ph);
      Surface_SetApplicationSize(pw, ph);
    }
  } else {
    Surface_SetApplicationSize(backWidth, backHeight);
    if (id >= 0) Surface_Free(id, true);
  }
  // Updated last, since the restore step above needs the value of the frame before.
  a.usedLastFrame = a.enabled;
  Surface_GetApplicationSize(&g_WindowDisplay.appW, &g_WindowDisplay.appH);
  g_WindowDisplay.appSurfaceInUse = a.usedLastFrame;
}
