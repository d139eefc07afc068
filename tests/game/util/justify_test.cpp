// Justified drawing, read from the calls of stand-in text and sprite drawing: where each word
// goes, the height drawn, the error texts of wrong argument counts and the button pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

constexpr double kLineHeight = 20;  // the stand-in string_height (15) + 5

class JustifyTest : public UtilGameTest {
 protected:
  void SetUp() override {
    MeasureByLength();
    game.StandIn("string_height", [](const std::vector<Value>&) { return Value(15); });
    for (const char* name : {"draw_text", "draw_sprite", "draw_set_font", "draw_set_halign", "draw_set_valign",
                             "draw_set_colour"}) {
      game.StandIn(name);
    }
    LoadGame();
  }
  // "x,y:text" for every draw_text call.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const StandInCall& call : game.Calls("draw_text")) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%g,%g:", call.arguments[0].real(), call.arguments[1].real());
      out.push_back(buffer + std::string(call.arguments[2].text()));
    }
    return out;
  }
  Value Prepared(const char* text) { return Run("justify_parse_text_colored", {text, 1}); }
  Value Words(const char* text) { return Run("justify_create_words_list", {text, 1}); }
};

TEST_F(JustifyTest, FullLinesEndAtTheRightEdgeAndLastLinesAreRagged) {
  const Value height = Run("justify_draw_text_colored", {Prepared("abcd abcd abcd abcd"), 0, 100, 0, 1, 0, 4, -1});
  EXPECT_EQ(height.real(), 2 * kLineHeight);
  // The paragraph's closing line break is drawn as an empty line after the last word.
  EXPECT_THAT(Drawn(), ElementsAre("0,0:abcd", "60,0:abcd", "0,20:abcd", "44,20:abcd", "88,20:\r\n"));
}

TEST_F(JustifyTest, TheDefaultIndentLeavesOneWordOnTheFirstLine) {
  const Value height = Run("justify_draw_text_colored", {Prepared("abcd abcd abcd abcd"), 0, 100, 0, 1});
  EXPECT_EQ(height.real(), 3 * kLineHeight);
  EXPECT_THAT(Drawn(), ElementsAre("50,0:abcd", "0,20:abcd", "60,20:abcd", "0,40:abcd", "44,40:\r\n"));
}

TEST_F(JustifyTest, AParagraphThatFitsIsRaggedFromTheLeftEdge) {
  EXPECT_EQ(Run("justify_draw_text_colored", {Prepared("ab cd"), 10, 500, 7, 1}).real(), kLineHeight);
  EXPECT_THAT(Drawn(), ElementsAre("10,7:ab", "34,7:cd", "58,7:\r\n"));
}

TEST_F(JustifyTest, AnEmptyLineIsOneParagraphGapHigh) {
  const double one = Run("justify_draw_text_colored", {Prepared("ab#cd"), 0, 500, 0, 1, 0, 6, -1}).real();
  const double two = Run("justify_draw_text_colored", {Prepared("ab##cd"), 0, 500, 0, 1, 0, 6, -1}).real();
  EXPECT_EQ(one, 2 * kLineHeight + 6);
  EXPECT_EQ(two - one, 6);  // the coloured drawer's paragraph gap is the space
}

TEST_F(JustifyTest, WrongArgumentCountsDrawOnlyTheErrorText) {
  const Value rows = Prepared("ab cd");
  EXPECT_EQ(Run("justify_draw_text_colored", {rows, 5, 100, 9, 1, 0, 4, 20, 0}).real(), 0);
  EXPECT_EQ(Run("justify_draw_text_colored", {rows, 5, 100, 9, 1, 0}).real(), 0);
  const Value words = Words("ab cd");
  EXPECT_EQ(Run("justify_draw_text", {words, 6, 100, 8, 1, 0}).real(), 0);
  EXPECT_THAT(Drawn(), ElementsAre("5,9:[justify_draw_text] Error. Invalid arguments!",
                                   "5,9:[justify_draw_text] Error. Invalid arguments!",
                                   "6,8:[justify_draw_text] Error (Wrong number of arguments)"));
  EXPECT_TRUE(game.Calls("draw_sprite").empty());
}

TEST_F(JustifyTest, APlaceholderWordGetsTheNextButtonPictureAtItsPen) {
  Value sprites;
  sprites.set_at(0, 77);
  sprites.set_at(1, 78);
  game.Set(self, "button_sprites", sprites);
  game.Set(self, "button_sprites_index", 0);
  game.Set(self, "button_sprite_frame", 2);
  Run("justify_draw_text_colored", {Prepared("Press  [c=030303]---[c=ffffff]  to sneak."), 0, 1000, 0, 1});
  // The empty words on both sides of the placeholder widen its gaps by one space each.
  EXPECT_THAT(Drawn(), ElementsAre("0,0:Press", "54,0:", "58,0:---", "92,0:", "96,0:to", "120,0:sneak.",
                                   "184,0:\r\n"));
  ASSERT_EQ(game.Calls("draw_sprite").size(), 1u);
  EXPECT_THAT(Numbers("draw_sprite")[0], ElementsAre(77, 2, 58, 0));
  EXPECT_EQ(game.Get(self, "button_sprites_index").real(), 1);
  // The placeholder is drawn in its colour, the words after it in white.
  std::vector<double> colours;
  for (const auto& call : Numbers("draw_set_colour")) colours.push_back(call[0]);
  EXPECT_THAT(colours, ElementsAre(197379, 16777215));
}

TEST_F(JustifyTest, AnUndefinedButtonEntryLeavesTheIndexWhereItIs) {
  Value sprites;
  sprites.set_at(0, Value::Undefined());
  game.Set(self, "button_sprites", sprites);
  game.Set(self, "button_sprites_index", 0);
  game.Set(self, "button_sprite_frame", 0);
  Run("justify_draw_text_colored", {Prepared("[c=030303]--- [c=ffffff]x"), 0, 1000, 0, 1});
  EXPECT_TRUE(game.Calls("draw_sprite").empty());
  EXPECT_EQ(game.Get(self, "button_sprites_index").real(), 0);
}

// A placeholder the caller has no picture for keeps its text and the drawing goes on: the caller
// may hold no array of pictures yet, or fewer pictures than the text has placeholders.
TEST_F(JustifyTest, APlaceholderWithoutAPictureGetsNoneAndTheDrawingGoesOn) {
  struct Case {
    const char* name;
    std::vector<double> pictures;  // none: the number 0 the caller starts with
    size_t drawn;
  };
  const Case cases[] = {{"no pictures yet", {}, 0}, {"one picture for two placeholders", {77}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t sprites_before = game.Calls("draw_sprite").size();
    const size_t texts_before = game.Calls("draw_text").size();
    Value sprites = 0;
    for (size_t i = 0; i < c.pictures.size(); ++i) sprites.set_at(static_cast<int32_t>(i), c.pictures[i]);
    game.Set(self, "button_sprites", sprites);
    game.Set(self, "button_sprites_index", 0);
    game.Set(self, "button_sprite_frame", 0);
    Run("justify_draw_text_colored",
        {Prepared("[c=030303]--- [c=ffffff]then [c=030303]--- [c=ffffff]x"), 0, 1000, 0, 1});
    EXPECT_TRUE(game.errors().ExitCodes().empty()) << game.LastError();
    EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
    EXPECT_EQ(game.Calls("draw_sprite").size() - sprites_before, c.drawn);
    EXPECT_EQ(game.Get(self, "button_sprites_index").real(), static_cast<double>(c.drawn));
    std::vector<std::string> words;
    const std::vector<StandInCall> texts = game.Calls("draw_text");
    for (size_t i = texts_before; i < texts.size(); ++i) words.push_back(texts[i].arguments[2].text());
    EXPECT_THAT(words, ElementsAre("---", "then", "---", "x", "\r\n")) << "every word is still drawn";
  }
}

TEST_F(JustifyTest, AClosingColourTagStaysTheDrawColour) {
  Run("justify_draw_text_colored", {Prepared("ab [c=ff0000]"), 0, 1000, 0, 1});
  ASSERT_FALSE(game.Calls("draw_set_colour").empty());
  EXPECT_EQ(game.Calls("draw_set_colour").back().arguments[0].real(), 255);
  EXPECT_EQ(game.Get(self, "stored_color").real(), 255);
}

TEST_F(JustifyTest, WordsListsHoldWordsAndLineBreaks) {
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"ab#cd", {"ab", "#", "cd", "#"}},
      {" ab", {"#", "ab", "#"}},
      {"", {"#"}},
      {"ab  cd", {"ab ", "cd", "#"}},
      {"a\r\nb", {"a", "#", "b", "#"}},
  };
  for (const Case& c : cases) {
    const Value words = Words(c.text);
    std::vector<std::string> rows;
    const int height = game.Call("array_height_2d", {words}).int32();
    for (int r = 0; r < height; ++r) rows.push_back(words.at(r, 0).text());
    EXPECT_THAT(rows, ::testing::ElementsAreArray(c.rows)) << '"' << c.text << '"';
  }
  EXPECT_EQ(Words("ab#cd").at(0, 1).real(), 20);
  EXPECT_EQ(Words("ab#cd").at(1, 1).real(), 0);
}

TEST_F(JustifyTest, PlainDrawingSetsLastLinesWithoutTheLineBreak) {
  const Value words = Words("abcd abcd abcd abcd");
  EXPECT_EQ(Run("justify_draw_text", {words, 0, 100, 0, 1, 0, 4, -1}).real(), 2 * kLineHeight);
  EXPECT_THAT(Drawn(), ElementsAre("0,0:abcd", "60,0:abcd", "0,20:abcd", "44,20:abcd"));
  game.console().Clear();
  // Its paragraph gap is the ninth argument (4 by default).
  EXPECT_EQ(Run("justify_draw_text", {Words("ab#cd"), 0, 500, 0, 1, 0, 4, -1, 9}).real(), 2 * kLineHeight + 9);
  EXPECT_EQ(Run("justify_draw_text", {Words("ab#cd"), 0, 500, 0, 1}).real(), 2 * kLineHeight + 4);
}

// Any mix of words, spaces and line breaks: the list ends in its line break, and the plain
// drawing draws every word once, in order, whatever the line width.
TEST_F(JustifyTest, PlainDrawingDrawsEveryWordOnceInOrder) {
  const std::vector<std::string> pieces = {"ab", " ", "#", "\r\n", "abcdefghijkl"};
  const std::vector<std::string> texts = TextsOfPieces(pieces, 4);
  for (const std::string& text : texts) {
    const Value words = Words(text.c_str());
    const int height = game.Call("array_height_2d", {words}).int32();
    ASSERT_GT(height, 0);
    EXPECT_STREQ(words.at(height - 1, 0).text(), "#");
    std::vector<std::string> expected;
    for (int r = 0; r + 1 < height; ++r) {
      const std::string word = words.at(r, 0).text();
      if (word == "#") continue;
      std::string shown;
      for (const char c : word) shown += c == '#' ? std::string("\r\n") : std::string(1, c);
      expected.push_back(shown);
    }
    for (const double right : {30.0, 100.0}) {
      const size_t before = game.Calls("draw_text").size();
      EXPECT_TRUE(Run("justify_draw_text", {words, 0, right, 0, 1}).is_number());
      const std::vector<StandInCall> calls = game.Calls("draw_text");
      std::vector<std::string> drawn;
      for (size_t c = before; c < calls.size(); ++c) drawn.push_back(calls[c].arguments[2].text());
      EXPECT_THAT(drawn, ::testing::ElementsAreArray(expected)) << '"' << text << "\" at " << right;
    }
  }
}

// The tutorial drawer over any mix of words, spaces, breaks and colour tags: every word row is
// drawn once, in order; when every word fits beside the indent, every word stays between the
// edges (an over-long word pushes the rest of its line out); and a picture follows exactly the
// texts drawn in the placeholder colour, each on its own text.
TEST_F(JustifyTest, ColouredDrawingDrawsEveryWordOnceAndEachPictureOnItsWord) {
  const std::vector<std::string> pieces = {"a ", "ab", " ", "#", "[c=030303]", "[c=ffffff]", "abcdefghijkl"};
  const std::vector<std::string> texts = TextsOfPieces(pieces, 4);
  constexpr double kIndent = 4;
  Value sprites;
  for (int i = 0; i < 8; ++i) sprites.set_at(i, 500 + i);
  game.Set(self, "button_sprites", sprites);
  for (const std::string& text : texts) {
    const Value rows = Prepared(text.c_str());
    const int height = game.Call("array_height_2d", {rows}).int32();
    std::vector<std::string> expected;
    double widest = 0;
    for (int r = 0; r + 1 < height; ++r) {
      if (rows.at(r, 0).real() != 0 || std::string(rows.at(r, 1).text()) == "#") continue;
      expected.push_back(rows.at(r, 1).text());
      widest = std::max(widest, rows.at(r, 2).real());
    }
    for (const double right : {30.0, 100.0}) {
      SCOPED_TRACE('"' + text + "\" at " + std::to_string(right));
      game.Set(self, "button_sprites_index", 0);
      const size_t before = game.Calls().size();
      EXPECT_TRUE(Run("justify_draw_text_colored", {rows, 0, right, 0, 1, kIndent, 4, 20}).is_number());
      const std::vector<StandInCall>& calls = game.Calls();
      std::vector<std::string> drawn;
      double colour = 0;
      int pictures = 0;
      for (size_t c = before; c < calls.size(); ++c) {
        const StandInCall& call = calls[c];
        if (call.name == "draw_set_colour") colour = call.arguments[0].real();
        if (call.name != "draw_text") continue;
        const std::string word = call.arguments[2].text();
        const double x = call.arguments[0].real();
        const double y = call.arguments[1].real();
        if (word != "\r\n") drawn.push_back(word);
        if (word != "\r\n" && widest + kIndent <= right) {
          const double width = kCharWidth * static_cast<double>(word.size());
          EXPECT_GE(x, -0.5) << word;
          EXPECT_LE(x + width, right + 0.5) << word;
        }
        const bool picture = c + 1 < calls.size() && calls[c + 1].name == "draw_sprite";
        ASSERT_EQ(picture, colour == 197379) << word << " at " << x;
        if (!picture) continue;
        const std::vector<Value>& at = calls[c + 1].arguments;
        EXPECT_EQ(at[0].real(), 500 + pictures);
        EXPECT_NEAR(at[2].real(), x, 0.5);
        EXPECT_EQ(at[3].real(), y);
        ++pictures;
      }
      EXPECT_THAT(drawn, ::testing::ElementsAreArray(expected));
      EXPECT_EQ(game.Get(self, "button_sprites_index").real(), pictures);
    }
  }
}

// The error text is drawn at arguments 1 and 3: a call too short to hold them stops on the
// runtime's argument error for the first one missing instead of drawing at undefined.
struct JustifyShortCall {
  const char* script;
  int count;
  const char* error;
};

class JustifyShortCallTest : public JustifyTest, public ::testing::WithParamInterface<JustifyShortCall> {};

TEST_P(JustifyShortCallTest, IsTheRuntimesArgumentError) {
  const JustifyShortCall& c = GetParam();
  const Value all[] = {Prepared("ab"), 5, 100};
  ASSERT_TRUE(game.errors().ExitCodes().empty()) << game.LastError();
  Run(c.script, std::vector<Value>(all, all + c.count));
  EXPECT_FALSE(game.errors().ExitCodes().empty());
  EXPECT_NE(game.LastError().find(c.error), std::string::npos) << game.LastError();
}

INSTANTIATE_TEST_SUITE_P(Calls, JustifyShortCallTest,
                         ::testing::Values(JustifyShortCall{"justify_draw_text_colored", 1,
                                                            "referencing argument index out of range 1"},
                                           JustifyShortCall{"justify_draw_text_colored", 3,
                                                            "referencing argument index out of range 3"},
                                           JustifyShortCall{"justify_draw_text", 2,
                                                            "referencing argument index out of range 3"}));

}  // namespace
}  // namespace xyl::test
