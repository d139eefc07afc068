// Ziv's charge state (the dash to the mark, its hit volume and afterimages, arrival and the end
// that leads into the closing swing) and the targeting state (holding still in an aiming pose).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/player/PlayerStatesGame.h"

namespace xyl::test {
namespace {

class ChargeStateTest : public PlayerStatesTest {
 protected:
  // Ziv at (200, 200) with the mark `distance` pixels away along `angle`.
  CInstance* Charging(double angle, double distance) {
    CInstance* ziv = Character("obj_ziv", 200, 200);
    const double r = angle * 3.14159265358979 / 180;
    game.Create("obj_charge_target", static_cast<float>(200 + distance * std::cos(r)),
                static_cast<float>(200 - distance * std::sin(r)));
    game.Set(ziv, "state", 1);
    Put(ziv, "xprevious", 200);
    Put(ziv, "yprevious", 200);
    return ziv;
  }
  size_t Count(const char* object) { return game.Instances(object).size(); }
};

// The pose table as the runner compares: lower bounds included within 0.00001.
double Pose(double a) {
  auto at_least = [](double v, double bound) { return v > bound - 0.00001; };
  auto below = [](double v, double bound) { return v < bound - 0.00001; };
  if (at_least(a, 70) && below(a, 110)) return 263;
  if (at_least(a, 110) && below(a, 250)) return 264;
  if (at_least(a, 250) && below(a, 290)) return 265;
  return 262;
}

TEST_F(ChargeStateTest, TheDashPoseFollowsTheDirectionMoved) {
  // Axis directions come out exact; at the other bounds the direction moved is within single
  // precision of the bound, so the pose is checked against the table at the angle measured.
  const std::vector<std::pair<double, double>> cases = {{90, 263},  {70, 263},  {110, 264}, {180, 264},
                                                        {250, 265}, {270, 265}, {290, 262}, {0, 262},
                                                        {300, 262}, {45, 262},  {100, 263}, {280, 265}};
  for (const auto& [angle, sprite] : cases) {
    CInstance* ziv = Charging(angle, 100);
    Run("scr_charge_state", ziv);
    const double moved = Var(ziv, "move_angle");
    EXPECT_NEAR(moved, angle, 1e-3) << angle;
    EXPECT_EQ(Num(ziv, "sprite_index"), Pose(moved)) << angle;
    const bool bound = angle == 70 || angle == 110 || angle == 250 || angle == 290;
    if (!bound) {
      EXPECT_EQ(Num(ziv, "sprite_index"), sprite) << angle;
    }
    // One dash step of move_speed_def x 3.5.
    EXPECT_NEAR(game.Call("point_distance", {200, 200, Num(ziv, "x"), Num(ziv, "y")}).real(), 6.125, 1e-3) << angle;
    for (const char* object : {"obj_charge_target", "obj_charge_hitbox", "obj_blur_effect"}) {
      game.Call("instance_destroy", {game.ObjectIndex(object)});
    }
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeStateTest, EveryDashStepKeepsOneHitVolumeAndLeavesOneAfterimage) {
  CInstance* camera = game.Create("obj_player_camera");
  CInstance* ziv = Charging(0, 100);
  Put(ziv, "image_speed", 0.6);
  for (int step = 1; step <= 4; ++step) {
    Put(ziv, "xprevious", Num(ziv, "x"));
    Put(ziv, "yprevious", Num(ziv, "y"));
    Put(ziv, "image_index", 2);
    Run("scr_charge_state", ziv);
    ASSERT_EQ(Count("obj_charge_hitbox"), 1u) << step;
    EXPECT_EQ(Count("obj_blur_effect"), static_cast<size_t>(step));
    CInstance* afterimage = game.Instances("obj_blur_effect").back();
    EXPECT_EQ(Var(ziv, "dash"), Num(afterimage, "id"));
    EXPECT_EQ(Num(afterimage, "sprite_index"), 262);
    EXPECT_EQ(Num(afterimage, "depth"), 0);
    EXPECT_FLOAT_EQ(Num(ziv, "image_speed"), 0) << "the frame is frozen";
    EXPECT_EQ(Var(ziv, "noise_level"), 100);
    EXPECT_EQ(Var(camera, "shake"), 1);
    EXPECT_EQ(Var(ziv, "state"), 1);
  }
  CInstance* hitbox = game.Instances("obj_charge_hitbox")[0];
  EXPECT_EQ(Var(hitbox, "creator"), Num(ziv, "id"));
  EXPECT_EQ(Num(hitbox, "x"), 200);
  EXPECT_EQ(Num(hitbox, "y"), 175);
  EXPECT_NEAR(Num(ziv, "x"), 200 + 4 * 6.125, 1e-3);
  EXPECT_EQ(game.LastError(), "");
}

// A charge that something took Ziv out of before its end (the pause menu, a conversation) leaves
// its mark behind; the next charge dashes to the mark made for it, whichever side the old one is.
TEST_F(ChargeStateTest, TheDashHeadsForTheMarkOfThisChargeNotOneLeftBehind) {
  for (double left_behind : {100.0, 300.0}) {
    game.Create("obj_charge_target", static_cast<float>(left_behind), 260);
    CInstance* ziv = Charging(90, 100);  // this charge's mark, straight up
    Run("scr_charge_state", ziv);
    EXPECT_NEAR(Num(ziv, "x"), 200, 1e-3) << left_behind;
    EXPECT_NEAR(Num(ziv, "y"), 200 - 6.125, 1e-3) << left_behind;
    EXPECT_EQ(Num(ziv, "sprite_index"), 263) << left_behind;
    for (const char* object : {"obj_charge_target", "obj_charge_hitbox", "obj_blur_effect"}) {
      game.Call("instance_destroy", {game.ObjectIndex(object)});
    }
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ChargeStateTest, ArrivalRemovesTheMarkAndTheHitVolumeAndArmsTheEnd) {
  for (int talent : {0, 1}) {
    game.SetGlobal("ziv_e2_flag", talent);
    CInstance* ziv = Charging(0, 4);
    Run("scr_charge_state", ziv);
    EXPECT_EQ(Count("obj_charge_target"), 0u) << talent;
    EXPECT_EQ(Count("obj_charge_hitbox"), 0u) << talent;
    EXPECT_EQ(Num(ziv, "alarm[1]"), 1) << talent;
    EXPECT_EQ(Var(ziv, "speed_mult"), talent ? 1.15 : 1) << talent;
    EXPECT_EQ(Num(ziv, "alarm[2]"), talent ? 300 : -1) << talent;
    EXPECT_EQ(Var(ziv, "state"), 1) << "the charge ends in the next step";

    // The next run finds no mark: the end of the charge.
    Run("scr_charge_state", ziv);
    EXPECT_EQ(Var(ziv, "speed_mult"), talent ? 1.25 : 1) << talent;
    EXPECT_EQ(Var(ziv, "state"), 4);
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
}

TEST_F(ChargeStateTest, TheEndSetsUpTheClosingSwing) {
  for (int boxing : {0, 1}) {
    CInstance* ziv = Character("obj_ziv", 130, 160);
    game.Create("obj_charge_hitbox");
    game.Set(ziv, "state", 1);
    game.Set(ziv, "boxing", boxing);
    game.Set(ziv, "charge_start_x", 100);
    game.Set(ziv, "charge_start_y", 220);
    game.Set(ziv, "has_shot", 1);
    game.Set(ziv, "reloading", 1);
    Put(ziv, "alarm[3]", 50);
    const size_t stops = game.Calls("audio_stop_sound").size();
    Run("scr_charge_state", ziv);
    EXPECT_EQ(Count("obj_charge_hitbox"), 0u);
    EXPECT_EQ(Var(ziv, "has_shot"), 0);
    EXPECT_EQ(Var(ziv, "can_melee"), 0);
    EXPECT_EQ(Num(ziv, "alarm[9]"), 19);
    ASSERT_EQ(game.Calls("audio_stop_sound").size(), stops + 1);
    EXPECT_EQ(game.Calls("audio_stop_sound").back().arguments[0].real(), 44);
    EXPECT_EQ(Var(ziv, "reloading"), 0);
    EXPECT_EQ(Num(ziv, "alarm[3]"), -1) << "the reload is cancelled";
    EXPECT_EQ(Var(ziv, "attack_x"), 130);
    EXPECT_EQ(Var(ziv, "attack_y"), 160);
    EXPECT_NEAR(Var(ziv, "attack_angle"), game.Call("point_direction", {100, 190, 130, 160}).real(), 1e-9);
    EXPECT_EQ(Var(ziv, "melee_right_switch"), 0);
    EXPECT_EQ(Var(ziv, "melee_up_switch"), 1);
    EXPECT_EQ(Var(ziv, "melee_left_switch"), 1);
    EXPECT_EQ(Var(ziv, "melee_down_switch"), 1);
    EXPECT_EQ(Var(ziv, "has_melee"), 1);
    // Outside the boxing scene the closing swing makes no hit of its own.
    EXPECT_EQ(Var(ziv, "attacked"), boxing ? 0 : 1);
    EXPECT_EQ(Var(ziv, "state"), 4);
    EXPECT_EQ(Var(ziv, "speed_mult"), 1) << "no talent";
    game.Call("instance_destroy", {Builtin(ziv, "id")});
  }
  EXPECT_EQ(game.LastError(), "");
}

class TargettingStateTest : public PlayerStatesTest {};

TEST_F(TargettingStateTest, WithZivTheAimingPoseFollowsTheChargeAngle) {
  CInstance* ziv = Character("obj_ziv");
  const std::vector<std::pair<double, double>> cases = {
      {70, 263},  {90, 263},  {109, 263}, {110, 264}, {249, 264}, {250, 265}, {290, 262},
      {359, 262}, {0, 262},   {69, 262},  {360, 5},   {400, 5},   {-1, 5},    {69.999995, 263}};
  for (const auto& [angle, sprite] : cases) {
    Put(ziv, "sprite_index", 5);
    game.Set(ziv, "charge_sprite_angle", angle);
    game.Set(ziv, "state", 6);
    EXPECT_EQ(Run("scr_targetting_state", ziv), 0);
    EXPECT_EQ(Num(ziv, "sprite_index"), sprite) << angle;
    EXPECT_EQ(Var(ziv, "state"), 6);
  }
}

TEST_F(TargettingStateTest, WithoutZivOnlyTheAnimationAndTheSpeedStop) {
  CInstance* dodor = Character("obj_dodor");
  Put(dodor, "sprite_index", 131);
  Put(dodor, "image_speed", 0.6);
  Put(dodor, "hspeed", 3);
  Put(dodor, "vspeed", -4);
  game.Set(dodor, "charge_sprite_angle", 90);
  game.Set(dodor, "state", 6);
  game.Set(dodor, "stored_state", 3);
  Run("scr_targetting_state", dodor);
  EXPECT_EQ(Num(dodor, "sprite_index"), 131);
  EXPECT_FLOAT_EQ(Num(dodor, "image_speed"), 0);
  EXPECT_EQ(Num(dodor, "speed"), 0);
  EXPECT_EQ(Num(dodor, "hspeed"), 0);
  EXPECT_EQ(Num(dodor, "vspeed"), 0);
  EXPECT_EQ(Var(dodor, "state"), 6);
  EXPECT_EQ(Var(dodor, "stored_state"), 3);
}

}  // namespace
}  // namespace xyl::test
