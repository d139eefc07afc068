// The generated game's HUD, Dodor's in his flat, drawn for real on the GL back end with the data
// file's own sprites.
#include <gtest/gtest.h>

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
  void SetUp() override { StartOnScreen(8); }

  void DrawHudOnBlack(CInstance* player) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.RunScript("scr_draw_hud", {}, player);
    game.Call("surface_reset_target");
    FlushVertexBatch();
  }
};

// In gamepad mode each ability slot shows the bound button's frame in place of the key label,
// centred on the label's place under the slot: the slot's centre x and 41 pixels above the
// bottom edge.
TEST_F(HudGeneratedPixelsTest, PadButtonsStandCentredUnderTheirSlots) {
  const std::vector<CInstance*> players = game.Instances("obj_dodor");
  ASSERT_EQ(players.size(), 1u);
  CInstance* dodor = players[0];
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

}  // namespace hud_generated_pixels_test
}  // namespace xyl::test
