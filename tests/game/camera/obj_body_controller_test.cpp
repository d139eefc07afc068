// The body controller: pickup candidates by distance, the carried body one step behind the player,
// a carried controller without a player, and the shadow and smoke flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class BodyTest : public GameTest {
 protected:
  void LoadBodyGame() {
    game.AddSprite("spr_body_mask_test", 1, 16, 16);
    game.AddSprite("spr_player_box_test", 1, 16, 32);
    game.AddObject({"obj_body_controller"});
    game.AddObject({"obj_enemy_body", "", false, false});  // a stand-in: its own events do not run
    game.AddObject({"obj_shadow"});
    game.AddObject({"obj_smoke_new", "", false, false});  // a stand-in: the cloud itself does not run
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    ASSERT_TRUE(game.Load());
    game.Start();
  }
  CInstance* Player(float x, float y) {
    CInstance* p = game.Create("obj_test_player_stand_in", x, y);
    grid = game.Call("ds_grid_create", {2, 0});
    game.Set(p, "item_grid", grid);
    return p;
  }
  CInstance* Body(float x, float y, double range = 40) {
    CInstance* body = game.Create("obj_enemy_body", x, y);
    game.Set(body, "pickup_range", range);
    CInstance* c = game.Create("obj_body_controller", x, y);
    game.Set(c, "creator", body->id);
    return c;
  }
  std::vector<std::vector<double>> Rows() {
    std::vector<std::vector<double>> out;
    const int h = static_cast<int>(game.Call("ds_grid_height", {grid}).real());
    for (int r = 0; r < h; ++r) {
      out.push_back({game.Call("ds_grid_get", {grid, 0, r}).real(), game.Call("ds_grid_get", {grid, 1, r}).real()});
    }
    return out;
  }
  Value grid;
};

TEST_F(BodyTest, APlayerInReachGetsTheBodyAsACandidate) {
  LoadBodyGame();
  CInstance* player = Player(139, 100);
  CInstance* c = Body(100, 100);
  EXPECT_EQ(game.Get(c, "picked_up").real(), 0);
  game.RunEvent(c, EVENT_STEP, 0);
  const double body = game.Get(c, "creator").real();
  EXPECT_EQ(Rows(), (std::vector<std::vector<double>>{{body, 39}}));
  EXPECT_EQ(c->depth, -9999);
  player->SetPosition(140, 100);
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(Rows().size(), 1u) << "40 pixels is out of reach: " << ::testing::PrintToString(Rows());
  CInstance* second = Body(120, 100);
  player->SetPosition(130, 100);
  game.RunEvent(c, EVENT_STEP, 0);
  game.RunEvent(second, EVENT_STEP, 0);
  EXPECT_EQ(Rows().size(), 3u);
}

// With real boxes the reach is the gap from the controller's right edge to the player's left edge.
TEST_F(BodyTest, TheReachIsMeasuredBetweenTheBoxes) {
  LoadBodyGame();
  const Value mask = game.Call("asset_get_index", {"spr_body_mask_test"});
  const Value box = game.Call("asset_get_index", {"spr_player_box_test"});
  CInstance* c = Body(100, 100);
  game.Set(c, "mask_index", mask);
  const double right = game.Get(c, "bbox_right").real();
  ASSERT_EQ(right, 115);
  CInstance* player = Player(static_cast<float>(right + 39), 90);
  game.Set(player, "sprite_index", box);
  ASSERT_EQ(game.Get(player, "bbox_left").real(), right + 39);
  game.RunEvent(c, EVENT_STEP, 0);
  const double body = game.Get(c, "creator").real();
  EXPECT_EQ(Rows(), (std::vector<std::vector<double>>{{body, 39}}));
  player->SetPosition(static_cast<float>(right + 40), 90);
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(Rows().size(), 1u) << "a gap of 40 is out of reach";
}

TEST_F(BodyTest, ACarriedBodyTrailsThePlayerByAStep) {
  LoadBodyGame();
  CInstance* player = Player(300, 300);
  CInstance* c = Body(100, 100);
  CInstance* body = game.Instances("obj_enemy_body")[0];
  game.Set(c, "picked_up", 1);
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(c->x, 300);
  EXPECT_EQ(body->x, 100);
  player->x = 310;
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(c->x, 310);
  EXPECT_EQ(body->x, 300);
  game.Call("instance_destroy", {player->id});
  game.RunEvent(c, EVENT_STEP, 0);  // no player: the controller keeps its place
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(c->x, 310);
  EXPECT_EQ(body->x, 310);
}

// Shadow and smoke are tested with the controller's own box: a body in both counts as hidden and in
// smoke, and a carried body's shadow test is made where the player stands in that same Step.
TEST_F(BodyTest, HiddenAndInSmokeFollowTheControllersBox) {
  LoadBodyGame();
  const Value mask = game.Call("asset_get_index", {"spr_body_mask_test"});
  CInstance* shadow = game.Create("obj_shadow", 300, 300);
  game.Set(shadow, "sprite_index", mask);
  game.Set(shadow, "image_xscale", 4);  // (300, 300) to (363, 315)
  CInstance* smoke = game.Create("obj_smoke_new", 100, 100);
  game.Set(smoke, "sprite_index", mask);
  CInstance* player = Player(100, 100);
  CInstance* c = Body(100, 100);
  game.Set(c, "mask_index", mask);
  game.RunEvent(c, EVENT_STEP, 1);
  game.RunEvent(c, EVENT_STEP, 0);
  EXPECT_EQ(game.Get(c, "in_smoke").real(), 1);
  EXPECT_EQ(game.Get(c, "hidden").real(), 0);
  struct Case {
    float px;
    double hidden;
  };
  game.Set(c, "picked_up", 1);
  for (const Case& k : {Case{340, 1}, Case{364, 0}, Case{284, 0}, Case{285, 1}}) {
    player->SetPosition(k.px, 300);
    game.RunEvent(c, EVENT_STEP, 0);
    EXPECT_EQ(c->x, k.px);
    EXPECT_EQ(game.Get(c, "hidden").real(), k.hidden) << "carried to x " << k.px;
  }
  smoke->SetPosition(300, 300);
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Get(c, "in_smoke").real(), 1) << "in a shadow and a cloud at once";
  EXPECT_EQ(game.Get(c, "hidden").real(), 1);
  smoke->SetPosition(400, 400);
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Get(c, "in_smoke").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BodyTest, NoSmokeCloudMeansNotInSmoke) {
  LoadBodyGame();
  CInstance* c = Body(100, 100);
  game.Set(c, "in_smoke", 1);
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Get(c, "in_smoke").real(), 0);
}

}  // namespace
}  // namespace xyl::test
