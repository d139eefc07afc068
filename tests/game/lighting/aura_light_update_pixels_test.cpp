// The light updates drawn for real on the GL back end (SDL's offscreen driver): a light surface is
// cleared to black, the light's sprite (a white square here: the test game's sprites have no
// pictures) drawn at its centre, and the shadows of a caster and a tile box cut out of it in black
// through the controller's vertex format and buffer, as triangle lists or as strips. Skipped where this machine cannot make a GL
// window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/GameColours.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "tests/game/lighting/AuraShadowGame.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class LightUpdatePixelsTest : public AuraShadowTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(128, &why)) GTEST_SKIP() << why;
    LoadAuraGame({"draw_sprite_ext"});
    // The sprite: a white square 56 pixels across about its position.
    game.StandIn("draw_sprite_ext", [this](const std::vector<Value>& a) {
      const double x = a[2].real(), y = a[3].real();
      game.Call("draw_set_colour", {kWhite});
      game.Call("draw_rectangle", {x - 28, y - 28, x + 28, y + 28, 0});
      return Value();
    });
    game.Call("vertex_format_begin");
    game.Call("vertex_format_add_position");
    game.Call("vertex_format_add_colour");
    format = game.Call("vertex_format_end");
    buffer = game.Call("vertex_create_buffer");
  }
  void TearDown() override {
    if (screen_.IsOpen()) {
      game.Call("vertex_delete_buffer", {buffer});
      game.Call("vertex_format_delete", {format});
    }
    screen_.Close();
  }
  bool Lit(const Value& surface, int x, int y) {
    FlushVertexBatch();
    const int c = static_cast<int>(game.Call("surface_getpixel", {surface, x, y}).real());
    EXPECT_TRUE((c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF) << x << "," << y << ": " << c;
    return (c & 0xFF) > 128;
  }
  // A light of radius 32 at (100, 100) with a caster to its right and a tile box under it, redrawn by
  // `update`.
  void ExpectShadowsBehindTheCasterAndTheTileBox(const char* update) {
    const Value list = game.Call("ds_list_create");
    TileBox(list, 96, 112, 104, 116);  // under the light: surface (28, 44) to (36, 48)
    CInstance* c = Controller(-1, 1, list);
    const Value surface = game.Call("surface_create", {64, 64});
    Light(100, 100, 32, surface, 1);  // the surface's centre is room (100, 100)
    CInstance* caster = game.Create("obj_test_caster", 116, 100);
    game.RunScript("Aura_Shadow_Caster_Rect_Init", {4, 4}, caster);  // surface (44, 28) to (52, 36)
    game.RunScript(update, {format, buffer}, c);
    ASSERT_EQ(game.LastError(), "");
    struct Row {
      int x, y;
      bool lit;
      const char* what;
    };
    const Row rows[] = {
        {32, 32, true, "the light centre"},
        {40, 32, true, "between the light and the caster"},
        {48, 32, false, "the caster itself"},
        {57, 32, false, "behind the caster"},
        {56, 12, true, "above the caster's shadow"},
        {56, 52, true, "below the caster's shadow"},
        {32, 40, true, "between the light and the tile box"},
        {32, 46, false, "the tile box"},
        {32, 57, false, "behind the tile box"},
        {12, 57, true, "beside the tile box's shadow"},
        {2, 2, false, "outside the sprite: the clear"},
    };
    for (const Row& row : rows) EXPECT_EQ(Lit(surface, row.x, row.y), row.lit) << row.what;
    for (const Value& box : game.ListItems(list)) game.Call("ds_map_destroy", {box});
    game.Call("ds_list_destroy", {list});
  }
  disptest::GlShapeScreen screen_;
  Value format, buffer;
};

TEST_F(LightUpdatePixelsTest, TheCasterAndTheTileBoxDarkenWhatLiesBehindThemFromTheLight) {
  ExpectShadowsBehindTheCasterAndTheTileBox("Aura_Light_Update");
}

TEST_F(LightUpdatePixelsTest, TheAlternativesStripsDarkenTheSameRegions) {
  ExpectShadowsBehindTheCasterAndTheTileBox("Aura_Light_Update_Alternative");
}

TEST_F(LightUpdatePixelsTest, WithNothingInRangeTheSurfaceHoldsTheSpriteOnBlack) {
  CInstance* c = Controller();
  const Value surface = game.Call("surface_create", {64, 64});
  game.Call("surface_set_target", {surface});
  game.Call("draw_clear_alpha", {kWhite, 1});  // an old picture, all lit
  game.Call("surface_reset_target");
  Light(100, 100, 32, surface);
  game.RunScript("Aura_Shadow_Caster_Rect_Init", {4, 4}, game.Create("obj_test_caster", 300, 300));
  game.RunScript("Aura_Light_Update", {format, buffer}, c);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_TRUE(Lit(surface, 32, 32));
  EXPECT_TRUE(Lit(surface, 51, 51));
  EXPECT_FALSE(Lit(surface, 2, 2));
  EXPECT_FALSE(Lit(surface, 62, 32));
}

}  // namespace
}  // namespace xyl::test
