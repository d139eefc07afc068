// The generated game's HUD, Dodor's in his flat, drawn for real on the GL back end with the data
// file's own sprites.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/GamePixels.h"
#include "game/GeneratedGuiPixels.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace hud_generated_pixels_test {

class HudGeneratedPixelsTest : public GeneratedGuiPixelsTest {
 protected:
  // Dodor's flat, the first room with the player.
  void SetUp() override {
    StartOnScreen(8);
    const std::vector<CInstance*> players = game.Instances("obj_dodor");
    ASSERT_EQ(players.size(), 1u);
    dodor = players[0];
  }

  void DrawHudOnBlack(CInstance* player) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.RunScript("scr_draw_hud", {}, player);
    game.Call("surface_reset_target");
    FlushVertexBatch();
  }
  Pixel At(int x, int y) { return PixelAt(game, picture, x, y); }
  CInstance* dodor = nullptr;
};

// In gamepad mode each ability slot shows the bound button's frame in place of the key label,
// centred on the label's place under the slot: the slot's centre x and 41 pixels above the
// bottom edge.
TEST_F(HudGeneratedPixelsTest, PadButtonsStandCentredUnderTheirSlots) {
  // Only the slots: no bars and no weapon panel below the slot boxes.
  for (const auto& [gate, on] : std::vector<std::pair<const char*, int>>{
           {"health_draw", 0}, {"gun_draw", 0}, {"p_draw", 0}, {"f_draw", 1}, {"q_draw", 1}, {"e_draw", 1}}) {
    game.Set(dodor, gate, on);
  }
  game.SetGlobal("controller", 1);
  game.SetGlobal("q_ability_controller", 32773);
  game.SetGlobal("e_ability_controller", 32774);
  game.SetGlobal("f_ability_controller", 32775);
  DrawHudOnBlack(dodor);
  ASSERT_EQ(game.LastError(), "");
  const int key_y = kGuiH - 41;
  // Below the slot boxes, which end 56 pixels above the bottom edge.
  for (const int slot_x : {kGuiW / 2 - 144, kGuiW / 2 - 48, kGuiW / 2 + 48}) {
    SCOPED_TRACE(slot_x);
    const LitBox b = LitIn(game, picture, slot_x - 48, kGuiH - 54, slot_x + 47, kGuiH - 1);
    EXPECT_EQ(b.right - b.left + 1, 24) << "one 24-pixel button";
    EXPECT_EQ(b.bottom - b.top + 1, 24);
    EXPECT_NEAR((b.left + b.right + 1) / 2.0, slot_x, 1);
    EXPECT_NEAR((b.top + b.bottom + 1) / 2.0, key_y, 1);
  }
}

// Only the panels named here, the rest switched off.
void OnlyGates(GameHarness& game, CInstance* player, const std::vector<const char*>& on) {
  for (const char* gate : {"health_draw", "gun_draw", "p_draw", "f_draw", "q_draw", "e_draw"}) {
    bool wanted = false;
    for (const char* g : on) wanted |= std::string(g) == gate;
    game.Set(player, gate, wanted ? 1 : 0);
  }
}

// Half way through a reload the brighter copy of the weapon icon covers its left half exactly:
// the icon's origin is its bottom-right pixel at (gui_w - 32, gui_h - 32) and the copy is placed
// by its top-left corner.
TEST_F(HudGeneratedPixelsTest, HalfAReloadBrightensTheLeftHalfOfTheWeaponIcon) {
  OnlyGates(game, dodor, {"gun_draw"});
  // An empty clip keeps the icon faint and the texts the same in both pictures.
  game.Set(dodor, "ammo_clip", 0);
  const double reload_steps = game.Get(dodor, "room_speed").real() * game.Get(dodor, "reload_time").real();
  ASSERT_GT(reload_steps, 0);
  // The icon's 96 x 32 box; its lower rows lie clear of the texts above it.
  const int left = kGuiW - 32 - 95, right = kGuiW - 32, top = kGuiH - 32 - 15, bottom = kGuiH - 32;
  auto picture_of = [&](double alarm3) {
    game.Set(dodor, "alarm[3]", alarm3);
    DrawHudOnBlack(dodor);
    std::vector<std::vector<int>> red(right - left + 1);
    for (int x = left; x <= right; ++x) {
      for (int y = top; y <= bottom; ++y) red[x - left].push_back(PixelAt(game, picture, x, y).r);
    }
    return red;
  };
  const auto faint = picture_of(-1);
  ASSERT_EQ(game.LastError(), "");
  const auto half = picture_of(reload_steps / 2);
  ASSERT_EQ(game.LastError(), "");
  int lit_faint = 0, brighter_left = 0;
  for (int col = 0; col < static_cast<int>(faint.size()); ++col) {
    for (size_t row = 0; row < faint[col].size(); ++row) {
      const int was = faint[col][row], now = half[col][row];
      lit_faint += was > 0;
      if (col < 48) {
        EXPECT_GE(now, was) << "column " << left + col;
        brighter_left += now > was + 20;
      } else {
        EXPECT_NEAR(now, was, 1) << "column " << left + col << " is not uncovered yet";
      }
    }
  }
  ASSERT_GT(lit_faint, 0) << "the faint icon shows";
  EXPECT_GT(brighter_left, 0) << "the uncovered part is brighter";
}

// A running ability fills its slot with an amber level from the bottom: at half its running time
// the lower half of the 76-pixel inner box is amber and the upper half is not.
TEST_F(HudGeneratedPixelsTest, HalfARunningMedkitFillsTheLowerHalfOfItsSlot) {
  OnlyGates(game, dodor, {"q_draw"});
  const double activation = game.Get(dodor, "medkit_activation").real();
  ASSERT_GT(activation, 0);
  game.Set(dodor, "alarm[1]", activation / 2);
  DrawHudOnBlack(dodor);
  ASSERT_EQ(game.LastError(), "");
  const int slot_x = kGuiW / 2 - 144, slot_y = kGuiH - 96;
  auto amber = [](const Pixel& p) { return p.r > 180 && p.g > 130 && p.b < 90; };
  // Columns near the inner box's sides, past the icon's faint picture at its centre.
  for (const int x : {slot_x - 36, slot_x - 20, slot_x, slot_x + 20, slot_x + 36}) {
    SCOPED_TRACE(x);
    for (const int y : {slot_y + 2, slot_y + 20, slot_y + 37}) {
      EXPECT_TRUE(amber(At(x, y))) << y;
    }
    for (const int y : {slot_y - 37, slot_y - 20, slot_y - 3}) {
      EXPECT_FALSE(amber(At(x, y))) << y;
    }
  }
}

// One bar's row of cells read back: each cell's coloured width along a line through the boxes.
struct CellRow {
  const char* what;
  int middle;                // a row of pixels through the cell boxes
  bool (*lit)(const Pixel&);
  std::vector<double> fill;  // coloured width of each cell, from the first
};

bool Red(const Pixel& p) { return p.r > 230 && p.g > 60 && p.g < 90 && p.b < 70; }
bool Cyan(const Pixel& p) { return p.r < 20 && p.g > 200 && p.b > 230; }
bool Amber(const Pixel& p) { return p.r > 230 && p.g > 170 && p.g < 205 && p.b < 70; }
bool Green(const Pixel& p) { return p.r < 30 && p.g > 215 && p.b > 150 && p.b < 180; }

// Every cell of `row` coloured over its share of the 21-pixel box from the left, none beyond.
void ExpectCells(GameHarness& game, const Value& picture, const CellRow& row) {
  SCOPED_TRACE(row.what);
  for (size_t k = 0; k < row.fill.size(); ++k) {
    SCOPED_TRACE(k + 1);
    const int left = 58 + 27 * static_cast<int>(k);
    int lit = 0;
    for (int x = left; x < left + 24; ++x) lit += row.lit(PixelAt(game, picture, x, row.middle));
    EXPECT_NEAR(lit, row.fill[k], 1);
    if (row.fill[k] > 0) {
      EXPECT_TRUE(row.lit(PixelAt(game, picture, left + 1, row.middle))) << "coloured from the left edge";
    }
  }
}

// The bars' cells in pixels: every full cell coloured across its 21-pixel box, the cell after the
// last full one coloured over its share of the box from the left, the cells beyond it dark.
TEST_F(HudGeneratedPixelsTest, CellsFillTheirBoxesAndThePartialCellItsShare) {
  OnlyGates(game, dodor, {"health_draw"});
  game.Set(dodor, "allow_healthbar", 1);
  game.Set(dodor, "max_hp", 50);
  game.Set(dodor, "hp", 22);
  game.Set(dodor, "energy_max", 4);
  game.Set(dodor, "energy", 2.5);
  DrawHudOnBlack(dodor);
  ASSERT_EQ(game.LastError(), "");
  for (const CellRow& row : {CellRow{"health", kGuiH - 122 + 13, Red, {21, 21, 21, 21, 21 * 0.4, 0, 0, 0, 0, 0}},
                             CellRow{"energy", kGuiH - 66 + 13, Cyan, {21, 21, 21 * 0.5, 0}}}) {
    ExpectCells(game, picture, row);
  }
}

// Ziv's armour and Vudodu's battery in pixels, in their own rooms: the yellow armour cells and the
// green battery cell stand right after the partly filled cell, not at the end of the row.
TEST_F(HudGeneratedPixelsTest, ArmourAndBatteryCellsFollowThePartCell) {
  struct Case {
    const char* room;
    const char* object;
    std::vector<CellRow> rows;
  };
  const Case cases[] = {
      // 27 of 50 hit points and 10 of 10 armour.
      {"rm_13_0_1", "obj_ziv",
       {{"health", kGuiH - 122 + 13, Red, {21, 21, 21, 21, 21, 21 * 0.4, 0, 0, 0, 0, 0, 0}},
        {"armour", kGuiH - 122 + 13, Amber, {0, 0, 0, 0, 0, 0, 21, 21, 0, 0, 0, 0}}}},
      // 5.5 of 10 energy and a full battery.
      {"rm_10_0_4", "obj_spider",
       {{"energy", kGuiH - 66 + 13, Cyan, {21, 21, 21, 21, 21, 21 * 0.5, 0, 0, 0, 0, 0}},
        {"battery", kGuiH - 66 + 13, Green, {0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    game.Call("room_goto", {game.Call("asset_get_index", {c.room})});
    game.Step();
    ASSERT_EQ(game.LastError(), "");
    const std::vector<CInstance*> players = game.Instances(c.object);
    ASSERT_EQ(players.size(), 1u);
    CInstance* p = players[0];
    OnlyGates(game, p, {"health_draw"});
    game.Set(p, "allow_healthbar", 1);
    game.Set(p, "max_hp", 50);
    game.Set(p, "hp", 27);
    game.Set(p, "energy_max", 10);
    game.Set(p, "energy", 5.5);
    game.Set(p, "armor", 10);
    game.Set(p, "armor_def", 10);
    game.Set(p, "battery_index", 1);
    DrawHudOnBlack(p);
    ASSERT_EQ(game.LastError(), "");
    for (const CellRow& row : c.rows) ExpectCells(game, picture, row);
  }
}

// The hacking console's prompt drawn with the game's own 18-pixel font over a grey picture: each
// of its three lines is white, ringed with black, centred on the window's width with its middle
// 100, 60 and 20 pixels above the window's bottom edge.
class ConsolePromptPixelsTest : public HudGeneratedPixelsTest {
 protected:
  void SetUp() override {
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(kGuiW); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(kGuiH); });
    HudGeneratedPixelsTest::SetUp();
  }
};

TEST_F(ConsolePromptPixelsTest, ThreeWhiteLinesRingedInBlackAtTheWindowsBottom) {
  const std::vector<CInstance*> players = game.Instances("obj_dodor");
  ASSERT_EQ(players.size(), 1u);
  game.Create("obj_camera_follow", 100, 100);
  ASSERT_EQ(game.LastError(), "");
  constexpr int kGrey = 0x808080;
  game.Call("surface_set_target", {picture});
  game.Call("draw_clear_alpha", {kGrey, 1});
  game.RunScript("scr_draw_hud", {}, players[0]);
  game.Call("surface_reset_target");
  FlushVertexBatch();
  ASSERT_EQ(game.LastError(), "");
  auto white = [](const Pixel& p) { return p.r > 230 && p.g > 230 && p.b > 230; };
  auto black = [](const Pixel& p) { return p.r < 40 && p.g < 40 && p.b < 40; };
  for (const int middle : {kGuiH - 100, kGuiH - 60, kGuiH - 20}) {
    SCOPED_TRACE(middle);
    int left = kGuiW, right = -1, top = kGuiH, bottom = -1, left_row = -1;
    for (int y = middle - 14; y <= middle + 14; ++y) {
      for (int x = 0; x < kGuiW; ++x) {
        if (!white(At(x, y))) continue;
        if (x < left) left_row = y;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, left) << "the line shows";
    EXPECT_NEAR((left + right + 1) / 2.0, kGuiW / 2.0, 4);
    EXPECT_NEAR((top + bottom + 1) / 2.0, middle, 4);
    // The ring: two pixels out from the line's ends and above and below its glyphs.
    int ringed = 0, ends = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!white(At(x, y))) continue;
        ++ends;
        ringed += black(At(x - 2, y)) || black(At(x + 2, y)) || black(At(x, y - 2)) || black(At(x, y + 2));
      }
    }
    EXPECT_GT(ringed, ends * 9 / 10) << "nearly every white pixel has black two pixels away";
    EXPECT_TRUE(black(At(left - 2, left_row)) || black(At(left - 1, left_row))) << "the outline left of the line";
  }
}

}  // namespace hud_generated_pixels_test
}  // namespace xyl::test
