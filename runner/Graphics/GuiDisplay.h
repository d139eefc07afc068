#pragma once
// The GUI layer of the display (its size and its mapping from window pixels) and the state of the
// application surface that the room drawing keeps from frame to frame.
#include <cstdint>

// An offset of the maximised GUI that was not given.
constexpr float kGuiNoOffset = 2147483648.0f;

struct GuiSettings {
  int32_t width = -1;  // -1: the default size
  int32_t height = -1;
  bool maximise = false;
  float xScale = 1.0f;
  float yScale = 1.0f;
  float xOffset = kGuiNoOffset;
  float yOffset = kGuiNoOffset;
  bool drawingGui = false;  // set by the room drawing around the Draw GUI events
};
extern GuiSettings g_GuiSettings;

struct AppSurfaceState {
  bool enabled = true;         // what scripts asked for
  bool autoDraw = true;        // the runner draws the surface to the window after the post-draw step
  bool usedLastFrame = true;   // enabled as the last drawn frame found it
  int32_t rememberedWidth = -1;
  int32_t rememberedHeight = -1;
};
extern AppSurfaceState g_AppSurface;

// Start values of the GUI settings, the transform (identity) and the application surface state.
void Display_InitGuiDefaults();
// The room-globals reset at game start: the GUI settings only.
void Display_ResetGuiSettings();

// The back buffer as the GUI and the application surface see it.
void Display_BackBufferSize(int32_t* width, int32_t* height);

// Computes the GUI-to-window transform and its inverse from the settings.
void Display_SetupGuiTransform();
// Recomputes the transform, stores the visible GUI bounds and, with a device, loads the GUI view.
// The room drawing calls it when the GUI events start.
void Display_UpdateGuiBounds();
// Window pixels to GUI coordinates (16 values, row-vector form: gx = m0 wx + m4 wy + m12).
const float* Display_WindowToGuiMatrix();
const float* Display_GuiToWindowMatrix();
// left, right, top, bottom in GUI units.
void Display_GetGuiBounds(float out[4]);
void Display_WindowToGui(float wx, float wy, float* gx, float* gy);
// The GUI size; leaves a value as it is while no size is set for it.
void Display_GuiSize(float* width, float* height);

// display_set_gui_size and display_set_gui_maximise (values by count: x scale, y scale, x offset,
// y offset); both recompute at once while the GUI events draw.
void Display_SetGuiSize(int32_t width, int32_t height);
void Display_SetGuiMaximise(int count, const double* values);

// application_surface_enable: the change takes effect at the next drawn frame.
void AppSurface_Enable(bool on);
// The start of a drawn frame with a back buffer of w x h: restores, makes, resizes or frees the
// application surface as the enabled flag asks, then used-last-frame = enabled.
void AppSurface_BeginFrame(int32_t backWidth, int32_t backHeight);
