#pragma once
// Texture stages: which device texture each pixel-stage slot samples. The device texture record
// belongs to the texture layer; drawing only passes it through to a stage.
#include <cstdint>

namespace host::gpu {
class Texture2D;
class ShaderResourceView;
}  // namespace host::gpu

struct GPUTexture {
  host::gpu::Texture2D* texture = nullptr;
  host::gpu::ShaderResourceView* view = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// The stage the batch binds its texture to: 0, or the current user shader's base sampler.
extern int32_t GR_BaseTextureStage;

// Binds (null: unbinds) a texture to a pixel stage 0..7; the stage's sampler is sent again.
void GR_SetTextureStage(int32_t stage, GPUTexture* texture);
GPUTexture* GR_GetTextureStage(int32_t stage);
// Forgets every binding (device release).
void GR_ResetTextureStages();
