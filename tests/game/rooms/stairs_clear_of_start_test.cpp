// No generated room starts its character on its way out: stairs touching the character at the
// room's start refuse at once (a box and a push back) or, with nothing to wait for, end the room
// before the player has moved.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace stairs_clear_of_start_test {

TEST_F(EveryGeneratedRoom, NoRoomStartsItsCharacterOnItsStairs) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  std::string report;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (room.index <= kFirstLevelRoom) continue;
    game.console().Clear();
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    if (CurrentRoomIndex != room.index || Player() == nullptr) continue;
    const Box p = BoxOf(Player());
    for (const char* stairs : {"obj_stairs_room", "obj_stairs_level"}) {
      for (CInstance* s : game.Instances(stairs)) {
        if (Overlap(p, BoxOf(s))) {
          report += room.name + ": the character starts on " + stairs + "\n";
        }
      }
    }
    Collect(room.name);
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace stairs_clear_of_start_test
}  // namespace xyl::test
