// The enemy parent's reactions: the end of a stun and of a new-smoke window, the end of a melee
// swing, the end of the game, death with and without a body, and the one-pixel separations from
// other enemies, the player and a moving crate.
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/EnemyGame.h"
#include "game/enemies/EnemyStates.h"

namespace xyl::test {
namespace enemy_parent_reactions_test {

constexpr const char* kEnemyGuid = "00c28512_22e1_4ecf_950e_67648216ce10";
constexpr const char* kPlayerGuid = "e0e95724_74ce_45b9_b194_08049127678d";
constexpr const char* kCrateGuid = "f05105c7_2dee_42c3_9bf6_f8cdf5e18f44";

class EnemyReactionsTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    idleStates = true;
    testScripts = {"enemy_test_state", "enemy_test_start_path"};
    game.AddSprite("spr_block", 1, 16, 16);
    for (const char* name : {"obj_player_parent", "obj_crate", "obj_wall"}) {
      TestObject o(name, "", false, false);
      o.sprite = "spr_block";
      game.AddObject(o);
    }
    game.AddCollisionPartner(kEnemyGuid, "obj_enemy_parent");
    game.AddCollisionPartner(kPlayerGuid, "obj_player_parent");
    game.AddCollisionPartner(kCrateGuid, "obj_crate");
    LoadEnemyGame(60);
  }
  CInstance* Enemy(float x, float y, int state, const char* attackDesig = "melee") {
    CInstance* e = game.Create("obj_enemy_parent", x, y);
    const Value none = game.Call("ds_list_create");
    for (int k = 0; k < 4; ++k) game.Call("ds_list_add", {none, game.Call("asset_get_index", {"spr_guard"})});
    game.Set(e, "sprite_list", none);
    game.Set(e, "sprite_list_idle", none);
    game.Set(e, "attack_desig", attackDesig);
    game.Set(e, "state", state);
    return e;
  }
  using Point = std::pair<double, double>;
  Point At(CInstance* e) { return {Builtin(e, "x"), Builtin(e, "y")}; }
};

// The stun ends in the enemy's base state; a hostile one then asks for its noise.
TEST_F(EnemyReactionsTest, TheEndOfAStunReturnsToTheBaseStateAndAHostileOneMakesItsNoise) {
  struct Case {
    int baseState;
    int noise;
  };
  for (const Case& c : {Case{kPatrol, 0}, Case{kAggro, 1}, Case{kAttack, 1}}) {
    CInstance* e = Enemy(10, 10, kStunned);
    game.Set(e, "base_state", c.baseState);
    game.Set(e, "stun_sprite", 0);
    game.Set(e, "hit_after", 1);
    game.Set(e, "taser_hit_after", 1);
    SetBuiltin(e, "image_blend", 255);
    game.RunEvent(e, EVENT_ALARM, 11);
    EXPECT_EQ(Var(e, "state"), c.baseState);
    EXPECT_EQ(Var(e, "create_aggro_sound"), c.noise) << c.baseState;
    EXPECT_EQ(Var(e, "stun_sprite"), 1);
    EXPECT_EQ(Var(e, "hit_after"), 0);
    EXPECT_EQ(Var(e, "taser_hit_after"), 0);
    EXPECT_EQ(Builtin(e, "image_blend"), 4294967295.0) << "every bit set: no tint";
  }
}

TEST_F(EnemyReactionsTest, TheNewSmokeWindowEndsWithAlarmEight) {
  CInstance* e = Enemy(10, 10, kPatrol);
  game.Set(e, "first_smoke", 1);
  game.RunEvent(e, EVENT_ALARM, 8);
  EXPECT_EQ(Var(e, "first_smoke"), 0);
}

// Only a melee attacker goes back to the chase when its animation ends.
TEST_F(EnemyReactionsTest, TheEndOfASwingAnimationSendsAMeleeAttackerBackToTheChase) {
  struct Case {
    int state;
    const char* attackDesig;
    int stateAfter, attackedAfter;
  };
  for (const Case& c : {Case{kAttack, "melee", kAggro, 0}, Case{kAttack, "ranged", kAttack, 1},
                        Case{kAttack, "spiderbot_melee", kAttack, 1}, Case{kAggro, "melee", kAggro, 1},
                        Case{kPatrol, "melee", kPatrol, 1}}) {
    CInstance* e = Enemy(10, 10, c.state, c.attackDesig);
    game.Set(e, "attacked", 1);
    game.RunEvent(e, EVENT_OTHER, 7);
    EXPECT_EQ(Var(e, "state"), c.stateAfter) << c.state << " " << c.attackDesig;
    EXPECT_EQ(Var(e, "attacked"), c.attackedAfter) << c.state << " " << c.attackDesig;
  }
}

TEST_F(EnemyReactionsTest, TheEndOfTheGameFreesTheEmitter) {
  CInstance* e = Enemy(10, 10, kPatrol);
  game.RunEvent(e, EVENT_OTHER, 3);
  ASSERT_EQ(game.Calls("audio_emitter_free").size(), 1u);
  EXPECT_EQ(game.Calls("audio_emitter_free")[0].arguments.at(0).real(), Var(e, "enemy_em"));
}

// The body takes the enemy's looks and settings, and the drop shadow; the vision cone goes, and
// the emitter is freed by the Destroy and again (to no effect) by the Clean Up.
TEST_F(EnemyReactionsTest, DeathLeavesABodyWithTheEnemysLooksAndHandsOverTheShadow) {
  CInstance* e = Enemy(120, 90, kAggro);
  const std::vector<std::pair<const char*, Value>> looks = {
      {"sprite_death", 21},       {"sprite_body", 22},       {"blood_flag", 0},        {"blood_index", 7},
      {"ammo_flag", 0},           {"energy_flag", 1},        {"life_type", "robot"},   {"character", "guard"},
      {"body_image_speed", 0.8},  {"shadow_threshold", 4},   {"impact_sound_index", 3}, {"sprite_depth_index", 2},
      {"body_shadow", 1},         {"shadow_x_scale", 1.5},   {"shadow_ratio", 1.3},    {"shadow_y_shift", -2},
      {"body_x_shift", 6},        {"body_y_shift", -4}};
  for (const auto& [name, value] : looks) game.Set(e, name, value);
  CInstance* shadow = ById("obj_life_shadow", game.Get(e, "life_shadow"));
  ASSERT_NE(shadow, nullptr);
  const Value cone = game.Get(e, "vision_cone");
  const double emitter = Var(e, "enemy_em");
  game.Call("instance_destroy", {Id(e)});
  ASSERT_EQ(game.Instances("obj_enemy_body").size(), 1u);
  CInstance* body = game.Instances("obj_enemy_body")[0];
  EXPECT_EQ(game.LayerOf(body), "Instances");
  EXPECT_EQ(Builtin(body, "x"), 126);
  EXPECT_EQ(Builtin(body, "y"), 86);
  EXPECT_EQ(Builtin(body, "sprite_index"), 21);
  EXPECT_NEAR(Builtin(body, "image_speed"), 0.8, 1e-6);
  for (const char* name : {"sprite_body", "blood_flag", "blood_index", "ammo_flag", "energy_flag", "shadow_threshold",
                           "impact_sound_index", "sprite_depth_index", "body_shadow", "shadow_x_scale", "shadow_ratio",
                           "shadow_y_shift"}) {
    for (const auto& [look, value] : looks) {
      if (std::string(look) == name) {
        EXPECT_DOUBLE_EQ(Var(body, name), value.real()) << name;
      }
    }
  }
  EXPECT_EQ(Text(body, "attack_desig"), "melee");
  EXPECT_EQ(Text(body, "life_type"), "robot");
  EXPECT_EQ(Text(body, "character"), "guard");
  EXPECT_EQ(Var(shadow, "body"), Id(body).real());
  EXPECT_EQ(ById("obj_vision_cone", cone), nullptr);
  const auto frees = game.Calls("audio_emitter_free");
  ASSERT_EQ(frees.size(), 2u);
  for (const StandInCall& call : frees) EXPECT_EQ(call.arguments.at(0).real(), emitter);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(EnemyReactionsTest, AnEnemyWithoutABodyLeavesNoneAndKeepsItsShadow) {
  CInstance* e = Enemy(120, 90, kAggro);
  game.Set(e, "body_flag", 0);
  CInstance* shadow = ById("obj_life_shadow", game.Get(e, "life_shadow"));
  const Value cone = game.Get(e, "vision_cone");
  game.Call("instance_destroy", {Id(e)});
  EXPECT_TRUE(game.Instances("obj_enemy_body").empty());
  EXPECT_FALSE(game.Call("variable_instance_exists", {Id(shadow), "body"}).real() > 0.5);
  EXPECT_EQ(ById("obj_vision_cone", cone), nullptr);
  EXPECT_EQ(game.LastError(), "");
}

// A drop shadow that went before its enemy has nothing to follow; the body is still left.
TEST_F(EnemyReactionsTest, ABodyIsLeftEvenWhenTheDropShadowHasGone) {
  CInstance* e = Enemy(120, 90, kAggro);
  game.Call("instance_destroy", {game.Get(e, "life_shadow")});
  game.Call("instance_destroy", {Id(e)});
  EXPECT_EQ(game.Instances("obj_enemy_body").size(), 1u);
  EXPECT_EQ(game.LastError(), "");
}

// Aggro enemies push apart a pixel per axis in each of their collision events; calm ones may
// overlap. Each enemy of an overlapping pair runs its event once a step.
TEST_F(EnemyReactionsTest, HuntingEnemiesThatOverlapPushEachOtherApart) {
  struct Case {
    int stateA, stateB;
    Point a, b;
    Point aAfter, bAfter;
  };
  for (const Case& c : {Case{kAggro, kAggro, {100, 100}, {108, 100}, {99, 100}, {109, 100}},
                        Case{kAggro, kAggro, {100, 100}, {100, 108}, {100, 99}, {100, 109}},
                        Case{kAggro, kAggro, {100, 100}, {106, 104}, {99, 99}, {107, 105}},
                        Case{kAggro, kPatrol, {100, 100}, {108, 100}, {99, 100}, {108, 100}},
                        Case{kPatrol, kPatrol, {100, 100}, {108, 100}, {100, 100}, {108, 100}}}) {
    CInstance* a = Enemy(c.a.first, c.a.second, c.stateA);
    CInstance* b = Enemy(c.b.first, c.b.second, c.stateB);
    game.Step();
    EXPECT_EQ(At(a), c.aAfter) << c.stateA << "/" << c.stateB;
    EXPECT_EQ(At(b), c.bAfter) << c.stateA << "/" << c.stateB;
    game.Call("instance_destroy", {Id(a), false});
    game.Call("instance_destroy", {Id(b), false});
  }
  EXPECT_EQ(game.LastError(), "");
}

// An attacker keeps away from the player; so does a hunter, but not an aggro mine.
TEST_F(EnemyReactionsTest, AnAttackerOrHunterStepsAwayFromThePlayer) {
  struct Case {
    int state;
    const char* attackDesig;
    double xAfter;
  };
  CInstance* player = game.Create("obj_player_parent", 110, 100);
  for (const Case& c : {Case{kAttack, "melee", 99}, Case{kAttack, "mine", 99}, Case{kAggro, "ranged", 99},
                        Case{kAggro, "mine", 100}, Case{kPatrol, "melee", 100}}) {
    CInstance* e = Enemy(100, 100, c.state, c.attackDesig);
    game.Step();
    EXPECT_EQ(Builtin(e, "x"), c.xAfter) << c.state << " " << c.attackDesig;
    EXPECT_EQ(Builtin(e, "y"), 100) << c.state << " " << c.attackDesig;
    game.Call("instance_destroy", {Id(e), false});
  }
  EXPECT_EQ(Builtin(player, "x"), 110);
}

// A crate that runs into an enemy ends its walk and pushes it aside, in any state.
TEST_F(EnemyReactionsTest, ACrateEndsTheEnemysWalkAndPushesItAside) {
  game.Create("obj_crate", 100, 90);
  CInstance* e = Enemy(100, 100, kPatrol);
  game.Call("path_add_point", {game.Get(e, "path"), 100, 100, 100});
  game.Call("path_add_point", {game.Get(e, "path"), 100, 300, 100});
  game.RunScript("enemy_test_start_path", {0}, e);
  ASSERT_EQ(Builtin(e, "path_index"), Var(e, "path"));
  game.Step();
  EXPECT_EQ(Builtin(e, "path_index"), -1);
  EXPECT_EQ(Builtin(e, "x"), 100);
  // Moved with the path to y 100 + 2/3, then one pixel away from the crate's origin.
  EXPECT_NEAR(Builtin(e, "y"), 100 + 2.0 / 3 + 1, 1e-4);
}

// The spot on the far side must be free of solid instances.
TEST_F(EnemyReactionsTest, AnEnemyBlockedOnTheFarSideDoesNotMoveOnThatAxis) {
  CInstance* wall = game.Create("obj_wall", 90, 100);
  SetBuiltin(wall, "solid", 1);
  CInstance* a = Enemy(100, 100, kAggro);
  CInstance* b = Enemy(108, 100, kAggro);
  game.Step();
  EXPECT_EQ(At(a), (Point{100, 100}));
  EXPECT_EQ(At(b), (Point{109, 100}));
}

}  // namespace enemy_parent_reactions_test
}  // namespace xyl::test
