// The keyword tooltip boxes' Draw GUI event: the gate and the panel surface, the text area's place,
// the keyword pass's places and bubbles, the typewriter, the highlights and the hover bubbles.
#include "game/dialogue/TooltipGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// "orange" follows 17 characters. At 10 pixels each from the text's left edge of 32, it spans 32 +
// 170 = 202 to 262, the numbers the highlight and hover tests use.
constexpr const char* kTip = "(Tip: Hover over orange text to display additional information.)";

// Adds helpers for looking at one drawn frame. The draw record holds the latest Draw only, so
// Calls describes one frame, whereas Sounds keeps counting through the whole test.
class TooltipDrawTest : public TooltipTest {
 protected:
  // The whole line shown, as a finished reveal leaves it.
  void RevealAll(CInstance* box) {
    // Any count beyond the line's length will do. Step has to run before this helper, because it
    // fills the new_string that is copied here; a test without a Step must set new_string itself.
    game.Set(box, "characters", 100000);
    game.Set(box, "message_draw", game.Get(box, "new_string"));
  }
  size_t DrawSounds(CInstance* box) {
    // The total also includes what Step has played, so only the difference around this one Draw
    // belongs to the typewriter.
    const size_t before = Sounds();
    DrawGui(box);
    return Sounds() - before;
  }
  // The alphas of this frame's filled bubbles.
  std::vector<double> BubbleAlphas() const {
    std::vector<double> out;
    for (const auto& c : Calls("draw_roundrect_color")) {
      // Argument 6 is the outline flag. A bubble is one filled shape and two outlines, so keeping
      // the filled ones yields one alpha per bubble, in drawing order.
      if (c.arguments.at(6).real() == 0) out.push_back(c.alpha);
    }
    return out;
  }
};

TEST_F(TooltipDrawTest, AnActiveMenuOrAnOpenTabMenuHidesTheBoxForTheFrame) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  Frame(box);
  const double surface = Num(box, "menu_surface");
  // A menu of this kind hides the box through its active variable; the tab menus below do so just
  // by existing, even with active at 0.
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  game.SetGlobal("fnt_24", 124);
  Frame(box);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_EQ(Num(box, "_fnt_dialogue"), 124) << "the fonts are refreshed all the same";
  EXPECT_TRUE(surfaces->live.count(static_cast<int>(surface))) << "the surface stays";
  game.Set(menu, "active", 0);
  for (const char* tab : {"obj_info_menu", "obj_objective_menu"}) {
    CInstance* open = game.Create(tab);
    game.Set(open, "active", 0);
    Frame(box);
    EXPECT_TRUE(record->calls.empty()) << tab;
    // Removed before the next round, so that each tab menu is shown to hide the box alone.
    game.Call("instance_destroy", {Id(open)});
  }
  Frame(box);
  EXPECT_FALSE(record->calls.empty());
}

TEST_F(TooltipDrawTest, AnInactiveTooltipStillCompositesItsEmptySurfaceWhileAnInactiveDemoMakesNone) {
  CInstance* box = game.Create("obj_dialogue_tooltip");
  DrawGui(box);
  // The plain tooltip makes, clears and composites its surface without being active, but draws no
  // text on it. The demo stops before any of that, so its menu_surface keeps the -1 from creation.
  EXPECT_NE(Num(box, "menu_surface"), -1);
  EXPECT_EQ(Calls("draw_clear_alpha").size(), 1u);
  ASSERT_EQ(Calls("draw_surface_stretched_ext").size(), 1u);
  EXPECT_THAT(Args(Calls("draw_surface_stretched_ext")[0]),
              ElementsAre(Num(box, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_TRUE(Calls("draw_text_ext_transformed").empty());

  CInstance* demo = game.Create("obj_dialogue_tooltip_demo");
  DrawGui(demo);
  EXPECT_EQ(Num(demo, "menu_surface"), -1);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_EQ(record->alpha, 1);
}

TEST_F(TooltipDrawTest, TheTextAreaStandsAboveTheBottomOfTheGui) {
  KeywordGrid({{"orange", "Yes."}});
  CInstance* tip = OpenTooltip("obj_dialogue_tooltip", "Hello");
  CInstance* demo = OpenTooltip("obj_dialogue_tooltip_demo", "Hello");
  Frame(tip);
  const auto t = Calls("draw_text_ext_transformed").at(0);
  EXPECT_EQ(Args(t)[0], 32);
  // The panel starts 270 above the GUI's bottom and the text 180 below that: 1080 - 270 + 180 =
  // 990.
  EXPECT_EQ(Args(t)[1], 990);
  EXPECT_EQ(Args(t)[3], 45);
  // The line breaks are already in the string, so a width this large keeps the draw call from
  // adding its own.
  EXPECT_EQ(Args(t)[4], 100000);
  EXPECT_EQ(t.alpha, 1);
  EXPECT_EQ(t.target, Num(tip, "menu_surface"));
  Frame(demo);
  const auto d = Calls("draw_text_ext_transformed").at(0);
  EXPECT_EQ(Args(d)[0], 80) << "50 + the bar sprite's 40 - the bar character's 10";
  // Only the drawn position is floored. The keyword grid keeps 656.5, which is why the place and
  // bubble cases below have halves.
  EXPECT_EQ(Args(d)[1], 656) << "544 + 112.5, floored";
  EXPECT_DOUBLE_EQ(d.alpha, 0.85);
}

TEST_F(TooltipDrawTest, KeepingTheHudLiftsThePanel192PixelsWhenAPlayerIsThere) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  // The lift needs both hide_ui at 0 and a player. The three frames try the first without the
  // second, then both, then the second alone.
  game.Set(box, "hide_ui", 0);
  Frame(box);
  EXPECT_EQ(Args(Calls("draw_text_ext_transformed").at(0))[1], 990) << "no player: no room kept";
  CInstance* player = game.Create("obj_dodor");
  game.Set(player, "ab_icon_size", 80);
  game.Set(player, "border_spacing", 8);
  Frame(box);
  EXPECT_EQ(Args(Calls("draw_text_ext_transformed").at(0))[1], 990 - 192);
  game.Set(box, "hide_ui", 1);
  Frame(box);
  EXPECT_EQ(Args(Calls("draw_text_ext_transformed").at(0))[1], 990);
}

TEST_F(TooltipDrawTest, ASmallerGuiRemakesTheSurfaceAndMovesThePanel) {
  KeywordGrid({{"orange", "Yes."}});
  CInstance* tip = OpenTooltip("obj_dialogue_tooltip", "Hello");
  CInstance* demo = OpenTooltip("obj_dialogue_tooltip_demo", "Hello");
  Frame(tip);
  Frame(demo);
  // The old handle is kept to show that the surface is freed when it is replaced, and not left
  // live beside the new one.
  const double first = Num(tip, "menu_surface");
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("gui_height", 720);
  Frame(tip);
  EXPECT_NE(Num(tip, "menu_surface"), first);
  EXPECT_FALSE(surfaces->live.count(static_cast<int>(first)));
  EXPECT_EQ(surfaces->live.at(static_cast<int>(Num(tip, "menu_surface"))), std::make_pair(1280.0, 720.0));
  // The offsets are measured from the bottom and do not scale, so the text moves up with it to
  // 630. The demo's 720 - 536 + 112.5 = 296.5 is floored to 296.
  EXPECT_EQ(Args(Calls("draw_text_ext_transformed").at(0))[1], 720 - 270 + 180);
  Frame(demo);
  EXPECT_EQ(Args(Calls("draw_text_ext_transformed").at(0))[1], std::floor(720 - 536 + 112.5));
}

TEST_F(TooltipDrawTest, ASurfaceThatCannotBeMadeSkipsTheFrameInsteadOfStoppingTheGame) {
  // Stands for a surface that cannot be created. The box must then set no target and draw no text,
  // since drawing would otherwise land on whatever target is current.
  surfaces->failing = true;
  for (const char* object : {"obj_dialogue_tooltip", "obj_dialogue_tooltip_demo"}) {
    KeywordGrid({{"orange", "Yes."}});
    CInstance* box = OpenTooltip(object, "Hello");
    Frame(box);
    EXPECT_TRUE(Calls("surface_set_target").empty()) << object;
    EXPECT_TRUE(Calls("draw_text_ext_transformed").empty()) << object;
    EXPECT_EQ(surfaces->Target(), -1);
  }
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

// ---- keyword places and bubbles ----

struct PlaceCase {
  // Each case gives a line, the keyword searched for in it and the place expected for that keyword
  // in the grid.
  const char* name;
  std::string line;
  double wrap;  // the box's wrap width (0: as created)
  std::string keyword;
  // Left and top are in GUI pixels. The test works out the right edge as 10 per character and the
  // bottom as 30 below the top.
  double left;
  double top;
};

class TooltipPlaceTest : public TooltipDrawTest, public ::testing::WithParamInterface<PlaceCase> {};

// A keyword that is not found is placed at the left edge, one line below the last. "cat dog"
// wrapped at 60 has two lines, so "cow" gets 656.5 + 2 * 45 = 746.5. An empty text counts as one
// line and gives 701.5. A keyword split by the wrap, or written with other capitals, counts as not
// found.
TEST_P(TooltipPlaceTest, TheKeywordStandsAtItsFirstOccurrenceInTheWrappedLine) {
  const PlaceCase& c = GetParam();
  const Value grid = KeywordGrid({{c.keyword, "Tip."}});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", c.line);
  // Has to come before the first frame, because that frame's step does the wrapping.
  if (c.wrap > 0) game.Set(box, "_w", c.wrap);
  Frame(box);
  EXPECT_EQ(Cell(grid, 2, 0), c.left);
  // Counted in code points: a keyword of two wide characters is 20 pixels across, whatever its
  // length in bytes.
  EXPECT_EQ(Cell(grid, 3, 0), c.left + 10.0 * CodePoints(c.keyword));
  EXPECT_EQ(Cell(grid, 4, 0), c.top);
  EXPECT_EQ(Cell(grid, 5, 0), c.top + 30);
  EXPECT_EQ(Num(box, "substring_grid_flag"), 1);
  EXPECT_EQ(Num(box, "substring_grid_update"), 0);
}

// The demo's text starts at (80, 656.5); lines are 45 apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, TooltipPlaceTest,
    ::testing::Values(PlaceCase{"AtTheStart", "orange is here", 0, "orange", 80, 656.5},
                      PlaceCase{"AtTheStartOfALaterLine", "cat dog", 60, "dog", 80, 701.5},
                      PlaceCase{"EndingTheText", "a big dog", 0, "dog", 140, 656.5},
                      PlaceCase{"TwiceTheFirstWins", "a dog and a dog", 0, "dog", 100, 656.5},
                      PlaceCase{"InsideALongerWord", "oranges", 0, "orange", 80, 656.5},
                      PlaceCase{"NotThereBelowTheLastLine", "cat dog", 60, "cow", 80, 746.5},
                      PlaceCase{"SplitByTheWrap", "big cat", 50, "big cat", 80, 746.5},
                      PlaceCase{"AnEmptyLine", "", 0, "dog", 80, 701.5},
                      PlaceCase{"OtherCapitals", "Dog", 0, "dog", 80, 701.5},
                      // Offsets count characters, not bytes: three wide characters stand in front.
                      PlaceCase{"AfterWideCharacters", "提示：橙色", 0, "橙色", 110, 656.5},
                      PlaceCase{"WideOnALaterLine", "éé é橙色", 40, "橙色", 90, 701.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipDrawTest, AGridWithoutRowsStillEndsThePass) {
  // With no row to lay out, the pass must still set its flags. If ignore_space stayed at 1, a
  // press could never skip the typing.
  game.SetGlobal("substring_grid", game.Call("ds_grid_create", {32, 0}));
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", "Hello");
  Frame(box);
  EXPECT_EQ(Num(box, "substring_grid_flag"), 1);
  EXPECT_EQ(Num(box, "substring_grid_update"), 0);
  EXPECT_EQ(Num(box, "ignore_space"), 0);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TooltipDrawTest, ANarrowGridOrAnUnknownLanguageLaysOutNoRowInsteadOfReadingOutside) {
  // Twenty columns end before the tooltip texts, which start at column 23, so a read of them would
  // leave the grid.
  game.SetGlobal("substring_grid", game.Call("ds_grid_create", {20, 2}));
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", "Hello");
  Frame(box);
  // With the whole line shown, the highlight and hover code meets the narrow grid too, not just
  // the layout.
  RevealAll(box);
  DrawGui(box);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
  // A read outside the grid may show up as a console message without a dialog, so both places are
  // checked.
  EXPECT_EQ(game.console().Main().find("out of bounds"), std::string::npos);
}

// One bubble layout: the GUI's size, the line that places the keyword and the tooltip text that
// sets the bubble's size.
struct BubbleCase {
  const char* name;
  double guiWidth;
  double guiHeight;
  std::string line;
  std::string keyword;
  std::string tooltip;
  // In order: left, right, bottom, top, text x and text y. The bottom comes before the top, and
  // the text starts 15 right of the left edge and 10 below the top.
  std::vector<double> bubble;  // columns 6 to 11
};

class TooltipBubbleTest : public TooltipDrawTest, public ::testing::WithParamInterface<BubbleCase> {};

TEST_P(TooltipBubbleTest, TheBubbleStandsAboveTheKeywordInsideTheSideEdges) {
  const BubbleCase& c = GetParam();
  // The GUI's size is set before the box is made, so that creation, layout and edge checks all
  // work with the same numbers.
  game.SetGlobal("gui_width", c.guiWidth);
  game.SetGlobal("gui_height", c.guiHeight);
  const Value grid = KeywordGrid({{c.keyword, c.tooltip}});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", c.line);
  Frame(box);
  std::vector<double> bubble;
  for (int col = 6; col <= 11; ++col) bubble.push_back(Cell(grid, col, 0));
  EXPECT_EQ(bubble, c.bubble);
}

// Forty characters of 10 pixels push the keyword from 80 to 480, far enough from both sides for a
// bubble to stay centred.
const std::string kForty(40, 'a');
// 200 pixels wide, so one copy fits the 300-pixel text limit and two with a space have to wrap.
const std::string kTwenty(20, 't');

// A bubble is its text plus 30 wide and plus 20 high, with its bottom 10 above the keyword. Twenty
// letters give 230, centred on 495: 380 to 610. One that passes a side is moved to 15 inside it:
// -20 to 210 becomes 15 to 245. The left side takes priority when both are passed, and merely
// touching a side moves nothing. The 180 characters of NearTheRightEdge take 1800 pixels, under
// the wrap width of 1820, so they stay on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TooltipBubbleTest,
    ::testing::Values(
        // keyword 480 to 510 (centre 495), top 656.5
        BubbleCase{"NarrowIsTextPlusThirtyCentred", 1920, 1080, kForty + "key", "key", kTwenty,
                   {380, 610, 646.5, 608.5, 395, 618.5}},
        BubbleCase{"WideIsThreeHundredThirty", 1920, 1080, kForty + "key", "key", std::string(35, 'w'),
                   {330, 660, 646.5, 608.5, 345, 618.5}},
        BubbleCase{"WrappedGrowsByTheSeparation", 1920, 1080, kForty + "key", "key", kTwenty + " " + kTwenty,
                   {330, 660, 646.5, 586.5, 345, 596.5}},
        BubbleCase{"EmptyIsThirtyByTwenty", 1920, 1080, kForty + "key", "key", "",
                   {480, 510, 646.5, 626.5, 495, 636.5}},
        // keyword 80 to 110 (centre 95): -20 to 210 shifted right
        BubbleCase{"NearTheLeftEdge", 1920, 1080, "key", "key", kTwenty, {15, 245, 646.5, 608.5, 30, 618.5}},
        // keyword 1870 to 1880 (centre 1875): 1760 to 1990 shifted left
        BubbleCase{"NearTheRightEdge", 1920, 1080, std::string(179, 'a') + "k", "k", kTwenty,
                   {1675, 1905, 646.5, 608.5, 1690, 618.5}},
        // keyword 110 to 120 (centre 115): exactly 0 to 230 on a 230-wide GUI
        BubbleCase{"ExactlyOnTheEdges", 230, 1080, "xyzk", "k", kTwenty, {0, 230, 646.5, 608.5, 15, 618.5}},
        // centre 105 on a 200-wide GUI: shifted right only, still past the right edge
        BubbleCase{"WiderThanTheSurface", 200, 1080, "xyk", "k", kTwenty, {15, 245, 646.5, 608.5, 30, 618.5}},
        // top of the text 176.5 under a 20-line tooltip 436 high (its widest line 10 wide)
        BubbleCase{"TallKeepsANegativeTop", 1920, 600, kForty + "key", "key",
                   [] {
                     // Twenty lines: the first takes 18 and each of the other nineteen adds 22, so
                     // 18 + 418 = 436. With the 20 of padding the bubble is 456 high, and from
                     // 166.5 its top reaches -289.5 with no shift downwards.
                     std::string s = "l";
                     for (int i = 1; i < 20; ++i) s += "\nl";
                     return s;
                   }(),
                   {475, 515, 166.5, -289.5, 490, -279.5}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the typewriter ----

TEST_F(TooltipDrawTest, AFiveCharacterLineBlipsTwiceAndReportsInTheSixthFrame) {
  CInstance* creator = game.Create("obj_creator");
  game.Set(creator, "done_writing_tooltip", 0);
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "ab cd", creator);
  std::vector<size_t> blips;
  for (int frame = 1; frame <= 6; ++frame) {
    // Step plays its own sound while nothing is shown or the text ends with a space. Running it
    // outside DrawSounds keeps those out of the blip counts.
    StepBox(box);
    blips.push_back(DrawSounds(box));
    // The fifth frame already types the last character, but the creator is told one frame later.
    if (frame <= 5) {
      EXPECT_EQ(Num(creator, "done_writing_tooltip"), 0) << frame;
    }
  }
  // A blip comes with the first character and with the one after a space: "a" in frame 1 and "c"
  // in frame 4.
  EXPECT_THAT(blips, ElementsAre(1, 0, 0, 1, 0, 0));
  EXPECT_EQ(Text(box, "message_draw"), "ab cd");
  EXPECT_EQ(Num(creator, "done_writing_tooltip"), 1);
}

TEST_F(TooltipDrawTest, ASpaceBeforeALineBreakBlipsWithTheBreakAndNotTheNextWord) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "ab cd");
  StepBox(box);
  // Replaces the wrapped text after Step, with the space kept in front of the break. The break is
  // then the character after the space and blips in frame 4, and "c" in frame 5 is silent.
  game.Set(box, "new_string", "ab \ncd");
  std::vector<size_t> blips;
  for (int frame = 1; frame <= 6; ++frame) blips.push_back(DrawSounds(box));
  EXPECT_THAT(blips, ElementsAre(1, 0, 0, 1, 0, 0));
}

TEST_F(TooltipDrawTest, APressSkipsOnlyOnceTheFirstHighlightFrameHasPassed) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "word ";
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", line);
  // Keeps 1500 characters on one line, so that no line breaks enter into the character counts.
  game.Set(box, "_w", 1000000);
  space = true;
  // The press is read before this frame's keyword pass clears ignore_space, so it is lost and
  // typing advances by one.
  Frame(box);
  EXPECT_EQ(Num(box, "characters"), 1) << "ignore_space was still 1";
  EXPECT_EQ(Num(box, "ignore_space"), 0);
  space = false;
  for (int i = 0; i < 8; ++i) Frame(box);
  EXPECT_EQ(Num(box, "characters"), 9);
  space = true;
  Frame(box);
  space = false;
  // A press moves the count on by a large step rather than to the end, here from 9 to 1010.5. The
  // line is longer than that on purpose, and the half is dropped when the text is cut.
  EXPECT_DOUBLE_EQ(Num(box, "characters"), 1010.5);
  EXPECT_EQ(CodePoints(Text(box, "message_draw")), 1010u);
  Frame(box);
  EXPECT_EQ(CodePoints(Text(box, "message_draw")), 1011u) << "typing goes on";
}

// The pad's accept button skips as Space does, on the step it goes down only.
TEST_F(TooltipDrawTest, ThePadsAcceptButtonSkipsOnTheStepItGoesDown) {
  SetPlayerDevices({-1, 0});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello there, general");
  auto frame = [&](bool down) {
    pads[0].down[32769] = down;
    // Takes in the pad's new state before the box asks for it. Without an Update between frames, a
    // held button could not be told from one that has just gone down.
    Update();
    Frame(box);
  };
  frame(true);
  EXPECT_EQ(Num(box, "characters"), 1) << "not before the first highlight frame";
  frame(true);
  EXPECT_EQ(Num(box, "characters"), 2) << "held since the first frame";
  // The release is needed for a new press to count; the button had been down since a frame that
  // still ignored it.
  frame(false);
  frame(true);
  EXPECT_EQ(Text(box, "message_draw"), "Hello there, general");
}

TEST_F(TooltipDrawTest, MouseClicksNeverSkip) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello there, general");
  Frame(box);
  Frame(box);
  // Comes after two frames, when ignore_space is already 0 and a skip would be accepted. The count
  // of 3 then shows that the click was not taken for one.
  game.StandIn("mouse_check_button_pressed", [](const std::vector<Value>&) { return Value(1); });
  Frame(box);
  EXPECT_EQ(Num(box, "characters"), 3);
}

TEST_F(TooltipDrawTest, ABoxWithoutACreatorReportsNothingAndRaisesNothing) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "ab");
  // Two characters are typed by the second frame and the report falls due in the third, so four
  // frames go past it.
  for (int i = 0; i < 4; ++i) Frame(box);
  EXPECT_EQ(Text(box, "message_draw"), "ab");
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
  CInstance* creator = game.Create("obj_creator");
  CInstance* other = OpenTooltip("obj_dialogue_tooltip", "ab", creator);
  // This box has a creator when it opens but not when the report is due, so the handle it holds is
  // stale by then.
  game.Call("instance_destroy", {Id(creator)});
  for (int i = 0; i < 4; ++i) Frame(other);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

// ---- highlights ----

TEST_F(TooltipDrawTest, AKeywordIsDrawnWholeFromTheFrameItsLastCharacterShows) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", kTip);
  // The number of characters up to and including the keyword, 17 + 6 = 23, which is also the frame
  // that shows its last one.
  const size_t end = std::string(kTip).find("orange") + 6;
  std::vector<size_t> orange;
  for (size_t frame = 1; frame <= end + 1; ++frame) {
    Frame(box);
    const auto texts = DrawnTexts();
    orange.push_back(std::count(texts.begin(), texts.end(), "orange"));
  }
  // Index end - 2 is frame 22, when "orang" is visible but the keyword is not yet complete.
  EXPECT_EQ(orange[end - 2], 0u);
  EXPECT_EQ(orange[end - 1], 2u) << "once in the keyword colour, once in the hover colour";
  const auto first = Calls("draw_text").at(0);
  EXPECT_EQ(first.colour, 1675262);
  EXPECT_EQ(first.alpha, 1);
  EXPECT_EQ(first.font, 24);
  EXPECT_EQ(Args(first)[0], 32 + 170);
  EXPECT_EQ(Args(first)[1], 990);
}

TEST_F(TooltipDrawTest, HighlightsOnceAtTheFirstOccurrenceNeverWhenSplitAndMinusOneInTheOtherColour) {
  // The empty tooltips are enough here, as the test looks at the keywords' own drawing. "big cat"
  // is cut in two by the wrap at 220 and gets no highlight.
  const Value grid = KeywordGrid({{"dog", ""}, {"-1", ""}, {"big cat", ""}});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", "dog and dog at -1 big cat");
  game.Set(box, "_w", 220);  // "dog and dog at -1 big " | "cat"
  Frame(box);
  RevealAll(box);
  // Moves the "-1" row by hand after the layout. The highlight is drawn at 10 and 20, so Draw
  // takes the place from the grid and drops the fractions.
  game.Call("ds_grid_set", {grid, 2, 1, 10.7});
  game.Call("ds_grid_set", {grid, 4, 1, 20.2});
  DrawGui(box);
  std::vector<std::string> texts;
  for (const auto& c : Calls("draw_text")) {
    // Leaves out the copies in the hover colour, so that a keyword drawn once appears once in the
    // list.
    if (c.colour == 1675262 || c.colour == 3426811) texts.push_back(TextArg(c, 2));
  }
  EXPECT_THAT(texts, ElementsAre("dog", "-1"));
  const auto minus = Calls("draw_text").at(1);
  EXPECT_EQ(minus.colour, 3426811);
  EXPECT_EQ(Args(minus)[0], 10);
  EXPECT_EQ(Args(minus)[1], 20);
  // Only "dog" gets a bubble: the "-1" row never passes the hover's row test, so its level stays.
  game.Call("ds_grid_set", {grid, 12, 1, 0.6});
  DrawGui(box);
  EXPECT_EQ(BubbleAlphas().size(), 1u);
  EXPECT_EQ(Cell(grid, 12, 1), 0.6);
}

TEST_F(TooltipDrawTest, BeforeItsFirstKeywordPassABoxShowsItsTextAlone) {
  // Drawn before its first Step (a box made during another object's drawing): no keyword pass
  // has run, so no keyword or bubble is drawn over the revealed line and a press is not a skip yet.
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", kTip);
  // No Step has filled new_string here, and RevealAll copies from it.
  game.Set(box, "new_string", kTip);
  RevealAll(box);
  DrawGui(box);
  EXPECT_EQ(Num(box, "substring_grid_flag"), 0);
  EXPECT_THAT(DrawnTexts("draw_text_ext_transformed"), ElementsAre(kTip));
  EXPECT_TRUE(Calls("draw_text").empty());
  EXPECT_TRUE(BubbleAlphas().empty());
  EXPECT_EQ(Num(box, "ignore_space"), 1);
}

// ---- hover ----

class TooltipHoverTest : public TooltipDrawTest {
 protected:
  // The tip line shown whole; "orange" stands at 202 to 262, 990 to 1020.
  CInstance* Shown() {
    CInstance* box = OpenTooltip("obj_dialogue_tooltip", kTip);
    // Step wraps the line and Draw lays out the keywords, both of which have to happen before the
    // reveal. A global such as the language therefore has to be set before Shown is called.
    Frame(box);
    RevealAll(box);
    return box;
  }
  void Point(double x, double y) {
    record->mouseX = x;
    record->mouseY = y;
  }
  // Column 12 of row 1, where the box's own sample grid has "orange".
  double Level(CInstance* box) { return Cell(game.Get(box, "substring_grid_tooltip"), 12, 1); }
};

TEST_F(TooltipHoverTest, TheBubbleFadesInAndOutAFifthAFrame) {
  CInstance* box = Shown();
  Point(230, 1000);
  std::vector<double> drawn;
  for (int i = 0; i < 6; ++i) {
    // The bubble is drawn with the level as it stood, and the level changes afterwards. The first
    // hovered frame therefore draws 0 and leaves 0.2 behind.
    DrawGui(box);
    drawn.push_back(BubbleAlphas().at(0));
  }
  EXPECT_THAT(drawn, ElementsAre(0, 0.2, 0.4, ::testing::DoubleNear(0.6, 1e-12), 0.8, 1.0));
  const auto hover = Calls("draw_text").back();
  EXPECT_EQ(hover.colour, 6863871);
  EXPECT_EQ(hover.alpha, 1.0);
  Point(0, 0);
  drawn.clear();
  for (int i = 0; i < 7; ++i) {
    DrawGui(box);
    drawn.push_back(BubbleAlphas().at(0));
  }
  // Five steps of 0.2 down from 1 do not end on 0 in floating point: the sixth frame draws a tiny
  // remainder. The level is then held at 0, so it cannot turn negative.
  EXPECT_NEAR(drawn[4], 0.2, 1e-12);
  EXPECT_GT(drawn[5], 0);
  EXPECT_LT(drawn[5], 1e-15);
  EXPECT_EQ(drawn[6], 0) << "exactly 0 from the seventh frame";
  EXPECT_EQ(record->alpha, 1);
}

TEST_F(TooltipHoverTest, TheEdgesCountAndTheBlackBarsShiftOnlyX) {
  CInstance* box = Shown();
  // The keyword's bottom right corner, 202 + 60 and 990 + 30.
  Point(262, 1020);
  DrawGui(box);
  EXPECT_NEAR(Level(box), 0.2, 1e-12) << "the right and bottom edges count";
  game.SetGlobal("Blackbar_Offset", 40);
  // The bar's offset is taken off x: 242 - 40 = 202, exactly the left edge, with y on the top
  // edge.
  Point(242, 990);
  DrawGui(box);
  EXPECT_NEAR(Level(box), 0.4, 1e-12);
  Point(230, 1030);
  DrawGui(box);
  EXPECT_NEAR(Level(box), 0.2, 1e-12) << "y is not shifted";
  // 220 by itself lies inside the keyword, but 220 - 40 = 180 is left of it, so the level falls.
  Point(220, 1000);
  DrawGui(box);
  EXPECT_NEAR(Level(box), 0, 1e-12) << "x is";
}

TEST_F(TooltipHoverTest, SideBarsOfTheWindowMoveThePointer) {
  CInstance* box = Shown();
  Point(130, 1000);
  DrawGui(box);
  EXPECT_EQ(Level(box), 0);
  // The pointer stays where it was, left of the keyword's 202. Only the side bar changes, and that
  // is enough to bring it over the word.
  record->letterbox = 100;
  DrawGui(box);
  EXPECT_NEAR(Level(box), 0.2, 1e-12);
}

TEST_F(TooltipHoverTest, AKeywordStillTypingGetsNoBubble) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", kTip);
  Point(230, 1000);
  // Twenty of the 23 characters needed are shown, so the pointer is over a keyword that counts as
  // not there yet.
  for (int i = 0; i < 20; ++i) Frame(box);  // "...over ora"
  EXPECT_TRUE(BubbleAlphas().empty());
  EXPECT_EQ(Level(box), 0);
}

TEST_F(TooltipHoverTest, TheOutlinesSitOneAndTwoPixelsOutsideTheBox) {
  CInstance* box = Shown();
  const Value grid = game.Get(box, "substring_grid_tooltip");
  // Written over the finished layout, in the order left, right, bottom, top, text x and text y, so
  // the expected numbers follow from these alone. The fractions in the last two show that the
  // text's position is floored to 12 and 7.
  for (const auto& [col, v] : std::vector<std::pair<double, double>>{{6, 10}, {7, 110}, {8, 80}, {9, 20}, {10, 12.9}, {11, 7.5}}) {
    game.Call("ds_grid_set", {grid, col, 1, v});
  }
  DrawGui(box);
  const auto boxes = Calls("draw_roundrect_color");
  // The pointer is not over the word. A bubble whose keyword is shown is drawn even at level 0,
  // with alpha 0, so its shapes can be checked without a hover.
  ASSERT_EQ(boxes.size(), 3u);
  // The fill shares the inner outline's rectangle: one pixel out from 10 to 110 and from 20 to 80,
  // with the larger y passed first.
  EXPECT_THAT(Args(boxes[0]), ElementsAre(9, 81, 111, 19, 0, 0, 0));
  EXPECT_THAT(Args(boxes[1]), ElementsAre(9, 81, 111, 19, 1675262, 1675262, 1));
  EXPECT_THAT(Args(boxes[2]), ElementsAre(8, 82, 112, 18, 1675262, 1675262, 1));
  const auto text = Calls("draw_text_ext_transformed").back();
  EXPECT_EQ(TextArg(text, 2), "Yes, just like that.");
  EXPECT_EQ(Args(text)[0], 12);
  EXPECT_EQ(Args(text)[1], 7);
  EXPECT_EQ(Args(text)[3], 22.5);
  EXPECT_EQ(Args(text)[4], 300);
  EXPECT_EQ(text.font, 18);
}

TEST_F(TooltipHoverTest, InFrenchTheKeywordStaysOrangeWithItsFrenchTooltip) {
  // Set before Shown, since the line is translated once, in the box's first step.
  game.SetGlobal("language_index", 1);
  CInstance* box = Shown();
  DrawGui(box);
  EXPECT_EQ(Text(box, "message"), "(Astuce : survolez le texte orange pour plus d'informations.)");
  EXPECT_EQ(TextArg(Calls("draw_text_ext_transformed").back(), 2), "Voilà, vous avez compris.");
}

TEST_F(TooltipHoverTest, OverlappingBubblesAllFadeInAndDrawInRowOrder) {
  const Value grid = KeywordGrid({{"orange", "first"}, {"range", "second"}});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", "an orange");
  Frame(box);
  RevealAll(box);
  // In "an orange" the two keywords start at the fourth and fifth characters, and y 660 lies
  // between 656.5 and 686.5.
  Point(140, 660);  // over both: "orange" 110 to 170, "range" 120 to 170
  DrawGui(box);
  DrawGui(box);
  EXPECT_NEAR(Cell(grid, 12, 0), 0.4, 1e-12);
  EXPECT_NEAR(Cell(grid, 12, 1), 0.4, 1e-12);
  std::vector<std::string> order;
  for (const auto& c : Calls("draw_text_ext_transformed")) order.push_back(TextArg(c, 2));
  // The later row is drawn last and so lies on top where the two bubbles overlap.
  EXPECT_THAT(order, ElementsAre("an orange", "first", "second"));
}

TEST_F(TooltipHoverTest, ADemoRowLeftAtFullByAnotherDrawerShowsAtOnceAndFades) {
  const Value grid = KeywordGrid({{"orange", "Yes."}});
  // The level lives in the shared grid, not in the box, and the layout does not reset it. A new
  // demo therefore starts from what was left there.
  game.Call("ds_grid_set", {grid, 12, 0, 1});
  CInstance* box = OpenTooltip("obj_dialogue_tooltip_demo", "an orange");
  Frame(box);
  RevealAll(box);
  // The first draw uses the inherited 1 and lowers it afterwards, since nothing is hovered, so the
  // next one shows 0.8.
  DrawGui(box);
  EXPECT_EQ(BubbleAlphas().at(0), 1);
  DrawGui(box);
  EXPECT_NEAR(BubbleAlphas().at(0), 0.8, 1e-12);
}

}  // namespace
}  // namespace xyl::test
