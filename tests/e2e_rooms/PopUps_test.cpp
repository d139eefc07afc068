// The floating pop-ups through the real executable: the key card's "Keycard Found!" and the
// ammunition's gain over Dodor's head, Dodor's healing "+1"s, and Vudodu's cloak; the played
// character is made by a general spawner of the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "e2e/E2ESupport.h"
#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"
#include "testkit/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using e2e::NearColour;
using e2e::Placed;

using e2e::P;

// The pop-ups' colours at their alpha of 0.75, over the black floor or over Dodor's purple card:
// orange texts and green gains.
bool NearAny(uint32_t c, std::initializer_list<uint32_t> colours) {
  for (uint32_t rgb : colours) {
    if (NearColour{rgb, 30}(c)) return true;
  }
  return false;
}
bool Orange(uint32_t c) { return NearAny(c, {0xBE6B13, 0xE47A47}); }
bool Green(uint32_t c) { return NearAny(c, {0x00BF00, 0x25CE34}); }
// The placeholder card of sprite 80 (Dodor applying a medkit) and the health bar's cells.
const NearColour kSprite80{0x3C41D2, 30}, kHealth{0xFB4934, 10}, kBattery{0x0BE7A4, 12};

using e2e::kInteract;
using e2e::kWalkRight;
const int kAbility = e2e::Key('q');

class PopUpsE2ETest : public ::testing::Test {
 protected:
  testkit::ScratchDir scratch_{"e2e_pop_ups"};
};

constexpr int kCardX = 170, kCardY = 128, kClipX = 240, kClipY = 135;

TEST_F(PopUpsE2ETest, KeyCardAndAmmunitionShowTheirPopUpsOverDodor) {
  std::vector<gamedata::PlacedEntry> room = e2e::RoomControllers(240, 135);
  room.push_back(Placed("obj_dodor", "Instances", 100, 135));
  room.push_back(Placed("obj_key", "Instances", kCardX, kCardY));
  room.push_back(Placed("obj_ammo", "Instances", kClipX, kClipY));
  e2e::FixtureRoomRun run(scratch_.path(), room, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  // He walks up to the card and takes it, waits for its label to go, then walks on over the pickup
  // and stops.
  constexpr int kToKey = 630, kKeyTaken = 650, kWalk = 740, kStop = 800;
  e2e::Recording input;
  input.moves = {{0, 1250, 360}};
  input.keys = {{kToKey, kWalkRight, 15}, {kKeyTaken, kInteract}, {kWalk, kWalkRight, kStop - kWalk}};
  // Over him: the room above the HUD (he stands still while it is counted: his walking card is
  // orange too).
  const auto overhead = [](const e2e::Picture& p) { return p.Count(0, 10, 240, P(135), Orange); };
  // Whether a pop-up shows, counted on the screen at full size: the picture samples one screen
  // pixel in 28, and the pop-up's thin letters, put at a random offset of a few pixels, can fall
  // between the samples. (A picture pixel is 16/3 screen pixels.)
  const auto shows = [&run] {
    return e2e::Crop(run.Screen(), 0, 0, 1280, 720).Count(0, 10 * 16 / 3, 1280, P(135) * 16 / 3, Orange) >= 50;
  };

  ASSERT_TRUE(run.RunTo(kKeyTaken - 2, input)) << run.Game().Output();
  const e2e::Picture before = run.Shot();
  EXPECT_GT(before.Count(0, 10, 240, P(135), NearColour{0x963CD2}), 200) << "Dodor's idle card, by the key card";
  EXPECT_EQ(overhead(before), 0);
  // "Keycard Found!" shows within a few steps of the press and stays up while it rises ...
  int shown = 0, shots = 0;
  for (int step = kKeyTaken + 2; step <= kKeyTaken + 36; step += 2, ++shots) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    if (shows()) ++shown;
  }
  EXPECT_GE(shown, shots * 2 / 3);
  // ... and has faded out and gone a second and a bit later.
  ASSERT_TRUE(run.RunTo(kKeyTaken + 80, input));
  const e2e::Picture after = run.Shot();
  EXPECT_EQ(overhead(after), 0);
  // The HUD's "Keys: " line under the objective counts up: its text stays (it ends at column 10),
  // its count changes.
  EXPECT_EQ(e2e::KeysLineDiffers(before, after, 0, 10), 0) << "the \"Keys: \" text stays";
  EXPECT_GT(e2e::KeysLineDiffers(before, after, 10, 16), 0) << "its count changes";

  // Walking over the pickup takes it; its gain shows over him once he stands.
  ASSERT_TRUE(run.RunTo(kStop + 2, input)) << run.Game().Output();
  int gainShown = 0;
  shots = 0;
  for (int step = kStop + 2; step <= kStop + 30; step += 2, ++shots) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    if (shows()) ++gainShown;
  }
  EXPECT_GE(gainShown, shots * 2 / 3);
  ASSERT_TRUE(run.RunTo(kStop + 70, input));
  EXPECT_EQ(overhead(run.Shot()), 0) << "faded out and gone";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

constexpr int kSpawnX = 240, kSpawnY = 150;

// A saved game to continue: the fixture room, the character and its saved values.
void WriteSave(const fs::path& xdg, int level, const std::string& character, const std::string& extra) {
  const fs::path saves = xdg / "Kestrune" / "-1";
  fs::create_directories(saves);
  // Continuing restores the player to the saved checkpoint place: the spawner's.
  std::ofstream(saves / "save.json") << "{\"level\": " << level << ", \"character\": \"" << character
                                     << "\", \"checkpoint_x\": " << kSpawnX << ", \"checkpoint_y\": " << kSpawnY
                                     << extra << "}";
}

// Continue (one row down from New Game) leads straight into the saved room, here the fixture's.
e2e::FixtureRoomRun ContinueInto(const fs::path& dir, const std::string& character, const std::string& extra) {
  std::vector<gamedata::PlacedEntry> room = e2e::RoomControllers(240, 135);
  room.push_back(Placed("obj_player_spawner", "Instances", kSpawnX, kSpawnY));
  e2e::FixtureRoomRun::Options options;
  options.edit = [&](gamedata::Manifest& m) { WriteSave(dir / "xdg", m.rooms.back().index, character, extra); };
  return e2e::FixtureRoomRun(dir, room, options);
}

// Dodor continues a saved game at 20 of his 50 hit points; q heals him over two seconds.
TEST_F(PopUpsE2ETest, DodorsHealShowsItsSpriteAndGreenPlusOnesOverTwoSeconds) {
  e2e::FixtureRoomRun run = ContinueInto(scratch_.path(), "obj_dodor", ", \"dodor_hp\": 20");
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kHeal = 640;
  e2e::Recording input;
  input.moves = {{0, 1250, 360}};
  input.keys = {{e2e::kFixtureNewGame - 10, e2e::kKeyDown}, {kHeal, kAbility}};
  const auto health = [](const e2e::Picture& p) { return p.Count(0, 105, 80, 122, kHealth); };

  ASSERT_TRUE(run.RunTo(kHeal - 2, input)) << run.Game().Output();
  const e2e::Picture before = run.Shot();
  // The spawner made him, and the camera holds him in view.
  const e2e::Bounds body = e2e::BoundsOf(before, 0, 10, 240, 105, NearColour{0x963CD2});
  ASSERT_GT(body.count, 50) << "Dodor's idle card";
  const int middle = (body.x0 + body.x1) / 2, feet = body.y1;
  // Sprite 80's card stands in his place, on his feet; the gains rise over his head.
  const auto sprite80 = [&](const e2e::Picture& p) { return p.Count(body.x0, body.y0, body.x1, feet, kSprite80); };
  const auto gains = [&](const e2e::Picture& p) { return p.Count(middle - 30, body.y0 - 20, middle + 30, feet, Green); };
  EXPECT_EQ(sprite80(before), 0);
  EXPECT_EQ(gains(before), 0);
  // The "+1"s come one after another all through the two seconds: green in every third of them.
  int thirds[3] = {0, 0, 0};
  for (int step = kHeal + 4; step <= kHeal + 120; step += 4) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    if (step == kHeal + 12 || step == kHeal + 100) {
      EXPECT_GT(sprite80(p), 20) << step;
    }
    if (gains(p) >= 2) ++thirds[std::min(2, (step - kHeal - 4) * 3 / 120)];
  }
  EXPECT_GE(thirds[0], 5);
  EXPECT_GE(thirds[1], 5);
  EXPECT_GE(thirds[2], 5);
  ASSERT_TRUE(run.RunTo(kHeal + 200, input)) << run.Game().Output();
  const e2e::Picture healed = run.Shot();
  EXPECT_EQ(sprite80(healed), 0) << "back to his own sprite";
  EXPECT_EQ(gains(healed), 0) << "the last gain has faded out";
  EXPECT_GT(health(healed), health(before) * 3 / 2) << "20 of 50 points plus 21";
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

// Vudodu continues a saved game; q cloaks her, paid from her full battery, which then refills over
// ten seconds. Her Create gives her no sprite (a spawner's facing from room code would): she shows
// her object's default, the idle card facing down.
TEST_F(PopUpsE2ETest, VudodusCloakEmptiesHerBatteryWhichRefillsOverTenSeconds) {
  e2e::FixtureRoomRun run = ContinueInto(scratch_.path(), "obj_spider", "");
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kCloak = 640;
  e2e::Recording input;
  input.moves = {{0, 1250, 360}};
  input.keys = {{e2e::kFixtureNewGame - 10, e2e::kKeyDown}, {kCloak, kAbility}};
  // The battery cell closes the energy bar (it moves left when the cloak's cost takes energy too).
  const auto battery = [](const e2e::Picture& p) { return p.Count(40, 110, 90, 126, kBattery); };

  ASSERT_TRUE(run.RunTo(kCloak - 2, input)) << run.Game().Output();
  const int full = battery(run.Shot());
  ASSERT_GT(full, 6) << "a full battery cell";
  ASSERT_TRUE(run.RunTo(kCloak + 60, input)) << run.Game().Output();
  EXPECT_LE(battery(run.Shot()), full / 4) << "the cloak took the battery";
  std::vector<int> fill;
  for (int step = kCloak + 240; step <= kCloak + 660; step += 60) {
    ASSERT_TRUE(run.RunTo(step, input)) << run.Game().Output();
    fill.push_back(battery(run.Shot()));
  }
  // Rising step by step, and full (as wide as the picture samples the moved cell) from ten seconds on.
  EXPECT_TRUE(std::is_sorted(fill.begin(), fill.end())) << testing::PrintToString(fill);
  EXPECT_LT(fill.front(), fill.back()) << testing::PrintToString(fill);
  EXPECT_GE(fill.back(), full * 3 / 4) << testing::PrintToString(fill);
  EXPECT_EQ(fill[fill.size() - 2], fill.back()) << "full before the last look: " << testing::PrintToString(fill);
}

}  // namespace
