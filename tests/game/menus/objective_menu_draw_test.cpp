// The journal page's body: the level taken from the room name, nothing in hub rooms, the story
// font by the display width, the story text under the title; the keyword layout stored in the
// keyword table once per opening, the highlights and the tooltips with their hover fades. Text is
// 10 pixels a character and 20 high: the title stands 20 high at y 180 (border 360), so the story
// text starts at (360, 220) with lines 24 apart.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/TabMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kSubstring = 1001, kKeyword = 1002, kHover = 1003;

class JournalTest : public TabMenuGameTest {
 protected:
  void SetUp() override {
    TabMenuGameTest::SetUp();
    game.StandIn("room_get_name", [n = roomName](const std::vector<Value>&) { return Value(n->c_str()); });
    game.StandIn("string_height_ext", [](const std::vector<Value>&) { return Value(40); });
    RecordDrawn("draw_text_ext");
    table = Grid(32, 0);
    game.SetGlobal("substring_grid", table);
  }

  CInstance* Journal(const std::string& story = "alpha beta gamma", const std::string& wrapped = "") {
    CInstance* page = game.Create("obj_objective_menu", 0, 0, "controllers");
    for (const auto& [name, value] : std::vector<std::pair<const char*, Value>>{
             {"can_exit", 0}, {"menu_surface", -1}, {"w_width", 1920}, {"w_height", 1080}, {"border_size", 360},
             {"text_scale", 1}, {"cycle_right", 1}, {"cycle_left", 1}, {"first_step", 1},
             {"title_text", "MISSION OBJECTIVES"}, {"_substring_color", kSubstring}, {"_keyword_color", kKeyword},
             {"_substring_hover_color", kHover}, {"_tooltip_box_color", 0}, {"_tooltip_fnt_scale", 1}}) {
      game.Set(page, name, value);
    }
    const Value map = game.Call("ds_map_create");
    for (int level : {1, 2, 5, 10, 16}) {
      game.Call("ds_map_add", {map, level, (story + " " + std::to_string(level)).c_str()});
    }
    game.Set(page, "objective_map", map);
    game.Set(page, "new_string", (wrapped.empty() ? story : wrapped).c_str());
    return page;
  }
  // A keyword row in language `language`: keyword and explanation.
  int AddKeyword(const std::string& keyword, const std::string& explanation, int language = 0) {
    const int row = static_cast<int>(game.Call("ds_grid_height", {table}).real());
    game.Call("ds_grid_resize", {table, 32, row + 1});
    for (int c = 0; c < 32; ++c) game.Call("ds_grid_set", {table, c, row, 0});
    game.Call("ds_grid_set", {table, 14 + language, row, keyword.c_str()});
    game.Call("ds_grid_set", {table, 23 + language, row, explanation.c_str()});
    return row;
  }
  double Cell(int column, int row) { return game.Call("ds_grid_get", {table, column, row}).real(); }
  std::vector<double> Layout(int row) {
    std::vector<double> out;
    for (int c = 2; c <= 11; ++c) out.push_back(Cell(c, row));
    return out;
  }
  std::vector<std::string> Texts(const std::string& name) {
    std::vector<std::string> out;
    for (const auto& d : Drawn(name)) {
      for (const Value& a : d.arguments) {
        if (a.is_string()) out.push_back(a.text());
      }
    }
    return out;
  }
  // The story text drawn this frame (empty when none).
  std::vector<std::string> Story() { return Texts("draw_text_ext"); }
  bool TitleDrawn() { return !Drawn("draw_text_transformed_color").empty(); }

  std::shared_ptr<std::string> roomName = std::make_shared<std::string>("rm_1_2");
  Value table;
};

TEST_F(JournalTest, TheLevelComesFromTheRoomName) {
  struct Case {
    const char* room;
    const char* story;  // "" when no story text is drawn
    bool title;
  };
  for (const Case c : {Case{"rm_1_1", "alpha beta gamma 1", true}, Case{"rm_16_4", "alpha beta gamma 16", true},
                       Case{"rm_10_train", "alpha beta gamma 10", true}, Case{"rm_1_train", "alpha beta gamma 1", true},
                       Case{"rm_5", "alpha beta gamma 5", true}, Case{"rm_2_0", "", false},
                       Case{"rm_3_0_2", "", false}, Case{"rm_1_0_1", "", false}, Case{"rm_17_1", "", true},
                       Case{"rm_0_x", "", false}, Case{"rm_start_menu", "", true}, Case{"rm", "", true}}) {
    SCOPED_TRACE(c.room);
    Clear();
    *roomName = c.room;
    Journal();
    DrawTabs();
    EXPECT_EQ(TitleDrawn(), c.title);
    if (std::string(c.story).empty()) {
      EXPECT_THAT(Story(), IsEmpty());
    } else {
      EXPECT_THAT(Story(), ElementsAre(c.story));
    }
    // The tab row and the presentation run in every case.
    EXPECT_EQ(Drawn("draw_rectangle_color").size(), 3u);
    EXPECT_EQ(Drawn("draw_surface_stretched_ext").size(), 1u);
  }
}

TEST_F(JournalTest, TheStoryTextStandsUnderTheTitleInTheFontOfTheDisplay) {
  for (const auto& [width, font] : std::vector<std::pair<double, double>>{{1366, 20}, {1367, 22}, {1920, 22}}) {
    SCOPED_TRACE(width);
    Clear();
    draw->displayWidth = width;
    Journal();
    DrawTabs();
    const auto story = Drawn("draw_text_ext");
    ASSERT_EQ(story.size(), 1u);
    EXPECT_THAT(Args("draw_text_ext")[0], ElementsAre(360, 220, testing::IsNan(), 24, 1200));
    EXPECT_EQ(story[0].font, font);
    EXPECT_EQ(story[0].colour, kWhite);
  }
}

TEST_F(JournalTest, TheKeywordLayout) {
  const std::string wrapped = "alpha beta \ngamma delta \nepsilon zeta";
  const std::string explanation(90, 'x');  // 900 wide: a box 200 + 30 wide
  const int beta = AddKeyword("beta", explanation);
  const int gamma = AddKeyword("gamma", explanation);
  const int zeta = AddKeyword("zeta", explanation);
  const int nowhere = AddKeyword("nowhere", explanation);
  const int split = AddKeyword("beta gamma", explanation);  // broken by the wrap
  CInstance* page = Journal("alpha beta gamma delta epsilon zeta", wrapped);
  DrawTabs();
  EXPECT_EQ(Var(page, "first_step"), 0);
  // x1, x2, y1, y2, then the box: left, right, lower, upper, text x, text y (box text 40 high).
  EXPECT_THAT(Layout(beta), ElementsAre(420, 460, 220, 240, 325, 555, 210, 150, 340, 160));
  EXPECT_THAT(Layout(gamma), ElementsAre(360, 410, 244, 264, 270, 500, 234, 174, 285, 184));
  EXPECT_THAT(Layout(zeta), ElementsAre(440, 480, 268, 288, 345, 575, 258, 198, 360, 208));
  EXPECT_THAT(Layout(nowhere), ElementsAre(360, 430, 292, 312, 280, 510, 282, 222, 295, 232));
  EXPECT_THAT(Layout(split), ElementsAre(360, 460, 292, 312, 295, 525, 282, 222, 310, 232));
  // Laid out once: a later frame measures nothing again.
  ForgetCalls();
  game.Call("ds_grid_set", {table, 2, beta, 1});
  DrawTabs();
  EXPECT_THAT(Since("string_height_ext"), IsEmpty());
  EXPECT_EQ(Cell(2, beta), 1);
  // A language change in the End Step sets first_step again: the next frame lays out anew.
  game.Set(page, "first_step", 1);
  DrawTabs();
  EXPECT_EQ(Cell(2, beta), 420);
}

// The first line that holds the keyword, and its first place on that line; a text without a
// line break is one line.
TEST_F(JournalTest, AKeywordIsLaidOutWhereItFirstOccurs) {
  struct Case {
    const char* wrapped;
    double x1, y1;
  };
  for (const Case& c : {Case{"alpha \nbeta kilo beta kilo \ngamma \nkilo", 410, 244},
                        Case{"kilo alpha kilo", 360, 220},
                        Case{"alpha beta kilo", 470, 220},
                        Case{"alpha \nbeta \ngamma kilo", 420, 268}}) {
    SCOPED_TRACE(c.wrapped);
    Clear();
    const int row = AddKeyword("kilo", "k");
    Journal(c.wrapped, c.wrapped);
    DrawTabs();
    EXPECT_EQ(Cell(2, row), c.x1);
    EXPECT_EQ(Cell(3, row), c.x1 + 40);
    EXPECT_EQ(Cell(4, row), c.y1);
  }
}

TEST_F(JournalTest, TheBoxIsKeptInsideThePageFromLeftToRight) {
  const int left = AddKeyword("alpha", std::string(450, 'x'));  // 1000 wide
  const int right = AddKeyword("beta", std::string(90, 'x'));   // 200 wide
  game.SetGlobal("gui_width", 500);
  Journal("alpha beta");
  DrawTabs();
  // alpha: centre 385, left edge -130 -> moved right by 145 to 15, text at 30.
  EXPECT_THAT(Layout(left), ElementsAre(360, 410, 220, 240, 15, 1045, 210, 150, 30, 160));
  // beta: right edge 555 past 500 -> moved left by 70 to 485 (15 inside), text 15 right of the box.
  EXPECT_THAT(Layout(right), ElementsAre(420, 460, 220, 240, 255, 485, 210, 150, 270, 160));
}

TEST_F(JournalTest, TheTooltipWidthFollowsTheLanguage) {
  for (const auto& [language, width] : std::vector<std::pair<int, double>>{{5, 200}, {6, 900 / 3.5}, {8, 900 / 3.5}}) {
    SCOPED_TRACE(language);
    Clear();
    game.SetGlobal("language_index", language);
    const int row = AddKeyword("beta", std::string(90, 'x'), language);
    Journal("alpha beta");
    DrawTabs();
    EXPECT_DOUBLE_EQ(Cell(7, row) - Cell(6, row), width + 30);
  }
}

TEST_F(JournalTest, KeywordsInTheTextAreHighlightedAndMarked) {
  const int shown = AddKeyword("beta", "b");
  const int absent = AddKeyword("omega", "o");
  const int plain = AddKeyword("-1", "n");
  game.Call("ds_grid_set", {table, 12, absent, 0.6});
  game.Call("ds_grid_set", {table, 12, plain, 0.3});
  Journal("alpha beta -1");
  DrawTabs();
  EXPECT_EQ(Cell(13, shown), 0.5);
  EXPECT_EQ(Cell(13, absent), 0);
  EXPECT_EQ(Cell(13, plain), 0.5);
  EXPECT_EQ(Cell(12, absent), 0.6);  // no tooltip pass for a keyword not in the text
  EXPECT_EQ(Cell(12, plain), 0.3);   // nor for one that has no tooltip
  // The highlights: "beta" in the highlight colour, "-1" in the keyword colour, over the text.
  const auto texts = Drawn("draw_text");
  std::vector<std::pair<std::string, double>> drawn;
  for (const auto& d : texts) drawn.emplace_back(d.arguments[2].text(), d.colour);
  EXPECT_THAT(drawn, testing::Contains(std::make_pair(std::string("beta"), kSubstring)));
  EXPECT_THAT(drawn, testing::Contains(std::make_pair(std::string("-1"), kKeyword)));
  EXPECT_EQ(Drawn("draw_roundrect_color").size(), 3u);  // one tooltip: box and two outlines
}

TEST_F(JournalTest, TheTooltipFadesInUnderThePointerAndOutAfter) {
  const int row = AddKeyword("beta", std::string(90, 'x'));
  game.SetGlobal("Blackbar_Offset", 40);
  Journal("alpha beta");
  std::vector<double> alphas;
  auto frame = [&] {
    DrawTabs();
    alphas.push_back(Drawn("draw_roundrect_color").at(0).alpha);
  };
  PointAt(440 + 40, 230);  // on the keyword's box moved right by the offset
  for (int i = 0; i < 6; ++i) frame();
  EXPECT_EQ(Cell(12, row), 1);
  PointAt(430, 230);  // on the drawn keyword, left of the moved box
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_THAT(alphas, ElementsAre(0, 0.2, 0.4, testing::DoubleNear(0.6, 1e-9), 0.8, 1, 1,
                                  testing::DoubleNear(0.8, 1e-9), testing::DoubleNear(0.6, 1e-9)));
  // The tooltip: box, outlines, the explanation, then the keyword in the hover colour.
  EXPECT_THAT(Args("draw_roundrect_color")[0], ElementsAre(324, 211, 556, 149, 0, 0, 0));
  EXPECT_THAT(Args("draw_roundrect_color")[2], ElementsAre(323, 212, 557, 148, kSubstring, kSubstring, 1));
  const auto hover = Drawn("draw_text").back();
  EXPECT_EQ(hover.colour, kHover);
  EXPECT_EQ(std::string(hover.arguments[2].text()), "beta");
}

TEST_F(JournalTest, AStoredFadeThatIsText) {
  const int row = AddKeyword("beta", "b");
  game.Call("ds_grid_set", {table, 12, row, "0.4"});
  Journal("alpha beta");
  DrawTabs();
  EXPECT_EQ(Drawn("draw_roundrect_color").at(0).alpha, 0.4);
  EXPECT_EQ(Cell(12, row), 0);
  game.Call("ds_grid_set", {table, 12, row, "none"});
  DrawTabs();
  EXPECT_EQ(Drawn("draw_roundrect_color").at(0).alpha, 0);
  EXPECT_EQ(Cell(12, row), 0);
}

TEST_F(JournalTest, ALaterRowsTooltipIsDrawnOverAnEarlierOne) {
  AddKeyword("alpha", "first");
  AddKeyword("beta", "second");
  Journal("alpha beta");
  DrawTabs();
  std::vector<std::string> order;
  for (const auto& d : Drawn("draw_text_ext_transformed")) order.push_back(d.arguments[2].text());
  EXPECT_THAT(order, ElementsAre("first", "second"));
}

}  // namespace
}  // namespace xyl::test
