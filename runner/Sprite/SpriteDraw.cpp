// Drawing a sprite: the frame is chosen, the sprite is culled against the view by its radius, and
// the frame goes to the quad helpers. Skeleton sprites pose and draw their skeleton, vector sprites
// their display records.
#include <cmath>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/Console.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Support/GameFile.h"

namespace {

constexpr float kDegToRad = 3.1415927f / 180.0f;

// Outside the view by more than the radius. A second-generation game whose active camera is not
// a plain 2-D one draws what it culls (the view rectangle does not describe what it sees).
bool Culled(float x, float y, float r) {
  const GR_CullRect& b = GR_GetCullBounds();
  const bool outside = static_cast<float>(b.top) - y > r || y - static_cast<float>(b.bottom) > r ||
                       static_cast<float>(b.left) - x > r || x - static_cast<float>(b.right) > r;
  if (!outside) return false;
  if (g_GameFile.secondGeneration) {
    const CCamera* camera = Camera_GetActive();
    if (camera != nullptr && !camera->is2D) return false;
  }
  return true;
}

// Printing a null pointer through %s is undefined, so a sprite without a name is reported with an
// empty one.
void Report(const CSprite& s) { DebugConsole->Output("Error attempting to draw sprite %s\n", s.name != nullptr ? s.name : ""); }

}  // namespace

// Sub-images are floored before wrapping here, so -0.5 becomes frame -1 for WrapFrame. Skeletons
// leave earlier and keep the fraction. The angle stays in degrees for skeletons and vectors; only
// the bitmap helpers get radians.
void CSprite::Draw(double subImage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                   float alpha) {
  const ProfilerScope profiled(kPhase_SpriteDraw);
  if (frameCount <= 0) return;
  if (kind == kSpriteKind_Skeleton) {
    CSkeletonSprite_Draw(index, static_cast<float>(subImage), x, y, xscale, yscale, angle, colour, alpha);
    return;
  }
  const int32_t frame = WrapFrame(Real_TruncateOrZero<int32_t>(std::floor(subImage)));
  // The radius test does not apply in 3-D mode, where the sprite goes on to be drawn wherever it
  // lies.
  if (!g_3DMode && !GR_SpriteCullingOff() && kind != kSpriteKind_Skeleton) {
    // The larger scale decides, and fabs keeps the radius positive for mirrored sprites: a radius
    // of 20 at scales -3 and 1 gives 60. The angle can be ignored, since a circle about (x, y) is
    // the same at every turn.
    const float r = std::fmax(std::fabs(static_cast<float>(cullRadius) * xscale),
                              std::fabs(static_cast<float>(cullRadius) * yscale));
    if (Culled(x, y, r)) return;
  }
  if (kind == kSpriteKind_Vector) {
    DrawVectorFrame(frame, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, xscale, yscale, angle,
                    colour, alpha);
    return;
  }
  if (kind != kSpriteKind_Bitmap) return;
  // Stays false when the frame has neither a page item nor a texture, so that case is reported
  // like a failed draw.
  bool ok = false;
  // Page items take precedence over the sprite's own textures, and the texture list is checked
  // against its size before it is indexed.
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItem(FrameItem(frame), static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y,
                                xscale, yscale, angle * kDegToRad, colour, alpha);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTexture(textures[static_cast<size_t>(frame)], static_cast<float>(xOrigin),
                        static_cast<float>(yOrigin), x, y, xscale, yscale, angle * kDegToRad, colour, alpha);
  }
  if (!ok) Report(*this);
}

// The frame reaches Draw as a whole number, which the floor there leaves unchanged: 2.7 is drawn
// as frame 2.
void CSprite::DrawInstance(const SpriteInstanceFields& in) {
  if (frameCount <= 0) return;
  // A skeleton poses at the fractional image_index (the pose wraps it by the animation's length).
  if (kind == kSpriteKind_Skeleton) {
    Draw(in.imageIndex, in.x, in.y, in.xscale, in.yscale, in.angle, in.blend, in.alpha);
    return;
  }
  // Truncation, not floor: an image_index of -0.5 is frame 0.
  Draw(static_cast<double>(Real_TruncateOrZero<int32_t>(in.imageIndex)), in.x, in.y, in.xscale, in.yscale, in.angle,
       in.blend, in.alpha);
}

// Draws at scale 1, unturned and opaque. The frame is an integer, so a skeleton posed through here
// has no fraction; DrawSimpleInstance keeps it by calling the skeleton itself.
void CSprite::DrawSimple(int32_t frame, float x, float y) {
  const ProfilerScope profiled(kPhase_SpriteDrawSimple);
  if (frameCount <= 0) return;
  if (kind == kSpriteKind_Skeleton) {
    CSkeletonSprite_Draw(index, static_cast<float>(frame), x, y, 1, 1, 0, 0xFFFFFF, 1);
    return;
  }
  frame = WrapFrame(frame);
  if (!GR_SpriteCullingOff() && kind != kSpriteKind_Skeleton && Culled(x, y, static_cast<float>(cullRadius))) return;
  if (kind == kSpriteKind_Vector) {
    DrawVectorFrame(frame, static_cast<float>(xOrigin), static_cast<float>(yOrigin), x, y, 1, 1, 0, 0xFFFFFFFFu, 1);
    return;
  }
  if (kind != kSpriteKind_Bitmap) return;
  // The simple helpers take a corner instead of an origin, so the origin is subtracted here: x =
  // 100 with xOrigin 16 draws from 84.
  const float left = x - static_cast<float>(xOrigin), top = y - static_cast<float>(yOrigin);
  bool ok = false;
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItemSimple(FrameItem(frame), left, top);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTextureSimple(textures[static_cast<size_t>(frame)], left, top);
  }
  if (!ok) Report(*this);
}

// Tests the view before converting the frame, so an instance out of sight costs little. What
// passes is tested again in DrawSimple.
void CSprite::DrawSimpleInstance(const SpriteInstanceFields& in) {
  if (!GR_SpriteCullingOff() && kind != kSpriteKind_Skeleton &&
      Culled(in.x, in.y, static_cast<float>(cullRadius)))
    return;
  if (frameCount <= 0) return;
  if (kind == kSpriteKind_Skeleton) {
    // This path bypasses DrawSimple and so opens the profiler scope itself; the path below gets it
    // from DrawSimple.
    const ProfilerScope profiled(kPhase_SpriteDrawSimple);
    CSkeletonSprite_Draw(index, static_cast<float>(in.imageIndex), in.x, in.y, 1, 1, 0, 0xFFFFFF, 1);
    return;
  }
  DrawSimple(Real_TruncateOrZero<int32_t>(in.imageIndex), in.x, in.y);
}

// The origin is not applied and no culling is done: (x, y) goes to the helper as given. Vector and
// skeleton sprites draw nothing and report nothing.
void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xscale,
                       float yscale, uint32_t colour, float alpha) {
  if (frameCount <= 0 || kind != kSpriteKind_Bitmap) return;
  frame = WrapFrame(frame);
  bool ok = false;
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItemPart(FrameItem(frame), left, top, w, h, x, y, xscale, yscale, 0.0f, colour, alpha);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTexturePart(textures[static_cast<size_t>(frame)], left, top, w, h, x, y, xscale, yscale, 0.0f, colour,
                            alpha);
  }
  if (!ok) Report(*this);
}

// Works from page items only; a sprite that has just its own textures returns without a report.
void CSprite::DrawPos(int32_t frame, const float points[8], uint32_t colour, float alpha) {
  if (frameCount < 1 || pageItems.empty()) return;
  if (!GR_DrawTexturePageItemPos(FrameItem(WrapFrame(frame)), points, colour, alpha)) Report(*this);
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
  // The sprite's own size is divided by below, so it must be positive; an empty target area draws
  // nothing.
  if (frameCount < 1 || w <= 0.0f || h <= 0.0f || width <= 0 || height <= 0 || kind == kSpriteKind_Skeleton) return;
  frame = WrapFrame(frame);
  // The target size is turned into a scale, so a 64-pixel-wide sprite stretched to 96 gets 1.5.
  // The origin is passed as zero, which puts the frame's top left corner at (x, y).
  const float xscale = w / static_cast<float>(width), yscale = h / static_cast<float>(height);
  if (kind == kSpriteKind_Vector) {
    DrawVectorFrame(frame, 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha);
    return;
  }
  if (kind != kSpriteKind_Bitmap) return;
  bool ok = false;
  if (!pageItems.empty()) {
    ok = GR_DrawTexturePageItem(FrameItem(frame), 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha);
  } else if (static_cast<size_t>(frame) < textures.size()) {
    ok = GR_DrawTexture(textures[static_cast<size_t>(frame)], 0.0f, 0.0f, x, y, xscale, yscale, 0.0f, colour, alpha);
  }
  if (!ok) Report(*this);
}
