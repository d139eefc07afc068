#pragma once
// The display device: the graphics device, its immediate context and the swap chain of the game
// window; start-up, resizing, fullscreen switching, device loss, release; the desktop display
// modes behind the display_* built-ins.
#include <cstdint>

#include "host/window/WindowHandle.h"

namespace host::gpu {
class Device;
class Context;
class SwapChain;
class Texture2D;
class RenderTargetView;
class ShaderResourceView;
enum class FeatureLevel : uint32_t;
}  // namespace host::gpu

// Display flags kept from start-up.
constexpr int32_t kDisplayFlagFullscreen = 1 << 0;
constexpr int32_t kDisplayFlagVsync = 1 << 1;
constexpr int32_t kDisplayFlagInterpolate = 1 << 3;
constexpr int32_t kDisplayFlagDrawOption = 1 << 4;
constexpr int32_t kDisplayFlagShowWindowOnce = 1 << 14;

// The render target every frame is drawn into, at the window size.
struct ScreenTarget {
  host::gpu::Texture2D* texture = nullptr;
  host::gpu::RenderTargetView* view = nullptr;
  host::gpu::ShaderResourceView* resource = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

struct DisplayDevice {
  host::gpu::Device* device = nullptr;
  host::gpu::Context* context = nullptr;
  uint32_t featureLevel = 0;  // a host::gpu::FeatureLevel value; 0 without a device
  host::gpu::SwapChain* swapChain = nullptr;
  host::gpu::Texture2D* backBuffer = nullptr;
  host::gpu::RenderTargetView* backBufferView = nullptr;

  int32_t displayFlags = 0;
  int32_t clientWidth = 640;
  int32_t clientHeight = 480;
  int32_t windowWidth = 640;
  int32_t windowHeight = 480;
  int32_t savedWindowedWidth = 640;
  int32_t savedWindowedHeight = 480;
  int32_t outputWidth = 0;
  int32_t outputHeight = 0;
  char adapterDescription[128] = {};

  bool vsync = false;
  int32_t multisample = 0;
  int32_t supportedSampleMask = 0;
  float refreshRate = 60.0f;
  float dwmRefreshRate = 60.0f;

  bool deviceLost = false;
  bool resizing = false;
  bool deviceReady = false;

  // Window side, kept with the window state by the window module.
  host::window::WindowHandle window = nullptr;
  // The focus (hasFocus), the fullscreen flags, the pending client size (requestedWidth/Height)
  // and the windowed size remembered on entering fullscreen (savedWidth/Height) are the window's
  // (g_WindowState).

  int32_t renderWidth = 640;
  int32_t renderHeight = 480;
  ScreenTarget screenTarget;
};

extern DisplayDevice g_Display;

// The desktop and the game window as the display reads and places them. Tests that run without
// a window answer for it; the defaults ask the window layer.
struct DisplaySeams {
  bool (*screenSize)(int32_t* width, int32_t* height);
  bool (*windowClientSize)(int32_t* width, int32_t* height);
  // The window's client area on the screen.
  bool (*windowRect)(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  // Puts the window in or out of fullscreen and places its client area.
  void (*placeWindow)(bool fullscreenStyle, int32_t clientX, int32_t clientY, int32_t clientWidth,
                      int32_t clientHeight);
  // Gives the window back the windowed style of its creation when fullscreen is left: a game that
  // starts fullscreen creates it without a frame.
  void (*applyWindowedStyle)();
  bool (*desktopBitsPerPixel)(int32_t* bits);
};
DisplaySeams& Display_Seams();
void Display_ResetSeams();

// The screen target every frame is drawn into: made at the window size, bound as target 0.
bool Display_CreateScreenTarget(int32_t width, int32_t height);
void Display_ReleaseScreenTarget();
// The size frames are drawn at: the screen target's, or the window's before there is one. A
// rebuilt screen target takes it.
void Display_FrameSize(int32_t* width, int32_t* height);
void Display_BindScreenTarget();
// Clears the screen target; colours are 0xAARRGGBB. False without a device or target.
bool Display_Clear(uint32_t colour, float depth, uint32_t flags);

// Start-up ("Init Graphics"): false when the desktop mode is unusable or no device opened.
bool GR_D3D_Init(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags);
bool Display_Init(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags);
bool Display_CreateDevice();
void Display_CreateSwapChain(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags);
bool Display_ApplyWindowMode();
void Display_ApplyPendingWindowSize();
void Display_RecreateDevice();
void Display_DropDevice();
void Display_ReleaseDevice();
void GR_FreeDeviceObjects();

void Display_SetMultisample(int32_t samples);
void Display_SetVsync(bool on);

// The largest texture side the device's feature level allows.
int32_t Display_MaxTextureSize();
int32_t Display_MaxTextureSizeForLevel(uint32_t featureLevel);

void GR_AfterInitTextures();
void GR_BeforeModalDialog();
void Display_Shutdown();

// Desktop display modes and the system cursor.
int32_t Display_GetColourDepth();
int32_t Display_GetFrequency();
bool Display_SetMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
bool Display_SetSize(int32_t width, int32_t height);
bool Display_SetFrequency(int32_t hz);
bool Display_SetColourDepth(int32_t bits);
bool Display_TestMode(int32_t width, int32_t height, int32_t frequency, int32_t bits);
int32_t Display_GetMouseX();
int32_t Display_GetMouseY();
void Display_SetMousePos(int32_t x, int32_t y);
int32_t Display_GetScreenWidth();
int32_t Display_GetScreenHeight();
int32_t Display_GetWindowWidth();
int32_t Display_GetWindowHeight();

// The start-up step: GR_D3D_Init on the game window at its size.
bool Display_StartUpHook();
// The start-up's "Start Frame" step.
void Display_StartFrameHook();

// Puts g_Display and the window's display fields back to their start values (tests; releases
// nothing).
void Display_ResetState();
