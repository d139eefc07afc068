// The floating damage number drawn for real on the GL back end (SDL's offscreen driver) in the
// game's own font, read back by pixel: the text centred on the GUI point of its room position, in
// the colour its kind gives it, at its alpha, with the critical mark. Skipped where this machine
// cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/GamePixels.h"
#include "game/data/GeneratedGame.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "testkit/StartUpGlobals.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace dmg_number_pixels_test {

struct Lit {
  int left = kScreen, right = -1, top = kScreen, bottom = -1;
  int r = 0, g = 0, b = 0;  // the brightest of each channel
  int count = 0;
};

class DmgNumberPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    game.StandIn("random_range", [](const std::vector<Value>&) { return Value(0); });
    // View 0 shows the room from its origin at one GUI pixel per room pixel.
    game.StandIn("view_get_camera", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(0); });
    game.StandIn("camera_get_view_width", [](const std::vector<Value>&) { return Value(kScreen); });
    game.StandIn("camera_get_view_height", [](const std::vector<Value>&) { return Value(kScreen); });
    // The game's own fonts.
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    SetStartUpGlobals(game);
    game.Start();
    game.SetGlobal("draw_ui", 0);
    game.SetGlobal("AppWidth", kScreen);
    game.SetGlobal("AppHeight", kScreen);
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }

  Lit DrawOnBlack(CInstance* number) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.RunEvent(number, EVENT_DRAW, 64);
    game.Call("surface_reset_target");
    FlushVertexBatch();
    Lit lit;
    for (int y = 0; y < kScreen; ++y) {
      for (int x = 0; x < kScreen; ++x) {
        const auto c = static_cast<unsigned>(game.Call("surface_getpixel", {picture, x, y}).real());
        if ((c & 0xFFFFFF) == 0) continue;
        ++lit.count;
        lit.left = std::min(lit.left, x);
        lit.right = std::max(lit.right, x);
        lit.top = std::min(lit.top, y);
        lit.bottom = std::max(lit.bottom, y);
        lit.r = std::max(lit.r, static_cast<int>(c & 0xFF));
        lit.g = std::max(lit.g, static_cast<int>((c >> 8) & 0xFF));
        lit.b = std::max(lit.b, static_cast<int>((c >> 16) & 0xFF));
      }
    }
    return lit;
  }

  testkit::ScratchDir scratch{"dmg_number_pixels"};
  disptest::GlShapeScreen screen_;
  Value picture;
};

struct ShownCase {
  const char* name;
  Value damage;
  double colour;
  const char* text;  // as drawn
  double shownColour;
};

// Made at (64, 64): its text sits centred there, at the number's alpha of 0.75 over black.
TEST_F(DmgNumberPixelsTest, TheTextIsCentredOnItsSpotInTheColourOfItsKind) {
  const ShownCase cases[] = {
      {"a white text turns orange", Value("Blinded"), kWhite, "Blinded", kOrange},
      {"a critical number is marked", Value(7), kCriticalRed, "7!", kCriticalRed},
      {"a white number stays white", Value(12), kWhite, "12", kWhite},
      {"a green gain stays green", Value("+1"), kLime, "+1", kLime},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    CInstance* n = game.Create("obj_dmg_number", 64, 64);
    game.Set(n, "damage", c.damage);
    game.Set(n, "draw_color", c.colour);
    game.Set(n, "counter", 2);
    const Lit lit = DrawOnBlack(n);
    ASSERT_EQ(game.LastError(), "");
    ASSERT_GT(lit.count, 0);
    game.Call("draw_set_font", {game.Get(n, "draw_font")});
    const double width = game.Call("string_width", {c.text}).real();
    const double height = game.Call("string_height", {c.text}).real();
    EXPECT_NEAR((lit.left + lit.right + 1) / 2.0, 64, 2);
    EXPECT_NEAR(lit.right + 1 - lit.left, width, 4) << "the whole text, its mark included";
    EXPECT_GE(lit.top, 64 - height / 2 - 1);
    EXPECT_LE(lit.bottom, 64 + height / 2 + 1);
    const int shown = static_cast<int>(c.shownColour);
    EXPECT_NEAR(lit.r, (shown & 0xFF) * 0.75, 3);
    EXPECT_NEAR(lit.g, ((shown >> 8) & 0xFF) * 0.75, 3);
    EXPECT_NEAR(lit.b, ((shown >> 16) & 0xFF) * 0.75, 3);
    game.Call("instance_destroy", {n->id});
  }
}

// Before its first step, or with a damage of 0, nothing of the number shows.
TEST_F(DmgNumberPixelsTest, NothingShowsBeforeItsFirstStepOrForANothing) {
  CInstance* early = game.Create("obj_dmg_number", 64, 64);
  game.Set(early, "damage", 12);
  EXPECT_EQ(DrawOnBlack(early).count, 0);
  CInstance* nothing = game.Create("obj_dmg_number", 64, 64);
  game.Set(nothing, "counter", 2);
  EXPECT_EQ(DrawOnBlack(nothing).count, 0);
  ASSERT_EQ(game.LastError(), "");
}

}  // namespace dmg_number_pixels_test
}  // namespace xyl::test
