// The 3-D primitive build buffer: vertices, chunking of long primitives, and the hand-over to the
// vertex batch or to the active model recording.
#include "runner/Graphics/Prim3D.h"

#include <cstring>

#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GraphicsRecorder.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

// The one open primitive, shared by all functions here; a new Begin discards vertices that were
// not yet handed over.
Prim3DBuild g_Build;
VertexPosNormColourTex g_Vertices[kPrim3DCapacity];
GraphicsRecorder* g_Recording = nullptr;

// The most vertices one chunk may hold. 999 is a multiple of three and 1000 is even, so splitting
// a triangle or line list never cuts through a triangle or line. An unknown kind gets 0, so each
// added vertex flushes first and at most one is held.
int32_t LimitFor(int32_t kind) {
  switch (kind) {
    case kPrimPointList:
    case kPrimLineList:
    case kPrimLineStrip:
    case kPrimTriangleStrip:
    case kPrimTriangleFan:
      return 1000;
    case kPrimTriangleList:
      return 999;
    default:
      return 0;
  }
}

uint32_t AlphaToByte(float alpha) {
  // The negated test also sends NaN to 0. The scaling truncates, so 0.5 gives 127.
  if (!(alpha > 0.0f)) return 0;
  if (alpha > 1.0f) alpha = 1.0f;
  return static_cast<uint32_t>(alpha * 255.0f);
}

// The marker costs at most one step of the lowest channel: a low byte of FF is drawn as FE.
uint32_t Inherited() { return GR_GetDrawColour() & ~1u; }
uint32_t Explicit(uint32_t colour, float alpha) { return GR_ColourSetAlphaByte(colour | 1u, AlphaToByte(alpha)); }

// Hands over a full chunk and starts the next with the vertices that connect the two: the last one
// for a line strip, the last two for a triangle strip, the first and last for a fan. As a strip is
// cut at an even 1000 vertices, its triangles keep their winding across the cut.
void FlushChunk() {
  const int32_t kind = g_Build.kind;
  const int32_t n = g_Build.count;
  VertexPosNormColourTex keep[2];
  int32_t kept = 0;
  if (kind == kPrimLineStrip && n >= 1) {
    keep[0] = g_Vertices[n - 1];
    kept = 1;
  } else if (kind == kPrimTriangleStrip && n >= 2) {
    keep[0] = g_Vertices[n - 2];
    keep[1] = g_Vertices[n - 1];
    kept = 2;
  } else if (kind == kPrimTriangleFan && n >= 2) {
    keep[0] = g_Vertices[0];
    keep[1] = g_Vertices[n - 1];
    kept = 2;
  }
  Prim3D_End();
  for (int32_t i = 0; i < kept; ++i) g_Vertices[i] = keep[i];
  // Prim3D_End leaves the count alone, so it has to be set here to the carried vertices.
  g_Build.count = kept;
}

void Add(float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u, float v) {
  // The flush waits for the vertex that does not fit, so a primitive of exactly 1000 points stays
  // one chunk.
  if (g_Build.count >= g_Build.limit) FlushChunk();
  if (g_Build.count >= kPrim3DCapacity) return;
  // Coordinates of 0 to 1 across a page item become coordinates on its whole page. For an item 32
  // wide at x 64 on a page 256 wide, u 0.5 becomes (16 + 64) / 256 = 0.3125. Without a known page
  // size they pass unchanged.
  if (g_Build.item != nullptr && g_Build.pageWidth > 0.0f && g_Build.pageHeight > 0.0f) {
    const TexturePageItem& it = *g_Build.item;
    u = (static_cast<float>(it.targetWidth) * u + static_cast<float>(it.sourceX)) / g_Build.pageWidth;
    v = (static_cast<float>(it.targetHeight) * v + static_cast<float>(it.sourceY)) / g_Build.pageHeight;
  }
  g_Vertices[g_Build.count++] = VertexPosNormColourTex{x, y, z, nx, ny, nz, colour, u, v};
}

}  // namespace

const Prim3DBuild& Prim3D_State() { return g_Build; }
const VertexPosNormColourTex* Prim3D_Vertices() { return g_Vertices; }

// The pointer is borrowed: nothing here frees it, and it stays in force until it is set again.
void Prim3D_SetRecording(GraphicsRecorder* recording) { g_Recording = recording; }
GraphicsRecorder* Prim3D_Recording() { return g_Recording; }

void Prim3D_Begin(int32_t kind, int64_t texture) {
  g_Build.count = 0;
  g_Build.kind = kind;
  g_Build.limit = LimitFor(kind);
  g_Build.item = nullptr;
  g_Build.texture = -1;
  g_Build.pageWidth = g_Build.pageHeight = 0.0f;
  // The range is tested before narrowing, or a large handle could wrap round to the index of some
  // texture.
  if (texture >= 0 && texture <= INT32_MAX && Texture_Exists(static_cast<int32_t>(texture))) {
    g_Build.texture = static_cast<int32_t>(texture);
    return;
  }
  if (texture == -1) return;
  // Any other number must name a page item through its handle; one that names none draws
  // untextured rather than being taken as an address.
  const TexturePageItem* item = TexturePageItem_FromHandle(texture);
  if (item == nullptr) return;
  g_Build.item = item;
  g_Build.texture = item->texturePage;
  const GPUTexture* t = Texture_GetTexture(item->texturePage);
  g_Build.pageWidth = t != nullptr ? static_cast<float>(t->width) : 0.0f;
  g_Build.pageHeight = t != nullptr ? static_cast<float>(t->height) : 0.0f;
}

// Kind, texture and vertices stay as they are, which lets FlushChunk carry on with the same
// primitive.
void Prim3D_End() {
  const int32_t kind = g_Build.kind;
  const int32_t n = g_Build.count;
  if (kind < kPrimPointList || kind > kPrimTriangleFan || n <= 0) return;
  if (g_Recording != nullptr) {
    // The recording receives no texture from here, only the kind and vertices, so the texture
    // given to Begin has no effect on this path beyond the coordinate mapping.
    GraphicsRecorder_AddPrimitive(g_Recording, kind, n, g_Vertices);
    return;
  }
  GPUTexture* texture = g_Build.texture >= 0 ? Texture_GetTexture(g_Build.texture) : nullptr;
  void* out = AllocBatchVertices(kind, texture, static_cast<int32_t>(sizeof(VertexPosNormColourTex)), n);
  // Without batch memory the chunk is dropped silently.
  if (out != nullptr) std::memcpy(out, g_Vertices, sizeof(VertexPosNormColourTex) * static_cast<size_t>(n));
}

// The zero texture coordinates still go through the page mapping in Add, so with a page item they
// land on the item's corner and not on that of the page.
void Prim3D_Vertex(float x, float y, float z) { Add(x, y, z, 0, 0, 0, Inherited(), 0, 0); }
void Prim3D_VertexColour(float x, float y, float z, uint32_t colour, float alpha) {
  Add(x, y, z, 0, 0, 0, Explicit(colour, alpha), 0, 0);
}
void Prim3D_VertexTexture(float x, float y, float z, float u, float v) { Add(x, y, z, 0, 0, 0, Inherited(), u, v); }
void Prim3D_VertexTextureColour(float x, float y, float z, float u, float v, uint32_t colour, float alpha) {
  Add(x, y, z, 0, 0, 0, Explicit(colour, alpha), u, v);
}
void Prim3D_VertexNormal(float x, float y, float z, float nx, float ny, float nz) {
  Add(x, y, z, nx, ny, nz, Inherited(), 0, 0);
}
void Prim3D_VertexNormalColour(float x, float y, float z, float nx, float ny, float nz, uint32_t colour,
                               float alpha) {
  Add(x, y, z, nx, ny, nz, Explicit(colour, alpha), 0, 0);
}
void Prim3D_VertexNormalTexture(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  Add(x, y, z, nx, ny, nz, Inherited(), u, v);
}
void Prim3D_VertexNormalTextureColour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                      uint32_t colour, float alpha) {
  Add(x, y, z, nx, ny, nz, Explicit(colour, alpha), u, v);
}

void Prim3D_ResetState() {
  g_Build = Prim3DBuild{};
  g_Recording = nullptr;
}
