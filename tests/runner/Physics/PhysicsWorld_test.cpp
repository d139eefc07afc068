// The world: sub-steps, gravity, bodies moving their instances, binding, categories over 32 bits,
// collision events from the contact stack, and the physics variables reading the body.
#include <gtest/gtest.h>

#include <cmath>

#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsFixture.h"
#include "runner/Physics/PhysicsObject.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace {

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

}  // namespace
