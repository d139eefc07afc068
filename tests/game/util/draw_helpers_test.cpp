// The small drawing scripts against stand-in drawing built-ins: circle pieces, pixel-sprite
// rectangles, the lifted self-draw, the blend-mode setters and the credits line layouts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// The fixture replaces the drawing and text-measuring built-ins before the game is loaded, so a
// script's drawing shows up only as recorded argument lists. Tests run a script and then compare
// those lists, in call order, with numbers worked out by hand.
class DrawHelpersTest : public UtilGameTest {
 protected:
  void SetUp() override {
    for (const char* name : {"draw_line_width", "draw_sprite_ext", "gpu_set_blendmode", "gpu_set_blendmode_ext",
                             "draw_set_font", "draw_text_color", "draw_text_ext"}) {
      game.StandIn(name);
    }
    // Colour 255 and alpha 0.5 differ from the usual white and 1, so finding them in a recorded
    // sprite call proves that the script asked for the current draw state.
    game.StandIn("draw_get_color", [](const std::vector<Value>&) { return Value(255); });
    game.StandIn("draw_get_alpha", [](const std::vector<Value>&) { return Value(0.5); });
    // The two measures return different heights, so a sum such as 15 + 45 shows which of them a
    // script added.
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(15); });
    game.StandIn("string_height_ext", [](const std::vector<Value>&) { return Value(45); });
    LoadGame();
  }
  // The end points of each circle piece, rounded to 1e-4.
  std::vector<std::vector<double>> Pieces() {
    std::vector<std::vector<double>> out;
    for (const auto& call : Numbers("draw_line_width")) {
      std::vector<double> row;
      // Rounding turns residue such as 10 * cos(90 degrees), about 6e-16, into 0 so that end
      // points compare exactly; adding 0.0 turns a negative zero into a plain one.
      for (size_t i = 0; i < 4; ++i) row.push_back(std::round(call[i] * 1e4) / 1e4 + 0.0);
      row.push_back(call[4]);
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(DrawHelpersTest, CirclePiecesGoRoundFromZeroTo360Degrees) {
  Run("draw_circle_width_scripts", {100, 100, 10, 3, 4});
  // Screen y grows downward, so the quarter turn from (110, 100) goes up to (100, 90). Each piece
  // starts where the one before it ended, and the last returns to the start.
  EXPECT_THAT(Pieces(), ElementsAre(ElementsAre(110, 100, 100, 90, 3), ElementsAre(100, 90, 90, 100, 3),
                                    ElementsAre(90, 100, 100, 110, 3), ElementsAre(100, 110, 110, 100, 3)));
  game.StandIn("draw_line_width");  // a fresh record
  // Counting here and subtracting below keeps the check on this circle's pieces alone.
  const size_t before = game.Calls("draw_line_width").size();
  Run("draw_circle_width_scripts", {0, 0, 10, 1, 7});
  const auto pieces = Pieces();
  // 360 / 7 has no exact floating-point value, so this count would catch a piece gained or lost to
  // rounding of the angle.
  ASSERT_EQ(pieces.size() - before, 7u);
  EXPECT_THAT(pieces.back(), ElementsAre(std::round(10 * std::cos(2 * M_PI * 6 / 7) * 1e4) / 1e4,
                                         std::round(-10 * std::sin(2 * M_PI * 6 / 7) * 1e4) / 1e4 + 0.0, 10, 0, 1));
}

// A count of 0 or below could never reach 360 degrees.
TEST_F(DrawHelpersTest, CirclesOfNoSegmentsDrawNothing) {
  for (double segments : {0.0, -3.0, -0.5}) {
    EXPECT_EQ(Run("draw_circle_width_scripts", {0, 0, 10, 1, segments}).real(), 0);
  }
  EXPECT_TRUE(game.Calls("draw_line_width").empty());
}

TEST_F(DrawHelpersTest, RectanglesStretchThePixelSprite) {
  Run("draw_rectangle_spr", {10, 10, 20, 15, false});
  Run("draw_rectangle_spr", {10, 10, 20, 15, true});
  // The coloured form takes its first colour and still the draw alpha.
  Run("draw_rectangle_spr_color", {10, 10, 20, 15, 65280, 1, 2, 3, false});
  // The scales are the size in pixels: 20 - 10 = 10 wide and 15 - 10 = 5 high. The second corner
  // is exclusive, which puts the outline's far strips at row 14 and column 19.
  EXPECT_THAT(Numbers("draw_sprite_ext"),
              ElementsAre(ElementsAre(957, 0, 10, 10, 10, 5, 0, 255, 0.5),   // filled 10 x 5
                          ElementsAre(957, 0, 10, 10, 10, 1, 0, 255, 0.5),   // row 10
                          ElementsAre(957, 0, 10, 14, 10, 1, 0, 255, 0.5),   // row 14
                          ElementsAre(957, 0, 10, 10, 1, 5, 0, 255, 0.5),    // column 10
                          ElementsAre(957, 0, 19, 10, 1, 5, 0, 255, 0.5),    // column 19
                          ElementsAre(957, 0, 10, 10, 10, 5, 0, 65280, 0.5)));
}

TEST_F(DrawHelpersTest, TheSelfDrawIsLiftedByZAtRoundedCoordinates) {
  self->SetPosition(10.6f, 20.25f);
  game.Set(self, "z", 5);
  Run("draw_self_z");
  ASSERT_EQ(Numbers("draw_sprite_ext").size(), 1u);
  // 20.25 - 5 = 15.25 rounds to 15, and 10.6 to 11. Colour and alpha are the instance's own white
  // and 1, not the 255 and 0.5 of the draw state; -1 is the index of an instance without a sprite.
  EXPECT_THAT(Numbers("draw_sprite_ext")[0], ElementsAre(-1, 0, 11, 15, 1, 1, 0, 16777215, 1));
}

TEST_F(DrawHelpersTest, BlendModeSettersForward) {
  Run("draw_set_blend_mode", {1});
  Run("draw_set_blend_mode_ext", {5, 6});
  EXPECT_THAT(Numbers("gpu_set_blendmode"), ElementsAre(ElementsAre(1)));
  EXPECT_THAT(Numbers("gpu_set_blendmode_ext"), ElementsAre(ElementsAre(5, 6)));
}

TEST_F(DrawHelpersTest, CreditsLinesLeaveTheirLastTextAndAdvanceTheHeight) {
  // Numbers are held as text so that one table can pair them with their names; the loop converts
  // them.
  const char* vars[][2] = {{"font_names", "2"}, {"font_dec", "3"},  {"w_width", "640"}, {"h_border_size", "10.5"},
                           {"text_height", "0"}, {"line_sep", "18"}, {"line_width", "300"}, {"line_sep_mult", "1"}};
  for (const auto& v : vars) game.Set(self, v[0], std::stod(v[1]));
  Run("scr_credits_person", {"A Name", "A role"});
  EXPECT_EQ(std::string(game.Get(self, "text").text()), "A role");
  EXPECT_EQ(game.Get(self, "text_height").real(), 15 + 45 + 30);
  EXPECT_THAT(Texts("draw_text_color", 2), ElementsAre("A Name"));
  const auto name_call = Numbers("draw_text_color")[0];
  // Half of the w_width of 640.
  EXPECT_EQ(name_call[0], 320);
  EXPECT_EQ(name_call[1], 10);  // floored
  // Colours pack red in the lowest byte, then green, then blue: here 254, 143 and 25.
  EXPECT_EQ(name_call[3], 254 + 143 * 256 + 25 * 65536);
  EXPECT_EQ(name_call[7], 1);
  const auto role_call = Numbers("draw_text_ext")[0];
  EXPECT_EQ(role_call[1], 25);  // floor(10.5 + 15)
  EXPECT_EQ(role_call[3], 18);
  EXPECT_EQ(role_call[4], 300);
  Run("scr_credits_header", {"HEADER"});
  EXPECT_EQ(std::string(game.Get(self, "text").text()), "HEADER");
  // The height carries on from the 90 left by the person call, so the order of the two scripts
  // matters; the header adds 45 + 30 to reach 165.
  EXPECT_EQ(game.Get(self, "text_height").real(), 90 + 45 + 30);
}

}  // namespace
}  // namespace xyl::test
