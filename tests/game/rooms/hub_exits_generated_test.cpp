// The way out of each chapter's opening rooms to its travel room in the generated game: two seconds
// of black in which the ambience fades while the music goes on playing, into the travel room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace hub_exits_generated_test {

// The opening rooms whose exit nothing holds up: no conversation has to be had first.
constexpr const char* kHubs[] = {"rm_6_0_1", "rm_7_0_1", "rm_12_0_6", "rm_13_0_2", "rm_16_0_1"};

TEST_F(EveryGeneratedRoom, LeavingAnOpeningRoomFadesTheAmbienceAndKeepsTheMusicIntoTheTravelRoom) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  for (const char* name : kHubs) {
    SCOPED_TRACE(name);
    const int hub = game.Call("asset_get_index", {name}).int32();
    ASSERT_NO_FATAL_FAILURE(Enter(hub));
    game.Step(kStepsPerRoom);
    std::vector<CInstance*> exits = game.Instances("obj_stairs_room");
    for (CInstance* s : game.Instances("obj_stairs_level")) exits.push_back(s);
    ASSERT_EQ(exits.size(), 1u);
    ASSERT_EQ(game.Global("dim_music").real(), 0) << "the room's own music plays";
    const double track = game.Global("music_track").real();
    const double volume = game.Global("music_volume").real();
    bool musicFaded = false, ambienceFaded = false;
    int black = 0;  // steps at full darkness before the room changes
    for (int step = 0; step < 600 && CurrentRoomIndex == hub; ++step) {
      CInstance* player = Player();
      if (player != nullptr) player->SetPosition(exits[0]->x, exits[0]->y);
      game.Step();
      musicFaded = musicFaded || game.Global("dim_music").real() == 1;
      ambienceFaded = ambienceFaded || game.Global("dim_ambience").real() == 1;
      bool dark = false;  // the exit's fade, past full darkness (a room's own fade-in only lightens)
      for (CInstance* fade : game.Instances("obj_dim")) dark = dark || game.Get(fade, "dim_alpha").real() > 1;
      if (CurrentRoomIndex == hub && dark) ++black;
    }
    ASSERT_EQ(CurrentRoomIndex, game.Call("room_next", {hub}).int32());
    EXPECT_FALSE(musicFaded);
    EXPECT_TRUE(ambienceFaded);
    // Two seconds of the exit's alarm, give or take the steps that arm it and change the room.
    EXPECT_NEAR(black, 2 * 60, 3);
    game.Step();
    EXPECT_EQ(game.Global("music_track").real(), track) << "the travel room keeps the music";
    EXPECT_EQ(game.Global("music_volume").real(), volume);
    Collect(name);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace hub_exits_generated_test
}  // namespace xyl::test
