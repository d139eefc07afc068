#pragma once
// Texture stages: which device texture each pixel-stage slot samples, with the checks that keep
// a texture from being sampled while it is also a render target.
#include <cstdint>

#include "runner/Graphics_API/GPUTexture.h"

// The stage the batch binds its texture to: 0, or the current user shader's base sampler.
extern int32_t GR_BaseTextureStage;

// Binds (null: the white texture) a record to a pixel stage 0..7, making its device objects
// first. Unless forced, binding what is bound does nothing and a texture that is a target of
// the current target level is refused.
void GR_BindTextureStage(int32_t stage, GPUTexture* texture, bool force);
void GR_SetTextureStage(int32_t stage, GPUTexture* texture);
GPUTexture* GR_GetTextureStage(int32_t stage);
int32_t GR_TextureStageBindCount(int32_t stage);
// The stage's mip mode as last flushed from the render-state block: 0 off, 1 on, 2 for textures
// that ask.
int32_t GR_StageMipMode(int32_t stage);
// Every stage set to null with the white texture bound (start of each scene, device release).
void GR_ResetTextureStages();
// Forgets every binding without touching the device (device release).
void GR_ForgetTextureStages();
