#pragma once
// The rectangle that drawing culls against, taken from the view being drawn: room coordinates of
// what the current view shows, whole pixels, edges inclusive.
#include <cstdint>

struct GR_CullRect {
  int32_t left = -(1 << 30);
  int32_t top = -(1 << 30);
  int32_t right = 1 << 30;
  int32_t bottom = 1 << 30;
  bool stale = false;
  // Set while drawing into targets whose view is not the room view: nothing is culled.
  bool noCull = false;
};

// Makes the next draw take the rectangle afresh (a view's area or port changed).
void GR_InvalidateCullBounds();
// When stale: the view bounds mapped back through the inverse of the world matrix.
void GR_UpdateCullBounds();
// The current rectangle, recomputed first when stale.
const GR_CullRect& GR_GetCullBounds();
// Room drawing sets the rectangle of the view it draws; the no-cull flag is set around targets.
void GR_SetCullBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
void GR_SetNoCull(bool on);
// Whether sprites skip view culling: the no-cull flag, or the flag of an orthographic d3d projection
// (which shows what it was given rather than the view). Stale bounds are recomputed first.
bool GR_SpriteCullingOff();
// Everything visible again (start of a game, tests).
void GR_ResetCullBounds();
