// Dodor's abilities and timers: the electro shot and the medkit with their gates, costs and
// cooldowns, healing over time, the hold while the world is halted, and his alarms.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/player/AbilityGame.h"

namespace xyl::test {
namespace {

class DodorAbilityTest : public AbilityGameTest {
 protected:
  void SetUp() override {
    AbilityGameTest::SetUp();
    dodor = game.Create("obj_dodor", 200, 150);
    ASSERT_EQ(game.LastError(), "");
    controller = game.Instances("obj_targetting_controller")[0];
  }
  std::vector<CInstance*> Popups() { return game.Instances("obj_dmg_number"); }
  CInstance* dodor = nullptr;
  CInstance* controller = nullptr;
};

// The e key: when the shot fires, what it takes and starts, and when it does nothing.
TEST_F(DodorAbilityTest, TheElectroShotTable) {
  struct Case {
    const char* what;
    double state;
    double imageIndex;
    int medkitAlarm;      // alarm[1]
    int reloadAlarm;      // alarm[3]
    int cooldown;         // the controller's alarm[0]
    double energy;
    bool upgrade;         // dodor_e2_flag
    bool fires;
    double hasShot;       // afterwards (0 before)
    double stateAfter;
  };
  const std::vector<Case> cases = {
      {"walking", 0, 0, -1, -1, -1, 5, false, true, 1, 5},
      {"sneaking", 3, 0, -1, -1, -1, 5, false, true, 1, 5},
      {"dodging", 2, 0, -1, -1, -1, 5, false, true, 1, 5},
      {"a swing past its fourth frame", 4, 5, -1, -1, -1, 5, false, true, 1, 5},
      {"a swing before it", 4, 3, -1, -1, -1, 5, false, false, 0, 4},
      {"walking with the medkit still working", 0, 0, 50, -1, -1, 5, false, true, 1, 5},
      {"walking during a reload", 0, 0, -1, 40, -1, 5, false, true, 1, 5},
      {"applying the medkit", 11, 0, 50, -1, -1, 5, false, false, 0, 11},
      {"already shooting", 5, 0, -1, -1, -1, 5, false, false, 1, 5},
      {"cooling down", 0, 0, -1, -1, 30, 5, false, false, 0, 0},
      {"just enough energy", 0, 0, -1, -1, -1, 1, false, true, 1, 5},
      {"no energy", 0, 0, -1, -1, -1, 0, false, false, 0, 0},
      {"with the targeting upgrade", 0, 0, -1, -1, -1, 5, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("dodor_e2_flag", c.upgrade ? 1 : 0);
    game.SetGlobal("expert_flag_temp", 0);
    MarkCalls();
    SetAll(dodor, {{"state", c.state}, {"stored_state", 0}, {"energy", c.energy}, {"has_shot", 0}, {"has_melee", 1},
                   {"reloading", c.reloadAlarm > 0 ? 1 : 0}, {"reload_sound", 44}});
    SetB(dodor, "image_index", c.imageIndex);
    dodor->alarm[1] = c.medkitAlarm;
    dodor->alarm[2] = -1;
    dodor->alarm[3] = c.reloadAlarm;
    controller->alarm[0] = c.cooldown;
    StepWith(dodor, {kE});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(dodor, "state"), c.stateAfter);
    EXPECT_EQ(StateRan(), c.stateAfter) << "the step ends in the state script";
    EXPECT_EQ(Var(dodor, "has_shot"), c.hasShot);
    EXPECT_EQ(Var(dodor, "energy"), c.fires ? c.energy - 1 : c.energy);
    EXPECT_EQ(controller->alarm[0], c.fires ? 600 : c.cooldown);
    EXPECT_EQ(Global("expert_flag_temp"), c.fires ? 1 : 0);
    EXPECT_EQ(Var(dodor, "has_melee"), c.fires ? 0 : 1);
    if (c.fires) {
      // Over a swing the shot goes back where the swing would have (0 here), not to the swing.
      EXPECT_EQ(Var(dodor, "stored_state"), c.state == 4 ? 0 : c.state);
    }
    // A working medkit is cut short and its cooldown starts; a reload is cancelled unfinished.
    const bool cut = c.fires && c.medkitAlarm != -1;
    EXPECT_EQ(dodor->alarm[1], cut ? -1 : c.medkitAlarm);
    EXPECT_EQ(dodor->alarm[2], cut ? 360 : -1);
    const bool cancelled = c.fires && c.reloadAlarm > 0;
    EXPECT_EQ(dodor->alarm[3], cancelled ? -1 : c.reloadAlarm);
    EXPECT_EQ(CallsSince("audio_stop_sound").size(), cancelled ? 1u : 0u);
    if (cancelled) {
      EXPECT_EQ(CallsSince("audio_stop_sound")[0].arguments[0].real(), 44);
      EXPECT_EQ(Var(dodor, "reloading"), 0);
      EXPECT_EQ(Var(dodor, "ammo_clip"), 4) << "the clip is not refilled";
    }
  }
}

// The melee and e keys in one step while sneaking, the sprite past its fourth frame: the shot
// cuts the swing short and goes back to sneaking, where the swing would have gone back.
TEST_F(DodorAbilityTest, TheShotOverASwingOfTheSameStepGoesBackToSneaking) {
  constexpr int kMelee = 77;
  game.SetGlobal("melee_keyboard", kMelee);
  SetAll(dodor, {{"state", 3}, {"stored_state", 0}, {"can_melee", 1}});
  SetB(dodor, "image_index", 5);
  StepWith(dodor, {kMelee, kE});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "state"), 5);
  EXPECT_EQ(Var(dodor, "has_melee"), 0);
  EXPECT_EQ(Var(dodor, "stored_state"), 3);
}

// The shoot state fires the electro shot when it finds the e press, and Dodor's Step pays for the
// shot when it hands him to that state. A press it does not take is not left to the shoot state:
// already shooting, on the shot's cooldown or with the targeting upgrade, the shoot state would
// fire it unpaid; holding the trigger on an empty clip, the shot would be paid (and the reload
// cancelled) while the held trigger kept the shoot state from firing it.
TEST_F(DodorAbilityTest, AnEPressTheStepDoesNotTakeFiresNothing) {
  bool triggerHeld = false;
  game.StandIn("mouse_check_button", [&triggerHeld](const std::vector<Value>& a) {
    return Value(triggerHeld && a[0].real() == 1 ? 1 : 0);
  });
  // The shoot state moves him by the movement keys.
  for (const char* key : {"right_keyboard", "left_keyboard", "down_keyboard", "up_keyboard"}) game.SetGlobal(key, 0);
  struct Case {
    const char* what;
    double state;
    bool trigger;
    double clip;
    int cooldown;  // the controller's alarm[0]
    bool upgrade;  // dodor_e2_flag
    double stateAfter;
  };
  const std::vector<Case> cases = {
      {"the trigger let go in a shot", 5, false, 4, -1, false, 5},
      {"... during the shot's cooldown", 5, false, 4, 30, false, 5},
      {"... with the targeting upgrade", 5, false, 4, -1, true, 5},
      {"the trigger held on an empty clip", 0, true, 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* bullet : game.Instances("obj_bullet")) game.Call("instance_destroy", {bullet->id});
    triggerHeld = c.trigger;
    game.SetGlobal("dodor_e2_flag", c.upgrade ? 1 : 0);
    SetAll(dodor, {{"state", c.state}, {"stored_state", 3}, {"energy", 5}, {"ammo_clip", c.clip},
                   {"reloading", 0}, {"bullet_cooldown", 0}});
    dodor->alarm[3] = -1;
    controller->alarm[0] = c.cooldown;
    StepWith(dodor, {kE});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(dodor, "state"), c.stateAfter);
    EXPECT_EQ(Var(dodor, "energy"), 5);
    EXPECT_EQ(controller->alarm[0], c.cooldown);
    if (c.clip == 0) {
      EXPECT_EQ(Var(dodor, "reloading"), 1) << "the held trigger's reload goes on";
      EXPECT_GT(dodor->alarm[3], 0);
    }
    // The shoot state as it runs next: no electro sound, no bullet.
    MarkCalls();
    game.RunScript("scr_shoot_state", {}, dodor);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_TRUE(game.Instances("obj_bullet").empty());
    const Value electro = game.Get(dodor, "sound_list_electro_shoot");
    for (double sound : SoundsPlayed()) {
      EXPECT_EQ(game.Call("ds_list_find_index", {electro, sound}).real(), -1) << sound;
    }
  }
  triggerHeld = false;
}

// The controller keeps the shot's cooldown. Not there (never made, or asleep in a deactivation
// zone), the shot counts as not ready: nothing fires, nothing is written, no error.
TEST_F(DodorAbilityTest, WithoutTheTargetingControllerTheShotIsNotReady) {
  for (bool asleep : {false, true}) {
    SCOPED_TRACE(asleep ? "asleep" : "gone");
    if (asleep) {
      CInstance* again = game.Create("obj_targetting_controller");
      game.Call("instance_deactivate_object", {game.ObjectIndex("obj_targetting_controller")});
      (void)again;
    } else {
      game.Call("instance_destroy", {controller->id});
    }
    game.Set(dodor, "state", 0);
    StepWith(dodor, {kE});
    EXPECT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(dodor, "state"), 0);
    EXPECT_EQ(Var(dodor, "energy"), 5);
  }
}

// The q key's gates: each failing one leaves everything as it was.
TEST_F(DodorAbilityTest, TheMedkitDoesNothingWhenAGateIsClosed) {
  struct Case {
    const char* what;
    Vars vars;
    const char* global;
  };
  const std::vector<Case> cases = {
      {"full health", {{"hp", 100}}, nullptr},
      {"carrying a body", {{"state", 7}}, nullptr},
      {"in a conversation", {{"state", 8}}, nullptr},
      {"paused", {}, "pause"},
      {"targeting", {}, "targetting"},
      {"short of energy", {{"energy", 3}}, nullptr},
      {"cooling down", {{"can_medkit", 0}}, nullptr},
      {"gate closed", {{"allow_medkit", 0}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAll(dodor, {{"hp", 60}, {"state", 0}, {"energy", 5}, {"can_medkit", 1}, {"allow_medkit", 1},
                   {"medkit_amount", 2}});
    SetAll(dodor, c.vars);
    game.SetGlobal("pause", 0);
    game.SetGlobal("targetting", 0);
    if (c.global != nullptr) game.SetGlobal(c.global, 1);
    MarkCalls();
    StepWith(dodor, {kQ});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(dodor->alarm[1], -1);
    EXPECT_NE(Var(dodor, "state"), 11);
    EXPECT_EQ(Var(dodor, "medkit_amount"), 2);
    EXPECT_TRUE(SoundsPlayed().empty());
    EXPECT_EQ(Var(dodor, "energy"), c.vars.size() == 1 && std::string(c.vars[0].first) == "energy" ? 3 : 5);
  }
}

// The e and q keys together in the medkit's state: the e key takes the step and the medkit is
// not even tested.
TEST_F(DodorAbilityTest, WhileApplyingTheMedkitBothKeysDoNothing) {
  SetAll(dodor, {{"state", 11}, {"hp", 60}, {"energy", 9}});
  StepWith(dodor, {kE, kQ});
  EXPECT_EQ(Var(dodor, "energy"), 9);
  EXPECT_EQ(dodor->alarm[1], -1);
  EXPECT_EQ(Var(dodor, "medkit_amount"), 2);
}

// Healing over time: the medkit starts with its sound, sprite and state; with no medkit left it
// still works and the count goes below zero.
TEST_F(DodorAbilityTest, TheMedkitStartsEvenWithNoneLeft) {
  SetAll(dodor, {{"medkit_amount", 0}, {"state", 3}, {"has_shot", 1}, {"has_melee", 1}, {"reloading", 1},
                 {"reload_sound", 44}});
  dodor->alarm[3] = 20;
  SetB(dodor, "image_index", 3);
  StepWith(dodor, {kQ});
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "medkit_amount"), -1);
  EXPECT_EQ(Var(dodor, "energy"), 1);
  EXPECT_EQ(Var(dodor, "can_medkit"), 0);
  EXPECT_EQ(Var(dodor, "state"), 11);
  EXPECT_EQ(Var(dodor, "stored_state"), 3);
  EXPECT_EQ(StateRan(), 11);
  EXPECT_EQ(dodor->alarm[1], 120);
  EXPECT_EQ(Var(dodor, "medkit_step"), 0);
  EXPECT_EQ(B(dodor, "sprite_index"), 80);
  EXPECT_EQ(B(dodor, "image_index"), 0);
  EXPECT_EQ(Var(dodor, "has_shot"), 0);
  EXPECT_EQ(Var(dodor, "has_melee"), 0);
  EXPECT_EQ(Global("expert_flag_temp"), 1);
  EXPECT_EQ(SoundsPlayed(), std::vector<double>{43});
  EXPECT_EQ(dodor->alarm[3], -1);
  EXPECT_EQ(Var(dodor, "reloading"), 0);
  EXPECT_EQ(Var(dodor, "ammo_clip"), 4);
  EXPECT_TRUE(Popups().empty()) << "the points come in the End Steps";
}

// The instant medkit heals at once up to the maximum; the pop-up shows the whole heal.
TEST_F(DodorAbilityTest, TheInstantMedkitTable) {
  struct Case {
    bool bigger;  // dodor_q1_flag
    double hp;
    double hpAfter;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{false, 95, 100, "+20"}, {true, 95, 100, "+30"}, {false, 50, 70, "+20"},
                                          {true, 50, 80, "+30"}}) {
    SCOPED_TRACE(c.text + std::to_string(c.hp));
    game.SetGlobal("dodor_q2_flag", 1);
    game.SetGlobal("dodor_q1_flag", c.bigger ? 1 : 0);
    for (CInstance* p : Popups()) game.Call("instance_destroy", {p->id});
    CInstance* d = game.Create("obj_dodor", 200, 150);
    game.Set(d, "hp", c.hp);
    MarkCalls();
    StepWith(d, {kQ});
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(Var(d, "hp"), c.hpAfter);
    EXPECT_EQ(dodor->alarm[1], -1);
    EXPECT_EQ(d->alarm[2], 300) << "the upgrade's cooldown";
    EXPECT_EQ(Var(d, "can_medkit"), 0);
    EXPECT_EQ(Var(d, "medkit_amount"), 1);
    EXPECT_EQ(Var(d, "state"), 0);
    EXPECT_EQ(SoundsPlayed(), std::vector<double>{43});
    ASSERT_EQ(Popups().size(), 1u);
    CInstance* p = Popups()[0];
    EXPECT_EQ(game.Get(p, "damage").text(), std::string(c.text));
    EXPECT_EQ(Var(p, "draw_color"), 65280);
    EXPECT_EQ(Var(p, "collision"), 1);
    EXPECT_EQ(Var(p, "creator"), d->id);
    EXPECT_LE(std::abs(Var(p, "x_mod")), 25);
    EXPECT_EQ(B(p, "x"), 200);
    EXPECT_EQ(B(p, "y"), 150 - Var(d, "height"));
    game.Call("instance_destroy", {d->id});
  }
}

// Over whole steps at 60 steps a second: a point in the step of use and then every
// medkit_threshold steps, the last in the step in which Alarm 1 ends the medkit.
TEST_F(DodorAbilityTest, HealingOverTimeTable) {
  struct Case {
    bool bigger;
    int points;
    int apart;
  };
  for (const Case& c : std::vector<Case>{{false, 21, 6}, {true, 31, 4}}) {
    SCOPED_TRACE(c.points);
    game.SetGlobal("dodor_q1_flag", c.bigger ? 1 : 0);
    game.Call("instance_destroy", {dodor->id});
    for (CInstance* p : Popups()) game.Call("instance_destroy", {p->id});
    dodor = game.Create("obj_dodor", 200, 150);
    game.Set(dodor, "hp", 10);
    std::vector<int> healedAt;
    double hp = 10;
    for (int step = 1; step <= 130; ++step) {
      WholeSteps(1, step == 1 ? std::set<int>{kQ} : std::set<int>{});
      ASSERT_EQ(game.LastError(), "") << step;
      if (Var(dodor, "hp") != hp) healedAt.push_back(step);
      hp = Var(dodor, "hp");
    }
    ASSERT_EQ(healedAt.size(), static_cast<size_t>(c.points));
    for (size_t k = 0; k < healedAt.size(); ++k) EXPECT_EQ(healedAt[k], 1 + c.apart * static_cast<int>(k));
    EXPECT_EQ(healedAt.back(), 121);
    EXPECT_EQ(Var(dodor, "hp"), 10 + c.points);
    EXPECT_EQ(Popups().size(), static_cast<size_t>(c.points));
    for (CInstance* p : Popups()) EXPECT_EQ(game.Get(p, "damage").text(), std::string("+1"));
    EXPECT_EQ(Var(dodor, "state"), 0) << "Alarm 1 went back to the state before";
    EXPECT_EQ(dodor->alarm[1], -1);
    EXPECT_GT(dodor->alarm[2], 0) << "the cooldown runs";
  }
}

// A pause holds every timer of Dodor's, the medkit's count and its healing, until play resumes.
TEST_F(DodorAbilityTest, APauseHoldsTheTimersAndTheHealing) {
  WholeSteps(1, {kQ});
  ASSERT_EQ(dodor->alarm[1], 120);
  const double hp = Var(dodor, "hp");
  for (int n : {0, 2, 3, 4, 8, 9}) dodor->alarm[n] = 50;
  for (const char* halt : {"pause", "targetting"}) {
    SCOPED_TRACE(halt);
    game.SetGlobal(halt, 1);
    WholeSteps(12);
    ASSERT_EQ(game.LastError(), "");
    for (int n : {0, 2, 3, 4, 8, 9}) EXPECT_EQ(dodor->alarm[n], 50) << n;
    EXPECT_EQ(dodor->alarm[1], 120);
    EXPECT_EQ(Var(dodor, "medkit_step"), 1);
    EXPECT_EQ(Var(dodor, "hp"), hp);
    game.SetGlobal(halt, 0);
  }
  WholeSteps(1);
  EXPECT_EQ(dodor->alarm[1], 119);
  EXPECT_EQ(Var(dodor, "medkit_step"), 2);
}

// Escape and q in one step: the pause menu opens (it halts the game only from its own Step) and
// holds Dodor in the nothing state. A medkit taken then would keep that state as the one to go
// back to, and every way out of the menu, and the medkit's end, would leave him frozen in it.
TEST_F(DodorAbilityTest, TheMedkitDoesNotStartWhileHeHasNoControl) {
  CInstance* pauseMenu = game.Create("obj_player_test_pause_menu");
  WholeSteps(1, {27, kQ});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Var(pauseMenu, "active"), 1);
  EXPECT_EQ(Var(dodor, "state"), 178);
  EXPECT_EQ(dodor->alarm[1], -1);
  EXPECT_EQ(Var(dodor, "energy"), 5);
  EXPECT_EQ(Var(dodor, "can_medkit"), 1);
  WholeSteps(1, {27});
  EXPECT_EQ(Var(pauseMenu, "active"), 0);
  EXPECT_EQ(Var(dodor, "state"), 0) << "the menu closed: he walks again";
  // A scene that holds him in the nothing state while the game runs.
  SetAll(dodor, {{"state", 178}, {"stored_state", 0}});
  WholeSteps(1, {kQ});
  EXPECT_EQ(Var(dodor, "state"), 178);
  EXPECT_EQ(dodor->alarm[1], -1);
  EXPECT_EQ(Var(dodor, "stored_state"), 0);
}

// The medkit taken over a swing pressed in the same step, or over a shot under way: the swing or
// the shot already keeps the state it would go back to, and the medkit's end goes back there. Had
// it kept the swing or the shot itself, its end would replay the swing (its swish and lunge) or
// the shot's last step, and leave him walking even when he had been sneaking.
TEST_F(DodorAbilityTest, TheMedkitOverAnActionGoesBackWhereTheActionWould) {
  constexpr int kMelee = 77;
  game.SetGlobal("melee_keyboard", kMelee);
  struct Case {
    const char* what;
    double state;
    double storedState;
    std::set<int> keys;
    double back;
  };
  const std::vector<Case> cases = {
      {"a swing pressed with it while sneaking", 3, 0, {kMelee, kQ}, 3},
      {"a swing pressed with it while walking", 0, 3, {kMelee, kQ}, 0},
      {"a shot under way after sneaking", 5, 3, {kQ}, 3},
      {"a shot under way after walking", 5, 0, {kQ}, 0},
      {"no action: sneaking", 3, 0, {kQ}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAll(dodor, {{"state", c.state}, {"stored_state", c.storedState}, {"hp", 60}, {"energy", 5},
                   {"can_medkit", 1}, {"can_melee", 1}});
    dodor->alarm[1] = -1;
    StepWith(dodor, c.keys);
    ASSERT_EQ(game.LastError(), "");
    ASSERT_EQ(Var(dodor, "state"), 11);
    EXPECT_EQ(Var(dodor, "has_melee"), 0) << "the medkit cuts the swing short";
    EXPECT_EQ(Var(dodor, "stored_state"), c.back);
    game.RunEvent(dodor, EVENT_ALARM, 1);
    EXPECT_EQ(Var(dodor, "state"), c.back) << "the medkit's time is up";
  }
}

// The pause menu opened and closed mid-heal lets him walk on while the medkit still works; the
// stairs then take him out of the room. The medkit's time running out must not hand him back to
// the walk halfway up the stairs: he would stop climbing and take orders again during the fade.
TEST_F(DodorAbilityTest, TheMedkitsEndLeavesTheStairsWalkAlone) {
  game.Create("obj_player_test_pause_menu");
  WholeSteps(1, {kQ});
  ASSERT_EQ(Var(dodor, "state"), 11);
  WholeSteps(1, {27});
  WholeSteps(1, {27});
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Var(dodor, "state"), 0) << "the menu closed: he walks again";
  ASSERT_GT(dodor->alarm[1], 0) << "the medkit still works";
  game.Set(dodor, "state", 9);  // as the stairs do on contact
  WholeSteps(130);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(dodor->alarm[1], -1) << "the medkit's time is up";
  EXPECT_GT(dodor->alarm[2], 0) << "the cooldown runs";
  EXPECT_EQ(Var(dodor, "state"), 9);
}

// Killed while the medkit works, by a hit between his Step and his End Step, in a step in which
// it heals: he stays dead, the level's restart starts, and the medkit's end does not stand him up.
TEST_F(DodorAbilityTest, AHitToDeathInAHealingStepIsNotHealedAway) {
  WholeSteps(1, {kQ});
  WholeSteps(5);
  ASSERT_EQ(Var(dodor, "state"), 11);
  ASSERT_EQ(Var(dodor, "medkit_step"), 6) << "the next End Step heals";
  game.RunEvent(dodor, EVENT_STEP, 0);
  game.Set(dodor, "hp", 0);
  game.RunEvent(dodor, EVENT_STEP, 2);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "state"), 12);
  EXPECT_LT(Var(dodor, "hp"), 1);
  WholeSteps(150);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(dodor, "state"), 12);
  EXPECT_LT(Var(dodor, "hp"), 1);
  EXPECT_NE(dodor->alarm[7], -1) << "the restart from the checkpoint runs";
}

TEST_F(DodorAbilityTest, TheEndStepOpensTheGatesAgain) {
  SetAll(dodor, {{"allow_medkit", 0}, {"allow_targeting", 0}, {"allow_deadeye", 0}, {"allow_electro", 0}});
  game.RunEvent(dodor, EVENT_STEP, 2);
  for (const char* gate : {"allow_medkit", "allow_targeting", "allow_deadeye", "allow_electro"}) {
    EXPECT_EQ(Var(dodor, gate), 1) << gate;
  }
}

TEST_F(DodorAbilityTest, TheAlarmsTable) {
  struct Case {
    const char* what;
    int alarm;
    Vars before;
    const char* flag;
    Vars after;
  };
  const std::vector<Case> cases = {
      {"critical hit ready", 0, {{"can_crit", 0}, {"combat_stabilizer", 0}}, nullptr,
       {{"can_crit", 1}, {"combat_stabilizer", 0}}},
      {"... and the stabilizer armed with its upgrade", 0, {{"can_crit", 0}, {"combat_stabilizer", 0}},
       "dodor_p1_flag", {{"can_crit", 1}, {"combat_stabilizer", 1}}},
      {"medkit over, back to sneaking", 1, {{"state", 11}, {"stored_state", 3}}, nullptr, {{"state", 3}}},
      {"medkit over, stored in the medkit", 1, {{"state", 11}, {"stored_state", 11}}, nullptr, {{"state", 0}}},
      {"medkit over while the stairs lead him out", 1, {{"state", 9}, {"stored_state", 3}}, nullptr, {{"state", 9}}},
      {"medkit over while he carries a body", 1, {{"state", 7}, {"stored_state", 0}}, nullptr, {{"state", 7}}},
      {"medkit over in a cutscene walk", 1, {{"state", 10}, {"stored_state", 3}}, nullptr, {{"state", 10}}},
      {"medkit ready", 2, {{"can_medkit", 0}}, nullptr, {{"can_medkit", 1}}},
      {"reload: 2 spare, 5 missing", 3, {{"reloading", 1}, {"ammo_clip", 1}, {"ammo_clip_size", 6}, {"ammo_capacity", 2}},
       nullptr, {{"reloading", 0}, {"ammo_clip", 3}, {"ammo_capacity", 0}, {"ammo_diff", 5}}},
      {"reload: plenty spare", 3, {{"reloading", 1}, {"ammo_clip", 1}, {"ammo_clip_size", 6}, {"ammo_capacity", 12}},
       nullptr, {{"reloading", 0}, {"ammo_clip", 6}, {"ammo_capacity", 7}}},
      {"stabilizer window over", 4, {{"combat_stabilizer", 1}}, nullptr, {{"combat_stabilizer", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("dodor_p1_flag", c.flag != nullptr ? 1 : 0);
    SetAll(dodor, c.before);
    dodor->alarm[2] = -1;
    game.RunEvent(dodor, EVENT_ALARM, c.alarm);
    ASSERT_EQ(game.LastError(), "");
    for (const auto& [name, value] : c.after) EXPECT_EQ(Var(dodor, name), value.real()) << name;
    if (c.alarm == 1) {
      EXPECT_EQ(dodor->alarm[2], 360) << "the cooldown starts";
    }
  }
}

TEST_F(DodorAbilityTest, CleanUpReleasesHisSpriteListsAndTheParentsLists) {
  std::vector<Value> lists;
  for (const char* name : {"sprite_list_pickup_idle", "sprite_list_idle", "sprite_list_melee_body",
                           "sprite_list_run_shoot", "sprite_list_grenade", "sprite_list_cinema_walk",
                           "sound_list_step", "sound_list_grenade_throw"}) {
    lists.push_back(game.Get(dodor, name));
    ASSERT_TRUE(ListExists(lists.back())) << name;
  }
  // Destroyed, as the game ends a character: the room's end then runs no second Clean Up over freed lists.
  game.Call("instance_destroy", {dodor->id});
  ASSERT_EQ(game.LastError(), "");
  for (const Value& list : lists) EXPECT_FALSE(ListExists(list));
}

}  // namespace
}  // namespace xyl::test
