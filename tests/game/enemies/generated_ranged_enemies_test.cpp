// The ranged guards in the generated game: each one's Create reaches its tier parent, the enemy
// parent and the living-entity base through the data file's parent links and gives the guard its
// muzzle flash; guards run steps and draws without an error, also once they have fired, and their
// stance shows the body, arm and rifle of each facing from their own lists.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/enemies/GeneratedEnemiesGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

class GeneratedRangedEnemies : public GeneratedEnemiesGame {};

TEST_F(GeneratedRangedEnemies, EachRangedGuardInheritsItsTierAndTheEnemyParent) {
  testkit::ScratchDir scratch{"generated_ranged_enemies"};
  ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch));
  struct Guard {
    const char* object;
    double hpMax, idleDown, shots;
  };
  const Guard guards[] = {
      {"obj_enemy_ranged_t1_thug", 25, 312, 5},     {"obj_enemy_ranged_t1_security", 25, 334, 5},
      {"obj_enemy_ranged_t1_hp", 25, 578, 5},       {"obj_enemy_ranged_t2_thug", 40, 384, 4},
      {"obj_enemy_ranged_t2_security", 40, 408, 4}, {"obj_enemy_ranged_t2_hp", 40, 617, 4},
      {"obj_enemy_ranged_t3_thug", 55, 460, 4},     {"obj_enemy_ranged_t3_hp", 55, 654, 4},
  };
  for (const Guard& g : guards) {
    CInstance* e = game.Create(g.object, 200, 100);
    ASSERT_NE(e, nullptr) << g.object;
    EXPECT_EQ(game.Get(e, "hp_max").real(), g.hpMax) << g.object;                  // the tier parent
    EXPECT_EQ(game.Get(e, "life_type").text(), std::string("human")) << g.object;  // the living-entity base
    EXPECT_EQ(game.ListItems(game.Get(e, "sound_list_step")).size(), 10u) << g.object;  // the enemy parent
    EXPECT_EQ(game.ListItems(game.Get(e, "sprite_list_idle")).at(3).real(), g.idleDown) << g.object;
    EXPECT_EQ(game.ListItems(game.Get(e, "sound_list_shoot")).size(), g.shots) << g.object;
  }
  EXPECT_EQ(game.Instances("obj_enemy_parent").size(), 8u);
  EXPECT_EQ(game.Instances("obj_Aura_Bullet_Light").size(), 8u);
  // In their stance, as after a volley; then, in the state that does nothing, whole steps.
  for (CInstance* e : game.Instances("obj_enemy_parent")) {
    game.Set(e, "state", 36);
    game.Set(e, "has_shot", 1);
    game.Set(e, "shoot_sprite_flag", 1);
    game.Set(e, "shoot_sprite_index", 3);
    game.Set(e, "attack_x", 300);
    game.Set(e, "attack_y", 60);
    game.RunEvent(e, EVENT_DRAW, 0);
    game.Set(e, "state", 39);
  }
  game.Step(5);
  EXPECT_EQ(game.LastError(), "");
}

// In the stance, over the data file's own sprites: the body of the facing from the standing or the
// walking list, and the arm (and from tier 2 the rifle) of the facing drawn from the guard's lists.
TEST_F(GeneratedRangedEnemies, TheStanceDrawsTheBodyArmAndRifleOfTheFacingFromTheGuardsLists) {
  game.StandIn("draw_sprite_ext");
  testkit::ScratchDir scratch{"generated_ranged_stance"};
  ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch));
  const char* const guards[] = {"obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t1_security",
                                "obj_enemy_ranged_t1_hp",   "obj_enemy_ranged_t2_thug",
                                "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
                                "obj_enemy_ranged_t3_thug", "obj_enemy_ranged_t3_hp"};
  // Aim points round the shoulder (200, 100 - height), one per facing: right, up, left, down.
  const double aims[4][2] = {{100, 0}, {0, -100}, {-100, 0}, {0, 100}};
  for (const char* object : guards) {
    SCOPED_TRACE(object);
    CInstance* e = game.Create(object, 200, 100);
    ASSERT_NE(e, nullptr);
    const bool rifle = std::string(object).find("_t1_") == std::string::npos;
    const std::vector<Value> arms = game.ListItems(game.Get(e, "sprite_list_arm_shoot"));
    const std::vector<Value> guns = rifle ? game.ListItems(game.Get(e, "sprite_list_gun_shoot")) : arms;
    for (int facing = 0; facing < 4; ++facing) {
      for (int walking = 0; walking < 2; ++walking) {
        game.Set(e, "state", 36);
        game.Set(e, "has_shot", 1);
        game.Set(e, "angle_spread", 0);
        game.Set(e, "attack_x", 200 + aims[facing][0]);
        game.Set(e, "attack_y", 100 - game.Get(e, "height").real() + aims[facing][1]);
        game.Set(e, "x_prev", walking ? 199 : 200);
        game.Set(e, "y_prev", 100);
        const size_t mark = game.Calls().size();
        game.RunEvent(e, EVENT_DRAW, 0);
        ASSERT_EQ(game.LastError(), "");
        const char* bodies = walking ? "sprite_list_walk_shoot" : "sprite_list_base_shoot";
        EXPECT_EQ(e->sprite_index, game.ListItems(game.Get(e, bodies)).at(facing).real()) << facing;
        EXPECT_EQ(game.Call("sprite_exists", {e->sprite_index}).real(), 1);
        std::set<double> drawn;
        for (size_t i = mark; i < game.Calls().size(); ++i) {
          if (game.Calls()[i].name == "draw_sprite_ext") drawn.insert(game.Calls()[i].arguments[0].real());
        }
        // The rifle guards draw no arm facing up or down.
        std::set<double> expected = {guns.at(facing).real()};
        if (!rifle || facing == 0 || facing == 2) expected.insert(arms.at(facing).real());
        EXPECT_EQ(drawn, expected) << facing << (walking ? " walking" : " standing");
        for (double sprite : drawn) EXPECT_EQ(game.Call("sprite_exists", {sprite}).real(), 1) << sprite;
      }
    }
  }
}

// Each guard that dies leaves a body that plays its own death animation and then lies as its own
// body sprite, sinking, bleeding and thudding at the frames its tier and look give it; the tier 3
// hp guard falls and lies as the tier 3 thug does.
TEST_F(GeneratedRangedEnemies, EachGuardFallsAndLiesWithItsOwnLook) {
  testkit::ScratchDir scratch{"generated_ranged_bodies"};
  ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch));
  struct Fall {
    const char* object;
    double death, body, sinkFrame, bloodFrame, thudFrame;
  };
  const Fall falls[] = {
      {"obj_enemy_ranged_t1_thug", 308, 307, 5, 5, 5},     {"obj_enemy_ranged_t1_security", 330, 329, 5, 5, 5},
      {"obj_enemy_ranged_t1_hp", 577, 576, 5, 5, 5},       {"obj_enemy_ranged_t2_thug", 386, 385, 3, 4, 3},
      {"obj_enemy_ranged_t2_security", 410, 409, 3, 4, 3}, {"obj_enemy_ranged_t2_hp", 613, 612, 3, 4, 3},
      {"obj_enemy_ranged_t3_thug", 462, 461, 5, 6, 5},     {"obj_enemy_ranged_t3_hp", 462, 461, 5, 6, 5},
  };
  for (const Fall& f : falls) {
    SCOPED_TRACE(f.object);
    CInstance* e = game.Create(f.object, 200, 100);
    ASSERT_NE(e, nullptr);
    std::set<int> before;
    for (CInstance* b : game.Instances("obj_enemy_body")) before.insert(b->id);
    game.Call("instance_destroy", {e->id});
    std::vector<CInstance*> fresh;
    for (CInstance* b : game.Instances("obj_enemy_body")) {
      if (before.count(b->id) == 0) fresh.push_back(b);
    }
    ASSERT_EQ(fresh.size(), 1u);
    CInstance* body = fresh[0];
    EXPECT_EQ(body->sprite_index, f.death);
    EXPECT_EQ(game.Get(body, "sprite_body").real(), f.body);
    EXPECT_EQ(game.Get(body, "sprite_depth_index").real(), f.sinkFrame);
    EXPECT_EQ(game.Get(body, "blood_index").real(), f.bloodFrame);
    EXPECT_EQ(game.Get(body, "shadow_threshold").real(), f.bloodFrame);
    EXPECT_EQ(game.Get(body, "impact_sound_index").real(), f.thudFrame);
  }
  game.Step(2);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
