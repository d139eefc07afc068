// The upgrade and talent screens of a new game, through the real executable in a window: New Game
// goes on to the upgrade room before level 2 and then to the talent room. Dodor has no upgrade
// point and no XP, so every box and cell is greyed, NEXT and FINISH are gold; NEXT saves the
// upgrade keys of the three characters, FINISH their talent grids and XP behind a black cover.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e_rooms/FixtureRoom.h"
#include "testkit/ScratchDir.h"

namespace {

constexpr int kUpgradeRoom = 14, kTalentRoom = 15;

// Pixels of the screen in [x0, x1) x [y0, y1) within `tolerance` of the colour 0xRRGGBB.
int CountNear(const e2e::ScreenImage& s, int x0, int y0, int x1, int y1, uint32_t colour, int tolerance = 8) {
  int n = 0;
  for (int y = y0; y < y1 && y < s.height; ++y) {
    for (int x = x0; x < x1 && x < s.width; ++x) {
      const uint32_t px = s.At(x, y);
      bool near = true;
      for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>(px >> shift & 0xFF), b = static_cast<int>(colour >> shift & 0xFF);
        near = near && a - b <= tolerance && b - a <= tolerance;
      }
      n += near ? 1 : 0;
    }
  }
  return n;
}

constexpr uint32_t kOrange = 0xFE8F19, kGold = 0xFABD2F, kGrey = 0x404040, kLight = 0xF3F3F3;

// The saved number under `key`, or -1 when the save has no such key.
double Saved(const std::string& save, const std::string& key) {
  const std::string tag = "\"" + key + "\": ";
  const size_t at = save.find(tag);
  return at == std::string::npos ? -1 : std::strtod(save.c_str() + at + tag.size(), nullptr);
}

TEST(UpgradeScreensE2ETest, ANewGameLeavesThroughTheUpgradeAndTalentScreensAndSavesBoth) {
  testkit::ScratchDir scratch{"e2e_upgrade"};
  e2e::FixtureRoomRun::Options options;
  options.edit = [](gamedata::Manifest& m) {
    m.roomOrder = {0, 1, 4, 5, kUpgradeRoom, kTalentRoom, m.rooms.back().index};
  };
  e2e::FixtureRoomRun run(scratch.path(), {e2e::Placed("obj_main", "controllers", 16, 16)}, options);
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  const std::filesystem::path save = scratch.path() / "xdg" / "Kestrune" / "-1" / "save.json";

  // On a GUI of 1280 x 720, NEXT and FINISH span x 906 to 997 from y 40 down.
  constexpr int kIn = e2e::kFixtureInRoom + 60, kNext = kIn + 40, kFinish = kNext + 80;
  const e2e::Recording input{{}, {{kIn - 30, 640, 700}, {kNext - 10, 951, 55}, {kNext + 5, 640, 700},
                                  {kFinish - 5, 951, 55}},
                             {{kNext, 0}, {kFinish, 0}}};

  ASSERT_TRUE(run.RunTo(kIn, input)) << run.Game().Output();
  const e2e::ScreenImage upgrade = run.Screen();
  EXPECT_GT(CountNear(upgrade, 500, 35, 780, 85, kOrange), 100);   // "UPGRADES"
  EXPECT_GT(CountNear(upgrade, 900, 35, 1005, 90, kGold), 200);    // NEXT with nothing to spend
  EXPECT_GT(CountNear(upgrade, 100, 240, 280, 640, kOrange), 100);  // the four ability names
  // All eight boxes greyed: dark outlines and texts, nothing light.
  EXPECT_GT(CountNear(upgrade, 280, 215, 1005, 665, kGrey), 8 * 700);
  EXPECT_EQ(CountNear(upgrade, 280, 215, 1005, 665, kLight, 2), 0);
  EXPECT_FALSE(std::filesystem::exists(save));

  ASSERT_TRUE(run.RunTo(kNext + 40, input)) << run.Game().Output();
  const std::string upgrades = e2e::ReadText(save);
  for (const char* who : {"dodor", "ziv", "spider"}) {
    for (const char* slot : {"q1", "q2", "e1", "e2", "f1", "f2", "p1", "p2"}) {
      EXPECT_EQ(Saved(upgrades, std::string(who) + "_" + slot + "_flag"), 0) << who << " " << slot;
    }
    EXPECT_EQ(Saved(upgrades, std::string(who) + "_upgrade_points"), 0) << who;
    EXPECT_EQ(Saved(upgrades, std::string("upgrade_points_main_") + who), 0) << who;
    EXPECT_EQ(Saved(upgrades, std::string("upgrade_points_temp_") + who), 0) << who;
  }
  EXPECT_EQ(upgrades.find("talent_grid"), std::string::npos);

  const e2e::ScreenImage talents = run.Screen();
  EXPECT_GT(CountNear(talents, 500, 35, 780, 85, kOrange), 100);  // "TALENTS"
  EXPECT_GT(CountNear(talents, 900, 35, 1005, 90, kGold), 200);   // FINISH with nothing affordable
  EXPECT_GT(CountNear(talents, 280, 35, 380, 90, kGrey), 200);    // BACK
  EXPECT_GT(CountNear(talents, 280, 215, 1005, 665, kGrey), 16 * 400);

  ASSERT_TRUE(run.RunTo(kFinish + 20, input)) << run.Game().Output();
  EXPECT_EQ(CountNear(run.Screen(), 0, 0, 1280, 720, 0, 0), 1280 * 720);  // the cover
  const std::string both = e2e::ReadText(save);
  for (const char* who : {"dodor", "ziv", "spider"}) {
    EXPECT_EQ(Saved(both, std::string(who) + "_exp_points"), 0) << who;
    // A 4 x 4 grid of zeros as ds_grid_write gives it.
    EXPECT_NE(both.find("\"" + std::string(who) + "_talent_grid\": \"5A0200000400000004000000" +
                        std::string(384, '0') + "\""),
              std::string::npos)
        << who;
    EXPECT_EQ(Saved(both, std::string(who) + "_upgrade_points"), 0) << who;
  }
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
