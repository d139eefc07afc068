#pragma once
// One sprite resource: its frames (the data file's texture page items, or bitmaps of its own with
// one texture and one page item per frame), its origin, size and bounding box, and its collision
// masks. The collision side (size, origin, box, masks and their tests) is the SpriteCollisionData
// base that the world model's collision routines read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/Sprite/SpriteMask.h"

class CBitmap32;
class IBitmapLoader;
class TBitmap;
class DataView;
struct CSkeletonSprite;
struct VectorData;
struct VectorShape;
struct TexturePageItem;

enum SpriteKind : int32_t { kSpriteKind_Bitmap = 0, kSpriteKind_Vector = 1, kSpriteKind_Skeleton = 2 };

// The image fields of an instance that the instance draws read (the world model fills it).
struct SpriteInstanceFields {
  float x = 0.0f;
  float y = 0.0f;
  double imageIndex = 0.0;
  float xscale = 1.0f;
  float yscale = 1.0f;
  float angle = 0.0f;
  uint32_t blend = 0xFFFFFF;
  float alpha = 1.0f;
};

// What CSprite::LoadFromFile is handed (the path is resolved by the caller).
struct SpriteLoadParams {
  const char* path = nullptr;
  int32_t frames = 1;
  bool precise = false;
  bool removeBackground = false;
  bool smooth = false;
  bool preload = false;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  bool keepAlpha = true;
};
// sprite_add and sprite_replace, from a file or a download: the image keeps its alpha unless its
// background is removed.
inline SpriteLoadParams Sprite_AddLoadParams(int32_t frames, bool precise, bool removeBackground, bool smooth,
                                             bool preload, int32_t xOrigin, int32_t yOrigin) {
  return SpriteLoadParams{.frames = frames,
                          .precise = precise,
                          .removeBackground = removeBackground,
                          .smooth = smooth,
                          .preload = preload,
                          .xOrigin = xOrigin,
                          .yOrigin = yOrigin,
                          .keepAlpha = !removeBackground};
}

class CSprite : public SpriteCollisionData {
 public:
  CSprite();
  virtual ~CSprite();

  // Frees everything the sprite holds and returns it to the reset values.
  void Destroy();
  // Reads one SPRT entry at the file offset; the entry's lists and masks must end by chunkEnd (a
  // file offset). The reader never fails: parts that do not fit are left out and reported.
  void LoadFromChunk(DataView& view, uint64_t entry, uint64_t chunkEnd, bool secondGeneration);
  bool LoadFromFile(const SpriteLoadParams& params);
  // Builds the sprite from decoded RGBA pixels split into a strip of frames.
  void CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height, const SpriteLoadParams& params);
  void LoadStrip(const IBitmapLoader& loader, bool removeBackground, bool smooth, int32_t frames, bool keepAlpha);
  void CreateFromBitmap(const TBitmap& bitmap, bool precise, bool transparent, bool smooth, bool preload,
                        int32_t xOrigin, int32_t yOrigin, bool keepAlpha);
  void AddFrameFromBitmap(const TBitmap& bitmap, bool removeBackground, bool smooth, bool keepAlpha);
  void Assign(const CSprite& source);
  void Merge(const CSprite& source);
  void SetAlphaFromSprite(const CSprite& source);
  // A bitmap sprite drawing from page items: its frames read back from the texture pages into
  // frame bitmaps. False (bitmaps unchanged) for other sprites or when a page cannot be read.
  bool ReadBackFrames();

  void CreateTextures();
  void FreeTextures();
  void BuildOwnPageItems();
  void ComputeBoundingBox();
  // The largest distance from the origin to a frame corner; again whenever the origin moves.
  void ComputeCullRadius();
  void BuildDefaultMasks();
  void SetBBox(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void SetBBoxMode(int32_t mode);
  void SetPrecise(bool flag);
  // Kinds: 0 precise, 1 rectangle, 2 ellipse, 3 diamond. The tolerance is compared as alpha << 24.
  void SetCollisionMask(bool separate, int32_t mode, const CollisionRect& box, int32_t maskKind, int64_t tolerance);

  // -1 for a vector sprite or one without frames; else the frame's page item handle (data-file
  // items), or its texture index.
  int64_t GetFrameTexture(int32_t frame) const;
  int32_t WrapFrame(int32_t frame) const;
  // The frame's page item or null.
  TexturePageItem* FrameItem(int32_t frame) const;
  bool HoldsOwnFrames() const { return pageItems.empty() || ownsPageItems != 0; }
  bool DrawsFromFileItems() const { return !pageItems.empty() && ownsPageItems == 0; }
  bool precise() const { return IsPrecise(); }

  // Drawing (colours are 0xBBGGRR script colours, alpha 0..1, angles in degrees).
  void Draw(double subImage, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha);
  void DrawInstance(const SpriteInstanceFields& instance);
  void DrawSimple(int32_t frame, float x, float y);
  void DrawSimpleInstance(const SpriteInstanceFields& instance);
  void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha);
  void DrawPos(int32_t frame, const float points[8], uint32_t colour, float alpha);
  void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha);
  // Angle in degrees; corner colours top-left, top-right, bottom-right, bottom-left.
  void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
  // Repeats the frame across and/or down: page items over the view, own textures over the area.
  void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down, float areaLeft,
                 float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

  // Vector sprites. Loading always keeps the sprite (a damaged block leaves it without frames and
  // is reported); false only for no data.
  bool LoadVectorData(const uint8_t* data, size_t size, int32_t xorigin, int32_t yorigin, bool fromDataFile);
  bool LoadVectorFromFile(const char* path, int32_t xorigin, int32_t yorigin);
  void FreeVectorData();
  // One byte mask per run-length stream (each byte a run of (byte & 127) + 1 pixels of value
  // byte >> 7); only for a precise sprite.
  void LoadMasksRLE(const uint8_t* const* streams, const uint32_t* lengths, int32_t count);
  const VectorShape* FindVectorShape(int32_t id) const;
  void DrawVectorFrame(int32_t frame, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                       float angle, uint32_t colour, float alpha);
  void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool tileH, bool tileV, float left,
                       float top, float areaW, float areaH, uint32_t colour, float alpha);
  // The draw_shape display list: id -1 saves the stencil and write states, -2 removes every
  // queued mask and restores them; a clip depth of 1 or more queues the shape as a mask.
  void DrawShape(int32_t id, int32_t depth, int32_t clipDepth, float x, float y, float xscale, float yscale,
                 float angle, uint32_t colour, uint32_t colour2, float alpha);
  void DrawShapeString();
  bool ShapeHitPoint(int32_t id, float x, float y, float angle, float xscale, float yscale, float px, float py) const;

  std::vector<CBitmap32*> bitmaps;
  std::vector<int32_t> textures;
  std::vector<TexturePageItem*> pageItems;
  const char* name = nullptr;
  int32_t bboxMode = 0;
  int32_t cullRadius = 0;
  int32_t index = 0;
  // Distinct for every sprite the process makes: a deleted sprite's slot may take a new one, so a
  // holder of the index checks this to know the sprite is still the one it had.
  const uint64_t serial = NextSerial();
  float playbackSpeed = 30.0f;
  int32_t playbackSpeedType = 0;
  int32_t kind = kSpriteKind_Bitmap;
  uint8_t rotatedRect = 0;
  uint8_t transparent = 1;
  uint8_t smooth = 0;
  uint8_t preload = 1;
  uint8_t ownsPageItems = 0;
  // The parsed skeleton of a skeleton sprite (owned).
  CSkeletonSprite* skeletonSprite = nullptr;
  // The parsed shapes and frames of a vector sprite (owned).
  VectorData* vector = nullptr;

 private:
  static uint64_t NextSerial();
  void SetPreciseFlag(bool flag);
  void FreeOwnPageItems();
  void FreeBitmaps();
  void BuildFrameMask(int32_t frame, uint8_t* mask, int32_t maskKind, int64_t tolerance) const;
  // Textures, own page items, box and default masks after the frames changed.
  void RebuildAfterFrames();
  void LoadSkeletonBody(DataView& view, uint64_t body, uint64_t chunkEnd);
  void ReadBitmapBody(DataView& view, uint64_t body, uint64_t chunkEnd, bool secondGeneration, int32_t frames);
};
