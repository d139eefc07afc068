// Level geometry through the real executable, the parts LevelRoom_test.cpp leaves: a wall painted
// in tiles of "tile_walls" and "tile_walls2", under a tile wall block, fades while Dodor stands
// behind it and comes back when he steps out in front; and a locked door's sound.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/AudioCapture.h"
#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace wall_fade_and_locked_door_test {

using e2e::Placed;

using e2e::kInteract;
using e2e::kWalkDown;
using e2e::kWalkRight;
using e2e::kWalkUp;

using e2e::P;

// The wall: 6 x 4 cells of 16 pixels from (64, 160), the top two rows tiles of "tile_walls", the
// bottom two of "tile_walls2" (tile set 1, white cards).
constexpr int kWallX = 64, kWallY = 160, kWallColumns = 6, kWallRows = 4;
constexpr int kDodorX = 112, kDodorY = 250;
// Thirty-eight steps right of where he starts, he stands within reach of the door's halves.
constexpr int kDoorX = kDodorX + 100, kDoorY = kDodorY - 95;
constexpr int kLockedSound = 178;

gamedata::PlacedEntry Scaled(gamedata::PlacedEntry p, float xscale, float yscale) {
  p.xscale = xscale;
  p.yscale = yscale;
  return p;
}

TEST(WallFadeAndLockedDoorE2ETest, TileWallFadesBehindDodorAndTheLockedDoorSounds) {
  testkit::ScratchDir scratch{"e2e_wall_fade"};
  e2e::AudioCapture audio(scratch.path() / "audio.raw");
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", kDodorX, kDodorY));
  instances.push_back(Scaled(Placed("obj_tile_wall_block", "collisions", kWallX, kWallY), kWallColumns, kWallRows));
  instances.push_back(Placed("obj_door", "doors", kDoorX, kDoorY));
  e2e::FixtureRoomRun::Options options;
  options.environment = audio.Environment();
  options.edit = [](gamedata::Manifest& m) {
    for (int c = 0; c < kWallColumns; ++c)
      for (int r = 0; r < kWallRows; ++r)
        m.rooms.back().tiles.push_back({r < 2 ? "tile_walls" : "tile_walls2", 1, kWallX + 16 * c, kWallY + 16 * r, r < 2 ? 1u : 2u});
  };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // Up behind the wall (his card meets it while his feet are above its bottom edge), a while
  // there, down in front of it again; then right to the door and interact without a key card.
  const int s = e2e::kFixtureInRoom;
  const int kUp = s + 30, kDown = s + 110, kRight = s + 170, kLocked = s + 220;
  e2e::Recording input;
  input.keys = {{kUp, kWalkUp, 24}, {kDown, kWalkDown, 24}, {kRight, kWalkRight, 38}, {kLocked, kInteract}};
  std::map<int, e2e::Picture> shots;
  for (int step = s + 20; step <= s + 164; step += 2) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots[step] = run.Shot();
  }

  // The wall's brightness left and right of Dodor's card, as a share of the solid wall's: the
  // wall's alpha over the black floor.
  const auto wall = [&](int step) {
    const e2e::Picture& p = shots.at(step);
    const int y0 = P(kWallY), y1 = P(kWallY + 16 * kWallRows), right = P(kWallX + 16 * kWallColumns);
    return e2e::Brightness(p, P(kWallX), y0, P(kWallX) + 12, y1) + e2e::Brightness(p, right - 12, y0, right, y1);
  };
  const double solid = wall(s + 20);
  ASSERT_GT(solid, 0) << "no wall tiles drawn";
  std::map<int, double> alpha;
  for (const auto& [step, picture] : shots) alpha[step] = wall(step) / solid;
  std::string seen;
  for (const auto& [step, a] : alpha) seen += std::to_string(step - s) + ":" + std::to_string(a).substr(0, 5) + " ";
  SCOPED_TRACE("steps after entering the room: the wall's alpha " + seen);

  // Behind the wall it falls 0.05 a step (0.1 between two shots) from 1 to 0.1 in 18 steps,
  // and stays at 0.1 while he stays.
  int lastSolid = 0, firstFaded = 0;
  for (const auto& [step, a] : alpha) {
    if (step >= kDown) break;
    if (firstFaded == 0 && a > 0.97) lastSolid = step;
    if (firstFaded == 0 && a < 0.13) firstFaded = step;
  }
  ASSERT_GT(lastSolid, kUp) << "the wall faded before he walked";
  ASSERT_GT(firstFaded, lastSolid) << "the wall never faded";
  EXPECT_NEAR(firstFaded - lastSolid, 18, 2);
  for (int step = lastSolid + 4; step < firstFaded; step += 2) EXPECT_NEAR(alpha[step - 2] - alpha[step], 0.1, 0.02) << step - s;
  for (int step = firstFaded; step <= kDown; step += 2) EXPECT_NEAR(alpha[step], 0.1, 0.03) << step - s;

  // In front of it again it rises 0.05 a step back to 1 in 18 steps, the tiles back in their
  // layers, and stays solid.
  int lastFaded = 0, firstSolid = 0;
  for (const auto& [step, a] : alpha) {
    if (step < kDown) continue;
    if (firstSolid == 0 && a < 0.13) lastFaded = step;
    if (firstSolid == 0 && a > 0.99) firstSolid = step;
  }
  ASSERT_GT(lastFaded, 0);
  ASSERT_GT(firstSolid, lastFaded) << "the wall never came back";
  EXPECT_NEAR(firstSolid - lastFaded, 18, 2);
  for (int step = lastFaded + 4; step < firstSolid; step += 2) EXPECT_NEAR(alpha[step] - alpha[step - 2], 0.1, 0.02) << step - s;
  for (int step = firstSolid; step <= s + 164; step += 2) EXPECT_NEAR(alpha[step], 1, 0.02) << step - s;

  // The locked door: interact plays sound 178, a tone of its own pitch, and opens the message box
  // over the window's lower part. The sound of a step lies between its mark, once the sound card
  // has played on past it, and the one before.
  const auto settled = [&] {
    const size_t now = audio.Mark();
    for (int i = 0; i < 2000 && audio.Mark() < now + 4096; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return audio.Mark();
  };
  ASSERT_TRUE(run.RunTo(kLocked - 8, input)) << run.Game().Output();
  const size_t standing = settled();
  const e2e::Picture before = run.Shot();
  ASSERT_TRUE(run.RunTo(kLocked - 1, input)) << run.Game().Output();
  const size_t pressed = settled();
  ASSERT_TRUE(run.RunTo(kLocked + 12, input)) << run.Game().Output();
  const size_t after = settled();
  const double pitch = e2e::EffectPitch(kLockedSound);
  const double quiet = audio.PeakTone(standing, pressed, pitch), locked = audio.PeakTone(pressed, after, pitch);
  EXPECT_GT(locked, 0.01) << "no locked sound";
  EXPECT_LT(quiet, locked / 4);
  ASSERT_TRUE(run.RunTo(kLocked + 80, input)) << run.Game().Output();
  int changed = 0;
  const e2e::Picture box = run.Shot();
  for (int y = 80; y < box.height; ++y)
    for (int x = 0; x < box.width; ++x) changed += before.At(x, y) != box.At(x, y);
  EXPECT_GT(changed, 400) << "no message box";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace wall_fade_and_locked_door_test
