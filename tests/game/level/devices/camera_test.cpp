// The security camera: its companions, the sweep, the suspicion meter and its threshold, the
// alarms on the player, a body and the decoy, switching off, the freeze, and smoke.
#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

// Checks the security camera with sight answers set by the test instead of real line of sight.
// Sight() decides what the camera sees and which instance it is told about, while the positions of
// the player, body or decoy decide the distance to its ground point (gx, gy). Running steps then
// moves the head, fills or drains see_time against the threshold see_time_current, and ends in an
// alarm or, for the decoy, a stare. The tests read the outcome from the camera, its noise instance
// and the recorded sound and drawing calls. Sight() must follow LoadDeviceGame(), which resets the
// answers to nothing seen.
class SecurityCameraTest : public DeviceGameTest {
 protected:
  CInstance* MakeCamera() { return game.Create("obj_camera", 200, 100); }
  // Finds the noise source by the id the camera keeps in camera_sound; nullptr means that no such
  // instance is left.
  CInstance* Sound(CInstance* camera) {
    for (CInstance* s : game.Instances("obj_sound_source")) {
      if (s->id == Real(camera, "camera_sound")) return s;
    }
    return nullptr;
  }
};

TEST_F(SecurityCameraTest, CreateMakesTheConeAndTheSilentNoiseAndSetsTheWatch) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  ASSERT_EQ(game.Instances("obj_vision_cone_camera").size(), 1u);
  CInstance* cone = game.Instances("obj_vision_cone_camera")[0];
  EXPECT_EQ(Real(cone, "creator"), camera->id);
  EXPECT_EQ(Real(camera, "vision_cone"), cone->id);
  CInstance* sound = Sound(camera);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(game.LayerOf(sound), "controllers");
  EXPECT_EQ(Real(sound, "noise_level"), 0);
  EXPECT_EQ(Real(sound, "type"), 2);
  EXPECT_EQ(Real(sound, "creator"), camera->id);
  EXPECT_EQ(Real(sound, "temp"), 0);
  EXPECT_EQ(Real(sound, "pen"), 1);
  EXPECT_EQ(Real(sound, "permanent"), 1);
  EXPECT_EQ(Real(camera, "image_angle"), 270);
  EXPECT_EQ(Real(camera, "move_angle"), 270);
  EXPECT_EQ(std::string(V(camera, "character").text()), "camera");
  EXPECT_NEAR(Real(camera, "gx"), 200, 1e-4);
  // The head starts at 270, straight down, so the watched ground point lies 58 below the camera:
  // 100 + 58 = 158.
  EXPECT_NEAR(Real(camera, "gy"), 158, 1e-4);
  // The filler sprite is 16 x 16 with its origin at the top-left corner, so its centre is 8 right
  // of and 8 below (200, 100).
  EXPECT_EQ(Real(camera, "cx"), 208);
  EXPECT_EQ(Real(camera, "cy"), 108);
  EXPECT_EQ(Real(camera, "pickup_range"), 64);
  EXPECT_EQ(Real(camera, "see_time_max"), 40);
  EXPECT_EQ(Real(camera, "see_time_min"), 20);
  EXPECT_EQ(Real(camera, "see_time_current"), 20);
  EXPECT_EQ(Real(camera, "sight_angle"), 55);
  EXPECT_EQ(Real(camera, "sight_angle_list"), -1);
  EXPECT_EQ(Real(camera, "on"), 1) << "the parent's Create ran first";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SecurityCameraTest, TheHeadSweepsBetween224AndAHalfAnd315AndAHalf) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  game.Step();
  EXPECT_EQ(Real(camera, "image_angle"), 270.5);
  EXPECT_EQ(Real(camera, "move_angle"), 270.5);
  EXPECT_EQ(Real(camera, "depth"), -160);
  double low = 1000, high = 0;
  // At half a degree a step, the head needs 90 steps from 270.5 to 315.5 and 182 more down to
  // 224.5, about 272 in all, so 400 steps reach both ends.
  for (int k = 0; k < 400; ++k) {
    game.Step();
    low = std::min(low, Real(camera, "image_angle"));
    high = std::max(high, Real(camera, "image_angle"));
  }
  EXPECT_EQ(low, 224.5);
  EXPECT_EQ(high, 315.5);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SecurityCameraTest, PauseOrTargettingFreezesTheCameraButNotTheBeep) {
  // The length is in seconds and shorter than one step, which is about 0.0167.
  soundLength = 0.01;
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  Sight(true, false, false);
  for (const char* global : {"pause", "targetting"}) {
    SCOPED_TRACE(global);
    game.SetGlobal(global, 1);
    // Three running steps would have turned the head to 271.5.
    game.Step(3);
    EXPECT_EQ(Real(camera, "image_angle"), 270);
    EXPECT_EQ(Real(camera, "see_time"), 0);
    // Cleared again so that the second pass tests the other global on its own.
    game.SetGlobal(global, 0);
  }
  S(camera, "active", 1);
  game.SetGlobal("pause", 1);
  game.Step();
  // Sound 175 is the beep of an alarmed camera and still plays under pause; sound 90, played when
  // the meter leaves 0, must not, as the meter stands still.
  EXPECT_EQ(Plays(175), 1u);
  EXPECT_EQ(Plays(90), 0u);
}

TEST_F(SecurityCameraTest, SeeingThePlayerFillsTheMeterToTheDistanceThresholdAndRaisesTheAlarm) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  S(camera, "rotate_speed", 0);  // a still ground point at (200, 158)
  // The threshold is see_time_max scaled by distance over range: 40 x 87.5 / 175 = 20, which is
  // just the minimum.
  CInstance* player = game.Create("obj_player_parent", 200, 158 + 87.5);  // half the open range
  S(player, "hidden", 0);
  Sight(true, false, false);
  game.Step();
  EXPECT_EQ(Real(camera, "see_time"), 1);
  EXPECT_NEAR(Real(camera, "see_time_current"), 20, 1e-3);  // 40 / 175 x 87.5, at least the minimum
  EXPECT_EQ(Plays(90), 1u);
  // Argument 0 is the emitter: 3 is the shared one in the global sound_em, whereas emitters
  // created during the test count up from 7.
  EXPECT_EQ(game.Calls("audio_play_sound_on").back().arguments[0].real(), 3);
  // Farther away the camera needs longer: 40 x 140 / 175 = 32.
  S(player, "y", 158 + 140);  // 32 steps' worth
  game.Step();
  EXPECT_NEAR(Real(camera, "see_time_current"), 32, 1e-3);
  // The sight answer is still yes, so the meter goes on rising even though the player is out of
  // range.
  S(player, "y", 158 + 300);  // beyond the range: the threshold keeps its value
  game.Step();
  EXPECT_NEAR(Real(camera, "see_time_current"), 32, 1e-3);
  EXPECT_EQ(Real(camera, "active"), 0);
  // Three steps have passed, so 28 more bring the meter to 31, one short of the threshold of 32.
  // The next step reaches it, and reaching it is enough for the alarm.
  game.Step(28);
  EXPECT_EQ(Real(camera, "see_time"), 31);
  EXPECT_EQ(Real(camera, "active"), 0);
  game.Step();
  EXPECT_EQ(Real(camera, "active"), 1);
  EXPECT_EQ(Real(camera, "sprite_index"), 854);
  CInstance* sound = Sound(camera);
  EXPECT_EQ(Real(sound, "noise_level"), 250);
  EXPECT_EQ(Real(sound, "visible"), 1);
  EXPECT_EQ(Real(sound, "type"), 2);
  EXPECT_EQ(Plays(90), 1u) << "only when the meter leaves 0";
  // Alarmed: no sweep, no meter.
  S(camera, "rotate_speed", 0.5);
  // The sweep speed is no longer 0, so a head that keeps this angle is held by the alarm.
  const double angle = Real(camera, "image_angle");
  game.Step(5);
  EXPECT_EQ(Real(camera, "image_angle"), angle);
  EXPECT_EQ(Real(camera, "see_time"), 32);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SecurityCameraTest, AHiddenPlayerIsMeasuredAgainstTheHiddenRange) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  CInstance* player = game.Create("obj_player_parent", 200, 158 + 100);
  S(player, "hidden", 1);
  Sight(true, false, false);
  game.Step();
  EXPECT_EQ(Real(camera, "detection_radius"), 115);
  // The shorter hidden range raises the threshold to about 34.8 at distance 100; the open range of
  // 175 would give about 22.9.
  EXPECT_NEAR(Real(camera, "see_time_current"), 40.0 / 115 * 100, 1e-3);
}

TEST_F(SecurityCameraTest, APlayerAndABodyTogetherRaiseTheMeterTwiceAndTheBodyAlarmTurnsTheNoiseToType3) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  // The player stands 242 from the ground point, beyond the range of 175, and so leaves the
  // threshold alone; the body at 50 would give 11.4, which the minimum lifts to 20.
  S(game.Create("obj_player_parent", 200, 400), "hidden", 0);
  CInstance* body = game.Create("obj_enemy_parent", 200, 208);
  S(body, "hidden", 0);
  Sight(true, true, false, body->id);
  game.Step();
  EXPECT_EQ(Real(camera, "see_time"), 2);
  Sight(false, true, false, body->id);
  // The first step counted 2, one for each sighting. With the body alone each step adds 1, so 18
  // more reach 20.
  game.Step(18);
  EXPECT_EQ(Real(camera, "active"), 1);
  CInstance* sound = Sound(camera);
  EXPECT_EQ(Real(sound, "type"), 3);
  EXPECT_EQ(Real(sound, "noise_level"), 250);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SecurityCameraTest, TheDecoyStopsTheHeadInsteadOfRaisingTheAlarmAndTheMeterDrainsOnceItIsGone) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  CInstance* holo = game.Create("obj_holo", 200, 200);
  S(holo, "hidden", 0);
  Sight(false, false, true, holo->id);
  // The decoy 42 away also falls under the minimum threshold, so 20 steps of 1 fill the meter. A
  // player or body would now raise the alarm; the decoy sets holo_pause instead.
  game.Step(20);
  EXPECT_EQ(Real(camera, "see_time"), 20);
  EXPECT_EQ(Real(camera, "holo_pause"), 1);
  EXPECT_EQ(Real(camera, "active"), 0);
  const double angle = Real(camera, "image_angle");
  game.Step(3);
  EXPECT_EQ(Real(camera, "image_angle"), angle) << "the head stares";
  // Three steps drain perception_decrement each: 20 - 3 x 0.5 = 18.5.
  EXPECT_EQ(Real(camera, "see_time"), 18.5) << "a staring camera is not filled by the decoy: it drains";
  game.Call("instance_destroy", {Value(holo->id)});
  // The sight answer is the test's own and does not follow the instance, so it has to be withdrawn
  // together with the destroyed decoy.
  Sight(false, false, false);
  game.Step();
  EXPECT_EQ(Real(camera, "holo_pause"), 0);
  EXPECT_EQ(Real(camera, "see_time"), 18);
  EXPECT_EQ(Real(camera, "alarmed"), 0);
  EXPECT_EQ(Real(camera, "active"), 0);
}

TEST_F(SecurityCameraTest, ASwitchedOffCameraIsSilentAndShowsItsOffSprite) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  S(camera, "active", 1);
  game.Step();
  CInstance* sound = Sound(camera);
  EXPECT_EQ(Real(sound, "noise_level"), 250);
  S(camera, "on", 0);
  game.Step();
  EXPECT_EQ(Real(sound, "noise_level"), 0);
  EXPECT_EQ(Real(camera, "sprite_index"), 853);
  game.RunEvent(camera, EVENT_DRAW, 0);
  EXPECT_EQ(Real(camera, "sprite_index"), 853);
  const auto mount = game.Calls("draw_sprite_ext").back();
  EXPECT_EQ(mount.arguments[0].real(), 851);
  // Argument 6 of draw_sprite_ext is the rotation.
  EXPECT_EQ(mount.arguments[6].real(), 270);
  S(camera, "on", 1);
  // No step runs between these changes, so the Draw event itself must pick the sprite from on and
  // active: 853 off, 854 alarmed, 852 watching.
  game.RunEvent(camera, EVENT_DRAW, 0);
  EXPECT_EQ(Real(camera, "sprite_index"), 854);
  S(camera, "active", 0);
  game.RunEvent(camera, EVENT_DRAW, 0);
  EXPECT_EQ(Real(camera, "sprite_index"), 852);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(SecurityCameraTest, SmokeShortensTheRangesByItsAlphaAndACameraInSmokeStaysHalfSeen) {
  LoadDeviceGame();
  CInstance* camera = MakeCamera();
  game.Create("obj_player_parent", 500, 500);
  // The 32 x 32 cloud spans 490 to 522 and covers the player at (500, 500), far away from the
  // camera.
  CInstance* smoke = game.Create("obj_smoke_new", 490, 490);
  S(smoke, "fade", 0);
  S(smoke, "image_alpha", 1);
  S(smoke, "image_alpha_max", 1);
  game.Step();
  // Both ranges shrink by the factor 1 - 0.8 x alpha: full smoke leaves a fifth, 115 to 23 and 175
  // to 35, and alpha 0.5 leaves 175 x 0.6 = 105.
  EXPECT_NEAR(Real(camera, "detection_rad_hidden"), 23, 1e-4);
  EXPECT_NEAR(Real(camera, "detection_rad_normal"), 35, 1e-4);
  S(smoke, "image_alpha", 0.5);
  game.Step();
  EXPECT_NEAR(Real(camera, "detection_rad_normal"), 105, 1e-4);
  EXPECT_EQ(Real(camera, "image_alpha"), 1);
  // A cloud over the camera itself.
  S(smoke, "x", 195);
  S(smoke, "y", 95);
  game.Step();
  EXPECT_EQ(Real(camera, "in_smoke"), 1);
  EXPECT_NEAR(Real(camera, "image_alpha"), 0.8, 1e-6);
  // Inside the cloud the depth drops far below the usual -160, and a lower depth is drawn in
  // front.
  EXPECT_EQ(Real(camera, "depth"), -100 - 9999);
  game.Call("instance_destroy", {Value(smoke->id)});
  game.Step();
  EXPECT_EQ(Real(camera, "in_smoke"), 0);
  EXPECT_EQ(Real(camera, "detection_rad_normal"), 175);
  EXPECT_EQ(Real(camera, "detection_rad_hidden"), 115);
  // Leaving the smoke restores the ranges and the depth within one step, but the alpha keeps its
  // 0.8.
  EXPECT_NEAR(Real(camera, "image_alpha"), 0.8, 1e-6);
  EXPECT_EQ(Real(camera, "depth"), -160);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
