// The bed of a generated floor used again and again, as a player who replays the room does: each
// use walks the character to bed and fades into the next room, and leaves no path behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Path/PathTable.h"

namespace xyl::test {
namespace {

TEST_F(EveryGeneratedRoom, RepeatedBedUsesLeaveThePathCountFlat) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const int room = game.Call("asset_get_index", {"rm_5_0_0"}).int32();
  const int next = game.Call("room_next", {room}).int32();
  std::vector<int32_t> paths;
  for (int use = 0; use < 3; ++use) {
    SCOPED_TRACE(use);
    ASSERT_NO_FATAL_FAILURE(Enter(room));
    game.Step(3);
    ASSERT_EQ(CurrentRoomIndex, room);
    paths.push_back(Path_CountLive());
    const std::vector<CInstance*> beds = game.Instances("obj_bed_ziv");
    CInstance* player = Player();
    ASSERT_EQ(beds.size(), 1u);
    ASSERT_NE(player, nullptr);
    player->SetPosition(beds[0]->x, beds[0]->y + 16);
    game.Set(beds[0], "picked_up", 1);
    game.Step();
    ASSERT_EQ(game.Instances("obj_player_path").size(), 1u);
    EXPECT_EQ(Path_CountLive(), paths.back() + 1) << "the walk to bed has its path";
    for (int step = 0; step < 1200 && CurrentRoomIndex == room; ++step) game.Step();
    ASSERT_EQ(CurrentRoomIndex, next) << "the fade never left the bed's room";
    game.Step();
    Collect("rm_5_0_0");
  }
  EXPECT_EQ(paths[1], paths[0]);
  EXPECT_EQ(paths[2], paths[0]);
  Collect("rm_5_0_0");
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
