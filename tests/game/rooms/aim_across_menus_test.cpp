// Dodor's aim in the generated game across the pause menu a player opens in the middle of it: the
// menu holds the aim's time limit for as long as it is open, the limit runs on once play resumes,
// and when it runs out the world moves again and Dodor walks.
#include <gtest/gtest.h>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace aim_across_menus_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kEscape = 27;
constexpr int kAimState = 6;
constexpr int kNothingState = 178;

class AimAcrossMenus : public EveryGeneratedRoom {
 protected:
  double State() { return game.Get(dodor, "state").real(); }

  CInstance* dodor = nullptr;
};

TEST_F(AimAcrossMenus, ThePauseMenuHoldsTheAimsTimeLimit) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
  game.Step(60);
  game.SetGlobal("dodor_e1_flag", 1);
  game.SetGlobal("dodor_e2_flag", 1);
  dodor = Player();
  ASSERT_NE(dodor, nullptr);
  ASSERT_EQ(game.Instances("obj_targetting_controller").size(), 1u);
  CInstance* controller = game.Instances("obj_targetting_controller")[0];
  ASSERT_EQ(State(), 0);

  Tap(game.Global("e_ability_keyboard").int32());
  ASSERT_EQ(G("targetting"), 1);
  ASSERT_EQ(State(), kAimState);
  game.Step(10);
  Tap(kEscape);
  game.Step(5);
  ASSERT_NE(MenuInControl(), -1);
  EXPECT_EQ(State(), kNothingState);
  const int left = controller->alarm[1];
  ASSERT_GT(left, 1);
  game.Step(left + 120);
  EXPECT_EQ(G("targetting"), 1) << "the limit stands still behind the menu";
  EXPECT_EQ(controller->alarm[1], left);

  Tap(kEscape);
  game.Step();
  ASSERT_EQ(MenuInControl(), -1);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(controller->alarm[1], left - 2) << "counting again from where it stood";
  game.Step(controller->alarm[1]);
  EXPECT_EQ(G("targetting"), 0);
  EXPECT_EQ(controller->alarm[0], game.Get(dodor, "target_cooldown").real());
  EXPECT_EQ(State(), 0);
  const double x0 = dodor->x;
  Hold('D', true);
  game.Step(30);
  Hold('D', false);
  EXPECT_GT(dodor->x, x0 + 10) << "walks again";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace aim_across_menus_test
}  // namespace xyl::test
