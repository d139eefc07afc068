// Inline decimal colour tags drawn in one pass, and the debug output helpers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/GameColours.h"
#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class TextHelpersTest : public UtilGameTest {
 protected:
  void SetUp() override {
    MeasureByLength();
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(15); });
    game.StandIn("draw_get_color", [](const std::vector<Value>&) { return Value(kWhite); });
    // Every draw_text call is written with the colour set last.
    game.StandIn("draw_set_colour", [this](const std::vector<Value>& a) {
      colour_ = a[0].real();
      return Value();
    });
    game.StandIn("draw_text", [this](const std::vector<Value>& a) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.10g,%.10g,%.10g:", a[0].real(), a[1].real(), colour_);
      drawn_.push_back(buffer + std::string(a[2].text()));
      return Value();
    });
    LoadGame();
  }
  std::vector<std::string> Draw(const char* text) {
    drawn_.clear();
    colour_ = kWhite;
    Run("scr_draw_text_colortags", {5, 7, text});
    return drawn_;
  }
  double colour_ = kWhite;
  std::vector<std::string> drawn_;
};

TEST_F(TextHelpersTest, ColourSpansSwitchTheColourInsideOneLine) {
  EXPECT_THAT(Draw("ab[c=255]cd[/c]ef"),
              ElementsAre("5,7,16777215:ab", "25,7,255:cd", "45,7,16777215:ef"));
  EXPECT_THAT(Draw("[c=255]a[c=65280]b[/c]c"),
              ElementsAre("5,7,16777215:", "5,7,255:a", "15,7,65280:b", "25,7,16777215:c"));
  EXPECT_EQ(colour_, kWhite);  // the starting colour comes back at the end
}

TEST_F(TextHelpersTest, LinesBreakAtLineFeedsAndUnescapedHashes) {
  EXPECT_THAT(Draw("ab\ncd"), ElementsAre("5,7,16777215:ab\n", "5,22,16777215:cd"));
  // The "#" stays at the end of its line: text drawing does not break there.
  EXPECT_THAT(Draw("ab#cd"), ElementsAre("5,7,16777215:ab#", "5,22,16777215:cd"));
  EXPECT_THAT(Draw("ab\\#cd"), ElementsAre("5,7,16777215:ab\\#cd"));
  // A "[" that starts no tag is text.
  EXPECT_THAT(Draw("a[b"), ElementsAre("5,7,16777215:a[b"));
}

// The value of a "[c=" without a later "]" is empty; the three characters after the "[" are passed
// over, the one after "=" with them.
TEST_F(TextHelpersTest, AColourTagWithoutItsBracketTakesTheStartingColour) {
  EXPECT_THAT(Draw("a[c=9"), ElementsAre("5,7,16777215:a"));
  EXPECT_THAT(Draw("a[c=9bc"), ElementsAre("5,7,16777215:a", "15,7,16777215:bc"));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(TextHelpersTest, DebugTextsJoinTheirArguments) {
  EXPECT_EQ(std::string(Run("quoted", {5}).text()), "\"5\"");
  EXPECT_EQ(std::string(Run("quoted", {"a b"}).text()), "\"a b\"");
  game.console().Clear();
  Run("print", {"a", 1, "b"});
  Run("print");
  Run("trace", {"a", 1, "b"});
  Run("trace", {"alone"});
  EXPECT_EQ(game.console().Main(), "a1b\n\na 1 b\nalone\n");
  for (const char* script : {"quoted", "print", "trace"}) {
    EXPECT_EQ(Run(script, {1.5}).is_string(), std::string(script) == "quoted") << script;
  }
}

// A trace without arguments is the runtime's argument error, not a line reading "undefined".
TEST_F(TextHelpersTest, TraceWithoutArgumentsIsTheRuntimesArgumentError) {
  Run("trace");
  EXPECT_FALSE(game.errors().ExitCodes().empty());
  EXPECT_NE(game.LastError().find("referencing argument index out of range 0"), std::string::npos)
      << game.LastError();
}

}  // namespace
}  // namespace xyl::test
