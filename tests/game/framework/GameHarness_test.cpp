// The harness itself: one test can load and run a game more than once, and steps on a device end
// their frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "game/data/GeneratedGame.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics/TexturePage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "testkit/GameHarness.h"
#include "testkit/ScratchDir.h"
#include "tests/runner/Graphics_API/DisplayTestSupport.h"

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

class GameHarnessOnDeviceTest : public GameHarnessTest {
 protected:
  void SetUp() override { display_.Start(); }
  void TearDown() override { display_.Stop(); }
  disptest::RecordingDisplay display_;
};

// A step on a device ends its frame as the frame loop does: the vertex buffers one step drew into
// serve the steps after it, so a game that draws more than a buffer holds every step keeps the
// same few buffers instead of taking new ones for as long as it runs.
TEST_F(GameHarnessOnDeviceTest, StepsReuseTheirVertexBuffers) {
  ASSERT_TRUE(display_.Init(0, 480, 270));
  display_.Rec().enabled = false;
  game.AddRoom(TestRoom("rm_draws"));
  ASSERT_TRUE(game.Load());
  game.Start();
  // Three batches a step, more than one buffer's 576 KB.
  constexpr int kVertices = 16000;
  struct Vertex {
    float x, y, z;
    uint32_t colour;
  };
  for (int step = 0; step < 16; ++step) {
    for (int batch = 0; batch < 3; ++batch) {
      auto* v = static_cast<Vertex*>(AllocBatchVertices(4, nullptr, sizeof(Vertex), kVertices));
      ASSERT_NE(v, nullptr);
      for (int k = 0; k < kVertices; ++k) v[k] = Vertex{float(k % 480), float(k % 270), 0, 0xFF0000FFu};
      FlushVertexBatch();
    }
    game.Step();
  }
  EXPECT_LE(g_VertexRing.count, 4);
}

}  // namespace
}  // namespace xyl::test
