// The head-up display through the real executable: Dodor in a small room of his own, drawn by his
// Draw GUI over the room. The GUI layer is 1280 x 720, so a pixel of the picture is 16 / 3 GUI pixels.
#include <gtest/gtest.h>

#include "e2e_rooms/FixtureRoom.h"

#include <cstdint>
#include <string>
#include <vector>

#include "testkit/ScratchDir.h"

namespace {

bool Red(uint32_t rgb) { return (rgb >> 16 & 0xFF) > 0xC0 && (rgb >> 8 & 0xFF) < 0x80 && (rgb & 0xFF) < 0x70; }
bool Cyan(uint32_t rgb) { return (rgb >> 16 & 0xFF) < 0x40 && (rgb >> 8 & 0xFF) > 0xB0 && (rgb & 0xFF) > 0xC0; }
bool Lit(uint32_t rgb) { return (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 120; }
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
    EXPECT_EQ(p.Count(63, bar.y0 - 2, 80, bar.y1 + 2, Lit), 0) << "the frame ends after ten cells";
  }

  // Weapon panel: the clip figure right-aligned before the spare count, both over the card.
  const int clip = p.Count(214, 102, 228, 124, White);
  const int spare = p.Count(228, 102, 236, 124, White);
  EXPECT_GT(clip, 12) << "clip 6 in the 60-pixel font";
  EXPECT_GT(spare, 1) << "\"/12\" in the 24-pixel font";
  EXPECT_GT(clip, 2 * spare) << "the clip figure is the big one";
  EXPECT_GT(p.Count(214, 123, 236, 131, Lit), 40) << "the weapon card at full strength";

  // The slot row: cards at picture x 93, 111, 129 and 147 (GUI 496 to 784), labels at y 127.
  const int slots[] = {93, 111, 129, 147};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_GT(p.Count(slots[i] - 6, 110, slots[i] + 6, 121, Lit), 60) << "the slot's icon";
    const int label = p.Count(slots[i] - 3, 125, slots[i] + 4, 130, White);
    if (i < 3) {
      EXPECT_GT(label, 0) << "a key name under an ability slot";
    } else {
      EXPECT_EQ(p.Count(slots[i] - 8, 124, slots[i] + 8, 132, Lit), 0) << "the passive slot has no key";
    }
  }
  EXPECT_EQ(run.Game().Output().find("ERROR!!!"), std::string::npos) << run.Game().Output();
}

}  // namespace
