#include "runner/Graphics_API/TextureStage.h"

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/StateManager.h"

int32_t GR_BaseTextureStage = 0;

namespace {
GPUTexture* g_Stages[8] = {};
}

void GR_SetTextureStage(int32_t stage, GPUTexture* texture) {
  if (stage < 0 || stage >= 8) return;
  if (g_Stages[stage] == texture) return;
  g_Stages[stage] = texture;
  if (g_Display.context != nullptr) {
    host::gpu::ShaderResourceView* view = texture != nullptr ? texture->view : nullptr;
    g_Display.context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &view);
  }
  StateManager_TextureBound(stage, texture != nullptr);
}

GPUTexture* GR_GetTextureStage(int32_t stage) { return stage >= 0 && stage < 8 ? g_Stages[stage] : nullptr; }

void GR_ResetTextureStages() {
  for (auto& s : g_Stages) s = nullptr;
  GR_BaseTextureStage = 0;
}
