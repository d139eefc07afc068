/*
 * Checks the motion functions on one bare instance, whose motion is held twice: as hspeed and
 * vspeed, and as direction and speed. Tests write fields directly to set up a state or to feed one
 * function alone, and use the Motion_ setters where both forms have to follow. Angles are in
 * degrees and y grows down the screen, so direction 90 goes with a negative vspeed.
 */
#include "runner/Motion/Motion.h"

#include <gtest/gtest.h>

#include "runner/Motion/MotionStep.h"
#include "runner/Object/CInstance.h"

class MotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before and after each test, so that instance globals changed by one test do not carry
    // over into the next.
    Instance_ResetGlobals();
    self = new CInstance(0, 0, 100001, 0, false);
  }
  void TearDown() override {
    delete self;
    Instance_ResetGlobals();
  }
  CInstance* self = nullptr;
};

TEST_F(MotionTest, PolarFromCartesian) {
  // For {3, 4}, atan2(4, 3) is 53.1301 degrees below the x axis; counted the other way round that
  // is 360 - 53.1301 = 306.8699, and the speed is the root of 9 + 16. No motion at all gives
  // direction 0.
  struct Case {
    float h, v, direction, speed;
  } cases[] = {{0, 3, 270, 3}, {0, -2, 90, 2}, {0, 0, 0, 0}, {3, -3, 45, 4.2426405f}, {-4, 0, 180, 4}, {3, 4, 306.8699f, 5}};
  for (const Case& c : cases) {
    // Plain field writes leave direction and speed stale, so the call below is what has to bring
    // them up to date.
    self->hspeed = c.h;
    self->vspeed = c.v;
    Motion_ComputeSpeedDirection(self);
    EXPECT_FLOAT_EQ(self->direction, c.direction) << c.h << "," << c.v;
    EXPECT_FLOAT_EQ(self->speed, c.speed) << c.h << "," << c.v;
  }
}

TEST_F(MotionTest, CartesianFromPolarSnapsNearWholeNumbers) {
  Motion_SetSpeed(self, 1);
  Motion_SetDirection(self, 90);
  EXPECT_EQ(self->hspeed, 0.0f);  // cos gives about -4.4e-8
  EXPECT_EQ(self->vspeed, -1.0f);
  Motion_SetDirection(self, 450);
  EXPECT_EQ(self->direction, 90.0f);
  // Wrapping into one turn keeps the sign: 450 became 90, but -90 stays -90. It turns into 270
  // only when the direction is worked out again from the components, as at the end of this test.
  Motion_SetDirection(self, -90);
  EXPECT_EQ(self->direction, -90.0f);
  EXPECT_EQ(self->vspeed, 1.0f);
  Motion_ComputeSpeedDirection(self);
  EXPECT_EQ(self->direction, 270.0f);
}

TEST_F(MotionTest, SettersSkipEqualValues) {
  self->hspeed = 2;
  self->direction = 123;  // inconsistent on purpose: an equal write does not recompute it
  Motion_SetHspeed(self, 2);
  EXPECT_EQ(self->direction, 123);
  // 3 differs from the stored 2, so the direction is recomputed from (3, 0) and the 123 is lost.
  Motion_SetHspeed(self, 3);
  EXPECT_EQ(self->direction, 0);
}

TEST_F(MotionTest, AddMotionAddsAVector) {
  Motion_SetHspeed(self, 2);
  // Length 2 along 90 is the vector (0, -2); added to (2, 0) it gives (2, -2), which points at 45.
  Motion_AddMotion(self, 90, 2);
  EXPECT_FLOAT_EQ(self->hspeed, 2);
  EXPECT_FLOAT_EQ(self->vspeed, -2);
  EXPECT_FLOAT_EQ(self->direction, 45);
}

TEST_F(MotionTest, FrictionSlowsAndStopsWithoutReversing) {
  // Facing 0 puts the whole speed into hspeed, so the two can be compared directly.
  Motion_SetDirection(self, 0);
  Motion_SetSpeed(self, 0.2f);
  self->friction = 0.3f;
  // 0.2 - 0.3 would cross zero, so the speed ends at exactly 0 and not at -0.1.
  Motion_ApplyFrictionGravity(self);
  EXPECT_EQ(self->speed, 0);
  EXPECT_EQ(self->hspeed, 0);

  // The stop left the direction at 0, so the new speed runs along hspeed again.
  Motion_SetSpeed(self, 2);
  self->friction = 0.5f;
  Motion_ApplyFrictionGravity(self);
  EXPECT_FLOAT_EQ(self->speed, 1.5f);
  EXPECT_FLOAT_EQ(self->hspeed, 1.5f);

  self->friction = -1;  // a negative friction accelerates
  Motion_ApplyFrictionGravity(self);
  EXPECT_FLOAT_EQ(self->speed, 2.5f);

  // Friction works toward zero from either side: -1 + 0.25 = -0.75.
  Motion_SetSpeed(self, -1);
  self->friction = 0.25f;
  Motion_ApplyFrictionGravity(self);
  EXPECT_FLOAT_EQ(self->speed, -0.75f);
}

TEST_F(MotionTest, GravityPullsAlongItsDirection) {
  self->gravity = 0.5f;  // gravity_direction starts at 270: down the screen
  Motion_ApplyFrictionGravity(self);
  // Gravity accumulates: two steps of 0.5 make the vspeed of 1 expected below.
  Motion_ApplyFrictionGravity(self);
  EXPECT_FLOAT_EQ(self->vspeed, 1);
  EXPECT_NEAR(self->hspeed, 0, 1e-7);  // the components are not snapped, the direction is
  EXPECT_EQ(self->direction, 270);
  EXPECT_EQ(self->speed, 1);
  self->gravity_direction = 0;
  // The third step adds 0.5 along direction 0, so it goes into hspeed, on top of the fall already
  // gathered.
  Motion_ApplyFrictionGravity(self);
  EXPECT_NEAR(self->hspeed, 0.5f, 1e-7);
}
