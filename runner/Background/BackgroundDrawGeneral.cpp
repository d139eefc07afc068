// A part of a background with four corner colours, turned about its top-left corner.
#include "runner/Background/Background.h"
#include "runner/Graphics/TexturePage.h"

namespace {
constexpr float kDegToRad = 3.1415927f / 180.0f;
}

void CBackground::DrawGeneral(float left, float top, float w, float h, float x, float y, float xscale, float yscale,
                              float rot, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  if (item != nullptr)
    GR_DrawTexturePageItemGeneral(item, left, top, w, h, x, y, xscale, yscale, rot * kDegToRad, c1, c2, c3, c4, alpha);
  else if (texture >= 0)
    GR_DrawTextureGeneral(texture, left, top, w, h, x, y, xscale, yscale, rot * kDegToRad, c1, c2, c3, c4, alpha);
}
