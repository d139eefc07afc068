// The runner draws the game's cursor sprite over everything at the pointer: the boot rooms' blank
// cursor 999 (given a visible 32 x 32 green card here, so that it can be seen) follows played-back
// pointer moves, and the title menu's own cursor takes its place there.
#include <gtest/gtest.h>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"

#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace cursor_test {

bool Green(uint32_t rgb) { return (rgb >> 8 & 0xFF) > 0x80 && (rgb >> 16 & 0xFF) < 0x60 && (rgb & 0xFF) < 0x70; }
bool White(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) > 0xC0 && (rgb & 0xFF) > 0xC0; }

TEST(CursorE2ETest, TheBootRoomsCursorFollowsThePointerAndTheTitleMenuShowsItsOwn) {
  testkit::ScratchDir scratch{"e2e_cursor"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    for (gamedata::SpriteEntry& s : m.sprites)
      if (s.index == 999) {
        s.width = s.height = 32;
        s.originX = s.originY = 16;
        s.shape = "box";
        s.colour = "green";
      }
  };
  e2e::FixtureRoomRun run(scratch.path(), instances, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  // Window pixels; a picture pixel is 16/3 of them: (640, 360) is (120, 67.5), (320, 180) is
  // (60, 33.75), (960, 540) is (180, 101.25).
  e2e::Recording input;
  input.moves = {{0, 640, 360}, {60, 320, 180}, {200, 960, 540}};
  struct Look {
    int step;
    int x, y;          // where the pointer is, in picture pixels
    bool card;         // cursor 999's green card; otherwise the title menu's white crosshair
  };
  // Room 1 (the first room's controller sets 999 every step), the title menu, then room 5 black
  // after New Game, where 999 is back.
  for (const Look& look : {Look{30, 120, 67, true}, Look{80, 60, 34, true}, Look{250, 180, 101, false},
                           Look{400, 180, 101, true}}) {
    ASSERT_TRUE(run.RunTo(look.step, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    const int nearGreen = p.Count(look.x - 4, look.y - 4, look.x + 5, look.y + 5, Green);
    const int allGreen = p.Count(0, 0, p.width, p.height, Green);
    if (look.card) {
      EXPECT_GE(nearGreen, 16) << look.step;  // a 6 x 6 card with its number printed on it
      EXPECT_EQ(allGreen, nearGreen) << look.step;
    } else {
      EXPECT_EQ(allGreen, 0) << look.step;
      EXPECT_GE(p.Count(look.x - 4, look.y - 4, look.x + 5, look.y + 5, White), 5) << look.step;
    }
  }
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace cursor_test
