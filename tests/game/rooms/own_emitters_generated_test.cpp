// The sound emitters that doors, devices, phones and characters keep for themselves, in every
// level room of the generated game: a room restarted gives each of them back, so restarting never
// leaves emitters behind.
#include <gtest/gtest.h>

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

}  // namespace own_emitters_generated_test
}  // namespace xyl::test
