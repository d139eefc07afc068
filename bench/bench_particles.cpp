// 100,000 live particles updated and drawn each frame (recording device, headless) against a
// plain struct-of-arrays loop of the same rules writing the same six vertices per particle, in
// the same run. Compare the two figures as a ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/gpu/Device.h"
#include "host/gpu/Recorder.h"
#include "runner/Base/Random.h"
#include "runner/Graphics/Colour.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/Shader.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Particle/Particle.h"

namespace {

using namespace host::gpu;

// Two timed loops do one frame's work per iteration: one goes through the runner's particle
// system, the other through flat vectors indexed by particle. Both first seed the random generator
// and build their particles outside the timed loop, so only update and draw are measured. The
// particles carry over from one iteration to the next, so positions, speeds and ages keep
// advancing for the whole run. The emitter settings appear twice, as ParticleType_ calls and as
// literals in the reference, and must be changed together for the ratio to mean anything.
constexpr int kParticles = 100000;
constexpr int kLife = 1000000000;  // nobody dies: the count stays put
constexpr float kSpeedIncrease = 0.001f, kDirectionIncrease = 0.5f, kGravity = 0.01f, kSizeIncrease = 0.0001f;

GPUTexture* TextureFromImage(const uint8_t* data, int32_t size, int32_t flag) {
  return GR_Texture_CreateFromData(data, size, nullptr, flag);
}

bool OpenRecordingDisplay() {
  // The benchmark library may call a benchmark function several times, so later calls reuse the
  // device opened by the first.
  if (g_Display.device != nullptr) return true;
  SetBackend(BackendKind::kRecording);
  Device* device = nullptr;
  Context* context = nullptr;
  if (Failed(CreateDevice(DriverType::kHardware, 0, nullptr, 0, &device, nullptr, &context))) return false;
  device->GetRecorder().enabled = false;
  g_Display.device = device;
  g_Display.context = context;
  GR_BuiltinShaders_Init();
  RenderState_InitDefaults();
  RenderState_ApplyAll();
  EmbeddedImages_InitBuiltin();
  GR_EmbeddedImages_SetTextureFactory(TextureFromImage);
  Particle_CreateTextures();
  return true;
}

void BM_ParticleSystem(benchmark::State& state) {
  if (!OpenRecordingDisplay()) {
    state.SkipWithError("no recording device");
    return;
  }
  Particle_InitModule();
  Random_SetSeed(1);
  const int32_t system = ParticleSystem_Create(-1, true);
  const int32_t type = ParticleType_Create();
  ParticleType_SetShape(type, 1);
  ParticleType_SetLife(type, kLife, kLife);
  ParticleType_SetSpeed(type, 1, 3, kSpeedIncrease, 0);
  ParticleType_SetDirection(type, 0, 360, kDirectionIncrease, 0);
  ParticleType_SetGravity(type, kGravity, 270);
  ParticleType_SetSize(type, 0.1f, 0.3f, kSizeIncrease, 0);
  ParticleType_SetColour2(type, 0x0000FF, 0xFF0000);
  ParticleType_SetAlpha3(type, 1, 0.5f, 0);
  ParticleSystem_CreateParticles(system, 512, 384, type, kParticles);
  for (auto _ : state) {
    ParticleSystem_Update(system);
    ParticleSystem_Draw(system);
    FlushVertexBatch();
    GR_Batch_EndFrame();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
  Particle_InitModule();
}
BENCHMARK(BM_ParticleSystem)->Unit(benchmark::kMillisecond);

// Values are filled by position in brace lists, so the field order matters: texture coordinates,
// colour, then position, 24 bytes in all.
struct VertexOut {
  float u, v;
  uint32_t colour;
  float x, y, z;
};

// The same rules over plain arrays, with the six vertices written into a plain array.
void BM_StructOfArraysReference(benchmark::State& state) {
  Random_SetSeed(1);
  std::vector<float> x(kParticles, 512), y(kParticles, 384), speed(kParticles), direction(kParticles),
      size(kParticles), alpha(kParticles, 1);
  std::vector<int32_t> age(kParticles, 0), life(kParticles, kLife), colour(kParticles, 0x0000FF);
  for (int i = 0; i < kParticles; ++i) {
    // The spans come from the type's ranges: 2 is 3 - 1 for speed, and 0.2 is 0.3 - 0.1 for size.
    speed[i] = static_cast<float>(1 + Random_Real(2));
    direction[i] = static_cast<float>(Random_Real(360));
    size[i] = static_cast<float>(0.1 + Random_Real(0.2));
  }
  // Allocated once, before timing starts, and overwritten every frame.
  std::vector<VertexOut> vertices(static_cast<size_t>(kParticles) * 6);
  const float d2r = 3.1415927f / 180.0f;
  for (auto _ : state) {
    for (int i = 0; i < kParticles; ++i) {
      ++age[i];
      speed[i] = std::max(speed[i] + kSpeedIncrease, 0.0f);
      direction[i] += kDirectionIncrease;
      // Gravity points at 270 degrees, where the sine is -1, so it adds 0.01 to vy, which is down
      // the screen. With direction 0 and speed 2, vx is 2 and vy 0.01.
      const float d = direction[i] * d2r, g = 270.0f * d2r;
      const float vx = std::cos(d) * speed[i] + std::cos(g) * kGravity;
      const float vy = -(std::sin(d) * speed[i]) - std::sin(g) * kGravity;
      const float a = std::atan2(vy, vx) * (180.0f / 3.1415927f);
      // atan2 works with y pointing down, while directions turn the other way, so the sign flips:
      // an angle of 0.29 becomes 359.71, and -90 becomes 90.
      float dir = a > 0 ? 360.0f - a : -a;
      // A tiny positive angle can round 360 - a up to exactly 360, which this wraps to 0.
      dir -= std::floor(dir / 360.0f) * 360.0f;
      direction[i] = dir;
      speed[i] = std::sqrt(vx * vx + vy * vy);
      const float r = direction[i] * d2r;
      x[i] += std::cos(r) * speed[i];
      y[i] -= std::sin(r) * speed[i];
      size[i] = std::max(size[i] + kSizeIncrease, 0.0f);
      const float t = std::min(static_cast<float>(age[i]) / static_cast<float>(life[i]), 1.0f);
      colour[i] = static_cast<int32_t>(Colour_Merge(0x0000FF, 0xFF0000, t));
      // h runs from 0 to 2 over a life, with alpha 1 at 0, 0.5 at 1 and 0 at 2; h = 0.5 gives
      // 0.75.
      const float h = 2.0f * static_cast<float>(age[i]) / static_cast<float>(life[i]);
      alpha[i] = h < 1 ? (1 - h) * 1 + h * 0.5f : (2 - h) * 0.5f + (h - 1) * 0;
    }
    for (int i = 0; i < kParticles; ++i) {
      const float cx = std::trunc(x[i]), cy = std::trunc(y[i]), w = 32 * size[i];
      // Alpha goes in the top byte: 0.5 becomes 127, so 0x0000FF packs to 0x7F0000FF.
      const uint32_t c = (static_cast<uint32_t>(colour[i]) & 0xFFFFFFu) |
                         (static_cast<uint32_t>(std::clamp(static_cast<int32_t>(alpha[i] * 255), 0, 255)) << 24);
      VertexOut* v = &vertices[static_cast<size_t>(i) * 6];
      // Two triangles share the diagonal from top left to bottom right, so those two corners are
      // written twice.
      v[0] = {0, 0, c, cx - w, cy - w, 0};
      v[1] = {1, 0, c, cx + w, cy - w, 0};
      v[2] = {1, 1, c, cx + w, cy + w, 0};
      v[3] = v[2];
      v[4] = {0, 1, c, cx - w, cy + w, 0};
      v[5] = v[0];
    }
    // Nothing reads the vertices, so without these two calls the compiler could drop the writes
    // being timed.
    benchmark::DoNotOptimize(vertices.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kParticles);
}
BENCHMARK(BM_StructOfArraysReference)->Unit(benchmark::kMillisecond);

}  // namespace
