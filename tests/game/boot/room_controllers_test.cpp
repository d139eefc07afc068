// The first room's and the reload room's controllers: their timing at two room speeds, the hidden
// cursor and the reload room's black square.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/BootGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Counts the Steps until each controller asks for a room change, with the room calls stood in so
// that the test room stays loaded. LoadGame fixes the speed first, because the waits are lengths
// of time turned into Steps; StepsUntil then drives the game.
class RoomControllersTest : public BootGameTest {
 protected:
  void LoadGame(int speed) {
    for (const char* name : {"room_goto_next", "room_goto", "window_set_cursor", "draw_set_colour", "draw_rectangle"}) {
      game.StandIn(name);
    }
    game.AddObject({"obj_first_room_controller"});
    game.AddObject({"obj_transition"});
    TestRoom room("rm_test");
    room.speed = speed;
    game.AddRoom(room);
    ASSERT_TRUE(game.Load());
    game.Start();
    // The game's speed is what room_speed reads in this data file's mode.
    game.Call("game_set_speed", {speed, 0});
  }
  // Steps until the stand-in was called, at most `limit`; the number of steps taken.
  int StepsUntil(const std::string& builtin, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      game.Step();
      if (!game.Calls(builtin).empty()) return i;
    }
    return -1;
  }
};

TEST_F(RoomControllersTest, TheFirstRoomMovesOnAfterTwoSeconds) {
  LoadGame(60);
  game.Create("obj_first_room_controller");
  EXPECT_EQ(StepsUntil("room_goto_next"), 120);
}

TEST_F(RoomControllersTest, TheFirstRoomHidesBothCursorsEveryEndStep) {
  LoadGame(60);
  game.Create("obj_first_room_controller");
  g_RunnerGlobals.cursorSprite = 993;
  game.Step();
  EXPECT_EQ(CursorSprite(), 999);
  EXPECT_THAT(Numbers("window_set_cursor"), ElementsAre(ElementsAre(-1)));
  // Spoiled again before the second Step, so the 999 after it proves that the cursor is set anew
  // each time.
  g_RunnerGlobals.cursorSprite = 993;
  game.Step();
  EXPECT_EQ(CursorSprite(), 999);
  EXPECT_EQ(game.Calls("window_set_cursor").size(), 2u);
}

TEST_F(RoomControllersTest, TheReloadRoomReturnsAfterHalfASecond) {
  LoadGame(60);
  game.SetGlobal("current_room", 12);
  game.Create("obj_transition");
  EXPECT_EQ(StepsUntil("room_goto"), 30);
  EXPECT_THAT(Numbers("room_goto"), ElementsAre(ElementsAre(12)));
}

TEST_F(RoomControllersTest, AtRoomSpeed25TheReloadRoomWaits12Steps) {
  LoadGame(25);
  game.SetGlobal("current_room", 3);
  game.Create("obj_transition");
  // Half of 25 is 12.5, and the fraction is dropped; at 60 the half second is an even 30.
  EXPECT_EQ(StepsUntil("room_goto"), 12);
}

TEST_F(RoomControllersTest, AtRoomSpeed25TheFirstRoomWaits50Steps) {
  LoadGame(25);
  game.Create("obj_first_room_controller");
  EXPECT_EQ(StepsUntil("room_goto_next"), 50);
}

TEST_F(RoomControllersTest, TheReloadRoomHidesTheCursorAndDrawsABlackSquare) {
  LoadGame(60);
  game.SetGlobal("current_room", 3);
  CInstance* transition = game.Create("obj_transition");
  g_RunnerGlobals.cursorSprite = 992;
  game.Step();
  EXPECT_EQ(CursorSprite(), 999);
  game.RunEvent(transition, EVENT_DRAW, 64);
  // A single colour call: black is set and not put back. The last 0 of the rectangle call asks for
  // a filled shape, not an outline.
  EXPECT_THAT(Numbers("draw_set_colour"), ElementsAre(ElementsAre(0)));
  EXPECT_THAT(Numbers("draw_rectangle"), ElementsAre(ElementsAre(0, 0, 100, 100, 0)));
}

}  // namespace
}  // namespace xyl::test
