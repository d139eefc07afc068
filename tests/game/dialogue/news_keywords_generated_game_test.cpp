// The news broadcast of the generated game read through with the game's own fonts: each line's
// keywords stand where the wrapped text puts them (on the first line that holds them, behind the
// text before them, their tooltip box centred above them and kept on the screen), every wrapped line
// fits the box, and the pointer resting on a revealed keyword fades its tooltip in, then out again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"

namespace xyl::test {
namespace news_keywords_generated {

class GeneratedNewsKeywords : public EveryGeneratedRoom {
 protected:
  double Width(const std::string& text, const char* font) {
    game.Call("draw_set_font", {game.Global(font)});
    return game.Call("string_width", {text.c_str()}).real();
  }
  double Cell(int column, int row) { return game.Call("ds_grid_get", {game.Global("substring_grid"), column, row}).real(); }
  std::string Text(const Value& v) { return v.is_string() ? v.text() : ""; }

  // Where the box's wrapped text puts each keyword of the table, worked out here from the text.
  void ExpectLayout(CInstance* box) {
    const std::string wrapped = Text(game.Get(box, "new_string"));
    std::vector<std::string> lines;  // each with its line break but the last
    for (size_t start = 0;;) {
      const size_t end = wrapped.find('\n', start);
      lines.push_back(wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    for (const std::string& line : lines) {
      std::string shown = line;
      while (!shown.empty() && (shown.back() == '\n' || shown.back() == ' ')) shown.pop_back();
      EXPECT_LE(Width(shown, "fnt_24"), game.Get(box, "_w").real()) << "too wide: " << shown;
    }
    const double textX = game.Get(box, "text_padding").real() + game.Get(box, "portrait_w").real();
    const double textY = G("gui_height") - 270;
    const Value grid = game.Global("substring_grid");
    for (int row = 0; row < game.Call("ds_grid_height", {grid}).int32(); ++row) {
      const std::string keyword = Text(game.Call("ds_grid_get", {grid, 14, row}));
      const std::string tip = Text(game.Call("ds_grid_get", {grid, 23, row}));
      size_t at = 0, line = 0;
      for (; line < lines.size(); ++line) {
        at = lines[line].find(keyword);
        if (at != std::string::npos) break;
      }
      const std::string before = line < lines.size() ? lines[line].substr(0, at) : "";
      const double left = textX + Width(before, "fnt_24");
      const double right = left + Width(keyword, "fnt_24");
      const double top = textY + 45.0 * line;
      SCOPED_TRACE(keyword + " in " + wrapped);
      EXPECT_NEAR(Cell(2, row), left, 1e-6);
      EXPECT_NEAR(Cell(3, row), right, 1e-6);
      EXPECT_NEAR(Cell(4, row), top, 1e-6);
      const double wrap = Width(tip, "fnt_18") / 4.5;
      const double middle = (left + right) / 2;
      double boxLeft = middle - wrap / 2 - 15, boxRight = middle + wrap / 2 + 15;
      if (boxLeft < 0) {
        boxRight -= boxLeft - 15;
        boxLeft = 15;
      } else if (boxRight > G("gui_width")) {
        boxLeft -= boxRight - G("gui_width") + 15;
        boxRight = G("gui_width") - 15;
      }
      EXPECT_NEAR(Cell(6, row), boxLeft, 1e-6);
      EXPECT_NEAR(Cell(7, row), boxRight, 1e-6);
      EXPECT_NEAR(Cell(8, row), top - 10, 1e-6);
    }
  }
};

TEST_F(GeneratedNewsKeywords, TheNewsBoxLaysItsKeywordsOutOnTheWrappedTextAndTheirTooltipsAnswerThePointer) {
  ASSERT_NO_FATAL_FAILURE(StartTranslatedGame());
  const int room = game.Call("asset_get_index", {"rm_1_0_1"}).int32();
  ASSERT_NO_FATAL_FAILURE(Enter(room));
  int laidOut = -1;
  bool pointed = false;
  for (int step = 0; step < 3000 && CurrentRoomIndex == room; ++step) {
    const std::vector<CInstance*> boxes = game.Instances("obj_dialogue");
    CInstance* box = boxes.empty() ? nullptr : boxes[0];
    const bool open = box != nullptr && game.Get(box, "flag_active").real() == 1 && game.Get(box, "slide_in").real() == 1;
    const int line = open ? game.Get(box, "message_current").int32() : -1;
    if (open && game.Get(box, "substring_grid_flag").real() == 1 && line != laidOut) {
      ASSERT_NO_FATAL_FAILURE(ExpectLayout(box));
      laidOut = line;
    }
    const bool typed = open && game.Get(box, "characters").real() >= game.Get(box, "message_length").real();
    if (typed && line == 2 && !pointed) {
      // The third line holds Glasswire (row 0): the pointer on it, then away from it.
      pointed = true;
      const double x = (Cell(2, 0) + Cell(3, 0)) / 2 + G("Blackbar_Offset"), y = (Cell(4, 0) + Cell(5, 0)) / 2;
      PointAtGui(x, y);
      std::vector<double> levels;
      for (int i = 0; i < 6; ++i) {
        game.Step();
        levels.push_back(Cell(12, 0));
      }
      EXPECT_NEAR(levels.back(), 1, 1e-9) << "faded in";
      for (size_t i = 1; i < levels.size(); ++i) EXPECT_NEAR(levels[i], std::min(levels[i - 1] + 0.2, 1.0), 1e-9);
      PointAtGui(x, y - 200);
      for (int i = 0; i < 6; ++i) game.Step();
      EXPECT_NEAR(Cell(12, 0), 0, 1e-9) << "faded out";
      continue;
    }
    if (typed && step % 20 == 0) {
      Tap(32);
    } else {
      game.Step();
    }
  }
  EXPECT_EQ(laidOut, 4) << "each of the five lines laid out";
  EXPECT_TRUE(pointed);
  EXPECT_NE(CurrentRoomIndex, room) << "the broadcast ended";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace news_keywords_generated
}  // namespace xyl::test
