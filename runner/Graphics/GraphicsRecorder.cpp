// Recording and playback of 3-D primitives for models.
#include "runner/Graphics/GraphicsRecorder.h"

#include <cstdlib>
#include <cstring>

#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

constexpr int32_t kStride = static_cast<int32_t>(sizeof(VertexPosNormColourTex));
// Lists never grow past this: 36-byte vertices must stay addressable by a 32-bit byte count.
constexpr int32_t kMaxVertices = 0x7FFFFFFF / kStride;

// Vertices that find no room are dropped without a report; a count of 0 adds nothing.
void Append(RecorderList* list, const VertexPosNormColourTex* v, int32_t n) {
  VertexPosNormColourTex* at = GraphicsRecorder_Reserve(list, n);
  if (at != nullptr) std::memcpy(at, v, sizeof(VertexPosNormColourTex) * static_cast<size_t>(n));
}

// The vertices in memory stay, so the next DrawList can build a new buffer from them.
void ReleaseList(RecorderList* list) {
  if (list->frozen == nullptr) return;
  GR_HWBuffer_Release(list->frozen);
  delete list->frozen;
  list->frozen = nullptr;
}

// The list ends up empty, so it can be freed again or filled anew.
void FreeList(RecorderList* list) {
  ReleaseList(list);
  std::free(list->vertices);
  *list = RecorderList{};
}

void DrawList(RecorderList* list, int32_t type, GPUTexture* texture) {
  if (list->count <= 0) return;
  // The buffer is made at the first draw and reused until ReleaseList drops it. When creation
  // fails nothing is kept, so the next draw tries again.
  if (list->frozen == nullptr) {
    auto* node = new HWVertexBuffer();
    GR_HWBuffer_Init(node);
    if (!GR_HWBuffer_Create(node, kStride, list->count, 0)) {
      GR_HWBuffer_Release(node);
      delete node;
      return;
    }
    GR_HWBuffer_Upload(node, list->vertices, list->count * kStride);
    list->frozen = node;
  }
  GR_DrawFromHWBuffer(type, list->count, 0, kStride, texture, list->frozen);
}

void RecolourList(RecorderList* list, uint32_t from, uint32_t to) {
  for (int32_t i = 0; i < list->count; ++i)
    if (list->vertices[i].colour == from) list->vertices[i].colour = to;
}

}  // namespace

// Hands out room for n more vertices and counts them at once, so the caller must fill them.
// Growing may move the array, which makes pointers from earlier calls invalid. With -1 it trims
// the spare capacity and returns null.
VertexPosNormColourTex* GraphicsRecorder_Reserve(RecorderList* list, int32_t n) {
  if (n == -1) {
    if (list->capacity != list->count) {
      if (list->count == 0) {
        std::free(list->vertices);
        list->vertices = nullptr;
      } else {
        void* fit = std::realloc(list->vertices, sizeof(VertexPosNormColourTex) * static_cast<size_t>(list->count));
        // A failed shrink leaves the larger old block, which still holds the vertices.
        if (fit != nullptr) list->vertices = static_cast<VertexPosNormColourTex*>(fit);
      }
      list->capacity = list->count;
    }
    return nullptr;
  }
  // Compared by subtraction because count + n could overflow.
  if (n <= 0 || n > kMaxVertices - list->count) return nullptr;
  const int32_t need = list->count + n;
  if (need > list->capacity) {
    // The first block is exactly n and later ones double: a full list of 6 that takes 3 more needs
    // 9 and gets 12. The 64-bit type keeps the doubling from overflowing before the cap.
    int64_t capacity = list->capacity == 0 ? n : list->capacity;
    while (capacity < need) capacity *= 2;
    if (capacity > kMaxVertices) capacity = kMaxVertices;
    void* grown = std::realloc(list->vertices, sizeof(VertexPosNormColourTex) * static_cast<size_t>(capacity));
    if (grown == nullptr) return nullptr;
    list->vertices = static_cast<VertexPosNormColourTex*>(grown);
    list->capacity = static_cast<int32_t>(capacity);
  }
  VertexPosNormColourTex* at = list->vertices + list->count;
  list->count = need;
  return at;
}

// Strips and fans are unrolled into separate pairs and triangles, so that DrawList can draw a
// whole list with one call.
void GraphicsRecorder_AddPrimitive(GraphicsRecorder* r, int32_t type, int32_t count,
                                   const VertexPosNormColourTex* v) {
  if (count <= 0 || v == nullptr) return;
  // An unfinished last pair or triangle is dropped, as the batch drops it: appended, it would
  // shift every later primitive of its list.
  switch (type) {
    case kPrimLineList:
      Append(&r->lines, v, count - count % 2);
      break;
    case kPrimLineStrip:
      for (int32_t i = 0; i + 1 < count; ++i) Append(&r->lines, v + i, 2);
      break;
    case kPrimTriangleList:
      Append(&r->triangles, v, count - count % 3);
      break;
    case kPrimTriangleStrip:
      // Four vertices give the triangles 0 1 2 and 3 2 1.
      for (int32_t i = 0; i + 2 < count; ++i) {
        // Odd triangles are turned round so that every triangle keeps the strip's winding.
        const VertexPosNormColourTex t[3] = {v[(i & 1) ? i + 2 : i], v[i + 1], v[(i & 1) ? i : i + 2]};
        Append(&r->triangles, t, 3);
      }
      break;
    case kPrimTriangleFan:
      // Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4.
      for (int32_t i = 1; i + 1 < count; ++i) {
        const VertexPosNormColourTex t[3] = {v[0], v[i], v[i + 1]};
        Append(&r->triangles, t, 3);
      }
      break;
    // Any type not handled above is recorded as single points.
    default:
      Append(&r->points, v, count);
      break;
  }
}

void GraphicsRecorder_Recolour(GraphicsRecorder* r, uint32_t colour) {
  const uint32_t recorded = static_cast<uint32_t>(r->recordedColour);
  // An odd recorded colour blocks recolouring. The new colour is therefore made even, which keeps
  // later calls possible: 0xFF0000FF is stored as 0xFF0000FE.
  if ((recorded & 1u) != 0) return;
  const uint32_t c = colour & ~1u;
  RecolourList(&r->triangles, recorded, c);
  RecolourList(&r->lines, recorded, c);
  RecolourList(&r->points, recorded, c);
  // The device buffers hold copies with the old colours, so they must be rebuilt at the next draw.
  GraphicsRecorder_ReleaseBuffers(r);
  r->recordedColour = static_cast<int32_t>(c);
}

void GraphicsRecorder_Draw(GraphicsRecorder* r, float x, float y, float z) {
  float saved[16];
  GR_GetMatrix(kMatrixWorld, saved);
  const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
  float world[16];
  // The translation comes first, so the offset is in the model's own space and the saved world
  // turns or scales it too.
  Matrix_Multiply(translation, saved, world);
  GR_SetMatrix(kMatrixWorld, world);
  GR_InvalidateCullBounds();
  {
    const TextureRepeatScope repeat;
    DrawList(&r->triangles, kPrimTriangleList, r->texture);
    DrawList(&r->lines, kPrimLineList, r->texture);
    DrawList(&r->points, kPrimPointList, r->texture);
  }
  GR_SetMatrix(kMatrixWorld, saved);
  GR_InvalidateCullBounds();
}

void GraphicsRecorder_ReleaseBuffers(GraphicsRecorder* r) {
  ReleaseList(&r->triangles);
  ReleaseList(&r->lines);
  ReleaseList(&r->points);
}

// Frees the vertices and buffers, but neither r nor its texture.
void GraphicsRecorder_Destroy(GraphicsRecorder* r) {
  FreeList(&r->triangles);
  FreeList(&r->lines);
  FreeList(&r->points);
}
