// The character page and the journal page as the Tab key opens them: each Create leaves what its
// frame and its End Step read, the page draws its tab row and title from the first frame, follows
// the language, and closes on Escape, Tab or the pad's select from its second End Step, giving
// back the player's state, the pause and the audio. Text is 10 pixels a character and 20 high.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TabPagesTest : public TabMenuGameTest {
 protected:
  void SetUp() override {
    TabMenuGameTest::SetUp();
    game.StandIn("room_get_name", [n = roomName](const std::vector<Value>&) { return Value(n->c_str()); });
    RecordDrawn("draw_text_ext");
    game.SetGlobal("substring_grid", Grid(32, 0));
  }
  // The page of `current_menu` as the player makes it: on "controllers" at its position.
  CInstance* Open(int tab) {
    const char* page = tab == 0 ? "obj_info_menu" : "obj_objective_menu";
    return game.Create(page, 100, 200, "controllers");
  }
  std::string Text(CInstance* page, const char* name) { return game.Get(page, name).text(); }
  std::string Story(CInstance* page, int level) {
    return game.Call("ds_map_find_value", {game.Get(page, "objective_map"), level}).text();
  }
  // The titles drawn this frame (the tab row's headers are plain draw_text).
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (const auto& d : Drawn("draw_text_transformed_color")) out.push_back(d.arguments[2].text());
    return out;
  }
  bool Fatal() { return game.console().Main().find("not set before reading") != std::string::npos; }

  std::shared_ptr<std::string> roomName = std::make_shared<std::string>("rm_1_2");
};

TEST_F(TabPagesTest, EachPageOpensDrawsAndClosesOnEachCloseInput) {
  struct Case {
    int tab;
    int key;
    bool select;
  };
  for (const Case c : {Case{0, 9, false}, Case{0, 27, false}, Case{0, 0, true}, Case{1, 9, false},
                       Case{1, 27, false}, Case{1, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.tab << " " << c.key);
    Clear();
    CInstance* player = game.Create("obj_dodor", 50, 60);
    game.Set(player, "state", 1);
    game.Set(player, "stored_state", 42);
    ForgetCalls();
    CInstance* page = Open(c.tab);
    EXPECT_EQ(G("pause"), 1);
    ASSERT_EQ(Since("audio_play_sound_on").size(), 1u);
    EXPECT_EQ(Since("audio_play_sound_on")[0].arguments[1].real(), 203);
    EXPECT_EQ(Var(page, "can_exit"), 0);
    EXPECT_EQ(Var(page, "menu_surface"), -1);
    EXPECT_EQ(Var(page, "w_width"), 1920);
    EXPECT_EQ(Var(page, "w_height"), 1080);
    EXPECT_EQ(Var(page, "text_scale"), 1);
    EXPECT_EQ(Var(page, "cycle_left"), 1);
    EXPECT_EQ(Var(page, "cycle_right"), 1);
    // The step in which it was made: End Step, then the GUI pass.
    TabInput().keys = {9};
    EndStep(page);
    TabInput() = FakeTabInput();
    DrawTabs();
    EXPECT_THAT(Pages().size(), 1u);
    EXPECT_EQ(Drawn("draw_text").size(), 3u);  // the tab row
    EXPECT_THAT(Titles(), ElementsAre(c.tab == 0 ? "Character" : "MISSION OBJECTIVES"));
    EXPECT_FALSE(Drawn("draw_surface_stretched_ext").empty());
    EXPECT_FALSE(Fatal());
    // The next step closes it.
    if (c.key != 0) TabInput().keys = {c.key};
    TabInput().select = c.select;
    ForgetCalls();
    EndStep(page);
    TabInput() = FakeTabInput();
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(Var(player, "state"), 42);
    EXPECT_EQ(G("pause"), 0);
    EXPECT_EQ(G("current_menu"), c.tab);
    EXPECT_DOUBLE_EQ(G("music_volume"), 0.45);
    EXPECT_DOUBLE_EQ(G("ambience_volume"), 0.4);
    ASSERT_FALSE(Since("audio_play_sound_on").empty());
    EXPECT_EQ(Since("audio_play_sound_on").back().arguments[1].real(), 204);
    EXPECT_FALSE(Fatal());
    game.Call("instance_destroy", {Value(player->id)});
  }
}

TEST_F(TabPagesTest, WhileOpenTheMusicAndAmbienceStayAtAThirdAndOtherKeysDoNotClose) {
  for (int tab : {0, 1}) {
    SCOPED_TRACE(tab);
    Clear();
    CInstance* page = Open(tab);
    EndStep(page);
    TabInput().keys = {13, 68};
    EndStep(page);
    TabInput() = FakeTabInput();
    EXPECT_EQ(Pages().size(), 1u);
    EXPECT_DOUBLE_EQ(G("music_volume"), 0.15);
    EXPECT_DOUBLE_EQ(G("ambience_volume"), 0.8 * 0.5 / 3);
  }
}

TEST_F(TabPagesTest, TheCharacterPageTitleIsItsTabTitleInTheLanguage) {
  CInstance* page = Open(0);
  DrawTabs();
  ASSERT_EQ(Titles().size(), 1u);
  EXPECT_THAT(Args("draw_text_transformed_color")[0][0], 960);
  EXPECT_THAT(Args("draw_text_transformed_color")[0][1], 180);
  game.SetGlobal("language_index", 1);
  DrawTabs();
  EXPECT_THAT(Titles(), ElementsAre("Personnage"));
  EXPECT_EQ(Text(page, "title_text"), "Personnage");
}

TEST_F(TabPagesTest, TheCharacterPageHandsOverLikeTheOthers) {
  // Right opens the journal, left the map; each new page has run its Create and draws at once.
  for (const auto& [right, next] : std::vector<std::pair<bool, const char*>>{{true, "obj_objective_menu"},
                                                                            {false, "obj_map_menu"}}) {
    SCOPED_TRACE(next);
    Clear();
    game.Create("obj_map_controller");
    CInstance* page = Open(0);
    game.Set(page, "cycle_left", 0);
    game.Set(page, "cycle_right", 0);
    (right ? TabInput().right : TabInput().left) = true;
    DrawTabs();
    TabInput() = FakeTabInput();
    EXPECT_THAT(Pages(), ElementsAre(next));
    DrawTabs();
    EXPECT_FALSE(Fatal());
    EXPECT_EQ(Titles().size(), 1u);
  }
}

// The journal finds its title and stories by their English wording, so each must be a row of the
// shipped table.
TEST_F(TabPagesTest, EveryJournalTextIsARowOfTheMasterTable) {
  const std::set<std::string> master(GameManifest().masterTexts.begin(), GameManifest().masterTexts.end());
  CInstance* page = Open(1);
  std::set<std::string> missing;
  std::vector<std::string> texts = {Text(page, "title_text")};
  for (int level = 1; level <= 16; ++level) texts.push_back(Story(page, level));
  for (const std::string& text : texts) {
    if (master.count(text) == 0) missing.insert(text);
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(TabPagesTest, TheJournalCreateKeepsSixteenStoriesAndWrapsTheLevelsText) {
  CInstance* page = Open(1);
  EXPECT_EQ(Var(page, "border_size"), 360);
  EXPECT_EQ(Var(page, "first_step"), 1);
  EXPECT_EQ(Var(page, "stored_language_index"), 0);
  EXPECT_EQ(Var(page, "_substring_color"), kOrange);
  EXPECT_EQ(Var(page, "_keyword_color"), 251 + 73 * 256 + 52 * 65536);
  EXPECT_EQ(Var(page, "_substring_hover_color"), 255 + 187 * 256 + 104 * 65536);
  EXPECT_EQ(Var(page, "_tooltip_box_color"), 0);
  EXPECT_EQ(Var(page, "_tooltip_fnt_scale"), 1);
  const Value map = game.Get(page, "objective_map");
  EXPECT_EQ(game.Call("ds_map_size", {map}).real(), 16);
  for (int level = 1; level <= 16; ++level) EXPECT_FALSE(Story(page, level).empty()) << level;
  EXPECT_TRUE(game.Call("is_undefined", {game.Call("ds_map_find_value", {map, 17})}).real());
  // Level 1's text wrapped at 1920 - 2 x 360 = 1200 pixels, 120 characters, in the 22 font.
  const std::string story = Story(page, 1);
  const std::string wrapped = Text(page, "new_string");
  std::string joined = wrapped;
  for (size_t p = joined.find('\n'); p != std::string::npos; p = joined.find('\n')) joined.erase(p, 1);
  EXPECT_EQ(joined, story);
  for (size_t start = 0, end; start < wrapped.size(); start = end + 1) {
    end = wrapped.find('\n', start);
    if (end == std::string::npos) end = wrapped.size();
    EXPECT_LE(end - start, 120u);
  }
  const auto fonts = game.Calls("draw_set_font");
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.back().arguments[0].real(), 22);
}

TEST_F(TabPagesTest, TheJournalWrapsNothingWhereTheRoomHasNoStory) {
  for (const char* room : {"rm_17_1", "rm_start_menu", "rm"}) {
    SCOPED_TRACE(room);
    Clear();
    *roomName = room;
    CInstance* page = Open(1);
    EXPECT_EQ(Text(page, "new_string"), "");
    DrawTabs();
    EXPECT_FALSE(Fatal());
  }
}

TEST_F(TabPagesTest, TheJournalTranslatesAtCreateAndOnALanguageChange) {
  CInstance* english = Open(1);
  const std::string story1 = Story(english, 1);
  const std::string story2 = Story(english, 2);
  Clear();
  SetLocalisation({{"MISSION OBJECTIVES", "OBJECTIFS", "OBJETIVOS"},
                   {story1, "[fr] un", "[es] uno"},
                   {story2, "undefined", "[es] dos"}});
  game.SetGlobal("language_index", 1);
  CInstance* page = Open(1);
  EXPECT_EQ(Text(page, "title_text"), "OBJECTIFS");
  EXPECT_EQ(Story(page, 1), "[fr] un");
  EXPECT_EQ(Story(page, 2), story2);  // "undefined" keeps the text
  EXPECT_EQ(Text(page, "new_string"), "[fr] un");
  EXPECT_EQ(Var(page, "stored_language_index"), 1);
  // Same language: nothing changes, the layout is not redone.
  game.Set(page, "first_step", 0);
  EndStep(page);
  EXPECT_EQ(Var(page, "first_step"), 0);
  // A change: found by the French wording, the text wrapped again and the layout redone.
  game.SetGlobal("language_index", 2);
  EndStep(page);
  EXPECT_EQ(Text(page, "title_text"), "OBJETIVOS");
  EXPECT_EQ(Story(page, 1), "[es] uno");
  EXPECT_EQ(Story(page, 2), "[es] dos");
  EXPECT_EQ(Text(page, "new_string"), "[es] uno");
  EXPECT_EQ(Var(page, "first_step"), 1);
  EXPECT_EQ(Var(page, "stored_language_index"), 2);
  DrawTabs();
  EXPECT_THAT(Titles(), ElementsAre("OBJETIVOS"));
  ASSERT_EQ(Drawn("draw_text_ext").size(), 1u);
  EXPECT_EQ(std::string(Drawn("draw_text_ext")[0].arguments[2].text()), "[es] uno");
}

TEST_F(TabPagesTest, TheJournalsStoriesGoWithThePage) {
  CInstance* page = Open(1);
  const Value map = game.Get(page, "objective_map");
  EndStep(page);
  TabInput().keys = {27};
  EndStep(page);
  TabInput() = FakeTabInput();
  EXPECT_TRUE(Pages().empty());
  EXPECT_TRUE(map.real() >= 0);
  EXPECT_EQ(game.Call("ds_exists", {map, 1}).real(), 0);  // 1: ds_type_map
}

}  // namespace
}  // namespace xyl::test
