/*
 * Tests sprites for collision pixel by pixel, using masks of one byte per pixel. Masks are either
 * copied in by SetMasks or unpacked from packed bits by BuildMasks, which every test calls first.
 * A test intersects the bounding box with the shape or the other box, narrows the range with
 * ClipToFrameReach, maps room pixels back into the frame and stops at the first solid one. The
 * line test walks along one axis instead of scanning an area. Where no masks could be built, the
 * shape tests answer true and PreciseCollision takes the whole frame as solid.
 */
#include "runner/Sprite/SpriteMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/Code/ProfilerScope.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"

namespace {

SpriteCollisionLookup g_Lookup = nullptr;

constexpr float kPi = 3.1415927f;

// A mask is usable only with a sane size; the product is taken in 64 bits.
int64_t PixelCount(int32_t width, int32_t height) {
  // Zero tells SetMasks and BuildMasks that there is nothing to store. A frame of 70000 by 70000
  // has 4.9 billion pixels, which 32 bits could not hold.
  if (width <= 0 || height <= 0) return 0;
  return static_cast<int64_t>(width) * height;
}

int32_t WrapFrame(int32_t frame, int32_t count) {
  if (count <= 0) return 0;
  // The remainder takes the sign of the frame: -1 % 4 is -1, and adding the count gives frame 3.
  int32_t f = frame % count;
  if (f < 0) f += count;
  return f;
}

// Room pixel to frame pixel for the shape tests: the pixel's centre turned back by the angle
// about the instance position, then unscaled.
struct GeneralMapping {
  float c;
  float s;
  float xf;
  float yf;
  float xscale;
  float yscale;
  float xo;
  float yo;
  GeneralMapping(int32_t x, int32_t y, float xs, float ys, float angle, int32_t xOrigin, int32_t yOrigin) {
    // The angle is negated to undo the turn. At 90 degrees and scale 1, the room pixel ten rows
    // above the position lands nine columns right of the origin, in the origin's row.
    const float theta = angle * -kPi / 180.0f;
    c = static_cast<float>(std::cos(static_cast<double>(theta)));
    s = static_cast<float>(std::sin(static_cast<double>(theta)));
    // Taking half a pixel off the position makes i - xf equal i - x + 0.5, the pixel's centre.
    xf = static_cast<float>(x) - 0.5f;
    yf = static_cast<float>(y) - 0.5f;
    xscale = xs;
    yscale = ys;
    xo = static_cast<float>(xOrigin);
    yo = static_cast<float>(yOrigin);
  }
  // NaN and infinities (a zero scale) fail the range test, so nothing is converted out of range.
  bool Map(float i, float j, int32_t width, int32_t height, int32_t* u, int32_t* v) const {
    const float dx = i - xf;
    const float dy = j - yf;
    // The turn is undone before the scale, and the origin is added last. With xscale 2 and origin
    // 8, unturned pixels x and x + 1 both give column 8 and x + 2 gives 9. Floor sends -0.5 to -1,
    // which the range test rejects; truncation would have let it in as column 0.
    const float fu = std::floor((dx * c + dy * s) / xscale + xo);
    const float fv = std::floor((dy * c - dx * s) / yscale + yo);
    if (!(fu >= 0.0f && fu < static_cast<float>(width) && fv >= 0.0f && fv < static_cast<float>(height))) return false;
    *u = static_cast<int32_t>(fu);
    *v = static_cast<int32_t>(fv);
    return true;
  }
};

// The scales must be exactly 1, while the angle has a small tolerance. A true result lets the
// callers skip the division and the turn.
bool Unrotated(float xscale, float yscale, float angle) {
  return xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
}

// Does no range check: u and v must already lie inside the frame and the mask must not be null.
// The row offset is computed in 64 bits.
bool MaskHit(const uint8_t* mask, int32_t width, int32_t u, int32_t v) {
  return mask[static_cast<int64_t>(v) * width + u] != 0;
}

}  // namespace

// No mapping takes a room pixel farther from (x, y) than the frame's farthest corner (plus a cell of
// the scale for the rounding towards zero, and a margin) into the frame, at any angle. A box set by
// script may reach far beyond the frame, and a scan over all of it took time in proportion to its area.
void ClipToFrameReach(const SpriteCollisionData& s, double x, double y, float xscale, float yscale, int64_t* left,
                      int64_t* top, int64_t* right, int64_t* bottom) {
  // The four bounds are only ever narrowed. They may cross, which leaves the caller's loops
  // nothing to visit.
  const double xo = s.xOrigin, yo = s.yOrigin;
  // The farther side of the origin counts: width 32 with origin 8 gives max(8, 24) + 1 = 25, and
  // scale 2 makes it 50.
  const double dx = (std::max(std::fabs(xo), std::fabs(s.width - xo)) + 1.0) * std::fabs(static_cast<double>(xscale));
  const double dy = (std::max(std::fabs(yo), std::fabs(s.height - yo)) + 1.0) * std::fabs(static_cast<double>(yscale));
  // The diagonal covers every angle. With 50 on both axes it is 70.7, rounded up to 71, and the
  // margin makes 73.
  const double reach = std::ceil(std::sqrt(dx * dx + dy * dy)) + 2.0;
  // Scales or positions that are no finite number leave the scan as it was.
  if (!(reach < 1e18) || !std::isfinite(x) || !std::isfinite(y)) return;
  // A position far past the int range leaves nothing to scan; the ends stay inside int64.
  const auto end = [](double v) { return static_cast<int64_t>(std::clamp(v, -4e18, 4e18)); };
  *left = std::max(*left, end(std::floor(x - reach)));
  *right = std::min(*right, end(std::ceil(x + reach)));
  *top = std::max(*top, end(std::floor(y - reach)));
  *bottom = std::min(*bottom, end(std::ceil(y + reach)));
}

// Passing null brings the sprite table back.
void Sprite_SetCollisionLookup(SpriteCollisionLookup lookup) { g_Lookup = lookup; }

// The sprite table unless a test put a lookup of its own in its place.
SpriteCollisionData* Sprite_CollisionData(int32_t index) {
  if (g_Lookup != nullptr) return g_Lookup(index);
  return Sprite_Data(index);
}

SpriteCollisionData::~SpriteCollisionData() { FreeMasks(); }

// Leaves the object empty, so a second call does nothing. With masksBuilt back at 0, the next test
// may unpack the packed masks again; the packed data itself is not freed here.
void SpriteCollisionData::FreeMasks() {
  for (int32_t i = 0; i < maskCount; ++i) {
    if (masks[i].bytes != nullptr) MemFree(masks[i].bytes);
  }
  if (masks != nullptr) MemFree(masks);
  masks = nullptr;
  maskCount = 0;
  masksBuilt = 0;
}

// The bytes are copied, so the caller keeps its frames. Width and height must be set beforehand,
// and each frame must hold width * height bytes. The old masks are dropped first, even when the
// new input is then refused.
void SpriteCollisionData::SetMasks(const uint8_t* const* frames, int32_t count) {
  FreeMasks();
  const int64_t pixels = PixelCount(width, height);
  if (count <= 0 || pixels == 0 || frames == nullptr) return;
  masks = static_cast<SpriteMask*>(MemAllocClear(static_cast<size_t>(count) * sizeof(SpriteMask)));
  for (int32_t i = 0; i < count; ++i) {
    masks[i].size = static_cast<int32_t>(pixels);
    masks[i].bytes = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(pixels)));
    std::memcpy(masks[i].bytes, frames[i], static_cast<size_t>(pixels));
  }
  maskCount = count;
  // Marks the masks as present, so BuildMasks does not unpack the packed data over them.
  masksBuilt = 1;
}

// Unpacks on first use and returns at once afterwards. An early return leaves masksBuilt at 0, so
// the next test tries again.
void SpriteCollisionData::BuildMasks() {
  if (masksBuilt != 0 || packedMaskCount <= 0 || packedMasks == nullptr) return;
  masksPerFrame = packedMaskCount == frameCount ? 1 : 0;
  const int64_t pixels = PixelCount(width, height);
  // The size of a mask is kept in an int32_t, which sets the upper limit here.
  if (pixels == 0 || pixels > INT32_MAX) return;
  // Each row starts on a whole byte: a width of 10 takes 2 bytes, so 4 rows take 8. With 20
  // readable bytes, two such masks fit.
  const int64_t rowBytes = (static_cast<int64_t>(width) + 7) / 8;
  const int64_t packedSize = rowBytes * height;
  // Only masks that lie wholly inside the readable data are unpacked.
  const int64_t fitting = std::min<int64_t>(packedMaskCount, static_cast<int64_t>(packedMaskBytes) / packedSize);
  if (fitting <= 0) return;
  const int32_t count = static_cast<int32_t>(fitting);
  masks = static_cast<SpriteMask*>(MemAllocClear(static_cast<size_t>(count) * sizeof(SpriteMask)));
  const uint8_t* source = packedMasks;
  for (int32_t m = 0; m < count; ++m) {
    uint8_t* out = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(pixels)));
    masks[m].size = static_cast<int32_t>(pixels);
    masks[m].bytes = out;
    for (int32_t yy = 0; yy < height; ++yy) {
      const uint8_t* row = source + rowBytes * yy;
      for (int32_t xx = 0; xx < width; ++xx) {
        // The leftmost pixel is the highest bit. Pixel 10 is read from byte 1, shifted right by 5.
        out[static_cast<int64_t>(yy) * width + xx] = static_cast<uint8_t>((row[xx >> 3] >> (7 - (xx & 7))) & 1);
      }
    }
    source += packedSize;
  }
  maskCount = count;
  masksBuilt = 1;
}

// Wraps by the number of masks, not of frames, so a sprite with a single mask uses it for every
// frame. The pointer belongs to the sprite and lasts until FreeMasks.
const uint8_t* SpriteCollisionData::MaskForFrame(int32_t frame) const {
  if (masksBuilt == 0 || maskCount <= 0) return nullptr;
  return masks[WrapFrame(frame, maskCount)].bytes;
}

bool SpriteCollisionData::CollidePoint(int32_t frame, int32_t x, int32_t y, float xscale, float yscale, float angle,
                                       int32_t px, int32_t py) {
  BuildMasks();
  // Without a mask there is nothing to rule the hit out, so the answer is true.
  if (masksBuilt == 0) return true;
  if (frameCount <= 0) return false;
  const uint8_t* mask = MaskForFrame(frame);
  int32_t u = 0;
  int32_t v = 0;
  // An unturned sprite needs only the scale undone. With px = 105, x = 100, xscale 2 and origin 4,
  // 5.5 / 2 + 4 = 6.75 gives column 6. A zero scale yields an infinity or NaN and fails the range
  // test below.
  if (std::fabs(angle) < 0.0001f) {
    const float fu =
        std::floor((static_cast<float>(px) - static_cast<float>(x) + 0.5f) / xscale + static_cast<float>(xOrigin));
    const float fv =
        std::floor((static_cast<float>(py) - static_cast<float>(y) + 0.5f) / yscale + static_cast<float>(yOrigin));
    if (!(fu >= 0.0f && fu < static_cast<float>(width) && fv >= 0.0f && fv < static_cast<float>(height))) return false;
    u = static_cast<int32_t>(fu);
    v = static_cast<int32_t>(fv);
  } else {
    const GeneralMapping map(x, y, xscale, yscale, angle, xOrigin, yOrigin);
    if (!map.Map(static_cast<float>(px), static_cast<float>(py), width, height, &u, &v)) return false;
  }
  return MaskHit(mask, width, u, v);
}

bool SpriteCollisionData::CollideRect(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale,
                                      float yscale, float angle, const CollisionRect& rect) {
  BuildMasks();
  if (masksBuilt == 0) return true;
  if (frameCount <= 0) return false;
  const uint8_t* mask = MaskForFrame(frame);
  // Both ends are inclusive. The 64-bit counters let a loop end even when its bound is the largest
  // int.
  int64_t left = std::max(box.left, rect.left);
  int64_t right = std::min(box.right, rect.right);
  int64_t top = std::max(box.top, rect.top);
  int64_t bottom = std::min(box.bottom, rect.bottom);
  ClipToFrameReach(*this, x, y, xscale, yscale, &left, &top, &right, &bottom);
  if (Unrotated(xscale, yscale, angle)) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Floor, not truncation: the pixel just left of or above the frame (-0.5) lies outside it,
    // which a box set beyond the frame lets the scan reach.
    for (int64_t i = left; i <= right; ++i) {
      const float fu = std::floor(static_cast<float>(i) - static_cast<float>(x) + 0.5f + static_cast<float>(xOrigin));
      // The column does not depend on j when unturned, so a miss skips all of its rows.
      if (!(fu >= 0.0f && fu < w)) continue;
      for (int64_t j = top; j <= bottom; ++j) {
        const float fv =
            std::floor(static_cast<float>(j) - static_cast<float>(y) + 0.5f + static_cast<float>(yOrigin));
        if (!(fv >= 0.0f && fv < h)) continue;
        if (MaskHit(mask, width, static_cast<int32_t>(fu), static_cast<int32_t>(fv))) return true;
      }
    }
    return false;
  }
  const GeneralMapping map(x, y, xscale, yscale, angle, xOrigin, yOrigin);
  // Once turned, each frame coordinate depends on both i and j, so every pixel is mapped on its
  // own.
  for (int64_t i = left; i <= right; ++i) {
    for (int64_t j = top; j <= bottom; ++j) {
      int32_t u = 0;
      int32_t v = 0;
      if (map.Map(static_cast<float>(i), static_cast<float>(j), width, height, &u, &v) && MaskHit(mask, width, u, v)) {
        return true;
      }
    }
  }
  return false;
}

bool SpriteCollisionData::CollideEllipse(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale,
                                         float yscale, float angle, const CollisionRect& rect) {
  BuildMasks();
  if (masksBuilt == 0) return true;
  if (frameCount <= 0) return false;
  const uint8_t* mask = MaskForFrame(frame);
  // The centre and half-sizes use integer division, in 64 bits so that the sums cannot overflow. A
  // rectangle from 10 to 20 has centre 15 and half-size 5.
  const int64_t cx = (static_cast<int64_t>(rect.left) + rect.right) / 2;
  const int64_t cy = (static_cast<int64_t>(rect.top) + rect.bottom) / 2;
  const int64_t rx = (static_cast<int64_t>(rect.right) - rect.left) / 2;
  const int64_t ry = (static_cast<int64_t>(rect.bottom) - rect.top) / 2;
  int64_t left = std::max(box.left, rect.left);
  int64_t right = std::min(box.right, rect.right);
  int64_t top = std::max(box.top, rect.top);
  int64_t bottom = std::min(box.bottom, rect.bottom);
  ClipToFrameReach(*this, x, y, xscale, yscale, &left, &top, &right, &bottom);
  const bool unrotated = Unrotated(xscale, yscale, angle);
  const GeneralMapping map(x, y, xscale, yscale, angle, xOrigin, yOrigin);
  for (int64_t i = left; i <= right; ++i) {
    // A zero half-size (a rectangle one or two pixels across) leaves only the other axis to test:
    // every scanned column or row already lies inside the rectangle.
    const float tx = rx != 0 ? static_cast<float>(i - cx) / static_cast<float>(rx) : 0.0f;
    for (int64_t j = top; j <= bottom; ++j) {
      const float ty = ry != 0 ? static_cast<float>(j - cy) / static_cast<float>(ry) : 0.0f;
      // Each offset is a fraction of its half-size, so 1 is the rim, and the rim counts: in the 10
      // to 20 example, column 20 is hit at the centre row only.
      if (tx * tx + ty * ty > 1.0f) continue;
      int32_t u = 0;
      int32_t v = 0;
      if (unrotated) {
        // Whole pixels need no rounding here, so the integer arithmetic stays exact even far from
        // the room's origin.
        const int64_t iu = xOrigin + i - x;
        const int64_t iv = yOrigin + j - y;
        if (iu < 0 || iu >= width || iv < 0 || iv >= height) continue;
        u = static_cast<int32_t>(iu);
        v = static_cast<int32_t>(iv);
      } else if (!map.Map(static_cast<float>(i), static_cast<float>(j), width, height, &u, &v)) {
        continue;
      }
      if (MaskHit(mask, width, u, v)) return true;
    }
  }
  return false;
}

bool SpriteCollisionData::CollideLine(int32_t frame, const CollisionRect& box, int32_t x, int32_t y, float xscale,
                                      float yscale, float angle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A level or upright line, or a single point, is a rectangle one pixel thick. Sending it to
  // CollideRect also ensures that neither slope below divides by zero.
  if (x1 == x2 || y1 == y2) {
    const CollisionRect spanned = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return CollideRect(frame, box, x, y, xscale, yscale, angle, spanned);
  }
  BuildMasks();
  if (masksBuilt == 0) return true;
  if (frameCount <= 0) return false;
  const uint8_t* mask = MaskForFrame(frame);
  const GeneralMapping map(x, y, xscale, yscale, angle, xOrigin, yOrigin);
  const int64_t dx = static_cast<int64_t>(x2) - x1;
  const int64_t dy = static_cast<int64_t>(y2) - y1;
  int32_t u = 0;
  int32_t v = 0;
  // Stepping along the longer axis visits every row or column of the line without gaps; an exact
  // diagonal goes by columns. The box and the reach limit only the stepped axis, and Map rejects
  // what lies off the frame on the other.
  if ((dy < 0 ? -dy : dy) > (dx < 0 ? -dx : dx)) {
    int64_t from = std::max<int64_t>(std::min(y1, y2), box.top);
    int64_t to = std::min<int64_t>(std::max(y1, y2), box.bottom);
    int64_t unusedLeft = INT64_MIN, unusedRight = INT64_MAX;
    ClipToFrameReach(*this, x, y, xscale, yscale, &unusedLeft, &from, &unusedRight, &to);
    const float slope = static_cast<float>(dx) / static_cast<float>(dy);
    for (int64_t j = from; j <= to; ++j) {
      // Measured from the first endpoint with signed differences, so either direction works: from
      // (3, 9) to (0, 0) the slope is 1/3, and row 6 gives 3 - 1 = 2.
      const float xf = static_cast<float>(x1) + static_cast<float>(j - y1) * slope;
      if (map.Map(xf, static_cast<float>(j), width, height, &u, &v) && MaskHit(mask, width, u, v)) return true;
    }
    return false;
  }
  int32_t ax = x1, ay = y1, bx = x2, by = y2;
  // The ends are swapped as pairs so that the columns run upwards.
  if (ax > bx) {
    std::swap(ax, bx);
    std::swap(ay, by);
  }
  int64_t from = std::max<int64_t>(ax, box.left);
  int64_t to = std::min<int64_t>(bx, box.right);
  int64_t unusedTop = INT64_MIN, unusedBottom = INT64_MAX;
  ClipToFrameReach(*this, x, y, xscale, yscale, &from, &unusedTop, &to, &unusedBottom);
  const float slope = static_cast<float>(static_cast<int64_t>(by) - ay) / static_cast<float>(static_cast<int64_t>(bx) - ax);
  for (int64_t i = from; i <= to; ++i) {
    // The offset is taken from ax, not from the clipped start, so clipping does not shift the
    // line.
    const float yf = static_cast<float>(ay) + static_cast<float>(i - ax) * slope;
    if (map.Map(static_cast<float>(i), yf, width, height, &u, &v) && MaskHit(mask, width, u, v)) return true;
  }
  return false;
}

namespace {

// How one side of a precise test maps room pixels into its frame.
struct PreciseSide {
  // Sprite and mask are borrowed for one test; a null mask stands for a solid frame.
  SpriteCollisionData* sprite;
  const uint8_t* mask;
  int32_t x;
  int32_t y;
  float xscale;
  float yscale;
  float c;
  float s;

  // Mode 0 only shifts, mode 1 also scales, and mode 2 undoes both turn and scale. The scales must
  // not be zero in modes 1 and 2.
  bool Solid(int mode, int64_t i, int64_t j) const {
    const int32_t w = sprite->width;
    const int32_t h = sprite->height;
    int64_t u = 0;
    int64_t v = 0;
    if (mode == 0) {
      u = sprite->xOrigin + i - x;
      v = sprite->yOrigin + j - y;
      if (u < 0 || u >= w || v < 0 || v >= h) return false;
    } else if (mode == 1) {
      // Rounds towards zero, so a value between -1 and 0 falls into cell 0; this is the rounding
      // ClipToFrameReach leaves an extra cell for.
      const float fu = std::trunc(static_cast<float>(i - x) / xscale + static_cast<float>(sprite->xOrigin));
      const float fv = std::trunc(static_cast<float>(j - y) / yscale + static_cast<float>(sprite->yOrigin));
      if (!(fu >= 0.0f && fu < static_cast<float>(w) && fv >= 0.0f && fv < static_cast<float>(h))) return false;
      u = static_cast<int64_t>(fu);
      v = static_cast<int64_t>(fv);
    } else {
      // Turned frames are sampled at the pixel centre, as the box and the shape tests see them:
      // a pixel's corner lies on a cell edge after a quarter turn and falls into the wrong cell.
      const float dx = static_cast<float>(i - x) + 0.5f;
      const float dy = static_cast<float>(j - y) + 0.5f;
      const float fu = std::floor((dy * s + dx * c) / xscale + static_cast<float>(sprite->xOrigin));
      const float fv = std::floor((dy * c - dx * s) / yscale + static_cast<float>(sprite->yOrigin));
      if (!(fu >= 0.0f && fu < static_cast<float>(w) && fv >= 0.0f && fv < static_cast<float>(h))) return false;
      u = static_cast<int64_t>(fu);
      v = static_cast<int64_t>(fv);
    }
    return mask == nullptr || mask[v * w + u] != 0;
  }
};

PreciseSide MakeSide(SpriteCollisionData* sprite, int32_t frame, int32_t x, int32_t y, float xscale, float yscale,
                     float angle, int mode) {
  PreciseSide side{};
  side.sprite = sprite;
  side.mask = nullptr;
  if (sprite->masksBuilt != 0 && sprite->maskCount > 0) side.mask = sprite->masks[WrapFrame(frame, sprite->maskCount)].bytes;
  side.x = x;
  side.y = y;
  // With xscale -1, origin 0 and width 4, the shifted side covers x - 4 to x - 1, the reflection
  // of x to x + 3. Mode 0 has no mirroring, and mode 2 samples centres instead.
  if (mode == 1) {
    // A mirrored side is shifted by one pixel so that it covers the reflection of the unmirrored one.
    if (xscale < 0) side.x = x - 1;
    if (yscale < 0) side.y = y - 1;
  }
  side.xscale = xscale;
  side.yscale = yscale;
  const float theta = angle * -kPi / 180.0f;
  side.c = static_cast<float>(std::cos(static_cast<double>(theta)));
  side.s = static_cast<float>(std::sin(static_cast<double>(theta)));
  return side;
}

}  // namespace

bool PreciseCollision(SpriteCollisionData* a, int32_t frameA, const CollisionRect& boxA, int32_t xA, int32_t yA,
                      float xscaleA, float yscaleA, float angleA, SpriteCollisionData* b, int32_t frameB,
                      const CollisionRect& boxB, int32_t xB, int32_t yB, float xscaleB, float yscaleB,
                      float angleB) {
  const ProfilerScope profiled(kPhase_PreciseCollision);
  if (a == nullptr || b == nullptr || a->frameCount <= 0 || b->frameCount <= 0) return false;
  // The mappings divide by the scales, and a sprite scaled to nothing covers no pixels.
  if (xscaleA == 0.0f || yscaleA == 0.0f || xscaleB == 0.0f || yscaleB == 0.0f) return false;
  // Must come before MakeSide, which copies the mask pointers as they stand.
  a->BuildMasks();
  b->BuildMasks();
  // Both sides share one mode, so a turn on either one has both sampled at pixel centres. The
  // angles are compared with exactly 0, so 360 also takes mode 2.
  int mode = 2;
  if (angleA == 0.0f && angleB == 0.0f) {
    mode = xscaleA == 1.0f && yscaleA == 1.0f && xscaleB == 1.0f && yscaleB == 1.0f ? 0 : 1;
  }
  const PreciseSide sa = MakeSide(a, frameA, xA, yA, xscaleA, yscaleA, angleA, mode);
  const PreciseSide sb = MakeSide(b, frameB, xB, yB, xscaleB, yscaleB, angleB, mode);
  int64_t left = std::max(boxA.left, boxB.left);
  int64_t right = std::min(boxA.right, boxB.right);
  int64_t top = std::max(boxA.top, boxB.top);
  int64_t bottom = std::min(boxA.bottom, boxB.bottom);
  // Clipping to both frames in turn leaves only the pixels that either sprite could reach, which
  // bounds the scan when the boxes are huge.
  ClipToFrameReach(*a, xA, yA, xscaleA, yscaleA, &left, &top, &right, &bottom);
  ClipToFrameReach(*b, xB, yB, xscaleB, yscaleB, &left, &top, &right, &bottom);
  for (int64_t i = left; i <= right; ++i) {
    for (int64_t j = top; j <= bottom; ++j) {
      // The second sprite is looked up only where the first is solid.
      if (sa.Solid(mode, i, j) && sb.Solid(mode, i, j)) return true;
    }
  }
  return false;
}
