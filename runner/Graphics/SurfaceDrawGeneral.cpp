// A part of a surface with four corner colours, and a surface tiled over an area.
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"

namespace {
// Pi / 180, for callers that pass degrees where the texture calls take radians: 180 becomes about
// 3.14159.
constexpr float kDegToRad = 0.017453292f;
}

// The part, scales and colours go to the texture call as given; only the angle is converted.
bool Surface_DrawGeneral(int32_t id, float left, float top, float w, float h, float x, float y, float xscale,
                         float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  const SurfaceRecord* r = Surface_Get(id);
  // A record can exist without a texture, holding index -1, which Texture_Exists refuses, so one
  // test covers both that and a freed slot.
  if (r == nullptr || !Texture_Exists(r->texture)) return false;
  return GR_DrawTextureGeneral(r->texture, left, top, w, h, x, y, xscale, yscale, angle * kDegToRad, c1, c2, c3, c4,
                               alpha);
}

// Checks the surface as above and leaves repetition and the area's limits to the texture call.
bool Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool across, bool down,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
  const SurfaceRecord* r = Surface_Get(id);
  if (r == nullptr || !Texture_Exists(r->texture)) return false;
  return GR_DrawTextureTiled(r->texture, 0, 0, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth,
                             areaHeight, colour, alpha);
}
