// The cinematic walk (axis and way by the speech collider and cinema_vert, sneaking pace, hidden
// cursor, the standing sprite when blocked) and the states that hold the character: dialogue,
// stationary, medkit and death.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/player/PlayerStatesGame.h"

namespace xyl::test {
namespace {

// Adds nothing to its base and only gives the cinematic tests a suite name of their own. Each test
// sets variables on a fresh character, runs the walk script directly and reads back what it wrote.
class CinematicStateTest : public PlayerStatesTest {};

// One row of the walk table: collider picks the way along the axis, vert picks the axis, and the
// rest is what must come out. Room y grows downwards, so walking up (dir 90) expects a negative
// vspeed.
struct CinematicWalkCase {
  const char* what;
  bool collider;
  double vert;
  double dir, hspeed, vspeed;
  int sprite;
};

TEST_F(CinematicStateTest, TheWalkGoesByColliderAndAxis) {
  // The sprite's place in the list is the direction divided by 90: 0 right, 1 up, 2 left, 3 down.
  // The collider turns each walk round, so vertical gives 270 without one and 90 with one.
  const CinematicWalkCase cases[] = {
      {"no collider, vertical: down", false, 1, 270, 0, 1.2, Sprite("sprite_list_cinema_walk", 3)},
      {"no collider, horizontal: right", false, 0, 0, 1.2, 0, Sprite("sprite_list_cinema_walk", 0)},
      {"collider, vertical: up", true, 1, 90, 0, -1.2, Sprite("sprite_list_cinema_walk", 1)},
      {"collider, horizontal: left", true, 0, 180, -1.2, 0, Sprite("sprite_list_cinema_walk", 2)},
  };
  for (const CinematicWalkCase& c : cases) {
    CInstance* dodor = Character("obj_dodor");
    CInstance* collider = c.collider ? game.Create("o_speech_collide") : nullptr;
    game.Set(dodor, "state", 10);
    game.Set(dodor, "cinema_vert", c.vert);
    // Noise, tint and cursor start at values other than the expected ones, so the checks below
    // pass only if the script writes them.
    game.Set(dodor, "noise_level", 100);
    Put(dodor, "image_blend", 255);
    game.SetGlobal("cursor_show", 1);
    // The call log keeps growing across rows, so only the increase counts: the last row starts at
    // 2 logged calls and must end at 4.
    const size_t moves = game.Calls("window_mouse_set").size();
    // A second run must give the same figures as one, which shows that the speed is set afresh and
    // does not add up.
    for (int step = 0; step < 2; ++step) EXPECT_EQ(Run("scr_cinematic_walk_state", dodor), 0);
    EXPECT_EQ(Var(dodor, "dir"), c.dir) << c.what;
    EXPECT_NEAR(Num(dodor, "hspeed"), c.hspeed, 1e-4) << c.what;
    EXPECT_NEAR(Num(dodor, "vspeed"), c.vspeed, 1e-4) << c.what;
    EXPECT_EQ(Num(dodor, "sprite_index"), c.sprite) << c.what;
    EXPECT_EQ(Var(dodor, "move_speed"), 1.2) << c.what;
    EXPECT_EQ(Var(dodor, "len"), 1.2) << c.what;
    EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0.4) << c.what;
    EXPECT_EQ(Var(dodor, "noise_level"), 0) << c.what;
    // This is -1 read as an unsigned 32-bit number (0xFFFFFFFF), the untinted blend, in place of
    // the 255 set above.
    EXPECT_EQ(Num(dodor, "image_blend"), 4294967295.0) << c.what;
    EXPECT_EQ(Global("cursor_show"), 0) << c.what;
    // With a collider the mouse is put at the window centre in every step.
    const std::vector<StandInCall> calls = game.Calls("window_mouse_set");
    ASSERT_EQ(calls.size(), moves + (c.collider ? 2 : 0)) << c.what;
    if (c.collider) {
      EXPECT_EQ(calls.back().arguments[0].real(), 640);
      EXPECT_EQ(calls.back().arguments[1].real(), 360);
      EXPECT_EQ(Global("Mouse_X"), 640);
      EXPECT_EQ(Global("Mouse_Y"), 360);
    }
    EXPECT_EQ(Var(dodor, "state"), 10);
    // Removing the collider and the character keeps the rows independent, so a row without a
    // collider may follow one that has it.
    if (collider != nullptr) game.Call("instance_destroy", {Builtin(collider, "id")});
    game.Call("instance_destroy", {Builtin(dodor, "id")});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(CinematicStateTest, AnotherAxisValueKeepsTheDirectionAndTheStimSpeedsItUp) {
  CInstance* ziv = Character("obj_ziv");
  // 2 selects neither axis, so the 180 set below survives. The pace is 1.2 x 1.5 = 1.8, negative
  // because 180 points left.
  game.Set(ziv, "cinema_vert", 2);
  game.Set(ziv, "dir", 180);
  game.Set(ziv, "stim_speed", 1.5);
  Run("scr_cinematic_walk_state", ziv);
  EXPECT_EQ(Var(ziv, "dir"), 180);
  EXPECT_NEAR(Num(ziv, "hspeed"), -1.8, 1e-4);
  EXPECT_EQ(Num(ziv, "vspeed"), 0);
  EXPECT_EQ(Num(ziv, "sprite_index"), Sprite("sprite_list_cinema_walk", 2));
}

TEST_F(CinematicStateTest, BlockedByAWallItStandsWithTheIdleSpriteOfThatFacing) {
  // Pairs of the sprite before the run and the one expected after it. The last two rows name
  // sprites that must stay as they are even though the walk is blocked.
  const std::vector<std::pair<int, int>> cases = {
      {Sprite("sprite_list_cinema_walk", 3), Sprite("sprite_list_idle", 3)},
      {80, Sprite("sprite_list_idle", 3)},
      {Sprite("sprite_list_run", 1), Sprite("sprite_list_idle", 1)},
      {Sprite("sprite_list_stim", 0), Sprite("sprite_list_idle", 0)},
      {Sprite("sprite_list_base_shoot", 2), Sprite("sprite_list_idle", 2)},
      {Sprite("sprite_list_idle_sneak", 2), Sprite("sprite_list_idle_sneak", 2)},
      {Sprite("sprite_list_pickup_move", 1), Sprite("sprite_list_pickup_move", 1)},
  };
  CInstance* dodor = Character("obj_dodor");
  // Set once for the whole loop, so every run below is blocked on the vertical axis.
  game.SetGlobal("states_test_block_v", 1);
  for (const auto& [before, after] : cases) {
    Put(dodor, "sprite_index", before);
    Run("scr_cinematic_walk_state", dodor);
    EXPECT_EQ(Num(dodor, "vspeed"), 0);
    EXPECT_EQ(Num(dodor, "sprite_index"), after) << before;
    EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0.6) << before;
  }
}

class StillStatesTest : public PlayerStatesTest {};

TEST_F(StillStatesTest, DialogueAndStationaryZeroBothSpeedsEveryStepAndNothingElse) {
  for (const char* script : {"scr_dialogue_state", "scr_stationary_state"}) {
    CInstance* ziv = Character("obj_ziv");
    Put(ziv, "sprite_index", 131);
    Put(ziv, "image_speed", 0.6);
    // The speeds are set again before the second run, so a script that cleared them only on
    // entering the state would fail.
    for (int step = 0; step < 2; ++step) {
      // Pushed by something else in between.
      Put(ziv, "hspeed", 3);
      Put(ziv, "vspeed", -2);
      EXPECT_EQ(Run(script, ziv), 0);
      EXPECT_EQ(Num(ziv, "hspeed"), 0) << script;
      EXPECT_EQ(Num(ziv, "vspeed"), 0) << script;
    }
    EXPECT_EQ(Num(ziv, "sprite_index"), 131) << script;
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.6) << script;
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
}

// When ends is true the row expects alarm[1] cleared, alarm[2] started and the sprite changed;
// otherwise all three stay as they were.
struct MedkitCase {
  const char* what;
  double hp, stored, state_after;
  bool ends;
};

TEST_F(StillStatesTest, TheMedkitEndsItselfAtFullHealth) {
  // Full health is 50 here. A stored state of 11 is the medkit state itself, so returning to it
  // would never leave; 0 is expected instead.
  const MedkitCase cases[] = {
      {"healing", 40, 0, 11, false},
      {"full, from walking", 50, 0, 0, true},
      {"full, from sneaking", 50, 3, 3, true},
      {"full, stored 11", 50, 11, 0, true},
      {"within the tolerance of full", 49.999999, 3, 3, true},
  };
  for (const MedkitCase& c : cases) {
    CInstance* dodor = Character("obj_dodor");
    game.Set(dodor, "hp", c.hp);
    game.Set(dodor, "state", 11);
    game.Set(dodor, "stored_state", c.stored);
    Put(dodor, "sprite_index", 80);
    // Nothing counts this alarm down between here and the checks, so it still reads 100 unless the
    // script clears it.
    Put(dodor, "alarm[1]", 100);
    Put(dodor, "hspeed", 2);
    Put(dodor, "vspeed", 2);
    EXPECT_EQ(Run("scr_medkit_state", dodor), 0);
    EXPECT_EQ(Num(dodor, "hspeed"), 0) << c.what;
    EXPECT_EQ(Num(dodor, "vspeed"), 0) << c.what;
    EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0.8) << c.what;
    EXPECT_EQ(Var(dodor, "state"), c.state_after) << c.what;
    EXPECT_EQ(Num(dodor, "alarm[1]"), c.ends ? -1 : 100) << c.what;
    EXPECT_EQ(Num(dodor, "alarm[2]"), c.ends ? 360 : -1) << c.what;
    EXPECT_EQ(Num(dodor, "sprite_index"), c.ends ? 71 : 80) << c.what;
    game.Call("instance_destroy", {Builtin(dodor, "id")});
  }
}

// With no walker the character stands on its first frame; a walker that moves picks the run sprite
// of its heading (lower bounds included; a heading outside 0 to 360 picks none), one that has
// stopped or shot leaves the sprite alone.
TEST_F(StillStatesTest, NothingHoldsStillAndFollowsTheWalkersHeading) {
  CInstance* ziv = Character("obj_ziv");
  for (int step = 0; step < 2; ++step) {
    Put(ziv, "hspeed", 3);
    Put(ziv, "vspeed", -2);
    Put(ziv, "sprite_index", 131);
    Put(ziv, "image_speed", 0.6);
    Put(ziv, "image_index", 2);
    EXPECT_EQ(Run("scr_nothing_state", ziv), 0);
    EXPECT_EQ(Num(ziv, "hspeed"), 0);
    EXPECT_EQ(Num(ziv, "vspeed"), 0);
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0);
    EXPECT_EQ(Num(ziv, "image_index"), 0);
    EXPECT_EQ(Num(ziv, "sprite_index"), 131);
  }
  // Created only after the loop above, which needs a room without a walker; it stays for all the
  // rows below.
  CInstance* walker = game.Create("obj_player_path");
  struct Case {
    double angle, hasShot, stopMoving;
    int sprite;
  };
  // The sectors start at 35, 145, 215 and 325, and the last one wraps through 0. For 34.999995 the
  // lower bound test is against 35 - 0.00001 = 34.99999, so it already counts as 35.
  const Case cases[] = {{0, 0, 0, Sprite("sprite_list_run", 0)},    {34.9, 0, 0, Sprite("sprite_list_run", 0)},
                        {35, 0, 0, Sprite("sprite_list_run", 1)},   {144.9, 0, 0, Sprite("sprite_list_run", 1)},
                        {145, 0, 0, Sprite("sprite_list_run", 2)},  {215, 0, 0, Sprite("sprite_list_run", 3)},
                        {324.9, 0, 0, Sprite("sprite_list_run", 3)}, {325, 0, 0, Sprite("sprite_list_run", 0)},
                        {34.999995, 0, 0, Sprite("sprite_list_run", 1)},  // equal to 35 within 1e-5
                        {360, 0, 0, 131},  {-10, 0, 0, 131},  // in no sector: the sprite stays
                        {90, 1, 0, 131},                            {90, 0, 1, 131}};
  for (const Case& c : cases) {
    game.Set(walker, "move_angle", c.angle);
    game.Set(walker, "has_shot", c.hasShot);
    game.Set(walker, "stop_moving", c.stopMoving);
    // Without this reset a row expecting 131 would see the run sprite left by the row before it.
    Put(ziv, "sprite_index", 131);
    Put(ziv, "image_speed", 0.6);
    Put(ziv, "hspeed", 3);
    EXPECT_EQ(Run("scr_nothing_state", ziv), 0);
    EXPECT_EQ(Num(ziv, "sprite_index"), c.sprite) << c.angle << " " << c.hasShot << " " << c.stopMoving;
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0.6) << "a walker keeps the animation";
    EXPECT_EQ(Num(ziv, "hspeed"), 0);
  }
}

TEST_F(StillStatesTest, DeathStopsAllMotionAndKeepsTheFrame) {
  CInstance* ziv = Character("obj_ziv");
  Put(ziv, "sprite_index", 131);
  Put(ziv, "direction", 45);
  Put(ziv, "speed", 3);
  Put(ziv, "image_speed", 0.6);
  Put(ziv, "image_index", 2);
  // Direction 45 at speed 3 gives an hspeed of about 2.12. If the parts were not derived from
  // these, the zero checks below would prove nothing.
  ASSERT_NE(Num(ziv, "hspeed"), 0);
  EXPECT_EQ(Run("scr_death_state", ziv), 0);
  EXPECT_EQ(Num(ziv, "speed"), 0);
  EXPECT_EQ(Num(ziv, "hspeed"), 0);
  EXPECT_EQ(Num(ziv, "vspeed"), 0);
  EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0);
  // The frame stays at 2, unlike the nothing state without a walker, which goes back to frame 0.
  EXPECT_EQ(Num(ziv, "image_index"), 2);
  EXPECT_EQ(Num(ziv, "sprite_index"), 131);
}

}  // namespace
}  // namespace xyl::test
