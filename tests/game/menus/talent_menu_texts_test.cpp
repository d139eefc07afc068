// The talent screen's texts: the English texts of each character as the Create event leaves them,
// and their translation (a found row's cell replaces the text unless it reads "undefined").
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/menus/TalentMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Compares the talent screen's text variables with the expected wording, first in English and then
// against small localisation tables. The English text a character gets is also the key that is
// looked up in the table, so wording and table must agree exactly. Tests set the character, the
// table and the language index before making a menu, because the Create event chooses and
// translates the texts. Failed lookups leave the English text and write a console line, which the
// tests use to tell a clean run from one with gaps.
class TalentMenuTextsTest : public TalentMenuGameTest {
 protected:
  void SetUp() override {
    game.StandIn("window_set_cursor");
    LoadTalentMenu();
  }
};

TEST_F(TalentMenuTextsTest, MenuTextsInEnglish) {
  CInstance* menu = MakeMenu();
  EXPECT_EQ(Text(menu, "menu_title"), "TALENTS");
  EXPECT_EQ(Text(menu, "menu_description"),
            "Talents are special bonuses that improve your character in various ways, depending on your preferred "
            "playstyle. These talents can be purchased at the start of every level through the use of experience "
            "points (XP). You accumulate XP over the course of the game by completing mission objectives. Talent "
            "choices are not permanent, and they can be changed at the start of every level.");
  EXPECT_EQ(Text(menu, "xp_text"), "XP");
  EXPECT_EQ(Text(menu, "xp_remaining_text"), "XP remaining");
  EXPECT_EQ(Text(menu, "back_text"), "BACK");
  EXPECT_EQ(Text(menu, "finish_text"), "FINISH");
  // This message is what a lookup outside the table leaves on the console, so its absence shows
  // that the default set-up makes no failed lookup.
  EXPECT_THAT(game.console().Main(), Not(HasSubstr("index out of bounds")));
}

TEST_F(TalentMenuTextsTest, EachCharactersTreesAndTalents) {
  struct Case {
    double character;
    std::vector<std::pair<const char*, const char*>> texts;
  };
  // The variables are named by position, not by content: fit_description holds the Boxer text for
  // 55, and "COVERT OPS I" sits at 1_1, 1_2 or 0_2 depending on the character. Moving a talent
  // within a tree therefore changes which variable is expected here.
  const std::vector<Case> cases = {
      {54,
       {{"talent_name_1", "DEFENDER"},
        {"talent_name_4", "PRIVATE EYE"},
        {"infil_description",
         "The Infiltrator talent represents Dodor's covert ability, subtlety, and overall stealthiness. It "
         "contributes to his movement speed while sneaking. and ability to avoid detection."},
        {"talent_0_0", "QUICK STRIKE I"},
        {"talent_1_0", "BRAWLER I"},
        {"talent_1_1", "COVERT OPS I"},
        {"talent_3_3", "TOUGHNESS II"},
        {"talent_3_2_text", "Reduces the reload time of Dodor's revolver by 50%."}}},
      {55,
       {{"talent_name_1", "BOXER"},
        {"talent_name_3", "POINT MAN"},
        {"fit_description",
         "The Boxer talent represents Ziv's ferocity, strength, and skill in close combat. It contributes to his "
         "melee attack speed and ability to stun enemies."},
        {"talent_1_2", "COVERT OPS I"},
        {"talent_3_3_text", "Increases Ziv's energy by 2."},
        {"talent_0_1_text", "Increases the attack speed of Ziv's shotgun by 10%."}}},
      {56,
       {{"talent_name_2", "CYBER TECH"},
        {"talent_name_4", "TRACEUR"},
        {"marks_description",
         "The Operative talent represents Vudodu's cunning, guile, and aptitude for infiltration. It contributes to "
         "her movement speed while sneaking, and ability to avoid detection."},
        {"talent_0_2", "COVERT OPS I"},
        {"talent_3_3", "QUICK STRIKE II"},
        {"talent_0_0_text", "Reduces the reload time of Vudodu's machine pistol by 25%."}}},
      {54.000001, {{"talent_name_1", "DEFENDER"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    // Must come before MakeMenu, which picks the character's texts as it creates the instance.
    game.SetGlobal("character", c.character);
    CInstance* menu = MakeMenu();
    for (const auto& [name, text] : c.texts) EXPECT_EQ(Text(menu, name), text) << name;
  }
}

// Each text is found by its English wording, so each must be a row of the shipped table.
TEST_F(TalentMenuTextsTest, EveryTextItTranslatesIsARowOfTheMasterTable) {
  // A set gives an exact match on the whole text, so a single changed letter or space counts as
  // missing.
  const std::set<std::string> master(GameManifest().masterTexts.begin(), GameManifest().masterTexts.end());
  // 14 names here and two for each of the 16 cells below make 46 texts per character. A new
  // translated variable has to be added by hand to be covered.
  std::vector<std::string> names = {"menu_title",      "menu_description",  "xp_text",           "xp_remaining_text",
                                    "back_text",       "finish_text",       "talent_name_1",     "talent_name_2",
                                    "talent_name_3",   "talent_name_4",     "fit_description",   "infil_description",
                                    "marks_description", "melee_description"};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::string cell = std::to_string(x) + "_" + std::to_string(y);
      names.push_back("talent_" + cell);
      names.push_back("talent_" + cell + "_text");
    }
  }
  // Gathers the gaps of all three characters, so one failure lists every missing text instead of
  // stopping at the first; a text shared by several characters appears once.
  std::set<std::string> missing;
  for (double character : {54, 55, 56}) {
    game.SetGlobal("character", character);
    CInstance* menu = MakeMenu();
    for (const std::string& name : names) {
      if (master.count(Text(menu, name.c_str())) == 0) missing.insert(Text(menu, name.c_str()));
    }
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(TalentMenuTextsTest, TranslationTakesTheFoundRowsCellUnlessItReadsUndefined) {
  // Column 0 is the English key and column n the text for language n. The rows cover the edge
  // cases: BACK appears twice and the first row wins, an empty cell is taken as it is, and
  // "undefined" keeps the English.
  SetLocalisation({{"TALENTS", "TALENTS-1", "TALENTE"},
                   {"BACK", "RETOUR", "ZURUECK"},
                   {"BACK", "AUTRE", "ANDERS"},
                   {"FINISH", "FIN", ""},
                   {"XP", "PX", "undefined"},
                   {"COVERT OPS I", "OPS I", "VERDECKT I"},
                   {"DEFENDER", "DEFENSEUR", "VERTEIDIGER"}});
  game.SetGlobal("language_index", 2);
  struct Case {
    double character;
    const char* variable;
    const char* text;
  };
  // "XP remaining" has no row of its own and must stay English although "XP" has one, so keys
  // match whole texts, not beginnings. "COVERT OPS I" is checked at three cells because each
  // character keeps it elsewhere.
  for (const Case& c : {Case{54, "menu_title", "TALENTE"}, Case{54, "back_text", "ZURUECK"},
                        Case{54, "finish_text", ""}, Case{54, "xp_text", "XP"},
                        Case{54, "xp_remaining_text", "XP remaining"}, Case{54, "talent_1_1", "VERDECKT I"},
                        Case{55, "talent_1_2", "VERDECKT I"}, Case{56, "talent_0_2", "VERDECKT I"},
                        Case{54, "talent_name_1", "VERTEIDIGER"}}) {
    SCOPED_TRACE(c.variable);
    game.SetGlobal("character", c.character);
    EXPECT_EQ(Text(MakeMenu(), c.variable), c.text);
  }
}

// The lists and the name grid hold the texts themselves, not links to the variables, so
// translation has to run before they are filled; otherwise the screen would show English beside
// translated variables.
TEST_F(TalentMenuTextsTest, TheListsTakeTheTranslatedTexts) {
  SetLocalisation({{"DEFENDER", "DEFENSEUR"}, {"QUICK STRIKE I", "FRAPPE I"}, {"Increases Dodor's health by 5.", "+5"}});
  game.SetGlobal("language_index", 1);
  CInstance* menu = MakeMenu();
  EXPECT_EQ(std::string(game.ListItems(game.Get(menu, "talent_names"))[0].text()), "DEFENSEUR");
  EXPECT_EQ(std::string(game.Call("ds_grid_get", {game.Get(menu, "talent_name_grid"), 0, 0}).text()), "FRAPPE I");
  // Field 0 at (1, 3) is the effect text of talent_1_3, the health talent whose row was given
  // above.
  EXPECT_EQ(std::string(TalentField(menu, 1, 3, 0).text()), "+5");
}

TEST_F(TalentMenuTextsTest, AMissingTextOrLanguageStaysEnglishWithAConsoleLine) {
  SetLocalisation({{"TALENTS", "TALENTS-1"}});
  game.SetGlobal("language_index", 1);
  CInstance* menu = MakeMenu();
  EXPECT_EQ(Text(menu, "back_text"), "BACK");
  // One line for each of the 45 texts the table lacks (the runner's grid read words it "writing").
  const std::string& console = game.console().Main();
  size_t lines = 0;
  // Each search starts one character after the last hit, so it moves on and ends when no further
  // match is found. The count is taken before the second menu below can write more lines.
  for (size_t at = console.find("index out of bounds"); at != std::string::npos;
       at = console.find("index out of bounds", at + 1)) {
    ++lines;
  }
  // Of the 46 texts looked up, "TALENTS" alone has a row, which leaves 45. Adding or removing a
  // translated text changes this number.
  EXPECT_EQ(lines, 45u);
  // The column is the language index 1 and the row is -1, the result of a search that found
  // nothing.
  EXPECT_THAT(console, HasSubstr("[1,-1]"));
  // Here the row for "TALENTS" exists but the table has just two columns, so column 5 lies outside
  // it and the English text must remain.
  game.SetGlobal("language_index", 5);
  EXPECT_EQ(Text(MakeMenu(), "menu_title"), "TALENTS");
}

}  // namespace
}  // namespace xyl::test
