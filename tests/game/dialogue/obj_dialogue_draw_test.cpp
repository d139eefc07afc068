// The message box's Draw GUI pass against stand-in drawing: the panel's place and slide, the
// portrait and name, the lift over the HUD, the menus that hide it, the continue prompt with the
// key name or the button and its bouncing arrow, the composite and the end of the box.
#include "game/dialogue/MessageBoxDrawGame.h"

namespace xyl::test {
namespace {

TEST_F(MessageBoxDrawTest, AClosedBoxDrawsNothing) {
  CInstance* box = MakeBox({"Hello"});
  // MakeBox leaves the box closed, while OpenBox, used by most tests here, hands back one that is
  // already open. A closed box must not even create its surface, so menu_surface keeps its -1.
  Draw(box);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_EQ(Num(box, "menu_surface"), -1);
}

// The panel is drawn before the slide advances, so the first pass shows the starting width 0 and
// the new width is seen one frame later. One step is 1/50 = 0.02, and the sine easing turns it
// into sin(0.02 * pi / 2) * 1910, about 59.99.
TEST_F(MessageBoxDrawTest, TheFirstFrameDrawsThePanelAtWidthZeroOnTheBoxSurface) {
  CInstance* box = OpenBox();
  Draw(box);
  const auto panels = Calls("draw_roundrect_color");
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_THAT(Args(panels[0]), ::testing::ElementsAre(10, 778, 0, 1070, 0, 0, 0));
  EXPECT_DOUBLE_EQ(panels[0].alpha, 0.85);
  EXPECT_EQ(panels[0].target, Num(box, "menu_surface"));
  EXPECT_NEAR(Num(box, "background_width_current"), std::sin(0.02 * M_PI / 2) * 1910, 1e-4);
  const auto composite = Calls("draw_surface_stretched_ext");
  ASSERT_EQ(composite.size(), 1u);
  EXPECT_THAT(Args(composite[0]), ::testing::ElementsAre(Num(box, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1));
  // A target of -1 means no surface is set. The panel goes to menu_surface, but the composite must
  // come after the target is reset, or the surface would be drawn onto itself.
  EXPECT_EQ(composite[0].target, -1);
}

TEST_F(MessageBoxDrawTest, OpeningTakesFiftyFramesAndClosingTwentyFiveThenTheBoxGoes) {
  CInstance* box = OpenBox();
  Draw(box);
  EXPECT_NEAR(Num(box, "background_width_current"), 59.99, 0.05) << "about 60 pixels after the first frame";
  // Stops after frame 49, so that the next Draw is the exact frame in which slide_now has to reach
  // 1.
  for (int frame = 2; frame < 50; ++frame) Draw(box);
  EXPECT_LT(Num(box, "slide_now"), 1);
  Draw(box);
  EXPECT_NEAR(Num(box, "slide_now"), 1, 1e-9);
  EXPECT_NEAR(Num(box, "background_width_current"), 1910, 1e-9);
  // One more pass is needed to see the full panel: the 50th drew with the width from the 49th and
  // only then stored 1910.
  Draw(box);
  EXPECT_THAT(Args(Calls("draw_roundrect_color").at(0)), ::testing::ElementsAre(10, 778, 1910, 1070, 0, 0, 0));

  game.Set(box, "slide_in", 0);
  // Closing runs at twice the opening speed, 1/25 = 0.04 a frame. The loop covers 24 frames in
  // which the box must survive; the Draw after it destroys the instance, so nothing may read box
  // from there on.
  for (int frame = 1; frame < 25; ++frame) {
    Draw(box);
    ASSERT_EQ(game.Instances("obj_dialogue").size(), 1u) << frame;
  }
  Draw(box);
  EXPECT_TRUE(game.Instances("obj_dialogue").empty()) << "destroyed in the 25th frame";
}

// Hiding also has to pause the slide, otherwise the box would jump ahead when the menu closes. The
// width is therefore compared exactly while hidden and must grow again in the first pass after
// both menus are out of the way.
TEST_F(MessageBoxDrawTest, AnActiveMenuOrATabMenuHidesAndHoldsTheBox) {
  CInstance* box = OpenBox();
  Draw(box);
  const double width = Num(box, "background_width_current");
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  Draw(box);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_EQ(Num(box, "background_width_current"), width);
  game.Set(menu, "active", 0);
  // obj_test_menu hides the box through its active variable. For obj_info_menu the test sets
  // nothing: creating it hides the box and destroying it brings the box back.
  CInstance* info = game.Create("obj_info_menu");
  Draw(box);
  EXPECT_TRUE(record->calls.empty());
  game.Call("instance_destroy", {Id(info)});
  Draw(box);
  EXPECT_GT(Num(box, "background_width_current"), width);
}

TEST_F(MessageBoxDrawTest, ASlideInOtherThanZeroOrOneFreezesTheBox) {
  CInstance* box = OpenBox();
  Draw(box);
  game.Set(box, "slide_in", 2);
  const double width = Num(box, "background_width_current");
  // Sixty frames are longer than both the 50 of opening and the 25 of closing, so a slide that
  // still ran in either direction would show up as a new width or a destroyed box.
  for (int i = 0; i < 60; ++i) Draw(box);
  EXPECT_EQ(Num(box, "background_width_current"), width);
  EXPECT_EQ(game.Instances("obj_dialogue").size(), 1u);
}

TEST_F(MessageBoxDrawTest, KeepingTheHudLiftsEverythingBy192Pixels) {
  CInstance* player = MakePlayer();
  game.Set(player, "ab_icon_size", 80);
  game.Set(player, "border_spacing", 8);
  CInstance* box = OpenBox();
  game.Set(box, "hide_ui", 0);
  // Equal characters and message_length mark the line as complete. Without that there is no
  // continue prompt, and the key name and arrow checked below would not be drawn.
  game.Set(box, "characters", 5);
  game.Set(box, "message_length", 5);
  Draw(box);
  // The expectations are the normal positions minus one shared offset: 778 and 1070 for the panel,
  // 1032 for the key name, 1036 for the arrow. An element that missed the lift would come apart
  // from the rest.
  EXPECT_THAT(Args(Calls("draw_roundrect_color").at(0)), ::testing::ElementsAre(10, 778 - 192, 0, 1070 - 192, 0, 0, 0));
  EXPECT_EQ(Args(Calls("draw_text_color").at(0)).at(1), 1032 - 192);
  EXPECT_EQ(Args(Calls("draw_triangle_colour").at(0)).at(1), 1036 - 192);
}

TEST_F(MessageBoxDrawTest, ThePortraitAndNameSitOnThePanel) {
  CInstance* box = OpenBox();
  game.Set(box, "portrait_name", "Nurse");
  game.Set(box, "portrait_sprite", 12);
  game.Set(box, "portrait_name_height", 30);
  game.Set(box, "portrait_sprite_height", 240);
  Draw(box);
  EXPECT_EQ(Num(box, "portrait_w"), 200);
  const auto name = Calls("draw_text_ext_transformed_color");
  ASSERT_EQ(name.size(), 1u);
  // The name is placed at the middle of the portrait: 32 of padding plus half of portrait_w, 200 /
  // 2, gives 132.
  EXPECT_EQ(Args(name[0]).at(0), 32 + 100);
  // 15 is half the name height of 30 and 120 half the sprite height of 240. The sprite's top is
  // 810 - 32 + 151 - 15 = 914, and the name's y is 914 + 120 = 1034.
  EXPECT_EQ(Args(name[0]).at(1), std::floor(810 - 32 + 151 - 15 + 120));
  EXPECT_EQ(std::string(name[0].arguments.at(2).text()), "Nurse");
  const auto sprite = Calls("draw_sprite");
  ASSERT_EQ(sprite.size(), 1u);
  EXPECT_THAT(Args(sprite[0]), ::testing::ElementsAre(12, 0, 32, 810 - 32 + 151 - 15));
  game.Set(box, "slide_in", 0);
  Draw(box);
  EXPECT_TRUE(Calls("draw_sprite").empty()) << "only the panel while it closes";
}

TEST_F(MessageBoxDrawTest, ThePromptShowsTheKeyNameOrTheButtonWithItsArrow) {
  CInstance* box = OpenBox();
  game.Set(box, "space_text", "ESPACE");  // 60 pixels
  game.Set(box, "new_string", "Hello");
  game.Set(box, "message_length", 5);
  Draw(box);
  EXPECT_TRUE(Calls("draw_text_color").empty()) << "no prompt while the line is typed";
  // The timer stands still while the line is typed and counts prompt frames only, so the arrow
  // starts its bounce from the same place for a new prompt.
  EXPECT_EQ(Num(box, "timer"), 0);
  game.Set(box, "characters", 5);
  game.Set(box, "message_length", 5);
  Draw(box);
  const auto key = Calls("draw_text_color");
  ASSERT_EQ(key.size(), 1u);
  EXPECT_EQ(Args(key[0]).at(0), 960);
  EXPECT_EQ(Args(key[0]).at(1), 1032);
  EXPECT_DOUBLE_EQ(Args(key[0]).at(7), 0.75);
  const auto arrow = Args(Calls("draw_triangle_colour").at(0));
  // The left edge is 960 plus half the 60 pixel label plus 5, which is 995. The arrow is 20 wide,
  // so its tip lies at 1005, and 20 / 1.2 below the top edge.
  EXPECT_THAT(std::vector<double>(arrow.begin(), arrow.begin() + 6),
              ::testing::ElementsAre(995, 1036, 1015, 1036, 1005, ::testing::DoubleNear(1036 + 20 / 1.2, 1e-9)));
  EXPECT_DOUBLE_EQ(Calls("draw_triangle_colour").at(0).alpha, 0.75);
  EXPECT_EQ(Num(box, "space_size"), 60);
  EXPECT_EQ(Num(box, "timer"), 1);

  game.SetGlobal("controller", 1);
  Draw(box);
  EXPECT_TRUE(Calls("draw_text_color").empty());
  const auto button = Calls("draw_sprite_ext");
  ASSERT_EQ(button.size(), 1u);
  const auto button_args = Args(button[0]);
  EXPECT_THAT(std::vector<double>(button_args.begin(), button_args.begin() + 4),
              ::testing::ElementsAre(kController, 0, 960, 1040));
  const auto pad_arrow = Args(Calls("draw_triangle_colour").at(0));
  EXPECT_EQ(pad_arrow.at(0), 977);
  EXPECT_EQ(pad_arrow.at(2), 997);
  // The pass uses the timer before raising it. The first prompt frame had timer 0 and gave 1080 +
  // 4 - 48 = 1036; this one has timer 1 and gives 1036 - sin(0.08) * 5, about 1035.6.
  EXPECT_NEAR(pad_arrow.at(1), 1080 - (-4 + std::sin(0.08) * 5) - 48, 1e-4) << "the arrow bounces with timer";

  // Any other device value: no label, and the arrow measured against the button's width.
  game.SetGlobal("controller", 2);
  Draw(box);
  EXPECT_TRUE(Calls("draw_text_color").empty());
  EXPECT_TRUE(Calls("draw_sprite_ext").empty());
  const auto other_arrow = Args(Calls("draw_triangle_colour").at(0));
  EXPECT_EQ(other_arrow.at(0), 977);
  EXPECT_EQ(other_arrow.at(2), 997);
  EXPECT_EQ(Num(box, "timer"), 3);
}

TEST_F(MessageBoxDrawTest, WithoutASurfaceToDrawOnTheFrameIsNeitherResetNorComposited) {
  surfaces->failing = true;
  CInstance* box = OpenBox();
  Draw(box);
  EXPECT_EQ(surfaces->Target(), -1);
  // The reset has to be paired with a successful set. When no surface could be made, the target
  // was never changed, so there is nothing to reset and nothing to composite.
  EXPECT_TRUE(game.Calls("surface_reset_target").empty());
  EXPECT_TRUE(Calls("draw_surface_stretched_ext").empty());
}

TEST_F(MessageBoxDrawTest, ThePointerIsDrawnOverTheBoxOnlyWhileItIsOpenAndNoMenuIsActive) {
  game.SetGlobal("Mouse_Sprite_Previous", 995);
  game.SetGlobal("Mouse_X", 300);
  game.SetGlobal("Mouse_Y", 200);
  CInstance* box = MakeBox({"Hello"});
  auto pointers = [&] {
    // This runs the event directly instead of going through Draw, so the calls recorded by an
    // earlier run have to be cleared here or they would be counted again.
    record->calls.clear();
    game.RunEvent(box, EVENT_DRAW, 75);  // Draw GUI End
    return Calls("draw_sprite_ext");
  };
  EXPECT_TRUE(pointers().empty()) << "closed";
  game.Set(box, "flag_active", 1);
  const auto shown = pointers();
  ASSERT_EQ(shown.size(), 1u);
  // The sprite and position come straight from the Mouse globals; the rest is scale 1, no
  // rotation, white and full opacity.
  EXPECT_THAT(Args(shown[0]), ::testing::ElementsAre(995, 0, 300, 200, 1, 1, 0, 16777215, 1));
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  EXPECT_TRUE(pointers().empty()) << "the active menu draws its own";
}

TEST_F(MessageBoxDrawTest, AFortyCharacterLineIsTypedInFortyFramesWithABlipPerWord) {
  CInstance* box = OpenBox();
  // Eight words of four letters and single spaces, then two spaces and a line feed: 40 characters.
  const std::string line = "abcd efgh ijkl mnop qrst uvwx yzab cdef  \nghi";
  ASSERT_EQ(line.size(), 45u);
  // The cut falls right after the first space behind the last word: 8 * 4 letters + 7 gaps + 1 =
  // 40. No character follows that space, so the blips are the first character plus the seven that
  // come after a gap, 8 in total.
  const std::string forty = line.substr(0, 40);
  game.Set(box, "new_string", forty.c_str());
  game.Set(box, "message_length", 40);
  for (int frame = 1; frame <= 39; ++frame) Draw(box);
  EXPECT_EQ(Num(box, "characters"), 39);
  EXPECT_TRUE(Calls("draw_text_color").empty());
  Draw(box);
  EXPECT_EQ(Num(box, "characters"), 40);
  EXPECT_EQ(Text(box, "message_draw"), forty);
  EXPECT_EQ(Sounds(200), 8u) << "one blip per word";
  const auto text = Args(Calls("draw_text_ext_transformed").at(0));
  EXPECT_EQ(text.at(0), 32);
  EXPECT_EQ(text.at(1), 810);
  // Line spacing 45, then a wrap width far beyond the screen, so lines break at their own line
  // feeds and not by width. Scale 1 and angle 0 follow.
  EXPECT_THAT(std::vector<double>(text.begin() + 3, text.end()), ::testing::ElementsAre(45, 100000, 1, 1, 0));
  EXPECT_EQ(std::string(Calls("draw_text_ext_transformed").at(0).arguments.at(2).text()), forty);

  // Two spaces give two blips; the character after a line feed none.
  game.Set(box, "new_string", "ab  \ncd");
  game.Set(box, "characters", 0);
  game.Set(box, "message_draw", "");
  // Sounds keeps counting over the whole test, unlike Calls, which holds the last drawn frame, so
  // the second line is measured as a difference.
  const size_t before = Sounds(200);
  for (int frame = 0; frame < 7; ++frame) Draw(box);
  // In "ab", two spaces, line feed, "cd", the blips fall on the "a", on the second space and on
  // the line feed, since each of the last two follows a space. The "c" follows the line feed and
  // is silent.
  EXPECT_EQ(Sounds(200) - before, 3u) << "the first character and the two after a space";
}

TEST_F(MessageBoxDrawTest, APressSkipsTheTypingAndCompletesTheSlideButNotThePressThatAdvanced) {
  CInstance* player = MakePlayer();
  CInstance* box = OpenBox({"Hello there", "Second line"});
  // Frame has to run before the presses: it gives the line its layout, and without one a press
  // does not skip, as WithoutALayoutThePressesCannotSkip shows.
  Frame(box, player);
  Draw(box);
  Draw(box);
  ASSERT_EQ(Num(box, "characters"), 2);
  space = true;
  Draw(box);
  space = false;
  // The pass still types its one character, 2 to 3, and the skip then adds 1000.5, which puts
  // characters past the end of the line. The same press finishes the slide in one go.
  EXPECT_DOUBLE_EQ(Num(box, "characters"), 3 + 1000.5);
  EXPECT_EQ(Text(box, "message_draw"), "Hello there");
  EXPECT_EQ(Num(box, "background_width_current"), 1910);
  EXPECT_EQ(Num(box, "slide_now"), 1);
  EXPECT_EQ(Num(box, "slide_rate_in"), 1);
  EXPECT_EQ(Num(box, "hold"), 1);

  // The press that moves to the next line is not also a skip.
  space = true;
  // Frame and Draw see the same press. Frame uses it to move to the next line, so Draw must type
  // just one character; a skip here would give 1001.5 and show the whole line unread.
  Frame(box, player);
  Draw(box);
  space = false;
  EXPECT_EQ(Text(box, "message"), "Second line");
  EXPECT_EQ(Num(box, "characters"), 1);
  EXPECT_EQ(Text(box, "message_draw"), "S");
}

TEST_F(MessageBoxDrawTest, TheTipOpensInTheFrameAfterTheSecondLineCompletesAndNeverAgain) {
  CInstance* box = OpenBox({"One", "Hi"});
  game.Set(box, "spawn_tooltip_message", 1);
  game.Set(box, "new_string", "One");
  // Three frames type "One" and two more leave room for a tip to open, which shows that a
  // completed line is not enough while message_current is still 0.
  for (int frame = 0; frame < 5; ++frame) Draw(box);
  EXPECT_TRUE(game.Instances("obj_dialogue_tooltip").empty()) << "not after the first line";
  game.Set(box, "message_current", 1);
  game.Set(box, "new_string", "Hi");
  game.Set(box, "characters", 0);
  game.Set(box, "message_draw", "");
  Draw(box);
  Draw(box);
  EXPECT_TRUE(game.Instances("obj_dialogue_tooltip").empty()) << "the line completes in this frame";
  // "Hi" takes two frames to type. The check for the tip sees the line as complete in the pass
  // after that, the third.
  Draw(box);
  ASSERT_EQ(game.Instances("obj_dialogue_tooltip").size(), 1u);
  CInstance* tip = game.Instances("obj_dialogue_tooltip").at(0);
  // The two instances refer to each other: the box holds the tip in _tip and the tip holds the box
  // in creator.
  EXPECT_EQ(game.Get(box, "_tip").real(), Id(tip).real());
  EXPECT_EQ(game.Get(tip, "creator").real(), Id(box).real());
  EXPECT_EQ(Num(tip, "flag_active"), 1);
  EXPECT_THAT(Lines(game.Get(tip, "message_list")),
              ::testing::ElementsAre("(Tip: Hover over orange text to display additional information.)"));
  EXPECT_EQ(Num(box, "_alreadyspawned"), 1);
  game.Call("instance_destroy", {Id(tip)});
  // The line is still complete and the tip is gone, so it is _alreadyspawned, still 1, that must
  // keep a second one from opening.
  for (int frame = 0; frame < 5; ++frame) Draw(box);
  EXPECT_TRUE(game.Instances("obj_dialogue_tooltip").empty()) << "never again";
}


// ---- keywords: the message box's side of the text section shared with the conversation ----------

class MessageBoxKeywordTest : public MessageBoxDrawTest {
 protected:
  // The colour in force at each draw_text of a word in the last drawn frame.
  std::vector<std::pair<std::vector<double>, double>> WordDraws(const std::string& word) const {
    std::vector<std::pair<std::vector<double>, double>> out;
    // Replays the calls in order, starting from white. A colour handed directly to a draw call is
    // not tracked, only draw_set_colour changes it.
    double colour = 16777215;
    for (const auto& c : record->calls) {
      if (c.name == "draw_set_colour") colour = c.arguments[0].real();
      if (c.name == "draw_text" && std::string(c.arguments[2].text()) == word) {
        out.push_back({Args(c), colour});
      }
    }
    return out;
  }
  // Column comes before row, as in ds_grid_get. A row is a keyword in the order given to
  // SetKeywords. The tests use column 2 for its x, 4 for its y, 12 for the tooltip's opacity and
  // 13 for the highlight's fade.
  double Cell(int column, int row) {
    return game.Call("ds_grid_get", {game.Global("substring_grid"), column, row}).real();
  }
  void SetCell(int column, int row, const Value& v) {
    game.Call("ds_grid_set", {game.Global("substring_grid"), column, row, v});
  }
  // An open box whose line has been typed out.
  CInstance* TypedBox(const std::string& line) {
    CInstance* player = MakePlayer();
    CInstance* box = OpenBox({line, "Next"});
    Frame(box, player);
    // One pass more than the line has characters, so the last one runs with the line already
    // complete. A line of 14 characters gets 15 passes.
    for (size_t i = 0; i <= line.size(); ++i) Draw(box);
    return box;
  }
};

TEST_F(MessageBoxKeywordTest, ATypedKeywordIsLaidOutOnItsLineAndHighlighted) {
  SetKeywords({{"Nurse", "Looks after the wounded"}, {"-1", "Never a tooltip"}});
  CInstance* box = TypedBox("Call the Nurse -1");
  EXPECT_EQ(Cell(2, 0), 32 + 90);  // text_padding + "Call the "
  EXPECT_EQ(Cell(4, 0), 810);
  EXPECT_EQ(Num(box, "substring_grid_flag"), 1);
  EXPECT_EQ(Num(box, "substring_grid_update"), 0);
  const auto nurse = WordDraws("Nurse");
  ASSERT_EQ(nurse.size(), 2u);  // the highlight, then the hover colour after its tooltip
  EXPECT_EQ(nurse[0].first[0], 122);
  EXPECT_EQ(nurse[0].first[1], 810);
  // Colours are packed with red in the low byte, then green, then blue: here red 254, green 143,
  // blue 25.
  EXPECT_EQ(nurse[0].second, 254 + 143 * 256 + 25 * 65536);
  EXPECT_EQ(nurse[1].second, 255 + 187 * 256 + 104 * 65536);
  const auto minus = WordDraws("-1");
  ASSERT_EQ(minus.size(), 1u) << "a \"-1\" row is highlighted and gets no tooltip";
  EXPECT_EQ(minus[0].second, 251 + 73 * 256 + 52 * 65536);
  EXPECT_EQ(Cell(13, 0), 1);
}

TEST_F(MessageBoxKeywordTest, TheTooltipIsDrawnAtTheStoredOpacityAndANonNumberBecomesZero) {
  SetKeywords({{"Nurse", "Looks after the wounded"}});
  CInstance* box = TypedBox("Call the Nurse");
  SetCell(12, 0, 0.6);
  Draw(box);
  const auto boxes = Calls("draw_roundrect_color");
  ASSERT_EQ(boxes.size(), 4u);  // the panel, then the tooltip's fill and two frames
  EXPECT_DOUBLE_EQ(boxes[1].alpha, 0.6);
  // The tooltip is drawn with the stored value first and fades by 0.2 afterwards, so 0.6 is seen
  // in this pass and 0.4 is left for the next.
  EXPECT_NEAR(Cell(12, 0), 0.4, 1e-9) << "not hovered: fading out";
  SetCell(12, 0, "text");
  Draw(box);
  EXPECT_DOUBLE_EQ(Calls("draw_roundrect_color").at(1).alpha, 0);
  EXPECT_EQ(Cell(12, 0), 0);
}

// The fade cells as the table's file leaves them hold text: it is read as the number it spells.
TEST_F(MessageBoxKeywordTest, AFadeCellsFileTextIsReadAsTheNumberItSpells) {
  struct Case {
    const char* text;
    double drawn;       // the tooltip's opacity in the pass
    double highlight;   // column 13 after the pass
  };
  // Column 13 rises by 0.2 from the number read and stops at 1: "0.6" gives 0.8 and "1" stays 1.
  // Text that spells no number counts as 0 and gives 0.2.
  const Case cases[] = {{"0.6", 0.6, 0.8}, {"1", 1, 1}, {"0", 0, 0.2}, {"abc", 0, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetKeywords({{"Nurse", "Looks after the wounded"}});
    CInstance* box = TypedBox("Call the Nurse");
    // Set after the typing, because each pass writes these cells again and would have replaced the
    // text before the pass under test.
    SetCell(12, 0, c.text);
    SetCell(13, 0, c.text);
    Draw(box);
    const auto boxes = Calls("draw_roundrect_color");
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_DOUBLE_EQ(boxes[1].alpha, c.drawn);
    // A real 0.6 would leave 0.4 here, as in the test before; the text "0.6" is drawn at 0.6 once
    // and then leaves 0.
    EXPECT_EQ(Cell(12, 0), 0) << "a stored text is replaced by 0 before it fades";
    EXPECT_NEAR(Cell(13, 0), c.highlight, 1e-9);
    game.Call("instance_destroy", {Id(box)});
  }
}

TEST_F(MessageBoxKeywordTest, APartlyTypedKeywordIsPlainAndAHiddenOneFadesByStepsOfAFifth) {
  SetKeywords({{"Nurse", "Looks after the wounded"}});
  CInstance* player = MakePlayer();
  CInstance* box = OpenBox({"Call the Nurse", "Next"});
  SetCell(13, 0, 0.8);
  Frame(box, player);
  // Twelve frames type "Call the Nur", two letters short of the keyword. The fade needs four of
  // them to go from 0.8 to 0, and the other eight show that it stops there instead of turning
  // negative.
  for (int i = 0; i < 12; ++i) Draw(box);
  EXPECT_TRUE(WordDraws("Nurse").empty());
  EXPECT_EQ(Cell(13, 0), 0) << "falls by 0.2 a frame while hidden";
}

TEST_F(MessageBoxKeywordTest, WithoutALayoutThePressesCannotSkip) {
  SetKeywords({{"Nurse", "Looks after the wounded"}});
  CInstance* box = OpenBox({"Call the Nurse"});
  // Frame is left out on purpose, so new_string is filled by hand and no layout is made.
  game.Set(box, "new_string", "Call the Nurse");
  Draw(box);
  EXPECT_EQ(Num(box, "substring_grid_flag"), 0);
  space = true;
  Draw(box);
  space = false;
  // Two passes typed two characters; a skip would have left 2 + 1000.5.
  EXPECT_EQ(Num(box, "characters"), 2) << "ignore_space stays until the highlighting runs";
}

}  // namespace
}  // namespace xyl::test
