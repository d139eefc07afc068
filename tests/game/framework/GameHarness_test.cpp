// The harness itself: one test can load and run a game more than once.
#include <gtest/gtest.h>

#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class GameHarnessTest : public GameTest {};

// Each load starts from the previous run's world: rooms with colliding instances, stepped, then
// loaded and run again.
TEST_F(GameHarnessTest, AGameLoadsAndRunsAgainInTheSameTest) {
  game.AddSprite("spr_box", 1, 16, 16);
  TestObject box("obj_box", "", false, false);
  box.sprite = "spr_box";
  game.AddObject(box);
  game.AddRoom(TestRoom("rm_boxes", {{"obj_box", 0, 0}, {"obj_box", 8, 8}, {"obj_box", 100, 100}}));
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Step(2);
    ASSERT_EQ(game.Instances("obj_box").size(), 3u);
    const int box_index = game.ObjectIndex("obj_box");
    // The tree answers for the boxes of this run only.
    EXPECT_GE(game.Call("collision_rectangle", {90, 90, 120, 120, box_index, false, false}).real(), 100000);
    EXPECT_LT(game.Call("collision_rectangle", {40, 40, 60, 60, box_index, false, false}).real(), 0);
    game.Create("obj_box", 50, 50);
    game.Step();
    EXPECT_GE(game.Call("collision_rectangle", {40, 40, 60, 60, box_index, false, false}).real(), 100000);
  }
}

}  // namespace
}  // namespace xyl::test
