// The quad helpers: a textured rectangle (two triangles) in the vertex batch, from a texture
// index or a texture page item.
#include <cmath>

#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/VertexBatch.h"

namespace {

// The four corner colours of a one-colour item quad, marked per corner while corner ids are on.
void CornerColours(uint32_t out[4], uint32_t colour, float alpha) {
  // The four values are copied into the caller's array, so the quad keeps them whatever later
  // happens to the storage behind the returned pointer.
  const uint32_t* c = GR_CornerColours(colour, alpha);
  for (int i = 0; i < 4; ++i) out[i] = c[i];
}

struct Corner {
  float x, y, u, v;
};

// Two triangles: top-left, top-right, bottom-right, then bottom-right, bottom-left, top-left.
void Emit(GPUTexture* texture, const Corner c[4], const uint32_t colours[4]) {
  // The 24 is the vertex stride: u, v, colour, x, y and z at four bytes each. When no room is
  // given the quad is dropped, and the callers still report success.
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchQuads(texture, 24, 1));
  if (v == nullptr) return;
  const float z = GR_GetDrawDepth();
  for (int i = 0; i < 4; ++i) v[i] = VertexTexColourPos{c[i].u, c[i].v, colours[i], c[i].x, c[i].y, z};
}

// Corners of the rectangle (left, top)-(right, bottom) offset from (x, y), turned about (x, y).
void Place(Corner c[4], float x, float y, float left, float top, float right, float bottom, float angle,
           float threshold) {
  const float dx[4] = {left, right, right, left}, dy[4] = {top, top, bottom, bottom};
  // Angles smaller than the threshold skip the turn, so upright quads keep exact edges without
  // sine and cosine rounding.
  const bool turn = std::fabs(angle) >= threshold;
  const float s = turn ? std::sin(angle) : 0.0f, co = turn ? std::cos(angle) : 1.0f;
  for (int i = 0; i < 4; ++i) {
    if (turn) {
      // With y growing downwards, a positive angle turns the quad counter-clockwise on screen. At
      // a quarter turn s is 1 and co is 0, so a corner 10 to the right of (x, y) lands 10 above
      // it.
      c[i].x = x + dx[i] * co + dy[i] * s;
      c[i].y = y - dx[i] * s + dy[i] * co;
    } else {
      c[i].x = x + dx[i];
      c[i].y = y + dy[i];
    }
  }
}

// Corner order is top-left, top-right, bottom-right, bottom-left, the same as in Place, so each
// position meets its own texture coordinate.
void SetUV(Corner c[4], float u0, float v0, float u1, float v1) {
  c[0].u = u0, c[0].v = v0;
  c[1].u = u1, c[1].v = v0;
  c[2].u = u1, c[2].v = v1;
  c[3].u = u0, c[3].v = v1;
}

// The page entry of an item: null for a null item, a page out of range or a freed slot.
TexturePageEntry* PageOf(const TexturePageItem* item) {
  if (item == nullptr) return nullptr;
  return Texture_GetPage(item->texturePage);
}

}  // namespace

// Writes into the item itself, which lives in the loaded file image, so the change lasts. It also
// keeps the divisions by the drawn size in the part helper away from zero.
void TexturePageItem_EnsureDrawnSize(TexturePageItem* item) {
  if (item->targetWidth == 0) item->targetWidth = 1;
  if (item->targetHeight == 0) item->targetHeight = 1;
}

bool GR_DrawTextureQuad(GPUTexture* texture, const float corners[8], float u0, float v0, float u1, float v1,
                        const uint32_t colours[4]) {
  // The corners come ready placed, in the order SetUV uses, as x, y pairs. False here means there
  // was no texture, not that the batch was full.
  if (texture == nullptr) return false;
  Corner c[4];
  for (int i = 0; i < 4; ++i) {
    c[i].x = corners[2 * i];
    c[i].y = corners[2 * i + 1];
  }
  SetUV(c, u0, v0, u1, v1);
  Emit(texture, c, colours);
  return true;
}

bool GR_DrawTexture(int32_t index, float originX, float originY, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha) {
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr) return false;
  // An entry without a size is given 8 x 8 for good. The texel size of 1/8 goes with it, so the
  // far texture coordinate is 8 * 1/8 = 1 and the whole texture is drawn.
  if (e->width == 0 || e->height == 0) {
    e->width = e->height = 8;
    e->texelWidth = e->texelHeight = 1.0f / 8.0f;
  }
  // The origin is the point of the image that lands on (x, y), and it scales with the image. An
  // origin of 16 on a 32 wide texture at scale 2 spans from x - 32 to x + 32.
  const float left = -originX * xscale, top = -originY * yscale;
  Corner c[4];
  Place(c, x, y, left, top, left + e->width * xscale, top + e->height * yscale, angle, 0.001f);
  SetUV(c, 0, 0, e->width * e->texelWidth, e->height * e->texelHeight);
  const uint32_t p = GR_ColourWithAlpha(colour, alpha);
  const uint32_t colours[4] = {p, p, p, p};
  Emit(e->texture, c, colours);
  return true;
}

bool GR_DrawTexturePart(int32_t index, float left, float top, float width, float height, float x, float y,
                        float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr) return false;
  Corner c[4];
  // The part's top-left corner sits at (x, y) and is the point it turns about. The part is not cut
  // to the texture, so a larger one gives texture coordinates beyond the image.
  Place(c, x, y, 0, 0, width * xscale, height * yscale, angle, 0.001f);
  SetUV(c, left * e->texelWidth, top * e->texelHeight, (left + width) * e->texelWidth, (top + height) * e->texelHeight);
  const uint32_t p = GR_ColourWithAlpha(colour, alpha);
  const uint32_t colours[4] = {p, p, p, p};
  Emit(e->texture, c, colours);
  return true;
}

bool GR_DrawTexturePageItem(TexturePageItem* item, float originX, float originY, float x, float y, float xscale,
                            float yscale, float angle, uint32_t colour, float alpha) {
  TexturePageEntry* e = PageOf(item);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  // The origin counts from the untrimmed image, while the quad covers only the trimmed one, which
  // starts at targetX, targetY. With an origin of 10, targetX 3 and scale 2 the left edge is -(10
  // - 3) * 2 = -14 from x.
  const float left = -(originX - item->targetX) * xscale, top = -(originY - item->targetY) * yscale;
  const float right = left + item->targetWidth * xscale, bottom = top + item->targetHeight * yscale;
  Corner c[4];
  Place(c, x, y, left, top, right, bottom, angle, 0.001f);
  // The texture rectangle uses the source size and the quad the target size, so an item stored
  // smaller on its page is stretched back when drawn.
  SetUV(c, item->sourceX * e->texelWidth, item->sourceY * e->texelHeight,
        (item->sourceX + item->sourceWidth) * e->texelWidth, (item->sourceY + item->sourceHeight) * e->texelHeight);
  uint32_t colours[4];
  CornerColours(colours, colour, alpha);
  Emit(e->texture, c, colours);
  return true;
}

void TexturePageItem_CutPartStart(const TexturePageItem* item, float xscale, float yscale, float angle,
                                  TexturePagePart* part) {
  const float s = std::sin(angle), co = std::cos(angle);
  // A part starting inside the empty margin loses that margin. With targetX 4, left 1, width 10,
  // scale 1 and no turn, d is 3: the width becomes 7, x moves right by 3 and left becomes 0.
  if (part->left < item->targetX) {
    const float d = item->targetX - part->left;
    part->width -= d;
    part->x += std::trunc(d * co * xscale);
    part->y -= std::trunc(d * s * yscale);
    part->left = 0;
  } else {
    // The part starts inside the trimmed image, so its position stays and only the offset changes:
    // left 9 with targetX 4 becomes 5.
    part->left -= item->targetX;
  }
  if (part->top < item->targetY) {
    const float d = item->targetY - part->top;
    part->height -= d;
    part->x += std::trunc(d * s * xscale);
    part->y += std::trunc(d * co * yscale);
    part->top = 0;
  } else {
    part->top -= item->targetY;
  }
}

bool GR_DrawTexturePageItemPart(TexturePageItem* item, float left, float top, float width, float height, float x,
                                float y, float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  TexturePageEntry* e = PageOf(item);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  TexturePagePart part{left, top, width, height, x, y};
  TexturePageItem_CutPartStart(item, xscale, yscale, angle, &part);
  // The start has been cut already, so left and top are offsets into the trimmed image and can be
  // compared with its drawn size. Doing this before the cut would measure from the wrong corner.
  if (part.left + part.width > item->targetWidth) part.width = item->targetWidth - part.left;
  if (part.top + part.height > item->targetHeight) part.height = item->targetHeight - part.top;
  // A part lying wholly in the trimmed margin has nothing to show, which counts as success.
  if (part.width <= 0 || part.height <= 0) return true;
  Corner c[4];
  Place(c, part.x, part.y, 0, 0, part.width * xscale, part.height * yscale, angle, 0.001f);
  // Converts drawn pixels to pixels on the page. An item drawn 64 wide from a 32 wide source has
  // rx 0.5, so a part starting at 10 reads from source pixel 5.
  const float rx = static_cast<float>(item->sourceWidth) / item->targetWidth;
  const float ry = static_cast<float>(item->sourceHeight) / item->targetHeight;
  SetUV(c, (item->sourceX + rx * part.left) * e->texelWidth, (item->sourceY + ry * part.top) * e->texelHeight,
        (item->sourceX + rx * (part.left + part.width)) * e->texelWidth,
        (item->sourceY + ry * (part.top + part.height)) * e->texelHeight);
  uint32_t colours[4];
  CornerColours(colours, colour, alpha);
  // This helper's triangles: top-left, top-right, bottom-left, then top-right, bottom-right, bottom-left.
  auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, e->texture, 24, 6));
  if (v == nullptr) return true;
  // These are indices into the corners of Place. Both triangles share the edge from top-right to
  // bottom-left, whereas the order given for Emit shares the one from top-left to bottom-right.
  const int order[6] = {0, 1, 3, 1, 2, 3};
  for (int i = 0; i < 6; ++i) {
    const Corner& k = c[order[i]];
    v[i] = VertexTexColourPos{k.u, k.v, colours[order[i]], k.x, k.y, GR_GetDrawDepth()};
  }
  return true;
}

bool GR_DrawTexturePageItemSimple(TexturePageItem* item, float x, float y) {
  TexturePageEntry* e = PageOf(item);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  Corner c[4];
  // There is no origin here: (x, y) is the corner of the untrimmed image, and the trim offset
  // moves the quad to where the visible pixels belong.
  const float left = x + item->targetX, top = y + item->targetY;
  Place(c, left, top, 0, 0, item->targetWidth, item->targetHeight, 0, 0.001f);
  SetUV(c, item->sourceX * e->texelWidth, item->sourceY * e->texelHeight,
        (item->sourceX + item->sourceWidth) * e->texelWidth, (item->sourceY + item->sourceHeight) * e->texelHeight);
  uint32_t colours[4];
  CornerColours(colours, 0xFFFFFFFFu, GR_GetDrawAlpha());
  Emit(e->texture, c, colours);
  return true;
}

bool GR_DrawTextureSimple(int32_t index, float x, float y) {
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr) return false;
  Corner c[4];
  // The angle of 0 lies below the threshold, so Place takes its plain path and adds the size to
  // (x, y).
  Place(c, x, y, 0, 0, e->width, e->height, 0, 0.001f);
  SetUV(c, 0, 0, e->width * e->texelWidth, e->height * e->texelHeight);
  const uint32_t p = GR_ColourWithAlpha(0xFFFFFFu, GR_GetDrawAlpha());
  const uint32_t colours[4] = {p, p, p, p};
  Emit(e->texture, c, colours);
  return true;
}

bool GR_DrawTexturePageItemPos(TexturePageItem* item, const float points[8], uint32_t colour, float alpha) {
  TexturePageEntry* e = PageOf(item);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  // The points are the corners of the bounding box (top-left, top-right, bottom-right,
  // bottom-left); a trimmed item covers its part of that quadrilateral.
  const float bw = item->boundingWidth > 0 ? item->boundingWidth : (item->targetWidth > 0 ? item->targetWidth : 1);
  const float bh = item->boundingHeight > 0 ? item->boundingHeight : (item->targetHeight > 0 ? item->targetHeight : 1);
  // Shares of the bounding box covered by the trimmed image. With a box 100 wide, targetX 25 and
  // targetWidth 50, it runs from 0.25 to 0.75. The box falls back to the drawn size, then to 1, so
  // the divisor is always positive.
  const float s0 = item->targetX / bw, s1 = (item->targetX + item->targetWidth) / bw;
  const float t0 = item->targetY / bh, t1 = (item->targetY + item->targetHeight) / bh;
  // Blends along the top and bottom edges by s, then between those two points by t. The value k
  // picks x (0) or y (1) of each pair; the bottom edge runs from the pair at 6 to the pair at 4,
  // because the points go round the box.
  auto at = [&](float s, float t, int k) {
    const float top = (1 - s) * points[0 + k] + s * points[2 + k];
    const float bottom = (1 - s) * points[6 + k] + s * points[4 + k];
    return (1 - t) * top + t * bottom;
  };
  Corner c[4];
  const float ss[4] = {s0, s1, s1, s0}, ts[4] = {t0, t0, t1, t1};
  for (int i = 0; i < 4; ++i) {
    c[i].x = at(ss[i], ts[i], 0);
    c[i].y = at(ss[i], ts[i], 1);
  }
  SetUV(c, item->sourceX * e->texelWidth, item->sourceY * e->texelHeight,
        (item->sourceX + item->sourceWidth) * e->texelWidth, (item->sourceY + item->sourceHeight) * e->texelHeight);
  uint32_t colours[4];
  CornerColours(colours, colour, alpha);
  Emit(e->texture, c, colours);
  return true;
}
