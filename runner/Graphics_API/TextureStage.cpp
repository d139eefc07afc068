/*
 * Tracks which texture each pixel stage samples and which textures each level of a target stack
 * draws into, and hands both to the device context. The two sides meet in the stage table: an
 * unforced bind refuses a texture the current pushed level draws into, and applying a level takes
 * its textures out of the stages. Changing or popping targets draws the pending vertex batch
 * first, so those vertices land in the targets they were batched for. Drawing that batch comes
 * back here to bind its texture, which is why the level is altered only after the flush.
 */
#include "runner/Graphics_API/TextureStage.h"

#include "host/gpu/Device.h"
#include "runner/Code/Console.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"

using namespace host::gpu;

int32_t GR_BaseTextureStage = 0;

namespace {

GPUTexture* g_Stages[kTextureStageCount] = {};
int32_t g_BindCounts[kTextureStageCount] = {};

struct TargetLevel {
  GPUTexture* colour[4] = {};
  GPUTexture* depth = nullptr;
};
TargetLevel g_Levels[kTargetStackLevels];
int32_t g_Level = 0;

ShaderResourceView* WhiteView() {
  GPUTexture* white = GR_WhiteTexture();
  if (white == nullptr) return nullptr;
  GR_Texture_MakeResident(white, true, -1);
  return white->objects != nullptr ? white->objects->view : nullptr;
}

}  // namespace

// The mode last handed on with the device state, not the one wanted since: a batch flushed by a
// later change is drawn under the state it was batched under, its texture's mips included.
int32_t GR_StageMipMode(int32_t stage) {
  return static_cast<int32_t>(SamplerState_GetSent(stage, kSS_MipEnable));
}

// The stage table is written only once a device and context exist, so a bind tried too early is
// not later taken for one already made.
void GR_BindTextureStage(int32_t stage, GPUTexture* texture, bool force) {
  if (stage < 0 || stage >= kTextureStageCount) return;
  if (!force) {
    if (g_Stages[stage] == texture) return;
    // Colour targets first: slot 0 makes its record the depth target too, and a surface that is
    // the target is refused as a surface.
    if (g_Level > 0 && texture != nullptr) {
      for (GPUTexture* c : g_Levels[g_Level].colour) {
        if (c == texture) {
          DebugConsole->Output("Trying to set texture that is also bound as surface - bailing...\n");
          return;
        }
      }
      if (g_Levels[g_Level].depth == texture) {
        DebugConsole->Output("Trying to set texture that is also bound as depth buffer - bailing...\n");
        return;
      }
    }
  }
  if (g_Display.device == nullptr || g_Display.context == nullptr) return;
  g_Stages[stage] = texture;
  ShaderResourceView* view = nullptr;
  if (texture != nullptr) {
    GR_Texture_MakeResident(texture, true, GR_StageMipMode(stage));
    if (texture->objects == nullptr) {
      // Recording null rather than the failed texture lets the next bind of the same texture get
      // past the equality check and try again.
      g_Stages[stage] = nullptr;
      view = WhiteView();
    } else {
      view = texture->objects->view;
    }
  } else {
    view = WhiteView();
  }
  g_Display.context->PSSetShaderResources(static_cast<uint32_t>(stage), 1, &view);
  // Told from the table rather than the argument, so a texture that fell back to white counts as
  // unbound.
  StateManager_TextureBound(stage, g_Stages[stage] != nullptr);
  ++g_BindCounts[stage];
}

void GR_SetTextureStage(int32_t stage, GPUTexture* texture) { GR_BindTextureStage(stage, texture, false); }

GPUTexture* GR_GetTextureStage(int32_t stage) {
  return stage >= 0 && stage < kTextureStageCount ? g_Stages[stage] : nullptr;
}

int32_t GR_TextureStageBindCount(int32_t stage) {
  return stage >= 0 && stage < kTextureStageCount ? g_BindCounts[stage] : 0;
}

void GR_ResetTextureStages() {
  for (int32_t s = 0; s < kTextureStageCount; ++s) {
    g_Stages[s] = nullptr;
    if (g_Display.context != nullptr) {
      ShaderResourceView* view = WhiteView();
      g_Display.context->PSSetShaderResources(static_cast<uint32_t>(s), 1, &view);
    }
    StateManager_TextureBound(s, false);
  }
  GR_BaseTextureStage = 0;
}

void GR_ForgetTextureStages() {
  for (int32_t s = 0; s < kTextureStageCount; ++s) {
    g_Stages[s] = nullptr;
    StateManager_TextureBound(s, false);
  }
  GR_BaseTextureStage = 0;
}

// ---- the device target stack ----------------------------------------------------------------

int32_t GR_TargetLevel() { return g_Level; }

GPUTexture* GR_GetTarget(int32_t slot) { return slot >= 0 && slot < 4 ? g_Levels[g_Level].colour[slot] : nullptr; }

bool GR_IsColourTargetAt(int32_t level, const GPUTexture* t) {
  if (level < 0 || level >= kTargetStackLevels || t == nullptr) return false;
  for (GPUTexture* c : g_Levels[level].colour)
    if (c == t) return true;
  return false;
}

bool GR_IsDepthTargetAt(int32_t level, const GPUTexture* t) {
  return level >= 0 && level < kTargetStackLevels && t != nullptr && g_Levels[level].depth == t;
}

// Sends the current level to the device. Slots keep their positions, so with textures in slots 0
// and 2 the view in slot 1 stays null.
void GR_ApplyTargets() {
  Context* c = g_Display.context;
  if (c == nullptr) return;
  RenderTargetView* views[4] = {};
  DepthStencilView* depth = nullptr;
  bool any = false;
  const TargetLevel& level = g_Levels[g_Level];
  auto unbind = [](GPUTexture* t) {
    // One texture may sit in several stages, so the walk does not stop at the first match.
    for (int32_t s = 0; s < kTextureStageCount; ++s)
      if (g_Stages[s] == t) GR_BindTextureStage(s, nullptr, true);
  };
  for (int32_t k = 0; k < 4; ++k) {
    GPUTexture* t = level.colour[k];
    if (t == nullptr) continue;
    GR_Texture_MakeResident(t, false, -1);
    if (t->objects == nullptr) continue;
    if ((t->objects->flags & kTexObjMultisampled) != 0) t->objects->flags |= kTexObjNeedsResolve;
    views[k] = t->objects->targetView;
    any = any || views[k] != nullptr;
    unbind(t);
  }
  if (level.depth != nullptr) {
    GR_Texture_MakeResident(level.depth, false, -1);
    if (level.depth->objects != nullptr) depth = level.depth->objects->depthView;
    unbind(level.depth);
  }
  // A level that yields no view at all, such as an emptied base level, means drawing to the
  // screen.
  if (!any && depth == nullptr) {
    Display_BindScreenTarget();
    return;
  }
  c->OMSetRenderTargets(4, views, depth);
}

bool GR_PushTargets() {
  if (g_Level >= kTargetStackLevels - 1) return false;
  // The new level starts as a copy, so the device's targets stay right without being sent again.
  g_Levels[g_Level + 1] = g_Levels[g_Level];
  ++g_Level;
  return true;
}

// At level 0 nothing is popped, but the targets are still sent again.
bool GR_PopTargets() {
  FlushVertexBatch();
  if (g_Level > 0) {
    // The vacated level is cleared because GR_RemoveFromTargets looks only as far as the current
    // one and would miss a pointer left above it.
    g_Levels[g_Level] = TargetLevel{};
    --g_Level;
  }
  GR_ApplyTargets();
  return true;
}

bool GR_SetTarget(int32_t slot, GPUTexture* t) {
  FlushVertexBatch();
  if (slot < 0 || slot > 3) return false;
  g_Levels[g_Level].colour[slot] = t;
  // Slot 0 carries the depth target with it: passing null there clears both.
  if (slot == 0) g_Levels[g_Level].depth = t;
  GR_ApplyTargets();
  return true;
}

// Clears the records only. The device keeps its bound views until GR_ApplyTargets next runs.
void GR_RemoveFromTargets(GPUTexture* t) {
  if (t == nullptr) return;
  for (int32_t level = 0; level <= g_Level; ++level) {
    for (GPUTexture*& c : g_Levels[level].colour)
      if (c == t) c = nullptr;
    if (g_Levels[level].depth == t) g_Levels[level].depth = nullptr;
  }
}

void GR_ResetTargets() {
  for (TargetLevel& l : g_Levels) l = TargetLevel{};
  g_Level = 0;
}
