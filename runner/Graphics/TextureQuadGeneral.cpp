// The general and tiled quad helpers: a part of an image with four corner colours, turned about
// its top-left corner; and an image repeated over an area (run-time textures) or over the view
// (page items).
#include <cmath>

#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Support/GameFile.h"

namespace {

// Passing colour 0 leaves just the alpha bits, which callers combine with colours cut to their low
// 24 bits.
uint32_t AlphaByte(float alpha) { return GR_ColourWithAlpha(0, alpha); }

// Corners top-left, top-right, bottom-right, bottom-left of a W x H rectangle at (x, y) turned
// by `angle` (radians) about (x, y).
void TurnedCorners(float out[8], float x, float y, float w, float h, float angle) {
  // The turn goes the same way as in the plain quad helpers: a positive angle lifts the top-right
  // corner. No small-angle threshold applies here.
  const float s = std::sin(angle), c = std::cos(angle);
  out[0] = x, out[1] = y;
  out[2] = x + w * c, out[3] = y - w * s;
  // The bottom-right corner is the sum of both edge vectors, so the quad stays a parallelogram
  // with (x, y) fixed.
  out[4] = x + w * c + h * s, out[5] = y - w * s + h * c;
  out[6] = x + h * s, out[7] = y + h * c;
}

void FourColours(uint32_t out[4], uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
  const uint32_t a = AlphaByte(alpha);
  // The top byte of each script colour is thrown away, so one alpha holds for all four corners.
  out[0] = (c1 & 0xFFFFFFu) | a;
  out[1] = (c2 & 0xFFFFFFu) | a;
  out[2] = (c3 & 0xFFFFFFu) | a;
  out[3] = (c4 & 0xFFFFFFu) | a;
}

}  // namespace

// The part is not cut to the texture. False is returned for a missing page entry and also, through
// GR_DrawTextureQuad, for an entry without a texture.
bool GR_DrawTextureGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                           uint32_t c4, float alpha) {
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr) return false;
  float corners[8];
  TurnedCorners(corners, x, y, width * xscale, height * yscale, angle);
  uint32_t colours[4];
  FourColours(colours, c1, c2, c3, c4, alpha);
  return GR_DrawTextureQuad(e->texture, corners, left * e->texelWidth, top * e->texelHeight,
                            (left + width) * e->texelWidth, (top + height) * e->texelHeight, colours);
}

bool GR_DrawTexturePageItemGeneral(TexturePageItem* item, float left, float top, float width, float height, float x,
                                   float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float alpha) {
  if (item == nullptr) return false;
  TexturePageEntry* e = Texture_GetPage(item->texturePage);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  // The part is cut to the item's trimmed image; what lies left of or above it moves the quad.
  TexturePagePart part{left, top, width, height, x, y};
  TexturePageItem_CutPartStart(item, xscale, yscale, angle, &part);
  // Must follow the start cut, which turns left and top into offsets inside the trimmed image. For
  // a 20 wide image and a part at offset 15 with width 10, the width becomes 5.
  part.width = std::fmin(static_cast<float>(item->targetWidth) - part.left, part.width);
  part.height = std::fmin(static_cast<float>(item->targetHeight) - part.top, part.height);
  if (!(part.width > 0.0f) || !(part.height > 0.0f)) return true;
  float corners[8];
  TurnedCorners(corners, part.x, part.y, part.width * xscale, part.height * yscale, angle);
  uint32_t colours[4];
  FourColours(colours, c1, c2, c3, c4, alpha);
  // Numbers the corners 0 to 3 in bits 0 and 16: top-left has neither, top-right bit 0,
  // bottom-right bit 16, bottom-left both. Each is the lowest bit of a colour channel, so a
  // channel shifts by one step at most.
  if (GR_GetCornerIdEnabled()) {
    colours[0] &= ~0x10001u;
    colours[1] = (colours[1] | 0x1u) & ~0x10000u;
    colours[2] = (colours[2] | 0x10000u) & ~0x1u;
    colours[3] |= 0x10001u;
  }
  return GR_DrawTextureQuad(e->texture, corners, (item->sourceX + part.left) * e->texelWidth,
                            (item->sourceY + part.top) * e->texelHeight,
                            (item->sourceX + part.left + part.width) * e->texelWidth,
                            (item->sourceY + part.top + part.height) * e->texelHeight, colours);
}

bool GR_DrawTextureTiled(int32_t index, float originX, float originY, float x, float y, float xscale, float yscale,
                         bool across, bool down, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                         uint32_t colour, float alpha) {
  TexturePageEntry* e = Texture_GetPage(index);
  if (e == nullptr) return false;
  // The pitch is cut to whole pixels: a 33 wide texture at scale 0.5 repeats every 16 pixels.
  const double fw = std::trunc(static_cast<double>(e->width) * xscale);
  const double fh = std::trunc(static_cast<double>(e->height) * yscale);
  // A pitch below one pixel, a negative scale or a NaN all end here. The test also keeps zero out
  // of the divisions and fmod below.
  if (!(fw > 0) || !(fh > 0)) return true;
  // Start of the first column (row): the tile position folded back to just before the area.
  auto start = [](float at, double pitch, bool tiled, float areaStart) {
    double s = std::trunc(static_cast<double>(at));
    if (!tiled) return s;
    // With a tile at 100 and pitch 32 the remainder is 4, which then steps back to -28, so the
    // first tile begins at or before 0.
    s = std::fmod(s, pitch);
    if (s >= 1) s -= pitch;
    // Jumps most of the way to a distant area in one step, and the loop after it does the rest.
    // From -28 with pitch 32 and an area at 500, this adds 15 * 32 to reach 452, then one loop
    // step gives 484.
    if (areaStart > s + pitch) s += std::floor((areaStart - (s + pitch)) / pitch) * pitch;
    while (areaStart > s + pitch) s += pitch;
    return s;
  };
  const double sx = start(x, fw, across, areaLeft), sy = start(y, fh, down, areaTop);
  // Counts from the first tile to the far edge of the area, rounding up to cover a partial tile.
  // From -28 to 200 with pitch 32 is 7.125, so 8 columns.
  const double columns = across ? std::ceil((areaLeft + areaWidth - sx) / fw) : 1;
  const double rows = down ? std::ceil((areaTop + areaHeight - sy) / fh) : 1;
  // Passing this bounds both counts by 2^20, so the casts to int32_t in the loops hold. An empty
  // area or too many tiles draws nothing and still returns true.
  if (!GR_TileCountDrawable(columns, rows)) return true;
  const uint32_t packed = (colour & 0xFFFFFFu) | AlphaByte(alpha);
  const float u1 = e->width * e->texelWidth, v1 = e->height * e->texelHeight;
  const float z = GR_GetDrawDepth();
  for (int32_t j = 0; j < static_cast<int32_t>(rows); ++j) {
    const float top = static_cast<float>(sy + j * fh - originY * yscale);
    // The bottom is worked out as the top of the next row, with the same expression, so
    // neighbouring tiles meet without a gap from rounding. The right edge is done the same way.
    const float bottom = static_cast<float>(sy + (j + 1) * fh - originY * yscale);
    for (int32_t i = 0; i < static_cast<int32_t>(columns); ++i) {
      const float left = static_cast<float>(sx + i * fw - originX * xscale);
      const float right = static_cast<float>(sx + (i + 1) * fw - originX * xscale);
      // Each tile is its own fan of four vertices. If the batch gives no room, drawing stops and
      // the tiles already written stay.
      auto* v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleFan, e->texture, 24, 4));
      if (v == nullptr) return true;
      v[0] = VertexTexColourPos{0, 0, packed, left, top, z};
      v[1] = VertexTexColourPos{u1, 0, packed, right, top, z};
      v[2] = VertexTexColourPos{u1, v1, packed, right, bottom, z};
      v[3] = VertexTexColourPos{0, v1, packed, left, bottom, z};
    }
  }
  return true;
}

bool GR_DrawTexturePageItemTiled(TexturePageItem* item, float originX, float originY, float x, float y, float xscale,
                                 float yscale, bool across, bool down, uint32_t colour, float alpha) {
  // Refuses negative and near-zero scales before anything is looked up, so the pitches below can
  // be zero or less only through the bounding size.
  if (xscale < 0.0001f || yscale < 0.0001f || item == nullptr) return false;
  TexturePageEntry* e = Texture_GetPage(item->texturePage);
  if (e == nullptr) return false;
  TexturePageItem_EnsureDrawnSize(item);
  const CCamera* camera = Camera_GetActive();
  if ((g_GameFile.secondGeneration && camera != nullptr && !camera->is2D) || (!across && !down))
    return GR_DrawTexturePageItem(item, originX, originY, x, y, xscale, yscale, 0.0f, colour, alpha);
  const GR_CullRect& view = GR_GetCullBounds();
  // The pitch is the bounding size, not the trimmed size, so the empty margins around a trimmed
  // item remain between its tiles. Unlike the texture version, it is not cut to whole pixels.
  const double a = static_cast<double>(item->boundingWidth) * xscale;
  const double b = static_cast<double>(item->boundingHeight) * yscale;
  if (!(a > 0) || !(b > 0)) return true;
  const double left = view.left, top = view.top, right = view.right, bottom = view.bottom;
  // Folds the position into one pitch from the view's edge and steps back one tile. With the view
  // at 0 and pitch 32, x = 100 starts at -28 and x = -5 at -37, so the first tile never starts
  // inside the view.
  const double startX = across ? std::fmod(x - left, a) + left - a : x;
  const double startY = down ? std::fmod(y - top, b) + top - b : y;
  // The two extra tiles make up for the start before the view. A 320 wide view with pitch 32 gives
  // 351 / 32 + 2, cut to 12 columns; even from -63 these reach 321.
  const double columns = across ? std::trunc(((right - left) + a - 1) / a + 2) : 1;
  const double rows = down ? std::trunc(((bottom - top) + b - 1) / b + 2) : 1;
  if (!GR_TileCountDrawable(columns, rows)) return true;
  const uint32_t* corner = GR_CornerColours(colour, alpha);
  const uint32_t colours[4] = {corner[0], corner[1], corner[2], corner[3]};
  const float u0 = item->sourceX * e->texelWidth, v0 = item->sourceY * e->texelHeight;
  const float u1 = (item->sourceX + item->sourceWidth) * e->texelWidth;
  const float v1 = (item->sourceY + item->sourceHeight) * e->texelHeight;
  const float w = item->targetWidth * xscale, h = item->targetHeight * yscale;
  const float z = GR_GetDrawDepth();
  const int32_t nx = static_cast<int32_t>(columns), ny = static_cast<int32_t>(rows);
  // Six vertices for each tile, as every tile is two separate triangles.
  int64_t remaining = static_cast<int64_t>(nx) * ny * 6;
  // Rounded down to a multiple of six so that no tile is split between two allocations. A batch
  // limit of 1000 gives 996 vertices, or 166 tiles.
  const int32_t chunkMax = (GR_Batch_MaxVertices() / 6) * 6;
  VertexTexColourPos* v = nullptr;
  int64_t left_in_chunk = 0;
  for (int32_t j = 0; j < ny; ++j) {
    const float ty = static_cast<float>(startY + item->targetY * yscale + j * b);
    for (int32_t i = 0; i < nx; ++i) {
      // Starts the next allocation when the current one is full, asking for no more than is still
      // needed, so every vertex reserved gets written. With a limit of 996, 400 tiles take 996,
      // 996 and 408 vertices.
      if (left_in_chunk == 0) {
        const int64_t n = remaining < chunkMax ? remaining : chunkMax;
        // Reached with n at 0 when the batch cannot hold even one tile's six vertices.
        if (n <= 0) return true;
        v = static_cast<VertexTexColourPos*>(AllocBatchVertices(kPrimTriangleList, e->texture, 24, static_cast<int32_t>(n)));
        if (v == nullptr) return true;
        left_in_chunk = n;
      }
      // The trim offset is scaled and added to every tile, which puts the visible pixels in their
      // place within the bounding box.
      const float tx = static_cast<float>(startX + item->targetX * xscale + i * a);
      // Bottom-left, top-left, top-right, then top-right, bottom-right, bottom-left.
      const VertexTexColourPos bl{u0, v1, colours[3], tx, ty + h, z}, tl{u0, v0, colours[0], tx, ty, z},
          tr{u1, v0, colours[1], tx + w, ty, z}, br{u1, v1, colours[2], tx + w, ty + h, z};
      v[0] = bl, v[1] = tl, v[2] = tr, v[3] = tr, v[4] = br, v[5] = bl;
      v += 6;
      // Both counters move in step with the write pointer. left_in_chunk decides when v must be
      // renewed, and remaining sizes the next allocation.
      left_in_chunk -= 6;
      remaining -= 6;
    }
  }
  return true;
}
