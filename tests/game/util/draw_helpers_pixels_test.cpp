// The shared drawing helpers drawn for real on the GL back end (SDL's offscreen driver) and read
// back by pixel: rectangles stretched from the one-pixel sprite, the self-draw lifted by z, a
// straight lightning bolt, a fading and a tapering trail, and colour-tag and justified text in the
// game's own font. Skipped where this machine cannot make a GL window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/GamePixels.h"
#include "game/data/GeneratedGame.h"
#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"
#include "testkit/StartUpGlobals.h"
#include "tests/runner/Graphics_API/GlShapeScreen.h"

namespace xyl::test {
namespace draw_helpers_pixels_test {

constexpr double kWhite = 16777215;
constexpr double kRed = 255;
constexpr double kGreen = 65280;

// Which pure colour a lit pixel shows: 'W', 'R', 'G', 'B', '?' for a mix, '.' for black.
char Hue(const Pixel& p) {
  const int m = std::max({p.r, p.g, p.b});
  if (m == 0) return '.';
  const bool r = p.r > m / 2, g = p.g > m / 2, b = p.b > m / 2;
  if (r && g && b) return 'W';
  if (r && !g && !b) return 'R';
  if (g && !r && !b) return 'G';
  if (b && !r && !g) return 'B';
  return '?';
}

class DrawHelpersPixelsTest : public UtilGameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    for (int i = 0; i <= kPixelSprite; ++i) game.AddSprite("spr_" + std::to_string(i), 1, 1, 1);
    LoadGame();
    MakePixelSprite(game);
    picture = game.Call("surface_create", {kScreen, kScreen});
  }
  void TearDown() override { screen_.Close(); }
  // The picture cleared to black with the draw colour white and `alpha`, as the target of `draw`.
  template <typename Draw>
  void OnBlack(double alpha, Draw draw) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.Call("draw_set_color", {kWhite});
    game.Call("draw_set_alpha", {alpha});
    draw();
    game.Call("surface_reset_target");
  }
  Pixel At(int x, int y) { return PixelAt(game, picture, x, y); }

  disptest::GlShapeScreen screen_;
  Value picture;
};

// Each case is drawn over black; a pixel is lit once per piece that covers it, so outline corners
// show the draw alpha twice.
TEST_F(DrawHelpersPixelsTest, RectanglesCoverFromTheFirstCornerUpToTheSecond) {
  struct Case {
    const char* script;
    std::vector<Value> arguments;
    double alpha;
    Pixel colour;
  };
  const std::vector<Case> cases = {
      {"draw_rectangle_spr", {10, 10, 20, 15, false}, 1, {255, 255, 255}},
      {"draw_rectangle_spr", {10, 10, 20, 15, true}, 0.5, {255, 255, 255}},
      {"draw_rectangle_spr", {3, 40, 7, 41, true}, 1, {255, 255, 255}},
      {"draw_rectangle_spr_color", {30, 12, 35, 20, kRed, kGreen, kGreen, kGreen, false}, 0.5, {255, 0, 0}},
      {"draw_rectangle_spr_color", {30, 12, 35, 20, kGreen, kRed, kRed, kRed, true}, 1, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    OnBlack(c.alpha, [&] { Run(c.script, c.arguments); });
    const int x1 = c.arguments[0].int32(), y1 = c.arguments[1].int32();
    const int x2 = c.arguments[2].int32(), y2 = c.arguments[3].int32();
    const bool outline = static_cast<bool>(c.arguments.back());
    // The draw alpha is kept in a byte.
    const double alpha = std::floor(c.alpha * 255) / 255;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        int pieces = 0;
        if (x >= x1 && x < x2 && y >= y1 && y < y2) {
          pieces = outline ? (y == y1) + (y == y2 - 1) + (x == x1) + (x == x2 - 1) : 1;
        }
        const double cover = 1 - std::pow(1 - alpha, pieces);
        const Pixel p = At(x, y);
        if (std::abs(p.r - c.colour.r * cover) > 2 || std::abs(p.g - c.colour.g * cover) > 2 ||
            std::abs(p.b - c.colour.b * cover) > 2) {
          if (wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.script << " " << x1 << "," << y1 << " " << x2 << "," << y2 << " outline " << outline
                        << ": first wrong pixel " << first;
  }
}

TEST_F(DrawHelpersPixelsTest, TheSelfDrawIsLiftedByZAtRoundedCoordinates) {
  self->SetPosition(20.4f, 40.6f);
  game.Set(self, "z", 10.5);
  game.Set(self, "sprite_index", kPixelSprite);
  game.Set(self, "image_xscale", 3);
  game.Set(self, "image_yscale", 2);
  game.Set(self, "image_blend", kGreen);
  OnBlack(1, [&] { Run("draw_self_z"); });
  // round(20.4) = 20 and round(40.6 - 10.5) = 30: three by two pixels from there.
  for (int y = 26; y < 36; ++y) {
    for (int x = 16; x < 28; ++x) {
      EXPECT_EQ(Hue(At(x, y)), x >= 20 && x < 23 && y >= 30 && y < 32 ? 'G' : '.') << x << "," << y;
    }
  }
}

// A bolt without offsets runs along its line: a white core over a faint teal glow. Lines land one
// pixel right of and below their ends, as every line primitive of the runner does.
TEST_F(DrawHelpersPixelsTest, AStraightBoltIsAWhiteCoreInAFaintTealGlow) {
  OnBlack(0.5, [&] { Run("scr_draw_lightning", {10, 60, 110, 60, 10, 20, 0, 0, 5, 1, 1}); });
  EXPECT_DOUBLE_EQ(game.Call("draw_get_alpha", {}).real(), 1);
  for (int x : {12, 60, 108}) {
    const Pixel core = At(x, 61);
    EXPECT_EQ(core.r, 255) << x;
    EXPECT_EQ(core.g, 255) << x;
    for (int y : {59, 60, 62, 63}) {
      const Pixel glow = At(x, y);
      EXPECT_EQ(glow.r, 0) << x << "," << y;
      EXPECT_NEAR(glow.g, 128 * 0.3, 2) << x << "," << y;
      EXPECT_NEAR(glow.b, 128 * 0.3, 2) << x << "," << y;
    }
    EXPECT_EQ(Hue(At(x, 58)), '.') << x;
    EXPECT_EQ(Hue(At(x, 64)), '.') << x;
  }
}

// Five frames of an owner moving right by 15 pixels along y = 100; only the last frame is kept.
// Its ribbon runs from the head at x 95 back to x 50 (history of length 4), ten pixels wide.
TEST_F(DrawHelpersPixelsTest, ATrailFadesTowardItsTailAndTapersToAPoint) {
  for (const double taper : {0.0, 1.0}) {
    game.Set(self, "ArrayTrail", 0);
    game.Call("surface_set_target", {picture});
    for (int i = 0; i < 6; ++i) {
      game.Call("draw_clear_alpha", {0, 1});
      self->SetPosition(20.0f + 15.0f * static_cast<float>(i), 100.0f);
      Run("draw_trail_scripts", {4, 10, kRed, -1, taper, 0.5});
    }
    game.Call("surface_reset_target");
    int wrong = 0;
    std::string first;
    for (int y = 90; y < 111; ++y) {
      for (int x = 40; x < 105; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const bool along = cx > 50 && cx < 95;
        // Half width 5, or narrowing from 3.75 at the head to nothing at x 50; alpha from 1 at the
        // head to 0.25 at x 50.
        const double half = taper == 0 ? 5 : 3.75 * (cx - 50) / 45;
        const double d = std::abs(cy - 100);
        const Pixel p = At(x, y);
        bool ok = true;
        if (along && d < half - 0.01) {
          ok = p.g == 0 && p.b == 0 && std::abs(p.r - 255 * (0.25 + 0.75 * (cx - 50) / 45)) <= 3;
        } else if (!along || d > half + 0.01) {
          ok = Hue(p) == '.';
        }
        if (!ok && wrong++ == 0) first = std::to_string(x) + "," + std::to_string(y) + " r " + std::to_string(p.r);
      }
    }
    EXPECT_EQ(wrong, 0) << "taper " << taper << ": first wrong pixel " << first;
  }
}

class TextPixelsTest : public GameTest {
 protected:
  void SetUp() override {
    std::string why;
    if (!screen_.Open(kScreen, &why)) GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(LoadGeneratedGame(game, scratch.File("data.win")));
    SetStartUpGlobals(game);
    game.Start();
    self = game.Instances("obj_persist").at(0);
    picture = game.Call("surface_create", {kScreen, kScreen});
    game.Call("draw_set_font", {kFont});
    game.Call("draw_set_halign", {0});
    game.Call("draw_set_valign", {0});
  }
  void TearDown() override { screen_.Close(); }
  template <typename Draw>
  void OnBlack(Draw draw) {
    game.Call("surface_set_target", {picture});
    game.Call("draw_clear_alpha", {0, 1});
    game.Call("draw_set_color", {kWhite});
    draw();
    game.Call("surface_reset_target");
  }
  // The pure colours lit in columns [x0, x1) of rows [y0, y1), each once, left to right.
  std::string Hues(int x0, int x1, int y0, int y1) {
    std::string out;
    for (int x = x0; x < x1; ++x) {
      for (int y = y0; y < y1; ++y) {
        const char h = Hue(PixelAt(game, picture, x, y));
        if (h != '.' && h != '?' && out.find(h) == std::string::npos) out += h;
      }
    }
    return out;
  }
  double Width(const char* text) { return game.Call("string_width", {text}).real(); }

  static constexpr int kFont = 2;  // fnt_16
  disptest::GlShapeScreen screen_;
  testkit::ScratchDir scratch{"draw_helpers_text_pixels"};
  CInstance* self = nullptr;
  Value picture;
};

TEST_F(TextPixelsTest, ColourTagsSwitchTheColourWithinALine) {
  OnBlack([&] { game.RunScript("scr_draw_text_colortags", {2, 2, "ab[c=255]cd[/c]ef#gh[c=65280]ij"}, self); });
  EXPECT_DOUBLE_EQ(game.Call("draw_get_color", {}).real(), kWhite);
  const int h = static_cast<int>(game.Call("string_height", {" "}).real());
  const int cd = 2 + static_cast<int>(Width("ab"));
  const int ef = cd + static_cast<int>(Width("cd"));
  const int hash = ef + static_cast<int>(Width("ef"));
  const int ij = 2 + static_cast<int>(Width("gh"));
  EXPECT_EQ(Hues(0, cd, 0, 2 + h), "W");
  EXPECT_EQ(Hues(cd, ef, 0, 2 + h), "R");
  // "ef" and the "#" that ends the line.
  EXPECT_EQ(Hues(ef, kScreen, 0, 2 + h), "W");
  EXPECT_NE(Hues(hash, kScreen, 0, 2 + h), "");
  EXPECT_EQ(Hues(0, ij, 2 + h, 2 + 2 * h), "W");
  EXPECT_EQ(Hues(ij, kScreen, 2 + h, 2 + 2 * h), "G");
}

// A full first line, justified from the indent to the right edge, in the colours of its tags; the
// paragraph's last line ragged from the left edge in the last tag's colour.
TEST_F(TextPixelsTest, JustifiedWordsTakeTheirTagColoursBetweenTheEdges) {
  Value height;
  OnBlack([&] {
    const Value rows = game.RunScript(
        "justify_parse_text_colored", {"aa [c=ff0000]bb [c=00ff00]cc dd [c=0000ff]ee ff gg hh", kFont}, self);
    height = game.RunScript("justify_draw_text_colored", {rows, 2, 120, 0, kFont, 8, 4, -1}, self);
  });
  const int line = static_cast<int>(game.Call("string_height", {"1j"}).real()) + 5;
  EXPECT_EQ(height.real(), 2 * line);
  const int bb = static_cast<int>(2 + 8 + Width("aa") + 2);
  EXPECT_EQ(Hues(0, 10, 0, line), "");
  EXPECT_EQ(Hues(0, bb, 0, line), "W");
  EXPECT_EQ(Hues(bb, kScreen, 0, line), "RG");
  const int dd = static_cast<int>(120 - Width("dd"));
  EXPECT_EQ(Hues(dd, kScreen, 0, line), "G");
  EXPECT_EQ(Hues(120, kScreen, 0, line), "");
  EXPECT_EQ(Hues(0, kScreen, line, 2 * line), "B");
  EXPECT_EQ(Hues(0, 2 + static_cast<int>(Width("e")), line, 2 * line), "B");
}

}  // namespace draw_helpers_pixels_test
}  // namespace xyl::test
