// The grenade's flight: what every grenade starts with, its slowing, sinking and rest, its
// rebounds off walls, its hold while the world stands still, and its sound list's release.
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/GrenadeGame.h"

namespace xyl::test {
namespace {

// Throws grenades into a loaded game and follows them step by step, reading position, speed and
// the grenade's own variables after each step. Throw gives a grenade its direction and speed, Wall
// puts a block in its way, and Sounds lists the impact sounds played since. Two speeds matter
// throughout: the built-in speed that moves the instance, and move_speed, which carries the value
// from step to step and survives a hold.
class GrenadeFlightTest : public GrenadeGameTest {
 protected:
  void SetUp() override { LoadGrenadeGame(); }
  CInstance* Wall(float px, float py) { return game.Create("obj_bullet_collision_block", px, py); }
};

TEST_F(GrenadeFlightTest, EveryKindStartsSmallStillAndOwnerlessWithItsImpactSounds) {
  struct Case {
    std::string kind;
    bool counts_steps;
    bool sinks;
  };
  // The frag grenade has no step counter at all, and the test expects the variable to be undefined
  // on it rather than 0. Gravity is checked for the smoke grenade alone.
  for (const Case& c : {Case{"obj_smoke_grenade", true, true}, Case{"obj_frag_grenade", false, false},
                        Case{"obj_stun_grenade", true, false}, Case{"obj_force_grenade", true, false}}) {
    SCOPED_TRACE(c.kind);
    CInstance* g = game.Create(c.kind, 100, 100);
    const std::vector<Value> sounds = game.ListItems(game.Get(g, "sound_list_impact_concrete"));
    ASSERT_EQ(sounds.size(), 8u);
    // The eight impact sounds have consecutive indices, 138 to 145, the range the rebound test
    // checks against.
    for (size_t i = 0; i < sounds.size(); ++i) EXPECT_EQ(sounds[i].real(), 138 + static_cast<double>(i));
    EXPECT_EQ(Var(g, "flash_alpha"), 1);
    EXPECT_EQ(Var(g, "flash_alpha_speed"), 0.05);
    EXPECT_EQ(g->image_speed, 1);
    EXPECT_EQ(Var(g, "creator"), noone);
    EXPECT_EQ(Var(g, "move_speed"), 0);
    EXPECT_EQ(Var(g, "flag"), 0);
    EXPECT_FLOAT_EQ(g->image_xscale, 0.1f);
    EXPECT_FLOAT_EQ(g->image_yscale, 0.1f);
    EXPECT_EQ(g->speed, 0);
    EXPECT_EQ(game.Get(g, "step_index").is_undefined(), !c.counts_steps);
    if (c.counts_steps) {
      EXPECT_EQ(Var(g, "step_index"), 0);
    }
    if (c.sinks) {
      EXPECT_EQ(Var(g, "gravity_y"), 0.2);
      EXPECT_EQ(Var(g, "gravity_y_total"), 0.2);
    }
  }
}

TEST_F(GrenadeFlightTest, CleanUpReleasesTheSoundListHoweverTheGrenadeEnds) {
  CInstance* destroyed = game.Create("obj_stun_grenade", 100, 100);
  const Value list = game.Get(destroyed, "sound_list_impact_concrete");
  game.Call("instance_destroy", {Id(destroyed)});
  EXPECT_FALSE(ListExists(list));
  CInstance* left = game.Create("obj_smoke_grenade", 100, 100);
  // The list's handle is read first because the grenade cannot be asked for it once the game has
  // ended.
  const Value other = game.Get(left, "sound_list_impact_concrete");
  // Ending the game takes the other way out, with no instance_destroy call, and must still release
  // the list.
  game.EndGame();
  EXPECT_FALSE(ListExists(other));
}

TEST_F(GrenadeFlightTest, EachKindGrowsToFullSizeOnItsOwnStepAndSortsByItsDepth) {
  struct Case {
    std::string kind;
    int full_size_step;  // the first step drawn at full size
    double depth_below_y;
  };
  // A full-size step of 6 means steps 1 to 5 are still drawn at 0.1. With a depth of 32 below y, a
  // grenade at y 100 gets depth -132, while the smoke grenade there gets -100.
  for (const Case& c : {Case{"obj_smoke_grenade", 6, 0}, Case{"obj_stun_grenade", 6, 32},
                        Case{"obj_force_grenade", 11, 32}, Case{"obj_frag_grenade", 2, 32}}) {
    SCOPED_TRACE(c.kind);
    CInstance* g = Throw(c.kind, 100, 100, 0, 1);
    for (int step = 1; step <= 14; ++step) {
      const float y_before = g->y;  // the depth is set before the smoke grenade sinks
      game.RunEvent(g, EVENT_STEP, 0);
      EXPECT_FLOAT_EQ(g->image_xscale, step >= c.full_size_step ? 1.0f : 0.1f) << "step " << step;
      EXPECT_FLOAT_EQ(g->image_yscale, g->image_xscale);
      EXPECT_FLOAT_EQ(g->depth, -y_before - c.depth_below_y);
    }
    game.Call("instance_destroy", {Id(g)});
  }
}

TEST_F(GrenadeFlightTest, TheStepCounterWrapsPastTenThousand) {
  CInstance* g = Throw("obj_force_grenade", 100, 100, 0, 0);
  // One step on from 10000 the counter reads 0, not 10001, and then counts on as usual.
  game.Set(g, "step_index", 10000);
  game.RunEvent(g, EVENT_STEP, 0);
  EXPECT_EQ(Var(g, "step_index"), 0);
  game.RunEvent(g, EVENT_STEP, 0);
  EXPECT_EQ(Var(g, "step_index"), 1);
}

TEST_F(GrenadeFlightTest, ASmokeGrenadeSinksTowardsItsShadowAndComesToRest) {
  CInstance* g = Throw("obj_smoke_grenade", 100, 100, 0);
  // Tracks the lowest move_speed seen, to show that the smoke grenade stops at exactly 0 and never
  // goes backwards, unlike the stun grenade in the next test.
  double lowest = 1;
  for (int step = 1; step <= 200; ++step) {
    game.Step();
    lowest = std::min(lowest, Var(g, "move_speed"));
    EXPECT_LE(Var(g, "move_speed"), 5);
    // The total starts at 0.2 and gains 0.2 a step: 0.2 + 89 * 0.2 = 18. The grenade sinks by the
    // same 0.2 a step, 89 * 0.2 = 17.8 pixels. Finding the same values after 200 steps shows that
    // sinking ends there.
    if (step == 89) {
      EXPECT_NEAR(Var(g, "gravity_y_total"), 18, 1e-4);
      EXPECT_NEAR(g->y, 117.8, 1e-3);
    }
  }
  EXPECT_GE(lowest, 0);
  EXPECT_EQ(Var(g, "move_speed"), 0);
  EXPECT_NEAR(Var(g, "gravity_y_total"), 18, 1e-4);
  EXPECT_NEAR(g->y, 117.8, 1e-3);
  const float rest = g->x;
  EXPECT_NEAR(rest, 100 + 266, 2) << "about 266 pixels at the standard throw";
  game.Step(50);
  EXPECT_EQ(g->x, rest);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(GrenadeFlightTest, AStunGrenadeAtRestCreepsBackwardsTenPixelsInAThousandSteps) {
  CInstance* g = Throw("obj_stun_grenade", 100, 100, 0);
  // By now the speed has passed zero and settled at -0.01, so the next 1000 steps move it 1000 *
  // 0.01 = 10 pixels back.
  game.Step(163);
  EXPECT_NEAR(Var(g, "move_speed"), -0.01, 1e-6);
  EXPECT_NEAR(g->y, 100, 1e-4) << "only the smoke grenade sinks";
  const float rest = g->x;
  game.Step(1000);
  EXPECT_NEAR(g->x, rest - 10, 0.05);
  EXPECT_NEAR(Var(g, "move_speed"), -0.01, 1e-6);
}

TEST_F(GrenadeFlightTest, AWallStraightAheadTurnsItBackAtFullSpeedWithOneImpactSound) {
  Wall(140, 80);
  CInstance* g = Throw("obj_frag_grenade", 100, 100, 0);
  game.Step(2);  // full size from here on: 8 pixels wide
  float before = g->x;
  // Stops at the first step that turns the grenade round, keeping the position before it. The
  // limit of 20 ends the loop if no wall is met.
  for (int step = 0; step < 20 && g->direction < 90; ++step) {
    before = g->x;
    game.Step();
  }
  ASSERT_FLOAT_EQ(g->direction, 180);
  EXPECT_LE(before + 8, 140) << "it never entered the wall";
  // The rebound takes effect within the step that meets the wall, so the grenade is already one
  // step's distance back.
  EXPECT_NEAR(g->x, before - g->speed, 1e-3) << "it went back at the speed it came with";
  EXPECT_GT(g->speed, 3);
  const std::vector<double> sounds = Sounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_GE(sounds[0], 138);
  EXPECT_LE(sounds[0], 145);
  const StandInCall call = game.Calls("audio_play_sound_on").at(0);
  // The arguments are emitter, sound, loop flag and priority; the sound itself varies and is
  // checked by range above.
  EXPECT_EQ(call.arguments.at(0).real(), 7);
  EXPECT_EQ(call.arguments.at(2).real(), 0);
  EXPECT_EQ(call.arguments.at(3).real(), 10);
  game.Step(5);
  EXPECT_EQ(Sounds().size(), 1u) << "flying away meets nothing";
}

TEST_F(GrenadeFlightTest, ACornerFlipsBothWaysWithTwoSoundsAndSendsItBack) {
  Wall(102, 70);  // to the right, reaching down to y 102
  Wall(70, 102);  // below, reaching right to x 102
  CInstance* g = Throw("obj_stun_grenade", 100, 100, 315);
  game.Step();
  // Mirroring 315 left to right gives 225, and mirroring that top to bottom gives 135, straight
  // back. Adding 720 first keeps fmod from returning a negative angle.
  EXPECT_NEAR(std::fmod(g->direction + 720, 360), 135, 1e-3);
  EXPECT_EQ(Sounds().size(), 2u);
  EXPECT_LT(g->x, 100);
  EXPECT_LT(g->y, 100);
}

TEST_F(GrenadeFlightTest, PauseOrAimingFreezesTheGrenadeUntilPlayResumes) {
  for (const char* hold : {"pause", "targetting"}) {
    SCOPED_TRACE(hold);
    CInstance* g = Throw("obj_smoke_grenade", 100, 100, 0);
    game.Step(10);
    const double move_speed = Var(g, "move_speed");
    const double step_index = Var(g, "step_index");
    const float x = g->x;
    const float y = g->y;
    game.SetGlobal(hold, 1);
    game.Step(20);
    // Only the built-in speed is zeroed by a hold; move_speed and step_index stay as they were,
    // which is what lets the flight carry on afterwards.
    EXPECT_EQ(g->speed, 0);
    EXPECT_EQ(g->x, x);
    EXPECT_EQ(g->y, y);
    EXPECT_EQ(Var(g, "move_speed"), move_speed);
    EXPECT_EQ(Var(g, "step_index"), step_index);
    game.SetGlobal(hold, 0);
    game.Step();
    EXPECT_NEAR(g->speed, move_speed, 1e-6) << "it goes on at the speed it had";
    EXPECT_GT(g->x, x);
    game.Call("instance_destroy", {Id(g)});
  }
}

}  // namespace
}  // namespace xyl::test
