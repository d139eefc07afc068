// The lightning light: the burst's draws and timings at two room speeds, the hold-and-fade of one
// flash, the number of flashes a burst makes and the flash that opens every burst.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/lighting/AuraObjectsGame.h"

namespace xyl::test {
namespace {

class LightningLightTest : public AuraObjectsTest {
 protected:
  // Every range draw answers its low end (`high` false) or just below its high end; the flash
  // count draw answers `threshold`.
  void FixDraws(bool high, double threshold) {
    game.StandIn("random_range", [high](const std::vector<Value>& a) {
      return Value(high ? a[1].real() - 1e-3 : a[0].real());
    });
    game.StandIn("irandom_range", [threshold](const std::vector<Value>& a) {
      EXPECT_EQ(a[0].real(), 0);
      EXPECT_EQ(a[1].real(), 3);
      return Value(threshold);
    });
  }
  // The alpha after each of `steps` steps.
  std::vector<double> Trace(CInstance* light, int steps) {
    std::vector<double> out;
    for (int i = 0; i < steps; ++i) {
      game.Step();
      out.push_back(light->image_alpha);
    }
    return out;
  }
};

struct TimingRow {
  int roomSpeed;
  bool high;
  int hold, space;  // alarm 1 and alarm 0 after the Create
  double gap;
  int gapAlarm;  // alarm 2 at the end of the step in which alarm 1 set it: lowered once already
};

class LightningTimingTest : public LightningLightTest, public ::testing::WithParamInterface<TimingRow> {};

// Holds and gaps of room_speed / 10 to / 6, bursts room_speed x 2 to x 4 apart, as whole steps.
TEST_P(LightningTimingTest, TheBurstTimingsFollowTheRoomSpeed) {
  const TimingRow& row = GetParam();
  FixDraws(row.high, 2);
  LoadAuraGame({}, row.roomSpeed);
  CInstance* light = game.Create("obj_lightning_light", 100, 100, "lights_big");
  const double opening = row.high ? 0.9 - 1e-3 : 0.4;
  EXPECT_EQ(light->image_blend, kWhite);
  EXPECT_EQ(light->alarm[1], row.hold);
  EXPECT_EQ(light->alarm[0], row.space);
  EXPECT_NEAR(Var(light, "flicker_gap"), row.gap, 1e-6);
  EXPECT_NEAR(light->image_alpha, opening, 1e-6) << "the burst opens with its flash";
  EXPECT_EQ(Var(light, "flicker_threshold"), 2);
  EXPECT_EQ(Var(light, "flicker_index"), 0);
  EXPECT_DOUBLE_EQ(Var(light, "flicker_decay"), 0.1);
  EXPECT_EQ(Var(light, "decay_flag"), 0);
  // The flash holds until alarm 1, then falls by 0.1 in that very step.
  const std::vector<double> trace = Trace(light, row.hold);
  for (int i = 0; i + 1 < row.hold; ++i) EXPECT_NEAR(trace[i], opening, 1e-6) << i + 1;
  EXPECT_NEAR(trace.back(), opening - 0.1, 1e-6);
  EXPECT_EQ(Var(light, "decay_flag"), 1);
  EXPECT_EQ(light->alarm[2], row.gapAlarm);
}

INSTANTIATE_TEST_SUITE_P(LightningRoomSpeeds, LightningTimingTest,
                         ::testing::Values(TimingRow{60, false, 6, 120, 6, 5}, TimingRow{60, true, 9, 239, 10 - 1e-3, 8},
                                           TimingRow{30, false, 3, 60, 3, 2}, TimingRow{30, true, 4, 119, 5 - 1e-3, 3}));

TEST_F(LightningLightTest, AFlashOfPointFourFadesToZeroAndStopsThere) {
  FixDraws(false, 0);
  LoadAuraGame();
  CInstance* light = game.Create("obj_lightning_light", 0, 0, "lights_big");
  const std::vector<double> trace = Trace(light, 11);
  const std::vector<double> want = {0.4, 0.4, 0.4, 0.4, 0.4, 0.3, 0.2, 0.1, 0, 0, 0};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(trace[i], want[i], 1e-5) << "step " << i + 1;
  EXPECT_EQ(Var(light, "decay_flag"), 0);
}

// With every draw at its low end: flashes at steps 0, 11, 22 and 33 (alarm 2, set by alarm 1, is
// lowered in the same step: hold 6, then 5 more to the next flash), and the next burst at 120.
TEST_F(LightningLightTest, AThresholdOfThreeMakesFourFlashesAndTheNextBurstOpensWithItsOwnFlash) {
  FixDraws(false, 3);
  LoadAuraGame();
  CInstance* light = game.Create("obj_lightning_light", 0, 0, "lights_big");
  const std::vector<double> trace = Trace(light, 125);
  std::vector<int> flashes;  // steps at which the alpha jumps up
  double before = 0.4;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (trace[i] > before + 0.05) flashes.push_back(static_cast<int>(i) + 1);
    before = trace[i];
  }
  EXPECT_EQ(flashes, (std::vector<int>{11, 22, 33, 120}));
  EXPECT_EQ(Var(light, "flicker_index"), 0) << "the new burst starts its count again";
  EXPECT_NEAR(trace[119], Var(light, "flicker_alpha"), 1e-6);
}

TEST_F(LightningLightTest, ABurstWithThresholdZeroIsASingleFlash) {
  FixDraws(false, 0);
  LoadAuraGame();
  CInstance* light = game.Create("obj_lightning_light", 0, 0, "lights_big");
  const std::vector<double> trace = Trace(light, 119);
  for (size_t i = 10; i < trace.size(); ++i) EXPECT_NEAR(trace[i], 0, 1e-5) << "step " << i + 1;
  EXPECT_EQ(Var(light, "flicker_index"), 1) << "alarm 2 counted without lighting";
}

TEST_F(LightningLightTest, RealDrawsOpenEveryBurstBetweenPointFourAndPointNineAndFadeFromAlarm1) {
  LoadAuraGame();
  CInstance* light = game.Create("obj_lightning_light", 0, 0, "lights_big");
  for (int burst = 0; burst < 3; ++burst) {
    const double opening = light->image_alpha;
    EXPECT_GE(opening, 0.4 - 1e-6);
    EXPECT_LT(opening, 0.9);
    EXPECT_NEAR(opening, Var(light, "flicker_alpha"), 1e-6);
    // A burst that alarm 0 opens has alarm 1 lowered in that same step.
    const int hold = light->alarm[1];
    EXPECT_GE(hold, burst == 0 ? 6 : 5);
    EXPECT_LE(hold, burst == 0 ? 9 : 8);
    const int space = light->alarm[0];
    EXPECT_GE(space, 120);
    EXPECT_LE(space, 239);
    game.Step(hold - 1);
    EXPECT_NEAR(light->image_alpha, opening, 1e-6);
    game.Step();
    EXPECT_NEAR(light->image_alpha, opening - 0.1, 1e-6);
    game.Step(space - hold);  // to the next burst's opening
  }
}

}  // namespace
}  // namespace xyl::test
