// Splitting texts into lines (breaks and wrapping), measuring them, and the text state.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runner/Base/Utf8.h"
#include "runner/Font/CFontLW.h"
#include "runner/Font/Font.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/Texture.h"
#include "tests/runner/Font/FontFixture.h"
#include "testkit/ConsoleCapture.h"

namespace text_layout_test {

// Lines as UTF-8-free strings of code points (ASCII in these cases).
std::vector<std::u32string> Split(const char* text, int32_t width) {
  TStringList list;
  GR_Text_SplitLines(text, width, &list);
  std::vector<std::u32string> out;
  for (int32_t i = 0; i < list.count; ++i) {
    std::u32string line;
    for (const uint32_t* p = list.Line(i); *p != 0; ++p) line += static_cast<char32_t>(*p);
    out.push_back(line);
  }
  return out;
}

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Font_Init();
    TexturePages_Reset();
    // Every letter advances 7, a space 3, "i" 2, U+4E2D 12; line height 9.
    datafile::FontDef f;
    f.name = "fnt_test";
    f.item = 0;
    f.glyphs.push_back(fontfix::Glyph(' ', 0, 0, 1, 1, 3));
    for (uint16_t c = 'A'; c <= 'z'; ++c) f.glyphs.push_back(fontfix::Glyph(c, 1, 1, 5, 9, c == 'i' ? 2 : 7));
    f.glyphs.push_back(fontfix::Glyph(0x4E2D, 1, 1, 11, 9, 12));
    file_.fonts = {f};
    file_.pages = {{0, 0, datafile::RawImage(8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))}};
    file_.items = {{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, 0}};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_ResetDefaults();
    GR_Text_SetFont(0);
  }
  void TearDown() override {
    GR_Text_Shutdown();
    Font_FreeTextures();
    TexturePages_Reset();
    Texture_FreeAll();
    g_GameFile.secondGeneration = false;
  }
  fontfix::FontFile file_;
  ConsoleCapture consoles_;
};

TEST_F(TextLayoutTest, LineBreaksWithoutWrapping) {
  struct Case {
    const char* text;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      {"A\r\nB", {U"A", U"B"}},          {"A\n\rB", {U"A", U"B"}},        {"A\nB", {U"A", U"B"}},
      {"A\rB", {U"A", U"B"}},            {"A\n\nB", {U"A", U"", U"B"}},   {"A\r\rB", {U"A", U"", U"B"}},
      {"A\n", {U"A"}},                   {"\nA", {U"", U"A"}},            {"", {}},
      {"A\r\n\nB", {U"A", U"", U"B"}},   {"A\r\n\r\nB", {U"A", U"", U"B"}},
      {"\xe4\xb8\xad\n\xe4\xb8\xad", {U"\u4e2d", U"\u4e2d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text, -1), c.lines);
    EXPECT_EQ(Split(c.text, 10000000), c.lines);
  }
}

TEST_F(TextLayoutTest, WrappingAtAWidth) {
  struct Case {
    const char* text;
    int32_t width;
    std::vector<std::u32string> lines;
  };
  const Case cases[] = {
      // Only LF breaks; CR is an ordinary character.
      {"A\r\nB", 100, {U"A\r", U"B"}},
      // "AB CD" is 7 + 7 + 3 + 7 + 7 = 31 wide.
      {"AB CD", 31, {U"AB CD"}},
      {"AB CD", 30, {U"AB", U"CD"}},
      {"AB CD", 14, {U"AB", U"CD"}},
      // Trailing spaces before a wrap are dropped; the space at the cut ends the line and the
      // ones after it are kept.
      {"AB   CD", 17, {U"AB", U" CD"}},
      // A word wider than the width is kept whole on its line, which still ends at its line feed.
      {"ABCDEF GH", 20, {U"ABCDEF", U"GH"}},
      {"ABCDEF\nGH", 20, {U"ABCDEF", U"GH"}},
      {"AB ABCDEF\nGH", 20, {U"AB", U"ABCDEF", U"GH"}},
      {"ABCDEF\n\nGH", 20, {U"ABCDEF", U"", U"GH"}},
      {"\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\n\xe4\xb8\xad", 20, {U"\u4e2d\u4e2d\u4e2d", U"\u4e2d"}},
      // A first character wider than the width ends the text.
      {"ABC", 5, {}},
      {"\xe4\xb8\xad\xe4\xb8\xad", 24, {U"\u4e2d\u4e2d"}},
      {"\xe4\xb8\xad \xe4\xb8\xad", 20, {U"\u4e2d", U"\u4e2d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
    EXPECT_EQ(Split(c.text, c.width), c.lines);
  }
}

// Random texts wrapped at random widths keep the rules every wrap follows: the lines are runs of
// the text in order, apart only by the spaces dropped before a cut and one space or line feed; no
// line holds a line feed; a line of more than one word fits the width; and the lines stop short
// of the end only before a character that does not fit on a line of its own.
TEST_F(TextLayoutTest, RandomWrapsKeepTheWrappingRules) {
  auto advance = [](char32_t c) {
    return c == ' ' ? 3 : c == 'i' ? 2 : c == U'\u4e2d' ? 12 : c >= 'A' && c <= 'z' ? 7 : 0;
  };
  const char32_t alphabet[] = {'A', 'i', ' ', ' ', '\n', '\r', U'\u4e2d', '~'};
  std::mt19937 random(55);
  g_GameFile.secondGeneration = true;
  for (int round = 0; round < 20000; ++round) {
    std::u32string text(random() % 13, ' ');
    for (char32_t& c : text) c = alphabet[random() % std::size(alphabet)];
    const auto width = static_cast<int32_t>(random() % 40);
    std::string utf8;
    for (char32_t c : text) {
      char bytes[4];
      char* end = bytes;
      Utf8_PutChar(&end, static_cast<int>(c));
      utf8.append(bytes, end);
    }
    std::string shown;
    for (char32_t c : text) shown += c == '\n' ? '|' : c == '\r' ? 'R' : c == U'\u4e2d' ? 'Z' : static_cast<char>(c);
    SCOPED_TRACE("[" + shown + "] at " + std::to_string(width));
    const std::vector<std::u32string> lines = Split(utf8.c_str(), width);

    for (size_t l = 0; l < lines.size(); ++l) {
      const std::u32string& line = lines[l];
      EXPECT_EQ(line.find(U'\n'), std::u32string::npos) << "line " << l;
      const size_t words = line.find_first_not_of(U' ');
      if (words != std::u32string::npos && line.find(U' ', words) != std::u32string::npos) {
        int32_t measured = 0;
        for (size_t k = words; k < line.size(); ++k) measured += advance(line[k]);
        EXPECT_LE(measured, width) << "line " << l;
      }
    }

    // [from, to) is a gap between two lines: spaces, the last of them or a line feed ending it.
    auto gap = [&](size_t from, size_t to) {
      if (to <= from || to > text.size()) return false;
      for (size_t k = from; k + 1 < to; ++k)
        if (text[k] != ' ') return false;
      return text[to - 1] == ' ' || text[to - 1] == '\n';
    };
    // Where the lines may stop: at the end, or before a character that fits on no line of its own.
    auto stops = [&](size_t k) {
      return k == text.size() || (text[k] != ' ' && text[k] != '\n' && (width == 0 || advance(text[k]) > width));
    };
    // What the lines leave after `at`: a gap (unless no line was made) and then a place to stop.
    auto rest = [&](size_t at) {
      if (lines.empty() || at == text.size()) return stops(at);
      for (size_t to = at + 1; to <= text.size(); ++to)
        if (gap(at, to) && stops(to)) return true;
      return false;
    };
    // The lines placed in order from `at`, each after a gap (the first at the start).
    std::function<bool(size_t, size_t)> place = [&](size_t l, size_t at) {
      if (l == lines.size()) return rest(at);
      for (size_t start = l == 0 ? 0 : at + 1; start <= text.size(); ++start) {
        if (l > 0 && !gap(at, start)) continue;
        if (text.compare(start, lines[l].size(), lines[l]) == 0 && place(l + 1, start + lines[l].size())) return true;
        if (l == 0) break;
      }
      return false;
    };
    EXPECT_TRUE(place(0, 0));
  }
}

// The wrapping steps written out plainly over a text of code points and the font's advances:
// skip the spaces at the line start, measure while below the width, give back a character that
// went over, then end the line at a line feed, at the end or a space (less the spaces before it),
// at the last space of the line, or else after the whole word.
std::vector<std::u32string> WrapSteps(const std::u32string& text, int32_t width,
                                      const std::function<int32_t(char32_t)>& advance) {
  std::vector<std::u32string> lines;
  const size_t n = text.size();
  size_t s = 0;
  while (s < n) {
    size_t i = s;
    while (i < n && text[i] == ' ') ++i;
    int64_t sum = 0;
    while (sum < width && i < n && text[i] != '\n') sum += advance(text[i++]);
    if (sum > width) --i;
    size_t end = i;
    if (i < n && text[i] == '\n') {
    } else if (i == s) {
      break;
    } else if (i == n || text[i] == ' ') {
      while (end > s && text[end - 1] == ' ') --end;
    } else if (const size_t space = text.rfind(U' ', i); space != std::u32string::npos && space >= s) {
      i = end = space;
      while (end > s && text[end - 1] == ' ') --end;
    } else {
      while (i < n && text[i] != ' ' && text[i] != '\n') ++i;
      end = i;
    }
    lines.push_back(text.substr(s, end - s));
    s = i + 1;
  }
  return lines;
}

// Fonts of random advances (none, zero and negative ones among them, and the box glyph that stands
// in for a character without one in half of them) wrap random texts line for line as the steps do.
TEST_F(TextLayoutTest, RandomFontsWrapAsTheWrappingStepsDo) {
  const char32_t alphabet[] = {'A', 'B', 'i', ' ', ' ', '\n', '\r', '~', U'\u4e2d'};
  std::mt19937 random(59);
  g_GameFile.secondGeneration = true;
  for (int font = 0; font < 40; ++font) {
    std::vector<std::pair<char32_t, int32_t>> advances;
    datafile::FontDef f;
    f.name = "fnt_random";
    f.item = 0;
    for (char32_t c : {U' ', U'\r', U'A', U'B', U'i', U'\u25af', U'\u4e2d'}) {
      if (c == U'\u25af' && font % 2 == 0) continue;
      const auto a = static_cast<int32_t>(random() % 16) - (font % 3 == 0 ? 4 : 0);
      advances.emplace_back(c, a);
      f.glyphs.push_back(fontfix::Glyph(static_cast<uint16_t>(c), 1, 1, 5, 9, static_cast<int16_t>(a)));
    }
    auto advance = [&](char32_t c) {
      for (char32_t k : {c, U'\u25af'})
        for (const auto& [ch, a] : advances)
          if (ch == k) return a;
      return 0;
    };
    Font_Init();
    TexturePages_Reset();
    file_.fonts = {f};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_SetFont(0);
    for (int round = 0; round < 2000; ++round) {
      std::u32string text(random() % 14, ' ');
      for (char32_t& c : text) c = alphabet[random() % std::size(alphabet)];
      const auto width = static_cast<int32_t>(random() % 40);
      std::string utf8, shown;
      for (char32_t c : text) {
        char bytes[4];
        char* end = bytes;
        Utf8_PutChar(&end, static_cast<int>(c));
        utf8.append(bytes, end);
        shown += c == '\n' ? '|' : c == '\r' ? 'R' : c == U'\u4e2d' ? 'Z' : static_cast<char>(c);
      }
      ASSERT_EQ(Split(utf8.c_str(), width), WrapSteps(text, width, advance))
          << "[" << shown << "] at " << width << ", font " << font;
    }
  }
}

TEST_F(TextLayoutTest, FirstGenerationTextsTurnHashIntoLineFeeds) {
  g_GameFile.secondGeneration = false;
  EXPECT_EQ(Split("A#B\\#C", -1), (std::vector<std::u32string>{U"A", U"B#C"}));
  g_GameFile.secondGeneration = true;
  EXPECT_EQ(Split("A#B", -1), (std::vector<std::u32string>{U"A#B"}));
}

TEST_F(TextLayoutTest, StringWidthAndHeight) {
  struct Case {
    const char* text;
    int32_t sep, width;
    int32_t w, h;
  };
  const Case cases[] = {
      {"", -1, -1, 0, 0},
      {"M", -1, -1, 7, 9},
      {"Mi", -1, -1, 9, 9},
      {"AB\nABCD\nA", -1, -1, 28, 27},
      {"AB\nABCD\nA", 20, -1, 28, 49},
      {"AB CD", -1, 14, 14, 18},
      {"\xe4\xb8\xad\xe4\xb8\xad", -1, -1, 24, 9},
      // Unknown characters have no glyph and no width.
      {"A~A", -1, -1, 14, 9},
  };
  g_GameFile.secondGeneration = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GR_Text_StringWidth(c.text, c.sep, c.width), c.w);
    EXPECT_EQ(GR_Text_StringHeight(c.text, c.sep, c.width), c.h);
  }
}

TEST_F(TextLayoutTest, TextStateFallsBackToTheDefaultFont) {
  EXPECT_EQ(GR_Text_GetFont(), 0);
  GR_Text_SetFont(5);
  EXPECT_EQ(GR_Text_GetFont(), -1);
  CFontLW* fallback = GR_Text_Font();
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->GetName(), "debug");
  EXPECT_EQ(fallback->GetSize(), 10.0f);
  EXPECT_EQ(fallback->GetFirst(), 32);
  EXPECT_EQ(fallback->GetLast(), 136);
  for (int32_t c = 32; c <= 136; ++c) ASSERT_NE(fallback->GetGlyph(c), nullptr) << c;
  GR_Text_SetHAlign(2);
  GR_Text_SetVAlign(7);
  EXPECT_EQ(GR_Text_GetHAlign(), 2);
  EXPECT_EQ(GR_Text_GetVAlign(), 0);
  GR_SetDrawColour(0xFF);
  GR_Text_ResetDefaults();
  EXPECT_EQ(GR_Text_GetHAlign(), 0);
  EXPECT_EQ(GR_GetDrawColour(), 0xFF000000u);
  // A deleted current font gives way to the default font.
  GR_Text_SetFont(0);
  ASSERT_TRUE(Font_Delete(0));
  EXPECT_EQ(GR_Text_Font(), fallback);
}

// Measures of a long text of wide glyphs and of fonts scaled far in their file: past the 32-bit
// range they are the largest (or lowest) value there is, a scale that is no number measures 0, and
// a mirrored font's width is that of its widest line, below 0.
TEST_F(TextLayoutTest, MeasuresOfWideAndFarScaledFonts) {
  struct Case {
    float scaleX, scaleY;
    size_t letters;
    int32_t w, h;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1, 1, 80000, 2147483647, 9},
      {1e9f, 1e9f, 1, 2147483647, 2147483647},
      {nan, nan, 3, 0, 0},
      {1, -1e9f, 1, 30000, -2147483647 - 1},
      {2, 2, 3, 3 * 60000, 18},
      {-1, 1, 3, -3 * 30000, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scaleX) + " x " + std::to_string(c.letters));
    Font_Init();
    TexturePages_Reset();
    datafile::FontDef f;
    f.name = "fnt_wide";
    f.item = 0;
    f.scaleX = c.scaleX;
    f.scaleY = c.scaleY;
    f.glyphs = {fontfix::Glyph('W', 1, 1, 5, 9, 30000)};
    file_.fonts = {f};
    ASSERT_TRUE(file_.Build());
    ASSERT_TRUE(file_.Load());
    GR_Text_SetFont(0);
    const std::string text(c.letters, 'W');
    EXPECT_EQ(GR_Text_StringWidth(text.c_str(), -1, -1), c.w);
    EXPECT_EQ(GR_Text_StringHeight(text.c_str(), -1, -1), c.h);
  }
}

}  // namespace text_layout_test
