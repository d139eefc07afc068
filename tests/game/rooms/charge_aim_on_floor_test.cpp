// Ziv's aimed charge on a mission floor of the generated game, once his first e upgrade is bought:
// an e press holds him in the aiming pose with the rings pulsing, a second press sends him running
// at a goal beyond the pointer until his charge is over, and the next aim waits out the cooldown.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace charge_aim_on_floor_test {

constexpr int kWalkState = 0;    // scr_move_state
constexpr int kChargeState = 1;  // scr_charge_state
constexpr int kAimState = 6;     // scr_targetting_state
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr int kTab = 9;
constexpr int kEscape = 27;

class ChargeAimOnFloor : public EveryGeneratedRoom {
 protected:
  // Keys pressed together for one step.
  void TapTogether(std::initializer_list<int> keys) {
    for (int key : keys) IO_PostKeyDown(key, false);
    game.Step();
    for (int key : keys) IO_PostKeyUp(key);
  }
  // This floor's gates hold the aim back; the upgrade as Ziv's Create leaves it once bought.
  void ReadyTheAim(CInstance* ziv) {
    for (CInstance* gate : game.Instances("obj_ability_allow")) game.Call("instance_destroy", {gate->id});
    game.Step();
    game.SetGlobal("ziv_e1_flag", 1);
    game.Set(ziv, "can_target", 1);
    game.Set(ziv, "allow_targeting", 1);
  }
};

TEST_F(ChargeAimOnFloor, ZivAimsLaunchesRunsAndWaitsOutTheCooldown) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  ASSERT_EQ(game.Instances("obj_ziv").size(), 1u);
  ASSERT_EQ(game.Instances("obj_charge_controller").size(), 1u) << "Ziv's Create makes the controller";
  CInstance* controller = game.Instances("obj_charge_controller")[0];
  ReadyTheAim(ziv);
  const int eKey = game.Global("e_ability_keyboard").int32();
  const double energy = Var(ziv, "energy");
  const double window = Var(controller, "target_duration");
  ASSERT_GT(window, 0);

  Tap(eKey);
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(Var(ziv, "state"), kAimState);
  EXPECT_EQ(Var(ziv, "stored_state"), kWalkState);
  EXPECT_EQ(Var(ziv, "energy"), energy - Var(ziv, "e_energy_cost"));
  EXPECT_EQ(controller->alarm[1], window);
  const double aimX = ziv->x, aimY = ziv->y;
  game.Step(3);
  EXPECT_EQ(game.Global("expert_flag_temp").real(), 1);
  EXPECT_NEAR(Var(controller, "circle_width_index"), 4 * 0.65, 1e-9) << "one pulse step in each drawn frame";
  EXPECT_EQ(ziv->x, aimX);
  EXPECT_EQ(ziv->y, aimY);

  Tap(eKey);
  EXPECT_EQ(game.Global("targetting").real(), 0);
  EXPECT_EQ(Var(ziv, "state"), kChargeState);
  EXPECT_EQ(Var(ziv, "can_target"), 0);
  EXPECT_EQ(controller->alarm[1], -1);
  const int cooldown = controller->alarm[0];
  EXPECT_EQ(cooldown, Var(ziv, "target_cooldown"));
  const std::vector<CInstance*> goals = game.Instances("obj_charge_target");
  ASSERT_EQ(goals.size(), 1u);
  const double mx = Var(ziv, "mouse_x"), my = Var(ziv, "mouse_y");
  const double towards = std::atan2(-(my - aimY), mx - aimX);
  const double goalX = goals[0]->x, goalY = goals[0]->y;
  EXPECT_NEAR(goalX, mx + 1000 * std::cos(towards), 1e-3);
  EXPECT_NEAR(goalY, my - 1000 * std::sin(towards), 1e-3);

  // The charge runs for Ziv's charge duration, toward the goal, and hands back walking.
  const double before = std::hypot(goalX - aimX, goalY - aimY);
  int steps = 0;
  for (; steps < 120 && Var(ziv, "state") == kChargeState; ++steps) game.Step();
  EXPECT_EQ(Var(ziv, "state"), kWalkState);
  EXPECT_LE(steps, Var(ziv, "charge_duration") + 2);
  EXPECT_LT(std::hypot(goalX - ziv->x, goalY - ziv->y), before);

  // No new aim before the cooldown is over, one at once after it.
  game.Step(cooldown - steps - 3);
  Tap(eKey);
  EXPECT_EQ(game.Global("targetting").real(), 0);
  EXPECT_EQ(Var(ziv, "can_target"), 0);
  game.Step(2);
  EXPECT_EQ(Var(ziv, "can_target"), 1);
  Tap(eKey);
  EXPECT_EQ(game.Global("targetting").real(), 1);
  EXPECT_EQ(Var(ziv, "state"), kAimState);
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

// A menu key pressed in the step of the e press takes Ziv out of play before the controller looks:
// no aim starts and the menu keeps him held. An aim that runs when a menu opens waits, and no
// press launches it from the menu.
TEST_F(ChargeAimOnFloor, AMenuOpenedWithTheEPressHoldsZivAndTheAim) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  CInstance* controller = game.Instances("obj_charge_controller").at(0);
  ReadyTheAim(ziv);
  const int eKey = game.Global("e_ability_keyboard").int32();
  for (int menuKey : {kTab, kEscape}) {
    SCOPED_TRACE(menuKey);
    const double energy = Var(ziv, "energy");
    TapTogether({eKey, menuKey});
    EXPECT_EQ(Var(ziv, "state"), kNothingState);
    EXPECT_EQ(game.Global("targetting").real(), 0);
    EXPECT_EQ(controller->alarm[1], -1);
    EXPECT_EQ(Var(ziv, "energy"), energy);
    game.Step(3);
    Tap(menuKey);
    game.Step(3);
    ASSERT_EQ(Var(ziv, "state"), kWalkState) << "the menu closed";
  }

  Tap(eKey);
  ASSERT_EQ(game.Global("targetting").real(), 1);
  for (int menuKey : {kTab, kEscape}) {
    SCOPED_TRACE(menuKey);
    Tap(menuKey);
    game.Step(3);
    ASSERT_EQ(Var(ziv, "state"), kNothingState);
    const int window = controller->alarm[1];
    Tap(eKey);
    game.Step(400);
    EXPECT_EQ(game.Global("targetting").real(), 1) << "neither launched nor timed out";
    EXPECT_EQ(controller->alarm[1], window);
    EXPECT_EQ(Var(ziv, "state"), kNothingState);
    EXPECT_TRUE(game.Instances("obj_charge_target").empty());
    Tap(menuKey);
    game.Step(3);
  }
  Tap(eKey);
  EXPECT_EQ(Var(ziv, "state"), kChargeState) << "launched once back in play";
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace charge_aim_on_floor_test
}  // namespace xyl::test
