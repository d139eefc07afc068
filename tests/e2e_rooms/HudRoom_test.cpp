// The head-up display through the real executable: Dodor in a small room of his own, drawn by his
// Draw GUI over the room. The GUI layer is 1280 x 720, so a pixel of the picture is 16 / 3 GUI pixels.
#include <gtest/gtest.h>

#include "e2e_rooms/FixtureRoom.h"
#include "e2e_rooms/PictureAreas.h"

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

bool Red(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) < 0x80 && (rgb & 0xFF) < 0x70; }
bool Cyan(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 0x40 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb & 0xFF) > 0xC0; }
bool HudLit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 120; }
bool White(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x90 && (rgb >> 8 & 0xFF) > 0x90 && (rgb & 0xFF) > 0x90; }

// A new game's Dodor has 50 of 50 hit points and 10 of 10 energy: both bars are rows of ten full
// cells from GUI x 58 (picture 11) to 58 + 9 * 27 + 21 = 322 (picture 60), far short of the 20
// cells (to picture 111) of a 100-point bar. The weapon panel shows the clip "6" in the big font
// and "/12" after it, over the weapon card; the slot row holds the q, e, f and passive cards with
// the key names of the bindings (Q, E, F) under the first three and nothing under the passive one.
TEST(HudRoomE2ETest, DodorsHudShowsHisBarsTheWeaponPanelAndTheFourSlotsWithTheirKeys) {
  testkit::ScratchDir scratch{"e2e_hud_room"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 240, 135));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  e2e::Recording input;
  input.moves.push_back({0, 640, 360});  // the pointer in the middle of the window, off the HUD
  ASSERT_TRUE(run.RunTo(e2e::kFixtureInRoom + 40, input)) << run.Game().Output();
  const e2e::Picture p = run.Shot();
  e2e::WritePicture(p, scratch.path() / "hud.png");

  // Health cells (GUI y 601 to 622) and energy cells (657 to 678).
  struct Bar {
    const char* name;
    int y0, y1;
    bool (*colour)(uint32_t);
  };
  for (const Bar& bar : {Bar{"health", 113, 117, Red}, Bar{"energy", 124, 128, Cyan}}) {
    SCOPED_TRACE(bar.name);
    // Ten cells of four picture pixels each, full from the first to the tenth.
    EXPECT_GT(p.Count(11, bar.y0, 61, bar.y1, bar.colour), 4 * 10 * 3);
    EXPECT_GT(p.Count(56, bar.y0, 61, bar.y1, bar.colour), 8) << "the tenth cell";
    EXPECT_EQ(p.Count(63, bar.y0 - 2, 120, bar.y1 + 2, bar.colour), 0) << "cells past the tenth";
    EXPECT_EQ(p.Count(63, bar.y0 - 2, 80, bar.y1 + 2, HudLit), 0) << "the frame ends after ten cells";
  }

  // Weapon panel: the clip figure right-aligned before the spare count, both over the card.
  const int clip = p.Count(214, 102, 228, 124, White);
  const int spare = p.Count(228, 102, 236, 124, White);
  EXPECT_GT(clip, 12) << "clip 6 in the 60-pixel font";
  EXPECT_GT(spare, 1) << "\"/12\" in the 24-pixel font";
  EXPECT_GT(clip, 2 * spare) << "the clip figure is the big one";
  EXPECT_GT(p.Count(214, 123, 236, 131, HudLit), 40) << "the weapon card at full strength";

  // The slot row: cards at picture x 93, 111, 129 and 147 (GUI 496 to 784), labels at y 127.
  const int slots[] = {93, 111, 129, 147};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_GT(p.Count(slots[i] - 6, 110, slots[i] + 6, 121, HudLit), 60) << "the slot's icon";
    const int label = p.Count(slots[i] - 3, 125, slots[i] + 4, 130, White);
    if (i < 3) {
      EXPECT_GT(label, 0) << "a key name under an ability slot";
    } else {
      EXPECT_EQ(p.Count(slots[i] - 8, 124, slots[i] + 8, 132, HudLit), 0) << "the passive slot has no key";
    }
  }
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

using e2e::ClipReadsFive;
using e2e::ClipReadsSix;
// The weapon card (picture x 217 to 233, y 124 to 130): gold at full strength, a quarter of it
// while covered. The rightmost column showing full-strength gold; -1 when none does.
bool Gold(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0x80 && (rgb >> 8 & 0xFF) > 0x60; }
bool FaintGold(uint32_t rgb) {
  const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF;
  return r > 0x18 && r < 0x50 && g > 0x10 && g < r;
}
int UncoveredTo(const e2e::Picture& p) {
  for (int x = 239; x >= 210; --x)
    if (p.Count(x, 124, x + 1, 131, Gold) > 0) return x;
  return -1;
}
constexpr int kCardLeft = 217, kCardWidth = 17;

// One run: a shot (the shoot binding "MB2", the right mouse button) takes the clip from 6 to 5; the
// reload key of the bindings ("R") then starts a reload of Dodor's 1.5 seconds (90 steps): the
// card goes faint and a full-strength copy uncovers it from the left, in step with the reload,
// until the clip is full again.
TEST(HudRoomE2ETest, AShotTakesOneFromTheClipAndAReloadUncoversTheWeaponIcon) {
  testkit::ScratchDir scratch{"e2e_hud_reload"};
  std::vector<gamedata::PlacedEntry> instances = e2e::RoomControllers(240, 135);
  instances.push_back(e2e::Placed("obj_dodor", "Instances", 240, 135));
  e2e::FixtureRoomRun run(scratch.path(), instances, {});
  if (!run.Started()) GTEST_SKIP() << "no virtual X screen";
  constexpr int kShot = 600, kReload = 640, kReloadSteps = 90;
  e2e::Recording input;
  input.moves.push_back({0, 640, 360});  // the pointer in the middle of the window, off the HUD
  input.clicks.push_back({kShot, 1});
  input.keys.push_back({kReload, e2e::Key('r')});

  ASSERT_TRUE(run.RunTo(kShot - 2, input)) << run.Game().Output();
  const e2e::Picture before = run.Shot();
  EXPECT_TRUE(ClipReadsSix(before)) << "a full clip of 6";
  EXPECT_EQ(UncoveredTo(before), kCardLeft + kCardWidth - 1) << "the card at full strength";
  ASSERT_TRUE(run.RunTo(kShot + 5, input)) << run.Game().Output();
  const e2e::Picture shot = run.Shot();
  EXPECT_TRUE(ClipReadsFive(shot)) << "the shot took one from the clip";
  EXPECT_EQ(UncoveredTo(shot), kCardLeft + kCardWidth - 1) << "a clip of 5 keeps the card at full strength";

  // Through the reload the full-strength part ends where the reload has got to.
  ASSERT_TRUE(run.RunTo(kReload + 2, input)) << run.Game().Output();
  const e2e::Picture started = run.Shot();
  EXPECT_EQ(UncoveredTo(started), -1) << "the card goes faint as the reload starts";
  EXPECT_GT(started.Count(kCardLeft, 124, kCardLeft + kCardWidth, 131, FaintGold), 40) << "the faint card";
  int last = -1;
  for (int elapsed = 15; elapsed < kReloadSteps; elapsed += 15) {
    SCOPED_TRACE("step " + std::to_string(elapsed) + " of the reload");
    ASSERT_TRUE(run.RunTo(kReload + elapsed, input)) << run.Game().Output();
    const e2e::Picture p = run.Shot();
    const int to = UncoveredTo(p);
    EXPECT_NEAR(to + 1 - kCardLeft, static_cast<double>(kCardWidth) * elapsed / kReloadSteps, 1.5);
    EXPECT_GT(to, last) << "the uncovered part grows";
    last = to;
    EXPECT_GT(p.Count(to + 2, 124, kCardLeft + kCardWidth, 131, FaintGold), 2) << "the rest still faint";
    EXPECT_TRUE(ClipReadsFive(p)) << "the clip stays at 5 until the reload ends";
  }
  ASSERT_TRUE(run.RunTo(kReload + kReloadSteps + 10, input)) << run.Game().Output();
  const e2e::Picture done = run.Shot();
  EXPECT_TRUE(ClipReadsSix(done)) << "the reload fills the clip";
  EXPECT_EQ(UncoveredTo(done), kCardLeft + kCardWidth - 1) << "the card at full strength again";
  EXPECT_EQ(run.Game().Output().find("ERROR"), std::string::npos) << run.Game().Output();
}

}  // namespace
