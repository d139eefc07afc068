// The world's particle layer: particles and groups kept by the runner and stepped with the world
// (the solver is in PhysicsParticleSolver.cpp, the drawing in PhysicsParticleDraw.cpp). Group
// particles are laid on a lattice; spring and elastic particles of a group are bonded to their
// lattice neighbours when the group is made or joined.
#include "runner/Physics/PhysicsParticles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runner/Code/Console.h"
#include "runner/Physics/PhysicsParticleInternal.h"

namespace {

constexpr int kMaxPolygon = 8;
using Particle = PhysicsParticle;
using Group = PhysicsParticleGroup;
using GroupShape = PhysicsGroupShape;

}  // namespace

namespace {

void Colour(uint8_t* out, int32_t colour, float alpha) {
  out[0] = static_cast<uint8_t>(colour & 0xFF);
  out[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
  out[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
  // int(alpha x 255) kept to its low byte; values no integer holds count as 0.
  const float scaled = alpha * 255.0f;
  const int32_t a = scaled > -2147483648.0f && scaled < 2147483648.0f ? static_cast<int32_t>(scaled) : 0;
  out[3] = static_cast<uint8_t>(a);
}

// Group ranges follow the particles: each group's particles stay contiguous.
void RebuildRanges(PhysicsParticleSystem* s) {
  std::vector<bool> hadParticles(s->groups.size(), false);
  for (size_t gi = 0; gi < s->groups.size(); ++gi) {
    Group& g = s->groups[gi];
    hadParticles[gi] = g.end > g.first;
    g.first = g.end = 0;
  }
  std::vector<bool> seen(s->groups.size(), false);
  for (size_t i = 0; i < s->particles.size(); ++i) {
    const int32_t gi = s->particles[i].group;
    if (gi < 0) continue;
    Group& g = s->groups[static_cast<size_t>(gi)];
    if (!seen[static_cast<size_t>(gi)]) {
      g.first = static_cast<int32_t>(i);
      seen[static_cast<size_t>(gi)] = true;
    }
    g.end = static_cast<int32_t>(i) + 1;
  }
  // Groups whose last particle went go with it, as the definition's destroy-automatically asks;
  // a group made empty stays until it is deleted or joined.
  for (size_t gi = 0; gi < s->groups.size(); ++gi) {
    if (!s->groups[gi].alive || seen[gi] || !hadParticles[gi]) continue;
    s->groups[gi].alive = false;
    for (int32_t& slot : s->slots) {
      if (slot == static_cast<int32_t>(gi)) slot = -1;
    }
  }
}

template <typename Pred>
void DestroyWhere(PhysicsParticleSystem* s, Pred pred) {
  auto& ps = s->particles;
  std::vector<int32_t> newIndex(ps.size(), -1);
  size_t kept = 0;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (pred(ps[i])) continue;
    newIndex[i] = static_cast<int32_t>(kept);
    if (kept != i) ps[kept] = ps[i];
    ++kept;
  }
  if (kept == ps.size()) return;
  ps.resize(kept);
  PhysicsParticles_RemapBonds(s, newIndex);
  RebuildRanges(s);
}

// A polygon is the hull of its points, in whatever order they came, as the engine's polygon
// set-up makes it. Points with no hull (too few apart, or in a line) are left as they are.
void ToHull(std::vector<b2Vec2>* points) {
  std::vector<b2Vec2> welded;
  if (!Physics_PolygonHull(*points, &welded)) return;
  b2PolygonShape shape;
  shape.Set(welded.data(), static_cast<int32>(welded.size()));
  points->assign(shape.m_vertices, shape.m_vertices + shape.m_count);
}

bool InConvex(const std::vector<b2Vec2>& poly, b2Vec2 p) {
  // Either winding: inside when p lies on the same side of every edge.
  int sign = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const b2Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    const float c = b2Cross(b - a, p - a);
    const int here = c > 0 ? 1 : (c < 0 ? -1 : 0);
    if (here == 0) continue;
    if (sign == 0) sign = here;
    if (here != sign) return false;
  }
  return true;
}

}  // namespace

PhysicsGroupStats PhysicsParticles_Stats(const PhysicsParticleSystem* s, const PhysicsParticleGroup& g) {
  PhysicsGroupStats st;
  st.count = g.end - g.first;
  if (st.count <= 0) return st;
  const float m = PhysicsParticles_Mass(s);
  for (int32_t i = g.first; i < g.end; ++i) {
    st.centre += s->particles[static_cast<size_t>(i)].p;
    st.velocity += s->particles[static_cast<size_t>(i)].v;
  }
  st.centre *= 1.0f / static_cast<float>(st.count);
  st.velocity *= 1.0f / static_cast<float>(st.count);
  st.mass = m * static_cast<float>(st.count);
  float angular = 0;
  for (int32_t i = g.first; i < g.end; ++i) {
    const Particle& p = s->particles[static_cast<size_t>(i)];
    const b2Vec2 r = p.p - st.centre;
    st.inertia += m * b2Dot(r, r);
    angular += m * b2Cross(r, p.v - st.velocity);
  }
  st.angularVelocity = st.inertia > 0 ? angular / st.inertia : 0;
  return st;
}

namespace {

Group* GroupAt(PhysicsParticleSystem* s, int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(s->slots.size())) return nullptr;
  const int32_t gi = s->slots[static_cast<size_t>(slot)];
  if (gi < 0 || !s->groups[static_cast<size_t>(gi)].alive) return nullptr;
  return &s->groups[static_cast<size_t>(gi)];
}

// The group shape's area in its own frame (metres squared).
double ShapeArea(const PhysicsParticleSystem* s) {
  if (s->shape == GroupShape::Circle) return 3.141592653589793 * s->circleRadius * s->circleRadius;
  double twice = 0;
  const auto& p = s->polygon;
  for (size_t i = 0; i < p.size(); ++i) {
    const b2Vec2 a = p[i], b = p[(i + 1) % p.size()];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  }
  return std::fabs(twice) * 0.5;
}

// A polygon group's corners placed in the world; empty for a circle.
std::vector<b2Vec2> WorldOutline(const PhysicsParticleSystem* s, const b2Transform& xf) {
  std::vector<b2Vec2> out;
  if (s->shape != GroupShape::Polygon) return out;
  for (const b2Vec2& v : s->polygon) out.push_back(b2Mul(xf, v));
  return out;
}

// The world rows the shape covers.
void ShapeRows(const PhysicsParticleSystem* s, const b2Transform& xf, const std::vector<b2Vec2>& outline,
               float* top, float* bottom) {
  if (s->shape == GroupShape::Circle) {
    *top = xf.p.y - s->circleRadius;
    *bottom = xf.p.y + s->circleRadius;
    return;
  }
  *top = b2_maxFloat;
  *bottom = -b2_maxFloat;
  for (const b2Vec2& v : outline) {
    *top = std::min(*top, v.y);
    *bottom = std::max(*bottom, v.y);
  }
}

// The world x range where the row at y can meet the shape, widened by a stride so that rounding
// loses no lattice point the inside test would take; false when the row misses it.
bool RowSpan(const PhysicsParticleSystem* s, const b2Transform& xf, const std::vector<b2Vec2>& outline, float y,
             float stride, float* left, float* right) {
  if (s->shape == GroupShape::Circle) {
    const float dy = y - xf.p.y;
    if (std::fabs(dy) > s->circleRadius + stride) return false;
    const float half = std::sqrt(std::max(0.0f, s->circleRadius * s->circleRadius - dy * dy));
    *left = xf.p.x - half - stride;
    *right = xf.p.x + half + stride;
    return true;
  }
  bool met = false;
  for (size_t i = 0; i < outline.size(); ++i) {
    const b2Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (y < std::min(a.y, b.y) - stride || y > std::max(a.y, b.y) + stride) continue;
    const float t = a.y == b.y ? 0.0f : std::clamp((y - a.y) / (b.y - a.y), 0.0f, 1.0f);
    const float x = a.x + t * (b.x - a.x);
    const float lo = a.y == b.y ? std::min(a.x, b.x) : x, hi = a.y == b.y ? std::max(a.x, b.x) : x;
    *left = met ? std::min(*left, lo) : lo;
    *right = met ? std::max(*right, hi) : hi;
    met = true;
  }
  *left -= stride;
  *right += stride;
  return met;
}

}  // namespace

PhysicsParticleSystem* PhysicsParticles_Create() { return new PhysicsParticleSystem(); }
void PhysicsParticles_Destroy(PhysicsParticleSystem* s) { delete s; }

float PhysicsParticles_Mass(const PhysicsParticleSystem* s) {
  const float d = 2.0f * s->radius * kParticleStride;
  return s->density * d * d;
}

void PhysicsParticles_RemoveZombies(PhysicsParticleSystem* s) {
  DestroyWhere(s, [](const Particle& p) { return (p.flags & kParticleZombie) != 0; });
}

// ---- particles ------------------------------------------------------------------------------------

int32_t PhysicsWorld_CreateParticle(PhysicsWorld* w, uint32_t flags, float x, float y, float vx, float vy,
                                    int32_t colour, float alpha, int32_t category) {
  PhysicsParticleSystem* s = w->particles;
  if (s->maxCount > 0 && static_cast<int32_t>(s->particles.size()) >= s->maxCount) return -1;
  Particle p;
  p.flags = flags;
  p.p.Set(x * w->scale, y * w->scale);
  p.v.Set(vx * w->scale, vy * w->scale);
  Colour(p.rgba, colour, alpha);
  p.userData = category;
  s->particles.push_back(p);
  return static_cast<int32_t>(s->particles.size()) - 1;
}

void PhysicsWorld_DestroyParticle(PhysicsWorld* w, int32_t index) {
  PhysicsParticleSystem* s = w->particles;
  if (index < 0 || index >= static_cast<int32_t>(s->particles.size())) return;
  int32_t at = 0;
  DestroyWhere(s, [&at, index](const Particle&) { return at++ == index; });
}

void PhysicsWorld_DestroyParticlesInBox(PhysicsWorld* w, float x, float y, float hw, float hh) {
  const b2Vec2 c(x * w->scale, y * w->scale);
  const float ex = std::fabs(hw * w->scale), ey = std::fabs(hh * w->scale);
  DestroyWhere(w->particles, [&](const Particle& p) {
    return std::fabs(p.p.x - c.x) <= ex && std::fabs(p.p.y - c.y) <= ey;
  });
}

void PhysicsWorld_DestroyParticlesInCircle(PhysicsWorld* w, float x, float y, float radius) {
  const b2Vec2 c(x * w->scale, y * w->scale);
  const float r = radius * w->scale;
  DestroyWhere(w->particles, [&](const Particle& p) { return b2DistanceSquared(p.p, c) <= r * r; });
}

void PhysicsWorld_DestroyParticlesInPolygon(PhysicsWorld* w, const float* xy, int32_t n) {
  if (n > kMaxPolygon) n = kMaxPolygon;
  if (n < 3) {
    Physics_Assert(false, "3 <= count && count <= b2_maxPolygonVertices");
    return;
  }
  std::vector<b2Vec2> poly;
  for (int32_t i = 0; i < n; ++i) poly.emplace_back(xy[2 * i] * w->scale, xy[2 * i + 1] * w->scale);
  ToHull(&poly);
  DestroyWhere(w->particles, [&](const Particle& p) { return InConvex(poly, p.p); });
}

// ---- groups ------------------------------------------------------------------------------------------

void PhysicsWorld_SetGroupDefinition(PhysicsWorld* w, uint32_t flags, uint32_t groupFlags, float x, float y,
                                     float angle, float vx, float vy, float angularVelocity, int32_t colour,
                                     float alpha, float strength, int32_t category) {
  PhysicsParticleSystem* s = w->particles;
  s->defFlags = flags;
  s->defGroupFlags = groupFlags;
  s->defPosition.Set(x * w->scale, y * w->scale);
  s->defAngle = angle * (-kPhysicsPi) / 180.0f;
  s->defVelocity.Set(vx * w->scale, vy * w->scale);
  s->defAngularVelocity = angularVelocity * kPhysicsPi / 180.0f;
  Colour(s->defColour, colour, alpha);
  s->defStrength = strength;
  s->defUserData = category;
}

void PhysicsWorld_SetGroupCircle(PhysicsWorld* w, float radius) {
  PhysicsParticleSystem* s = w->particles;
  s->shape = GroupShape::Circle;
  s->circleRadius = std::fabs(radius * w->scale);
  s->polygon.clear();
}

void PhysicsWorld_SetGroupBox(PhysicsWorld* w, float hw, float hh) {
  PhysicsParticleSystem* s = w->particles;
  if (hw == 0) hw = 1;
  if (hh == 0) hh = 1;
  const float ex = std::fabs(hw * w->scale), ey = std::fabs(hh * w->scale);
  s->shape = GroupShape::Polygon;
  s->polygon = {b2Vec2(-ex, -ey), b2Vec2(ex, -ey), b2Vec2(ex, ey), b2Vec2(-ex, ey)};
}

void PhysicsWorld_SetGroupPolygon(PhysicsWorld* w) {
  w->particles->shape = GroupShape::Polygon;
  w->particles->polygon.clear();
}

void PhysicsWorld_AddGroupPoint(PhysicsWorld* w, float x, float y) {
  PhysicsParticleSystem* s = w->particles;
  if (s->shape != GroupShape::Polygon || s->polygon.size() >= static_cast<size_t>(kMaxPolygon)) return;
  s->polygon.emplace_back(x * w->scale, y * w->scale);
}

int32_t PhysicsWorld_EndGroup(PhysicsWorld* w) {
  PhysicsParticleSystem* s = w->particles;
  if (s->shape == GroupShape::Polygon) ToHull(&s->polygon);
  // Without a shape, or with a polygon of fewer than three points, the group is made empty.
  bool fill = s->shape != GroupShape::None;
  if (s->shape == GroupShape::Polygon && s->polygon.size() < 3) {
    Physics_Assert(false, "3 <= count && count <= b2_maxPolygonVertices");
    fill = false;
  }
  // So is a polygon whose points lie in a line: it has no inside, yet the inside test takes every
  // lattice point on the line, and a long line would fill without bound past the fit check below.
  if (fill && s->shape == GroupShape::Polygon && !(ShapeArea(s) > 0)) {
    Physics_Assert(false, "polygon points too close together or in a line");
    fill = false;
  }
  const float stride = 2.0f * s->radius * kParticleStride;
  const b2Transform xf(s->defPosition, b2Rot(s->defAngle));
  // The shape's bounds in its own frame, filled on a lattice aligned to the world.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (s->shape == GroupShape::Circle) {
    minX = minY = -s->circleRadius;
    maxX = maxY = s->circleRadius;
  } else if (fill) {
    minX = minY = b2_maxFloat;
    maxX = maxY = -b2_maxFloat;
    for (const b2Vec2& v : s->polygon) {
      minX = std::min(minX, v.x);
      minY = std::min(minY, v.y);
      maxX = std::max(maxX, v.x);
      maxY = std::max(maxY, v.y);
    }
  }
  const int32_t gi = static_cast<int32_t>(s->groups.size());
  Group g;
  g.alive = true;
  g.groupFlags = s->defGroupFlags;
  g.strength = s->defStrength;
  g.transform = xf;
  const float reach = std::max(std::max(std::fabs(minX), std::fabs(maxX)), std::max(std::fabs(minY), std::fabs(maxY))) *
                      1.4143f;
  // The system holds at most maxCount particles when that is set, and never more than its int32
  // indices can name. With maxCount set the fill stops when the system is full; without it a group
  // that would not fit is refused before its particles take the memory.
  const int64_t room = (s->maxCount > 0 ? s->maxCount : INT32_MAX) - static_cast<int64_t>(s->particles.size());
  if (fill && s->maxCount <= 0) {
    const double expected = ShapeArea(s) / (static_cast<double>(stride) * stride);
    if (expected > static_cast<double>(room)) {
      DebugConsole->Output("physics_particle_group_end(): a group of about %.3g particles does not fit in the particle "
                           "system (room for %lld more); no group is made\n",
                           expected, static_cast<long long>(room));
      return -1;
    }
  }
  // A shape or place that is not finite has no lattice to lay.
  if (!std::isfinite(reach) || !xf.p.IsValid()) fill = false;
  // The lattice by row and column index from its corner: a coordinate stepped by the stride would
  // stop moving once its rounding step passes the stride. Each row is walked only over the span
  // where the shape can be, so a long thin shape does not walk its whole square.
  const float x0 = std::floor((xf.p.x - reach) / stride) * stride;
  const float y0 = std::floor((xf.p.y - reach) / stride) * stride;
  // The index of the last row or column at or before `to`; -1 when there is none.
  const auto lastIndex = [stride](float from, float to) -> int64_t {
    const double n = std::floor((static_cast<double>(to) - from) / stride);
    if (!(n >= 0)) return -1;
    return n < 4e18 ? static_cast<int64_t>(n) : static_cast<int64_t>(4e18);
  };
  const std::vector<b2Vec2> outline = WorldOutline(s, xf);
  int32_t made = 0;
  bool full = false;
  const int64_t rows = fill ? lastIndex(y0, xf.p.y + reach) : -1;
  float top = 0, bottom = 0;
  if (fill) ShapeRows(s, xf, outline, &top, &bottom);
  for (int64_t row = std::max<int64_t>(0, lastIndex(y0, top - stride)); !full && row <= rows; ++row) {
    const float ly = y0 + static_cast<float>(row) * stride;
    if (ly > bottom + stride) break;
    float left = 0, right = 0;
    if (!RowSpan(s, xf, outline, ly, stride, &left, &right)) continue;
    const int64_t lastColumn = std::min(lastIndex(x0, xf.p.x + reach), lastIndex(x0, right));
    for (int64_t column = std::max<int64_t>(0, lastIndex(x0, left)); column <= lastColumn; ++column) {
      const float lx = x0 + static_cast<float>(column) * stride;
      const b2Vec2 world(lx, ly);
      const b2Vec2 local = b2MulT(xf, world);
      const bool inside = s->shape == GroupShape::Circle ? b2Dot(local, local) <= s->circleRadius * s->circleRadius
                                                         : InConvex(s->polygon, local);
      if (!inside) continue;
      if (made >= room) {
        full = true;
        break;
      }
      Particle p;
      p.flags = s->defFlags;
      p.p = world;
      p.v = s->defVelocity + b2Cross(s->defAngularVelocity, world - xf.p);
      std::memcpy(p.rgba, s->defColour, 4);
      p.userData = s->defUserData;
      p.group = gi;
      s->particles.push_back(p);
      ++made;
    }
  }
  s->groups.push_back(g);
  RebuildRanges(s);
  // A group that caught no particle still takes its slot.
  if (made > 0) {
    std::vector<int32_t> members(static_cast<size_t>(made));
    for (int32_t k = 0; k < made; ++k) members[static_cast<size_t>(k)] = static_cast<int32_t>(s->particles.size()) - made + k;
    PhysicsParticles_MakeBonds(s, members, g.strength, false);
  }
  for (size_t slot = 0; slot < s->slots.size(); ++slot) {
    if (s->slots[slot] < 0) {
      s->slots[slot] = gi;
      return static_cast<int32_t>(slot);
    }
  }
  const size_t old = s->slots.size();
  s->slots.resize((old * 3 + 3) / 2, -1);
  s->slots[old] = gi;
  return static_cast<int32_t>(old);
}

void PhysicsWorld_DeleteGroup(PhysicsWorld* w, int32_t slot) {
  PhysicsParticleSystem* s = w->particles;
  if (GroupAt(s, slot) == nullptr) return;
  const int32_t gi = s->slots[static_cast<size_t>(slot)];
  s->slots[static_cast<size_t>(slot)] = -1;
  DestroyWhere(s, [gi](const Particle& p) { return p.group == gi; });
  // A group that had no particles is not caught by the rebuild.
  s->groups[static_cast<size_t>(gi)].alive = false;
}

void PhysicsWorld_JoinGroups(PhysicsWorld* w, int32_t slotA, int32_t slotB) {
  PhysicsParticleSystem* s = w->particles;
  if (GroupAt(s, slotA) == nullptr || GroupAt(s, slotB) == nullptr || slotA == slotB) return;
  const int32_t ga = s->slots[static_cast<size_t>(slotA)];
  const int32_t gb = s->slots[static_cast<size_t>(slotB)];
  if (ga == gb) return;
  Group& a = s->groups[static_cast<size_t>(ga)];
  Group& b = s->groups[static_cast<size_t>(gb)];
  // B's block moves to just after A's, so the joined group stays contiguous.
  auto& ps = s->particles;
  std::vector<int32_t> order(ps.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  if (b.first > a.end) {
    std::rotate(order.begin() + a.end, order.begin() + b.first, order.begin() + b.end);
  } else if (b.end < a.first) {
    std::rotate(order.begin() + b.first, order.begin() + b.end, order.begin() + a.first);
  }
  // order[new] = old; the bonds need old -> new.
  std::vector<int32_t> newIndex(ps.size());
  std::vector<Particle> moved(ps.size());
  for (size_t i = 0; i < order.size(); ++i) {
    newIndex[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
    moved[i] = ps[static_cast<size_t>(order[i])];
  }
  ps.swap(moved);
  PhysicsParticles_RemapBonds(s, newIndex);
  // The two groups are bonded where they touch, at the weaker group's strength.
  std::vector<int32_t> members;
  for (size_t i = 0; i < ps.size(); ++i) {
    if (ps[i].group == ga || ps[i].group == gb) members.push_back(static_cast<int32_t>(i));
  }
  PhysicsParticles_MakeBonds(s, members, std::min(a.strength, b.strength), true);
  for (Particle& p : ps) {
    if (p.group == gb) p.group = ga;
  }
  a.groupFlags |= b.groupFlags;
  b.alive = false;
  s->slots[static_cast<size_t>(slotB)] = -1;
  RebuildRanges(s);
}

double PhysicsWorld_GroupQuery(PhysicsWorld* w, int32_t slot, PhysicsGroupQuery query) {
  PhysicsParticleSystem* s = w->particles;
  const Group* g = GroupAt(s, slot);
  if (g == nullptr) return 0;
  if (query == kGroupFlags) return g->groupFlags;
  if (query == kGroupX) return g->transform.p.x / w->scale;
  if (query == kGroupY) return g->transform.p.y / w->scale;
  if (query == kGroupAngle) return g->transform.q.GetAngle() * 180.0f / kPhysicsPi;
  const PhysicsGroupStats st = PhysicsParticles_Stats(s, *g);
  switch (query) {
    case kGroupCount: return st.count;
    case kGroupMass: return st.mass;
    case kGroupInertia: return st.inertia;
    case kGroupCentreX: return st.centre.x / w->scale;
    case kGroupCentreY: return st.centre.y / w->scale;
    case kGroupVelX: return st.velocity.x / w->scale;
    case kGroupVelY: return st.velocity.y / w->scale;
    case kGroupAngVel: return st.angularVelocity * 180.0f / kPhysicsPi;
    default: return 0;
  }
}

void PhysicsWorld_SetGroupFlags(PhysicsWorld* w, int32_t slot, uint32_t flags) {
  if (Group* g = GroupAt(w->particles, slot)) g->groupFlags = flags;
}

bool PhysicsWorld_GroupRange(PhysicsWorld* w, int32_t slot, int32_t* first, int32_t* end) {
  const Group* g = GroupAt(w->particles, slot);
  if (g == nullptr) return false;
  *first = g->first;
  *end = g->end;
  return true;
}

void PhysicsWorld_SetParticleFlags(PhysicsWorld* w, int32_t index, uint32_t flags) {
  PhysicsParticleSystem* s = w->particles;
  if (index >= 0 && index < static_cast<int32_t>(s->particles.size())) s->particles[static_cast<size_t>(index)].flags = flags;
}

void PhysicsWorld_SetCategoryFlags(PhysicsWorld* w, int32_t category, uint32_t flags) {
  for (Particle& p : w->particles->particles) {
    if (category == 0 || p.userData == category) p.flags = flags;
  }
}

double PhysicsWorld_GetParticleParam(PhysicsWorld* w, PhysicsParticleParam param) {
  const PhysicsParticleSystem* s = w->particles;
  switch (param) {
    case kParticleRadius: return s->radius / w->scale;
    case kParticleDensity: return s->density;
    case kParticleDamping: return s->damping;
    case kParticleGravityScale: return s->gravityScale;
    case kParticleMaxCount: return s->maxCount;
  }
  return 0;
}

void PhysicsWorld_SetParticleParam(PhysicsWorld* w, PhysicsParticleParam param, double value) {
  PhysicsParticleSystem* s = w->particles;
  switch (param) {
    case kParticleRadius: {
      // A radius of zero would make the neighbour grid infinitely fine.
      const float r = static_cast<float>(value) * w->scale;
      s->radius = r > b2_linearSlop ? r : b2_linearSlop;
      break;
    }
    case kParticleDensity: s->density = static_cast<float>(value); break;
    case kParticleDamping: s->damping = static_cast<float>(value); break;
    case kParticleGravityScale: s->gravityScale = static_cast<float>(value); break;
    case kParticleMaxCount: s->maxCount = static_cast<int32_t>(value); break;
  }
}

int32_t PhysicsWorld_ParticleCount(PhysicsWorld* w) { return static_cast<int32_t>(w->particles->particles.size()); }

void PhysicsWorld_GetParticleData(PhysicsWorld* w, uint32_t flags, int32_t first, int32_t end,
                                  std::vector<uint8_t>* out) {
  const auto& ps = w->particles->particles;
  const auto count = static_cast<int32_t>(ps.size());
  if (!(first >= 0 && first < count && first <= end && end <= count)) return;
  auto put = [out](const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), b, b + 4);
  };
  for (int32_t i = first; i < end; ++i) {
    const Particle& p = ps[static_cast<size_t>(i)];
    if (flags & 1u) put(&p.flags);
    if (flags & 2u) {
      const float x = p.p.x / w->scale, y = p.p.y / w->scale;
      put(&x);
      put(&y);
    }
    if (flags & 4u) {
      const float x = p.v.x / w->scale, y = p.v.y / w->scale;
      put(&x);
      put(&y);
    }
    if (flags & 8u) {
      const uint32_t c = static_cast<uint32_t>(p.rgba[3]) << 24 | static_cast<uint32_t>(p.rgba[0]) << 16 |
                         static_cast<uint32_t>(p.rgba[1]) << 8 | p.rgba[2];
      put(&c);
    }
    if (flags & 16u) put(&p.userData);
  }
}
