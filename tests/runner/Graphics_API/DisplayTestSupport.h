#pragma once
// A display on the recording device with scripted window geometry, for the display and frame
// tests. Restores every global it touches.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/FakeVblank.h"
#include "host/gpu/Recorder.h"
#include "host/gpu/Vblank.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/ErrorState.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Window.h"
#include "testkit/ConsoleCapture.h"

namespace disptest {

// Puts the state manager's matrices and lights back as the process starts them (identity
// transforms, no ambient light, every light off) while the device is still there: the manager
// keeps them across device starts, so the next display would inherit a room's view or a test's
// lights.
inline void ResetTransformsAndLights() {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int m : {kMatrixView, kMatrixProjection, kMatrixWorld}) GR_SetMatrix(m, identity);
  StateManager_SetAmbient(0, 0, 0, 0);
  for (int i = 0; i < kMaxLights; ++i) StateManager_SetLightEnable(i, false);
}

// Opens the display device on the GL back end over a hidden offscreen window of w x h.
// Null (with the reason in *why) when this machine cannot make a GL window; the caller skips.
inline SDL_Window* OpenGlDisplay(int w, int h, std::string* why) {
  static int width = 0, height = 0;
  width = w;
  height = h;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = SDL_GetError();
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow("display", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    *why = SDL_GetError();
    return nullptr;
  }
  host::gpu::SetBackend(host::gpu::BackendKind::kOpenGL);
  Display_ResetState();
  Display_ResetSeams();
  Frame_ResetState();
  Display_Seams().windowClientSize = [](int32_t* cw, int32_t* ch) {
    *cw = width;
    *ch = height;
    return true;
  };
  Display_Seams().desktopBitsPerPixel = [](int32_t* bits) {
    *bits = 32;
    return true;
  };
  return window;
}

// A square GL screen: OpenGlDisplay with the display device started on it and vsync counting off.
// False when there is none: no GL window on this machine (the reason in *why, the caller skips) or
// the device failed to start (a test failure is recorded). *window is set whenever a window was
// made, for CloseGlDisplay.
inline bool StartGlScreen(int size, SDL_Window** window, std::string* why) {
  *window = OpenGlDisplay(size, size, why);
  if (*window == nullptr) return false;
  if (!GR_D3D_Init(*window, size, size, 0)) {
    ADD_FAILURE() << "the display device did not start";
    *why = "no display device";
    return false;
  }
  g_FramePacing.vsyncCounting = false;
  return true;
}

// Drawing from a clean start on a started device: the white texture made (as the runner makes it
// at start-up), every texture stage empty, the drawing defaults and the device state reset.
inline void ResetGlDrawing() {
  GR_CreateWhiteTexture();
  GR_ResetTextureStages();
  GR_Draw_InitDefaults();
  GR_D3D_ResetState();
}

// Closes what OpenGlDisplay opened and the device started on it: the device objects, the display
// and frame state, and the window.
inline void CloseGlDisplay(SDL_Window* window) {
  ResetTransformsAndLights();
  GR_FreeDeviceObjects();
  Display_ResetState();
  Display_ResetSeams();
  Frame_ResetState();
  if (window != nullptr) SDL_DestroyWindow(window);
}

// What the window's fullscreen request does, then the reset that applies it: the windowed size
// remembered for the way back, fullscreen wanted. The reset's result.
inline bool GoFullscreen() {
  g_WindowState.savedWidth = g_Display.windowWidth;
  g_WindowState.savedHeight = g_Display.windowHeight;
  g_WindowState.fullscreenWanted = true;
  return GR_ResetDevice();
}

// Pixel space for a w x h target: identity view and world, a projection with y pointing down.
inline void UsePixelSpace(int w, int h) {
  const float projection[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GR_SetMatrix(kMatrixView, identity);
  GR_SetMatrix(kMatrixWorld, identity);
  GR_SetMatrix(kMatrixProjection, projection);
}

// Pixel rectangles [x1, x2) x [y1, y2) painted in order over black.
struct Paint {
  int x1, y1, x2, y2;
  uint32_t colour;
};

// The picture of a size x size target painted so, row by row.
inline std::vector<uint32_t> Painted(int size, std::initializer_list<Paint> paints) {
  std::vector<uint32_t> out(static_cast<size_t>(size * size), 0);
  for (const Paint& p : paints)
    for (int y = p.y1; y < p.y2; ++y)
      for (int x = p.x1; x < p.x2; ++x) out[static_cast<size_t>(y * size + x)] = p.colour;
  return out;
}

struct Placement {
  bool fullscreen;
  int32_t x, y, w, h;
};

struct Script {
  int32_t screenW = 1920, screenH = 1080;
  int32_t clientW = 640, clientH = 480;
  std::vector<Placement> placements;
  int windowedStyles = 0;  // times the window was given back its windowed style
  std::vector<std::string> boxes;
};
inline Script* g_script = nullptr;

// The recording device with scripted window geometry, for any fixture: Start before the code
// under test runs, Stop afterwards.
class RecordingDisplay {
 public:
  void Start() {
    g_script = &script_;
    host::gpu::SetBackend(host::gpu::BackendKind::kRecording);
    savedConfig_ = host::gpu::RecordingDefaults();
    // The display keeps the window's size current when it applies one.
    savedWindowW_ = g_WindowState.width;
    savedWindowH_ = g_WindowState.height;
    Display_ResetState();
    Display_ResetSeams();
    Frame_ResetState();
    DisplaySeams& s = Display_Seams();
    s.screenSize = [](int32_t* w, int32_t* h) {
      *w = g_script->screenW;
      *h = g_script->screenH;
      return true;
    };
    s.windowClientSize = [](int32_t* w, int32_t* h) {
      *w = g_script->clientW;
      *h = g_script->clientH;
      return true;
    };
    s.windowRect = [](int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
      *l = 100;
      *t = 50;
      *r = 100 + g_script->clientW;
      *b = 50 + g_script->clientH;
      return true;
    };
    s.placeWindow = [](bool full, int32_t x, int32_t y, int32_t w, int32_t h) {
      g_script->placements.push_back({full, x, y, w, h});
    };
    s.applyWindowedStyle = [] { ++g_script->windowedStyles; };
    s.desktopBitsPerPixel = [](int32_t* bits) {
      *bits = 32;
      return true;
    };
    savedBox_ = ErrorDialog_Seams().showMessageBox;
    ErrorDialog_Seams().showMessageBox = [](const char*, const char* text) { g_script->boxes.push_back(text); };
    host::gpu::SetVblankSource(&vblank_);
  }
  void Stop() {
    ResetTransformsAndLights();
    GR_FreeDeviceObjects();
    Display_ResetState();
    Display_ResetSeams();
    Frame_ResetState();
    host::gpu::SetVblankSource(nullptr);
    ErrorDialog_Seams().showMessageBox = savedBox_;
    host::gpu::RecordingDefaults() = savedConfig_;
    host::gpu::SetBackend(host::gpu::BackendKind::kOpenGL);
    g_WindowState.width = savedWindowW_;
    g_WindowState.height = savedWindowH_;
    g_script = nullptr;
  }

  bool Init(int32_t flags = 0, int32_t w = 640, int32_t h = 480) {
    return GR_D3D_Init(Window(), w, h, flags);
  }
  SDL_Window* Window() { return reinterpret_cast<SDL_Window*>(&windowToken_); }
  host::gpu::Recorder& Rec() { return g_Display.device->GetRecorder(); }

  Script script_;
  host::gpu::FakeVblankSource vblank_;
  host::gpu::RecordingConfig savedConfig_;
  void (*savedBox_)(const char*, const char*) = nullptr;
  int32_t savedWindowW_ = 0, savedWindowH_ = 0;
  int windowToken_ = 0;
};

// Failed calls are checked through the boxes they show, which a headless run leaves out: many
// fixtures turn headless on and leave it so.
class RecordingDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHeadless_ = g_ErrorState.headless;
    g_ErrorState.headless = false;
    display_.Start();
  }
  void TearDown() override {
    display_.Stop();
    g_ErrorState.headless = savedHeadless_;
  }

  bool Init(int32_t flags = 0, int32_t w = 640, int32_t h = 480) { return display_.Init(flags, w, h); }
  SDL_Window* Window() { return display_.Window(); }
  host::gpu::Recorder& Rec() { return display_.Rec(); }

  RecordingDisplay display_;
  Script& script_ = display_.script_;
  host::gpu::FakeVblankSource& vblank_ = display_.vblank_;
  ConsoleCapture consoles_;
  bool savedHeadless_ = false;
};

}  // namespace disptest
