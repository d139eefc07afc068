// The pickups' ground shadows through the real executable: an ammunition and an energy pickup
// placed on a plain grey floor hop on the spot as the room starts. In flight each casts a dark
// shadow on its ground point under it, and nothing else of the pickup shows beside its own card,
// in flight or at rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace pickup_shadows_test {

namespace fs = std::filesystem;
using e2e::NearColour;
using e2e::Placed;

using e2e::P;
constexpr uint32_t kFloor = 0x808080;

struct Pickup {
  const char* object;
  int x, y;
  NearColour card;
};
const Pickup kPickups[] = {{"obj_ammo", 160, 150, NearColour{0xE0C020}},
                           {"obj_energy", 320, 150, NearColour{0x3060D0}}};

class PickupShadowsE2ETest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"e2e_pickup_shadows"};
};

TEST_F(PickupShadowsE2ETest, EachPickupsShadowLiesOnItsGroundPointUnderIt) {
  // The floor shows as it is: no lighting over it.
  const fs::path saves = scratch_.path() / "xdg" / "Kestrune" / "-1";
  fs::create_directories(saves);
  std::ofstream(saves / "settings.json") << "{\"aura_active\": 0}";
  std::vector<gamedata::PlacedEntry> room = e2e::RoomControllers(240, 135);
  room.push_back(Placed("obj_dodor", "Instances", 40, 240));
  for (const Pickup& p : kPickups) room.push_back(Placed(p.object, "Instances", p.x, p.y));
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) { m.rooms.back().backgroundColour = kFloor; };
  e2e::FixtureRoomRun run(scratch_.path(), room, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";

  const NearColour floor{kFloor, 16};
  // Beside the card: the quarter below and right of the pickup's 16 x 16 card, and left of it.
  const auto besideClear = [&](const e2e::Picture& shot, const Pickup& p) {
    const int n = shot.Count(P(p.x) + 5, P(p.y) + 5, P(p.x) + 9, P(p.y) + 9, floor) +
                  shot.Count(P(p.x) - 9, P(p.y) - 2, P(p.x) - 5, P(p.y) + 2, floor);
    return n == 32;
  };
  std::vector<int> highest(std::size(kPickups), 1 << 20);
  std::vector<double> darkest(std::size(kPickups), 1e9);
  std::string report;
  for (int step = 500; step <= 620; ++step) {
    ASSERT_TRUE(run.RunTo(step)) << run.Game().Output();
    const e2e::Picture shot = run.Shot();
    for (size_t i = 0; i < std::size(kPickups); ++i) {
      const Pickup& p = kPickups[i];
      const e2e::Bounds card = e2e::BoundsOf(shot, P(p.x) - 8, P(p.y) - 24, P(p.x) + 8, P(p.y) + 8, p.card);
      if (card.count == 0) continue;
      if (!besideClear(shot, p) && report.find(p.object) == std::string::npos) {
        report += std::string(p.object) + ": something beside the card at step " + std::to_string(step) + "\n";
      }
      // High in the air the ground point under the card is uncovered: its shadow shows there.
      if (card.y0 < highest[i]) {
        highest[i] = card.y0;
        darkest[i] = e2e::Brightness(shot, P(p.x) - 1, P(p.y) - 1, P(p.x) + 1, P(p.y) + 1);
      }
    }
  }
  const double floorBrightness = 4.0 * 3 * 0x80;
  for (size_t i = 0; i < std::size(kPickups); ++i) {
    SCOPED_TRACE(kPickups[i].object);
    EXPECT_LE(highest[i], P(kPickups[i].y - 8 - 16)) << "the first hop lifts the card 16 pixels or more";
    EXPECT_LT(darkest[i], 0.6 * floorBrightness) << "a dark shadow on the ground point at the first peak";
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace pickup_shadows_test
