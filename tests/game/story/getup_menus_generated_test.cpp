// A menu opened while the character gets up, in the generated game: the pause menu or a tab menu
// holds the character still for as long as it is open, also when the get-up ends behind it, and
// closing it hands the character back free to walk.
#include <gtest/gtest.h>

#include <ostream>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace getup_menus_generated_test {

constexpr int kEscape = 27;
constexpr int kTab = 9;

struct MenuOverGetUp {
  const char* name;
  int key;            // opens the menu and closes it again
  int openAt;         // steps into the room, while the character still waits to get up
  bool acrossTheEnd;  // the menu stays open until the get-up has ended
};

void PrintTo(const MenuOverGetUp& c, std::ostream* out) { *out << c.name; }

class GetUpUnderMenu : public EveryGeneratedRoom, public ::testing::WithParamInterface<MenuOverGetUp> {
 protected:
  bool GettingUp() { return !game.Instances("obj_spider_getup").empty(); }
  void StepWhileGettingUp() {
    for (int i = 0; i < 600 && GettingUp(); ++i) game.Step();
    ASSERT_FALSE(GettingUp()) << "the get-up never ended";
  }
};

TEST_P(GetUpUnderMenu, HoldsTheCharacterUntilTheMenuClosesAndThenHandsItBack) {
  const MenuOverGetUp& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int room = game.Call("asset_get_index", {"rm_8_0_2"}).int32();
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
  game.Step();
  ASSERT_EQ(CurrentRoomIndex, room);
  game.Step(c.openAt);
  ASSERT_TRUE(GettingUp());
  Tap(c.key);
  ASSERT_EQ(game.Global("pause").real(), 1) << "the menu is open";
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double x = player->x;
  Hold('D', true);
  if (c.acrossTheEnd) {
    ASSERT_NO_FATAL_FAILURE(StepWhileGettingUp());
    game.Step(60);
    EXPECT_EQ(player->x, x) << "the character walked behind the open menu";
    EXPECT_NE(game.Get(player, "state").real(), 0) << "released under the menu";
  } else {
    game.Step(40);
    ASSERT_TRUE(GettingUp());
  }
  Hold('D', false);
  Tap(c.key);
  EXPECT_EQ(game.Global("pause").real(), 0) << "the menu has closed";
  ASSERT_NO_FATAL_FAILURE(StepWhileGettingUp());
  game.Step();
  EXPECT_EQ(game.Get(player, "state").real(), 0);
  EXPECT_NE(player->instanceFlags & INSTANCE_VISIBLE, 0u);
  Hold('D', true);
  game.Step(20);
  Hold('D', false);
  EXPECT_GT(player->x, x) << "the character walks again";
  Collect(c.name);
  EXPECT_EQ(failures_, "");
}

const MenuOverGetUp kMenus[] = {
    {"pause_menu_over_the_end", kEscape, 200, true},
    {"tab_menu_over_the_end", kTab, 200, true},
    {"pause_menu_during_the_wait", kEscape, 20, false},
};

INSTANTIATE_TEST_SUITE_P(Menus, GetUpUnderMenu, ::testing::ValuesIn(kMenus),
                         [](const ::testing::TestParamInfo<MenuOverGetUp>& info) { return std::string(info.param.name); });

}  // namespace getup_menus_generated_test
}  // namespace xyl::test
