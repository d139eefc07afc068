// The spike traps of the mission floors as the rooms set them: each starts its cycle at the phase
// its room code gives it, so the traps of a floor spring one after another without anybody on them;
// a player on one is hurt while it is on, and one killed there gets the floor back with its traps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

struct FloorTraps {
  const char* room;
  std::vector<std::pair<int, double>> phases;  // entry, starting count
};

const FloorTraps kFloors[] = {
    {"rm_4_2",
     {{11, 30}, {12, 0}, {13, 60}, {14, 60}, {15, 30}, {16, 0}, {17, 30}, {18, 0}, {19, 60}, {20, 60}, {21, 30},
      {22, 0}}},
    {"rm_5_1", {{2, 60}, {3, 60}, {4, 30}, {5, 30}, {6, 0}, {7, 0}}},
    {"rm_5_2",
     {{22, 90}, {23, 90}, {24, 40}, {25, 0}, {26, 50}, {27, 10}, {28, 70}, {29, 20}, {30, 30}, {31, 80}, {32, 0},
      {33, 0}, {34, 60}, {35, 60}}},
};

// A trap started at count N springs N steps before one started at 0, with nobody standing on it.
TEST_F(EveryGeneratedRoom, EachFloorsSpikeTrapsSpringInTheOrderOfTheirPhases) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const FloorTraps& floor : kFloors) {
    SCOPED_TRACE(floor.room);
    const gamedata::RoomEntry& room =
        manifest_.rooms.at(static_cast<size_t>(game.Call("asset_get_index", {floor.room}).int32()));
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(floor.room));
    const int entered = 6;  // steps run by EnterEmptied
    std::map<int, CInstance*> traps;
    for (const auto& [entry, phase] : floor.phases) {
      traps[entry] = EntryInstance(room, entry);
      ASSERT_NE(traps[entry], nullptr) << "entry " << entry;
    }
    std::map<int, int> sprung;  // entry -> step on which it first shows its "on" look
    for (int step = entered; step < 400 && sprung.size() < traps.size(); ++step) {
      for (const auto& [entry, trap] : traps) {
        if (sprung.count(entry) == 0 && trap->sprite_index == game.Get(trap, "sprite_on").int32()) {
          sprung[entry] = step;
        }
      }
      game.Step();
    }
    std::map<int, int> springAtZero;  // step + phase: the same for every trap of the floor
    for (const auto& [entry, phase] : floor.phases) {
      ASSERT_EQ(sprung.count(entry), 1u) << "entry " << entry << " (phase " << phase << ") never springs";
      springAtZero[sprung[entry] + static_cast<int>(phase)] += 1;
    }
    EXPECT_EQ(springAtZero.size(), 1u) << "a trap does not spring its phase earlier than one at 0";
    Collect(floor.room);
  }
  EXPECT_EQ(failures_, "");
}

class PlacedSpikeTraps : public EveryGeneratedRoom {
 protected:
  // Keeps the player standing on the middle of `trap` with health to spare for `steps` steps: the
  // steps in which it was hurt, and those in which the trap switched on.
  std::pair<std::vector<int>, std::vector<int>> StandOn(CInstance* trap, int steps) {
    const double w = game.Get(trap, "sprite_width").real(), h = game.Get(trap, "sprite_height").real();
    std::vector<int> hurt;
    std::vector<int> switched_on;
    for (int step = 0; step < steps; ++step) {
      CInstance* player = Player();
      if (player == nullptr) break;
      game.Set(player, "x", trap->x + w / 2);
      game.Set(player, "y", trap->y + h / 2);
      game.Set(player, "hp", 1000);
      const double was_on = game.Get(trap, "activate_flag").real();
      game.Step();
      if (game.Get(Player(), "hp").real() < 1000) hurt.push_back(step);
      if (was_on == 0 && game.Get(trap, "activate_flag").real() == 1) switched_on.push_back(step);
    }
    return {hurt, switched_on};
  }
};

// A player standing on a placed timed trap is hurt by it only while it is on, at most once every
// half second: four times in its two seconds on, the first in the step it switches on.
TEST_F(PlacedSpikeTraps, APlayerOnAPlacedTrapIsHurtFourTimesWhileItIsOn) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_4_2"));
  const std::vector<CInstance*> traps = game.Instances("obj_spike_trap_timer");
  ASSERT_FALSE(traps.empty());
  ASSERT_NE(Player(), nullptr);
  const auto [hurt, switched_on] = StandOn(traps[0], 300);
  ASSERT_EQ(switched_on.size(), 1u) << "one on phase in five seconds";
  const int on = switched_on[0];
  EXPECT_EQ(hurt, (std::vector<int>{on, on + 30, on + 60, on + 90}));
  Collect("rm_4_2");
  EXPECT_EQ(failures_, "");
}

// A player who stays on a placed trap until it kills them dies, and the floor starts again with
// its traps back in place and cycling: the first one hurts a player standing on it as before.
TEST_F(PlacedSpikeTraps, APlayerKilledOnATrapGetsTheFloorBackWithItsTraps) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_4_2"));
  const int floor = CurrentRoomIndex;
  const size_t placed = game.Instances("obj_spike_trap_timer").size();
  ASSERT_GT(placed, 0u);
  CInstance* trap = game.Instances("obj_spike_trap_timer")[0];
  const double tx = trap->x, ty = trap->y;
  const double w = game.Get(trap, "sprite_width").real(), h = game.Get(trap, "sprite_height").real();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 5);
  game.Set(player, "armor", 0);
  bool died = false;
  for (int step = 0; step < 300 && !died; ++step) {
    game.Set(player, "x", tx + w / 2);
    game.Set(player, "y", ty + h / 2);
    game.Step();
    died = game.Get(player, "hp").real() <= 0;
  }
  ASSERT_TRUE(died) << "the trap never killed the player";
  // The death plays out, and the floor is entered again with a living player.
  bool back = false;
  for (int step = 0; step < 900 && !back; ++step) {
    game.Step();
    back = CurrentRoomIndex == floor && Player() != nullptr && game.Get(Player(), "hp").real() > 0 &&
           game.Global("pause").real() == 0;
  }
  ASSERT_TRUE(back) << "the floor never started again";
  RemoveGuardsWithoutBodies(game);
  game.Step();
  const std::vector<CInstance*> traps = game.Instances("obj_spike_trap_timer");
  ASSERT_EQ(traps.size(), placed);
  CInstance* again = nullptr;
  for (CInstance* t : traps) {
    if (t->x == tx && t->y == ty) again = t;
  }
  ASSERT_NE(again, nullptr) << "the trap is not in its place";
  const auto [hurt, switched_on] = StandOn(again, 230);
  EXPECT_EQ(switched_on.size(), 1u);
  EXPECT_EQ(hurt.size(), 4u);
  Collect("rm_4_2");
  EXPECT_EQ(failures_, "");
}

// The pause menu holds a placed trap that is on under the player: while it is open the trap hurts
// nobody and neither its count nor its timers move; closed again, the trap finishes its on phase
// with the hits it had left.
TEST_F(PlacedSpikeTraps, ThePauseMenuHoldsATrapThatIsOnUnderThePlayer) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_4_2"));
  const std::vector<CInstance*> traps = game.Instances("obj_spike_trap_timer");
  ASSERT_FALSE(traps.empty());
  CInstance* trap = traps[0];
  ASSERT_NE(Player(), nullptr);
  size_t hits = 0;
  for (int step = 0; step < 300 && game.Get(trap, "activate_flag").real() == 0; ++step) {
    hits += StandOn(trap, 1).first.size();
  }
  ASSERT_EQ(game.Get(trap, "activate_flag").real(), 1) << "the trap switched on";
  ASSERT_EQ(hits, 1u) << "hurt in the step it switched on";

  constexpr int kEscape = 27;
  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 1) << "the pause menu is open";
  hits += StandOn(trap, 1).first.size();
  const double count = game.Get(trap, "activate_index").real();
  const int on_left = trap->alarm[0], gate_left = trap->alarm[1];
  EXPECT_TRUE(StandOn(trap, 120).first.empty()) << "no hurt while paused";
  EXPECT_EQ(game.Get(trap, "activate_index").real(), count);
  EXPECT_EQ(trap->alarm[0], on_left);
  EXPECT_EQ(trap->alarm[1], gate_left);
  EXPECT_EQ(game.Get(trap, "activate_flag").real(), 1);

  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 0) << "the pause menu is closed";
  hits += StandOn(trap, 150).first.size();
  EXPECT_EQ(hits, 4u) << "its whole on phase, the paused steps left out";
  Collect("rm_4_2");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
