// The cull rectangle: set by room drawing for each view, and taken afresh from the view area in
// force whenever it went stale (a target was pushed or popped, a view area or the world matrix
// changed).
#include "runner/Graphics/CullBounds.h"

#include "runner/Graphics/D3D.h"
#include "runner/Graphics_API/Matrix.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/ViewArea.h"

namespace {
GR_CullRect g_Cull;

constexpr double kOpen = 1 << 30;

// Truncated to an integer, kept inside the open rectangle's range (a huge or non-finite value
// would not fit).
int32_t ToBound(double v) {
  if (!(v > -kOpen)) return -(1 << 30);
  if (!(v < kOpen)) return 1 << 30;
  return static_cast<int32_t>(v);
}
}  // namespace

void GR_InvalidateCullBounds() { g_Cull.stale = true; }

void GR_UpdateCullBounds() {
  if (!g_Cull.stale) return;
  g_Cull.stale = false;
  int32_t bounds[4];
  GR_GetViewBounds(bounds);
  // No view area set yet (all zero): keep what there is.
  if (!(bounds[2] > bounds[0] && bounds[3] > bounds[1])) return;
  // Drawing is in world coordinates: the view's corners taken back through the world matrix.
  float inv[16];
  GR_GetMatrix(kMatrixWorld, inv);
  if (!Matrix_Invert(inv)) {
    // A world matrix that flattens everything maps no rectangle back: cull nothing.
    const GR_CullRect open{};
    g_Cull.left = open.left, g_Cull.top = open.top, g_Cull.right = open.right, g_Cull.bottom = open.bottom;
    return;
  }
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  const int32_t xs[4] = {bounds[0], bounds[2], bounds[2], bounds[0]};
  const int32_t ys[4] = {bounds[1], bounds[1], bounds[3], bounds[3]};
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i], y = ys[i];
    const double tx = x * inv[0] + y * inv[4] + inv[12];
    const double ty = x * inv[1] + y * inv[5] + inv[13];
    if (i == 0 || tx < minX) minX = tx;
    if (i == 0 || tx > maxX) maxX = tx;
    if (i == 0 || ty < minY) minY = ty;
    if (i == 0 || ty > maxY) maxY = ty;
  }
  g_Cull.left = ToBound(minX);
  g_Cull.top = ToBound(minY);
  g_Cull.right = ToBound(maxX);
  g_Cull.bottom = ToBound(maxY);
}

const GR_CullRect& GR_GetCullBounds() {
  GR_UpdateCullBounds();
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

bool GR_SpriteCullingOff() { return GR_GetCullBounds().noCull || GR_NoSpriteCulling; }

void GR_ResetCullBounds() { g_Cull = GR_CullRect{}; }
