// The robots in the generated game: each one's Create reaches the enemy parent and the
// living-entity base through the data file's parent links and makes its own cones and light, and
// Dodor's flat with the three robots in it runs its steps, drawing included, without an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GeneratedFlat.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GeneratedRobots : public GameTest {};

TEST_F(GeneratedRobots, EachRobotInheritsTheEnemyParentAndRunsItsSteps) {
  testkit::ScratchDir scratch{"generated_robots"};
  ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"), {}));
  const size_t lights = game.Instances("obj_Aura_Bullet_Light").size();  // the player's own
  struct Robot {
    const char* object;
    double hpMax;
    const char* cone;
    size_t cones;
  };
  const Robot robots[] = {
      {"obj_bot_melee", 40, "obj_vision_cone_spiderbot_quad", 4},
      {"obj_bot_big", 70, "obj_vision_cone_bigbot", 1},
      {"obj_bot_ranged", 55, "obj_vision_cone_spiderbot_quad", 6},
  };
  for (const Robot& r : robots) {
    CInstance* e = game.Create(r.object, 200, 100);
    ASSERT_NE(e, nullptr) << r.object;
    ASSERT_EQ(game.Get(e, "hp_max").real(), r.hpMax) << r.object << game.LastError();
    EXPECT_EQ(game.Get(e, "life_type").text(), std::string("robot")) << r.object;
    EXPECT_EQ(game.ListItems(game.Get(e, "sprite_list")).size(), 4u) << r.object;
    EXPECT_EQ(game.Instances(r.cone).size(), r.cones) << r.object;
  }
  EXPECT_EQ(game.Instances("obj_enemy_parent").size(), 3u);
  EXPECT_EQ(game.Instances("obj_vision_cone").size(), 1u) << "the big robot's front cone";
  EXPECT_EQ(game.Instances("obj_Aura_Bullet_Light").size(), lights + 3);
  game.Step(5);
  EXPECT_EQ(game.LastError(), "");
}

// The ranged robot's head shows the whole part of its scan position, so its sprite needs a frame for
// each head position of the cycle; with fewer the runner wraps and the head stops turning.
TEST_F(GeneratedRobots, TheRangedRobotsHeadHasAFrameForEveryPositionOfItsScan) {
  testkit::ScratchDir scratch{"generated_robots_head"};
  ASSERT_NO_FATAL_FAILURE(StartInDodorsFlat(game, scratch.File("data.win"), {}));
  CInstance* robot = game.Create("obj_bot_ranged", 200, 100);
  ASSERT_NE(robot, nullptr);
  EXPECT_EQ(game.Call("sprite_get_number", {504}).real(), game.Get(robot, "rotate_max").real());
}

}  // namespace
}  // namespace xyl::test
