// The tutorial prompt builder as a table of panel set-ups to texts, glyphs and flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogue/DialogueGame.h"

namespace xyl::test {
namespace {

// Checks the prompt builder through the variables it reads and writes on one panel instance. Build
// names a prompt in text_id, raises update_text and runs scr_tutorial_update, which combines the
// language, the key and gamepad bindings and the key-name grid into marked-up and stripped texts,
// glyph sprites and layout flags. Text and Glyph read the results back. SetUp makes the bindings,
// grid and lists anew for each test, so a test may change them freely, but it has to do so before
// the Build that should see the change.
class TutorialUpdateTest : public DialogueGameTest {
 protected:
  void SetUp() override {
    // Ten pixels per byte of text, so "SPACE" is 50 wide; a value that is not a string measures 0.
    game.StandIn("string_width", [](const std::vector<Value>& a) {
      return Value(a[0].is_string() ? 10.0 * std::string(a[0].text()).size() : 0.0);
    });
    LoadGame();
    game.SetGlobal("fnt_24", 0);
    game.SetGlobal("language_index", 0);
    game.SetGlobal("controller", 0);
    // Key names as the key table gives them (lower case).
    const Value names = game.Call("ds_map_create");
    for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
             {32, "space"}, {69, "e"}, {70, "f"}, {81, "q"}, {1, "mb1"}, {2, "mb2"}, {3, "mb3"}, {16, "shift"}}) {
      game.Call("ds_map_add", {names, code, name});
    }
    game.SetGlobal("keyboard_key_to_name", names);
    // The three arrays run in parallel: entry 0 makes stealth_keyboard 32 and stealth_controller
    // 32775. Interact and e_ability share key 69, so both show as E.
    const char* keyboard[] = {"stealth", "interact", "melee", "shoot", "e_ability", "f_ability", "q_ability"};
    const int keys[] = {32, 69, 1, 2, 69, 70, 81};
    // The glyph number is the binding minus 32768: melee's 32771 gives glyph 3, which is sprite
    // 103, and shoot's 32784 gives glyph 16, sprite 116.
    const int pads[] = {32775, 32769, 32771, 32784, 32773, 32774, 32772};
    for (int i = 0; i < 7; ++i) {
      game.SetGlobal(std::string(keyboard[i]) + "_keyboard", keys[i]);
      game.SetGlobal(std::string(keyboard[i]) + "_controller", pads[i]);
    }
    // Key-name grid: English, French, ..., German in column 3.
    grid = game.Call("ds_grid_create", {9, 3});
    const char* rows[3][2] = {{"SPACE", "LEERTASTE"}, {"LEFT MOUSE BUTTON", "LINKE MAUSTASTE"}, {"TAB", ""}};
    for (int y = 0; y < 3; ++y) {
      // Fills the whole row with the English name before column 3 gets the German one, so
      // languages without a name of their own here, such as Japanese in column 8, show the English
      // name.
      for (int x = 0; x < 9; ++x) game.Call("ds_grid_set", {grid, x, y, rows[y][0]});
      game.Call("ds_grid_set", {grid, 3, y, rows[y][1]});
    }
    game.Call("ds_grid_set", {grid, 1, 0, "ESPACE"});
    game.SetGlobal("keybind_grid", grid);
    // Unlike the sizes of the caption's table, these are full counts: nine columns and three rows.
    game.SetGlobal("keybind_grid_width", 9);
    game.SetGlobal("keybind_grid_height", 3);
    // Glyph n is sprite 100 + n.
    const Value sprites = game.Call("ds_list_create");
    for (int n = 0; n < 18; ++n) game.Call("ds_list_add", {sprites, 100 + n});
    game.Set(self, "xbox_sprite_list", sprites);
    // Starts empty; the interact prompt appends its key name here.
    game.Set(self, "substring_list", game.Call("ds_list_create"));
  }
  // Requests one prompt and runs the script. The request has to be cleared afterwards even when
  // the id is unknown, so the check sits here and covers every prompt built this way.
  void Build(const char* id) {
    game.Set(self, "text_id", id);
    game.Set(self, "update_text", 1);
    Run("scr_tutorial_update");
    EXPECT_EQ(game.Get(self, "update_text").real(), 0);
  }
  std::string Text(const char* variable) {
    const Value v = game.Get(self, variable);
    // The marker stands in for a missing or numeric variable, so a text comparison fails with a
    // readable message.
    return v.is_string() ? v.text() : "<not a text>";
  }
  // Entry n of the panel's glyph array; it is undefined when the binding has no glyph.
  Value Glyph(int entry) { return game.Get(self, "button_sprites").at(entry); }

  Value grid;
};

TEST_F(TutorialUpdateTest, OnlyARequestBuildsAndItBuildsOnce) {
  game.Set(self, "text_id", "sneak");
  game.Set(self, "update_text", 0);
  game.Set(self, "text_kbm", "before");
  Run("scr_tutorial_update");
  EXPECT_EQ(Text("text_kbm"), "before");
  EXPECT_EQ(game.Get(self, "update_text").real(), 0);
  game.Set(self, "update_text", 1);
  Run("scr_tutorial_update");
  EXPECT_NE(Text("text_kbm"), "before");
  // The request is already back at 0, so this text would be overwritten only if the script built
  // without being asked.
  game.Set(self, "text_kbm", "after");
  Run("scr_tutorial_update");
  EXPECT_EQ(Text("text_kbm"), "after");
}

TEST_F(TutorialUpdateTest, AnUnknownIdChangesOnlyTheRequest) {
  // An empty id, a known id in the wrong case and an unlisted word: ids have to match exactly,
  // capitals included.
  for (const char* id : {"", "Sneak", "grenade"}) {
    game.Set(self, "text_kbm", "kept");
    // A value the script does not write itself: the prompts tested below leave 0 or 1 here, so 7
    // shows that the flag was not touched.
    game.Set(self, "replace_text", 7);
    Build(id);
    EXPECT_EQ(Text("text_kbm"), "kept") << id;
    EXPECT_EQ(game.Get(self, "replace_text").real(), 7) << id;
  }
}

TEST_F(TutorialUpdateTest, SneakNamesTheStealthKeyInTheCurrentLanguage) {
  // The expected text is just the opening of the prompt, up to and a little past the key, where
  // the language and the binding make the difference.
  struct Case {
    int language;
    int key;
    const char* kbm;
  } cases[] = {
      {0, 32, "Hold down [c=fb4934]SPACE[c=ffffff] to sneak."},
      {3, 32, "Halte [c=fb4934]LEERTASTE[c=ffffff] um zu schleichen."},
      {3, 16, "Halte [c=fb4934]SHIFT[c=ffffff] um zu schleichen."},  // not in the grid
      {0, 3, "Hold down [c=fb4934]MB3[c=ffffff] to sneak."},       // only the shoot prompts rename buttons
      {1, 32, "Maintenez [c=fb4934]ESPACE[c=ffffff] pour vous faufiler."},
      {8, 32, "\xE3\x81\x93 \xE3\x81\xA3 \xE3\x81\x9D \xE3\x82\x8A \xE3\x81\xA8 \xE7\xA7\xBB \xE5\x8B\x95 \xE3\x81\x99 "
              "\xE3\x82\x8B \xE3\x81\xAB \xE3\x81\xAF [c=fb4934]SPACE[c=ffffff] \xE3\x82\x92"},
  };
  for (const Case& c : cases) {
    game.SetGlobal("language_index", c.language);
    game.SetGlobal("stealth_keyboard", c.key);
    Build("sneak");
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with the expected part.
    EXPECT_EQ(Text("text_kbm").rfind(c.kbm, 0), 0u) << Text("text_kbm");
    EXPECT_EQ(game.Get(self, "replace_text").real(), 1);
    EXPECT_EQ(game.Get(self, "paragraph").real(), 1);
  }
  // "SPACE" stays "SPACE" when the grid has no such cell.
  for (int x = 0; x < 9; ++x) game.Call("ds_grid_set", {grid, x, 0, "BLANK"});
  game.SetGlobal("language_index", 3);
  game.SetGlobal("stealth_keyboard", 32);
  Build("sneak");
  // The stripped text is the same sentence without the colour tags, so the key name stands in it
  // bare.
  EXPECT_EQ(Text("text_kbm_stripped").rfind("Halte SPACE um", 0), 0u) << Text("text_kbm_stripped");
}

TEST_F(TutorialUpdateTest, AnEmptyTranslationShowsNothingInTheKeyPlace) {
  game.SetGlobal("language_index", 3);
  // An empty cell is still a match: the name becomes empty and does not fall back to SPACE. That
  // leaves the spaces on both sides of the key, hence the double space after "Halte".
  game.Call("ds_grid_set", {grid, 3, 0, ""});
  Build("sneak");
  EXPECT_EQ(Text("text_kbm_stripped").rfind("Halte  um zu schleichen.", 0), 0u) << Text("text_kbm_stripped");
  EXPECT_EQ(Text("text_kbm").rfind("Halte [c=fb4934][c=ffffff] um", 0), 0u) << Text("text_kbm");
}

TEST_F(TutorialUpdateTest, ShootPromptsNameMouseButtons) {
  struct Case {
    int language;
    const char* kbm;
  } cases[] = {{0, "Press LEFT MOUSE BUTTON to perform a non-lethal melee attack, and press RIGHT MOUSE BUTTON to"},
               {3, "LINKE MAUSTASTE"}};
  game.SetGlobal("language_index", 0);
  Build("dodor_shoot");
  EXPECT_EQ(Text("text_kbm_stripped").rfind(cases[0].kbm, 0), 0u) << Text("text_kbm_stripped");
  // The glyphs follow the order of the keys in the sentence: melee first (32771, sprite 103), then
  // shoot (32784, sprite 116).
  EXPECT_EQ(Glyph(0).real(), 103);
  EXPECT_EQ(Glyph(1).real(), 116);
  // Button 3 is named mb3 in the key table and has no row in the grid, yet a shoot prompt spells
  // it out, where the sneak prompt above shows MB3.
  game.SetGlobal("melee_keyboard", 3);
  Build("ziv_shoot");
  EXPECT_EQ(Text("text_kbm_stripped").rfind("Press MIDDLE MOUSE BUTTON to", 0), 0u) << Text("text_kbm_stripped");
}

TEST_F(TutorialUpdateTest, KeysStandWhereTheLanguagePutsThem) {
  // Each case checks one end of one variable, because the place of the key in the sentence is what
  // differs between the languages.
  struct Case {
    int language;
    const char* id;
    const char* variable;
    bool opens;  // the text opens with `part`; else it closes with it
    const char* part;
  } cases[] = {
      // Japanese: the key comes before its verb, so these prompts open with the key name.
      {8, "dodor_shoot", "text_kbm", true, "[c=fb4934]LEFT MOUSE BUTTON[c=ffffff] \xE3\x82\x92 \xE6\x8A\xBC"},
      {8, "info", "text_kbm_stripped", true, "ESCAPE \xE3\x82\x92 \xE6\x8A\xBC"},
      {8, "interact", "message_kbm", true, "E \xE3\x82\x92 \xE6\x8A\xBC"},
      // Russian: the key closes its clause, and an ability prompt closes with it.
      {5, "shock_bolter", "text_kbm", false, " [c=fb4934]E[c=ffffff]."},
      {5, "shock_bolter", "text_kbm_stripped", false, " E."},
      {5, "shock_bolter", "text_con", false, "  [c=030303]---[c=ffffff] "},
      {5, "pulse_grenade", "text_kbm_stripped", false, " F."},
      {5, "interact", "message_kbm", false, " E"},
  };
  for (const Case& c : cases) {
    game.SetGlobal("language_index", c.language);
    Build(c.id);
    const std::string text = Text(c.variable);
    // The gamepad text has three dashes where the key name would be, with extra spaces around
    // them, so its expected ending keeps those trailing spaces.
    EXPECT_TRUE(c.opens ? text.starts_with(c.part) : text.ends_with(c.part)) << c.id << " " << c.variable << ": " << text;
  }
}

TEST_F(TutorialUpdateTest, GrenadesShowTheirKeyTwiceAndOneGlyphTwice) {
  for (const char* id : {"smoke_grenade", "force_grenade", "pulse_grenade"}) {
    // Removes the glyphs of the previous grenade, which are the same two sprites and would
    // otherwise hide a build that sets none.
    game.Set(self, "button_sprites", Value());
    Build(id);
    const std::string kbm = Text("text_kbm");
    // The second search starts one character after the first match, so it has to find another F.
    // Both glyphs come from f_ability's 32774, which is glyph 6.
    const size_t first = kbm.find("[c=fb4934]F[c=ffffff]");
    ASSERT_NE(first, std::string::npos) << kbm;
    EXPECT_NE(kbm.find("[c=fb4934]F[c=ffffff]", first + 1), std::string::npos) << kbm;
    EXPECT_EQ(Glyph(0).real(), 106) << id;
    EXPECT_EQ(Glyph(1).real(), 106) << id;
  }
}

TEST_F(TutorialUpdateTest, InfoAlwaysNamesEscapeAndTabWithItsFixedGlyphs) {
  // Rebinding a key has no effect here: ESCAPE and TAB are part of the prompt and are not looked
  // up in the bindings.
  game.SetGlobal("stealth_keyboard", 16);
  Build("info");
  EXPECT_EQ(Text("text_kbm"),
            "Press [c=fb4934]ESCAPE[c=ffffff] to open the menu, and press [c=fb4934]TAB[c=ffffff] to open your codex.");
  EXPECT_EQ(Glyph(0).real(), 109);
  EXPECT_EQ(Glyph(1).real(), 110);
  // Under this system type the pair changes from 109 and 110 to 110 and 117, so sprite 110 moves
  // from the second place to the first.
  game.SetOsType(14);
  Build("info");
  EXPECT_EQ(Glyph(0).real(), 110);
  EXPECT_EQ(Glyph(1).real(), 117);
}

TEST_F(TutorialUpdateTest, PromptsWithoutKeysKeepOneTextForBothDevices) {
  for (const char* id : {"deadeye", "dermal", "nanobattery", "uplink_node"}) {
    // A plain number in place of the array: it survives the build because these prompts leave the
    // glyphs alone.
    game.Set(self, "button_sprites", 5);
    Build(id);
    EXPECT_EQ(Text("text_con"), Text("text_kbm")) << id;
    EXPECT_EQ(Text("text_con_stripped"), Text("text_kbm_stripped")) << id;
    EXPECT_EQ(Text("text_kbm_stripped").find('['), std::string::npos) << id;
    EXPECT_EQ(game.Get(self, "replace_text").real(), 0) << id;
    EXPECT_EQ(game.Get(self, "button_sprites").real(), 5) << id;
  }
}

TEST_F(TutorialUpdateTest, InteractAddsItsKeyToTheHighlightedWordsEachBuild) {
  // Interact writes the message variables and not the text ones, so both of these values have to
  // survive.
  game.Set(self, "text_kbm", "kept");
  game.Set(self, "text_stripped", "kept too");
  // Built twice on purpose: the list is neither emptied nor checked for duplicates, so it ends
  // with two entries of "E".
  Build("interact");
  Build("interact");
  EXPECT_EQ(Text("message_kbm"), "Press E to interact with nearby items.");
  EXPECT_EQ(Text("message_con"), "Press  ---  to interact with nearby items.");
  // With controller at 0 the shown message is the keyboard one.
  EXPECT_EQ(Text("message"), "Press E to interact with nearby items.");
  EXPECT_EQ(Text("text_kbm"), "kept");
  EXPECT_EQ(Text("text_stripped"), "kept too");
  const std::vector<Value> words = game.ListItems(game.Get(self, "substring_list"));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_STREQ(words[0].text(), "E");
  EXPECT_STREQ(words[1].text(), "E");
  EXPECT_EQ(game.Get(self, "single_line").real(), 1);
  EXPECT_EQ(game.Get(self, "paragraph").real(), 1);
  EXPECT_EQ(Glyph(0).real(), 101);
}

TEST_F(TutorialUpdateTest, TheDeviceChoosesWhatThePanelShows) {
  game.SetGlobal("controller", 1);
  // Set to 0 beforehand because sneak leaves single_line as it finds it, while interact sets it to
  // 1.
  game.Set(self, "single_line", 0);
  Build("sneak");
  EXPECT_EQ(game.Get(self, "single_line").real(), 0) << "a paragraph prompt is not drawn as one line";
  EXPECT_EQ(game.Get(self, "paragraph").real(), 1);
  EXPECT_EQ(Text("text_stripped"), Text("text_con_stripped"));
  // Sneak fills the text variables and gives the panel no message.
  EXPECT_FALSE(game.Get(self, "message").is_string());
  EXPECT_EQ(Text("text_con").rfind("Press  [c=030303]---[c=ffffff]  to sneak.", 0), 0u);
  // The choice is made during a build, so the prompt is requested again after the device changes.
  game.SetGlobal("controller", 0);
  Build("sneak");
  EXPECT_EQ(Text("text_stripped"), Text("text_kbm_stripped"));
}

TEST_F(TutorialUpdateTest, ALanguageWithoutTextsKeepsTheTextsAndParsesThemAgain) {
  Build("sneak");
  const std::string kbm = Text("text_kbm");
  // One past the last language used here, 8, so no sentence is chosen.
  game.SetGlobal("language_index", 9);
  // A number here shows whether the later parsing step still runs: it replaces the 0 even though
  // no new text was set.
  game.Set(self, "message_kbm", 0);
  // With the new key the prompt would say SHIFT, so finding the old text unchanged proves that the
  // sentence was not built again.
  game.SetGlobal("stealth_keyboard", 16);
  Build("sneak");
  EXPECT_EQ(Text("text_kbm"), kbm);
  EXPECT_FALSE(game.Get(self, "message_kbm").is_number());
  EXPECT_EQ(Text("text_stripped"), Text("text_kbm_stripped"));
}

TEST_F(TutorialUpdateTest, GlyphsComeFromTheGamepadBinding) {
  struct Case {
    int binding;
    bool defined;
    double sprite;
  } cases[] = {{32769, true, 101}, {32784, true, 116}, {0, false, 0}};
  for (const Case& c : cases) {
    game.SetGlobal("stealth_controller", c.binding);
    Build("sneak");
    // A binding of 0 leaves the entry undefined, which is why the sprite is compared only for the
    // cases that have one.
    EXPECT_EQ(!Glyph(0).is_undefined(), c.defined) << c.binding;
    if (c.defined) { EXPECT_EQ(Glyph(0).real(), c.sprite) << c.binding; }
  }
}

}  // namespace
}  // namespace xyl::test
