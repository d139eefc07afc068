// Small rooms of the game's own objects, played through the real executable: New Game on the
// title menu leads through the start of a new game (room 5) into the test's room, which the
// fixture game puts next in the room order.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEnter = e2e::kKeyEnter, kEscape = e2e::kKeyEscape, kUp = e2e::kKeyUp, kDown = e2e::kKeyDown;
// The title menu takes input a little before step 900 (the logos are counted in steps); New Game
// fades out for four seconds, then room 5 lives five steps before the test's room starts.
constexpr int kNewGame = 900;
constexpr int kInRoom = kNewGame + 400;

using e2e::Placed;

class FixtureRoomE2ETest : public ::testing::Test {
 protected:
  // The game's rooms up to room 5, then a room of these instances.
  void WriteGame(const std::vector<gamedata::PlacedEntry>& instances) {
    ASSERT_TRUE(e2e::WriteFixtureGame(dir_, [&](gamedata::Manifest& m) {
      gamedata::RoomEntry& room = e2e::AddFixtureRoom(m, "rm_fixture", 480, 270);
      room.instances = instances;
      m.roomOrder = {0, 1, 2, 3, 4, 5, room.index};
    }));
  }
  // Plays the presses headless until the game ends by itself or `limitSeconds` pass.
  e2e::RunResult Play(int steps, const std::vector<e2e::KeyPress>& presses, int limitSeconds = 600) {
    e2e::WriteBytes(dir_ / "input.rec", e2e::PlaybackRecords(steps, presses));
    return e2e::RunUntil(dir_,
                         "env XDG_DATA_HOME='" + (dir_ / "xdg").string() + "' '" KW_EXECUTABLE "' -game '" +
                             (dir_ / "data.win").string() + "' -headless -playback input.rec",
                         [](const std::string&) { return false; }, limitSeconds);
  }

  testkit::ScratchDir scratch_{"e2e_fixture_room"};
  const fs::path& dir_ = scratch_.path();
};

// Escape in a playing room opens the pause menu; Up wraps to its fifth row, "Main Menu", whose
// fade leads to room 1 and on to the title menu without the logos: the title takes the Quit
// presses 300 steps later (with the logos it would still be showing them).
TEST_F(FixtureRoomE2ETest, ThePauseMenusMainMenuReturnsToTheTitleWithoutTheLogos) {
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(Placed("obj_dodor", "Instances", 240, 135));
  WriteGame(instances);
  constexpr int kPause = kInRoom + 100, kTitle = kPause + 360;
  const e2e::RunResult run = Play(kTitle + 200, {{kNewGame, kEnter},
                                                 {kPause, kEscape},
                                                 {kPause + 30, kUp},
                                                 {kPause + 60, kEnter},
                                                 {kTitle, kDown},
                                                 {kTitle + 25, kDown},
                                                 {kTitle + 50, kDown},
                                                 {kTitle + 75, kEnter}});
  EXPECT_EQ(run.output.find("ERROR!!!"), std::string::npos) << run.output;
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace

namespace {

// The room's world is drawn under its GUI: Dodor stands in the middle of the window, where the
// camera on him puts him, over the black of the room.
TEST(FixtureRoomWindowE2ETest, DodorIsDrawnInTheMiddleOfTheWindow) {
  testkit::ScratchDir scratch{"e2e_fixture_window"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 240, 135));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  ASSERT_TRUE(run.EnterRoom()) << run.Game().Output();
  const e2e::Picture picture = run.Shot();
  ASSERT_EQ(picture.width, 240);
  // Dodor's frame is a purple card about 24 x 32 of these pixels around the middle (120, 67).
  const auto purple = [](uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x60 && (rgb & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) < 0x70; };
  EXPECT_GT(picture.Count(104, 35, 136, 72, purple), 400);
  EXPECT_EQ(picture.Count(0, 0, 90, 100, purple) + picture.Count(150, 0, 240, 100, purple), 0);
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
