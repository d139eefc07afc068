// The generated game's start-up road as far as this code reaches it: the start-up room's placed
// start-up object loads the shipped localisation tables, makes the desktop platform objects, and
// the save object loads "settings.json" and "save.json" from the save area (empty, repaired from
// a temporary twin, or unreadable) before the game leaves the start-up room.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/framework/EntryNames.h"
#include "gamedata/generator/GameData.h"
#include "gamedata/generator/Localisation.h"
#include "gamedata/generator/Manifest.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "tools/datafile/DataFile.h"

namespace xyl::test {
namespace {

constexpr uintmax_t kUnreadable = 0x80000000ULL;  // the runner reads no file of 2 GiB or more

class GeneratedStartUp : public GameTest {
 protected:
  void LoadGenerated() {
    gamedata::Manifest manifest;
    std::string error;
    ASSERT_TRUE(gamedata::LoadManifest(KW_MANIFEST_DIR, &manifest, &error)) << error;
    gamedata::BuildReport report;
    const datafile::DataFile file = gamedata::BuildGameData(manifest, GameCode_SortedNames(), &report);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_TRUE(datafile::WriteFile(scratch.File("data.win"), file.bytes, &error)) << error;
    std::vector<gamedata::TextFile> tables;
    ASSERT_TRUE(gamedata::BuildLocalisation(manifest, &tables, &error)) << error;
    for (const gamedata::TextFile& table : tables) std::ofstream(scratch.File(table.name), std::ios::binary) << table.text;
    ASSERT_TRUE(game.LoadFile(scratch.File("data.win"))) << game.LastError();
  }
  std::string Path(const std::string& name) const { return game.SaveArea() + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  void Unreadable(const std::string& name) const {
    Put(name, "");
    std::filesystem::resize_file(Path(name), kUnreadable);
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  double Flag(const char* name) { return game.GlobalExists(name) ? game.Global(name).real() : -1000; }
  // Steps until the game has left the start-up room (at most `limit` steps); the steps taken.
  int StepsToLeaveTheStartRoom(int limit = 10) {
    for (int n = 1; n <= limit; ++n) {
      game.Step();
      if (game.RunScript("platform_test_room").real() != 0) return n;
    }
    return -1;
  }
  testkit::ScratchDir scratch{"generated_startup"};
};

TEST_F(GeneratedStartUp, WithAnEmptySaveAreaTheGameLeavesTheStartRoomOnceBothLoadsHaveFinished) {
  LoadGenerated();
  game.Start();
  ASSERT_EQ(game.Instances("obj_steam").size(), 1u);
  EXPECT_EQ(game.Instances("obj_gog").size(), 1u);
  EXPECT_EQ(game.Instances("obj_buffer_async").size(), 1u);
  EXPECT_EQ(game.Instances("obj_xboxone").size(), 0u);
  EXPECT_EQ(game.Global("Is_Console").real(), 0);
  EXPECT_GT(game.Global("local_csv_height").real(), 10) << "the shipped master table is loaded";
  const int steps = StepsToLeaveTheStartRoom();
  EXPECT_GE(steps, 1);
  EXPECT_LE(steps, 3);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(game.Instances("obj_steam").size(), 1u) << "it lives on into the next room";
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  // The boot rooms between are crossed by hand: at the title menu the platform becomes ready.
  game.Call("room_goto", {4});
  game.Step(1);
  ASSERT_EQ(game.RunScript("platform_test_room").real(), 4);
  // Only the platform's own Step: the title room's other menus are not built yet, and the menu
  // parent's Step stops on their missing state.
  const std::vector<CInstance*> steam = game.Instances("obj_steam");
  ASSERT_EQ(steam.size(), 1u);
  game.RunEvent(steam[0], EVENT_STEP, 0);
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
}

TEST_F(GeneratedStartUp, AnUnreadableSettingsFileIsRepairedFromItsTwin) {
  LoadGenerated();
  Unreadable("-1/settings.json");
  Put("-1/settings.json_temp", "{\"kestrune_test_key\":42}");
  game.Start();
  EXPECT_GE(StepsToLeaveTheStartRoom(), 1);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(game.MapGet(game.Global("Game_Settings_Map"), "kestrune_test_key").real(), 42);
  EXPECT_EQ(Bytes("-1/settings.json"), "{\"kestrune_test_key\":42}");
}

TEST_F(GeneratedStartUp, WithBothFilesUnreadableTheGameGoesOnWithTheDefaultsAndKeepsTheFiles) {
  LoadGenerated();
  Unreadable("-1/settings.json");
  Unreadable("-1/save.json");
  game.Start();
  EXPECT_GE(StepsToLeaveTheStartRoom(), 1);
  EXPECT_EQ(Flag("SettingsLoad"), -2);
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(std::filesystem::file_size(Path("-1/settings.json")), kUnreadable);
  EXPECT_EQ(std::filesystem::file_size(Path("-1/save.json")), kUnreadable);
  EXPECT_THAT(game.console().Main(), ::testing::HasSubstr("Could not read \"settings.json\": its defaults apply"));
  EXPECT_THAT(game.console().Main(), ::testing::HasSubstr("Could not read \"save.json\": its defaults apply"));
}

// The store object runs beside the desktop object for the whole game: the service is pumped in
// every later room, and a sign-in result that arrives after the start-up room is still taken.
TEST_F(GeneratedStartUp, OnTheDesktopTheStoreObjectRunsOnAfterTheStartRoom) {
  game.StandIn("gog_update");
  LoadGenerated();
  game.Start();
  ASSERT_GE(StepsToLeaveTheStartRoom(), 1);
  ASSERT_EQ(game.Instances("obj_gog").size(), 1u);
  const size_t pumped = game.Calls("gog_update").size();
  game.Step(3);
  EXPECT_EQ(game.Calls("gog_update").size(), pumped + 3);
  game.DeliverAsync({{"event_type", "gog_user_stats"}, {"success", 1}}, 69);
  const std::vector<CInstance*> store = game.Instances("obj_gog");
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(game.Get(store[0], "stats_state").real(), 1);
}

// A settings file with every key away from its default, as the menus write them: once the platform
// is ready at the title, the persistent controller applies each one, and the file is left as it was.
TEST_F(GeneratedStartUp, AStoredSettingsFileIsAppliedWholeAtTheTitleAndKeptAsItWas) {
  LoadGenerated();
  const std::string stored =
      "{\"kb+m_up\":\"I\",\"kb+m_down\":\"k\",\"kb+m_left\":\"J\",\"kb+m_right\":\"L\",\"kb+m_ability1\":\"-1\","
      "\"kb+m_ability2\":\"G\",\"kb+m_ability3\":\"H\",\"kb+m_interact\":\"ENTER\",\"kb+m_melee\":\"MB2\","
      "\"kb+m_shoot\":\"MB1\",\"kb+m_stealth\":\"CTRL\",\"kb+m_reload\":\"T\",\"controller_ability1\":\"A\","
      "\"controller_ability2\":\"-1\",\"controller_ability3\":\"D UP\",\"controller_interact\":\"B\","
      "\"controller_melee\":\"R TRIG\",\"controller_shoot\":\"L TRIG\",\"controller_stealth\":\"Y\","
      "\"controller_reload\":\"X\",\"sound_volume\":0.25,\"music_volume\":0.5,\"ambience_volume\":0.75,"
      "\"window\":1,\"stealth_toggle\":1,\"grenade_impact\":0,\"aura_active\":0,\"language\":2}";
  Put("-1/settings.json", stored);
  game.Start();
  ASSERT_GE(StepsToLeaveTheStartRoom(), 1);
  game.Call("room_goto", {4});
  game.Step(1);
  const std::vector<CInstance*> steam = game.Instances("obj_steam");
  ASSERT_EQ(steam.size(), 1u);
  game.RunEvent(steam[0], EVENT_STEP, 0);
  ASSERT_EQ(game.Global("Console_Ready").real(), 1);

  const auto button = [&](const char* name) { return game.RunScript("controller_key_code", {name}).real(); };
  const struct {
    const char* global;
    double expected;
  } applied[] = {
      {"up_keyboard", 'I'}, {"down_keyboard", 'K'}, {"left_keyboard", 'J'}, {"right_keyboard", 'L'},
      {"e_ability_keyboard", -1}, {"f_ability_keyboard", 'G'}, {"q_ability_keyboard", 'H'},
      {"interact_keyboard", 13}, {"melee_keyboard", 2}, {"shoot_keyboard", 1},
      {"stealth_keyboard", 17}, {"reload_keyboard", 'T'},
      {"e_ability_controller", button("A")}, {"f_ability_controller", -1},
      {"q_ability_controller", button("D UP")}, {"interact_controller", button("B")},
      {"melee_controller", button("R TRIG")}, {"shoot_controller", button("L TRIG")},
      {"stealth_controller", button("Y")}, {"reload_controller", button("X")},
      {"sound_volume_scalar", 0.25}, {"music_volume_scalar", 0.5}, {"ambience_volume_scalar", 0.75},
      {"stealth_toggle", 1}, {"grenade_impact", 0}, {"aura_active", 0}, {"language_index", 2},
  };
  for (const auto& c : applied) EXPECT_EQ(game.Global(c.global).real(), c.expected) << c.global;
  EXPECT_GT(button("D UP"), 0);
  EXPECT_EQ(game.Call("window_get_fullscreen", {}).real(), 0) << "window mode 1 is a window";
  game.Step(3);
  EXPECT_EQ(Bytes("-1/settings.json"), stored);
  EXPECT_FALSE(std::filesystem::exists(Path("-1/settings.json_temp"))) << "nothing saved over it";
  EXPECT_EQ(game.LastError(), "");
}

// The persistent controller is made before the settings are loaded, so its texts go into the system's
// language first; the settings read at the title put them into the stored one, English included.
TEST_F(GeneratedStartUp, AtTheTitleThePopUpTextsTakeTheStoredLanguageOverTheSystemsOne) {
  game.StandIn("os_get_language", [](const std::vector<Value>&) { return Value("fr"); });
  LoadGenerated();
  Put("-1/settings.json", "{\"language\": 0}");
  game.Start();
  ASSERT_GE(StepsToLeaveTheStartRoom(), 1);
  ASSERT_STREQ(game.Global("ammo_text").text(), "[fr] Ammo!");
  game.Call("room_goto", {4});
  game.Step(1);
  const std::vector<CInstance*> steam = game.Instances("obj_steam");
  ASSERT_EQ(steam.size(), 1u);
  game.RunEvent(steam[0], EVENT_STEP, 0);
  ASSERT_EQ(game.Global("Console_Ready").real(), 1);
  ASSERT_EQ(game.Global("language_index").real(), 0);
  const std::vector<CInstance*> persist = game.Instances("obj_persist");
  ASSERT_EQ(persist.size(), 1u);
  game.RunEvent(persist[0], EVENT_STEP, 2);
  EXPECT_STREQ(game.Global("ammo_text").text(), "Ammo!");
  EXPECT_STREQ(game.Global("mission_text").text(), "Mission Objectives");
  EXPECT_EQ(game.LastError(), "");
}

// Each platform's own object outlives the start-up room: the flow it drives goes on in the rooms
// after it (the loads, the wait for the title menu). The console objects leave that room in their
// own Create.
struct PlatformCase {
  int osType;
  const char* object;
  bool drivesTheTitleMenu;  // marks the platform ready there without a pad press first
};

class GeneratedPlatformObjects : public GeneratedStartUp, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(GeneratedPlatformObjects, LiveOnAfterTheStartRoom) {
  game.SetOsType(GetParam().osType);
  LoadGenerated();
  game.Start();
  ASSERT_GE(StepsToLeaveTheStartRoom(), 1);
  ASSERT_EQ(game.Instances(GetParam().object).size(), 1u);
  if (!GetParam().drivesTheTitleMenu) return;
  game.Step(2);
  game.Call("room_goto", {4});
  game.Step(1);
  ASSERT_EQ(game.RunScript("platform_test_room").real(), 4);
  const std::vector<CInstance*> platform = game.Instances(GetParam().object);
  ASSERT_EQ(platform.size(), 1u);
  game.RunEvent(platform[0], EVENT_STEP, 0);
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachPlatform, GeneratedPlatformObjects,
                         ::testing::Values(PlatformCase{6, "obj_steam", true}, PlatformCase{15, "obj_xboxone", false},
                                           PlatformCase{14, "obj_ps4", true},
                                           PlatformCase{21, "obj_nintendoswitch", true}),
                         [](const ::testing::TestParamInfo<PlatformCase>& info) {
                           return std::string(info.param.object) + "_" + std::to_string(info.param.osType);
                         });

}  // namespace
}  // namespace xyl::test
