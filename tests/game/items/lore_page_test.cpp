// The lore pages: the close prompts in nine languages, translation only when the language changes,
// the reading view that pauses the game and holds the player, the slide out on the second press,
// the count toward "did_the_reading", the pad button placed in the prompt's gap and the surface
// released in every ending.
#include "ItemsGame.h"

namespace xyl::test {
namespace {

// Each test sets the globals, makes a page, sets picked_up when it should be read, then steps it
// with Frame. Checks go through the page's fields, the recorded draw calls and the surfaces still
// alive.
class LorePageTest : public ItemsGameTest {
 protected:
  // The fields are set after Create, so they replace the defaults the page gives itself. _string
  // must be the three parts joined, because a page whose language does not change keeps it as
  // given here. picked_up stays 0, so the page lies closed until a test sets it.
  CInstance* Page(const std::string& title = "Title EN", const std::string& first = "Hello",
                  const std::string& third = "Second") {
    CInstance* page = game.Create("obj_lore", 300, 400);
    game.Set(page, "_title", title.c_str());
    game.Set(page, "_string_1", first.c_str());
    game.Set(page, "_string_2", "\n \n");
    game.Set(page, "_string_3", third.c_str());
    game.Set(page, "_string", (first + "\n \n" + third).c_str());
    return page;
  }
  // One call is one frame of the page: prompt, translation, slide and closing all advance here, so
  // a test counts frames by counting calls.
  void Frame(CInstance* page) { game.RunEvent(page, EVENT_DRAW, 75); }
  // English, French; "Ghost" has an empty French cell.
  void SetTable() {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Title EN", "Titre FR"}, {"Hello", "Bonjour"}, {"Second", "Deuxieme"}, {"Ghost", ""}};
    // One column per language index, 0 to 8, and one row per text. Only columns 0 and 1 are
    // filled.
    const Value grid = game.Call("ds_grid_create", {9, static_cast<double>(rows.size())});
    for (size_t r = 0; r < rows.size(); ++r) {
      game.Call("ds_grid_set", {grid, 0, static_cast<double>(r), rows[r].first.c_str()});
      game.Call("ds_grid_set", {grid, 1, static_cast<double>(r), rows[r].second.c_str()});
    }
    game.SetGlobal("local_csv", grid);
    // Both sizes are stored as the last index, not the count: 8 for nine columns, and 4 - 1 = 3
    // for the four rows.
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", static_cast<double>(rows.size()) - 1);
  }
  // The fields start away from the values that reading and closing write, so a change is visible:
  // state 3 becomes 8 and then 0, has_shot and has_melee drop to 0, and attacked returns to 0.
  // interact_key is 0, so nothing closes the page until a test sets it.
  CInstance* Reader(const char* object = "obj_dodor") {
    CInstance* p = Player(object);
    game.Set(p, "state", 3);
    game.Set(p, "has_shot", 1);
    game.Set(p, "has_melee", 1);
    game.Set(p, "attacked", 1);
    game.Set(p, "interact_key", 0);
    SetB(p, "x", 100);
    return p;
  }
  bool Unlocked() {
    // An achievement without an entry comes back undefined, so that is tested before the number is
    // read.
    const Value set = game.MapGet(game.Global("achievements"), "did_the_reading");
    return !set.is_undefined() && set.real() == 1;
  }
};

TEST_F(LorePageTest, CreateGivesTheDefaults) {
  // A height other than the 1080 seen in the other tests shows that slide_in is taken from the
  // global: the pane starts one full GUI height down.
  game.SetGlobal("gui_height", 900);
  CInstance* page = game.Create("obj_lore");
  EXPECT_EQ(Text(page, "_title"), "[Excerpt From Local Newspaper]");
  for (const char* text : {"_string_1", "_string_2", "_string_3", "_string"}) EXPECT_EQ(Text(page, text), "");
  EXPECT_EQ(Text(page, "close_text"), "[Press SPACE to close]");
  const std::pair<const char*, double> numbers[] = {{"stored_language_index", 0}, {"slide_in", 900}, {"slide_out", 0},
                                                    {"slide_flag", 1}, {"first_step", 1}, {"menu_surface", -1},
                                                    {"active", 0}, {"picked_up", 0}};
  for (const auto& [name, value] : numbers) EXPECT_EQ(Num(page, name), value) << name;
}

TEST_F(LorePageTest, ThePromptIsChosenByLanguageAndDeviceEveryFrame) {
  const std::pair<const char*, const char*> prompts[] = {
      {"[Press SPACE to close]", "[Press         to close]"},
      {"[Appuyez sur ESPACE pour fermer]", "[Appuyez sur         pour fermer]"},
      {"[Pulsa ESPACIO para cerrar]", "[Pulsa         para cerrar]"},
      {"[Mit Leertaste schließen.]", "[Mit         schließen.]"},
      {"[Pressione ESPAÇO para fechar]", "[Pressione         para fechar]"},
      {"[Нажмите ПРОБЕЛ, чтобы закрыть]", "[Нажмите         чтобы закрыть]"},
      {"[按SPACE键以关闭]", "[按         以关闭]"},
      {"[按空格鍵以關閉]", "[按         以關閉]"},
      {"[SPACEを押して閉じる]", "[         押して閉じる]"},
  };
  // A page starts with stored language 0, so the first frame in another language translates and
  // needs the table.
  SetTable();
  CInstance* page = Page();
  // The page is not picked up here, so the prompt is kept current on a lying page too. Devices 1
  // and 2 both get the text with the gap.
  for (int language = 0; language < 9; ++language) {
    game.SetGlobal("language_index", language);
    for (const int device : {0, 1, 2}) {
      game.SetGlobal("controller", device);
      Frame(page);
      const std::string expected = device != 0 ? prompts[language].second : prompts[language].first;
      EXPECT_EQ(Text(page, "close_text"), expected) << language << " " << device;
    }
    // Each gamepad text has one gap of exactly nine spaces.
    const std::string pad = prompts[language].second;
    const size_t gap = pad.find("         ");
    // This has to stop the test: with npos, gap + 9 would wrap round to 8 and the checks below
    // would look at an unrelated byte.
    ASSERT_NE(gap, std::string::npos) << language;
    EXPECT_NE(pad[gap + 9], ' ');
    EXPECT_TRUE(gap == 0 || pad[gap - 1] != ' ');
    EXPECT_EQ(pad.find("         ", gap + 9), std::string::npos);
  }
  // The last prompt set was the gamepad text of language 8. With controller 0 a handled language
  // would switch to a keyboard text, so the gap still being there shows that nothing was assigned.
  game.SetGlobal("language_index", 9);
  game.SetGlobal("controller", 0);
  Frame(page);
  EXPECT_EQ(Text(page, "close_text"), "[         押して閉じる]") << "outside the nine the prompt stays";
}

TEST_F(LorePageTest, EnglishIsNeverLookedUpAndALanguageChangeTranslatesAgain) {
  SetTable();
  // The French texts in English: looked up, they would turn English.
  CInstance* page = Page("Titre FR", "Bonjour", "Deuxieme");
  for (int i = 0; i < 3; ++i) Frame(page);
  EXPECT_EQ(Text(page, "_title"), "Titre FR");
  EXPECT_EQ(Text(page, "_string"), "Bonjour\n \nDeuxieme");

  CInstance* english = Page("Title EN", "Hello", "Second");
  // "Hello" has a row in the table, so _string_2 staying English proves it is skipped. The joined
  // text is rebuilt from the parts, which is why the untouched "Hello" stands in its middle.
  game.Set(english, "_string_2", "Hello");
  game.SetGlobal("language_index", 1);
  Frame(english);
  EXPECT_EQ(Text(english, "_title"), "Titre FR");
  EXPECT_EQ(Text(english, "_string_1"), "Bonjour");
  EXPECT_EQ(Text(english, "_string_3"), "Deuxieme");
  EXPECT_EQ(Text(english, "_string_2"), "Hello") << "never looked up";
  EXPECT_EQ(Text(english, "_string"), "BonjourHelloDeuxieme");
  EXPECT_EQ(Num(english, "stored_language_index"), 1);
  // Going back to index 0 is a change as well, since the stored index is 1. The page holds French
  // by now, so the lookup has to find the row by its French cell to return the English one.
  game.SetGlobal("language_index", 0);
  Frame(english);
  EXPECT_EQ(Text(english, "_title"), "Title EN");
  EXPECT_EQ(Text(english, "_string"), "HelloHelloSecond");
}

TEST_F(LorePageTest, AnEmptyCellEmptiesTheTextAndAMissingOneLeavesIt) {
  SetTable();
  // The title has no row and stays. "Ghost" has a row with an empty cell, which counts as found,
  // so the joined text is an empty part, the separator and "Deuxieme".
  CInstance* page = Page("Not in the table", "Ghost", "Second");
  game.SetGlobal("language_index", 1);
  Frame(page);
  EXPECT_EQ(Text(page, "_title"), "Not in the table");
  EXPECT_EQ(Text(page, "_string_1"), "");
  EXPECT_EQ(Text(page, "_string"), "\n \nDeuxieme");
}

TEST_F(LorePageTest, ALyingPageDrawsNothingAndPausesNothing) {
  // A player is present, so the missing pause comes from picked_up being 0 and not from having
  // nobody to hold.
  Reader();
  CInstance* page = Page();
  Frame(page);
  EXPECT_EQ(game.Global("pause").real(), 0);
  EXPECT_EQ(CallCount("draw_rectangle_colour"), 0u);
  EXPECT_EQ(CallCount("surface_create"), 0u);
}

TEST_F(LorePageTest, ReadingPausesTheGameAndHoldsEveryPlayer) {
  CInstance* a = Reader("obj_dodor");
  CInstance* b = Reader("obj_ziv");
  SetB(a, "x", 100);
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  Frame(page);
  EXPECT_EQ(game.Global("pause").real(), 1);
  for (CInstance* p : {a, b}) {
    EXPECT_EQ(Num(p, "state"), 8);
    EXPECT_EQ(Num(p, "has_shot"), 0);
    EXPECT_EQ(Num(p, "has_melee"), 0);
  }
  // Clearing first_step at the end of the opening frame is what lets a press count from the next
  // frame on.
  EXPECT_EQ(Num(page, "first_step"), 0);
  EXPECT_NEAR(Num(page, "slide_in"), 1080 * 0.9, 1e-6);
  // The view went to a GUI-sized surface and that over opaque black.
  ASSERT_EQ(surfaces->live.size(), 1u);
  EXPECT_EQ(surfaces->live.begin()->second, (std::pair<double, double>{1920, 1080}));
  // The target must be back to -1 after the frame, or later drawing would land in the page's
  // surface.
  EXPECT_EQ(surfaces->Target(), -1);
  ASSERT_EQ(CallCount("draw_surface_stretched_ext"), 1u);
  const auto stretched = game.Calls("draw_surface_stretched_ext").at(0).arguments;
  // The width is one pixel more than the 1920 of the surface, while the height matches it.
  EXPECT_EQ(stretched.at(3).real(), 1921);
  EXPECT_EQ(stretched.at(4).real(), 1080);
  const auto clears = game.Calls("draw_clear_alpha");
  // The order matters: the first clear has alpha 0 and leaves a transparent base, the second has
  // alpha 1 and covers what was there.
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].arguments.at(1).real(), 0);
  EXPECT_EQ(clears[1].arguments.at(1).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LorePageTest, TheOpeningPressDoesNotCloseTheNextOneDoesAndPressesWhileClosingDoNothing) {
  CInstance* p = Reader();
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  // The key stays at 1 for all three frames. The first ignores it because first_step is still 1,
  // the second starts the closing, and the third finds the closing under way.
  game.Set(p, "interact_key", 1);  // the press that took the page
  Frame(page);
  EXPECT_EQ(Num(page, "slide_flag"), 1);
  Frame(page);
  EXPECT_EQ(Num(page, "slide_flag"), 0);
  EXPECT_NEAR(Num(page, "slide_out"), 1.2, 1e-9);
  const double slideIn = Num(page, "slide_in");
  Frame(page);
  // slide_out grows by a factor of 1.2 a frame: 1.2, then 1.44. A restart would show 1.2 again.
  // slide_in is frozen meanwhile, so the two movements do not mix.
  EXPECT_NEAR(Num(page, "slide_out"), 1.44, 1e-9) << "a press while closing does not restart it";
  EXPECT_EQ(Num(page, "slide_in"), slideIn);
}

TEST_F(LorePageTest, ClosingTakes43FramesAtAGuiHeightOf1080ThenEverythingIsReleased) {
  // The sum ends at 3 + 3 = 6, well short of the twelve pages that unlock the achievement.
  game.SetGlobal("lore_count", 3);
  game.SetGlobal("lore_count_temp", 2);
  CInstance* a = Reader("obj_dodor");
  CInstance* b = Reader("obj_spider");
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  Frame(page);
  // Only one of the two players presses, which is enough to close the page, yet both must be
  // released below.
  game.Set(a, "interact_key", 1);
  int frames = 0;
  // The bound of 100 makes a page that does not close fail the count instead of hanging the test.
  while (Count("obj_lore") == 1 && frames < 100) {
    Frame(page);
    ++frames;
  }
  // At 1.2 a frame slide_out is about 1225 after 39 frames, 2116 after 42 and 2540 after 43, so
  // the page lives until the offset is near twice the GUI height. Changing the rate or the limit
  // changes this number.
  EXPECT_EQ(frames, 43);
  EXPECT_EQ(game.Global("pause").real(), 0);
  for (CInstance* p : {a, b}) {
    EXPECT_EQ(Num(p, "state"), 0);
    EXPECT_EQ(Num(p, "attacked"), 0);
  }
  EXPECT_EQ(game.Global("lore_count_temp").real(), 3);
  EXPECT_TRUE(surfaces->live.empty());
  EXPECT_EQ(surfaces->freed, 1);
  EXPECT_EQ(surfaces->Target(), -1);
  // One frame from opening plus 42 of the 43 closing frames.
  EXPECT_EQ(CallCount("draw_surface_stretched_ext"), 43u) << "nothing is composed in the last frame";
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LorePageTest, TheTwelfthPageUnlocksTheReadingAndTheEleventhDoesNot) {
  game.SetGlobal("lore_count", 6);
  game.SetGlobal("lore_count_temp", 4);
  // The pages are destroyed without being read: the count hangs on the page's end, not on
  // picked_up. The sum decides, 6 + 5 = 11 here and 6 + 6 = 12 after the next one.
  game.Call("instance_destroy", {Id(Page())});
  EXPECT_EQ(game.Global("lore_count_temp").real(), 5);
  EXPECT_FALSE(Unlocked());
  game.Call("instance_destroy", {Id(Page())});
  EXPECT_EQ(game.Global("lore_count_temp").real(), 6);
  EXPECT_TRUE(Unlocked());
}

TEST_F(LorePageTest, ThePadButtonIsChosenByPlatformAndPlacedInTheGap) {
  struct Case {
    int os;
    double sprite;
  };
  game.SetGlobal("controller", 1);
  for (const Case c : {Case{14, 1038}, Case{21, 1037}, Case{0, 1020}, Case{6, 1020}}) {
    game.SetOsType(c.os);
    CInstance* page = Page();
    game.Set(page, "picked_up", 1);
    // Recorded calls pile up over the cases, so each case compares with the count taken just
    // before its frame.
    const size_t before = CallCount("draw_sprite_ext");
    Frame(page);
    ASSERT_EQ(CallCount("draw_sprite_ext"), before + 1) << c.os;
    EXPECT_EQ(game.Calls("draw_sprite_ext").back().arguments.at(0).real(), c.sprite) << c.os;
    game.Call("instance_destroy", {Id(page)});
  }
  // Device 2 gets the prompt with the gap like device 1, but the gap stays empty.
  game.SetGlobal("controller", 2);
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  const size_t before = CallCount("draw_sprite_ext");
  Frame(page);
  EXPECT_EQ(CallCount("draw_sprite_ext"), before) << "only a controller of exactly 1 draws the button";
}

TEST_F(LorePageTest, TheButtonSitsAtTheGapsFifthSpaceInEveryLanguage) {
  SetTable();
  game.SetGlobal("controller", 1);
  for (const int language : {0, 5, 6, 8}) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    CInstance* page = Page();
    game.Set(page, "picked_up", 1);
    Frame(page);
    const std::string prompt = Text(page, "close_text");
    // Characters before the gap, and the whole prompt, at 10 pixels a character.
    const size_t gapChars = Characters(prompt.substr(0, prompt.find("         ")));
    const double width = 10.0 * static_cast<double>(Characters(prompt));
    const double off = Num(page, "slide_in");
    const double m = 1920 * 0.15;
    const auto args = game.Calls("draw_sprite_ext").back().arguments;
    // In English the prompt has 24 characters, 240 pixels centred on 960, with 6 before the gap:
    // 960 - 120 + 110 - 2.4 = 947.6.
    EXPECT_NEAR(args.at(2).real(), 960 - width / 2 + 10.0 * static_cast<double>(gapChars + 5) - 2.4, 1e-6);
    // With m = 288 and the first frame's offset of 972 this is 1080 - 72 - 48 + 972 - 13 = 1919,
    // so the button travels with the pane.
    EXPECT_NEAR(args.at(3).real(), 1080 - m / 4 - m / 6 + off - 13, 1e-6);
    game.Call("instance_destroy", {Id(page)});
  }
}

TEST_F(LorePageTest, ThePaneSlidesInOverTheFrames) {
  Reader();
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  double previous = 1080;
  for (int i = 0; i < 5; ++i) {
    Frame(page);
    // Each frame leaves nine tenths of the offset: 1080, 972, 874.8, 787.32 and so on. The pane
    // nears its place without a fixed number of frames.
    EXPECT_NEAR(Num(page, "slide_in"), previous * 0.9, 1e-6);
    previous = Num(page, "slide_in");
  }
  // The pane: a black fill and a white frame at the offset.
  const double m = 1920 * 0.15;
  // The last rectangle is the frame, drawn after the fill so that the fill does not cover it.
  // Argument 8 is the outline flag.
  const auto frame = game.Calls("draw_rectangle_colour").back().arguments;
  EXPECT_NEAR(frame.at(0).real(), m * 0.5, 1e-6);
  EXPECT_NEAR(frame.at(1).real(), m / 4 + previous, 1e-4);
  EXPECT_NEAR(frame.at(2).real(), 1920 - m * 0.5, 1e-6);
  EXPECT_EQ(frame.at(4).real(), 16777215);
  EXPECT_TRUE(static_cast<bool>(frame.at(8)));
}

TEST_F(LorePageTest, ThePageEndingWithTheRoomStillReleasesItsSurface) {
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  Frame(page);
  ASSERT_EQ(surfaces->live.size(), 1u);
  // There is no closing press and no instance_destroy here, so the release cannot depend on
  // either. A count of one also rules out a double free.
  game.EndGame();
  EXPECT_TRUE(surfaces->live.empty());
  EXPECT_EQ(surfaces->freed, 1);
}

TEST_F(LorePageTest, WithoutAPlayerThePageStaysOpen) {
  CInstance* page = Page();
  game.Set(page, "picked_up", 1);
  // Far more than the 43 frames a closing takes. Without a player there is no key to read, so the
  // page keeps sliding in and the game stays paused.
  for (int i = 0; i < 200; ++i) Frame(page);
  EXPECT_EQ(Count("obj_lore"), 1u);
  EXPECT_EQ(game.Global("pause").real(), 1);
}

}  // namespace
}  // namespace xyl::test
