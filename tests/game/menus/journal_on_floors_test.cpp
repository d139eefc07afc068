// The journal and tab pages in the generated game, with its own fonts and tables: on the first floor
// of each level, in English and in a translated language, the journal lays out its level's story
// text and closes on Escape; the player's tab input opens the character page, the right and left
// keys walk through the three pages, and Escape gives the player and the game back.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace journal_on_floors_test
}  // namespace xyl::test
