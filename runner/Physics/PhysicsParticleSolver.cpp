// The particle solver, one pass per world sub-step: gravity; neighbours found through a grid;
// pressure between crowded particles (liquid), powder repulsion, damping of approaching pairs,
// viscous sharing, surface tension and colour mixing; springs and elastic triangles pulling
// bonded particles back to their shape; solid groups keeping other particles out; rigid groups
// moving as one; then moving and colliding with the world's fixtures, where particle and body
// exchange momentum. Every loop runs in index order, so equal inputs give equal results.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "runner/Code/RealTruncate.h"
#include "runner/Physics/PhysicsParticleInternal.h"
#include "runner/Physics/PhysicsParticles.h"

namespace {

constexpr float kMinWeight = 1.0f;
constexpr float kPressureStrength = 0.05f;
constexpr float kViscousStrength = 0.25f;
// Powder pushes apart anything closer than a lattice neighbour.
constexpr float kPowderStrength = 0.5f;
constexpr float kPowderMinWeight = 1.0f - kParticleStride;
constexpr float kTensileStrength = 0.2f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr float kEjectionStrength = 0.5f;
// Bonds reach a lattice's side and diagonal neighbours (0.75 and 1.06 diameters).
constexpr float kBondReach = 1.1f;
// No bond moves its particles more than half the way back in one step.
constexpr float kMaxBondCorrection = 0.5f;

struct Neighbour {
  int32_t a, b;
  float w;   // 1 - distance / reach
  b2Vec2 n;  // unit, from a to b
};

// Cells are keyed by their coordinates' low 32 bits; cells of far particles saturate at the
// edges of that range, where neighbouring keys may wrap, which the distance test then sorts out.
int64_t CellKey(int64_t cx, int64_t cy) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cy));
}

// The grid cell of a position; false for a position that is not a number, which has no neighbours.
bool CellOf(b2Vec2 p, float inv, int64_t* cx, int64_t* cy) {
  if (std::isnan(p.x) || std::isnan(p.y)) return false;
  *cx = Real_TruncateSaturating<int32_t>(std::floor(p.x * inv));
  *cy = Real_TruncateSaturating<int32_t>(std::floor(p.y * inv));
  return true;
}

// Every pair (a < b) of the listed particles closer than reach, in (a, b) order.
std::vector<Neighbour> FindNeighbours(const std::vector<PhysicsParticle>& ps, const std::vector<int32_t>& members,
                                      float reach) {
  const float inv = 1.0f / reach;
  std::unordered_map<int64_t, std::vector<int32_t>> cells;
  int64_t cx = 0, cy = 0;
  for (int32_t i : members) {
    if (CellOf(ps[static_cast<size_t>(i)].p, inv, &cx, &cy)) cells[CellKey(cx, cy)].push_back(i);
  }
  std::vector<Neighbour> out;
  for (int32_t i : members) {
    const b2Vec2& pi = ps[static_cast<size_t>(i)].p;
    if (!CellOf(pi, inv, &cx, &cy)) continue;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        auto it = cells.find(CellKey(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int32_t j : it->second) {
          if (j <= i) continue;
          const b2Vec2 d = ps[static_cast<size_t>(j)].p - pi;
          const float d2 = b2Dot(d, d);
          if (!(d2 < reach * reach)) continue;
          const float len = std::sqrt(d2);
          out.push_back(Neighbour{i, j, 1.0f - len * inv, len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, 1)});
        }
      }
    }
  }
  std::sort(out.begin(), out.end(), [](const Neighbour& x, const Neighbour& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
  });
  return out;
}

bool Moves(const PhysicsParticle& p) { return (p.flags & kParticleWall) == 0; }

// The particle against the segment from v1 to v2 (all in the shape's frame), from either side: true
// with the normal away from the segment and the depth when the particle lies within the radius of
// it, or moved across it since `from`, and goes in deeper than *depth says another segment does.
// A particle that crossed, or stopped on the line, goes back to the side it came from.
bool SegmentPenetration(b2Vec2 from, b2Vec2 local, b2Vec2 v1, b2Vec2 v2, float radius, b2Vec2* normal,
                        float* depth) {
  const b2Vec2 e = v2 - v1;
  const float length = e.Length();
  if (!(length > b2_epsilon)) return false;
  const b2Vec2 side = (1.0f / length) * b2Vec2(e.y, -e.x);
  const float before = b2Dot(from - v1, side), after = b2Dot(local - v1, side);
  if (before != 0 && !(before * after > 0)) {
    // Where the move meets the line, along the segment.
    const float f = before / (before - after);
    const float t = b2Dot(from + f * (local - from) - v1, e) / (length * length);
    if (t >= 0 && t <= 1) {
      const float deep = radius + std::fabs(after);
      if (!(deep > *depth)) return false;
      *normal = before > 0 ? side : -side;
      *depth = deep;
      return true;
    }
  }
  const float t = std::clamp(b2Dot(local - v1, e) / (length * length), 0.0f, 1.0f);
  const b2Vec2 d = local - (v1 + t * e);
  const float len = d.Length();
  if (!(len < radius) || !(radius - len > *depth)) return false;
  *normal = len > b2_epsilon ? (1.0f / len) * d : (before < 0 ? -side : side);
  *depth = radius - len;
  return true;
}

// Pushes a particle out of a fixture's circle or polygon, or off its edge or chain (to the side it
// came from, at `from`): the outward normal and the depth.
bool Penetration(const b2Fixture* f, b2Vec2 from, b2Vec2 at, float radius, b2Vec2* normal, float* depth) {
  const b2Shape* shape = f->GetShape();
  const b2Transform& xf = f->GetBody()->GetTransform();
  if (shape->GetType() == b2Shape::e_edge || shape->GetType() == b2Shape::e_chain) {
    const b2Vec2 local = b2MulT(xf, at), start = b2MulT(xf, from);
    b2Vec2 n(0, 0);
    float deepest = 0;
    bool met = false;
    if (shape->GetType() == b2Shape::e_edge) {
      const auto* edge = static_cast<const b2EdgeShape*>(shape);
      met = SegmentPenetration(start, local, edge->m_vertex1, edge->m_vertex2, radius, &n, &deepest);
    } else {
      const auto* chain = static_cast<const b2ChainShape*>(shape);
      for (int32 i = 0; i + 1 < chain->m_count; ++i) {
        const b2Vec2 v1 = chain->m_vertices[i], v2 = chain->m_vertices[i + 1];
        met = SegmentPenetration(start, local, v1, v2, radius, &n, &deepest) || met;
      }
    }
    if (!met) return false;
    *normal = b2Mul(xf.q, n);
    *depth = deepest;
    return true;
  }
  if (shape->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(shape);
    const b2Vec2 d = at - b2Mul(xf, c->m_p);
    const float len = d.Length();
    const float reach = c->m_radius + radius;
    if (len >= reach) return false;
    *normal = len > b2_epsilon ? (1.0f / len) * d : b2Vec2(0, -1);
    *depth = reach - len;
    return true;
  }
  if (shape->GetType() == b2Shape::e_polygon) {
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 local = b2MulT(xf, at);
    float best = -b2_maxFloat;
    int32 edge = 0;
    for (int32 i = 0; i < poly->m_count; ++i) {
      const float sep = b2Dot(poly->m_normals[i], local - poly->m_vertices[i]);
      if (sep > best) {
        best = sep;
        edge = i;
      }
    }
    if (best >= radius) return false;
    *normal = b2Mul(xf.q, poly->m_normals[edge]);
    *depth = radius - best;
    return true;
  }
  return false;
}

// The particle leaves the fixture; when it was moving into it, particle and body share an impulse
// that removes (damping 1) or reverses (damping 0) their approach, as two bodies in contact would.
void Collide(PhysicsParticle& p, b2Vec2 from, b2Fixture* f, float radius, float invMass, float restitution) {
  b2Vec2 normal;
  float depth = 0;
  if (!Penetration(f, from, p.p, radius, &normal, &depth)) return;
  p.p += depth * normal;
  b2Body* body = f->GetBody();
  const b2Vec2 point = p.p - radius * normal;
  const float vn = b2Dot(p.v - body->GetLinearVelocityFromWorldPoint(point), normal);
  if (vn >= 0) return;
  float bodyInvMass = 0, bodyInvInertia = 0;
  const bool dynamic = body->GetType() == b2_dynamicBody && body->GetMass() > 0;
  if (dynamic) {
    bodyInvMass = 1.0f / body->GetMass();
    const b2Vec2 lc = body->GetLocalCenter();
    const float centreInertia = body->GetInertia() - body->GetMass() * b2Dot(lc, lc);
    bodyInvInertia = centreInertia > 0 && !body->IsFixedRotation() ? 1.0f / centreInertia : 0;
  }
  if (invMass == 0) {  // massless particles (density 0) bounce off without pushing
    p.v -= ((1.0f + restitution) * vn) * normal;
    return;
  }
  const float rn = b2Cross(point - body->GetWorldCenter(), normal);
  const float k = invMass + bodyInvMass + bodyInvInertia * rn * rn;
  if (k <= 0) return;
  const float j = -(1.0f + restitution) * vn / k;
  p.v += (j * invMass) * normal;
  if (dynamic) body->ApplyLinearImpulse(-j * normal, point, true);
}

class FixtureQuery final : public b2QueryCallback {
 public:
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* fixture) override {
    // A chain is reported once for each of its links the box meets; its twin (the same links the
    // other way round) is the chain itself here, as particles meet a link from either side.
    if (fixture->IsSensor() || Physics_ContactFixture(fixture) != fixture) return true;
    if (std::find(found.begin(), found.end(), fixture) == found.end()) found.push_back(fixture);
    return true;
  }
};

bool SolidGroup(const PhysicsParticleSystem* s, int32_t group) {
  return group >= 0 && (s->groups[static_cast<size_t>(group)].groupFlags & kParticleGroupSolid) != 0;
}

void SolveSprings(PhysicsParticleSystem* s, float dt) {
  auto& ps = s->particles;
  for (const PhysicsParticlePair& pair : s->pairs) {
    PhysicsParticle& a = ps[static_cast<size_t>(pair.a)];
    PhysicsParticle& b = ps[static_cast<size_t>(pair.b)];
    const b2Vec2 d = (b.p + dt * b.v) - (a.p + dt * a.v);
    const float r1 = d.Length();
    if (r1 <= b2_epsilon) continue;
    const float k = std::min(kSpringStrength * pair.strength, kMaxBondCorrection);
    const b2Vec2 f = (k * (pair.distance - r1) / (r1 * dt)) * d;
    if (Moves(a)) a.v -= f;
    if (Moves(b)) b.v += f;
  }
}

void SolveElastic(PhysicsParticleSystem* s, float dt) {
  auto& ps = s->particles;
  for (const PhysicsParticleTriad& t : s->triads) {
    PhysicsParticle& a = ps[static_cast<size_t>(t.a)];
    PhysicsParticle& b = ps[static_cast<size_t>(t.b)];
    PhysicsParticle& c = ps[static_cast<size_t>(t.c)];
    b2Vec2 pa = a.p + dt * a.v, pb = b.p + dt * b.v, pc = c.p + dt * c.v;
    const b2Vec2 centre = (1.0f / 3.0f) * (pa + pb + pc);
    pa -= centre;
    pb -= centre;
    pc -= centre;
    // The turn that best lays the rest triangle over the current one.
    float sn = b2Cross(t.pa, pa) + b2Cross(t.pb, pb) + b2Cross(t.pc, pc);
    float cs = b2Dot(t.pa, pa) + b2Dot(t.pb, pb) + b2Dot(t.pc, pc);
    const float len = std::sqrt(sn * sn + cs * cs);
    if (len <= b2_epsilon) continue;
    sn /= len;
    cs /= len;
    auto turn = [sn, cs](b2Vec2 o) { return b2Vec2(cs * o.x - sn * o.y, sn * o.x + cs * o.y); };
    const float k = std::min(kElasticStrength * t.strength, kMaxBondCorrection) / dt;
    if (Moves(a)) a.v += k * (turn(t.pa) - pa);
    if (Moves(b)) b.v += k * (turn(t.pb) - pb);
    if (Moves(c)) c.v += k * (turn(t.pc) - pc);
  }
}

}  // namespace

void PhysicsParticles_MakeBonds(PhysicsParticleSystem* s, const std::vector<int32_t>& members, float strength,
                                bool across) {
  auto& ps = s->particles;
  const std::vector<Neighbour> near = FindNeighbours(ps, members, kBondReach * 2.0f * s->radius);
  auto crosses = [&ps](int32_t i, int32_t j) {
    return ps[static_cast<size_t>(i)].group != ps[static_cast<size_t>(j)].group;
  };
  auto flagged = [&ps](int32_t i, uint32_t flag) { return (ps[static_cast<size_t>(i)].flags & flag) != 0; };
  std::unordered_map<int32_t, std::vector<int32_t>> elasticNear;
  for (const Neighbour& n : near) {
    if (flagged(n.a, kParticleSpring) && flagged(n.b, kParticleSpring) && (!across || crosses(n.a, n.b))) {
      const float distance = (ps[static_cast<size_t>(n.b)].p - ps[static_cast<size_t>(n.a)].p).Length();
      s->pairs.push_back(PhysicsParticlePair{n.a, n.b, strength, distance});
    }
    if (flagged(n.a, kParticleElastic) && flagged(n.b, kParticleElastic)) elasticNear[n.a].push_back(n.b);
  }
  // Triangles of mutual neighbours a < b < c (neighbour lists are ascending).
  for (int32_t a : members) {
    auto ia = elasticNear.find(a);
    if (ia == elasticNear.end()) continue;
    const std::vector<int32_t>& na = ia->second;
    for (size_t x = 0; x < na.size(); ++x) {
      const int32_t b = na[x];
      auto ib = elasticNear.find(b);
      if (ib == elasticNear.end()) continue;
      for (size_t y = x + 1; y < na.size(); ++y) {
        const int32_t c = na[y];
        if (!std::binary_search(ib->second.begin(), ib->second.end(), c)) continue;
        if (across && !crosses(a, b) && !crosses(a, c)) continue;
        const b2Vec2 pa = ps[static_cast<size_t>(a)].p, pb = ps[static_cast<size_t>(b)].p;
        const b2Vec2 pc = ps[static_cast<size_t>(c)].p;
        if (std::fabs(b2Cross(pb - pa, pc - pa)) <= b2_epsilon) continue;
        const b2Vec2 centre = (1.0f / 3.0f) * (pa + pb + pc);
        s->triads.push_back(PhysicsParticleTriad{a, b, c, strength, pa - centre, pb - centre, pc - centre});
      }
    }
  }
}

void PhysicsParticles_RemapBonds(PhysicsParticleSystem* s, const std::vector<int32_t>& newIndex) {
  auto at = [&newIndex](int32_t i) { return newIndex[static_cast<size_t>(i)]; };
  size_t kept = 0;
  for (const PhysicsParticlePair& p : s->pairs) {
    if (at(p.a) < 0 || at(p.b) < 0) continue;
    PhysicsParticlePair moved = p;
    moved.a = at(p.a);
    moved.b = at(p.b);
    s->pairs[kept++] = moved;
  }
  s->pairs.resize(kept);
  kept = 0;
  for (const PhysicsParticleTriad& t : s->triads) {
    if (at(t.a) < 0 || at(t.b) < 0 || at(t.c) < 0) continue;
    PhysicsParticleTriad moved = t;
    moved.a = at(t.a);
    moved.b = at(t.b);
    moved.c = at(t.c);
    s->triads[kept++] = moved;
  }
  s->triads.resize(kept);
}

void PhysicsParticles_Step(PhysicsWorld* w, float dt) {
  PhysicsParticleSystem* s = w->particles;
  if (s == nullptr || s->particles.empty() || dt <= 0) return;
  PhysicsParticles_RemoveZombies(s);
  auto& ps = s->particles;
  const size_t n = ps.size();
  if (n == 0) return;
  const b2Vec2 gravity = s->gravityScale * w->world->GetGravity();
  for (PhysicsParticle& p : ps) {
    if (Moves(p)) p.v += dt * gravity;
  }

  const float diameter = 2.0f * s->radius;
  std::vector<int32_t> all(n);
  for (size_t i = 0; i < n; ++i) all[i] = static_cast<int32_t>(i);
  const std::vector<Neighbour> contacts = FindNeighbours(ps, all, diameter);
  s->weights.assign(n, 0.0f);
  for (const Neighbour& c : contacts) {
    s->weights[static_cast<size_t>(c.a)] += c.w;
    s->weights[static_cast<size_t>(c.b)] += c.w;
  }

  // Taken into [0, 1]; a damping that is not a number as 0, or the bounce off a body would hand
  // the body an impulse that is not a number.
  const float damping = s->damping >= 0.0f ? std::min(s->damping, 1.0f) : 0.0f;
  for (const Neighbour& c : contacts) {
    PhysicsParticle& a = ps[static_cast<size_t>(c.a)];
    PhysicsParticle& b = ps[static_cast<size_t>(c.b)];
    const bool movesA = Moves(a), movesB = Moves(b);
    const uint32_t either = a.flags | b.flags, both = a.flags & b.flags;
    // Pressure pushes crowded particles apart.
    const float ha = std::max(0.0f, s->weights[static_cast<size_t>(c.a)] - kMinWeight);
    const float hb = std::max(0.0f, s->weights[static_cast<size_t>(c.b)] - kMinWeight);
    float push = kPressureStrength * diameter * c.w * (ha + hb) * 0.5f;
    // Powder grains do not overlap however few they are.
    if ((either & kParticlePowder) != 0 && c.w > kPowderMinWeight) {
      push += kPowderStrength * (c.w - kPowderMinWeight) * diameter;
    }
    // The speed at which the two close in (negative when they do).
    const float vn = b2Dot(b.v - a.v, c.n);
    if (a.group != b.group && (SolidGroup(s, a.group) || SolidGroup(s, b.group))) {
      // Solid groups keep other particles out: no closing in, and overlaps pushed apart.
      push += kEjectionStrength * c.w * diameter;
      if (vn < 0) push -= 0.5f * vn;
    } else if (vn < 0) {
      // Damping takes away part of the closing speed.
      push -= 0.5f * std::min(damping * c.w, 1.0f) * vn;
    }
    // Tensile particles pull their neighbours in.
    if ((both & kParticleTensile) != 0) push -= 0.5f * kTensileStrength * diameter * c.w;
    if (movesA) a.v -= push * c.n;
    if (movesB) b.v += push * c.n;
    if ((either & kParticleViscous) != 0) {
      const b2Vec2 dv = (kViscousStrength * c.w) * (b.v - a.v);
      if (movesA) a.v += dv;
      if (movesB) b.v -= dv;
    }
    if ((both & kParticleColourMixing) != 0) {
      for (int k = 0; k < 4; ++k) {
        const int mix = (a.rgba[k] + b.rgba[k]) / 2;
        a.rgba[k] = b.rgba[k] = static_cast<uint8_t>(mix);
      }
    }
  }
  SolveSprings(s, dt);
  SolveElastic(s, dt);

  // No particle moves more than its diameter in a step: faster, it would pass through a body (or
  // another particle) it meets within the step.
  // The speed in doubles, which a huge one does not overflow.
  const double critical = static_cast<double>(diameter) / dt;
  for (PhysicsParticle& p : ps) {
    const double speed = std::hypot(static_cast<double>(p.v.x), static_cast<double>(p.v.y));
    if (speed > critical && std::isfinite(speed)) p.v *= static_cast<float>(critical / speed);
  }

  // Rigid groups move as one body: over the step each particle goes where the group's motion
  // (its centre's move and the turn about it) takes it, so that the shape holds at any spin.
  for (PhysicsParticleGroup& g : s->groups) {
    if (!g.alive || (g.groupFlags & kParticleGroupRigid) == 0) continue;
    const PhysicsGroupStats st = PhysicsParticles_Stats(s, g);
    const b2Rot turn(dt * st.angularVelocity);
    const b2Vec2 centre = st.centre + dt * st.velocity;
    for (int32_t i = g.first; i < g.end; ++i) {
      PhysicsParticle& p = ps[static_cast<size_t>(i)];
      p.v = (1.0f / dt) * (centre + b2Mul(turn, p.p - st.centre) - p.p);
    }
    // The group's frame turns about the centre with it, as a body's origin about its centre of mass.
    g.transform.p = centre + b2Mul(turn, g.transform.p - st.centre);
    g.transform.q.Set(g.transform.q.GetAngle() + dt * st.angularVelocity);
  }

  const float mass = PhysicsParticles_Mass(s);
  const float invMass = mass > 0 ? 1.0f / mass : 0;
  const float restitution = 1.0f - damping;
  FixtureQuery query;
  for (PhysicsParticle& p : ps) {
    if (!Moves(p)) continue;
    const b2Vec2 from = p.p;
    p.p += dt * p.v;
    // A particle at no place touches nothing: its box would overlap every fixture of the world
    // and hand each body an impulse that is not a number.
    if (!p.p.IsValid()) continue;
    b2AABB box;
    // The whole move: a line it crossed is met even when the particle ends past its reach.
    const b2Vec2 start = from.IsValid() ? from : p.p;
    box.lowerBound = b2Min(start, p.p) - b2Vec2(s->radius, s->radius);
    box.upperBound = b2Max(start, p.p) + b2Vec2(s->radius, s->radius);
    query.found.clear();
    w->world->QueryAABB(&query, box);
    for (b2Fixture* f : query.found) Collide(p, start, f, s->radius, invMass, restitution);
  }
}
