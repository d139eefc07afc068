// Whole-target clears through the device's clear calls.
#include "runner/Graphics_API/ClearTarget.h"

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"

void GR_ClearTarget(uint32_t colour, float depth, uint32_t flags) {
  host::gpu::Context* c = g_Display.context;
  if (c == nullptr || flags == 0) return;
  FlushVertexBatch();
  const float rgba[4] = {(colour & 255u) / 255.0f, ((colour >> 8) & 255u) / 255.0f, ((colour >> 16) & 255u) / 255.0f,
                         ((colour >> 24) & 255u) / 255.0f};
  bool any = false;
  for (int32_t slot = 0; slot < 4; ++slot) {
    GPUTexture* t = GR_GetTarget(slot);
    if (t == nullptr) continue;
    any = true;
    GR_Texture_MakeResident(t, false, -1);
    if (t->objects == nullptr) continue;
    if ((flags & kClearColour) != 0 && t->objects->targetView != nullptr)
      c->ClearRenderTargetView(t->objects->targetView, rgba);
    if ((flags & kClearDepthStencil) != 0 && slot == 0 && t->objects->depthView != nullptr)
      c->ClearDepthStencilView(t->objects->depthView, host::gpu::kClearDepth | host::gpu::kClearStencil, depth, 0);
  }
  if (!any && (flags & kClearColour) != 0) {
    // The screen target takes 0xAARRGGBB.
    Display_Clear((colour & 0xFF00FF00u) | ((colour & 255u) << 16) | ((colour >> 16) & 255u), depth, flags);
  }
}
