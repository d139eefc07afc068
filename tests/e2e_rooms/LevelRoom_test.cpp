// Level geometry through the real executable in a small room: Dodor meets a locked sliding door,
// takes a key card and opens it, stands in a shadow area, and walks into a wall block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace level_room_test {

using e2e::NearColour;
using e2e::Placed;

// Placeholder colour of the key card.
const NearColour kKeyCard{0x30B040};

using e2e::kInteract;
using e2e::kWalkDown;
using e2e::kWalkLeft;
using e2e::kWalkRight;
using e2e::kWalkUp;

using e2e::P;

constexpr int kDoorX = 200, kDoorY = 40, kKeyX = 150, kKeyY = 196, kWallX = 300, kWallY = 140;
constexpr int kShadowX = 60, kShadowY = 150;

gamedata::PlacedEntry Scaled(gamedata::PlacedEntry p, float xscale, float yscale) {
  p.xscale = xscale;
  p.yscale = yscale;
  return p;
}


// Purple of Dodor's card at any alpha over the black room, and the teal of the door halves.
bool Purple(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return b > 40 && b > 2 * g && r > g + g / 2;
}
bool Teal(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return g >= 20 && g > 2 * r && b > r;
}

// How many pixels differ between two pictures in an area.
int Changed(const e2e::Picture& a, const e2e::Picture& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

TEST(LevelRoomE2ETest, LockedDoorKeyCardShadowAndWall) {
  testkit::ScratchDir scratch{"e2e_level_room"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 100, 135));
  instances.push_back(Placed("obj_door", "doors", kDoorX, kDoorY));
  instances.push_back(Placed("obj_key", "Instances", kKeyX, kKeyY));
  instances.push_back(Scaled(Placed("obj_shadow", "collisions", kShadowX, kShadowY), 4, 3));
  instances.push_back(Placed("obj_collision_block_auto", "collisions", kWallX, kWallY));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // Right to the door, interact (locked), space again once the text is out (the box closes), down
  // to the key card and take it, back up and open the door; then left and down into the shadow
  // area (its alpha is checked in a test of its own below), and right into the wall block, and
  // down away from it.
  const int s = e2e::kFixtureInRoom;
  const int kToDoor = s + 30, kLocked = s + 80, kClose = s + 190, kToKey = s + 220, kTakeKey = s + 250, kBack = s + 270;
  const int kOpen = s + 300, kToShadow = s + 460, kIntoShadow = s + 500, kToWall = s + 540, kAway = s + 690, kEnd = s + 732;
  e2e::Recording input;
  input.keys = {{kToDoor, kWalkRight, 38}, {kLocked, kInteract},      {kClose, kInteract},          {kToKey, kWalkDown, 20},
                {kTakeKey, kInteract},     {kBack, kWalkUp, 20},      {kOpen, kInteract},           {kToShadow, kWalkLeft, 30},
                {kIntoShadow, kWalkDown, 10}, {kToWall, kWalkRight, 120}, {kAway, kWalkDown, 20}};
  std::map<int, e2e::Picture> shots;
  for (int step = s + 20; step <= kEnd; step += 4) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots[step] = run.Shot();
  }
  const auto door = [&](int step) { return e2e::BoundsOf(shots.at(step), P(kDoorX) - 20, P(kDoorY), P(kDoorX) + 52, P(kDoorY + 96), Teal); };
  const auto dodor = [&](int step) { return e2e::BoundsOf(shots.at(step), 0, 16, 240, 105, Purple); };

  // Locked: the message box opens over the window's lower part, and the door stays shut.
  EXPECT_GT(Changed(shots.at(kLocked - 4), shots.at(kLocked + 80), 0, 80, 240, 135), 400) << "no message box";
  EXPECT_EQ(door(kLocked + 80).x0, door(kLocked - 4).x0);
  EXPECT_EQ(door(kLocked + 80).x1, door(kLocked - 4).x1);

  // The key card lies there until he takes it; the "Keys: " line changes its count.
  const auto keyCard = [&](int step) { return shots.at(step).Count(P(kKeyX) - 4, P(kKeyY) - 6, P(kKeyX + 16) + 4, P(kKeyY + 16) + 4, kKeyCard); };
  EXPECT_GT(keyCard(kTakeKey - 2), 10);
  EXPECT_EQ(keyCard(kTakeKey + 14), 0);
  EXPECT_EQ(Changed(shots.at(kTakeKey - 2), shots.at(kTakeKey + 14), 0, 8, 8, 14), 0);
  EXPECT_GT(Changed(shots.at(kTakeKey - 2), shots.at(kTakeKey + 14), 8, 8, 24, 14), 0);

  // With the card the halves slide apart a quarter pixel a step (8 picture pixels in 64 steps),
  // and are gone once both have moved past 32 pixels, about 129 steps after the start.
  const e2e::Bounds shut = door(kOpen - 4), early = door(kOpen + 8), later = door(kOpen + 72);
  ASSERT_GT(shut.count, 100);
  EXPECT_NEAR(early.x0 - later.x0, 8, 1.5);
  EXPECT_NEAR(later.x1 - early.x1, 8, 1.5);
  EXPECT_GT(door(kOpen + 120).count, 20);
  EXPECT_EQ(door(kOpen + 140).count, 0);

  // The wall block stops him short of its left side, and he can still walk away from it.
  const e2e::Bounds atWall = dodor(kAway - 6), away = dodor(kEnd);
  EXPECT_GT(atWall.x1 + atWall.x0, 2 * P(kWallX - 40));
  EXPECT_LT(atWall.x1 + atWall.x0, 2 * P(kWallX));
  EXPECT_EQ(dodor(kAway - 30).x0, atWall.x0) << "he stands at the wall while still pushing right";
  EXPECT_GT(away.y0, atWall.y0 + 8) << "walking down from the wall";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// In a shadow area the character is drawn at alpha 0.6: his card (facing down in both pictures)
// is 0.6 as bright as outside (the application surface is no longer blended onto the window a
// second time, which showed it at about 0.45).
TEST(LevelRoomE2ETest, StandingInAShadowAreaDrawsTheCharacterAtAlphaPoint6) {
  testkit::ScratchDir scratch{"e2e_level_shadow"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 100, 135));
  instances.push_back(Scaled(Placed("obj_shadow", "collisions", kShadowX, kShadowY), 4, 3));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  const int s = e2e::kFixtureInRoom;
  e2e::Recording input;
  input.keys = {{s + 30, kWalkDown, 10}};
  ASSERT_TRUE(run.RunTo(s + 20, input)) << run.Game().Output();
  const e2e::Picture outside = run.Shot();
  ASSERT_TRUE(run.RunTo(s + 80, input)) << run.Game().Output();
  const e2e::Picture inside = run.Shot();
  const e2e::Bounds lit = e2e::BoundsOf(outside, 0, 16, 240, 105, Purple), shaded = e2e::BoundsOf(inside, 0, 16, 240, 105, Purple);
  ASSERT_GT(lit.count, 200);
  ASSERT_GT(shaded.count, 200);
  EXPECT_NEAR(e2e::Brightness(inside, shaded.x0, shaded.y0, shaded.x1, shaded.y1) /
                  e2e::Brightness(outside, lit.x0, lit.y0, lit.x1, lit.y1),
              0.6, 0.05);
}

}  // namespace level_room_test
