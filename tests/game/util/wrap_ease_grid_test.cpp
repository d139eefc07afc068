// The small pure helpers as tables of cases: word wrapping, wrap, round_n, the easing curves and
// deleting a grid row.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/util/UtilGame.h"

namespace xyl::test {
namespace {

class WrapEaseGridTest : public UtilGameTest {
 protected:
  void SetUp() override {
    MeasureByLength();
    LoadGame();
  }
  std::string Wrap(const char* text, double width, const Value& brk, bool split) {
    return Run("string_wordwrap_width", {text, width, brk, split}).text();
  }
};

TEST_F(WrapEaseGridTest, WordWrappingBreaksAtTheLastSpaceThatFits) {
  struct Case {
    const char* text;
    double width;
    Value brk;
    bool split;
    const char* wrapped;
  };
  const Case cases[] = {
      {"", 50, "\n", true, ""},
      // The space after a word is measured with it.
      {"aaa bbb ccc", 75, "\n", true, "aaa \nbbb ccc"},
      {"aaa bbb ccc", 85, "\n", true, "aaa bbb \nccc"},
      {"aaa bbb ccc", 1000, "\n", true, "aaa bbb ccc"},
      {"aaa bbb", 50, 0, false, "aaa #bbb"},  // a numeric break text means "#"
      // With split, a first character already too wide gets the break in front of it.
      {"abc", 5, "|", true, "|a|b|c"},
      {"abcdefgh", 35, "|", true, "abc|def|gh"},
      {"abcdefgh", 35, "|", false, "abcdefgh"},
      {"abcdefgh ij", 35, "|", false, "abcdefgh |ij"},
      // A character of several bytes is cut around, never through (the stand-in measure counts
      // bytes: two or three character widths each).
      {"\xd0\xb4\xd0\xb4\xd0\xb4\xd0\xb4", 50, "|", true, "\xd0\xb4\xd0\xb4|\xd0\xb4\xd0\xb4"},
      {"\xd0\xb4\xd0\xb4 \xd0\xb4\xd0\xb4", 70, "|", false, "\xd0\xb4\xd0\xb4 |\xd0\xb4\xd0\xb4"},
      {"\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad", 65, "|", true, "\xe4\xb8\xad\xe4\xb8\xad|\xe4\xb8\xad"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width, c.brk, c.split), c.wrapped) << c.text << " " << c.width;
}

// Every text of letters and spaces up to eight characters, at line widths of one to six
// characters: the wrap only inserts break texts, each break is as late as the text allows, with
// split every line fits, and without it every line but the last ends in its space.
TEST_F(WrapEaseGridTest, WrappedLinesFitAndBreakAsLateAsTheyCan) {
  const auto fits = [](const std::string& line, double width) { return line.size() * kCharWidth <= width + 1e-5; };
  for (int length = 0; length <= 8; ++length) {
    for (int bits = 0; bits < (1 << length); ++bits) {
      std::string text;
      for (int i = 0; i < length; ++i) text += (bits >> i & 1) ? ' ' : 'a';
      for (int chars = 1; chars <= 6; ++chars) {
        const double width = chars * kCharWidth;
        for (const bool split : {false, true}) {
          const std::string wrapped = Wrap(text.c_str(), width, "|", split);
          const std::string where = "\"" + text + "\" width " + std::to_string(chars) + (split ? " split" : "");
          std::vector<std::string> lines(1);
          for (const char c : wrapped) {
            if (c == '|') {
              lines.emplace_back();
            } else {
              lines.back() += c;
            }
          }
          std::string joined;
          for (const std::string& line : lines) joined += line;
          ASSERT_EQ(joined, text) << where;
          if (fits(text, width)) {
            EXPECT_EQ(wrapped, text) << where;
          }
          for (size_t l = 0; l < lines.size(); ++l) {
            if (split) {
              EXPECT_TRUE(fits(lines[l], width)) << where << " line " << l;
            }
            if (l + 1 == lines.size()) continue;
            if (!split) {
              EXPECT_TRUE(!lines[l].empty() && lines[l].back() == ' ') << where << " line " << l;
            }
            const std::string& next = lines[l + 1];
            const size_t space = next.find(' ');
            const std::string lead = space == std::string::npos ? next : next.substr(0, space + 1);
            EXPECT_FALSE(fits(lines[l] + lead, width)) << where << " line " << l;
          }
        }
      }
    }
  }
}

TEST_F(WrapEaseGridTest, NumbersWrapRoundAndEase) {
  struct Case {
    const char* script;
    std::vector<Value> arguments;
    double result;
  };
  const Case cases[] = {
      {"wrap", {10, 0, 10}, 0},    {"wrap", {20, 0, 10}, 10},  {"wrap", {15, 0, 10}, 5},
      {"wrap", {-5, 0, 10}, 5},    {"wrap", {-10, 0, 10}, 0},  {"wrap", {3, 0, 10}, 3},
      {"wrap", {370, 0, 360}, 10}, {"wrap", {5, 5, 5}, 5},
      {"round_n", {7, 5}, 5},      {"round_n", {5, 2}, 4},     {"round_n", {7, 2}, 8},
      {"bias", {0.8, 0.5}, 0.8},   {"bias", {0.3, 0}, 0},      {"bias", {0.3, 1}, 1},
      {"bias", {0.5, 0.25}, 0.25},
      {"arc", {0, 10, 0, 0.5, 0.8}, 10}, {"arc", {0, 10, 0, 1, 0.8}, 0}, {"arc", {0, 10, 0, 0, 0.8}, 0},
      {"interpolate", {0, 10, 0.5, 0.8}, 8},
  };
  for (const Case& c : cases) EXPECT_NEAR(Run(c.script, c.arguments).real(), c.result, 1e-9) << c.script;
  EXPECT_TRUE(std::isnan(Run("wrap", {4, 5, 5}).real()));
}

TEST_F(WrapEaseGridTest, DeletingAGridRowMovesTheRowsBelowUp) {
  const Value grid = game.Call("ds_grid_create", {2, 3});
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) game.Call("ds_grid_set", {grid, column, row, row * 10 + column});
  }
  Run("scr_ds_grid_delete_row", {grid, 0});
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 2);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 1, 0}).real(), 11);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 0, 1}).real(), 20);
  // The last row: everything else stays.
  Run("scr_ds_grid_delete_row", {grid, 1});
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 1);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 0, 0}).real(), 10);
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 1, 0}).real(), 11);
  // Row 0 of a one-row grid leaves a grid of height 0.
  Run("scr_ds_grid_delete_row", {grid, 0});
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 0);
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 2);
  EXPECT_EQ(game.LastError(), "");
}

// A call that leaves out an argument these scripts read by index stops on the runtime's argument
// error for the first one missing, rather than going on with undefined.
struct ShortHelperCall {
  const char* script;
  std::vector<Value> arguments;
  const char* error;
};

class ShortHelperCallTest : public WrapEaseGridTest, public ::testing::WithParamInterface<ShortHelperCall> {};

TEST_P(ShortHelperCallTest, IsTheRuntimesArgumentError) {
  const ShortHelperCall& c = GetParam();
  Run(c.script, c.arguments);
  EXPECT_FALSE(game.errors().ExitCodes().empty()) << c.script;
  EXPECT_NE(game.LastError().find(c.error), std::string::npos) << game.LastError();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ShortHelperCallTest,
    ::testing::Values(ShortHelperCall{"wrap", {5, 0}, "referencing argument index out of range 2"},
                      ShortHelperCall{"arc", {0, 10, 0, 0.5}, "referencing argument index out of range 4"},
                      ShortHelperCall{"interpolate", {0, 10, 0.5}, "referencing argument index out of range 3"},
                      ShortHelperCall{"scr_ds_grid_delete_row", {0}, "referencing argument index out of range 1"}),
    [](const ::testing::TestParamInfo<ShortHelperCall>& info) { return std::string(info.param.script); });

}  // namespace
}  // namespace xyl::test
