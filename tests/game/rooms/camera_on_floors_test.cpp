// The view as the player meets it on mission floors of the generated game, with the mouse and
// with a pad: while the character is thrown about the floor, the pointer moves and impacts shake
// the view, and through a death and the floor's rebuild, the floor has one camera, view 0 shows
// 480 by 270 room pixels at the camera's corner snapped to the application surface's pixels, that
// corner stays inside the room but for the shake, and the splat layer is there to stamp blood on.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Graphics/Surface.h"

namespace xyl::test {
namespace camera_on_floors_test {

// Floors of every character and chapter stretch.
constexpr const char* kFloors[] = {"rm_1_1", "rm_3_2", "rm_5_1", "rm_8_2", "rm_10_1", "rm_13_2", "rm_15_2", "rm_16_4"};
constexpr int kSteps = 240;
constexpr int kDeathStep = 120;

class CameraOnFloors : public EveryGeneratedRoom {
 protected:
  // What view 0 shows now, against the camera's globals and the shake it was given before the step.
  void ExpectViewInRoom(double shake, const std::string& where) {
    const double vx = G("view_x"), vy = G("view_y");
    ASSERT_TRUE(std::isfinite(vx) && std::isfinite(vy)) << where;
    EXPECT_GE(vx, -shake) << where;
    EXPECT_LE(vx, CurrentRoom->width - 480 + shake) << where;
    EXPECT_GE(vy, -shake) << where;
    EXPECT_LE(vy, CurrentRoom->height - 270 + shake) << where;
    const Value camera = game.Call("view_get_camera", {0});
    const double p = 480 / game.Call("surface_get_width", {Surface_GetApplicationSurface()}).real();
    ASSERT_TRUE(std::isfinite(p) && p > 0) << where;
    EXPECT_EQ(game.Call("camera_get_view_width", {camera}).real(), 480) << where;
    EXPECT_EQ(game.Call("camera_get_view_height", {camera}).real(), 270) << where;
    EXPECT_DOUBLE_EQ(game.Call("camera_get_view_x", {camera}).real(), std::round(vx / p) * p) << where;
    EXPECT_DOUBLE_EQ(game.Call("camera_get_view_y", {camera}).real(), std::round(vy / p) * p) << where;
    EXPECT_NE(game.Call("layer_get_id", {"blood_splat"}).real(), -1) << where;
  }
};

TEST_F(CameraOnFloors, TheViewStaysOnTheFloorThroughPlayShakesAndADeath) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::mt19937 rng(59);
  std::uniform_real_distribution<double> u(0, 1);
  // A frame of the title drawn, as before any floor: the application surface takes its size there.
  game.Step();
  for (const char* name : kFloors) {
    const int floor = game.Call("asset_get_index", {name}).int32();
    for (int pad : {0, 1}) {
      const std::string label = std::string(name) + (pad ? " (pad)" : " (mouse)");
      SCOPED_TRACE(label);
      ASSERT_NO_FATAL_FAILURE(Enter(floor));
      game.SetGlobal("controller", pad);
      for (int s = 0; s < kSteps && !HasFatalFailure(); ++s) {
        const std::vector<CInstance*> cameras = game.Instances("obj_player_camera");
        CInstance* player = Player();
        double shake = 0;
        if (CurrentRoomIndex == floor && cameras.size() == 1) {
          if (u(rng) < 0.05) game.Set(cameras[0], "shake", u(rng) * 12);
          shake = game.Get(cameras[0], "shake").real();
          if (player != nullptr && u(rng) < 0.03) {
            player->SetPosition(u(rng) * CurrentRoom->width, u(rng) * CurrentRoom->height);
          }
          if (u(rng) < 0.1) IO_PostMouseMove(static_cast<int>(u(rng) * G("AppWidth")), static_cast<int>(u(rng) * G("AppHeight")));
          if (player != nullptr && s == kDeathStep) game.Set(player, "hp", 0);
        }
        game.Step();
        if (CurrentRoomIndex != floor) continue;  // the reload room on the way back
        EXPECT_EQ(game.Instances("obj_player_camera").size(), 1u) << "step " << s;
        ExpectViewInRoom(shake + 1e-9, "step " + std::to_string(s));
      }
      Collect(label);
    }
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace camera_on_floors_test
}  // namespace xyl::test
