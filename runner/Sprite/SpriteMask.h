#pragma once
// The collision side of a sprite: its size, origin, collision box, frame count, collision kind and
// byte masks, with the per-pixel tests that the world model's collision routines call.
// CSprite derives from SpriteCollisionData, so the mask tests are its own operations.
#include <cstddef>
#include <cstdint>

// An integer rectangle, all four edges inclusive (a one-pixel box has left == right).
struct CollisionRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// width × height bytes, top row first; 1 for a solid pixel.
struct SpriteMask {
  int32_t size = 0;
  uint8_t* bytes = nullptr;
};

enum SpriteCollisionKind : int32_t {
  kSpriteCollision_Rectangle = 0,
  kSpriteCollision_Precise = 1,
  kSpriteCollision_RotatedRect = 2,
};

struct SpriteCollisionData {
  SpriteCollisionData() = default;
  ~SpriteCollisionData();
  SpriteCollisionData(const SpriteCollisionData&) = delete;
  SpriteCollisionData& operator=(const SpriteCollisionData&) = delete;

  bool IsPrecise() const { return collisionKind == kSpriteCollision_Precise; }
  bool IsRotatedRect() const { return collisionKind == kSpriteCollision_RotatedRect; }

  // Unpacks the data file's bit masks into byte masks on first need.
  void BuildMasks();
  void FreeMasks();
  // Takes `count` masks of width × height bytes each (copied); replaces any masks held.
  void SetMasks(const uint8_t* const* frames, int32_t count);

  // Shape tests: the instance's frame, its box in room pixels, its position in whole pixels, its
  // scales and its angle (degrees), then the shape in whole pixels.
  bool CollidePoint(int32_t frame, int32_t x, int32_t y, float xscale, float yscale, float angle, int32_t px,
                    int32_t py);
  bool CollideRect(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale, float yscale,
                   float angle, const CollisionRect& rect);
  bool CollideEllipse(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale, float yscale,
                      float angle, const CollisionRect& rect);
  bool CollideLine(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale, float yscale,
                   float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  int32_t maskCount = 0;
  SpriteMask* masks = nullptr;
  // The data file's bit-packed masks, in place in its image; packedMaskBytes bytes are readable.
  const uint8_t* packedMasks = nullptr;
  size_t packedMaskBytes = 0;
  int32_t packedMaskCount = 0;
  CollisionRect bbox = {0, 0, 0, 0};
  int32_t frameCount = 0;
  int32_t width = 1;
  int32_t height = 1;
  int32_t xOrigin = 0;
  int32_t yOrigin = 0;
  int32_t collisionKind = kSpriteCollision_Rectangle;
  uint8_t masksBuilt = 0;
  uint8_t masksPerFrame = 1;
  bool skeleton = false;

  // Null when the sprite has no masks.
  const uint8_t* MaskForFrame(int32_t frame) const;
};

// Some pixel of the overlap of the two boxes is set in both placed masks.
bool PreciseCollision(SpriteCollisionData* a, int32_t frameA, const CollisionRect& boxA, int32_t xA, int32_t yA,
                      float xscaleA, float yscaleA, float angleA, SpriteCollisionData* b, int32_t frameB,
                      const CollisionRect& boxB, int32_t xB, int32_t yB, float xscaleB, float yscaleB,
                      float angleB);

// Narrows the scan rectangle (inclusive edges) to the room pixels that the frame drawn at (x, y)
// with these scales can cover at any angle; the mask scans call it before looping.
void ClipToFrameReach(const SpriteCollisionData& s, double x, double y, float xscale, float yscale, int64_t* left,
                      int64_t* top, int64_t* right, int64_t* bottom);

// The sprite table as collision sees it: null for an index out of range or an empty slot. A lookup
// set here stands in for the table (tests); null restores the table.
using SpriteCollisionLookup = SpriteCollisionData* (*)(int32_t index);
void Sprite_SetCollisionLookup(SpriteCollisionLookup lookup);
SpriteCollisionData* Sprite_CollisionData(int32_t index);
