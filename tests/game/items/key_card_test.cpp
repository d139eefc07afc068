// The key card: taken, it counts one more card, says so above the player in the current
// language and goes with its light in the step its Step sees the flag; the nearer of two cards is
// the one a press takes; without a player the count still rises.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/items/ItemGame.h"

namespace xyl::test {
namespace {

class KeyCardTest : public ItemGameTest {
 protected:
  // Destroyed instances are freed at the end of the step: ask by id.
  bool Exists(int32_t id) { return game.Call("instance_exists", {id}).real() == 1; }
};

TEST_F(KeyCardTest, TakingACardCountsItShowsTheLabelOverThePlayerAndRemovesTheCard) {
  LoadItemGame();
  CInstance* player = Player(100, 100);
  game.Set(player, "height", 24);
  CInstance* card = game.Create("obj_key", 110, 100);
  const int32_t cardId = card->id;
  Press(player);
  game.Step();
  EXPECT_FALSE(Exists(cardId)) << "gone in the step its Step saw picked_up";
  EXPECT_EQ(game.Global("key_temp").real(), 1);
  EXPECT_TRUE(game.Instances("obj_Aura_Fast_Light_Circle").empty()) << "its light goes with it";
  ASSERT_EQ(game.Instances("obj_dmg_number").size(), 1u);
  CInstance* label = game.Instances("obj_dmg_number")[0];
  EXPECT_EQ(game.LayerOf(label), "Instances");
  EXPECT_FLOAT_EQ(label->x, 100);
  EXPECT_FLOAT_EQ(label->y, 76);
  EXPECT_EQ(game.Get(label, "creator").real(), player->id);
  EXPECT_EQ(std::string(game.Get(label, "damage").text()), "Keycard Found!");
}

TEST_F(KeyCardTest, TheLabelIsTheKeyTextOfTheCurrentLanguage) {
  LoadItemGame();
  CInstance* player = Player(100, 100);
  game.Set(player, "height", 24);
  game.Create("obj_key", 110, 100);
  game.SetGlobal("key_text", "[fr] Keycard Found!");  // what a language change leaves there
  Press(player);
  game.Step();
  ASSERT_EQ(game.Instances("obj_dmg_number").size(), 1u);
  EXPECT_EQ(std::string(game.Get(game.Instances("obj_dmg_number")[0], "damage").text()), "[fr] Keycard Found!");
}

TEST_F(KeyCardTest, OnePressTakesTheNearerOfTwoCardsAndASecondPressTheOther) {
  LoadItemGame();
  CInstance* player = Player(100, 100);
  game.Set(player, "height", 24);
  CInstance* farther = game.Create("obj_key", 130, 100);
  const int32_t fartherId = farther->id;
  CInstance* nearer = game.Create("obj_key", 90, 100);
  const int32_t nearerId = nearer->id;
  game.Step();
  EXPECT_EQ(Var(nearer, "draw_outline"), 1);
  EXPECT_EQ(Var(farther, "draw_outline"), 0);
  Press(player);
  game.Step();
  EXPECT_FALSE(Exists(nearerId));
  EXPECT_TRUE(Exists(fartherId));
  EXPECT_EQ(game.Global("key_temp").real(), 1);
  // The taken card listed itself before it went and heads the grid: no outline in that frame.
  EXPECT_EQ(Var(farther, "draw_outline"), 0);
  game.Step();
  EXPECT_EQ(Var(farther, "draw_outline"), 1) << "the one left is now the nearest";
  Press(player);
  game.Step();
  EXPECT_FALSE(Exists(fartherId));
  EXPECT_EQ(game.Global("key_temp").real(), 2);
  EXPECT_EQ(game.Instances("obj_dmg_number").size(), 2u);
}

TEST_F(KeyCardTest, WithNoPlayerTheCountStillRisesAndNoLabelIsMade) {
  LoadItemGame();
  game.SetGlobal("key_temp", 3);
  CInstance* card = game.Create("obj_key", 110, 100);
  const int32_t cardId = card->id;
  game.Set(card, "picked_up", 1);
  game.Step();
  EXPECT_FALSE(Exists(cardId));
  EXPECT_EQ(game.Global("key_temp").real(), 4);
  EXPECT_TRUE(game.Instances("obj_dmg_number").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(KeyCardTest, ACardNotTakenOnlyLiesBobbing) {
  LoadItemGame();
  Player(400, 400);
  CInstance* card = game.Create("obj_key", 110, 100);
  const int32_t cardId = card->id;
  game.Step(5);
  EXPECT_TRUE(Exists(cardId));
  EXPECT_EQ(game.Global("key_temp").real(), 0);
  EXPECT_EQ(game.Instances("obj_Aura_Fast_Light_Circle").size(), 1u);
}

}  // namespace
}  // namespace xyl::test
