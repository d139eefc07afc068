// Ziv's abilities and timers: the charge and the stim with their gates and costs, the free charge
// while stimmed, the reactive armour and the armour's refill, the hold while the world is halted,
// the end of a charge and of a stim, and his alarms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "tests/game/player/AbilityGame.h"

namespace xyl::test {
namespace {


// Runs steps and single events against one character instance and checks the variables, alarms,
// sounds and spawned objects they leave behind. Make puts a fresh Ziv at (200, 150), and the fixed
// coordinates in the tests rest on that spot. A test that needs an upgrade flag in force during
// his Create sets the flag first and then calls Make again. StepWith presses keys for a step that
// does not count the alarms down, WholeSteps moves the alarms as well, and RunEvent fires one
// event by itself, so the choice among them decides which timers move.
class ZivAbilityTest : public AbilityGameTest {
 protected:
  // The base set-up comes first, because Make already creates an object in the game.
  void SetUp() override {
    AbilityGameTest::SetUp();
    Make();
  }
  // Replaces Ziv, so that a test can change globals and run his Create again with them. The ziv
  // member is reassigned; a copy of the pointer taken before the call refers to the destroyed
  // instance.
  void Make() {
    // The former Ziv goes first, so that two of them do not act in the same step. On the first
    // call the pointer is still null and there is nothing to destroy.
    if (ziv != nullptr) game.Call("instance_destroy", {ziv->id});
    ziv = game.Create("obj_ziv", 200, 150);
    ASSERT_EQ(game.LastError(), "");
  }
  CInstance* ziv = nullptr;
};

// Both keys go down in the same step, which also shows that neither ability blocks the other: the
// charge takes over the state, while the stim runs beside it through its own variables and alarm
// 5.
TEST_F(ZivAbilityTest, ChargeAndStimInOneStep) {
  MarkCalls();
  StepWith(ziv, {kE, kQ});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(ziv, "state"), 1);
  EXPECT_EQ(StateRan(), 1) << "the step ends in the charge state";
  EXPECT_EQ(Var(ziv, "stored_state"), 0);
  EXPECT_EQ(Var(ziv, "can_charge"), 0);
  EXPECT_EQ(ziv->alarm[1], 24) << "room_speed / 2.5";
  // The charge's cooldown: when alarm 4 runs, it sets can_charge back to 1.
  EXPECT_EQ(ziv->alarm[4], 360);
  EXPECT_EQ(Var(ziv, "charge_start_x"), 200);
  EXPECT_EQ(Var(ziv, "charge_start_y"), 150);
  EXPECT_EQ(Var(ziv, "stim"), 1);
  EXPECT_EQ(Var(ziv, "can_stim"), 0);
  EXPECT_EQ(Var(ziv, "stim_amount"), 1);
  EXPECT_EQ(Var(ziv, "stim_speed"), 1);
  EXPECT_EQ(ziv->alarm[5], 300);
  EXPECT_EQ(Var(ziv, "energy"), 3) << "one for each";
  EXPECT_EQ(Var(ziv, "hp"), 60) << "the stim costs no health";
  EXPECT_EQ(Global("expert_flag_temp"), 1);
  EXPECT_EQ(SoundsPlayed(), (std::vector<double>{50, 56}));
  EXPECT_EQ(game.Instances("obj_charge_dust").size(), 1u);
  ASSERT_EQ(game.Instances("obj_charge_target").size(), 1u);
  // The mark lies 1000 pixels beyond the cursor, on the line from Ziv through it.
  CInstance* mark = game.Instances("obj_charge_target")[0];
  const double mx = B(ziv, "mouse_x");
  const double my = B(ziv, "mouse_y");
  // Room y grows downwards, so the height difference is negated for the angle and the sine is
  // subtracted below. With the cursor at (300, 150), d would be 0 and the mark would lie at (1300,
  // 150).
  const double d = std::atan2(-(my - 150), mx - 200);
  EXPECT_NEAR(B(mark, "x"), mx + 1000 * std::cos(d), 1e-3);
  EXPECT_NEAR(B(mark, "y"), my - 1000 * std::sin(d), 1e-3);
  EXPECT_EQ(B(mark, "depth"), 0);
  EXPECT_TRUE(game.Instances("obj_blur_effect").empty()) << "a stim at speed 1 leaves no afterimage";
}

// The e key's gates and the upgrade that gives the charge to the charge controller.
TEST_F(ZivAbilityTest, TheChargeTable) {
  struct Case {
    const char* what;
    double state;
    // Matters in the swing state: frame 4 still refuses the charge, frame 5 lets it through.
    double imageIndex;
    double energy;
    double canCharge;
    bool upgrade;  // ziv_e1_flag
    bool charges;
  };
  const std::vector<Case> cases = {
      {"walking", 0, 0, 5, 1, false, true},
      {"sneaking", 3, 0, 5, 1, false, true},
      {"a swing past its fourth frame", 4, 5, 5, 1, false, true},
      {"a swing before it", 4, 4, 5, 1, false, false},
      {"dodging", 2, 0, 5, 1, false, false},
      {"shooting", 5, 0, 5, 1, false, false},
      {"carrying a body", 7, 0, 5, 1, false, false},
      {"no energy", 0, 0, 0, 1, false, false},
      {"cooling down", 0, 0, 5, 0, false, false},
      {"with the aimed charge", 0, 0, 5, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("ziv_e1_flag", c.upgrade ? 1 : 0);
    game.SetGlobal("expert_flag_temp", 0);
    // A mark left by the previous row would be counted for this one.
    for (CInstance* m : game.Instances("obj_charge_target")) game.Call("instance_destroy", {m->id});
    // The same Ziv serves the whole table, so what a charge changes is put back here, can_charge
    // included, which a successful row leaves at 0.
    SetAll(ziv, {{"state", c.state}, {"energy", c.energy}, {"can_charge", c.canCharge}, {"reloading", 1},
                 {"reload_sound", 57}});
    SetB(ziv, "image_index", c.imageIndex);
    // An idle alarm holds -1, so a 24 afterwards comes from a charge begun in this row.
    ziv->alarm[1] = -1;
    // A reload under way. A key press that counts cancels it: the alarm goes to -1 and the reload
    // sound is stopped.
    ziv->alarm[3] = 30;
    MarkCalls();
    StepWith(ziv, {kE});
    ASSERT_EQ(game.LastError(), "");
    // A refusal leaves the state alone: the row that starts in state 2 must still end in 2.
    EXPECT_EQ(Var(ziv, "state"), c.charges ? 1 : c.state);
    EXPECT_EQ(game.Instances("obj_charge_target").size(), c.charges ? 1u : 0u);
    EXPECT_EQ(Var(ziv, "energy"), c.charges ? c.energy - 1 : c.energy);
    EXPECT_EQ(ziv->alarm[1], c.charges ? 24 : -1);
    // The upgraded key still counts as an ability and still cancels the reload.
    const bool acted = c.charges || c.upgrade;
    EXPECT_EQ(Global("expert_flag_temp"), acted ? 1 : 0);
    EXPECT_EQ(ziv->alarm[3], acted ? -1 : 29 + 1) << "held by nothing: the step itself does not count it down";
    EXPECT_EQ(CallsSince("audio_stop_sound").size(), acted ? 1u : 0u);
  }
}

TEST_F(ZivAbilityTest, OnThePadTheChargeMarkLiesAlongTheAimingStick) {
  scripts.Replace("input_check_pressed", "ability_test_pad_pressed");
  game.SetGlobal("controller", 1);
  game.SetGlobal("ability_test_pad_button", 32771);
  // An angle of 90 points up, where y falls. Here the 1000 pixels are measured from Ziv himself
  // and not from a cursor, which gives (200, 150 - 1000) = (200, -850).
  game.Set(ziv, "stick_angle", 90);
  StepWith(ziv, {});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(game.Instances("obj_charge_target").size(), 1u);
  CInstance* mark = game.Instances("obj_charge_target")[0];
  EXPECT_NEAR(B(mark, "x"), 200, 1e-6);
  EXPECT_NEAR(B(mark, "y"), 150 - 1000, 1e-6);
}

TEST_F(ZivAbilityTest, TheStimTable) {
  struct Case {
    const char* what;
    Vars vars;
    // Name of a global set to 1 for the row; null leaves both pause and targetting at 0.
    const char* global;
    bool stims;
  };
  // Each row after the first breaks one condition. In the cost row 60 health meets a cost of 60
  // and the stim is refused, so health has to be greater than the cost, not equal to it.
  const std::vector<Case> cases = {
      {"ready", {}, nullptr, true},
      {"cooling down", {{"can_stim", 0}}, nullptr, false},
      {"health no more than its cost", {{"stim_damage", 60}}, nullptr, false},
      {"paused", {}, "pause", false},
      {"targeting", {}, "targetting", false},
      {"in a conversation", {{"state", 8}}, nullptr, false},
      {"carrying a body", {{"state", 7}}, nullptr, false},
      {"no energy", {{"energy", 0}}, nullptr, false},
      {"gate closed", {{"allow_stim", 0}}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Ziv per row, so that the energy, cooldown and alarm 5 of an earlier stim do not carry
    // over.
    Make();
    SetAll(ziv, c.vars);
    game.SetGlobal("pause", 0);
    game.SetGlobal("targetting", 0);
    if (c.global != nullptr) game.SetGlobal(c.global, 1);
    StepWith(ziv, {kQ});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(ziv, "stim"), c.stims ? 1 : 0);
    EXPECT_EQ(ziv->alarm[5], c.stims ? 300 : -1);
  }
}

// With the upgrade the charge is free from the Begin Step after the stim starts until the Begin
// Step that finds Alarm 5 back at -1, one step after it ran.
TEST_F(ZivAbilityTest, WhileStimmedTheUpgradedChargeIsFree) {
  // Set before Make, so the flag is in force during his Create as well as in the steps.
  game.SetGlobal("ziv_q1_flag", 1);
  Make();
  std::vector<double> cost;
  int stimEnded = 0;
  // Alarm 5 is set to 300 in step 1, is first counted in step 2 and runs out in step 301. The
  // price returns in step 303, so 310 steps reach past it.
  for (int step = 1; step <= 310; ++step) {
    WholeSteps(1, step == 1 ? std::set<int>{kQ} : std::set<int>{});
    ASSERT_EQ(game.LastError(), "") << step;
    // Entry k holds the price after step k + 1, hence the shifted indices below.
    cost.push_back(Var(ziv, "e_energy_cost"));
    if (stimEnded == 0 && Var(ziv, "stim") == 0 && step > 1) stimEnded = step;
  }
  ASSERT_EQ(stimEnded, 301);
  EXPECT_EQ(cost[0], 1) << "the step of the stim";
  // Covers steps 2 to 302: in the Begin Step of step 302 the alarm is not yet back at -1.
  for (int step = 2; step <= stimEnded + 1; ++step) EXPECT_EQ(cost[step - 1], 0) << step;
  EXPECT_EQ(cost[stimEnded + 1], 1);
}

TEST_F(ZivAbilityTest, WithoutTheUpgradeTheChargeAlwaysCostsOne) {
  // With the upgrade the price would already be 0 in step 2, so three steps are enough to tell the
  // two cases apart.
  WholeSteps(3, {kQ});
  EXPECT_EQ(Var(ziv, "stim"), 1);
  EXPECT_EQ(Var(ziv, "e_energy_cost"), 1);
}

// The reactive armour bursts in the Begin Step in which the armour first reaches 0, and again
// only after a point came back.
TEST_F(ZivAbilityTest, TheReactiveArmourBlastsOncePerEmptying) {
  game.SetGlobal("ziv_p2_flag", 1);
  Make();
  // The light is there because the flag was set before Make; without the flag there is no instance
  // to index.
  CInstance* light = game.Instances("obj_Aura_Armor_Light")[0];
  // Writes the armour, fires the Begin Step by itself and returns how many blasts exist in total,
  // not how many are new. No alarms are counted down here, and earlier blasts stay in the count.
  auto begin = [&](double armor) {
    game.Set(ziv, "armor", armor);
    game.RunEvent(ziv, EVENT_STEP, 1);
    EXPECT_EQ(game.LastError(), "");
    return game.Instances("obj_damage").size();
  };
  MarkCalls();
  EXPECT_EQ(begin(3), 0u);
  EXPECT_EQ(begin(0), 1u);
  CInstance* blast = game.Instances("obj_damage")[0];
  EXPECT_EQ(Var(blast, "damage"), 10);
  EXPECT_EQ(Var(blast, "creator"), ziv->id);
  EXPECT_EQ(blast->alarm[0], 2);
  EXPECT_EQ(B(blast, "image_xscale"), 2);
  EXPECT_EQ(B(blast, "image_yscale"), 2);
  EXPECT_EQ(Var(blast, "stun_enemy"), 0);
  EXPECT_EQ(Var(blast, "sneak_attack_flag"), 0);
  EXPECT_EQ(B(blast, "x"), 200);
  EXPECT_EQ(B(blast, "y"), 125);
  EXPECT_EQ(Var(ziv, "draw_reactive_armor"), 1);
  EXPECT_EQ(light->alarm[0], 30);
  EXPECT_NEAR(B(light, "image_alpha"), 0.8, 1e-6);
  EXPECT_EQ(SoundsPlayed(), std::vector<double>{58});
  // The burst's frames: 3 a Begin Step while the frame is at most the burst's 20 frames less 6.
  EXPECT_EQ(Var(ziv, "reactive_armor_index"), 3);
  EXPECT_EQ(begin(0), 1u) << "no second blast while it stays empty";
  EXPECT_EQ(Var(ziv, "reactive_armor_index"), 6);
  // The limit is 20 - 6 = 14. Frame 12 is within it and moves on to 15; 15 is beyond it, so the
  // next Begin Step resets the frame and ends the drawing.
  for (double frame : {9, 12, 15}) {
    game.RunEvent(ziv, EVENT_STEP, 1);
    EXPECT_EQ(Var(ziv, "reactive_armor_index"), frame);
  }
  game.RunEvent(ziv, EVENT_STEP, 1);
  EXPECT_EQ(Var(ziv, "reactive_armor_index"), 0);
  EXPECT_EQ(Var(ziv, "draw_reactive_armor"), 0);
  // The total stays at 1: regaining a point makes no blast, but it readies the next one.
  EXPECT_EQ(begin(1), 1u);
  EXPECT_EQ(begin(0), 2u) << "emptied again";

  game.SetGlobal("ziv_p2_flag", 0);
  Make();
  // Blasts from the first half would otherwise be counted below.
  for (CInstance* b : game.Instances("obj_damage")) game.Call("instance_destroy", {b->id});
  EXPECT_EQ(begin(0), 0u) << "never without the upgrade";
  EXPECT_EQ(begin(1), 0u);
  EXPECT_EQ(begin(0), 0u);
}

// The armour regains a point every armor_cooldown + 1 steps, up to its full value.
TEST_F(ZivAbilityTest, TheArmourRefillsAPointEveryCooldownPlusOneSteps) {
  game.Set(ziv, "armor", 8);
  // Keeps the remembered armour equal to the value just written.
  game.Set(ziv, "armor_prev", 8);
  std::vector<int> gained;
  double armor = 8;
  // A third point would fall due 61 steps after the second, still within the 200, so finding two
  // gains also shows that the refill stops at 10.
  for (int step = 1; step <= 200; ++step) {
    WholeSteps(1);
    ASSERT_EQ(game.LastError(), "");
    if (Var(ziv, "armor") != armor) gained.push_back(step);
    armor = Var(ziv, "armor");
  }
  ASSERT_EQ(gained.size(), 2u);
  EXPECT_EQ(gained[1] - gained[0], 61);
  EXPECT_EQ(armor, 10);
  EXPECT_EQ(ziv->alarm[0], -1) << "full: no refill runs";
}

TEST_F(ZivAbilityTest, APauseHoldsHisTimersButNotTheMeleeCooldown) {
  for (int n : {0, 1, 2, 3, 4, 5, 6, 8, 9}) ziv->alarm[n] = 50;
  // Below the full 10 the refill has a reason to run, so alarm 0 standing at 50 is the work of the
  // pause.
  game.Set(ziv, "armor", 5);
  game.SetGlobal("pause", 1);
  WholeSteps(5);
  ASSERT_EQ(game.LastError(), "");
  for (int n : {0, 1, 2, 3, 4, 5, 6, 8}) EXPECT_EQ(ziv->alarm[n], 50) << n;
  EXPECT_EQ(ziv->alarm[9], 45);
}

TEST_F(ZivAbilityTest, TheChargeEndsOnlyFromTheChargeState) {
  game.Create("obj_charge_target", 500, 500);
  game.Create("obj_charge_hitbox", 200, 125);
  SetAll(ziv, {{"state", 0}, {"melee_cooldown", 40}});
  game.RunEvent(ziv, EVENT_ALARM, 1);
  EXPECT_EQ(Var(ziv, "state"), 0);
  EXPECT_EQ(game.Instances("obj_charge_target").size(), 1u) << "the marks stay";
  EXPECT_EQ(game.Instances("obj_charge_hitbox").size(), 1u);

  // A second mark, to show that the clearing takes in more than one instance.
  game.Create("obj_charge_target", 600, 500);
  // Ziv stands at (200, 150) and the point 30 above this start is (200, 180), so the run goes
  // straight up, which is 90 degrees.
  SetAll(ziv, {{"state", 1}, {"charge_start_x", 200}, {"charge_start_y", 210}});
  game.RunEvent(ziv, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(ziv, "state"), 4) << "the charge ends in a swing";
  EXPECT_TRUE(game.Instances("obj_charge_target").empty());
  EXPECT_TRUE(game.Instances("obj_charge_hitbox").empty());
  EXPECT_EQ(ziv->alarm[9], 40);
  EXPECT_EQ(Var(ziv, "has_melee"), 1);
  EXPECT_EQ(Var(ziv, "attack_angle"), 90) << "along the run: from 30 above the start";
}

TEST_F(ZivAbilityTest, TheStimsEndStepTable) {
  CInstance* camera = game.Create("obj_player_camera");
  struct Case {
    const char* what;
    double stim;
    double shake;
    double hp;
    double pause;
    double damageAfter;
    double shakeAfter;
  };
  // The shake is raised to at least 0.25, and only while he is stimmed, alive and the game is not
  // paused. The damage bonus needs the stim alone: it also appears in the paused and dead rows.
  for (const Case& c : std::vector<Case>{{"stimmed", 1, 0.1, 60, 0, 25, 0.25},
                                          {"a stronger shake stays", 1, 0.5, 60, 0, 25, 0.5},
                                          {"paused", 1, 0.1, 60, 1, 25, 0.1},
                                          {"dead", 1, 0.1, 0, 0, 25, 0.1},
                                          {"not stimmed", 0, 0.1, 60, 0, 15, 0.1}}) {
    SCOPED_TRACE(c.what);
    // Both gates are closed beforehand, so the 1s checked below come from the End Step. Damage
    // goes back to 15 so that 25 is the result of a single event.
    SetAll(ziv, {{"stim", c.stim}, {"hp", c.hp}, {"damage", 15}, {"allow_stim", 0}, {"allow_charge", 0}});
    game.Set(camera, "shake", c.shake);
    game.SetGlobal("pause", c.pause);
    game.RunEvent(ziv, EVENT_STEP, 2);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(ziv, "damage"), c.damageAfter);
    EXPECT_NEAR(Var(camera, "shake"), c.shakeAfter, 1e-9);
    EXPECT_EQ(Var(ziv, "allow_stim"), 1);
    EXPECT_EQ(Var(ziv, "allow_charge"), 1);
  }
  // Without a camera there is nothing to shake, and no error.
  game.Call("instance_destroy", {camera->id});
  game.SetGlobal("pause", 0);
  SetAll(ziv, {{"stim", 1}, {"hp", 60}});
  game.RunEvent(ziv, EVENT_STEP, 2);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(ziv, "damage"), 25);
}

TEST_F(ZivAbilityTest, TheAlarmsTable) {
  struct Case {
    int alarm;
    Vars before;
    Vars after;
  };
  // In the reload row the clip lacks 5 rounds but the reserve holds 2, so 2 move over: the clip
  // ends at 1 + 2 = 3 and the reserve at 0.
  const std::vector<Case> cases = {
      {0, {{"armor", 4}}, {{"armor", 5}}},
      {2, {{"speed_mult", 1.25}}, {{"speed_mult", 1}}},
      {3, {{"reloading", 1}, {"ammo_clip", 1}, {"ammo_clip_size", 6}, {"ammo_capacity", 2}},
       {{"reloading", 0}, {"ammo_clip", 3}, {"ammo_capacity", 0}}},
      {4, {{"can_charge", 0}}, {{"can_charge", 1}}},
      {5, {{"stim", 1}, {"damage", 25}, {"stim_speed", 1.5}}, {{"stim", 0}, {"damage", 15}, {"stim_speed", 1}}},
      {6, {{"can_stim", 0}}, {{"can_stim", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm);
    SetAll(ziv, c.before);
    // A tint other than white, so that alarm 5 can be seen to remove it.
    SetB(ziv, "image_blend", 255);
    game.RunEvent(ziv, EVENT_ALARM, c.alarm);
    ASSERT_EQ(game.LastError(), "");
    for (const auto& [name, value] : c.after) EXPECT_EQ(Var(ziv, name), value.real()) << name;
    if (c.alarm == 5) {
      EXPECT_EQ(B(ziv, "image_blend"), 16777215);
      // The end of the stim starts its cooldown; alarm 6 then sets can_stim to 1, as its own row
      // shows.
      EXPECT_EQ(ziv->alarm[6], 360);
    }
  }
}

// One afterimage a step while sped up, with his sprite, frame and tint.
TEST_F(ZivAbilityTest, AfterimagesOnlyWhileSpedUp) {
  StepWith(ziv, {});
  EXPECT_TRUE(game.Instances("obj_blur_effect").empty());
  game.Set(ziv, "speed_mult", 1.25);
  // Not white, so the copy is seen to take the tint from Ziv.
  SetB(ziv, "image_blend", 255);
  StepWith(ziv, {});
  StepWith(ziv, {});
  ASSERT_EQ(game.Instances("obj_blur_effect").size(), 2u);
  CInstance* copy = game.Instances("obj_blur_effect")[0];
  EXPECT_EQ(B(copy, "sprite_index"), B(ziv, "sprite_index"));
  EXPECT_EQ(B(copy, "image_blend"), 255);
  EXPECT_EQ(B(copy, "depth"), 0);
}

TEST_F(ZivAbilityTest, CleanUpReleasesTheBlastListAndHisSpriteLists) {
  // The handles are read while Ziv exists, because they are needed after he is destroyed.
  std::vector<Value> lists;
  for (const char* name : {"blast_kill_list", "sprite_list_pickup_idle", "sprite_list_melee_sneak_body",
                           "sprite_list_cinema_walk", "sprite_list_grenade", "sound_list_shoot"}) {
    lists.push_back(game.Get(ziv, name));
    // Without this check a list that was never made would pass as released.
    ASSERT_TRUE(ListExists(lists.back())) << name;
  }
  // Destroyed, as the game ends a character: the room's end then runs no second Clean Up over freed lists.
  game.Call("instance_destroy", {ziv->id});
  ASSERT_EQ(game.LastError(), "");
  for (const Value& list : lists) EXPECT_FALSE(ListExists(list));
}

}  // namespace
}  // namespace xyl::test
