// The hub's spawner of Dodor, placed in a fixture room with the hub's creation code for it (facing
// 180) and no character in the room: after New Game the played character, Dodor, appears where the
// spawner stands, turned to that facing, and nothing of the spawner stays in the room.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

// The spawner's place in room pixels, left of and above the middle where the camera stands.
constexpr int kSpawnerX = 150, kSpawnerY = 120;
// Dodor's idle sprites by facing (0, 90, 180, 270): the spawner's code turns him to 180; made
// without a turn he would show the last one.
constexpr int kIdle180 = 69, kIdleUnturned = 71;

bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 60; }

// The room's lit picture pixels between the GUI's text at the top and the HUD at the bottom.
constexpr int kRoomTop = 15, kRoomBottom = 105;

e2e::CardBox CardOf(const e2e::Picture& p) {
  e2e::CardBox box;
  for (int y = kRoomTop; y < kRoomBottom; ++y)
    for (int x = 0; x < p.width; ++x)
      if (Lit(e2e::Picture::Rgb(p.At(x, y)))) box.Add(x, y);
  return box;
}

TEST(PlayerSpawnerE2ETest, DodorAppearsAtTheSpawnerFacingAsItsRoomCodeSays) {
  testkit::ScratchDir scratch{"e2e_player_spawner"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_player_spawner_dodor", "Instances", kSpawnerX, kSpawnerY,
                                  "xyl_RoomCC_rm_16_0_1_17_Create"));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  ASSERT_TRUE(run.EnterRoom()) << run.Game().Output();
  const e2e::Picture first = run.Shot();
  ASSERT_TRUE(run.RunTo(e2e::kFixtureInRoom + 30)) << run.Game().Output();
  const e2e::Picture later = run.Shot();
  for (const e2e::Picture* shot : {&first, &later}) {
    SCOPED_TRACE(shot == &first ? "in the room" : "30 steps later");
    // One card in the room, Dodor's: the spawner leaves nothing drawn beside him.
    EXPECT_EQ(e2e::Patches(*shot, 0, kRoomTop, shot->width, kRoomBottom, Lit, 1), 1);
    const e2e::CardBox card = CardOf(*shot);
    ASSERT_FALSE(card.Empty());
    // Two room pixels a picture pixel: the card is centred on the spawner's x, its feet near its y.
    EXPECT_NEAR((card.x0 + card.x1 + 1) / 2.0, kSpawnerX / 2.0, 1.5);
    EXPECT_GE(card.y1 + 1, kSpawnerY / 2);
    EXPECT_LE(card.y1 + 1, kSpawnerY / 2 + 6);
    EXPECT_EQ(e2e::CardNumber(*shot, card), kIdle180) << "unturned he would show " << kIdleUnturned;
  }
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
