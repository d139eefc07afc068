// Vudodu's abilities and timers: paying from the battery first, the hologram and its wall check,
// the cloak and its hold on the guards and noises, the battery's refill and power surge, the hold
// while the world is halted, the speed blur and her alarms.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game/player/AbilityGame.h"

namespace xyl::test {
namespace {

class SpiderAbilityTest : public AbilityGameTest {
 protected:
  void SetUp() override {
    AbilityGameTest::SetUp();
    spider = game.Create("obj_spider", 200, 150);
    ASSERT_EQ(game.LastError(), "");
  }
  CInstance* Guard(double state, double seeTime) {
    CInstance* g = game.Create("obj_enemy_parent", 50, 50);
    SetAll(g, {{"state", state}, {"see_time", seeTime}, {"aggro_sound", 1}, {"has_shot", 1}, {"height", 40}});
    return g;
  }
  std::vector<double> Marks() {
    std::vector<double> out;
    for (const Value& v : game.ListItems(game.Global("ability_test_marks"))) out.push_back(v.real());
    return out;
  }
  CInstance* spider = nullptr;
};

// What each ability takes from the battery and from energy, and when it cannot be paid.
TEST_F(SpiderAbilityTest, ThePaymentsTable) {
  struct Case {
    const char* what;
    int key;
    double energy;
    double battery;
    bool starts;
    double energyAfter;
    double batteryAfter;
  };
  const std::vector<Case> cases = {
      {"hologram from a full battery", kE, 0, 1, true, 0, 0},
      {"cloak: 3 energy and a full battery", kQ, 3, 1, true, 0, 0},
      {"cloak from energy, a part battery counted", kQ, 4, 0.5, true, 0, 0.5},
      {"hologram from energy, a part battery counted", kE, 1, 0.5, true, 0, 0.5},
      {"hologram: energy and part battery short", kE, 0, 0.5, false, 0, 0.5},
      {"cloak: energy and part battery short", kQ, 3, 0.5, false, 3, 0.5},
      {"cloak: a full battery and too little energy", kQ, 2, 1, false, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* h : game.Instances("obj_holo")) game.Call("instance_destroy", {h->id});
    SetAll(spider, {{"energy", c.energy}, {"battery_index", c.battery}, {"can_holo", 1}, {"can_invisibility", 1},
                    {"invisible", 0}});
    game.SetGlobal("expert_flag_temp", 0);
    StepWith(spider, {c.key});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(spider, "energy"), c.energyAfter);
    EXPECT_EQ(Var(spider, "battery_index"), c.batteryAfter);
    EXPECT_EQ(Global("expert_flag_temp"), c.starts ? 1 : 0);
    const size_t holos = c.key == kE && c.starts ? 1u : 0u;
    EXPECT_EQ(game.Instances("obj_holo").size(), holos);
    EXPECT_EQ(Var(spider, "invisible"), c.key == kQ && c.starts ? 1 : 0);
  }
}

TEST_F(SpiderAbilityTest, TheHologramGoesToTheCursorAndCancelsAReloadLeavingItsSound) {
  SetAll(spider, {{"reloading", 1}, {"ammo_clip", 2}, {"ammo_capacity", 9}});
  spider->alarm[3] = 30;
  MarkCalls();
  StepWith(spider, {kE});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(game.Instances("obj_holo").size(), 1u);
  CInstance* holo = game.Instances("obj_holo")[0];
  const double mx = B(spider, "mouse_x");
  const double my = B(spider, "mouse_y");
  EXPECT_EQ(B(holo, "x"), mx);
  EXPECT_EQ(B(holo, "y"), my);
  EXPECT_EQ(game.LayerOf(holo), "Instances");
  EXPECT_EQ(Var(spider, "holo_x"), mx);
  EXPECT_EQ(Var(spider, "attack_x"), mx);
  EXPECT_EQ(Var(spider, "can_holo"), 0);
  EXPECT_EQ(Var(spider, "has_grenade"), 1);
  EXPECT_EQ(Var(spider, "grenade_sprite_flag"), 1);
  EXPECT_EQ(spider->alarm[11], Var(spider, "grenade_sprite_duration"));
  EXPECT_EQ(SoundsPlayed(), std::vector<double>{71});
  EXPECT_EQ(spider->alarm[3], -1);
  EXPECT_EQ(Var(spider, "reloading"), 0);
  EXPECT_EQ(Var(spider, "ammo_clip"), 2);
  EXPECT_EQ(Var(spider, "ammo_capacity"), 9);
  EXPECT_TRUE(CallsSince("audio_stop_sound").empty()) << "the reload's sound plays on";
}

// A wall block on the line from her gun to the cursor: no hologram and nothing paid.
TEST_F(SpiderAbilityTest, AWallBlockBetweenHerAndTheCursorStopsTheHologram) {
  const double mx = B(spider, "mouse_x");
  const double my = B(spider, "mouse_y");
  CInstance* wall = game.Create("obj_collision_block_auto_no_shadow", (200 + mx) / 2 - 10, (125 + my) / 2 - 10);
  Box(wall, 20, 20);
  SetAll(spider, {{"energy", 5}, {"battery_index", 1}});
  StepWith(spider, {kE});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_holo").empty());
  EXPECT_EQ(Var(spider, "energy"), 5);
  EXPECT_EQ(Var(spider, "battery_index"), 1);
  EXPECT_EQ(Var(spider, "can_holo"), 1);
  // Out of the way, the throw goes.
  game.Call("instance_destroy", {wall->id});
  StepWith(spider, {kE});
  EXPECT_EQ(game.Instances("obj_holo").size(), 1u);
}

TEST_F(SpiderAbilityTest, NeitherAbilityWhileCarryingTalkingHaltedOrGated) {
  struct Case {
    const char* what;
    Vars vars;
    const char* global;
  };
  const std::vector<Case> cases = {
      {"carrying a body", {{"state", 7}}, nullptr},  {"in a conversation", {{"state", 8}}, nullptr},
      {"paused", {}, "pause"},                        {"targeting", {}, "targetting"},
      {"gates closed", {{"allow_holo", 0}, {"allow_invis", 0}}, nullptr},
      {"both cooling down", {{"can_holo", 0}, {"can_invisibility", 0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAll(spider, {{"state", 0}, {"energy", 9}, {"battery_index", 1}, {"can_holo", 1}, {"can_invisibility", 1},
                    {"allow_holo", 1}, {"allow_invis", 1}});
    SetAll(spider, c.vars);
    game.SetGlobal("pause", 0);
    game.SetGlobal("targetting", 0);
    if (c.global != nullptr) game.SetGlobal(c.global, 1);
    StepWith(spider, {kE, kQ});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_TRUE(game.Instances("obj_holo").empty());
    EXPECT_EQ(Var(spider, "invisible"), 0);
    EXPECT_EQ(Var(spider, "energy"), 9);
  }
}

// The cloak: alerted guards go back to investigating under a question mark, every suspicion
// empties, exclamation marks go, passing noises are silenced; the End Step keeps the guards so.
TEST_F(SpiderAbilityTest, TheCloakCalmsTheGuardsAndSilencesNoises) {
  CInstance* aggro = Guard(35, 7);
  CInstance* attacking = Guard(36, 3);
  CInstance* patrolling = Guard(20, 5);
  game.Create("obj_exclamation");
  game.Create("obj_exclamation");
  CInstance* active = game.Create("obj_sound_maker");
  game.Set(active, "active", 1);
  CInstance* idle = game.Create("obj_sound_maker");
  game.Set(idle, "active", 0);
  CInstance* passing = game.Create("obj_sound_source");
  SetAll(passing, {{"type", 2}, {"permanent", 0}});
  CInstance* lasting = game.Create("obj_sound_source");
  SetAll(lasting, {{"type", 2}, {"permanent", 1}, {"creator", active->id}});
  CInstance* idleLasting = game.Create("obj_sound_source");
  SetAll(idleLasting, {{"type", 2}, {"permanent", 1}, {"creator", idle->id}});
  CInstance* goneLasting = game.Create("obj_sound_source");
  SetAll(goneLasting, {{"type", 2}, {"permanent", 1}, {"creator", noone}});
  CInstance* other = game.Create("obj_sound_source");
  SetAll(other, {{"type", 1}, {"permanent", 0}});
  const size_t sourcesBefore = game.Instances("obj_sound_source").size();
  MarkCalls();
  StepWith(spider, {kQ});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(spider, "invisible"), 1);
  EXPECT_EQ(Var(spider, "can_invisibility"), 0);
  EXPECT_EQ(spider->alarm[4], 180);
  EXPECT_EQ(SoundsPlayed(), std::vector<double>{73});
  ASSERT_EQ(game.Instances("obj_dmg_number").size(), 1u);
  CInstance* text = game.Instances("obj_dmg_number")[0];
  EXPECT_EQ(game.Get(text, "damage").text(), std::string("Cloaked"));
  EXPECT_EQ(Var(text, "creator"), spider->id);
  EXPECT_EQ(Var(text, "x_mod"), 0);
  EXPECT_EQ(Var(text, "y_mod"), 0);

  EXPECT_EQ(Var(aggro, "state"), 34);
  EXPECT_EQ(Var(attacking, "state"), 34);
  EXPECT_EQ(Var(patrolling, "state"), 20);
  EXPECT_EQ(Var(aggro, "has_shot"), 0);
  EXPECT_EQ(Var(patrolling, "has_shot"), 1);
  for (CInstance* g : {aggro, attacking, patrolling}) {
    EXPECT_EQ(Var(g, "see_time"), 0);
    EXPECT_EQ(Var(g, "aggro_sound"), 0);
  }
  const double question = game.ObjectIndex("obj_question");
  // One mark each, in the order the runner walks the guards.
  std::vector<double> marks = Marks();
  ASSERT_EQ(marks.size(), 10u);
  if (marks[0] != aggro->id) std::rotate(marks.begin(), marks.begin() + 5, marks.end());
  EXPECT_EQ(marks, (std::vector<double>{static_cast<double>(aggro->id), question, 40, 180, 1,
                                        static_cast<double>(attacking->id), question, 40, 180, 1}));
  EXPECT_TRUE(game.Instances("obj_exclamation").empty());
  EXPECT_EQ(game.Instances("obj_sound_source").size(), sourcesBefore - 1) << "the passing noise";
  EXPECT_EQ(Var(lasting, "type"), 3);
  EXPECT_EQ(Var(idleLasting, "type"), 2);
  EXPECT_EQ(Var(goneLasting, "type"), 2);
  EXPECT_EQ(Var(other, "type"), 1);

  // While cloaked the End Step turns alerted guards back and empties the meters, without marks.
  SetAll(aggro, {{"state", 36}, {"see_time", 9}});
  SetAll(patrolling, {{"see_time", 4}});
  game.Create("obj_exclamation");
  game.RunEvent(spider, EVENT_STEP, 2);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(aggro, "state"), 34);
  EXPECT_EQ(Var(aggro, "see_time"), 0);
  EXPECT_EQ(Var(patrolling, "see_time"), 0);
  EXPECT_EQ(Marks().size(), 10u) << "no new marks";
  EXPECT_EQ(game.Instances("obj_exclamation").size(), 1u) << "the End Step leaves exclamation marks";

  // Uncloaked, the End Step leaves the guards alone.
  game.Set(spider, "invisible", 0);
  SetAll(aggro, {{"state", 35}, {"see_time", 9}});
  game.RunEvent(spider, EVENT_STEP, 2);
  EXPECT_EQ(Var(aggro, "state"), 35);
  EXPECT_EQ(Var(aggro, "see_time"), 9);
}

// A whole cloak through game steps: it hides her for its duration (plus any time the world stood
// halted), holds an alerted guard back every step, and only its cooldown after the end lets the
// next one start.
TEST_F(SpiderAbilityTest, ACloakLastsItsDurationAndTheNextWaitsForTheCooldown) {
  SetAll(spider, {{"energy", 20}, {"battery_index", 1}});
  CInstance* guard = Guard(20, 0);
  WholeSteps(1, {kQ});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Var(spider, "invisible"), 1);
  int hiddenSteps = 1;
  for (int i = 0; i < 400 && Global("PlayerInvisible") == 1; ++i) {
    game.SetGlobal("pause", i >= 50 && i < 60 ? 1 : 0);  // ten halted steps part way
    SetAll(guard, {{"state", 35}, {"see_time", 5}});
    WholeSteps(1);
    if (Global("PlayerInvisible") != 1) break;
    ++hiddenSteps;
    ASSERT_EQ(Var(guard, "state"), 34) << "step " << hiddenSteps;
    ASSERT_EQ(Var(guard, "see_time"), 0) << "step " << hiddenSteps;
  }
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(hiddenSteps, 180 + 10);
  EXPECT_EQ(Var(spider, "invisible"), 0);
  EXPECT_EQ(Var(spider, "energy"), 17) << "the battery paid one of the four";
  // Alarm 5 is dispatched after alarm 4 in the same step, so the cooldown set at the end has
  // already run down once.
  EXPECT_EQ(spider->alarm[5], 599);

  WholeSteps(1, {kQ});
  EXPECT_EQ(Var(spider, "invisible"), 0) << "cooling down";
  EXPECT_EQ(Var(spider, "energy"), 17);
  int coolingSteps = 1;
  while (coolingSteps < 700 && Var(spider, "can_invisibility") == 0) {
    WholeSteps(1);
    ++coolingSteps;
  }
  EXPECT_EQ(coolingSteps, 599);
  WholeSteps(1, {kQ});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(spider, "invisible"), 1) << "ready again";
  EXPECT_EQ(Global("PlayerInvisible"), 1);
}

// The battery: spent to 0, it refills by 1 / battery_cooldown a step, never above 1; alarm 0 and
// the power surge start once per spent charge.
TEST_F(SpiderAbilityTest, TheBatteryRefillsOverItsCooldownAndTheSurgeStartsOnce) {
  game.SetGlobal("spider_p1_flag", 1);
  game.Set(spider, "battery_index", 0);
  game.RunEvent(spider, EVENT_STEP, 2);
  EXPECT_EQ(spider->alarm[0], 600) << "ten seconds";
  EXPECT_EQ(spider->alarm[1], 300);
  EXPECT_NEAR(Var(spider, "speed_mult"), 1.15, 1e-9);
  EXPECT_NEAR(Var(spider, "battery_index"), 1.0 / 600, 1e-12);
  // Spent again while the surge runs: the surge is not restarted.
  spider->alarm[1] = 100;
  game.Set(spider, "battery_index", 0);
  game.RunEvent(spider, EVENT_STEP, 2);
  EXPECT_EQ(spider->alarm[1], 100);
  spider->alarm[0] = 5;
  int steps = 1;
  while (Var(spider, "battery_index") < 1 && steps < 1000) {
    game.RunEvent(spider, EVENT_STEP, 2);
    ++steps;
  }
  EXPECT_EQ(steps, 600);
  for (int i = 0; i < 5; ++i) game.RunEvent(spider, EVENT_STEP, 2);
  // Full within the runtime's tolerance: the sum of the steps may sit a rounding error above 1.
  EXPECT_NEAR(Var(spider, "battery_index"), 1.0, 1e-9);
  EXPECT_EQ(spider->alarm[0], 5) << "not restarted while refilling";

  // Without the upgrade no surge.
  game.SetGlobal("spider_p1_flag", 0);
  spider->alarm[1] = -1;
  game.Set(spider, "speed_mult", 1);
  game.Set(spider, "battery_index", 0);
  game.RunEvent(spider, EVENT_STEP, 2);
  EXPECT_EQ(spider->alarm[1], -1);
  EXPECT_EQ(Var(spider, "speed_mult"), 1);
}

TEST_F(SpiderAbilityTest, TheEndStepOpensTheHologramAndDatalinkGatesOnly) {
  SetAll(spider, {{"allow_holo", 0}, {"allow_datalink", 0}, {"allow_invis", 0}});
  game.RunEvent(spider, EVENT_STEP, 2);
  EXPECT_EQ(Var(spider, "allow_holo"), 1);
  EXPECT_EQ(Var(spider, "allow_datalink"), 1);
  EXPECT_EQ(Var(spider, "allow_invis"), 0);
}

TEST_F(SpiderAbilityTest, HaltedHerTimersStandStillExceptTheMeleeCloakEnd) {
  for (const char* halt : {"pause", "targetting"}) {
    SCOPED_TRACE(halt);
    for (int n = 0; n <= 6; ++n) spider->alarm[n] = 50;
    game.SetGlobal(halt, 1);
    WholeSteps(5);
    ASSERT_EQ(game.LastError(), "");
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(spider->alarm[n], 50) << n;
    EXPECT_EQ(spider->alarm[6], 45);
    game.SetGlobal(halt, 0);
  }
}

// One after-image a step while a speed boost is on, also standing still.
TEST_F(SpiderAbilityTest, TheSpeedBlur) {
  struct Case {
    double speedMult;
    double stimSpeed;
    size_t copies;
  };
  for (const Case& c : std::vector<Case>{{1, 1, 0}, {1.15, 1, 3}, {1, 1.5, 3}}) {
    SCOPED_TRACE(c.speedMult + c.stimSpeed);
    for (CInstance* b : game.Instances("obj_blur_effect")) game.Call("instance_destroy", {b->id});
    SetAll(spider, {{"speed_mult", c.speedMult}, {"stim_speed", c.stimSpeed}});
    for (int i = 0; i < 3; ++i) StepWith(spider, {});
    ASSERT_EQ(game.Instances("obj_blur_effect").size(), c.copies);
    for (CInstance* b : game.Instances("obj_blur_effect")) {
      EXPECT_EQ(B(b, "x"), 200);
      EXPECT_EQ(B(b, "sprite_index"), B(spider, "sprite_index"));
    }
  }
}

TEST_F(SpiderAbilityTest, TheAlarmsTable) {
  struct Case {
    const char* what;
    int alarm;
    Vars before;
    Vars after;
    int alarm4;
    int alarm5;
  };
  const std::vector<Case> cases = {
      {"surge over", 1, {{"speed_mult", 1.15}}, {{"speed_mult", 1}}, 7, 7},
      {"hologram ready", 2, {{"can_holo", 0}}, {{"can_holo", 1}}, 7, 7},
      {"reload", 3, {{"reloading", 1}, {"ammo_clip", 1}, {"ammo_clip_size", 6}, {"ammo_capacity", 2}},
       {{"reloading", 0}, {"ammo_clip", 3}, {"ammo_capacity", 0}}, 7, 7},
      {"cloak over", 4, {{"invisible", 1}}, {{"invisible", 0}}, 7, 600},
      {"cloak ready", 5, {{"can_invisibility", 0}}, {{"can_invisibility", 1}}, 7, 7},
      {"melee ends the cloak", 6, {{"invisible", 1}, {"shadow_strike", 0}, {"speed_mult", 1.15}},
       {{"invisible", 0}, {"speed_mult", 1}}, -1, 600},
      {"shadow strike keeps it", 6, {{"invisible", 1}, {"shadow_strike", 1}, {"speed_mult", 1.15}},
       {{"invisible", 1}, {"speed_mult", 1.15}}, 7, 7},
      {"nothing to end", 6, {{"invisible", 0}, {"shadow_strike", 0}, {"speed_mult", 1.15}},
       {{"invisible", 0}, {"speed_mult", 1.15}}, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAll(spider, c.before);
    spider->alarm[4] = 7;
    spider->alarm[5] = 7;
    game.RunEvent(spider, EVENT_ALARM, c.alarm);
    ASSERT_EQ(game.LastError(), "");
    for (const auto& [name, value] : c.after) EXPECT_EQ(Var(spider, name), value.real()) << name;
    EXPECT_EQ(spider->alarm[4], c.alarm4);
    EXPECT_EQ(spider->alarm[5], c.alarm5);
  }
}

TEST_F(SpiderAbilityTest, CleanUpReleasesHerSpriteLists) {
  std::vector<Value> lists;
  for (const char* name : {"sprite_list_pickup_idle", "sprite_list_cinema_walk", "sprite_list_arm_sneak_shoot",
                           "sprite_list_melee_sneak_body", "sprite_list_grenade", "sound_list_step"}) {
    lists.push_back(game.Get(spider, name));
    ASSERT_TRUE(ListExists(lists.back())) << name;
  }
  // Destroyed, as the game ends a character: the room's end then runs no second Clean Up over freed lists.
  game.Call("instance_destroy", {spider->id});
  ASSERT_EQ(game.LastError(), "");
  for (const Value& list : lists) EXPECT_FALSE(ListExists(list));
}

}  // namespace
}  // namespace xyl::test
