/*
 * Decides whether two instances meet, or whether an instance meets a point, rectangle, line or
 * ellipse, going from the cheapest test to the costliest. An instance's sprite, scale, angle and
 * position are first turned into a whole-pixel box stored in the instance itself, and the
 * collision tree is told of the change when asked. A query rejects on that box, then on the turned
 * rectangle of the sprite, and last on the sprite's mask or the posed skeleton. The box must be
 * brought up to date before it is read, so the tests refresh it first and a stale flag saves
 * needless work.
 */
#include "runner/Room/CollisionBBox.h"

#include <algorithm>
#include <cmath>

#include "runner/Animation/Skeleton.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Sprite/SpriteMask.h"
#include "runner/Support/OptionsRecord.h"

namespace {

constexpr float kPi = 3.1415927f;

// Converting a double outside the int32 range is undefined in C++, so the limits are tested before
// the cast. NaN fails both comparisons and would reach the cast, hence its own test; it comes out
// as 0.
int32_t Saturate(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t Saturate64(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float Radians(float degrees) { return degrees * kPi / 180.0f; }
float Cos(float radians) { return static_cast<float>(std::cos(static_cast<double>(radians))); }
float Sin(float radians) { return static_cast<float>(std::sin(static_cast<double>(radians))); }

bool Dead(const CInstance* instance) { return (instance->instanceFlags & INSTANCE_DEAD) != 0; }

// An instance whose position, scale or angle is no number is nowhere. Its box edges still come out
// of that number as 0, so it would otherwise meet whatever stands at the room's origin.
bool Unplaced(const CInstance* instance) {
  return std::isnan(instance->x) || std::isnan(instance->y) || std::isnan(instance->image_xscale) ||
         std::isnan(instance->image_yscale) || std::isnan(instance->image_angle);
}

// Records that the box stands for a shape finer than itself. The rectangle, line and ellipse tests
// read this flag to decide whether a precise query goes on to the mask or skeleton, so whoever
// writes a new box must set it as well.
void SetPreciseFlag(CInstance* instance, bool on) {
  if (on) {
    instance->instanceFlags |= INSTANCE_BBOX_FROM_MASK;
  } else {
    instance->instanceFlags &= ~INSTANCE_BBOX_FROM_MASK;
  }
}

CollisionRect BoxOf(const CInstance* instance) {
  return {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom};
}

void SetBox(CInstance* instance, const CollisionRect& box) {
  instance->bbox_left = box.left;
  instance->bbox_top = box.top;
  instance->bbox_right = box.right;
  instance->bbox_bottom = box.bottom;
}

// The frame the instance is drawn with: one without an int32 truncation (NaN, past the range) is 0.
int32_t FrameOf(const CInstance* instance) { return Real_TruncateOrZero<int32_t>(instance->image_index); }

}  // namespace

// Poses the skeleton at the instance's frame, position, scale and angle and stores the resulting
// box. Success also clears the stale flag, which keeps a following Instance_RefreshBoundingBox
// from replacing the posed box with the sprite's. On false the box and flags are left as they
// were, so that same refresh can still fall back to the sprite.
bool Instance_BoxFromSkeleton(CInstance* instance) {
  if (instance->skeleton == nullptr) return false;
  // The instance is made current just for the bounding box call. The previous one is put back
  // before the result is looked at, so the failing path restores it too.
  CInstance* previous = Skeleton_SwapCurrentInstance(instance);
  CollisionRect box{};
  const bool ok = Skeleton_BoundingBox(instance->skeleton, instance->image_index, instance->x, instance->y,
                                       instance->image_xscale, instance->image_yscale, instance->image_angle, &box);
  Skeleton_SwapCurrentInstance(previous);
  if (!ok) return false;
  SetBox(instance, box);
  instance->instanceFlags &= ~INSTANCE_BBOX_STALE;
  SetPreciseFlag(instance, true);
  return true;
}

namespace {

// A skeleton whose data its sprite freed (the sprite read anew or assigned over) is looked up
// again: the instance then has none, or one of the sprite's new skeleton.
void RefreshSkeleton(CInstance* instance) {
  if (instance->skeleton != nullptr && instance->skeleton->released) instance->GetSkeletonInstance();
}

// Edges are inclusive pixels, so boxes sharing one column still meet: 0..9 and 9..20 are not
// apart, 0..9 and 10..20 are.
bool BoxesApart(const CInstance* a, const CInstance* b) {
  return b->bbox_left > a->bbox_right || b->bbox_right < a->bbox_left || b->bbox_top > a->bbox_bottom ||
         b->bbox_bottom < a->bbox_top;
}

// The first argument must be the instance with the skeleton, since a->skeleton is used below
// without a null check; Collision_Instance swaps its arguments to keep to this. The second may
// have a skeleton or just a sprite.
bool SkeletonPair(CInstance* a, CInstance* b, bool precise) {
  Instance_BoxFromSkeleton(a);
  if (b->skeleton != nullptr) Instance_BoxFromSkeleton(b);
  // These do nothing for a box that was just posed. They matter for a sprite instance, and for a
  // skeleton that gave no box while its old one was stale.
  Instance_RefreshBoundingBox(a);
  Instance_RefreshBoundingBox(b);
  if (BoxesApart(a, b)) return false;
  SpriteCollisionData* sb = Instance_CollisionSprite(b);
  if (sb == nullptr || sb->frameCount <= 0) return false;
  // Read straight from sprite_index because the callers come here only when this instance has no
  // mask of its own.
  const SpriteCollisionData* sa = Sprite_CollisionData(a->sprite_index);
  const bool aPrecise = sa != nullptr && sa->IsPrecise();
  // The overlapping boxes settle it when the caller wants no precision or when neither sprite has
  // a precise shape.
  if (!precise || (!aPrecise && !sb->IsPrecise())) return true;
  if (b->skeleton != nullptr) {
    return Skeleton_CollideSkeleton(a->skeleton, b->skeleton);
  }
  return Skeleton_CollideSprite(a->skeleton, sb, b->image_index, BoxOf(b), b->x, b->y, b->image_xscale,
                                b->image_yscale, b->image_angle);
}

// The shape tests read a box posed from the skeleton, else the (refreshed) sprite box.
void ShapePrelude(CInstance* instance) {
  // Comes before the null test because it can take the skeleton away or put another in its place.
  RefreshSkeleton(instance);
  if (instance->skeleton != nullptr) Instance_BoxFromSkeleton(instance);
  Instance_RefreshBoundingBox(instance);
}

// A corner that is no number lies nowhere: every comparison with it is false, so it would pass.
bool RejectRect(const CInstance* instance, double x1, double y1, double x2, double y2) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return true;
  // The box covers whole pixels, so its far side lies one past the stored edge: with bbox_right 9,
  // a query starting at 9.99 still touches and one starting at 10.0 does not. The corners may come
  // in either order.
  return std::min(x1, x2) >= static_cast<double>(instance->bbox_right) + 1.0 ||
         std::max(x1, x2) < static_cast<double>(instance->bbox_left) ||
         std::min(y1, y2) >= static_cast<double>(instance->bbox_bottom) + 1.0 ||
         std::max(y1, y2) < static_cast<double>(instance->bbox_top);
}

// The collision sprite when it exists with frames; dead instances have none.
SpriteCollisionData* UsableSprite(const CInstance* instance) {
  if (Dead(instance)) return nullptr;
  SpriteCollisionData* sprite = Instance_CollisionSprite(instance);
  if (sprite == nullptr || sprite->frameCount <= 0) return nullptr;
  return sprite;
}

// Gives the mask and ellipse tests whole-pixel corners in rising order, whichever way the caller
// dragged the shape: x values 10.6 and 2.4 become left 2 and right 11.
CollisionRect OrderedRounded(float x1, float y1, float x2, float y2) {
  const int32_t ax = Collision_RoundNearest(x1);
  const int32_t bx = Collision_RoundNearest(x2);
  const int32_t ay = Collision_RoundNearest(y1);
  const int32_t by = Collision_RoundNearest(y2);
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// Finds the interval the four corners cover along the axis, as dot products with it. Two convex
// shapes are apart when such intervals do not overlap on some axis, which is what the oriented
// tests below look for.
void Project(const OrientedBox& box, double nx, double ny, double* lo, double* hi) {
  *lo = *hi = box.x[0] * nx + box.y[0] * ny;
  for (int i = 1; i < 4; ++i) {
    const double p = box.x[i] * nx + box.y[i] * ny;
    *lo = std::min(*lo, p);
    *hi = std::max(*hi, p);
  }
}

// A box without area (a zero scale) has no edge normal and meets nothing.
bool Degenerate(const OrientedAxes& axes) {
  // A zero-length edge has the normal (0, 0), on which everything projects to 0. An infinite or
  // NaN corner gives a normal that is not finite, and comparisons with it could not show a gap.
  for (int i = 0; i < 2; ++i) {
    if (!std::isfinite(axes.nx[i]) || !std::isfinite(axes.ny[i])) return true;
    if (axes.nx[i] == 0.0 && axes.ny[i] == 0.0) return true;
  }
  return false;
}

// Touching intervals count as apart, unlike in BoxesApart: these are continuous edges, not
// inclusive pixels, so 0..10 and 10..20 share no area.
bool SeparatedOn(const OrientedBox& p, const OrientedBox& q, double nx, double ny) {
  double pl = 0, ph = 0, ql = 0, qh = 0;
  Project(p, nx, ny, &pl, &ph);
  Project(q, nx, ny, &ql, &qh);
  return ph <= ql || qh <= pl;
}

// A query rectangle of zero width or height is a segment or a point, not an empty box: its
// zero-length edges give no axis, so the instance box's axes and any edge with a length decide.
bool OverlapsQueryRect(const OrientedBox& box, const OrientedBox& query) {
  const OrientedAxes ab = OrientedBox_EdgeNormals(box);
  if (Degenerate(ab)) return false;
  for (int i = 0; i < 2; ++i) {
    if (SeparatedOn(box, query, ab.nx[i], ab.ny[i])) return false;
  }
  const OrientedAxes aq = OrientedBox_EdgeNormals(query);
  for (int i = 0; i < 2; ++i) {
    if (aq.nx[i] == 0.0 && aq.ny[i] == 0.0) continue;
    if (!std::isfinite(aq.nx[i]) || !std::isfinite(aq.ny[i])) return false;
    if (SeparatedOn(box, query, aq.nx[i], aq.ny[i])) return false;
  }
  return true;
}

}  // namespace

bool CollisionTreeOn() { return Options_Has(kOption_CollisionTree); }
bool CollisionRoundToNearest() { return Options_Has(kOption_CollisionOption); }

int32_t Collision_Truncate(float v) { return Saturate(std::trunc(static_cast<double>(v))); }

// nearbyint follows the current rounding mode; in the default one halves go to the even neighbour,
// so 2.5 gives 2 and 3.5 gives 4.
int32_t Collision_RoundNearest(float v) { return Saturate(std::nearbyint(static_cast<double>(v))); }

// The rounding used for boxes and for the pair test depends on the game's options: 10.7 becomes 10
// when the tree is on without the rounding option, and 11 in the other cases. The point,
// rectangle, line and ellipse tests call Collision_RoundNearest directly instead.
int32_t Collision_Round(float v) {
  if (CollisionTreeOn() && !CollisionRoundToNearest()) return Collision_Truncate(v);
  return Collision_RoundNearest(v);
}

SpriteCollisionData* Instance_CollisionSprite(const CInstance* instance) {
  // A mask set on the instance wins over its sprite; a negative mask_index means there is none.
  return Sprite_CollisionData(instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index);
}

void Instance_RefreshBoundingBox(CInstance* instance) {
  if ((instance->instanceFlags & INSTANCE_BBOX_STALE) != 0) Compute_BoundingBox(instance, true);
}

// A zero scale leaves the right edge one below the left, for example 100 and 99, because
// Compute_BoundingBox subtracts 1 from an empty span. This puts the edges in rising order without
// changing the instance.
CollisionRect Instance_NormalisedBox(const CInstance* instance) {
  return {std::min(instance->bbox_left, instance->bbox_right), std::min(instance->bbox_top, instance->bbox_bottom),
          std::max(instance->bbox_left, instance->bbox_right), std::max(instance->bbox_top, instance->bbox_bottom)};
}

void Compute_BoundingBox(CInstance* instance, bool updateTree) {
  const ProfilerScope profiled(kPhase_ComputeBoundingBox);
  // Taken before the fields are overwritten, because the tree update needs the box the instance
  // had until now.
  const CollisionRect old = BoxOf(instance);
  const SpriteCollisionData* sprite = Instance_CollisionSprite(instance);
  if (sprite == nullptr) {
    // Without a sprite the box is the single pixel under the position, always truncated, whatever
    // the rounding options say.
    instance->bbox_left = instance->bbox_right = Collision_Truncate(instance->x);
    instance->bbox_top = instance->bbox_bottom = Collision_Truncate(instance->y);
    instance->instanceFlags &= ~(INSTANCE_BBOX_FROM_MASK | INSTANCE_BBOX_STALE);
    // No entry is made for such a box, but one already held must follow it: a later box equal to
    // this pixel would find the entry "unchanged" and leave it where the instance stood before.
    if (updateTree && (instance->instanceFlags & INSTANCE_IN_COLLISION_TREE) != 0) CollisionTree_Update(instance, old);
    return;
  }
  const int32_t l = sprite->bbox.left;
  const int32_t t = sprite->bbox.top;
  const int32_t r = sprite->bbox.right;
  const int32_t b = sprite->bbox.bottom;
  const float ox = static_cast<float>(sprite->xOrigin);
  const float oy = static_cast<float>(sprite->yOrigin);
  const float xs = instance->image_xscale;
  const float ys = instance->image_yscale;
  // Held in 64 bits so that taking 1 off a saturated edge cannot overflow; Saturate64 brings the
  // results back into range at the end.
  int64_t left = 0, right = 0, top = 0, bottom = 0;
  if (instance->image_angle == 0.0f) {
    const float w = static_cast<float>(static_cast<int64_t>(r) - l + 1);
    const float h = static_cast<float>(static_cast<int64_t>(b) - t + 1);
    // The right edge is built from the already rounded left one, so the width does not flicker as
    // the position moves by fractions. With columns 0..15, origin 8, scale 2 and x 100, left is
    // -16 + 100 = 84 and right is 32 + 84 = 116, which the subtraction below makes 115: 32 pixels.
    left = Collision_Round((static_cast<float>(l) - ox) * xs + instance->x);
    right = Collision_Round(w * xs + static_cast<float>(left));
    // A negative scale mirrors the sprite and the edges come out reversed. At scale -1 the same
    // sprite gives 108 and 92, which become 92..107 once swapped and reduced. The swap must come
    // before the subtraction, or the wrong edge would lose the pixel.
    if (left > right) std::swap(left, right);
    top = Collision_Round((static_cast<float>(t) - oy) * ys + instance->y);
    bottom = Collision_Round(h * ys + static_cast<float>(top));
    if (top > bottom) std::swap(top, bottom);
    right -= 1;
    bottom -= 1;
  } else {
    // Offsets from the origin to the outer sides of the sprite's box. The 1 is added before
    // scaling, because the last column is inclusive and its far side is one pixel further on.
    const float x1 = (static_cast<float>(std::min(l, r)) - ox) * xs;
    const float x2 = (static_cast<float>(std::max(l, r)) - ox + 1.0f) * xs;
    const float y1 = (static_cast<float>(std::min(t, b)) - oy) * ys;
    const float y2 = (static_cast<float>(std::max(t, b)) - oy + 1.0f) * ys;
    const float angle = Radians(instance->image_angle);
    const float c = Cos(angle);
    const float s = Sin(angle);
    const float x = instance->x;
    const float y = instance->y;
    // Takes the extremes of the four turned corners without building them: each product is
    // smallest or largest at one of its two ends, which also copes with negative scales. A 16 by 8
    // sprite with its origin at (8, 4), standing at (100, 100) and turned by 90 degrees, gets
    // columns 96..103 and rows 92..107. Y grows downwards, so the sine terms are subtracted for
    // the rows.
    left = Collision_Round(x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
    right = static_cast<int64_t>(Collision_Round(x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2))) - 1;
    top = Collision_Round(y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
    bottom = static_cast<int64_t>(Collision_Round(y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2))) - 1;
  }
  instance->bbox_left = Saturate64(left);
  instance->bbox_right = Saturate64(right);
  instance->bbox_top = Saturate64(top);
  instance->bbox_bottom = Saturate64(bottom);
  // Rewritten with every new sprite box, so a change from a precise sprite to a plain one also
  // drops the flag.
  SetPreciseFlag(instance, sprite->IsPrecise());
  instance->instanceFlags &= ~INSTANCE_BBOX_STALE;
  if (updateTree) CollisionTree_Update(instance, old);
}

// Tells whether two instances meet. An instance never meets itself, and dead or unplaced ones meet
// nothing. Without precise, the boxes decide, narrowed to the turned rectangles where a sprite
// asks for them.
bool Collision_Instance(CInstance* a, CInstance* b, bool precise) {
  const ProfilerScope profiled(kPhase_CollisionInstance);
  if (a == b || Dead(a) || Dead(b) || Unplaced(a) || Unplaced(b)) return false;
  RefreshSkeleton(a);
  RefreshSkeleton(b);
  // A skeleton takes part only while no mask overrides it. The second call passes the pair
  // reversed so that the skeleton's owner comes first.
  if (a->skeleton != nullptr && a->mask_index < 0) return SkeletonPair(a, b, precise);
  if (b->skeleton != nullptr && b->mask_index < 0) return SkeletonPair(b, a, precise);
  Instance_RefreshBoundingBox(b);
  Instance_RefreshBoundingBox(a);
  if (BoxesApart(a, b)) return false;
  SpriteCollisionData* sa = Instance_CollisionSprite(a);
  SpriteCollisionData* sb = Instance_CollisionSprite(b);
  if (sa == nullptr || sb == nullptr || sa->frameCount <= 0 || sb->frameCount <= 0) return false;
  const bool anyPrecise = sa->IsPrecise() || sb->IsPrecise();
  // The upright box of a turned sprite has empty corners: a 10 by 10 square at 45 degrees has a
  // box about 14 wide. Comparing the turned rectangles removes hits in those corners, and for
  // precise pairs it also spares the mask comparison.
  if (sa->IsRotatedRect() || sb->IsRotatedRect() || (precise && anyPrecise)) {
    OrientedBox pa{};
    OrientedBox pb{};
    OrientedBox_FromInstance(a, sa, &pa);
    OrientedBox_FromInstance(b, sb, &pb);
    if (!OrientedBox_Overlap(pa, pb)) return false;
  }
  if (!precise || !anyPrecise) return true;
  // Positions are rounded by the same rule as the boxes passed along with them, so box and mask
  // are placed alike.
  return PreciseCollision(sa, FrameOf(a), BoxOf(a), Collision_Round(a->x), Collision_Round(a->y), a->image_xscale,
                          a->image_yscale, a->image_angle, sb, FrameOf(b), BoxOf(b), Collision_Round(b->x),
                          Collision_Round(b->y), b->image_xscale, b->image_yscale, b->image_angle);
}

bool Instance_ContainsPoint(CInstance* instance, float px, float py, bool precise) {
  ShapePrelude(instance);
  // Compared as doubles because a float cannot hold every integer above 16777216, where adding 1
  // to an edge could be lost.
  const double x = px;
  const double y = py;
  if (Unplaced(instance) || std::isnan(x) || std::isnan(y) ||
      x >= static_cast<double>(instance->bbox_right) + 1.0 || x < instance->bbox_left ||
      y >= static_cast<double>(instance->bbox_bottom) + 1.0 || y < instance->bbox_top) {
    return false;
  }
  SpriteCollisionData* sprite = UsableSprite(instance);
  if (sprite == nullptr) return false;
  if (sprite->IsRotatedRect()) {
    OrientedBox box{};
    OrientedBox_FromInstance(instance, sprite, &box);
    if (!OrientedBox_HitsPoint(box, px, py)) return false;
  }
  if (!precise || !sprite->IsPrecise()) return true;
  if (instance->skeleton != nullptr) {
    return Skeleton_CollidePoint(instance->skeleton, px, py);
  }
  return sprite->CollidePoint(FrameOf(instance), Collision_RoundNearest(instance->x),
                              Collision_RoundNearest(instance->y), instance->image_xscale, instance->image_yscale,
                              instance->image_angle, Collision_RoundNearest(px), Collision_RoundNearest(py));
}

bool Instance_CollideRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
  ShapePrelude(instance);
  if (Unplaced(instance) || RejectRect(instance, x1, y1, x2, y2)) return false;
  SpriteCollisionData* sprite = UsableSprite(instance);
  if (sprite == nullptr) return false;
  if (sprite->IsRotatedRect()) {
    OrientedBox box{};
    OrientedBox_FromInstance(instance, sprite, &box);
    // Corners run around the perimeter, as OrientedBox_EdgeNormals expects of neighbours. Reversed
    // corners do no harm, since Project takes the minimum and maximum.
    const OrientedBox rect = {{x1, x2, x2, x1}, {y1, y1, y2, y2}};
    if (!OverlapsQueryRect(box, rect)) return false;
  }
  if (!precise || (instance->instanceFlags & INSTANCE_BBOX_FROM_MASK) == 0) return true;
  if (instance->skeleton != nullptr) {
    return Skeleton_CollideRect(instance->skeleton, x1, y1, x2, y2);
  }
  return sprite->CollideRect(FrameOf(instance), BoxOf(instance), Collision_RoundNearest(instance->x),
                             Collision_RoundNearest(instance->y), instance->image_xscale, instance->image_yscale,
                             instance->image_angle, OrderedRounded(x1, y1, x2, y2));
}

bool Instance_CollideLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
  ShapePrelude(instance);
  if (Unplaced(instance) || RejectRect(instance, x1, y1, x2, y2)) return false;
  // The clipping below treats the first point as the left end, so both coordinates are swapped
  // together.
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const float left = static_cast<float>(instance->bbox_left);
  const float right = static_cast<float>(instance->bbox_right);
  const float top = static_cast<float>(instance->bbox_top);
  const float bottom = static_cast<float>(instance->bbox_bottom);
  // Moves the left end onto the box's left side and shifts y in proportion. After the swap x2 - x1
  // is not negative, so the added 1 keeps the divisor at 1 or more even for a vertical line.
  if (left > x1) {
    y1 += (y2 - y1 + 1.0f) / (x2 - x1 + 1.0f) * (left - x1);
    x1 = left;
  }
  // Works from the left end as already clipped, and cuts at one past bbox_right because that
  // column is inclusive.
  if (x2 > right + 1.0f) {
    y2 += (y2 - y1 + 1.0f) / (x2 - x1 + 1.0f) * (right + 1.0f - x2);
    x2 = right + 1.0f;
  }
  // Only the part within the box's columns is left now. If both ends are above or both below, the
  // line passes by, even though its bounding rectangle overlapped.
  if ((y1 < top && y2 < top) || (y1 >= bottom + 1.0f && y2 >= bottom + 1.0f)) return false;
  SpriteCollisionData* sprite = UsableSprite(instance);
  if (sprite == nullptr) return false;
  if (sprite->IsRotatedRect()) {
    OrientedBox box{};
    OrientedBox_FromInstance(instance, sprite, &box);
    if (!OrientedBox_HitsSegment(box, x1, y1, x2, y2)) return false;
  }
  if (!precise || (instance->instanceFlags & INSTANCE_BBOX_FROM_MASK) == 0) return true;
  if (instance->skeleton != nullptr) {
    return Skeleton_CollideSegment(instance->skeleton, x1, y1, x2, y2);
  }
  return sprite->CollideLine(FrameOf(instance), BoxOf(instance), Collision_RoundNearest(instance->x),
                             Collision_RoundNearest(instance->y), instance->image_xscale, instance->image_yscale,
                             instance->image_angle, Collision_RoundNearest(x1), Collision_RoundNearest(y1),
                             Collision_RoundNearest(x2), Collision_RoundNearest(y2));
}

bool Instance_CollideEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise) {
  ShapePrelude(instance);
  if (Unplaced(instance) || RejectRect(instance, x1, y1, x2, y2)) return false;
  // An ellipse that rounds to no width or height is tested as a rectangle: 9.8 and 10.2 both give
  // 10. Without this, OrientedBox_HitsEllipse would report a miss for a zero radius and
  // Geom_PointInEllipse would have no axis to divide by.
  if (Collision_RoundNearest(x1) == Collision_RoundNearest(x2) ||
      Collision_RoundNearest(y1) == Collision_RoundNearest(y2)) {
    return Instance_CollideRectangle(instance, x1, y1, x2, y2, precise);
  }
  const CollisionRect ellipse = OrderedRounded(x1, y1, x2, y2);
  const float cx = (x1 + x2) * 0.5f;
  const float cy = (y1 + y2) * 0.5f;
  const bool centreInColumns = cx >= static_cast<float>(instance->bbox_left) && cx <= static_cast<float>(instance->bbox_right);
  const bool centreInRows = cy >= static_cast<float>(instance->bbox_top) && cy <= static_cast<float>(instance->bbox_bottom);
  // With the centre beside or above the box, overlapping rectangles already mean contact. With it
  // diagonal to the box, the nearest part is a corner, so one must lie inside. For an ellipse over
  // 0..20 both ways and a box starting at (18, 18), the rectangles overlap but the corner misses.
  if (!centreInColumns && !centreInRows) {
    const int32_t corners[4][2] = {{instance->bbox_left, instance->bbox_top},
                                   {instance->bbox_left, instance->bbox_bottom},
                                   {instance->bbox_right, instance->bbox_top},
                                   {instance->bbox_right, instance->bbox_bottom}};
    bool any = false;
    for (const auto& corner : corners) {
      if (Geom_PointInEllipse(ellipse, corner[0], corner[1])) {
        any = true;
        break;
      }
    }
    if (!any) return false;
  }
  SpriteCollisionData* sprite = UsableSprite(instance);
  if (sprite == nullptr) return false;
  if (sprite->IsRotatedRect()) {
    OrientedBox box{};
    OrientedBox_FromInstance(instance, sprite, &box);
    if (!OrientedBox_HitsEllipse(box, x1, y1, x2, y2)) return false;
  }
  if (!precise || (instance->instanceFlags & INSTANCE_BBOX_FROM_MASK) == 0) return true;
  if (instance->skeleton != nullptr) {
    return Skeleton_CollideBBox(instance->skeleton, ellipse);
  }
  return sprite->CollideEllipse(FrameOf(instance), BoxOf(instance), Collision_RoundNearest(instance->x),
                                Collision_RoundNearest(instance->y), instance->image_xscale, instance->image_yscale,
                                instance->image_angle, ellipse);
}

bool Geom_PointInEllipse(const CollisionRect& rect, int32_t px, int32_t py) {
  // Centre and half sizes are whole numbers, computed in 64 bits so that adding two large edges
  // cannot overflow. Halves are dropped: edges 0 and 5 give centre 2 and half size 2.
  const int64_t hx = (static_cast<int64_t>(rect.right) + rect.left) / 2;
  const int64_t hw = (static_cast<int64_t>(rect.right) - rect.left) / 2;
  const int64_t hy = (static_cast<int64_t>(rect.bottom) + rect.top) / 2;
  const int64_t hh = (static_cast<int64_t>(rect.bottom) - rect.top) / 2;
  double u = 0.0;
  double v = 0.0;
  // A half size of 0 cannot be divided by, so that axis only asks whether the point lies between
  // the edges and then adds nothing to the sum.
  if (hw != 0) {
    u = static_cast<double>(px - hx) / static_cast<double>(hw);
  } else if (px < std::min(rect.left, rect.right) || px > std::max(rect.left, rect.right)) {
    return false;
  }
  if (hh != 0) {
    v = static_cast<double>(py - hy) / static_cast<double>(hh);
  } else if (py < std::min(rect.top, rect.bottom) || py > std::max(rect.top, rect.bottom)) {
    return false;
  }
  // Points on the outline count as inside. In 0..10 both ways, (10, 5) gives 1 + 0 and hits, while
  // (10, 10) gives 1 + 1 and misses.
  return u * u + v * v <= 1.0;
}

void OrientedBox_FromInstance(const CInstance* instance, const SpriteCollisionData* sprite, OrientedBox* out) {
  const CollisionRect& bb = sprite->bbox;
  const float ox = static_cast<float>(sprite->xOrigin);
  const float oy = static_cast<float>(sprite->yOrigin);
  const float xs = instance->image_xscale;
  const float ys = instance->image_yscale;
  const float xa = (static_cast<float>(std::min(bb.left, bb.right)) - ox) * xs;
  const float xb = (static_cast<float>(std::max(bb.left, bb.right)) - ox + 1.0f) * xs;
  const float ya = (static_cast<float>(std::min(bb.top, bb.bottom)) - oy) * ys;
  const float yb = (static_cast<float>(std::max(bb.top, bb.bottom)) - oy + 1.0f) * ys;
  // Negated because positive angles turn anticlockwise on a screen whose y grows downwards; this
  // gives the same turn as Compute_BoundingBox.
  const float theta = Radians(-instance->image_angle);
  const float c = Cos(theta);
  const float s = Sin(theta);
  // The half pixel puts whole coordinates at pixel centres. An unturned sprite whose box is
  // 84..115 gets corners at 83.5 and 115.5, so pixels 84 and 115 both lie strictly inside.
  const float u = instance->x - 0.5f;
  const float v = instance->y - 0.5f;
  const float px[4] = {xa, xb, xb, xa};
  const float py[4] = {ya, ya, yb, yb};
  for (int i = 0; i < 4; ++i) {
    out->x[i] = c * px[i] + u - s * py[i];
    out->y[i] = c * py[i] + v + s * px[i];
  }
}

// Two neighbouring edges are enough, as opposite sides are parallel. Corners must follow one
// another around the box. An edge without length yields (0, 0), which callers have to check for
// before relying on the axis.
OrientedAxes OrientedBox_EdgeNormals(const OrientedBox& box) {
  OrientedAxes axes{};
  for (int i = 0; i < 2; ++i) {
    const double dx = box.x[i + 1] - box.x[i];
    const double dy = box.y[i + 1] - box.y[i];
    const double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0) {
      axes.nx[i] = axes.ny[i] = 0.0;
      continue;
    }
    axes.nx[i] = -dy / len;
    axes.ny[i] = dx / len;
  }
  return axes;
}

// Separating axis test: the boxes overlap unless a gap shows on one of the four edge normals. Both
// boxes need area; OverlapsQueryRect is the variant for a second box that may be flat.
bool OrientedBox_Overlap(const OrientedBox& p, const OrientedBox& q) {
  const OrientedAxes ap = OrientedBox_EdgeNormals(p);
  const OrientedAxes aq = OrientedBox_EdgeNormals(q);
  if (Degenerate(ap) || Degenerate(aq)) return false;
  for (int i = 0; i < 2; ++i) {
    if (SeparatedOn(p, q, ap.nx[i], ap.ny[i])) return false;
  }
  for (int i = 0; i < 2; ++i) {
    if (SeparatedOn(p, q, aq.nx[i], aq.ny[i])) return false;
  }
  return true;
}

bool OrientedBox_HitsPoint(const OrientedBox& box, double px, double py) {
  const OrientedAxes axes = OrientedBox_EdgeNormals(box);
  if (Degenerate(axes)) return false;
  for (int i = 0; i < 2; ++i) {
    double lo = 0, hi = 0;
    Project(box, axes.nx[i], axes.ny[i], &lo, &hi);
    const double p = px * axes.nx[i] + py * axes.ny[i];
    // Written as a negated range check so that a NaN projection also counts as a miss. A point
    // exactly on an edge is outside.
    if (!(p > lo && p < hi)) return false;
  }
  return true;
}

bool OrientedBox_HitsSegment(const OrientedBox& box, double x1, double y1, double x2, double y2) {
  const OrientedAxes axes = OrientedBox_EdgeNormals(box);
  if (Degenerate(axes)) return false;
  double nx[3] = {axes.nx[0], axes.nx[1], 0.0};
  double ny[3] = {axes.ny[0], axes.ny[1], 0.0};
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  // The segment's own normal catches lines that pass a corner. For a box over 0..10 both ways and
  // a segment from (9, 14) to (14, 9), the box's axes both overlap, but on the third axis the box
  // ends at about 14.1 and the segment lies at about 16.3.
  const int axisCount = len > 0.0 ? 3 : 2;  // a point has no normal of its own
  if (len > 0.0) {
    nx[2] = -dy / len;
    ny[2] = dx / len;
  }
  for (int i = 0; i < axisCount; ++i) {
    double lo = 0, hi = 0;
    Project(box, nx[i], ny[i], &lo, &hi);
    const double s1 = x1 * nx[i] + y1 * ny[i];
    const double s2 = x2 * nx[i] + y2 * ny[i];
    if (hi <= std::min(s1, s2) || std::max(s1, s2) <= lo) return false;
  }
  return true;
}

bool OrientedBox_HitsEllipse(const OrientedBox& box, double x1, double y1, double x2, double y2) {
  const double rx = std::fabs(x1 - x2) * 0.5;
  const double ry = std::fabs(y2 - y1) * 0.5;
  if (rx == 0.0 || ry == 0.0) return false;  // callers test flat ellipses as rectangles
  // Squeezing x by this factor turns the ellipse into a circle of radius ry, whose extent is the
  // same on every unit axis. An ellipse 40 wide and 20 high has k 0.5. The box is scaled as a
  // copy, so the caller's stays as it was.
  const double k = std::fabs(ry / rx);
  OrientedBox scaled = box;
  for (double& x : scaled.x) x *= k;
  const double cx = (x1 + x2) * 0.5 * k;
  const double cy = (y1 + y2) * 0.5;
  // Taken after the scaling, because stretching one axis changes the directions of a turned box's
  // edges and their normals.
  const OrientedAxes axes = OrientedBox_EdgeNormals(scaled);
  if (Degenerate(axes)) return false;
  for (int i = 0; i < 2; ++i) {
    double lo = 0, hi = 0;
    Project(scaled, axes.nx[i], axes.ny[i], &lo, &hi);
    const double c = cx * axes.nx[i] + cy * axes.ny[i];
    if (c - ry >= hi || c + ry <= lo) return false;
  }
  return true;
}
