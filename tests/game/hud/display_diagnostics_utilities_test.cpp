// The display diagnostics lines, the framed rectangle's strokes, the screen-dimming step and the
// line breaking of a text to a width.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Holds its own copy of the number and ignores the arguments, so a size query gets the same reply
// whatever surface or display it names.
StandInAnswer Answer(double v) {
  return [v](const std::vector<Value>&) { return Value(v); };
}

// Each source reports a different size, so a line built from the wrong one cannot match. Window
// and GUI share the width 1280 and differ only in height.
class DisplaySpecsTest : public GameTest {
 protected:
  void SetUp() override {
    game.StandIn("display_get_width", Answer(2560));
    game.StandIn("display_get_height", Answer(1440));
    game.StandIn("window_get_width", Answer(1280));
    game.StandIn("window_get_height", Answer(720));
    game.StandIn("display_get_gui_width", Answer(1280));
    game.StandIn("display_get_gui_height", Answer(1024));
    game.StandIn("surface_get_width", Answer(1920));
    game.StandIn("surface_get_height", Answer(1080));
    // Reads the fields at call time, so a test can resize the view after the game has loaded.
    game.StandIn("camera_get_view_width", [this](const std::vector<Value>&) { return Value(viewW); });
    game.StandIn("camera_get_view_height", [this](const std::vector<Value>&) { return Value(viewH); });
    game.AddObject({"obj_util"});
    ASSERT_TRUE(game.Load());
    game.Start();
    self = game.Create("obj_util");
    // The same size as the camera's view at the start, so both scripts give one answer for kind 4
    // until a test moves one of them.
    game.SetGlobal("view_w", 640);
    game.SetGlobal("view_h", 360);
  }
  // A result that isn't a string becomes a marker text. Without it, an undefined result could pass
  // for the empty line expected of an unknown kind.
  std::string Line(const char* script, const std::vector<Value>& arguments) {
    const Value v = game.RunScript(script, arguments, self);
    return v.is_string() ? v.text() : "(not a text)";
  }
  double viewW = 640, viewH = 360;
  CInstance* self = nullptr;
};

TEST_F(DisplaySpecsTest, EachKindGivesItsLine) {
  for (const char* script : {"display_write_specs", "display_write_specs1"}) {
    EXPECT_EQ(Line(script, {0}), "Display: 2560 x 1440 (1.78)");
    EXPECT_EQ(Line(script, {1}), "Window: 1280 x 720 (1.78)");
    EXPECT_EQ(Line(script, {2}), "GUI: 1280 x 1024 (1.25)");
    // The kind is matched with a small tolerance: 2.000001 still counts as 2, while 2.5 below
    // matches nothing.
    EXPECT_EQ(Line(script, {2.000001}), "GUI: 1280 x 1024 (1.25)");
    EXPECT_EQ(Line(script, {3}), "App Surface: 1920 x 1080 (1.78)");
    EXPECT_EQ(Line(script, {4}), "View: 640 x 360 (1.78)");
    for (double other : {5.0, -1.0, 2.5}) EXPECT_EQ(Line(script, {other}), "") << script << " " << other;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DisplaySpecsTest, TheSecondFormReadsTheViewGlobals) {
  viewW = 480;
  viewH = 480;
  // Only the camera has changed here, so the two forms part. A whole ratio prints without
  // decimals: 480 / 480 gives "1".
  EXPECT_EQ(Line("display_write_specs", {4}), "View: 480 x 480 (1)");
  EXPECT_EQ(Line("display_write_specs1", {4}), "View: 640 x 360 (1.78)");
  game.SetGlobal("view_w", 480);
  game.SetGlobal("view_h", 480);
  EXPECT_EQ(Line("display_write_specs1", {4}), "View: 480 x 480 (1)");
}

TEST_F(DisplaySpecsTest, NoArgumentIsTheIndexError) {
  game.RunScript("display_write_specs", {}, self);
  EXPECT_NE(game.LastError().find("referencing argument index out of range 0"), std::string::npos) << game.LastError();
}

class DrawingUtilitiesTest : public GameTest {
 protected:
  void SetUp() override {
    game.StandIn("draw_line_width");
    // The draw alpha in force when the veil is drawn.
    game.StandIn("draw_rectangle_color", [this](const std::vector<Value>&) {
      // Sampled during the call, because the script has put the alpha back to 1 by the time it
      // returns.
      veilAlpha.push_back(GameHarness::Current()->Call("draw_get_alpha").real());
      return Value();
    });
    // Widest line at 10 pixels a character.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      // A newline restarts the count and the widest line is kept: "ab\nc" runs 10, 20, 0, 10 and
      // measures 20.
      double widest = 0, line = 0;
      for (const char* c = a[0].text(); c != nullptr && *c != '\0'; ++c) {
        line = *c == '\n' ? 0 : line + 10;
        widest = std::max(widest, line);
      }
      return Value(widest);
    });
    game.AddObject({"obj_util"});
    ASSERT_TRUE(game.Load());
    game.Start();
    self = game.Create("obj_util");
    // The dimming steps add to this global, so the expected sums below count from 0.
    game.SetGlobal("dim_alpha", 0);
  }
  std::string Break(const std::string& text, double limit) {
    const Value v = game.RunScript("scr_string_linebreak", {text.c_str(), limit}, self);
    return v.is_string() ? v.text() : "(not a text)";
  }
  std::vector<double> veilAlpha;
  CInstance* self = nullptr;
};

TEST_F(DrawingUtilitiesTest, FrameStrokesShareNoPoint) {
  game.RunScript("scr_draw_rectangle_width", {10, 20, 50, 40, 4}, self);
  std::vector<std::vector<double>> strokes;
  for (const StandInCall& c : game.Calls("draw_line_width")) {
    std::vector<double> row;
    for (const Value& v : c.arguments) row.push_back(v.real());
    strokes.push_back(row);
  }
  // The uprights own the corners (x 8..12 and 48..52, y 18..42); the top and bottom fill between.
  EXPECT_THAT(strokes, ElementsAre(ElementsAre(12, 20, 48, 20, 4), ElementsAre(50, 18, 50, 42, 4),
                                   ElementsAre(12, 40, 48, 40, 4), ElementsAre(10, 18, 10, 42, 4)));
  // Half of an odd width is not rounded: 0 + 1.5 and 3 - 1.5 meet, leaving the top stroke no
  // length. Index 4 is this frame's first stroke, after the four of the frame above.
  game.RunScript("scr_draw_rectangle_width", {0, 0, 3, 3, 3}, self);
  EXPECT_THAT(game.Calls("draw_line_width")[4].arguments[0].real(), 1.5);
  EXPECT_THAT(game.Calls("draw_line_width")[4].arguments[2].real(), 1.5);
}

TEST_F(DrawingUtilitiesTest, TheVeilAlphaStaysInRangeWhileTheGlobalRunsOn) {
  // The rows depend on their order, since each step adds to the global left by the one before.
  // After 1.2, a step of -0.6 gives 0.6; a global held at 1 would give 0.4.
  struct Case {
    double step, global, drawn;
  } const cases[] = {{0.4, 0.4, 0.4}, {0.4, 0.8, 0.8}, {0.4, 1.2, 1}, {-0.6, 0.6, 0.6}, {-0.9, -0.3, 0}};
  for (const Case& c : cases) {
    // Emptied for each step, so the size check proves that one step draws exactly one veil.
    veilAlpha.clear();
    game.RunScript("scr_dim_screen", {c.step}, self);
    EXPECT_NEAR(game.Global("dim_alpha").real(), c.global, 1e-9);
    ASSERT_EQ(veilAlpha.size(), 1u);
    // The tolerance is one level of an 8-bit alpha.
    EXPECT_NEAR(veilAlpha[0], c.drawn, 1.0 / 255) << c.step;
    EXPECT_EQ(game.Call("draw_get_alpha").real(), 1);
  }
  // The script leaves the veil's size in the calling instance, and the rectangle's far corner uses
  // the same 3000. Colour 0 is black.
  EXPECT_EQ(game.Get(self, "v_width").real(), 3000);
  EXPECT_EQ(game.Get(self, "v_height").real(), 3000);
  const auto veil = game.Calls("draw_rectangle_color").back().arguments;
  EXPECT_EQ(veil[2].real(), 3000);
  EXPECT_EQ(veil[3].real(), 3000);
  EXPECT_EQ(veil[4].real(), 0);
}

TEST_F(DrawingUtilitiesTest, LinesBreakAfterTheWordThatMadeThemTooWide) {
  // The limit doesn't cap a line's width: the first line keeps 17 characters, 170 pixels against a
  // limit of 10. The last two words stay together.
  EXPECT_EQ(Break("aa bb cc dd ee ff gg hh ii jj", 10), "aa bb cc dd ee ff\ngg\nhh\nii jj");
  // One space is never broken.
  EXPECT_EQ(Break("aaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbb", 10),
            "aaaaaaaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbb");
  // A narrow text comes back as it is, "@" included; an empty one too.
  EXPECT_EQ(Break("a@b c", 100), "a@b c");
  EXPECT_EQ(Break("", 10), "");
  // Every "@" of a wider text becomes a space.
  EXPECT_EQ(Break("abc@def@ghi", 10), "abc def ghi");
  // Both changes in one text: the "@" turns into a space, and the break takes the place of a
  // space, so the length stays 24 characters.
  EXPECT_EQ(Break("a@b aa bb cc dd ee ff gg", 10), "a b aa bb cc dd ee\nff gg");
}

}  // namespace
}  // namespace xyl::test
