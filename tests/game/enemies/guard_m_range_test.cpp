// The melee guard's reach: its defaults, its ride on the guard's body centre, its end after the
// guard's, and the strike it starts when the player's hitbox comes within it during a chase:
// the swing sprite of the strike's direction, the target point and the attack state.
#include <string>
#include <vector>

#include "game/HitboxKeys.h"
#include "game/enemies/EnemyGame.h"
#include "game/enemies/EnemyStates.h"

namespace xyl::test {
namespace {

class GuardRangeTest : public EnemyGameTest {
 protected:
  void SetUp() override {
    idleStates = true;
    testScripts = {"enemy_test_state", "enemy_test_start_path"};
    companionsWithCode = true;
    game.AddSprite("spr_player_test", 1, 16, 32);
    game.AddSprite("spr_dot", 1, 4, 4);
    TestObject player("obj_player_parent", "", false, false);
    player.sprite = "spr_player_test";
    game.AddObject(player);
    TestObject hitbox("obj_player_hitbox_dodor", "", false, false);
    hitbox.sprite = "spr_dot";
    game.AddObject(hitbox);
    game.AddCollisionPartner(kPlayerHitboxKey, "obj_player_hitbox_dodor");
    LoadEnemyGame(60);
  }
  // A tier 1 thug standing at (x, y) with the 16 x 16 test sprite (body centre y + 8).
  CInstance* Guard(float x, float y, int state) {
    CInstance* g = game.Create("obj_enemy_melee_t1_thug", x, y);
    SetBuiltin(g, "sprite_index", game.Call("asset_get_index", {"spr_guard"}));
    game.Set(g, "state", state);
    return g;
  }
  CInstance* RangeOf(CInstance* g) { return ById("obj_guard_m_range", game.Get(g, "range_box")); }
  // A player whose hitbox stands at (hx, hy); the player's middle is its y + 16.
  CInstance* Player(float px, float py, float hx, float hy) {
    CInstance* p = game.Create("obj_player_parent", px, py);
    CInstance* h = game.Create("obj_player_hitbox_dodor", hx, hy);
    game.Set(h, "creator", Id(p));
    return h;
  }
  double Swing(CInstance* g, int k) { return game.ListItems(game.Get(g, "sprite_list_melee")).at(k).real(); }
};

TEST_F(GuardRangeTest, ANewReachHasNoOwnerAndTheScaleOne) {
  CInstance* r = game.Create("obj_guard_m_range", 5, 5);
  EXPECT_EQ(Var(r, "creator"), -4);
  for (const char* name : {"xscale", "yscale"}) EXPECT_EQ(Var(r, name), 1) << name;
  for (const char* name : {"image_xscale", "image_yscale"}) EXPECT_EQ(Builtin(r, name), 1) << name;
  // Without an owner it goes in its first step.
  const Value range = Id(r);
  game.Step();
  EXPECT_EQ(ById("obj_guard_m_range", range), nullptr);
}

TEST_F(GuardRangeTest, TheReachRidesOnTheGuardsBodyCentreAndEndsAfterIt) {
  CInstance* g = Guard(200, 120, kPatrol);
  CInstance* r = RangeOf(g);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Var(r, "creator"), Id(g).real());
  SetBuiltin(g, "x", 230);
  SetBuiltin(g, "y", 140);
  game.RunEvent(r, EVENT_STEP, 0);
  EXPECT_EQ(Builtin(r, "x"), 230);
  EXPECT_EQ(Builtin(r, "y"), 140 - 15);
  const Value rangeId = Id(r);
  game.Call("instance_destroy", {Id(g), false});
  game.Step();
  EXPECT_EQ(ById("obj_guard_m_range", rangeId), nullptr);
}

// The strike's direction from the guard's middle to the player's picks the swing: right from 310
// to 50 degrees, up to 130, left to 230, down to 310.
TEST_F(GuardRangeTest, APlayerWithinReachOfAHuntingGuardStartsTheSwingOfItsDirection) {
  struct Case {
    const char* where;
    float px, py;  // the player; its middle is py + 16
    int k;
  };
  // The guard at (200, 120): middle (200, 128); its reach at (200, 105), 72 pixels square.
  const Case cases[] = {
      {"right", 220, 112, 0}, {"up", 200, 80, 1}, {"left", 180, 112, 2}, {"down", 200, 130, 3},
      {"up and right, 45 degrees", 220, 92, 0}, {"up and right, 60 degrees", 210, 94.68f, 1},
      {"down and left, 240 degrees", 190, 129.32f, 3},
  };
  for (const Case& c : cases) {
    CInstance* g = Guard(200, 120, kAggro);
    game.Set(g, "test_state_runs", 0);
    game.RunScript("enemy_test_start_path", {0}, g);
    SetBuiltin(g, "image_index", 2);
    CInstance* h = Player(c.px, c.py, 200, 105);
    game.Step();
    CInstance* r = RangeOf(g);
    ASSERT_NE(r, nullptr) << c.where;
    EXPECT_EQ(Var(g, "state"), kAttack) << c.where;
    EXPECT_EQ(Builtin(g, "sprite_index"), Swing(g, c.k)) << c.where;
    EXPECT_EQ(Builtin(g, "image_index"), 0) << c.where;
    EXPECT_NEAR(Builtin(g, "image_speed"), 1.2, 1e-6) << c.where;
    EXPECT_EQ(Builtin(g, "path_index"), -1) << c.where << ": the chase stops";
    EXPECT_EQ(Var(r, "attack_x"), c.px) << c.where;
    EXPECT_EQ(Var(r, "attack_y"), c.py + 16) << c.where;
    EXPECT_DOUBLE_EQ(Var(r, "attack_angle"),
                     game.Call("point_direction", {200, 128, c.px, c.py + 16}).real())
        << c.where;
    for (CInstance* i : {r, h, game.Instances("obj_player_parent")[0], g}) {
      game.Call("instance_destroy", {Id(i), false});
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// Only the chase strikes; an attacking guard is left to finish its swing.
TEST_F(GuardRangeTest, APlayerWithinReachOfACalmOrAttackingGuardIsNotStruck) {
  for (int state : {kPatrol, kInvestigate, kAttack}) {
    CInstance* g = Guard(200, 120, state);
    SetBuiltin(g, "image_index", 2);
    CInstance* h = Player(220, 112, 200, 105);
    game.Step();
    EXPECT_EQ(Var(g, "state"), state);
    EXPECT_EQ(Builtin(g, "sprite_index"), game.Call("asset_get_index", {"spr_guard"}).real()) << state;
    EXPECT_FALSE(game.Call("variable_instance_exists", {Id(RangeOf(g)), "attack_angle"}).real() > 0.5) << state;
    for (CInstance* i : {g, h}) game.Call("instance_destroy", {Id(i), false});
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

// A hitbox whose character has gone starts nothing, and stops nothing.
TEST_F(GuardRangeTest, AHitboxWithoutItsCharacterStartsNoStrike) {
  CInstance* g = Guard(200, 120, kAggro);
  CInstance* h = game.Create("obj_player_hitbox_dodor", 200, 105);
  game.Set(h, "creator", -4);
  game.Step();
  EXPECT_EQ(Var(g, "state"), kAggro);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
