// Joints: ids, every kind made through its built-in, the property table, springs from frequency
// and damping, ropes as distance joints with a maximum length, and joints leaving with a body.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runner/Physics/PhysicsBody.h"
#include "runner/Physics/PhysicsJoint.h"
#include "runner/Physics/PhysicsObject.h"
#include "runner/Physics/PhysicsTestSupport.h"

namespace physics_joint_test {

class PhysicsJointTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    LoadAndBuild({Obj("obj_a"), Obj("obj_b")});
    a = Spawn(0, 0, 100, 100);
    b = Spawn(1, 0, 200, 100);
    BindBox(a, 5, 5, 0);  // an anchor that does not move
    BindBox(b, 5, 5, 1);
  }
  double Value(double joint, int property) { return Real("physics_joint_get_value", a, {joint, double(property)}); }
  CInstance* a = nullptr;
  CInstance* b = nullptr;
  double Id(double v) const { return v; }
};

TEST_F(PhysicsJointTest, IdsCountFromOneAndAreNotReused) {
  const double j1 = Real("physics_joint_distance_create", a, {double(a->id), double(b->id), 100, 100, 200, 100, 0});
  EXPECT_EQ(j1, 1);
  Call("physics_joint_delete", a, {j1});
  EXPECT_FALSE(PhysicsJoint_Exists(1));
  const double j2 = Real("physics_joint_distance_create", a, {double(a->id), double(b->id), 100, 100, 200, 100, 0});
  EXPECT_EQ(j2, 2);
}

TEST_F(PhysicsJointTest, EveryKindIsMadeByItsBuiltin) {
  CInstance* c = Spawn(1, 0, 300, 100);  // the gear turns b and this one
  BindBox(c, 5, 5, 1);
  const double ids[] = {
      Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 200, 100, 0}),
      Real("physics_joint_rope_create", a, {-1, double(b->id), 100, 100, 200, 100, 150, 0}),
      Real("physics_joint_revolute_create", a, {-1, double(b->id), 150, 100, -45, 45, 1, 10, 1, 1, 0}),
      Real("physics_joint_prismatic_create", a, {-1, double(c->id), 250, 100, 1, 0, -10, 10, 1, 5, 1, 0, 0}),
      Real("physics_joint_pulley_create", a, {-1, double(b->id), 100, 0, 200, 0, 0, 0, 0, 0, 1, 0}),
      Real("physics_joint_wheel_create", a, {-1, double(b->id), 200, 100, 0, 1, 0, 10, 1, 4, 0.7, 0}),
      Real("physics_joint_weld_create", a, {-1, double(b->id), 150, 100, 0, 0, 0, 0}),
      Real("physics_joint_friction_create", a, {-1, double(b->id), 150, 100, 1, 1, 0}),
  };
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ids[i], i + 1) << i;
  EXPECT_EQ(Real("physics_joint_gear_create", a, {double(b->id), double(c->id), ids[2], ids[3], 1}), 9);
  EXPECT_EQ(Real("physics_joint_gear_create", a, {-1, double(b->id), ids[0], ids[3], 1}), -1);
  EXPECT_EQ(Errors(), "");
  Update(10);
}

TEST_F(PhysicsJointTest, RevoluteLimitsReadBackInDegrees) {
  const double j = Real("physics_joint_revolute_create", a, {-1, double(b->id), 150, 100, -45, 45, 1, 0, 0, 0, 0});
  EXPECT_NEAR(Value(j, 19), -45, 1e-4);
  EXPECT_NEAR(Value(j, 20), 45, 1e-4);
  EXPECT_EQ(Value(j, 21), 1);
  Call("physics_joint_set_value", a, {j, 19, -30});
  EXPECT_NEAR(Value(j, 19), -30, 1e-4);
  Call("physics_joint_set_value", a, {j, 21, 0});
  EXPECT_EQ(Value(j, 21), 0);
}

TEST_F(PhysicsJointTest, DistanceLengthReadsInPixelsAtAnyScale) {
  for (float scale : {0.1f, 0.05f, 0.5f}) {
    Physics_SetScale(World(), scale);
    const double j = Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 200, 100, 0});
    EXPECT_NEAR(Value(j, 15), 100, 1e-3) << scale;
    EXPECT_NEAR(Value(j, 0), 100, 1e-3);
    EXPECT_NEAR(Value(j, 2), 200, 1e-3);
    Call("physics_joint_delete", a, {j});
  }
}

// Limits are given in pixels and the axis at any length: a motor driving the slide past its upper
// limit leaves it resting there, read back in pixels, whatever the scale.
TEST_F(PhysicsJointTest, PrismaticSlideStopsAtItsLimitInPixelsAtAnyScale) {
  for (float scale : {0.1f, 0.05f}) {
    Physics_SetScale(World(), scale);
    CInstance* rail = Spawn(0, 0, 100, 300);
    CInstance* slider = Spawn(1, 0, 200, 300);
    BindBox(rail, 5, 5, 0);
    BindBox(slider, 5, 5, 1);
    const double j = Real("physics_joint_prismatic_create", a,
                          {double(rail->id), double(slider->id), 200, 300, 3, 0, -10, 20, 1, 1000, 5, 1, 0});
    Update(120);
    EXPECT_NEAR(Value(j, 11), 20, 0.5) << scale;
    EXPECT_NEAR(slider->x, 220, 0.5) << scale;
    EXPECT_NEAR(slider->y, 300, 0.5) << scale;
    Physics_DestroyBody(rail, room);
    Physics_DestroyBody(slider, room);
  }
  EXPECT_EQ(Errors(), "");
}

TEST_F(PhysicsJointTest, PropertiesOfOtherKindsReadZeroAndIgnoreWrites) {
  const double j = Real("physics_joint_weld_create", a, {-1, double(b->id), 150, 100, 90, 0, 0, 0});
  Call("physics_joint_set_value", a, {j, 7, 5});
  EXPECT_EQ(Value(j, 7), 0);
  EXPECT_EQ(Value(j, 11), 0);
  EXPECT_NEAR(Value(j, 8), -3.1415927 / 2, 1e-6);  // the reference angle, image-angle sense
}

TEST_F(PhysicsJointTest, AWeldHoldsItsReferenceAngle) {
  Physics_SetGravity(World(), 0, 0);
  Real("physics_joint_weld_create", a, {-1, double(b->id), 150, 100, 90, 0, 0, 0});
  Update(60);
  PhysicsBodyState sa, sb;
  Physics_GetBodyState(a, &sa);
  Physics_GetBodyState(b, &sb);
  EXPECT_NEAR(sb.angle - sa.angle, -3.1415927 / 2, 0.02);
}

// A rope is slack below its length and taut at it; a rigid distance joint keeps its length.
TEST_F(PhysicsJointTest, ARopeHangsAtItsMaximumLength) {
  const double rope = Real("physics_joint_rope_create", a, {-1, double(b->id), 100, 100, 200, 100, 150, 0});
  EXPECT_NEAR(Value(rope, 22), 150, 1e-3);
  EXPECT_EQ(Value(rope, 15), 0);
  Update(240);
  PhysicsBodyState s;
  Physics_GetBodyState(b, &s);
  const double dx = s.x / 0.1 - 100, dy = s.y / 0.1 - 100;
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 150, 2.0);
  Call("physics_joint_set_value", a, {rope, 22, 5});  // metres, as set
  EXPECT_NEAR(Value(rope, 22), 50, 1e-3);
}

// Frequency and damping ratio read back as given and make the joint a spring: it stretches under
// the load that a rigid one holds at its length.
TEST_F(PhysicsJointTest, FrequencyAndDampingMakeASpring) {
  Physics_SetPosition(b, 10, 20);
  const double j = Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 100, 200, 0});
  Update(60);
  PhysicsBodyState rigid;
  Physics_GetBodyState(b, &rigid);
  EXPECT_NEAR(rigid.y / 0.1, 200, 1.0);
  Call("physics_joint_set_value", a, {j, 18, 1.0});
  Call("physics_joint_set_value", a, {j, 17, 0.5});
  EXPECT_NEAR(Value(j, 18), 1.0, 1e-6);
  EXPECT_NEAR(Value(j, 17), 0.5, 1e-6);
  Physics_SetLinearVelocity(b, 0, 0);  // wakes the body that came to rest
  Update(120);
  PhysicsBodyState soft;
  Physics_GetBodyState(b, &soft);
  // Static deflection of a 1 Hz spring under gravity 10: g / (2 pi f)^2 = 0.2533 m = 2.533 px.
  EXPECT_NEAR(soft.y / 0.1 - 200, 2.533, 0.1);
}

// A spring between bodies without mass holds nothing, and both go on as they were: a kinematic
// platform on a spring to the static anchor or to another kinematic body moves at its own speed.
// The free spring's upper limit at a float's largest length made the solver's bias no number
// there, which put both bodies, the static anchor too, and their instances at no place.
TEST_F(PhysicsJointTest, ASpringBetweenBodiesWithoutMassLeavesThemInPlace) {
  CInstance* other = Spawn(1, 0, 300, 100);
  BindBox(other, 5, 5, 0);
  Physics_SetLinearVelocity(other, 0, 0.5f);  // kinematic, 5 pixels a second down
  for (CInstance* partner : {a, other}) {
    SCOPED_TRACE(partner == a ? "static" : "kinematic");
    CInstance* platform = Spawn(1, 0, 200, 200);
    BindBox(platform, 5, 5, 0);
    Physics_SetLinearVelocity(platform, 1, 0);  // kinematic, 10 pixels a second to the right
    const double j = Real("physics_joint_distance_create", platform,
                          {double(platform->id), double(partner->id), 200, 200, partner->x, partner->y, 0});
    Call("physics_joint_set_value", a, {j, 18, 2.0});
    const float partnerX = partner->x, partnerY = partner->y;
    Update(60);
    EXPECT_NEAR(platform->x, 210, 0.01);
    EXPECT_NEAR(platform->y, 200, 0.01);
    EXPECT_NEAR(partner->x, partnerX, 0.01);
    EXPECT_NEAR(partner->y, partnerY + (partner == a ? 0 : 5), 0.01);
    Call("physics_joint_delete", a, {j});
  }
}

// A frequency of 0 or below gives no spring, as a frequency of 0 does: a weld stays rigid and a
// wheel's body runs free along its axis. Taken as a spring of the frequency's size, the weld sagged
// and the wheel held its body with a spring that pushed harder the more it moved.
TEST_F(PhysicsJointTest, AFrequencyBelowZeroGivesNoSpring) {
  struct Case {
    const char* name;
    std::vector<double> args;
    size_t frequencyAt;  // the argument the frequency goes in
  };
  const std::vector<Case> cases = {
      {"physics_joint_weld_create", {-1, double(b->id), 150, 100, 0, 0, 0.5, 0}, 5},
      {"physics_joint_wheel_create", {-1, double(b->id), 200, 100, 0, 1, 0, 0, 0, 0, 0.7, 0}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsBodyState at[2];
    const double frequencies[2] = {0, -4};
    for (int k = 0; k < 2; ++k) {
      Physics_SetPosition(b, 20, 10);
      Physics_SetRotation(b, 0);
      Physics_SetLinearVelocity(b, 0, 0);
      Physics_SetAngularVelocity(b, 0);
      std::vector<double> args = c.args;
      args[c.frequencyAt] = frequencies[k];
      const double j = Real(c.name, a, args);
      ASSERT_GT(j, 0);
      EXPECT_EQ(Value(j, 18), frequencies[k]);
      Update(30);
      ASSERT_TRUE(Physics_GetBodyState(b, &at[k]));
      Call("physics_joint_delete", a, {j});
    }
    EXPECT_NEAR(at[1].x / 0.1, at[0].x / 0.1, 0.01);
    EXPECT_NEAR(at[1].y / 0.1, at[0].y / 0.1, 0.01);
    EXPECT_NEAR(at[1].angle, at[0].angle, 1e-4);
  }
}

// A spring with a damping ratio below 0, given at creation or set later, moves as one with a ratio
// of 0: taken as it is, the spring's solver flung both bodies to no place. The ratio reads back as
// given.
TEST_F(PhysicsJointTest, ASpringWithANegativeDampingRatioDampsNothing) {
  struct Case {
    const char* name;
    std::function<double(double)> make;  // a joint with that damping ratio
  };
  const Case cases[] = {
      {"distance set",
       [this](double ratio) {
         const double j = Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 200, 100, 0});
         Call("physics_joint_set_value", a, {j, 18, 2});
         Call("physics_joint_set_value", a, {j, 17, ratio});
         return j;
       }},
      {"weld created",
       [this](double ratio) {
         return Real("physics_joint_weld_create", a, {-1, double(b->id), 150, 100, 0, 2, ratio, 0});
       }},
      {"wheel created",
       [this](double ratio) {
         return Real("physics_joint_wheel_create", a,
                        {-1, double(b->id), 200, 100, 0, 1, 0, 0, 0, 4, ratio, 0});
       }},
      {"wheel set",
       [this](double ratio) {
         const double j = Real("physics_joint_wheel_create", a,
                                  {-1, double(b->id), 200, 100, 0, 1, 0, 0, 0, 4, 0.7, 0});
         Call("physics_joint_set_value", a, {j, 17, ratio});
         return j;
       }},
  };
  for (const Case& c : cases) {
    for (const double ratio : {-3.0, -10.0, -100.0, -1e30}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(ratio));
      PhysicsBodyState at[2];
      const double ratios[2] = {0, ratio};
      for (int k = 0; k < 2; ++k) {
        Physics_SetPosition(b, 20, 10);
        Physics_SetRotation(b, 0);
        Physics_SetLinearVelocity(b, 0, 0);
        Physics_SetAngularVelocity(b, 0);
        const double j = c.make(ratios[k]);
        ASSERT_GT(j, 0);
        EXPECT_NEAR(Value(j, 17), ratios[k], std::fabs(ratios[k]) * 1e-6);
        Update(120);
        ASSERT_TRUE(Physics_GetBodyState(b, &at[k]));
        Call("physics_joint_delete", a, {j});
      }
      EXPECT_TRUE(std::isfinite(at[1].x) && std::isfinite(at[1].y)) << at[1].x << ", " << at[1].y;
      EXPECT_NEAR(at[1].x / 0.1, at[0].x / 0.1, 0.01);
      EXPECT_NEAR(at[1].y / 0.1, at[0].y / 0.1, 0.01);
    }
  }
}

// A spring keeps its frequency when a body's mass changes after the spring was made, as the
// frequency is taken with the masses of each step: a body made 100 times heavier hung 100 times
// lower on its spring (and turned 100 times further on a weld), as on one a tenth as fast.
TEST_F(PhysicsJointTest, ASpringKeepsItsFrequencyWhenABodysMassChanges) {
  constexpr double kOmega2 = 4 * 3.14159265 * 3.14159265;  // (2 pi x 1 Hz)^2
  struct Kind {
    const char* name;
    std::function<double()> make;  // a 1 Hz spring, critically damped, holding b at (100, 200)
    bool angular;
  };
  const Kind kinds[] = {
      {"distance",
       [this] {
         const double j = Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 100, 200, 0});
         Call("physics_joint_set_value", a, {j, 18, 1});
         Call("physics_joint_set_value", a, {j, 17, 1});
         return j;
       },
       false},
      {"wheel",
       [this] { return Real("physics_joint_wheel_create", a, {-1, double(b->id), 100, 200, 0, 1, 0, 0, 0, 1, 1, 0}); },
       false},
      {"weld", [this] { return Real("physics_joint_weld_create", a, {-1, double(b->id), 100, 200, 0, 1, 1, 0}); },
       true},
  };
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"density", [this] { Call("physics_set_density", b, {0, 100}); }},
      {"mass properties", [this] { Call("physics_mass_properties", b, {50, 0, 0, 10}); }},
  };
  for (const Kind& k : kinds) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(k.name) + " after " + c.name);
      Call("physics_mass_properties", b, {1, 0, 0, 1.0 / 6});  // the box's own mass
      Physics_SetPosition(b, 10, 20);
      Physics_SetRotation(b, 0);
      Physics_SetLinearVelocity(b, 0, 0);
      Physics_SetAngularVelocity(b, 0);
      const double j = k.make();
      ASSERT_GT(j, 0);
      c.apply();
      PhysicsBodyState s;
      ASSERT_TRUE(Physics_GetBodyState(b, &s));
      const float torque = static_cast<float>(s.inertia * kOmega2 * 0.1);  // turns a 1 Hz weld 0.1 rad
      for (int i = 0; i < 240; ++i) {
        if (k.angular) Call("physics_apply_torque", b, {torque});
        Update();
      }
      ASSERT_TRUE(Physics_GetBodyState(b, &s));
      if (k.angular) {
        EXPECT_NEAR(std::fabs(s.angle), 0.1, 0.01);
      } else {
        // Static deflection of a 1 Hz spring under gravity 10: g / (2 pi f)^2 = 0.2533 m = 2.533 px.
        EXPECT_NEAR(s.y / 0.1 - 200, 10 / kOmega2 / 0.1, 0.1);
      }
      Call("physics_joint_delete", a, {j});
    }
  }
}

// A gear turns the second body of each of its joints. When both joints have the same second body
// (one joint given twice, say), the gear would join that body to itself: it is refused, and the body
// moves as without it. Made, it kept only one of the two turns it gave the body in each solve, and
// put the body, its anchor with it, at no place.
TEST_F(PhysicsJointTest, AGearTurningOneBodyTwiceIsRefused) {
  for (const bool sameJoint : {true, false}) {
    for (const double ratio : {-0.5, -1.0, 1.5}) {
      SCOPED_TRACE(std::string(sameJoint ? "one joint twice" : "two joints") + " " + std::to_string(ratio));
      PhysicsBodyState at[2];
      for (int k = 0; k < 2; ++k) {
        // A wheel on a pin at its centre, and for the second joint a slide down from the pin.
        CInstance* anchor = Spawn(0, 0, 100, 300);
        CInstance* wheel = Spawn(1, 0, 200, 300);
        BindBox(anchor, 5, 5, 0);
        BindBox(wheel, 5, 5, 1);
        const double ids[] = {double(anchor->id), double(wheel->id)};
        const double pin = Real("physics_joint_revolute_create", a, {ids[0], ids[1], 200, 300, 0, 0, 0, 0, 0, 0, 0});
        const double second = sameJoint ? pin
                                        : Real("physics_joint_prismatic_create", a,
                                               {ids[0], ids[1], 200, 300, 0, 1, -10, 10, 0, 0, 0, 0, 0});
        if (k == 1) {
          EXPECT_EQ(Real("physics_joint_gear_create", a, {ids[0], ids[1], pin, second, ratio}), -1);
        }
        Call("physics_apply_angular_impulse", wheel, {0.5});
        Update(120);
        ASSERT_TRUE(Physics_GetBodyState(wheel, &at[k]));
        Physics_DestroyBody(anchor, room);
        Physics_DestroyBody(wheel, room);
      }
      EXPECT_TRUE(std::isfinite(at[1].x) && std::isfinite(at[1].y) && std::isfinite(at[1].angle))
          << at[1].x << ", " << at[1].y << ", " << at[1].angle;
      EXPECT_NEAR(at[1].x / 0.1, at[0].x / 0.1, 0.01);
      EXPECT_NEAR(at[1].y / 0.1, at[0].y / 0.1, 0.01);
      EXPECT_NEAR(at[1].angle, at[0].angle, 1e-4);
      EXPECT_NEAR(at[1].angularVelocity, at[0].angularVelocity, 1e-4);
    }
  }
}

// Random gears between wheels that each hang on one joint from the anchor, a pin or a slide: some
// over one joint twice, ratios of both signs, gears and joints deleted and made again, pushes
// between. Every gear made turns two wheels, so every wheel keeps a place.
TEST_F(PhysicsJointTest, RandomGearsBetweenWheelsKeepEveryWheelPlaced) {
  constexpr int kWheels = 4;
  const double ratios[] = {-2, -1, -0.5, 0.5, 1, 1.5, 3};
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    CInstance* wheels[kWheels];
    double joints[kWheels];
    auto hang = [&](int w) {
      const double x = wheels[w]->x, y = wheels[w]->y, id = wheels[w]->id;
      joints[w] = w % 2 == 0 ? Real("physics_joint_revolute_create", a, {-1, id, x, y, 0, 0, 0, 0, 0, 0, 0})
                             : Real("physics_joint_prismatic_create", a, {-1, id, x, y, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    };
    for (int w = 0; w < kWheels; ++w) {
      wheels[w] = Spawn(1, 0, 150 + 30 * w, 200);
      BindBox(wheels[w], 5, 5, 1);
      hang(w);
    }
    std::vector<double> gears;
    for (int round = 0; round < 40; ++round) {
      switch (pick(4)) {
        case 0: {
          const int w1 = pick(kWheels), w2 = pick(kWheels);
          const double g = Real("physics_joint_gear_create", a,
                                {-1, double(wheels[w2]->id), joints[w1], joints[w2], ratios[pick(7)]});
          EXPECT_EQ(g > 0, w1 != w2);
          if (g > 0) gears.push_back(g);
          break;
        }
        case 1:
          if (!gears.empty()) Call("physics_joint_delete", a, {gears[static_cast<size_t>(pick(int(gears.size())))]});
          break;
        case 2: {
          const int w = pick(kWheels);
          Call("physics_joint_delete", a, {joints[w]});
          hang(w);
          break;
        }
        default:
          Call("physics_apply_angular_impulse", wheels[pick(kWheels)], {double(pick(5) - 2) * 0.5});
          break;
      }
      Update(20);
      for (CInstance* w : wheels) ASSERT_TRUE(std::isfinite(w->x) && std::isfinite(w->y)) << "round " << round;
    }
    for (CInstance* w : wheels) Physics_DestroyBody(w, room);
  }
}

TEST_F(PhysicsJointTest, AJointGoesWithItsInstancesBody) {
  const double j = Real("physics_joint_distance_create", a, {-1, double(b->id), 100, 100, 200, 100, 0});
  b->instanceFlags |= INSTANCE_DEAD;
  Update();
  EXPECT_FALSE(PhysicsJoint_Exists(static_cast<int32_t>(j)));
  // The read of a joint that has gone is still a number, so script arithmetic on it goes on.
  RValue* r = Call("physics_joint_get_value", a, {j, 0});
  EXPECT_TRUE(Saw("A joint does not exist"));
  EXPECT_EQ(RValue_Kind(r), VALUE_REAL);
}

TEST_F(PhysicsJointTest, MotorsSwitchOnlyOnMotorKinds) {
  Physics_SetGravity(World(), 0, 0);
  const double j = Real("physics_joint_revolute_create", a, {-1, double(b->id), 200, 100, 0, 0, 0, 1000, 3.1415927, 0, 0});
  Call("physics_joint_enable_motor", a, {j, 1});
  Update(60);
  PhysicsBodyState s;
  Physics_GetBodyState(b, &s);
  EXPECT_NEAR(s.angle, 3.1415927, 0.1);
  EXPECT_NEAR(Value(j, 7), 3.1415927, 1e-5);
}

// ---- values the engine would abort on ------------------------------------------------------------

// Each case gives a joint built-in something one of the engine's checks aborts on: the runner
// checks it first, reports it through the assertion hook when debugging is on, and goes on.
class PhysicsJointCheckTest;
struct JointCheckCase {
  const char* name;
  const char* report;
  void (*run)(PhysicsJointCheckTest*);
};

class PhysicsJointCheckTest : public PhysicsJointTest, public ::testing::WithParamInterface<JointCheckCase> {
 public:
  double Create(const char* name, std::vector<double> args) { return Real(name, a, std::move(args)); }
  void Set(double joint, int property, double value) {
    Call("physics_joint_set_value", a, {joint, double(property), value});
  }
  double Friction() { return Create("physics_joint_friction_create", {-1, double(b->id), 150, 100, 1, 1, 0}); }
  double Revolute() {
    return Create("physics_joint_revolute_create", {-1, double(b->id), 150, 100, -45, 45, 1, 0, 0, 0, 0});
  }
  double Wheel() {
    return Create("physics_joint_wheel_create", {-1, double(b->id), 200, 100, 0, 1, 1, 10, 1, 4, 0.7, 0});
  }
  double Weld() { return Create("physics_joint_weld_create", {-1, double(b->id), 150, 100, 0, 1, 0.5, 0}); }
  double Get(double joint, int property) { return Value(joint, property); }
  CInstance* A() const { return a; }
  CInstance* B() const { return b; }
  // The moving body, in a world without gravity, still at rest after a second of steps.
  void ExpectAtRest() {
    Update(60);
    PhysicsBodyState s;
    ASSERT_TRUE(Physics_GetBodyState(b, &s));
    EXPECT_EQ(s.angularVelocity, 0);
    EXPECT_EQ(s.vx, 0);
    EXPECT_EQ(s.vy, 0);
  }
  // The moving body still has a place after the steps.
  void ExpectPlaced() {
    PhysicsBodyState s;
    ASSERT_TRUE(Physics_GetBodyState(b, &s));
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.angle)) << s.x << " " << s.y;
  }
};

constexpr char kJointCheck[] = "joint anchors and values that are finite numbers";
constexpr char kSpringCheck[] = "spring stiffness and damping that are finite numbers";

const JointCheckCase kJointCheckCases[] = {
    {"NegativeFrictionForce", "b2IsValid(force) && force >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Friction();
       t->Set(j, 24, -1);
       EXPECT_EQ(t->Get(j, 24), 0);
     }},
    {"NegativeFrictionTorque", "b2IsValid(torque) && torque >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Friction();
       t->Set(j, 23, -1);
       EXPECT_EQ(t->Get(j, 23), 0);
     }},
    {"FrictionForceThatIsNotANumber", "b2IsValid(force) && force >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Friction();
       t->Set(j, 24, NAN);
       EXPECT_EQ(t->Get(j, 24), 0);
     }},
    // A negative maximum made the friction or the motor a constant push whatever the motion.
    {"NegativeFrictionMaximaAtCreation", "b2IsValid(force) && force >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       Physics_SetGravity(t->World(), 0, 0);
       const double j = t->Create("physics_joint_friction_create", {-1, double(t->B()->id), 150, 100, -10, -10, 0});
       t->ExpectAtRest();
       EXPECT_EQ(t->Get(j, 23), 0);
       EXPECT_EQ(t->Get(j, 24), 0);
     }},
    {"NegativeMotorTorquesAtCreation", "maxMotorTorque >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       Physics_SetGravity(t->World(), 0, 0);
       const double revolute = t->Create("physics_joint_revolute_create",
                                         {-1, double(t->B()->id), 150, 100, 0, 0, 0, -10, 0, 1, 0});
       t->ExpectAtRest();
       t->Call("physics_joint_delete", t->A(), {revolute});
       const double wheel = t->Create("physics_joint_wheel_create",
                                      {-1, double(t->B()->id), 200, 100, 0, 1, 1, -10, 0, 0, 0, 0});
       t->ExpectAtRest();
       EXPECT_EQ(t->Get(wheel, 10), 0);
     }},
    {"NegativeMotorForceAtCreation", "maxMotorForce >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       Physics_SetGravity(t->World(), 0, 0);
       const double j = t->Create("physics_joint_prismatic_create",
                                  {-1, double(t->B()->id), 150, 100, 1, 0, 0, 0, 0, -5, 0, 1, 0});
       t->ExpectAtRest();
       EXPECT_EQ(t->Get(j, 14), 0);
     }},
    {"NegativeMotorMaximaSet", "maxMotorTorque >= 0.0f",
     [](PhysicsJointCheckTest* t) {
       Physics_SetGravity(t->World(), 0, 0);
       const double revolute = t->Create("physics_joint_revolute_create",
                                         {-1, double(t->B()->id), 150, 100, 0, 0, 0, 10, 0, 1, 0});
       t->Set(revolute, 10, -10);
       EXPECT_EQ(t->Get(revolute, 10), 0);
       t->ExpectAtRest();
       t->Call("physics_joint_delete", t->A(), {revolute});
       const double prismatic = t->Create("physics_joint_prismatic_create",
                                          {-1, double(t->B()->id), 150, 100, 1, 0, 0, 0, 0, 5, 0, 1, 0});
       t->Set(prismatic, 14, -5);
       EXPECT_EQ(t->Get(prismatic, 14), 0);
       t->ExpectAtRest();
     }},
    // A motor speed that is not a number drove the motor at its maximum for good.
    {"MotorSpeedThatIsNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       const double id = t->B()->id;
       EXPECT_EQ(t->Create("physics_joint_revolute_create", {-1, id, 150, 100, 0, 0, 0, 10, NAN, 1, 0}), -1);
       EXPECT_EQ(t->Create("physics_joint_prismatic_create", {-1, id, 150, 100, 1, 0, 0, 0, 0, 5, NAN, 1, 0}), -1);
       EXPECT_EQ(t->Create("physics_joint_wheel_create", {-1, id, 200, 100, 0, 1, 1, 10, NAN, 0, 0, 0}), -1);
       Physics_SetGravity(t->World(), 0, 0);
       const double j = t->Create("physics_joint_revolute_create", {-1, id, 150, 100, 0, 0, 0, 10, 0, 1, 0});
       t->Set(j, 7, NAN);
       EXPECT_EQ(t->Get(j, 7), 0);
       t->ExpectAtRest();
     }},
    // A length that is not a number made the engine's rod or rope of no length (the bodies pulled
    // into each other) or of its longest (the bodies driven 100 km apart).
    {"JointLengthsThatAreNotNumbers", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       const double id = t->B()->id;
       EXPECT_EQ(t->Create("physics_joint_rope_create", {-1, id, 100, 100, 200, 100, NAN, 0}), -1);
       Physics_SetGravity(t->World(), 0, 0);
       const double rod = t->Create("physics_joint_distance_create", {-1, id, 100, 100, 200, 100, 0});
       t->Set(rod, 15, NAN);
       EXPECT_NEAR(t->Get(rod, 15), 100, 1e-3);
       const double rope = t->Create("physics_joint_rope_create", {-1, id, 100, 100, 200, 100, 150, 0});
       t->Set(rope, 22, NAN);
       EXPECT_NEAR(t->Get(rope, 22), 150, 1e-3);
       t->ExpectAtRest();
     }},
    {"DistanceJointOfAnInstanceWithItself", "def->bodyA != def->bodyB",
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_distance_create", {-1, -1, 100, 100, 110, 100, 0}), -1);
     }},
    {"GearOfAnInstanceWithItself", "def->bodyA != def->bodyB",
     [](PhysicsJointCheckTest* t) {
       const double j1 = t->Revolute(), j2 = t->Revolute();
       const double id = t->B()->id;
       EXPECT_EQ(t->Create("physics_joint_gear_create", {id, id, j1, j2, 1}), -1);
     }},
    // The gear turns each joint's second body: here both joints' is b, and a gear cannot join b to itself.
    {"GearOverOneJointTwice", "m_bodyA != m_bodyB",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Revolute();
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), j, j, -0.5}), -1);
     }},
    {"GearOverTwoJointsTurningOneBody", "m_bodyA != m_bodyB",
     [](PhysicsJointCheckTest* t) {
       const double j1 = t->Revolute(), j2 = t->Revolute();
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), j1, j2, -0.5}), -1);
     }},
    // Here the first joint's is the static anchor.
    {"GearOverAJointWhoseSecondBodyIsStatic", "m_bodyA->m_type == b2_dynamicBody",
     [](PhysicsJointCheckTest* t) {
       const double toAnchor = t->Create("physics_joint_revolute_create",
                                         {double(t->B()->id), -1, 150, 100, 0, 0, 0, 0, 0, 0, 0});
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), toAnchor, t->Revolute(), 1}), -1);
     }},
    {"GearOverASecondJointWhoseSecondBodyIsStatic", "m_bodyB->m_type == b2_dynamicBody",
     [](PhysicsJointCheckTest* t) {
       const double toAnchor = t->Create("physics_joint_revolute_create",
                                         {double(t->B()->id), -1, 150, 100, 0, 0, 0, 0, 0, 0, 0});
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), t->Revolute(), toAnchor, 1}), -1);
     }},
    {"InvertedPrismaticLimits", "m_lowerTranslation <= m_upperTranslation",
     [](PhysicsJointCheckTest* t) {
       EXPECT_GT(t->Create("physics_joint_prismatic_create",
                           {-1, double(t->B()->id), 150, 100, 1, 0, 10, -10, 1, 5, 1, 1, 0}),
                 0);
     }},
    {"PrismaticLimitThatIsNotANumber", "m_lowerTranslation <= m_upperTranslation",
     [](PhysicsJointCheckTest* t) {
       EXPECT_GT(t->Create("physics_joint_prismatic_create",
                           {-1, double(t->B()->id), 150, 100, 1, 0, NAN, 10, 1, 5, 1, 1, 0}),
                 0);
     }},
    {"RevoluteLowerLimitThatIsNotANumber", "lower <= upper",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Revolute();
       t->Set(j, 19, NAN);
       EXPECT_NEAR(t->Get(j, 19), 45, 1e-4);  // takes the other limit's value
       EXPECT_NEAR(t->Get(j, 20), 45, 1e-4);
     }},
    {"RevoluteUpperLimitThatIsNotANumber", "lower <= upper",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Revolute();
       t->Set(j, 20, NAN);
       EXPECT_NEAR(t->Get(j, 19), -45, 1e-4);
       EXPECT_NEAR(t->Get(j, 20), -45, 1e-4);
     }},
    {"RevoluteLowerLimitAboveTheUpper", "lower <= upper",
     [](PhysicsJointCheckTest* t) {
       const double j = t->Revolute();
       t->Set(j, 19, 60);  // the limit closes on the value given
       EXPECT_NEAR(t->Get(j, 19), 60, 1e-4);
       EXPECT_NEAR(t->Get(j, 20), 60, 1e-4);
       t->Set(j, 20, -70);
       EXPECT_NEAR(t->Get(j, 19), -70, 1e-4);
       EXPECT_NEAR(t->Get(j, 20), -70, 1e-4);
     }},
    // Values the engine takes but solves into no place at all for both bodies: the joint or the
    // value is refused.
    {"DistanceAnchorThatIsNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_distance_create", {-1, double(t->B()->id), NAN, 100, 200, 100, 0}), -1);
     }},
    {"RopeAnchorFarOut", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_rope_create", {-1, double(t->B()->id), 100, 100, 200, 1e30, 150, 0}), -1);
     }},
    {"RevoluteMotorTorqueThatIsNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_revolute_create",
                           {-1, double(t->B()->id), 150, 100, -45, 45, 1, NAN, 1, 1, 0}),
                 -1);
     }},
    {"PrismaticAxisThatIsInfinite", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_prismatic_create",
                           {-1, double(t->B()->id), 150, 100, INFINITY, 0, -10, 10, 1, 5, 1, 1, 0}),
                 -1);
     }},
    {"PulleyBodyAnchorThatIsNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_pulley_create", {-1, double(t->B()->id), 100, 0, 200, 0, 0, 0, NAN, 0, 1, 0}),
                 -1);
     }},
    {"FrictionTorqueThatIsNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_friction_create", {-1, double(t->B()->id), 150, 100, 1, NAN, 0}), -1);
     }},
    {"GearRatioThatIsInfinite", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       const double j1 = t->Revolute();
       const double j2 = t->Create("physics_joint_prismatic_create",
                                   {-1, double(t->B()->id), 150, 100, 1, 0, -10, 10, 0, 5, 0, 0, 0});
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), j1, j2, INFINITY}), -1);
       EXPECT_EQ(t->Create("physics_joint_gear_create", {-1, double(t->B()->id), j1, j2, NAN}), -1);
       t->Call("physics_apply_impulse", t->B(), {200, 100, 1, 1});
     }},
    {"WheelFrequencyTooHighForASpring", kSpringCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_wheel_create",
                           {-1, double(t->B()->id), 200, 100, 0, 1, 1, 10, 1, 1e30, 0.7, 0}),
                 -1);
     }},
    {"WeldDampingThatIsNotANumber", kSpringCheck,
     [](PhysicsJointCheckTest* t) {
       EXPECT_EQ(t->Create("physics_joint_weld_create", {-1, double(t->B()->id), 150, 100, 0, 1, NAN, 0}), -1);
     }},
    {"WheelMotorTorqueSetToNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       const double j = t->Wheel();
       t->Set(j, 10, NAN);
       EXPECT_EQ(t->Get(j, 10), 10);
     }},
    {"PrismaticMotorForceSetToNotANumber", kJointCheck,
     [](PhysicsJointCheckTest* t) {
       const double j = t->Create("physics_joint_prismatic_create",
                                  {-1, double(t->B()->id), 150, 100, 1, 0, -10, 10, 1, 5, 1, 1, 0});
       t->Set(j, 14, NAN);
       EXPECT_EQ(t->Get(j, 14), 5);
     }},
    {"WeldFrequencySetTooHighForASpring", kSpringCheck,
     [](PhysicsJointCheckTest* t) {
       const double j = t->Weld();
       t->Set(j, 18, 1e30);
       EXPECT_EQ(t->Get(j, 18), 1);
     }},
    {"WheelDampingSetToNotANumber", kSpringCheck,
     [](PhysicsJointCheckTest* t) {
       const double j = t->Wheel();
       t->Set(j, 17, NAN);
       EXPECT_NEAR(t->Get(j, 17), 0.7, 1e-6);
     }},
};

TEST_P(PhysicsJointCheckTest, IsReportedWithDebuggingOnAndTheGameGoesOn) {
  Physics_InstallAssertHandler();
  GetParam().run(this);
  Update(5);
  EXPECT_TRUE(Saw(GetParam().report)) << Errors();
  ExpectPlaced();
}

TEST_P(PhysicsJointCheckTest, IsSilentWithDebuggingOff) {
  GetParam().run(this);
  Update(5);
  EXPECT_EQ(Errors(), "");
  ExpectPlaced();
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsJointCheckTest, ::testing::ValuesIn(kJointCheckCases),
                         [](const ::testing::TestParamInfo<JointCheckCase>& info) { return info.param.name; });

}  // namespace physics_joint_test
