// The floor turrets as the levels place them, each with the hatch sprites its room gives it: an
// alerted turret rises out of its opening hatch and shows its raised body.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

constexpr double kRaisedBody = 523;

TEST_F(EveryGeneratedRoom, EveryPlacedTurretRisesOutOfItsOpeningHatch) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  int seen = 0;
  for (const gamedata::RoomEntry& room : manifest_.rooms) {
    if (!Places(room, [](const std::string& o) { return o == "obj_turret"; })) continue;
    SCOPED_TRACE(room.name);
    ASSERT_NO_FATAL_FAILURE(Enter(room.index));
    game.Step(2);
    const std::vector<CInstance*> turrets = game.Instances("obj_turret");
    for (CInstance* t : turrets) game.Set(t, "activate_aggro", 1);
    // The opening plays a frame a step and holds its last one.
    game.Step(20);
    for (CInstance* t : turrets) {
      ++seen;
      const std::string which = room.name + " turret " + std::to_string(t->id) + " (hatch sprites from " +
                                std::to_string(game.Get(t, "sprite_turret_floor").int32()) + ")";
      EXPECT_EQ(game.Get(t, "y").real(), game.Get(t, "anchor_y").real() - 12) << which;
      EXPECT_EQ(game.Get(t, "turret_body").real(), kRaisedBody) << which;
    }
    Collect(room.name);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
