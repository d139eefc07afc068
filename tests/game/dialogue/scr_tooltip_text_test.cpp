// The keyword tooltip box: layout columns, fades, the language's wrap divisor and the surface of
// each call, with measuring and drawing stood in (10 pixels per character, lines 20 high,
// explanations 40 high).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogue/DialogueGame.h"
#include "testkit/SurfaceStandIns.h"

namespace xyl::test {
namespace {

class TooltipTextTest : public DialogueGameTest {
 protected:
  void SetUp() override {
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 0.0);
    });
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(20); });
    game.StandIn("string_height_ext", [](const std::vector<Value>&) { return Value(40); });
    StandInSurfaces(game);
    game.StandIn("point_in_rectangle", [this](const std::vector<Value>&) { return Value(hover ? 1 : 0); });
    game.StandIn("application_get_position", [](const std::vector<Value>&) {
      Value pos;
      pos.set_at(0, 0);
      pos.set_at(1, 0);
      return pos;
    });
    for (const char* name : {"camera_get_view_x", "camera_get_view_y"}) {
      game.StandIn(name, [](const std::vector<Value>&) { return Value(0); });
    }
    for (const char* name : {"camera_get_view_width", "camera_get_view_height"}) {
      game.StandIn(name, [](const std::vector<Value>&) { return Value(1); });
    }
    for (const char* name : {"draw_clear_alpha", "draw_text", "draw_text_ext", "draw_text_ext_transformed",
                             "draw_roundrect_color", "draw_surface_ext", "draw_set_alpha", "draw_set_colour",
                             "draw_set_font"}) {
      game.StandIn(name);
    }
    LoadGame();
    Run("surface_safe_ini");
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"fnt_18", 1}, {"gui_width", 1920}, {"gui_height", 1080}, {"Gui_Scale_W", 1}, {"Gui_Scale_H", 1},
             {"Blackbar_Offset", 0}, {"language_index", 0}}) {
      game.SetGlobal(name, value);
    }
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"_fnt_dialogue", 2}, {"_keyword_color", 11}, {"_substring_color", 12}, {"_substring_hover_color", 13},
             {"_tooltip_box_color", 14}, {"_tooltip_fnt_scale", 1}}) {
      game.Set(self, name, value);
    }
    // Row 0: "Neuro" with a 90-character explanation (900 pixels: 200 at a 4.5th, about 257 at a
    // 3.5th). Row 1 has no form in English.
    grid = game.Call("ds_grid_create", {32, 2});
    game.Call("ds_grid_set_region", {grid, 12, 0, 13, 1, 0});
    for (int l = 0; l < 9; ++l) {
      game.Call("ds_grid_set", {grid, 14 + l, 0, "Neuro"});
      game.Call("ds_grid_set", {grid, 23 + l, 0, std::string(90, 'e').c_str()});
      game.Call("ds_grid_set", {grid, 14 + l, 1, "-1"});
      game.Call("ds_grid_set", {grid, 23 + l, 1, "none"});
    }
    game.SetGlobal("substring_grid", grid);
  }
  double Cell(int column, int row = 0) { return game.Call("ds_grid_get", {grid, column, row}).real(); }
  void Draw(double x, double y, const char* text, double w = 1000) { Run("scr_tooltip_text", {x, y, text, 30, w}); }

  Value grid;
  bool hover = false;
};

TEST_F(TooltipTextTest, AnUndefinedTextDrawsNothingAndTouchesNothing) {
  game.Call("ds_grid_set", {grid, 2, 0, "untouched"});
  Run("scr_tooltip_text", {0, 0, Value(), 30, 100});
  EXPECT_TRUE(game.Calls("surface_create").empty());
  EXPECT_TRUE(game.Calls("draw_text_ext").empty());
  EXPECT_STREQ(game.Call("ds_grid_get", {grid, 2, 0}).text(), "untouched");
}

TEST_F(TooltipTextTest, TheBoxStaysOnTheScreen) {
  // Centred: the keyword at 100..150, the explanation 200 wide.
  Draw(100, 500, "Neuro is here");
  EXPECT_EQ(Cell(2), 100);
  EXPECT_EQ(Cell(3), 150);
  EXPECT_EQ(Cell(6), 125 - 100 - 15);
  EXPECT_EQ(Cell(7), 125 + 100 + 15);
  EXPECT_EQ(Cell(10), 25);
  // Near the left edge: from 15 pixels left of the keyword, the explanation at its left edge.
  Draw(0, 500, "Neuro is here");
  EXPECT_EQ(Cell(6), -15);
  EXPECT_EQ(Cell(7), 0 + 200 + 15);
  EXPECT_EQ(Cell(10), 0);
  // Near the right edge: to 15 pixels right of the keyword, the explanation ending at its edge.
  Draw(1800, 500, "ab Neuro");
  EXPECT_EQ(Cell(2), 1830);
  EXPECT_EQ(Cell(3), 1880);
  EXPECT_EQ(Cell(6), 1880 - 200 - 15);
  EXPECT_EQ(Cell(7), 1880 + 15);
  EXPECT_EQ(Cell(10), 1880 - 200);
}

TEST_F(TooltipTextTest, AKeywordOnTheThirdLineSitsTwoLinesDown) {
  // 60 pixels wide: one word per line.
  Draw(100, 500, "aaaa bbbb Neuro", 60);
  EXPECT_EQ(Cell(2), 100);
  EXPECT_EQ(Cell(4), 500 + 2 * 30);
  EXPECT_EQ(Cell(5), 560 + 20);
  EXPECT_EQ(Cell(8), 560 - 10);
  EXPECT_EQ(Cell(9), 560 - 40 - 30);
  EXPECT_EQ(Cell(11), 560 - 40 - 20);
  // Not in the text: at x, one line below the last.
  Draw(100, 500, "aaaa bbbb cccc", 60);
  EXPECT_EQ(Cell(2), 100);
  EXPECT_EQ(Cell(4), 500 + 3 * 30);
  // Ending the text after other words of the last line ("aaaa bbbb " / "cc Neuro"): at its place there.
  Draw(100, 500, "aaaa bbbb cc Neuro", 100);
  EXPECT_EQ(Cell(2), 100 + 30);
  EXPECT_EQ(Cell(3), 130 + 50);
  EXPECT_EQ(Cell(4), 500 + 30);
}

TEST_F(TooltipTextTest, TheBoxFadesInAndOutByAFifthPerCall) {
  std::vector<double> alphas;
  for (bool on : {true, true, true, false, false, false}) {
    hover = on;
    Draw(100, 500, "Neuro is here");
    alphas.push_back(Cell(12));
  }
  const std::vector<double> expected = {0.2, 0.4, 0.6, 0.4, 0.2, 0};
  ASSERT_EQ(alphas.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(alphas[i], expected[i], 1e-9) << i;
  // The highlight rises by a half per call while the keyword is in the text.
  EXPECT_EQ(Cell(13), 1);
  Draw(100, 500, "nothing");
  EXPECT_EQ(Cell(13), 0.5);
  // The mouse is tested on the keyword's rectangle, shifted by the black bar.
  game.SetGlobal("Blackbar_Offset", 40);
  Draw(100, 500, "Neuro is here");
  const std::vector<StandInCall> tests = game.Calls("point_in_rectangle");
  const std::vector<Value>& last = tests.back().arguments;
  EXPECT_EQ(last[2].real(), 140);
  EXPECT_EQ(last[3].real(), 500);
  EXPECT_EQ(last[4].real(), 190);
  EXPECT_EQ(last[5].real(), 520);
}

TEST_F(TooltipTextTest, ABoxLeftShownFadesOutUnderTheMouseOnceTheTextLacksItsKeyword) {
  hover = true;
  for (int i = 0; i < 3; ++i) Draw(100, 500, "Neuro is here");
  ASSERT_NEAR(Cell(12), 0.6, 1e-9);
  // The mouse stays where the keyword was. Each call draws the box at the new layout (at x, one
  // line below the text's only line) with the level the call before stored, then lowers it.
  const double drawn[] = {0.6, 0.4, 0.2};
  const double stored[] = {0.4, 0.2, 0};
  for (int i = 0; i < 3; ++i) {
    const size_t alphas_before = game.Calls("draw_set_alpha").size();
    const size_t boxes_before = game.Calls("draw_roundrect_color").size();
    Draw(100, 500, "aaaa bbbb");
    EXPECT_EQ(Cell(2), 100) << i;
    EXPECT_EQ(Cell(4), 500 + 30) << i;
    const std::vector<StandInCall> alphas = game.Calls("draw_set_alpha");
    ASSERT_EQ(alphas.size(), alphas_before + 1) << "no highlight, one box";
    EXPECT_NEAR(alphas.back().arguments[0].real(), drawn[i], 1e-9) << i;
    const std::vector<StandInCall> boxes = game.Calls("draw_roundrect_color");
    ASSERT_EQ(boxes.size(), boxes_before + 2) << i;
    EXPECT_EQ(boxes.back().arguments[0].real(), Cell(6)) << i;
    EXPECT_EQ(boxes.back().arguments[1].real(), Cell(8)) << i;
    EXPECT_NEAR(Cell(12), stored[i], 1e-9) << i;
  }
}

TEST_F(TooltipTextTest, EastAsianLanguagesWrapTheExplanationWider) {
  struct Case {
    int language;
    double width;
  } cases[] = {{0, 900 / 4.5}, {5, 900 / 4.5}, {6, 900 / 3.5}, {7, 900 / 3.5}, {8, 900 / 3.5}};
  for (const Case& c : cases) {
    game.SetGlobal("language_index", c.language);
    Draw(500, 500, "Neuro");
    EXPECT_NEAR(Cell(7) - Cell(6), c.width + 30, 1e-9) << c.language;
  }
}

TEST_F(TooltipTextTest, AKeywordWithoutAFormNeverGetsABox) {
  hover = true;
  for (int i = 0; i < 3; ++i) Draw(100, 500, "-1 and Neuro");
  EXPECT_EQ(Cell(12, 1), 0);
  // Two round rectangles per call, all for "Neuro".
  EXPECT_EQ(game.Calls("draw_roundrect_color").size(), 6u);
  // Its highlight is drawn in the keyword colour.
  bool keyword_colour = false;
  for (const StandInCall& call : game.Calls("draw_set_colour")) keyword_colour |= call.arguments[0].real() == 11;
  EXPECT_TRUE(keyword_colour);
}

TEST_F(TooltipTextTest, EachCallFreesTheSurfaceItMade) {
  for (int i = 0; i < 3; ++i) Draw(100, 500, "Neuro");
  EXPECT_EQ(game.Calls("surface_create").size(), 3u);
  EXPECT_EQ(game.Calls("surface_free").size(), 3u);
  for (const StandInCall& call : game.Calls("surface_create")) {
    EXPECT_EQ(call.arguments[0].real(), 1920);
    EXPECT_EQ(call.arguments[1].real(), 1080);
  }
  EXPECT_EQ(game.Call("ds_list_size", {game.Global("SurfaceList")}).real(), 0);
  EXPECT_EQ(game.Calls("draw_surface_ext").size(), 3u);
}

}  // namespace
}  // namespace xyl::test
