// The room stairs through the real executable in a window: Dodor walks right onto the stairs, climbs
// up by himself while the screen fades to black, and the next room of the order starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace room_stairs_test {

using e2e::Picture;
using e2e::Placed;

// Dodor's cards: purple while he stands, orange while he runs or climbs; at any alpha over the black
// room. Lit: anything brighter than the black.
bool Purple(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return b > 40 && b > 2 * g && r > g + g / 2;
}
bool Orange(uint32_t c) {
  const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  return r > 30 && r >= g && g > b + 8;
}
bool Lit(uint32_t c) { return (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF) > 30; }
int Brightness(const Picture& p) {
  int sum = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const uint32_t c = Picture::Rgb(p.At(x, y));
      sum += (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
    }
  return sum;
}

// The top row of Dodor's running card above the HUD (-1: none). A picture pixel is two room pixels.
constexpr int kAboveHud = 100;
int TopOfRunner(const Picture& p) {
  for (int y = 0; y < kAboveHud; ++y)
    if (p.Count(0, y, p.width, y + 1, Orange) > 0) return y;
  return -1;
}

// The fixture room: Dodor left of the stairs; the next room of the order: Dodor standing at the top
// right, where nothing stood before.
constexpr int kStairsX = 250, kStairsY = 140, kNextX = 360, kNextY = 80;
using e2e::P;

TEST(RoomStairsE2ETest, DodorClimbsTheStairsBehindAFadeAndTheNextRoomStarts) {
  testkit::ScratchDir scratch{"e2e_room_stairs"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 150, 160));
  instances.push_back(Placed("obj_stairs_room", "Instances", kStairsX, kStairsY));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    gamedata::RoomEntry& next = e2e::AddFixtureRoom(m, "rm_fixture_next", 480, 270);
    next.instances = e2e::RoomControllers(240, 135);
    next.instances.push_back(Placed("obj_dodor", "Instances", kNextX, kNextY));
    m.roomOrder.push_back(next.index);
  };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  // Right, onto the stairs; from there on he climbs by himself.
  const int s = e2e::kFixtureInRoom;
  e2e::Recording input;
  input.keys = {{s + 20, 'D', 60}};
  std::vector<Picture> shots;
  for (int step = s + 10; step <= s + 260; step += 10) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    shots.push_back(run.Shot());
  }
  // Next room's Dodor: his card 48 x 64 from its feet.
  const int nx0 = P(kNextX - 24), ny0 = P(kNextY - 60), nx1 = P(kNextX + 24), ny1 = P(kNextY + 4);

  const Picture& before = shots.front();
  EXPECT_GT(before.Count(0, 0, P(200), kAboveHud, Purple), 300) << "Dodor stands left of the stairs";
  EXPECT_GT(before.Count(P(kStairsX), P(kStairsY), P(kStairsX + 64), P(kStairsY + 32), Lit), 20) << "the stairs";
  EXPECT_EQ(before.Count(nx0, ny0, nx1, ny1, Purple), 0);

  // The walk: his running card at one height; the climb: it rises while the screen darkens, until
  // the screen is black.
  size_t running = 0;
  while (running < shots.size() && TopOfRunner(shots[running]) < 0) ++running;
  ASSERT_LT(running, shots.size()) << "Dodor never ran";
  const int walkTop = TopOfRunner(shots[running]);
  size_t climbing = running;
  while (climbing < shots.size() && !(TopOfRunner(shots[climbing]) >= 0 && TopOfRunner(shots[climbing]) < walkTop - 1)) {
    ++climbing;
  }
  ASSERT_LT(climbing, shots.size()) << "Dodor never climbed";
  size_t black = climbing;
  while (black < shots.size() && shots[black].Count(0, 0, shots[black].width, shots[black].height, Lit) > 0) ++black;
  ASSERT_LT(black, shots.size()) << "the screen never went black";
  ASSERT_GE(black, climbing + 3) << "a fade, not a cut";
  const size_t mid = climbing + (black - climbing) / 2;
  ASSERT_GE(TopOfRunner(shots[mid]), 0);
  EXPECT_LT(TopOfRunner(shots[mid]), TopOfRunner(shots[climbing])) << "he climbs on up";
  EXPECT_LT(Brightness(shots[mid]), Brightness(shots[climbing]) * 9 / 10) << "the screen darkens";
  for (size_t i = climbing; i < black; ++i) {
    EXPECT_LE(Brightness(shots[i + 1]), Brightness(shots[i])) << "shot " << i;
  }

  // The next room: Dodor stands where it places him.
  const Picture& next = shots.back();
  EXPECT_GT(next.Count(nx0, ny0, nx1, ny1, Purple), 300) << "the next room started";
  EXPECT_EQ(next.Count(P(kStairsX), P(kStairsY), P(kStairsX + 64), P(kStairsY + 32), Lit), 0) << "no stairs there";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace room_stairs_test
