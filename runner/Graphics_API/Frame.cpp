/*
 * Opens and closes the scene around each rendered frame, copies the screen target to the back
 * buffer and presents it. Start_Frame opens the scene through GR_BeginScene; End_Frame closes it,
 * which flushes the vertex batch, and then either presents or only waits out the frame's pacing.
 * Display_Present runs the copy first and the swap second, then works out the refresh rate that
 * the next pacing wait reads. The copy needs the objects Frame_CreatePresentResources makes on the
 * current device. g_FrameState and g_VsyncTiming carry timings from one step to the next, and a
 * display reset counts down in g_WindowState.
 */
#include "runner/Graphics_API/Frame.h"

#include <cstring>

#include "host/gpu/BuiltinGlsl.h"
#include "host/gpu/Device.h"
#include "host/gpu/SwapChain.h"
#include "host/gpu/Vblank.h"
#include "runner/Graphics/MessagePump.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Window.h"
#include "runner/Graphics_API/DebugOverlay.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GR_CheckHResult.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

using namespace host::gpu;

FramePacing g_FramePacing;
FrameState g_FrameState;

namespace {

// A macro rather than a function, so that __LINE__ gives the line of the failing call.
#define CHECK_HR(hr, text) GR_CheckHResult((hr), (text), kGraphicsDisplaySource, __LINE__)

// How many of the first presents show the window again, unless the display flags ask for just one.
constexpr int kWindowShowsDefault = 10;

// One vertex of the copy quad, 24 bytes: the offsets 0, 8 and 12 are repeated in the input layout
// below and must change with it.
struct TexColourPos {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// What the screen-target copy draws with; made with the device, dropped with it.
struct PresentResources {
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  InputLayout* layout = nullptr;
  Buffer* vertices = nullptr;
  Buffer* matrices = nullptr;
  Buffer* vertexMaterial = nullptr;
  Buffer* pixelMaterial = nullptr;
  SamplerState* sampler = nullptr;
  RasterizerState* rasterizer = nullptr;
  BlendState* blend = nullptr;
  DepthStencilState* depth = nullptr;
};
// A pointer stays null when its creation failed; PresentResourcesReady then keeps
// GR_DrawScreenTarget from using the set.
PresentResources g_Present;

template <class T>
void SafeRelease(T*& p) {
  // Nulling the pointer makes a second release harmless and marks the object as gone.
  if (p != nullptr) p->Release();
  p = nullptr;
}

Buffer* MakeConstants(Device* device, const void* data, uint32_t size) {
  BufferDesc d;
  d.byteWidth = size;
  d.bindFlags = kBindConstantBuffer;
  const SubresourceData init{data, 0, 0};
  Buffer* b = nullptr;
  const Result r = device->CreateBuffer(d, &init, &b);
  CHECK_HR(r, "GR_D3D_Device->CreateBuffer");
  return Succeeded(r) ? b : nullptr;
}

bool PresentResourcesReady() {
  const PresentResources& p = g_Present;
  return p.vs != nullptr && p.ps != nullptr && p.layout != nullptr && p.vertices != nullptr &&
         p.matrices != nullptr && p.vertexMaterial != nullptr && p.pixelMaterial != nullptr &&
         p.sampler != nullptr && p.rasterizer != nullptr && p.blend != nullptr && p.depth != nullptr;
}

// The screen-target quad covers the whole back buffer and samples each texel once, point-filtered
// and unblended: the back buffer, the client area and the screen target are one size.
bool ScreenTargetLandsWhole() {
  const DisplayDevice& g = g_Display;
  if (g.backBuffer == nullptr || g.screenTarget.texture == nullptr) return false;
  TextureDesc back, screen;
  g.backBuffer->GetDesc(&back);
  g.screenTarget.texture->GetDesc(&screen);
  // Sizes compare as 64-bit values so signed and unsigned ones match by value. With a 1280 x 720
  // target and a 640 x 360 client area this is false, and the quad does the scaling.
  return screen.sampleCount == 1 && back.width == screen.width && back.height == screen.height &&
         static_cast<int64_t>(back.width) == g.clientWidth && static_cast<int64_t>(back.height) == g.clientHeight;
}

}  // namespace

void Frame_CreatePresentResources() {
  // Releasing first keeps a repeated call from leaking the old set, and leaves the set empty when
  // there is no device.
  Frame_ReleasePresentResources();
  Device* device = g_Display.device;
  if (device == nullptr) return;
  PresentResources& p = g_Present;
  CHECK_HR(device->CreateVertexShader(BuiltinGlsl(BuiltinProgram::kVertexTextured), &p.vs),
           "GR_D3D_Device->CreateVertexShader");
  CHECK_HR(device->CreatePixelShader(BuiltinGlsl(BuiltinProgram::kPixelTextured), &p.ps),
           "GR_D3D_Device->CreatePixelShader");
  // The layout is made against the vertex shader. Without one it stays null, and the copy is
  // skipped as not ready.
  if (p.vs != nullptr) {
    const InputElementDesc layout[] = {{"TEXCOORD", 0, Format::kR32G32_Float, 0, 0},
                                       {"COLOR", 0, Format::kR8G8B8A8_UNorm, 0, 8},
                                       {"POSITION", 0, Format::kR32G32B32_Float, 0, 12}};
    CHECK_HR(device->CreateInputLayout(layout, 3, p.vs, &p.layout), "GR_D3D_Device->CreateInputLayout");
  }
  BufferDesc vd;
  vd.byteWidth = 4 * sizeof(TexColourPos);
  vd.usage = Usage::kDynamic;
  vd.bindFlags = kBindVertexBuffer;
  vd.cpuAccessFlags = kCpuAccessWrite;
  CHECK_HR(device->CreateBuffer(vd, nullptr, &p.vertices), "GR_D3D_Device->CreateBuffer");
  // Three 4 x 4 identity matrices in a row; steps of 5 walk a diagonal, so the second matrix sets
  // elements 16, 21, 26 and 31. The quad's corners are already in clip space and must pass through
  // unchanged.
  float identity[48] = {};
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 4; ++i) identity[m * 16 + i * 5] = 1.0f;
  // Eight zeros are 32 bytes, enough to fill the larger of the two material buffers.
  const uint32_t zeros[8] = {};
  p.matrices = MakeConstants(device, identity, sizeof identity);
  p.vertexMaterial = MakeConstants(device, zeros, 16);
  p.pixelMaterial = MakeConstants(device, zeros, 32);
  SamplerDesc sd;
  sd.filter = Filter::kMinMagMipPoint;
  CHECK_HR(device->CreateSamplerState(sd, &p.sampler), "GR_D3D_Device->CreateSamplerState");
  RasterizerDesc rd;
  rd.cullMode = CullMode::kNone;
  CHECK_HR(device->CreateRasterizerState(rd, &p.rasterizer), "GR_D3D_Device->CreateRasterizerState");
  BlendDesc bd;
  CHECK_HR(device->CreateBlendState(bd, &p.blend), "GR_D3D_Device->CreateBlendState");
  DepthStencilDesc dd;
  // The quad is drawn with no depth buffer bound, so it neither tests nor writes depth.
  dd.depthEnable = false;
  dd.depthWriteAll = false;
  CHECK_HR(device->CreateDepthStencilState(dd, &p.depth), "GR_D3D_Device->CreateDepthStencilState");
}

void Frame_ReleasePresentResources() {
  PresentResources& p = g_Present;
  SafeRelease(p.vs);
  SafeRelease(p.ps);
  SafeRelease(p.layout);
  SafeRelease(p.vertices);
  SafeRelease(p.matrices);
  SafeRelease(p.vertexMaterial);
  SafeRelease(p.pixelMaterial);
  SafeRelease(p.sampler);
  SafeRelease(p.rasterizer);
  SafeRelease(p.blend);
  SafeRelease(p.depth);
}

void Frame_ResetState() {
  // Start values also mean that the next wait counts as the first one, the window is shown again
  // by the next presents, and no scene is open. The present resources are left alone.
  g_FramePacing = FramePacing{};
  g_VsyncTiming = VsyncTiming{};
  g_FrameState = FrameState{};
}

bool Start_Frame() {
  if (g_Display.device == nullptr) return false;
  GR_BeginScene();
  return true;
}

void GR_BeginScene() {
  g_FrameState.presented = false;
  // A begin inside an open scene changes nothing more, so scenes do not nest and one GR_EndScene
  // closes them.
  if (g_FrameState.sceneOpen != 0 || g_Display.device == nullptr) return;
  // Every stage starts the scene empty, with the white texture bound.
  GR_ResetTextureStages();
  // A target the last frame left set (an unbalanced surface stack) is not drawn into again.
  GR_ResetTargets();
  // Comes after GR_ResetTargets, which would otherwise undo the binding.
  Display_BindScreenTarget();
  g_FrameState.sceneOpen = 1;
  DebugOverlay_BeginFrame();
}

void GR_EndScene() {
  if (g_FrameState.sceneOpen == 0) return;
  DebugOverlay_EndFrame();
  // Without a device there is nothing to flush, but the scene is still marked closed so that a
  // later begin can open one.
  if (g_Display.device != nullptr) {
    Batch_Flush();
    Batch_EndFrame();
  }
  g_FrameState.sceneOpen = 0;
}

// False only when there is no device. With present false the frame is still paced, but nothing is
// shown and the presented flag stays clear.
bool End_Frame(bool present) {
  if (g_Display.device == nullptr) return false;
  GR_EndScene();
  if (present) {
    const int64_t t0 = static_cast<int64_t>(Timing_GetMicroseconds());
    Display_Present();
    // Display_SwapPresent has just stored the pacing wait, so it can be taken out: 18000
    // microseconds in all with 15000 of waiting records 3000.
    g_FrameState.presentTime = static_cast<int64_t>(Timing_GetMicroseconds()) - t0 - g_VsyncTiming.vsyncWaitTime;
  } else {
    Display_VsyncWait();
    g_FrameState.presentTime = 0;
  }
  return true;
}

void Display_Present() {
  g_FrameState.presented = true;
  const int shows = (g_Display.displayFlags & kDisplayFlagShowWindowOnce) != 0 ? 1 : kWindowShowsDefault;
  if (g_FrameState.windowShows < shows) {
    ++g_FrameState.windowShows;
    Window_Show();
    Win32_PumpMessages();
  }
  // A headless run's window is never seen: the frame is drawn, but not copied into it.
  if (!g_CommandLine.headless) GR_DrawScreenTarget();
  Display_SwapPresent();

  VblankSource& vblank = CurrentVblankSource();
  uint32_t numerator = 0, denominator = 0;
  if (vblank.CompositionRate(&numerator, &denominator) && denominator != 0) {
    // The rate comes as a fraction: 60000 / 1001 gives about 59.94. When none is reported, both
    // rates keep their last values.
    g_Display.refreshRate = g_Display.dwmRefreshRate = static_cast<float>(numerator) / static_cast<float>(denominator);
  }
  const int monitor = vblank.MonitorOf(g_Display.window);
  // A fallback to sleeping was decided on the old monitor's output, so a window that moves to
  // another monitor gets a new try at waiting for blanks.
  if (monitor != g_VsyncTiming.monitor) {
    g_VsyncTiming.monitor = monitor;
    Frame_ClearVsyncFallback();
  }
  const int frequency = vblank.MonitorFrequency(monitor);
  const float rate = g_Display.refreshRate;
  if (frequency != 0 && rate > 0.0f) {
    const float f = static_cast<float>(frequency);
    // The larger of the two quotients is at least 1 whichever rate is higher. 60 against 59.94
    // gives 1.001 and keeps the finer value; 144 against 60 gives 2.4 and takes the monitor's 144.
    const float ratio = f / rate > rate / f ? f / rate : rate / f;
    if (ratio > 1.01f) g_Display.refreshRate = f;
  }
  // The composition rate is an upper bound: a 144 Hz monitor composed at 60 is paced at 60. A rate
  // of 0 is read as 60 by Display_VsyncWait.
  if (g_Display.dwmRefreshRate <= g_Display.refreshRate) g_Display.refreshRate = g_Display.dwmRefreshRate;
}

void GR_DrawScreenTarget() {
  DisplayDevice& g = g_Display;
  Context* c = g.context;
  if (c == nullptr || g.backBufferView == nullptr || g.screenTarget.resource == nullptr || !PresentResourcesReady())
    return;
  if (ScreenTargetLandsWhole()) {
    // The quad below would copy each pixel as it is: skip drawing it.
    c->CopyPixels(g.backBuffer, g.screenTarget.texture);
    // Both paths end with the screen target bound and the window-sized viewport set. This one
    // changed no state objects, so the state manager needs no reset.
    const Viewport wv{0, 0, static_cast<float>(g.windowWidth), static_cast<float>(g.windowHeight), 0, 1};
    Display_BindScreenTarget();
    c->RSSetViewports(1, &wv);
    return;
  }
  PresentResources& p = g_Present;
  c->OMSetRenderTargets(1, &g.backBufferView, nullptr);
  c->OMSetBlendState(p.blend, nullptr, 0xFFFFFFFFu);
  c->OMSetDepthStencilState(p.depth, 0);
  c->RSSetState(p.rasterizer);
  const Viewport vp{0, 0, static_cast<float>(g.clientWidth), static_cast<float>(g.clientHeight), 0, 1};
  c->RSSetViewports(1, &vp);

  const uint32_t white = 0xFFFFFFFFu;
  // Texture rows run downwards while clip-space y runs upwards, so the bottom corners take v = 1
  // and the image lands upright.
  const TexColourPos quad[4] = {
      {0, 1, white, -1, -1, 0}, {0, 0, white, -1, 1, 0}, {1, 1, white, 1, -1, 0}, {1, 0, white, 1, 1, 0}};
  MappedSubresource m;
  const Result r = c->Map(p.vertices, 0, MapType::kWriteDiscard, 0, &m);
  CHECK_HR(r, "GR_D3D_Context->Map");
  // When mapping fails only the draw is skipped; the state changed above must still be put back
  // below.
  if (Succeeded(r)) {
    std::memcpy(m.data, quad, sizeof quad);
    c->Unmap(p.vertices, 0);
    const uint32_t stride = sizeof(TexColourPos);
    const uint32_t offset = 0;
    c->IASetVertexBuffers(0, 1, &p.vertices, &stride, &offset);
    c->IASetInputLayout(p.layout);
    c->IASetPrimitiveTopology(PrimitiveTopology::kTriangleStrip);
    c->VSSetShader(p.vs);
    c->PSSetShader(p.ps);
    Buffer* vsBuffers[2] = {p.matrices, p.vertexMaterial};
    c->VSSetConstantBuffers(0, 2, vsBuffers);
    c->PSSetConstantBuffers(0, 1, &p.pixelMaterial);
    c->PSSetShaderResources(0, 1, &g.screenTarget.resource);
    c->PSSetSamplers(0, 1, &p.sampler);
    c->Draw(4, 0);
    // Slot 0 goes back to what the texture stage records, or the stage's next draw of that
    // texture would be skipped as already bound and sample nothing.
    GR_BindTextureStage(0, GR_GetTextureStage(0), true);
  }
  // Back to the frame's own target and state.
  StateManager_DirtyAll();
  const Viewport wv{0, 0, static_cast<float>(g.windowWidth), static_cast<float>(g.windowHeight), 0, 1};
  Display_BindScreenTarget();
  c->RSSetViewports(1, &wv);
}

void Display_SwapPresent() {
  DisplayDevice& g = g_Display;
  // Cleared before the early return, because End_Frame subtracts it even when no wait took place.
  g_VsyncTiming.vsyncWaitTime = 0;
  if (g_WindowState.DisplayResetCountdown == 1 || g.swapChain == nullptr) return;
  uint32_t interval = 0;
  if (g_FramePacing.vsyncCounting && !g_VsyncTiming.fallback) {
    const int64_t t0 = static_cast<int64_t>(Timing_GetMicroseconds());
    const bool onTime = Display_VsyncWait();
    g_VsyncTiming.vsyncWaitTime = static_cast<int64_t>(Timing_GetMicroseconds()) - t0;
    // onTime is true when Display_VsyncWait made no wait, which includes a late frame. So only a
    // swapInterval of 0 can give interval 0; larger values all present with 1, and slower rates
    // come from the pacing sleep.
    interval = (!onTime || g_FramePacing.swapInterval != 0) ? 1 : 0;
  } else {
    interval = g.vsync ? 1 : 0;
  }
  const Result r = g.swapChain->Present(interval, 0);
  if (r == kErrorDeviceRemoved || r == kErrorDeviceReset) {
    Display_RecreateDevice();
  } else if (r == kErrorInvalidCall) {
    // The focus as the window procedure keeps it.
    if (g_WindowState.hasFocus) {
      // Without focus nothing is rebuilt, and the next present simply tries again.
      int32_t w = 0, h = 0;
      Display_FrameSize(&w, &h);
      Display_CreateSwapChain(g.window, g.clientWidth, g.clientHeight, g.displayFlags);
      Display_CreateScreenTarget(w, h);
      // One second in microseconds, sent through the seam so that tests can record it instead of
      // sleeping.
      Frame_Seams().sleep(1000000);
    }
  } else if (Failed(r)) {
    CHECK_HR(r, "");
  }
}

void GR_DisplayTick() { Display_ApplyPendingWindowSize(); }

bool GR_ResetDevice() {
  // Surfaces go first, so they are lost even when the window mode then fails and this returns
  // false.
  Surface_FreeAll();
  if (!Display_ApplyWindowMode()) return false;
  Display_Clear(0xff000000u, 1.0f, 7);
  if (g_GameFile.secondGeneration)
    RenderState_ApplyAll();
  else
    RenderState_ApplyDefaults();
  return true;
}

void Frame_DisplayResetStep() {
  // A countdown of 3 ticks twice, down to 1, and the third call resets and leaves 0. While it
  // stands at 1, Display_SwapPresent does not present.
  int32_t& countdown = g_WindowState.DisplayResetCountdown;
  if (countdown > 1) {
    GR_DisplayTick();
    --countdown;
  } else if (countdown == 1) {
    GR_ResetDevice();
    countdown = 0;
  }
}
