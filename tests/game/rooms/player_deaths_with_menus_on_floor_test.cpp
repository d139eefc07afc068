// Dodor dying on a mission floor of the generated game with a menu open or none: the keys that
// restart at once during the death delay do so unless the open menu takes them, every other death
// waits out the delay, and each restart gives the floor back with the character alive, walking,
// the world running and no menu holding him.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace player_deaths_with_menus_on_floor_test {

constexpr int kWalkState = 0;    // scr_move_state
constexpr int kDeathState = 12;  // scr_death_state
constexpr int kEscape = 27;
constexpr int kTab = 9;
constexpr int kInteract = -1;  // the interact binding, read from the game
constexpr int kNoKey = 0;
// The death delay: 4.5 seconds at 60 steps a second, less the steps already run.
constexpr int kDelayLeft = 260;

enum class Open { kNothing, kTabMenu, kPauseMenu };

struct Case {
  const char* name;
  Open open;
  int key;
  bool atOnce;  // the press restarts the floor in its own step
};

constexpr Case kCases[] = {
    {"NothingOpenNoKey", Open::kNothing, kNoKey, false},
    {"NothingOpenEscape", Open::kNothing, kEscape, true},
    {"NothingOpenTab", Open::kNothing, kTab, true},
    {"NothingOpenInteract", Open::kNothing, kInteract, true},
    // The tab menu takes Escape and Tab for itself; the interact key is the player's.
    {"TabMenuNoKey", Open::kTabMenu, kNoKey, false},
    {"TabMenuEscape", Open::kTabMenu, kEscape, false},
    {"TabMenuInteract", Open::kTabMenu, kInteract, true},
    // Over the pause menu Tab opens nothing and so restarts nothing.
    {"PauseMenuNoKey", Open::kPauseMenu, kNoKey, false},
    {"PauseMenuEscape", Open::kPauseMenu, kEscape, true},
    {"PauseMenuTab", Open::kPauseMenu, kTab, false},
};

class DeathsWithMenus : public EveryGeneratedRoom, public ::testing::WithParamInterface<Case> {};

TEST_P(DeathsWithMenus, TheRestartGivesTheFloorBackWithTheCharacterFree) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_2_1"));
  const int room = CurrentRoomIndex;
  CInstance* p = Player();
  ASSERT_NE(p, nullptr);

  if (c.open == Open::kTabMenu) Tap(kTab);
  if (c.open == Open::kPauseMenu) Tap(kEscape);
  game.Step(2);
  ASSERT_EQ(game.Instances("obj_tab_menu_parent").empty(), c.open != Open::kTabMenu);
  ASSERT_EQ(MenuInControl() == -1, c.open != Open::kPauseMenu);

  game.Set(p, "hp", 0);
  game.Step(3);
  ASSERT_EQ(Var(p, "state"), kDeathState);
  ASSERT_NE(game.Get(p, "alarm[7]").int32(), -1);

  if (c.key != kNoKey) Tap(c.key == kInteract ? game.Global("interact_keyboard").int32() : c.key);
  int waited = 0;
  for (; waited < 400 && CurrentRoomIndex == room; ++waited) game.Step();
  ASSERT_NE(CurrentRoomIndex, room) << "no restart";
  if (c.atOnce) {
    EXPECT_EQ(waited, 0) << "the press restarts at once";
  } else {
    EXPECT_GE(waited, kDelayLeft) << "the restart waits for the delay";
  }
  for (int s = 0; s < 200 && !(s > 5 && CurrentRoomIndex == room && Player() != nullptr); ++s) game.Step();
  game.Step(30);

  p = Player();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(CurrentRoomIndex, room);
  EXPECT_EQ(Var(p, "hp"), Var(p, "max_hp"));
  EXPECT_EQ(Var(p, "state"), kWalkState);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(game.Get(p, "alarm[7]").int32(), -1);
  EXPECT_TRUE(game.Instances("obj_tab_menu_parent").empty());
  EXPECT_EQ(MenuInControl(), -1);
  const double x0 = p->x, y0 = p->y;
  Hold('D', true);
  Hold('S', true);
  game.Step(20);
  LetGo();
  EXPECT_GT(p->x, x0 + 10) << "the character walks";
  EXPECT_GT(p->y, y0 + 10) << "the character walks";
  Collect(c.name);
  EXPECT_EQ(failures_, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DeathsWithMenus, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace player_deaths_with_menus_on_floor_test
}  // namespace xyl::test
