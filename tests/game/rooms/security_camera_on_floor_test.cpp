// The security camera a floor places: its head turns about the point on its mount it looks from,
// in every sprite it shows (watching, ringing, switched off).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

class SecurityCameraOnFloor : public EveryGeneratedRoom {
 protected:
  double Read(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}).real(); }
};

TEST_F(SecurityCameraOnFloor, TheHeadTurnsAboutThePointItLooksFrom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_10_2"));
  const std::vector<CInstance*> cameras = game.Instances("obj_camera");
  ASSERT_EQ(cameras.size(), 1u);
  CInstance* camera = cameras[0];
  std::string report;
  double lowest = 360, highest = 0;
  // Watching as it sweeps, then ringing, then switched off.
  for (int step = 0; step < 240; ++step) {
    if (step == 160) game.Set(camera, "active", 1);
    if (step == 200) game.Set(camera, "on", 0);
    game.Step();
    const double angle = Read(camera, "image_angle");
    lowest = std::min(lowest, angle);
    highest = std::max(highest, angle);
    const double mx = (Read(camera, "bbox_left") + Read(camera, "bbox_right") + 1) / 2;
    const double my = (Read(camera, "bbox_top") + Read(camera, "bbox_bottom") + 1) / 2;
    const bool headOff = std::hypot(mx - camera->x, my - camera->y) > 1.5;
    const bool lookOff = std::hypot(Read(camera, "cx") - camera->x, Read(camera, "cy") - camera->y) > 1.5;
    if ((headOff || lookOff) && report.size() < 600) {
      report += "step " + std::to_string(step) + " sprite " + std::to_string(camera->sprite_index) + " at " +
                std::to_string(angle) + " degrees:" + (headOff ? " the head swings off its place" : "") +
                (lookOff ? " it looks from beside its head" : "") + "\n";
    }
  }
  EXPECT_GT(highest - lowest, 10) << "the camera never swept";
  EXPECT_EQ(report, "");
  Collect("rm_10_2");
  EXPECT_EQ(failures_, "");
}

// The placed camera watches the floor below it: a player standing in its sweep fills its meter and
// raises the alarm, its noise goes loud, and the player, stepping up under it, switches it off
// with the interact key, which silences it.
TEST_F(SecurityCameraOnFloor, APlayerInItsSweepRaisesTheAlarmAndSwitchesItOffFromBelow) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_10_2"));
  const std::vector<CInstance*> cameras = game.Instances("obj_camera");
  ASSERT_EQ(cameras.size(), 1u);
  CInstance* camera = cameras[0];
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  auto noise = [&] {
    const Value sound = game.Call("variable_instance_get", {camera->id, "camera_sound"});
    return game.Call("variable_instance_get", {sound, "noise_level"}).real();
  };
  EXPECT_EQ(noise(), 0) << "quiet while it watches";
  game.Set(player, "x", camera->x);
  game.Set(player, "y", camera->y + 110);
  int step = 0;
  for (; step < 120 && Read(camera, "active") == 0; ++step) game.Step();
  ASSERT_EQ(Read(camera, "active"), 1) << "the player stood in its sweep for two seconds";
  EXPECT_LE(step, Read(camera, "see_time_max") + 1) << "the meter fills one step at a time";
  EXPECT_EQ(noise(), Read(camera, "camera_noise"));
  game.Step();
  EXPECT_EQ(camera->sprite_index, 854) << "ringing";

  // Under the camera, in reach and in front of it.
  game.Set(player, "x", camera->x + 10);
  game.Set(player, "y", camera->y + 60);
  game.Step(2);
  Tap(' ');
  game.Step();
  EXPECT_EQ(Read(camera, "on"), 0);
  EXPECT_EQ(Read(camera, "clickable"), 0);
  EXPECT_EQ(Read(camera, "active"), 1) << "switching off does not clear the alarm";
  EXPECT_EQ(noise(), 0);
  EXPECT_EQ(camera->sprite_index, 853);
  Collect("rm_10_2");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
