// The world: sub-steps, gravity, bodies moving their instances, binding, categories over 32 bits,
// collision events from the contact stack, and the physics variables reading the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "runner/Path/Path.h"
#include "runner/Path/PathClass.h"
#include "runner/Path/PathTable.h"
#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsObject.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace physics_world_test {

struct SubStepCase {
  int32_t updateSpeed;
  int32_t rate;
  std::vector<float> steps;
};

class PhysicsSubStepTest : public PhysicsTest, public ::testing::WithParamInterface<SubStepCase> {};

TEST_P(PhysicsSubStepTest, CutsOneRateStepIntoEngineSteps) {
  const SubStepCase& c = GetParam();
  Physics_SetUpdateSpeed(World(), c.updateSpeed);
  EXPECT_TRUE(Physics_UpdateRoom(room, c.rate, false));
  float d[8] = {};
  ASSERT_EQ(Physics_LastSubSteps(World(), d, 8), static_cast<int32_t>(c.steps.size()));
  for (size_t i = 0; i < c.steps.size(); ++i) EXPECT_NEAR(d[i], c.steps[i], 1e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsSubStepTest,
                         ::testing::Values(SubStepCase{60, 60, {1 / 60.0f}}, SubStepCase{120, 60, {1 / 120.0f, 1 / 120.0f}},
                                           SubStepCase{100, 60, {0.01f, 0.0066667f}},
                                           SubStepCase{30, 60, {1 / 60.0f}}, SubStepCase{60, 0, {}},
                                           SubStepCase{60, -5, {}}));

// The sub-step countdown in single precision stalls once r - 1 rounds back to r (from 2^24 on):
// the count is taken once from r and counted down as a whole number instead.
TEST_F(PhysicsTest, AnUpdateSpeedWhoseCountdownStallsStillEnds) {
  Physics_SetUpdateSpeed(World(), 16777220);  // r = 2^24 + 4 at rate 1: r - 1 rounds to r
  EXPECT_TRUE(Physics_UpdateRoom(room, 1, false));
  float d[2] = {};
  ASSERT_EQ(Physics_LastSubSteps(World(), d, 2), 16777220);
  EXPECT_FLOAT_EQ(d[0], 1.0f / 16777220.0f);
  EXPECT_FLOAT_EQ(d[1], 1.0f / 16777220.0f);
}

struct SubStepCountCase {
  int32_t updateSpeed;
  int32_t rate;
  int64_t steps;
};

class PhysicsSubStepCountTest : public ::testing::TestWithParam<SubStepCountCase> {};

TEST_P(PhysicsSubStepCountTest, CountsWhatTheCountdownTakes) {
  const SubStepCountCase& c = GetParam();
  EXPECT_EQ(Physics_SubStepCount(c.updateSpeed, c.rate), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, PhysicsSubStepCountTest,
    ::testing::Values(SubStepCountCase{2147483647, 60, 35791396},  // r rounds to 35791396, stalls
                      SubStepCountCase{2147483647, 1, 2147483648LL},
                      SubStepCountCase{16777220, 1, 16777220},  // the first r that stalls
                      SubStepCountCase{16777218, 1, 16777217},  // 2^24 + 2 - 1 rounds down onto 2^24
                      SubStepCountCase{16777217, 1, 16777216},  // r itself rounds to 2^24
                      SubStepCountCase{16777216, 1, 16777216}, SubStepCountCase{16777215, 1, 16777215},
                      SubStepCountCase{100, 60, 2}, SubStepCountCase{30, 60, 1}, SubStepCountCase{60, 0, 0},
                      SubStepCountCase{0, 60, 0}, SubStepCountCase{-5, 60, 0}));

// Wherever the float countdown ends, the count is the one it takes.
TEST(PhysicsSubStepCount, MatchesTheFloatCountdownWhereItEnds) {
  for (int32_t rate : {1, 7, 30, 60, 144}) {
    for (int32_t speed = 1; speed <= 400; ++speed) {
      int64_t taken = 0;
      for (float r = static_cast<float>(speed) / static_cast<float>(rate); r > 0; r -= 1.0f) ++taken;
      EXPECT_EQ(Physics_SubStepCount(speed, rate), taken) << speed << " / " << rate;
    }
  }
}

TEST_F(PhysicsTest, ARoomWithoutAWorldIsNotUpdated) {
  Physics_DestroyWorld(room->physicsWorld);
  room->physicsWorld = nullptr;
  EXPECT_FALSE(Physics_UpdateRoom(room, 60, false));
}

TEST_F(PhysicsTest, AFallingBodyMovesItsInstanceAndItsVariables) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 100, 50);
  ASSERT_EQ(BindBox(box, 8, 8, 1), 0);
  ASSERT_TRUE(PhysicsObject_Has(box));
  Update(30);
  // Half a second of gravity 10 m/s^2: v = 5 m/s = 50 px/s, fallen about 1.29 m = 129 px
  // (the engine integrates velocity first).
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_NEAR(box->y, 50 + 0.5 * 10 * 0.5 * 0.5 * 10 * (31.0 / 30.0), 1.0);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(box, &s));
  EXPECT_NEAR(s.vy / 0.1f, 50.0f, 0.01f);
  EXPECT_EQ(s.type, 2);
  EXPECT_NEAR(s.y / 0.1f, box->y, 1e-3);
  // The previous position is the body's place before the last update.
  EXPECT_NEAR((s.y - s.previousY) / 0.1f, 50.0f / 60.0f, 0.01f);
}

TEST_F(PhysicsTest, RotationIsWrittenBackAsImageAngle) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 0, 0);
  BindBox(box, 8, 8, 1);
  Physics_SetGravity(World(), 0, 0);
  Physics_SetAngularVelocity(box, 90);  // physics sense: degrees per second
  Update(60);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(box, &s));
  EXPECT_NEAR(s.angle * 180 / 3.1415927, 90, 0.5);
  EXPECT_NEAR(box->image_angle, -90, 0.5);
}

TEST_F(PhysicsTest, GravityWakesSleepersUnlessZero) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 0, 0);
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetBox(f, 1, 1);
  PhysicsFixture_SetDensity(f, 1);
  PhysicsFixture_SetAwake(f, false);
  PhysicsWorld_BindFixture(f, box, 0, 0);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(box, &s));
  EXPECT_FALSE(s.awake);
  Physics_SetGravity(World(), 0, 0);
  Physics_GetBodyState(box, &s);
  EXPECT_FALSE(s.awake);
  Physics_SetGravity(World(), 0, 5);
  Physics_GetBodyState(box, &s);
  EXPECT_TRUE(s.awake);
}

TEST_F(PhysicsTest, PausedWorldDoesNotMove) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 0, 0);
  BindBox(box, 8, 8, 1);
  Physics_SetPaused(World(), true);
  EXPECT_TRUE(Physics_UpdateRoom(room, 60, false));
  EXPECT_EQ(box->y, 0);
}

// A body that is not dynamic follows its instance's path with the origin where binding put it, the
// rotated offset away from the instance: the update puts the instance back on its path.
TEST_F(PhysicsTest, APathFollowerWithAnOffsetBodyStaysOnItsPath) {
  LoadAndBuild({Obj("obj_platform")});
  Path_ResetTable();
  const int32_t path = Path_AddNew();
  Path_Get(path)->SetClosed(false);
  Path_Get(path)->AddPoint(0, 100, 100);
  Path_Get(path)->AddPoint(1000, 100, 100);
  struct Case {
    float imageAngle;
    float bodyDx, bodyDy;  // body origin minus instance, pixels
  } cases[] = {{0, -10, -4}, {90, -4, 10}};
  for (const Case& c : cases) {
    CInstance* inst = Spawn(0, 0, 0, 100);
    inst->image_angle = c.imageAngle;
    const int32_t f = PhysicsFixture_Create();
    PhysicsFixture_SetBox(f, 0.5f, 0.5f);
    PhysicsFixture_SetKinematic(f);
    ASSERT_EQ(PhysicsWorld_BindFixture(f, inst, 10, 4), 0);
    Path_Start(inst, path, 5, 1, 0, false, 0);
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(Physics_UpdateRoom(room, 60, true));
      EXPECT_NEAR(inst->x, 5 * k, 1e-3) << c.imageAngle << " " << k;
      EXPECT_NEAR(inst->y, 100, 1e-3) << c.imageAngle << " " << k;
      PhysicsBodyState s;
      ASSERT_TRUE(Physics_GetBodyState(inst, &s));
      EXPECT_NEAR(s.x / 0.1f - inst->x, c.bodyDx, 1e-3) << c.imageAngle;
      EXPECT_NEAR(s.y / 0.1f - inst->y, c.bodyDy, 1e-3) << c.imageAngle;
    }
  }
  Path_FreeAll();
}

TEST_F(PhysicsTest, ADeadInstanceLosesItsBodyBeforeTheNextStep) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 0, 0);
  BindBox(box, 8, 8, 1);
  EXPECT_EQ(Physics_BodyCount(World()), 1);
  box->instanceFlags |= INSTANCE_DEAD;
  Update();
  EXPECT_EQ(box->physicsBody, nullptr);
  EXPECT_EQ(Physics_BodyCount(World()), 0);
}

// ---- binding ------------------------------------------------------------------------------------

TEST_F(PhysicsTest, BindingRotatesTheOffsetByTheImageAngle) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* inst = Spawn(0, 0, 200, 100);
  inst->image_angle = 90;
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetCircle(f, 1);
  ASSERT_EQ(PhysicsWorld_BindFixture(f, inst, 10, 0), 0);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(inst, &s));
  EXPECT_NEAR(s.x / 0.1f, 200, 1e-3);
  EXPECT_NEAR(s.y / 0.1f, 110, 1e-3);
}

TEST_F(PhysicsTest, TheFirstFixtureSetsTheBodyTypeAndIndicesCount) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* inst = Spawn(0, 0, 0, 0);
  EXPECT_EQ(BindBox(inst, 4, 4, 0), 0);  // static
  EXPECT_EQ(BindBox(inst, 4, 4, 1), 1);  // dynamic fixture on a static body
  PhysicsBodyState s;
  Physics_GetBodyState(inst, &s);
  EXPECT_EQ(s.type, 0);
  EXPECT_TRUE(PhysicsObject_RemoveFixture(inst, 0));
  EXPECT_FALSE(PhysicsObject_RemoveFixture(inst, 0));
  EXPECT_NEAR(PhysicsObject_GetFixtureProperty(inst, 1, kFixtureDensity), 1, 1e-6);
  EXPECT_EQ(BindBox(inst, 4, 4, 1), 2);
}

TEST_F(PhysicsTest, SettingAVelocityOnAStaticBodyMakesItKinematic) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* inst = Spawn(0, 0, 0, 0);
  BindBox(inst, 4, 4, 0);
  Physics_SetLinearVelocity(inst, 5 * 0.1f, 0);
  PhysicsBodyState s;
  Physics_GetBodyState(inst, &s);
  EXPECT_EQ(s.type, 1);
  Update(60);
  EXPECT_NEAR(inst->x, 5, 1e-3);
}

TEST_F(PhysicsTest, PolygonPointsMustBeClockwiseAndAtMostEight) {
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetPolygon(f);
  EXPECT_TRUE(PhysicsFixture_AddPoint(f, 0, 0));
  EXPECT_TRUE(PhysicsFixture_AddPoint(f, 10, 0));
  EXPECT_TRUE(PhysicsFixture_AddPoint(f, 10, 10));
  const int32_t g = PhysicsFixture_Create();
  PhysicsFixture_SetPolygon(g);
  PhysicsFixture_AddPoint(g, 0, 0);
  PhysicsFixture_AddPoint(g, 10, 10);
  g_ErrorState.suppressed = true;
  EXPECT_FALSE(PhysicsFixture_AddPoint(g, 10, 0));
  g_ErrorState.suppressed = false;
  const int32_t h = PhysicsFixture_Create();
  PhysicsFixture_SetPolygon(h);
  for (int i = 0; i < 8; ++i) {
    const double a = 2 * 3.14159265 * i / 8;  // clockwise on screen (y grows downward)
    EXPECT_TRUE(PhysicsFixture_AddPoint(h, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)))) << i;
  }
  EXPECT_FALSE(PhysicsFixture_AddPoint(h, 0, 0));
  const int32_t box = PhysicsFixture_Create();
  PhysicsFixture_SetBox(box, 1, 1);
  EXPECT_FALSE(PhysicsFixture_AddPoint(box, 0, 0));
  const int32_t circle = PhysicsFixture_Create();
  PhysicsFixture_SetCircle(circle, 1);
  EXPECT_FALSE(PhysicsFixture_AddPoint(circle, 0, 0));
}

TEST_F(PhysicsTest, AConcavePolygonIsAFatalError) {
  const int32_t g = PhysicsFixture_Create();
  PhysicsFixture_SetPolygon(g);
  PhysicsFixture_AddPoint(g, 0, 0);
  PhysicsFixture_AddPoint(g, 10, 10);
  PhysicsFixture_AddPoint(g, 10, 0);
  EXPECT_TRUE(Saw("ERROR: The polygon shape for fixture " + std::to_string(g) +
                  " is concave or ordered anti-clockwise"));
  EXPECT_FALSE(errors.ExitCodes().empty());
}

TEST_F(PhysicsTest, APolygonOfTwoPointsReportsAtBindAndMakesNoShape) {
  LoadAndBuild({Obj("obj_poly")});
  CInstance* inst = Spawn(0, 0, 0, 0);
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetPolygon(f);
  PhysicsFixture_AddPoint(f, 0, 0);
  PhysicsFixture_AddPoint(f, 1, 0);
  EXPECT_EQ(PhysicsWorld_BindFixture(f, inst, 0, 0), 0);  // a refused fixture still takes an index
  EXPECT_TRUE(Saw("Too few vertices in polygon shape fixture for obj_poly"));
  EXPECT_EQ(PhysicsObject_GetFixtureProperty(inst, 0, kFixtureDensity), 0);
}

// The engine welds points that lie within its weld distance of an earlier one; a polygon that repeats
// a point, as one closed on its first point does, is the polygon of the other points.
TEST_F(PhysicsTest, APolygonThatRepeatsAPointIsThePolygonOfTheOthers) {
  LoadAndBuild({Obj("obj_poly")});
  Physics_InstallAssertHandler();
  const std::vector<std::vector<std::pair<float, float>>> outlines = {
      {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}},           // closed on its first point
      {{0, 0}, {20, 0}, {20, 0}, {20, 20}, {0, 20}},          // a corner given twice
      {{0, 0}, {20, 0}, {20, 20}, {20, 20.0001f}, {0, 20}},  // a corner and a point within the weld
  };
  for (size_t k = 0; k < outlines.size(); ++k) {
    CInstance* inst = Spawn(0, 0, 100, 100);
    const int32_t f = PhysicsFixture_Create();
    PhysicsFixture_SetPolygon(f);
    for (auto [x, y] : outlines[k]) EXPECT_TRUE(PhysicsFixture_AddPoint(f, x * 0.1f, y * 0.1f)) << k;
    PhysicsFixture_SetDensity(f, 1);
    ASSERT_EQ(PhysicsWorld_BindFixture(f, inst, 0, 0), 0) << k;
    EXPECT_FLOAT_EQ(PhysicsObject_GetFixtureProperty(inst, 0, kFixtureDensity), 1) << k;
    PhysicsBodyState s;
    ASSERT_TRUE(Physics_GetBodyState(inst, &s));
    EXPECT_NEAR(s.mass, 4, 1e-4) << k;  // 2 m by 2 m
    EXPECT_NEAR(s.localCentreX / 0.1f, 10, 1e-3) << k;
  }
  EXPECT_EQ(Errors(), "");
}

// ---- collision categories -------------------------------------------------------------------------

TEST_F(PhysicsTest, AnObjectWithoutCollisionEventsPassesThroughEverything) {
  LoadAndBuild({Obj("obj_ghost"), Obj("obj_floor")});
  CInstance* ghost = Spawn(0, 0, 100, 0);
  CInstance* floor = Spawn(1, 0, 100, 40);
  BindBox(ghost, 8, 8, 1);
  BindBox(floor, 100, 8, 0);
  uint32_t category = 7, mask = 7;
  EXPECT_EQ(Physics_CategorySlot(World(), 0, &category, &mask), -1);
  EXPECT_EQ(category, 0u);
  EXPECT_EQ(mask, 0u);
  Update(60);
  EXPECT_GT(ghost->y, 45);  // through the floor, whose top is at 32
  EXPECT_TRUE(log.empty());
}

// Forty falling objects each with a Collision event with the floor use category slots past the
// engine's sixteen filter bits; every one of them lands.
TEST_F(PhysicsTest, CategoriesBeyondSixteenBitsStillCollide) {
  std::vector<std::optional<datafile::ObjectDef>> objects;
  objects.push_back(Obj("obj_floor"));
  for (int i = 1; i <= 31; ++i) objects.push_back(Obj("obj_" + std::to_string(i), -1, {Ev(EVENT_COLLISION, 0, 1)}));
  LoadAndBuild(objects);
  CInstance* floor = Spawn(0, 0, 0, 100);
  BindBox(floor, 1000, 10, 0);
  std::vector<CInstance*> boxes;
  for (int i = 1; i <= 31; ++i) {
    CInstance* b = Spawn(i, 0, static_cast<float>(i * 30), 60);
    BindBox(b, 5, 5, 1);
    boxes.push_back(b);
  }
  uint32_t category = 0, mask = 0;
  EXPECT_EQ(Physics_CategorySlot(World(), 31, &category, &mask), 31);
  EXPECT_EQ(category, 0x80000000u);
  EXPECT_EQ(mask, 1u);  // the floor took slot 0
  Physics_CategorySlot(World(), 0, &category, &mask);
  EXPECT_EQ(mask, 0xFFFFFFFEu);
  Update(120);
  for (CInstance* b : boxes) EXPECT_NEAR(b->y, 85, 1.0) << b->object_index;
}

TEST_F(PhysicsTest, AThirtyThirdCategoryOwnerIsReported) {
  std::vector<std::optional<datafile::ObjectDef>> objects;
  for (int i = 0; i < 33; ++i) objects.push_back(Obj("obj_" + std::to_string(i), -1, {Ev(EVENT_COLLISION, i, 1)}));
  LoadAndBuild(objects);
  uint32_t category = 0, mask = 0;
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Physics_CategorySlot(World(), i, &category, &mask), i);
  EXPECT_EQ(Physics_CategorySlot(World(), 32, &category, &mask), -1);
  EXPECT_EQ(category, 0u);
  EXPECT_TRUE(Saw("Unable to assign a collision category for object obj_32.\nConsider using parenting to reduce "
                  "collision overheads where possible."));
}

// The floor's partners are the 300 children that inherit the parent's Collision event with it and,
// listed after all of them, the parent, whose category they share: the floor bound last still
// links to that category.
TEST_F(PhysicsTest, AnObjectWithHundredsOfPartnersLinksToTheLastOfThem) {
  constexpr int kChildren = 300;
  std::vector<std::optional<datafile::ObjectDef>> objects;
  objects.push_back(Obj("obj_floor"));
  for (int i = 1; i <= kChildren; ++i) objects.push_back(Obj("obj_child" + std::to_string(i), kChildren + 1));
  objects.push_back(Obj("obj_parent", -1, {Ev(EVENT_COLLISION, 0, 1)}));
  LoadAndBuild(objects);
  CInstance* box = Spawn(1, 0, 100, 60);
  CInstance* floor = Spawn(0, 0, 100, 100);
  BindBox(box, 5, 5, 1);
  BindBox(floor, 100, 10, 0);
  uint32_t floorCategory = 0, floorMask = 0, boxCategory = 0, boxMask = 0;
  Physics_CategorySlot(World(), 0, &floorCategory, &floorMask);
  Physics_CategorySlot(World(), 1, &boxCategory, &boxMask);
  EXPECT_EQ(floorMask & boxCategory, boxCategory);
  EXPECT_EQ(boxMask & floorCategory, floorCategory);
  Update(120);
  EXPECT_NEAR(box->y, 85, 1.0);
}

TEST_F(PhysicsTest, ChildrenThatOnlyInheritShareTheirParentsCategory) {
  LoadAndBuild({Obj("obj_floor"), Obj("obj_parent", -1, {Ev(EVENT_COLLISION, 0, 1)}), Obj("obj_child", 1)});
  uint32_t c1 = 0, m1 = 0, c2 = 0, m2 = 0;
  const int32_t slotChild = Physics_CategorySlot(World(), 2, &c2, &m2);
  const int32_t slotParent = Physics_CategorySlot(World(), 1, &c1, &m1);
  EXPECT_EQ(slotChild, slotParent);
  EXPECT_EQ(c1, c2);
}

// ---- collision events -----------------------------------------------------------------------------

TEST_F(PhysicsTest, ARestingContactFiresBothEventsEveryUpdateWithAllItsManifolds) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  CInstance* floor = Spawn(0, 0, 100, 100);
  CInstance* ball = Spawn(1, 0, 100, 85);
  BindBox(floor, 100, 10, 0);
  BindCircle(ball, 5, 1);
  Update(5);  // touching, and not yet asleep
  Physics_SetUpdateSpeed(World(), 120);
  int32_t points = -1;
  float px = 0, py = 0, nx = 0, ny = 0;
  actions[1] = [&](CInstance* self, CInstance*) {
    points = Physics_GetContactCount(self);
    Physics_GetContactPoint(self, 0, &px, &py);
    Physics_GetContactNormal(self, 0, &nx, &ny);
  };
  log.clear();
  Update();
  ASSERT_EQ(log.size(), 2u);
  // The floor came first in the contact: it gets its event first, then the ball.
  EXPECT_EQ(log[0], (EventRecord{EVENT_COLLISION, 1, floor->id, ball->id, 0}));
  EXPECT_EQ(log[1], (EventRecord{EVENT_COLLISION, 0, ball->id, floor->id, 1}));
  EXPECT_EQ(points, 2);  // one point in each of the two sub-steps' manifolds
  EXPECT_NEAR(px, 100, 0.5);
  EXPECT_NEAR(py, 90, 0.5);
  EXPECT_NEAR(std::fabs(ny), 1, 1e-4);
  EXPECT_EQ(Physics_GetContactCount(ball), 0);  // outside the events
  log.clear();
  Update();
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(PhysicsTest, ASensorReportsOnlyWhenTheContactBegins) {
  LoadAndBuild({Obj("obj_zone", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  CInstance* zone = Spawn(0, 0, 100, 100);
  CInstance* ball = Spawn(1, 0, 100, 100);
  const int32_t f = PhysicsFixture_Create();
  PhysicsFixture_SetBox(f, 5, 5);
  PhysicsFixture_SetSensor(f, true);
  PhysicsWorld_BindFixture(f, zone, 0, 0);
  Physics_SetGravity(World(), 0, 0);
  BindCircle(ball, 2, 1);
  Update();
  EXPECT_EQ(log.size(), 2u);
  log.clear();
  Update(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTest, DestroyingAnInstanceInTheFirstEventStillRunsTheSecondCheckFirst) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  CInstance* floor = Spawn(0, 0, 100, 100);
  CInstance* ball = Spawn(1, 0, 100, 85);
  BindBox(floor, 100, 10, 0);
  BindCircle(ball, 5, 1);
  actions[2] = [&](CInstance*, CInstance* other) { other->instanceFlags |= INSTANCE_DEAD; };
  Update(60);
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[1].self, ball->id);
}

// A fixture removed in a Collision event, by either instance of the contact and of either of them:
// the events after the removal still read the contact being dispatched.
struct RemovalInEventCase {
  const char* name;
  int remover;       // the code of the event that removes it: 2 the floor's (run first), 1 the ball's
  bool ballsFixture;  // whose fixture goes
};

class PhysicsRemovalInEventTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalInEventCase> {};

TEST_P(PhysicsRemovalInEventTest, LeavesTheContactToBothEvents) {
  const RemovalInEventCase& c = GetParam();
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  CInstance* floor = Spawn(0, 0, 100, 100);
  CInstance* ball = Spawn(1, 0, 100, 85);
  BindBox(floor, 100, 10, 0);
  BindCircle(ball, 5, 1);
  Update(5);  // touching
  int32_t points[3] = {-1, -1, -1};
  float ys[3] = {0, 0, 0};
  for (const int code : {1, 2}) {
    actions[code] = [&, code](CInstance* self, CInstance*) {
      if (code == c.remover) {
        CInstance* owner = c.ballsFixture ? ball : floor;
        EXPECT_EQ(Real("physics_remove_fixture", self, {double(owner->id), 0}), 1);
      }
      points[code] = Physics_GetContactCount(self);
      float x = 0;
      Physics_GetContactPoint(self, 0, &x, &ys[code]);
    };
  }
  log.clear();
  Update();
  ASSERT_EQ(log.size(), 2u);
  for (const int code : {1, 2}) {
    EXPECT_EQ(points[code], 1) << "event " << code;
    EXPECT_NEAR(ys[code], 90, 0.5) << "event " << code;
  }
  EXPECT_EQ(Physics_GetContactCount(ball), 0);  // outside the events
}

const RemovalInEventCase kRemovalInEventCases[] = {
    {"TheFirstRemovesTheSeconds", 2, true},
    {"TheFirstRemovesItsOwn", 2, false},
    {"TheSecondRemovesItsOwn", 1, true},
    {"TheSecondRemovesTheFirsts", 1, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsRemovalInEventTest, ::testing::ValuesIn(kRemovalInEventCases),
                         [](const ::testing::TestParamInfo<RemovalInEventCase>& info) { return info.param.name; });

// ---- bodies from object settings -------------------------------------------------------------------

TEST_F(PhysicsTest, PhysicsVariablesNeedTheWorldForScaledValues) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 30, 40);
  BindBox(box, 8, 8, 2);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(box, &s));
  EXPECT_NEAR(s.mass, 2 * 1.6f * 1.6f, 1e-4);
  EXPECT_NEAR(s.worldCentreX / 0.1f, 30, 1e-3);
  Physics_SetPosition(box, 5, 6);
  Physics_GetBodyState(box, &s);
  EXPECT_FLOAT_EQ(s.x, 5);
  EXPECT_FLOAT_EQ(s.y, 6);
  Physics_SetActive(box, false);
  Physics_GetBodyState(box, &s);
  EXPECT_FALSE(s.active);
}

// ---- engine checks made before the call ---------------------------------------------------------

// Each case hands the engine something one of its checks would abort on. The runner checks it
// first, reports it through the assertion hook when debugging is on, and goes on.
class PhysicsCheckTest;
struct CheckCase {
  const char* name;
  const char* report;
  void (*run)(PhysicsCheckTest*);
};

class PhysicsCheckTest : public PhysicsTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadAndBuild({Obj("obj_a"), Obj("obj_b")});
    a = Spawn(0, 0, 100, 100);
    b = Spawn(1, 0, 100, 100);
  }

 public:
  // A fixture on `a` with the shape the setter makes from `shape`, the points and the density, bound.
  double Bind(const char* setter, std::vector<double> shape, double density,
              std::vector<std::vector<double>> points = {}) {
    const double f = Real("physics_fixture_create", a, {});
    shape.insert(shape.begin(), f);
    Call(setter, a, std::move(shape));
    for (auto& p : points) Call("physics_fixture_add_point", a, {f, p[0], p[1]});
    Call("physics_fixture_set_density", a, {f, density});
    return Real("physics_fixture_bind", a, {f, double(a->id)});
  }
  // A polygon box on `a` from x0 to x0 + 10 pixels, 10 high, with the density.
  void Slab(float x0, float density) {
    const double f = Real("physics_fixture_create", a, {});
    Call("physics_fixture_set_polygon_shape", a, {f});
    for (auto [x, y] : {std::pair{x0, -5.0f}, {x0 + 10, -5.0f}, {x0 + 10, 5.0f}, {x0, 5.0f}}) {
      Call("physics_fixture_add_point", a, {f, x, y});
    }
    Call("physics_fixture_set_density", a, {f, density});
    Call("physics_fixture_bind", a, {f, double(a->id)});
  }
  void Run() {
    GetParam().run(this);
    BindBox(b, 5, 5, 1);  // something to touch, so the step meets the shapes
    Update(3);
    // The body goes on with a place.
    PhysicsBodyState s;
    if (Physics_GetBodyState(a, &s)) {
      EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.angle)) << s.x << " " << s.y;
    }
  }
  CInstance* a = nullptr;
  CInstance* b = nullptr;
};

const CheckCase kCheckCases[] = {
    {"ChainWithARepeatedPoint", "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_chain_shape", {0}, 0, {{0, 0}, {0, 0}, {50, 0}}); }},
    {"LoopClosedOnItsFirstPoint", "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop",
     [](PhysicsCheckTest* t) {
       t->Bind("physics_fixture_set_chain_shape", {1}, 0, {{0, 0}, {50, 0}, {50, 50}, {0, 0}});
     }},
    {"ChainPointThatIsNotFinite", "chain point that is not a finite number",
     [](PhysicsCheckTest* t) {
       t->Bind("physics_fixture_set_chain_shape", {0}, 0, {{0, 0}, {INFINITY, 5}, {50, 0}});
       t->Bind("physics_fixture_set_chain_shape", {1}, 0, {{0, 0}, {50, NAN}, {50, 50}, {0, 50}});
     }},
    {"EdgeEndThatIsNotFinite", "edge point that is not a finite number",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_edge_shape", {0, 0, 50, INFINITY}, 0); }},
    {"CircleWhoseMassOverflows", "m_I > 0.0f",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_circle_shape", {1e10}, 1e30); }},
    {"DensityThatMakesTheMassOverflow", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->Bind("physics_fixture_set_circle_shape", {1e9}, 1);
       t->Call("physics_set_density", t->a, {0, 3e38});
     }},
    {"MassPropertiesWithAFarCentre", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Call("physics_mass_properties", t->a, {1, 10, 0, 0.5});
     }},
    {"MassPropertiesWithACentreThatIsNotANumber", "mass data that are finite numbers",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Call("physics_mass_properties", t->a, {1, NAN, 0, 0.5});
     }},
    {"NegativeDensityOnABody", "b2IsValid(density) && density >= 0.0f",
     [](PhysicsCheckTest* t) {
       t->Slab(100, 1);
       t->Slab(-110, 1);
       t->Call("physics_set_density", t->a, {1, -0.9});
     }},
    {"NegativeDensityBoundOntoADynamicBody", "b2IsValid(density) && density >= 0.0f",
     [](PhysicsCheckTest* t) {
       t->Slab(-110, 1);
       t->Slab(100, -0.9f);
       t->Call("physics_set_density", t->a, {0, 1});  // the mass reset meets the negative one
     }},
    {"NegativeLinearDamping", "b2IsValid(bd->linearDamping) && bd->linearDamping >= 0.0f",
     [](PhysicsCheckTest* t) {
       const double f = t->Real("physics_fixture_create", t->a, {});
       t->Call("physics_fixture_set_box_shape", t->a, {f, 5, 5});
       t->Call("physics_fixture_set_linear_damping", t->a, {f, -1});
       t->Call("physics_fixture_bind", t->a, {f, double(t->a->id)});
     }},
    {"NegativeAngularDamping", "b2IsValid(bd->angularDamping) && bd->angularDamping >= 0.0f",
     [](PhysicsCheckTest* t) {
       const double f = t->Real("physics_fixture_create", t->a, {});
       t->Call("physics_fixture_set_box_shape", t->a, {f, 5, 5});
       t->Call("physics_fixture_set_angular_damping", t->a, {f, -1});
       t->Call("physics_fixture_bind", t->a, {f, double(t->a->id)});
     }},
    {"BoxWidthThatIsNotANumber", "area > b2_epsilon",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_box_shape", {NAN, 5}, 1); }},
    {"InfiniteBoxWidth", "area > b2_epsilon",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_box_shape", {INFINITY, 5}, 1); }},
    {"CircleRadiusThatIsNotANumber", "b2IsValid(m_radius)",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 0);
       t->Bind("physics_fixture_set_circle_shape", {NAN}, 0);
     }},
    {"InfiniteCircleRadius", "b2IsValid(m_radius)",
     [](PhysicsCheckTest* t) { t->Bind("physics_fixture_set_circle_shape", {INFINITY}, 1); }},
    {"InfinitePolygonPoint", "polygon points too close together or in a line",
     [](PhysicsCheckTest* t) {
       t->Bind("physics_fixture_set_polygon_shape", {}, 1, {{0, -10}, {INFINITY, 0}, {0, 10}});
     }},
    // Points the simple checks pass whose hull the engine's floats cannot wrap or give an area.
    {"PolygonWithoutAHullInFloats", "polygon points too close together or in a line",
     [](PhysicsCheckTest* t) {
       EXPECT_EQ(t->Bind("physics_fixture_set_polygon_shape", {}, 1, {{0, 0}, {1e38, 1}, {1, 1e-30}}), 0);
       EXPECT_EQ(t->Real("physics_get_density", t->a, {0}), 0);  // refused
     }},
    // The mass reset moves the inertia to the centre of mass: a shape far from its body origin
    // leaves only rounding there, a tiny density an inverse that overflows.
    {"PolygonFarFromItsBodyOrigin", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->Slab(100000, 1);
       EXPECT_EQ(t->Real("physics_get_density", t->a, {0}), 0);  // refused
     }},
    {"DensityTooSmallToBind", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       EXPECT_EQ(t->Bind("physics_fixture_set_box_shape", {5, 5}, 1e-40), 0);
       EXPECT_EQ(t->Real("physics_get_density", t->a, {0}), 0);
     }},
    {"DensitySetTooSmall", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Call("physics_set_density", t->a, {0, 1e-40});
       EXPECT_EQ(t->Real("physics_get_density", t->a, {0}), 1);
     }},
    {"RemovingTheFixtureThatGaveTheInertia", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Slab(100000, 1);  // the pair turns about their common centre
       EXPECT_EQ(t->Real("physics_remove_fixture", t->a, {double(t->a->id), 0}), 1);
       PhysicsBodyState s;
       ASSERT_TRUE(Physics_GetBodyState(t->a, &s));
       EXPECT_TRUE(s.fixedRotation);  // what is left does not turn
       EXPECT_NEAR(s.mass, 1, 1e-4);
     }},
    {"TurningAgainWithoutAnInertia", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       Physics_SetFixedRotation(t->a, true);
       t->Slab(100000, 1);  // taken: a body that does not turn needs no inertia
       EXPECT_EQ(t->Real("physics_remove_fixture", t->a, {double(t->a->id), 0}), 1);
       Physics_SetFixedRotation(t->a, false);
       PhysicsBodyState s;
       ASSERT_TRUE(Physics_GetBodyState(t->a, &s));
       EXPECT_TRUE(s.fixedRotation);
       EXPECT_NEAR(s.mass, 1, 1e-4);
     }},
    {"MassPropertiesTooSmallForTheirInverse", "b2IsValid(m_invMass)",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Call("physics_mass_properties", t->a, {1e-40, 0, 0, 1});
       t->Call("physics_apply_impulse", t->a, {100, 100, 1, 0});
       PhysicsBodyState s;
       ASSERT_TRUE(Physics_GetBodyState(t->a, &s));
       EXPECT_NEAR(s.mass, 1, 1e-4);  // refused: the box's own
     }},
    {"InertiaTooSmallForItsInverse", "m_I > 0.0f",
     [](PhysicsCheckTest* t) {
       t->BindBox(t->a, 5, 5, 1);
       t->Call("physics_mass_properties", t->a, {1, 0, 0, 1e-40});
       t->Call("physics_apply_impulse", t->a, {100, 110, 1, 0});  // off the centre: it would turn
       PhysicsBodyState s;
       ASSERT_TRUE(Physics_GetBodyState(t->a, &s));
       EXPECT_EQ(s.inertia, 0);  // dropped: the body does not turn
     }},
    {"InstancePositionThatIsNotANumber", "bd->position.IsValid()",
     [](PhysicsCheckTest* t) {
       t->a->x = NAN;
       EXPECT_EQ(t->BindBox(t->a, 5, 5, 1), -1);
     }},
    {"ImageAngleThatIsNotANumber", "b2IsValid(bd->angle)",
     [](PhysicsCheckTest* t) {
       t->a->image_angle = NAN;
       EXPECT_EQ(t->BindBox(t->a, 5, 5, 1), -1);
     }},
};

TEST_P(PhysicsCheckTest, IsReportedWithDebuggingOnAndTheGameGoesOn) {
  Physics_InstallAssertHandler();
  Run();
  EXPECT_TRUE(Saw(GetParam().report)) << Errors();
}

TEST_P(PhysicsCheckTest, IsSilentWithDebuggingOff) {
  Run();
  EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsCheckTest, ::testing::ValuesIn(kCheckCases),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// What each case goes on with.
TEST_F(PhysicsTest, ARepeatedChainPointIsLeftOut) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  const double open = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_chain_shape", a, {open, 0});
  for (auto [x, y] : {std::pair{0, 0}, {0, 0}, {50, 0}, {50, 0.01}, {50, 50}}) {
    Call("physics_fixture_add_point", a, {open, double(x), double(y)});
  }
  EXPECT_EQ(Real("physics_fixture_bind", a, {open, double(a->id)}), 0);
  const double loop = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_chain_shape", a, {loop, 1});
  for (auto [x, y] : {std::pair{0, 0}, {50, 0}, {50, 50}, {0, 0}, {0, 0.01}}) {
    Call("physics_fixture_add_point", a, {loop, double(x), double(y)});
  }
  EXPECT_EQ(Real("physics_fixture_bind", a, {loop, double(a->id)}), 1);
  // Both are real fixtures (a refused one reads 0).
  EXPECT_FLOAT_EQ(Real("physics_get_friction", a, {0}), 0.2f);
  EXPECT_FLOAT_EQ(Real("physics_get_friction", a, {1}), 0.2f);
  EXPECT_EQ(Errors(), "");
}

// A chain is a wall from both of its sides, whichever way its points run: a ball falling onto it
// from above or below comes to rest on it, with one contact (both events) per update, and removing
// the chain's fixture takes the whole wall away.
TEST_F(PhysicsTest, AChainStopsBodiesFromEitherSide) {
  LoadAndBuild({Obj("obj_wall", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  for (const bool loop : {false, true}) {
    for (const bool reversed : {false, true}) {
      for (const float down : {1.0f, -1.0f}) {
        SCOPED_TRACE(testing::Message() << "loop " << loop << " reversed " << reversed << " down " << down);
        CInstance* wall = Spawn(0, 0, 100, 100);
        const double f = Real("physics_fixture_create", wall, {});
        Call("physics_fixture_set_chain_shape", wall, {f, double(loop)});
        // Open: a line across y = 100. Loop: a tall box whose top side is that line.
        std::vector<std::pair<double, double>> points = {{-100, 0}, {100, 0}};
        if (loop) points = {{-100, 0}, {100, 0}, {100, 200 * down}, {-100, 200 * down}};
        if (reversed) std::reverse(points.begin(), points.end());
        for (auto [x, y] : points) Call("physics_fixture_add_point", wall, {f, x, y});
        ASSERT_EQ(Real("physics_fixture_bind", wall, {f, double(wall->id)}), 0);
        Call("physics_fixture_delete", wall, {f});
        Physics_SetGravity(World(), 0, 10 * down);
        CInstance* ball = Spawn(1, 0, 100, 100 - 20 * down);
        BindCircle(ball, 5, 1);
        Update(40);
        EXPECT_NEAR(ball->y, 100 - 5 * down, 0.5);
        // An overlap test meets a chain's first link only (the box's top, or its bottom when
        // reversed), not the other links the wall has.
        if (loop) {
          EXPECT_EQ(Real("physics_test_overlap", ball, {100, 100, 0, double(wall->id)}), reversed ? 0 : 1);
          EXPECT_EQ(Real("physics_test_overlap", ball, {100, 100 + 200 * down, 0, double(wall->id)}), reversed ? 1 : 0);
        }
        log.clear();
        Update();
        EXPECT_EQ(log.size(), 2u);
        EXPECT_EQ(Real("physics_remove_fixture", wall, {double(wall->id), 0}), 1);
        Update(30);
        EXPECT_GT((ball->y - 100) * down, 0);
        Physics_DestroyBody(wall, room);
        Physics_DestroyBody(ball, room);
      }
    }
  }
  EXPECT_EQ(Errors(), "");
}

// A chain point at no place is left out: kept, it made the engine abort in the contact's time of
// impact, or put what touched it at no place.
TEST_F(PhysicsTest, AChainPointThatIsNotFiniteIsLeftOut) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  std::vector<CInstance*> balls;
  for (const bool loop : {false, true}) {
    for (const double bad : {double(INFINITY), double(-INFINITY), double(NAN)}) {
      const float x0 = 200.0f * static_cast<float>(balls.size());
      CInstance* floor = Spawn(0, 0, x0, 100);
      CInstance* ball = Spawn(1, 0, x0, 90);
      const double f = Real("physics_fixture_create", floor, {});
      Call("physics_fixture_set_chain_shape", floor, {f, double(loop)});
      for (auto [x, y] : {std::pair{-20.0, 0.0}, {bad, 5.0}, {20.0, 0.0}, {0.0, 40.0}}) {
        Call("physics_fixture_add_point", floor, {f, x, y});
      }
      EXPECT_EQ(Real("physics_fixture_bind", floor, {f, double(floor->id)}), 0);
      EXPECT_FLOAT_EQ(Real("physics_get_friction", floor, {0}), 0.2f) << loop << " " << bad;  // a real fixture
      BindCircle(ball, 5, 1);
      BindBox(ball, 5, 5, 1);
      balls.push_back(ball);
    }
  }
  Update(30);
  for (size_t k = 0; k < balls.size(); ++k) {
    EXPECT_NEAR(balls[k]->x, 200.0f * static_cast<float>(k), 0.5) << k;
    EXPECT_NEAR(balls[k]->y, 95, 0.5) << k;
  }
  EXPECT_EQ(Errors(), "");
}

// An edge with an end at no place cannot be made: kept, it put what touched it at no place or made
// the engine abort in the contact. The refused fixture still takes its index.
TEST_F(PhysicsTest, AnEdgeWithAnEndThatIsNotFiniteMakesNoShape) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  std::vector<CInstance*> balls;
  for (const double bad : {double(INFINITY), double(-INFINITY), double(NAN)}) {
    for (const std::vector<double>& ends : {std::vector<double>{bad, 0, 10, 0}, {-10, 0, 10, bad}, {-10, bad, bad, 0}}) {
      const float x0 = 200.0f * static_cast<float>(balls.size());
      CInstance* floor = Spawn(0, 0, x0, 100);
      CInstance* ball = Spawn(1, 0, x0, 90);
      const double f = Real("physics_fixture_create", floor, {});
      Call("physics_fixture_set_edge_shape", floor, {f, ends[0], ends[1], ends[2], ends[3]});
      EXPECT_EQ(Real("physics_fixture_bind", floor, {f, double(floor->id)}), 0);
      EXPECT_EQ(Real("physics_get_friction", floor, {0}), 0) << balls.size();  // refused
      BindCircle(ball, 5, 1);
      BindBox(ball, 5, 5, 1);
      balls.push_back(ball);
    }
  }
  Update(30);
  for (size_t k = 0; k < balls.size(); ++k) {
    EXPECT_NEAR(balls[k]->x, 200.0f * static_cast<float>(k), 0.5) << k;
    EXPECT_NEAR(balls[k]->y, 102.9, 0.5) << k;  // fell freely
  }
  EXPECT_EQ(Errors(), "");
}

// A point so far out that the engine's distance solver overflows a float made the time of impact of
// whatever touched the shape abort. Such a polygon, edge or chain point is refused like a point at
// no place, a box's extent is clamped to the reach and a circle that far out has no size; what
// falls onto the floors goes on.
TEST_F(PhysicsTest, AShapePointTooFarOutIsRefused) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_ball", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  struct Case {
    const char* what;
    const char* setter;
    std::vector<double> shape;
    std::vector<std::pair<double, double>> points;
    float friction;  // 0 for a refused fixture
  };
  const Case cases[] = {
      {"polygon", "physics_fixture_set_polygon_shape", {}, {{0, 0}, {1e10, 0}, {1e10, 1e12}}, 0},
      {"long polygon", "physics_fixture_set_polygon_shape", {}, {{0, 0}, {1e3, 0}, {1e3, 1e19}}, 0},
      {"edge", "physics_fixture_set_edge_shape", {1, 1, 1e15, 1e30}, {}, 0},
      {"chain", "physics_fixture_set_chain_shape", {0}, {{0, 0}, {1e30, 1}, {1, 1}}, 0.2f},  // the rest kept
      {"box", "physics_fixture_set_box_shape", {1e30, 1e30}, {}, 0.2f},  // clamped to the reach
      {"circle", "physics_fixture_set_circle_shape", {1e20}, {}, 0.2f},  // no size
  };
  std::vector<CInstance*> balls;
  for (const Case& c : cases) {
    const float x0 = 1000.0f * static_cast<float>(balls.size());
    CInstance* floor = Spawn(0, 0, x0 + 60, 110);
    BindBox(floor, 50, 5, 0);
    CInstance* ball = Spawn(1, 0, x0, 100);
    BindBox(ball, 5, 5, 1);
    BindCircle(Spawn(1, 0, x0 + 30, 105), 5, 1);
    BindBox(Spawn(1, 0, x0 + 90, 115), 5, 5, 1);  // in the floor already
    const double f = Real("physics_fixture_create", floor, {});
    std::vector<double> shape = c.shape;
    shape.insert(shape.begin(), f);
    Call(c.setter, floor, shape);
    for (auto [x, y] : c.points) Call("physics_fixture_add_point", floor, {f, x, y});
    EXPECT_EQ(Real("physics_fixture_bind", floor, {f, double(floor->id)}), 1) << c.what;
    EXPECT_FLOAT_EQ(Real("physics_get_friction", floor, {1}), c.friction) << c.what;
    balls.push_back(ball);
  }
  Update(30);
  for (size_t k = 0; k < balls.size(); ++k) {
    EXPECT_TRUE(std::isfinite(balls[k]->x) && std::isfinite(balls[k]->y)) << cases[k].what;
  }
}

// A fixture whose mass or inertia overflows a float cannot go on a dynamic body: the body's mass
// reset aborts on it. It is refused (and still takes its index); a density that would make it so
// is not taken.
TEST_F(PhysicsTest, AFixtureWhoseMassOverflowsIsRefused) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  const double huge = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_circle_shape", a, {huge, 1e10});  // as far out as a shape may reach
  Call("physics_fixture_set_density", a, {huge, 1e30});
  EXPECT_EQ(BindBox(a, 50, 50, 1), 0);
  EXPECT_EQ(Real("physics_fixture_bind", a, {huge, double(a->id)}), 1);
  EXPECT_EQ(Real("physics_get_density", a, {1}), 0);  // refused
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_NEAR(s.mass, 100, 1e-3);  // the box alone: 10 m by 10 m
  Call("physics_set_density", a, {0, 3e38});  // its mass would overflow
  EXPECT_EQ(Real("physics_get_density", a, {0}), 1);
  Call("physics_set_density", a, {0, 2});
  EXPECT_EQ(Real("physics_get_density", a, {0}), 2);
  // A static body has no mass to reset: the big circle is kept there.
  CInstance* wall = Spawn(0, 0, 300, 100);
  Call("physics_fixture_set_density", wall, {huge, 0});
  EXPECT_EQ(Real("physics_fixture_bind", wall, {huge, double(wall->id)}), 0);
  EXPECT_FLOAT_EQ(Real("physics_get_friction", wall, {0}), 0.2f);
  Update(3);
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsTest, ALoopOfOnePointRepeatedMakesNoShape) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  const double f = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_chain_shape", a, {f, 1});
  for (int i = 0; i < 3; ++i) Call("physics_fixture_add_point", a, {f, 7, 7});
  EXPECT_EQ(Real("physics_fixture_bind", a, {f, double(a->id)}), 0);  // a null fixture takes its index
  EXPECT_EQ(Real("physics_get_friction", a, {0}), 0);
}

TEST_F(PhysicsTest, AnInertiaTheCentreCannotHaveIsDropped) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  BindBox(a, 5, 5, 1);
  PhysicsBodyState s;
  struct Case {
    double mass, cx, inertia;
    float expectMass, expectInertia;
  };
  // Inertia about the body origin; the state holds it about the centre (0.5 - 1 * 1 * 1 < 0).
  for (const Case& c : {Case{1, 10, 0.5, 1, 0}, Case{1, 10, 1.0, 1, 0}, Case{1, 10, 1.5, 1, 0.5f},
                        Case{-3, 10, 0.5, 1, 0}, Case{2, 10, 2.5, 2, 0.5f}}) {
    Call("physics_mass_properties", a, {c.mass, c.cx, 0, c.inertia});
    ASSERT_TRUE(Physics_GetBodyState(a, &s));
    EXPECT_FLOAT_EQ(s.mass, c.expectMass) << c.inertia;
    EXPECT_NEAR(s.localCentreX, 1.0f, 1e-6f);
    EXPECT_NEAR(s.inertia, c.expectInertia, 1e-5f) << c.mass << " " << c.inertia;
  }
}

TEST_F(PhysicsTest, NegativeDensitiesAndDampingsBecomeZero) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  const double f = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_box_shape", a, {f, 5, 5});
  Call("physics_fixture_set_density", a, {f, 1});
  Call("physics_fixture_set_linear_damping", a, {f, -1});
  Call("physics_fixture_set_angular_damping", a, {f, NAN});
  ASSERT_EQ(Real("physics_fixture_bind", a, {f, double(a->id)}), 0);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_EQ(s.linearDamping, 0);
  EXPECT_EQ(s.angularDamping, 0);
  Call("physics_fixture_set_density", a, {f, -2});
  ASSERT_EQ(Real("physics_fixture_bind", a, {f, double(a->id)}), 1);
  EXPECT_EQ(Real("physics_get_density", a, {1}), 0);
  Call("physics_set_density", a, {0, -0.5});
  EXPECT_EQ(Real("physics_get_density", a, {0}), 0);
  Call("physics_set_density", a, {0, 3});  // a valid one still goes through
  EXPECT_EQ(Real("physics_get_density", a, {0}), 3);
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_NEAR(s.mass, 3, 1e-4);
}

// A dynamic body left without a fixture of any density still weighs something: it keeps falling
// (and can be pushed) instead of hanging where it was.
struct MasslessDynamicCase {
  const char* name;
  void (*leave)(PhysicsTest* t, CInstance* a);
};

class PhysicsMasslessDynamicTest : public PhysicsTest, public ::testing::WithParamInterface<MasslessDynamicCase> {};

TEST_P(PhysicsMasslessDynamicTest, KeepsAMassOfOneAndFalls) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  GetParam().leave(this, a);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_EQ(s.type, 2);
  EXPECT_NEAR(s.mass, 1, 1e-6);
  const float vy = s.vy, y = a->y;
  Update(30);  // half a second at 10 m/s^2
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_NEAR(s.vy - vy, 5, 0.05);
  EXPECT_GT(a->y, y + 10);
}

const MasslessDynamicCase kMasslessDynamicCases[] = {
    {"ItsDensitySetToZero",
     [](PhysicsTest* t, CInstance* a) {
       t->BindBox(a, 5, 5, 1);
       t->Call("physics_set_density", a, {0, 0});
     }},
    {"ItsDenseFixtureRemoved",
     [](PhysicsTest* t, CInstance* a) {
       t->BindBox(a, 5, 5, 1);
       const double f = t->Real("physics_fixture_create", a, {});
       t->Call("physics_fixture_set_circle_shape", a, {f, 3});
       t->Call("physics_fixture_set_sensor", a, {f, 1});
       t->Call("physics_fixture_bind", a, {f, double(a->id)});
       EXPECT_EQ(t->Real("physics_remove_fixture", a, {double(a->id), 0}), 1);
     }},
    {"ItsFirstFixtureRefused",
     [](PhysicsTest* t, CInstance* a) {
       const double f = t->Real("physics_fixture_create", a, {});
       t->Call("physics_fixture_set_polygon_shape", a, {f});
       for (const double x : {0, 10, 20}) t->Call("physics_fixture_add_point", a, {f, x, 0});  // a line
       t->Call("physics_fixture_set_density", a, {f, 1});
       EXPECT_EQ(t->Real("physics_fixture_bind", a, {f, double(a->id)}), 0);
       EXPECT_EQ(t->Real("physics_get_density", a, {0}), 0);  // no fixture was made
     }},
    {"TurningSwitchedBack",
     [](PhysicsTest* t, CInstance* a) {
       t->BindBox(a, 5, 5, 1);
       t->Call("physics_set_density", a, {0, 0});
       Physics_SetFixedRotation(a, true);
       Physics_SetFixedRotation(a, false);
     }},
};
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsMasslessDynamicTest, ::testing::ValuesIn(kMasslessDynamicCases),
                         [](const ::testing::TestParamInfo<MasslessDynamicCase>& info) { return info.param.name; });

TEST_F(PhysicsTest, ShapeSizesThatAreNotFiniteAreClamped) {
  LoadAndBuild({Obj("obj_a")});
  CInstance* a = Spawn(0, 0, 100, 100);
  const double f = Real("physics_fixture_create", a, {});
  Call("physics_fixture_set_box_shape", a, {f, NAN, 5});
  Call("physics_fixture_set_density", a, {f, 1});
  ASSERT_EQ(Real("physics_fixture_bind", a, {f, double(a->id)}), 0);
  PhysicsBodyState s;
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_NEAR(s.mass, 0.01, 1e-6);  // the least half width (0.005 m), 1 m high
  Call("physics_fixture_set_circle_shape", a, {f, INFINITY});
  ASSERT_EQ(Real("physics_fixture_bind", a, {f, double(a->id)}), 1);
  ASSERT_TRUE(Physics_GetBodyState(a, &s));
  EXPECT_NEAR(s.mass, 0.01, 1e-6);  // a circle of no size adds no mass
  EXPECT_TRUE(std::isfinite(s.inertia));
}


// A force, impulse, point, place, speed, angle or mass datum that is not a finite number would put
// the body, and its instance with it, at no place for good; a damping below 0 divides the speed by
// 0 or less. Each is refused (a damping taken as 0), reported with debugging on, and the box falls
// as one left alone does.
TEST_F(PhysicsTest, ValuesThatAreNotFiniteLeaveTheBodyAsItWas) {
  LoadAndBuild({Obj("obj_box")});
  Physics_InstallAssertHandler();
  using Run = void (*)(PhysicsTest*, CInstance*, double);
  struct Case {
    const char* what;
    const char* report;
    std::vector<double> bad;
    Run run;
  };
  const std::vector<double> notFinite{NAN, INFINITY, -INFINITY};
  const Case cases[] = {
      {"force", "force and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_force", i, {i->x, i->y, v, 1}); }},
      {"force point", "force and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_force", i, {v, i->y, 1, 1}); }},
      {"local force", "force and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_local_force", i, {0, 0, 1, v}); }},
      {"impulse", "impulse and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_impulse", i, {i->x, i->y, v, 1}); }},
      {"impulse point", "impulse and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_impulse", i, {i->x, v, 1, 1}); }},
      {"local impulse", "impulse and point that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_local_impulse", i, {v, 0, 1, 1}); }},
      {"torque", "b2IsValid(torque)", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_torque", i, {v}); }},
      {"angular impulse", "b2IsValid(impulse)", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_apply_angular_impulse", i, {v}); }},
      {"position", "position.IsValid()", notFinite,
       [](PhysicsTest*, CInstance* i, double v) { Physics_SetPosition(i, static_cast<float>(v), 10); }},
      {"rotation", "b2IsValid(angle)", notFinite,
       [](PhysicsTest*, CInstance* i, double v) { Physics_SetRotation(i, static_cast<float>(v)); }},
      {"angular velocity", "b2IsValid(w)", notFinite,
       [](PhysicsTest*, CInstance* i, double v) { Physics_SetAngularVelocity(i, static_cast<float>(v)); }},
      {"linear velocity", "v.IsValid()", notFinite,
       [](PhysicsTest*, CInstance* i, double v) { Physics_SetLinearVelocity(i, 0, static_cast<float>(v)); }},
      {"mass", "mass data that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_mass_properties", i, {v, 0, 0, 1}); }},
      {"mass centre", "mass data that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_mass_properties", i, {1, 0, v, 1}); }},
      {"inertia", "mass data that are finite numbers", notFinite,
       [](PhysicsTest* t, CInstance* i, double v) { t->Call("physics_mass_properties", i, {1, 0, 0, v}); }},
      {"linear damping", "b2IsValid(linearDamping) && linearDamping >= 0.0f", {NAN, -INFINITY, -60},
       [](PhysicsTest*, CInstance* i, double v) { Physics_SetLinearDamping(i, static_cast<float>(v)); }},
      {"angular damping", "b2IsValid(angularDamping) && angularDamping >= 0.0f", {NAN, -INFINITY, -60},
       [](PhysicsTest* t, CInstance* i, double v) {
         t->Call("physics_apply_angular_impulse", i, {0.01});
         Physics_SetAngularDamping(i, static_cast<float>(v));
       }},
  };
  CInstance* alone = Spawn(0, 0, 0, 100);
  BindBox(alone, 5, 5, 1);
  CInstance* turning = Spawn(0, 0, -100, 100);  // the angular damping case's own turn
  BindBox(turning, 5, 5, 1);
  Call("physics_apply_angular_impulse", turning, {0.01});
  struct Box {
    const Case* c;
    double bad;
    CInstance* instance;
    float x0;
  };
  std::vector<Box> boxes;
  for (const Case& c : cases) {
    for (const double bad : c.bad) {
      const float x0 = 100.0f * static_cast<float>(boxes.size() + 1);
      CInstance* box = Spawn(0, 0, x0, 100);
      BindBox(box, 5, 5, 1);
      c.run(this, box, bad);
      EXPECT_TRUE(Saw(c.report)) << c.what << " " << bad;
      boxes.push_back({&c, bad, box, x0});
    }
  }
  Update(20);
  for (const Box& b : boxes) {
    const bool turns = b.c == &cases[std::size(cases) - 1];
    const CInstance* same = turns ? turning : alone;
    EXPECT_FLOAT_EQ(b.instance->x - b.x0, same->x - (turns ? -100.0f : 0.0f)) << b.c->what << " " << b.bad;
    EXPECT_FLOAT_EQ(b.instance->y, same->y) << b.c->what << " " << b.bad;
    EXPECT_FLOAT_EQ(b.instance->image_angle, same->image_angle) << b.c->what << " " << b.bad;
  }
}

// So would gravity that is not a finite number, for every dynamic body: it is refused.
TEST_F(PhysicsTest, GravityThatIsNotFiniteIsRefused) {
  LoadAndBuild({Obj("obj_box")});
  CInstance* box = Spawn(0, 0, 100, 50);
  BindBox(box, 8, 8, 1);
  for (const double bad : {double(NAN), double(INFINITY), double(-INFINITY)}) {
    Call("physics_world_gravity", nullptr, {1, bad});
    Call("physics_world_gravity", nullptr, {bad, 1});
  }
  float gx = 0, gy = 0;
  Physics_GetGravity(World(), &gx, &gy);
  EXPECT_EQ(gx, 0);
  EXPECT_EQ(gy, 10);
  Update(30);
  EXPECT_FLOAT_EQ(box->x, 100);
  EXPECT_NEAR(box->y, 50 + 0.5 * 10 * 0.5 * 0.5 * 10 * (31.0 / 30.0), 1.0);  // half a second at (0, 10)
}

// A friction or restitution that is not a finite number turns every contact of the fixture into
// no place. It is refused, on a fixture definition (the fixture is made with the engine's own
// friction 0.2 and restitution 0) as on a bound fixture (which keeps its value), and a box that
// lands keeps to where one left alone lands.
TEST_F(PhysicsTest, FrictionsAndRestitutionsThatAreNotFiniteAreRefused) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_box", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  Physics_InstallAssertHandler();
  struct Case {
    const char* setter;
    bool bound;  // set on the bound fixture, else on the definition
    std::vector<double> bad;
  };
  const std::vector<double> notFinite{NAN, INFINITY, -INFINITY};
  const Case cases[] = {{"physics_fixture_set_friction", false, {NAN, INFINITY}},  // below 0 is taken as 0
                        {"physics_fixture_set_restitution", false, notFinite},
                        {"physics_set_friction", true, notFinite},
                        {"physics_set_restitution", true, notFinite}};
  // A floor and a box sliding onto it at x0; null `c` for the box left alone.
  auto drop = [&](float x0, const Case* c, double bad) {
    BindBox(Spawn(0, 0, x0, 120), 50, 5, 0);
    CInstance* box = Spawn(1, 0, x0, 100);
    const double f = Real("physics_fixture_create", box, {});
    Call("physics_fixture_set_box_shape", box, {f, 5, 5});
    Call("physics_fixture_set_density", box, {f, 1});
    if (c != nullptr && !c->bound) Call(c->setter, box, {f, bad});
    Call("physics_fixture_bind", box, {f, double(box->id)});
    Call("physics_fixture_delete", box, {f});
    if (c != nullptr && c->bound) Call(c->setter, box, {0, bad});
    Physics_SetLinearVelocity(box, 3, 0);
    return box;
  };
  CInstance* alone = drop(0, nullptr, 0);
  struct Box {
    const Case* c;
    double bad;
    CInstance* instance;
    float x0;
  };
  std::vector<Box> boxes;
  for (const Case& c : cases) {
    for (const double bad : c.bad) {
      const float x0 = 200.0f * static_cast<float>(boxes.size() + 1);
      boxes.push_back({&c, bad, drop(x0, &c, bad), x0});
    }
  }
  EXPECT_TRUE(Saw("friction that is a finite number"));
  EXPECT_TRUE(Saw("restitution that is a finite number"));
  Update(60);
  for (const Box& b : boxes) {
    // Farther out the floats round differently: a hundredth of a pixel.
    EXPECT_NEAR(b.instance->x - b.x0, alone->x, 0.01) << b.c->setter << " " << b.bad;
    EXPECT_NEAR(b.instance->y, alone->y, 0.01) << b.c->setter << " " << b.bad;
  }
}

// The engine mixes two frictions as the square root of their product: a negative one against a
// positive one is no number, and the contact put both bodies at no place. A negative friction on a
// bound fixture is taken as 0, as on a definition: the box slides on as one without friction.
TEST_F(PhysicsTest, ANegativeFrictionOnABoundFixtureSlidesAsNoFriction) {
  LoadAndBuild({Obj("obj_floor", -1, {Ev(EVENT_COLLISION, 1, 2)}), Obj("obj_box", -1, {Ev(EVENT_COLLISION, 0, 1)})});
  auto drop = [&](float x0, double friction) {
    CInstance* floor = Spawn(0, 0, x0, 120);
    BindBox(floor, 80, 5, 0);
    CInstance* box = Spawn(1, 0, x0, 100);
    BindBox(box, 5, 5, 1);
    Call("physics_set_friction", box, {0, friction});
    Physics_SetLinearVelocity(box, 3, 0);
    return box;
  };
  CInstance* smooth = drop(0, 0);
  CInstance* negative = drop(400, -0.5);
  EXPECT_EQ(Real("physics_get_friction", negative, {0}), 0);
  Update(60);
  ASSERT_TRUE(std::isfinite(negative->x) && std::isfinite(negative->y));
  EXPECT_NEAR(negative->x - 400, smooth->x, 0.01);
  EXPECT_NEAR(negative->y, smooth->y, 0.01);
  EXPECT_GT(smooth->x, 20);  // it did slide
}

// Random shapes, densities, frictions and dampings (zeros, negatives and values that are not
// numbers among them) bound, removed and changed on a crowd of instances while the world steps,
// with Collision events that take fixtures away, push bodies and destroy instances: nothing aborts
// and every body keeps a place.
TEST_F(PhysicsTest, RandomBodiesAndFixturesKeepEveryBodyPlaced) {
  LoadAndBuild({Obj("obj_a", -1, {Ev(EVENT_COLLISION, 1, 1)}), Obj("obj_b", -1, {Ev(EVENT_COLLISION, 0, 2)}),
                Obj("obj_c", 0)});
  Physics_InstallAssertHandler();
  std::mt19937 rng(20270105);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto value = [&](double lo, double hi) {
    switch (pick(0, 30)) {
      case 0: return double(NAN);
      case 1: return -uniform(lo, hi);
      case 2: return 0.0;
      default: return uniform(lo, hi);
    }
  };
  // A box of static walls (of obj_b, which meets the other two) keeps the crowd together.
  for (const auto& [x, y, hw, hh] : {std::array<float, 4>{150, 320, 200, 10}, {150, -20, 200, 10}, {-20, 150, 10, 200},
                                     {320, 150, 10, 200}}) {
    BindBox(Spawn(1, 0, x, y), hw, hh, 0);
  }
  std::vector<CInstance*> crowd;
  for (int i = 0; i < 12; ++i) crowd.push_back(Spawn(pick(0, 2), 0, float(uniform(0, 300)), float(uniform(0, 300))));
  auto any = [&]() { return crowd[static_cast<size_t>(pick(0, int(crowd.size()) - 1))]; };
  auto event = [&](CInstance* self, CInstance* other) {
    if (pick(0, 30) == 0) Call("physics_remove_fixture", self, {double(other->id), double(pick(0, 3))});
    if (pick(0, 30) == 0) Call("physics_apply_impulse", self, {self->x, self->y, value(-5, 5), value(-5, 5)});
    if (pick(0, 40) == 0) self->instanceFlags |= INSTANCE_DEAD;
  };
  actions[1] = event;
  actions[2] = event;
  for (int op = 0; op < 2000; ++op) {
    CInstance* a = any();
    switch (pick(0, 12)) {
      case 0:
      case 1: {
        const double f = Real("physics_fixture_create", a, {});
        switch (pick(0, 4)) {
          case 0: Call("physics_fixture_set_circle_shape", a, {f, value(1, 20)}); break;
          case 1: Call("physics_fixture_set_box_shape", a, {f, value(1, 20), value(1, 20)}); break;
          case 2:
            Call("physics_fixture_set_edge_shape", a,
                 {f, value(-20, 20), value(-20, 20), value(-20, 20), value(-20, 20)});
            break;
          case 3: {
            Call("physics_fixture_set_polygon_shape", a, {f});
            const int n = pick(0, 9);
            const double r = uniform(2, 20);
            for (int k = 0; k < n; ++k) {
              const double t = -k * 6.2831853 / n;  // clockwise on the screen
              Call("physics_fixture_add_point", a, {f, r * std::cos(t), r * std::sin(t)});
            }
            break;
          }
          default: {
            Call("physics_fixture_set_chain_shape", a, {f, double(pick(0, 1))});
            const int n = pick(0, 6);
            for (int k = 0; k < n; ++k) Call("physics_fixture_add_point", a, {f, value(-30, 30), value(-30, 30)});
            break;
          }
        }
        Call("physics_fixture_set_density", a, {f, pick(0, 2) != 0 ? value(0, 3) : 0});
        if (pick(0, 3) == 0) Call("physics_fixture_set_kinematic", a, {f});
        if (pick(0, 5) == 0) Call("physics_fixture_set_sensor", a, {f, 1});
        Call("physics_fixture_set_friction", a, {f, value(0, 1)});
        Call("physics_fixture_set_restitution", a, {f, value(0, 1)});
        Call("physics_fixture_set_linear_damping", a, {f, value(0, 1)});
        Call("physics_fixture_set_collision_group", a, {f, double(pick(-2, 2))});
        Call("physics_fixture_bind_ext", a, {f, double(a->id), value(-10, 10), value(-10, 10)});
        Call("physics_fixture_delete", a, {f});
        break;
      }
      case 2: Call("physics_remove_fixture", a, {double(a->id), double(pick(0, 4))}); break;
      case 3: Call("physics_set_density", a, {double(pick(0, 3)), value(0, 3)}); break;
      case 4: Call("physics_apply_force", a, {value(0, 300), value(0, 300), value(-50, 50), value(-50, 50)}); break;
      case 5: Call("physics_apply_local_impulse", a, {value(-5, 5), value(-5, 5), value(-5, 5), value(-5, 5)}); break;
      case 6: Call("physics_apply_torque", a, {value(-5, 5)}); break;
      case 7: Call("physics_mass_properties", a, {value(0, 5), value(-5, 5), value(-5, 5), value(0, 50)}); break;
      case 8:
        if (PhysicsObject_Has(a)) {
          Physics_SetFixedRotation(a, pick(0, 1) != 0);
          Physics_SetLinearVelocity(a, float(value(-20, 20)), float(value(-20, 20)));
          Physics_SetAngularVelocity(a, float(value(-90, 90)));
        }
        break;
      case 9: Call("physics_world_gravity", a, {value(-10, 10), value(-10, 10)}); break;
      case 10:
        a->instanceFlags |= INSTANCE_DEAD;
        Update();
        for (CInstance*& i : crowd) {
          if (i == a) i = Spawn(pick(0, 2), 0, float(uniform(0, 300)), float(uniform(0, 300)));
        }
        break;
      default: Update(); break;
    }
    for (CInstance* i : crowd) {
      PhysicsBodyState b;
      if (!Physics_GetBodyState(i, &b)) continue;
      ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.angle) && std::isfinite(b.vx) &&
                  std::isfinite(b.vy) && std::isfinite(b.angularVelocity))
          << "op " << op;
    }
  }
}

}  // namespace physics_world_test
