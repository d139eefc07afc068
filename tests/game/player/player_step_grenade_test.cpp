// The player step's grenade block: throw, trigger, cost and the battery.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/game/player/PlayerActionGame.h"

namespace xyl::test {
namespace {

// Puts a character with the grenade key pressed into the room, runs the grenade block and compares
// variables, alarms, sounds and grenade instances with the expected outcome. Thrower supplies the
// starting values, a test overrides the few it is about, and Grenades counts the live grenades.
// All cases of one test share the room, so leftovers matter: a grenade still out turns a throw
// into a trigger, and a spider in the room switches on the battery and cloak rules. The loops
// therefore clear what would disturb the next case.
class PlayerGrenadeTest : public PlayerActionTest {
 protected:
  // A character ready to throw: enough energy, no cooldown, no grenade out.
  CInstance* Thrower(const char* character, const Vars& vars = {}) {
    CInstance* p = game.Create("obj_player_test", 320, 240);
    // Energy 5 covers the cost of 3 once and leaves 2. With the battery at 0, energy alone pays
    // unless a test sets a charge.
    SetAll(p, {{"character", character}, {"grenade_key", 1}, {"state", 0}, {"energy", 5}, {"f_energy_cost", 3},
               {"battery_index", 0}, {"grenade_type", game.ObjectIndex("obj_test_grenade")},
               {"invisibility_cooldown", 600}, {"reload_sound", 44}});
    // Applied last, so a value passed by the test replaces the default of the same name.
    SetAll(p, vars);
    return p;
  }
  size_t Grenades() { return game.Instances("obj_test_grenade").size(); }
};

TEST_F(PlayerGrenadeTest, WhenTheKeyThrowsTriggersOrDoesNothing) {
  struct Case {
    const char* what;
    const char* character;
    // The cooldown goes into alarm 8 and the medkit time into alarm 1; -1 means that the alarm is
    // not running.
    double state, image_index, energy, cooldown, medkit_alarm;
    bool grenade_out;
    // expected
    bool throws, triggers;
  };
  // A grenade that is out takes the press before energy and cooldown count: with energy 0 and
  // alarm 8 at 100 it still triggers. The state and Dodor's medkit come first, though, and block
  // the trigger as well as the throw. A swing has to be past frame 4, so 4 is refused and 4.5
  // accepted.
  const std::vector<Case> cases = {
      {"moving", "ziv", 0, 0, 5, -1, -1, false, true, false},
      {"sneaking", "ziv", 3, 0, 5, -1, -1, false, true, false},
      {"swing at frame 4", "ziv", 4, 4, 5, -1, -1, false, false, false},
      {"swing at frame 4.5", "ziv", 4, 4.5, 5, -1, -1, false, true, false},
      {"dodging", "ziv", 2, 0, 5, -1, -1, false, false, false},
      {"carrying, grenade out", "ziv", 7, 0, 5, -1, -1, true, false, false},
      {"shooting, grenade out", "ziv", 5, 0, 5, -1, -1, true, false, false},
      {"exactly enough energy", "ziv", 0, 0, 3, -1, -1, false, true, false},
      {"too little energy", "ziv", 0, 0, 2, -1, -1, false, false, false},
      {"cooldown running", "ziv", 0, 0, 5, 100, -1, false, false, false},
      {"grenade out", "ziv", 0, 0, 5, -1, -1, true, false, true},
      {"grenade out, no energy, cooldown running", "ziv", 0, 0, 0, 100, -1, true, false, true},
      {"Dodor during a medkit", "dodor", 0, 0, 5, -1, 40, false, false, false},
      {"Dodor during a medkit, grenade out", "dodor", 0, 0, 5, -1, 40, true, false, false},
      {"Dodor without a medkit", "dodor", 0, 0, 5, -1, -1, false, true, false},
      {"Ziv with his alarm 1", "ziv", 0, 0, 5, -1, 40, false, true, false},
  };
  for (const Case& c : cases) {
    // A grenade left by the previous case would make this press a trigger instead of a throw.
    for (CInstance* g : game.Instances("obj_test_grenade")) game.Call("instance_destroy", {g->id});
    if (c.grenade_out) game.Create("obj_test_grenade");
    CInstance* p = Thrower(c.character, {{"state", c.state}, {"energy", c.energy}});
    SetBuiltin(p, "image_index", c.image_index);
    p->alarm[8] = static_cast<int32_t>(c.cooldown);
    p->alarm[1] = static_cast<int32_t>(c.medkit_alarm);
    // Counted after the case has placed its own grenade, so the difference below holds just what
    // the block added. The count is unsigned: if a trigger removed the grenade at once, 0 - 1
    // would wrap to a huge number and fail the check.
    const size_t grenades = Grenades();
    const double triggers = Triggers();
    Run("grenade", p);
    ASSERT_EQ(game.LastError(), "") << c.what;
    EXPECT_EQ(Grenades() - grenades, c.throws ? 1u : 0u) << c.what;
    EXPECT_EQ(Triggers() - triggers, c.triggers ? 1 : 0) << c.what;
    // A throw at energy 5 leaves 2 and one at exactly 3 leaves 0; a trigger costs nothing.
    EXPECT_EQ(Var(p, "energy"), c.throws ? c.energy - 3 : c.energy) << c.what;
    EXPECT_EQ(Var(p, "has_grenade"), c.throws ? 1 : 0) << c.what;
  }
}

TEST_F(PlayerGrenadeTest, AThrowFromTheHandsTowardsTheMouse) {
  CInstance* p = Thrower("ziv");
  Run("grenade", p);
  ASSERT_EQ(Grenades(), 1u);
  CInstance* g = game.Instances("obj_test_grenade")[0];
  const double mx = Read(p, "mouse_x");
  const double my = Read(p, "mouse_y");
  EXPECT_EQ(Var(p, "attack_x"), mx);
  EXPECT_EQ(Var(p, "attack_y"), my);
  // The direction from the hands (25 above the feet) to the mouse, y growing downwards.
  double expected = std::atan2(-(my - 215), mx - 320) * 180 / M_PI;
  // atan2 gives -180 to 180 while the game's directions run from 0 to 360, so -90 has to become
  // 270 before the two are compared.
  if (expected < 0) expected += 360;
  EXPECT_NEAR(Var(p, "attack_angle"), expected, 1e-4);
  EXPECT_NEAR(Read(g, "direction"), expected, 1e-4);
  EXPECT_EQ(Read(g, "speed"), 3.25);
  EXPECT_EQ(Var(g, "move_speed"), 3.25);
  EXPECT_EQ(Var(g, "creator"), p->id);
  EXPECT_EQ(Builtin(g, "x"), 320);
  // The grenade starts at the hands, 240 - 25 = 215, the same point the expected angle is measured
  // from.
  EXPECT_EQ(Builtin(g, "y"), 215);
  EXPECT_EQ(game.LayerOf(g), "Instances");
  EXPECT_EQ(Global("expert_flag_temp"), 1);
  EXPECT_EQ(Var(p, "grenade_sprite_flag"), 1);
  EXPECT_EQ(p->alarm[11], 18);
  // One of the three throw sounds of the list, not looped, priority 100.
  ASSERT_EQ(SoundCalls().size(), 1u);
  const std::vector<double> call = SoundCalls()[0];
  EXPECT_EQ(call[0], 11);
  EXPECT_TRUE(call[1] == 39 || call[1] == 40 || call[1] == 41) << call[1];
  EXPECT_EQ(call[2], 0);
  EXPECT_EQ(call[3], 100);
}

// On a gamepad the grenade flies along the aiming stick; the target point still takes the mouse.
TEST_F(PlayerGrenadeTest, OnAGamepadTheGrenadeFliesAlongTheStick) {
  game.SetGlobal("controller", 1);
  CInstance* p = Thrower("ziv", {{"stick_angle", 200}});
  Run("grenade", p);
  ASSERT_EQ(Grenades(), 1u);
  // The stick's angle is taken over unchanged, hence the exact comparison.
  EXPECT_EQ(Var(p, "attack_angle"), 200);
  EXPECT_NEAR(Read(game.Instances("obj_test_grenade")[0], "direction"), 200, 1e-4);
  EXPECT_EQ(Var(p, "attack_x"), Read(p, "mouse_x"));
  EXPECT_EQ(Var(p, "attack_y"), Read(p, "mouse_y"));
}

TEST_F(PlayerGrenadeTest, TheBatteryPaysOneChargePerThrowWhileVudoduIsInTheRoom) {
  struct Case {
    const char* what;
    const char* character;
    bool spider_in_room;
    double energy, battery;
    // expected
    bool throws;
    double energy_after, battery_after;
  };
  // With Vudodu in the room, energy and battery together must reach the cost of 3, but a throw
  // uses up one charge at most. Energy 1 with battery 2 passes as 1 + 2 = 3 and then pays 1 + 1 -
  // 3 = -1, so energy may end below zero. A charge is spent even when energy would do: 5 + 1 - 3 =
  // 3. Without her the battery neither helps nor shrinks.
  const std::vector<Case> cases = {
      {"energy 2, battery 1", "spider", true, 2, 1, true, 0, 0},
      {"energy 1, battery 2: one charge only", "spider", true, 1, 2, true, -1, 1},
      {"energy 0, battery 2", "spider", true, 0, 2, false, 0, 2},
      {"energy 5, battery 1", "spider", true, 5, 1, true, 3, 0},
      {"energy 5, no battery", "spider", true, 5, 0, true, 2, 0},
      {"Ziv beside Vudodu", "ziv", true, 2, 1, true, 0, 0},
      {"no Vudodu in the room", "ziv", false, 2, 1, false, 2, 1},
      {"no Vudodu, enough energy", "ziv", false, 4, 1, true, 1, 1},
  };
  for (const Case& c : cases) {
    for (CInstance* s : game.Instances("obj_spider")) game.Call("instance_destroy", {s->id});
    for (CInstance* g : game.Instances("obj_test_grenade")) game.Call("instance_destroy", {g->id});
    // Her presence is what counts, not who throws: the thrower is a separate instance, and Ziv
    // gets the battery too.
    if (c.spider_in_room) game.Create("obj_spider");
    CInstance* p = Thrower(c.character, {{"energy", c.energy}, {"battery_index", c.battery}});
    Run("grenade", p);
    ASSERT_EQ(game.LastError(), "") << c.what;
    EXPECT_EQ(Grenades(), c.throws ? 1u : 0u) << c.what;
    EXPECT_EQ(Var(p, "energy"), c.energy_after) << c.what;
    EXPECT_EQ(Var(p, "battery_index"), c.battery_after) << c.what;
  }
}

// With shadow_strike at 0 the throw clears invisible, stops alarm 4, starts the cooldown in alarm
// 5 and puts speed_mult back to 1. At 1 all four stay as they were.
TEST_F(PlayerGrenadeTest, AThrowEndsTheCloakUnlessAShadowStrikeKeepsIt) {
  for (double strike : {0.0, 1.0}) {
    for (CInstance* g : game.Instances("obj_test_grenade")) game.Call("instance_destroy", {g->id});
    // The cloak is handled only while she is in the room, so the first pass creates her and the
    // second reuses her.
    if (game.Instances("obj_spider").empty()) game.Create("obj_spider");
    CInstance* p = Thrower("spider", {{"invisible", 1}, {"shadow_strike", strike}, {"speed_mult", 1.15}});
    p->alarm[4] = 50;
    Run("grenade", p);
    ASSERT_EQ(Grenades(), 1u) << strike;
    EXPECT_EQ(Var(p, "invisible"), strike == 1 ? 1 : 0) << strike;
    EXPECT_EQ(p->alarm[4], strike == 1 ? 50 : -1) << strike;
    // 600 is the invisibility_cooldown set by Thrower.
    EXPECT_EQ(p->alarm[5], strike == 1 ? -1 : 600) << strike;
    EXPECT_EQ(Var(p, "speed_mult"), strike == 1 ? 1.15 : 1) << strike;
  }
  // Without Vudodu in the room the cloak flags are not looked at.
  for (CInstance* s : game.Instances("obj_spider")) game.Call("instance_destroy", {s->id});
  for (CInstance* g : game.Instances("obj_test_grenade")) game.Call("instance_destroy", {g->id});
  CInstance* p = Thrower("ziv", {{"invisible", 1}, {"shadow_strike", 0}, {"speed_mult", 1.15}});
  Run("grenade", p);
  EXPECT_EQ(Var(p, "invisible"), 1);
  EXPECT_EQ(Var(p, "speed_mult"), 1.15);
}

TEST_F(PlayerGrenadeTest, AThrowCancelsAReloadAndItsSound) {
  CInstance* p = Thrower("dodor", {{"reloading", 1}});
  p->alarm[3] = 40;
  Run("grenade", p);
  ASSERT_EQ(Grenades(), 1u);
  EXPECT_EQ(Var(p, "reloading"), 0);
  EXPECT_EQ(p->alarm[3], -1);
  // 44 is the reload_sound from Thrower, so the character's own reload sound is the one stopped.
  EXPECT_EQ(Stops(), (std::vector<double>{44}));
  // Not reloading: nothing is stopped.
  for (CInstance* g : game.Instances("obj_test_grenade")) game.Call("instance_destroy", {g->id});
  Run("grenade", Thrower("dodor", {{"reloading", 0}}));
  // The list of stops keeps growing during the test, so a size of 1 is still the stop from the
  // first throw.
  EXPECT_EQ(Stops().size(), 1u);
}

}  // namespace
}  // namespace xyl::test
