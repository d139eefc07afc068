// A calm guard's vision cone through the real executable: while Dodor sneaks behind the guard, the
// cone fades in over twenty steps and lights a fan on the floor ahead of the guard, brightest at
// its eye, 175 pixels long and 120 degrees wide; it stays dark behind the guard, and fades out
// again over twenty steps once he stops sneaking.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace vision_cone_room_test {

using e2e::P;
using e2e::Placed;

// The game's default sneak binding.
constexpr int kSneak = 16;  // SHIFT
// The guard's eye, where it stands; Dodor stands 120 pixels behind it (it faces right).
constexpr int kEyeX = 240, kEyeY = 135;

// Amber light on the black floor, at any strength.
bool Amber(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 20 && g > r / 2 && b < g / 2;
}
int Red(const e2e::Picture& p, int x, int y) { return static_cast<int>(e2e::Picture::Rgb(p.At(x, y)) >> 16); }

TEST(VisionConeRoomE2ETest, SneakingNearACalmGuardFadesItsConeInAheadOfItAndOutAgain) {
  testkit::ScratchDir scratch{"e2e_vision_cone_room"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", kEyeX - 120, kEyeY));
  instances.push_back(Placed("obj_enemy_melee_t1_security", "Instances", kEyeX, kEyeY));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  const int s = e2e::kFixtureInRoom, kSneakFrom = s + 20, kSneakTo = s + 120;
  e2e::Recording input;
  input.keys = {{kSneakFrom, kSneak, kSneakTo - kSneakFrom}};
  std::map<int, e2e::Picture> shots;
  for (const int step : {kSneakFrom, kSneakFrom + 10, kSneakFrom + 25, kSneakFrom + 60, kSneakTo + 22}) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots[step] = run.Shot();
  }
  // Ahead of the guard (right of its box, above the HUD) and behind it (clear of Dodor's box).
  const auto ahead = [&](int step) { return shots.at(step).Count(P(kEyeX) + 13, 0, 240, 110, Amber); };
  const auto behind = [&](int step) { return shots.at(step).Count(P(kEyeX) - 45, 20, P(kEyeX) - 15, 110, Amber); };
  const int eyeY = P(kEyeY);

  EXPECT_EQ(ahead(kSneakFrom), 0) << "no cone before he sneaks";
  const e2e::Picture& full = shots.at(kSneakFrom + 25);
  EXPECT_GT(ahead(kSneakFrom + 25), 3000);
  EXPECT_EQ(behind(kSneakFrom + 25), 0);
  EXPECT_EQ(Red(full, 150, eyeY), Red(shots.at(kSneakFrom + 60), 150, eyeY)) << "faded in within twenty steps";
  // Half way through the fade the light is half as strong.
  EXPECT_NEAR(Red(shots.at(kSneakFrom + 10), 150, eyeY) / static_cast<double>(Red(full, 150, eyeY)), 0.5, 0.1);

  // Along the axis the light falls from the eye to the rim, 175 pixels out, and stops there.
  EXPECT_GT(Red(full, 150, eyeY), Red(full, 180, eyeY));
  EXPECT_GT(Red(full, 180, eyeY), Red(full, P(kEyeX + 170), eyeY));
  EXPECT_GT(Red(full, P(kEyeX + 170), eyeY), 20);
  EXPECT_EQ(Red(full, P(kEyeX + 182), eyeY), 0);
  // The edges run 60 degrees either side of the axis: 105 pixels above the eye the fan starts
  // 61 pixels to the right of it.
  const int above = P(kEyeY - 105);
  EXPECT_FALSE(Amber(e2e::Picture::Rgb(full.At(P(kEyeX + 61) - 4, above))));
  EXPECT_TRUE(Amber(e2e::Picture::Rgb(full.At(P(kEyeX + 61) + 4, above))));

  EXPECT_EQ(ahead(kSneakTo + 22), 0) << "faded out within twenty steps of the release";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// A wall of the game's own collision blocks across the guard's axis, 40 pixels ahead of its eye:
// the cone lights the floor between the eye and the wall and beside the wall's shadow, and stays
// dark behind the wall.
TEST(VisionConeRoomE2ETest, AWallAheadOfTheGuardLeavesItsShadowDarkInTheCone) {
  testkit::ScratchDir scratch{"e2e_vision_cone_wall"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", kEyeX - 120, kEyeY));
  instances.push_back(Placed("obj_enemy_melee_t1_security", "Instances", kEyeX, kEyeY));
  // 16 x 64 pixels, from 32 above the axis to 32 below it.
  gamedata::PlacedEntry wall = Placed("obj_collision_block_auto", "collisions", kEyeX + 40, kEyeY - 32);
  wall.xscale = 0.5f;
  wall.yscale = 2;
  instances.push_back(wall);
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  const int s = e2e::kFixtureInRoom, kSneakFrom = s + 20;
  e2e::Recording input;
  input.keys = {{kSneakFrom, kSneak, 60}};
  ASSERT_TRUE(run.RunTo(kSneakFrom + 25, input)) << run.Game().Output();
  const e2e::Picture full = run.Shot();
  const int eyeY = P(kEyeY);

  // Between the guard's box and the wall, and 55 degrees up, clear of the wall's shadow.
  EXPECT_GT(Red(full, P(kEyeX + 32), eyeY), 20);
  EXPECT_GT(full.Count(P(kEyeX + 55), P(kEyeY - 100), P(kEyeX + 70), P(kEyeY - 80), Amber), 20);
  // Behind the wall along the axis, out to the cone's length.
  EXPECT_EQ(full.Count(P(kEyeX + 60), eyeY - 4, P(kEyeX + 170), eyeY + 4, Amber), 0);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace vision_cone_room_test
