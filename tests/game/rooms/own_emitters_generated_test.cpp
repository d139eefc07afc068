// The sound emitters that doors, devices, phones and characters keep for themselves, in every
// level room of the generated game: a room restarted gives each of them back, so restarting never
// leaves emitters behind.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace own_emitters_generated_test {

// Well above the emitters any one room holds.
constexpr int kEmitterScan = 400;

class OwnEmitters : public EveryGeneratedRoom {
 protected:
  int LiveEmitters() {
    int n = 0;
    for (int i = 0; i < kEmitterScan; ++i) n += game.Call("audio_emitter_exists", {i}).real() > 0.5;
    return n;
  }
};

TEST_F(OwnEmitters, RestartingAnyLevelRoomLeavesNoEmitterBehind) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int last = kFirstLevelRoom;
  while (game.Call("room_exists", {last + 1}).real() > 0.5) ++last;
  int heldMost = 0;
  for (int room = kFirstLevelRoom; room <= last; ++room) {
    ASSERT_NO_FATAL_FAILURE(Enter(room));
    game.Step(3);
    const int before = LiveEmitters();
    heldMost = std::max(heldMost, before);
    for (int restart = 0; restart < 2; ++restart) {
      game.Call("room_restart");
      game.Step(3);
    }
    EXPECT_EQ(LiveEmitters(), before) << game.Call("room_get_name", {room}).text();
  }
  // The channels' five alone would make this pass without a room's own emitters in it.
  EXPECT_GT(heldMost, 40);
  EXPECT_LT(heldMost, kEmitterScan);
}

// Guards killed, phones picked up, devices and figures taken out while the room plays on: each
// gives its emitter back at once, not only when the room ends. Doors stay: nothing takes one out
// of its room, and its two halves go on reading it.
TEST_F(OwnEmitters, AnInstanceTakenOutOfPlayGivesItsEmitterBack) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  size_t taken = 0;
  for (int room = kFirstLevelRoom; game.Call("room_exists", {room}).real() > 0.5; ++room) {
    ASSERT_NO_FATAL_FAILURE(Enter(room));
    game.Step(3);
    if (CurrentRoomIndex != room) continue;
    std::vector<CInstance*> owners;
    std::set<double> held;
    for (const gamedata::ObjectEntry& object : manifest_.objects) {
      if (object.name.find("door") != std::string::npos) continue;
      for (CInstance* i : game.Instances(object.name)) {
        if (i->object_index != object.index) continue;
        if (!(game.Call("variable_instance_exists", {i->id, "enemy_em"}).real() > 0.5)) continue;
        const double emitter = game.Get(i, "enemy_em").real();
        if (emitter < 0) continue;
        owners.push_back(i);
        held.insert(emitter);
      }
    }
    const int before = LiveEmitters();
    for (CInstance* i : owners) game.Call("instance_destroy", {i->id});
    game.Step();
    EXPECT_EQ(before - LiveEmitters(), static_cast<int>(held.size())) << game.Call("room_get_name", {room}).text();
    taken += owners.size();
  }
  // Enough of every kind that a kind which kept its emitter would show.
  EXPECT_GT(taken, 500u);
  Collect("taken out of play");
  EXPECT_EQ(failures_, "");
}

}  // namespace own_emitters_generated_test
}  // namespace xyl::test
