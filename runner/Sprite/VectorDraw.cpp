// Vector sprites on the sprite: loading, gradient textures, drawing a frame (stencil masks by
// clip depth, colour transforms, fills and anti-aliasing fringes), tiling and the point test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/VectorRender.h"
#include "runner/Sprite/VectorSprite.h"

namespace {

// Turns parsed vector data into coloured or textured triangles and hands them to the vertex batch.
// DrawVectorFrame walks a frame's records, combines each record's matrix with the sprite's
// placement and calls Vector_DrawShape, which picks a paint for each fill or line and passes its
// points through DrawPart to Emit. Records that clip are drawn into the stencil buffer alone, and
// later records are tested against the count left there. LoadVectorData must have filled the
// sprite first; it also makes the gradient textures, masks, box and cull radius. Transformed
// points sit in one shared scratch table, so drawing cannot be nested or run on two threads.
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

using Affine = VectorAffine;
using DrawContext = VectorDrawContext;
// The six numbers are two rows: x' = m0 * x + m1 * y + m2 and y' = m3 * x + m4 * y + m5.
Affine FromMatrix(const float m[6]) { return Affine{m[0], m[1], m[2], m[3], m[4], m[5]}; }

// The range is tested before the cast because converting an out-of-range float to uint8_t is
// undefined. Fractions are dropped.
uint8_t Clamp(float v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
// The first channel goes into the low byte: 1, 2, 3, 4 packs to 0x04030201. Split is the inverse.
uint32_t Pack(const uint8_t c[4]) {
  return uint32_t{c[0]} | uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | uint32_t{c[3]} << 24;
}
void Split(uint32_t packed, uint8_t out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(packed >> (8 * k));
}
// A colour through a record's transform: times the multiplier (1/256 units) plus the offset.
uint32_t Transform(const uint8_t c[4], const float mul[4], const float add[4]) {
  uint8_t out[4];
  // A channel of 200 with multiplier 128 and offset 10 gives 200 * 128 / 256 + 10 = 110. A
  // multiplier of 256 leaves the channel as it is, and clamping keeps a large offset from
  // wrapping.
  for (int k = 0; k < 4; ++k) out[k] = Clamp(std::floor(c[k] * mul[k] / 256.0f) + add[k]);
  return Pack(out);
}

// Two arrays of x, y pairs in step with the source points: the transformed points, and the same
// points pushed out by the fringe width.
struct Drawn {
  std::vector<float> xy, fringe;
};
// Scratch space kept between calls to reuse its capacity. Its contents hold from TransformPoints
// to the end of the same DrawPart.
Drawn g_Table;

// One layout for both vertex formats; Emit reorders the fields and adds the depth.
struct Vertex {
  float x, y, u, v;
  uint32_t colour;
};

// Copies the triangle list into the batch in pieces that fit. The strides 24 and 16 must match the
// sizes of the two vertex structs.
void Emit(GPUTexture* texture, bool textured, const std::vector<Vertex>& v) {
  const float depth = GR_GetDrawDepth();
  // Rounded down to a multiple of six so that no triangle is split between pieces: a limit of 1000
  // gives 996. The floor of six keeps the loop advancing.
  const int32_t most = std::max(6, GR_Batch_MaxVertices() / 6 * 6);
  for (size_t at = 0; at < v.size(); at += static_cast<size_t>(most)) {
    const int32_t n = static_cast<int32_t>(std::min(v.size() - at, static_cast<size_t>(most)));
    if (textured) {
      auto* out = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, texture, 24, n));
      // With no room in the batch the remaining triangles are dropped.
      if (out == nullptr) return;
      for (int32_t k = 0; k < n; ++k) {
        const Vertex& s = v[at + static_cast<size_t>(k)];
        out[k] = VertexTexColourPos{s.u, s.v, s.colour, s.x, s.y, depth};
      }
    } else {
      auto* out = static_cast<VertexPosColour*>(AllocBatchVertices(kPrimTriangleList, nullptr, 16, n));
      if (out == nullptr) return;
      for (int32_t k = 0; k < n; ++k) {
        const Vertex& s = v[at + static_cast<size_t>(k)];
        out[k] = VertexPosColour{s.x, s.y, depth, s.colour};
      }
    }
  }
}

// What DrawPart needs to colour one part: inner and fringe colours and, when textured, the texture
// with its mapping.
struct Paint {
  GPUTexture* texture = nullptr;
  bool textured = false;
  Affine uv;  // position (vector units) to texture coordinates
  uint32_t colour = 0, fringeColour = 0;
};

// Fills the table with the transformed points; false (with the message) past the limit.
bool TransformPoints(const std::vector<float>& points, const Affine& t, const char* message) {
  // The limit counts points, and each takes two floats.
  if (points.size() / 2 > kVectorMaxPoints) {
    DebugConsole->Output("%s", message);
    return false;
  }
  g_Table.xy.resize(points.size());
  for (size_t i = 0; i + 1 < points.size(); i += 2) t.Apply(points[i], points[i + 1], &g_Table.xy[i], &g_Table.xy[i + 1]);
  return true;
}

// A null style or kind 1 is a solid colour, kind 2 a gradient, and other kinds a bitmap. False
// means that the part cannot be painted and should be skipped.
bool PaintFor(const DrawContext& dc, const VectorFillStyle* style, uint32_t solid, Paint* p) {
  const VectorRecord& rec = *dc.record;
  if (style == nullptr || style->kind == 1) {
    uint8_t c[4], base[4], fr[4];
    Split(solid, base);
    // The shift divides by 256 and not 255, so 255 * 255 gives 254.
    for (int k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>((base[k] * dc.fill[k]) >> 8);
    for (int k = 0; k < 4; ++k) fr[k] = static_cast<uint8_t>((base[k] * dc.fringe[k]) >> 8);
    p->colour = Transform(c, rec.multiply, rec.offset);
    p->fringeColour = Transform(fr, rec.multiply, rec.fringeOffset);
    // A user shader samples the sprite's first page item: solid fills carry its top-left corner.
    const TexturePageItem* item = dc.sprite->pageItems.empty() ? nullptr : dc.sprite->pageItems[0];
    if (Shader_Pending() != nullptr && item != nullptr && Texture_Exists(item->texturePage)) {
      p->textured = true;
      p->texture = Texture_GetTexture(item->texturePage);
      const float pw = static_cast<float>(p->texture->width), ph = static_cast<float>(p->texture->height);
      // The scale terms are zero, so every point gets the same texture coordinate, that of the
      // item's corner.
      p->uv = Affine{0, 0, item->sourceX / pw, 0, 0, item->sourceY / ph};
    }
    return true;
  }
  // The texture supplies the colour here, so the vertices carry just the sprite's tint through the
  // record's transform.
  p->colour = Transform(dc.fill, rec.multiply, rec.offset);
  p->fringeColour = Transform(dc.fringe, rec.multiply, rec.fringeOffset);
  p->textured = true;
  const Affine m = FromMatrix(style->matrix);
  // The style's matrix takes positions into a square from -16384 to 16384: -16384 / 32768 + 0.5 =
  // 0 at one edge and 16384 / 32768 + 0.5 = 1 at the other.
  if (style->kind == 2) {
    // 0..1 across the gradient.
    p->uv = m.Then(Affine{1.0f / 32768, 0, 0.5f, 0, 1.0f / 32768, 0.5f});
    // Without a page item the gradient has the texture of its own that LoadVectorData made.
    if (style->pageItem < 0) {
      p->texture = Texture_GetTexture(style->texture);
      return p->texture != nullptr;
    }
    const TexturePageItem* item = static_cast<size_t>(style->pageItem) < dc.sprite->pageItems.size()
                                      ? dc.sprite->pageItems[static_cast<size_t>(style->pageItem)]
                                      : nullptr;
    if (item == nullptr || !Texture_Exists(item->texturePage)) return false;
    p->texture = Texture_GetTexture(item->texturePage);
    const float pw = static_cast<float>(p->texture->width), ph = static_cast<float>(p->texture->height);
    // One less than the size keeps the far end on the item's last texel: a 64-texel item at 128 on
    // a 1024-wide page spans 128/1024 to 191/1024, short of its neighbour.
    p->uv = p->uv.Then(Affine{(item->sourceWidth - 1) / pw, 0, item->sourceX / pw, 0, (item->sourceHeight - 1) / ph,
                              item->sourceY / ph});
    return true;
  }
  const VectorData* vd = dc.sprite->vector;
  if (style->bitmapShape < 0 || vd == nullptr) return false;
  const VectorShape& bitmap = vd->shapes[static_cast<size_t>(style->bitmapShape)];
  const bool wrap = style->bitmapKind == 0 || style->bitmapKind == 2;
  // The engine's address numbers: 0 wraps, 1 clamps.
  SamplerState_Set(0, kSS_AddressU, wrap ? 0 : 1);
  SamplerState_Set(0, kSS_AddressV, wrap ? 0 : 1);
  if (bitmap.pageItem < 0) {
    p->texture = Texture_GetTexture(bitmap.texture);
    if (p->texture == nullptr || bitmap.width <= 0 || bitmap.height <= 0) return false;
    // The bitmap's texture is padded to powers of two: one bitmap pixel is one texel of it, so a
    // bitmap of another size keeps its pixels where the fill matrix puts them.
    p->uv = m.Then(Affine{1.0f / static_cast<float>(p->texture->width), 0, 0, 0,
                          1.0f / static_cast<float>(p->texture->height), 0});
    return true;
  }
  const TexturePageItem* item = static_cast<size_t>(bitmap.pageItem) < dc.sprite->pageItems.size()
                                    ? dc.sprite->pageItems[static_cast<size_t>(bitmap.pageItem)]
                                    : nullptr;
  // The bounding sizes are divisors below, so zero has to be refused.
  if (item == nullptr || !Texture_Exists(item->texturePage) || item->boundingWidth == 0 || item->boundingHeight == 0)
    return false;
  p->texture = Texture_GetTexture(item->texturePage);
  const float pw = static_cast<float>(p->texture->width), ph = static_cast<float>(p->texture->height);
  // The fill matrix yields bitmap pixels, while the page may hold the bitmap scaled down. At 200
  // pixels stored in 100 texels, each pixel advances half a texel.
  p->uv = m.Then(Affine{static_cast<float>(item->sourceWidth) / item->boundingWidth / pw, 0, item->sourceX / pw, 0,
                        static_cast<float>(item->sourceHeight) / item->boundingHeight / ph, item->sourceY / ph});
  return true;
}

// Triangles index the points, edges are pairs of point indices along the outline, and offsets hold
// one outward direction for each point.
void DrawPart(const DrawContext& dc, const std::vector<float>& points, const std::vector<uint16_t>& triangles,
              const std::vector<uint16_t>& edges, const std::vector<float>& offsets, const Paint& paint,
              const char* tooMany, const char* tooManyFringe) {
  // Fills g_Table.xy, which everything below reads.
  if (!TransformPoints(points, dc.transform, tooMany)) return;
  const size_t n = points.size() / 2;
  const bool fringes = dc.fringes && !edges.empty();
  if (fringes) {
    if (offsets.size() / 2 > kVectorMaxPoints) {
      DebugConsole->Output("%s", tooManyFringe);
      return;
    }
    g_Table.fringe.resize(g_Table.xy.size());
    for (size_t i = 0; i < n; ++i) {
      // A point without an offset stays where it is, so the fringe narrows to nothing there.
      const float ox = i < offsets.size() / 2 ? offsets[2 * i] * dc.fringeWidth : 0;
      const float oy = i < offsets.size() / 2 ? offsets[2 * i + 1] * dc.fringeWidth : 0;
      // An offset is a direction, so it goes through the linear part of the transform without the
      // translation.
      g_Table.fringe[2 * i] = g_Table.xy[2 * i] + dc.transform.a * ox + dc.transform.b * oy;
      g_Table.fringe[2 * i + 1] = g_Table.xy[2 * i + 1] + dc.transform.d * ox + dc.transform.e * oy;
    }
  }
  std::vector<Vertex> out;
  const auto vertex = [&](uint16_t i, bool fringe) {
    Vertex v{};
    // An index past the points gives a zeroed vertex, which avoids reading out of bounds and keeps
    // the list a multiple of three.
    if (i >= n) return v;
    const std::vector<float>& xy = fringe ? g_Table.fringe : g_Table.xy;
    v.x = xy[2 * i];
    v.y = xy[2 * i + 1];
    // Texture coordinates come from the untransformed points, because the paint's mapping is in
    // vector units.
    if (paint.textured) paint.uv.Apply(points[2 * i], points[2 * i + 1], &v.u, &v.v);
    v.colour = fringe ? paint.fringeColour : paint.colour;
    return v;
  };
  for (uint16_t t : triangles) out.push_back(vertex(t, false));
  if (fringes) {
    for (size_t e = 0; e + 1 < edges.size(); e += 2) {
      const uint16_t a = edges[e], b = edges[e + 1];
      // Two triangles for each edge form a strip from the shape's outline to the pushed-out one,
      // blending from the paint's colour to its fringe colour.
      out.insert(out.end(), {vertex(a, false), vertex(b, false), vertex(a, true), vertex(a, true), vertex(b, false),
                             vertex(b, true)});
    }
  }
  Emit(paint.texture, paint.textured, out);
}

}  // namespace

// Within a subshape the fill is drawn first, so its line lies on top. Style indices are checked
// against the group's lists, and fill kind 0 draws nothing.
void Vector_DrawShape(const DrawContext& dc, const VectorShape& shape) {
  for (const VectorStyleGroup& g : shape.groups) {
    for (const VectorSubshape& s : g.subshapes) {
      if (s.fill >= 0 && static_cast<size_t>(s.fill) < g.fills.size() && !s.triangles.empty()) {
        const VectorFillStyle& style = g.fills[static_cast<size_t>(s.fill)];
        Paint paint;
        if (style.kind != 0 && PaintFor(dc, &style, style.colour, &paint))
          DrawPart(dc, s.points, s.triangles, s.fringeEdges, s.fringeOffsets, paint, "SWF subshape has too many verts!!",
                   "SWF subshape has too many aa verts!!");
      }
      if (s.line >= 0 && static_cast<size_t>(s.line) < g.lineColours.size() && !s.lineTriangles.empty()) {
        Paint paint;
        // The result needs no test: with a null style PaintFor takes the solid path, which returns
        // true.
        PaintFor(dc, nullptr, g.lineColours[static_cast<size_t>(s.line)], &paint);
        DrawPart(dc, s.linePoints, s.lineTriangles, s.lineFringeEdges, s.lineFringeOffsets, paint,
                 "SWF subshape has too many verts!!", "SWF subshape has too many aa verts!!");
      }
    }
  }
}

// Gives the fringe width in the units t maps from, so that the fringe keeps about the same size on
// screen at different scales. It reads the current matrices and viewport, which must already be
// those of the draw.
float Vector_FringeWidth(const Affine& t) {
  float wvp[16];
  GR_GetMatrix(kMatrixWorldViewProjection, wvp);
  int32_t viewport[4];
  GR_GetViewport(viewport);
  const auto project = [&](float x, float y, float* px, float* py) {
    // The matrix is laid out for row vectors, with the translation in elements 12 to 15. Just
    // differences between projected points are used, so the viewport's own position is left out.
    const float cx = x * wvp[0] + y * wvp[4] + wvp[12], cy = x * wvp[1] + y * wvp[5] + wvp[13];
    const float w = x * wvp[3] + y * wvp[7] + wvp[15];
    const float iw = w != 0 ? 1.0f / w : 1.0f;
    *px = cx * iw * static_cast<float>(viewport[2]) * 0.5f;
    *py = cy * iw * static_cast<float>(viewport[3]) * 0.5f;
  };
  float x0, y0, x1, y1, x2, y2, px0, py0, px1, py1, px2, py2;
  t.Apply(0, 0, &x0, &y0);
  t.Apply(1, 0, &x1, &y1);
  t.Apply(0, 1, &x2, &y2);
  project(x0, y0, &px0, &py0);
  project(x1, y1, &px1, &py1);
  project(x2, y2, &px2, &py2);
  // The longer of the two projected unit axes, in pixels. At 0.05 pixels per unit and level 1 the
  // width is 1 / (0.5 * 0.05) = 40 units.
  const float n = std::max(std::hypot(px1 - px0, py1 - py0), std::hypot(px2 - px0, py2 - py0));
  const float level = GR_GetSwfAntiAliasLevel();
  return n > 0 ? level / (0.5f * n) : level;
}

// Scales first, then rotates, then moves. With y pointing down a positive angle turns
// counterclockwise: at 90 degrees and scale 1 the point (1, 0) goes to (0, -1).
VectorAffine Vector_Place(float sx, float sy, float angle, float x, float y) {
  const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
  return VectorAffine{c * sx, s * sy, x, -s * sx, c * sy, y};
}

namespace {

// Leaves the stencil as the sole target of the draws that follow; settle in DrawVectorFrame turns
// colour and depth writes back on.
void WritesOff() {
  RenderState_Set(kRS_ColourWriteEnable, 0);
  RenderState_Set(kRS_ZWriteEnable, 0);
}

}  // namespace

// False means there was no data. Data that fails to parse still makes this a vector sprite, with
// no frames, and returns true, so callers that care must look at frameCount.
bool CSprite::LoadVectorData(const uint8_t* data, size_t size, int32_t xorigin, int32_t yorigin, bool fromDataFile) {
  if (data == nullptr || size == 0) return false;
  FreeVectorData();
  vector = new VectorData();
  kind = kSpriteKind_Vector;
  std::string why;
  if (!Vector_Parse(data, size, vector, &why)) {
    DebugConsole->Output("Vector sprite %s: %s\n", name != nullptr ? name : "", why.c_str());
    frameCount = 0;
    return true;
  }
  for (VectorShape& s : vector->shapes)
    for (VectorStyleGroup& g : s.groups)
      for (VectorFillStyle& f : g.fills) {
        // Gradients already on a texture page need no texture of their own.
        if (f.kind != 2 || f.pageItem >= 0) continue;
        // The gradient drawn once into a texture: a strip for linear ones, a disc for radial ones.
        const int32_t w = f.gradientKind == 1 ? 64 : 256, h = f.gradientKind == 1 ? 64 : 1;
        std::vector<uint32_t> px(static_cast<size_t>(w * h));
        for (int32_t i = 0; i < h; ++i)
          for (int32_t j = 0; j < w; ++j)
            px[static_cast<size_t>(i * w + j)] =
                f.gradientKind == 1 ? Vector_GradientColour(f, std::sqrt(static_cast<float>((j - 31) * (j - 31) + (i - 31) * (i - 31))) / 31.0f * 255.0f)
                                    : Vector_GradientColour(f, static_cast<float>(j));
        f.texture = Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(px.data()), w * h * 4);
      }
  const bool masks = !vector->masks.empty();
  if (masks) {
    // The size and the precise kind must be set before LoadMasksRLE, which reads the size and does
    // nothing for a sprite that is not precise.
    width = vector->maskWidth;
    height = vector->maskHeight;
    if (!fromDataFile) SetPrecise(true);
    std::vector<const uint8_t*> streams;
    std::vector<uint32_t> lengths;
    for (const std::vector<uint8_t>& m : vector->masks) {
      streams.push_back(m.data());
      lengths.push_back(static_cast<uint32_t>(m.size()));
    }
    LoadMasksRLE(streams.data(), lengths.data(), static_cast<int32_t>(streams.size()));
  } else {
    // Without masks the size comes from the vector bounds with fractions dropped, so 99.8 gives
    // 99.
    width = Real_TruncateSaturating<int32_t>(vector->bounds[1]);
    height = Real_TruncateSaturating<int32_t>(vector->bounds[3]);
    if (!fromDataFile) SetPrecise(false);
  }
  // A sprite from the data file keeps the box mode and preload setting it already has.
  if (!fromDataFile) {
    bboxMode = 0;
    preload = 1;
  }
  // A data-file sprite that is not precise also keeps its own box and origin.
  if (!fromDataFile || IsPrecise()) {
    bbox = Vector_Box(*vector);
    xOrigin = xorigin;
    yOrigin = yorigin;
  }
  frameCount = static_cast<int32_t>(vector->frames.size());
  transparent = 1;
  float radius = 0;
  // The cull radius is the distance from the origin to the farthest corner of the box, so both
  // must be final by now. A box from 0 to 99 with its origin at 0, 0 gives 140.
  for (int32_t cx : {bbox.left, bbox.right})
    for (int32_t cy : {bbox.top, bbox.bottom})
      radius = std::max(radius, std::hypot(static_cast<float>(cx) - static_cast<float>(xOrigin),
                                           static_cast<float>(cy) - static_cast<float>(yOrigin)));
  cullRadius = Real_TruncateSaturating<int32_t>(radius);
  return true;
}

// Each stream byte is one run: the top bit is the pixel value and the low seven bits are the
// length less one. 0x83 is four solid pixels, 0x7F is 128 clear ones.
void CSprite::LoadMasksRLE(const uint8_t* const* streams, const uint32_t* lengths, int32_t count) {
  // Freed before the checks, so a refused set leaves the sprite with no masks.
  FreeMasks();
  if (!IsPrecise() || count < 1) return;
  // A run covers at most 128 pixels: a mask larger than its stream can describe is damaged, and
  // is refused before anything is allocated for it.
  const int64_t pixels = width > 0 && height > 0 ? int64_t{width} * height : 0;
  for (int32_t i = 0; i < count; ++i) {
    // A 640 by 480 mask has 307200 pixels and so needs at least 2400 bytes of stream. One bad
    // stream refuses the whole set.
    if (pixels == 0 || pixels > INT32_MAX || pixels > int64_t{128} * lengths[i]) {
      DebugConsole->Output("Vector sprite %s: vector mask does not match its size\n", name != nullptr ? name : "");
      return;
    }
  }
  // Starts out clear, so pixels that a short stream does not reach are not solid.
  std::vector<std::vector<uint8_t>> built(static_cast<size_t>(count), std::vector<uint8_t>(static_cast<size_t>(pixels)));
  std::vector<const uint8_t*> frames;
  for (int32_t i = 0; i < count; ++i) {
    std::vector<uint8_t>& mask = built[static_cast<size_t>(i)];
    size_t at = 0;
    for (uint32_t k = 0; k < lengths[i] && at < mask.size(); ++k) {
      const uint8_t run = streams[i][k];
      // The last run is cut at the end of the mask.
      const size_t n = std::min<size_t>((run & 127u) + 1u, mask.size() - at);
      std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(at), n, static_cast<uint8_t>(run >> 7));
      at += n;
    }
    frames.push_back(mask.data());
  }
  // SetMasks copies, so the buffers built here may go when the function returns.
  SetMasks(frames.data(), count);
}

bool CSprite::LoadVectorFromFile(const char* path, int32_t xorigin, int32_t yorigin) {
  int64_t size = 0;
  uint8_t* data = path != nullptr ? File_ReadWholeFile(path, &size) : nullptr;
  if (data == nullptr) return false;
  const bool ok = LoadVectorData(data, static_cast<size_t>(size > 0 ? size : 0), xorigin, yorigin, false);
  MemoryManager_Free(data);
  // LoadVectorData returns true for data it could not parse; the frame count turns that into a
  // failure here.
  return ok && frameCount > 0;
}

void CSprite::FreeVectorData() {
  // Called while the vector data still exists. The function also works on a sprite that has none,
  // as deleting null does nothing.
  Vector_ForgetShapeMasks(this);
  delete vector;
  vector = nullptr;
}

// Ids are not positions in the list, so the shapes are searched, type 1 alone. The pointer lasts
// until FreeVectorData.
const VectorShape* CSprite::FindVectorShape(int32_t id) const {
  if (vector == nullptr) return nullptr;
  for (const VectorShape& s : vector->shapes)
    if (s.type == 1 && s.id == id) return &s;
  return nullptr;
}

void CSprite::DrawVectorFrame(int32_t frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                              float angle, uint32_t colour, float alpha) {
  if (vector == nullptr || vector->shapes.empty() || vector->frames.empty()) return;
  const int32_t count = static_cast<int32_t>(vector->frames.size());
  // Frame numbers wrap both ways. The remainder keeps its sign, hence the correction: of 8 frames,
  // 10 becomes 2 and -1 becomes 7.
  frame %= count;
  if (frame < 0) frame += count;
  const VectorFrame& f = vector->frames[static_cast<size_t>(frame)];
  const uint32_t savedU = SamplerState_Get(0, kSS_AddressU), savedV = SamplerState_Get(0, kSS_AddressV);
  // settle reads entries 4 and 5 of the saved values, so the order of this list matters.
  const int kSaved[6] = {kRS_StencilRef, kRS_StencilEnable, kRS_StencilFunc, kRS_StencilPass, kRS_ColourWriteEnable,
                         kRS_ZWriteEnable};
  uint32_t saved[6];
  for (int i = 0; i < 6; ++i) saved[i] = RenderState_Get(kSaved[i]);
  // The origin is given in pixels, so it is divided by the vector scale before the shift and
  // regains its size in the placement that follows.
  const Affine spriteT =
      Affine{1, 0, -xorigin / kVectorScale, 0, 1, -yorigin / kVectorScale}.Then(Vector_Place(kVectorScale * xscale, kVectorScale * yscale, angle, x, y));
  DrawContext dc{};
  dc.sprite = this;
  Split(GR_ColourWithAlpha(colour, alpha), dc.fill);
  // The fringe tint has zero alpha, so edges fade out from the fill's colour.
  Split(colour & 0xFFFFFFu, dc.fringe);
  // The active masks, pointing into the frame's records. Their number equals the stencil count of
  // a pixel inside all of them, provided the stencil held zero when drawing began.
  std::vector<const VectorRecord*> masks;
  const auto draw = [&](const VectorRecord& rec, bool fringes) {
    if (rec.shape < 0) return;
    dc.record = &rec;
    // The record's matrix applies first and the sprite's placement second.
    dc.transform = FromMatrix(rec.matrix).Then(spriteT);
    dc.fringes = fringes;
    dc.fringeWidth = fringes ? Vector_FringeWidth(dc.transform) : 0;
    Vector_DrawShape(dc, vector->shapes[static_cast<size_t>(rec.shape)]);
  };
  // Sets up ordinary drawing: with two active masks, only pixels counted to 2 pass. With none the
  // stencil test is off.
  const auto settle = [&]() {
    RenderState_Set(kRS_StencilRef, static_cast<uint32_t>(masks.size()));
    RenderState_Set(kRS_StencilFunc, kVectorCmpEqual);
    RenderState_Set(kRS_StencilPass, kVectorOpKeep);
    RenderState_Set(kRS_ColourWriteEnable, saved[4]);
    RenderState_Set(kRS_ZWriteEnable, saved[5]);
    RenderState_Set(kRS_StencilEnable, masks.empty() ? 0 : 1);
  };
  const auto removeBelow = [&](int32_t depth, bool all) {
    // Any active mask may end here, not only the newest: a later mask can clip deeper.
    bool removed = false;
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = masks.size(); i-- > 0;) {
      // A mask with clip depth 5 still covers a record at depth 5 and ends at depth 6.
      if (!all && masks[i]->clipDepth >= depth) continue;
      RenderState_Set(kRS_StencilFunc, kVectorCmpAlways);
      RenderState_Set(kRS_StencilPass, kVectorOpDecr);
      WritesOff();
      // Drawing the same shape with a decrement undoes its count. Fringes are off here as they
      // were when it was added, so both draws cover the same pixels.
      draw(*masks[i], false);
      masks.erase(masks.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
    if (removed) settle();
  };
  for (const VectorRecord& rec : f.records) {
    // Ended masks go before the record is drawn. A removed mask does not come back, so this relies
    // on records arriving in rising depth.
    removeBelow(rec.depth, false);
    if (rec.clipDepth > 0) {
      RenderState_Set(kRS_StencilEnable, 1);
      RenderState_Set(kRS_StencilFunc, kVectorCmpAlways);
      RenderState_Set(kRS_StencilPass, kVectorOpIncr);
      WritesOff();
      draw(rec, false);
      // Pushed before settle, which takes the stencil reference from the number of masks.
      masks.push_back(&rec);
      settle();
    } else {
      draw(rec, GR_GetSwfAntiAlias());
    }
  }
  // Removes what is still active, so the stencil counts return to their starting values before the
  // render states are restored.
  removeBelow(0, true);
  for (int i = 0; i < 6; ++i) RenderState_Set(kSaved[i], saved[i]);
  SamplerState_Set(0, kSS_AddressU, savedU);
  SamplerState_Set(0, kSS_AddressV, savedV);
}

void CSprite::DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV,
                              float left, float top, float areaW, float areaH, uint32_t colour, float alpha) {
  if (xscale == 0 || yscale == 0) return;
  const float tw = std::fabs(xscale) * static_cast<float>(width), th = std::fabs(yscale) * static_cast<float>(height);
  if (tw <= 0 || th <= 0) return;
  // The distance from the tile's left edge to its draw position. A mirrored sprite extends the
  // other way: width 32, origin 8 and scale -1 give -8 + 32 = 24.
  const float ox = static_cast<float>(xOrigin) * xscale + (xscale < 0 ? tw : 0);
  const float oy = static_cast<float>(yOrigin) * yscale + (yscale < 0 ? th : 0);
  if (!tileH) left = 0;
  if (!tileV) top = 0;
  // The remainder from zero up to one tile. The next step moves it back by a tile: x = 10 with
  // 32-wide tiles gives -22, so the first tile begins at or before the area's edge.
  const float bx = (x - left - ox) - std::floor((x - left - ox) / tw) * tw;
  const float by = (y - top - oy) - std::floor((y - top - oy) / th) * th;
  const float sx = ox + left + (bx > 0 ? bx - tw : bx), sy = oy + top + (by > 0 ? by - th : by);
  // One tile beyond the rounded-up count makes up for the early start: an area of 100 needs 4 + 1
  // = 5 tiles of 32, reaching from -22 to 138. A direction that is not tiled has a single tile at
  // x or y itself.
  const double columns = tileH ? static_cast<double>(std::ceil(areaW / tw) + 1) : 1;
  const double rows = tileV ? static_cast<double>(std::ceil(areaH / th) + 1) : 1;
  // Tested while the counts are still doubles, since a very large one would not fit the int32_t
  // casts below.
  if (!GR_TileCountDrawable(columns, rows)) return;
  const int32_t nc = static_cast<int32_t>(columns), nr = static_cast<int32_t>(rows);
  for (int32_t r = 0; r < nr; ++r)
    for (int32_t c = 0; c < nc; ++c)
      DrawVectorFrame(frame, static_cast<float>(xOrigin), static_cast<float>(yOrigin),
                      (tileH ? sx : x) + static_cast<float>(c) * tw, (tileV ? sy : y) + static_cast<float>(r) * th,
                      xscale, yscale, 0, colour, alpha);
}

bool CSprite::ShapeHitPoint(int32_t id, float x, float y, float angle, float xscale, float yscale, float px,
                            float py) const {
  const VectorShape* shape = FindVectorShape(id);
  if (shape == nullptr) return false;
  // No origin is subtracted, unlike in DrawVectorFrame: x and y place the shape's own zero point.
  const Affine t = Vector_Place(kVectorScale * xscale, kVectorScale * yscale, angle, x, y);
  std::vector<float> xy;
  for (const VectorStyleGroup& g : shape->groups)
    for (const VectorSubshape& s : g.subshapes) {
      // Filled areas count as hits; lines do not.
      if (s.fill < 0 || s.triangles.empty()) continue;
      // Points past the limit are left out, and the triangles that use them are skipped below.
      const size_t n = std::min(s.points.size() / 2, kVectorMaxPoints);
      xy.resize(2 * n);
      for (size_t i = 0; i < n; ++i) t.Apply(s.points[2 * i], s.points[2 * i + 1], &xy[2 * i], &xy[2 * i + 1]);
      for (size_t k = 0; k + 2 < s.triangles.size(); k += 3) {
        const size_t a = s.triangles[k], b = s.triangles[k + 1], c = s.triangles[k + 2];
        if (a >= n || b >= n || c >= n) continue;
        // The cross product of the edge and the vector to the tested point: its sign tells on
        // which side of the edge the point lies, and zero puts it on the line.
        const auto side = [&](size_t p, size_t q) {
          return (xy[2 * q] - xy[2 * p]) * (py - xy[2 * p + 1]) - (xy[2 * q + 1] - xy[2 * p + 1]) * (px - xy[2 * p]);
        };
        // A triangle of no area covers nothing: its three sides are all zero along its whole line.
        const float area = (xy[2 * b] - xy[2 * a]) * (xy[2 * c + 1] - xy[2 * a + 1]) -
                           (xy[2 * b + 1] - xy[2 * a + 1]) * (xy[2 * c] - xy[2 * a]);
        if (!(area != 0.0f)) continue;
        // For the triangle (0,0), (4,0), (0,4) and the point (1,1) the sides are 4, 8 and 4, a
        // hit. Accepting all-negative as well covers mirrored scales, and the zeros make edges
        // count as inside.
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
      }
    }
  return false;
}
