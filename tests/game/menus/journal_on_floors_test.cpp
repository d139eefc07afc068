// The journal and tab pages in the generated game, with its own fonts and tables: on the first floor
// of each level, in English and in a translated language, the journal lays out its level's story
// text and closes on Escape; the player's tab input opens the character page, the right and left
// keys walk through the three pages, and Escape gives the player and the game back; a click on a
// tab, with the game's own fonts and the pointer through the window, hands over to that tab in
// every language; a keyword of the story text fades its tooltip in under the pointer; and long
// random runs of those inputs never leave two pages, a halted game, dimmed audio or a surface
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace journal_on_floors_test {

constexpr int kEscape = 27;
constexpr int kTab = 9;

class JournalOnFloors : public EveryGeneratedRoom {
 protected:
  void EnterFloor(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(game.Call("asset_get_index", {name.c_str()}).int32()));
    game.Step(kStepsPerRoom + 10);
    ASSERT_EQ(game.Call("room_get_name", {CurrentRoomIndex}).text(), name);
  }
  std::vector<int> Pages() {
    std::vector<int> objects;
    for (CInstance* p : game.Instances("obj_tab_menu_parent")) objects.push_back(p->object_index);
    return objects;
  }
  // The middle of tab i's hit box as the page lays the row out in the current language's titles.
  void PointAtTab(int i) {
    const Value titles = game.Global("navigation_list");
    const int language = game.Global("language_index").int32();
    game.Call("draw_set_font", {game.Global("fnt_24")});
    double width = 0;
    double height = 0;
    for (int t = 0; t < 3; ++t) {
      width = std::max(width, game.Call("string_width", {titles.at(language, t)}).real() * 1.5);
      height = std::max(height, game.Call("string_height", {titles.at(language, t)}).real() * 1.5);
    }
    const double left = G("gui_width") / 2 - 3 * width / 2 + 10 + i * (width + 10);
    PointAtGui(left + width / 2 + G("Blackbar_Offset"), 10 + height / 2);
  }
};

TEST_F(JournalOnFloors, EachLevelsStoryIsLaidOutInItsLanguageAndThePageCloses) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  std::string report;
  for (const auto& [language, tag] : std::vector<std::pair<int, std::string>>{{0, ""}, {6, "[简] "}}) {
    game.SetGlobal("language_index", language);
    for (int level = 1; level <= 16; ++level) {
      const std::string floor = "rm_" + std::to_string(level) + "_1";
      SCOPED_TRACE(floor);
      ASSERT_NO_FATAL_FAILURE(EnterFloor(floor));
      CInstance* page = game.Create("obj_objective_menu", 0, 0, "controllers");
      game.Step(2);
      const Value story = game.MapGet(game.Get(page, "objective_map"), level);
      std::string wrapped = game.Get(page, "new_string").is_string() ? game.Get(page, "new_string").text() : "";
      wrapped.erase(std::remove(wrapped.begin(), wrapped.end(), '\n'), wrapped.end());
      const std::string label = floor + " in language " + std::to_string(language);
      if (!story.is_string() || story.text() != wrapped || wrapped.rfind(tag, 0) != 0 || wrapped.size() < 20) {
        report += label + ": the story \"" + wrapped + "\"\n";
      }
      if (game.Get(page, "first_step").real() != 0) report += label + ": no keyword layout\n";
      Tap(kEscape);
      game.Step();
      if (!Pages().empty() || game.Global("pause").real() != 0) report += label + ": the page stayed\n";
      Collect(label);
    }
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

TEST_F(JournalOnFloors, TheTabInputOpensThePagesTheKeysWalkThroughThemAndEscapeGivesThePlayerBack) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterFloor("rm_2_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const Value state = game.Get(player, "state");
  game.SetGlobal("current_menu", 0);
  Tap(kTab);
  game.Step();
  EXPECT_EQ(Pages(), std::vector<int>{259});
  EXPECT_EQ(game.Global("pause").real(), 1);
  const int right = game.Global("right_keyboard").int32();
  const int left = game.Global("left_keyboard").int32();
  std::vector<int> seen;
  for (int key : {right, right, right, left, left}) {
    Tap(key);
    game.Step(2);  // a quiet frame unlocks the new page's cycling
    const std::vector<int> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    seen.push_back(pages[0]);
  }
  EXPECT_EQ(seen, (std::vector<int>{260, 261, 259, 261, 260}));
  Tap(kEscape);
  game.Step();
  EXPECT_TRUE(Pages().empty());
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(game.Global("current_menu").real(), 1);
  EXPECT_TRUE(game.Get(player, "state") == state);
  Collect("rm_2_1");
  EXPECT_EQ(failures_, "");
}

TEST_F(JournalOnFloors, AClickOnATabHandsOverToItInEveryLanguage) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  ASSERT_NO_FATAL_FAILURE(EnterFloor("rm_2_1"));
  std::string report;
  for (int language = 0; language < 9; ++language) {
    game.SetGlobal("language_index", language);
    game.SetGlobal("current_menu", language % 3);
    Tap(kTab);
    game.Step();
    ASSERT_EQ(Pages().size(), 1u) << language;
    for (int tab : {0, 1, 2, 0, 2, 1}) {
      if (Pages().at(0) == 259 + tab) continue;
      PointAtTab(tab);
      IO_PostMouseDown(1, 0, 0);
      game.Step();
      IO_PostMouseUp(1, 0, 0);
      game.Step();
      if (Pages() != std::vector<int>{259 + tab}) {
        report += "language " + std::to_string(language) + ": tab " + std::to_string(tab) + " clicked, " +
                  std::to_string(Pages().size()) + " pages\n";
        break;
      }
    }
    Tap(kEscape);
    game.Step();
    if (!Pages().empty() || G("pause") != 0) report += "language " + std::to_string(language) + ": not closed\n";
    Collect("language " + std::to_string(language));
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

TEST_F(JournalOnFloors, AStoryKeywordUnderThePointerFadesItsTooltipInAndOutAgain) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  ASSERT_NO_FATAL_FAILURE(EnterFloor("rm_3_1"));
  const Value grid = game.Global("substring_grid");
  for (int language : {0, 6}) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    // The shipped table names no word of the stories: row 0 gets one the level's text holds.
    game.Call("ds_grid_set", {grid, 14 + language, 0, "Ziduv"});
    game.Call("ds_grid_set", {grid, 23 + language, 0, "The one I am looking for."});
    game.Call("ds_grid_set", {grid, 12, 0, 0});
    game.SetGlobal("current_menu", 1);
    PointAtGui(0, G("gui_height") - 10);
    Tap(kTab);
    game.Step();
    ASSERT_EQ(Pages(), std::vector<int>{260});
    auto cell = [&](int column) { return game.Call("ds_grid_get", {grid, column, 0}).real(); };
    EXPECT_EQ(cell(13), 0.5);
    EXPECT_EQ(cell(12), 0);
    PointAtGui((cell(2) + cell(3)) / 2 + G("Blackbar_Offset"), (cell(4) + cell(5)) / 2);
    game.Step(5);
    EXPECT_EQ(cell(12), 1);
    PointAtGui(0, G("gui_height") - 10);
    game.Step(5);
    EXPECT_EQ(cell(12), 0);
    Tap(kEscape);
    game.Step();
    EXPECT_TRUE(Pages().empty());
  }
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

// Random runs of the tab input, the cycling keys (alone and together), tab clicks, Escape and
// language changes on mission floors. After every step: at most one page; the game halted exactly
// while one is open, the music and ambience at a third then and back at full once it has closed;
// the player's state and the page's tab in current_menu given back by the closing; no more than
// one page surface registered; and nothing raised.
TEST_F(JournalOnFloors, RandomTabInputLeavesNothingBehind) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  std::string report;
  for (const char* floor : {"rm_2_1", "rm_7_1", "rm_12_2"}) {
    ASSERT_NO_FATAL_FAILURE(EnterFloor(floor));
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    const Value state = game.Get(player, "state");
    const int right = game.Global("right_keyboard").int32();
    const int left = game.Global("left_keyboard").int32();
    const double surfaces = game.Call("ds_list_size", {game.Global("SurfaceList")}).real();
    const double music = G("music_volume_def") * G("music_volume_scalar");
    const double ambience = G("ambience_volume_def") * G("ambience_volume_scalar");
    std::mt19937 rng(std::hash<std::string>{}(floor));
    std::vector<int> before = Pages();
    int opened = 0;
    for (int n = 0; n < 300; ++n) {
      const int r = static_cast<int>(rng() % 100);
      std::string input;
      if (r < 12) {
        input = "Tab";
        Tap(kTab);
      } else if (r < 48) {
        input = r < 30 ? "right" : "left";
        Tap(r < 30 ? right : left);
      } else if (r < 52) {
        input = "right and left";
        IO_PostKeyDown(right, false);
        IO_PostKeyDown(left, false);
        game.Step();
        IO_PostKeyUp(right);
        IO_PostKeyUp(left);
      } else if (r < 66) {
        const int tab = static_cast<int>(rng() % 3);
        input = "click on tab " + std::to_string(tab);
        PointAtTab(tab);
        Click();
      } else if (r < 72) {
        const int language = static_cast<int>(rng() % 9);
        input = "language " + std::to_string(language);
        game.SetGlobal("language_index", language);
        game.Step();
      } else if (r < 78 && !before.empty()) {
        input = "Escape";
        Tap(kEscape);
      } else {
        input = "nothing";
        game.Step();
      }
      const std::vector<int> pages = Pages();
      const std::string label = std::string(floor) + " step " + std::to_string(n) + " (" + input + ")";
      opened += pages.empty() ? 0 : 1;
      if (pages.size() > 1) report += label + ": " + std::to_string(pages.size()) + " pages\n";
      if (G("pause") != (pages.empty() ? 0 : 1)) report += label + ": pause " + std::to_string(G("pause")) + "\n";
      const double third = pages.empty() ? 1 : 1.0 / 3;
      if (std::abs(G("music_volume") - music * third) > 1e-9) {
        report += label + ": music at " + std::to_string(G("music_volume")) + "\n";
      }
      if (std::abs(G("ambience_volume") - ambience * third) > 1e-9) {
        report += label + ": ambience at " + std::to_string(G("ambience_volume")) + "\n";
      }
      if (pages.empty() && !before.empty()) {
        if (!(game.Get(player, "state") == state)) report += label + ": the player's state not given back\n";
        if (G("current_menu") != before[0] - 259) report += label + ": current_menu " + std::to_string(G("current_menu")) + "\n";
      }
      if (game.Call("ds_list_size", {game.Global("SurfaceList")}).real() > surfaces + 1) {
        report += label + ": surfaces left behind\n";
      }
      before = pages;
      Collect(label);
      if (report.size() > 2000) break;
    }
    EXPECT_GT(opened, 50) << floor;
    game.SetGlobal("language_index", 0);
    for (int k = 0; k < 3 && !Pages().empty(); ++k) {
      game.Step();
      Tap(kTab);
    }
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace journal_on_floors_test
}  // namespace xyl::test
