/*
 * Opens the graphics device, gives it a swap chain on the game window and a separate screen
 * target, and takes these through resizing, fullscreen switches, loss and release. Start-up runs
 * from Display_StartUpHook through GR_D3D_Init and Display_Init to device, swap chain and device
 * objects; Display_ApplyWindowMode later repeats the swap chain and screen target steps. Device,
 * sizes and views sit in g_Display, while wanted and pending window modes sit in g_WindowState,
 * where -1 means no size. Window and desktop queries go through the replaceable table g_Seams.
 * Anything made from a device must be released and built anew when the device changes, so the
 * order of the release calls matters.
 */
#include "runner/Graphics_API/Display.h"

#include <cstring>
#include <initializer_list>

#include "host/gpu/Device.h"
#include "host/gpu/SwapChain.h"
#include "host/gpu/Types.h"
#include "host/window/SdlWindow.h"
#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Buffer/VertexBuffer.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Model3D.h"
#include "runner/Graphics/Prim3D.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/Frame.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"

using namespace host::gpu;

DisplayDevice g_Display;

namespace {

// Has to be a macro: __LINE__ then gives the line of the failing call, where a function would
// report its own.
#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsDisplaySource, __LINE__)

// Takes the pointer by reference and nulls the caller's copy, so a second release of the same
// field does nothing. The teardown paths below overlap and rely on that.
template <class T>
void SafeRelease(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// Only records the size. The device's viewport follows at the next Display_BindScreenTarget, which
// reads these two fields.
void SetRenderSize(int32_t width, int32_t height) {
  g_Display.renderWidth = width;
  g_Display.renderHeight = height;
}

}  // namespace

// Clears colour only; depth and the third argument have no effect. Each byte is scaled to 0..1, so
// 0xFF336699 becomes red 0.2, green 0.4, blue 0.6, alpha 1.
bool Display_Clear(uint32_t colour, float depth, uint32_t) {
  (void)depth;
  ScreenTarget& t = g_Display.screenTarget;
  if (g_Display.context == nullptr || t.view == nullptr) return false;
  const float rgba[4] = {((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f,
                         ((colour >> 24) & 255) / 255.0f};
  g_Display.context->ClearRenderTargetView(t.view, rgba);
  return true;
}

// The old target goes first, even when the new size is refused, so a false result leaves no view
// to draw into. Display_BindScreenTarget and Display_Clear test for that null view.
bool Display_CreateScreenTarget(int32_t width, int32_t height) {
  ScreenTarget& t = g_Display.screenTarget;
  SafeRelease(t.resource);
  SafeRelease(t.view);
  SafeRelease(t.texture);
  if (g_Display.device == nullptr || width <= 0 || height <= 0) return false;
  TextureDesc d;
  d.width = static_cast<uint32_t>(width);
  d.height = static_cast<uint32_t>(height);
  d.format = Format::kR8G8B8A8_UNorm;
  // Both flags are needed: one lets the texture be drawn into, the other lets a shader read it
  // through the resource view made below.
  d.bindFlags = kBindRenderTarget | kBindShaderResource;
  Result r = g_Display.device->CreateTexture2D(d, nullptr, &t.texture);
  CHECK_HR(r, "GR_D3D_Device->CreateTexture2D");
  if (Failed(r)) return false;
  r = g_Display.device->CreateRenderTargetView(t.texture, &t.view);
  CHECK_HR(r, "GR_D3D_Device->CreateRenderTargetView");
  if (Succeeded(r)) {
    r = g_Display.device->CreateShaderResourceView(t.texture, &t.resource);
    CHECK_HR(r, "GR_D3D_Device->CreateShaderResourceView");
  }
  // Reached when either view failed. The texture and its render view are given back together, so a
  // half-made target is not left for drawing.
  if (Failed(r)) {
    SafeRelease(t.view);
    SafeRelease(t.texture);
    return false;
  }
  // The size is recorded only once the texture and both views exist.
  t.width = width;
  t.height = height;
  return true;
}

void Display_FrameSize(int32_t* width, int32_t* height) {
  // A fullscreen frame is the client's size, not the window's.
  const ScreenTarget& t = g_Display.screenTarget;
  // A released target has size 0 by 0, which sends callers to the window size instead.
  const bool made = t.width > 0 && t.height > 0;
  *width = made ? t.width : g_Display.windowWidth;
  *height = made ? t.height : g_Display.windowHeight;
}

void Display_ReleaseScreenTarget() {
  ScreenTarget& t = g_Display.screenTarget;
  SafeRelease(t.resource);
  SafeRelease(t.view);
  SafeRelease(t.texture);
  // Zeroing the size matters as much as the releases: Display_FrameSize judges by it whether a
  // target exists. Callers that want the old size must read it before this.
  t.width = t.height = 0;
}

// Binds colour only, with no depth view. The viewport comes from the render size rather than from
// the target's own, so SetRenderSize has to run before this for a new size to count.
void Display_BindScreenTarget() {
  if (g_Display.context == nullptr || g_Display.screenTarget.view == nullptr) return;
  g_Display.context->OMSetRenderTargets(1, &g_Display.screenTarget.view, nullptr);
  const Viewport vp{0, 0, static_cast<float>(g_Display.renderWidth), static_cast<float>(g_Display.renderHeight), 0, 1};
  g_Display.context->RSSetViewports(1, &vp);
}

namespace {

// The context holds references to bound targets. Dropping them is needed before the back buffer
// can be resized or its memory given back.
void UnbindTargets() {
  if (g_Display.context != nullptr) g_Display.context->OMSetRenderTargets(0, nullptr, nullptr);
}

// A zero or negative size counts as no answer, so ScreenSizeOr can move on to its fallback. The
// outputs are written only on success.
bool DefaultScreenSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (!host::window::ScreenSize(&w, &h) || w <= 0 || h <= 0) return false;
  *width = w;
  *height = h;
  return true;
}

bool DefaultClientSize(int32_t* width, int32_t* height) {
  int w = 0, h = 0;
  if (g_Display.window == nullptr || !host::window::ClientSize(g_Display.window, &w, &h)) return false;
  *width = w;
  *height = h;
  return true;
}

// The client area, not the frame around it: placing the window takes a client corner, and a
// frame's corner there moved the window up and left by its frame at every pending-size tick.
bool DefaultWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  int x = 0, y = 0, w = 0, h = 0;
  if (g_Display.window == nullptr || !host::window::ClientPosition(g_Display.window, &x, &y) ||
      !host::window::ClientSize(g_Display.window, &w, &h))
    return false;
  *left = x;
  *top = y;
  // A window placed at the end of the int range keeps its corner there.
  *right = Int_Saturate32(int64_t{x} + w);
  *bottom = Int_Saturate32(int64_t{y} + h);
  return true;
}

// The position is where the client area should land, not the frame. Fullscreen ignores position
// and size, because the window layer covers the desktop by itself.
void DefaultPlaceWindow(bool fullscreenStyle, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (g_Display.window == nullptr) return;
  if (fullscreenStyle) {
    host::window::SetFullscreenDesktop(g_Display.window, true);
    return;
  }
  host::window::SetFullscreenDesktop(g_Display.window, false);
  host::window::SetClientSize(g_Display.window, width, height);
  // The frame the window really has (none on an X server without a window manager), not the one
  // a captioned style would give: that put the client a caption's height above the screen.
  host::window::Rect outer;
  int cx = 0, cy = 0;
  if (!host::window::WindowRect(g_Display.window, &outer) || !host::window::ClientPosition(g_Display.window, &cx, &cy))
    return;
  // The distance from frame corner to client corner is taken off the wanted position. With a frame
  // at 92,70 and its client at 100,100 the offsets are 8 and 30, so a client wanted at 300,200
  // needs the frame at 292,170.
  host::window::MoveWindow(g_Display.window, x - (cx - outer.left), y - (cy - outer.top));
}

void DefaultApplyWindowedStyle() { host::window::SetWindowStyle(g_Display.window, g_WindowState.windowedStyle); }

bool DefaultDesktopBits(int32_t* bits) {
  const int32_t depth = Display_GetColourDepth();
  // A negative depth means it could not be read. Returning false makes GR_D3D_Init keep its
  // assumed 32 bits rather than refuse to start.
  if (depth < 0) return false;
  *bits = depth;
  return true;
}

// Each entry must be filled here, because callers invoke the pointers without testing them for
// null.
DisplaySeams MakeDefaults() {
  DisplaySeams s{};
  s.screenSize = DefaultScreenSize;
  s.windowClientSize = DefaultClientSize;
  s.windowRect = DefaultWindowRect;
  s.placeWindow = DefaultPlaceWindow;
  s.applyWindowedStyle = DefaultApplyWindowedStyle;
  s.desktopBitsPerPixel = DefaultDesktopBits;
  return s;
}

DisplaySeams g_Seams = MakeDefaults();

// Tries the window layer, then the output size noted when a swap chain was created. With neither,
// the arguments keep what the caller put in them, so they must hold a usable value beforehand.
void ScreenSizeOr(int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  if (g_Seams.screenSize(&w, &h)) {
    *width = w;
    *height = h;
  } else if (g_Display.outputWidth > 0 && g_Display.outputHeight > 0) {
    *width = g_Display.outputWidth;
    *height = g_Display.outputHeight;
  }
}

// The device objects that go with a device: white texture, screen target (of the given size),
// shaders, state.
void CreateDeviceObjects(int32_t screenWidth, int32_t screenHeight) {
  Texture_CreateDeviceWhite();
  Display_CreateScreenTarget(screenWidth, screenHeight);
  Frame_CreatePresentResources();
  Shader_InitBuiltins();
  Shader_CreateUserShaders();
  StateManager_DirtyAll();
  g_Display.deviceReady = true;
}

// The counterpart of CreateDeviceObjects, but wider: it also drops batch resources, model buffers
// and the device copies of textures, which are not made there.
void ReleaseDeviceObjects() {
  Texture_ReleaseDeviceWhite();
  Display_ReleaseScreenTarget();
  Frame_ReleasePresentResources();
  Batch_ReleaseResources();
  Model3D_ReleaseDeviceBuffers();
  Shader_ReleaseUserShaders();
  Texture_ReleaseDeviceCopies();
  StateManager_Release();
  g_Display.deviceReady = false;
}

// The view goes before the buffer it was made on. Both must be gone before ResizeBuffers, which
// fails while references to the buffers remain.
void ReleaseBackBuffer() {
  SafeRelease(g_Display.backBufferView);
  SafeRelease(g_Display.backBuffer);
}

}  // namespace

// Hands out the live table, so a test can replace single entries and put them all back with
// Display_ResetSeams.
DisplaySeams& Display_Seams() { return g_Seams; }
void Display_ResetSeams() { g_Seams = MakeDefaults(); }

void Display_ResetState() {
  g_Display = DisplayDevice{};
  WindowState& w = g_WindowState;
  w.fullscreenWanted = w.fullscreenApplied = false;
  // -1 marks no pending request and no remembered windowed size; 0 would be taken for a real size.
  w.requestedWidth = w.requestedHeight = w.savedWidth = w.savedHeight = -1;
  w.DisplayResetCountdown = 0;
}

bool Display_CreateDevice() {
  // Highest level first, since the device is opened at the first one it supports. The counts 7 and
  // 6 passed below must change along with this table.
  static const FeatureLevel kLevels[] = {FeatureLevel::k11_1, FeatureLevel::k11_0, FeatureLevel::k10_1,
                                         FeatureLevel::k10_0, FeatureLevel::k9_3,  FeatureLevel::k9_2,
                                         FeatureLevel::k9_1};
  Result r = kFail;
  DriverType used = DriverType::kHardware;
  FeatureLevel level = FeatureLevel::k9_1;
  // WARP, the software rasterizer, is tried only after hardware has failed.
  for (DriverType driver : {DriverType::kHardware, DriverType::kWarp}) {
    used = driver;
    r = CreateDevice(driver, kCreateBgraSupport, kLevels, 7, &g_Display.device, &level, &g_Display.context);
    // A Direct3D runtime that doesn't know level 11.1 rejects the whole list as an invalid
    // argument. The retry starts one entry later, at 11.0, with the remaining 6.
    if (r == kInvalidArg)
      r = CreateDevice(driver, kCreateBgraSupport, kLevels + 1, 6, &g_Display.device, &level, &g_Display.context);
    if (Succeeded(r)) break;
  }
  CHECK_HR(r, "");
  // Pointers and level are cleared together, so a null device is the one sign of failure that the
  // rest of the code has to test.
  if (Failed(r)) {
    g_Display.device = nullptr;
    g_Display.context = nullptr;
    g_Display.featureLevel = 0;
    return false;
  }
  g_Display.featureLevel = static_cast<uint32_t>(level);
  DebugConsole->Output(used == DriverType::kHardware ? "DirectX11: Using hardware device\n"
                                                     : "DirectX11: Using warp device\n");
  return true;
}

// Creates the swap chain on the first call for a device and resizes it on later ones, then both
// paths share the back buffer setup at the end. The window, flags and size are stored before the
// device test, so Display_RecreateDevice can use them later.
void Display_CreateSwapChain(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags) {
  DisplayDevice& g = g_Display;
  g.window = window;
  g.displayFlags = flags;
  g.clientWidth = width;
  g.clientHeight = height;
  if (g.device == nullptr) return;
  // At least 1 by 1: DXGI reads zero as a wish for the window's own size, and a negative number
  // cast to unsigned would be huge. The client size stored above keeps the value as passed.
  const uint32_t w = static_cast<uint32_t>(width > 0 ? width : 1);
  const uint32_t h = static_cast<uint32_t>(height > 0 ? height : 1);

  if (g.swapChain != nullptr) {
    DebugConsole->Output("Resizing swap chain...");
    g.resizing = true;
    // Unbinding comes before the release, otherwise the context would still hold the back buffer
    // and the resize would fail.
    UnbindTargets();
    ReleaseBackBuffer();
    Result r = g.swapChain->ResizeBuffers(2, w, h, Format::kB8G8R8A8_UNorm, 0);
    if (g_WindowState.fullscreenWanted) {
      const Result f = g.swapChain->SetFullscreenState(true);
      if (f == kErrorNotCurrentlyAvailable) {
        DebugConsole->Output("Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
        // Wanted stays true while applied is false, and that difference records that the switch is
        // still outstanding.
        g_WindowState.fullscreenApplied = false;
      } else {
        g_WindowState.fullscreenApplied = true;
      }
    } else {
      g.swapChain->SetFullscreenState(false);
      g_WindowState.fullscreenApplied = false;
    }
    // Buffers are sized again after the fullscreen change, since DXGI expects them to be matched
    // to the new mode. If the first resize failed this is skipped and that first error is the one
    // reported.
    if (Succeeded(r)) r = g.swapChain->ResizeBuffers(2, w, h, Format::kB8G8R8A8_UNorm, 0);
    g.resizing = false;
    if (r == kErrorDeviceRemoved) {
      // Display_RecreateDevice releases this swap chain and calls back into this function, which
      // then takes the creation path and sets up the back buffer. Nothing is left to do here,
      // hence the return.
      Display_RecreateDevice();
      return;
    }
    CHECK_HR(r, "g_SwapChain->ResizeBuffers");
    if (Failed(r)) return;
  } else {
    UnbindTargets();
    // Direct3D 11 puts off destroying released objects. The flush lets that finish before a new
    // swap chain is attached to the window.
    g.context->Flush();
    Adapter* adapter = nullptr;
    Factory* factory = nullptr;
    Result r = g.device->GetAdapter(&adapter);
    CHECK_HR(r, "pDXGIDevice->GetAdapter");
    if (Succeeded(r)) {
      r = adapter->GetFactory(&factory);
      CHECK_HR(r, "pDXGIAdapter->GetParent");
      AdapterDesc desc;
      const Result d = adapter->GetDesc(&desc);
      CHECK_HR(d, "pDXGIAdapter->GetDesc");
      if (Succeeded(d)) std::memcpy(g.adapterDescription, desc.description, sizeof g.adapterDescription);
      Output* output = nullptr;
      if (Succeeded(adapter->EnumOutputs(0, &output))) {
        OutputDesc od;
        if (Succeeded(output->GetDesc(&od))) {
          // The right and bottom edges serve as width and height, which is exact for an output
          // whose corner is at 0,0. ScreenSizeOr falls back on these values.
          g.outputWidth = od.desktopCoordinates.right;
          g.outputHeight = od.desktopCoordinates.bottom;
        }
        output->Release();
      }
    }
    if (factory != nullptr) {
      SwapChainDesc sd;
      sd.width = w;
      sd.height = h;
      sd.refreshNumerator = 0;
      sd.refreshDenominator = 1;
      sd.format = Format::kB8G8R8A8_UNorm;
      sd.bufferCount = 1;
      sd.window = window;
      sd.windowed = !g_WindowState.fullscreenWanted;
      sd.flags = kSwapChainAllowModeSwitch;
      r = factory->CreateSwapChain(g.device, sd, &g.swapChain);
      CHECK_HR(r, "pDXGIFactory->CreateSwapChain");
      // An occluded window is tested apart from failure, because that status is a success code and
      // the swap chain may still exist.
      if (g_WindowState.fullscreenWanted) g_WindowState.fullscreenApplied = r != kStatusOccluded && Succeeded(r);
      if (r == kStatusOccluded)
        DebugConsole->Output("Couldn't set app to fullscreen as it's occluded by something. Will try again later...\n");
      // Stops DXGI from switching modes on Alt+Enter by itself, which would leave the fullscreen
      // flags in g_WindowState out of step with the window.
      factory->MakeWindowAssociation(window, kWindowAssociationNoAltEnter);
      factory->Release();
    }
    SafeRelease(adapter);
    // An early return here, or at the buffer steps below, leaves the requested size pending,
    // because it is cleared only at the end.
    if (g.swapChain == nullptr) return;
  }

  Result r = g.swapChain->GetBuffer(0, &g.backBuffer);
  CHECK_HR(r, "g_SwapChain->GetBuffer");
  if (Failed(r)) return;
  r = g.device->CreateRenderTargetView(g.backBuffer, &g.backBufferView);
  CHECK_HR(r, "GR_D3D_Device->CreateRenderTargetView");
  if (Failed(r)) return;
  TextureDesc bd;
  g.backBuffer->GetDesc(&bd);
  // Uses the size the buffer really has, which can differ from the arguments, for instance after
  // the clamp to 1.
  const Viewport vp{0, 0, static_cast<float>(bd.width), static_cast<float>(bd.height), 0, 1};
  g.context->RSSetViewports(1, &vp);
  g.context->OMSetRenderTargets(1, &g.backBufferView, nullptr);
  const float black[4] = {0, 0, 0, 1};
  g.context->ClearRenderTargetView(g.backBufferView, black);
  g_WindowState.requestedWidth = -1;
  g_WindowState.requestedHeight = -1;
}

// Returns true even without a device, so callers must look at g_Display.device, as GR_D3D_Init
// does. The window size fields must already be set, because the screen target is made from them.
bool Display_Init(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags) {
  DisplayDevice& g = g_Display;
  if ((flags & kDisplayFlagFullscreen) != 0) {
    // The windowed size is kept before ScreenSizeOr replaces width and height with those of the
    // screen.
    g.savedWindowedWidth = width;
    g.savedWindowedHeight = height;
    g_WindowState.fullscreenWanted = true;
    g_WindowState.fullscreenApplied = true;
    ScreenSizeOr(&width, &height);
  } else {
    g_WindowState.fullscreenWanted = false;
    g_WindowState.fullscreenApplied = false;
  }
  g.multisample = 0;
  g.vsync = (flags & kDisplayFlagVsync) != 0;
  if (Display_CreateDevice()) {
    Display_CreateSwapChain(window, width, height, flags);
    CreateDeviceObjects(g.windowWidth, g.windowHeight);
  } else {
    // Stores the same four fields that Display_CreateSwapChain would have stored.
    g.window = window;
    g.displayFlags = flags;
    g.clientWidth = width;
    g.clientHeight = height;
  }
  g.supportedSampleMask = 0;
  if (g.device != nullptr) {
    for (int32_t count : {2, 4, 8, 16}) {
      uint32_t colourLevels = 0, depthLevels = 0;
      Result r = g.device->CheckMultisampleQualityLevels(Format::kR8G8B8A8_UNorm, static_cast<uint32_t>(count),
                                                         &colourLevels);
      CHECK_HR(r, "GR_D3D_Device->CheckMultisampleQualityLevels");
      if (Succeeded(r)) {
        r = g.device->CheckMultisampleQualityLevels(Format::kD24_UNorm_S8_UInt, static_cast<uint32_t>(count),
                                                    &depthLevels);
        CHECK_HR(r, "GR_D3D_Device->CheckMultisampleQualityLevels");
      }
      // Each count is a power of two and so its own bit: support for 2, 4 and 8 gives the mask 14.
      // A count qualifies only if both the colour and the depth format offer a quality level.
      if (Succeeded(r) && colourLevels > 0 && depthLevels > 0) g.supportedSampleMask |= count;
    }
  }
  return true;
}

bool GR_D3D_Init(host::window::WindowHandle window, int32_t width, int32_t height, int32_t flags) {
  DisplayDevice& g = g_Display;
  g.window = window;
  int32_t cw = 0, ch = 0;
  if (g_Seams.windowClientSize(&cw, &ch)) {
    // A size larger than the client area is cut to it: 1024 asked for in an 800 wide client gives
    // 800. A smaller size stays as it is.
    if (width > cw) width = cw;
    if (height > ch) height = ch;
  }
  g.windowWidth = width;
  g.windowHeight = height;
  SetRenderSize(width, height);
  int32_t bits = 32;
  // If the depth can't be read, the test is skipped and start-up goes on.
  if (g_Seams.desktopBitsPerPixel(&bits) && bits != 16 && bits != 32) {
    ShowErrorMessageBox(
        "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
        "properties and run again.");
    return false;
  }
  Display_Init(window, width, height, flags);
  if (g.device == nullptr) return false;
  RenderState_SetWorldIdentity();
  Texture_ClearTable();
  // A game run before this one in the process left its 3-D state behind: a primitive begun on one
  // of its page items (freed with its data file), its models and their recordings, its transform
  // stack, lights and 3-D mode. This game starts from none of it.
  Prim3D_ResetState();
  Model3D_FreeAll();
  GR_D3D_ResetState();
  RenderState_InitDefaults();
  RenderState_ApplyDefaults();
  // Follows SetRenderSize and Display_Init, as it needs both the render size and the target's
  // view. The clear after it makes the target opaque black.
  Display_BindScreenTarget();
  Display_Clear(0xff000000u, 1.0f, 7);
  Batch_Flush();
  // Through the view area, so that what it remembers as set on the device is this viewport.
  GR_SetViewportScissor(0, 0, g.renderWidth, g.renderHeight);
  // Drawing before the first room is drawn has the plain 2D view of the render size.
  GR_SetViewArea(0, 0, static_cast<float>(g.renderWidth), static_cast<float>(g.renderHeight), 0);
  DebugOverlay_InitDevice();
  Texture_CreateWhiteEntry();
  return true;
}

// Carries out the pending size and the wanted mode together. The result tells whether there was a
// device and a screen target to clear at the end.
bool Display_ApplyWindowMode() {
  DisplayDevice& g = g_Display;
  Frame_ClearVsyncFallback();
  const bool entering = g_WindowState.fullscreenWanted;
  // A remembered windowed size means fullscreen was entered earlier. Read before the block below
  // resets it, because the frame style further down depends on this value.
  const bool leaving = !entering && g_WindowState.savedWidth != -1;
  if (leaving) {
    // An explicit request made during fullscreen wins over the remembered size. With 800 by 600
    // remembered and no request, the window returns to 800 by 600.
    if (g_WindowState.requestedWidth == -1) {
      g_WindowState.requestedWidth = g_WindowState.savedWidth;
      g_WindowState.requestedHeight = g_WindowState.savedHeight;
    }
    g_WindowState.savedWidth = -1;
    g_WindowState.savedHeight = -1;
  }
  int32_t width = g_WindowState.requestedWidth != -1 ? g_WindowState.requestedWidth : g.clientWidth;
  int32_t height = g_WindowState.requestedWidth != -1 ? g_WindowState.requestedHeight : g.clientHeight;
  // Must be worked out before Display_CreateSwapChain, which overwrites the client size with the
  // new one; afterwards the two would match in the windowed case.
  const bool unchanged = width == g.clientWidth && height == g.clientHeight;
  int32_t screenW = g.outputWidth, screenH = g.outputHeight;
  ScreenSizeOr(&screenW, &screenH);
  if (!entering) {
    if (g_WindowState.requestedWidth != -1) {
      g.savedWindowedWidth = g_WindowState.requestedWidth;
      g.savedWindowedHeight = g_WindowState.requestedHeight;
    }
    // The window's icons would be set again here; a Linux executable carries no icon resource.
    g.windowWidth = width;
    g.windowHeight = height;
    // The window's own record of its size: fullscreen remembers it, the mapping scales by it.
    g_WindowState.width = width;
    g_WindowState.height = height;
    Display_CreateSwapChain(g.window, width, height, g.displayFlags);
    // Out of fullscreen now, and framed before it is placed: the frame moves the client.
    if (leaving) g_Seams.applyWindowedStyle();
    if (!unchanged) {
      DebugConsole->Output("Resizing window...");
      // Centres the client area: 800 by 600 on a 1920 by 1080 screen goes to 560,240.
      g_Seams.placeWindow(false, (screenW - width) / 2, (screenH - height) / 2, width, height);
    }
  } else {
    if (g_WindowState.requestedWidth != -1) {
      g.savedWindowedWidth = g_WindowState.requestedWidth;
      g.savedWindowedHeight = g_WindowState.requestedHeight;
      // The size leaving fullscreen restores: the request is cleared below and would be lost.
      g_WindowState.savedWidth = g_WindowState.requestedWidth;
      g_WindowState.savedHeight = g_WindowState.requestedHeight;
    }
    width = screenW;
    height = screenH;
    if (!unchanged) {
      DebugConsole->Output("Resizing fullscreen window...");
      g_Seams.placeWindow(true, 0, 0, width, height);
    }
    Display_CreateSwapChain(g.window, width, height, g.displayFlags);
  }
  // Display_CreateSwapChain has stored the new client size by now, so target and render size both
  // follow it, in windowed and fullscreen mode alike.
  Display_CreateScreenTarget(g.clientWidth, g.clientHeight);
  SetRenderSize(g.clientWidth, g.clientHeight);
  Display_BindScreenTarget();
  const bool cleared = Display_Clear(0xff000000u, 1.0f, 7);
  // Needed as well as the reset inside Display_CreateSwapChain, which is skipped when that
  // function returns early.
  g_WindowState.requestedWidth = -1;
  g_WindowState.requestedHeight = -1;
  return cleared;
}

// Moves and sizes the window without touching the swap chain or screen target. The request stays
// pending, so repeated calls place the window again until the swap chain step or
// Display_ApplyWindowMode clears it.
void Display_ApplyPendingWindowSize() {
  const WindowState& w = g_WindowState;
  if (w.fullscreenWanted || w.requestedWidth == -1) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  if (!g_Seams.windowRect(&left, &top, &right, &bottom)) return;
  // The corner passed back is the client corner just read, so the window grows or shrinks to the
  // right and down and stays where the player put it.
  g_Seams.placeWindow(false, left, top, w.requestedWidth, w.requestedHeight);
  SetRenderSize(w.requestedWidth, w.requestedHeight);
}

void Display_DropDevice() {
  g_Display.device = nullptr;
  g_Display.context = nullptr;
  ReleaseDeviceObjects();
}

void Display_RecreateDevice() {
  DisplayDevice& g = g_Display;
  int32_t screenWidth = 0, screenHeight = 0;
  // Read first, because ReleaseDeviceObjects zeroes the target's size and the new target is to
  // have the old one.
  Display_FrameSize(&screenWidth, &screenHeight);
  ReleaseBackBuffer();
  SafeRelease(g.swapChain);
  if (g.context != nullptr) {
    UnbindTargets();
    // Carries out destruction the context has put off, so the old swap chain lets go of the window
    // before a new one is made for it.
    g.context->Flush();
  }
  Surface_FreeAll();
  ReleaseDeviceObjects();
  SafeRelease(g.context);
  SafeRelease(g.device);
  g.featureLevel = 0;
  // On failure the device stays null, deviceReady stays false and deviceLost keeps its value. The
  // window, size and flags in g_Display survive for another attempt.
  if (!Display_CreateDevice()) return;
  Display_CreateSwapChain(g.window, g.clientWidth, g.clientHeight, g.displayFlags);
  CreateDeviceObjects(screenWidth, screenHeight);
  // A fresh device reports its own failures again.
  g.deviceLost = false;
}

// Releases what was made from the device first, then the swap chain, then context and device. Most
// steps do nothing when repeated, which the closing Display_DropDevice depends on.
void Display_ReleaseDevice() {
  DisplayDevice& g = g_Display;
  Texture_ReleaseDeviceWhite();
  Texture_ReleaseDeviceCopies();
  GR_ResetTargets();
  Display_ReleaseScreenTarget();
  Frame_ReleasePresentResources();
  Batch_ReleaseResources();
  StateManager_Release();
  DebugOverlay_ReleaseDevice();
  ReleaseBackBuffer();
  SafeRelease(g.swapChain);
  if (g.device != nullptr) {
    UnbindTargets();
    g.context->Flush();
    Surface_FreeAll();
    SafeRelease(g.context);
    SafeRelease(g.device);
  }
  // Runs ReleaseDeviceObjects once more, which also reaches the model buffers and user shaders
  // missing from the list above and turns deviceReady off.
  Display_DropDevice();
  g.featureLevel = 0;
}

// The widest teardown: it frees the white texture entry, frozen vertex buffers and spare targets
// while the device is still there, then the device itself.
void GR_FreeDeviceObjects() {
  Texture_FreeWhiteEntry();
  Surface_FreeAll();
  VertexBuffer_ReleaseAllFrozen();
  GR_ReleaseSpareTargets();
  Display_ReleaseDevice();
}

void Display_SetMultisample(int32_t samples) {
  // The mask test alone would let combined values through: with mask 14, a request for 6 shares
  // bits with it but is no sample count. Unknown or unsupported counts become 0.
  const bool known = samples == 2 || samples == 4 || samples == 8 || samples == 16;
  g_Display.multisample = known && (g_Display.supportedSampleMask & samples) != 0 ? samples : 0;
}

void Display_SetVsync(bool on) { g_Display.vsync = on; }

int32_t Display_MaxTextureSizeForLevel(uint32_t level) {
  switch (static_cast<FeatureLevel>(level)) {
    case FeatureLevel::k9_3: return 4096;
    case FeatureLevel::k10_0:
    case FeatureLevel::k10_1: return 8192;
    case FeatureLevel::k11_0:
    case FeatureLevel::k11_1: return 16384;
    // Covers levels 9.1 and 9.2, and also 0, the value held while there is no device.
    default: return 2048;
  }
}

int32_t Display_MaxTextureSize() { return Display_MaxTextureSizeForLevel(g_Display.featureLevel); }

void GR_AfterInitTextures() {}
void GR_BeforeModalDialog() {}
void Display_Shutdown() {}

bool Display_StartUpHook() {
  host::window::WindowHandle window = g_WindowState.handle;
  // Without a window size yet, the size in g_Display is used, 640 by 480 unless it was changed.
  int32_t width = g_WindowState.width > 0 ? g_WindowState.width : g_Display.windowWidth;
  int32_t height = g_WindowState.height > 0 ? g_WindowState.height : g_Display.windowHeight;
  // The header's option flags: fullscreen at start, vsync, the default texture interpolation and
  // how often the window is shown at the first present.
  int32_t flags = static_cast<int32_t>(g_WindowGameConfig.headerFlags);
  // Display_Init sets fullscreenWanted from this flag, so a fullscreen wish made before start-up
  // would be lost if it weren't added here.
  if (g_WindowState.fullscreenWanted) flags |= kDisplayFlagFullscreen;
  return GR_D3D_Init(window, width, height, flags);
}

void Display_StartFrameHook() { Start_Frame(); }
