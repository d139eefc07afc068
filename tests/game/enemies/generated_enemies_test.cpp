// The guards in the generated game: each melee guard's Create reaches its tier parent, the enemy
// parent and the living-entity base through the data file's parent links, a guard runs its room's
// steps without an error, and every enemy has a standing sprite from its creation.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/enemies/GeneratedEnemiesGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

// Every guard kind: three tiers of melee and ranged guards of each faction.
constexpr const char* kGuards[] = {
    "obj_enemy_melee_t1_thug",      "obj_enemy_melee_t1_security", "obj_enemy_melee_t1_hp",
    "obj_enemy_melee_t2_thug",      "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
    "obj_enemy_melee_t3_thug",      "obj_enemy_melee_t3_security", "obj_enemy_melee_t3_hp",
    "obj_enemy_ranged_t1_thug",     "obj_enemy_ranged_t1_security", "obj_enemy_ranged_t1_hp",
    "obj_enemy_ranged_t2_thug",     "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
    "obj_enemy_ranged_t3_thug",     "obj_enemy_ranged_t3_hp",
};

class GeneratedEnemies : public GeneratedEnemiesGame {};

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

// A guard or robot is drawn before its first move (standing at its post, or held still from its
// first step while the world is paused): it shows its standing sprite facing down from creation.
TEST_F(GeneratedEnemies, EachEnemyHasItsStandingSpriteBeforeItsFirstMove) {
  testkit::ScratchDir scratch{"generated_enemies_standing"};
  ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch));
  std::vector<std::string> objects(std::begin(kGuards), std::end(kGuards));
  objects.insert(objects.end(),
                 {"obj_enemy_alarm", "obj_enemy_radio", "obj_bot_big", "obj_bot_melee", "obj_bot_ranged"});
  for (const std::string& name : objects) {
    const char* object = name.c_str();
    CInstance* e = game.Create(object, 200, 100);
    ASSERT_NE(e, nullptr) << object;
    const std::vector<Value> standing = game.ListItems(game.Get(e, "sprite_list_idle"));
    ASSERT_EQ(standing.size(), 4u) << object;  // right, up, left, down
    EXPECT_EQ(game.Call("variable_instance_get", {e->id, "sprite_index"}).real(), standing[3].real()) << object;
    game.RunEvent(e, EVENT_DRAW, 0);
    EXPECT_EQ(game.LastError(), "") << object;
  }
}


// A dying guard, robot or story character plays its fall where it stood and leaves its body there:
// both hang from the feet as its standing sprite does, at least as wide, so neither shows as a box
// beside the feet. Sprites the rooms dress their figures in are checked by number.
TEST_F(GeneratedEnemies, FallAndBodyHangFromTheFeetLikeTheStandingSprite) {
  testkit::ScratchDir scratch{"generated_enemies_falls"};
  ASSERT_NO_FATAL_FAILURE(StartLevelPlay(scratch));
  struct Dressed {
    std::string who;
    double standing, death, body;
  };
  std::vector<Dressed> cases = {{"rm_16_4 figure", 793, 794, 795}, {"rm_9_3 figure", 799, 794, 795},
                                {"rm_11_3 figure", 796, 797, 798}};
  std::vector<std::string> objects(std::begin(kGuards), std::end(kGuards));
  objects.insert(objects.end(), {"obj_bot_big", "obj_bot_melee", "obj_bot_ranged", "obj_cleaver", "obj_mason",
                                 "obj_zazizov", "obj_dozudov", "obj_ray", "obj_bar_large_1_down",
                                 "obj_bar_small_2_side"});
  for (const std::string& name : objects) {
    const char* object = name.c_str();
    CInstance* e = game.Create(object, 200, 100);
    ASSERT_NE(e, nullptr) << object;
    const std::vector<Value> standing = game.ListItems(game.Get(e, "sprite_list_idle"));
    ASSERT_EQ(standing.size(), 4u) << object;
    cases.push_back(
        {object, standing[3].real(), game.Get(e, "sprite_death").real(), game.Get(e, "sprite_body").real()});
  }
  ASSERT_EQ(game.LastError(), "");
  auto geometry = [this](double sprite) {
    std::vector<double> g;
    for (const char* query : {"sprite_get_width", "sprite_get_height", "sprite_get_xoffset", "sprite_get_yoffset"})
      g.push_back(game.Call(query, {sprite}).real());
    return g;
  };
  for (const Dressed& d : cases) {
    SCOPED_TRACE(d.who);
    const std::vector<double> stand = geometry(d.standing);
    for (double sprite : {d.death, d.body}) {
      SCOPED_TRACE(sprite);
      const std::vector<double> g = geometry(sprite);
      EXPECT_GE(g[0], stand[0]);
      EXPECT_EQ(g[2] * 2, g[0]);  // centred on the feet across
      EXPECT_EQ(g[3], stand[3]);  // the feet as high in the frame
      EXPECT_EQ(g[1] - g[3], stand[1] - stand[3]);
    }
  }
}

}  // namespace
}  // namespace xyl::test
