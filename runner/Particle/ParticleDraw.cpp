// Drawing particle systems: each particle as a built-in shape texture (batched, six vertices), a
// data-file image of the shape's name, or a sprite; and the depth queries of games without layers.
#include <cmath>
#include <cstdint>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/EmbeddedImages.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Particle/Particle.h"
#include "runner/Particle/ParticleInternal.h"
#include "runner/Particle/ParticleRecords.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

// The position in this table is the shape number kept in ParticleType::shape, so 10 is
// pt_shape_explosion and 13 is pt_shape_snow. Reordering it would change what existing types look
// like, and would part the names from the embedded images that Particle_CreateTextures takes by
// the same index.
constexpr const char* kShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel", "pt_shape_disk", "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",    "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

// Owned here: made by Particle_CreateTextures and released by Particle_FreeAll.
GPUTexture* g_ShapeTextures[kParticleShapeCount] = {};
// Borrowed pointers, cleared but not freed here. A non-null entry takes precedence over the
// texture of the same shape.
TexturePageItem* g_ShapeImages[kParticleShapeCount] = {};

// Doubles as the "nothing found" answer of the depth queries.
constexpr float kNoDepth = -1e9f;
constexpr float kSameDepth = 0.01f;

// Puts alpha in the top byte above the 24 colour bits. Clamping comes first because an alpha of
// 1.2 gives about 306, which would overflow the byte.
uint32_t VertexColour(int32_t colour, float alpha) {
  int32_t a = Particle_Truncate(alpha * 255.0f);
  if (a < 0) a = 0;
  if (a > 255) a = 255;
  return (static_cast<uint32_t>(colour) & 0xFFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

// Expects the angle in radians. The quad is 64 units wide and high before scaling, centred on the
// position.
void DrawShapeQuad(GPUTexture* texture, float x, float y, float w, float h, float angle, uint32_t colour) {
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, texture, 24, 6));
  if (v == nullptr) return;
  // Only the centre is cut to whole units, 10.9 becoming 10; scaled and rotated corners may still
  // be fractional.
  const float cx = std::trunc(x), cy = std::trunc(y);
  // With w = 0.5 the edges lie at -16 and -16 + 32 = 16.
  const float left = -32.0f * w, right = -32.0f * w + 64.0f * w;
  const float top = -32.0f * h, bottom = -32.0f * h + 64.0f * h;
  float px[4], py[4];  // top-left, top-right, bottom-right, bottom-left
  const float ox[4] = {left, right, right, left};
  const float oy[4] = {top, top, bottom, bottom};
  if (std::fabs(angle) < 0.0001f) {
    for (int k = 0; k < 4; ++k) px[k] = cx + ox[k], py[k] = cy + oy[k];
  } else {
    const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const auto c = static_cast<float>(std::cos(static_cast<double>(angle)));
    for (int k = 0; k < 4; ++k) {
      // A quarter turn takes the offset (32, 0) to (0, -32), so positive angles turn from +x
      // towards -y.
      px[k] = cx + ox[k] * c + oy[k] * s;
      py[k] = cy - ox[k] * s + oy[k] * c;
    }
  }
  const float z = GR_GetDrawDepth();
  const float us[4] = {0, 1, 1, 0};
  const float vs[4] = {0, 0, 1, 1};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  const int order[6] = {0, 1, 2, 2, 3, 0};
  for (int k = 0; k < 6; ++k) {
    const int c = order[k];
    v[k] = VertexTexColourPos{us[c], vs[c], colour, px[c], py[c], z};
  }
}

// Accepts null, so the loops below can pass every slot's lookup result straight in.
bool AutoDrawn(const ParticleSystem* s) { return s != nullptr && s->automaticDraw; }

}  // namespace

// Draws whether or not automaticDraw is set; ParticleSystem_DrawIfAutomatic is the variant that
// tests it. A valid sprite wins over the shape, and a bound shape image wins over the built-in
// texture.
void ParticleSystem_Draw(int32_t system) {
  const ParticleSystem* s = ParticleSystem_Get(system);
  if (s == nullptr) return;
  bool additive = false;
  const int32_t n = s->particleCount;
  for (int32_t k = 0; k < n; ++k) {
    // New particles are appended at the end, so with three of them oldToNew visits 0, 1, 2 and
    // otherwise 2, 1, 0.
    const Particle* p = s->particles[s->oldToNew ? k : n - 1 - k];
    // Leaves the loop rather than the function, so the blend mode is still reset below.
    if (p->life < 1) break;
    const ParticleType* t = Particle_Type(p);
    if (t == nullptr) continue;
    CSprite* sprite = Sprite_Exists(t->sprite) ? Sprite_Data(t->sprite) : nullptr;
    int32_t frames = 0;
    if (sprite != nullptr) {
      frames = Sprite_GetFrameCount(t->sprite);
      if (frames <= 0) break;
    } else if (t->shape < 0 || t->shape >= kParticleShapeCount) {
      // Also keeps an out-of-range shape from indexing the two shape arrays.
      break;
    }
    float angle = p->orientation;
    if (t->orientationRelative) angle += p->direction;
    // The seed is doubled here but not for the size, so the two wiggles of one particle run at
    // different phases.
    angle += t->orientationWiggle * Particle_Wiggle(p->age + 2 * p->wiggleSeed, 16);
    const float size = p->size + t->sizeWiggle * Particle_Wiggle(p->age + p->wiggleSeed, 16);
    const float x = p->x + s->x, y = p->y + s->y;
    // The blend mode is switched only when it differs from the previous particle's, so a run of
    // additive particles costs one call.
    if (t->additive && !additive) {
      GR_SetBlendMode(1);
      additive = true;
    } else if (!t->additive && additive) {
      GR_SetBlendMode(0);
      additive = false;
    }
    const float xs = t->xscale * size, ys = t->yscale * size;
    if (sprite != nullptr) {
      int32_t frame = p->frameOffset;
      if (t->animate) {
        // Stretching spreads the frames over the life: age 5 of 20 with 8 frames gives 5 * 8 / 20
        // = 2. Multiplying first keeps the fraction, and 64 bits keep the product from
        // overflowing.
        if (t->stretch)
          frame += p->life > 0 ? static_cast<int32_t>(static_cast<int64_t>(p->age) * frames / p->life) : 0;
        else
          frame += p->age;
      }
      sprite->Draw(frame, x, y, xs, ys, angle, static_cast<uint32_t>(p->colour) & 0xFFFFFFu, p->alpha);
    } else if (TexturePageItem* item = g_ShapeImages[t->shape]) {
      // Shapes take radians, hence the conversion; the sprite branch passes degrees.
      GR_DrawTexturePageItem(item, 32.0f, 32.0f, x, y, xs, ys, angle * 0.017453292f,
                             static_cast<uint32_t>(p->colour) & 0xFFFFFFu, p->alpha);
    } else {
      DrawShapeQuad(g_ShapeTextures[t->shape], x, y, xs, ys, angle * 0.017453292f, VertexColour(p->colour, p->alpha));
    }
  }
  GR_SetBlendMode(0);
}

void ParticleSystem_DrawIfAutomatic(int32_t system) {
  if (AutoDrawn(ParticleSystem_Get(system))) ParticleSystem_Draw(system);
}

float ParticleSystem_GetMaxDepth() {
  float best = kNoDepth;
  for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (AutoDrawn(s) && s->depth > best) best = s->depth;
  }
  return best;
}

// Starting from ParticleSystem_GetMaxDepth, repeated calls walk down the distinct depths: 100, 50,
// 50, -10 yields 100, 50, -10, then kNoDepth. The strict comparison makes each step go lower, so
// the walk ends.
float ParticleSystem_GetNextDepthBelow(float depth) {
  float best = kNoDepth;
  for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (AutoDrawn(s) && s->depth < depth && s->depth > best) best = s->depth;
  }
  return best;
}

// Systems within the tolerance of drawnDepth are left out, so two nearly equal depths don't draw
// one system twice: at depth 49.995 after 50, a system at 50 is skipped.
void ParticleSystem_DrawAtDepth(float depth, float drawnDepth) {
  for (int32_t i = 0; i < ParticleSystem_SlotCount(); ++i) {
    const ParticleSystem* s = ParticleSystem_Get(i);
    if (AutoDrawn(s) && std::fabs(s->depth - depth) < kSameDepth && !(std::fabs(s->depth - drawnDepth) < kSameDepth))
      ParticleSystem_Draw(i);
  }
}

// ---- shape images -----------------------------------------------------------------------------

void Particle_CreateTextures() {
  // Existing textures are kept, so a repeated call leaks nothing. Embedded image numbers start at
  // 1, hence k + 1.
  for (int32_t k = 0; k < kParticleShapeCount; ++k)
    if (g_ShapeTextures[k] == nullptr) g_ShapeTextures[k] = GR_EmbeddedImage_CreateTexture(k + 1);
}

void Particle_BindShapeImages() {
  for (int32_t k = 0; k < kParticleShapeCount; ++k) {
    const EmbeddedImage* image = EmbeddedImage_Find(kShapeNames[k], true);
    // A name without an image clears the entry, which sends that shape back to its texture.
    g_ShapeImages[k] = image != nullptr ? image->item : nullptr;
  }
}

void Particle_InitModule() {
  ParticleType_DestroyAll();
  ParticleSystem_DestroyAll();
}

void Particle_FreeAll() {
  ParticleSystem_DestroyAll();
  ParticleType_DestroyAll();
  for (int32_t k = 0; k < kParticleShapeCount; ++k) {
    if (g_ShapeTextures[k] != nullptr) GR_Texture_Free(g_ShapeTextures[k]);
    // Clearing the pointer lets Particle_CreateTextures build the texture again later.
    g_ShapeTextures[k] = nullptr;
    g_ShapeImages[k] = nullptr;
  }
}
