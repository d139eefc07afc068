// The pause menu of the generated game driven by the mouse alone: the pointer over a row takes it
// and a click there does what the row says, in every room the character plays in; a click
// between two rows does nothing.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/IO/IO_Input.h"

namespace xyl::test {
namespace pause_menu_by_mouse_test {

constexpr int kLevelRoom = 12;  // rm_2_0
constexpr int kEscape = 27;
constexpr int kRows = 5;

class PauseByMouse : public EveryGeneratedRoom {
 protected:
  CInstance* Menu(const char* name) { return game.Instances(name).at(0); }
  // The middle of row r's hover band, or the gap below it: the rows stand a tenth of the GUI
  // height apart, the first 1.6 tenths below the title block's top, each 0.8 tenths high; the band
  // is the box moved by the black bar offset.
  void PointAtRow(double r) {
    const double pitch = G("gui_height") / 10;
    const double y = G("gui_height") / (kRows + 1) + 1.6 * pitch + r * pitch;
    const double x = G("gui_width") / 2 + G("Blackbar_Offset");
    PointAtGui(x, y);
  }
  void Pause() {
    ASSERT_NO_FATAL_FAILURE(Enter(kLevelRoom));
    game.Step(60);
    ASSERT_NO_FATAL_FAILURE(PauseHere());
  }
  void PauseHere() {
    IO_PostKeyDown(kEscape, false);
    game.Step();
    IO_PostKeyUp(kEscape);
    game.Step(5);
    ASSERT_EQ(MenuInControl(), 249);
  }
};

TEST_F(PauseByMouse, EachRowTakenWithAClick) {
  struct Case {
    int row;
    int room;  // where the game is 150 steps after the click
    double pause;
    int menu;  // the menu in control then
  };
  const Case cases[] = {{0, kLevelRoom, 0, -1},   // "Resume Game"
                        {1, kLevelRoom, 0, -1},   // "Restart Checkpoint"
                        {2, kLevelRoom, 0, -1},   // "Restart Level"
                        {3, kLevelRoom, 1, 250},  // "Settings"
                        {4, 1, 1, -1}};           // "Main Menu"
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_NO_FATAL_FAILURE(Pause());
    PointAtRow(c.row);
    EXPECT_EQ(game.Get(Menu("obj_pause_menu"), "mpos").real(), c.row);
    Click();
    if (c.menu == 250) {
      // Chosen with the mouse, the hub opens on its own row of that index.
      EXPECT_EQ(game.Get(Menu("obj_settings_menu"), "mpos").real(), c.row);
    }
    game.Step(150);
    EXPECT_EQ(CurrentRoomIndex, c.room);
    EXPECT_EQ(game.Global("pause").real(), c.pause);
    EXPECT_EQ(MenuInControl(), c.menu);
    Collect("pause row " + std::to_string(c.row));
  }
  EXPECT_EQ(failures_, "");
}

TEST_F(PauseByMouse, AClickBetweenTwoRowsTakesNone) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Pause());
  PointAtRow(2);
  PointAtRow(2.5);
  Click();
  game.Step(30);
  EXPECT_EQ(game.Get(Menu("obj_pause_menu"), "mpos").real(), 2);
  EXPECT_EQ(MenuInControl(), 249);
  EXPECT_EQ(CurrentRoomIndex, kLevelRoom);
  EXPECT_EQ(game.Global("pause").real(), 1);
  Collect("gap");
  EXPECT_EQ(failures_, "");
}

// Every room the character plays in has its own view and camera: in each, the pointer finds the
// row under it, whichever way it travels, and a click on "Resume Game" gives the room back as it
// was before the pause.
TEST_F(PauseByMouse, InEveryPlayableRoomThePointerFindsEachRowAndAClickResumes) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int rooms = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index < kFirstLevelRoom) continue;
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(30);
    if (CurrentRoomIndex != room.index || Player() == nullptr) continue;
    SCOPED_TRACE(room.name);
    ++rooms;
    const double pause = G("pause");
    ASSERT_NO_FATAL_FAILURE(PauseHere());
    std::string rows;
    for (int row : {4, 2, 3, 1, 0}) {
      PointAtRow(row);
      rows += std::to_string(static_cast<int>(game.Get(Menu("obj_pause_menu"), "mpos").real()));
    }
    EXPECT_EQ(rows, "42310");
    Click();
    game.Step(5);
    EXPECT_EQ(MenuInControl(), -1);
    EXPECT_EQ(G("pause"), pause);
    ASSERT_NE(Player(), nullptr);
    EXPECT_NE(game.Get(Player(), "state").real(), 178) << "the character is still held";
    Collect(room.name);
  }
  EXPECT_GT(rooms, 50);
  EXPECT_EQ(failures_, "");
}

}  // namespace pause_menu_by_mouse_test
}  // namespace xyl::test
