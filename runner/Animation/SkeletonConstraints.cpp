// Constraints applied after the bones are posed: IK (one bone aimed at the target, or a parent and
// child bent by the law of cosines so the child's end reaches it), transform constraints (world
// rotation, position, scale and shear moved towards the target bone's) and path constraints
// (bones placed one after another along a path attachment and turned along it). Each works on the
// bones' applied values or world transforms, never on the pose the timelines keep, and is
// followed by the bones below the bones it moved.
#include <algorithm>
#include <cmath>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegRad = kPi / 180.0f;
constexpr float kRadDeg = 180.0f / kPi;

float WrapDegrees(float d) { return d - std::ceil(d / 360.0f - 0.5f) * 360.0f; }
float WrapRadians(float r) { return r - std::ceil(r / (2 * kPi) - 0.5f) * 2 * kPi; }

// The space a bone's local values live in: its parent's world transform, or for the root the
// skeleton's scale (with the y-down switch) and position.
struct Space {
  float a, b, c, d, x, y;
};

Space ParentSpace(const SkSkeleton& s, const SkBone& bone) {
  if (bone.parent >= 0) {
    const SkBone& p = s.bones[static_cast<size_t>(bone.parent)];
    return Space{p.a, p.b, p.c, p.d, p.worldX, p.worldY};
  }
  return Space{s.scaleX, 0, 0, s.scaleY * (Sk_YDown ? -1.0f : 1.0f), s.x, s.y};
}

// A world point in the space's local coordinates; false when the space is degenerate.
bool ToLocal(const Space& m, float wx, float wy, float* lx, float* ly) {
  const float det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return false;
  const float dx = wx - m.x, dy = wy - m.y;
  *lx = (dx * m.d - dy * m.b) / det;
  *ly = (dy * m.a - dx * m.c) / det;
  return true;
}

void AimOne(SkSkeleton* s, SkBone* bone, float tx, float ty, float mix) {
  float lx = 0, ly = 0;
  if (!ToLocal(ParentSpace(*s, *bone), tx, ty, &lx, &ly)) return;
  const float dx = lx - bone->appliedX, dy = ly - bone->appliedY;
  if (dx == 0 && dy == 0) return;
  float aim = std::atan2(dy, dx) * kRadDeg - bone->appliedShearX;
  if (bone->appliedScaleX < 0) aim += 180.0f;
  bone->appliedRotation += WrapDegrees(aim - bone->appliedRotation) * mix;
  SkBone_UpdateWorld(s, bone);
}

void BendTwo(SkSkeleton* s, SkBone* parent, SkBone* child, float tx, float ty, int32_t bend, float mix) {
  // Everything in the parent's parent space: the parent's position, the child's offset from it
  // (scaled by the parent) and the child's length.
  float lx = 0, ly = 0;
  if (!ToLocal(ParentSpace(*s, *parent), tx, ty, &lx, &ly)) return;
  const float ox = child->appliedX * parent->appliedScaleX, oy = child->appliedY * parent->appliedScaleY;
  const float l1 = std::hypot(ox, oy);
  const float l2 = child->data->length * child->appliedScaleX * parent->appliedScaleX;
  if (l1 == 0 || l2 == 0) {
    AimOne(s, parent, tx, ty, mix);
    SkBone_UpdateWorld(s, child);
    return;
  }
  const float dx = lx - parent->appliedX, dy = ly - parent->appliedY;
  const float dd = dx * dx + dy * dy;
  // Law of cosines for the angle at the child; out of reach the chain lies straight.
  const float cosine = std::clamp((dd - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
  const float a2 = std::acos(cosine) * static_cast<float>(bend < 0 ? -1 : 1);
  const float a1 = std::atan2(dy, dx) - std::atan2(l2 * std::sin(a2), l1 + l2 * std::cos(a2));
  const float offset = std::atan2(oy, ox);
  const float r1 = (a1 - offset) * kRadDeg - parent->appliedShearX;
  const float r2 = (a2 + offset) * kRadDeg - child->appliedShearX;
  parent->appliedRotation += WrapDegrees(r1 - parent->appliedRotation) * mix;
  child->appliedRotation += WrapDegrees(r2 - child->appliedRotation) * mix;
  SkBone_UpdateWorld(s, parent);
  SkBone_UpdateWorld(s, child);
}

void ApplyIk(SkSkeleton* s, const SkIk& k) {
  if (k.mix == 0) return;
  const SkBone& target = s->bones[static_cast<size_t>(k.data->target)];
  const std::vector<int32_t>& b = k.data->bones;
  if (b.size() == 1) {
    AimOne(s, &s->bones[static_cast<size_t>(b[0])], target.worldX, target.worldY, k.mix);
  } else if (b.size() == 2) {
    BendTwo(s, &s->bones[static_cast<size_t>(b[0])], &s->bones[static_cast<size_t>(b[1])], target.worldX,
            target.worldY, k.bendDirection, k.mix);
  }
}

void ApplyTransform(SkSkeleton* s, const SkTransform& t) {
  const SkTransformData& d = *t.data;
  const SkBone& target = s->bones[static_cast<size_t>(d.target)];
  // Offsets are given in the y-up sense: a mirrored target turns them round.
  const float sign = target.a * target.d - target.b * target.c > 0 ? 1.0f : -1.0f;
  for (int32_t index : d.bones) {
    SkBone& b = s->bones[static_cast<size_t>(index)];
    if (t.rotateMix != 0) {
      const float r = WrapRadians(std::atan2(target.c, target.a) - std::atan2(b.c, b.a) +
                                  d.offsetRotation * kDegRad * sign) *
                      t.rotateMix;
      const float cs = std::cos(r), sn = std::sin(r);
      const float a = b.a, bb = b.b, c = b.c, dd = b.d;
      b.a = cs * a - sn * c;
      b.b = cs * bb - sn * dd;
      b.c = sn * a + cs * c;
      b.d = sn * bb + cs * dd;
    }
    if (t.translateMix != 0) {
      const float px = target.a * d.offsetX + target.b * d.offsetY + target.worldX;
      const float py = target.c * d.offsetX + target.d * d.offsetY + target.worldY;
      b.worldX += (px - b.worldX) * t.translateMix;
      b.worldY += (py - b.worldY) * t.translateMix;
    }
    if (t.scaleMix != 0) {
      const float sx = std::hypot(b.a, b.c), sy = std::hypot(b.b, b.d);
      if (sx > 0) {
        const float f = (sx + (std::hypot(target.a, target.c) + d.offsetScaleX - sx) * t.scaleMix) / sx;
        b.a *= f;
        b.c *= f;
      }
      if (sy > 0) {
        const float f = (sy + (std::hypot(target.b, target.d) + d.offsetScaleY - sy) * t.scaleMix) / sy;
        b.b *= f;
        b.d *= f;
      }
    }
    if (t.shearMix != 0) {
      // The angle between the bone's axes moves towards the target's.
      const float by = std::atan2(b.d, b.b);
      const float targetGap = std::atan2(target.d, target.b) - std::atan2(target.c, target.a);
      const float gap = by - std::atan2(b.c, b.a);
      const float r = WrapRadians(targetGap - gap + d.offsetShearY * kDegRad * sign) * t.shearMix;
      const float len = std::hypot(b.b, b.d);
      b.b = std::cos(by + r) * len;
      b.d = std::sin(by + r) * len;
    }
  }
}

// The path attachment's world curves, sampled for their arc lengths.
struct PathCurves {
  std::vector<float> world;     // x, y per vertex
  size_t curves = 0;
  std::vector<float> lengths;   // cumulative length at each sample, kSamples per curve
  float total = 0;
  static constexpr int kSamples = 32;

  float Point(size_t curve, int k, int axis) const {
    const size_t n = world.size() / 2;
    return world[2 * ((3 * curve + 1 + static_cast<size_t>(k)) % n) + static_cast<size_t>(axis)];
  }
  // Position and direction (radians) of curve at parameter u in 0 .. 1.
  void At(size_t curve, float u, float* x, float* y, float* angle) const {
    float p[2], d[2];
    const float r = 1 - u;
    for (int axis = 0; axis < 2; ++axis) {
      const float p0 = Point(curve, 0, axis), p1 = Point(curve, 1, axis), p2 = Point(curve, 2, axis),
                  p3 = Point(curve, 3, axis);
      p[axis] = r * r * r * p0 + 3 * r * r * u * p1 + 3 * r * u * u * p2 + u * u * u * p3;
      d[axis] = 3 * r * r * (p1 - p0) + 6 * r * u * (p2 - p1) + 3 * u * u * (p3 - p2);
    }
    *x = p[0];
    *y = p[1];
    if (d[0] == 0 && d[1] == 0) {  // a handle on its point: the chord's direction
      d[0] = Point(curve, 3, 0) - Point(curve, 0, 0);
      d[1] = Point(curve, 3, 1) - Point(curve, 0, 1);
    }
    *angle = std::atan2(d[1], d[0]);
  }
  bool Build(const SkSkeleton& s, const SkSlot& slot, const SkAttachment& path) {
    SkVertices_World(path, s, slot, &world);
    const size_t points = world.size() / 6;
    curves = path.closed ? points : (points > 0 ? points - 1 : 0);
    if (curves == 0) return false;
    lengths.assign(curves * kSamples + 1, 0.0f);
    float px = Point(0, 0, 0), py = Point(0, 0, 1);
    for (size_t c = 0; c < curves; ++c)
      for (int k = 1; k <= kSamples; ++k) {
        float x = 0, y = 0, angle = 0;
        At(c, static_cast<float>(k) / kSamples, &x, &y, &angle);
        const size_t at = c * kSamples + static_cast<size_t>(k);
        lengths[at] = lengths[at - 1] + std::hypot(x - px, y - py);
        px = x;
        py = y;
      }
    total = lengths.back();
    return true;
  }
  // The point `distance` along the path (by arc length, or by share of curves without constant
  // speed): wrapped round a closed path, held at the ends of an open one.
  void Along(float distance, bool closed, bool constantSpeed, float* x, float* y, float* angle) const {
    if (closed && total > 0) {
      distance = std::fmod(distance, total);
      if (distance < 0) distance += total;
    }
    // No number (endless ends of far positions met, or an endless one wrapped round): the start.
    if (std::isnan(distance)) distance = 0;
    distance = std::clamp(distance, 0.0f, total);
    float where = 0;  // in curves
    if (!constantSpeed || total <= 0) {
      where = total > 0 ? distance / total * static_cast<float>(curves) : 0.0f;
    } else {
      const size_t i = static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), distance) - lengths.begin());
      const size_t hi = std::min(std::max<size_t>(i, 1), lengths.size() - 1);
      const float l0 = lengths[hi - 1], l1 = lengths[hi];
      const float f = l1 > l0 ? (distance - l0) / (l1 - l0) : 0.0f;
      where = (static_cast<float>(hi - 1) + f) / kSamples;
    }
    // An endless place on a path of endless length: the start.
    if (std::isnan(where)) where = 0;
    const size_t curve = std::min(static_cast<size_t>(where), curves - 1);
    At(curve, std::clamp(where - static_cast<float>(curve), 0.0f, 1.0f), x, y, angle);
  }
};

void ApplyPath(SkSkeleton* s, const SkPath& c) {
  if (c.rotateMix == 0 && c.translateMix == 0) return;
  const SkPathData& d = *c.data;
  const SkSlot& slot = s->slots[static_cast<size_t>(d.target)];
  if (slot.attachment == nullptr || slot.attachment->type != kSkPath) return;
  PathCurves path;
  if (!path.Build(*s, slot, *slot.attachment)) return;
  const size_t n = d.bones.size();
  // Distances along the path: the start, then one space per bone.
  std::vector<float> at(n + 1);
  at[0] = d.positionPercent ? c.position * path.total : c.position;
  for (size_t i = 0; i < n; ++i) {
    const SkBone& b = s->bones[static_cast<size_t>(d.bones[i])];
    float space = c.spacing;
    if (d.spacingMode == kSkSpacingLength) space = b.data->length * b.WorldScaleX() + c.spacing;
    if (d.spacingMode == kSkSpacingPercent) space = c.spacing * path.total;
    at[i + 1] = at[i] + space;
  }
  const bool closed = slot.attachment->closed, speed = slot.attachment->constantSpeed;
  const SkBone& owner = s->bones[static_cast<size_t>(slot.bone)];
  const float sign = owner.a * owner.d - owner.b * owner.c > 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < n; ++i) {
    SkBone& b = s->bones[static_cast<size_t>(d.bones[i])];
    float x = 0, y = 0, angle = 0;
    path.Along(at[i], closed, speed, &x, &y, &angle);
    b.worldX += (x - b.worldX) * c.translateMix;
    b.worldY += (y - b.worldY) * c.translateMix;
    if (c.rotateMix == 0) continue;
    if (d.rotateMode != kSkRotateTangent) {
      // Chains point at where the next bone goes.
      float nx = 0, ny = 0, next = 0;
      path.Along(at[i + 1], closed, speed, &nx, &ny, &next);
      if (nx != x || ny != y) angle = std::atan2(ny - y, nx - x);
      if (d.rotateMode == kSkRotateChainScale) {
        const float length = b.data->length * b.WorldScaleX();
        if (length > 0) {
          const float f = 1 + (std::hypot(nx - x, ny - y) / length - 1) * c.rotateMix;
          b.a *= f;
          b.c *= f;
        }
      }
    }
    const float r = WrapRadians(angle + d.offsetRotation * kDegRad * sign - std::atan2(b.c, b.a)) * c.rotateMix;
    const float cs = std::cos(r), sn = std::sin(r);
    const float a = b.a, bb = b.b, cc = b.c, dd = b.d;
    b.a = cs * a - sn * cc;
    b.b = cs * bb - sn * dd;
    b.c = sn * a + cs * cc;
    b.d = sn * bb + cs * dd;
  }
}

}  // namespace

void SkSkeleton_ApplyConstraints(SkSkeleton* s) {
  const size_t total = s->ik.size() + s->transforms.size() + s->paths.size();
  if (total == 0) return;
  // Constraints run by their order; IK, then transform, then path where they share one.
  struct Step {
    int32_t order;
    int kind;
    size_t index;
  };
  std::vector<Step> steps;
  steps.reserve(total);
  for (size_t i = 0; i < s->ik.size(); ++i) steps.push_back(Step{s->ik[i].data->order, 0, i});
  for (size_t i = 0; i < s->transforms.size(); ++i) steps.push_back(Step{s->transforms[i].data->order, 1, i});
  for (size_t i = 0; i < s->paths.size(); ++i) steps.push_back(Step{s->paths[i].data->order, 2, i});
  std::stable_sort(steps.begin(), steps.end(), [](const Step& x, const Step& y) { return x.order < y.order; });
  std::vector<uint8_t> moved(s->bones.size());
  for (const Step& step : steps) {
    std::fill(moved.begin(), moved.end(), 0);
    const std::vector<int32_t>* bones = nullptr;
    if (step.kind == 0) {
      ApplyIk(s, s->ik[step.index]);
      bones = &s->ik[step.index].data->bones;
    } else if (step.kind == 1) {
      ApplyTransform(s, s->transforms[step.index]);
      bones = &s->transforms[step.index].data->bones;
    } else {
      ApplyPath(s, s->paths[step.index]);
      bones = &s->paths[step.index].data->bones;
    }
    for (int32_t b : *bones) moved[static_cast<size_t>(b)] = 1;
    // Bones below a moved bone follow it; parents come first in the list.
    for (size_t i = 0; i < s->bones.size(); ++i) {
      SkBone& b = s->bones[i];
      if (moved[i] != 0 || b.parent < 0 || moved[static_cast<size_t>(b.parent)] == 0) continue;
      SkBone_UpdateWorld(s, &b);
      moved[i] = 2;
    }
  }
}
