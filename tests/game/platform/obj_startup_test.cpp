// The start-up object: the default language, the localisation tables and their bounds, the tab
// titles, the lookup, a second start-up object, missing tables, and the platform objects it
// makes. The tables are small fixtures in the scratch save area, where load_csv looks first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/platform/Localisation.h"
#include "game/platform/PlatformGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

// Nine languages and one column the lookup does not use; the German cell of row 2 is empty.
constexpr const char* kMaster =
    "Start,Demarrer,Empezar,Starten,Iniciar,Pusk,KaiShi,KaiShiT,Sutato,note\n"
    "Hello,Bonjour,Hola,Hallo,Ola,Privet,NiHao,NiHaoT,Konnichiwa,note\n"
    "Empty,Vide,Vacio,,Vazio,Pusto,Kong,KongT,Kara,note\n";
// Unlike the master table this one has no extra column: nine columns and two rows.
constexpr const char* kKeybind =
    "SHIFT,MAJ,MAYUS,UMSCHALT,SHIFT,SHIFT,SHIFT,SHIFT,SHIFT\n"
    "SPACE,ESPACE,ESPACIO,LEERTASTE,ESPACO,PROBEL,SPACE,SPACE,SPACE\n";

class StartupTest : public PlatformGameTest {
 protected:
  // Call this before obj_startup is created, since its Create reads the files. A test that leaves
  // it out gets the missing-table behaviour.
  void PutTables() {
    Put("master_localization_7.csv", kMaster);
    Put("keybind_localization_3.csv", kKeybind);
    std::string keyword;
    // Each cell names its own column, k0 to k31, so a shifted or overwritten column can be told
    // from its text. The comma goes before every cell but the first, which leaves no empty last
    // column.
    for (int c = 0; c < 32; ++c) keyword += (c ? "," : "") + std::string("k") + std::to_string(c);
    Put("keyword_localization_12.csv", keyword + "\n");
  }
  Value Grid(const char* name) { return game.Global(name); }
  double GridCall(const char* call, const char* grid) { return game.Call(call, {Grid(grid)}).real(); }
};

// The codes are matched exactly: "zh" gives 6 and "zh-CHT" gives 7, but "zh-TW" falls back to 0
// like an unknown code. "ja" also gives 0, although the tables have a Japanese column 8.
TEST_F(StartupTest, TheDefaultLanguageFollowsTheSystemButIsNeverJapanese) {
  LoadGame();
  const struct {
    const char* code;
    int index;
  } rows[] = {{"", 0},   {"en", 0}, {"fr", 1}, {"es", 2}, {"de", 3},     {"pt", 4},
              {"ru", 5}, {"zh", 6}, {"zh-CHT", 7}, {"ja", 0}, {"--", 0}, {"zh-TW", 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    const std::string code = row.code;
    game.StandIn("os_get_language", [code](const std::vector<Value>&) { return Value(code.c_str()); });
    // Without clearing, the lines of earlier rounds would still be there and ElementsAre, which
    // expects exactly one line, would fail.
    game.console().Clear();
    EXPECT_EQ(game.RunScript("language_return_default").real(), row.index);
    EXPECT_THAT(Lines(), ::testing::ElementsAre("Language: " + code));
  }
}

TEST_F(StartupTest, TheFirstRunLoadsTheTablesAndNamesTheTabs) {
  LoadGame();
  PutTables();
  game.StandIn("os_get_language", [](const std::vector<Value>&) { return Value("de"); });
  CInstance* startup = game.Create("obj_startup");
  EXPECT_EQ(game.Global("language_index").real(), 3);
  EXPECT_EQ(GridCall("ds_grid_width", "local_csv"), 10);
  // For the master table the globals hold the last index, not the size: 10 columns give 9 and 3
  // rows give 2. The keybind globals below hold plain sizes, so its 9 columns and 2 rows stay 9
  // and 2. Code that loops over either table has to respect this difference.
  EXPECT_EQ(game.Global("local_csv_width").real(), 9);
  EXPECT_EQ(game.Global("local_csv_height").real(), 2);
  EXPECT_EQ(game.Global("keybind_grid_width").real(), 9);
  EXPECT_EQ(game.Global("keybind_grid_height").real(), 2);
  EXPECT_EQ(GridCall("ds_grid_width", "substring_grid"), 32);
  // The keyword fade columns start as the number 0 (hidden); the other cells keep the file's text.
  for (int column : {12, 13}) {
    const Value cell = game.Call("ds_grid_get", {Grid("substring_grid"), column, 0});
    // The type is checked as well as the value, because a cell read from the file would hold text.
    // The file had "k12" and "k13" here.
    EXPECT_TRUE(cell.is_number()) << column;
    EXPECT_EQ(cell.real(), 0) << column;
  }
  EXPECT_EQ(Text(game.Call("ds_grid_get", {Grid("substring_grid"), 11, 0})), "k11");
  // The first index is the language and the second the tab. All languages are filled in whatever
  // the current one is, which is why Russian and Japanese titles can be read while language_index
  // is 3.
  const Value tabs = game.Global("navigation_list");
  EXPECT_EQ(Text(tabs.at(5, 1)), "Задания");
  EXPECT_EQ(Text(tabs.at(7, 0)), "角色");
  // Languages 6 and 7 share the same text for this tab.
  EXPECT_EQ(Text(tabs.at(6, 0)), "角色");
  EXPECT_EQ(Text(tabs.at(0, 2)), "Map");
  EXPECT_EQ(Text(tabs.at(8, 0)), "キャラクター");
  const Value textures = game.Get(startup, "textures_array");
  EXPECT_EQ(textures.at(0).real(), 692);
  EXPECT_EQ(textures.at(1).real(), 694);
  EXPECT_EQ(textures.at(2).real(), 1058);
  EXPECT_EQ(game.Global("Is_Console").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StartupTest, TheLookupFindsATextInAnyLanguageAndGivesTheCurrentOne) {
  LoadGame();
  PutTables();
  game.Create("obj_startup");
  // The language is set after the tables are loaded, which shows that the lookup reads
  // language_index at the time of the call. It also makes the test independent of the system's
  // language.
  game.SetGlobal("language_index", 3);
  game.console().Clear();
  // A French text gives the German text of its row; an empty cell gives the empty text.
  EXPECT_EQ(Text(local_csv_translate("Bonjour")), "Hallo");
  // Column 0 is searched like the others: "Hello" is found in row 1, column 0, and the result
  // comes from row 1, column 3.
  EXPECT_EQ(Text(local_csv_translate("Hello")), "Hallo");
  // "Vazio" stands in row 2, column 4, and column 3 of that row is empty. The result is the empty
  // text, not the text that was asked for.
  EXPECT_EQ(Text(local_csv_translate("Vazio")), "");
  EXPECT_EQ(Text(keybind_translate("SPACE")), "LEERTASTE");
  // Lookups that succeed write nothing, so the line expected further down can only come from the
  // text that is not found.
  EXPECT_TRUE(Lines().empty());
  // A text the table does not hold stays; the read outside the grid is reported on the console.
  EXPECT_EQ(Text(local_csv_translate("Missing")), "Missing");
  EXPECT_FALSE(Lines().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StartupTest, ASecondStartupObjectOnlyReseedsAndSetsItsOwnTextures) {
  LoadGame();
  PutTables();
  // Stood in so that the calls can be counted: one for each start-up object.
  game.StandIn("randomize");
  game.Create("obj_startup");
  ASSERT_EQ(Count("obj_steam"), 1);
  ASSERT_EQ(Count("obj_buffer_async"), 1);
  // These values are the grids' handles. A second load that made new grids beside the old ones
  // would leave different numbers in the globals.
  const Value grid = Grid("local_csv");
  const Value keybind = Grid("keybind_grid");
  const Value keyword = Grid("substring_grid");
  // These numbers are markers. A repeated set-up would, for example, turn the width 33 back into 9
  // and Is_Console 9 back into 0.
  game.SetGlobal("language_index", 5);
  game.SetGlobal("Is_Console", 9);
  game.SetGlobal("local_csv_width", 33);
  game.SetGlobal("navigation_list", 44);
  CInstance* second = game.Create("obj_startup");
  EXPECT_EQ(game.Calls("randomize").size(), 2u);
  EXPECT_EQ(game.Get(second, "textures_array").at(2).real(), 1058);
  EXPECT_EQ(game.Global("language_index").real(), 5);
  EXPECT_EQ(Grid("local_csv").real(), grid.real());
  EXPECT_EQ(Grid("keybind_grid").real(), keybind.real());
  EXPECT_EQ(Grid("substring_grid").real(), keyword.real());
  EXPECT_EQ(game.Global("local_csv_width").real(), 33);
  EXPECT_EQ(game.Global("navigation_list").real(), 44);
  EXPECT_EQ(game.Global("Is_Console").real(), 9);
  EXPECT_EQ(Count("obj_steam"), 1);
  EXPECT_EQ(Count("obj_gog"), 1);
}

TEST_F(StartupTest, ItMakesTheFivePlatformObjectsInOrderOffScreen) {
  LoadGame();
  PutTables();
  // Only the requests are recorded. No platform object is really made, so none can remove itself
  // or make others in between.
  game.StandIn("instance_create_depth");
  game.Create("obj_startup");
  const auto calls = game.Calls("instance_create_depth");
  ASSERT_EQ(calls.size(), 5u);
  const char* order[] = {"obj_xboxone", "obj_ps4_startup", "obj_nintendoswitch", "obj_steam", "obj_gog"};
  for (size_t i = 0; i < 5; ++i) {
    // The arguments are x, y, depth and object index, in this order.
    EXPECT_EQ(calls[i].arguments[0].real(), -9999);
    EXPECT_EQ(calls[i].arguments[1].real(), -9999);
    EXPECT_EQ(calls[i].arguments[2].real(), 0);
    EXPECT_EQ(calls[i].arguments[3].real(), game.ObjectIndex(order[i])) << order[i];
  }
}

TEST_F(StartupTest, OnTheDesktopTheStoreAndDesktopObjectsStay) {
  LoadGame();
  PutTables();
  game.Create("obj_startup");
  EXPECT_EQ(Count("obj_xboxone"), 0);
  EXPECT_EQ(Count("obj_ps4_startup"), 0);
  EXPECT_EQ(Count("obj_ps4"), 0);
  EXPECT_EQ(Count("obj_nintendoswitch"), 0);
  // obj_buffer_async is not among the five objects the start-up object makes; obj_steam makes it,
  // at the same place and depth.
  for (const char* object : {"obj_steam", "obj_gog", "obj_buffer_async"}) {
    ASSERT_EQ(Count(object), 1) << object;
    CInstance* made = game.Instances(object)[0];
    EXPECT_EQ(made->x, -9999) << object;
    EXPECT_EQ(made->y, -9999) << object;
    EXPECT_EQ(made->depth, 0) << object;
  }
  EXPECT_EQ(game.Global("Is_Console").real(), 0);
}

TEST_F(StartupTest, IsConsoleIsSetOnTheThreeConsoles) {
  LoadGame();
  PutTables();
  // Consoles and other platforms are both in the list, with 1, 6 and 18 after the consoles, so the
  // global also has to go back from 1 to 0.
  for (int platform : {14, 15, 21, 1, 6, 18}) {
    SCOPED_TRACE(platform);
    for (CInstance* saver : game.Instances("obj_buffer_async")) game.Call("instance_destroy", {saver->id});
    game.SetOsType(platform);
    // Because nothing is really created, each new start-up object goes through the full set-up
    // again, even though those of earlier rounds are still there. With real platform objects
    // present, Is_Console would keep its old value, as in the test of the second start-up object.
    game.StandIn("instance_create_depth");
    game.Create("obj_startup");
    // 14 is the PlayStation 4, 15 the Xbox One and 21 the Switch. UWP, 18, does not count as a
    // console here, although obj_xboxone stays alive on it.
    const bool console = platform == 14 || platform == 15 || platform == 21;
    EXPECT_EQ(game.Global("Is_Console").real(), console ? 1 : 0);
  }
}

TEST_F(StartupTest, AMissingTableLeavesAnEmptyOneAndTextsStayInEnglish) {
  LoadGame();
  game.Create("obj_startup");
  EXPECT_EQ(game.LastError(), "");
  // IsSupersetOf allows other console lines and any order.
  EXPECT_THAT(Lines(), ::testing::IsSupersetOf(
                           {"Localisation table \"master_localization_7.csv\" not found: texts stay in English",
                            "Localisation table \"keyword_localization_12.csv\" not found: texts stay in English",
                            "Localisation table \"keybind_localization_3.csv\" not found: texts stay in English"}));
  // The empty grid has width 0. The master global is one less than the width, so it becomes -1,
  // while the keybind global stays 0.
  EXPECT_EQ(game.Global("local_csv_width").real(), -1);
  EXPECT_EQ(game.Global("keybind_grid_width").real(), 0);
  // A language other than English is chosen on purpose: the text asked for still has to come back
  // unchanged.
  game.SetGlobal("language_index", 1);
  EXPECT_EQ(Text(local_csv_translate("Start")), "Start");
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
