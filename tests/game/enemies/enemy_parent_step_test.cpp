// The enemy parent's step: the achievement, death before the freeze, the freeze that holds alarms 1
// and 11, the delayed hostile noise, the turn towards a hologram, the speeds of each situation,
// the emitter, the state script by its truncated index, the facing and sprite from the movement,
// and the End Step's smoke bark and first-step question mark.
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/EnemyGame.h"
#include "game/enemies/EnemyStates.h"

namespace xyl::test {
namespace enemy_parent_step_test {

class EnemyStepTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    for (const char* script : {"achievement_set", "scr_create_sound", "scr_spawn_mark", "scr_enemy_smoke"}) {
      RecordScript(script);
    }
    idleStates = true;
    for (const char* script : {"enemy_test_state", "flow_test_alarm", "flow_test_set_alarm"}) {
      testScripts.push_back(script);
    }
    for (int k = 0; k < 4; ++k) {
      game.AddSprite("spr_walk_" + std::to_string(k), 4, 16, 16);
      game.AddSprite("spr_idle_" + std::to_string(k), 4, 16, 16);
    }
    LoadEnemyGame(60);
    for (int k = 0; k < 4; ++k) {
      walk.push_back(Asset("spr_walk_" + std::to_string(k)));
      idle.push_back(Asset("spr_idle_" + std::to_string(k)));
    }
    guard = Enemy(200, 150);
  }

  double Asset(const std::string& name) { return game.Call("asset_get_index", {Value(name.c_str())}).real(); }
  Value List(const std::vector<double>& items) {
    const Value list = game.Call("ds_list_create");
    for (double v : items) game.Call("ds_list_add", {list, v});
    return list;
  }
  // A plain enemy with the four walking and standing sprites a child would give it.
  CInstance* Enemy(float x, float y) {
    CInstance* e = game.Create("obj_enemy_parent", x, y);
    game.Set(e, "sprite_list", List(walk));
    game.Set(e, "sprite_list_idle", List(idle));
    game.Set(e, "attack_desig", "melee");
    game.Set(e, "height", 50);
    return e;
  }
  void RunStep(CInstance* e) { game.RunEvent(e, EVENT_STEP, 0); }
  void RunEndStep(CInstance* e) { game.RunEvent(e, EVENT_STEP, 2); }
  double Alarm(CInstance* e, int n) { return game.RunScript("flow_test_alarm", {n}, e).real(); }
  void SetAlarm(CInstance* e, int n, int steps) { game.RunScript("flow_test_set_alarm", {n, steps}, e); }
  double TestState() { return Asset("enemy_test_state"); }
  int StateRuns(CInstance* e) {
    return game.Call("variable_instance_exists", {Id(e), "test_state_runs"}).real() > 0.5
               ? static_cast<int>(Var(e, "test_state_runs"))
               : 0;
  }

  std::vector<double> walk, idle;
  CInstance* guard = nullptr;
};

TEST_F(EnemyStepTest, TheTripleCrownIsGrantedOnEveryStepInWhichAllThreeHitsAreRecorded) {
  struct Case {
    int smoke, bolter, baton;
    size_t grants;
  };
  for (const Case& c : {Case{1, 1, 1, 2}, Case{1, 1, 0, 0}, Case{0, 1, 1, 0}, Case{1, 0, 1, 0}}) {
    EnemyScriptCalls().clear();
    game.Set(guard, "hit_by_smoke", c.smoke);
    game.Set(guard, "hit_by_bolter", c.bolter);
    game.Set(guard, "hit_by_baton", c.baton);
    RunStep(guard);
    RunStep(guard);
    const auto grants = ScriptCalls("achievement_set");
    ASSERT_EQ(grants.size(), c.grants) << c.smoke << c.bolter << c.baton;
    for (const EnemyScriptCall& call : grants) EXPECT_EQ(std::string(call.arguments.at(0).text()), "triple_crown");
  }
}

// Death comes before the freeze: an enemy at no hit points goes even while the world stands
// still, and nothing else of its step runs.
TEST_F(EnemyStepTest, AnEnemyWithNoHitPointsIsDestroyedEvenDuringAFreeze) {
  for (const char* frozen : {"", "targetting", "pause"}) {
    CInstance* e = Enemy(50, 60);
    if (*frozen) game.SetGlobal(frozen, 1);
    game.Set(e, "state", TestState());
    game.Set(e, "hp", -3);
    const size_t bodies = game.Instances("obj_enemy_body").size();
    RunStep(e);
    EXPECT_EQ(game.Instances("obj_enemy_body").size(), bodies + 1) << frozen;
    EXPECT_TRUE(ScriptCalls("scr_enemy_smoke").empty()) << frozen;
    game.SetGlobal("targetting", 0);
    game.SetGlobal("pause", 0);
  }
  EXPECT_EQ(game.Instances("obj_enemy_parent").size(), 1u);  // the guard of the fixture
  EXPECT_EQ(game.LastError(), "");
}

// While the player aims or the game is paused the enemy stands: no speed, no animation, no state
// script, no emitter update; alarms 1 and 11 are held while the other alarms run on. (The runner
// counts down only the alarms an object has an event for: 8 and 11 here.)
TEST_F(EnemyStepTest, AFreezeStopsTheEnemyAndHoldsItsAlarmsOneAndEleven) {
  for (const char* frozen : {"targetting", "pause"}) {
    game.Set(guard, "state", TestState());
    game.Set(guard, "test_dx", 4);
    game.Set(guard, "targeted", 1);
    game.Set(guard, "hovered", 1);
    SetBuiltin(guard, "path_speed", 3);
    SetBuiltin(guard, "image_speed", 0.5);
    for (int n : {1, 8, 11}) SetAlarm(guard, n, 10);
    const double x = Builtin(guard, "x");
    const size_t emitterCalls = game.Calls("audio_emitter_position").size();
    game.SetGlobal(frozen, 1);
    RunStep(guard);
    EXPECT_EQ(Alarm(guard, 1), 11) << frozen << ": one step more for each frozen step";
    SetAlarm(guard, 1, 10);
    game.Step(4);
    EXPECT_EQ(Builtin(guard, "image_speed"), 0) << frozen;
    EXPECT_EQ(Builtin(guard, "path_speed"), 0) << frozen;
    EXPECT_EQ(Alarm(guard, 11), 11) << frozen;
    EXPECT_EQ(Alarm(guard, 8), 6) << frozen;
    EXPECT_EQ(Builtin(guard, "x"), x) << frozen;
    EXPECT_EQ(StateRuns(guard), 0) << frozen;
    EXPECT_EQ(Var(guard, "targeted"), 1) << frozen;
    EXPECT_EQ(game.Calls("audio_emitter_position").size(), emitterCalls) << frozen;
    EXPECT_TRUE(ScriptCalls("scr_enemy_smoke").empty()) << frozen;
    // Thawed, the held stun counts down again and the enemy acts.
    game.SetGlobal(frozen, 0);
    game.Step(1);
    EXPECT_EQ(Alarm(guard, 11), 10) << frozen;
    EXPECT_EQ(StateRuns(guard), 1) << frozen;
    EXPECT_EQ(Builtin(guard, "x"), x + 4) << frozen;
    EXPECT_EQ(Var(guard, "targeted"), 0) << frozen;
    EXPECT_EQ(Var(guard, "hovered"), 0) << frozen;
    game.Set(guard, "test_state_runs", 0);
    EnemyScriptCalls().clear();
  }
  // An alarm that is not running stays so through a freeze.
  game.SetGlobal("pause", 1);
  SetAlarm(guard, 1, -1);
  RunStep(guard);
  EXPECT_EQ(Alarm(guard, 1), -1);
  EXPECT_EQ(game.LastError(), "");
}

// An alarm that fires in a frozen step has done its work: the hold must not wind it up again, or
// it would fire on every step of the freeze and once after it (a stun ending over and over, a
// mine's fuse going off again and again).
TEST_F(EnemyStepTest, AnAlarmThatFiresAsTheWorldStopsFiresOnce) {
  for (const char* frozen : {"targetting", "pause"}) {
    game.Set(guard, "state", kStunned);
    SetAlarm(guard, 11, 1);
    game.SetGlobal(frozen, 1);
    game.Step(1);
    ASSERT_EQ(Var(guard, "state"), 35) << frozen << ": the stun ended";
    game.Set(guard, "state", 39);  // the fade controller stops every enemy
    game.Step(3);
    EXPECT_EQ(Var(guard, "state"), 39) << frozen;
    EXPECT_EQ(Alarm(guard, 11), -1) << frozen;
    game.SetGlobal(frozen, 0);
    game.Step(2);
    EXPECT_EQ(Var(guard, "state"), 39) << frozen << ": nothing is left to fire after the freeze";
  }
  EXPECT_EQ(game.LastError(), "");
}

// The hostile noise comes `create_aggro_threshold` counted steps after the request, never while
// stunned (which starts the count again), and the count is not reset once the noise is made.
TEST_F(EnemyStepTest, TheHostileNoiseFollowsTheRequestAfterTheThreshold) {
  game.Set(guard, "state", kAggro);
  game.Set(guard, "create_aggro_sound", 1);
  game.Set(guard, "create_aggro_index", 27);
  RunStep(guard);
  RunStep(guard);
  EXPECT_EQ(Var(guard, "create_aggro_index"), 29);
  EXPECT_TRUE(ScriptCalls("scr_create_sound").empty());
  RunStep(guard);
  const auto sounds = ScriptCalls("scr_create_sound");
  ASSERT_EQ(sounds.size(), 1u);
  std::vector<double> args;
  for (const Value& v : sounds[0].arguments) args.push_back(v.real());
  EXPECT_EQ(args, (std::vector<double>{175, 200, 150, 2, Id(guard).real(), 0, 0}));
  EXPECT_EQ(Var(guard, "create_aggro_sound"), 0);
  EXPECT_EQ(Var(guard, "create_aggro_index"), 30);
  // A later request outside the stun sounds on the next step.
  game.Set(guard, "create_aggro_sound", 1);
  RunStep(guard);
  EXPECT_EQ(ScriptCalls("scr_create_sound").size(), 2u);
  // Stunned: the count starts again and nothing sounds.
  game.Set(guard, "state", kStunned);
  game.Set(guard, "create_aggro_sound", 1);
  RunStep(guard);
  EXPECT_EQ(Var(guard, "create_aggro_index"), 0);
  EXPECT_EQ(Var(guard, "create_aggro_sound"), 1);
  EXPECT_EQ(ScriptCalls("scr_create_sound").size(), 2u);
}

// The turn adds 5 x sin(target - facing): fast at a right angle, slow near the target and behind,
// snapping once within 5 degrees. The standing sprite of the new facing shows (the walking one of
// the turn, turned into the standing one by the end of the step); outside 0 to 360 it stays.
TEST_F(EnemyStepTest, AHologramTurnsTheEnemyTheShorterWayAndSnapsAtTheEnd) {
  struct Case {
    double from, target, after;
    int holoRotate;
    int facing;  // -1: sprite unchanged
  };
  const double s80 = 5 * std::sin(-80 * M_PI / 180);
  for (const Case& c : {Case{0, 90, 5, 1, 0}, Case{100, 10, 95, 1, 1}, Case{87, 90, 90, 0, 1},
                        Case{0, 180, 5 * std::sin(M_PI), 1, 0}, Case{-10, -90, -10 + s80, 1, -1}}) {
    SetBuiltin(guard, "sprite_index", Asset("spr_guard"));
    game.Set(guard, "state", TestState());
    game.Set(guard, "move_angle", c.from);
    game.Set(guard, "move_angle_temp", c.target);
    game.Set(guard, "holo_rotate", 1);
    RunStep(guard);
    EXPECT_NEAR(Var(guard, "move_angle"), c.after, 1e-5) << c.from << " to " << c.target;
    EXPECT_EQ(Var(guard, "holo_rotate"), c.holoRotate) << c.from << " to " << c.target;
    EXPECT_EQ(Builtin(guard, "sprite_index"), c.facing < 0 ? Asset("spr_guard") : idle[c.facing])
        << c.from << " to " << c.target;
  }
}

// Straight behind (or within a hair of it) the sine of the difference rounds to 0; the turn still
// has to start, crawl for some seconds and then swing round to the target.
TEST_F(EnemyStepTest, AHologramStraightBehindStillTurnsTheEnemyRound) {
  struct Case {
    double from, target;
  };
  for (const Case& c : {Case{270, 90}, Case{90, 270}, Case{180, 0}, Case{180, 360}, Case{45, 225}, Case{0, 180},
                        Case{10, 190.0001}, Case{10, 189.9999}}) {
    game.Set(guard, "state", TestState());
    game.Set(guard, "move_angle", c.from);
    game.Set(guard, "move_angle_temp", c.target);
    game.Set(guard, "holo_rotate", 1);
    int steps = 0;
    for (; steps < 1000 && Var(guard, "holo_rotate") == 1; ++steps) {
      RunStep(guard);
      if (steps == 100) {
        EXPECT_NEAR(Var(guard, "move_angle"), c.from, 1) << c.from << " to " << c.target;
      }
    }
    EXPECT_EQ(Var(guard, "holo_rotate"), 0) << c.from << " to " << c.target;
    EXPECT_EQ(Var(guard, "move_angle"), c.target) << c.from << " to " << c.target;
    EXPECT_GT(steps, 200) << c.from << " to " << c.target << ": the turn starts slowly";
  }
}

// The first situation that applies sets the speeds; in the others the state scripts' stay.
TEST_F(EnemyStepTest, TheSpeedsFollowTheStateAndSituation) {
  struct Case {
    const char* what;
    int state, perceiveHolo, pauseFlag, investigating, holoRotate;
    double pathSpeed, imageSpeed;
  };
  const double kept = -1;  // the values set before the step stay
  const Case cases[] = {
      {"patrol watching a hologram", kPatrol, 1, 0, 0, 0, 0, 0},
      {"investigation watching a hologram", kInvestigate, 1, 0, 1, 0, 0, 0},
      {"patrol pause", kPatrol, 0, 1, 0, 0, 0, 0},
      {"calm patrol", kPatrol, 0, 0, 0, 0, 2.0 / 3, 1.0 / 3},
      {"patrol turning to a hologram", kPatrol, 0, 0, 0, 1, kept, kept},
      {"patrol while investigating", kPatrol, 0, 0, 1, 0, kept, kept},
      {"calm investigation", kInvestigate, 0, 0, 0, 0, 2.0 / 3, 1.0 / 3},
      {"alarm run", kAlarmRun, 0, 0, 0, 0, 2, 2.0 / 3},
      {"aggro watching a hologram", kAggro, 1, 0, 0, 0, kept, kept},
      {"attack", kAttack, 0, 0, 0, 0, kept, kept},
  };
  for (const Case& c : cases) {
    CInstance* e = Enemy(300, 300);
    game.Set(e, "state", c.state);
    game.Set(e, "perceive_holo", c.perceiveHolo);
    game.Set(e, "patrol_pause_flag", c.pauseFlag);
    game.Set(e, "investigating", c.investigating);
    game.Set(e, "holo_rotate", c.holoRotate);
    game.Set(e, "move_angle_temp", 90);  // a turn still under way after this step
    game.Set(e, "holo_x", 300);
    game.Set(e, "holo_y", 200);
    SetBuiltin(e, "path_speed", 7);
    SetBuiltin(e, "image_speed", 0.9);
    RunStep(e);
    EXPECT_NEAR(Builtin(e, "path_speed"), c.pathSpeed == kept ? 7 : c.pathSpeed, 1e-6) << c.what;
    EXPECT_NEAR(Builtin(e, "image_speed"), c.imageSpeed == kept ? 0.9 : c.imageSpeed, 1e-6) << c.what;
    if (c.perceiveHolo && c.state != kAggro) {
      EXPECT_EQ(Var(e, "move_angle"), 90) << c.what << ": faces the hologram";
    }
    game.Call("instance_destroy", {Id(e), false});
  }
}

// Each step keeps the emitter at the enemy with the sound volume of the moment, runs the
// living-entity step (depth from the feet) and the smoke check.
TEST_F(EnemyStepTest, TheEmitterDepthAndSmokeCheckAreKeptEveryStep) {
  game.Set(guard, "state", TestState());
  game.SetGlobal("sound_volume", 0.3);
  SetBuiltin(guard, "x", 240);
  RunStep(guard);
  const auto gain = game.Calls("audio_emitter_gain").back().arguments;
  EXPECT_EQ(gain.at(0).real(), Var(guard, "enemy_em"));
  EXPECT_DOUBLE_EQ(gain.at(1).real(), 0.3);
  const auto position = game.Calls("audio_emitter_position").back().arguments;
  EXPECT_EQ(position.at(1).real(), 240);
  EXPECT_EQ(position.at(2).real(), 150);
  EXPECT_EQ(position.at(3).real(), 0);
  EXPECT_EQ(Builtin(guard, "depth"), -150);
  EXPECT_EQ(ScriptCalls("scr_enemy_smoke").size(), 1u);
  EXPECT_EQ(Var(guard, "cx"), 240);
  EXPECT_EQ(Var(guard, "cy"), 150);
}

// The state runs by its index cut to a whole number; what it changes is what the rest of the step
// reads: the facing of the movement, the walking sprite (kept by attackers other than the spider
// robots, the big robot being one by its attack kind), and the previous position (kept by the big
// robot itself).
TEST_F(EnemyStepTest, TheStateScriptRunsAndTheFacingAndSpriteFollowTheMovement) {
  struct Case {
    const char* attackDesig;
    const char* character;
    double nextState;  // 0: none
    bool walkingSprite;
    bool prevFollows;
  };
  for (const Case& c : {Case{"melee", "enemy", 0, true, true}, Case{"melee", "enemy", kAttack, false, true},
                        Case{"ranged", "enemy", kAttack, false, true},
                        Case{"spiderbot_melee", "enemy", kAttack, true, true},
                        Case{"spiderbot_ranged", "enemy", kAttack, true, true},
                        Case{"spiderbot_ranged", "bigbot", kAttack, true, false}}) {
    CInstance* e = Enemy(100, 100);
    SetBuiltin(e, "sprite_index", Asset("spr_guard"));
    game.Set(e, "attack_desig", c.attackDesig);
    game.Set(e, "character", c.character);
    game.Set(e, "state", TestState() + 0.6);
    game.Set(e, "test_dx", -3);
    if (c.nextState != 0) game.Set(e, "test_next_state", c.nextState);
    RunStep(e);
    const std::string what = std::string(c.attackDesig) + " " + c.character;
    EXPECT_EQ(StateRuns(e), 1) << what;
    EXPECT_EQ(Builtin(e, "x"), 97) << what;
    EXPECT_EQ(Var(e, "move_angle"), 180) << what;
    EXPECT_EQ(Builtin(e, "sprite_index"), c.walkingSprite ? walk[2] : Asset("spr_guard")) << what;
    EXPECT_EQ(Var(e, "x_prev"), c.prevFollows ? 97 : 100) << what;
    game.Call("instance_destroy", {Id(e), false});
  }
  // At rest the facing stays and the standing sprite of it shows.
  game.Set(guard, "state", TestState());
  game.Set(guard, "move_angle", 100);
  SetBuiltin(guard, "sprite_index", walk[1]);
  RunStep(guard);
  EXPECT_EQ(Var(guard, "move_angle"), 100);
  EXPECT_EQ(Builtin(guard, "sprite_index"), idle[1]);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyStepTest, TheEleventhEndStepMarksAnInvestigatingEnemyOnce) {
  for (int state : {kInvestigate, kPatrol}) {
    CInstance* e = Enemy(70, 80);
    game.Set(e, "state", state);
    for (int n = 0; n < 10; ++n) RunEndStep(e);
    EXPECT_TRUE(ScriptCalls("scr_spawn_mark").empty()) << state;
    EXPECT_EQ(Var(e, "first_step"), 1) << state;
    RunEndStep(e);
    EXPECT_EQ(Var(e, "first_step"), 0) << state;
    EXPECT_EQ(Var(e, "first_step_index"), 11) << state;
    for (int n = 0; n < 20; ++n) RunEndStep(e);
    const auto marks = ScriptCalls("scr_spawn_mark");
    if (state == kInvestigate) {
      ASSERT_EQ(marks.size(), 1u);
      std::vector<double> args;
      for (const Value& v : marks[0].arguments) args.push_back(v.real());
      EXPECT_EQ(args, (std::vector<double>{Id(e).real(), 2, 50, 180, 1}));
    } else {
      EXPECT_TRUE(marks.empty());
    }
    EnemyScriptCalls().clear();
  }
}

TEST_F(EnemyStepTest, NewSmokeReArmsTheHostileBarkAtTheEndOfEachStep) {
  game.Set(guard, "aggro_sound", 1);
  RunEndStep(guard);
  EXPECT_EQ(Var(guard, "aggro_sound"), 1);
  game.Set(guard, "first_smoke", 1);
  RunEndStep(guard);
  EXPECT_EQ(Var(guard, "aggro_sound"), 0);
}

TEST_F(EnemyStepTest, TheDrawIsTheLivingEntitysDrawing) {
  const size_t before = game.Calls("draw_self").size();
  game.RunEvent(guard, EVENT_DRAW, 0);
  EXPECT_EQ(game.Calls("draw_self").size(), before + 1);
}

}  // namespace enemy_parent_step_test
}  // namespace xyl::test
