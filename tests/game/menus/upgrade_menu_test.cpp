// The upgrade screen's Create, Step and Clean Up: the character named by the room, the points from
// the upgrade-kit objectives less the upgrades bought, the working copies of the flags, the texts in
// English and translated, the fade that the talent screen left, the input state and the pointer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/data/GeneratedGame.h"
#include "game/menus/UpgradeMenuGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Opens the upgrade screen and reads back what its Create event left on the menu instance: the
// character, points, flag copies, texts, lists and input state. Create reads the globals when the
// screen opens, so a test loads or prepares the game, sets globals and the localisation table, and
// only then calls Open. The later tests run the Step and Clean Up events directly on the open menu
// and check the cursor, the surface and the lists.
class UpgradeCreateTest : public UpgradeMenuGameTest {};

// The before value is the global character when the screen opens, and after is what Create must
// leave there.
struct RoomCase {
  const char* room;
  double before;
  double after;
};
// A fixture of its own because the room is chosen when the game is loaded, so every room case
// starts from a new game.
class UpgradeRoomTest : public UpgradeMenuGameTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(UpgradeRoomTest, TheRoomNamesTheCharacterAndAnyOtherRoomKeepsIt) {
  Load(GetParam().room);
  // Set after Load, so that the case's value is the one Create finds.
  game.SetGlobal("character", GetParam().before);
  Open();
  EXPECT_EQ(game.Global("character").real(), GetParam().after);
}

// The named rooms start from a different character, which shows that the room made the change. The
// other room is tried with two characters, so a fixed default could not pass both.
INSTANTIATE_TEST_SUITE_P(Rooms, UpgradeRoomTest,
                         ::testing::Values(RoomCase{"rm_upgrade_menu_4", 54, 55},
                                           RoomCase{"rm_upgrade_menu_13", 56, 54},
                                           RoomCase{"rm_upgrade_test", 56, 56}, RoomCase{"rm_upgrade_test", 54, 54}));

TEST_F(UpgradeCreateTest, PointsAreTheCharactersKitsLessTheUpgradesBoughtWithNoLowerBound) {
  struct Case {
    const char* what;
    int character;
    std::vector<int> kits;
    std::vector<const char*> bought;
    double points;
  };
  // Kit rows and flags of other characters do not count. In the first case rows 6 and 16 belong to
  // the others, so 2 kits less 2 upgrades give 0. For Ziv, rows 1 and 4 and Dodor's flag are
  // ignored: 5 - 1 = 4. Eight upgrades without a kit give -8, not 0.
  const Case cases[] = {
      {"Dodor, rows 1 and 12, two bought", 54, {1, 12, 6, 16}, {"dodor_q2_flag", "dodor_p1_flag"}, 0},
      {"all eight bought, no kit", 54, {}, {"dodor_q1_flag", "dodor_q2_flag", "dodor_e1_flag", "dodor_e2_flag",
                                            "dodor_f1_flag", "dodor_f2_flag", "dodor_p1_flag", "dodor_p2_flag"}, -8},
      {"Dodor's five rows", 54, {1, 4, 12, 14, 26, 2, 3}, {}, 5},
      {"Ziv's five rows, one bought", 55, {6, 8, 10, 24, 30, 1, 4}, {"ziv_e2_flag", "dodor_q1_flag"}, 4},
      {"Vudodu's five rows", 56, {16, 18, 20, 22, 28, 30}, {"spider_f1_flag"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Prepare has to clear the flags of the case before: the third case expects all 5 points
    // although the second one bought all of Dodor's upgrades.
    Prepare(c.character, c.kits);
    for (const char* flag : c.bought) game.SetGlobal(flag, 1);
    Open();
    EXPECT_EQ(Var(menu, "upgrade_points"), c.points);
  }
}

TEST_F(UpgradeCreateTest, TheFlagsAreCopiesOfTheCharactersOwn) {
  Prepare(56);
  game.SetGlobal("spider_e1_flag", 1);
  game.SetGlobal("spider_p2_flag", 1);
  // Another character's flag is set as a decoy: q1_flag must still read 0, and the points must not
  // fall to -3.
  game.SetGlobal("dodor_q1_flag", 1);
  Open();
  std::vector<double> flags;
  for (const char* f : {"q1_flag", "q2_flag", "e1_flag", "e2_flag", "f1_flag", "f2_flag", "p1_flag", "p2_flag"}) {
    flags.push_back(Var(menu, f));
  }
  EXPECT_THAT(flags, ElementsAre(0, 0, 1, 0, 0, 0, 0, 1));
  // No kits were given, so the two upgrades bought take the points from 0 to -2.
  EXPECT_EQ(Var(menu, "upgrade_points"), -2);
}

TEST_F(UpgradeCreateTest, EnglishTextsOfEachCharacterAndTheListsInSlotOrder) {
  struct Case {
    int character;
    std::vector<std::string> names;
    const char* q1_skill;
    const char* p2_text;
    const char* f_description_start;
  };
  // The names stand in slot order Q, E, F, P, the order in which the lists are filled and the rows
  // drawn.
  const Case cases[] = {
      {54, {"FIRST AID", "SHOCK BOLTER", "SMOKE GRENADE", "DEADEYE"}, "HEALTH BOOSTER",
       "Reduces the cooldown of Dodor's Deadeye ability by 2 seconds every time he knocks out or kills an enemy.",
       "The Smoke Grenade ability allows Dodor to throw a grenade towards your crosshair"},
      {55, {"COMBAT STIM", "CHARGE", "FORCE GRENADE", "DERMAL PLATING"}, "ADRENALINE RUSH",
       "Causes Ziv's Dermal Plating ability to deal 10 points of non-lethal damage to nearby enemies when depleted.",
       "The Force Grenade ability allows Ziv to throw a grenade towards your crosshair"},
      {56, {"CLOAKING FIELD", "HOLOPROJECTOR", "PULSE GRENADE", "NANOBATTERY"}, "ELUSIVENESS",
       "Reduces the cooldown of Vudodu's Nanobattery ability by 5 seconds.",
       "The Pulse Grenade ability allows Vudodu to throw a grenade towards your crosshair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    OpenFor(c.character);
    std::vector<std::string> names;
    for (const Value& v : game.ListItems(game.Get(menu, "ability_names"))) names.push_back(v.text());
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(std::string(game.Get(menu, "q1_skill").text()), c.q1_skill);
    EXPECT_EQ(std::string(game.Get(menu, "p2_text").text()), c.p2_text);
    const auto descriptions = game.ListItems(game.Get(menu, "ability_descriptions"));
    ASSERT_EQ(descriptions.size(), 4u);
    // A reverse search limited to position 0 finds the text only at the very start, so this is a
    // test for a prefix.
    EXPECT_EQ(std::string(descriptions[2].text()).rfind(c.f_description_start, 0), 0u);
    // The list entry and the variable must hold the same text, since the tooltip is drawn from the
    // list.
    EXPECT_EQ(std::string(descriptions[2].text()), game.Get(menu, "f_description").text());
  }
  EXPECT_EQ(std::string(game.Get(menu, "upgrade_title").text()), "UPGRADES");
  EXPECT_EQ(std::string(game.Get(menu, "next_text").text()), "NEXT");
  EXPECT_EQ(std::string(game.Get(menu, "points_text").text()), "UP remaining");
  // Only the length is pinned, so any rewording that changes the number of bytes has to change
  // this number too.
  EXPECT_EQ(std::string(game.Get(menu, "upgrade_description").text()).size(), 382u);
}

TEST_F(UpgradeCreateTest, TranslationKeepsEnglishForAMissingTextOrAnUndefinedCell) {
  Load();
  // The table has a key column for English and one translation column. A cell with the word
  // "undefined" counts as no translation, as does a text without a row, here the points text.
  SetLocalisation({{"UPGRADES", "AMÉLIORATIONS"},
                   {"NEXT", "undefined"},
                   {"FIRST AID", ""},
                   {"HEALTH BOOSTER", "STIMULANT"},
                   {"DEADEYE", "OEIL DE LYNX"}});
  // Index 1 selects the translation column, and it must be set before Open because the texts are
  // looked up in Create.
  game.SetGlobal("language_index", 1);
  Open();
  EXPECT_EQ(std::string(game.Get(menu, "upgrade_title").text()), "AMÉLIORATIONS");
  EXPECT_EQ(std::string(game.Get(menu, "next_text").text()), "NEXT");
  EXPECT_EQ(std::string(game.Get(menu, "points_text").text()), "UP remaining");
  EXPECT_EQ(std::string(game.Get(menu, "q_ability").text()), "");
  EXPECT_EQ(std::string(game.Get(menu, "q1_skill").text()), "STIMULANT");
  std::vector<std::string> names;
  for (const Value& v : game.ListItems(game.Get(menu, "ability_names"))) names.push_back(v.text());
  // The list must carry the translated names, not the English ones: slot 3 shows the translation
  // of DEADEYE, while the two names without a row stay English.
  EXPECT_THAT(names, ElementsAre("", "SHOCK BOLTER", "SMOKE GRENADE", "OEIL DE LYNX"));
}

// A language the table has no column for (a settings file of a newer game, or a damaged one) reads
// no cell: every text stays English and nothing is reported.
TEST_F(UpgradeCreateTest, ALanguageOutsideTheTablesColumnsKeepsEveryTextEnglish) {
  Load();
  SetLocalisation({{"UPGRADES", "AMÉLIORATIONS"}, {"NEXT", "SUIVANT"}, {"FIRST AID", "PREMIERS SOINS"}});
  // With columns 0 and 1 only, 2 is the first index past the end, 7 is well past it and -1 lies
  // before the start.
  for (double language : {2.0, 7.0, -1.0}) {
    SCOPED_TRACE(language);
    game.SetGlobal("language_index", language);
    Open();
    EXPECT_EQ(std::string(game.Get(menu, "upgrade_title").text()), "UPGRADES");
    EXPECT_EQ(std::string(game.Get(menu, "next_text").text()), "NEXT");
    EXPECT_EQ(std::string(game.Get(menu, "q_ability").text()), "FIRST AID");
    // Drawing reads the language as well, for the tooltip's width, so a frame has to pass without
    // an error too.
    DrawMenu();
    EXPECT_EQ(game.LastError(), "");
    // Removes this round's menu before the next Open makes another.
    game.Call("instance_destroy", {menu->id});
  }
}

// Each text is found by its English wording, so each must be a row of the shipped table.
TEST_F(UpgradeCreateTest, EveryTextItTranslatesIsARowOfTheMasterTable) {
  const std::set<std::string> master(GameManifest().masterTexts.begin(), GameManifest().masterTexts.end());
  std::set<std::string> missing;
  // Ability names, descriptions and upgrade texts differ by character, so one character would
  // leave most of the rows unchecked.
  for (int character : {54, 55, 56}) {
    OpenFor(character);
    for (const char* name :
         {"upgrade_title", "upgrade_description", "next_text", "points_text", "q_ability", "e_ability", "f_ability",
          "p_ability", "q_description", "e_description", "f_description", "p_description", "q1_skill", "q2_skill",
          "e1_skill", "e2_skill", "f1_skill", "f2_skill", "p1_skill", "p2_skill", "q1_text", "q2_text", "e1_text",
          "e2_text", "f1_text", "f2_text", "p1_text", "p2_text"}) {
      const std::string text = game.Get(menu, name).text();
      // Matching is exact, down to case and punctuation. Collecting the misses over all characters
      // shows them together in one failure, each once.
      if (master.count(text) == 0) missing.insert(text);
    }
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST_F(UpgradeCreateTest, EnglishLooksNothingUp) {
  Load();
  SetLocalisation({{"UPGRADES", "AMÉLIORATIONS"}});
  // The lookup is replaced before Open, so any search for a row during Create would be recorded.
  // The table does hold a translation for the title, so a lookup would have something to find.
  game.StandIn("ds_grid_value_y");
  Open();
  EXPECT_TRUE(game.Calls("ds_grid_value_y").empty());
  EXPECT_EQ(std::string(game.Get(menu, "upgrade_title").text()), "UPGRADES");
}

TEST_F(UpgradeCreateTest, OnlyTheTalentScreenByItsWholeNameTakesTheFadeAway) {
  struct Case {
    Value previous;
    size_t dims_left;
  };
  // Two more fades each time: the last case takes all four away.
  const Case cases[] = {{Value("rm_talent_menu_4"), 2}, {Value(-1), 4}, {Value("rm_talent_menu"), 0}};
  Load();
  for (const Case& c : cases) {
    game.Create("obj_dim");
    game.Create("obj_dim");
    game.SetGlobal("previous_room", c.previous);
    Open();
    EXPECT_EQ(game.Call("instance_number", {game.ObjectIndex("obj_dim")}).real(), static_cast<double>(c.dims_left));
  }
}

TEST_F(UpgradeCreateTest, InputStateDepthAndThePointerWhichTheStepKeeps) {
  OpenFor(54);
  EXPECT_EQ(Var(menu, "controller_x_pos"), 0);
  // Row 0 is the NEXT button, so the focus starts on the first row of upgrades.
  EXPECT_EQ(Var(menu, "controller_y_pos"), 1);
  EXPECT_EQ(Var(menu, "mouse_active"), 1);
  for (const char* v : {"guix_prev", "guiy_prev", "cycle_up", "cycle_down", "cycle_left", "cycle_right"}) {
    EXPECT_EQ(Var(menu, v), 0) << v;
  }
  // No surface exists until the first draw makes one.
  EXPECT_EQ(Var(menu, "menu_surface"), -1);
  EXPECT_EQ(Var(menu, "w_width"), 1280);
  EXPECT_EQ(Var(menu, "w_height"), 720);
  EXPECT_EQ(Var(menu, "_tooltip_fnt_scale"), 1);
  EXPECT_EQ(Var(menu, "_substring_color"), kUpgradeOrange);
  EXPECT_EQ(Var(menu, "_tooltip_box_color"), 0);
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, menu).real(), -9999);
  // Cursor -1 is the runtime's cr_none: the system pointer is hidden and sprite 995 is shown in
  // its place.
  EXPECT_THAT(Numbers("window_set_cursor"), ElementsAre(ElementsAre(-1)));
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, menu).real(), 995);
  // Other code changed both before the Step: the Step puts them back.
  game.RunScript("upgrade_test_set_cursor_sprite", {993}, menu);
  game.Call("window_set_cursor", {0});
  game.RunEvent(menu, EVENT_STEP, 0);
  // Numbers keeps the calls since the start, so the last entry is the one that shows the Step's
  // work.
  EXPECT_THAT(Numbers("window_set_cursor").back(), ElementsAre(-1));
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, menu).real(), 995);
}

TEST_F(UpgradeCreateTest, CleanUpFreesTheSurfaceAndTheLists) {
  OpenFor(54);
  // The surface is made while drawing, so without this frame there would be nothing for Clean Up
  // to free.
  DrawMenu();
  const double surface = Var(menu, "menu_surface");
  // The handles are copied before the event, so that they can still be asked about afterwards.
  const Value names = game.Get(menu, "ability_names");
  const Value descriptions = game.Get(menu, "ability_descriptions");
  ASSERT_TRUE(Live(static_cast<int>(surface)));
  game.RunEvent(menu, EVENT_CLEANUP, 0);
  EXPECT_FALSE(Live(static_cast<int>(surface)));
  // Type 2 is the runtime's ds_type_list. The type is needed because each kind of data structure
  // numbers its handles separately.
  EXPECT_EQ(game.Call("ds_exists", {names, 2}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {descriptions, 2}).real(), 0);
}

}  // namespace
}  // namespace xyl::test
