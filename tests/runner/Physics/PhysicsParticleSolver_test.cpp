// The particle solver's behaviours, seen from scripts: powder grains do not overlap where liquid
// does, spring and elastic groups keep their shape where liquid spreads (and strength 0 bonds
// nothing), tensile liquid holds together, solid groups keep other particles out, particles and
// bodies exchange momentum, damping decides whether particles bounce off bodies, edges and chains
// stop particles from either side, and bonds follow their particles through deletion and joining.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace physics_particle_solver_test {

struct Point {
  float x, y;
};

class ParticleSolverTest : public PhysicsTest {
 public:
  double P(const char* name, std::vector<double> args) { return Real(name, nullptr, std::move(args)); }
  void NoGravity() { Call("physics_world_gravity", nullptr, {0, 0}); }
  // A box group of half extents (hw, hh) pixels at (x, y) moving at (vx, vy) pixels per second.
  int32_t Box(uint32_t flags, uint32_t groupFlags, double x, double y, double hw, double hh, double vx = 0,
              double vy = 0, double strength = 1, double angularVelocity = 0) {
    Call("physics_particle_group_begin", nullptr,
         {double(flags), double(groupFlags), x, y, 0, vx, vy, angularVelocity, 0xFFFFFF, 1, strength, 0});
    Call("physics_particle_group_box", nullptr, {hw, hh});
    return static_cast<int32_t>(P("physics_particle_group_end", {}));
  }
  std::vector<Point> Positions(int32_t first, int32_t end) {
    std::vector<uint8_t> out;
    PhysicsWorld_GetParticleData(World(), 2, first, end, &out);
    std::vector<Point> ps(out.size() / 8);
    if (!ps.empty()) std::memcpy(ps.data(), out.data(), out.size());
    return ps;
  }
  std::vector<Point> GroupPositions(int32_t slot) {
    int32_t first = 0, end = 0;
    if (!PhysicsWorld_GroupRange(World(), slot, &first, &end)) return {};
    return Positions(first, end);
  }
  static float Width(const std::vector<Point>& ps) {
    float lo = 1e9f, hi = -1e9f;
    for (const Point& p : ps) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return hi - lo;
  }
  static float Height(const std::vector<Point>& ps) {
    float lo = 1e9f, hi = -1e9f;
    for (const Point& p : ps) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    return hi - lo;
  }
  static float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
  // The largest distance between two of the points (unchanged by turning).
  static float Span(const std::vector<Point>& ps) {
    float best = 0;
    for (size_t i = 0; i < ps.size(); ++i) {
      for (size_t j = i + 1; j < ps.size(); ++j) best = std::max(best, Distance(ps[i], ps[j]));
    }
    return best;
  }
  // A static floor whose top is at y = top.
  void Floor(double top) {
    LoadAndBuild({Obj("obj_floor")});
    CInstance* floor = Spawn(0, 0, 200, top + 10);
    BindBox(floor, 400, 10, 0);
  }
};

// Two particles a third of a diameter apart (radius 5 px): liquid only pushes when crowded, so a
// lone pair stays as it is; powder grains part to about a lattice spacing.
TEST_F(ParticleSolverTest, PowderGrainsPartWhereLiquidStaysOverlapped) {
  NoGravity();
  Call("physics_particle_set_radius", nullptr, {5});
  const struct {
    uint32_t flags;
    float minDistance, maxDistance;
  } cases[] = {{0, 3.2f, 3.4f}, {kParticlePowder, 7.0f, 60.0f}};
  for (const auto& c : cases) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 1000, 1000});
    P("physics_particle_create", {double(c.flags), 100, 100, 0, 0, 0xFF, 1, 0});
    P("physics_particle_create", {double(c.flags), 103.3, 100, 0, 0, 0xFF, 1, 0});
    Update(30);
    const std::vector<Point> ps = Positions(0, 2);
    ASSERT_EQ(ps.size(), 2u);
    const float d = Distance(ps[0], ps[1]);
    EXPECT_GE(d, c.minDistance) << c.flags;
    EXPECT_LE(d, c.maxDistance) << c.flags;
    EXPECT_NEAR((ps[0].x + ps[1].x) / 2, 101.65f, 0.01f) << "equal and opposite pushes: " << c.flags;
  }
}

// A block dropped onto a floor: liquid spreads out; spring and elastic blocks keep about their
// width; bonds of strength 0 hold nothing.
TEST_F(ParticleSolverTest, BondedBlocksKeepTheirShapeWhereLiquidSpreads) {
  Floor(300);
  Call("physics_particle_set_radius", nullptr, {4});
  const struct {
    uint32_t flags;
    double strength;
    bool keepsShape;
  } cases[] = {{0, 1, false},
               {kParticleSpring, 1, true},
               {kParticleElastic, 1, true},
               {kParticleSpring | kParticleElastic, 1, true},
               {kParticleSpring, 0, false},
               {kParticleElastic, 0, false}};
  for (const auto& c : cases) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    const int32_t slot = Box(c.flags, 0, 200, 200, 30, 30, 0, 0, c.strength);
    ASSERT_GE(slot, 0);
    const float width0 = Width(GroupPositions(slot)), height0 = Height(GroupPositions(slot));
    Update(240);
    const std::vector<Point> ps = GroupPositions(slot);
    ASSERT_FALSE(ps.empty());
    float lowest = -1e9f;
    for (const Point& p : ps) lowest = std::max(lowest, p.y);
    EXPECT_GT(lowest, 280) << "fallen onto the floor: " << c.flags << " " << c.strength;
    EXPECT_LT(lowest, 297) << "and stopped by it: " << c.flags << " " << c.strength;
    const float width = Width(ps), height = Height(ps);
    if (c.keepsShape) {
      EXPECT_LT(width, width0 * 1.25f) << c.flags;
      EXPECT_GT(height, height0 * 0.75f) << c.flags;
    } else {
      EXPECT_GT(width, width0 * 1.5f) << c.flags << " " << c.strength;
      EXPECT_LT(height, height0 * 0.6f) << c.flags << " " << c.strength;
    }
  }
}

double MeanSpread(const std::vector<Point>& ps) {
  double cx = 0, cy = 0;
  for (const Point& p : ps) cx += p.x, cy += p.y;
  cx /= ps.size(), cy /= ps.size();
  double r = 0;
  for (const Point& p : ps) r += std::hypot(p.x - cx, p.y - cy);
  return r / ps.size();
}

// A slowly spinning drop in zero gravity: plain liquid particles fly off along their tangents,
// tensile ones pull each other in.
TEST_F(ParticleSolverTest, TensileLiquidHoldsTogetherWhereLiquidFliesApart) {
  NoGravity();
  Call("physics_particle_set_radius", nullptr, {4});
  for (uint32_t flags : {0u, kParticleTensile}) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    Call("physics_particle_group_begin", nullptr, {double(flags), 0, 200, 200, 0, 0, 0, 20, 0xFF, 1, 1, 0});
    Call("physics_particle_group_circle", nullptr, {30});
    const int32_t slot = static_cast<int32_t>(P("physics_particle_group_end", {}));
    const double before = MeanSpread(GroupPositions(slot));
    Update(120);
    const double after = MeanSpread(GroupPositions(slot));
    if (flags == 0) {
      EXPECT_GT(after, before * 1.15);
    } else {
      EXPECT_LT(after, before);
    }
  }
}

// Two blocks thrown at each other: liquid blocks run into each other, solid ones stay apart.
TEST_F(ParticleSolverTest, SolidGroupsKeepOtherParticlesOut) {
  NoGravity();
  Call("physics_particle_set_radius", nullptr, {4});
  for (uint32_t groupFlags : {0u, kParticleGroupSolid}) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    const int32_t a = Box(0, groupFlags, 150, 200, 20, 20, 300, 0);
    const int32_t b = Box(0, groupFlags, 250, 200, 20, 20, -300, 0);
    Update(20);
    float maxA = -1e9f, minB = 1e9f;
    for (const Point& p : GroupPositions(a)) maxA = std::max(maxA, p.x);
    for (const Point& p : GroupPositions(b)) minB = std::min(minB, p.x);
    if (groupFlags == 0) {
      EXPECT_GT(maxA, minB + 2) << "the blocks overlap";
    } else {
      EXPECT_LT(maxA, minB - 2) << "a gap between the blocks";
    }
  }
}

// A rigid group's position turns about its centre with it, as a body's origin turns about its
// centre of mass: a spinning group whose position lies off its centre reported that position moving
// only with the centre, so it drifted off the particles it stands for.
TEST_F(ParticleSolverTest, ARigidGroupsPositionTurnsWithItAboutItsCentre) {
  NoGravity();
  Call("physics_particle_group_begin", nullptr, {0, double(kParticleGroupRigid), 100, 100, 0, 0, 0, 90, 0xFFFFFF, 1, 1, 0});
  Call("physics_particle_group_polygon", nullptr, {});
  for (const Point& p : {Point{60, -40}, Point{140, -40}, Point{140, 40}, Point{60, 40}}) {
    Call("physics_particle_group_add_point", nullptr, {p.x, p.y});
  }
  const double slot = P("physics_particle_group_end", {});
  ASSERT_GT(P("physics_particle_group_count", {slot}), 4);
  auto offset = [&] {  // the position from the centre
    return Point{static_cast<float>(P("physics_particle_group_get_x", {slot}) -
                                    P("physics_particle_group_get_centre_x", {slot})),
                 static_cast<float>(P("physics_particle_group_get_y", {slot}) -
                                    P("physics_particle_group_get_centre_y", {slot}))};
  };
  const Point before = offset();
  const double angle = P("physics_particle_group_get_angle", {slot});
  Update(60);
  const double turned = (P("physics_particle_group_get_angle", {slot}) - angle) * 3.14159265 / 180;
  EXPECT_GT(std::fabs(turned), 1.0);
  const Point after = offset();
  const float c = static_cast<float>(std::cos(turned)), sn = static_cast<float>(std::sin(turned));
  EXPECT_NEAR(after.x, c * before.x - sn * before.y, 2);
  EXPECT_NEAR(after.y, sn * before.x + c * before.y, 2);
}

// A spinning rigid group keeps its shape: each step moves its particles by the turn itself, not by
// the turn's tangent, which carried every particle outwards (a box spinning once a second grew by a
// quarter in that second, and twice as fast by more than half).
TEST_F(ParticleSolverTest, ASpinningRigidGroupKeepsItsShape) {
  NoGravity();
  for (const double spin : {360.0, -720.0}) {
    SCOPED_TRACE(spin);
    const int32_t slot = Box(0, kParticleGroupRigid, 300, 300, 50, 50, 0, 0, 1, spin);
    const float span = Span(GroupPositions(slot));
    ASSERT_GT(span, 100);
    Update(60);
    EXPECT_NEAR(Span(GroupPositions(slot)), span, 0.5);
    Call("physics_particle_group_delete", nullptr, {double(slot)});
  }
}

// A block of particles thrown at a free box in zero gravity: the box moves off, the particles
// slow down, and the momentum of the two together is what the particles had.
TEST_F(ParticleSolverTest, ParticlesAndBodiesExchangeMomentum) {
  LoadAndBuild({Obj("obj_box")});
  NoGravity();
  Call("physics_particle_set_radius", nullptr, {4});
  CInstance* box = Spawn(0, 0, 300, 200);
  BindBox(box, 20, 20, 1);
  const int32_t slot = Box(0, 0, 200, 200, 15, 15, 100, 0);
  const double mass = P("physics_particle_group_get_mass", {double(slot)});
  PhysicsBodyState st;
  ASSERT_TRUE(Physics_GetBodyState(box, &st));
  const double before = mass * 100 * 0.1;
  Update(120);
  ASSERT_TRUE(Physics_GetBodyState(box, &st));
  const double after = st.mass * st.vx + mass * P("physics_particle_group_get_vel_x", {double(slot)}) * 0.1;
  EXPECT_GT(st.vx, 1.0f) << "the box was pushed";
  EXPECT_LT(P("physics_particle_group_get_vel_x", {double(slot)}), 100 * 0.5) << "the particles were slowed";
  EXPECT_NEAR(after, before, before * 0.02);
  EXPECT_NEAR(st.vy, 0, 0.1) << "a head-on push";
}

// A particle made at no place (a coordinate that is not a number) touches no body: the bodies of
// the room keep their places and speeds.
TEST_F(ParticleSolverTest, AParticleAtNoPlaceLeavesTheBodiesAlone) {
  LoadAndBuild({Obj("obj_box")});
  NoGravity();
  CInstance* box = Spawn(0, 0, 300, 200);
  BindBox(box, 20, 20, 1);
  P("physics_particle_create", {0, NAN, 200, 0, 0, 0xFF, 1, 0});
  P("physics_particle_create", {0, 300, NAN, 10, 0, 0xFF, 1, 0});
  Update(5);
  PhysicsBodyState st;
  ASSERT_TRUE(Physics_GetBodyState(box, &st));
  EXPECT_FLOAT_EQ(st.x, 30);
  EXPECT_FLOAT_EQ(st.y, 20);
  EXPECT_EQ(st.vx, 0);
  EXPECT_EQ(st.vy, 0);
  EXPECT_EQ(st.angle, 0);
  EXPECT_FLOAT_EQ(box->x, 300);
}

// A damping that is not a number bounces a particle off a body as damping 0 does: the body is
// pushed and keeps its place, and the damping reads back as set.
TEST_F(ParticleSolverTest, ADampingThatIsNotANumberBouncesAsZero) {
  LoadAndBuild({Obj("obj_box")});
  NoGravity();
  CInstance* box = Spawn(0, 0, 300, 200);
  BindBox(box, 20, 20, 1);
  Call("physics_particle_set_damping", nullptr, {NAN});
  EXPECT_TRUE(std::isnan(P("physics_particle_get_damping", {})));
  P("physics_particle_create", {0, 270, 200, 100, 0, 0xFF, 1, 0});
  Update(30);
  PhysicsBodyState st;
  ASSERT_TRUE(Physics_GetBodyState(box, &st));
  EXPECT_TRUE(std::isfinite(st.x) && std::isfinite(st.y) && std::isfinite(st.angle)) << st.x;
  EXPECT_GT(st.vx, 0);
  EXPECT_LT(Positions(0, 1)[0].x, 270) << "the particle bounced back";
}

// A particle dropped on a floor: with damping 1 it stays where it lands, with damping 0 it
// bounces back up most of the way.
TEST_F(ParticleSolverTest, DampingDecidesWhetherParticlesBounceOffBodies) {
  Floor(300);
  Call("physics_particle_set_radius", nullptr, {4});
  for (double damping : {1.0, 0.0}) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    Call("physics_particle_set_damping", nullptr, {damping});
    P("physics_particle_create", {0, 200, 200, 0, 0, 0xFF, 1, 0});
    float lowest = -1e9f, highestAfter = 1e9f;
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
      Update();
      const float y = Positions(0, 1)[0].y;
      if (y > 295) landed = true;
      lowest = std::max(lowest, y);
      if (landed) highestAfter = std::min(highestAfter, y);
    }
    EXPECT_NEAR(lowest, 296, 0.5) << "on the floor's top: " << damping;
    if (damping == 1.0) {
      EXPECT_GT(highestAfter, 295) << "no bounce";
    } else {
      EXPECT_LT(highestAfter, 240) << "a bounce";
    }
  }
}

// A particle moves at most one diameter a step, however fast it was sent: thrown at a box floor 20
// pixels thick at 83 pixels a step (radius 10, 5000 pixels a second) it went through it and fell on.
TEST_F(ParticleSolverTest, AParticleMovesAtMostItsDiameterAStep) {
  Floor(300);  // 20 pixels thick
  NoGravity();
  const double speeds[] = {5000, 1e30};
  for (size_t i = 0; i < std::size(speeds); ++i) {
    P("physics_particle_create", {0, 100 + 200.0 * i, 0, 0, speeds[i], 0xFF, 1, 0});
  }
  Update();
  const std::vector<Point> moved = Positions(0, 2);
  ASSERT_EQ(moved.size(), 2u);
  for (const Point& p : moved) EXPECT_NEAR(p.y, 20, 0.01);  // the default radius: 1 metre, 10 pixels
  Call("physics_world_gravity", nullptr, {0, 10});
  Update(120);
  for (const Point& p : Positions(0, 2)) EXPECT_NEAR(p.y, 290, 0.5) << "on the floor's top";
}

// Particles stop at edge and chain fixtures as at boxes, whichever way the points run: a particle
// dropped on one lands on it and stays there, and one thrown up at it from below, however fast,
// stays under it.
struct LineFloorCase {
  const char* name;
  void (*bind)(PhysicsTest*, CInstance*);  // a line at y = 300 from x = 0 to 400
};

void LineFloorChain(PhysicsTest* t, CInstance* floor, std::vector<double> xs, bool loop) {
  const double f = t->Real("physics_fixture_create", floor, {});
  t->Call("physics_fixture_set_chain_shape", floor, {f, loop ? 1.0 : 0.0});
  for (size_t i = 0; i < xs.size(); ++i) {
    // A loop comes back along a line 40 pixels below.
    const double y = loop && i >= xs.size() / 2 ? 340 : 300;
    t->Call("physics_fixture_add_point", floor, {f, xs[i], y});
  }
  t->Call("physics_fixture_bind", floor, {f, -1});
}

const LineFloorCase kLineFloorCases[] = {
    {"Edge",
     [](PhysicsTest* t, CInstance* floor) {
       const double f = t->Real("physics_fixture_create", floor, {});
       t->Call("physics_fixture_set_edge_shape", floor, {f, 0, 300, 400, 300});
       t->Call("physics_fixture_bind", floor, {f, -1});
     }},
    {"ChainLeftToRight", [](PhysicsTest* t, CInstance* floor) { LineFloorChain(t, floor, {0, 150, 250, 400}, false); }},
    {"ChainRightToLeft", [](PhysicsTest* t, CInstance* floor) { LineFloorChain(t, floor, {400, 250, 150, 0}, false); }},
    {"ChainLoop", [](PhysicsTest* t, CInstance* floor) { LineFloorChain(t, floor, {0, 400, 400, 0}, true); }},
};

class ParticleLineFloorTest : public ParticleSolverTest, public ::testing::WithParamInterface<LineFloorCase> {};

TEST_P(ParticleLineFloorTest, StopsParticlesFromEitherSide) {
  LoadAndBuild({Obj("obj_floor")});
  CInstance* floor = Spawn(0, 0, 0, 0);
  GetParam().bind(this, floor);
  Call("physics_particle_set_radius", nullptr, {4});
  Call("physics_particle_set_damping", nullptr, {1});
  P("physics_particle_create", {0, 200, 200, 0, 0, 0xFF, 1, 0});
  Update(120);
  EXPECT_NEAR(Positions(0, 1)[0].y, 296, 0.5) << "resting on the line";
  NoGravity();
  for (const double speed : {300.0, 3000.0}) {  // the second crosses the line within one step
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    P("physics_particle_create", {0, 200, 320, 0, -speed, 0xFF, 1, 0});
    Update(60);
    const float y = Positions(0, 1)[0].y;
    EXPECT_NEAR(y, 304, 0.5) << "kept under the line: " << speed;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParticleLineFloorTest, ::testing::ValuesIn(kLineFloorCases),
                         [](const ::testing::TestParamInfo<LineFloorCase>& info) { return info.param.name; });

// Bonds follow their particles when others are deleted: the right half of a spring block, its
// left half deleted, still lands keeping its shape; joining two spring blocks bonds them.
TEST_F(ParticleSolverTest, BondsFollowTheirParticlesThroughDeletionAndJoining) {
  Floor(300);
  Call("physics_particle_set_radius", nullptr, {4});
  P("physics_particle_create", {0, 50, 50, 0, 0, 0xFF, 1, 0});  // shifts the groups' indices by one
  const int32_t slot = Box(kParticleSpring | kParticleElastic, 0, 200, 200, 30, 30);
  Call("physics_particle_delete_region_box", nullptr, {185, 200, 15, 40});  // the left half
  Call("physics_particle_delete", nullptr, {0});
  const std::vector<Point> half = GroupPositions(slot);
  ASSERT_GT(half.size(), 20u);
  Update(240);
  const std::vector<Point> landed = GroupPositions(slot);
  ASSERT_EQ(landed.size(), half.size());
  // Turning over is allowed (the block is tall); stretching and squashing are not.
  EXPECT_NEAR(Span(landed), Span(half), Span(half) * 0.1);
  EXPECT_GT(std::min(Width(landed), Height(landed)), Width(half) * 0.8f);

  // Two blocks side by side pushed past each other (one up, one down): joined, they turn as one
  // body; apart, they slide off each other.
  NoGravity();
  for (bool join : {true, false}) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    const int32_t a = Box(kParticleSpring | kParticleElastic, 0, 170, 150, 20, 20, 0, -50);
    const int32_t b = Box(kParticleSpring | kParticleElastic, 0, 209, 150, 20, 20, 0, 50);
    if (join) Call("physics_particle_group_join", nullptr, {double(a), double(b)});
    int32_t first = 0, end = 0, unused = 0;
    ASSERT_TRUE(PhysicsWorld_GroupRange(World(), a, &first, &unused));
    end = PhysicsWorld_ParticleCount(World());
    const float before = Span(Positions(first, end));
    Update(60);
    const float after = Span(Positions(first, end));
    if (join) {
      EXPECT_NEAR(after, before, before * 0.1);
    } else {
      EXPECT_GT(after, before * 1.3f);
    }
  }
}

// Particle indices and group slots that name nothing are ignored without a message: the setters
// change nothing, the queries answer 0, deletion and joining do nothing.
TEST_F(ParticleSolverTest, IndicesAndSlotsThatNameNothingAreIgnored) {
  P("physics_particle_create", {0, 10, 10, 0, 0, 0xFF, 1, 0});
  const int32_t slot = Box(kParticleSpring, 0, 100, 100, 10, 10);
  const double count = P("physics_particle_count", {});
  for (double bad : {-1.0, 1e6, -2147483649.0}) {
    Call("physics_particle_set_flags", nullptr, {bad, kParticleWall});
    Call("physics_particle_delete", nullptr, {bad});
    Call("physics_particle_group_delete", nullptr, {bad});
    Call("physics_particle_group_join", nullptr, {double(slot), bad});
    Call("physics_particle_group_join", nullptr, {bad, double(slot)});
    Call("physics_particle_set_group_flags", nullptr, {bad, kParticleGroupRigid});
    for (const char* query : {"physics_particle_group_count", "physics_particle_group_get_mass",
                              "physics_particle_group_get_centre_x", "physics_particle_group_get_vel_y",
                              "physics_particle_group_get_ang_vel", "physics_particle_group_get_angle",
                              "physics_particle_get_group_flags"}) {
      EXPECT_EQ(P(query, {bad}), 0) << query << " " << bad;
    }
  }
  Call("physics_particle_group_join", nullptr, {double(slot), double(slot)});  // a group with itself
  EXPECT_EQ(P("physics_particle_count", {}), count);
  EXPECT_GT(P("physics_particle_group_count", {double(slot)}), 0);
  EXPECT_EQ(P("physics_particle_get_group_flags", {double(slot)}), 0);
  std::vector<uint8_t> out;
  PhysicsWorld_GetParticleData(World(), 1, 0, static_cast<int32_t>(count), &out);
  for (size_t i = 0; i < out.size(); i += 4) {
    uint32_t flags;
    std::memcpy(&flags, &out[i], 4);
    EXPECT_NE(flags, kParticleWall) << i / 4;
  }
  Update(10);
  EXPECT_EQ(Errors(), "");
}

// Particles far beyond any grid cell an integer can number, or at no place at all, step with the
// rest: they find no neighbours among the near ones, which move as they would without them.
struct SolverOddCase {
  const char* name;
  void (*add)(ParticleSolverTest*);
};

class ParticleSolverOddTest : public ParticleSolverTest, public ::testing::WithParamInterface<SolverOddCase> {
 public:
  // Two overlapping liquid particles near the origin, stepped; their places afterwards.
  std::vector<Point> NearPair(bool withOdd) {
    P("physics_particle_create", {0, 10, 10, 0, 0, 0xFF, 1, 0});
    P("physics_particle_create", {0, 11, 10, 0, 0, 0xFF, 1, 0});
    if (withOdd) GetParam().add(this);
    Update(5);
    return Positions(0, 2);
  }
};

const SolverOddCase kSolverOddCases[] = {
    {"FarRight", [](ParticleSolverTest* t) { t->P("physics_particle_create", {0, 1e12, 10, 0, 0, 0xFF, 1, 0}); }},
    {"FarLeftAndUp", [](ParticleSolverTest* t) {
       t->P("physics_particle_create", {0, -1e12, -1e12, 0, 0, 0xFF, 1, 0});
       t->P("physics_particle_create", {0, -1e12, -1e12, 0, 0, 0xFF, 1, 0});
     }},
    {"NotANumber", [](ParticleSolverTest* t) { t->P("physics_particle_create", {0, NAN, 10, 0, 0, 0xFF, 1, 0}); }},
    {"Infinite", [](ParticleSolverTest* t) { t->P("physics_particle_create", {0, INFINITY, 10, 0, 0, 0xFF, 1, 0}); }},
    {"FarSpringGroup", [](ParticleSolverTest* t) { t->Box(kParticleSpring | kParticleElastic, 0, 1e12, 0, 5, 5); }},
};

TEST_P(ParticleSolverOddTest, StepsWithoutTouchingTheNearOnes) {
  const std::vector<Point> alone = NearPair(false);
  Call("physics_particle_delete_region_box", nullptr, {0, 0, 1000, 1000});
  ASSERT_EQ(P("physics_particle_count", {}), 0);
  const std::vector<Point> beside = NearPair(true);
  ASSERT_EQ(alone.size(), 2u);
  ASSERT_EQ(beside.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_FLOAT_EQ(beside[i].x, alone[i].x) << i;
    EXPECT_FLOAT_EQ(beside[i].y, alone[i].y) << i;
  }
  EXPECT_GT(P("physics_particle_count", {}), 2);
}

INSTANTIATE_TEST_SUITE_P(Places, ParticleSolverOddTest, ::testing::ValuesIn(kSolverOddCases),
                         [](const ::testing::TestParamInfo<SolverOddCase>& info) { return info.param.name; });

// Every behaviour at once, with a free body among the particles, run twice from the same seed:
// the same bytes for the particles and the same place for the body.
TEST_F(ParticleSolverTest, SeededRunsOfEveryKindAreEqual) {
  LoadAndBuild({Obj("obj_floor"), Obj("obj_box")});
  CInstance* floor = Spawn(0, 0, 200, 310);
  BindBox(floor, 400, 10, 0);
  auto run = [&](uint32_t seed, PhysicsBodyState* body) {
    Call("physics_particle_delete_region_box", nullptr, {0, 0, 5000, 5000});
    CInstance* box = Spawn(1, 0, 200, 250);
    BindBox(box, 15, 15, 0.5f);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-3, 3);
    Call("physics_particle_set_radius", nullptr, {4});
    const uint32_t kinds[] = {0, kParticleSpring, kParticleElastic, kParticlePowder, kParticleTensile,
                              kParticleViscous | kParticleColourMixing};
    for (int i = 0; i < 6; ++i) {
      Box(kinds[i], i % 2 == 0 ? kParticleGroupSolid : 0, 60 + i * 55 + jitter(rng), 150 + jitter(rng), 15, 15,
          jitter(rng) * 10, 0);
    }
    for (int i = 0; i < 40; ++i) {
      P("physics_particle_create", {0, 100 + jitter(rng) * 20, 60 + jitter(rng) * 5, 0, 0, 0xFF00FF, 1, 0});
    }
    Update(120);
    std::vector<uint8_t> out;
    PhysicsWorld_GetParticleData(World(), 1 | 2 | 4 | 8 | 16, 0, PhysicsWorld_ParticleCount(World()), &out);
    EXPECT_TRUE(Physics_GetBodyState(box, body));
    return out;
  };
  PhysicsBodyState first, second;
  const std::vector<uint8_t> a = run(7, &first);
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = Physics_CreateWorld(0.1f, 60);
  floor->physicsBody = nullptr;
  BindBox(floor, 400, 10, 0);
  const std::vector<uint8_t> b = run(7, &second);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_EQ(first.x, second.x);
  EXPECT_EQ(first.y, second.y);
  EXPECT_EQ(first.angle, second.angle);
}

}  // namespace physics_particle_solver_test
