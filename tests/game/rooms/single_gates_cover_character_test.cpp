// A room with one ability gate hands its allowances to the character only while the two overlap:
// a gate the character never touches leaves it free to do everything. So in each such room the
// character stands in its gate from the first steps and carries the gate's flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace single_gates_cover_character_test {

TEST_F(EveryGeneratedRoom, EachSingleGateCoversItsCharacterAndHandsOnItsFlags) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  int rooms = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    const auto gates = std::count_if(room.instances.begin(), room.instances.end(),
                                     [](const gamedata::PlacedEntry& e) { return e.object == "obj_ability_allow"; });
    if (gates != 1 || room.index <= kFirstLevelRoom) continue;
    ++rooms;
    game.console().Clear();
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step();
    CInstance* player = Player();
    const std::vector<CInstance*> placed = game.Instances("obj_ability_allow");
    if (CurrentRoomIndex != room.index || player == nullptr || placed.size() != 1) {
      report += room.name + ": not entered with its character and one gate\n";
      Collect(room.name);
      continue;
    }
    CInstance* gate = placed.front();
    if (!Overlap(BoxOf(player), BoxOf(gate))) {
      report += room.name + ": the character stands outside the gate\n";
    } else {
      // The character's draw opens its actions each frame and a gate it stands in closes them again
      // in its Begin Step, so the flags are read as that Begin Step leaves them.
      game.RunEvent(gate, EVENT_STEP, 1);
      for (const char* flag : kGateCarriedFlags) {
        if (game.Get(player, flag).real() != game.Get(gate, flag).real()) {
          report += room.name + ": " + flag + " differs from the gate's\n";
        }
      }
    }
    Collect(room.name);
  }
  EXPECT_GE(rooms, 20) << "the single-gate rooms were not found";
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace single_gates_cover_character_test
}  // namespace xyl::test
