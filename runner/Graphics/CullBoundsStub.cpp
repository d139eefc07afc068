// Room drawing is not built, so no view sets the rectangle on its own: it stays what was last set
// (everything, at start) and a stale rectangle is simply kept.
#include "runner/Graphics/CullBounds.h"

namespace {
GR_CullRect g_Cull;
}  // namespace

void GR_InvalidateCullBounds() { g_Cull.stale = true; }

const GR_CullRect& GR_GetCullBounds() {
  g_Cull.stale = false;
  return g_Cull;
}

void GR_SetCullBounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  g_Cull.left = left;
  g_Cull.top = top;
  g_Cull.right = right;
  g_Cull.bottom = bottom;
  g_Cull.stale = false;
}

void GR_SetNoCull(bool on) { g_Cull.noCull = on; }

void GR_ResetCullBounds() { g_Cull = GR_CullRect{}; }
