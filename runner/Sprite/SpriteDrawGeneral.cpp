// Drawing a part of a sprite frame with four corner colours, and a frame tiled over an area.
#include <cmath>

#include "runner/Code/Console.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

void Report(const CSprite& s) { DebugConsole->Output("Error attempting to draw sprite %s\n", s.name != nullptr ? s.name : ""); }

}  // namespace

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                          float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          float alpha) {
  if (frameCount < 1 || kind != kSpriteKind_Bitmap) return;
  frame = WrapFrame(frame);
  const GR_CullRect& b = GR_GetCullBounds();
  if (!GR_SpriteCullingOff()) {
    // The part's own circle: centred on the turned rectangle, half its diagonal across. Each side
    // takes its own signed scale: a mirrored part reaches back from (x, y), and one common scale
    // (negative when both are) put the circle on the wrong side or gave it a negative radius.
    const float a = angle * kDegToRad;
    const float sw = w * xscale, sh = h * yscale;
    const float d = std::sqrt(sw * sw + sh * sh) * 0.5f;
    const float cx = x + (std::cos(a) * sw + std::sin(a) * sh) * 0.5f;
    const float cy = y - (std::sin(a) * sw - std::cos(a) * sh) * 0.5f;
    const bool outside = static_cast<float>(b.top) - cy > d || cy - static_cast<float>(b.bottom) > d ||
                         static_cast<float>(b.left) - cx > d || cx - static_cast<float>(b.right) > d;
    if (outside) {
      const CCamera* camera = Camera_GetActive();
      if (!(g_GameFile.secondGeneration && camera != nullptr && !camera->is2D)) return;
    }
  }
  bool ok = false;
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItemGeneral(FrameItem(frame), left, top, w, h, x, y, xscale, yscale, angle * kDegToRad,
                                       c1, c2, c3, c4, alpha);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTextureGeneral(textures[static_cast<size_t>(frame)], left, top, w, h, x, y, xscale, yscale,
                               angle * kDegToRad, c1, c2, c3, c4, alpha);
  }
  if (!ok) Report(*this);
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down,
                        float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                        float alpha) {
  // Skeletons are never tiled.
  if (frameCount < 1 || kind == kSpriteKind_Skeleton) return;
  frame = WrapFrame(frame);
  if (kind == kSpriteKind_Vector) {
    DrawVectorTiled(frame, x, y, xscale, yscale, across, down, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    return;
  }
  if (kind != kSpriteKind_Bitmap) return;
  bool ok = false;
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItemTiled(FrameItem(frame), static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y,
                                     xscale, yscale, across, down, colour, alpha);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTextureTiled(textures[static_cast<size_t>(frame)], static_cast<float>(xOrigin),
                             static_cast<float>(yOrigin), x, y, xscale, yscale, across, down, areaLeft, areaTop,
                             areaWidth, areaHeight, colour, alpha);
  }
  if (!ok) Report(*this);
}
