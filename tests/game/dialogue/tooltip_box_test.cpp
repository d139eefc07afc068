// The keyword tooltip boxes' objects, grid and Step event: the sample grid, what each box owns and
// frees, the one-time translation, the first-step wrap, the screen ownership and the typing sound.
#include "game/dialogue/TooltipGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// Gives these tests a suite name of their own over the shared fixture. A test makes a box with
// Create, or with OpenTooltip when it needs a line to show, runs its Step with StepBox and reads
// the box's variables back. Where a test stops at StepBox, what it sees is the state that Step
// leaves for Draw, such as a keyword pass still waiting to run.
class TooltipBoxTest : public TooltipTest {};

TEST_F(TooltipBoxTest, TheTooltipBoxBuildsItsOwnSampleGrid) {
  CInstance* box = game.Create("obj_dialogue_tooltip");
  const Value grid = game.Get(box, "substring_grid_tooltip");
  EXPECT_EQ(game.Call("ds_grid_width", {grid}).real(), 32);
  EXPECT_EQ(game.Call("ds_grid_height", {grid}).real(), 3);
  EXPECT_EQ(CellText(grid, 0, 0), "placeholder1");
  EXPECT_EQ(CellText(grid, 31, 0), "placeholder1");
  EXPECT_EQ(CellText(grid, 0, 1), "orange");
  // A language's cells sit at a fixed distance from its index. French is 1, so its keyword is in
  // column 14 + 1 = 15 and its tooltip in column 23 + 1 = 24.
  EXPECT_EQ(CellText(grid, 15, 1), "orange") << "French keeps the word";
  EXPECT_EQ(CellText(grid, 17, 1), "Orangen");
  EXPECT_EQ(CellText(grid, 23, 1), "Yes, just like that.");
  EXPECT_EQ(CellText(grid, 24, 1), "Voilà, vous avez compris.");
  EXPECT_EQ(CellText(grid, 29, 1), "对， 就像这样。");
  EXPECT_EQ(CellText(grid, 14, 2), "placeholder2");
  // These are the columns the box writes while it runs: 2 to 5 take the keyword's rectangle, 6 to
  // 11 the bubble's and 12 its fade level. Zero means that nothing is laid out or lit yet.
  for (int c = 1; c <= 13; ++c) EXPECT_EQ(Cell(grid, c, 1), 0) << c;
}

TEST_F(TooltipBoxTest, BothBoxesStartWithTheSameVariables) {
  for (const char* object : {"obj_dialogue_tooltip", "obj_dialogue_tooltip_demo"}) {
    SCOPED_TRACE(object);
    CInstance* box = game.Create(object);
    // first_step, set_localization and ignore_space start at 1 and each drops to 0 once its work
    // is done: the first two in Step, the last in Draw's first keyword pass.
    EXPECT_EQ(Num(box, "first_step"), 1);
    EXPECT_EQ(Num(box, "set_localization"), 1);
    // -1 stands for no surface yet; Draw makes it on demand, which is why a box can go without
    // having one to free.
    EXPECT_EQ(Num(box, "menu_surface"), -1);
    EXPECT_EQ(Num(box, "flag_active"), 0);
    EXPECT_EQ(Num(box, "creator"), -4);
    EXPECT_EQ(Num(box, "ignore_space"), 1);
    EXPECT_EQ(Num(box, "increase"), 0.5);
    EXPECT_EQ(Num(box, "text_height"), 45);
    EXPECT_EQ(Num(box, "_w"), 1820);
    EXPECT_EQ(Num(box, "_substring_color"), 1675262);
    EXPECT_EQ(Num(box, "_keyword_color"), 3426811);
    EXPECT_EQ(Num(box, "_substring_hover_color"), 6863871);
    EXPECT_EQ(Num(box, "_tooltip_box_color"), 0);
    EXPECT_EQ(Num(box, "_fnt_dialogue"), 24);
    EXPECT_EQ(Num(box, "_fnt_tooltip"), 18);
    EXPECT_EQ(Num(box, "text_padding"), 50);
  }
}

TEST_F(TooltipBoxTest, TwoTooltipBoxesHaveTwoGridsAndTwoDemosShareTheGameWideOne) {
  // The demo lays out its keywords in this grid, so it has to exist before a demo runs.
  const Value shared = KeywordGrid({{"orange", "Yes."}});
  CInstance* a = game.Create("obj_dialogue_tooltip");
  CInstance* b = game.Create("obj_dialogue_tooltip");
  EXPECT_NE(Num(a, "substring_grid_tooltip"), Num(b, "substring_grid_tooltip"));
  CInstance* d1 = OpenTooltip("obj_dialogue_tooltip_demo", "an orange");
  CInstance* d2 = OpenTooltip("obj_dialogue_tooltip_demo", "orange");
  Frame(d1);
  // In "an orange" the keyword follows three characters of 10 pixels, so its left edge is 80 + 30
  // = 110. The second demo's "orange" starts the line and overwrites that cell with 80.
  const double fromFirst = Cell(shared, 2, 0);
  Frame(d2);
  EXPECT_NE(Cell(shared, 2, 0), fromFirst) << "the later pass's layout is the one kept";
  game.Call("instance_destroy", {Id(d1)});
  game.Call("instance_destroy", {Id(d2)});
  EXPECT_TRUE(game.Call("ds_exists", {shared, 5}).real() > 0.5) << "a demo never destroys the game-wide grid";
  EXPECT_EQ(Cell(shared, 2, 0), 80) << "its layout stays";
}

TEST_F(TooltipBoxTest, ABoxDestroyedBeforeItsFirstDrawFreesNoSurfaceButItsGridAndLists) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  // Step alone makes the message but no surface, so menu_surface is still -1 when the box goes.
  StepBox(box);
  // Both handles are read first, because the box's variables are out of reach once it is
  // destroyed.
  const Value grid = game.Get(box, "substring_grid_tooltip");
  const Value list = game.Get(box, "message_list");
  game.Call("instance_destroy", {Id(box)});
  EXPECT_TRUE(game.Calls("surface_free").empty());
  EXPECT_FALSE(game.Call("ds_exists", {grid, 5}).real() > 0.5);
  EXPECT_FALSE(game.Call("ds_exists", {list, 2}).real() > 0.5);
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TooltipBoxTest, BothBoxesFreeTheirSurfaceAndTheirQueueWhenTheyGo) {
  for (const char* object : {"obj_dialogue_tooltip", "obj_dialogue_tooltip_demo"}) {
    SCOPED_TRACE(object);
    KeywordGrid({{"orange", "Yes."}});
    CInstance* box = OpenTooltip(object, "Hello");
    Frame(box);
    const double surface = Num(box, "menu_surface");
    // Without this check a box that never made a surface would also pass the "not live" test
    // below. ASSERT ends the whole test, so a failure for the first object leaves the second one
    // unrun.
    ASSERT_TRUE(surfaces->live.count(static_cast<int>(surface)));
    const Value list = game.Get(box, "message_list");
    game.Call("instance_destroy", {Id(box)});
    EXPECT_FALSE(surfaces->live.count(static_cast<int>(surface)));
    EXPECT_FALSE(game.Call("ds_exists", {list, 2}).real() > 0.5);
  }
}

TEST_F(TooltipBoxTest, ACleanUpAfterTheGridIsGoneRaisesNothing) {
  CInstance* box = game.Create("obj_dialogue_tooltip");
  // The box's variable still holds the old handle after this, so its clean-up meets a grid that no
  // longer exists.
  game.Call("ds_grid_destroy", {game.Get(box, "substring_grid_tooltip")});
  game.Call("instance_destroy", {Id(box)});
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

TEST_F(TooltipBoxTest, TheWrapWidthKeepsItsCreationValueWhileTheFontsFollowTheGlobals) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  // The globals change after creation but before the first step. The wrap width was fixed when the
  // box was made, while the font variables are read again in the frame.
  game.SetGlobal("gui_width", 1280);
  game.SetGlobal("fnt_24", 124);
  game.SetGlobal("fnt_18", 118);
  Frame(box);
  EXPECT_EQ(Num(box, "_w"), 1820);
  EXPECT_EQ(Num(box, "_fnt_dialogue"), 124);
  EXPECT_EQ(Num(box, "_fnt_tooltip"), 118);
}

TEST_F(TooltipBoxTest, EnglishMakesNoLookupAndStillEndsThePass) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  StepBox(box);
  // The flag falls even though no line was looked up. If it stayed at 1, a later change of
  // language could still translate an open box.
  EXPECT_EQ(Num(box, "set_localization"), 0);
  EXPECT_EQ(Text(box, "message"), "Hello");
  EXPECT_EQ(Text(box, "new_string"), "Hello");
  EXPECT_EQ(Num(box, "messages_to_write"), 1);
  // Step only asks for the keyword pass; the next Draw carries it out and clears this flag.
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
  EXPECT_EQ(Num(box, "first_step"), 0);
}

// One translation run: the table is searched for each of the lines, and a match is replaced by the
// cell of the same row in the chosen language's column.
struct TranslationCase {
  const char* name;
  std::vector<std::vector<std::string>> table;  // rows of English, French, Spanish
  // Also the table column the translation is taken from, so 2 picks "Hola" from the first row.
  int language;
  std::vector<std::string> lines;
  std::vector<std::string> queue;  // message_list after the pass
  // Compared with both message and new_string, so it has to be short enough to need no wrap.
  std::string message;
};

class TooltipTranslationTest : public TooltipTest, public ::testing::WithParamInterface<TranslationCase> {};

TEST_P(TooltipTranslationTest, TheQueueIsTranslatedOnceAndLineZeroShows) {
  const TranslationCase& c = GetParam();
  // Nine columns are made but the cases fill three; the other six keep the 0 a new grid starts
  // with.
  const Value grid = game.Call("ds_grid_create", {9, static_cast<double>(c.table.size())});
  for (size_t r = 0; r < c.table.size(); ++r) {
    for (size_t l = 0; l < c.table[r].size(); ++l) {
      game.Call("ds_grid_set", {grid, static_cast<double>(l), static_cast<double>(r), c.table[r][l].c_str()});
    }
  }
  game.SetGlobal("local_csv", grid);
  game.SetGlobal("local_csv_height", static_cast<double>(c.table.size()));
  game.SetGlobal("language_index", c.language);
  CInstance* box = game.Create("obj_dialogue_tooltip");
  Value items;
  for (size_t i = 0; i < c.lines.size(); ++i) {
    items.set_at(static_cast<int32_t>(i), c.lines[i].c_str());
    // The line goes into the array and into the list, and the list is the one checked after the
    // pass.
    game.Call("ds_list_add", {game.Get(box, "message_list"), c.lines[i].c_str()});
  }
  game.Set(box, "message_item", items);
  // Translation waits for this flag, so the table, the language and the lines all have to be in
  // place before the step below.
  game.Set(box, "flag_active", 1);
  StepBox(box);
  std::vector<std::string> queue;
  for (const Value& v : game.ListItems(game.Get(box, "message_list"))) queue.push_back(v.text());
  EXPECT_EQ(queue, c.queue);
  EXPECT_EQ(Text(box, "message"), c.message);
  EXPECT_EQ(Text(box, "new_string"), c.message);
  EXPECT_EQ(Num(box, "message_length"), CodePoints(c.message));
  EXPECT_EQ(Num(box, "messages_to_write"), c.queue.size());
  EXPECT_TRUE(game.errors().Dialogs().empty()) << game.LastError();
}

// In LowestColumnThenRow "Same" stands at column 0 of rows 0 and 2 and at column 1 of row 1. The
// lowest column wins first and then the lowest row, so row 0 gives "Uno", not "Dos" or "Tres". An
// empty cell counts as a translation and empties the line, while a line with no match stays as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, TooltipTranslationTest,
    ::testing::Values(
        TranslationCase{"Translated", {{"Hello", "Bonjour", "Hola"}}, 1, {"Hello"}, {"Bonjour"}, "Bonjour"},
        TranslationCase{"FromAnotherLanguage", {{"Hello", "Bonjour", "Hola"}}, 2, {"Bonjour"}, {"Hola"}, "Hola"},
        TranslationCase{"LowestColumnThenRow",
                        {{"Same", "Un", "Uno"}, {"Other", "Same", "Dos"}, {"Same", "Trois", "Tres"}},
                        2,
                        {"Same"},
                        {"Uno"},
                        "Uno"},
        TranslationCase{"EmptyCellEmptiesTheLine", {{"Ghost", "", ""}}, 1, {"Ghost"}, {""}, ""},
        TranslationCase{"NotFoundStays", {{"Hello", "Bonjour", "Hola"}}, 1, {"Unknown"}, {"Unknown"}, "Unknown"},
        TranslationCase{"SeveralLinesOnlyTheFirstShows",
                        {{"Hello", "Bonjour", "Hola"}, {"Second", "Deuxieme", "Segundo"}},
                        1,
                        {"Hello", "Second"},
                        {"Bonjour", "Deuxieme"},
                        "Bonjour"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipBoxTest, AMenuInFrontOnTheFirstActiveStepDefersTheSetUp) {
  game.SetGlobal("language_index", 1);
  CInstance* pause = game.Create("obj_pause_menu");
  game.Set(pause, "active", 1);
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  // Kept to show that the step behind the menu leaves the depth alone; the set-up is what changes
  // it.
  const double depth = B(box, "depth").real();
  StepBox(box);
  EXPECT_EQ(Num(box, "set_localization"), 0) << "the pass runs behind the menu";
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  EXPECT_EQ(Num(box, "first_step"), 1);
  EXPECT_EQ(B(box, "depth").real(), depth);
  EXPECT_EQ(Sounds(), 0u);
  // The translation is already done, so this second step has only the set-up left: depth, cursor
  // and the first typing sound.
  game.Set(pause, "active", 0);
  StepBox(box);
  EXPECT_EQ(Num(box, "first_step"), 0);
  EXPECT_EQ(B(box, "depth").real(), -9996);
  EXPECT_EQ(game.Get(box, "cursor_sprite").real(), 995);
  EXPECT_EQ(Sounds(), 1u);
}

TEST_F(TooltipBoxTest, ALaterActivationTranslatesOverTheUntranslatedSetUp) {
  game.SetGlobal("language_index", 1);
  CInstance* box = game.Create("obj_dialogue_tooltip");
  Value items;
  items.set_at(0, "Hello");
  game.Set(box, "message_item", items);
  game.Call("ds_list_add", {game.Get(box, "message_list"), "Hello"});
  // Inactive, the box still does its set-up and wraps the raw line, but leaves the translation
  // pending.
  StepBox(box);
  EXPECT_EQ(Text(box, "new_string"), "Hello");
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
  EXPECT_EQ(Sounds(), 0u) << "no sound while inactive";
  game.Set(box, "flag_active", 1);
  // The translation has to renew new_string as well as message, or Draw would go on typing the
  // English text.
  StepBox(box);
  EXPECT_EQ(Text(box, "message"), "Bonjour");
  EXPECT_EQ(Text(box, "new_string"), "Bonjour");
  EXPECT_EQ(Num(box, "substring_grid_update"), 1);
}

TEST_F(TooltipBoxTest, TheTypingSoundRepeatsWhileNothingShowsOrTheTextEndsWithASpace) {
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  // No Draw runs between these steps, so nothing is shown yet and each step plays the sound once.
  for (int i = 0; i < 3; ++i) StepBox(box);
  EXPECT_EQ(Sounds(), 3u);
  // Set by hand to stand for a line typed as far as "Hel". Its last character is not a space, so
  // the count stays at 3; "He " then adds one for each of two steps.
  game.Set(box, "characters", 3);
  game.Set(box, "message_draw", "Hel");
  StepBox(box);
  EXPECT_EQ(Sounds(), 3u);
  game.Set(box, "message_draw", "He ");
  StepBox(box);
  StepBox(box);
  EXPECT_EQ(Sounds(), 5u);
  const auto call = game.Calls("audio_play_sound_on").back();
  // The arguments are the emitter, the sound, the loop flag and the priority. The 0 keeps the
  // sound from looping, as Step starts it anew when it is due.
  EXPECT_THAT(std::vector<double>({call.arguments[0].real(), call.arguments[1].real(), call.arguments[2].real(),
                                   call.arguments[3].real()}),
              ElementsAre(7, 200, 0, 10));
}

TEST_F(TooltipBoxTest, ALanguageChangeWhileOpenKeepsTheEarlierLanguage) {
  game.SetGlobal("language_index", 1);
  CInstance* box = OpenTooltip("obj_dialogue_tooltip", "Hello");
  StepBox(box);
  // The first step has already cleared set_localization, so the new index starts no second lookup.
  game.SetGlobal("language_index", 0);
  StepBox(box);
  EXPECT_EQ(Text(box, "message"), "Bonjour");
}

}  // namespace
}  // namespace xyl::test
