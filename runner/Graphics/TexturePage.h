#pragma once
// Texture pages of the data file (TXTR), texture page items (TPAG), texture groups (TGIN),
// embedded images (EMBI), the checked handles through which scripts name items, and the quad
// helpers that put a textured rectangle into the vertex batch.
#include <cstddef>
#include <cstdint>

struct GPUTexture;

// A texture page item, used in place inside the loaded data file (22 bytes, little-endian).
struct __attribute__((packed)) TexturePageItem {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;
  int16_t targetX, targetY, targetWidth, targetHeight;
  int16_t boundingWidth, boundingHeight;
  int16_t texturePage;  // the page index in the file; the runtime texture index after load
};
static_assert(sizeof(TexturePageItem) == 22);

struct TextureGroup {
  const char* name = nullptr;
  int32_t textureCount = 0;      // the file's textures and the atlas pages after them
  int32_t fileTextureCount = 0;  // entries from the file's list (TXTR page indices until pages load)
  int32_t spriteCount = 0;
  int32_t skeletonCount = 0;
  int32_t fontCount = 0;
  int32_t tilesetCount = 0;
  int32_t* textures = nullptr;  // owned: file texture indices (runtime ids after TXTR), then atlas pages
  const uint8_t* sprites = nullptr;  // u32 lists in the file image
  const uint8_t* skeletons = nullptr;
  const uint8_t* fonts = nullptr;
  const uint8_t* tilesets = nullptr;
};

struct EmbeddedImage {
  const char* name = nullptr;
  TexturePageItem* item = nullptr;
};

// Chunk readers (payload, size, image): false for damaged payloads (counts and offsets are
// checked against the chunk and the image).
bool Texture_LoadPages(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
bool TexturePageItems_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
bool TextureGroup_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
bool EmbeddedImage_Load(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
// The reason the last reader failed; empty after a good load.
const char* TexturePage_LoadError();

// TXTR entries: runtime texture ids of the pages, in file order.
int32_t TexturePage_Count();
int32_t TexturePage_TextureId(int32_t page);
// TPAG items in list order; null outside the list.
int32_t TexturePageItem_Count();
TexturePageItem* TexturePageItem_Get(int32_t index);

// Script handles. An item is named by an encoded id (kTexturePageItemHandleBase + its place in
// the item list) that is looked up, never by its address; -1 and every number below the base is
// a texture index.
constexpr int64_t kTexturePageItemHandleBase = int64_t{1} << 30;
int64_t TexturePageItem_ToHandle(const TexturePageItem* item);
// The item an encoded handle names, or null (a texture index, a stale or made-up number).
TexturePageItem* TexturePageItem_FromHandle(int64_t handle);
bool Texture_HandleIsIndex(int64_t handle);

const TextureGroup* TextureGroup_Find(const char* name);
const TextureGroup* TextureGroup_FindByTexture(int32_t textureId);
int32_t TextureGroup_Count();
const TextureGroup* TextureGroup_Get(int32_t index);
// Makes (prefetch) or drops (flush) the device textures of a group's pages.
bool TextureGroup_Prefetch(const char* name);
bool TextureGroup_Flush(const char* name);

const EmbeddedImage* EmbeddedImage_Find(const char* name, bool substring);

// Forgets the pages, items, groups and embedded images (game end, tests).
void TexturePages_Reset();

// An item with no drawn width or height is drawn one pixel wide or high: the item helpers write
// that into it before they use it.
void TexturePageItem_EnsureDrawnSize(TexturePageItem* item);

// Quad helpers. Colours are 0xBBGGRR script colours; angles in radians.
bool GR_DrawTextureQuad(GPUTexture* texture, const float corners[8], float u0, float v0, float u1, float v1,
                        const uint32_t colours[4]);
bool GR_DrawTexture(int32_t index, float originX, float originY, float x, float y, float xscale, float yscale,
                    float angle, uint32_t colour, float alpha);
bool GR_DrawTexturePart(int32_t index, float left, float top, float width, float height, float x, float y,
                        float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_DrawTexturePageItem(TexturePageItem* item, float originX, float originY, float x, float y, float xscale,
                            float yscale, float angle, uint32_t colour, float alpha);
bool GR_DrawTexturePageItemPart(TexturePageItem* item, float left, float top, float width, float height, float x,
                                float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
// A part of an item's image being drawn: left, top, width, height in image pixels, its top-left
// at (x, y).
struct TexturePagePart {
  float left, top, width, height, x, y;
};
// Drops what of the part lies left of or above the item's trimmed image, moving (x, y) by whole
// pixels along the axes turned by `angle`; left and top become offsets into the trimmed image.
void TexturePageItem_CutPartStart(const TexturePageItem* item, float xscale, float yscale, float angle,
                                  TexturePagePart* part);
bool GR_DrawTexturePageItemSimple(TexturePageItem* item, float x, float y);
// The whole texture unscaled with its top-left corner at (x, y), white.
bool GR_DrawTextureSimple(int32_t index, float x, float y);
// The item's bounding box mapped onto four points (top-left, top-right, bottom-right, bottom-left).
bool GR_DrawTexturePageItemPos(TexturePageItem* item, const float points[8], uint32_t colour, float alpha);
// A part (left, top, width, height in image pixels) with its top-left at (x, y), scaled, turned
// about (x, y) and given four corner colours (top-left, top-right, bottom-right, bottom-left).
bool GR_DrawTextureGeneral(int32_t index, float left, float top, float width, float height, float x, float y,
                           float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                           uint32_t c4, float alpha);
bool GR_DrawTexturePageItemGeneral(TexturePageItem* item, float left, float top, float width, float height, float x,
                                   float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2,
                                   uint32_t c3, uint32_t c4, float alpha);
// Whether a tiling draw draws its columns x rows tiles: not above 2^20 of them, as a scale far
// below a pixel, or a view without bounds, would otherwise fill the batch without end.
inline bool GR_TileCountDrawable(double columns, double rows) {
  return columns > 0 && rows > 0 && columns * rows <= double{1 << 20};
}
// The whole texture repeated across and/or down over the area (room pixels).
bool GR_DrawTextureTiled(int32_t index, float originX, float originY, float x, float y, float xscale, float yscale,
                         bool across, bool down, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                         uint32_t colour, float alpha);
// The item repeated across and/or down over the current view bounds; drawn once (at its origin)
// when it tiles neither way or a 3-D camera is active.
bool GR_DrawTexturePageItemTiled(TexturePageItem* item, float originX, float originY, float x, float y, float xscale,
                                 float yscale, bool across, bool down, uint32_t colour, float alpha);
