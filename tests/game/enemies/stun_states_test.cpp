// The stun: the countdown that a longer stun restarts and a shorter one leaves alone, the stunned
// state (held still, suspicion cleared, the alarm press cancelled, one mark and one standing sprite
// per stun), and the hit pause that parks the player.
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/EnemyStates.h"
#include "game/enemies/EnemyStatesGame.h"

namespace xyl::test {
namespace {

// Runs the scripts scr_stunned, scr_stunned_state and scr_hit_pause directly on made-up enemies
// and checks the variables, alarms, sprites and recorded calls they leave. Stun starts or restarts
// the countdown in alarm 11, while Stunned runs one step of the stunned state, so a test can drive
// either without the other. The flag stun_sprite links the steps of one stun: the first step picks
// the sprite and the mark and lowers it, and later steps leave both alone. Recorded calls pile up
// within a test, so a count covers all steps since the start or the last clear.
class StunStatesTest : public EnemyStatesTest {
 protected:
  void SetUp() override { LoadStatesGame(60); }
  void Stun(CInstance* e, double steps) { game.RunScript("scr_stunned", {Value(steps)}, e); }
  void Stunned(CInstance* e) { Run("scr_stunned_state", e); }

  // An enemy at (100, 100) (its middle at 108) stunned out of `prev` towards `base`.
  CInstance* StunnedEnemy(double prev, double base) {
    CInstance* e = Enemy(100, 100);
    game.Set(e, "prev_state", prev);
    game.Set(e, "base_state", base);
    // Set by hand, not through scr_stunned, so alarm 11 does not run unless a test calls Stun.
    game.Set(e, "state", kStunned);
    // Comes back as the third argument of scr_spawn_mark in the test of the marks.
    game.Set(e, "height", 50);
    return e;
  }
};

TEST_F(StunStatesTest, ALongerStunRestartsTheCountdownAndAShorterOneLeavesIt) {
  CInstance* e = Enemy();
  EXPECT_EQ(Alarm(e, 11), -1);
  Stun(e, 120);
  EXPECT_EQ(Alarm(e, 11), 120);
  EXPECT_EQ(Var(e, "stun_duration"), 120);
  // Writing the alarm stands for the passing steps: 120 - 30 leaves 90, and no other event of the
  // enemy runs meanwhile.
  SetAlarm(e, 11, 90);  // 30 steps on
  Stun(e, 60);
  EXPECT_EQ(Alarm(e, 11), 90);
  EXPECT_EQ(Var(e, "stun_duration"), 120);
  // The requested length is noted even when the stun is refused; stun_duration keeps the length of
  // the stun in force.
  EXPECT_EQ(Var(e, "stun_duration_temp"), 60);
  Stun(e, 90);
  EXPECT_EQ(Alarm(e, 11), 90) << "an equal stun changes nothing";
  Stun(e, 200);
  EXPECT_EQ(Alarm(e, 11), 200);
  EXPECT_EQ(Var(e, "stun_duration"), 200);
}

// Called without its length, each is stopped by the runtime's argument error (one test each: a
// report stays the last until the next).
TEST_F(StunStatesTest, AStunWithoutItsLengthIsTheRuntimesArgumentError) {
  game.RunScript("scr_stunned", {}, Enemy());
  EXPECT_NE(game.LastError().find("referencing argument index out of range 0"), std::string::npos) << game.LastError();
}

TEST_F(StunStatesTest, AHitPauseWithoutItsLengthIsTheRuntimesArgumentError) {
  // The pause sets an alarm of obj_main, so it must exist for the missing argument to be the error
  // reported.
  game.Create("obj_main", 0, 0);
  game.RunScript("scr_hit_pause", {});
  EXPECT_NE(game.LastError().find("referencing argument index out of range 0"), std::string::npos) << game.LastError();
}

TEST_F(StunStatesTest, EachStunnedStepHoldsTheEnemyStillOnFrameZero) {
  // The stunned step needs a player even for a calm enemy; without one it ends in the error tested
  // further down.
  Player(300, 100);
  CInstance* e = StunnedEnemy(kPatrol, kAggro);
  game.Set(e, "see_time", 25);
  // Speeds and frame start away from zero, so the zeros below can only come from the stunned step.
  SetBuiltin(e, "hspeed", 3);
  SetBuiltin(e, "vspeed", -2);
  SetBuiltin(e, "image_index", 2);
  Stunned(e);
  EXPECT_EQ(Var(e, "see_time"), 0);
  EXPECT_EQ(Builtin(e, "hspeed"), 0);
  EXPECT_EQ(Builtin(e, "vspeed"), 0);
  EXPECT_EQ(Builtin(e, "image_index"), 0);
  EXPECT_EQ(Args("path_end").size(), 1u);
  EXPECT_EQ(ScriptCalls("scr_check_collisions").size(), 1u);
  EXPECT_EQ(Var(e, "state"), kStunned) << "only the stun's alarm ends it";
}

TEST_F(StunStatesTest, AStunnedAlarmRunnerNeverPressesThePanel) {
  Player(300, 100);
  struct Case {
    const char* type;
    double pressAfter;
  };
  // The enemy of no type shows that the cancelling depends on the type: its alarm stays at 40, as
  // running the script alone counts no alarm down.
  for (const Case& c : {Case{"alarm", -1}, Case{"", 40}}) {
    CInstance* e = StunnedEnemy(kIdle, kAggro);
    game.Set(e, "enemy_type", c.type);
    SetAlarm(e, 1, 40);
    Stunned(e);
    EXPECT_EQ(Alarm(e, 1), c.pressAfter) << c.type;
  }
}

TEST_F(StunStatesTest, TheMarkTellsWhetherTheStunTurnsTheEnemyHostile) {
  Player(300, 100);
  struct Case {
    double prev, base;
    const char* mark;  // nullptr: none
  };
  // Towards kAggro the mark appears only if the enemy was not already fighting or stunned; towards
  // kInvestigate it is a question mark, even out of kAggro.
  const Case cases[] = {
      {kPatrol, kAggro, "obj_exclamation"},     {kInvestigate, kAggro, "obj_exclamation"},
      {kIdle, kAggro, "obj_exclamation"},       {kAggro, kAggro, nullptr},
      {kAttack, kAggro, nullptr},               {kStunned, kAggro, nullptr},
      {kPatrol, kInvestigate, "obj_question"},  {kAggro, kInvestigate, "obj_question"},
  };
  for (const Case& c : cases) {
    // Without this the marks of earlier cases would be counted again.
    StatesWorld().calls.clear();
    CInstance* e = StunnedEnemy(c.prev, c.base);
    for (int step = 0; step < 3; ++step) Stunned(e);
    const auto marks = ScriptCalls("scr_spawn_mark");
    const std::string what = std::to_string(c.prev) + " -> " + std::to_string(c.base);
    if (c.mark == nullptr) {
      EXPECT_TRUE(marks.empty()) << what;
      continue;
    }
    ASSERT_EQ(marks.size(), 1u) << what << ": one mark for the whole stun";
    std::vector<double> args;
    for (const Value& v : marks[0].arguments) args.push_back(v.real());
    EXPECT_EQ(args, (std::vector<double>{Id(e).real(), double(game.ObjectIndex(c.mark)), 50, 180, 1})) << what;
  }
}

TEST_F(StunStatesTest, AFightingEnemyTurnsToThePlayerAsItsStunBegins) {
  struct Case {
    const char* what;
    float playerX, playerY;  // the player's middle is 16 below its feet
    const char* sprite;
  };
  const double r35 = 35 * M_PI / 180;
  // Directions are taken between the middles: a player at y 92 has its middle at 108, level with
  // the enemy's, so it counts as straight right. The last case puts the middle 57.4 above and 81.9
  // to the right, and 35 degrees already belongs to the next sprite, not to the right-facing one.
  const Case cases[] = {
      {"straight below", 100, 200, "spr_es_idle_3"},
      {"to the right", 200, 92, "spr_es_idle_0"},
      {"to the left", 0, 92, "spr_es_idle_2"},
      {"at exactly 35 degrees", float(100 + 100 * std::cos(r35)), float(108 - 100 * std::sin(r35) - 16),
       "spr_es_idle_1"},
  };
  for (double prev : {kAggro, kAttack}) {
    for (const Case& c : cases) {
      CInstance* p = Player(c.playerX, c.playerY);
      CInstance* e = StunnedEnemy(prev, kAggro);
      // This sprite carries no direction, so the facing found afterwards must come from the
      // player's place.
      SetBuiltin(e, "sprite_index", Sprite("spr_es_shoot"));
      Stunned(e);
      EXPECT_EQ(Builtin(e, "sprite_index"), Sprite(c.sprite)) << c.what << " from " << prev;
      EXPECT_EQ(Var(e, "stun_sprite"), 0) << c.what;
      // Leaves one player in the room for the next case, so the enemy cannot turn to an earlier
      // one.
      game.Call("instance_destroy", {Id(p)});
    }
  }
}

TEST_F(StunStatesTest, ACalmEnemyKeepsItsFacingAndAStrangeSpriteStays) {
  // Straight below the enemy: turning to the player would give spr_es_idle_3, which no case
  // expects.
  Player(100, 300);
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {{"spr_es_walk_0", "spr_es_idle_0"},
                        {"spr_es_walk_2", "spr_es_idle_2"},
                        {"spr_es_idle_1", "spr_es_idle_1"},
                        {"spr_es_shoot", "spr_es_shoot"}};
  for (const Case& c : cases) {
    CInstance* e = StunnedEnemy(kPatrol, kAggro);
    SetBuiltin(e, "sprite_index", Sprite(c.before));
    Stunned(e);
    EXPECT_EQ(Builtin(e, "sprite_index"), Sprite(c.after)) << c.before;
  }
}

TEST_F(StunStatesTest, ASecondStunInTheMiddleChangesNeitherSpriteNorMark) {
  Player(100, 300);
  CInstance* e = StunnedEnemy(kPatrol, kAggro);
  SetBuiltin(e, "sprite_index", Sprite("spr_es_walk_0"));
  Stunned(e);
  // A marker: if the second stun chose a sprite again, this would become spr_es_idle_1.
  SetBuiltin(e, "sprite_index", Sprite("spr_es_walk_1"));
  game.Set(e, "prev_state", kStunned);
  Stun(e, 50);
  Stunned(e);
  EXPECT_EQ(Builtin(e, "sprite_index"), Sprite("spr_es_walk_1"));
  EXPECT_EQ(ScriptCalls("scr_spawn_mark").size(), 1u);
  // The stun's alarm raises the flag again: the next stun gets its sprite and mark.
  game.Set(e, "stun_sprite", 1);
  // Raising the flag is not enough for a mark, since an enemy coming out of kStunned gets none.
  game.Set(e, "prev_state", kPatrol);
  Stunned(e);
  EXPECT_EQ(Builtin(e, "sprite_index"), Sprite("spr_es_idle_1"));
  EXPECT_EQ(ScriptCalls("scr_spawn_mark").size(), 2u);
}

TEST_F(StunStatesTest, WithoutAPlayerTheStunnedStepIsTheRuntimesMissingInstanceError) {
  CInstance* e = StunnedEnemy(kPatrol, kAggro);
  Stunned(e);
  EXPECT_NE(game.LastError().find("Unable to find any instance for object index"), std::string::npos)
      << game.LastError();
}

TEST_F(StunStatesTest, AHitPauseHaltsTheWorldAndParksThePlayer) {
  CInstance* main = game.Create("obj_main", 0, 0);
  CInstance* p = Player(50, 50);
  // A value unlike kIdle's role here: it must be saved in previous_state before the player's state
  // is overwritten.
  game.Set(p, "state", 4);
  game.SetGlobal("pause", 0);
  game.RunScript("scr_hit_pause", {Value(0.5)});
  EXPECT_EQ(game.Global("pause").real(), 1);
  // The length is multiplied by 60 to give steps: 0.5 becomes 30, and the 2 of the next test
  // becomes 120.
  EXPECT_EQ(Alarm(main, 1), 30);
  EXPECT_EQ(game.Global("previous_state").real(), 4);
  EXPECT_EQ(Var(p, "state"), kIdle);
}

TEST_F(StunStatesTest, AHitPauseWithoutAPlayerOnlyHaltsTheWorld) {
  CInstance* main = game.Create("obj_main", 0, 0);
  // Must survive the pause, which shows that with no player there is no state to save and the old
  // one is not overwritten.
  game.SetGlobal("previous_state", 7);
  game.RunScript("scr_hit_pause", {Value(2)});
  EXPECT_EQ(game.Global("pause").real(), 1);
  EXPECT_EQ(Alarm(main, 1), 120);
  EXPECT_EQ(game.Global("previous_state").real(), 7);
}

}  // namespace
}  // namespace xyl::test
