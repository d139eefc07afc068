// The draw_shape display list: scripts place vector shapes one by one, and shapes with a clip
// depth stay queued as stencil masks over the shapes placed after them until a deeper shape (or
// the end of the list, id -2) removes them.
#include <algorithm>
#include <vector>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorRender.h"
#include "runner/Sprite/VectorSprite.h"

namespace {

// A queued mask keeps what it needs to be drawn again when it is removed.
struct QueuedMask {
  const CSprite* sprite = nullptr;
  size_t shape = 0;  // index into the sprite's shape list
  int32_t depth = 0;
  int32_t clipDepth = 0;
  VectorAffine transform;
  uint8_t fill[4] = {};
  uint8_t fringe[4] = {};
  uint8_t second[4] = {};
  float fringeWidth = 0;
};

std::vector<QueuedMask> g_Masks;

constexpr int kSavedStates[6] = {kRS_StencilRef,  kRS_StencilEnable,     kRS_StencilFunc,
                                 kRS_StencilPass, kRS_ColourWriteEnable, kRS_ZWriteEnable};
int64_t g_Saved[6] = {-1, -1, -1, -1, -1, -1};

// An identity colour transform: shapes of the list have no display record.
const VectorRecord kPlain{};

void Split(uint32_t packed, uint8_t out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(packed >> (8 * k));
}

void DrawQueued(const QueuedMask& m, bool fringes) {
  const VectorData* vd = m.sprite->vector;
  if (vd == nullptr || m.shape >= vd->shapes.size()) return;
  VectorDrawContext dc;
  dc.sprite = m.sprite;
  dc.record = &kPlain;
  dc.transform = m.transform;
  std::copy(m.fill, m.fill + 4, dc.fill);
  std::copy(m.fringe, m.fringe + 4, dc.fringe);
  dc.fringes = fringes;
  dc.fringeWidth = m.fringeWidth;
  Vector_DrawShape(dc, vd->shapes[m.shape]);
}

// The stencil then passes where exactly the queued masks cover; writes as before the masks.
void Settle(uint32_t colourWrite, uint32_t zWrite) {
  RenderState_Set(kRS_StencilRef, static_cast<uint32_t>(g_Masks.size()));
  RenderState_Set(kRS_StencilFunc, kVectorCmpEqual);
  RenderState_Set(kRS_StencilPass, kVectorOpKeep);
  RenderState_Set(kRS_ColourWriteEnable, colourWrite);
  RenderState_Set(kRS_ZWriteEnable, zWrite);
}

// Takes the masks that `drop` selects out of the stencil (newest first) and off the queue.
template <typename Pred>
void RemoveMasks(Pred drop, uint32_t colourWrite, uint32_t zWrite) {
  bool removed = false;
  for (size_t i = g_Masks.size(); i-- > 0;) {
    if (!drop(g_Masks[i])) continue;
    RenderState_Set(kRS_StencilFunc, kVectorCmpAlways);
    RenderState_Set(kRS_StencilPass, kVectorOpDecr);
    RenderState_Set(kRS_ColourWriteEnable, 0);
    RenderState_Set(kRS_ZWriteEnable, 0);
    DrawQueued(g_Masks[i], false);
    g_Masks.erase(g_Masks.begin() + static_cast<std::ptrdiff_t>(i));
    removed = true;
  }
  if (removed) Settle(colourWrite, zWrite);
}

}  // namespace

void CSprite::DrawShape(int32_t id, int32_t depth, int32_t clipDepth, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, uint32_t colour2, float alpha) {
  if (vector == nullptr || vector->shapes.empty() || vector->frames.empty()) return;
  if (id == -1) {
    for (int i = 0; i < 6; ++i) g_Saved[i] = RenderState_Get(kSavedStates[i]);
    return;
  }
  const uint32_t savedU = SamplerState_Get(0, kSS_AddressU), savedV = SamplerState_Get(0, kSS_AddressV);
  const uint32_t colourWrite = RenderState_Get(kRS_ColourWriteEnable), zWrite = RenderState_Get(kRS_ZWriteEnable);
  if (id == -2) {
    RemoveMasks([](const QueuedMask&) { return true; }, colourWrite, zWrite);
    for (int i = 0; i < 6; ++i) {
      if (g_Saved[i] >= 0) RenderState_Set(kSavedStates[i], static_cast<uint32_t>(g_Saved[i]));
      g_Saved[i] = -1;
    }
  } else {
    RemoveMasks([depth](const QueuedMask& m) { return m.clipDepth < depth; }, colourWrite, zWrite);
    const VectorShape* shape = FindVectorShape(id);
    if (shape != nullptr) {
      QueuedMask m;
      m.sprite = this;
      m.shape = static_cast<size_t>(shape - vector->shapes.data());
      m.depth = depth;
      m.clipDepth = clipDepth;
      m.transform = Vector_Place(kVectorScale * xscale, kVectorScale * yscale, angle, x, y);
      Split(GR_ColourWithAlpha(colour, alpha), m.fill);
      Split(colour & 0xFFFFFFu, m.fringe);
      Split(GR_ColourWithAlpha(colour2, alpha), m.second);
      if (clipDepth >= 1) {
        RenderState_Set(kRS_StencilEnable, 1);
        RenderState_Set(kRS_StencilFunc, kVectorCmpAlways);
        RenderState_Set(kRS_StencilPass, kVectorOpIncr);
        RenderState_Set(kRS_ColourWriteEnable, 0);
        RenderState_Set(kRS_ZWriteEnable, 0);
        DrawQueued(m, false);
        g_Masks.push_back(m);
        Settle(colourWrite, zWrite);
      } else {
        const bool fringes = GR_GetSwfAntiAlias();
        if (fringes) m.fringeWidth = Vector_FringeWidth(m.transform);
        DrawQueued(m, fringes);
      }
    }
  }
  SamplerState_Set(0, kSS_AddressU, savedU);
  SamplerState_Set(0, kSS_AddressV, savedV);
}

// Text in vector fonts is not drawn by the display list.
void CSprite::DrawShapeString() {}

void Vector_ForgetShapeMasks(const CSprite* sprite) {
  g_Masks.erase(std::remove_if(g_Masks.begin(), g_Masks.end(),
                               [sprite](const QueuedMask& m) { return m.sprite == sprite; }),
                g_Masks.end());
}

size_t Vector_QueuedShapeMasks() { return g_Masks.size(); }
