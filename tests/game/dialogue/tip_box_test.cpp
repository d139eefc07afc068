// The tip box: its lines translated once, the three seconds before a confirmation counts, the
// confirmation that moves on or ends the level, the typing and its skip, the keyword layout and
// fading tooltips in the game-wide keyword table, and the continue prompt.
#include "game/dialogue/TooltipGame.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

class TipBoxTest : public TooltipTest {
 protected:
  void SetUp() override {
    TooltipTest::SetUp();
    game.StandIn("room_goto_next");
    // The test game's pad icons are sprite 77 (spr_controller_24); no other sprite exists.
    game.StandIn("sprite_exists", [](const std::vector<Value>& a) { return Value(a.at(0).real() == 77 ? 1 : 0); });
    SetLevelFlowGlobals(game);
    grid = KeywordGrid({{"orange", "Yes."}});
  }
  // A placed tip box filled by its creation code.
  CInstance* MakeTip(const std::vector<std::string>& lines) {
    CInstance* tip = game.Create("obj_dialogue_tip");
    const Value list = game.Call("ds_list_create");
    Value items;
    for (size_t i = 0; i < lines.size(); ++i) {
      game.Call("ds_list_add", {list, lines[i].c_str()});
      items.set_at(static_cast<int32_t>(i), lines[i].c_str());
    }
    game.Set(tip, "message_list", list);
    game.Set(tip, "message_item", items);
    game.Set(tip, "messages_to_write", static_cast<double>(lines.size()));
    game.Set(tip, "message", lines.at(0).c_str());
    game.Set(tip, "message_length", static_cast<double>(CodePoints(lines.at(0))));
    return tip;
  }
  // The three seconds over.
  void Allow(CInstance* tip) { game.RunEvent(tip, EVENT_ALARM, 0); }
  // A frame with Space pressed in it.
  void Press(CInstance* tip) {
    space = true;
    Frame(tip);
    space = false;
  }
  size_t LevelEnds() { return game.Calls("room_goto_next").size(); }

  Value grid;
};

TEST_F(TipBoxTest, CreateStartsClosedToConfirmationsForThreeSeconds) {
  CInstance* tip = MakeTip({"Hello"});
  EXPECT_EQ(Num(tip, "flag_active"), 1);
  EXPECT_EQ(Num(tip, "allow_continue"), 0);
  EXPECT_EQ(Num(tip, "ignore_space"), 0);
  EXPECT_EQ(game.Get(tip, "alarm[0]").real(), 180);
  Allow(tip);
  EXPECT_EQ(Num(tip, "allow_continue"), 1);
}

TEST_F(TipBoxTest, EnglishKeepsTheLinesAndAnotherLanguageTranslatesAnyColumn) {
  CInstance* english = MakeTip({"Hello", "Bonjour"});
  StepBox(english);
  EXPECT_EQ(Num(english, "set_localization"), 0);
  EXPECT_EQ(Text(english, "message"), "Hello");
  EXPECT_EQ(std::string(game.Get(english, "message_item").at(1).text()), "Bonjour");

  game.SetGlobal("language_index", 1);
  CInstance* french = MakeTip({"Hello", "Deuxieme", "Unknown"});
  StepBox(french);
  std::vector<std::string> queue;
  for (const Value& v : game.ListItems(game.Get(french, "message_list"))) queue.push_back(v.text());
  EXPECT_THAT(queue, ElementsAre("Bonjour", "Deuxieme", "Unknown"));
  EXPECT_EQ(Text(french, "message"), "Bonjour");
  EXPECT_EQ(Num(french, "message_length"), 7);
  game.SetGlobal("language_index", 0);
  StepBox(french);
  EXPECT_EQ(Text(french, "message"), "Bonjour") << "translated once";
}

// The later lines are translated in place too: moving on shows them in the language, with their own
// lengths, and a line whose translation is empty is typed at once and ends the level on one press.
TEST_F(TipBoxTest, ATranslatedTipShowsEveryLineInTheLanguageToItsEnd) {
  game.SetGlobal("language_index", 1);
  CInstance* tip = MakeTip({"Hello", "Second", "Ghost"});
  Allow(tip);
  const struct {
    const char* shown;
    double length;
  } lines[] = {{"Bonjour", 7}, {"Deuxieme", 8}, {"", 0}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.shown);
    for (int f = 0; f < 10; ++f) Frame(tip);
    ASSERT_TRUE(Alive(tip, "obj_dialogue_tip"));
    EXPECT_EQ(Text(tip, "message"), line.shown);
    EXPECT_EQ(Text(tip, "message_draw"), line.shown);
    EXPECT_EQ(Num(tip, "message_length"), line.length);
    EXPECT_EQ(LevelEnds(), 0u);
    Press(tip);
  }
  EXPECT_EQ(LevelEnds(), 1u);
  EXPECT_FALSE(Alive(tip, "obj_dialogue_tip"));
  game.SetGlobal("language_index", 0);
}

TEST_F(TipBoxTest, NoPressMovesOnDuringTheFirstThreeSecondsAndAPressCompletesATypingLine) {
  CInstance* tip = MakeTip({"Hello there", "Second"});
  Frame(tip);
  Press(tip);
  EXPECT_EQ(Text(tip, "message_draw"), "Hello there") << "the press completed the typing";
  EXPECT_EQ(Num(tip, "message_current"), 0);
  Press(tip);
  EXPECT_EQ(Num(tip, "message_current"), 0) << "not before the alarm";
  EXPECT_EQ(LevelEnds(), 0u);
  Allow(tip);
  Press(tip);
  EXPECT_EQ(Num(tip, "message_current"), 1);
  EXPECT_EQ(Text(tip, "message"), "Second");
  EXPECT_EQ(Text(tip, "message_draw"), "S") << "the press that moved on did not also skip";
  EXPECT_EQ(Num(tip, "ignore_space"), 0);
}

TEST_F(TipBoxTest, APressOnATypingLineNeverMovesOn) {
  CInstance* tip = MakeTip({"Hello there", "Second"});
  Allow(tip);
  Frame(tip);
  Press(tip);
  EXPECT_EQ(Num(tip, "message_current"), 0);
  Press(tip);
  EXPECT_EQ(Num(tip, "message_current"), 1);
}

TEST_F(TipBoxTest, TheLastConfirmedLineEndsTheLevelAndTheBox) {
  for (size_t lines : {1u, 3u}) {
    SCOPED_TRACE(lines);
    const size_t before = LevelEnds();
    CInstance* tip = MakeTip(std::vector<std::string>(lines, "Hi"));
    Allow(tip);
    for (size_t i = 1; i <= lines; ++i) {
      for (int f = 0; f < 3; ++f) Frame(tip);
      ASSERT_TRUE(Alive(tip, "obj_dialogue_tip"));
      EXPECT_EQ(LevelEnds(), before);
      space = true;
      StepBox(tip);
      space = false;
      if (i < lines) {
        EXPECT_EQ(Num(tip, "message_current"), static_cast<double>(i));
      }
    }
    EXPECT_EQ(LevelEnds(), before + 1);
    EXPECT_FALSE(Alive(tip, "obj_dialogue_tip")) << "destroyed in the same step";
  }
}

// The step and the typing both play the typing sound at a line's first character and while the
// typed part ends with a space; the step goes on doing so once a line ending with a space is typed.
TEST_F(TipBoxTest, TheTypingSoundFollowsTheFirstCharacterAndEachSpaceInTheStepAndTheTyping) {
  struct Case {
    const char* line;
    std::vector<size_t> per_frame;
  };
  const Case cases[] = {
      {"ab cd", {2, 0, 0, 2, 0, 0, 0}},  // "a", "ab", "ab ", "ab c", "ab cd", then silence
      {"ab ", {2, 0, 0, 1, 1, 1}},      // typed by the third frame; the step goes on playing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CInstance* tip = MakeTip({c.line});
    std::vector<size_t> heard;
    for (size_t f = 0; f < c.per_frame.size(); ++f) {
      const size_t before = Sounds();
      Frame(tip);
      heard.push_back(Sounds() - before);
    }
    EXPECT_EQ(heard, c.per_frame);
    EXPECT_EQ(Text(tip, "message_draw"), c.line);
    game.Call("instance_destroy", {Id(tip)});
  }
}

TEST_F(TipBoxTest, ThePointerIsTheMenuPointerEveryStepEvenClosed) {
  CInstance* tip = MakeTip({"Hi"});
  game.Set(tip, "flag_active", 0);
  game.Set(tip, "cursor_sprite", 3);
  StepBox(tip);
  EXPECT_EQ(game.Get(tip, "cursor_sprite").real(), 995);
  EXPECT_EQ(B(tip, "depth").real(), -9995);
  EXPECT_EQ(Sounds(), 0u);
  EXPECT_EQ(game.Calls("window_set_cursor").back().arguments.at(0).real(), -1);
}

TEST_F(TipBoxTest, ThePanelTextAndKeywordsAreDrawnOnTheBoxSurface) {
  CInstance* tip = MakeTip({"an orange"});
  Frame(tip);
  const auto panel = Calls("draw_roundrect_color").at(0);
  EXPECT_THAT(Args(panel), ElementsAre(10, 760, 1910, 1070, 0, 0, 0));
  EXPECT_DOUBLE_EQ(panel.alpha, 0.85);
  const auto text = Calls("draw_text_ext_transformed").at(0);
  EXPECT_EQ(Args(text)[0], 50);
  EXPECT_EQ(Args(text)[1], 810);
  EXPECT_EQ(TextArg(text, 2), "a");
  // "orange" at 80 to 140 on the first line; its tooltip box 300 wide centred above it.
  std::vector<double> cells;
  for (int c = 2; c <= 11; ++c) cells.push_back(Cell(grid, c, 0));
  EXPECT_EQ(cells[0], 80);
  EXPECT_EQ(cells[1], 140);
  EXPECT_EQ(cells[2], 810);
  EXPECT_EQ(cells[3], 840);
  // centre 110: 110 - 165 < 0, so the box starts 15 left of the keyword
  EXPECT_EQ(cells[4], 65);
  EXPECT_EQ(cells[5], 395);
  EXPECT_EQ(cells[6], 800);
  EXPECT_EQ(cells[7], 810 - 18 - 30);
  EXPECT_EQ(cells[8], 80);
  EXPECT_EQ(cells[9], 810 - 18 - 20);
  const auto composite = Calls("draw_surface_stretched_ext");
  ASSERT_EQ(composite.size(), 1u);
  EXPECT_THAT(Args(composite[0]), ElementsAre(Num(tip, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1));
}

TEST_F(TipBoxTest, AKeywordNearTheRightEdgeEndsItsBox15PixelsRightOfIt) {
  CInstance* tip = MakeTip({std::string(170, 'a') + " orange"});  // "orange" at 1760 to 1820
  Frame(tip);
  EXPECT_EQ(Cell(grid, 2, 0), 1760);
  EXPECT_EQ(Cell(grid, 6, 0), 1820 - 315);
  EXPECT_EQ(Cell(grid, 7, 0), 1835);
  EXPECT_EQ(Cell(grid, 10, 0), 1520);
}

TEST_F(TipBoxTest, KeywordTooltipsFadeOverFiveFramesOnlyOnceTyped) {
  CInstance* tip = MakeTip({"an orange and Orange"});
  record->mouseX = 100;
  record->mouseY = 820;
  for (int i = 0; i < 8; ++i) Frame(tip);
  EXPECT_EQ(Cell(grid, 12, 0), 0) << "not yet typed: no tooltip";
  EXPECT_EQ(Cell(grid, 13, 0), 0);
  Frame(tip);  // "an orange"
  EXPECT_NEAR(Cell(grid, 12, 0), 0.2, 1e-12);
  EXPECT_NEAR(Cell(grid, 13, 0), 0.2, 1e-12);
  std::vector<double> drawn;
  for (int i = 0; i < 5; ++i) {
    Frame(tip);
    for (const auto& c : Calls("draw_roundrect_color")) {
      if (c.arguments.at(6).real() == 0 && c.arguments.at(4).real() == 0 && c.arguments.at(0).real() != 10) {
        drawn.push_back(c.alpha);
      }
    }
  }
  EXPECT_THAT(drawn, ElementsAre(::testing::DoubleNear(0.2, 1e-12), ::testing::DoubleNear(0.4, 1e-12),
                                 ::testing::DoubleNear(0.6, 1e-12), ::testing::DoubleNear(0.8, 1e-12),
                                 ::testing::DoubleNear(1.0, 1e-12)));
  std::vector<std::string> lit;
  for (const auto& c : Calls("draw_text")) {
    if (c.colour == 1675262) lit.push_back(TextArg(c, 2) + "@" + std::to_string(Args(c)[0]));
  }
  EXPECT_THAT(lit, ElementsAre("orange@80.000000")) << "once, at its first occurrence, case-sensitive";
}

// The tooltip shows at the fade the game-wide table holds from the last frame, whoever left it
// there; the pointer test moves the keyword's x range by the black bar, never its y range.
TEST_F(TipBoxTest, TheTooltipStartsFromTheFadeTheTableHoldsAndTheBlackBarShiftsOnlyX) {
  auto bubble = [&]() {
    std::vector<double> alphas;
    for (const auto& c : Calls("draw_roundrect_color")) {
      if (c.arguments.at(6).real() == 0 && c.arguments.at(4).real() == 0 && c.arguments.at(0).real() != 10) {
        alphas.push_back(c.alpha);
      }
    }
    return alphas;
  };
  game.Call("ds_grid_set", {grid, 12, 0, 1});  // left at full by another box
  CInstance* tip = MakeTip({"an orange"});      // "orange" at 80 to 140, 810 to 840
  record->mouseX = 0;
  record->mouseY = 0;
  Press(tip);  // typed whole in the first frame
  EXPECT_THAT(bubble(), ElementsAre(1));
  Frame(tip);
  EXPECT_THAT(bubble(), ElementsAre(::testing::DoubleNear(0.8, 1e-12))) << "fading out away from the pointer";

  struct Case {
    double x, y;
    double change;
  };
  game.SetGlobal("Blackbar_Offset", 40);
  const Case cases[] = {
      {170, 825, 0.2},   // inside the range moved right by 40
      {100, 825, -0.2},  // inside the drawn range only
      {170, 845, -0.2},  // below: y is not moved
      {120, 810, 0.2},   // the moved range's corner counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    game.Call("ds_grid_set", {grid, 12, 0, 0.4});
    record->mouseX = c.x;
    record->mouseY = c.y;
    Frame(tip);
    EXPECT_NEAR(Cell(grid, 12, 0), 0.4 + c.change, 1e-12);
  }
}

TEST_F(TipBoxTest, TheContinuePromptShowsLoadingThenTheKeyWithTheTriangle) {
  CInstance* tip = MakeTip({"Hi"});
  Frame(tip);
  Frame(tip);
  auto label = Calls("draw_text_color");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(TextArg(label[0], 2), "Loading...");
  EXPECT_EQ(Args(label[0])[7], 0.75);
  EXPECT_EQ(Args(label[0])[0], 960);
  EXPECT_EQ(Args(label[0])[1], 1030);
  EXPECT_TRUE(Calls("draw_triangle_colour").empty());
  EXPECT_EQ(Num(tip, "timer"), 0);
  Allow(tip);
  Frame(tip);
  label = Calls("draw_text_color");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(TextArg(label[0], 2), "Space");
  EXPECT_EQ(Args(label[0])[7], 1);
  ASSERT_EQ(Calls("draw_triangle_colour").size(), 1u);
  EXPECT_THAT(Args(Calls("draw_triangle_colour")[0]),
              ElementsAre(1015, 1042, 1035, 1042, 1025, 1042 + 20 / 1.2, 16777215, 16777215, 16777215, 0));
  EXPECT_EQ(Num(tip, "timer"), 1);
  game.SetGlobal("controller", 1);
  Frame(tip);
  EXPECT_TRUE(Calls("draw_text_color").empty());
  ASSERT_EQ(Calls("draw_sprite_ext").size(), 1u);
  EXPECT_THAT(Args(Calls("draw_sprite_ext")[0]), ElementsAre(77, 0, 960 + 55 - 18, 1030 + 8, 1, 1, 0, 16777215, 1));
  game.SetGlobal("controller", 2);
  Frame(tip);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  EXPECT_EQ(Calls("draw_triangle_colour").size(), 1u);
}

// A pad icon sprite the data does not hold: no label and no error, the triangle bobs alone.
TEST_F(TipBoxTest, AMissingPadIconSpriteLeavesTheTriangleAlone) {
  game.SetGlobal("controller", 1);
  game.SetGlobal("spr_controller_24", 5000);
  CInstance* tip = MakeTip({"Hi"});
  Allow(tip);
  Frame(tip);
  Frame(tip);
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  EXPECT_TRUE(Calls("draw_text_color").empty());
  EXPECT_EQ(Calls("draw_triangle_colour").size(), 1u);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TipBoxTest, AThreeLineMessageShowsThePromptTwoFramesBeforeItsLastCharacter) {
  game.SetGlobal("gui_width", 200);
  CInstance* tip = MakeTip({"abcdefgh ijklmnop qrstuvwx"});  // wrapped at 100: 28 characters
  int first = 0;
  for (int frame = 1; frame <= 28 && first == 0; ++frame) {
    Frame(tip);
    if (!Calls("draw_text_color").empty()) first = frame;
  }
  EXPECT_EQ(first, 26);
  EXPECT_EQ(CodePoints(Text(tip, "message_draw")), 26u);
}

TEST_F(TipBoxTest, ASurfaceThatCannotBeMadeSkipsTheDrawing) {
  surfaces->failing = true;
  CInstance* tip = MakeTip({"Hi"});
  for (int i = 0; i < 4; ++i) Frame(tip);
  EXPECT_TRUE(Calls("surface_set_target").empty());
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

// A pad player's accept button does what Space does: it completes a typing line, then moves on once
// the box takes confirmations, and a button held down confirms only in the step it went down.
TEST_F(TipBoxTest, ThePadsAcceptButtonCompletesMovesOnOnceAndEndsTheLevel) {
  SetPlayerDevices({-1, 0});
  CInstance* tip = MakeTip({"Hello there", "Second"});
  auto frame = [&](bool down) {
    pads[0].down[32769] = down;
    Update();
    Frame(tip);
  };
  frame(false);
  frame(true);
  EXPECT_EQ(Text(tip, "message_draw"), "Hello there") << "the press completed the typing";
  Allow(tip);
  for (int i = 0; i < 3; ++i) frame(true);
  EXPECT_EQ(Num(tip, "message_current"), 0) << "a button held since the typing confirms nothing";
  frame(false);
  frame(true);
  EXPECT_EQ(Num(tip, "message_current"), 1);
  EXPECT_EQ(Text(tip, "message_draw"), "S") << "the press that moved on did not also skip";
  for (int i = 0; i < 8; ++i) frame(true);
  EXPECT_EQ(Text(tip, "message_draw"), "Second") << "typed out under the held button";
  EXPECT_EQ(LevelEnds(), 0u);
  frame(false);
  frame(true);
  EXPECT_EQ(LevelEnds(), 1u);
  EXPECT_FALSE(Alive(tip, "obj_dialogue_tip"));
}

}  // namespace
}  // namespace xyl::test
