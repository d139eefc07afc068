// The colour-tag markup: texts cut into prepared rows, single markup tokens, the hexadecimal
// colour conversion and the tag applier.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"
#include "runner/Support/GameFile.h"

namespace xyl::test {
namespace {

// A prepared row as the test writes it: kind, then column 1 and 2 as text or number.
struct TagRow {
  double kind;
  std::string text;  // column 1 of a word row, column 2 of an unrecognised tag row
  double number;     // column 2 of a word row (width), column 1 and 2 of a tag row as stated
};

std::string Describe(const Value& v) {
  if (v.is_string()) return std::string("\"") + v.text() + "\"";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v.real());
  return buffer;
}

class ColourTagsTest : public UtilGameTest {
 protected:
  void SetUp() override {
    MeasureByLength();
    game.StandIn("draw_set_font");
    game.StandIn("draw_set_colour");
    LoadGame();
  }
  // The rows of a prepared text, each written as its three cells.
  std::vector<std::string> Rows(const std::string& text) {
    const Value rows = Run("justify_parse_text_colored", {text.c_str(), 3});
    std::vector<std::string> out;
    const int height = game.Call("array_height_2d", {rows}).int32();
    for (int r = 0; r < height; ++r) {
      out.push_back(Describe(rows.at(r, 0)) + " " + Describe(rows.at(r, 1)) + " " + Describe(rows.at(r, 2)));
    }
    return out;
  }
  std::string Token(const std::string& text) {
    const Value t = Run("justify_get_token", {text.c_str()});
    return Describe(t.at(0)) + " " + Describe(t.at(1)) + " " + Describe(t.at(2));
  }
};

TEST_F(ColourTagsTest, TextsGiveTheirPreparedRows) {
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"Press  [c=030303]---[c=ffffff]  to sneak.",
       {"0 \"Press\" 50", "0 \"\" 0", "1 2 197379", "0 \"---\" 30", "1 2 16777215", "0 \"\" 0", "0 \"to\" 20",
        "0 \"sneak.\" 60", "0 \"#\" 0"}},
      {"[c=fb4934]go[/c] on", {"1 2 3426811", "0 \"go\" 20", "1 0 \"[/c]\"", "0 \"on\" 20", "0 \"#\" 0"}},
      // The bracket before a space is covered by the word in front of it.
      {"a[ b", {"0 \"a\" 10", "0 \"\" 0", "0 \"b\" 10", "0 \"#\" 0"}},
      {"[[x", {"0 \"[x\" 20", "0 \"#\" 0"}},
      {"", {"0 \"#\" 0"}},
      {"one\r\ntwo\nthree\rfour",
       {"0 \"one\" 30", "0 \"#\" 0", "0 \"two\" 30", "0 \"#\" 0", "0 \"three\" 50", "0 \"#\" 0", "0 \"four\" 40",
        "0 \"#\" 0"}},
      {"[n]", {"1 1 0", "0 \"#\" 0"}},
      {"[c]", {"1 2 0", "0 \"#\" 0"}},
      {"[C=ffffff]", {"1 0 \"[C=ffffff]\"", "0 \"#\" 0"}},
      {"[]x", {"1 0 \"[]\"", "0 \"x\" 10", "0 \"#\" 0"}},
      // A doubled pair glued to a tag makes its name begin with "[".
      {"[[[c=ffffff]", {"1 0 \"[[c=ffffff]\"", "0 \"#\" 0"}},
      {"ends#", {"0 \"ends\" 40", "0 \"#\" 0"}},
      {"a##b", {"0 \"a\" 10", "0 \"#\" 0", "0 \"#\" 0", "0 \"b\" 10", "0 \"#\" 0"}},
      // Translated texts: a character of several bytes is one position of the markup (the
      // stand-in measure counts bytes, so it is as wide as its bytes).
      {"\xd0\xb4[c=ffffff]\xe4\xb8\xad \xc3\xa9",
       {"0 \"\xd0\xb4\" 20", "1 2 16777215", "0 \"\xe4\xb8\xad\" 30", "0 \"\xc3\xa9\" 20", "0 \"#\" 0"}},
      {"\xd0\xb4[ \xc3\xa9", {"0 \"\xd0\xb4\" 20", "0 \"\" 0", "0 \"\xc3\xa9\" 20", "0 \"#\" 0"}},
      {"[\xd0\xb4 [[\xe4\xb8\xad", {"0 \"[\xd0\xb4\" 30", "0 \"[\xe4\xb8\xad\" 40", "0 \"#\" 0"}},
  };
  for (const Case& c : cases) EXPECT_THAT(Rows(c.text), ::testing::ElementsAreArray(c.rows)) << '"' << c.text << '"';
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ColourTagsTest, MarkupTokensCoverWhatTheyConsume) {
  struct Case {
    const char* text;
    const char* token;
  };
  const Case cases[] = {
      {"#abc", "\"#\" 1 0"},
      {"word#", "\"word\" 4 0"},
      {"[c=ffffff] word", "\"[c=ffffff]\" 11 1"},
      {"[/c] word", "\"[/c]\" 5 1"},
      {"a[ b", "\"a\" 2 0"},
      {"[[x#", "\"[x\" 3 0"},
      {"[[[[x#", "\"[[x\" 5 0"},
      {"word", "\"word\" 4 0"},
      {"two words", "\"two\" 4 0"},
      {"a[c=1]", "\"a\" 1 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Token(c.text), c.token) << '"' << c.text << '"';
}

// A "[" that is neither doubled, nor before a space, nor closed later would give a token that
// consumes nothing, and cutting would never end: it becomes a character of its word.
TEST_F(ColourTagsTest, AnUnclosedBracketIsAnOrdinaryCharacterOfItsWord) {
  EXPECT_EQ(Token("[b c"), "\"[b\" 3 0");
  EXPECT_EQ(Token("[#"), "\"[\" 1 0");
  EXPECT_EQ(Token("["), "\"[\" 1 0");
  EXPECT_THAT(Rows("a [b c"), ::testing::ElementsAre("0 \"a\" 10", "0 \"[b\" 20", "0 \"c\" 10", "0 \"#\" 0"));
  EXPECT_THAT(Rows("x["), ::testing::ElementsAre("0 \"x\" 10", "0 \"[\" 10", "0 \"#\" 0"));
  EXPECT_THAT(Rows("[[[ab"), ::testing::ElementsAre("0 \"[\" 10", "0 \"[ab\" 30", "0 \"#\" 0"));
}

TEST_F(ColourTagsTest, HexadecimalColoursPutRedInTheLowByte) {
  struct Case {
    Value hex;
    double colour;
  };
  const Case cases[] = {
      {"fb4934", 3426811}, {"FB4934", 3426811}, {"ffffff", 16777215}, {"ff0000", 255},      {"00ff00", 65280},
      {"0000ff", 16711680}, {"fff", 16715520},   {"", 0},              {"12fb4934", 3426811}, {"030303", 197379},
      {"G", 0},             {"#", 655360},       {Value(255), 5571072},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run("convert_hex_to_lw_color", {c.hex}).real(), c.colour) << Describe(c.hex);
  }
}

TEST_F(ColourTagsTest, TagRowsAreAppliedAndReportedOnlyInDebugMode) {
  const Value rows = Run("justify_parse_text_colored", {"[c=ff0000]a [n] b [/c]", 3});
  ASSERT_EQ(Describe(rows.at(2, 0)) + Describe(rows.at(2, 1)), "11");  // the line tag

  EXPECT_EQ(Run("justify_check_tags", {rows, 1}).real(), 0);  // a word row
  EXPECT_EQ(Run("justify_check_tags", {rows, 0}).real(), 1);
  EXPECT_EQ(game.Get(self, "stored_color").real(), 255);
  ASSERT_EQ(game.Calls("draw_set_colour").size(), 1u);
  EXPECT_EQ(game.Calls("draw_set_colour")[0].arguments[0].real(), 255);

  g_GameFile.header.debuggerDisabled = 1;
  game.console().Clear();
  EXPECT_EQ(Run("justify_check_tags", {rows, 2}).real(), 1);
  EXPECT_EQ(Run("justify_check_tags", {rows, 4}).real(), 1);
  EXPECT_EQ(game.console().Main(), "");

  g_GameFile.header.debuggerDisabled = 0;
  EXPECT_EQ(Run("justify_check_tags", {rows, 2}).real(), 1);
  EXPECT_EQ(Run("justify_check_tags", {rows, 4}).real(), 1);
  EXPECT_EQ(game.console().Main(), "Incorrect tag: 1\nIncorrect tag: 0\n");
  EXPECT_EQ(game.Calls("draw_set_colour").size(), 1u);
}

// Tutorial texts come from the data file: whatever brackets, breaks and half tags they hold, the
// cut ends, the prepared text closes with its line-break row and the drawer gets through it.
TEST_F(ColourTagsTest, AnyMixOfMarkupPiecesEndsInTheClosingLineBreak) {
  const std::vector<std::string> pieces = {"[", "]", "[[", " ", "#", "\n", "\r", "[c=", "x", "[n]"};
  const std::vector<std::string> texts = TextsOfPieces(pieces, 3);
  for (const std::string& text : texts) {
    const std::vector<std::string> rows = Rows(text);
    ASSERT_FALSE(rows.empty()) << Describe(text.c_str());
    EXPECT_EQ(rows.back(), "0 \"#\" 0") << Describe(text.c_str());
    const Value prepared = Run("justify_parse_text_colored", {text.c_str(), 3});
    EXPECT_TRUE(Run("justify_draw_text_colored", {prepared, 0, 60, 0, 3, 10, 4, 20}).is_number())
        << Describe(text.c_str());
  }
}

}  // namespace
}  // namespace xyl::test
