// Constraints applied after the bones are posed: IK (one bone aimed at the target, or a parent and
// child bent by the law of cosines so the child's end reaches it) and transform constraints
// (world rotation, position, scale and shear moved towards the target bone's). Each works on the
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

}  // namespace

void SkSkeleton_ApplyConstraints(SkSkeleton* s) {
  const size_t total = s->ik.size() + s->transforms.size();
  if (total == 0) return;
  // Constraints run by their order; IK first where two share one.
  struct Step {
    int32_t order;
    bool ik;
    size_t index;
  };
  std::vector<Step> steps;
  steps.reserve(total);
  for (size_t i = 0; i < s->ik.size(); ++i) steps.push_back(Step{s->ik[i].data->order, true, i});
  for (size_t i = 0; i < s->transforms.size(); ++i) steps.push_back(Step{s->transforms[i].data->order, false, i});
  std::stable_sort(steps.begin(), steps.end(), [](const Step& x, const Step& y) { return x.order < y.order; });
  std::vector<uint8_t> moved(s->bones.size());
  for (const Step& step : steps) {
    std::fill(moved.begin(), moved.end(), 0);
    const std::vector<int32_t>& bones = step.ik ? s->ik[step.index].data->bones : s->transforms[step.index].data->bones;
    if (step.ik) {
      ApplyIk(s, s->ik[step.index]);
    } else {
      ApplyTransform(s, s->transforms[step.index]);
    }
    for (int32_t b : bones) moved[static_cast<size_t>(b)] = 1;
    // Bones below a moved bone follow it; parents come first in the list.
    for (size_t i = 0; i < s->bones.size(); ++i) {
      SkBone& b = s->bones[i];
      if (moved[i] != 0 || b.parent < 0 || moved[static_cast<size_t>(b.parent)] == 0) continue;
      SkBone_UpdateWorld(s, &b);
      moved[i] = 2;
    }
  }
}
