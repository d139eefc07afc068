// The cull rectangle: set by room drawing for each view, and taken afresh from the view area in
// force whenever it went stale (a target was pushed or popped, a view area changed).
#include "runner/Graphics/CullBounds.h"

#include "runner/Graphics_API/ViewArea.h"

namespace {
GR_CullRect g_Cull;
}  // namespace

void GR_InvalidateCullBounds() { g_Cull.stale = true; }

const GR_CullRect& GR_GetCullBounds() {
  if (g_Cull.stale) {
    int32_t bounds[4];
    GR_GetViewBounds(bounds);
    // No view area set yet (all zero): keep what there is.
    if (bounds[2] > bounds[0] && bounds[3] > bounds[1]) {
      g_Cull.left = bounds[0];
      g_Cull.top = bounds[1];
      g_Cull.right = bounds[2];
      g_Cull.bottom = bounds[3];
    }
    g_Cull.stale = false;
  }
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
