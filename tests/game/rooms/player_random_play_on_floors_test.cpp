// Long runs of random play on a mission floor of the generated game, one floor for each character:
// movement keys held and let go, sneak, interact, reload, the three abilities and both mouse
// buttons, with the health now and then run out. No step raises an error, no step ends with the
// character inside a solid it stood clear of, the character only ever runs its own states, and
// every death gives the floor back, played again: at the end of the death delay when no key is
// touched, or earlier on a press.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Room/CollisionQuery.h"

namespace xyl::test {
namespace player_random_play_on_floors_test {

constexpr int kDeathState = 12;     // scr_death_state
constexpr int kNothingState = 178;  // scr_nothing_state
constexpr int kSteps = 1500;
// The death delay is 4.5 seconds at 60 steps a second; the rebuilt room's player comes a step later.
constexpr int kLongestDeath = 270 + 2;

struct Floor {
  const char* room;
  const char* character;  // the character the level select gives the floor
  unsigned seed;
};

class RandomPlayOnFloors : public EveryGeneratedRoom, public ::testing::WithParamInterface<Floor> {
 protected:
  static constexpr int kMoves[] = {'W', 'A', 'S', 'D'};
  // Sneak, interact, the e, f and q abilities, reload.
  static constexpr int kActions[] = {16, 32, 'E', 'F', 'Q', 'R'};

  void LetGoOfAll() {
    for (int key : kMoves) Hold(key, false);
    for (int key : kActions) Hold(key, false);
    IO_PostMouseUp(1, 0, 0);
    IO_PostMouseUp(2, 0, 0);
  }
  // One random input: a movement key held or let go, another key pressed for a while, every key
  // let go, or a mouse button down or up.
  void RandomInput(std::mt19937& rng) {
    switch (rng() % 7) {
      case 0:
      case 1:
      case 2: Hold(kMoves[rng() % 4], rng() % 3 != 0); break;
      case 3: Hold(kActions[rng() % 6], true); break;
      case 4: LetGoOfAll(); break;
      case 5: IO_PostMouseDown(1 + static_cast<int>(rng() % 2), 0, 0); break;
      default:
        IO_PostMouseUp(1, 0, 0);
        IO_PostMouseUp(2, 0, 0);
        break;
    }
  }
};

TEST_P(RandomPlayOnFloors, NoErrorNoWallEnteredAndEveryDeathPlaysTheFloorAgain) {
  const Floor floor = GetParam();
  const FixedRandomizeClock fixedClock;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int room = game.Call("asset_get_index", {floor.room}).int32();
  ASSERT_NO_FATAL_FAILURE(StartLevelAt(room));
  game.Step(3);
  ASSERT_EQ(CurrentRoomIndex, room);
  ASSERT_NE(Player(), nullptr);
  ASSERT_EQ(game.Instances(floor.character).size(), 1u);
  std::mt19937 rng(floor.seed);
  std::string report;
  std::set<int> states;
  int deaths = 0, dying = 0, entered = 0;
  double walked = 0;
  CInstance* before = nullptr;
  double lastX = 0, lastY = 0;
  bool wasClear = false;
  for (int step = 0; step < kSteps; ++step) {
    // Every other death is waited out with no key down; in the others a press may end it early.
    if (dying > 0 && deaths % 2 == 1) {
      LetGoOfAll();
    } else {
      RandomInput(rng);
    }
    if (step % 500 == 250 && Player() != nullptr) game.Set(Player(), "hp", 0);
    game.Step();
    Collect(std::string(floor.room) + " step " + std::to_string(step));
    CInstance* player = Player();
    if (player == nullptr) continue;
    const int state = static_cast<int>(game.Get(player, "state").real());
    states.insert(state);
    const bool same = player == before && CurrentRoomIndex == room;
    const bool clear = Instance_PlaceFree(player, player->x, player->y);
    if (same && wasClear && !clear && ++entered < 5) {
      report += "step " + std::to_string(step) + ": inside a solid at " + std::to_string(player->x) + ", " +
                std::to_string(player->y) + " in state " + std::to_string(state) + "\n";
    }
    if (same) walked += std::abs(player->x - lastX) + std::abs(player->y - lastY);
    if (state == kDeathState) {
      if (dying++ == 0) ++deaths;
      if (dying == kLongestDeath + 1) report += "step " + std::to_string(step) + ": still dead\n";
    } else {
      if (dying > 0) {
        EXPECT_GE(game.Get(player, "hp").real(), 1) << "played again after a death, step " << step;
      }
      dying = 0;
    }
    before = player;
    lastX = player->x;
    lastY = player->y;
    wasClear = clear;
  }
  EXPECT_EQ(failures_, "");
  EXPECT_EQ(report, "");
  for (int state : states) EXPECT_TRUE((state >= 0 && state <= 13) || state == kNothingState) << state;
  EXPECT_GE(deaths, kSteps / 500) << "each run-out health ended in a death (the guards may add their own)";
  EXPECT_GT(walked, 200) << "the character walked about the floor";
}

INSTANTIATE_TEST_SUITE_P(ThreeCharacters, RandomPlayOnFloors,
                         ::testing::Values(Floor{"rm_6_1", "obj_dodor", 21}, Floor{"rm_5_1", "obj_ziv", 22},
                                           Floor{"rm_9_1", "obj_spider", 23}),
                         [](const ::testing::TestParamInfo<Floor>& info) { return std::string(info.param.room); });

}  // namespace player_random_play_on_floors_test
}  // namespace xyl::test
