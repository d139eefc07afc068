// Instance activation around the view with the runner's own activation built-ins; the view's
// camera is a stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

class InstanceActivationTest : public UtilGameTest {
 protected:
  void SetUp() override {
    game.StandIn("camera_get_view_x", [this](const std::vector<Value>&) { return Value(vx); });
    game.StandIn("camera_get_view_y", [this](const std::vector<Value>&) { return Value(vy); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(480); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    // A wall block's Create reads its fade shader's uniform and puts its trigger on the room's
    // "wall_collisions" layer.
    game.StandIn("shader_get_uniform", [](const std::vector<Value>&) { return Value(3); });
    game.AddRoom(TestRoom("rm_test", {}, {"Instances", "wall_collisions"}));
    // The block objects sit at their numbers 38 and 39.
    std::vector<TestObject> objects;
    for (int i = 1; i < 38; ++i) objects.push_back({"obj_filler_" + std::to_string(i)});
    objects.push_back({"obj_tile_wall_block"});
    objects.push_back({"obj_tile_opaque_block"});
    objects.push_back({"obj_wall_child", "obj_tile_wall_block"});
    objects.push_back({"obj_enemy"});
    objects.push_back({"obj_wall_fade"});
    LoadGame(objects);
    ASSERT_EQ(game.ObjectIndex("obj_tile_opaque_block"), 39);
  }
  static bool Active(CInstance* i) { return (i->instanceFlags & INSTANCE_DEACTIVATED) == 0; }
  double vx = 2000, vy = 1000;
};

TEST_F(InstanceActivationTest, BlocksWithinTheMarginStayActive) {
  CInstance* edge = game.Create("obj_tile_wall_block", 2000 - 512, 1100);
  CInstance* beyond = game.Create("obj_tile_wall_block", 2000 - 513, 1100);
  CInstance* opaque_far = game.Create("obj_tile_opaque_block", 2000 + 480 + 600, 1100);
  CInstance* child_far = game.Create("obj_wall_child", 2000, 1000 + 270 + 513);
  CInstance* child_near = game.Create("obj_wall_child", 2000, 1000 + 270 + 512);
  Run("instance_activation_handle");
  EXPECT_TRUE(Active(edge));
  EXPECT_FALSE(Active(beyond));
  EXPECT_FALSE(Active(opaque_far));
  EXPECT_FALSE(Active(child_far));
  EXPECT_TRUE(Active(child_near));
  // The margin follows the camera, and a second call gives the same outcome.
  vx -= 100;
  Run("instance_activation_handle");
  Run("instance_activation_handle");
  EXPECT_TRUE(Active(beyond));
  EXPECT_TRUE(Active(edge));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InstanceActivationTest, AnythingDeactivatedInsideTheMarginIsWoken) {
  CInstance* near_enemy = game.Create("obj_enemy", 1600, 900);
  CInstance* far_enemy = game.Create("obj_enemy", 100, 100);
  game.Call("instance_deactivate_object", {game.ObjectIndex("obj_enemy")});
  ASSERT_FALSE(Active(near_enemy));
  Run("instance_activation_handle");
  EXPECT_TRUE(Active(near_enemy));
  EXPECT_FALSE(Active(far_enemy));
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
