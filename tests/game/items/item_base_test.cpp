// The item base: its reach and listing for the player, the outline of the nearest item, the bob
// and its timer, the smoke rule, the dark copy, the light it owns, and a light that is gone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/items/ItemGame.h"

namespace xyl::test {
namespace {

class ItemBaseTest : public ItemGameTest {};

TEST_F(ItemBaseTest, AnItemJustUnderFortyEightPixelsAwayIsListedAndCanBeTakenAtFortyEightItIsNot) {
  LoadItemGame();
  CInstance* player = Player(100, 100);
  CInstance* near = game.Create("obj_item_test", 119, 144);   // 47.93 pixels away
  CInstance* far = game.Create("obj_item_test", 100, 148);    // 48 pixels away
  Press(player);
  game.Step();
  const std::vector<std::vector<double>> rows = GridRows(player);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], near->id);
  EXPECT_NEAR(rows[0][1], std::hypot(19, 44), 1e-4);
  EXPECT_EQ(Var(near, "picked_up"), 1);
  EXPECT_EQ(Var(far, "picked_up"), 0);
  EXPECT_EQ(Var(far, "draw_outline"), 0);
  // The base never takes the item away or clears the flag: that is the child's business.
  game.Step();
  EXPECT_TRUE(near->Alive());
  EXPECT_EQ(Var(near, "picked_up"), 1);
}

TEST_F(ItemBaseTest, OnlyTheNearerOfTwoListedItemsIsOutlinedUntilTheNextBeginStep) {
  LoadItemGame();
  CInstance* player = Player(100, 100);
  CInstance* a = game.Create("obj_item_test", 120, 100);
  CInstance* b = game.Create("obj_item_test", 110, 100);
  game.Step();
  EXPECT_EQ(Var(b, "draw_outline"), 1);
  EXPECT_EQ(Var(a, "draw_outline"), 0);
  // Drawn in that frame: the nearer with the golden outline, the other plain.
  for (CInstance* item : {a, b}) {
    Mark();
    game.RunEvent(item, EVENT_DRAW, 0);
    const std::vector<StandInCall> shaders = Recorded("shader_set");
    if (item == b) {
      ASSERT_EQ(shaders.size(), 1u);
      EXPECT_EQ(shaders[0].arguments[0].real(), 5);
      bool colourSent = false;
      for (const StandInCall& c : Recorded("shader_set_uniform_f")) {
        if (c.arguments[0].real() != 7) continue;
        colourSent = true;
        EXPECT_NEAR(c.arguments[1].real(), 250 / 255.0, 1e-9);
        EXPECT_NEAR(c.arguments[2].real(), 189 / 255.0, 1e-9);
        EXPECT_NEAR(c.arguments[3].real(), 47 / 255.0, 1e-9);
      }
      EXPECT_TRUE(colourSent);
    } else {
      EXPECT_TRUE(shaders.empty());
    }
    EXPECT_EQ(Recorded("draw_self").size(), 1u);
    EXPECT_EQ(Recorded("shader_reset").size(), 1u) << "the outline ends whether or not it was started";
  }
  // The player walks off: the next Begin Step clears the outline and nothing lists it again.
  player->SetPosition(400, 400);
  game.RunEvent(b, EVENT_STEP, 1);
  EXPECT_EQ(Var(b, "draw_outline"), 0);
  game.Step();
  EXPECT_EQ(Var(b, "draw_outline"), 0);
  EXPECT_TRUE(GridRows(player).empty());
}

TEST_F(ItemBaseTest, TheItemBobsAboutItsAnchorAndTheTimerWrapsAfter9999) {
  LoadItemGame();
  CInstance* item = game.Create("obj_item_test", 50, 80);
  EXPECT_EQ(Var(item, "anchorY"), 80);
  EXPECT_DOUBLE_EQ(Var(item, "frequency"), 0.1);
  EXPECT_EQ(Var(item, "amplitude"), 1);
  EXPECT_FLOAT_EQ(item->image_speed, 0.6f);
  EXPECT_EQ(Var(item, "pickup_range"), 48);
  double lowest = 100;
  double highest = 0;
  for (int step = 0; step < 63; ++step) {
    game.RunEvent(item, EVENT_STEP, 0);
    EXPECT_NEAR(item->y, 80 + std::sin(step * 0.1), 1e-4) << step;
    EXPECT_NEAR(Var(item, "bounce_y"), 80 + std::sin(step * 0.1), 1e-5);
    lowest = std::min(lowest, static_cast<double>(item->y));
    highest = std::max(highest, static_cast<double>(item->y));
  }
  EXPECT_NEAR(highest, 81, 1e-3);
  EXPECT_NEAR(lowest, 79, 1e-3);
  // After 63 steps (about 2 pi / 0.1) the bob is back near its start.
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_NEAR(item->y, 80 + std::sin(6.3), 1e-4);
  game.Set(item, "timer", 9999);
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_NEAR(item->y, 80 + std::sin(999.9), 1e-4);
  EXPECT_NEAR(std::sin(999.9), 0.77, 0.01);
  EXPECT_EQ(Var(item, "timer"), 0);
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_NEAR(item->y, 80, 1e-5);
}

TEST_F(ItemBaseTest, InSmokeTheItemShowsThroughInFrontAndOutsideItIsSortedByItsPosition) {
  LoadItemGame();
  CInstance* item = game.Create("obj_key", 50, 80);
  CInstance* smoke = game.Create("obj_smoke_new", 50, 80);
  smoke->SetSpriteIndex(0);
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_FLOAT_EQ(item->image_alpha, 0.8f);
  EXPECT_EQ(item->depth, -15998);
  smoke->SetPosition(300, 300);
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_FLOAT_EQ(item->image_alpha, 1);
  EXPECT_EQ(item->depth, -80) << "the y of the previous step";
}

TEST_F(ItemBaseTest, TheDarkCopyIsFrameZeroUnscaledOnePixelLowerInBlack) {
  LoadItemGame();
  CInstance* item = game.Create("obj_key", 50, 80);
  item->image_index = 2;
  item->SetImageXScale(2);
  item->SetImageYScale(3);
  Mark();
  game.RunEvent(item, EVENT_DRAW, 0);
  const std::vector<StandInCall> copies = Recorded("draw_sprite_ext");
  ASSERT_EQ(copies.size(), 1u);
  std::vector<double> args;
  for (const Value& v : copies[0].arguments) args.push_back(v.real());
  EXPECT_EQ(args, (std::vector<double>{static_cast<double>(item->sprite_index), 0, 50, 81, 1, 1, 0, 0, 0.25}));
  // The copy comes first, then the item itself.
  std::vector<std::string> order;
  for (const StandInCall& c : Recorded()) {
    if (c.name == "draw_sprite_ext" || c.name == "draw_self") order.push_back(c.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"draw_sprite_ext", "draw_self"}));
}

TEST_F(ItemBaseTest, AnItemMovedByItsCreationCodeJumpsBackToItsAnchorAndItsLightStaysPut) {
  LoadItemGame();
  CInstance* item = game.Create("obj_key", 50, 80);
  const Value lightId = game.Get(item, "_light");
  CInstance* light = ById("obj_Aura_Fast_Light_Circle", lightId);
  ASSERT_NE(light, nullptr);
  // Made on "lights_big" at the item's middle, with the light shape, the item as creator, a quarter size.
  EXPECT_EQ(game.LayerOf(light), "lights_big");
  const double width = game.Call("sprite_get_width", {item->sprite_index}).real();
  const double height = game.Call("sprite_get_height", {item->sprite_index}).real();
  EXPECT_FLOAT_EQ(light->x, 50 + width / 2);
  EXPECT_FLOAT_EQ(light->y, 80);
  EXPECT_EQ(light->sprite_index, 930);
  EXPECT_EQ(game.Get(light, "creator").real(), item->id);
  EXPECT_FLOAT_EQ(light->image_xscale, 0.25f);
  EXPECT_FLOAT_EQ(light->image_yscale, 0.25f);
  const float lightX = light->x;
  item->SetPosition(70, 120);  // what a room's creation code might do
  game.RunEvent(item, EVENT_STEP, 0);
  EXPECT_FLOAT_EQ(item->y, 80);
  EXPECT_FLOAT_EQ(item->x, 70) << "the base never changes x";
  EXPECT_FLOAT_EQ(light->x, lightX);
  EXPECT_FLOAT_EQ(light->y, 80 - height / 4);
}

TEST_F(ItemBaseTest, DestroyingTheItemDestroysItsLightAndALightAlreadyGoneIsNoError) {
  LoadItemGame();
  CInstance* item = game.Create("obj_item_test", 50, 80);
  CInstance* light = ById("obj_Aura_Fast_Light_Circle", game.Get(item, "_light"));
  ASSERT_NE(light, nullptr);
  game.Call("instance_destroy", {item->id});
  EXPECT_TRUE(game.Instances("obj_Aura_Fast_Light_Circle").empty());
  // A light that removed itself (outside the room): the Step skips its move and the Destroy finds
  // nothing to remove.
  CInstance* other = game.Create("obj_item_test", 60, 90);
  game.Call("instance_destroy", {game.Get(other, "_light")});
  game.RunEvent(other, EVENT_STEP, 0);
  game.RunEvent(other, EVENT_STEP, 0);
  EXPECT_FLOAT_EQ(other->y, 90 + std::sin(0.1f));
  game.Call("instance_destroy", {other->id});
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ItemBaseTest, WithoutAPlayerNothingIsListedOrOutlined) {
  LoadItemGame();
  CInstance* item = game.Create("obj_item_test", 50, 80);
  game.Step(3);
  EXPECT_EQ(Var(item, "draw_outline"), 0);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
