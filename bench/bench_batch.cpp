// 100,000 textured quads a frame written into the vertex batch (and sent through the ring of
// dynamic buffers on the recording device, whose buffers are CPU memory), against a plain memcpy
// of the same vertex bytes made in the same run. Compare the two figures as a ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

using namespace host::gpu;

constexpr int kQuads = 100000;
constexpr size_t kBytes = static_cast<size_t>(kQuads) * 6 * sizeof(VertexTexColourPos);

bool OpenRecordingDisplay() {
  if (g_Display.device != nullptr) return true;
  SetBackend(BackendKind::kRecording);
  Device* device = nullptr;
  Context* context = nullptr;
  if (Failed(CreateDevice(DriverType::kHardware, 0, nullptr, 0, &device, nullptr, &context))) return false;
  device->GetRecorder().enabled = false;  // no call log: only the batch's own work is measured
  g_Display.device = device;
  g_Display.context = context;
  GR_BuiltinShaders_Init();
  RenderState_InitDefaults();
  RenderState_ApplyAll();
  return true;
}

// Writes one sprite quad the way sprite drawing does.
inline void WriteQuad(VertexTexColourPos* v, float x, float y) {
  const uint32_t c = 0xFFFFFFFFu;
  v[0] = {0, 0, c, x, y, 0};
  v[1] = {1, 0, c, x + 16, y, 0};
  v[2] = {0, 1, c, x, y + 16, 0};
  v[3] = {1, 0, c, x + 16, y, 0};
  v[4] = {1, 1, c, x + 16, y + 16, 0};
  v[5] = {0, 1, c, x, y + 16, 0};
}

void BM_BatchQuads(benchmark::State& state) {
  if (!OpenRecordingDisplay()) {
    state.SkipWithError("no recording device");
    return;
  }
  GPUTexture texture;
  for (auto _ : state) {
    for (int i = 0; i < kQuads; ++i) {
      auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, &texture, 24, 6));
      WriteQuad(v, static_cast<float>(i & 1023), static_cast<float>(i >> 10));
    }
    FlushVertexBatch();
    GR_Batch_EndFrame();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_BatchQuads)->Unit(benchmark::kMillisecond);

void BM_MemcpyReference(benchmark::State& state) {
  std::vector<VertexTexColourPos> source(static_cast<size_t>(kQuads) * 6);
  for (int i = 0; i < kQuads; ++i) WriteQuad(&source[static_cast<size_t>(i) * 6], static_cast<float>(i & 1023), 0);
  std::vector<uint8_t> destination(kBytes);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), kBytes);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBytes));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

}  // namespace
