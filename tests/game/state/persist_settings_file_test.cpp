// The settings file of a first start, through the real stores, queue and file writes: the JSON
// object of the 28 keys with their default values (checked with Python's json module), zero
// bytes up to a power of two, the temporary twin equal to it; and a start that finds the file
// applies it and leaves it byte for byte as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game/state/QueueGame.h"
#include "runner/Object/CInstance.h"
#include "testkit/SaveQueueScripts.h"
#include "testkit/SettingsFile.h"
#include "testkit/StartUpGlobals.h"

namespace xyl::test {
namespace {

class SettingsFileTest : public QueueGameTest {
 protected:
  void LoadPersistGame() {
    game.AddObject({"obj_queue_test_driver"});
    game.AddObject({"obj_persist"});
    game.AddObject({"obj_Particle_Controller"});
    game.AddObject({"obj_menu_parent"});
    AddSaveQueueScripts(game);
    for (int n = 0; n < 4; ++n) game.AddGlobalScript("xyl_GlobalScript_" + std::to_string(n));
    game.AddRoom(TestRoom("rm_settings", {PlacedInstance("obj_queue_test_driver")}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.RunScript("input_ini", {1, 0.3, 12});
    game.SetGlobal("UserId", -1);
    game.SetGlobal("Is_Console", 0);
    game.SetGlobal("language_index", 0);
    game.SetGlobal("local_csv", game.Call("ds_grid_create", {9, 1}));
    game.SetGlobal("local_csv_width", 8);
    game.SetGlobal("local_csv_height", 0);
    SetNoLanguageFonts(game);
  }
  // The file's text, up to its first zero byte, read by Python: "key=value" lines, sorted (the
  // runtime writes every number as a JSON number, so Python reads each as a float).
};

TEST_F(SettingsFileTest, AFirstStartWritesTheDefaultsAndALaterStartLeavesThemAsTheyAre) {
  LoadPersistGame();
  game.Create("obj_persist");
  game.Step(4);
  ASSERT_TRUE(Exists("-1/settings.json"));
  ASSERT_TRUE(Exists("-1/settings.json_temp"));
  const std::string bytes = Bytes("-1/settings.json");
  EXPECT_EQ(bytes, Bytes("-1/settings.json_temp"));
  // Zero bytes after the text, up to a power of two.
  const size_t text = bytes.find('\0');
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(bytes.size() & (bytes.size() - 1), 0u) << bytes.size();
  EXPECT_EQ(bytes.find_first_not_of('\0', text), std::string::npos);
  EXPECT_EQ(bytes.front(), '{');
  EXPECT_EQ(testkit::PythonSettingsReading(Path("-1/settings.json")), testkit::kDefaultSettingsReading);
  EXPECT_EQ(game.Global("SavingFlag").real(), 1);

  // The next start: the stores made anew, the loader's decoded file in the settings map.
  game.RunScript("game_settings_ini");
  const std::string json = bytes.substr(0, text);
  game.SetGlobal("Game_Settings_Map", game.Call("json_decode", {json.c_str()}));
  game.SetGlobal("up_keyboard", 0);
  game.Create("obj_persist");
  game.Step(4);
  EXPECT_EQ(game.Global("up_keyboard").real(), 87) << "the stored settings were applied";
  EXPECT_EQ(Bytes("-1/settings.json"), bytes);
  EXPECT_EQ(Bytes("-1/settings.json_temp"), bytes);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
