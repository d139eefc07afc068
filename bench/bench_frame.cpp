// One offscreen frame at 1920x1080 through the display layer on the GL back end: begin the
// frame, clear the screen target, end it (the screen target drawn onto the back buffer and
// presented). The reference is the same frame on the recording device (CPU clears and copies).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/Frame.h"

namespace {

using namespace host::gpu;

constexpr int kWidth = 1920, kHeight = 1080;
int g_windowToken = 0;

bool ClientSize(int32_t* w, int32_t* h) {
  *w = kWidth;
  *h = kHeight;
  return true;
}
bool Bits32(int32_t* bits) {
  *bits = 32;
  return true;
}

void Run(benchmark::State& state, BackendKind kind) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_Window* window = nullptr;
  SDL_Window* handle = reinterpret_cast<SDL_Window*>(&g_windowToken);
  if (kind == BackendKind::kOpenGL) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no video");
      return;
    }
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
      state.SkipWithError("no window");
      return;
    }
    handle = window;
  }
  SetBackend(kind);
  const RecordingConfig savedConfig = RecordingDefaults();
  RecordingDefaults().windowWidth = kWidth;
  RecordingDefaults().windowHeight = kHeight;
  Display_ResetState();
  Display_ResetSeams();
  Frame_ResetState();
  Display_Seams().windowClientSize = ClientSize;
  Display_Seams().desktopBitsPerPixel = Bits32;
  if (!GR_D3D_Init(handle, kWidth, kHeight, 0)) {
    state.SkipWithError("no device");
  } else {
    g_FramePacing.vsyncCounting = false;  // present at once; no pacing in the measurement
    g_Display.vsync = false;
    g_Display.device->GetRecorder().enabled = false;
    uint32_t colour = 0xff102030u;
    for (auto _ : state) {
      colour ^= 0x00010101u;
      Start_Frame();
      Display_Clear(colour, 1.0f, 7);
      End_Frame(true);
    }
    g_Display.context->Flush();
    state.SetItemsProcessed(state.iterations());
  }
  GR_FreeDeviceObjects();
  Display_ResetState();
  Display_ResetSeams();
  Frame_ResetState();
  RecordingDefaults() = savedConfig;
  SetBackend(BackendKind::kOpenGL);
  if (window != nullptr) SDL_DestroyWindow(window);
}

void BM_GlFrameClearPresent1080p(benchmark::State& state) { Run(state, BackendKind::kOpenGL); }
void BM_ReferenceRecordingFrame1080p(benchmark::State& state) { Run(state, BackendKind::kRecording); }

}  // namespace

BENCHMARK(BM_GlFrameClearPresent1080p)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceRecordingFrame1080p)->Unit(benchmark::kMicrosecond);
