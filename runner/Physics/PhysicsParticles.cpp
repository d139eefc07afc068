// The world's particle layer: particles and groups kept by the runner and stepped with the world.
// The solver covers what the particle built-ins use: gravity and damping, pressure between
// neighbouring particles (liquid), viscous and wall particles, zombies, colour mixing, rigid groups,
// and particles pushed out of the world's circle and polygon fixtures. Every loop runs in index
// order, so equal inputs give equal results.
#include "runner/Physics/PhysicsParticles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runner/Physics/PhysicsInternal.h"

namespace {

constexpr float kStride = 0.75f;  // lattice spacing of group particles, in diameters
constexpr float kMinWeight = 1.0f;
constexpr float kPressureStrength = 0.05f;
constexpr float kViscousStrength = 0.25f;
constexpr int kMaxPolygon = 8;

struct Particle {
  b2Vec2 p;
  b2Vec2 v;
  uint32_t flags = 0;
  uint8_t rgba[4] = {0, 0, 0, 0};
  int32_t userData = 0;
  int32_t group = -1;  // index into the group records
};

struct Group {
  bool alive = false;
  int32_t first = 0, end = 0;
  uint32_t groupFlags = 0;
  float strength = 1.0f;
  b2Transform transform;
};

enum class GroupShape { None, Circle, Polygon };

}  // namespace

struct PhysicsParticleSystem {
  std::vector<Particle> particles;
  std::vector<Group> groups;
  std::vector<int32_t> slots;  // slot -> group record, -1 empty
  float radius = 1.0f;
  float density = 1.0f;
  float damping = 1.0f;
  float gravityScale = 1.0f;
  int32_t maxCount = 0;
  // The group definition being built.
  uint32_t defFlags = 0, defGroupFlags = 0;
  b2Vec2 defPosition{0, 0};
  float defAngle = 0;
  b2Vec2 defVelocity{0, 0};
  float defAngularVelocity = 0;
  uint8_t defColour[4] = {0, 0, 0, 0};
  float defStrength = 1.0f;
  int32_t defUserData = 0;
  GroupShape shape = GroupShape::None;
  float circleRadius = 0;
  std::vector<b2Vec2> polygon;
  std::vector<float> weights;
};

namespace {

void Colour(uint8_t* out, int32_t colour, float alpha) {
  out[0] = static_cast<uint8_t>(colour & 0xFF);
  out[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
  out[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
  out[3] = static_cast<uint8_t>(static_cast<int32_t>(alpha * 255.0f));
}

// Group ranges follow the particles: each group's particles stay contiguous.
void RebuildRanges(PhysicsParticleSystem* s) {
  for (Group& g : s->groups) g.first = g.end = 0;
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
  // Groups left without particles go, as the definition's destroy-automatically asks.
  for (size_t gi = 0; gi < s->groups.size(); ++gi) {
    if (!s->groups[gi].alive || seen[gi]) continue;
    s->groups[gi].alive = false;
    for (int32_t& slot : s->slots) {
      if (slot == static_cast<int32_t>(gi)) slot = -1;
    }
  }
}

template <typename Pred>
void DestroyWhere(PhysicsParticleSystem* s, Pred pred) {
  const size_t before = s->particles.size();
  s->particles.erase(std::remove_if(s->particles.begin(), s->particles.end(), pred), s->particles.end());
  if (s->particles.size() != before) RebuildRanges(s);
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

float ParticleMass(const PhysicsParticleSystem* s) {
  const float d = 2.0f * s->radius * kStride;
  return s->density * d * d;
}

struct GroupStats {
  int32_t count = 0;
  float mass = 0, inertia = 0;
  b2Vec2 centre{0, 0}, velocity{0, 0};
  float angularVelocity = 0;
};

GroupStats Stats(const PhysicsParticleSystem* s, const Group& g) {
  GroupStats st;
  st.count = g.end - g.first;
  if (st.count <= 0) return st;
  const float m = ParticleMass(s);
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

Group* GroupAt(PhysicsParticleSystem* s, int32_t slot) {
  if (slot < 0 || slot >= static_cast<int32_t>(s->slots.size())) return nullptr;
  const int32_t gi = s->slots[static_cast<size_t>(slot)];
  if (gi < 0 || !s->groups[static_cast<size_t>(gi)].alive) return nullptr;
  return &s->groups[static_cast<size_t>(gi)];
}

// Pushes a particle out of a fixture's circle or polygon and stops its motion into it.
void Collide(const PhysicsParticleSystem* s, Particle& p, b2Fixture* f) {
  const b2Shape* shape = f->GetShape();
  const b2Transform& xf = f->GetBody()->GetTransform();
  const float r = s->radius;
  b2Vec2 normal;
  float depth = 0;
  if (shape->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(shape);
    const b2Vec2 centre = b2Mul(xf, c->m_p);
    b2Vec2 d = p.p - centre;
    const float len = d.Length();
    const float reach = c->m_radius + r;
    if (len >= reach) return;
    normal = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, -1);
    depth = reach - len;
  } else if (shape->GetType() == b2Shape::e_polygon) {
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 local = b2MulT(xf, p.p);
    float best = -b2_maxFloat;
    int32 edge = 0;
    for (int32 i = 0; i < poly->m_count; ++i) {
      const float sep = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
      if (sep > best) {
        best = sep;
        edge = i;
      }
    }
    if (best >= r) return;
    normal = b2Mul(xf.q, poly->m_normals[edge]);
    depth = r - best;
  } else {
    return;
  }
  p.p += depth * normal;
  const b2Vec2 bodyV = f->GetBody()->GetLinearVelocityFromWorldPoint(p.p);
  const float into = b2Dot(p.v - bodyV, normal);
  if (into < 0) p.v -= into * normal;
}

class ParticleQuery final : public b2QueryCallback {
 public:
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    if (!fixture->IsSensor()) found.push_back(fixture);
    return true;
  }
};

}  // namespace

PhysicsParticleSystem* PhysicsParticles_Create() { return new PhysicsParticleSystem(); }
void PhysicsParticles_Destroy(PhysicsParticleSystem* s) { delete s; }

void PhysicsParticles_Step(PhysicsWorld* w, float dt) {
  PhysicsParticleSystem* s = w->particles;
  if (s == nullptr || s->particles.empty() || dt <= 0) return;
  DestroyWhere(s, [](const Particle& p) { return (p.flags & kParticleZombie) != 0; });
  auto& ps = s->particles;
  const size_t n = ps.size();
  const b2Vec2 gravity = s->gravityScale * w->world->GetGravity();
  for (Particle& p : ps) {
    if ((p.flags & kParticleWall) == 0) p.v += dt * gravity;
  }

  // Neighbours within one diameter, found through a grid of diameter-sized cells.
  const float diameter = 2.0f * s->radius;
  const float inv = 1.0f / diameter;
  std::unordered_map<int64_t, std::vector<int32_t>> cells;
  std::vector<int64_t> keys(n);
  auto key = [](int32_t cx, int32_t cy) {
    return (static_cast<int64_t>(cx) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(cy));
  };
  for (size_t i = 0; i < n; ++i) {
    const auto cx = static_cast<int32_t>(std::floor(ps[i].p.x * inv));
    const auto cy = static_cast<int32_t>(std::floor(ps[i].p.y * inv));
    keys[i] = key(cx, cy);
    cells[keys[i]].push_back(static_cast<int32_t>(i));
  }
  struct Contact {
    int32_t a, b;
    float w;
    b2Vec2 n;
  };
  std::vector<Contact> contacts;
  s->weights.assign(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    const auto cx = static_cast<int32_t>(std::floor(ps[i].p.x * inv));
    const auto cy = static_cast<int32_t>(std::floor(ps[i].p.y * inv));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int32_t j : it->second) {
          if (j <= static_cast<int32_t>(i)) continue;
          const b2Vec2 d = ps[static_cast<size_t>(j)].p - ps[i].p;
          const float d2 = b2Dot(d, d);
          if (d2 >= diameter * diameter) continue;
          const float len = std::sqrt(d2);
          const float wgt = 1.0f - len * inv;
          const b2Vec2 nrm = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, 1);
          contacts.push_back(Contact{static_cast<int32_t>(i), j, wgt, nrm});
          s->weights[i] += wgt;
          s->weights[static_cast<size_t>(j)] += wgt;
        }
      }
    }
  }
  std::sort(contacts.begin(), contacts.end(),
            [](const Contact& x, const Contact& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });

  // Pressure pushes crowded particles apart; viscous ones share their velocities.
  const float pressurePerWeight = kPressureStrength * diameter / dt;
  for (const Contact& c : contacts) {
    Particle& a = ps[static_cast<size_t>(c.a)];
    Particle& b = ps[static_cast<size_t>(c.b)];
    const float ha = std::max(0.0f, s->weights[static_cast<size_t>(c.a)] - kMinWeight);
    const float hb = std::max(0.0f, s->weights[static_cast<size_t>(c.b)] - kMinWeight);
    const b2Vec2 push = (dt * pressurePerWeight * c.w * (ha + hb) * 0.5f) * c.n;
    const bool wallA = (a.flags & kParticleWall) != 0, wallB = (b.flags & kParticleWall) != 0;
    if (!wallA) a.v -= push;
    if (!wallB) b.v += push;
    if (((a.flags | b.flags) & kParticleViscous) != 0) {
      const b2Vec2 dv = (kViscousStrength * c.w) * (b.v - a.v);
      if (!wallA) a.v += dv;
      if (!wallB) b.v -= dv;
    }
    if ((a.flags & b.flags & kParticleColourMixing) != 0) {
      for (int k = 0; k < 4; ++k) {
        const int mix = (a.rgba[k] + b.rgba[k]) / 2;
        a.rgba[k] = b.rgba[k] = static_cast<uint8_t>(mix);
      }
    }
  }

  // Rigid groups move as one body: every particle takes the group's linear and angular motion.
  for (Group& g : s->groups) {
    if (!g.alive || (g.groupFlags & kParticleGroupRigid) == 0) continue;
    const GroupStats st = Stats(s, g);
    for (int32_t i = g.first; i < g.end; ++i) {
      Particle& p = ps[static_cast<size_t>(i)];
      p.v = st.velocity + b2Cross(st.angularVelocity, p.p - st.centre);
    }
    g.transform.p += dt * st.velocity;
    g.transform.q.Set(g.transform.q.GetAngle() + dt * st.angularVelocity);
  }

  ParticleQuery query;
  for (Particle& p : ps) {
    if (p.flags & kParticleWall) continue;
    p.p += dt * p.v;
    b2AABB box;
    box.lowerBound = p.p - b2Vec2(s->radius, s->radius);
    box.upperBound = p.p + b2Vec2(s->radius, s->radius);
    query.found.clear();
    w->world->QueryAABB(&query, box);
    for (b2Fixture* f : query.found) Collide(s, p, f);
  }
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
  s->particles.erase(s->particles.begin() + index);
  RebuildRanges(s);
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
  if (s->shape == GroupShape::None || (s->shape == GroupShape::Polygon && s->polygon.size() < 3)) {
    Physics_Assert(false, "particle group shape");
    return -1;
  }
  const float stride = 2.0f * s->radius * kStride;
  const b2Transform xf(s->defPosition, b2Rot(s->defAngle));
  // The shape's bounds in its own frame, filled on a lattice aligned to the world.
  float minX, minY, maxX, maxY;
  if (s->shape == GroupShape::Circle) {
    minX = minY = -s->circleRadius;
    maxX = maxY = s->circleRadius;
  } else {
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
  int32_t made = 0;
  for (float ly = std::floor((xf.p.y - reach) / stride) * stride; ly <= xf.p.y + reach; ly += stride) {
    for (float lx = std::floor((xf.p.x - reach) / stride) * stride; lx <= xf.p.x + reach; lx += stride) {
      const b2Vec2 world(lx, ly);
      const b2Vec2 local = b2MulT(xf, world);
      const bool inside = s->shape == GroupShape::Circle ? b2Dot(local, local) <= s->circleRadius * s->circleRadius
                                                         : InConvex(s->polygon, local);
      if (!inside) continue;
      if (s->maxCount > 0 && static_cast<int32_t>(s->particles.size()) >= s->maxCount) break;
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
  if (made == 0) return -1;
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
  if (b.first > a.end) {
    std::rotate(ps.begin() + a.end, ps.begin() + b.first, ps.begin() + b.end);
  } else if (b.end < a.first) {
    std::rotate(ps.begin() + b.first, ps.begin() + b.end, ps.begin() + a.first);
  }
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
  const GroupStats st = Stats(s, *g);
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

// Sprite frames carry no texture items yet, so there is no frame texture to draw with: per the
// drawing rule, nothing is drawn.
bool PhysicsWorld_DrawParticles(PhysicsWorld*, uint32_t, int32_t, int32_t, int32_t) { return false; }
bool PhysicsWorld_DrawParticlesExt(PhysicsWorld*, uint32_t, int32_t, int32_t, int32_t, float, float, float, int32_t,
                                   float) {
  return false;
}
