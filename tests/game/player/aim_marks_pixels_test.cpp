// The marks of the two aimed abilities drawn for real on the GL back end (SDL's offscreen driver)
// and read back by pixel: the charge controller's sixteen-sided ring around a living thing, in its
// faded red, and the targeting overlay's four teal rings on the overlay surface, each at its own
// radius and alpha. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/GamePixels.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace aim_marks_pixels_test {

struct Rgba {
  int r, g, b, a;
};

// The packed number holds red in its low byte and alpha in its top byte. Opaque red is 0xFF0000FF,
// or 4278190335, which fits an unsigned but not an int, hence the cast before the shifts.
Rgba Read(GameHarness& game, const Value& surface, int x, int y) {
  // Shapes still queued in the batch are not yet on the surface, so they are drawn out before the
  // pixel is read.
  FlushVertexBatch();
  const auto c = static_cast<unsigned>(game.Call("surface_getpixel_ext", {surface, x, y}).real());
  return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF),
          static_cast<int>(c >> 24)};
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  // t is the nearest point's place along the segment, held to its ends. For (0,0)-(10,0), the
  // point (5,3) gives t 0.5 and distance 3, while (14,3) is clamped to t 1 and gives 5. The two
  // ends must differ, or this divides by zero.
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

class ChargeRingPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    // The skip returns from SetUp and the test body does not run, but GoogleTest still calls
    // TearDown, so Close also follows an Open that failed.
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    for (const auto& [name, parent] : std::vector<std::pair<const char*, const char*>>{
             {"obj_life_parent", ""}, {"obj_player_parent", "obj_life_parent"}, {"obj_ziv", "obj_player_parent"},
             {"obj_player_hitbox_parent", ""}, {"obj_charge_dust", ""}, {"obj_charge_target", ""}}) {
      game.AddObject(TestObject(name, parent, false, false));
    }
    game.AddObject({"obj_charge_controller"});
    game.AddRoom(TestRoom("rm_charge_pixels", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("targetting", 0);
    game.SetGlobal("expert_flag_temp", 0);
    // The ring is expected around this instance, whose place at (64, 64) sets the centre used in
    // the test's geometry.
    game.Set(game.Create("obj_ziv", 64, 64), "target_duration", 300);
    game.Create("obj_player_hitbox_parent", 64, 64);
    controller = game.Create("obj_charge_controller", 0, 0, "controllers");
    ASSERT_EQ(game.LastError(), "");
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }

  disptest::GlShapeScreen screen_;
  CInstance* controller = nullptr;
  Value picture;
};

// Radius 40 fades the ring to alpha 0.6. Lines land one pixel right of and below their ends, as
// every line primitive of the runner does.
TEST_F(ChargeRingPixelsTest, TheRingIsSixteenStraightSidesInFadedRed) {
  game.SetGlobal("targetting", 1);
  game.Set(controller, "circle_width_index", 40);
  game.Call("surface_set_target", {picture});
  // Over opaque black an untouched pixel reads 0 in all three colours, and a blended one reads
  // simply colour times alpha.
  game.Call("draw_clear_alpha", {0, 1});
  game.RunEvent(controller, EVENT_DRAW, 0);
  game.Call("surface_reset_target");
  ASSERT_EQ(game.LastError(), "");
  std::vector<std::pair<double, double>> corners;
  // Seventeen corners for sixteen sides: the last repeats the first, so corners[k + 1] exists for
  // k = 15 and the outline closes.
  for (int k = 0; k <= 16; ++k) {
    const double a = k * 22.5 * std::numbers::pi / 180;
    // The centre is 64 plus the one-pixel shift of lines. Corner 0 is (105, 65) and corner 1 about
    // (101.96, 49.69).
    corners.emplace_back(65 + 40 * std::cos(a), 65 - 40 * std::sin(a));
  }
  auto outline = [&](int x, int y) {
    double d = 1e9;
    for (int k = 0; k < 16; ++k) {
      // Adding 0.5 measures from the middle of the pixel, not from its top-left corner.
      d = std::min(d, SegmentDistance(x + 0.5, y + 0.5, corners[k].first, corners[k].second, corners[k + 1].first,
                                      corners[k + 1].second));
    }
    return d;
  };
  int lit = 0;
  std::vector<std::pair<int, int>> offRing, missing;
  for (int y = 0; y < kScreen; ++y) {
    for (int x = 0; x < kScreen; ++x) {
      const Rgba p = Read(game, picture, x, y);
      const double d = outline(x, y);
      if (p.r != 0 || p.g != 0 || p.b != 0) {
        ++lit;
        // The two limits differ on purpose: a lit pixel may be up to 1 from the outline, but only
        // those within 0.25 must be lit. Between them either result passes, since rasterising
        // decides which neighbour a slanted line takes.
        if (d > 1.0) offRing.emplace_back(x, y);
      } else if (d <= 0.25) {
        missing.emplace_back(x, y);
      }
    }
  }
  // Each side is about 15.6 long. A thin line lights roughly one pixel per step along its longer
  // axis, which comes to about 226 for the whole ring.
  EXPECT_GT(lit, 200);
  // The streamed message is evaluated only when the check fails, and then the list has an entry 0
  // to print.
  EXPECT_TRUE(offRing.empty()) << offRing.size() << " drawn off the ring, first " << offRing[0].first << ","
                               << offRing[0].second;
  EXPECT_TRUE(missing.empty()) << missing.size() << " on the ring but not drawn, first " << missing[0].first << ","
                               << missing[0].second;
  // Midway along the first side, drawn once.
  const Rgba side = Read(game, picture, 103, 57);
  // Pixel (103, 57) holds the midpoint of corners 0 and 1, about (103.48, 57.35). One pass at 0.6
  // gives red 150.6; a second pass over it would give 0.84 of 251, about 211, and fail.
  EXPECT_NEAR(side.r, 251 * 0.6, 2);
  EXPECT_NEAR(side.g, 73 * 0.6, 2);
  EXPECT_NEAR(side.b, 52 * 0.6, 2);
}

class OverlayPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    // A 480 x 270 view placed so that the pointer maps to the middle of overlay space.
    game.StandIn("camera_get_view_x", [this](const std::vector<Value>&) { return Value(mouseX - 240); });
    // The members are read at each call, not copied when the lambda is made, so the view moves
    // once SetUp stores the pointer's position. The pointer then lies 135 of 270 down the view,
    // which is row 540 of 1080.
    game.StandIn("camera_get_view_y", [this](const std::vector<Value>&) { return Value(mouseY - 135); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(480); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(270); });
    game.AddObject(TestObject("obj_dodor", "", false, false));
    game.AddObject({"obj_targetting_controller"});
    game.AddRoom(TestRoom("rm_overlay_pixels", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("surface_safe_ini");
    game.Call("view_set_xport", {0, 0});
    game.Call("view_set_yport", {0, 0});
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"targetting", 0}, {"expert_flag_temp", 0}, {"AppWidth", kScreen - 1}, {"AppHeight", kScreen},
             {"Blackbar_Offset", 0}}) {
      game.SetGlobal(name, value);
    }
    CInstance* dodor = game.Create("obj_dodor", 0, 0);
    game.Set(dodor, "target_duration", 300);
    game.Set(dodor, "target_damage", 4);
    controller = game.Create("obj_targetting_controller", 0, 0, "controllers");
    ASSERT_EQ(game.LastError(), "");
    mouseX = game.Get(controller, "mouse_x").real();
    mouseY = game.Get(controller, "mouse_y").real();
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }

  disptest::GlShapeScreen screen_;
  CInstance* controller = nullptr;
  double mouseX = 0;
  double mouseY = 0;
  Value picture;
};

// At full fade, every ring on the pointer one frame before its largest radius.
TEST_F(OverlayPixelsTest, FourTealRingsAtTheirRadiiAndAlphas) {
  Value appPos;
  for (int i = 0; i < 4; ++i) appPos.set_at(i, i < 2 ? 0 : 1000);
  game.Set(controller, "appPos", appPos);
  const double radii[4] = {60, 160, 175, 375};
  for (int k = 0; k < 4; ++k) {
    game.Set(controller, "circle_x" + std::to_string(k), 960);
    game.Set(controller, "circle_y" + std::to_string(k), 540);
    // Each index starts 10 short of the radius expected on the surface, as the Draw event below
    // moves the ring on: the first goes from 50 to 60.
    game.Set(controller, "circle" + std::to_string(k) + "_index", radii[k] - 10);
  }
  game.Set(controller, "_alpha", 1);
  game.SetGlobal("targetting", 1);
  game.Call("surface_set_target", {picture});
  // Draw subevent 64 is GameMaker's Draw GUI event. The rings are read from the controller's own
  // menu_surface afterwards, not from picture, which only serves as the target around the call.
  game.RunEvent(controller, EVENT_DRAW, 64);
  game.Call("surface_reset_target");
  ASSERT_EQ(game.LastError(), "");
  const Value overlay = game.Get(controller, "menu_surface");
  // The size is settled before any pixel is read: the scans run 399 pixels out from (960, 540), so
  // they need rows 141 to 939 and columns 561 to 1359.
  ASSERT_EQ(game.Call("surface_get_width", {overlay}).real(), 1920);
  ASSERT_EQ(game.Call("surface_get_height", {overlay}).real(), 1080);
  // What each row of pixels through the centre meets, outwards: the rings in order.
  struct Hit {
    int distance;
    Rgba colour;
  };
  for (const auto& [dx, dy] : std::vector<std::pair<int, int>>{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
    std::vector<Hit> hits;
    for (int d = 0; d < 400; ++d) {
      const Rgba p = Read(game, overlay, 960 + dx * d, 540 + dy * d);
      // Any alpha at all counts as a hit, so this relies on the overlay being fully transparent
      // between the rings.
      if (p.a != 0) hits.push_back({d, p});
    }
    // Exactly four hits means each ring is one pixel thick where the scan crosses it. The
    // assertion also ends the test before hits[k] could run past the end of a shorter list.
    ASSERT_EQ(hits.size(), 4u);
    const double alphas[4] = {1, 0.8, 0.8, 1 / 1.5};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_NEAR(hits[k].distance, radii[k], 2);
      // Blending onto the transparent overlay leaves the colour scaled by the ring's alpha: at 0.8
      // red is 88, and at 1 / 1.5 it is about 73.
      EXPECT_NEAR(hits[k].colour.r, 110 * alphas[k], 2);
      EXPECT_NEAR(hits[k].colour.g, 205 * alphas[k], 2);
      EXPECT_NEAR(hits[k].colour.b, 211 * alphas[k], 2);
    }
  }
}

}  // namespace aim_marks_pixels_test
}  // namespace xyl::test
