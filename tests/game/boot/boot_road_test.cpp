// The boot road on the generated data file: from the first room through both logos to the title
// menu, by steps, with the fade's GUI drawing run each frame. The start-up objects leave the
// start-up room themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "game/data/GeneratedGame.h"
#include "game/framework/EntryNames.h"
#include "runner/Room/CRoom.h"
#include "testkit/ScratchDir.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class BootRoadTest : public BootGameTest {
 protected:
  void LoadGenerated() {
    ASSERT_NO_FATAL_FAILURE(WriteGeneratedGame(scratch_.File("data.win")));
    for (const char* name : {"audio_play_sound_on", "audio_stop_sound", "audio_emitter_gain"}) game.StandIn(name);
    ASSERT_TRUE(game.LoadFile(scratch_.File("data.win"))) << game.LastError();
    game.Start();
  }
  static int Room() { return CurrentRoomIndex; }
  // One frame: the step, then the GUI drawing of every fade (the cards draw into surfaces, which
  // this run leaves out).
  void Frame() {
    game.Step();
    for (CInstance* dim : game.Instances("obj_dim")) game.RunEvent(dim, EVENT_DRAW, 64);
  }
  testkit::ScratchDir scratch_{"boot_road"};
};

TEST_F(BootRoadTest, FromTheFirstRoomThroughBothLogosToTheTitleMenu) {
  LoadGenerated();
  ASSERT_EQ(Room(), 0);
  EXPECT_EQ(game.LastError(), "") << "the start-up room, on a runner without a display";
  if (!game.GlobalExists("cycle_menu")) game.SetGlobal("cycle_menu", 0);
  EXPECT_EQ(G("show_logo"), 1);
  // The start-up objects leave the start-up room once the settings and the save are loaded (an
  // empty save area: both loads finish at once).
  for (int i = 0; i < 10 && Room() == 0; ++i) game.Step();
  ASSERT_EQ(Room(), 1);
  EXPECT_EQ(G("current_level"), 4);
  // Steps spent in each room, and the first step of each room with a fade.
  std::map<int, int> steps;
  std::map<int, int> fadeAt;
  std::map<int, int> blackAt;
  std::map<int, std::set<int>> cursors;
  for (int i = 0; i < 2000 && Room() != 4; ++i) {
    const int room = Room();
    Frame();
    if (Room() != room) {
      steps[room] += 1;
      continue;
    }
    ++steps[room];
    cursors[room].insert(CursorSprite());
    if (!game.Instances("obj_dim").empty()) {
      CInstance* dim = game.Instances("obj_dim").at(0);
      if (fadeAt.count(room) == 0) fadeAt[room] = steps[room];
      if (blackAt.count(room) == 0 && V(dim, "alarm_flag") == 1) blackAt[room] = steps[room];
    }
  }
  ASSERT_EQ(Room(), 4) << "the title menu";
  EXPECT_EQ(steps[1], 120) << "two seconds in the first room";
  EXPECT_EQ(fadeAt[2], 180) << "the first logo for three seconds";
  EXPECT_EQ(blackAt[2] - fadeAt[2], 102) << "the fade's first step, then 101 raises";
  EXPECT_EQ(steps[2] - blackAt[2], 30) << "room_speed x 0.5 at black";
  EXPECT_EQ(fadeAt[3], 180);
  EXPECT_EQ(blackAt[3] - fadeAt[3], 102);
  EXPECT_EQ(steps[3] - blackAt[3], 90) << "room_speed x 1.5 at black";
  EXPECT_EQ(G("show_logo"), 0);
  EXPECT_THAT(cursors[1], ElementsAre(999)) << "the first room hides the cursor every End Step";
  EXPECT_THAT(cursors[2], ElementsAre(993, 999)) << "the logo card's cursor until the fade reaches black";
  EXPECT_THAT(cursors[3], ElementsAre(993, 999));
  // The title menu's entry: music 187, sound 189 once, ambience 188 rising from 0.
  std::vector<std::vector<double>> plays = Numbers("audio_play_sound_on");
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0][1], 187);
  EXPECT_EQ(plays[1][1], 189);
  EXPECT_EQ(plays[1][2], 0) << "not looped";
  EXPECT_EQ(plays[2][1], 188);
  EXPECT_EQ(G("ambience_volume"), 0);
  EXPECT_EQ(G("ambience_fade_in"), 1);
  EXPECT_EQ(G("music_track"), 187);

  // A second pass from room 1 skips both logos without a fade.
  game.Call("room_goto", {1});
  game.Step();
  ASSERT_EQ(Room(), 1);
  game.Step(120);
  std::vector<int> rooms;
  for (int i = 0; i < 3; ++i) {
    rooms.push_back(Room());
    EXPECT_TRUE(game.Instances("obj_dim").empty());
    Frame();
  }
  EXPECT_THAT(rooms, ElementsAre(2, 3, 4));
  EXPECT_EQ(Room(), 4);
  EXPECT_EQ(Numbers("audio_play_sound_on").size(), 6u) << "the title menu restarts its music each time";
}

}  // namespace
}  // namespace xyl::test
