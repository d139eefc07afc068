// The settings write-back of the menu close, run through the escape key on small stand-in menus:
// the controls menus' grids into the settings map and the live bindings, the audio, video and
// language values from their globals, one save.
#include <string>
#include <utility>
#include <vector>

#include "game/player/PlayerGame.h"

namespace xyl::test {
namespace {

// The tests build menus with Menu, adjust globals, then call Close and look at the outcome in
// three places: the settings map through Setting and Text, the live globals and menu variables,
// and the recorded json_encode calls through Saves. SetUp has to run first, because Close works on
// the player and pause instances it creates. The grids carry key names, while the live bindings
// are numbers, so the name map built in SetUp links the two for the keyboard.
class WriteBackTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    LoadPlayerGame();
    player = game.Create("obj_player_test", 320, 240);
    pause = game.Create("obj_player_test_pause_menu");
    // The key names the persistent controller would have mapped.
    const Value names = game.Call("ds_map_create");
    // Letters map to the code of their capital, so "w" is 87. The name "-1" has no entry here, yet
    // a test puts it in a cell and expects the binding -1, so that result cannot come from this
    // map.
    for (const auto& [name, code] : std::vector<std::pair<const char*, double>>{
             {"w", 87}, {"s", 83}, {"a", 65}, {"d", 68}, {"mouse1", 1}, {"mouse2", 2}, {"shift", 16}, {"r", 82},
             {"e", 69}, {"f", 70}, {"q", 81}}) {
      game.Call("ds_map_set", {names, name, code});
    }
    game.SetGlobal("keyboard_name_to_key", names);
  }
  // Escape with the pause menu active closes every menu.
  void Close() {
    // Set again on every call, since a close also deactivates the pause menu and the window cases
    // close several times in a row.
    game.Set(pause, "active", 1);
    // One Update with no key down comes before the post, so that escape counts as a new press. The
    // key is not released here; the reset at the start of the next Close takes care of it.
    ResetKeyboardAndMouse();
    Update();
    IO_PostKeyDown(27, false);
    Update();
    PlayerStep(player);
  }
  // The outer vector is the grid's x and the inner one its y: in {{"X", "R TRIG"}}, "R TRIG" goes
  // to column 0, row 1. Cells not listed keep what the menu was created with, and without columns
  // nothing is written, as for the audio, video and language menus.
  CInstance* Menu(const char* object, double active, const std::vector<std::vector<const char*>>& columns = {}) {
    CInstance* menu = game.Create(object);
    game.Set(menu, "active", active);
    const Value grid = game.Get(menu, "key_grid");
    for (size_t c = 0; c < columns.size(); ++c) {
      for (size_t r = 0; r < columns[c].size(); ++r) {
        game.Call("ds_grid_set", {grid, static_cast<int>(c), static_cast<int>(r), columns[c][r]});
      }
    }
    return menu;
  }
  Value Setting(const char* key) { return game.MapGet(game.Global("Game_Settings_Map"), key); }
  // The marker text makes a missing or numeric setting fail a comparison visibly, so it cannot
  // pass for a saved blank name.
  std::string Text(const char* key) {
    const Value v = Setting(key);
    return v.is_string() ? std::string(v.text()) : "(not a text)";
  }
  // Counts from the start of the test, so a test that closes more than once has to compare with a
  // running total.
  size_t Saves() { return game.Calls("json_encode").size(); }
  CInstance* player = nullptr;
  CInstance* pause = nullptr;
};

TEST_F(WriteBackTest, TheActiveControllerMenuSavesAndAppliesItsBindings) {
  // Column 0 holds melee, shoot, stealth and reload from the top, column 1 the abilities 1 to 3
  // and then interact.
  CInstance* con = Menu("obj_player_test_controls_menu_con", 1,
                        {{"X", "R TRIG", "-1", "B"}, {"Y", "L BUMP", "D UP", "A"}});
  Close();
  const std::vector<std::pair<const char*, const char*>> saved = {
      {"controller_melee", "X"},     {"controller_shoot", "R TRIG"},   {"controller_stealth", "-1"},
      {"controller_reload", "B"},    {"controller_ability1", "Y"},     {"controller_ability2", "L BUMP"},
      {"controller_ability3", "D UP"}, {"controller_interact", "A"}};
  for (const auto& [key, name] : saved) EXPECT_EQ(Text(key), name) << key;
  // Abilities 1, 2 and 3 go to the e, f and q bindings in that order: "Y" is saved as
  // controller_ability1 and bound as 32772 in e_ability_controller. The name "-1" stays text in
  // the map but becomes the number -1 when bound.
  const std::vector<std::pair<const char*, double>> live = {
      {"melee_controller", 32771},    {"shoot_controller", 32776},     {"stealth_controller", -1},
      {"reload_controller", 32770},   {"e_ability_controller", 32772}, {"f_ability_controller", 32773},
      {"q_ability_controller", 32781}, {"interact_controller", 32769}};
  for (const auto& [name, code] : live) EXPECT_EQ(Global(name), code) << name;
  // Closing resets this menu's pointer, whereas the keyboard menu has to keep its own.
  EXPECT_EQ(Var(con, "last_pressed_key_x"), 0);
  EXPECT_EQ(Var(con, "last_pressed_key_y"), 0);
  EXPECT_EQ(std::string(game.Get(con, "last_pressed_coord").text()), "");
  EXPECT_EQ(Saves(), 1u);
}

TEST_F(WriteBackTest, TheActiveKeyboardMenuSavesAndAppliesItsBindingsAndKeepsItsPointer) {
  // Three columns here: the four directions, then melee, shoot, stealth and reload, then the
  // abilities with interact last.
  CInstance* kbm = Menu("obj_player_test_controls_menu_kbm", 1,
                        {{"w", "s", "a", "d"}, {"mouse2", "mouse1", "shift", "r"}, {"e", "-1", "q", "f"}});
  Close();
  const std::vector<std::pair<const char*, const char*>> saved = {
      {"kb+m_up", "w"},         {"kb+m_down", "s"},      {"kb+m_left", "a"},      {"kb+m_right", "d"},
      {"kb+m_melee", "mouse2"}, {"kb+m_shoot", "mouse1"}, {"kb+m_stealth", "shift"}, {"kb+m_reload", "r"},
      {"kb+m_ability1", "e"},   {"kb+m_ability2", "-1"}, {"kb+m_ability3", "q"},  {"kb+m_interact", "f"}};
  for (const auto& [key, name] : saved) EXPECT_EQ(Text(key), name) << key;
  const std::vector<std::pair<const char*, double>> live = {
      {"up_keyboard", 87},     {"down_keyboard", 83},     {"left_keyboard", 65},      {"right_keyboard", 68},
      {"melee_keyboard", 2},   {"shoot_keyboard", 1},     {"stealth_keyboard", 16},   {"reload_keyboard", 82},
      {"e_ability_keyboard", 69}, {"f_ability_keyboard", -1}, {"q_ability_keyboard", 81}, {"interact_keyboard", 70}};
  for (const auto& [name, code] : live) EXPECT_EQ(Global(name), code) << name;
  // The test does not set the pointer, so these are the values the menu started with.
  EXPECT_EQ(std::string(game.Get(kbm, "last_pressed_coord").text()), "2,3");
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), 2);
}

TEST_F(WriteBackTest, AnEmptyKeyboardCellBindsNothingAsTheMenusConfirmDoes) {
  // The key name maps answer 0 (no key) for the empty name; 0 as a binding would read as held
  // whenever no key is.
  game.Call("ds_map_set", {game.Global("keyboard_name_to_key"), "", 0});
  Menu("obj_player_test_controls_menu_kbm", 1, {{"", "s", "a", "d"}, {"mouse1", "", "shift", "r"}});
  Close();
  EXPECT_EQ(Text("kb+m_up"), "");
  EXPECT_EQ(Text("kb+m_shoot"), "");
  // The name map gives 0 for both blank cells, but the binding must be -1. The "s" below the first
  // one still resolves to 83, so a blank cell does not disturb its neighbours.
  EXPECT_EQ(Global("up_keyboard"), -1);
  EXPECT_EQ(Global("shoot_keyboard"), -1);
  EXPECT_EQ(Global("down_keyboard"), 83);
}

TEST_F(WriteBackTest, AnInactiveControlsMenuIsNeitherWrittenNorApplied) {
  Menu("obj_player_test_controls_menu_con", 0, {{"X", "X", "X", "X"}, {"X", "X", "X", "X"}});
  CInstance* kbm = Menu("obj_player_test_controls_menu_kbm", 0, {{"w", "w", "w", "w"}});
  Close();
  // Undefined means the key was not written at all. The cells hold names that would show if
  // applied: "X" would turn melee_controller from 32774 into 32771.
  EXPECT_TRUE(Setting("controller_melee").is_undefined());
  EXPECT_TRUE(Setting("kb+m_up").is_undefined());
  EXPECT_EQ(Global("melee_controller"), 32774);
  EXPECT_EQ(Global("shoot_keyboard"), 1);
  EXPECT_EQ(std::string(game.Get(kbm, "last_pressed_coord").text()), "2,3");
  EXPECT_EQ(Saves(), 1u);
}

// Unlike the controls menus, the video and language menus are written back even while inactive; it
// is enough that they exist. The window value is 2 here because no display manager was created and
// the game is not fullscreen.
TEST_F(WriteBackTest, ClosingFromTheAudioMenuRewritesTheOtherMenusValuesAndSavesOnce) {
  Menu("obj_player_test_audio_menu", 1);
  Menu("obj_player_test_video_menu", 0);
  Menu("obj_player_test_language_menu", 0);
  game.SetGlobal("stealth_toggle", 0);
  game.SetGlobal("grenade_impact", 1);
  game.SetGlobal("aura_active", 0);
  game.SetGlobal("language_index", 4);
  Close();
  const std::vector<std::pair<const char*, double>> saved = {
      {"sound_volume", 0.25}, {"music_volume", 0.5}, {"ambience_volume", 0.75}, {"window", 2},
      {"stealth_toggle", 0},  {"grenade_impact", 1}, {"aura_active", 0},        {"language", 4}};
  for (const auto& [key, value] : saved) EXPECT_EQ(Setting(key).real(), value) << key;
  EXPECT_EQ(Saves(), 1u);
}

TEST_F(WriteBackTest, TheWindowSettingFollowsFullscreenAndTheZoom) {
  Menu("obj_player_test_video_menu", 0);
  struct Case {
    const char* what;
    bool fullscreen;
    bool manager;
    double zoom, maxZoom;
    double window;
  };
  // Fullscreen wins over the zoom, so the first row gives 0 although 3 of 3 is the largest zoom.
  // Otherwise the largest zoom gives 2 and a smaller one, such as 2 of 3, gives 1. Rows without a
  // manager do not use their zoom values.
  const Case cases[] = {
      {"fullscreen", true, true, 3, 3, 0},
      {"at the largest zoom", false, true, 3, 3, 2},
      {"any other window", false, true, 2, 3, 1},
      {"no display manager", false, false, 0, 0, 2},
      {"no display manager, fullscreen", true, false, 0, 0, 0},
  };
  size_t saves = 0;
  for (const Case& c : cases) {
    // A manager left from the previous row would answer for the rows that should have none. The
    // search relies on the test's display manager counting as an obj_display_manager.
    for (CInstance* m : game.Instances("obj_display_manager")) game.Call("instance_destroy", {Builtin(m, "id")});
    if (c.manager) {
      CInstance* manager = game.Create("obj_player_test_display_manager");
      game.Set(manager, "zoom", c.zoom);
      game.Set(manager, "max_zoom", c.maxZoom);
    }
    *fullscreen = c.fullscreen;
    Close();
    EXPECT_EQ(Setting("window").real(), c.window) << c.what;
    EXPECT_EQ(Saves(), ++saves) << c.what;
  }
}

TEST_F(WriteBackTest, TheMapIsSavedAlsoWithoutAnySettingsMenu) {
  Close();
  EXPECT_EQ(Saves(), 1u);
  EXPECT_EQ(game.MapSize(game.Global("Game_Settings_Map")), 0);
  // The async phase runs as well, so that an error raised while the save completes would show in
  // LastError.
  game.AsyncPhase();
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
