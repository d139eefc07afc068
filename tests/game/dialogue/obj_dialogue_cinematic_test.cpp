// The cutscene message box: its defaults, the one opening pass (wrap, translation), advancing one
// press at a time, the typing sound of its Step, the hand-over when it goes and the lists it
// releases; its Draw GUI pass where it differs from the message box's: the taller panel without a
// portrait, the text at the panel's alpha, the skip that leaves the slide alone, the keywords laid
// out every pass, the "Space" prompt that also shows while closed, and its end.
#include "game/dialogue/MessageBoxDrawGame.h"

namespace xyl::test {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

// Tests the cutscene message box through its Step, its Draw GUI pass, or both in frame order.
// MakeCutscene fills in the fields and leaves the box closed; flag_active opens it, and the first
// open Step prepares the lines once. After that the Draw pass slides the panel and types the
// characters, while the Step takes presses and moves to the next line. Tests that run the Step
// alone write characters by hand in place of the typing. The space flag and the pad buttons are
// inputs shared by both halves, and destroying the box runs its hand-over.
class CutsceneBoxTest : public MessageBoxDrawTest {
 protected:
  // A box set up as a scene sets it up: its own list, the same lines as items, the first line and
  // its length.
  CInstance* MakeCutscene(const std::vector<std::string>& lines) {
    CInstance* box = game.Create("obj_dialogue_cinematic", 300, 400);
    // The box ends up responsible for this list: destroying the box frees it unless its creator
    // holds the same handle.
    const Value list = game.Call("ds_list_create");
    Value items;
    for (size_t i = 0; i < lines.size(); ++i) {
      game.Call("ds_list_add", {list, lines[i].c_str()});
      items.set_at(static_cast<int32_t>(i), lines[i].c_str());
    }
    game.Set(box, "message_list", list);
    game.Set(box, "message_item", items);
    game.Set(box, "messages_to_write", static_cast<double>(lines.size()));
    game.Set(box, "message", lines.empty() ? "" : lines[0].c_str());
    // size() counts bytes, so for accented text this start value is higher than the number of
    // characters; the accented line further down has 16 bytes for 14 characters.
    game.Set(box, "message_length", lines.empty() ? 0.0 : static_cast<double>(lines[0].size()));
    return box;
  }
  CInstance* OpenCutscene(const std::vector<std::string>& lines) {
    CInstance* box = MakeCutscene(lines);
    // Set after the other fields and without running a Step, so a test can still change the lines
    // before they are prepared.
    game.Set(box, "flag_active", 1);
    return box;
  }
  void StepCutscene(CInstance* box) { game.RunEvent(box, EVENT_STEP, 0); }
  // One frame: the Step, then the Draw GUI pass.
  void CutsceneFrame(CInstance* box) {
    // The Step comes first, as in a game frame: a press that advances the line is handled before
    // the Draw pass could take it for a skip.
    StepCutscene(box);
    Draw(box);
  }
  void Press(CInstance* box) {
    // Space is down for both halves of one frame, so the Step and the Draw pass see the same
    // press. ignore_space is what keeps one press from acting in both.
    space = true;
    CutsceneFrame(box);
    space = false;
  }
  // 2 is GameMaker's ds_type_list; list handles are reused numbers, so existence is asked for by
  // type.
  bool Exists(const Value& list) { return game.Call("ds_exists", {list, 2}).real() > 0.5; }
  bool CutsceneAlive() { return !game.Instances("obj_dialogue_cinematic").empty(); }
};

TEST_F(CutsceneBoxTest, CreateGivesTheCutsceneDefaults) {
  CInstance* box = game.Create("obj_dialogue_cinematic");
  // Some values belong together: the width 1820 is a 1920 GUI less the text_padding of 50 on both
  // sides, and the slide rates 0.02 and 0.04 give 50 frames to open and 25 to close.
  const std::pair<const char*, double> numbers[] = {
      {"set_localization", 1}, {"menu_surface", -1}, {"flag_active", 0}, {"hide_ui", 1}, {"creator", -4},
      {"slide_in", 1}, {"spawn_dim", 0}, {"message_current", 0}, {"characters", 0}, {"text_padding", 50},
      {"increase", 0.5}, {"ignore_space", 0}, {"text_height", 45}, {"_w", 1820}, {"anchorY", -12},
      {"frequency", 0.08}, {"amplitude", 5}, {"timer", 0}, {"triangle_size", 20}, {"space_size", 55},
      {"_dialogue_fnt_scale", 1}, {"_fnt_dialogue", 24}, {"_fnt_tooltip", 18},
      {"_substring_color", 254 + 143 * 256 + 25 * 65536}, {"_keyword_color", 251 + 73 * 256 + 52 * 65536},
      {"_substring_hover_color", 255 + 187 * 256 + 104 * 65536}, {"_tooltip_box_color", 0},
      {"background_width_current", 0}, {"slide_now", 0}, {"slide_rate_in", 0.02}, {"slide_rate_out", 0.04}};
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Num(box, name), value) << name;
  EXPECT_EQ(Text(box, "message_draw"), "");
  EXPECT_EQ(Text(box, "new_string"), "");
}

TEST_F(CutsceneBoxTest, AClosedBoxOnlyTakesItsDepthAndIsNeverPrepared) {
  CInstance* box = MakeCutscene({"Hello"});
  for (int i = 0; i < 3; ++i) StepCutscene(box);
  EXPECT_EQ(B(box, "depth").real(), -9995);
  // Still 1, so the preparation remains due and happens when the box is opened later.
  EXPECT_EQ(Num(box, "set_localization"), 1);
  EXPECT_EQ(Text(box, "new_string"), "");
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  EXPECT_TRUE(game.Calls("window_set_cursor").empty());
}

TEST_F(CutsceneBoxTest, InEnglishTheOpeningStepOnlyWrapsAtTheBoxWidth) {
  // 200 characters of ten-pixel letters: more than the 1820 pixels of a 1920 GUI.
  std::string longLine;
  // Twenty times ten letters at ten pixels make 2000 pixels, so the line needs at least one break;
  // a wrapped line may hold up to 182 letters.
  for (int i = 0; i < 20; ++i) longLine += "abcdefghi ";
  CInstance* box = OpenCutscene({longLine, "Second"});
  const Value list = game.Get(box, "message_list");
  StepCutscene(box);
  EXPECT_EQ(Num(box, "set_localization"), 0);
  EXPECT_EQ(Num(box, "messages_to_write"), 2);
  EXPECT_EQ(Text(box, "message"), longLine);
  EXPECT_EQ(Num(box, "message_length"), 200);
  const std::string wrapped = Text(box, "new_string");
  // Without a line break the loop below would check nothing and pass, so the test must stop here.
  ASSERT_NE(wrapped.find('\n'), std::string::npos);
  size_t start = 0;
  for (size_t end = wrapped.find('\n'); end != std::string::npos; end = wrapped.find('\n', start)) {
    EXPECT_LE((end - start) * 10, 1820u) << "each wrapped line fits the box";
    start = end + 1;
  }
  // In English the scene's list is kept under the same handle, and message stays unwrapped; the
  // line breaks go into new_string alone.
  EXPECT_EQ(game.Get(box, "message_list").real(), list.real());
  EXPECT_THAT(Lines(list), ElementsAre(longLine, "Second"));
  EXPECT_EQ(Text(box, "message_item"), "<not text>");  // still the array
  EXPECT_EQ(game.Get(box, "message_item").at(0).text(), longLine);
}

// A text missing from the table is kept, but a row with an empty cell gives an empty line: an
// empty translation is not treated as a missing one.
TEST_F(CutsceneBoxTest, AnotherLanguageReplacesEachHeldMessageOnce) {
  game.SetGlobal("language_index", 1);
  // "Hello" has French, "Unknown" is not in the table, "Ghost" has an empty French cell.
  CInstance* box = OpenCutscene({"Hello", "Unknown", "Ghost"});
  StepCutscene(box);
  const Value items = game.Get(box, "message_item");
  EXPECT_EQ(std::string(items.at(0).text()), "Bonjour");
  EXPECT_EQ(std::string(items.at(1).text()), "Unknown");
  EXPECT_EQ(std::string(items.at(2).text()), "");
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Bonjour", "Unknown", ""));
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  EXPECT_EQ(Text(box, "new_string"), "Bonjour");
  // The working list is released once copied.
  const Value temp = game.Get(box, "message_list_temp");
  EXPECT_EQ(temp.real(), -1);

  // Prepared once: lines set back to English stay English at later steps.
  Value english;
  // The language index is still 1, so what protects this line from another lookup is that the
  // preparation has already been done.
  english.set_at(0, "Second");
  game.Set(box, "message_item", english);
  StepCutscene(box);
  EXPECT_EQ(std::string(game.Get(box, "message_item").at(0).text()), "Second");
}

// No Draw pass runs here, so characters moves only when the test sets it. The values 3, 9 and 5
// are the lengths of the three lines, the point from which a press may advance.
TEST_F(CutsceneBoxTest, ThreeMessagesAdvanceOnePressEachAfterTheirReveal) {
  CInstance* box = OpenCutscene({"One", "Two words", "Three"});
  StepCutscene(box);
  space = true;
  StepCutscene(box);
  space = false;
  EXPECT_EQ(Num(box, "message_current"), 0) << "no advance while the line is typed";

  game.Set(box, "characters", 3);
  game.Set(box, "message_draw", "One");
  space = true;
  StepCutscene(box);
  space = false;
  EXPECT_EQ(Num(box, "message_current"), 1);
  EXPECT_EQ(Text(box, "message"), "Two words");
  EXPECT_EQ(Num(box, "message_length"), 9);
  EXPECT_EQ(Num(box, "characters"), 0);
  EXPECT_EQ(Text(box, "message_draw"), "");
  EXPECT_EQ(Num(box, "ignore_space"), 1);
  EXPECT_EQ(Text(box, "new_string"), "Two words");

  // ignore_space is still 1 from the last advance, since the Draw pass that clears it has not run.
  // The next press advances all the same, so the flag holds back the skip and not the advance.
  game.Set(box, "characters", 9);
  space = true;
  StepCutscene(box);
  space = false;
  EXPECT_EQ(Num(box, "message_current"), 2);
  game.Set(box, "characters", 5);
  // After the last line the first press closes the box and the second changes nothing:
  // message_current stays 2 and does not run past the lines.
  space = true;
  StepCutscene(box);
  StepCutscene(box);
  space = false;
  EXPECT_EQ(Num(box, "slide_in"), 0);
  EXPECT_EQ(Num(box, "message_current"), 2);
  EXPECT_EQ(Text(box, "message"), "Three");
}

TEST_F(CutsceneBoxTest, AHeldAcceptButtonAdvancesOnce) {
  // The pad belongs to the second entry, the first being -1, so its button must be noticed for a
  // player other than the first.
  SetPlayerDevices({-1, 0});
  CInstance* box = OpenCutscene({"One", "Two", "Three"});
  StepCutscene(box);
  pads[0].down[32769] = true;  // face1, held for three steps
  for (int step = 0; step < 3; ++step) {
    // Update compares the pad with its previous state, so a held button counts as pressed after
    // the first of these calls only. characters is set to 10 in each round, so an unfinished line
    // cannot be what stops the further advances.
    Update();
    game.Set(box, "characters", 10);
    StepCutscene(box);
  }
  EXPECT_EQ(Num(box, "message_current"), 1);
  pads[0].down[32769] = false;
  // An Update with the button up is needed in between; without it the pad would see no new press.
  Update();
  pads[0].down[32769] = true;
  Update();
  game.Set(box, "characters", 10);
  StepCutscene(box);
  EXPECT_EQ(Num(box, "message_current"), 2) << "pressed again";
}

TEST_F(CutsceneBoxTest, ASingleMessageClosesAtTheFirstPressAfterItsReveal) {
  CInstance* box = OpenCutscene({"Only"});
  StepCutscene(box);
  game.Set(box, "characters", 4);
  // The press just starts the slide; the pause is released when the box is destroyed at the end of
  // it.
  game.SetGlobal("pause", 1);
  Press(box);
  EXPECT_EQ(Num(box, "slide_in"), 0);
  // The closing slide needs at most 25 frames, so 40 is a margin. The loop stops once the box is
  // gone, so no event is run on a destroyed instance.
  for (int frame = 0; frame < 40 && CutsceneAlive(); ++frame) CutsceneFrame(box);
  EXPECT_FALSE(CutsceneAlive());
  EXPECT_EQ(game.Global("pause").real(), 0);
}

TEST_F(CutsceneBoxTest, APressWhileRevealingSkipsAndASecondPressAdvances) {
  CInstance* box = OpenCutscene({"Hello there", "Next"});
  CutsceneFrame(box);
  CutsceneFrame(box);
  ASSERT_EQ(Num(box, "characters"), 2);
  Press(box);
  EXPECT_EQ(Num(box, "message_current"), 0);
  // The third pass first types its own character, 2 + 1 = 3, and the skip then adds 1000.5. The
  // result, 1003.5, is far beyond the 11 characters of the line, so the line counts as revealed.
  EXPECT_DOUBLE_EQ(Num(box, "characters"), 3 + 1000.5);
  EXPECT_EQ(Text(box, "message_draw"), "Hello there");
  EXPECT_LT(Num(box, "slide_now"), 1) << "a skip leaves the slide at its own pace";
  // Three passes at 0.02 put the slide at 0.06, and the sine of 0.06 * pi / 2 times 1910 gives
  // about 179.7 pixels.
  EXPECT_NEAR(Num(box, "background_width_current"), std::sin(0.06 * M_PI / 2) * 1910, 1e-6);
  // In this frame the Step advances and sets ignore_space, so the Draw pass types the normal first
  // character and then clears the flag.
  Press(box);
  EXPECT_EQ(Num(box, "message_current"), 1);
  EXPECT_EQ(Text(box, "message_draw"), "N") << "the press that advanced does not also skip";
  EXPECT_EQ(Num(box, "ignore_space"), 0) << "cleared at the end of the pass";
}

TEST_F(CutsceneBoxTest, ASkipActsFromTheFirstDrawnFrame) {
  CInstance* box = OpenCutscene({"Hello there"});
  StepCutscene(box);
  // Space is down for the Draw pass alone: the skip is read there, and it needs neither an earlier
  // pass nor an open panel.
  space = true;
  Draw(box);
  space = false;
  EXPECT_EQ(Text(box, "message_draw"), "Hello there");
}


// A scene that switches its box off mid-line gets it back where it stood: nothing is typed, heard
// or taken while it is off, and switching it on again does not prepare the lines a second time.
TEST_F(CutsceneBoxTest, SwitchedOffMidLineTheBoxWaitsWhereItStoodAndGoesOnWhenSwitchedOn) {
  CInstance* box = OpenCutscene({"Hello there", "Next"});
  for (int frame = 0; frame < 3; ++frame) CutsceneFrame(box);
  ASSERT_EQ(Text(box, "message_draw"), "Hel");
  const double width = Num(box, "background_width_current");
  // Switching the flag off must freeze the box and not reset it, so the typed text, the width and
  // slide_in are all compared with their state at this moment.
  game.Set(box, "flag_active", 0);
  Value later;
  later.set_at(0, "Replaced");
  later.set_at(1, "Next");
  // The items now differ from what was prepared, so new_string staying at "Hello there" shows that
  // switching the box on again does not prepare it anew.
  game.Set(box, "message_item", later);
  // The sound log covers the whole test, so the count before the pause is kept for comparison.
  const size_t heard = Sounds(200);
  for (int frame = 0; frame < 3; ++frame) CutsceneFrame(box);
  Press(box);
  EXPECT_EQ(Text(box, "message_draw"), "Hel");
  EXPECT_EQ(Num(box, "background_width_current"), width);
  EXPECT_TRUE(Calls("draw_roundrect_color").empty());
  EXPECT_EQ(Sounds(200), heard);
  EXPECT_EQ(Num(box, "message_current"), 0);
  EXPECT_EQ(Num(box, "slide_in"), 1);
  EXPECT_EQ(B(box, "depth").real(), -9995);

  game.Set(box, "flag_active", 1);
  CutsceneFrame(box);
  // The fourth character follows the three typed before the pause; the press made while the box
  // was off was not stored.
  EXPECT_EQ(Text(box, "message_draw"), "Hell");
  EXPECT_EQ(Text(box, "new_string"), "Hello there") << "prepared once only";
  EXPECT_GT(Num(box, "background_width_current"), width);
}
TEST_F(CutsceneBoxTest, TheStepPlaysTheTypingSoundAtTheStartAndAfterASpace) {
  CInstance* box = OpenCutscene({"ab "});
  StepCutscene(box);
  EXPECT_EQ(Sounds(200), 1u) << "characters 0 on the first open step";
  const auto call = game.Calls("audio_play_sound_on").at(0);
  // The arguments are emitter, sound, loop and priority. The sound is left out because Sounds(200)
  // has already selected by it.
  EXPECT_THAT(std::vector<double>({call.arguments[0].real(), call.arguments[2].real(), call.arguments[3].real()}),
              ElementsAre(7, 0, 10));
  game.Set(box, "characters", 1);
  game.Set(box, "message_draw", "a");
  StepCutscene(box);
  EXPECT_EQ(Sounds(200), 1u);
  // Waiting on a line that ends in a space: the sound starts at every step.
  game.Set(box, "characters", 3);
  game.Set(box, "message_draw", "ab ");
  StepCutscene(box);
  StepCutscene(box);
  EXPECT_EQ(Sounds(200), 3u);
  EXPECT_EQ(game.Get(nullptr, "cursor_sprite").real(), 995);
  // -1 is GameMaker's cr_none: the system pointer is hidden while cursor_sprite supplies the
  // visible one.
  EXPECT_EQ(game.Calls("window_set_cursor").back().arguments.at(0).real(), -1);
}

TEST_F(CutsceneBoxTest, LinesTheSceneDidNotGiveShowEmpty) {
  game.SetGlobal("language_index", 1);
  CInstance* box = MakeCutscene({"Hello", "Second", "Third"});
  Value items;
  // The array decides what is shown: "Second" and "Third" are in the list, but with no matching
  // array entry the preparation overwrites them with empty text. The count of three stays, so the
  // empty lines still have to be passed one press at a time.
  items.set_at(0, "Hello");  // three queued, one given
  game.Set(box, "message_item", items);
  game.Set(box, "flag_active", 1);
  StepCutscene(box);
  EXPECT_THAT(Lines(game.Get(box, "message_list")), ElementsAre("Bonjour", "", ""));
  game.Set(box, "characters", 10);
  Press(box);
  EXPECT_EQ(Text(box, "message"), "");
  EXPECT_EQ(Num(box, "message_current"), 1);
}

// ---- going -------------------------------------------------------------------------------------

TEST_F(CutsceneBoxTest, GoingReleasesThePauseTellsTheCreatorAndFades) {
  // The pause is released in every row. The creator is held as an instance id, which outlives the
  // instance, so the ending has to cope with an id that no longer refers to anything.
  struct Case {
    const char* what;
    bool withCreator;
    bool creatorGone;
    double spawnDim;
    size_t dims;
  };
  const Case cases[] = {
      {"noone notifies nobody", false, false, 0, 0},
      {"a living creator is told", true, false, 0, 0},
      {"a gone creator is ignored", true, true, 0, 0},
      {"spawn_dim 1 makes one fade", false, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* box = MakeCutscene({"Hi"});
    CInstance* creator = game.Create("obj_creator");
    game.Set(creator, "dialogue_flag", 0);
    if (c.withCreator) game.Set(box, "creator", Id(creator));
    if (c.creatorGone) game.Call("instance_destroy", {Id(creator)});
    game.Set(box, "spawn_dim", c.spawnDim);
    game.SetGlobal("pause", 1);
    game.Call("instance_destroy", {Id(box)});
    EXPECT_EQ(game.Global("pause").real(), 0);
    if (!c.creatorGone) {
      EXPECT_EQ(Num(creator, "dialogue_flag"), c.withCreator ? 1 : 0);
    }
    const auto dims = game.Instances("obj_dim");
    ASSERT_EQ(dims.size(), c.dims);
    if (c.dims == 1) {
      EXPECT_EQ(Num(dims[0], "dim_alpha"), 0);
      EXPECT_DOUBLE_EQ(Num(dims[0], "dim_speed"), -0.01);
      EXPECT_EQ(B(dims[0], "x").real(), 300);
      EXPECT_EQ(B(dims[0], "y").real(), 400);
      // Removed so that the number of dims found in a later row is that row's own.
      game.Call("instance_destroy", {Id(dims[0])});
    }
    if (!c.creatorGone) game.Call("instance_destroy", {Id(creator)});
  }
}

// Two scenes are made because the flag must be cleared in each instance and not just in the first
// one found. The box has no creator here, so this does not depend on one.
TEST_F(CutsceneBoxTest, GoingTakesTheReporterAwayInEveryCityScene) {
  CInstance* a = game.Create("obj_city");
  CInstance* b = game.Create("obj_city");
  game.Set(a, "show_reporter", 1);
  game.Set(b, "show_reporter", 1);
  CInstance* box = MakeCutscene({"Hi"});
  game.Call("instance_destroy", {Id(box)});
  EXPECT_EQ(Num(a, "show_reporter"), 0);
  EXPECT_EQ(Num(b, "show_reporter"), 0);
}

// Ownership follows the handle. The box frees its list when it goes, but if the creator's own
// message_list is the same handle, freeing it would leave the creator with a list that no longer
// exists.
TEST_F(CutsceneBoxTest, TheHandedOverListGoesWithTheBoxUnlessTheCreatorStillHoldsIt) {
  CInstance* box = MakeCutscene({"Hi"});
  const Value list = game.Get(box, "message_list");
  game.Call("instance_destroy", {Id(box)});
  EXPECT_FALSE(Exists(list));

  CInstance* creator = game.Create("obj_creator");
  CInstance* shared = MakeCutscene({"Hi"});
  const Value held = game.Get(shared, "message_list");
  game.Set(creator, "message_list", held);
  // Sharing the handle is recognised through the creator, so the box must be told who that is.
  game.Set(shared, "creator", Id(creator));
  game.Call("instance_destroy", {Id(shared)});
  EXPECT_TRUE(Exists(held)) << "the creator's own list stays";
}

// ---- drawing -----------------------------------------------------------------------------------

TEST_F(CutsceneBoxTest, AClosedBoxComposesItsClearedSurfaceWithNoPanel) {
  CInstance* box = MakeCutscene({"Hello"});
  // The pass runs in full while the box is closed: the surface is cleared and put on the screen,
  // and just the panel is left out.
  Draw(box);
  EXPECT_TRUE(Calls("draw_roundrect_color").empty());
  EXPECT_TRUE(Calls("draw_text_color").empty()) << "the line is not revealed";
  ASSERT_EQ(Calls("draw_clear_alpha").size(), 1u);
  const auto composite = Calls("draw_surface_stretched_ext");
  ASSERT_EQ(composite.size(), 1u);
  // 16777215 is 0xFFFFFF, white, so the surface is drawn without a tint, and the last value is
  // full opacity.
  EXPECT_THAT(Args(composite[0]), ElementsAre(Num(box, "menu_surface"), 0, 0, 1921, 1080, 16777215, 1));
  EXPECT_EQ(Num(box, "background_width_current"), 0);
}

TEST_F(CutsceneBoxTest, AClosedBoxWithAnEmptyLineStillShowsThePrompt) {
  // A line of length 0 counts as revealed with characters at 0, and the prompt depends on that and
  // not on flag_active. It therefore appears although no Step has run and the box is closed.
  CInstance* box = MakeCutscene({""});
  Draw(box);
  EXPECT_TRUE(Calls("draw_roundrect_color").empty());
  const auto label = Calls("draw_text_color");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(std::string(label[0].arguments[2].text()), "Space");
  EXPECT_EQ(label[0].target, Num(box, "menu_surface"));
  EXPECT_EQ(Calls("draw_triangle_colour").size(), 1u);
  EXPECT_EQ(Num(box, "timer"), 1);
}

TEST_F(CutsceneBoxTest, ThePanelIsTallerWithTheTextAtFiftyAndThePanelsAlpha) {
  CInstance* box = OpenCutscene({"Hello"});
  game.Set(box, "portrait_name", "Nurse");  // a cutscene box has no portrait, whatever it holds
  game.Set(box, "portrait_sprite", 12);
  StepCutscene(box);
  // Fifty passes at 0.02 open the panel fully, and the five letters are typed long before that.
  // The drawing record holds the last pass alone, which is why a single panel is expected after 51
  // of them.
  for (int frame = 0; frame < 51; ++frame) Draw(box);
  const auto panels = Calls("draw_roundrect_color");
  ASSERT_EQ(panels.size(), 1u);
  // The panel reaches from 760 to 1070, so it is 310 high; the text starts 50 below its top edge,
  // at 810.
  EXPECT_THAT(Args(panels[0]), ElementsAre(10, 760, DoubleNear(1910, 1e-9), 1070, 0, 0, 0));
  EXPECT_DOUBLE_EQ(panels[0].alpha, 0.85);
  EXPECT_TRUE(Calls("draw_sprite").empty());
  EXPECT_TRUE(Calls("draw_text_ext_transformed_color").empty());
  const auto text = Calls("draw_text_ext_transformed");
  ASSERT_EQ(text.size(), 1u);
  const auto a = Args(text[0]);
  EXPECT_EQ(a[0], 50);
  EXPECT_EQ(a[1], 810);
  // 45 is the line spacing. The wrap width of 100000 is too large to cause a break, so the lines
  // break only where new_string already has one.
  EXPECT_THAT(std::vector<double>(a.begin() + 3, a.end()), ElementsAre(45, 100000, 1, 1, 0));
  EXPECT_EQ(std::string(text[0].arguments[2].text()), "Hello");
  EXPECT_DOUBLE_EQ(text[0].alpha, 0.85) << "the text keeps the panel's alpha";
  EXPECT_EQ(text[0].target, Num(box, "menu_surface"));
}

TEST_F(CutsceneBoxTest, OpeningTakesFiftyFramesAndClosingTwentyFiveThenItGoesMidPass) {
  CInstance* box = OpenCutscene({"Hi"});
  StepCutscene(box);
  Draw(box);
  // The width follows a sine and not a straight line: sin(0.02 * pi / 2) * 1910 is about 59.99
  // after the first pass.
  EXPECT_NEAR(Num(box, "background_width_current"), 59.99, 0.05);
  for (int frame = 2; frame <= 50; ++frame) Draw(box);
  EXPECT_NEAR(Num(box, "background_width_current"), 1910, 1e-9);
  game.Set(box, "slide_in", 0);
  // Closing runs at 0.04 a pass, so 24 passes leave the slide just short of its end and the 25th
  // completes it. The ASSERT keeps the loop from drawing a box that is gone.
  for (int frame = 1; frame < 25; ++frame) {
    Draw(box);
    ASSERT_TRUE(CutsceneAlive()) << frame;
    EXPECT_TRUE(Calls("draw_text_ext_transformed").empty()) << "no text while it closes";
  }
  Draw(box);
  EXPECT_FALSE(CutsceneAlive()) << "destroyed in the 25th frame";
  // The box is destroyed while its own surface is still the drawing target. If the target were not
  // reset before the surface is freed, later drawing would go to a surface that no longer exists.
  EXPECT_EQ(surfaces->Target(), -1) << "the drawing target is given back";
  EXPECT_TRUE(surfaces->live.empty()) << "its surface is freed";
}

TEST_F(CutsceneBoxTest, AnActiveMenuHidesAndHoldsTheBox) {
  CInstance* box = OpenCutscene({"Hello"});
  StepCutscene(box);
  Draw(box);
  const double width = Num(box, "background_width_current");
  CInstance* menu = game.Create("obj_test_menu");
  game.Set(menu, "active", 1);
  Draw(box);
  // The pass stops before it touches the surface, so nothing is drawn, and the slide and the
  // typing keep their values for the time after the menu.
  EXPECT_TRUE(record->calls.empty());
  EXPECT_EQ(Num(box, "background_width_current"), width);
  EXPECT_EQ(Num(box, "characters"), 1) << "the reveal stands still";
  game.Set(menu, "active", 0);
  Draw(box);
  EXPECT_GT(Num(box, "background_width_current"), width);
}

TEST_F(CutsceneBoxTest, ThePromptIsTheWordSpaceWithItsArrowFiftyFivePixelsRight) {
  CInstance* box = OpenCutscene({"Hi"});
  StepCutscene(box);
  Draw(box);
  // One of two characters is typed, so the prompt has to wait for the next pass.
  EXPECT_TRUE(Calls("draw_text_color").empty());
  Draw(box);
  const auto label = Calls("draw_text_color");
  ASSERT_EQ(label.size(), 1u);
  EXPECT_EQ(Args(label[0])[0], 960);
  EXPECT_EQ(Args(label[0])[1], 1030);
  EXPECT_EQ(std::string(label[0].arguments[2].text()), "Space");
  EXPECT_EQ(Args(label[0])[7], 1);
  const auto arrow = Calls("draw_triangle_colour");
  ASSERT_EQ(arrow.size(), 1u);
  const auto a = Args(arrow[0]);
  // The arrow starts at 960 + 55 = 1015, is 20 wide and has its tip in the middle, at 1025. Its
  // top is 1030 + 12 = 1042, because anchorY is -12 and the sine is 0 while the timer is 0.
  EXPECT_THAT(std::vector<double>(a.begin(), a.begin() + 6),
              ElementsAre(1015, 1042, 1035, 1042, 1025, DoubleNear(1042 + 20 / 1.2, 1e-9)));
  EXPECT_DOUBLE_EQ(arrow[0].alpha, 1);
  EXPECT_EQ(Num(box, "space_size"), 55) << "never measured";
  EXPECT_EQ(Num(box, "timer"), 1);
  Draw(box);
  // The timer is now 1, so the sway is sin(0.08) * 5, about 0.4, and the arrow stands at about
  // 1041.6.
  EXPECT_NEAR(Args(Calls("draw_triangle_colour").at(0))[1], 1080 - 50 - (-12 + std::sin(0.08) * 5), 1e-6);
}

// Accented text types one character a frame, not one byte, and a keyword after accents on the
// message's second line is laid out behind them (text is measured 10 pixels a byte here).
TEST_F(CutsceneBoxTest, AccentedTextTypesByCharacterAndItsKeywordIsLaidOutBehindTheAccents) {
  SetKeywords({{"Nurse", "Looks after the wounded"}});
  const std::string line = "Caf\u00e9 1\n\u00e0 Nurse";  // 14 characters in 16 bytes
  CInstance* box = OpenCutscene({line});
  StepCutscene(box);
  ASSERT_EQ(Text(box, "new_string"), line);
  // Counted after the opening Step, which plays a typing sound itself; the difference taken later
  // therefore covers the sounds of the Draw passes alone.
  const size_t heard = Sounds(200);
  const Value grid = game.Global("substring_grid");
  auto keywordDraws = [&] {
    std::vector<std::vector<double>> out;
    // Calls gives the last pass, so an empty result means that the keyword was not highlighted in
    // that pass, not that it never was.
    for (const auto& c : Calls("draw_text")) {
      if (std::string(c.arguments.at(2).text()) == "Nurse") out.push_back(Args(c));
    }
    return out;
  };
  for (int frame = 1; frame <= 14; ++frame) {
    Draw(box);
    EXPECT_EQ(Num(box, "characters"), frame);
    // The highlight waits for the last letter of the keyword, which is the 14th character, and
    // does not start with its first.
    EXPECT_EQ(keywordDraws().empty(), frame < 14) << frame;
  }
  EXPECT_EQ(Text(box, "message_draw"), line);
  EXPECT_EQ(Sounds(200) - heard, 3u) << "the first character, then after each of the two spaces";
  // The two characters before the keyword take three bytes, so at ten pixels a byte it starts at
  // 50 + 30 = 80. The first line does not count towards this offset.
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 2, 0}).real(), 50 + 30) << "behind \"\u00e0 \"";
  EXPECT_EQ(game.Call("ds_grid_get", {grid, 4, 0}).real(), 810 + 45) << "on the second line";
  const auto highlight = keywordDraws();
  ASSERT_FALSE(highlight.empty());
  EXPECT_THAT(std::vector<double>(highlight[0].begin(), highlight[0].begin() + 2), ElementsAre(80, 855))
      << "the highlight over the keyword";
  Draw(box);
  // The prompt first ran in the 14th pass, so one more makes 2. If the reveal were measured
  // against the 16 bytes, the timer would still be 0 here.
  EXPECT_EQ(Num(box, "timer"), 2) << "the prompt shows once the 14 characters are typed";
}

// The fade cells as the table's file leaves them hold text: the cutscene box fades from the
// number it spells.
TEST_F(CutsceneBoxTest, AFadeCellsFileTextIsReadAsTheNumberItSpells) {
  struct Case {
    const char* text;
    double tooltip;    // column 12 after the pass (the pointer is elsewhere)
    double highlight;  // column 13 after the pass (the keyword is not revealed yet)
  };
  // Each pass takes 0.2 off both cells, so 0.6 becomes 0.4 and 1 becomes 0.8. "0" stops at 0 and
  // does not go negative, and a text that spells no number is taken as 0.
  const Case cases[] = {{"0.6", 0.4, 0.4}, {"1", 0.8, 0.8}, {"0", 0, 0}, {"abc", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetKeywords({{"Nurse", "Looks after the wounded"}});
    // Read again in each row, after SetKeywords has set up the table for that row.
    const Value grid = game.Global("substring_grid");
    game.Call("ds_grid_set", {grid, 12, 0, c.text});
    game.Call("ds_grid_set", {grid, 13, 0, c.text});
    CInstance* box = OpenCutscene({"Call the Nurse"});
    StepCutscene(box);
    Draw(box);
    EXPECT_NEAR(game.Call("ds_grid_get", {grid, 12, 0}).real(), c.tooltip, 1e-9);
    EXPECT_NEAR(game.Call("ds_grid_get", {grid, 13, 0}).real(), c.highlight, 1e-9);
    // The next row makes its own box, so this one must not remain and work on the same global
    // table.
    game.Call("instance_destroy", {Id(box)});
  }
}

TEST_F(CutsceneBoxTest, TheKeywordsFollowEveryPassAndAnUnrevealedTooltipFades) {
  // The rows have different parts: Nurse is revealed during the test, Later stays unrevealed, and
  // "-1" marks a row that is passed over although the same characters occur in the text.
  SetKeywords({{"Nurse", "Looks after the wounded"}, {"Later", "Comes at the end"}, {"-1", "Never"}});
  const Value grid = game.Global("substring_grid");
  auto cell = [&](int c, int r) { return game.Call("ds_grid_get", {grid, c, r}).real(); };
  game.Call("ds_grid_set", {grid, 12, 1, 0.6});  // a tooltip left showing by an earlier box
  game.Call("ds_grid_set", {grid, 12, 2, 0.4});
  CInstance* box = OpenCutscene({"Call the Nurse then Later -1"});
  StepCutscene(box);
  Draw(box);
  // "Call the " is nine characters, or 90 pixels, and the text starts at 50.
  EXPECT_EQ(cell(2, 0), 50 + 90) << "laid out in the first pass, with no update flag";
  EXPECT_EQ(cell(4, 0), 810);
  EXPECT_NEAR(cell(12, 1), 0.4, 1e-9) << "not revealed: its tooltip fades";
  EXPECT_NEAR(cell(12, 2), 0.4, 1e-9) << "a \"-1\" row is left alone";
  // Thirteen more passes make 14 characters, exactly up to the end of "Nurse", so the highlight
  // has risen by a single step of 0.2.
  for (int frame = 0; frame < 13; ++frame) Draw(box);
  EXPECT_EQ(Text(box, "message_draw"), "Call the Nurse");
  EXPECT_NEAR(cell(13, 0), 0.2, 1e-9) << "highlighted from the pass that revealed it";
  EXPECT_EQ(cell(12, 0), 0) << "the pointer is elsewhere";
  // The pointer on the revealed keyword (the view moved so that it stands at 160, 820 of the GUI).
  game.StandIn("camera_get_view_x", [](const std::vector<Value>&) { return Value(-160); });
  game.StandIn("camera_get_view_y", [](const std::vector<Value>&) { return Value(-820); });
  Draw(box);
  EXPECT_NEAR(cell(12, 0), 0.2, 1e-9);
  EXPECT_NEAR(cell(12, 1), 0, 1e-9);

  // The pointer on a keyword not yet revealed: its tooltip keeps falling.
  game.Call("ds_grid_set", {grid, 12, 1, 0.6});
  // Later is laid out although it is not yet typed, so its cells can be used to aim at it. After
  // "Call the Nurse then ", twenty characters, it starts at 250 and the pointer goes to 255.
  const double laterX = cell(2, 1), laterY = cell(4, 1);
  // The position is captured by value, because the function is kept and called again in later
  // passes.
  game.StandIn("camera_get_view_x", [laterX](const std::vector<Value>&) { return Value(-(laterX + 5)); });
  game.StandIn("camera_get_view_y", [laterY](const std::vector<Value>&) { return Value(-(laterY + 5)); });
  Draw(box);
  // Pointing at a keyword is not enough to raise its tooltip: while the word is unrevealed the
  // cell falls by the usual 0.2.
  EXPECT_NEAR(cell(12, 1), 0.4, 1e-9);

  // A new text is laid out at once.
  game.Set(box, "new_string", "Nurse");
  game.Set(box, "characters", 0);
  game.Set(box, "message_draw", "");
  Draw(box);
  EXPECT_EQ(cell(2, 0), 50);
}

}  // namespace
}  // namespace xyl::test
