// The player step's melee and sneak blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/player/PlayerActionGame.h"

namespace xyl::test {
namespace {

// Runs the melee block on a character whose attack key is pressed, and the sneak block on the
// fixture's own player. Swinger builds a fresh character with the direction switches at 0 and the
// flags a swing must clear at 1, so that both kinds of change show. A swing picks its angle from
// the stick or the mouse, flips the switch of that side, remembers the old state and enters state
// 4. It also clears can_melee, so a test that swings twice with one character has to set it again.
class PlayerMeleeTest : public PlayerActionTest {
 protected:
  CInstance* Swinger(const char* character, const Vars& vars = {}) {
    CInstance* p = game.Create("obj_player_test", 320, 240);
    // attacked and has_shot start at 1 because a swing is expected to reset them; starting at 0
    // would hide a missing reset.
    SetAll(p, {{"character", character}, {"attack_key", 1}, {"state", 0}, {"melee_right_switch", 0},
               {"melee_up_switch", 0}, {"melee_left_switch", 0}, {"melee_down_switch", 0}, {"reload_sound", 44},
               {"medkit_cooldown", 360}, {"attacked", 1}, {"has_shot", 1}});
    SetAll(p, vars);
    return p;
  }
  // The order right, up, left, down has to match the lists in the cases.
  std::vector<double> Switches(CInstance* p) {
    return {Var(p, "melee_right_switch"), Var(p, "melee_up_switch"), Var(p, "melee_left_switch"),
            Var(p, "melee_down_switch")};
  }
};

TEST_F(PlayerMeleeTest, TheSwingsDirectionFlipsItsSwitch) {
  // With the gamepad the angle comes straight from stick_angle, so a case can hit a boundary
  // exactly.
  game.SetGlobal("controller", 1);
  struct Case {
    double angle;
    std::vector<double> switches;  // right, up, left, down
  };
  // The boundaries are not symmetric: 45 still counts as right, while 135 is already left, 225
  // down and 315 right again. Angles outside the usual range fall to the right as well, as 360 and
  // -10 show.
  const std::vector<Case> cases = {
      {45, {1, 0, 0, 0}},   {45.5, {0, 1, 0, 0}}, {0, {1, 0, 0, 0}},   {134.9, {0, 1, 0, 0}},
      {135, {0, 0, 1, 0}},  {224.9, {0, 0, 1, 0}}, {225, {0, 0, 0, 1}}, {314.9, {0, 0, 0, 1}},
      {315, {1, 0, 0, 0}},  {359, {1, 0, 0, 0}},  {360, {1, 0, 0, 0}}, {-10, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CInstance* p = Swinger("ziv", {{"stick_angle", c.angle}});
    Run("melee", p);
    // The angle is stored as given: -10 is not turned into 350, nor 360 into 0.
    EXPECT_EQ(Var(p, "attack_angle"), c.angle);
    EXPECT_EQ(Switches(p), c.switches) << c.angle;
  }
}

TEST_F(PlayerMeleeTest, TwoSwingsToOneSideLeaveItsSwitchWhereItWas) {
  game.SetGlobal("controller", 1);
  for (double start : {0.0, 1.0}) {
    CInstance* p = Swinger("ziv", {{"stick_angle", 10}, {"melee_right_switch", start}});
    Run("melee", p);
    // A flip is 1 - start, so from 0 the switch goes to 1 and back to 0, and from 1 to 0 and back
    // to 1.
    EXPECT_EQ(Var(p, "melee_right_switch"), 1 - start);
    // The first swing cleared can_melee, and without this the second would be refused as still
    // cooling down.
    game.Set(p, "can_melee", 1);
    Run("melee", p);
    EXPECT_EQ(Var(p, "melee_right_switch"), start);
    // The second swing started from the first: it remembers the swing.
    EXPECT_EQ(Var(p, "stored_state"), 4);
  }
}

TEST_F(PlayerMeleeTest, ASwingStartsFromMovingSneakingDodgingOrSwinging) {
  struct Case {
    const char* what;
    double state, can_melee;
    bool swings;
  };
  // Unlike a throw, a swing may break out of a dodge. can_melee at 0 refuses it even in a state
  // that allows it.
  for (const Case& c : {Case{"moving", 0, 1, true}, Case{"sneaking", 3, 1, true}, Case{"dodging", 2, 1, true},
                        Case{"swinging", 4, 1, true}, Case{"cooldown", 0, 0, false}, Case{"carrying", 7, 1, false},
                        Case{"shooting", 5, 1, false}}) {
    CInstance* p = Swinger("ziv", {{"state", c.state}, {"can_melee", c.can_melee}});
    Run("melee", p);
    ASSERT_EQ(game.LastError(), "") << c.what;
    EXPECT_EQ(Var(p, "state"), c.swings ? 4 : c.state) << c.what;
    EXPECT_EQ(Var(p, "has_melee"), c.swings ? 1 : 0) << c.what;
    // A refused swing is checked for state and has_melee alone; the values below describe a
    // started one.
    if (!c.swings) continue;
    EXPECT_EQ(Var(p, "stored_state"), c.state) << c.what;
    EXPECT_EQ(Var(p, "has_shot"), 0) << c.what;
    EXPECT_EQ(Var(p, "can_melee"), 0) << c.what;
    EXPECT_EQ(Var(p, "attacked"), 0) << c.what;
    EXPECT_EQ(p->alarm[9], 19) << c.what;
    EXPECT_EQ(p->alarm[11], 27) << c.what;
  }
}

TEST_F(PlayerMeleeTest, WithTheMouseTheSwingAimsFromTheHands) {
  CInstance* p = Swinger("ziv");
  Run("melee", p);
  const double mx = Read(p, "mouse_x");
  const double my = Read(p, "mouse_y");
  EXPECT_EQ(Var(p, "attack_x"), mx);
  EXPECT_EQ(Var(p, "attack_y"), my);
  double expected = std::atan2(-(my - 215), mx - 320) * 180 / M_PI;
  // Brings atan2's negative half into 0 to 360, the range of the game's directions.
  if (expected < 0) expected += 360;
  EXPECT_NEAR(Var(p, "attack_angle"), expected, 1e-4);
}

TEST_F(PlayerMeleeTest, ASwingCancelsAReloadBreaksOffAMedkitAndTimesTheCloak) {
  struct Case {
    const char* what;
    const char* character;
    double reloading;
    bool spider_in_room;
    // expected
    bool stops_reload, breaks_medkit;
  };
  // The reload is cancelled only when reloading equals 1. A value of 0.7 would pass a plain truth
  // test in GameMaker, which takes anything above 0.5 as true, yet here it must leave the reload
  // alone.
  for (const Case& c : {Case{"reloading", "ziv", 1, false, true, false},
                        Case{"reloading is not exactly 1", "ziv", 0.7, false, false, false},
                        Case{"Dodor's medkit", "dodor", 0, false, false, true},
                        Case{"Ziv's alarm 1 stays", "ziv", 0, false, false, false},
                        Case{"Vudodu in the room", "ziv", 0, true, false, false}}) {
    for (CInstance* s : game.Instances("obj_spider")) game.Call("instance_destroy", {s->id});
    if (c.spider_in_room) game.Create("obj_spider");
    CInstance* p = Swinger(c.character, {{"reloading", c.reloading}});
    // Both alarms run in all cases, so the ones a swing must not touch are checked too.
    p->alarm[3] = 30;
    p->alarm[1] = 40;
    const size_t stops = Stops().size();
    Run("melee", p);
    EXPECT_EQ(Stops().size() - stops, c.stops_reload ? 1u : 0u) << c.what;
    EXPECT_EQ(Var(p, "reloading"), c.stops_reload ? 0 : c.reloading) << c.what;
    EXPECT_EQ(p->alarm[3], c.stops_reload ? -1 : 30) << c.what;
    EXPECT_EQ(p->alarm[1], c.breaks_medkit ? -1 : 40) << c.what;
    // A broken medkit starts its cooldown: 360 is the medkit_cooldown from Swinger.
    EXPECT_EQ(p->alarm[2], c.breaks_medkit ? 360 : -1) << c.what;
    EXPECT_EQ(p->alarm[6], c.spider_in_room ? 5 : -1) << c.what;
  }
}

TEST_F(PlayerMeleeTest, TheSneakKeyByToggleHoldAndDevice) {
  struct Case {
    const char* what;
    double toggle, controller, key, state, state_after;
  };
  // On the keyboard, setting 1 switches on a press and setting 0 follows the key, so a held key
  // keeps state 3 and a released one returns to 0. On the gamepad a press switches under both
  // settings. Other values of either global change nothing, and neither does a swing in progress
  // get interrupted.
  const std::vector<Case> cases = {
      {"keyboard toggle: press while moving", 1, 0, 1, 0, 3},
      {"keyboard toggle: press while sneaking", 1, 0, 1, 3, 0},
      {"keyboard toggle: no press", 1, 0, 0, 3, 3},
      {"keyboard toggle: press during a swing", 1, 0, 1, 4, 4},
      {"keyboard hold: held while moving", 0, 0, 1, 0, 3},
      {"keyboard hold: held while sneaking", 0, 0, 1, 3, 3},
      {"keyboard hold: released while sneaking", 0, 0, 0, 3, 0},
      {"keyboard hold: released during a swing", 0, 0, 0, 4, 4},
      {"gamepad, hold setting: press while moving", 0, 1, 1, 0, 3},
      {"gamepad, hold setting: press while sneaking", 0, 1, 1, 3, 0},
      {"gamepad, hold setting: no press while sneaking", 0, 1, 0, 3, 3},
      {"gamepad, toggle setting: press while sneaking", 1, 1, 1, 3, 0},
      {"another setting on the keyboard", 2, 0, 1, 0, 0},
      {"another setting, released", 2, 0, 0, 3, 3},
      {"another device value with the hold setting", 0, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    game.SetGlobal("stealth_toggle", c.toggle);
    game.SetGlobal("controller", c.controller);
    // One player serves all cases; this is safe for the result because the key, the state and both
    // globals are set anew before the block runs.
    SetAll(player, {{"stealth_key", c.key}, {"state", c.state}});
    Run("sneak");
    EXPECT_EQ(Var(player, "state"), c.state_after) << c.what;
  }
}

}  // namespace
}  // namespace xyl::test
