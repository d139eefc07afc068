// The path planners with goals, starts and step sizes that are not finite numbers: each plan ends,
// false with only the start recorded (or the path untouched when the step size is refused).
#include "runner/Motion/MotionPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runner/Function/CollisionFixture.h"
#include "runner/Motion/Motion.h"
#include "runner/Path/PathClass.h"

namespace motion_plan_test {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

struct Pt {
  float x, y;
};

struct PlanCase {
  const char* name;
  float xs, ys;  // the walker's start
  float xg, yg, step;
  bool reached;
  bool untouched;         // the path keeps the point it had before the plan
  std::vector<Pt> route;  // otherwise its points (NaN matches NaN)
};

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

class MotionPlanTest : public CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    MotionPlan_ResetPotentialSettings();
    LoadAndBuild({Obj("walker")});
    block_ = AddBlock(10, 10);
  }
  void TearDown() override {
    MotionPlan_ResetPotentialSettings();
    CollisionTest::TearDown();
  }
  int32_t block_ = -1;
};

class MotionPlanPathTest : public MotionPlanTest, public ::testing::WithParamInterface<PlanCase> {
 protected:
  void Check(bool potential) {
    const PlanCase& c = GetParam();
    CInstance* w = Make(0, 0, 0, block_);
    w->SetPosition(c.xs, c.ys);
    Motion_SetDirection(w, 0);  // facing the goal, so the potential planner walks straight
    CPathClass path;
    path.AddPoint(-1, -1, 50);
    const bool reached = potential ? MotionPlan_PotentialPath(w, &path, c.xg, c.yg, c.step, 2, -3, false)
                                   : MotionPlan_LinearPath(w, &path, c.xg, c.yg, c.step, -3, false);
    EXPECT_EQ(reached, c.reached);
    const std::vector<Pt> route = c.untouched ? std::vector<Pt>{{-1, -1}} : c.route;
    ASSERT_EQ(path.GetPointCount(), static_cast<int32_t>(route.size()));
    for (size_t i = 0; i < route.size(); ++i) {
      const auto& p = path.GetPoint(static_cast<int32_t>(i));
      EXPECT_TRUE(Same(p.x, route[i].x) && Same(p.y, route[i].y))
          << i << ": (" << p.x << ", " << p.y << ") want (" << route[i].x << ", " << route[i].y << ")";
    }
    if (!c.untouched) {
      EXPECT_EQ(path.GetKind(), 0);
      EXPECT_FALSE(path.GetClosed());
    }
    // The walker is put back where it started, facing as before.
    EXPECT_TRUE(Same(w->x, c.xs) && Same(w->y, c.ys)) << w->x << ", " << w->y;
    EXPECT_EQ(w->direction, 0);
  }
};

TEST_P(MotionPlanPathTest, Linear) { Check(false); }
TEST_P(MotionPlanPathTest, Potential) { Check(true); }

// Both ends finite but so far apart that the step toward the goal overflows to NaN: the walk stops
// before that position is recorded.
TEST_F(MotionPlanTest, LinearWalkBetweenFarEndsStops) {
  CInstance* w = Make(0, 0, 0, block_);
  w->SetPosition(-3e38f, 0);
  CPathClass path;
  EXPECT_FALSE(MotionPlan_LinearPath(w, &path, 3e38f, 0, 4, -3, false));
  ASSERT_EQ(path.GetPointCount(), 1);
  EXPECT_EQ(path.GetPoint(0).x, -3e38f);
  EXPECT_EQ(w->x, -3e38f);
  EXPECT_EQ(w->y, 0);
}

// A direction restored raw from a save can lie many turns out or be infinite. A potential step
// from it ends, and steps as from the same direction brought within one turn.
TEST_F(MotionPlanTest, PotentialStepFromADirectionFarOutsideOneTurn) {
  for (const float direction : {1e30f, -1e30f, 3610.0f, kInf, -kInf}) {
    SCOPED_TRACE(direction);
    CInstance* far = Make(0, 0, 0, block_);
    CInstance* near = Make(0, 0, 200, block_);
    far->direction = direction;
    near->direction = std::fmod(direction, 360.0f);
    EXPECT_FALSE(MotionPlan_PotentialStep(far, 100, 0, 4, -3, false));
    EXPECT_FALSE(MotionPlan_PotentialStep(near, 100, 200, 4, -3, false));
    EXPECT_EQ(far->x, near->x);
    EXPECT_EQ(far->y, near->y - 200);
    EXPECT_TRUE(Same(far->direction, near->direction)) << far->direction << " want " << near->direction;
  }
}

// A goal two million steps away: each planner gives up once it has walked its most steps, with the
// points walked so far, and puts the walker back.
TEST_F(MotionPlanTest, PathPlannersGiveUpAfterTheirMostSteps) {
  for (const bool potential : {false, true}) {
    SCOPED_TRACE(potential ? "potential" : "linear");
    CInstance* w = Make(0, 0, 0, block_);
    Motion_SetDirection(w, 0);
    CPathClass path;
    EXPECT_FALSE(potential ? MotionPlan_PotentialPath(w, &path, 2e6f, 0, 1, 2, -3, false)
                           : MotionPlan_LinearPath(w, &path, 2e6f, 0, 1, -3, false));
    ASSERT_EQ(path.GetPointCount(), kMotionPlanMaxSteps + 1);
    EXPECT_EQ(path.GetPoint(kMotionPlanMaxSteps).x, static_cast<float>(kMotionPlanMaxSteps));
    EXPECT_EQ(w->x, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NotFinite, MotionPlanPathTest,
    ::testing::Values(
        PlanCase{"nan_x", 0, 0, kNaN, 0, 4, false, false, {{0, 0}}},
        PlanCase{"nan_y", 0, 0, 10, kNaN, 4, false, false, {{0, 0}}},
        PlanCase{"plus_inf_x", 0, 0, kInf, 0, 4, false, false, {{0, 0}}},
        PlanCase{"minus_inf_x", 0, 0, -kInf, 0, 4, false, false, {{0, 0}}},
        PlanCase{"minus_inf_y", 0, 0, 0, -kInf, 4, false, false, {{0, 0}}},
        PlanCase{"nan_step", 0, 0, 10, 0, kNaN, false, true, {}},
        PlanCase{"nan_start", kNaN, 0, 10, 0, 4, false, false, {{kNaN, 0}}},
        PlanCase{"inf_start", 0, kInf, 10, 0, 4, false, false, {{0, kInf}}},
        // An infinite step size reaches any finite goal in one step.
        PlanCase{"inf_step", 0, 0, 10, 0, kInf, true, false, {{0, 0}, {10, 0}}},
        PlanCase{"finite", 0, 0, 10, 0, 4, true, false, {{0, 0}, {4, 0}, {8, 0}, {10, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace motion_plan_test
