// The upgrade screen and its points as the generated game gives them while it runs: a kit found in
// each level is a point on its character's screen once the level is over; the screen is played with
// the mouse on the drawn boxes and with a pad's stick and A, and NEXT leaves for the talent room
// with the choices handed to the character. And the tutorial's restock stations, which the room
// tells not to heal.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/rooms/PadPlayedGame.h"

namespace xyl::test {
namespace upgrade_screen_in_play_test {

constexpr int kTalentScreenAfter = 1;  // the talent room follows each upgrade room

// The screen's layout in GUI pixels, from the size the screen was made for.
struct ScreenLayout {
  double col_w, row_h;
  // The middle of the box of column 0 or 1 and row 0 (q) to 3 (p).
  double BoxX(int column) const { return col_w * (2 * column + 2.5); }
  double BoxY(int row) const { return row_h * (row + 2) + row_h / 6; }
};

class UpgradeScreenInPlay : public EveryGeneratedRoom {
 protected:
  // The pointer outlives the game: left over a box, it would hover the next test's screens.
  void TearDown() override {
    IO_PostMouseMove(0, 0);
    EveryGeneratedRoom::TearDown();
  }
  // A fresh game whose screen in `name` opens with the kits of these objective rows found.
  void OpenScreen(const char* name, int character, std::initializer_list<int> kits) {
    room = GeneratedRoomIndex(name);
    ASSERT_GE(room, 0) << name;
    ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, room, character));
    game.Step(3);
    for (int row : kits) game.Call("ds_grid_set", {game.Global("objective_grid"), 2, row, 1});
    ASSERT_NO_FATAL_FAILURE(EnterScreen());
  }
  void EnterScreen() {
    game.Call("room_goto", {room});
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, room);
    ASSERT_EQ(game.Instances("obj_upgrade_menu").size(), 1u);
    menu = game.Instances("obj_upgrade_menu")[0];
  }
  double M(const char* name) { return game.Get(menu, name).real(); }
  ScreenLayout Layout() { return {M("w_width") / 7, M("w_height") / 6}; }
  // The pointer on a point of the drawn screen (the hit areas lie the black bar to the right).
  void PointAtScreen(double x, double y) { PointAtGui(x + G("Blackbar_Offset"), y); }

  int room = -1;
  CInstance* menu = nullptr;
};

// Each level's kit, taken in its room, marks that level's row; the level's end commits it, and the
// screen of the character who played the level counts it.
TEST_F(UpgradeScreenInPlay, EachLevelsKitIsAPointOnItsCharactersScreen) {
  struct Kit {
    const char* room;
    int character;
    int row;
    const char* screen;  // an upgrade room of the character
  };
  const Kit kits[] = {
      {"rm_1_2", 54, 1, "rm_upgrade_menu_13"},   {"rm_2_1", 54, 4, "rm_upgrade_menu_13"},
      {"rm_3_2", 55, 6, "rm_upgrade_menu_15"},   {"rm_4_2", 55, 8, "rm_upgrade_menu_15"},
      {"rm_5_2", 55, 10, "rm_upgrade_menu_15"},  {"rm_6_2", 54, 12, "rm_upgrade_menu_13"},
      {"rm_7_2", 54, 14, "rm_upgrade_menu_13"},  {"rm_8_2", 56, 16, "rm_upgrade_menu_14"},
      {"rm_9_1", 56, 18, "rm_upgrade_menu_14"},  {"rm_10_2", 56, 20, "rm_upgrade_menu_14"},
      {"rm_11_1", 56, 22, "rm_upgrade_menu_14"}, {"rm_12_1", 55, 24, "rm_upgrade_menu_15"},
      {"rm_13_2", 54, 26, "rm_upgrade_menu_13"}, {"rm_14_1", 56, 28, "rm_upgrade_menu_14"},
      {"rm_15_1", 55, 30, "rm_upgrade_menu_15"},
  };
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const Kit& k : kits) {
    SCOPED_TRACE(k.room);
    ASSERT_NO_FATAL_FAILURE(Enter(GeneratedRoomIndex(k.room)));
    game.Step(2);
    ASSERT_EQ(game.Global("character").real(), k.character);
    ASSERT_EQ(game.Instances("obj_upgrade_kit").size(), 1u);
    ASSERT_NE(Player(), nullptr);
    game.Set(game.Instances("obj_upgrade_kit")[0], "picked_up", 1);
    game.Step();
    EXPECT_TRUE(game.Instances("obj_upgrade_kit").empty());
    EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid_checkpoint_temp"), 2, k.row}).real(), 1);
    game.RunScript("scr_next_level", {}, Player());
    game.Step();
    EXPECT_EQ(game.Call("ds_grid_get", {game.Global("objective_grid"), 2, k.row}).real(), 1);
    room = GeneratedRoomIndex(k.screen);
    ASSERT_NO_FATAL_FAILURE(EnterScreen());
    EXPECT_EQ(M("upgrade_points"), 1);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(UpgradeScreenInPlay, TheMouseBuysOnTheDrawnBoxesAndNextLeavesWithTheChoices) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(OpenScreen("rm_upgrade_menu_9", 56, {16, 18}));
  ASSERT_EQ(M("upgrade_points"), 2);
  const ScreenLayout at = Layout();
  PointAtScreen(at.BoxX(0), at.BoxY(1));  // e1: bought
  Click();
  EXPECT_EQ(M("e1_flag"), 1);
  PointAtScreen(at.BoxX(1), at.BoxY(1));  // e2: exchanged for e1
  Click();
  EXPECT_EQ(M("e1_flag"), 0);
  EXPECT_EQ(M("e2_flag"), 1);
  PointAtScreen(at.BoxX(1), at.BoxY(3));  // p2: bought with the last point
  Click();
  EXPECT_EQ(M("p2_flag"), 1);
  PointAtScreen(at.BoxX(0), at.BoxY(0));  // q1: no point left
  Click();
  EXPECT_EQ(M("q1_flag"), 0);
  EXPECT_EQ(M("upgrade_points"), 0);
  // NEXT: the right end of the right-hand boxes, half a column wide, hanging from a third of a row.
  game.Call("draw_set_font", {game.Global("fnt_34")});
  const double next_h = game.Call("string_height", {Value("|")}).real();
  PointAtScreen(at.col_w * 5 + at.col_w / 2.2 - at.col_w / 4, at.row_h / 3 + next_h / 2);
  Click();
  game.Step(2);
  EXPECT_EQ(CurrentRoomIndex, room + kTalentScreenAfter);
  EXPECT_EQ(G("spider_e2_flag"), 1);
  EXPECT_EQ(G("spider_p2_flag"), 1);
  EXPECT_EQ(G("spider_e1_flag"), 0);
  EXPECT_EQ(G("spider_upgrade_points"), 0);
  EXPECT_EQ(game.LastError(), "");
}

// Every screen in every shipped language: each of its 28 texts is the table's cell of the row that
// holds the English text (English where the cell reads "undefined"), and pointing at the ability
// names and the boxes draws their tooltips and frames in that language's fonts without an error.
TEST_F(UpgradeScreenInPlay, EveryScreenInEveryLanguageShowsTheTablesTexts) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  const char* const texts[] = {"upgrade_title", "upgrade_description", "next_text", "points_text", "q_ability",
                               "e_ability", "f_ability", "p_ability", "q_description", "e_description",
                               "f_description", "p_description", "q1_skill", "q2_skill", "e1_skill", "e2_skill",
                               "f1_skill", "f2_skill", "p1_skill", "p2_skill", "q1_text", "q2_text", "e1_text",
                               "e2_text", "f1_text", "f2_text", "p1_text", "p2_text"};
  const int languages = static_cast<int>(G("local_csv_width"));
  ASSERT_GT(languages, 0);
  for (const char* name : {"rm_upgrade_menu_2", "rm_upgrade_menu_4", "rm_upgrade_menu_5", "rm_upgrade_menu_6",
                           "rm_upgrade_menu_7", "rm_upgrade_menu_9", "rm_upgrade_menu_10", "rm_upgrade_menu_11",
                           "rm_upgrade_menu_12", "rm_upgrade_menu_13", "rm_upgrade_menu_14",
                           "rm_upgrade_menu_15"}) {
    room = GeneratedRoomIndex(name);
    std::map<std::string, std::string> english;
    for (int language = 0; language <= languages; ++language) {
      SCOPED_TRACE(std::string(name) + " in language " + std::to_string(language));
      game.SetGlobal("language_index", language);
      ASSERT_NO_FATAL_FAILURE(EnterScreen());
      for (const char* text : texts) {
        const std::string shown = game.Get(menu, text).text();
        if (language == 0) {
          english[text] = shown;
          continue;
        }
        const double row = RowIn(0, english[text]);
        ASSERT_GE(row, 0) << english[text];
        const std::string cell = Cell(language, row);
        EXPECT_EQ(shown, cell == "undefined" ? english[text] : cell) << text;
      }
      const ScreenLayout at = Layout();
      for (int r = 0; r < 4; ++r) {
        PointAtScreen(at.col_w * (1 + 1 / 2.2) - 3, at.BoxY(r));  // the right end of the ability name
        PointAtScreen(at.BoxX(r % 2), at.BoxY(r));
      }
      ASSERT_EQ(game.LastError(), "");
    }
  }
}

// Stations that only restock: the room's own code sets them so, and touching one leaves the hit
// points as they are.
TEST_F(UpgradeScreenInPlay, TheTutorialsStationsRestockWithoutHealing) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(Enter(GeneratedRoomIndex("rm_1_1")));
  game.Step(2);
  const std::vector<CInstance*> stations = game.Instances("obj_heal");
  ASSERT_EQ(stations.size(), 2u);
  for (CInstance* s : stations) EXPECT_EQ(game.Get(s, "heal_health").real(), 0);
  CInstance* p = Player();
  ASSERT_NE(p, nullptr);
  for (const auto& [name, value] : {std::pair<const char*, double>{"hp", 7}, {"ammo_capacity", 30}, {"energy", 0},
                                    {"medkit_amount", 0}, {"grenade_amount", 0}}) {
    game.Set(p, name, value);
  }
  game.Set(p, "x", stations[0]->x);
  game.Set(p, "y", stations[0]->y);
  game.Step();
  EXPECT_EQ(game.Instances("obj_heal").size(), 1u);
  EXPECT_EQ(game.Get(p, "hp").real(), 7);
  EXPECT_EQ(game.Get(p, "ammo_clip").real(), 6);
  EXPECT_EQ(game.Get(p, "ammo_capacity").real(), 12);
  EXPECT_EQ(game.Get(p, "medkit_amount").real(), 2);
  EXPECT_EQ(game.Get(p, "grenade_amount").real(), 2);
  EXPECT_EQ(game.Get(p, "energy").real(), game.Get(p, "energy_max").real());
  EXPECT_EQ(game.LastError(), "");
}

class UpgradeScreenByPad : public PadPlayedGame {
 protected:
  // The left stick pushed along its vertical axis for a few steps, then let go.
  void Push(int value) {
    for (int v : {value, 0}) {
      host::input::SetVirtualAxis(pad_, kPadLeftStickY, static_cast<int16_t>(v));
      host::input::PumpVirtualPads();
      game.Step(3);
    }
  }
  double M(const char* name) { return game.Get(menu, name).real(); }

  static constexpr int kPadLeftStickY = 1;
  CInstance* menu = nullptr;
};

// The first A takes the pad into its own and acts on the cell the screen starts on.
TEST_F(UpgradeScreenByPad, AOnTheStartCellBuysTheStickMovesAndAOnNextLeaves) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(GamepadSession_Start());
  pad_ = host::input::AttachVirtualPad({});
  ASSERT_GE(pad_, 0);
  Gamepad_DeviceChange();
  const int room = GeneratedRoomIndex("rm_upgrade_menu_13");
  ASSERT_NO_FATAL_FAILURE(StartLevelThroughSelect(game, room, 54));
  game.Step(3);
  for (int row : {1, 4, 12}) game.Call("ds_grid_set", {game.Global("objective_grid"), 2, row, 1});
  game.Call("room_goto", {room});
  game.Step(30);
  ASSERT_EQ(game.Instances("obj_upgrade_menu").size(), 1u);
  menu = game.Instances("obj_upgrade_menu")[0];
  ASSERT_EQ(M("upgrade_points"), 3);
  Press(kPadFaceA);
  EXPECT_EQ(G("controller"), 1);
  EXPECT_EQ(M("q1_flag"), 1);
  Push(30000);
  EXPECT_EQ(M("controller_y_pos"), 2);
  Press(kPadFaceA);
  EXPECT_EQ(M("e1_flag"), 1);
  EXPECT_EQ(M("upgrade_points"), 1);
  Push(-30000);
  Push(-30000);
  EXPECT_EQ(M("controller_y_pos"), 0);
  Press(kPadFaceA);
  game.Step(2);
  EXPECT_EQ(CurrentRoomIndex, room + kTalentScreenAfter);
  EXPECT_EQ(G("dodor_q1_flag"), 1);
  EXPECT_EQ(G("dodor_e1_flag"), 1);
  EXPECT_EQ(G("dodor_upgrade_points"), 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace upgrade_screen_in_play_test
}  // namespace xyl::test
