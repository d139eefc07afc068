// The ranged guards in the generated game: each one's Create reaches its tier parent, the enemy
// parent and the living-entity base through the data file's parent links and gives the guard its
// muzzle flash; guards run steps and draws without an error, also once they have fired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/GeneratedEnemiesGame.h"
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

}  // namespace
}  // namespace xyl::test
