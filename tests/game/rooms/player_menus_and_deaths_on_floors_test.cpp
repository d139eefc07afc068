// Each character on a mission floor of the generated game, with the menu keys in the play: random
// input that also opens and closes the pause menu and the tab pages (Escape, Tab, Enter and the
// mouse), and deaths played again from the checkpoint. No step raises an error; the character is
// never left held still with no menu, tab page or path walker holding it, nor reloading with no
// reload under way, nor in a halted world with nothing halting it; and the floor played again
// through its deaths holds no more lists, grids or maps than after its first.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace player_menus_and_deaths_on_floors_test {

constexpr int kDeathState = 12;     // scr_death_state
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr int kTab = 9;
constexpr int kEscape = 27;
// Steps a character may stay held before the hold counts as lost (a menu's fade-out, a rebuild).
constexpr int kLongestHold = 30;

struct Floor {
  const char* room;
  const char* character;  // the character the level select gives the floor
  unsigned seed;
};

class MenusAndDeathsOnFloors : public EveryGeneratedRoom, public ::testing::WithParamInterface<Floor> {
 protected:
  // The movement keys, sneak, interact, the e, f and q abilities, reload, and the menu keys.
  static constexpr int kKeys[] = {'W', 'A', 'S', 'D', 16, 32, 'E', 'F', 'Q', 'R', kTab, kEscape, 13};

  void EnterFloor() {
    ASSERT_NO_FATAL_FAILURE(StartLevelAt(room_));
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, room_);
    ASSERT_NE(Player(), nullptr);
  }
  void LetGoOfAll() {
    for (int key : kKeys) Hold(key, false);
    IO_PostMouseUp(1, 0, 0);
    IO_PostMouseUp(2, 0, 0);
  }
  void RandomInput(std::mt19937& rng) {
    switch (rng() % 10) {
      case 0: LetGoOfAll(); break;
      case 1: IO_PostMouseDown(1 + static_cast<int>(rng() % 2), 0, 0); break;
      case 2:
        IO_PostMouseUp(1, 0, 0);
        IO_PostMouseUp(2, 0, 0);
        break;
      case 3:
      case 4: IO_PostMouseMove(static_cast<int>(rng() % 960), static_cast<int>(rng() % 540)); break;
      default: Hold(kKeys[rng() % std::size(kKeys)], rng() % 3 != 0); break;
    }
  }
  bool TabPageOpen() {
    for (const char* page : {"obj_tab_menu_parent", "obj_info_menu", "obj_objective_menu", "obj_map_menu"}) {
      if (!game.Instances(page).empty()) return true;
    }
    return false;
  }
  // Runs out the character's health and waits until the floor is played again: through the death
  // delay (`key` 0) or cut short by a press of `key`.
  void DieAndComeBack(int key) {
    ASSERT_NE(Player(), nullptr);
    game.Set(Player(), "hp", 0);
    if (key != 0) {
      game.Step(80);
      Tap(key);
    }
    const auto back = [&] {
      return CurrentRoomIndex == room_ && Player() != nullptr && game.Get(Player(), "state").real() != kDeathState;
    };
    int steps = 0;
    for (; steps < 3 || (steps < 400 && !back()); ++steps) game.Step();
    ASSERT_TRUE(back()) << "still dead after " << steps << " steps";
  }
  // Live maps, lists and grids, by type.
  std::string Containers() {
    std::string counts;
    for (int type : {1, 2, 5}) {
      int n = 0;
      for (int i = 0; i < 6000; ++i) n += game.Call("ds_exists", {i, type}).real() == 1 ? 1 : 0;
      counts += std::to_string(n) + " ";
    }
    return counts;
  }

  int room_ = -1;
};

TEST_P(MenusAndDeathsOnFloors, MenusNeverLeaveTheCharacterHeldReloadingOrTheWorldHalted) {
  const Floor floor = GetParam();
  const FixedRandomizeClock fixedClock;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  room_ = game.Call("asset_get_index", {floor.room}).int32();
  ASSERT_NO_FATAL_FAILURE(EnterFloor());
  ASSERT_EQ(game.Instances(floor.character).size(), 1u);
  std::mt19937 rng(floor.seed);
  std::string report;
  int held = 0, halted = 0, menus = 0, pages = 0;
  for (int step = 0; step < 2500; ++step) {
    RandomInput(rng);
    if (step % 700 == 350 && Player() != nullptr) game.Set(Player(), "hp", 0);
    game.Step();
    Collect(std::string(floor.room) + " step " + std::to_string(step));
    // A menu choice may leave the floor (the title, the level's restart): it is entered again.
    if (CurrentRoomIndex != room_) {
      LetGoOfAll();
      ASSERT_NO_FATAL_FAILURE(EnterFloor());
      held = halted = 0;
      continue;
    }
    CInstance* player = Player();
    if (player == nullptr) continue;
    const int state = static_cast<int>(game.Get(player, "state").real());
    const bool menu = MenuInControl() != -1;
    const bool page = TabPageOpen();
    menus += menu ? 1 : 0;
    pages += page ? 1 : 0;
    const std::string at = "step " + std::to_string(step) + ", state " + std::to_string(state);
    if (state == kNothingState && !menu && !page && game.Instances("obj_player_path").empty()) {
      if (++held == kLongestHold) report += at + ": held with nothing holding it\n";
    } else {
      held = 0;
    }
    if (G("pause") == 1 && !menu && !page && state != kDeathState) {
      if (++halted == kLongestHold) report += at + ": the world halted with nothing halting it\n";
    } else {
      halted = 0;
    }
    if (game.Get(player, "reloading").real() == 1 && player->alarm[3] == -1) {
      report += at + ": reloading with no reload under way\n";
    }
  }
  EXPECT_EQ(failures_, "");
  EXPECT_EQ(report, "");
  EXPECT_GT(menus, 100) << "the pause menu was open for a while";
  EXPECT_GT(pages, 100) << "the tab pages were open for a while";
}

TEST_P(MenusAndDeathsOnFloors, DeathsPlayedAgainLeaveNoContainersBehind) {
  const Floor floor = GetParam();
  const FixedRandomizeClock fixedClock;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  room_ = game.Call("asset_get_index", {floor.room}).int32();
  ASSERT_NO_FATAL_FAILURE(EnterFloor());
  // The first restart settles what the level select's start leaves behind.
  ASSERT_NO_FATAL_FAILURE(DieAndComeBack(0));
  const std::string first = Containers();
  for (int key : {0, kEscape, kTab, 32}) ASSERT_NO_FATAL_FAILURE(DieAndComeBack(key));
  EXPECT_EQ(Containers(), first) << "maps, lists and grids after the first death and after four more";
  Collect(floor.room);
  EXPECT_EQ(failures_, "");
}

INSTANTIATE_TEST_SUITE_P(ThreeCharacters, MenusAndDeathsOnFloors,
                         ::testing::Values(Floor{"rm_6_1", "obj_dodor", 31}, Floor{"rm_5_1", "obj_ziv", 32},
                                           Floor{"rm_9_1", "obj_spider", 33}),
                         [](const ::testing::TestParamInfo<Floor>& info) { return std::string(info.param.room); });

}  // namespace player_menus_and_deaths_on_floors_test
}  // namespace xyl::test
