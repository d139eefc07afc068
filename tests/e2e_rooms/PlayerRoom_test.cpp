// Dodor in a small mission room with a wall block, played through the real executable with the
// game's default keyboard bindings (W A S D, SHIFT to sneak): the sprite of each facing read off
// the placeholder cards, his motion between shots, the wall stopping him, and the objective list
// with the key count on the GUI layer. One game run serves every check of the suite.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace player_room_test {

constexpr int kW = 'W', kA = 'A', kS = 'S', kD = 'D', kShift = 16;

// The eight directions, one after the other: each key held 14 steps, shots 10 steps apart.
struct Walk {
  const char* name;
  std::vector<int> keys;
  int sprite;      // the run sprite of the facing (the vertical one on diagonals)
  double dx, dy;   // room pixels moved over the ten steps between the two shots
};
constexpr double kRun = 1.75 * 10, kDiagonal = kRun * 0.70710678;
const std::vector<Walk> kWalks = {
    {"left", {kA}, 1088, -kRun, 0},
    {"up", {kW}, 1087, 0, -kRun},
    {"down", {kS}, 1089, 0, kRun},
    {"right", {kD}, 1086, kRun, 0},
    {"up-left", {kW, kA}, 1087, -kDiagonal, -kDiagonal},
    {"up-right", {kW, kD}, 1087, kDiagonal, -kDiagonal},
    {"down-right", {kS, kD}, 1089, kDiagonal, kDiagonal},
    {"down-left", {kS, kA}, 1089, -kDiagonal, kDiagonal},
};
constexpr int kFirstWalk = 600, kWalkPitch = 20, kHeld = 14;
int WalkStart(size_t i) { return kFirstWalk + kWalkPitch * static_cast<int>(i); }

// Then right into the wall block, down along it, sneaking left, a short run up and nothing held.
constexpr int kToWall = 760, kSlide = 840, kSneak = 870, kLastRun = 930;
// Shots: against the wall, sliding, sneaking, standing.
constexpr int kAtWall1 = 825, kAtWall2 = 838, kSlide1 = 845, kSlide2 = 862, kSneak1 = 885, kSneak2 = 915,
              kIdle1 = 960, kIdle2 = 975;

// Dodor stands at (200, 180); the wall block is 32 x 160 room pixels from (320, 100).
constexpr int kWallX = 320;

e2e::Recording Keys() {
  e2e::Recording input;
  for (size_t i = 0; i < kWalks.size(); ++i)
    for (int key : kWalks[i].keys) input.keys.push_back({WalkStart(i), key, kHeld});
  input.keys.push_back({kToWall, kD, kSlide - kToWall});
  input.keys.push_back({kSlide, kS, 24});
  input.keys.push_back({kSlide, kD, 24});
  input.keys.push_back({kSneak, kShift, 50});
  input.keys.push_back({kSneak + 5, kA, 45});
  input.keys.push_back({kLastRun, kW, 20});
  return input;
}

std::vector<int> ShotSteps() {
  std::vector<int> steps;
  for (size_t i = 0; i < kWalks.size(); ++i) {
    steps.push_back(WalkStart(i) + 3);
    steps.push_back(WalkStart(i) + 13);
  }
  for (int s : {kAtWall1, kAtWall2, kSlide1, kSlide2, kSneak1, kSneak2, kIdle1, kIdle2}) steps.push_back(s);
  return steps;
}

bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 60; }

using e2e::CardBox;
using e2e::CardNumber;

// Dodor's card: the lit pixels between the objective list (above picture row 30) and the HUD.
CardBox CardOf(const e2e::Picture& p) {
  CardBox box;
  for (int y = 30; y < 105; ++y)
    for (int x = 0; x < p.width; ++x)
      if (Lit(e2e::Picture::Rgb(p.At(x, y)))) box.Add(x, y);
  return box;
}

// Rows of the GUI's text at the top left: [first, last] picture rows of each line (the mouse
// pointer's corner at the window's origin left out).
std::vector<std::pair<int, int>> TextLines(const e2e::Picture& p) {
  std::vector<std::pair<int, int>> lines;
  for (int y = 1; y < 30; ++y) {
    const bool lit = p.Count(3, y, 110, y + 1, Lit) > 0;
    if (lit && (lines.empty() || lines.back().second != y - 1)) lines.push_back({y, y});
    if (lit) lines.back().second = y;
  }
  return lines;
}

// The last lit column of the text between two picture rows.
int LineEnd(const e2e::Picture& p, int y0, int y1) {
  int end = -1;
  for (int x = 3; x < 110; ++x)
    if (p.Count(x, y0, x + 1, y1 + 1, Lit) > 0) end = x;
  return end;
}

class PlayerRoomE2ETest : public ::testing::Test {
 protected:
  struct Played {
    std::map<int, e2e::Picture> shots;
    std::string output;
    std::string failure;
  };

  static void SetUpTestSuite() {
    played_ = new Played;
    testkit::ScratchDir scratch{"e2e_player_room"};
    std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
    instances.push_back(e2e::Placed("obj_dodor", "Instances", 200, 180));
    gamedata::PlacedEntry wall = e2e::Placed("obj_collision_block_auto", "Instances", kWallX, 100);
    wall.yscale = 5;
    instances.push_back(wall);
    e2e::FixtureRoomRun::Options options;
    // A room of mission 1: its name gives the room number "1", whose two objectives are listed.
    options.edit = [](gamedata::Manifest& m) { m.rooms.back().name = "rm_1_fixture"; };
    e2e::FixtureRoomRun run(scratch.path(), instances, options);
    if (!run.Started()) return;
    const e2e::Recording input = Keys();
    for (int step : ShotSteps()) {
      if (!run.RunTo(step, input)) {
        played_->failure = "the game ended before step " + std::to_string(step);
        break;
      }
      played_->shots[step] = run.Shot();
    }
    played_->output = run.Game().Output();
  }
  static void TearDownTestSuite() {
    delete played_;
    played_ = nullptr;
  }
  void SetUp() override {
    if (played_->shots.empty() && played_->failure.empty()) GTEST_SKIP() << "no virtual X screen";
    ASSERT_EQ(played_->failure, "") << played_->output;
    ASSERT_EQ(played_->output.find("ERROR!!!"), std::string::npos) << played_->output;
  }
  static const e2e::Picture& Shot(int step) { return played_->shots.at(step); }

  static Played* played_;
};

PlayerRoomE2ETest::Played* PlayerRoomE2ETest::played_ = nullptr;

// Each direction moves Dodor at his running speed (about 0.707 of it on each axis on a diagonal)
// and shows the run sprite of its facing, the vertical one on the diagonals.
TEST_F(PlayerRoomE2ETest, DodorRunsInTheEightDirectionsWithTheSpriteOfEachFacing) {
  for (size_t i = 0; i < kWalks.size(); ++i) {
    const Walk& walk = kWalks[i];
    SCOPED_TRACE(walk.name);
    const CardBox from = CardOf(Shot(WalkStart(i) + 3)), to = CardOf(Shot(WalkStart(i) + 13));
    ASSERT_FALSE(from.Empty() || to.Empty());
    EXPECT_EQ(CardNumber(Shot(WalkStart(i) + 13), to), walk.sprite);
    // Two room pixels a picture pixel; a card edge may round either way.
    EXPECT_NEAR(to.x0 - from.x0, walk.dx / 2, 1.5);
    EXPECT_NEAR(to.y0 - from.y0, walk.dy / 2, 1.5);
    EXPECT_EQ(to.x1 - to.x0, from.x1 - from.x0) << "the card keeps Dodor's size";
  }
}

// Held into the wall block he stops with his card flush against its edge, standing (his idle
// sprite facing right, as the engine shows a character whose speeds the wall cut to 0); down with
// right held he slides down along it, facing down.
TEST_F(PlayerRoomE2ETest, TheWallStopsDodorFlushAndHeSlidesAlongIt) {
  const CardBox a = CardOf(Shot(kAtWall1)), b = CardOf(Shot(kAtWall2));
  ASSERT_FALSE(a.Empty() || b.Empty());
  EXPECT_EQ(a.x0, b.x0);
  EXPECT_EQ(a.y0, b.y0);
  // His mask (the 16-pixel hitbox about his feet) ends at room pixel 319, the wall starts at 320;
  // his card, 16 room pixels wider than the mask on each side, reaches 8 picture pixels over the
  // wall's edge, give or take the picture pixel his fractional place falls in.
  EXPECT_GE(b.x1, kWallX / 2 + 6);
  EXPECT_LE(b.x1, kWallX / 2 + 8);
  EXPECT_EQ(CardNumber(Shot(kAtWall2), b), 68);

  const CardBox c = CardOf(Shot(kSlide1)), d = CardOf(Shot(kSlide2));
  ASSERT_FALSE(c.Empty() || d.Empty());
  EXPECT_EQ(c.x1, b.x1);
  EXPECT_EQ(d.x1, b.x1);
  // The vertical part of the diagonal speed goes on: about 1.237 a step.
  EXPECT_NEAR(d.y0 - c.y0, kDiagonal / 10 * 17 / 2, 1.5);
  EXPECT_EQ(CardNumber(Shot(kSlide2), d), 1089);
}

// SHIFT held switches to the walk sprites and the sneaking speed (1.2 against 1.75 running).
TEST_F(PlayerRoomE2ETest, TheSneakKeyWalksAtSneakingSpeed) {
  const CardBox a = CardOf(Shot(kSneak1)), b = CardOf(Shot(kSneak2));
  ASSERT_FALSE(a.Empty() || b.Empty());
  EXPECT_EQ(CardNumber(Shot(kSneak1), a), 4);
  EXPECT_EQ(CardNumber(Shot(kSneak2), b), 4);
  EXPECT_NEAR(b.x0 - a.x0, -1.2 * 30 / 2, 1.5);
  EXPECT_EQ(b.y0, a.y0);
}

// With every key released after running up he stands still with the idle sprite facing up.
TEST_F(PlayerRoomE2ETest, ReleasedHeStandsWithTheIdleSpriteOfHisLastFacing) {
  const CardBox a = CardOf(Shot(kIdle1)), b = CardOf(Shot(kIdle2));
  ASSERT_FALSE(a.Empty() || b.Empty());
  EXPECT_EQ(a.x0, b.x0);
  EXPECT_EQ(a.y0, b.y0);
  EXPECT_EQ(CardNumber(Shot(kIdle1), a), 70);
  EXPECT_EQ(CardNumber(Shot(kIdle2), b), 70);
}

// The GUI layer (the 1280 x 720 screen's size, shown in the 960 x 540 window: 0.75 of a GUI pixel
// a window pixel) lists "Mission Objectives", the room's two objectives 32 GUI pixels apart and
// then the "Keys: " line, a short one, another 32 below the last objective.
TEST_F(PlayerRoomE2ETest, TheObjectiveListAndTheKeyCountStandAtTheirPlaces) {
  const e2e::Picture& p = Shot(kIdle2);
  const std::vector<std::pair<int, int>> lines = TextLines(p);
  ASSERT_EQ(lines.size(), 4u);
  constexpr double kPitch = 32 * 0.75 / 4;  // picture pixels
  for (size_t i = 2; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(lines[i].first - lines[i - 1].first, kPitch, 1.0);
  }
  // The heading starts at 14 GUI pixels, the keys line at 14 + 3 x 32.
  EXPECT_NEAR(lines[3].first - lines[0].first, 3 * kPitch, 1.5);
  const int heading = LineEnd(p, lines[0].first, lines[0].second);
  const int objective = LineEnd(p, lines[1].first, lines[1].second);
  const int keys = LineEnd(p, lines[3].first, lines[3].second);
  EXPECT_GT(objective, heading);
  EXPECT_LT(keys, heading / 2) << "\"Keys: 0\" is shorter than the heading";
  EXPECT_GT(keys, 2);
}

}  // namespace player_room_test
