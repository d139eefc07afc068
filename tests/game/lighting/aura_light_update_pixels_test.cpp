// The light updates drawn for real on the GL back end (SDL's offscreen driver): a light surface is
// cleared to black, the light's sprite (a white square here: the test game's sprites have no
// pictures) drawn at its centre, and the shadows of a caster and a tile box cut out of it in black
// through the controller's vertex format and buffer, as triangle lists or as strips; for random
// outlines, dark exactly where the ray from the light meets an edge. Skipped where this machine cannot
// make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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
  // Random outlines, convex or not, around the light of radius 32 at (100, 100), redrawn by `update`
  // and compared inside the sprite with a ray cast: a surface pixel is lit when the segment from the
  // light centre to it crosses no edge. Pixels within 1.5 of an edge or of a ray through a point are
  // left out, where rasterisation decides.
  void ExpectShadowsWhereTheRaysAreBlocked(const char* update) {
    std::mt19937 rng(11);
    CInstance* c = Controller();
    int checked = 0;
    for (int round = 0; round < 24; ++round) {
      SCOPED_TRACE(round);
      const Value surface = game.Call("surface_create", {64, 64});
      CInstance* light = Light(100, 100, 32, surface);
      const int n = 3 + static_cast<int>(rng() % 4);
      const double cx = 80 + rng() % 40, cy = 80 + rng() % 40;
      std::vector<std::pair<double, double>> points, onSurface;
      for (int k = 0; k < n; ++k) {
        points.push_back({static_cast<double>(rng() % 21) - 10, static_cast<double>(rng() % 21) - 10});
        onSurface.push_back({cx + points.back().first - 68, cy + points.back().second - 68});
      }
      CInstance* caster = PolyCaster(static_cast<float>(cx), static_cast<float>(cy), points);
      game.RunScript(update, {format, buffer}, c);
      ASSERT_EQ(game.LastError(), "");
      for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          if (std::hypot(px - 32, py - 32) > 27) continue;  // outside the sprite
          bool unsure = false, blocked = false;
          for (int k = 0; k < n; ++k) {
            const auto& [ax, ay] = onSurface[k];
            const auto& [bx, by] = onSurface[(k + 1) % n];
            unsure = unsure || SegmentDistance(px, py, ax, ay, bx, by) < 1.5 ||
                     SegmentDistance(px, py, 32, 32, 32 + 100 * (ax - 32), 32 + 100 * (ay - 32)) < 1.5;
            blocked = blocked || Cross(32, 32, px, py, ax, ay, bx, by);
          }
          if (unsure) continue;
          ++checked;
          EXPECT_EQ(Lit(surface, x, y), !blocked) << x << "," << y;
        }
      }
      game.Call("surface_free", {surface});
      game.Call("instance_destroy", {static_cast<double>(light->id)});
      game.Call("instance_destroy", {static_cast<double>(caster->id)});
      game.Step();
    }
    EXPECT_GT(checked, 10000);
  }
  // Whether segments ab and cd cross.
  static bool Cross(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    auto side = [](double ox, double oy, double ux, double uy, double vx, double vy) {
      return (ux - ox) * (vy - oy) - (uy - oy) * (vx - ox) > 0;
    };
    return side(ax, ay, bx, by, cx, cy) != side(ax, ay, bx, by, dx, dy) &&
           side(cx, cy, dx, dy, ax, ay) != side(cx, cy, dx, dy, bx, by);
  }
  static double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay, length2 = vx * vx + vy * vy;
    const double t = length2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / length2, 0.0, 1.0) : 0;
    return std::hypot(px - ax - t * vx, py - ay - t * vy);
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

TEST_F(LightUpdatePixelsTest, EveryPixelWhoseRayFromTheLightMeetsAnOutlineEdgeIsInShadow) {
  ExpectShadowsWhereTheRaysAreBlocked("Aura_Light_Update");
}

TEST_F(LightUpdatePixelsTest, TheAlternativesShadowsFollowTheRaysToo) {
  ExpectShadowsWhereTheRaysAreBlocked("Aura_Light_Update_Alternative");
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
