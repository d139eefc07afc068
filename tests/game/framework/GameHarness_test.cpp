// The harness itself: one test can load and run a game more than once.
#include <gtest/gtest.h>

#include <set>

#include "game/data/GeneratedGame.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"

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

// A file with texture pages loaded again: the items of the second load name its own pages, and
// nothing of the first load's pages or items is read once its image is gone.
TEST_F(GameHarnessTest, AGameWithTexturePagesLoadsAgainInTheSameTest) {
  testkit::ScratchDir scratch("harness_reload");
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    ASSERT_GT(TexturePage_Count(), 0);
    ASSERT_GT(TexturePageItem_Count(), 0);
    std::set<int32_t> pages;
    for (int32_t p = 0; p < TexturePage_Count(); ++p) {
      ASSERT_TRUE(Texture_Exists(TexturePage_TextureId(p))) << "page " << p;
      pages.insert(TexturePage_TextureId(p) & 0xFFFF);
    }
    int wrong = 0;
    for (int32_t i = 0; i < TexturePageItem_Count(); ++i)
      wrong += pages.count(TexturePageItem_Get(i)->texturePage) == 0 ? 1 : 0;
    EXPECT_EQ(wrong, 0) << "of " << TexturePageItem_Count() << " items";
  }
}

}  // namespace
}  // namespace xyl::test
