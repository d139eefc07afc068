// The screen fade's overlay and the reload room's black square drawn for real on the GL back end
// (SDL's offscreen driver) over a white picture. Skipped where this machine cannot make a GL window.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "game/GameColours.h"
#include "game/GamePixels.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace {

class FadePixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    // The overlay reaches to the window's client size, taken as GUI units.
    game.StandIn("window_get_width", [](const std::vector<Value>&) { return Value(64); });
    game.StandIn("window_get_height", [](const std::vector<Value>&) { return Value(32); });
    game.AddObject({"obj_dim"});
    game.AddObject({"obj_transition"});
    game.AddScript("scr_next_level");
    game.AddScript("scr_next_room");
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("epilogue_order", 0);
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }
  // One GUI drawing of the instance over a white picture.
  void DrawOverWhite(CInstance* i) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {kWhite, 1});
    game.RunEvent(i, EVENT_DRAW, 64);
    game.Call("surface_reset_target");
  }
  int Red(int x, int y) { return PixelAt(game, picture, x, y).r; }
  disptest::GlShapeScreen screen_;
  Value picture;
};

TEST_F(FadePixelsTest, TheOverlayDarkensTheWindowAreaByItsClampedAlpha) {
  struct Case {
    double alpha;
    int red;
  };
  for (const Case& k : {Case{0.5, 128}, Case{1.7, 0}, Case{1, 0}, Case{-0.3, 255}, Case{0.25, 191}}) {
    SCOPED_TRACE(k.alpha);
    CInstance* dim = game.Create("obj_dim");  // waiting: the draw leaves its alpha as it is
    game.Set(dim, "dim_alpha", k.alpha);
    DrawOverWhite(dim);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_NEAR(Red(10, 10), k.red, 2);
    EXPECT_NEAR(Red(60, 28), k.red, 2);
    EXPECT_EQ(Red(70, 10), 255) << "beyond the window's width";
    EXPECT_EQ(Red(10, 40), 255) << "below the window's height";
    EXPECT_EQ(game.Call("draw_get_alpha").real(), 1);
    EXPECT_EQ(game.Get(dim, "dim_alpha").real(), k.alpha);
    game.Call("instance_destroy", {dim->id});
  }
}

TEST_F(FadePixelsTest, TheReloadRoomDrawsABlackSquareAtTheGuiOrigin) {
  CInstance* t = game.Create("obj_transition");
  DrawOverWhite(t);
  ASSERT_EQ(game.LastError(), "");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {50, 50}, {99, 99}, {99, 0}}) {
    EXPECT_EQ(Red(x, y), 0) << x << "," << y;
  }
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{102, 50}, {50, 102}, {120, 120}}) {
    EXPECT_EQ(Red(x, y), 255) << x << "," << y;
  }
  EXPECT_EQ(game.Call("draw_get_colour").real(), 0) << "the colour stays black";
}

}  // namespace
}  // namespace xyl::test
