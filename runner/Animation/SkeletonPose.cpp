// Setup-data look-ups, the skeleton's bones and slots, world transforms, attachment vertices,
// the bounding polygons and the clipper.
#include <algorithm>
#include <cmath>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

constexpr float kDegRad = 3.14159265358979f / 180.0f;
constexpr float kRadDeg = 180.0f / 3.14159265358979f;

// Returns twice the signed area of the triangle a, b, c, where the indices count corners, not
// floats. It is positive when c lies to the left of the line from a to b in the y-up sense: (0,0),
// (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1. Corners in a line give 0.
float Cross(const std::vector<float>& p, size_t a, size_t b, size_t c) {
  return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) - (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
}

// Ear clipping costs up to the cube of the corners on every draw: larger concave polygons are
// clipped as if convex rather than stall the frame.
constexpr size_t kMaxEarClipCorners = 128;

// An anticlockwise polygon as convex pieces: itself when no corner turns the other way, else the
// triangles of ear clipping. A polygon that crosses itself has no ear at some point: what is left
// is then cut as a fan so every part is still covered once at most.
void SplitConvex(const std::vector<float>& p, std::vector<std::vector<float>>* out) {
  out->clear();
  const size_t n = p.size() / 2;
  if (n < 3) return;
  bool convex = true;
  // Corners in a straight line give 0 and still count as convex, so only a real right turn sends
  // the polygon on to ear clipping.
  for (size_t i = 0; i < n && convex; ++i) convex = Cross(p, i, (i + 1) % n, (i + 2) % n) >= 0;
  if (convex || n > kMaxEarClipCorners) {
    out->push_back(p);
    return;
  }
  // Indices into p of the corners not yet cut away. Each ear removes one, so p itself stays
  // untouched and the loop ends at three.
  std::vector<size_t> left(n);
  for (size_t i = 0; i < n; ++i) left[i] = i;
  auto emit = [&](size_t a, size_t b, size_t c) {
    out->push_back({p[2 * a], p[2 * a + 1], p[2 * b], p[2 * b + 1], p[2 * c], p[2 * c + 1]});
  };
  while (left.size() > 3) {
    const size_t m = left.size();
    bool cut = false;
    for (size_t i = 0; i < m && !cut; ++i) {
      const size_t a = left[(i + m - 1) % m], b = left[i], c = left[(i + 1) % m];
      // Only a corner that turns left can be an ear; a flat or right-turning one is passed over.
      if (Cross(p, a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k : left) {
        if (k == a || k == b || k == c) continue;
        // The ear is refused when another remaining corner lies in the triangle or on its border,
        // since cutting it would then take in area outside the polygon.
        if (Cross(p, a, b, k) >= 0 && Cross(p, b, c, k) >= 0 && Cross(p, c, a, k) >= 0) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      emit(a, b, c);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) {
      // The fan starts at the first corner left. Triangles that are flat or turn clockwise are
      // dropped, because ClipTriangles takes the left side of every edge as inside and needs
      // anticlockwise pieces.
      for (size_t i = 1; i + 1 < left.size(); ++i)
        if (Cross(p, left[0], left[i], left[i + 1]) > 0) emit(left[0], left[i], left[i + 1]);
      return;
    }
  }
  if (Cross(p, left[0], left[1], left[2]) > 0) emit(left[0], left[1], left[2]);
}

}  // namespace

bool Sk_YDown = false;

// Returns the index stored in the record, or -1 when no bone has the name. With duplicate names
// the first one wins.
int32_t SkData::FindBone(const std::string& name) const {
  for (const SkBoneData& b : bones)
    if (b.name == name) return b.index;
  return -1;
}
int32_t SkData::FindSlot(const std::string& name) const {
  for (const SkSlotData& s : slots)
    if (s.name == name) return s.index;
  return -1;
}
// The skin stays owned by the skins list, so the caller must not delete it. Null means the name is
// unknown.
SkSkin* SkData::FindSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s->name == name) return s.get();
  return nullptr;
}
SkAnimation* SkData::FindAnimation(const std::string& name) const {
  for (const auto& a : animations)
    if (a->name == name) return a.get();
  return nullptr;
}

// The key is the slot together with the name, so two slots can use the same name for different
// attachments.
const SkAttachment* SkSkin::Get(int32_t slot, const std::string& name) const {
  auto it = attachments.find({slot, name});
  return it != attachments.end() ? it->second.get() : nullptr;
}

// Works out the four corners in bone space, with the attachment's own scale, rotation and position
// baked in, plus the texture coordinates. It must run again when any of these inputs change, as
// SkRegion_WorldVertices reads only the stored offsets.
void SkRegion_UpdateOffset(SkAttachment* a) {
  const SkAtlasRegion* r = a->region;
  const float ow = r != nullptr && r->originalWidth > 0 ? static_cast<float>(r->originalWidth) : a->width;
  const float oh = r != nullptr && r->originalHeight > 0 ? static_cast<float>(r->originalHeight) : a->height;
  const float rw = r != nullptr ? static_cast<float>(r->width) : a->width;
  const float rh = r != nullptr ? static_cast<float>(r->height) : a->height;
  const float ox = r != nullptr ? static_cast<float>(r->offsetX) : 0.0f;
  const float oy = r != nullptr ? static_cast<float>(r->offsetY) : 0.0f;
  // Units per pixel of the untrimmed image. With width 100, originalWidth 50 and scale 1 this is
  // 2; an offsetX of 5 and a region width of 40 then put x1 at -50 + 10 = -40 and x2 at -40 + 80 =
  // 40, so trimmed borders leave the picture in place.
  const float sx = ow != 0 ? a->width / ow * a->scaleX : a->scaleX;
  const float sy = oh != 0 ? a->height / oh * a->scaleY : a->scaleY;
  const float x1 = -a->width / 2 * a->scaleX + ox * sx;
  const float y1 = -a->height / 2 * a->scaleY + oy * sy;
  const float x2 = x1 + rw * sx;
  const float y2 = y1 + rh * sy;
  const float c = std::cos(a->rotation * kDegRad), s = std::sin(a->rotation * kDegRad);
  const float corners[8] = {x1, y1, x1, y2, x2, y2, x2, y1};  // BL UL UR BR
  for (int i = 0; i < 4; ++i) {
    const float px = corners[2 * i], py = corners[2 * i + 1];
    a->offset[2 * i] = px * c - py * s + a->x;
    a->offset[2 * i + 1] = px * s + py * c + a->y;
  }
  // Without a region the offsets are still valid, but the uvs keep whatever they held.
  if (r == nullptr) return;
  if (r->rotate) {
    // Same corner order as the offsets, but each corner takes the page coordinate of its
    // neighbour: going up the left side of the picture moves along u on the page instead of v.
    const float uv[8] = {r->u2, r->v2, r->u, r->v2, r->u, r->v, r->u2, r->v};
    std::copy(uv, uv + 8, a->uvs);
  } else {
    const float uv[8] = {r->u, r->v2, r->u, r->v, r->u2, r->v, r->u2, r->v2};
    std::copy(uv, uv + 8, a->uvs);
  }
}

// Maps the mesh's coordinates, given as fractions of the region, into the region's rectangle on
// the page. With u = 0.5 and u2 = 0.75, a fraction of 0.5 becomes 0.625. Without a region they are
// copied unchanged.
void SkMesh_UpdateUVs(SkAttachment* a) {
  const SkAtlasRegion* r = a->region;
  a->meshUVs.resize(a->regionUVs.size());
  if (r == nullptr) {
    a->meshUVs = a->regionUVs;
    return;
  }
  const float w = r->u2 - r->u, h = r->v2 - r->v;
  for (size_t i = 0; i + 1 < a->regionUVs.size(); i += 2) {
    if (r->rotate) {
      // In a rotated region the axes swap: the mesh's v runs along the page's u, and its u runs
      // backwards along the page's v.
      a->meshUVs[i] = r->u + a->regionUVs[i + 1] * w;
      a->meshUVs[i + 1] = r->v + h - a->regionUVs[i] * h;
    } else {
      a->meshUVs[i] = r->u + a->regionUVs[i] * w;
      a->meshUVs[i + 1] = r->v + a->regionUVs[i + 1] * h;
    }
  }
}

// The columns of the world matrix are the bone's axes: (a, c) is the x axis and (b, d) the y axis.
// The angle is in degrees from -180 to 180.
float SkBone::WorldRotationX() const { return std::atan2(c, a) * kRadDeg; }
// This is the direction of the y axis itself, so a bone with no rotation or shear in a y-up world
// gives 90, not 0.
float SkBone::WorldRotationY() const { return std::atan2(d, b) * kRadDeg; }
// The length of the axis, so the sign of a negative scale is lost.
float SkBone::WorldScaleX() const { return std::sqrt(a * a + c * c); }
float SkBone::WorldScaleY() const { return std::sqrt(b * b + d * d); }

// Bones, slots and constraints keep pointers into the lists of d, so d must outlive the skeleton
// and those lists must not grow or move. Entries are added in the same order as the data, which
// keeps parent and slot bone indices valid.
SkSkeleton::SkSkeleton(SkData* d) : data(d) {
  for (SkBoneData& bd : d->bones) {
    SkBone b;
    b.data = &bd;
    b.parent = bd.parent;
    bones.push_back(b);
  }
  for (const SkSlotData& sd : d->slots) {
    SkSlot s;
    s.data = &sd;
    s.bone = sd.bone;
    slots.push_back(s);
  }
  for (const SkIkData& k : d->ik) ik.push_back(SkIk{&k, k.mix, k.bendDirection});
  for (const SkTransformData& t : d->transforms)
    transforms.push_back(SkTransform{&t, t.rotateMix, t.translateMix, t.scaleMix, t.shearMix});
  for (const SkPathData& p : d->paths) paths.push_back(SkPath{&p, p.position, p.spacing, p.rotateMix, p.translateMix});
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

// Resets the local bone values and the constraint settings. World matrices keep their old values
// until UpdateWorldTransform runs.
void SkSkeleton::SetBonesToSetupPose() {
  for (SkBone& b : bones) {
    b.x = b.data->x;
    b.y = b.data->y;
    b.rotation = b.data->rotation;
    b.scaleX = b.data->scaleX;
    b.scaleY = b.data->scaleY;
    b.shearX = b.data->shearX;
    b.shearY = b.data->shearY;
  }
  for (SkIk& k : ik) {
    k.mix = k.data->mix;
    k.bendDirection = k.data->bendDirection;
  }
  for (SkTransform& t : transforms) {
    t.rotateMix = t.data->rotateMix;
    t.translateMix = t.data->translateMix;
    t.scaleMix = t.data->scaleMix;
    t.shearMix = t.data->shearMix;
  }
  for (SkPath& p : paths) {
    p.position = p.data->position;
    p.spacing = p.data->spacing;
    p.rotateMix = p.data->rotateMix;
    p.translateMix = p.data->translateMix;
  }
}

// Puts the draw order back to slot order and looks the attachments up through the current skin, so
// a skin has to be chosen before this call to take effect here.
void SkSkeleton::SetSlotsToSetupPose() {
  drawOrder.clear();
  for (size_t i = 0; i < slots.size(); ++i) {
    SkSlot& s = slots[i];
    drawOrder.push_back(static_cast<int32_t>(i));
    s.colour = s.data->colour;
    s.hasDark = s.data->hasDark;
    s.dark = s.data->dark;
    s.attachment = s.data->attachment.empty() ? nullptr : GetAttachment(static_cast<int32_t>(i), s.data->attachment);
    // Deform offsets belong to the attachment they were made for, so they go together with the
    // link to it.
    s.deform.clear();
    s.deformFor = nullptr;
  }
}

// A null name selects the default skin. An unknown name returns false and leaves the current skin
// alone. Slots keep the attachments they already show; only later look-ups use the new skin.
bool SkSkeleton::SetSkinByName(const char* name) {
  const SkSkin* next = name == nullptr ? data->defaultSkin : data->FindSkin(name);
  if (name != nullptr && next == nullptr) return false;
  skin = next;
  return true;
}

// The chosen skin goes first and the default skin fills the gaps, so a skin needs to hold only
// what differs. Null means neither has the name.
const SkAttachment* SkSkeleton::GetAttachment(int32_t slot, const std::string& name) const {
  if (skin != nullptr)
    if (const SkAttachment* a = skin->Get(slot, name)) return a;
  return data->defaultSkin != nullptr ? data->defaultSkin->Get(slot, name) : nullptr;
}

// Builds the world matrix from the applied values, not the local ones. The parent's matrix must
// already be up to date.
void SkBone_UpdateWorld(SkSkeleton* s, SkBone* b) {
  // The x axis turns by rotation + shear x, the y axis (90 degrees on) by rotation + shear y.
  const float rx = (b->appliedRotation + b->appliedShearX) * kDegRad;
  const float ry = (b->appliedRotation + b->appliedShearY) * kDegRad;
  // The columns (la, lc) and (lb, ld) are the scaled local axes. A rotation of 90 with scale 1 and
  // no shear gives la = 0, lc = 1, lb = -1, ld = 0: the x axis points along +y.
  const float la = std::cos(rx) * b->appliedScaleX, lb = -std::sin(ry) * b->appliedScaleY;
  const float lc = std::sin(rx) * b->appliedScaleX, ld = std::cos(ry) * b->appliedScaleY;
  if (b->parent < 0) {
    // Room coordinates grow downwards: the y axis of the world is turned over at the root.
    const float sx = s->scaleX, sy = s->scaleY * (Sk_YDown ? -1.0f : 1.0f);
    // The skeleton's scale and position enter only here and reach the children through their
    // parents' matrices. sx scales the whole x row and sy the whole y row.
    b->a = la * sx;
    b->b = lb * sx;
    b->c = lc * sy;
    b->d = ld * sy;
    b->worldX = b->appliedX * sx + s->x;
    b->worldY = b->appliedY * sy + s->y;
    return;
  }
  const SkBone& p = s->bones[static_cast<size_t>(b->parent)];
  // The local position goes through the parent's matrix. With a parent at (10, 0) turned by 90 in
  // a y-up world, a child at x = 5 lands at (10, 5).
  b->worldX = p.a * b->appliedX + p.b * b->appliedY + p.worldX;
  b->worldY = p.c * b->appliedX + p.d * b->appliedY + p.worldY;
  b->a = p.a * la + p.b * lc;
  b->b = p.a * lb + p.b * ld;
  b->c = p.c * la + p.d * lc;
  b->d = p.c * lb + p.d * ld;
}

void SkSkeleton::UpdateWorldTransform() {
  // Parents come before their children in the bone list.
  for (SkBone& b : bones) {
    // Each update starts again from the local pose, so changes an earlier run left in the applied
    // values do not build up.
    b.appliedX = b.x;
    b.appliedY = b.y;
    b.appliedRotation = b.rotation;
    b.appliedScaleX = b.scaleX;
    b.appliedScaleY = b.scaleY;
    b.appliedShearX = b.shearX;
    b.appliedShearY = b.shearY;
    SkBone_UpdateWorld(this, &b);
  }
  // Runs last, once every bone has a world matrix.
  SkSkeleton_ApplyConstraints(this);
}

// Writes four x, y pairs in the corner order of the offsets: BL, UL, UR, BR.
void SkRegion_WorldVertices(const SkAttachment& r, const SkBone& bone, float out[8]) {
  for (int i = 0; i < 4; ++i) {
    const float ox = r.offset[2 * i], oy = r.offset[2 * i + 1];
    out[2 * i] = ox * bone.a + oy * bone.b + bone.worldX;
    out[2 * i + 1] = ox * bone.c + oy * bone.d + bone.worldY;
  }
}

void SkVertices_World(const SkAttachment& a, const SkSkeleton& skeleton, const SkSlot& slot, std::vector<float>* out) {
  // Entries the attachment's data does not reach stay 0.
  out->assign(static_cast<size_t>(a.worldVerticesLength), 0.0f);
  // Deform offsets: one x, y pair per local vertex pair (per weight when weighted).
  const bool deformed = slot.deformFor == &a && !slot.deform.empty();
  // A pair past the end of the deform list moves by 0, so a short list leaves the remaining
  // vertices undeformed.
  auto offset = [&](size_t pair, int k) {
    return deformed && 2 * pair + 1 < slot.deform.size() ? slot.deform[2 * pair + static_cast<size_t>(k)] : 0.0f;
  };
  // Without a bone list the vertices are plain x, y pairs that follow the slot's bone.
  if (a.bones.empty()) {
    const SkBone& bone = skeleton.bones[static_cast<size_t>(slot.bone)];
    for (size_t i = 0; i + 1 < a.vertices.size() && i + 1 < out->size(); i += 2) {
      const float vx = a.vertices[i] + offset(i / 2, 0), vy = a.vertices[i + 1] + offset(i / 2, 1);
      (*out)[i] = vx * bone.a + vy * bone.b + bone.worldX;
      (*out)[i + 1] = vx * bone.c + vy * bone.d + bone.worldY;
    }
    return;
  }
  // Weighted data is two parallel streams: bones holds a count and then that many bone indices per
  // vertex, vertices holds x, y, weight for each of them. Bones {2, 0, 3} with six floats make one
  // vertex pulled by bones 0 and 3.
  size_t b = 0, v = 0;
  for (size_t w = 0; w + 1 < out->size() && b < a.bones.size(); w += 2) {
    float wx = 0, wy = 0;
    const int32_t n = a.bones[b++];
    for (int32_t k = 0; k < n && b < a.bones.size() && v + 2 < a.vertices.size(); ++k, v += 3) {
      const SkBone& bone = skeleton.bones[static_cast<size_t>(a.bones[b++])];
      const float vx = a.vertices[v] + offset(v / 3, 0), vy = a.vertices[v + 1] + offset(v / 3, 1);
      const float weight = a.vertices[v + 2];
      // Weights are used as given, not normalised: a sum below 1 draws the vertex towards the
      // world origin.
      wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
      wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
    }
    (*out)[w] = wx;
    (*out)[w + 1] = wy;
  }
}

// ---- bounds --------------------------------------------------------------------------------------

void SkBounds::Update(const SkSkeleton& skeleton, bool box) {
  // boxes and polygons are filled side by side, so the same index means the same bounding box in
  // both; the look-ups below depend on it.
  boxes.clear();
  polygons.clear();
  minX = minY = 1e30f;
  maxX = maxY = -1e30f;
  for (const SkSlot& slot : skeleton.slots) {
    if (slot.attachment == nullptr || slot.attachment->type != kSkBoundingBox) continue;
    boxes.push_back(slot.attachment);
    polygons.emplace_back();
    SkVertices_World(*slot.attachment, skeleton, slot, &polygons.back());
    if (!box) continue;
    const std::vector<float>& p = polygons.back();
    for (size_t i = 0; i + 1 < p.size(); i += 2) {
      minX = std::min(minX, p[i]);
      maxX = std::max(maxX, p[i]);
      minY = std::min(minY, p[i + 1]);
      maxY = std::max(maxY, p[i + 1]);
    }
  }
  // The extents collapse to 0 when there are no boxes, when none had a vertex, or when box was
  // false and they still hold their start values.
  if (polygons.empty() || minX > maxX) minX = minY = maxX = maxY = 0;
}

// Counts the edges crossed to the left of the point; an odd number means inside. In a square from
// 0 to 10, the point (5, 5) passes the edge at x = 0 but not the one at x = 10, so it is inside.
bool SkBounds::PolygonContains(const std::vector<float>& p, float x, float y) {
  const size_t n = p.size() / 2;
  if (n < 3) return false;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
    // One end is tested strictly and the other not, so a corner level with the point is not
    // counted twice. It also rules out level edges, which would divide by zero below.
    if ((yi < y && yj >= y) || (yj < y && yi >= y))
      if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
  }
  return inside;
}

bool SkBounds::PolygonIntersectsSegment(const std::vector<float>& p, float x1, float y1, float x2, float y2) {
  const size_t n = p.size() / 2;
  if (n < 2) return false;
  const float w12 = x1 - x2, h12 = y1 - y2, det1 = x1 * y2 - y1 * x2;
  // Starting from the last corner makes the closing edge the first one tested.
  float x3 = p[2 * (n - 1)], y3 = p[2 * (n - 1) + 1];
  for (size_t i = 0; i < n; ++i) {
    const float x4 = p[2 * i], y4 = p[2 * i + 1];
    const float det2 = x3 * y4 - y3 * x4, w34 = x3 - x4, h34 = y3 - y4;
    const float det3 = w12 * h34 - h12 * w34;
    // Zero means parallel lines, so a segment lying along an edge gets no hit from that edge, only
    // from its neighbours.
    if (det3 != 0) {
      const float ix = (det1 * w34 - w12 * det2) / det3;
      const float iy = (det1 * h34 - h12 * det2) / det3;
      const bool onA = ((ix >= x3 && ix <= x4) || (ix >= x4 && ix <= x3)) && ((iy >= y3 && iy <= y4) || (iy >= y4 && iy <= y3));
      const bool onB = ((ix >= x1 && ix <= x2) || (ix >= x2 && ix <= x1)) && ((iy >= y1 && iy <= y2) || (iy >= y2 && iy <= y1));
      // The crossing of the two endless lines counts only if it lies on both the edge and the
      // segment, ends included. A segment wholly inside the polygon touches no edge and gives
      // false.
      if (onA && onB) return true;
    }
    x3 = x4;
    y3 = y4;
  }
  return false;
}

// Tests the polygons of the last Update, so call that first after the pose changes. Where boxes
// overlap, the first in slot order wins, whatever the draw order.
const SkAttachment* SkBounds::ContainsPoint(float x, float y) const {
  for (size_t i = 0; i < polygons.size(); ++i)
    if (PolygonContains(polygons[i], x, y)) return boxes[i];
  return nullptr;
}

const SkAttachment* SkBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (size_t i = 0; i < polygons.size(); ++i)
    if (PolygonIntersectsSegment(polygons[i], x1, y1, x2, y2)) return boxes[i];
  return nullptr;
}

// ---- clipping ------------------------------------------------------------------------------------

void SkClipper::Start(const SkSkeleton& skeleton, const SkSlot& slot, const SkAttachment& clip) {
  // Clips do not nest: while one is active a second is ignored, and the first keeps its end slot.
  if (clipping) return;
  SkVertices_World(clip, skeleton, slot, &polygon);
  // Fewer than three corners enclose nothing, so clipping stays off.
  if (polygon.size() < 6) return;
  // Clipping walks the polygon one way round: make it anticlockwise in the y-up sense.
  float area = 0;
  const size_t n = polygon.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    area += polygon[2 * i] * polygon[2 * j + 1] - polygon[2 * j] * polygon[2 * i + 1];
  }
  // The shoelace sum is twice the signed area, negative for a clockwise polygon. Reversing the
  // corner order, x and y together, turns it round.
  if (area < 0)
    for (size_t i = 0; i < n / 2; ++i) {
      std::swap(polygon[2 * i], polygon[2 * (n - 1 - i)]);
      std::swap(polygon[2 * i + 1], polygon[2 * (n - 1 - i) + 1]);
    }
  endSlot = clip.endSlot;
  clipping = true;
  SplitConvex(polygon, &pieces);
}

// Only the slot named by the active clip ends it; other slots leave it running.
void SkClipper::EndForSlot(int32_t slotIndex) {
  if (clipping && slotIndex == endSlot) End();
}

void SkClipper::End() {
  clipping = false;
  polygon.clear();
  pieces.clear();
  endSlot = -1;
}

void SkClipper::ClipTriangles(const float* vertices, const uint16_t* triangles, int32_t triangleCount,
                              const float* uvs, std::vector<float>* outVertices, std::vector<float>* outUvs,
                              std::vector<uint16_t>* outTriangles) const {
  // The output lists are replaced, not added to. With no pieces they stay empty.
  outVertices->clear();
  outUvs->clear();
  outTriangles->clear();
  struct P {
    float x, y, u, v;
  };
  std::vector<P> input, output;
  for (int32_t t = 0; t < triangleCount; ++t) {
    // Each triangle is cut against every piece on its own, so one that spans several pieces comes
    // out in several parts.
    for (const std::vector<float>& piece : pieces) {
      const size_t edges = piece.size() / 2;
      input.clear();
      for (int k = 0; k < 3; ++k) {
        const uint16_t i = triangles[3 * t + k];
        input.push_back(P{vertices[2 * i], vertices[2 * i + 1], uvs[2 * i], uvs[2 * i + 1]});
      }
      // Sutherland-Hodgman against each edge of the convex piece.
      for (size_t e = 0; e < edges && !input.empty(); ++e) {
        const float ax = piece[2 * e], ay = piece[2 * e + 1];
        const float bx = piece[2 * ((e + 1) % edges)], by = piece[2 * ((e + 1) % edges) + 1];
        // Zero or more means on the edge or to its left, which is inside for an anticlockwise
        // piece.
        auto side = [&](const P& p) { return (bx - ax) * (p.y - ay) - (by - ay) * (p.x - ax); };
        output.clear();
        for (size_t i = 0; i < input.size(); ++i) {
          const P& cur = input[i];
          const P& prev = input[(i + input.size() - 1) % input.size()];
          const float sc = side(cur), sp = side(prev);
          if (sc >= 0) {
            if (sp < 0) {
              // The share of the way from prev to cur at which the edge is crossed: sp = -1 and sc
              // = 3 give -1 / -4 = 0.25. Texture coordinates move by the same share, so the
              // picture does not shift at the cut.
              const float f = sp / (sp - sc);
              output.push_back(P{prev.x + (cur.x - prev.x) * f, prev.y + (cur.y - prev.y) * f,
                                 prev.u + (cur.u - prev.u) * f, prev.v + (cur.v - prev.v) * f});
            }
            output.push_back(cur);
          } else if (sp >= 0) {
            const float f = sp / (sp - sc);
            output.push_back(P{prev.x + (cur.x - prev.x) * f, prev.y + (cur.y - prev.y) * f,
                               prev.u + (cur.u - prev.u) * f, prev.v + (cur.v - prev.v) * f});
          }
        }
        // The result of this edge is the input of the next; swapping reuses both buffers.
        input.swap(output);
      }
      // Fewer than three corners means nothing is left in this piece. Indices are 16 bits, so a
      // part that would take the total past 65535 vertices is left out, while smaller ones after
      // it may still fit.
      if (input.size() < 3 || outVertices->size() / 2 + input.size() > 65535) continue;
      const uint16_t base = static_cast<uint16_t>(outVertices->size() / 2);
      for (const P& p : input) {
        outVertices->insert(outVertices->end(), {p.x, p.y});
        outUvs->insert(outUvs->end(), {p.u, p.v});
      }
      // What is left of a triangle in a convex piece is convex too, so a fan from its first corner
      // covers it: five corners give three triangles.
      for (size_t k = 1; k + 1 < input.size(); ++k)
        outTriangles->insert(outTriangles->end(), {base, static_cast<uint16_t>(base + k), static_cast<uint16_t>(base + k + 1)});
    }
  }
}
