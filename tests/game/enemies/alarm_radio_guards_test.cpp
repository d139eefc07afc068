// The alarm-runner and the radio guard: their parameters on top of the enemy parent's, the
// values they shoot with, their reload, their tint, the alarm-runner's press of its paired panels
// and the press bar under it, and what their Clean Up frees.
#include <map>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/enemies/SignalsGame.h"

namespace xyl::test {
namespace {

class AlarmRadioGuardsTest : public SignalsGameTest {};

constexpr double kFuchsia = 16711935;

TEST_F(AlarmRadioGuardsTest, CreateGivesBothGuardsTheirParameters) {
  LoadSignalsGame(30);
  struct Row {
    const char* object;
    double hpMax, damage;
    std::string enemyType;
  };
  for (const Row& row : {Row{"obj_enemy_alarm", 25, 18, "alarm"}, Row{"obj_enemy_radio", 30, 20, ""}}) {
    CInstance* g = game.Create(row.object, 120, 80);
    const std::map<std::string, double> numbers = {
        {"hp_max", row.hpMax}, {"hp", row.hpMax}, {"damage", row.damage}, {"aggroed", 0}, {"ammo_clip", 500},
        {"ammo_clip_size", 5}, {"ammo_capacity", 100}, {"reloading", 0}, {"bullet_cooldown_def", 30},
        {"bullet_cooldown_aggro", 10}, {"bullet_cooldown", 30}, {"bullet_spread", 2}, {"angle_spread", 0},
        {"bullet_amount", 1}, {"bullet_loudness", 225}, {"center_y", 28}, {"height", 40}, {"sprite_body", 70},
        // what the ranged attack reads: the first ranged tier's values (30 / 7 rounds to 4)
        {"attack_speed", 10}, {"has_shot", 0}, {"shoot_sprite_frames", 6}, {"shoot_sprite_speed", 4},
        {"shoot_sprite_index", 0}, {"shoot_sprite_flag", 0},
        // the enemy parent's, kept
        {"state", 33}, {"noise", 175}, {"move_speed_def", 2}};
    for (const auto& [name, value] : numbers) {
      EXPECT_DOUBLE_EQ(Var(g, name.c_str()), value) << row.object << " " << name;
    }
    EXPECT_EQ(Text(g, "attack_desig"), "ranged") << row.object;
    EXPECT_EQ(Text(g, "designation"), "enemy") << row.object;
    EXPECT_EQ(Text(g, "enemy_type"), row.enemyType) << row.object;
    EXPECT_EQ(List(g, "sprite_list_idle"), (std::vector<double>{68, 70, 69, 71})) << row.object;
    EXPECT_EQ(List(g, "sprite_list"), (std::vector<double>{68, 70, 69, 71})) << row.object;
    EXPECT_EQ(List(g, "sound_list_shoot"), (std::vector<double>{106, 107, 108, 109})) << row.object;
    CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(g, "shoot_light"));
    ASSERT_NE(light, nullptr) << row.object;
    EXPECT_EQ(game.LayerOf(light), "lights_point");
    EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
    EXPECT_EQ(Var(light, "creator"), Id(g).real());
  }
  CInstance* runner = game.Instances("obj_enemy_alarm")[0];
  EXPECT_EQ(Var(runner, "alarm_press_time"), 30) << "one second";
  EXPECT_EQ(Var(runner, "alarm_id"), 0) << "paired with the panels' starting id";
  EXPECT_EQ(game.LastError(), "");
}

// Spare ammunition moves into the clip as far as the clip lacks and the spare allows.
TEST_F(AlarmRadioGuardsTest, AReloadFillsTheClipFromTheSpareAmmunition) {
  LoadSignalsGame();
  struct Case {
    double clip, capacity, clipAfter, capacityAfter;
  };
  const Case cases[] = {{0, 100, 5, 95}, {2, 2, 4, 0}, {0, 0, 0, 0}, {4, 1, 5, 0}, {5, 7, 5, 7}};
  for (const char* object : {"obj_enemy_alarm", "obj_enemy_radio"}) {
    for (const Case& c : cases) {
      CInstance* g = game.Create(object, 50, 50);
      game.Set(g, "ammo_clip", c.clip);
      game.Set(g, "ammo_capacity", c.capacity);
      game.Set(g, "reloading", 1);
      game.RunEvent(g, EVENT_ALARM, 3);
      EXPECT_EQ(Var(g, "ammo_clip"), c.clipAfter) << object << " from " << c.clip << "/" << c.capacity;
      EXPECT_EQ(Var(g, "ammo_capacity"), c.capacityAfter) << object << " from " << c.clip << "/" << c.capacity;
      EXPECT_EQ(Var(g, "ammo_diff"), 5 - c.clip);
      EXPECT_EQ(Var(g, "reloading"), 0);
    }
  }
}

// The tint is set again at every End Step, whatever changed it during the step.
TEST_F(AlarmRadioGuardsTest, EachEndStepTintsTheGuardAgain) {
  LoadSignalsGame();
  for (const auto& [object, tint] : {std::pair{"obj_enemy_alarm", kFuchsia}, std::pair{"obj_enemy_radio", kTeal}}) {
    CInstance* g = game.Create(object, 50, 50);
    SetBuiltin(g, "image_blend", 255);
    game.RunEvent(g, EVENT_STEP, 2);
    EXPECT_EQ(Builtin(g, "image_blend"), tint) << object;
    SetBuiltin(g, "image_blend", 65280);
    game.Step();
    EXPECT_EQ(Builtin(g, "image_blend"), tint) << object;
  }
  EXPECT_EQ(game.LastError(), "");
}

// Every panel paired with the runner is pressed at once (children of the panel too): a powered
// one goes off, an unpowered one is spent; panels of another pairing are untouched.
TEST_F(AlarmRadioGuardsTest, ThePressSetsOffOrSpendsEveryPairedPanelAndTurnsTheRunnerOnThePlayer) {
  LoadSignalsGame();
  CInstance* runner = game.Create("obj_enemy_alarm", 50, 50);
  game.Set(runner, "alarm_id", 2);
  game.Set(runner, "state", 178);
  struct Panel {
    const char* object;
    double alarmId, on, active, checked;
  };
  const Panel panels[] = {{"obj_alarm", 2, 1, 1, 0},       {"obj_alarm", 2, 0, 0, 1}, {"obj_alarm_child", 2, 1, 1, 0},
                          {"obj_alarm", 0, 1, 0, 0},       {"obj_alarm_child", 3, 0, 0, 0}};
  std::vector<CInstance*> made;
  for (const Panel& p : panels) {
    CInstance* panel = game.Create(p.object, 10, 10);
    game.Set(panel, "alarm_id", p.alarmId);
    game.Set(panel, "on", p.on);
    game.Set(panel, "active", 0);
    game.Set(panel, "checked", 0);
    made.push_back(panel);
  }
  game.RunEvent(runner, EVENT_ALARM, 1);
  for (size_t k = 0; k < made.size(); ++k) {
    EXPECT_EQ(Var(made[k], "active"), panels[k].active) << "panel " << k;
    EXPECT_EQ(Var(made[k], "checked"), panels[k].checked) << "panel " << k;
  }
  EXPECT_EQ(Var(runner, "state"), 35);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(AlarmRadioGuardsTest, APressWithNoPoweredPanelSpendsThemAndStillTurnsTheRunner) {
  LoadSignalsGame();
  CInstance* runner = game.Create("obj_enemy_alarm", 50, 50);
  CInstance* panel = game.Create("obj_alarm", 10, 10);
  for (const char* name : {"alarm_id", "on", "active", "checked"}) game.Set(panel, name, 0);
  game.RunEvent(runner, EVENT_ALARM, 1);
  EXPECT_EQ(Var(panel, "checked"), 1);
  EXPECT_EQ(Var(panel, "active"), 0);
  EXPECT_EQ(Var(runner, "state"), 35);
  // With no panel at all the runner still turns.
  CInstance* lone = game.Create("obj_enemy_alarm", 80, 50);
  game.Call("instance_destroy", {Id(panel)});
  game.RunEvent(lone, EVENT_ALARM, 1);
  EXPECT_EQ(Var(lone, "state"), 35);
}

// A stun that lands just before the press falls due: the press is called off, powered or not.
TEST_F(AlarmRadioGuardsTest, APressFallingDueWhileTheRunnerIsStunnedSetsOffNothingAndKeepsItStunned) {
  LoadSignalsGame();
  CInstance* runner = game.Create("obj_enemy_alarm", 50, 50);
  game.Set(runner, "state", 177);
  std::vector<CInstance*> panels;
  for (double on : {1, 0}) {
    CInstance* panel = game.Create("obj_alarm", 10, 10);
    for (const char* name : {"alarm_id", "active", "checked"}) game.Set(panel, name, 0);
    game.Set(panel, "on", on);
    panels.push_back(panel);
  }
  game.RunEvent(runner, EVENT_ALARM, 1);
  for (CInstance* panel : panels) {
    EXPECT_EQ(Var(panel, "active"), 0);
    EXPECT_EQ(Var(panel, "checked"), 0);
  }
  EXPECT_EQ(Var(runner, "state"), 177);
  EXPECT_EQ(game.LastError(), "");
}

// The press bar shows while alarm 1 runs: full right after the countdown starts, emptying with
// it, gone once the alarm has fired. The radio guard never shows one.
TEST_F(AlarmRadioGuardsTest, ThePressBarEmptiesWithTheCountdownAndGoesWithIt) {
  LoadSignalsGame(60);
  CInstance* runner = game.Create("obj_enemy_alarm", 100, 200);
  CInstance* radio = game.Create("obj_enemy_radio", 300, 200);
  game.RunEvent(runner, EVENT_DRAW, 0);
  game.RunEvent(radio, EVENT_DRAW, 0);
  EXPECT_TRUE(game.Calls("draw_healthbar").empty()) << "no countdown, no bar";
  SetAlarm(runner, 1, 60);
  SetAlarm(radio, 1, 60);
  game.RunEvent(runner, EVENT_DRAW, 0);
  game.RunEvent(radio, EVENT_DRAW, 0);
  ASSERT_EQ(game.Calls("draw_healthbar").size(), 1u);
  std::vector<double> bar;
  const StandInCall first = game.Calls("draw_healthbar")[0];
  for (const Value& v : first.arguments) bar.push_back(v.real());
  EXPECT_EQ(bar, (std::vector<double>{90, 210, 110, 212, 100, 0, kAmber, kAmber, 0, 1, 1}));
  SetAlarm(runner, 1, 15);
  game.RunEvent(runner, EVENT_DRAW, 0);
  ASSERT_EQ(game.Calls("draw_healthbar").size(), 2u);
  EXPECT_DOUBLE_EQ(game.Calls("draw_healthbar")[1].arguments[4].real(), 25);
  SetAlarm(runner, 1, 2);
  game.Step(2);
  EXPECT_EQ(Var(runner, "state"), 35) << "the alarm fired";
  game.RunEvent(runner, EVENT_DRAW, 0);
  ASSERT_EQ(game.Calls("draw_healthbar").size(), 3u) << "the step of the press still shows the empty bar";
  EXPECT_EQ(game.Calls("draw_healthbar")[2].arguments[4].real(), 0);
  game.Step();  // the runner's countdown leaves a fired alarm at 0 until the next step's alarm phase
  EXPECT_EQ(Alarm(runner, 1), -1);
  const size_t bars = game.Calls("draw_healthbar").size();
  game.RunEvent(runner, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_healthbar").size(), bars);
  EXPECT_EQ(game.LastError(), "");
}

// With no shooting pose of their own, the guards draw their body in the attack state too.
TEST_F(AlarmRadioGuardsTest, InTheAttackStateTheGuardsDrawTheirBodyAsAtAnyOtherTime) {
  LoadSignalsGame();
  for (const char* object : {"obj_enemy_alarm", "obj_enemy_radio"}) {
    CInstance* g = game.Create(object, 50, 50);
    for (double state : {33.0, 36.0}) {
      game.Set(g, "state", state);
      const size_t before = game.Calls("draw_self").size();
      game.RunEvent(g, EVENT_DRAW, 0);
      EXPECT_EQ(game.Calls("draw_self").size(), before + 1) << object << " in state " << state;
    }
  }
}

TEST_F(AlarmRadioGuardsTest, CleanUpFreesTheGuardsListsAndTheParentsOwn) {
  LoadSignalsGame();
  for (const char* object : {"obj_enemy_alarm", "obj_enemy_radio"}) {
    CInstance* g = game.Create(object, 50, 50);
    const std::vector<Value> lists = {game.Get(g, "sprite_list_idle"), game.Get(g, "sprite_list"),
                                      game.Get(g, "sound_list_shoot"), game.Get(g, "sound_list_step")};
    game.Call("instance_destroy", {Id(g)});
    for (const Value& list : lists) EXPECT_FALSE(ListExists(list)) << object;
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
