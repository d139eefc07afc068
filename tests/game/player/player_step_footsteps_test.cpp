// The player step's last blocks: footsteps, the attack-animation counters and the light position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/player/PlayerActionGame.h"

namespace xyl::test {
namespace {

class PlayerFootstepTest : public PlayerActionTest {
 protected:
  // The footstep sounds played, each checked to be one of the step list, not looped, priority 100.
  size_t Footsteps() {
    size_t n = 0;
    for (const std::vector<double>& c : SoundCalls()) {
      EXPECT_EQ(c[0], 11);
      EXPECT_TRUE(c[1] >= 0 && c[1] <= 9) << c[1];
      EXPECT_EQ(c[2], 0);
      EXPECT_EQ(c[3], 100);
      ++n;
    }
    return n;
  }
  void Frame(double image_index) {
    SetBuiltin(player, "image_index", image_index);
    Run("footstep");
  }
};

TEST_F(PlayerFootstepTest, AWalkSoundsAtFramesFourAndZero) {
  SetBuiltin(player, "hspeed", 1.5);
  struct Frame_ {
    double image_index;
    size_t sounds;  // in total so far
    double step_index;
  };
  // From rest step_index is 0, so frame 0 is silent: the first step sounds at frame 4.
  const std::vector<Frame_> walk = {{0, 0, 0},   {2.5, 0, 0}, {4.9, 1, 4}, {4.2, 1, 4}, {5.7, 1, 4},
                                    {0.3, 2, 0}, {0.9, 2, 0}, {3.99, 2, 0}, {4, 3, 4}};
  for (const Frame_& f : walk) {
    Frame(f.image_index);
    EXPECT_EQ(Footsteps(), f.sounds) << f.image_index;
    EXPECT_EQ(Var(player, "step_index"), f.step_index) << f.image_index;
  }
  // Standing again: back to 0, silently.
  SetBuiltin(player, "hspeed", 0);
  Frame(4);
  EXPECT_EQ(Var(player, "step_index"), 0);
  EXPECT_EQ(Footsteps(), 3u);
}

// At walk frame 4 from a step_index of 2 (a value no walk leaves): a walk sounds and marks 4, a
// stop marks 0, a skipped block leaves the 2.
TEST_F(PlayerFootstepTest, WhoWalksAndWhen) {
  struct Case {
    const char* what;
    double state, pause, hspeed, vspeed;
    bool sounds;
    double step_index_after;
  };
  const std::vector<Case> cases = {
      {"moving sideways", 0, 0, 1, 0, true, 4},
      {"moving up", 0, 0, 0, -1, true, 4},
      {"standing", 0, 0, 0, 0, false, 0},
      {"sneaking", 3, 0, 1, 0, false, 0},
      {"carrying", 7, 0, 1, 0, false, 0},
      {"swinging", 4, 0, 1, 0, true, 4},
      {"paused, cinematic walk", 10, 1, 1, 0, true, 4},
      {"paused, cinematic walk standing", 10, 1, 0, 0, false, 0},
      {"paused, moving", 0, 1, 1, 0, false, 2},
      {"paused, standing", 0, 1, 0, 0, false, 2},
  };
  for (const Case& c : cases) {
    CInstance* p = game.Create("obj_player_test", 320, 240);
    SetAll(p, {{"state", c.state}, {"step_index", 2}});
    game.SetGlobal("pause", c.pause);
    SetBuiltin(p, "hspeed", c.hspeed);
    SetBuiltin(p, "vspeed", c.vspeed);
    SetBuiltin(p, "image_index", 4);
    const size_t before = Footsteps();
    Run("footstep", p);
    EXPECT_EQ(Footsteps() - before, c.sounds ? 1u : 0u) << c.what;
    EXPECT_EQ(Var(p, "step_index"), c.step_index_after) << c.what;
  }
}

TEST_F(PlayerFootstepTest, InACutsceneThePathWalkerMovesTheSteps) {
  game.Set(player, "state", 178);
  SetBuiltin(player, "image_index", 4);
  // No walker: never.
  Run("footstep");
  EXPECT_EQ(Footsteps(), 0u);
  CInstance* walker = Make("obj_player_path", 100, 50, {{"x_prev", 100}, {"y_prev", 50}});
  Run("footstep");
  EXPECT_EQ(Footsteps(), 0u) << "the walker stands";
  EXPECT_EQ(Var(player, "step_index"), 0);
  for (const auto& [x_prev, y_prev] : std::vector<std::pair<double, double>>{{99, 50}, {100, 49}}) {
    SetAll(walker, {{"x_prev", x_prev}, {"y_prev", y_prev}});
    game.Set(player, "step_index", 0);
    const size_t before = Footsteps();
    Run("footstep");
    EXPECT_EQ(Footsteps() - before, 1u) << x_prev << "," << y_prev;
  }
  // The character's own motion counts in that state too (any state but 3 and 7).
  SetAll(walker, {{"x_prev", 100}, {"y_prev", 50}});
  SetBuiltin(player, "hspeed", 1);
  game.Set(player, "step_index", 0);
  const size_t before = Footsteps();
  Run("footstep");
  EXPECT_EQ(Footsteps() - before, 1u);
}

TEST_F(PlayerFootstepTest, TheShootingCounterRunsItsLengthThenResets) {
  SetAll(player, {{"shoot_sprite_speed", 2}, {"shoot_sprite_frames", 3}, {"shoot_sprite_index", 0},
                  {"shoot_sprite_flag", 1}});
  for (int expected = 1; expected <= 7; ++expected) {
    Run("counter");
    EXPECT_EQ(Var(player, "shoot_sprite_index"), expected);
    EXPECT_EQ(Var(player, "shoot_sprite_flag"), 1);
  }
  Run("counter");
  EXPECT_EQ(Var(player, "shoot_sprite_index"), 0) << "7 > 2 x 3";
  EXPECT_EQ(Var(player, "shoot_sprite_flag"), 0);
  Run("counter");
  EXPECT_EQ(Var(player, "shoot_sprite_index"), 0);
  EXPECT_EQ(Var(player, "shoot_sprite_flag"), 0);
}

TEST_F(PlayerFootstepTest, TheThreeCountersRunApartAndStandStillWhilePaused) {
  SetAll(player, {{"shoot_sprite_flag", 0}, {"shoot_sprite_index", 6}, {"melee_sprite_flag", 1},
                  {"melee_sprite_index", 5}, {"grenade_sprite_flag", 1}, {"grenade_sprite_index", 0}});
  Run("counter");
  // The shooting counter starts at its speed (6) and does not run without its flag.
  EXPECT_EQ(Var(player, "shoot_sprite_index"), 6);
  EXPECT_EQ(Var(player, "melee_sprite_index"), 6);
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 1);
  game.SetGlobal("pause", 1);
  Run("counter");
  Run("counter");
  EXPECT_EQ(Var(player, "melee_sprite_index"), 6);
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 1);
  EXPECT_EQ(Var(player, "grenade_sprite_flag"), 1);
  game.SetGlobal("pause", 0);
  Run("counter");
  EXPECT_EQ(Var(player, "melee_sprite_index"), 7);
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 2);
  // The throw runs 6 x 3 + 1 counted steps: at 19 the next step ends it.
  game.Set(player, "grenade_sprite_index", 18);
  Run("counter");
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 19);
  Run("counter");
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 0);
  EXPECT_EQ(Var(player, "grenade_sprite_flag"), 0);
}

TEST_F(PlayerFootstepTest, TheLightFollowsThePosition) {
  SetBuiltin(player, "x", 12.5);
  SetBuiltin(player, "y", 99);
  Run("light");
  EXPECT_EQ(Var(player, "Light_X"), 12.5);
  EXPECT_EQ(Var(player, "Light_Y"), 99);
}

// The whole Step: the keys of one step reach the action blocks in their order. F throws the
// grenade, the right mouse button swings (the swing comes after the throw, which needs state 0),
// E finds nothing in reach, and the light position is taken last.
TEST_F(PlayerFootstepTest, AWholeStepReadsTheKeysIntoTheActionBlocks) {
  SetAll(player, {{"character", "ziv"}, {"energy", 5}, {"grenade_type", game.ObjectIndex("obj_test_grenade")},
                  {"invisibility_cooldown", 600}, {"reload_sound", 44}, {"medkit_cooldown", 360}});
  IO_PostKeyDown(70, false);  // the f ability: the grenade
  IO_PostKeyDown(69, false);  // interact
  IO_PostMouseDown(2, 0, 0);  // melee
  Update();
  PlayerStep(player);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Instances("obj_test_grenade").size(), 1u);
  EXPECT_EQ(Var(player, "energy"), 2);
  EXPECT_EQ(Var(player, "state"), 4);
  EXPECT_EQ(Var(player, "stored_state"), 0);
  EXPECT_EQ(Var(player, "has_melee"), 1);
  EXPECT_EQ(Var(player, "grenade_sprite_index"), 1) << "the throw's animation counts from its own step";
  EXPECT_EQ(Var(player, "Light_X"), 320);
  EXPECT_EQ(Var(player, "Light_Y"), 240);
}

}  // namespace
}  // namespace xyl::test
