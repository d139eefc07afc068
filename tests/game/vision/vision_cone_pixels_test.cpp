// A guard's cone drawn for real on the GL back end (SDL's offscreen driver) and read back by pixel:
// the fan lights the floor in amber, brightest at the eye, and stays dark behind a sight blocker,
// outside the field of view and behind the eye. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "game/vision/VisionGame.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Platform/MemoryManager.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class VisionConePixelsTest : public VisionTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(128, &why)) GTEST_SKIP() << why;
    LoadVisionGame(true);
    // Large enough that its pixels are room coordinates for the view at (100, 50).
    picture = game.Call("surface_create", {700, 500});
  }
  void TearDown() override {
    screen_.Close();
    // The game's scripts stood in for while the test ran go back for the tests after it.
    VisionTest::TearDown();
  }

  // One frame of the cone over a black picture.
  void Frame(CInstance* cone) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    Draw(cone);
    game.Call("surface_reset_target");
  }
  // The pixel as 0xAABBGGRR.
  unsigned Pixel(int x, int y) {
    FlushVertexBatch();
    return static_cast<unsigned>(game.Call("surface_getpixel_ext", {picture, x, y}).real());
  }

  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(VisionConePixelsTest, TheFanLightsTheFloorAndABlockerLeavesItsShadowDark) {
  CInstance* cone = Cone(Creator(300, 200));
  PlayerAt(300, 230);                                   // close by: the cone at its full 0.6
  game.Create("obj_collision_sight_parent", 360, 192);  // 16 x 16 on the axis, 60 pixels out
  EndStep(cone);
  for (int i = 0; i < 20; ++i) Frame(cone);  // faded in
  ASSERT_EQ(game.LastError(), "");
  ASSERT_NEAR(game.Get(cone, "stealth_alpha").real(), 1, 1e-5);

  // At the eye: the amber (250, 189, 47) at the centre's 0.6, added to black.
  const unsigned eye = Pixel(301, 200);
  EXPECT_NEAR(static_cast<int>(eye & 0xFF), 150, 3);
  EXPECT_NEAR(static_cast<int>((eye >> 8) & 0xFF), 113, 3);
  EXPECT_NEAR(static_cast<int>((eye >> 16) & 0xFF), 28, 3);
  // Toward the rim the light falls off; off the axis, clear of the shadow, it still shines.
  const int near = static_cast<int>(Pixel(330, 200) & 0xFF);
  const int off = static_cast<int>(Pixel(420, 150) & 0xFF);
  EXPECT_GT(near, off);
  EXPECT_GT(off, 30);

  struct Dark {
    const char* where;
    int x, y;
  };
  for (const Dark& d : std::vector<Dark>{{"on the blocker", 365, 200},
                                         {"in its shadow", 420, 200},
                                         {"far in its shadow", 460, 202},
                                         {"outside the field of view", 330, 260},
                                         {"behind the eye", 280, 200},
                                         {"beyond the cone's length", 480, 140}}) {
    EXPECT_EQ(Pixel(d.x, d.y) & 0xFFFFFF, 0u) << d.where;
  }
}


// A triangle of the light model, in the light surface's pixels.
struct ModelTriangle {
  double x[3], y[3];
  // The weight of the first vertex at (px, py); all three weights lie in [0, 1] inside.
  double FirstWeight(double px, double py) const {
    const double det = (y[1] - y[2]) * (x[0] - x[2]) + (x[2] - x[1]) * (y[0] - y[2]);
    return ((y[1] - y[2]) * (px - x[2]) + (x[2] - x[1]) * (py - y[2])) / det;
  }
  bool Holds(double px, double py) const {
    auto side = [&](int a, int b) { return (x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a]); };
    const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    return !((s0 < 0 || s1 < 0 || s2 < 0) && (s0 > 0 || s1 > 0 || s2 > 0));
  }
  double EdgeDistance(double px, double py) const {
    double best = 1e18;
    for (int k = 0; k < 3; ++k) {
      const double ax = x[k], ay = y[k], dx = x[(k + 1) % 3] - ax, dy = y[(k + 1) % 3] - ay;
      const double span = dx * dx + dy * dy;
      const double t = span > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / span, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
    }
    return best;
  }
};

// The shadow triangles a blocker's box casts from the origin (surface coordinates) by the cone's
// rule: each one only when all the edges it names lie within 175 pixels of the origin on their axis.
std::vector<ModelTriangle> ShadowModel(double left, double top, double right, double bottom, double ox, double oy) {
  const double fl = (left - ox) * 10000, ft = (top - oy) * 10000, fr = (right - ox) * 10000,
               fb = (bottom - oy) * 10000;
  const double l = left, r = right + 1, t = top, b = bottom + 1;
  const bool nl = std::abs(left - ox) < 175, nt = std::abs(top - oy) < 175, nr = std::abs(right - ox) < 175,
             nb = std::abs(bottom - oy) < 175;
  std::vector<ModelTriangle> out;
  auto add = [&](bool cast, ModelTriangle tri) {
    if (cast) out.push_back(tri);
  };
  add(nr && nb, {{r, r, fr}, {t, b, fb}});
  add(nr && nb && nt, {{r, fr, fr}, {t, ft, fb}});
  add(nr && nt, {{r, fr, l}, {t, ft, t}});
  add(nr && nt && nl, {{l, fr, fl}, {t, ft, ft}});
  add(nl && nt, {{l, l, fl}, {t, b, ft}});
  add(nl && nb && nt, {{l, fl, fl}, {b, fb, ft}});
  add(nl && nb, {{r, l, fl}, {b, b, fb}});
  add(nr && nb && nl, {{r, fr, fl}, {b, fb, fb}});
  return out;
}

// Every pixel of a guard's light surface against a model of the rules: lit inside the fan and
// outside every shadow, its red running from 0.6 of the amber at the eye to 0.15 at the rim;
// black elsewhere. Pixels within a pixel and a half of a triangle's edge may go either way.
TEST_F(VisionConePixelsTest, TheLightSurfaceIsTheFanLessTheBlockersShadowsPixelForPixel) {
  struct Block {
    float x, y, xscale, yscale;
  };
  struct Layout {
    const char* what;
    float eyeX, eyeY;
    double facing, half;
    std::vector<Block> blocks;
    bool shades;  // some of the fan falls in a shadow
  };
  const std::vector<Layout> layouts = {
      {"a block ahead on the axis", 300, 200, 0, 45, {{360, 192, 1, 1}}, true},
      {"a long wall whose far end is out of range", 300, 200, 0, 60, {{340, 150, 12, 1}}, true},
      {"blocks on both sides of a wide cone looking up-left", 420, 260, 135, 80,
       {{330, 150, 2, 1}, {440, 120, 1, 3}, {300, 250, 0.5, 0.5}},
       true},
      {"a block over the eye", 250, 220, 270, 30, {{240, 210, 2, 2}, {230, 300, 3, 1}}, true},
      {"a narrow cone past scattered blocks", 500, 180, 200, 10,
       {{420, 160, 1, 4}, {380, 200, 2, 0.5}, {560, 120, 1, 1}, {330, 90, 4, 4}},
       true},
      {"blocks beyond the cone's length", 200, 300, 45, 45, {{420, 60, 2, 2}, {150, 80, 1, 1}}, false},
  };
  for (const Layout& c : layouts) {
    SCOPED_TRACE(c.what);
    for (const char* gone : {"obj_vision_cone", "obj_vision_test_watcher", "obj_player_parent",
                             "obj_collision_sight_parent"}) {
      for (CInstance* i : game.Instances(gone)) game.Call("instance_destroy", {Id(i)});
    }
    CInstance* watcher = Creator(c.eyeX, c.eyeY);
    game.Set(watcher, "move_angle", c.facing);
    game.Set(watcher, "sight_angle", c.half);
    CInstance* cone = Cone(watcher);
    PlayerAt(c.eyeX, c.eyeY + 20);
    for (const Block& b : c.blocks) {
      CInstance* block = game.Create("obj_collision_sight_parent", b.x, b.y);
      game.Set(block, "image_xscale", b.xscale);
      game.Set(block, "image_yscale", b.yscale);
    }
    EndStep(cone);
    game.Set(cone, "stealth_alpha", 1);
    Draw(cone);
    ASSERT_EQ(game.LastError(), "");

    const double ox = c.eyeX - kCamX, oy = c.eyeY - kCamY;
    std::vector<ModelTriangle> fan;
    for (int i = 0; i < 20; ++i) {
      ModelTriangle t{{ox, 0, 0}, {oy, 0, 0}};
      for (int k = 1; k <= 2; ++k) {
        const double a = (c.facing - c.half + c.half / 10 * (i + k - 1)) * std::numbers::pi / 180;
        t.x[k] = ox + 175 * std::cos(a);
        t.y[k] = oy - 175 * std::sin(a);
      }
      fan.push_back(t);
    }
    std::vector<ModelTriangle> shadows;
    for (CInstance* b : game.Instances("obj_collision_sight_parent")) {
      const auto more = ShadowModel(Var(b, "bbox_left") - kCamX, Var(b, "bbox_top") - kCamY,
                                    Var(b, "bbox_right") - kCamX, Var(b, "bbox_bottom") - kCamY, ox, oy);
      shadows.insert(shadows.end(), more.begin(), more.end());
    }

    const int32_t surface = game.Get(cone, "light_surf").int32();
    const int w = Surface_GetWidth(surface), h = Surface_GetHeight(surface);
    FlushVertexBatch();
    uint32_t* pixels = Surface_ReadPixels(surface, 0, 0, w, h);
    ASSERT_NE(pixels, nullptr);
    int wrong = 0, lit = 0, shaded = 0;
    double worstRed = 0;
    for (int py = 0; py < h; ++py) {
      for (int px = 0; px < w; ++px) {
        const double x = px + 0.5, y = py + 0.5;
        const ModelTriangle* in = nullptr;
        for (const ModelTriangle& t : fan) {
          if (t.Holds(x, y)) in = &t;
        }
        bool dark = false;
        for (const ModelTriangle& t : shadows) dark = dark || t.Holds(x, y);
        const uint32_t pixel = pixels[py * w + px];
        const bool shows = (pixel & 0xFFFFFF) != 0;
        if (shows == (in != nullptr && !dark)) {
          if (shows) {
            ++lit;
            const double weight = in->FirstWeight(x, y);
            worstRed = std::max(worstRed, std::abs((pixel & 0xFF) - 250 * (0.6 * weight + 0.15 * (1 - weight))));
          } else if (in != nullptr) {
            ++shaded;
          }
          continue;
        }
        double edge = 1e18;
        for (const auto* set : {&fan, &shadows}) {
          for (const ModelTriangle& t : *set) edge = std::min(edge, t.EdgeDistance(x, y));
        }
        if (edge >= 1.5) ++wrong;
      }
    }
    MemoryManager_Free(pixels);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 100);
    EXPECT_LT(worstRed, 3);
    EXPECT_EQ(shaded > 0, c.shades) << shaded;
  }
}

// The rear cone of the big robot and a spider bot's cone each point their own way and cap the
// centre at their own opacity: 0.6 for the rear cone, 0.4 for the bot's.
TEST_F(VisionConePixelsTest, TheRearAndBotConesLightTheirOwnDirectionAtTheirOwnCap) {
  struct Case {
    const char* object;
    int eyeRed;  // 250 at the capped opacity
  };
  for (const Case& c : std::vector<Case>{{"obj_vision_cone_bigbot", 150}, {"obj_vision_cone_spiderbot_quad", 100}}) {
    SCOPED_TRACE(c.object);
    for (const char* gone : {"obj_vision_cone_bigbot", "obj_vision_cone_spiderbot_quad", "obj_vision_test_watcher",
                             "obj_player_parent"}) {
      for (CInstance* i : game.Instances(gone)) game.Call("instance_destroy", {Id(i)});
    }
    CInstance* watcher = Creator(300, 200);
    for (const char* flag : {"mine_aggro", "activate_aggro", "aggro"}) game.Set(watcher, flag, 0);
    // Both look left, away from the watcher's own facing.
    game.Set(watcher, "cone_angle", 180);
    game.Set(watcher, "sight_angle_2", 55);
    CInstance* cone = Cone(watcher, c.object);
    game.Set(cone, "move_angle", 180);
    PlayerAt(300, 230);
    EndStep(cone);
    for (int i = 0; i < 20; ++i) Frame(cone);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_NEAR(static_cast<int>(Pixel(295, 200) & 0xFF), c.eyeRed, 5);
    EXPECT_GT(static_cast<int>(Pixel(240, 200) & 0xFF), 30);
    EXPECT_EQ(Pixel(330, 200) & 0xFFFFFF, 0u) << "the watcher's own facing stays dark";
  }
}

}  // namespace
}  // namespace xyl::test
