// The persistent texts in the player's language: the twelve pop-up and heading texts and the live
// objective grid's texts, through a small localisation table of the test's making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

constexpr const char* kTexts[12] = {"plus_text", "ammo_text", "energy_text", "health_text", "cloak_text", "key_text",
                                    "deadeye_text", "blind_text", "stun_text", "up_text", "sneak_attack_text",
                                    "mission_text"};
constexpr const char* kMissing = "Find Zazizov. (5 XP)";                      // row 5: not in the table
constexpr const char* kEmpty = "Find any clues related to Darav. (10 XP)";   // row 7: empty in column 3

class TranslateTest : public PersistGameTest {
 protected:
  void SetUp() override {
    game.StandIn("draw_flush");
    LoadGame();
    persist = game.Create("obj_persist");
    live = game.Global("objective_grid_checkpoint_temp");
    // One row per text: column 0 English, column 3 "[de] " + English, the others "[xx] " + English.
    std::vector<std::string> english;
    for (const char* text : kTexts) english.push_back(game.Global(text).text());
    for (int row = 0; row < 32; ++row) {
      const std::string text = Cell(row);
      if (text != kMissing && (row == 0 || text != Cell(row - 1))) english.push_back(text);
    }
    // Two rows share no text: the optional texts repeat in the grid but are one row each here.
    std::vector<std::string> unique;
    for (const std::string& e : english) {
      bool seen = false;
      for (const std::string& u : unique) seen = seen || u == e;
      if (!seen) unique.push_back(e);
    }
    const Value csv = game.Call("ds_grid_create", {9, static_cast<double>(unique.size())});
    for (size_t row = 0; row < unique.size(); ++row) {
      for (int column = 0; column < 9; ++column) {
        std::string cell = column == 0 ? unique[row] : "[" + std::to_string(column) + "] " + unique[row];
        if (column == 3 && unique[row] == kEmpty) cell = "";
        game.Call("ds_grid_set", {csv, column, static_cast<double>(row), cell.c_str()});
      }
    }
    game.SetGlobal("local_csv", csv);
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", static_cast<double>(unique.size()) - 1);
  }
  std::string Cell(int row) { return game.Call("ds_grid_get", {live, 1, row}).text(); }
  void EndStep() { game.RunEvent(persist, EVENT_STEP, 2); }
  void RoomStart() { game.RunEvent(persist, EVENT_OTHER, 4); }
  CInstance* persist = nullptr;
  Value live;
};

TEST_F(TranslateTest, EqualLanguagesChangeNoText) {
  game.Call("ds_grid_set", {live, 1, 0, "[3] Find any clues related to Ziduv. (5 XP)"});
  EndStep();
  EXPECT_STREQ(game.Global("ammo_text").text(), "Ammo!");
  EXPECT_EQ(Cell(0), "[3] Find any clues related to Ziduv. (5 XP)");
}

TEST_F(TranslateTest, ALanguageChangeTranslatesEveryTextAndBackRestoresTheEnglish) {
  std::vector<std::string> english;
  for (const char* text : kTexts) english.push_back(game.Global(text).text());
  game.SetGlobal("language_index", 3);
  EndStep();
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 3);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(std::string(game.Global(kTexts[i]).text()), "[3] " + english[i]) << kTexts[i];
  EXPECT_EQ(Cell(0), "[3] Find any clues related to Ziduv. (5 XP)");
  EXPECT_EQ(Cell(30), "[3] (Optional) Find the upgrade kit on the first floor. (5 XP + 1 UP)");
  EXPECT_EQ(Cell(5), kMissing) << "a text the table lacks keeps its value";
  EXPECT_EQ(Cell(7), "") << "an empty cell gives the empty text";

  game.SetGlobal("language_index", 0);
  EndStep();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(std::string(game.Global(kTexts[i]).text()), english[i]) << kTexts[i];
  EXPECT_EQ(Cell(0), "Find any clues related to Ziduv. (5 XP)");
  EXPECT_EQ(Cell(5), kMissing);
  // A text in any language finds its row: column 6 straight to column 8.
  game.SetGlobal("language_index", 8);
  game.SetGlobal("ammo_text", "[6] Ammo!");
  EndStep();
  EXPECT_STREQ(game.Global("ammo_text").text(), "[8] Ammo!");
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TranslateTest, ALanguageWithoutAColumnKeepsEveryTextButIsTakenAsTranslated) {
  game.SetGlobal("language_index", 12);
  EndStep();
  EXPECT_STREQ(game.Global("ammo_text").text(), "Ammo!");
  EXPECT_EQ(Cell(0), "Find any clues related to Ziduv. (5 XP)");
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 12);
}

// A text the table lacks is looked up in row -1: the grid tells that read on the console as a read.
TEST_F(TranslateTest, AMissingTextIsToldOnTheConsoleAsAReadOutsideTheTable) {
  game.SetGlobal("language_index", 3);
  game.console().Clear();
  EndStep();
  const std::string read = "Grid " + std::to_string(game.Global("local_csv").int32()) +
                           ", index out of bounds reading [3,-1]";
  EXPECT_NE(game.console().Main().find(read), std::string::npos) << game.console().Main();
  EXPECT_EQ(game.console().Main().find("out of bounds writing"), std::string::npos) << game.console().Main();
  EXPECT_EQ(Cell(5), kMissing);
  game.console().Clear();
  RoomStart();
  EXPECT_NE(game.console().Main().find(read), std::string::npos) << game.console().Main();
  EXPECT_EQ(game.console().Main().find("out of bounds writing"), std::string::npos) << game.console().Main();
}

TEST_F(TranslateTest, RoomStartTranslatesTheLiveGridEveryRoomAndFlushesTheDrawing) {
  game.SetGlobal("language_index", 3);
  EndStep();
  // A restored copy in English, in a room of the same language.
  game.Call("ds_grid_set", {live, 1, 2, "Find the first clue related to Ziduv. (5 XP)"});
  RoomStart();
  EXPECT_EQ(Cell(2), "[3] Find the first clue related to Ziduv. (5 XP)");
  EXPECT_EQ(Cell(0), "[3] Find any clues related to Ziduv. (5 XP)") << "a translated text stays";
  EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 3);
  EXPECT_STREQ(game.Global("ammo_text").text(), "[3] Ammo!") << "only the objectives";
  EXPECT_EQ(game.Calls("draw_flush").size(), 1u);
  // The language unchanged since: Room Start still translates.
  game.SetGlobal("language_index", 0);
  game.Set(persist, "stored_language_index", 0);
  RoomStart();
  EXPECT_EQ(Cell(2), "Find the first clue related to Ziduv. (5 XP)");
}

// The texts are English only when the Create makes them. A later Create keeps them in the language
// they were last put into: the platform object's run once the settings are loaded (a system
// language other than the stored one), and a restarted game's new controller.
TEST_F(TranslateTest, ALaterCreateLeavesNoTextInTheLanguageTheSettingsReplace) {
  std::vector<std::string> english;
  for (const char* text : kTexts) english.push_back(game.Global(text).text());
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "a new controller" : "the same controller again");
    // The system's language before the settings are read: every text in it.
    game.SetGlobal("language_index", 3);
    EndStep();
    ASSERT_STREQ(game.Global("ammo_text").text(), "[3] Ammo!");
    // The loaded settings hold English.
    game.SetGlobal("Game_Settings_Map", game.Call("json_decode", {R"({"language": 0})"}));
    if (restart) {
      persist = game.Create("obj_persist");
    } else {
      game.RunEvent(persist, EVENT_CREATE, 0);
    }
    ASSERT_EQ(game.Global("language_index").real(), 0);
    EndStep();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(std::string(game.Global(kTexts[i]).text()), english[i]) << kTexts[i];
    EXPECT_EQ(game.Get(persist, "stored_language_index").real(), 0);
    EXPECT_EQ(Cell(0), "Find any clues related to Ziduv. (5 XP)");
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
