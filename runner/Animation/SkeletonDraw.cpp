// Drawing posed skeletons into the vertex batch: slot colours and blend modes, clipping, the
// tint-black uniform of user shaders, bounding polygons, and the draw entry points.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/Animation/Skeleton.h"
#include "runner/Animation/SkeletonRuntime.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

// Not owned. CSkeletonSprite_Draw looks here for an instance with its own skeleton; with null it
// draws through a temporary skeleton instead.
CInstance* g_Current = nullptr;

// What SetTint last sent: the shader, the index of its tint uniform and the four values. Comparing
// against it lets a run of slots with equal tint stay in one batch, since a uniform change costs a
// flush.
struct TintCache {
  const ShaderRecord* shader = nullptr;
  int32_t uniform = -1;
  float values[4] = {};
};
TintCache g_Tint;

// World vertices of every draw share one scratch array.
std::vector<float> g_World, g_ClipVertices, g_ClipUvs;
// Indices into the two clip arrays above. DrawSkeleton points straight into these arrays, so a
// slot's triangles must be emitted before the next slot overwrites them.
std::vector<uint16_t> g_ClipTriangles;

// Two triangles over a region's four corners, sharing the edge from corner 0 to corner 2.
const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};

// Writes both factors for every mode: one without a case of its own gets the default pair, the
// same pair DrawSkeleton starts from.
void BlendFactors(SkBlendMode mode, uint32_t* src, uint32_t* dest) {
  switch (mode) {
    case kSkBlendAdditive:
      *src = 5, *dest = 2;
      break;
    case kSkBlendMultiply:
      *src = 9, *dest = 6;
      break;
    case kSkBlendScreen:
      *src = 2, *dest = 4;
      break;
    default:
      *src = 5, *dest = 6;
      break;
  }
}

// Turns a 0 to 1 colour value into a byte, truncating: 0.5 gives 127.5 and so 127. The negated
// comparison sends NaN to 0 as well as negatives, so the cast sees just values from 0 to under
// 255.
uint32_t Channel(float v) {
  const float scaled = v * 255.0f;
  if (!(scaled > 0)) return 0;
  return scaled >= 255.0f ? 255u : static_cast<uint32_t>(scaled);
}

// Expands indexed triangles into a plain vertex list, one vertex per index, and splits it when it
// exceeds what one batch allocation takes. Colour and depth are the same for the whole call.
void Emit(GPUTexture* texture, const float* vertices, const float* uvs, const uint16_t* triangles, int32_t indexCount,
          uint32_t colour, float depth) {
  // Rounded down to whole triangles so that no chunk cuts one in half: a limit of 1000 gives 999.
  // At least one triangle is asked for, which also keeps the loop advancing.
  const int32_t most = std::max(3, GR_Batch_MaxVertices() / 3 * 3);
  for (int32_t at = 0; at < indexCount; at += most) {
    const int32_t n = std::min(most, indexCount - at);
    auto* out = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, texture, 24, n));
    // Chunks already written stay in the batch; the rest of this attachment is dropped.
    if (out == nullptr) return;
    for (int32_t k = 0; k < n; ++k) {
      const uint16_t i = triangles[at + k];
      out[k] = VertexTexColourPos{uvs[2 * i], uvs[2 * i + 1], colour, vertices[2 * i], vertices[2 * i + 1], depth};
    }
  }
}

// Sends the slot's dark colour, scaled by the draw colour, to the current user shader if it has
// the tint uniform. Must run before the slot's vertices are batched, because it may flush.
void SetTint(const SkSlot& slot, float r, float g, float b, float a) {
  ShaderRecord* shader = Shader_Current();
  if (shader == nullptr) return;
  bool changed = false;
  // A new shader has not received the cached values, so `changed` forces an upload even when the
  // numbers match. The name lookup is done just on this change.
  if (shader != g_Tint.shader) {
    g_Tint.shader = shader;
    g_Tint.uniform = Shader_GetUniformIndex(shader, "lw_SpineTintBlackColour");
    changed = true;
  }
  // The negative index stays cached, so a shader without the uniform costs one lookup and no
  // flushes.
  if (g_Tint.uniform < 0) return;
  // A slot without a dark colour sends black, so a tint left by an earlier slot does not carry
  // over. The fourth number is the draw's alpha, not the slot's.
  const float v[4] = {slot.hasDark ? slot.dark.r * r : 0, slot.hasDark ? slot.dark.g * g : 0,
                      slot.hasDark ? slot.dark.b * b : 0, a};
  if (!changed && std::memcmp(v, g_Tint.values, sizeof v) == 0) return;
  // Vertices already queued belong to the old tint; without the flush they would be drawn with the
  // new one.
  FlushVertexBatch();
  std::memcpy(g_Tint.values, v, sizeof v);
  Shader_SetUniformFloats(g_Tint.uniform, 4, v);
}

// With a user shader set, the line goes into the batch as textured vertices on the white texture,
// in the same vertex layout as the skeleton's triangles. Otherwise the ordinary line drawing does
// it.
void DrawLine(float x1, float y1, float x2, float y2) {
  if (Shader_Current() == nullptr) {
    GR_Draw_Line(x1, y1, x2, y2);
    return;
  }
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimLineList, GR_WhiteTexture(), 24, 2));
  if (v == nullptr) return;
  const uint32_t c = GR_GetDrawColour();
  const float z = GR_GetDrawDepth();
  v[0] = VertexTexColourPos{0, 0, c, x1, y1, z};
  v[1] = VertexTexColourPos{1, 1, c, x2, y2, z};
}

// The instance's own skeleton, or a temporary one for the draw.
struct Temporary {
  CSkeletonInstance* si = nullptr;
  // True just for a skeleton created here; one passed in belongs to the caller and outlives the
  // draw.
  bool owned = false;
  Temporary(int32_t sprite, CSkeletonInstance* given) {
    if (given != nullptr) {
      si = given;
      return;
    }
    // May leave `si` null or without a skeleton, which the draw functions check before posing.
    si = CSkeletonInstance_Create(sprite);
    owned = true;
  }
  ~Temporary() {
    if (owned) delete si;
  }
};

// Names already in use are not set again, so a caller's instance that is drawn repeatedly keeps
// its current animation and skin untouched. Null is passed on at every call.
void ChooseAnimationAndSkin(CSkeletonInstance* si, const char* animation, const char* skin) {
  if (animation == nullptr) {
    CSkeletonInstance_SetAnimation(si, nullptr);
  } else if (CSkeletonInstance_GetAnimationName(si, 0) != animation) {
    CSkeletonInstance_SetAnimation(si, animation);
  }
  if (skin == nullptr) {
    CSkeletonInstance_SetSkin(si, nullptr);
  } else if (CSkeletonInstance_GetSkinName(si) != skin) {
    CSkeletonInstance_SetSkin(si, skin);
  }
}

}  // namespace

// Returns the previous instance so the caller can put it back afterwards, which lets draws nest.
CInstance* Skeleton_SwapCurrentInstance(CInstance* instance) {
  CInstance* previous = g_Current;
  g_Current = instance;
  return previous;
}
CInstance* Skeleton_CurrentInstance() { return g_Current; }

// Walks the slots in draw order and batches what each shows, taking the bones as already posed.
// Blend states are changed per slot and put back at the end; the clipper lives in the sprite and
// carries a clip from one slot to later ones.
void CSkeletonSprite_DrawSkeleton(CSkeletonSprite* s, SkSkeleton* sk, uint32_t colour, float alpha) {
  if (s == nullptr || sk == nullptr) return;
  Sk_YDown = true;
  // Read once, so that the saving here and the restoring at the end agree.
  const bool blends = GR_GetSkeletonBlendModes();
  uint32_t saved[4] = {};
  const int kStates[4] = {kRS_SrcBlend, kRS_DestBlend, kRS_SrcBlendAlpha, kRS_DestBlendAlpha};
  if (blends)
    for (int i = 0; i < 4; ++i) saved[i] = RenderState_Get(kStates[i]);
  // Red is the low byte: 0x0080FF gives red 1, green 128/255 (about 0.502) and blue 0.
  const float dr = static_cast<float>(colour & 255) / 255.0f;
  const float dg = static_cast<float>((colour >> 8) & 255) / 255.0f;
  const float db = static_cast<float>((colour >> 16) & 255) / 255.0f;
  const float depth = GR_GetDrawDepth();
  for (int32_t index : sk->drawOrder) {
    const SkSlot& slot = sk->slots[static_cast<size_t>(index)];
    const SkAttachment* a = slot.attachment;
    if (a != nullptr) {
      if (blends) {
        uint32_t src = 5, dest = 6;
        BlendFactors(slot.data->blend, &src, &dest);
        RenderState_Set(kRS_SrcBlend, src);
        RenderState_Set(kRS_DestBlend, dest);
        RenderState_Set(kRS_SrcBlendAlpha, src);
        RenderState_Set(kRS_DestBlendAlpha, dest);
      }
      SetTint(slot, dr, dg, db, alpha);
      const float* vertices = nullptr;
      const float* uvs = nullptr;
      const uint16_t* triangles = nullptr;
      int32_t indexCount = 0;
      float quad[8];
      if (a->type == kSkRegion) {
        SkRegion_WorldVertices(*a, sk->bones[static_cast<size_t>(slot.bone)], quad);
        vertices = quad;
        uvs = a->uvs;
        triangles = kQuad;
        indexCount = 6;
      } else if (a->type == kSkMesh) {
        SkVertices_World(*a, *sk, slot, &g_World);
        vertices = g_World.data();
        uvs = a->meshUVs.data();
        triangles = a->triangles.data();
        indexCount = static_cast<int32_t>(a->triangles.size());
      } else if (a->type == kSkClipping) {
        // Created at the first clipping attachment the sprite meets, then kept for later draws.
        // The attachment leaves indexCount at 0, so it draws nothing itself.
        if (s->clipper == nullptr) s->clipper = std::make_unique<SkClipper>();
        s->clipper->Start(*sk, slot, *a);
      }
      const int32_t texture = a->region != nullptr && a->region->page != nullptr ? a->region->page->texture : -1;
      // Clipping works on world vertices and may produce a different number of them, so vertices,
      // coordinates and indices are all switched to the clipped arrays. A shape wholly outside
      // leaves indexCount 0 and is not emitted.
      if (indexCount > 0 && s->clipper != nullptr && s->clipper->IsClipping()) {
        s->clipper->ClipTriangles(vertices, triangles, indexCount / 3, uvs, &g_ClipVertices, &g_ClipUvs,
                                  &g_ClipTriangles);
        vertices = g_ClipVertices.data();
        uvs = g_ClipUvs.data();
        triangles = g_ClipTriangles.data();
        indexCount = static_cast<int32_t>(g_ClipTriangles.size());
      }
      if (indexCount > 0 && texture >= 0 && Texture_Exists(texture)) {
        // Skeleton, slot, attachment and draw colours multiply per channel, and Channel clamps the
        // product. With a slot alpha of 0.5, a draw alpha of 0.5 and the others at 1, the alpha
        // byte is 63.
        const uint32_t c = Channel(sk->colour.r * slot.colour.r * a->colour.r * dr) |
                           Channel(sk->colour.g * slot.colour.g * a->colour.g * dg) << 8 |
                           Channel(sk->colour.b * slot.colour.b * a->colour.b * db) << 16 |
                           Channel(sk->colour.a * slot.colour.a * a->colour.a * alpha) << 24;
        Emit(Texture_GetTexture(texture), vertices, uvs, triangles, indexCount, c, depth);
      }
    }
    // Called for empty slots too, so a clip still ends when its end slot shows nothing.
    if (s->clipper != nullptr) s->clipper->EndForSlot(index);
  }
  // Closes a clip whose end slot did not come up in the draw order; otherwise it would reach into
  // the sprite's next draw.
  if (s->clipper != nullptr) s->clipper->End();
  if (blends)
    for (int i = 0; i < 4; ++i) RenderState_Set(kStates[i], saved[i]);
}

// Draws the outer box, then the outline of each polygon, whose points are stored as x, y pairs.
void CSkeletonSprite_DrawBounds(const SkBounds* b) {
  if (b == nullptr) return;
  DrawLine(b->minX, b->minY, b->maxX, b->minY);
  DrawLine(b->maxX, b->minY, b->maxX, b->maxY);
  DrawLine(b->maxX, b->maxY, b->minX, b->maxY);
  DrawLine(b->minX, b->maxY, b->minX, b->minY);
  for (const std::vector<float>& p : b->polygons) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      // Wraps round to close the outline: with four points, point 3 joins point 0. An empty
      // polygon never gets here, so the remainder is not taken by zero.
      const size_t j = (i + 1) % n;
      DrawLine(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]);
    }
  }
}

// Poses and draws the current instance's own skeleton when it has one, with its bounds if asked
// for. Otherwise a temporary skeleton is drawn with null animation and skin, and no bounds.
void CSkeletonSprite_Draw(int32_t sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                          uint32_t colour, float alpha) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  if (s == nullptr || !s->Valid()) return;
  CInstance* instance = g_Current;
  CSkeletonInstance* own = instance != nullptr ? Skeleton_InstanceSkeleton(instance) : nullptr;
  if (own != nullptr && own->skeleton != nullptr) {
    // The update event may change the instance's sprite: the new one draws from the next draw on.
    if (!CSkeletonInstance_Pose(own, frame, x, y, xscale, yscale, angle, instance, sprite)) return;
    CSkeletonSprite_DrawSkeleton(s, own->skeleton.get(), colour, alpha);
    if (own->drawBounds) CSkeletonSprite_DrawBounds(own->bounds.get());
    return;
  }
  CSkeletonSprite_DrawAnimated(sprite, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

// A given instance is posed in place and keeps the animation and skin chosen here; with null, a
// skeleton is created and deleted within the call.
void CSkeletonSprite_DrawAnimated(int32_t sprite, const char* animation, const char* skin, float frame, float x,
                                  float y, float xscale, float yscale, float angle, uint32_t colour, float alpha,
                                  CSkeletonInstance* instance) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  if (s == nullptr || !s->Valid()) return;
  Temporary t(sprite, instance);
  if (t.si == nullptr || t.si->skeleton == nullptr) return;
  ChooseAnimationAndSkin(t.si, animation, skin);
  if (!CSkeletonInstance_Pose(t.si, frame, x, y, xscale, yscale, angle, nullptr, sprite)) return;
  CSkeletonSprite_DrawSkeleton(s, t.si->skeleton.get(), colour, alpha);
}

// Poses by seconds instead of by frame, on a skeleton made for this call, so animation and skin
// are set without comparing names.
void CSkeletonSprite_DrawTime(int32_t sprite, const char* animation, const char* skin, float seconds, float x, float y,
                              float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  if (s == nullptr || !s->Valid()) return;
  Temporary t(sprite, nullptr);
  if (t.si == nullptr || t.si->skeleton == nullptr) return;
  CSkeletonInstance_SetAnimation(t.si, animation);
  CSkeletonInstance_SetSkin(t.si, skin);
  CSkeletonInstance_PoseTime(t.si, seconds, x, y, xscale, yscale, angle);
  // An event of the pose may have deleted the sprite.
  if (t.si->skeleton == nullptr) return;
  CSkeletonSprite_DrawSkeleton(s, t.si->skeleton.get(), colour, alpha);
}

// Draws an instance with another animation or skin without disturbing its own: a clone takes the
// changes and the pose.
void CSkeletonSprite_DrawInstance(int32_t sprite, CSkeletonInstance* si, const char* animation, const char* skin,
                                  float frame, float x, float y, float xscale, float yscale, float angle,
                                  uint32_t colour, float alpha) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  if (s == nullptr || !s->Valid() || si == nullptr || si->skeleton == nullptr) return;
  // The clone's poses hand their events to the instance being drawn, which may drop `si`.
  CSkeletonInstance_Hold(si);
  std::unique_ptr<CSkeletonInstance> clone(CSkeletonInstance_Clone(si));
  bool posed = clone != nullptr && clone->skeleton != nullptr;
  if (posed) {
    CSkeletonInstance_SetAnimation(clone.get(), animation);
    CSkeletonInstance_SetSkin(clone.get(), skin);
    clone->dirty = true;
    posed = CSkeletonInstance_Pose(clone.get(), frame, x, y, xscale, yscale, angle, nullptr, sprite);
  }
  // Release stands first so that it runs even when posing failed, matching the Hold above. If it
  // reports false, `si` must not be touched again, and the slot loop below reads it.
  if (!CSkeletonInstance_Release(si) || !posed) return;
  // The clone shows what the instance's slots show, where that is a made attachment.
  for (size_t i = 0; i < si->skeleton->slots.size() && i < clone->skeleton->slots.size(); ++i) {
    const SkAttachment* shown = si->skeleton->slots[i].attachment;
    if (shown == nullptr) continue;
    // Matched by name, and the pointer comes from the clone's own list, so the clone does not
    // point into the instance's attachments.
    for (const auto& m : clone->made)
      if (m->name == shown->name) clone->skeleton->slots[i].attachment = m.get();
  }
  CSkeletonSprite_DrawSkeleton(s, clone->skeleton.get(), colour, alpha);
}

// The bounds belong to the posed skeleton, so it is posed in full though no attachment is drawn.
// The null skin is set explicitly, and DrawBounds does nothing for null bounds.
void CSkeletonSprite_DrawCollision(int32_t sprite, const char* animation, float frame, float x, float y, float xscale,
                                   float yscale, float angle) {
  CSkeletonSprite* s = Skeleton_SpriteData(sprite);
  if (s == nullptr || !s->Valid()) return;
  Temporary t(sprite, nullptr);
  if (t.si == nullptr || t.si->skeleton == nullptr) return;
  CSkeletonInstance_SetAnimation(t.si, animation);
  CSkeletonInstance_SetSkin(t.si, nullptr);
  CSkeletonInstance_Pose(t.si, frame, x, y, xscale, yscale, angle, nullptr, sprite);
  CSkeletonSprite_DrawBounds(t.si->bounds.get());
}
