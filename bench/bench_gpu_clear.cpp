// One offscreen frame on the GL back end at 1920x1080: clear the back buffer and present it.
// The reference is the same clear on the recording device (a CPU fill of the same bytes).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/gpu/Device.h"
#include "host/gpu/SwapChain.h"

namespace {

using namespace host::gpu;

// Owns everything one run needs. The pointers start null so that the destructor can clean up after
// a Make that stopped halfway.
struct Frame {
  Device* device = nullptr;
  Context* context = nullptr;
  SDL_Window* window = nullptr;
  SwapChain* chain = nullptr;
  RenderTargetView* view = nullptr;
  // Its address serves as the window handle when there is no SDL window, so it has to live as long
  // as the swap chain.
  int recordingDummy = 0;

  bool Make(BackendKind kind) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetBackend(kind);
    // Tries the hardware driver first and the WARP one second; Make gives up only if both fail.
    if (Failed(CreateDevice(DriverType::kHardware, 0, nullptr, 0, &device, nullptr, &context)) &&
        Failed(CreateDevice(DriverType::kWarp, 0, nullptr, 0, &device, nullptr, &context)))
      return false;
    void* handle = &recordingDummy;
    if (kind == BackendKind::kOpenGL) {
      window = SDL_CreateWindow("bench", 0, 0, 1920, 1080, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (window == nullptr) return false;
      handle = window;
    }
    Adapter* adapter = nullptr;
    Factory* factory = nullptr;
    device->GetAdapter(&adapter);
    adapter->GetFactory(&factory);
    SwapChainDesc sd;
    sd.width = 1920;
    sd.height = 1080;
    sd.window = handle;
    const Result r = factory->CreateSwapChain(device, sd, &chain);
    // Needed just to create the chain, so both are released before the result is checked and a
    // failure does not leak them.
    factory->Release();
    adapter->Release();
    if (Failed(r)) return false;
    Texture2D* back = nullptr;
    chain->GetBuffer(0, &back);
    device->CreateRenderTargetView(back, &view);
    back->Release();
    return view != nullptr;
  }
  // Releases in the order view, chain, context, device, and destroys the window last because the
  // chain was created on it.
  ~Frame() {
    if (view != nullptr) view->Release();
    if (chain != nullptr) chain->Release();
    if (context != nullptr) context->Release();
    if (device != nullptr) device->Release();
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};

void Run(benchmark::State& state, BackendKind kind) {
  Frame frame;
  if (!frame.Make(kind)) {
    state.SkipWithError("no device");
    return;
  }
  float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  for (auto _ : state) {
    // Red climbs by 0.01 per frame and returns to 0 once it has passed 0.9, so no frame is cleared
    // to the same colour as the one before it.
    colour[0] = colour[0] > 0.9f ? 0.0f : colour[0] + 0.01f;
    frame.context->ClearRenderTargetView(frame.view, colour);
    frame.chain->Present(0, 0);
  }
  // Presents are queued; the last one must be finished inside the measured work.
  frame.context->Flush();
}

void BM_GlClearPresent1080p(benchmark::State& state) { Run(state, BackendKind::kOpenGL); }
void BM_ReferenceCpuClear1080p(benchmark::State& state) { Run(state, BackendKind::kRecording); }

BENCHMARK(BM_ReferenceCpuClear1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlClearPresent1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
