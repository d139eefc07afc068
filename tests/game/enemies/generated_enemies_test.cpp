// The melee guards in the generated game: each one's Create reaches its tier parent, the enemy
// parent and the living-entity base through the data file's parent links, and a guard runs its
// room's steps without an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class GeneratedEnemies : public GameTest {};

TEST_F(GeneratedEnemies, EachMeleeGuardInheritsItsTierAndTheEnemyParent) {
  testkit::ScratchDir scratch{"generated_enemies"};
  ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
  SetStartUpGlobals(game);
  game.Start();
  game.SetGlobal("sound_volume", 1);
  // What the main object's Create sets before any level.
  game.SetGlobal("targetting", 0);
  game.SetGlobal("pause", 0);
  struct Guard {
    const char* object;
    double hpMax, idleDown;
  };
  const Guard guards[] = {
      {"obj_enemy_melee_t1_thug", 25, 346},     {"obj_enemy_melee_t1_security", 25, 360},
      {"obj_enemy_melee_t1_hp", 25, 566},       {"obj_enemy_melee_t2_thug", 40, 422},
      {"obj_enemy_melee_t2_security", 40, 436}, {"obj_enemy_melee_t2_hp", 40, 602},
      {"obj_enemy_melee_t3_thug", 55, 474},     {"obj_enemy_melee_t3_security", 55, 436},
      {"obj_enemy_melee_t3_hp", 55, 638},
  };
  for (const Guard& g : guards) {
    CInstance* e = game.Create(g.object, 200, 100);
    ASSERT_NE(e, nullptr) << g.object;
    EXPECT_EQ(game.Get(e, "hp_max").real(), g.hpMax) << g.object;                  // the tier parent
    EXPECT_EQ(game.Get(e, "life_type").text(), std::string("human")) << g.object;  // the living-entity base
    EXPECT_EQ(game.ListItems(game.Get(e, "sound_list_step")).size(), 10u) << g.object;  // the enemy parent
    EXPECT_EQ(game.ListItems(game.Get(e, "sprite_list_idle")).at(3).real(), g.idleDown) << g.object;
    // The steps below run the idle state, whose script the data file has in any case.
    game.Set(e, "state", 178);
  }
  EXPECT_EQ(game.Instances("obj_enemy_parent").size(), 9u);
  EXPECT_EQ(game.Instances("obj_enemy_grid").size(), 1u);
  EXPECT_EQ(game.Instances("obj_guard_m_range").size(), 9u);
  game.Step(5);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
