// The settings step of the persistent controller's Create: the defaults on a first start, the
// stored settings applied (bindings, volumes, options, language, window) on every other path,
// the console's file test, and a map that failed to decode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Windows virtual-key codes and the gamepad constants of the twenty default names.
constexpr const char* kKeyboardGlobals[12] = {"up_keyboard", "down_keyboard", "left_keyboard", "right_keyboard",
                                              "e_ability_keyboard", "f_ability_keyboard", "q_ability_keyboard",
                                              "interact_keyboard", "melee_keyboard", "shoot_keyboard",
                                              "stealth_keyboard", "reload_keyboard"};
// Paired by index with kKeyboardGlobals, so the two must keep the same order: 87 is W for
// up_keyboard, 32 is the space bar for interact_keyboard, and 1 and 2 are the mouse buttons for
// melee and shoot.
constexpr double kKeyboardDefaults[12] = {87, 83, 65, 68, 69, 70, 81, 32, 1, 2, 16, 82};
constexpr const char* kControllerGlobals[8] = {"e_ability_controller", "f_ability_controller", "q_ability_controller",
                                               "interact_controller", "melee_controller", "shoot_controller",
                                               "stealth_controller", "reload_controller"};
// Paired by index with kControllerGlobals: the first entry, 32773, belongs to
// e_ability_controller, whose stored name is "L BUMP".
constexpr double kControllerDefaults[8] = {32773, 32774, 32770, 32769, 32775, 32776, 32771, 32772};

// The folders are made first because an ofstream does not create them. The stream is a temporary,
// so it is flushed and closed at the end of its statement and the file is complete on return.
// Existing content is replaced.
void WriteSaveFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Here the game is loaded in SetUp, so a test arranges its platform, stored settings, file and
// display manager afterwards, and creates the controller last.
class SettingsTest : public PersistGameTest {
 protected:
  void SetUp() override {
    // The save's request, as the queue issues it into its group; what it writes is the stores' matter.
    game.StandIn("buffer_async_group_begin");
    game.StandIn("buffer_async_group_option");
    // The save and the group's end return the same made-up request number. No file is written, so
    // the tests count requests and read their arguments.
    game.StandIn("buffer_save_async", [](const std::vector<Value>&) { return Value(7); });
    game.StandIn("buffer_async_group_end", [](const std::vector<Value>&) { return Value(7); });
    game.StandIn("font_add", [this](const std::vector<Value>&) { return Value(100 + fontsAdded_++); });
    game.StandIn("font_exists", [](const std::vector<Value>& a) { return Value(a[0].real() >= 100); });
    game.StandIn("font_delete");  // the controller's Clean Up lets go of the stand-in fonts
    game.StandIn("window_set_fullscreen");
    // The display manager's object is added to the game here, but no instance is made; a test that
    // needs one calls DisplayManager.
    LoadGame({}, "", {{"obj_display_manager"}});
    // The language font files ship beside the game (font_add is stood in: only their names count).
    for (const char* file : {"NotoSansSC-Regular.otf", "NotoSansTC-Regular.otf", "NotoSansJP-Regular.otf"}) {
      WriteSaveFile(game.SaveArea() + "/" + file, "");
    }
  }
  // The stored settings as the loader leaves them: the decoded text of the file.
  void StoreSettings(const char* json) { game.SetGlobal("Game_Settings_Map", game.Call("json_decode", {json})); }
  // Only the file's presence matters to the settings step. Its text is a bare "{}", while the
  // values come from the map that StoreSettings fills, so a case can have a file and an empty map
  // or the reverse.
  void SettingsFileExists(const std::string& name = "-1/settings.json") {
    WriteSaveFile(game.SaveArea() + "/" + name, "{}");
  }
  // The zoom starts at 1, which neither window setting yields with a max_zoom of 3: full screen
  // gives 3 and windowed gives 2. A zoom still at 1 therefore means the window was not touched.
  CInstance* DisplayManager(double maxZoom) {
    CInstance* display = game.Create("obj_display_manager");
    game.Set(display, "max_zoom", maxZoom);
    game.Set(display, "zoom", 1);
    return display;
  }
  CInstance* CreatePersist() { return game.Create("obj_persist"); }
  // Argument 0 of font_add is the file name. Order and repeats are kept, so loading one file nine
  // times gives nine entries.
  std::vector<std::string> FontFilesAdded() const {
    std::vector<std::string> files;
    for (const StandInCall& call : game.Calls("font_add")) files.push_back(call.arguments[0].text());
    return files;
  }
  // Counts the fonts added within one test; googletest makes a new fixture for each test, so the
  // numbers start again at 100.
  int fontsAdded_ = 0;
};

// With neither a stored map nor a settings file, the step takes the first-start path: it sets the
// globals, fills the map and asks for one save.
TEST_F(SettingsTest, AFirstDesktopStartAppliesWritesAndSavesTheDefaultsOnce) {
  DisplayManager(3);
  CreatePersist();
  for (int i = 0; i < 12; ++i) EXPECT_EQ(game.Global(kKeyboardGlobals[i]).real(), kKeyboardDefaults[i]) << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(game.Global(kControllerGlobals[i]).real(), kControllerDefaults[i]) << i;
  const Value map = game.Global("Game_Settings_Map");
  // The 28 keys are the twenty bindings, three volumes, three options, the window and the
  // language.
  EXPECT_EQ(game.MapSize(map), 28);
  // The map holds names, whereas the globals hold codes: "MB1" here stands for the 1 expected in
  // melee_keyboard above.
  EXPECT_STREQ(game.MapGet(map, "kb+m_melee").text(), "MB1");
  EXPECT_STREQ(game.MapGet(map, "controller_ability1").text(), "L BUMP");
  EXPECT_EQ(game.MapGet(map, "music_volume").real(), 0.8);
  EXPECT_EQ(game.MapGet(map, "window").real(), 2);
  EXPECT_EQ(game.MapGet(map, "language").real(), 0);
  EXPECT_EQ(game.Calls("buffer_save_async").size(), 1u);
  // Argument 1 of buffer_save_async is the file name, and the one request made goes to the
  // temporary twin.
  EXPECT_STREQ(game.Calls("buffer_save_async")[0].arguments[1].text(), "settings.json_temp");
  EXPECT_TRUE(game.Calls("font_add").empty());
  EXPECT_TRUE(game.Calls("window_set_fullscreen").empty());
  // The default window value is 2, yet nothing is applied on this path. The same 2 read from
  // stored settings does switch to full screen, as a case below shows.
  EXPECT_EQ(game.Get(game.Instances("obj_display_manager")[0], "zoom").real(), 1) << "the window is left alone";
  EXPECT_EQ(game.Global("music_volume_scalar").real(), 0.8);
  EXPECT_EQ(game.LastError(), "");
}

// Every case of stored settings (or of none) and what the step makes of it.
struct StoredCase {
  const char* what;
  const char* json;          // nullptr: the map stays empty
  bool fileExists = false;   // the settings file of the platform is in the save area
  int osType = 0;
  bool decodeFailed = false; // the map global holds -1
  // Only the globals that matter to a case are listed; any other goes unchecked. The comparison is
  // exact, which lets 1.000001 be told from 1.
  std::vector<std::pair<const char*, double>> globals;  // expected afterwards
  std::vector<std::string> fontFiles = {};
  // When it is 0 or 1, exactly one call with that argument is expected, and the display manager's
  // alarm must be set as well.
  int fullscreen = -1;       // the window_set_fullscreen argument; -1: not called
  double zoom = 1;           // the display manager's zoom afterwards (max_zoom is 3)
  // Many cases leave this out, and so they also assert that reading stored settings asks for no
  // save.
  size_t saves = 0;
  int mapSize = -1;          // -1: not checked
};

class SettingsCaseTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(SettingsCaseTest, TheStepMakesOfTheStoredSettingsWhatItShould) {
  const StoredCase& c = GetParam();
  // All the circumstances are set before the controller is created at the end of this block,
  // because the settings step runs inside its Create.
  game.SetOsType(c.osType);
  if (c.json != nullptr) StoreSettings(c.json);
  // A handle of -1 refers to no map. It replaces the map made when the game loaded, so the step
  // has to cope without a usable one.
  if (c.decodeFailed) game.SetGlobal("Game_Settings_Map", -1);
  // The folder depends on the platform: type 14 looks in SaveData, the others in the folder named
  // -1. A file in the wrong folder would make the case run as a first start.
  if (c.fileExists) SettingsFileExists(c.osType == 14 ? "SaveData/settings.json" : "-1/settings.json");
  // Made before the controller, so that there is an instance whose zoom and alarm the step can
  // change.
  CInstance* display = DisplayManager(3);
  CreatePersist();
  for (const auto& [name, value] : c.globals) EXPECT_EQ(game.Global(name).real(), value) << name;
  EXPECT_EQ(FontFilesAdded(), c.fontFiles);
  const std::vector<StandInCall> windows = game.Calls("window_set_fullscreen");
  // A negative value means the window must be left alone, so even a call with the right argument
  // would fail the case.
  if (c.fullscreen < 0) {
    EXPECT_TRUE(windows.empty());
  } else {
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].arguments[0].real(), c.fullscreen);
    EXPECT_EQ(display->alarm[0], 1) << "the display manager centres the window next step";
  }
  EXPECT_EQ(game.Get(display, "zoom").real(), c.zoom);
  EXPECT_EQ(game.Calls("buffer_save_async").size(), c.saves);
  // The size shows whether the step filled the map. Reading two stored keys leaves it at 2, while
  // the defaults bring it to 28.
  if (c.mapSize >= 0) {
    EXPECT_EQ(game.MapSize(game.Global("Game_Settings_Map")), c.mapSize);
  }
  EXPECT_EQ(game.LastError(), "");
}

// A language set is nine fonts, all from one file, hence nine equal names in the order of the
// font_add calls.
const std::vector<std::string> kNineSimp(9, "NotoSansSC-Regular.otf");

// A map with entries is read as it stands, and a binding missing from it becomes -1, not its
// default: {"kb+m_down": "S"} gives down_keyboard 83, up_keyboard -1, full screen at zoom 3, and a
// map still of size 1. On desktop an empty map takes the defaults, unsaved when the file exists;
// on PS4 the existing file leads to the read path even then. Volumes, options, window and language
// fall back to a default when missing or unusable. Tests are named by position, so a case inserted
// in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsCaseTest,
    ::testing::Values(
        StoredCase{"a file that decodes to an empty object: defaults in the map, not saved", "{}", true, 0, false,
                   {{"up_keyboard", 87}, {"reload_controller", 32772}}, {}, -1, 1, 0, 28},
        StoredCase{"kb+m_shoot -1 unbinds shooting", R"({"kb+m_shoot": "-1", "kb+m_up": "W"})", true, 0, false,
                   {{"shoot_keyboard", -1}, {"up_keyboard", 87}}, {}, 1, 3, 0, 2},
        StoredCase{"a missing kb+m_up is unbound, not W", R"({"kb+m_down": "S"})", true, 0, false,
                   {{"up_keyboard", -1}, {"down_keyboard", 83}, {"interact_controller", -1}}, {}, 1, 3, 0, 1},
        StoredCase{"an empty kb+m_shoot, a cell left without a key, unbinds shooting", R"({"kb+m_shoot": ""})", true,
                   0, false, {{"shoot_keyboard", -1}}, {}, 1, 3},
        StoredCase{"w is the key of W", R"({"kb+m_up": "w"})", true, 0, false, {{"up_keyboard", 87}}, {}, 1, 3},
        StoredCase{"window 1: windowed one zoom below the largest", R"({"window": 1})", true, 0, false, {}, {}, 0, 2},
        StoredCase{"window 0: full screen", R"({"window": 0})", true, 0, false, {}, {}, 1, 3},
        StoredCase{"window 2: full screen", R"({"window": 2})", true, 0, false, {}, {}, 1, 3},
        StoredCase{"window missing: full screen", R"({"language": 0})", true, 0, false, {}, {}, 1, 3},
        StoredCase{"language 5 loads the Simplified Chinese set", R"({"language": 5})", true, 0, false,
                   {{"language_index", 5}}, kNineSimp, 1, 3},
        StoredCase{"language 3 loads no set", R"({"language": 3})", true, 0, false, {{"language_index", 3}}, {}, 1, 3},
        StoredCase{"music_volume 0 starts the music silent", R"({"music_volume": 0, "sound_volume": 0.5})", true, 0,
                   false, {{"music_volume_scalar", 0}, {"music_volume", 0}, {"music_volume_2", 0}, {"sound_volume", 0.5},
                           {"ambience_volume_scalar", 1}, {"ambience_volume", 1}}, {}, 1, 3},
        StoredCase{"options and gamepad names as stored",
                   R"({"stealth_toggle": 1, "grenade_impact": 0, "aura_active": 0, "controller_melee": "L STICK",
                      "controller_shoot": "R STICK", "controller_stealth": "D UP", "controller_reload": "D RIGHT",
                      "controller_interact": "nonsense"})",
                   true, 0, false,
                   {{"stealth_toggle", 1}, {"grenade_impact", 0}, {"aura_active", 0}, {"melee_controller", 32779},
                    {"shoot_controller", 32780}, {"stealth_controller", 32781}, {"reload_controller", 32784},
                    {"interact_controller", -1}}, {}, 1, 3},
        StoredCase{"a text that is no object, wrapped under default: read path, all unbound", "[1, 2]", true, 0,
                   false, {{"up_keyboard", -1}, {"reload_keyboard", -1}, {"e_ability_controller", -1},
                           {"sound_volume_scalar", 1}, {"music_volume_scalar", 0.8}, {"stealth_toggle", 0},
                           {"grenade_impact", 1}, {"aura_active", 1}, {"language_index", 0}}, {}, 1, 3, 0, 1},
        StoredCase{"PS4 with SaveData/settings.json and an empty map: read path, all unbound", nullptr, true, 14,
                   false, {{"up_keyboard", -1}, {"melee_keyboard", -1}, {"shoot_controller", -1}}, {}, 1, 3, 0, 0},
        StoredCase{"PS4 without the file: defaults, saved", nullptr, false, 14, false, {{"up_keyboard", 87}}, {}, -1,
                   1, 1, 28},
        StoredCase{"a map that failed to decode counts as empty settings", nullptr, true, 0, true,
                   {{"up_keyboard", 87}, {"shoot_keyboard", 2}}, {}, -1, 1, 0, 28},
        // A hand-edited file: a number key holding a text reads as that key is read when missing.
        StoredCase{"texts where numbers belong read as missing keys",
                   R"({"sound_volume": "loud", "music_volume": "0.5", "ambience_volume": "", "window": "1",
                      "stealth_toggle": "yes", "grenade_impact": "no", "aura_active": "x", "language": "de",
                      "kb+m_up": "W"})",
                   true, 0, false,
                   {{"sound_volume_scalar", 1}, {"music_volume_scalar", 0.8}, {"ambience_volume_scalar", 1},
                    {"sound_volume", 1}, {"music_volume", 0.8}, {"stealth_toggle", 0}, {"grenade_impact", 1},
                    {"aura_active", 1}, {"language_index", 0}, {"up_keyboard", 87}}, {}, 1, 3, 0, 9},
        StoredCase{"language 9 is none of the nine: the system's language", R"({"language": 9})", true, 0, false,
                   {{"language_index", 0}}, {}, 1, 3},
        StoredCase{"language -1 likewise", R"({"language": -1})", true, 0, false, {{"language_index", 0}}, {}, 1, 3},
        // NaN and Infinity decode as numbers; as volumes they would carry into every channel.
        StoredCase{"NaN and the infinities read as missing keys",
                   R"({"sound_volume": NaN, "music_volume": Infinity, "ambience_volume": -Infinity, "window": NaN,
                      "stealth_toggle": Infinity, "grenade_impact": -Infinity, "aura_active": NaN,
                      "language": NaN})",
                   true, 0, false,
                   {{"sound_volume_scalar", 1}, {"music_volume_scalar", 0.8}, {"ambience_volume_scalar", 1},
                    {"sound_volume", 1}, {"music_volume", 0.8}, {"stealth_toggle", 0}, {"grenade_impact", 1},
                    {"aura_active", 1}, {"language_index", 0}}, {}, 1, 3},
        // A negative factor is no volume: the emitters ignore a negative gain, so the channel would
        // play at full volume.
        StoredCase{"negative volumes read as missing keys",
                   R"({"sound_volume": -0.5, "music_volume": -3, "ambience_volume": -0.01, "kb+m_up": "W"})", true,
                   0, false,
                   {{"sound_volume_scalar", 1}, {"music_volume_scalar", 0.8}, {"ambience_volume_scalar", 1},
                    {"sound_volume", 1}, {"music_volume", 0.8}, {"music_volume_3", 0.8}, {"ambience_volume", 1}},
                   {}, 1, 3},
        StoredCase{"language Infinity is no language", R"({"language": Infinity})", true, 0, false,
                   {{"language_index", 0}}, {}, 1, 3},
        // The sneak keys follow a toggle of 0 or 1 only: with any other, a pad player's first step
        // would read a sneak key that was never set.
        StoredCase{"stealth_toggle 2 is neither sneak setting: the hold setting", R"({"stealth_toggle": 2})", true,
                   0, false, {{"stealth_toggle", 0}}, {}, 1, 3},
        StoredCase{"stealth_toggle -1 likewise", R"({"stealth_toggle": -1})", true, 0, false,
                   {{"stealth_toggle", 0}}, {}, 1, 3},
        StoredCase{"stealth_toggle 0.5 likewise", R"({"stealth_toggle": 0.5})", true, 0, false,
                   {{"stealth_toggle", 0}}, {}, 1, 3},
        StoredCase{"stealth_toggle 1.000001 counts as 1 and stays as stored", R"({"stealth_toggle": 1.000001})",
                   true, 0, false, {{"stealth_toggle", 1.000001}}, {}, 1, 3},
        StoredCase{"language 5.5 lies between two languages: the system's language", R"({"language": 5.5})", true,
                   0, false, {{"language_index", 0}}, {}, 1, 3},
        StoredCase{"language 0.5 likewise", R"({"language": 0.5})", true, 0, false, {{"language_index", 0}}, {}, 1,
                   3},
        StoredCase{"language 6.0 is the whole number 6", R"({"language": 6.0})", true, 0, false,
                   {{"language_index", 6}}, std::vector<std::string>(9, "NotoSansSC-Regular.otf"), 1, 3},
        StoredCase{"language 8 loads the Japanese set", R"({"language": 8, "stealth_toggle": true})", true, 0, false,
                   {{"language_index", 8}, {"stealth_toggle", 1}},
                   std::vector<std::string>(9, "NotoSansJP-Regular.otf"), 1, 3},
        // A hand-edited file: a number, a truth value, an object, a list or null where a key or button
        // name belongs binds nothing on the pad, and none of them stops the step.
        StoredCase{"values that are no names where bindings belong",
                   R"({"controller_shoot": 32776, "controller_melee": true, "controller_stealth": {"x": 1},
                      "controller_reload": [1, 2], "controller_interact": null, "kb+m_up": 87, "kb+m_down": true,
                      "kb+m_left": {"a": 1}, "kb+m_right": [1], "kb+m_shoot": null})",
                   true, 0, false,
                   {{"shoot_controller", -1}, {"melee_controller", -1}, {"stealth_controller", -1},
                    {"reload_controller", -1}, {"interact_controller", -1}, {"up_keyboard", -1},
                    {"shoot_keyboard", -1}}, {}, 1, 3}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return "Case" + std::to_string(info.index); });

// No display manager is made here: saving the defaults does not depend on one.
TEST_F(SettingsTest, OnPS4TheDefaultsAreSavedThroughTheConsoleGroup) {
  game.SetOsType(14);
  CreatePersist();
  // The group's name is the console's save folder, the same SaveData in which the cases above
  // place the file. The size is asserted first so that the index on the next line is valid.
  ASSERT_EQ(game.Calls("buffer_async_group_begin").size(), 1u);
  EXPECT_STREQ(game.Calls("buffer_async_group_begin")[0].arguments[0].text(), "SaveData");
}

// The first Create finds nothing stored, so it fills the map and saves. The second finds entries
// in that map and takes the read path, though no settings file was ever written.
TEST_F(SettingsTest, StoredSettingsAreAppliedAgainOnASecondCreateWithoutSaving) {
  CInstance* display = DisplayManager(3);
  CInstance* persist = CreatePersist();
  // These two writes change the map without asking for a save, which the count of one at the end
  // confirms.
  game.RunScript("game_settings_write", {"window", 1});
  game.RunScript("game_settings_write", {"kb+m_up", "UP"});
  // Event type 0 is Create, run again on the same instance. The stored "UP" then becomes key code
  // 38, and window 1 gives a zoom of 3 - 1 = 2.
  game.RunEvent(persist, 0, 0);
  EXPECT_EQ(game.Global("up_keyboard").real(), 38);
  EXPECT_EQ(game.Get(display, "zoom").real(), 2);
  EXPECT_EQ(game.Calls("buffer_save_async").size(), 1u) << "only the first start saved";
}

// With a display manager, window 1 would lead to a window_set_fullscreen call with 0. Without one
// the call is left out, but the language step still runs and loads its nine fonts.
TEST_F(SettingsTest, WithoutADisplayManagerTheWindowIsLeftButTheFontsAreLoaded) {
  // No settings file is placed: on desktop, a map with entries is enough for the stored settings
  // to be applied.
  StoreSettings(R"({"language": 8, "window": 1})");
  CreatePersist();
  EXPECT_TRUE(game.Calls("window_set_fullscreen").empty());
  EXPECT_EQ(FontFilesAdded(), std::vector<std::string>(9, "NotoSansJP-Regular.otf"));
}

}  // namespace
}  // namespace xyl::test
