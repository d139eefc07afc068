// Clearing the bound targets: whole targets through the device's clear calls; a viewport smaller
// than its target by drawing a quad over the viewport, since the device's clears ignore it.
#include "runner/Graphics_API/ClearTarget.h"

#include <algorithm>

#include "host/gpu/Device.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"

namespace {

void ClearWhole(uint32_t colour, float depth, uint32_t flags, GPUTexture* const targets[4]) {
  host::gpu::Context* c = g_Display.context;
  const float rgba[4] = {(colour & 255u) / 255.0f, ((colour >> 8) & 255u) / 255.0f, ((colour >> 16) & 255u) / 255.0f,
                         ((colour >> 24) & 255u) / 255.0f};
  bool any = false;
  for (int32_t slot = 0; slot < 4; ++slot) {
    GPUTexture* t = targets[slot];
    if (t == nullptr) continue;
    any = true;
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

void DrawQuad(uint32_t colour, float depth) {
  auto* v = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleStrip, nullptr, 16, 4));
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (int i = 0; i < 4; ++i) v[i] = VertexPosColour{corners[i][0], corners[i][1], depth, colour};
  FlushVertexBatch();
}

// The quad is drawn in clip space (all three matrices identity) with every state that could change
// its pixels off, into each bound target on its own; the caller's matrices, states, shader and
// targets come back afterwards.
void ClearDrawn(uint32_t colour, float depth, uint32_t flags, GPUTexture* const targets[4], const int32_t viewport[4],
                int32_t extentW, int32_t extentH) {
  // The quad covers the viewport's part on the targets only: the same pixels, and a viewport
  // reaching far off the target can exceed what the device takes as a viewport and lose them all.
  const int64_t x0 = std::max<int64_t>(viewport[0], 0), y0 = std::max<int64_t>(viewport[1], 0);
  const int64_t x1 = std::min<int64_t>(int64_t{viewport[0]} + viewport[2], extentW);
  const int64_t y1 = std::min<int64_t>(int64_t{viewport[1]} + viewport[3], extentH);
  if (x1 <= x0 || y1 <= y0) return;
  GR_SetViewportScissor(static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                        static_cast<int32_t>(y1 - y0));
  const ClipSpaceMatrices clipSpace;

  StateManager_SaveSnapshot();
  StateManager_SetRenderState(kRS_CullMode, 0);
  StateManager_SetRenderState(kRS_AlphaTestEnable, 0);
  StateManager_SetRenderState(kRS_BlendEnable, 0);
  // Fog would tint the quad away from the colour a whole-target clear gives.
  StateManager_SetRenderState(kRS_FogEnable, 0);
  StateManager_SetRenderState(kRS_ColourWriteEnable, (flags & kClearColour) != 0 ? 15u : 0u);
  if ((flags & kClearDepthStencil) != 0) {
    StateManager_SetRenderState(kRS_ZTestEnable, 1);
    StateManager_SetRenderState(kRS_ZFunc, 8);  // always
    StateManager_SetRenderState(kRS_ZWriteEnable, 1);
  } else {
    StateManager_SetRenderState(kRS_ZTestEnable, 0);
  }

  ShaderRecord* const shader = Shader_Current();
  ShaderRecord* const pending = Shader_Pending();
  if (shader != nullptr) {
    Shader_SetPending(nullptr);
    Shader_ApplyCurrent();
  }

  int32_t bound = 0;
  for (int32_t slot = 0; slot < 4; ++slot) bound += targets[slot] != nullptr ? 1 : 0;
  // The quad is drawn by a program with one output: a lone target above slot 0 is moved there.
  if (bound == 0 || (bound == 1 && targets[0] != nullptr)) {
    DrawQuad(colour, depth);
  } else {
    for (int32_t slot = 0; slot < 4; ++slot) {
      if (targets[slot] == nullptr) continue;
      // With the target stack full the level in force is changed and put back (its depth target
      // is its slot-0 target, as GR_SetTarget makes it).
      const bool pushed = GR_PushTargets();
      for (int32_t other = 1; other < 4; ++other) GR_SetTarget(other, nullptr);
      GR_SetTarget(0, targets[slot]);
      DrawQuad(colour, depth);
      if (pushed) {
        GR_PopTargets();
      } else {
        for (int32_t back = 0; back < 4; ++back) GR_SetTarget(back, targets[back]);
      }
    }
  }

  if (shader != nullptr) {
    Shader_SetPending(shader);
    Shader_ApplyCurrent();
  }
  Shader_SetPending(pending);
  StateManager_RestoreSnapshot();
  GR_SetViewportScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace

void GR_ClearTarget(uint32_t colour, float depth, uint32_t flags) {
  if (g_Display.context == nullptr || flags == 0) return;
  FlushVertexBatch();
  GPUTexture* targets[4] = {};
  int32_t width = g_Display.windowWidth, height = g_Display.windowHeight;
  // What the quad of a partial clear can reach: the largest bound target, or the screen target.
  int32_t extentW = g_Display.screenTarget.width, extentH = g_Display.screenTarget.height;
  bool first = true;
  for (int32_t slot = 0; slot < 4; ++slot) {
    GPUTexture* t = GR_GetTarget(slot);
    if (t == nullptr) continue;
    GR_Texture_MakeResident(t, false, -1);
    targets[slot] = t;
    if (first) width = t->width, height = t->height, extentW = 0, extentH = 0;
    first = false;
    extentW = std::max(extentW, t->width);
    extentH = std::max(extentH, t->height);
  }
  int32_t viewport[4];
  GR_GetDeviceViewport(viewport);
  if (viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height)
    ClearWhole(colour, depth, flags, targets);
  else
    ClearDrawn(colour, depth, flags, targets, viewport, extentW, extentH);
}
