// Drawing the world's particles as quads of one sprite frame, written straight into the vertex
// batch as triangle lists (two triangles a particle).
#include <algorithm>
#include <cmath>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Physics/PhysicsParticleInternal.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

struct FrameSource {
  const CSprite* sprite = nullptr;
  TexturePageItem* item = nullptr;
  TexturePageEntry* page = nullptr;
};

// The frame (wrapped into the sprite's frames) and its texture; false when there is nothing to
// draw with.
bool Source(int32_t sprite, int32_t frame, FrameSource* out) {
  const CSprite* s = Sprite_Data(sprite);
  if (s == nullptr || s->frameCount <= 0) return false;
  TexturePageItem* item = s->FrameItem(frame);
  if (item == nullptr) return false;
  TexturePageEntry* page = Texture_GetPage(item->texturePage);
  if (page == nullptr || page->texture == nullptr) return false;
  *out = FrameSource{s, item, page};
  return true;
}

// A frame item of no width or height is drawn (and kept) as one pixel across.
void NoEmptyCrop(TexturePageItem* item) {
  if (item->targetWidth == 0) item->targetWidth = 1;
  if (item->targetHeight == 0) item->targetHeight = 1;
}

std::vector<int32_t> Drawn(const PhysicsParticleSystem* s, uint32_t typeMask, int32_t category) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < s->particles.size(); ++i) {
    const PhysicsParticle& p = s->particles[i];
    if (p.flags != 0 && (p.flags & typeMask) == 0) continue;
    if (category != 0 && p.userData != category) continue;
    out.push_back(static_cast<int32_t>(i));
  }
  return out;
}

// Writes one quad: corners top-left, top-right, bottom-right, bottom-left as two triangles.
VertexTexColourPos* Quad(VertexTexColourPos* v, const float x[4], const float y[4], const FrameSource& f,
                         uint32_t colour, float z) {
  const TexturePageItem& it = *f.item;
  const float u0 = it.sourceX * f.page->texelWidth, v0 = it.sourceY * f.page->texelHeight;
  const float u1 = (it.sourceX + it.sourceWidth) * f.page->texelWidth;
  const float v1 = (it.sourceY + it.sourceHeight) * f.page->texelHeight;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) {
    const int c = order[k];
    v[k] = VertexTexColourPos{us[c], vs[c], colour, x[c], y[c], z};
  }
  return v + 6;
}

// Writes the quads of the drawn particles into the batch, in requests of at most the renderer's
// batch limit: one request for more would not be given room for all of them. `corners` gives a
// particle's corners and vertex colour.
template <typename Corners>
bool EmitQuads(const std::vector<int32_t>& drawn, const FrameSource& f, Corners corners) {
  const float z = GR_GetDrawDepth();
  const size_t perChunk = static_cast<size_t>(std::max(1, GR_Batch_MaxVertices() / 6));
  for (size_t at = 0; at < drawn.size(); at += perChunk) {
    const size_t count = std::min(perChunk, drawn.size() - at);
    auto* v = static_cast<VertexTexColourPos*>(
        AllocBatchVertices(kPrimTriangleList, f.page->texture, 24, static_cast<int32_t>(count * 6)));
    if (v == nullptr) return false;
    for (size_t k = 0; k < count; ++k) {
      float xs[4], ys[4];
      uint32_t colour = 0;
      corners(drawn[at + k], xs, ys, &colour);
      v = Quad(v, xs, ys, f, colour, z);
    }
  }
  return true;
}

// The frame and the particles a draw takes; false when there is nothing to draw.
bool Prepare(const PhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame,
             FrameSource* f, std::vector<int32_t>* drawn) {
  if (!Source(sprite, frame, f)) return false;
  *drawn = Drawn(w->particles, typeMask, category);
  if (drawn->empty()) return false;
  NoEmptyCrop(f->item);
  return true;
}

}  // namespace

bool PhysicsWorld_DrawParticles(PhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t sprite, int32_t frame) {
  FrameSource f;
  std::vector<int32_t> drawn;
  if (!Prepare(w, typeMask, category, sprite, frame, &f, &drawn)) return false;
  const PhysicsParticleSystem* s = w->particles;
  const TexturePageItem& it = *f.item;
  const float dx = static_cast<float>(it.targetX - f.sprite->xOrigin);
  const float dy = static_cast<float>(it.targetY - f.sprite->yOrigin);
  return EmitQuads(drawn, f, [&](int32_t i, float* xs, float* ys, uint32_t* colour) {
    const PhysicsParticle& p = s->particles[static_cast<size_t>(i)];
    const float left = p.p.x / w->scale + dx, top = p.p.y / w->scale + dy;
    const float right = left + it.targetWidth, bottom = top + it.targetHeight;
    xs[0] = xs[3] = left;
    xs[1] = xs[2] = right;
    ys[0] = ys[1] = top;
    ys[2] = ys[3] = bottom;
    *colour = static_cast<uint32_t>(p.rgba[3]) << 24 | static_cast<uint32_t>(p.rgba[2]) << 16 |
              static_cast<uint32_t>(p.rgba[1]) << 8 | p.rgba[0];
  });
}

bool PhysicsWorld_DrawParticlesExt(PhysicsWorld* w, uint32_t typeMask, int32_t category, int32_t sprite,
                                   int32_t frame, float xscale, float yscale, float angle, int32_t colour,
                                   float alpha) {
  FrameSource f;
  std::vector<int32_t> drawn;
  if (!Prepare(w, typeMask, category, sprite, frame, &f, &drawn)) return false;
  const PhysicsParticleSystem* s = w->particles;
  const TexturePageItem& it = *f.item;
  const float left = -static_cast<float>(f.sprite->xOrigin - it.targetX) * xscale;
  const float top = -static_cast<float>(f.sprite->yOrigin - it.targetY) * yscale;
  const float right = left + it.targetWidth * xscale, bottom = top + it.targetHeight * yscale;
  float ox[4] = {left, right, right, left}, oy[4] = {top, top, bottom, bottom};
  if (std::fabs(angle) >= 0.001f) {
    // Counter-clockwise on the screen (y down).
    const float a = angle * 3.1415927f / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    for (int k = 0; k < 4; ++k) {
      const float x = ox[k], y = oy[k];
      ox[k] = x * cs + y * sn;
      oy[k] = -x * sn + y * cs;
    }
  }
  const float scaled = alpha * 255.0f;  // clamped before the conversion (NaN counts as 0)
  const uint32_t a = scaled >= 255.0f ? 255u : scaled > 0.0f ? static_cast<uint32_t>(scaled) : 0u;
  const uint32_t vertexColour = a << 24 | (static_cast<uint32_t>(colour) & 0xFFFFFFu);
  // All in one request while the batch can take them.
  return EmitQuads(drawn, f, [&](int32_t i, float* xs, float* ys, uint32_t* c) {
    const PhysicsParticle& p = s->particles[static_cast<size_t>(i)];
    const float px = p.p.x / w->scale, py = p.p.y / w->scale;
    for (int k = 0; k < 4; ++k) {
      xs[k] = px + ox[k];
      ys[k] = py + oy[k];
    }
    *c = vertexColour;
  });
}
