// The talent screen's set-up: the XP balance from the objectives and the owned talents, the
// per-talent lists and grids, layout, pointer and focus defaults; its texts in English for each
// character and their translation; Alarm 0 and Clean Up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/TalentMenuGame.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds the talent screen for a chosen character and checks what its set-up leaves in the
// instance's variables, lists and grids. The character, the objectives and the owned talents are
// put into game state first, since the set-up reads them, and a changed state is followed by a new
// menu. The fixture replaces window_set_cursor before each test so that its calls can be
// inspected, and turns script lists into vectors for comparison. The last tests run Alarm 0 and
// destroy the instance to follow the screen to its end.
class TalentMenuTest : public TalentMenuGameTest {
 protected:
  void SetUp() override {
    game.StandIn("window_set_cursor");
    LoadTalentMenu();
  }
  std::vector<double> Numbers(const Value& list) {
    std::vector<double> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.real());
    return out;
  }
  std::vector<std::string> Texts(const Value& list) {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(list)) out.push_back(std::string(v.text()));
    return out;
  }
};

TEST_F(TalentMenuTest, EachCharacterTakesItsOwnLevelsAndGrid) {
  struct Case {
    double character;
    const char* grid;
    std::vector<double> levels;
  };
  // The fourth case, 54.000001, must land on the same branch as 54: the character is compared with
  // a small tolerance, not bit for bit.
  for (const Case& c : {Case{54, "dodor_talent_grid", {1, 2, 6, 7, 13}}, Case{55, "ziv_talent_grid", {3, 4, 5, 12, 15}},
                        Case{56, "spider_talent_grid", {8, 9, 10, 11, 14}}, Case{54.000001, "dodor_talent_grid",
                                                                                  {1, 2, 6, 7, 13}}}) {
    SCOPED_TRACE(c.character);
    game.SetGlobal("character", c.character);
    // Marks one talent as owned before the menu exists. Cell (1, 3) is off the diagonal, so
    // swapped x and y would show up as a 1 at (3, 1).
    game.Call("ds_grid_set", {game.Global(c.grid), 1, 3, 1});
    CInstance* menu = MakeMenu();
    EXPECT_EQ(Numbers(game.Get(menu, "exp_level_list")), c.levels);
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) EXPECT_EQ(TalentField(menu, x, y, 2).real(), x == 1 && y == 3 ? 1 : 0);
    }
    // The grid is global and outlives the menu, so the mark is taken back before the next case.
    game.Call("ds_grid_set", {game.Global(c.grid), 1, 3, 0});
  }
}

TEST_F(TalentMenuTest, EarnedXpCountsDoneObjectivesOfTheCharactersLevelsOnly) {
  struct Case {
    const char* what;
    double character;
    std::vector<Objective> objectives;
    double xp;
  };
  // Each objective gives its level as text, a done flag and its XP. In "several", level 3 is Ziv's
  // and the first 13 is not done, which leaves 10 + 20 + 25 = 55. Level 16 is in none of the three
  // level lists, so it earns nothing for anyone.
  const std::vector<Case> cases = {
      {"nothing done", 54, {}, 0},
      {"Ziv's level 12 done", 55, {{"12", 1, 20}}, 20},
      {"Dodor's level 6 done, Ziv shown", 55, {{"6", 1, 20}}, 0},
      {"level 16 for Dodor", 54, {{"16", 1, 20}}, 0},
      {"level 16 for Ziv", 55, {{"16", 1, 20}}, 0},
      {"level 16 for Vudodu", 56, {{"16", 1, 20}}, 0},
      {"not done", 54, {{"7", 0, 30}}, 0},
      {"several", 54, {{"1", 1, 10}, {"2", 1, 20}, {"3", 1, 40}, {"13", 0, 5}, {"13", 1, 25}}, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.SetGlobal("character", c.character);
    SetObjectives(c.objectives);
    EXPECT_EQ(Var(MakeMenu(), "exp_points"), c.xp);
  }
}

TEST_F(TalentMenuTest, OwnedTalentsAreSpentFromTheEarnedXpWithoutAFloor) {
  game.SetGlobal("character", 56);
  SetObjectives({{"8", 1, 30}});
  // A talent costs 5 * (x + 1), so columns 0 and 3 cost 5 + 20 = 25 and leave 5 of the 30 XP.
  Own("spider_talent_grid", {{0, 2}, {3, 2}});
  EXPECT_EQ(Var(MakeMenu(), "exp_points"), 5);
  // These add to the two talents already owned: another 10 + 15 makes 50 spent, and 30 - 50 = -20
  // has to come through as a negative balance.
  Own("spider_talent_grid", {{1, 0}, {2, 0}});
  EXPECT_EQ(Var(MakeMenu(), "exp_points"), -20);
}

TEST_F(TalentMenuTest, EveryTalentListHoldsItsEffectTextCostAndStateAndTheGlobalGridIsLeftAlone) {
  game.SetGlobal("character", 54);
  Own("dodor_talent_grid", {{2, 1}});
  CInstance* menu = MakeMenu();
  // Indexed as [y][x]: the row is the talent tree and the column the tier, the reverse of the (x,
  // y) order the grid calls take.
  const char* lists[4][4] = {{"fit_t1", "fit_t2", "fit_t3", "fit_t4"},
                             {"infil_t1", "infil_t2", "infil_t3", "infil_t4"},
                             {"marks_t1", "marks_t2", "marks_t3", "marks_t4"},
                             {"melee_t1", "melee_t2", "melee_t3", "melee_t4"}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      SCOPED_TRACE(lists[y][x]);
      const Value list = game.Get(menu, lists[y][x]);
      // The grid cell holds the list's handle, so equal numbers mean that both lead to the same
      // list.
      EXPECT_EQ(game.Call("ds_grid_get", {game.Get(menu, "talent_grid"), x, y}).real(), list.real());
      const std::string name = "talent_" + std::to_string(x) + "_" + std::to_string(y);
      // Stops here if the list is not exactly text, cost and state, because the checks below read
      // it by position.
      ASSERT_EQ(game.ListItems(list).size(), 3u);
      EXPECT_EQ(TalentField(menu, x, y, 0).text(), game.Get(menu, (name + "_text").c_str()).text());
      EXPECT_EQ(TalentField(menu, x, y, 1).real(), 5 * (x + 1));
      EXPECT_EQ(std::string(game.Call("ds_grid_get", {game.Get(menu, "talent_name_grid"), x, y}).text()),
                Text(menu, name.c_str()));
    }
  }
  // Column 2 of row 1 is infil_t3, the one talent owned above; its state must be 1 while the text
  // stays that of the tier.
  EXPECT_EQ(std::string(TalentField(menu, 2, 1, 0).text()),
            "Increases the time it takes for enemies to detect Dodor by 0.2 seconds.");
  EXPECT_EQ(TalentField(menu, 2, 1, 2).real(), 1);
  EXPECT_THAT(Texts(game.Get(menu, "talent_names")), ElementsAre("DEFENDER", "INFILTRATOR", "MARKSMAN", "PRIVATE EYE"));
  EXPECT_THAT(Texts(game.Get(menu, "talent_descriptions")),
              ElementsAre(Text(menu, "fit_description"), Text(menu, "infil_description"),
                          Text(menu, "marks_description"), Text(menu, "melee_description")));
  // The screen works on copies: the character's grid keeps what it had.
  for (int x = 0; x < 4; ++x) {
    for (int y = 0; y < 4; ++y) {
      EXPECT_EQ(game.Call("ds_grid_get", {game.Global("dodor_talent_grid"), x, y}).real(), x == 2 && y == 1 ? 1 : 0);
    }
  }
}

TEST_F(TalentMenuTest, LayoutPointerFocusAndTooltipDefaults) {
  CInstance* menu = MakeMenu();
  // 1920 / 7 has no exact binary form, hence the comparison that allows for rounding.
  EXPECT_DOUBLE_EQ(Var(menu, "element_width"), 1920.0 / 7);
  EXPECT_EQ(Var(menu, "element_height"), 180);
  EXPECT_EQ(Var(menu, "w_width"), 1920);
  EXPECT_EQ(Var(menu, "w_height"), 1080);
  // GameMaker colours keep red in the lowest byte, so 254 + 143 * 256 + 25 * 65536 is red 254,
  // green 143, blue 25.
  for (const auto& [name, value] :
       std::vector<std::pair<const char*, double>>{{"menu_surface", -1}, {"next_room_flag", 0},
                                                  {"controller_x_pos", 0}, {"controller_y_pos", 0},
                                                  {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_down", 0},
                                                  {"cycle_up", 0}, {"cycle_right", 0}, {"cycle_left", 0},
                                                  {"mouse_active", 1}, {"_tooltip_fnt_scale", 1},
                                                  {"_substring_color", 254 + 143 * 256 + 25 * 65536},
                                                  {"_tooltip_box_color", 0}}) {
    EXPECT_EQ(Var(menu, name), value) << name;
  }
  // Depth is read by a script that runs with the menu as its instance. A very low depth draws the
  // screen in front of instances with higher ones.
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, menu).real(), -9999);
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, menu).real(), 995);
  // Exactly one call is required before the first is read; its argument -1 is GameMaker's value
  // for no cursor.
  ASSERT_EQ(game.Calls("window_set_cursor").size(), 1u);
  EXPECT_EQ(game.Calls("window_set_cursor")[0].arguments[0].real(), -1);
}

// 57 matches none of the three characters. A done objective and a talent owned by Dodor are set up
// all the same, to show that neither leaks into the balance or the states, while shared texts such
// as "BACK" are still filled in.
TEST_F(TalentMenuTest, AnotherCharacterGetsBlankTalentsAndNoXp) {
  game.SetGlobal("character", 57);
  SetObjectives({{"1", 1, 10}});
  Own("dodor_talent_grid", {{0, 0}});
  CInstance* menu = MakeMenu();
  EXPECT_EQ(Var(menu, "exp_points"), 0);
  EXPECT_TRUE(game.ListItems(game.Get(menu, "exp_level_list")).empty());
  EXPECT_EQ(TalentField(menu, 0, 0, 2).real(), 0);
  EXPECT_EQ(Text(menu, "talent_name_1"), "");
  EXPECT_EQ(Text(menu, "back_text"), "BACK");
}

TEST_F(TalentMenuTest, AlarmZeroClearsTheMenuCycleAndGoesToTheNextRoom) {
  game.RunEvent(MakeMenu(), EVENT_ALARM, 0);
  EXPECT_EQ(game.Global("cycle_menu").real(), 0);
  // A room change asked for in an event takes effect when the step ends, so the room index is read
  // after a full step.
  game.Step();
  EXPECT_EQ(CurrentRoomIndex, 1);
}

TEST_F(TalentMenuTest, CleanUpFreesTheSurfaceAndTheScreensContainers) {
  CInstance* menu = MakeMenu();
  // menu_surface starts at -1, so a real surface is put there to give Clean Up something to free.
  const Value surface = game.RunScript("surface_create_safe", {64, 64});
  game.Set(menu, "menu_surface", surface);
  // The handles are taken while the instance still exists, as its variables go away with it.
  const Value list = game.Get(menu, "melee_t4");
  const Value grid = game.Get(menu, "talent_grid");
  game.Call("instance_destroy", {menu->id});
  EXPECT_FALSE(Live(static_cast<int>(surface.real())));
  // The second argument is the GameMaker structure type: 2 asks for a list, 5 for a grid. A handle
  // number alone would not tell them apart.
  EXPECT_FALSE(game.Call("ds_exists", {list, 2}) > 0.5);
  EXPECT_FALSE(game.Call("ds_exists", {grid, 5}) > 0.5);
  // The character's grid is shared game state and must survive the screen that read it.
  EXPECT_TRUE(game.Call("ds_exists", {game.Global("dodor_talent_grid"), 5}) > 0.5);
}

}  // namespace
}  // namespace xyl::test
