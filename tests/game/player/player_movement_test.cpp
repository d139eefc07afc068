// The movement engines, the sneaking and dodge states and the second engine: speeds in single
// precision, a scene's hold, the standing and moving sprites by facing, the attack engine's noise.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/player/MovementGame.h"

namespace xyl::test {
namespace {

using Lists = TestSpriteLists;

// Base of the fixtures below. A test sets the axes or holds keys, runs one engine or state script
// on the player, and reads the speeds, sprite and script variables it leaves.
class MovementEngineTest : public MovementGameTest {
 protected:
  void SetUp() override { LoadMovementGame(); }
  double V(const char* name) { return Var(player, name); }
};

TEST_F(MovementEngineTest, ADiagonalStepIsSinglePrecisionAndNearWholeResultsSnap) {
  game.Set(player, "move_speed", 1.75);
  Axes(1, -1, 45);
  EXPECT_EQ(Run("scr_movement_engine"), 0);
  // 1.75 * cos(45 degrees) is about 1.2374. The vertical speed is negative because y grows
  // downwards while angles turn counter-clockwise.
  EXPECT_NEAR(player->hspeed, 1.2374, 1e-4);
  EXPECT_NEAR(player->vspeed, -1.2374, 1e-4);
  const double h = game.Get(player, "hspeed").real();
  // Only a value that fits a float survives the trip through float unchanged; the same product
  // kept in double precision would come back different.
  EXPECT_EQ(h, static_cast<double>(static_cast<float>(h))) << "a single-precision number";
  EXPECT_EQ(V("len"), 1.75);
  // Straight up: the cosine of 90 degrees in single precision is not 0, but the result snaps.
  Axes(0, -1, 90);
  Run("scr_movement_engine");
  // Compared exactly on purpose. The single-precision cosine is about 4e-8 away from 0, so without
  // the snap a tiny sideways speed would remain and fail here.
  EXPECT_EQ(player->hspeed, 0.0f);
  EXPECT_EQ(player->vspeed, -1.75f);
  // Left and down likewise: the sine of 180 degrees and the cosine of 270 are not 0 in single
  // precision either.
  Axes(-1, 0, 180);
  Run("scr_movement_engine");
  EXPECT_EQ(player->hspeed, -1.75f);
  EXPECT_EQ(player->vspeed, 0.0f);
  Axes(0, 1, 270);
  Run("scr_movement_engine");
  EXPECT_EQ(player->hspeed, 0.0f);
  EXPECT_EQ(player->vspeed, 1.75f);
}

// A conversation kill or Ziv's boxing scene holds the character: len still follows the keys,
// the speeds are 0 and the standing rules apply.
TEST_F(MovementEngineTest, AScenesHoldStopsTheCharacterAndItStands) {
  for (int hold = 0; hold < 2; ++hold) {
    SCOPED_TRACE(hold == 0 ? "dialogue_kill" : "boxing timer");
    CInstance* timer = nullptr;
    if (hold == 0) game.Set(player, "dialogue_kill", 1);
    if (hold == 1) {
      // The hold of the first pass is lifted, so that the boxing timer alone has to stop the
      // character in the second.
      game.Set(player, "dialogue_kill", 0);
      timer = game.Create("obj_ziv_boxing_timer");
    }
    game.Set(player, "move_speed", 1.75);
    Axes(-1, 0, 180);
    SetSprite(Lists::run[2]);
    // A starting value other than 0.48, so that the standing speed checked below must have been
    // written by the engine.
    player->image_speed = 0.6f;
    Run("scr_movement_engine");
    EXPECT_EQ(V("len"), 1.75);
    EXPECT_EQ(player->hspeed, 0);
    EXPECT_EQ(player->vspeed, 0);
    EXPECT_EQ(player->sprite_index, Lists::idle[2]);
    EXPECT_FLOAT_EQ(player->image_speed, 0.48f);
    if (timer != nullptr) game.Call("instance_destroy", {timer->id});
  }
}

TEST_F(MovementEngineTest, DodorsMedkitKeepsItsSpriteWhileHeMoves) {
  game.Create("obj_dodor");
  // The medkit rule needs three things at once: a Dodor in the room, alarm 1 running and sprite 80
  // showing. The last part of the test stops the alarm alone and the rule ends.
  player->SetAlarm(1, 30);
  SetSprite(80);
  game.Set(player, "move_speed", 1.75);
  Axes(1, 0, 0);
  Run("scr_movement_engine");
  EXPECT_EQ(player->hspeed, 1.75f) << "he still moves";
  EXPECT_EQ(player->sprite_index, 80);
  EXPECT_FLOAT_EQ(player->image_speed, 0.75f);
  // Standing as well: the medkit sprite stays.
  Axes(0, 0, 0);
  Run("scr_movement_engine");
  EXPECT_EQ(player->sprite_index, 80);
  EXPECT_FLOAT_EQ(player->image_speed, 0.75f);
  // Once his alarm has run out the medkit sprite faces down.
  player->SetAlarm(1, -1);
  Run("scr_movement_engine");
  EXPECT_EQ(player->sprite_index, Lists::idle[3]);
  EXPECT_FLOAT_EQ(player->image_speed, 0.48f);
}

// Standing keeps the facing of the sprite shown and picks the list by state and stim.
TEST_F(MovementEngineTest, StandingShowsTheStandingSpriteOfTheLastFacing) {
  struct Case {
    double state, stim;
    int before, after;
  };
  // The facing is the position of the shown sprite in its list: 0 right, 1 up, 2 left, 3 down. The
  // medkit sprite 80 counts as down, and 999, found in no list, is left alone. Sneaking (state 3)
  // comes before the stim, so state 3 with stim 1 still gives idle_sneak, while another state such
  // as 7 stands like state 0.
  const Case cases[] = {
      {0, 0, Lists::run[2], Lists::idle[2]},
      {0, 0, Lists::run[0], Lists::idle[0]},
      {3, 0, Lists::walk[3], Lists::idle_sneak[3]},
      {3, 1, Lists::walk[3], Lists::idle_sneak[3]},
      {0, 1, Lists::run[1], Lists::stim[1]},
      {0, 1, Lists::idle[2], Lists::stim[2]},
      {0, 0, 80, Lists::idle[3]},
      {3, 0, 80, Lists::idle_sneak[3]},
      {0, 1, 80, Lists::stim[3]},
      {0, 0, Lists::pickup_move[1], Lists::idle[1]},
      {0, 0, Lists::pickup_idle[0], Lists::idle[0]},
      {0, 0, Lists::base_sneak_melee[2], Lists::idle[2]},
      {0, 0, Lists::run_melee[3], Lists::idle[3]},
      {0, 0, 86, Lists::idle[2]},  // an entry of the running-shot list
      {0, 0, Lists::stim[0], Lists::idle[0]},
      {0, 0, 999, 999},
      {7, 0, Lists::idle_sneak[1], Lists::idle[1]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " stim " << c.stim << " sprite " << c.before);
    game.Set(player, "state", c.state);
    game.Set(player, "stim", c.stim);
    SetSprite(c.before);
    // Differs from the expected 0.48, which is 0.6 / 1.25. The engine writes that speed even for
    // sprite 999, whose index it does not change.
    player->image_speed = 0.66f;
    Axes(0, 0, 0);
    Run("scr_movement_engine");
    EXPECT_EQ(V("len"), 0);
    EXPECT_EQ(player->sprite_index, c.after);
    EXPECT_FLOAT_EQ(player->image_speed, 0.48f) << "image_speed_def / 1.25";
  }
}

// The moving sprite follows the motion: the vertical facing wins on diagonals; sneaking walks.
TEST_F(MovementEngineTest, MovingShowsTheSpriteOfTheMotion) {
  struct Case {
    double xaxis, yaxis, dir;
    int entry;
  };
  // Entry 0 is right, 1 up, 2 left and 3 down. The diagonals show the vertical rule: (1, -1) at 45
  // degrees takes entry 1 and not 0.
  const Case cases[] = {{1, 0, 0, 0},     {0, -1, 90, 1},  {-1, 0, 180, 2}, {0, 1, 270, 3},
                        {1, -1, 45, 1},   {-1, -1, 135, 1}, {-1, 1, 225, 3}, {1, 1, 315, 3}};
  // State 3 is sneaking and 2 is the dodge; the dodge takes the running list just as state 0 does.
  for (double state : {0.0, 3.0, 2.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "state " << state << " dir " << c.dir);
      game.Set(player, "state", state);
      game.Set(player, "move_speed", 1.75);
      Axes(c.xaxis, c.yaxis, c.dir);
      SetSprite(Lists::idle[0]);
      player->image_speed = 0.66f;
      Run("scr_movement_engine");
      EXPECT_EQ(player->sprite_index, state == 3 ? Lists::walk[c.entry] : Lists::run[c.entry]);
      EXPECT_FLOAT_EQ(player->image_speed, 0.66f) << "the calling state's animation speed";
    }
  }
}

TEST_F(MovementEngineTest, TheSpriteFollowsTheMotionLeftAfterTheWalls) {
  Wall(80, 60, 20, 80);  // touches the character's box on the left
  game.Set(player, "move_speed", 1.75);
  Axes(-1, 1, 225);
  Run("scr_movement_engine");
  EXPECT_EQ(player->hspeed, 0);
  EXPECT_GT(player->vspeed, 0);
  EXPECT_EQ(player->sprite_index, Lists::run[3]) << "the downward slide";
  Axes(-1, -1, 135);
  Run("scr_movement_engine");
  EXPECT_EQ(player->sprite_index, Lists::run[1]);
  // Straight into the wall: both speeds 0 and the standing sprite of the facing shown.
  Axes(-1, 0, 180);
  Run("scr_movement_engine");
  // The keys point left, yet the result faces up. With no motion left, the facing comes from the
  // sprite shown, which the previous run set to run[1].
  EXPECT_EQ(player->sprite_index, Lists::idle[1]);
}

// Adds nothing to the fixture; the separate name groups the tests of the attack engine.
class AttackEngineTest : public MovementEngineTest {};

TEST_F(AttackEngineTest, ItMovesClearsTheTintAndPicksNoSprite) {
  struct Case {
    std::set<int> keys;
    double stored_state;
    bool wall;
    double noise;
    bool moves;
  };
  // The noise follows the keys and not the resulting speed. With a direction held it is 100 for
  // stored state 0 and 0 for stored state 3, even against a wall. With no keys, or left and right
  // cancelling out, it is the script's third argument, 7.
  const Case cases[] = {
      {{kRight}, 0, false, 100, true}, {{kRight}, 3, false, 0, true},   {{}, 0, false, 7, false},
      {{}, 3, false, 7, false},        {{kRight}, 0, true, 100, false}, {{kRight}, 3, true, 0, false},
      {{kLeft, kRight}, 0, false, 7, false},
  };
  CInstance* wall = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys.size() << " keys, stored " << c.stored_state << " wall " << c.wall);
    // Rows that need the wall share one, and the first row without it takes it away again, so the
    // last row runs in the open.
    if (c.wall && wall == nullptr) wall = Wall(116, 60, 20, 80);
    if (!c.wall && wall != nullptr) {
      game.Call("instance_destroy", {wall->id});
      game.Step(0);
      wall = nullptr;
    }
    game.Set(player, "stored_state", c.stored_state);
    Hold(c.keys);
    // The green tint and the melee sprite are set in each pass: the first must be gone afterwards
    // and the second must still be there.
    player->SetImageBlend(0x00FF00);
    SetSprite(Lists::base_sneak_melee[2]);
    EXPECT_EQ(Run("scr_movement_engine_attack", {1.2, 0.3, 7}), 0);
    EXPECT_EQ(V("move_speed"), 1.2);
    EXPECT_FLOAT_EQ(player->image_speed, 0.3f);
    EXPECT_EQ(player->image_blend, 0xFFFFFFFFu);
    EXPECT_EQ(player->sprite_index, Lists::base_sneak_melee[2]);
    EXPECT_EQ(V("noise_level"), c.noise);
    // hspeed is a float, so the expected value must be 1.2f; the double 1.2 would not compare
    // equal.
    EXPECT_EQ(player->hspeed, c.moves ? 1.2f : 0.0f);
  }
}

TEST_F(AttackEngineTest, AConversationKillHoldsItButTheNoiseRuleStillApplies) {
  game.Set(player, "dialogue_kill", 1);
  game.Set(player, "stored_state", 0);
  Hold({kUp});
  // The third argument is 0, so the noise of 100 below can only come from the held key, although
  // the character does not move.
  Run("scr_movement_engine_attack", {1.75, 0.6, 0});
  EXPECT_EQ(V("yaxis"), -1);
  EXPECT_EQ(V("dir"), 90);
  EXPECT_EQ(player->vspeed, 0);
  EXPECT_EQ(V("noise_level"), 100);
  EXPECT_EQ(player->image_blend, 0xFFFFFFFFu);
}

TEST_F(AttackEngineTest, TheShootSpriteScriptDoesNothing) {
  SetSprite(Lists::run[1]);
  Speeds(1, 2);
  // Sprite, speeds and noise all get values that are easy to tell from a default, so that any
  // write by the script would show.
  game.Set(player, "noise_level", 42);
  EXPECT_EQ(Run("scr_set_sprite_shoot"), 0);
  EXPECT_EQ(player->sprite_index, Lists::run[1]);
  EXPECT_EQ(player->hspeed, 1);
  EXPECT_EQ(player->vspeed, 2);
  EXPECT_EQ(V("noise_level"), 42);
}

class DodgeStealthTest : public MovementEngineTest {};

// The dash keeps the direction it started in, at exactly twice the walking speed, and leaves the
// noise as the state before it did.
TEST_F(DodgeStealthTest, TheDodgeDashesAlongTheLastDirection) {
  // Both factors are set so that a dash using them would be seen: 3.5 * 1.3 * 1.15 is about 5.23
  // instead of 3.5.
  game.Set(player, "stim_speed", 1.3);
  game.Set(player, "speed_mult", 1.15);
  Hold({kUp, kLeft});
  // One ordinary step with up and left held leaves dir at 135 and the noise at 100, the two values
  // the dash has to carry on.
  Run("scr_move_state");
  ASSERT_EQ(V("noise_level"), 100);
  // No keys, a key against the dash and the exact opposite diagonal: none of them may turn it.
  for (const std::set<int>& keys : {std::set<int>{}, std::set<int>{kRight}, std::set<int>{kDown, kRight}}) {
    Hold(keys);
    // Taken after Hold and before the script, so that the difference counts the script's own key
    // reads.
    const size_t checked = KeysChecked().size();
    game.Set(player, "state", 2);
    EXPECT_EQ(Run("scr_dodge_state"), 0);
    EXPECT_EQ(V("move_speed"), 3.5) << "no stim or other factor";
    EXPECT_EQ(V("dir"), 135);
    // The dash speed is 2 * 1.75 = 3.5, and each component at 135 degrees is 3.5 * 0.7071, about
    // 2.47, to the left and up.
    EXPECT_NEAR(player->hspeed, -3.5 * std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(player->vspeed, -3.5 * std::sqrt(0.5), 1e-5);
    EXPECT_FLOAT_EQ(player->image_speed, 0.5f);
    EXPECT_EQ(V("noise_level"), 100);
    EXPECT_EQ(player->sprite_index, Lists::run[1]);
    EXPECT_EQ(KeysChecked().size(), checked) << "the dash reads no input";
  }
  // The loop saw 100 kept; this second value shows that the dash really leaves the noise alone and
  // does not write 100 itself.
  game.Set(player, "noise_level", 0);
  Run("scr_dodge_state");
  EXPECT_EQ(V("noise_level"), 0);
}

TEST_F(DodgeStealthTest, SneakingIsSlowSilentAndWalks) {
  game.Set(player, "state", 3);
  game.Set(player, "stim_speed", 1.3);
  game.Set(player, "speed_mult", 1.15);
  struct Case {
    std::set<int> keys;
    double dir;
    int entry;  // -1: standing
  };
  // Opposite keys cancel out, so left with right, up with down and no keys all give dir 0 and the
  // standing branch.
  const Case cases[] = {{{kRight}, 0, 0},       {{kUp, kLeft}, 135, 1}, {{kDown}, 270, 3},
                        {{kLeft, kRight}, 0, -1}, {{kUp, kDown}, 0, -1}, {{}, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    Hold(c.keys);
    // Noise and tint start at values the script must overwrite, and it does so in the standing
    // rows too.
    game.Set(player, "noise_level", 100);
    player->SetImageBlend(0x123456);
    // A right-facing sprite, so the standing rows must end on entry 0 of the sneaking list.
    SetSprite(Lists::walk[0]);
    EXPECT_EQ(Run("scr_stealth_state"), 0);
    // 1.2 * 1.3 * 1.15 = 1.794: unlike the dash, sneaking takes both factors.
    EXPECT_DOUBLE_EQ(V("move_speed"), 1.2 * 1.3 * 1.15);
    EXPECT_EQ(V("noise_level"), 0);
    EXPECT_EQ(player->image_blend, 0xFFFFFFFFu);
    EXPECT_EQ(V("dir"), c.dir);
    if (c.entry >= 0) {
      // The length of the motion is checked, so up with left must be no faster than right alone.
      // The tolerance is there because the components are single precision.
      EXPECT_NEAR(std::hypot(player->hspeed, player->vspeed), 1.2 * 1.3 * 1.15, 1e-5);
      EXPECT_EQ(player->sprite_index, Lists::walk[c.entry]);
      EXPECT_FLOAT_EQ(player->image_speed, 0.66f) << "image_speed_stealth";
    } else {
      EXPECT_EQ(player->hspeed, 0);
      EXPECT_EQ(player->vspeed, 0);
      EXPECT_EQ(player->sprite_index, Lists::idle_sneak[0]);
      EXPECT_FLOAT_EQ(player->image_speed, 0.48f) << "standing's own speed";
    }
  }
}

// The second engine: the same as the first except when standing under the stim.
class SecondEngineTest : public MovementEngineTest {
 protected:
  struct Result {
    int sprite;
    float imageSpeed, hspeed, vspeed;
    // The defaulted comparison takes in all four members and compares the floats exactly, so two
    // engines match only if they give identical results.
    bool operator==(const Result&) const = default;
  };
  // Sets each input anew before the run, so that the result of one engine cannot leak into the
  // next. The image speed of 0.66 is neither the standing 0.48 nor the medkit's 0.75, which tells
  // whether the engine wrote it.
  Result RunEngine(const char* engine, double state, double stim, int sprite, double xaxis, double yaxis,
                   double dir) {
    game.Set(player, "state", state);
    game.Set(player, "stim", stim);
    game.Set(player, "move_speed", 1.75);
    Axes(xaxis, yaxis, dir);
    SetSprite(sprite);
    player->image_speed = 0.66f;
    Run(engine);
    return {player->sprite_index, player->image_speed, player->hspeed, player->vspeed};
  }
};

TEST_F(SecondEngineTest, UnderTheStimStandingTakesTheStimSpriteEvenSneaking) {
  struct Case {
    double state;
    int before, after;
  };
  // A running or walking sprite, the standing one and some attack sprites turn into the stim
  // sprite of the same facing: walk[3] becomes stim[3] even in state 3, where the first engine
  // gives idle_sneak[3]. The sneaking stand, the pickup stand, the sneaking melee body and sprite
  // 80 stay as they are.
  const Case cases[] = {
      {3, Lists::walk[3], Lists::stim[3]},          {0, Lists::run[0], Lists::stim[0]},
      {0, Lists::idle[2], Lists::stim[2]},          {3, Lists::idle_sneak[1], Lists::idle_sneak[1]},
      {0, Lists::pickup_idle[0], Lists::pickup_idle[0]}, {0, Lists::base_sneak_melee[2], Lists::base_sneak_melee[2]},
      {0, 80, 80},                          {0, Lists::run_melee[1], Lists::stim[1]},
      {0, 86, Lists::stim[2]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " sprite " << c.before);
    const Result r = RunEngine("scr_movement_engine1", c.state, 1, c.before, 0, 0, 0);
    EXPECT_EQ(r.sprite, c.after);
    // The first engine would write 0.48 here.
    EXPECT_FLOAT_EQ(r.imageSpeed, 0.66f) << "unchanged";
  }
}

TEST_F(SecondEngineTest, OtherwiseItMatchesTheFirstEngine) {
  struct Case {
    double state, stim;
    int sprite;
    double xaxis, yaxis, dir;
  };
  // No row combines standing with stim 1, the one case where the engines part: rows with the stim
  // move, and standing rows have it at 0.
  const Case cases[] = {
      {0, 0, Lists::run[2], 0, 0, 0},   {3, 0, Lists::walk[3], 0, 0, 0},    {0, 0, 80, 0, 0, 0},
      {0, 0, 999, 0, 0, 0},         {0, 1, Lists::idle[0], 1, 0, 0},    {3, 1, Lists::idle[0], -1, 1, 225},
      {0, 0, Lists::idle[0], 1, -1, 45}, {3, 0, Lists::run[0], 0, -1, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " stim " << c.stim << " sprite " << c.sprite
                                    << " dir " << c.dir);
    const Result second = RunEngine("scr_movement_engine1", c.state, c.stim, c.sprite, c.xaxis, c.yaxis, c.dir);
    const Result first = RunEngine("scr_movement_engine", c.state, c.stim, c.sprite, c.xaxis, c.yaxis, c.dir);
    EXPECT_EQ(second, first);
  }
  // Dodor's medkit holds it as well.
  game.Create("obj_dodor");
  player->SetAlarm(1, 5);
  // The same state, stim and sprite stand in the table of the stim test, where the speed stayed
  // 0.66. The 0.75 below is therefore what shows the medkit rule at work, as the sprite is 80 in
  // both.
  const Result held = RunEngine("scr_movement_engine1", 0, 1, 80, 0, 0, 0);
  EXPECT_EQ(held.sprite, 80);
  EXPECT_FLOAT_EQ(held.imageSpeed, 0.75f);
}

}  // namespace
}  // namespace xyl::test
