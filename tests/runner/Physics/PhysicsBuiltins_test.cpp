// The physics built-ins' checks and messages, and the bodies that objects' physics settings make.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsObject.h"
#include "runner/Physics/PhysicsTestSupport.h"
#include "runner/Runner/FrameLoop.h"
#include "runner/Support/GameFile.h"
#include "runner/Sprite/SpriteMask.h"

namespace physics_builtins_test {

// Target 1 is the object index of obj_none, which is defined but has no instance in the room.
TEST_F(PhysicsTest, BindingAnObjectWithoutInstancesGivesMinusOneSilently) {
  LoadAndBuild({Obj("obj_a"), Obj("obj_none")});
  CInstance* a = Spawn(0);
  const double f = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_circle_shape", a, {f, 4});
  EXPECT_EQ(Real("physics_fixture_bind", a, {f, 1}), -1);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsTest, BindingOtherBindsTheCallingInstance) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* self = Spawn(0);
  CInstance* other = Spawn(0);
  const double f = Real("physics_fixture_create", self, {});
  Call("physics_fixture_set_circle_shape", self, {f, 4});
  RValue* r = Call("physics_fixture_bind", self, {f, -2}, other);
  // The result is the index of the bound fixture on its body, 0 for the first one.
  EXPECT_EQ(r->val, 0);
  EXPECT_TRUE(PhysicsObject_Has(self));
  EXPECT_FALSE(PhysicsObject_Has(other));
}

TEST_F(PhysicsTest, BindingReportsAMissingFixtureOrWorld) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  EXPECT_EQ(Real("physics_fixture_bind", a, {77, -1}), -1);
  EXPECT_TRUE(Saw("The physics fixture does not exist"));
  const double f = Real("physics_fixture_create", a, {});
  Physics_DestroyWorld(room->physicsWorld);
  // The room keeps its own pointer to the world, so it has to be cleared by hand or it would point
  // at a destroyed world.
  room->physicsWorld = nullptr;
  EXPECT_EQ(Real("physics_fixture_bind", a, {f, -1}), -1);
  EXPECT_TRUE(Saw("Cannot bind a fixture if no physics world exists for the current room"));
  Call("physics_fixture_set_box_shape", a, {f, 1, 1});
  EXPECT_TRUE(Saw("The current room does not have a physics world representation"));
}

TEST_F(PhysicsTest, JointsNameTheirBuiltinWhenAnInstanceHasNoBody) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  CInstance* b = Spawn(0);
  BindBox(a, 4, 4, 1);
  // The target -1 is the calling instance, which has a body; b has none, and one missing body is
  // enough to refuse the joint.
  EXPECT_EQ(Real("physics_joint_revolute_create", a, {-1, double(b->id), 0, 0, 0, 0, 0, 0, 0, 0, 0}), -1);
  EXPECT_TRUE(Saw("physics_joint_revolute_create: An instance does not have an associated physics representation"));
  EXPECT_EQ(Real("physics_joint_rope_create", a, {-1, double(b->id), 0, 0, 0, 0, 10, 0}), -1);
  EXPECT_TRUE(Saw("physics_rope_distance_create: An instance does not have an associated physics representation"));
  // An id that matches no instance gets a message of its own, different from the one for a missing
  // body.
  EXPECT_EQ(Real("physics_joint_distance_create", a, {-1, 123456, 0, 0, 0, 0, 0}), -1);
  EXPECT_TRUE(Saw("Unable to find instance: 123456"));
}

TEST_F(PhysicsTest, BodyBuiltinsWithoutABody) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  // Without a body the setter still returns 0 and reports the error, while the getter answers -1.
  EXPECT_EQ(Real("physics_set_density", a, {0, 1}), 0);
  EXPECT_TRUE(Saw("The instance does not have an associated physics representation"));
  EXPECT_EQ(Real("physics_get_density", a, {0}), -1);
}

TEST_F(PhysicsTest, NegativeFrictionIsStoredAsZero) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  const double f = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_box_shape", a, {f, 2, 2});
  Call("physics_fixture_set_friction", a, {f, -0.5});
  // Friction is read back through the body by the index that the bind returned, so this checks the
  // value that reached the bound fixture and not just the setter.
  const double index = Real("physics_fixture_bind", a, {f, -1});
  EXPECT_EQ(Real("physics_get_friction", a, {index}), 0);
  EXPECT_EQ(Real("physics_get_friction", a, {9}), 0);  // unknown index
}

TEST_F(PhysicsTest, CreatingAWorldAgainKeepsItsBodiesAndGravity) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  BindBox(a, 4, 4, 1);
  Call("physics_world_gravity", a, {0, 3});
  PhysicsWorld* before = World();
  // A second create call on a room that has a world updates the scale in place. 0.25 and 3 are
  // exact in binary, so the comparisons below can be exact.
  Call("physics_world_create", a, {0.25});
  EXPECT_EQ(World(), before);
  EXPECT_EQ(Physics_GetScale(World()), 0.25f);
  EXPECT_EQ(Physics_BodyCount(World()), 1);
  float gx = 0, gy = 0;
  Physics_GetGravity(World(), &gx, &gy);
  EXPECT_EQ(gy, 3);
}

// A newer-format game steps the world at the clock's speed cut to a whole number, saturated at the
// int range (game_set_speed takes any positive speed); an older one at the room's speed.
TEST_F(PhysicsTest, TheStepRateIsTheClocksSpeedInTheNewerFormat) {
  // The format flag and the clock are globals shared with other tests, so both are saved here and
  // put back at the end.
  const bool secondGeneration = g_GameFile.secondGeneration;
  const GameClock clock = g_GameClock;
  // A room speed of 40 differs from the clock speeds below, so the older-format case shows which
  // source was read.
  room->speed = 40;
  // The cases sit on both sides of INT32_MAX because converting a double beyond the int range is
  // undefined in C++; the limit has to be applied before the cast. A double holds 2147483647 and
  // 2147483648 exactly.
  const struct {
    const char* what;
    bool secondGeneration;
    double speed;
    int32_t rate;
  } cases[] = {
      {"a huge speed", true, 1e300, INT32_MAX},
      {"just past the int range", true, 2147483648.0, INT32_MAX},
      {"the largest int", true, 2147483647.0, INT32_MAX},
      {"a whole speed", true, 60, 60},
      {"a fraction is cut off", true, 59.9, 59},
      {"the older format", false, 1e300, 40},
  };
  for (const auto& c : cases) {
    g_GameFile.secondGeneration = c.secondGeneration;
    g_GameClock.SetSpeed(c.speed);
    EXPECT_EQ(Physics_StepRate(), c.rate) << c.what;
    // The create call is what hands the current step rate to the world, so it is repeated for each
    // case.
    Call("physics_world_create", nullptr, {0.1});
    EXPECT_EQ(Physics_GetUpdateSpeed(World()), c.rate) << c.what;
  }
  // The loop uses EXPECT, not ASSERT, so a failed case still reaches these restoring lines.
  g_GameFile.secondGeneration = secondGeneration;
  g_GameClock = clock;
}

TEST_F(PhysicsTest, PauseNeedsAWorld) {
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = nullptr;
  Call("physics_pause_enable", nullptr, {1});
  EXPECT_TRUE(Saw("physics_pause_enable() The current room does not have a physics world representation"));
}

TEST_F(PhysicsTest, OverlapTestsShapesAtAGivenPlace) {
  LoadAndBuild({Obj("obj_a"), Obj("obj_b")});
  CInstance* a = Spawn(0, 0, 0, 0);
  CInstance* b = Spawn(1, 0, 100, 0);
  BindBox(a, 10, 10, 0);
  BindBox(b, 10, 10, 0);
  // The boxes reach 10 pixels each way from their centres. Placed at 95, a covers 85 to 105 and
  // meets b's 90 to 110; placed at 50 it ends at 60 and misses.
  EXPECT_EQ(Real("physics_test_overlap", a, {95, 0, 0, 1}), 1);
  EXPECT_EQ(Real("physics_test_overlap", a, {50, 0, 0, 1}), 0);
  EXPECT_EQ(Real("physics_test_overlap", a, {5, 0, 0, -1}), 1);  // its own shapes where they are
  // Nowhere meets nothing, also where the place itself would.
  for (const auto& place : {std::vector<double>{NAN, 0, 0}, {95, NAN, 0}, {95, 0, NAN}, {95, 0, INFINITY},
                            {INFINITY, 0, 45}, {-INFINITY, 0, 0}}) {
    EXPECT_EQ(Real("physics_test_overlap", a, {place[0], place[1], place[2], 1}), 0)
        << place[0] << " " << place[1] << " " << place[2];
  }
}

TEST_F(PhysicsTest, RemovingAFixtureByTarget) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0);
  BindBox(a, 4, 4, 1);
  EXPECT_EQ(Real("physics_remove_fixture", a, {-1, 0}), 1);
  // The first call took the only fixture, so index 0 no longer exists and the answer is 0.
  EXPECT_EQ(Real("physics_remove_fixture", a, {-1, 0}), 0);
}

// ---- bodies from the object's physics settings ----------------------------------------------------

class PhysicsObjectBodyTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The lookup is global and knows sprite 0 only. The lambda has no captures, which is why
    // sprite_ is static.
    Sprite_SetCollisionLookup([](int32_t i) -> SpriteCollisionData* { return i == 0 ? &sprite_ : nullptr; });
  }
  void TearDown() override {
    Sprite_SetCollisionLookup(nullptr);
    PhysicsTest::TearDown();
  }
  // Makes an instance of the given object at (50, 50) and builds its body. The image scales must
  // be set before Physics_CreateBody, which sizes the shape from them. The instance comes back
  // even when no body could be made, so callers check for one.
  CInstance* Build(datafile::ObjectDef def, float xscale, float yscale) {
    def.sprite = 0;
    def.usesPhysics = true;
    LoadAndBuild({def});
    CInstance* inst = Spawn(0, 0, 50, 50);
    inst->sprite_index = 0;
    inst->image_xscale = xscale;
    inst->image_yscale = yscale;
    Physics_CreateBody(inst, room);
    return inst;
  }
  static inline SpriteCollisionData sprite_{};
};

TEST_F(PhysicsObjectBodyTest, ACircleScalesWithEqualImageScales) {
  datafile::ObjectDef d = Obj("obj_ball");
  d.shape = 0;
  d.density = 1;
  // The first point is the centre and the second holds the radius, 8 pixels. Doubled by the scale
  // and at 0.1 metres per pixel that is 1.6 m, so the mass at density 1 is pi * 1.6 * 1.6, about
  // 8.04.
  d.points = {{0, 0}, {8, 0}};
  CInstance* inst = Build(d, 2, 2);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(inst, &s));
  EXPECT_NEAR(s.mass, 3.1415927 * 1.6 * 1.6, 1e-3);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsObjectBodyTest, UnequalScalesOnACircleAreReportedAndIgnored) {
  datafile::ObjectDef d = Obj("obj_ball");
  d.shape = 0;
  d.density = 1;
  d.points = {{0, 0}, {8, 0}};
  CInstance* inst = Build(d, 2, 1);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(inst, &s));
  // The radius stays at 0.8 m, a mass of about 2.01: neither axis's scale is applied when they
  // differ.
  EXPECT_NEAR(s.mass, 3.1415927 * 0.8 * 0.8, 1e-3);
  EXPECT_TRUE(Saw("Image scale for physics object using circle collision should not vary across axes: obj_ball"));
}

// A circle needs its centre and its radius: with fewer than two points it gets the message and
// no body, rather than reading past its points.
TEST_F(PhysicsObjectBodyTest, ACircleWithoutItsTwoPointsGetsNoBody) {
  datafile::ObjectDef d = Obj("obj_ball");
  d.shape = 0;
  d.points = {{0, 0}};
  CInstance* inst = Build(d, 1, 1);
  EXPECT_FALSE(PhysicsObject_Has(inst));
  EXPECT_TRUE(Saw("Corrupt shape data for obj_ball"));
}

TEST_F(PhysicsObjectBodyTest, AMirroredPolygonKeepsItsWinding) {
  datafile::ObjectDef d = Obj("obj_wedge");
  d.shape = 2;
  d.density = 1;
  // Mirroring in x gives (0, 0), (-10, 0), (-10, 10), whose signed area is -50 square pixels
  // instead of +50. The points then run the other way round, so their order has to be turned back
  // for the body to get its proper mass.
  d.points = {{0, 0}, {10, 0}, {10, 10}};
  CInstance* inst = Build(d, -1, 1);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(inst, &s));
  EXPECT_NEAR(s.mass, 0.5, 1e-3);  // 1 m x 1 m / 2 at density 1
  EXPECT_EQ(Errors(), "");
}

// The engine aborts on a body with a negative damping: the object's settings are clamped to 0.
TEST_F(PhysicsObjectBodyTest, NegativeDampingsFromTheObjectAreClampedToZero) {
  datafile::ObjectDef d = Obj("obj_crate");
  d.shape = 1;
  d.density = 1;
  d.linearDamping = -0.5f;
  d.angularDamping = -2;
  // The corners span 16 pixels, or 1.6 m, so the mass is 2.56. Checking it shows that the clamping
  // leaves the rest of the body as set.
  d.points = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  CInstance* inst = Build(d, 1, 1);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(inst, &s));
  EXPECT_EQ(s.linearDamping, 0);
  EXPECT_EQ(s.angularDamping, 0);
  EXPECT_NEAR(s.mass, 1.6 * 1.6, 1e-3);
  EXPECT_EQ(Errors(), "");
}

// A negative friction in the object's settings would turn its contacts into no number (the engine
// mixes frictions by the square root of their product): it is taken as 0.
TEST_F(PhysicsObjectBodyTest, ANegativeFrictionFromTheObjectIsTakenAsZero) {
  datafile::ObjectDef d = Obj("obj_crate");
  d.shape = 1;
  d.density = 1;
  d.friction = -0.5f;
  d.points = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  CInstance* inst = Build(d, 1, 1);
  // Asserted first because physics_get_friction also answers 0 for an index it does not know, so
  // the 0 below means something only when a body exists.
  ASSERT_TRUE(PhysicsObject_Has(inst));
  EXPECT_EQ(Real("physics_get_friction", inst, {0}), 0);
  EXPECT_EQ(Errors(), "");
}

}  // namespace physics_builtins_test
