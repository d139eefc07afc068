// The keyboard-and-mouse controls screen: its fields and the bindings it reads, Confirm,
// Controller and Reset by pointer, Space and the pad, the pick of a cell and the capture of the
// next key or mouse button, the cursor, the texts after a language change and the drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace controls_menu_kbm_test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr int kSpace = 32;
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kLeft = 37;
constexpr int kRight = 39;

const std::vector<std::string> kDefaults = {"W", "S", "A", "D", "MB1", "MB2", "SHIFT", "R", "E", "F", "Q", "SPACE"};
const char* const kKeys[] = {"kb+m_up",      "kb+m_down",     "kb+m_left",     "kb+m_right",
                             "kb+m_melee",   "kb+m_shoot",    "kb+m_stealth",  "kb+m_reload",
                             "kb+m_ability1", "kb+m_ability2", "kb+m_ability3", "kb+m_interact"};
const char* const kGlobals[] = {"up_keyboard",      "down_keyboard",      "left_keyboard",     "right_keyboard",
                                "melee_keyboard",   "shoot_keyboard",     "stealth_keyboard",  "reload_keyboard",
                                "e_ability_keyboard", "f_ability_keyboard", "q_ability_keyboard",
                                "interact_keyboard"};

class KeyboardMenuTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    RecordDrawn("draw_line_width");  // the strokes of the key caps
    LoadControls();
    SetKeyNames({});
  }
  // The key-name table: one row per key name, one column per language.
  void SetKeyNames(const std::vector<std::vector<std::string>>& rows) {
    const int width = rows.empty() ? 1 : static_cast<int>(rows[0].size());
    const Value grid = game.Call("ds_grid_create", {width, std::max<int>(1, static_cast<int>(rows.size()))});
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        game.Call("ds_grid_set", {grid, static_cast<int>(c), static_cast<int>(r), rows[r][c].c_str()});
      }
    }
    game.SetGlobal("keybind_grid", grid);
    game.SetGlobal("keybind_grid_width", rows.empty() ? 0 : width - 1);
    game.SetGlobal("keybind_grid_height", rows.empty() ? 0 : static_cast<int>(rows.size()) - 1);
  }
  void Make() {
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
  }
  void Ready(double mpos = 0, double buttonPos = 0) {
    Make();
    Focus(kbm);
    Frame(10);
    game.Set(kbm, "mouse_active", 0);
    game.Set(kbm, "mpos", mpos);
    game.Set(kbm, "button_pos", buttonPos);
    Frame();
    ForgetCalls();
  }
  std::vector<std::string> Grid() { return Cells(kbm, "key_grid", 3); }
  double Glob(const char* name) { return game.Global(name).real(); }
  double Code(const std::string& name) { return game.RunScript("keyboard_key_code", {name.c_str()}).real(); }
  static double KeyX(int col) { return 1920 * (2.0 * col + 2) / 7 - 45; }
  // A point inside the cell's box, square or wide.
  static double CellX(int col) { return KeyX(col) + 10; }
  static double CellY(int row) { return kRowsY + 72 * row; }
  CInstance* hub = nullptr;
  CInstance* con = nullptr;
  CInstance* kbm = nullptr;
};

TEST_F(KeyboardMenuTest, CreateSetsTheFieldsAndTheDefaultTable) {
  Make();
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"menu_surface", -1}, {"stored_language_index", 0}, {"last_pressed_key_x", 0}, {"last_pressed_key_y", 0},
           {"mouse_released", 1}, {"keyboard_released", 1}, {"mpos", 0}, {"button_pos", 0}, {"button_pos_prev", 0},
           {"play_chirp", 1}, {"dim_alpha", 1}, {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"active", 0},
           {"interactable", 0}, {"w_width", 1920}, {"w_height", 1080}, {"space", 108}, {"mouse_active", 1},
           {"mouse_hover_flag", 0}, {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_up", 0}, {"cycle_down", 0},
           {"cycle_left", 0}, {"cycle_right", 0}, {"active_index", 0}, {"fading", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(kbm, name), value);
  }
  EXPECT_EQ(Var(kbm, "dim_object"), game.ObjectIndex("obj_controls_menu_con"));
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
           {"confirm_text", "Confirm"}, {"control_text", "Controller"}, {"reset_text", "Reset"},
           {"title_text", "KEYBOARD + MOUSE"}, {"last_pressed_coord", ""}}) {
    EXPECT_EQ(Str(kbm, name), text) << name;
  }
  EXPECT_THAT(Cells(kbm, "text_grid", 3),
              ElementsAre("Up:", "Down:", "Left:", "Right:", "Melee:", "Shoot:", "Stealth:", "Reload:", "Ability 1:",
                          "Ability 2:", "Ability 3:", "Interact:"));
  EXPECT_THAT(Cells(kbm, "key_grid_def", 3), ElementsAreArray(kDefaults));
  EXPECT_THAT(Grid(), ElementsAreArray(kDefaults));
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, kbm).real(), 995);
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, kbm).real(), -9999);
  const std::string before = game.LastError();
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
  game.Call("instance_destroy", {kbm->id});
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite").real(), 999);
}

TEST_F(KeyboardMenuTest, StoredBindingsAsATableOfStoredValues) {
  struct Case {
    const char* what;
    Value stored;
    std::string shoot;
  };
  for (const Case& c : std::vector<Case>{{"missing", Value(), "MB2"},
                                         {"text -1", Value("-1"), "MB2"},
                                         {"number -1", Value(-1), "MB2"},
                                         {"empty", Value(""), ""},
                                         {"a key", Value("K"), "K"}}) {
    SCOPED_TRACE(c.what);
    game.RunScript("game_settings_ini");
    if (!c.stored.is_undefined()) Store("kb+m_shoot", c.stored);
    CInstance* m = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
    std::vector<std::string> expected = kDefaults;
    expected[5] = c.shoot;
    EXPECT_THAT(Cells(m, "key_grid", 3), ElementsAreArray(expected));
  }
}

TEST_F(KeyboardMenuTest, TheButtonRowByPointerSpaceAndPadAsATable) {
  enum Input { kPointer, kSpaceKey, kPad };
  struct Case {
    int button;
    Input input;
    double sound;
    const char* target;  // empty: no hand-over
    double hubRow;
  };
  const double buttonX[] = {680, 960, 1240};
  for (const Case& c : std::vector<Case>{{0, kPointer, 205, "obj_settings_menu", 4},
                                         {0, kSpaceKey, 205, "obj_settings_menu", 0},
                                         {0, kPad, 205, "obj_settings_menu", 0},
                                         {1, kPointer, 206, "obj_controls_menu_con", 3},
                                         {1, kSpaceKey, 206, "obj_controls_menu_con", 3},
                                         {1, kPad, 206, "obj_controls_menu_con", 3},
                                         {2, kPointer, 206, "", 3},
                                         {2, kSpaceKey, 206, "", 3}}) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " input " << c.input);
    Fresh();
    ConnectPlayerPad();
    Ready(4, c.button);
    game.Call("ds_grid_set", {game.Get(kbm, "key_grid"), 1, 1, "Q"});
    game.Set(hub, "mpos", 3);
    game.SetGlobal("controller", 0);
    switch (c.input) {
      case kPointer:
        game.Set(kbm, "mouse_active", 1);
        Click(buttonX[c.button], kButtonRowY);
        break;
      case kSpaceKey: Tap(kSpace); break;
      case kPad: PadTap(kFace1); break;
    }
    std::vector<double> sounds = SoundsSince();
    std::erase(sounds, 202.0);
    EXPECT_THAT(sounds, ElementsAre(c.sound));
    EXPECT_EQ(Var(hub, "mpos"), c.hubRow);
    if (std::string(c.target).empty()) {
      EXPECT_EQ(Var(kbm, "dim_out"), 0);
      EXPECT_EQ(Cell(kbm, "key_grid", 1, 1), "MB2");
      EXPECT_TRUE(Setting("kb+m_shoot").is_undefined());
      continue;
    }
    EXPECT_EQ(Var(kbm, "dim_out"), 1);
    EXPECT_EQ(Var(kbm, "dim_object"), game.ObjectIndex(c.target));
    EXPECT_EQ(SettingText("kb+m_shoot"), "Q");
    EXPECT_EQ(Glob("shoot_keyboard"), Code("Q"));
    EXPECT_EQ(Glob("shoot_keyboard"), 81);
    EXPECT_EQ(game.Global("controller").real(), 0);
    if (c.button == 1) {
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"mpos", 4}, {"button_pos", 1}, {"button_pos_prev", 1}, {"mouse_active", 1}}) {
        EXPECT_EQ(Var(con, name), value) << name;
      }
    }
  }
}

TEST_F(KeyboardMenuTest, ConfirmWritesTwelveKeysAndAnEmptyCellBindsNothing) {
  Ready(4, 0);
  CInstance* panel = game.Create("obj_text_tutorial");
  game.Set(panel, "text_id", "no such prompt");
  game.Set(panel, "update_text", 7);
  game.Call("ds_grid_set", {game.Get(kbm, "key_grid"), 2, 3, ""});
  Tap(kSpace);
  std::vector<std::string> expected = kDefaults;
  expected[11] = "";
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(SettingText(kKeys[i]), expected[i]) << kKeys[i];
    if (i < 11) {
      EXPECT_EQ(Glob(kGlobals[i]), Code(expected[i])) << kGlobals[i];
    }
  }
  EXPECT_EQ(Glob("up_keyboard"), 87);
  EXPECT_EQ(Glob("melee_keyboard"), 1);
  EXPECT_EQ(Glob("interact_keyboard"), -1);
  EXPECT_EQ(Var(panel, "update_text"), 0);
  // The pick is left as it was.
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), 0);
  EXPECT_EQ(Var(kbm, "keyboard_released"), 1);
}

TEST_F(KeyboardMenuTest, APickedCellTakesTheNextKeyAfterThePickingClickIsLetGo) {
  Ready(0, 0);
  game.Set(kbm, "mouse_active", 1);
  PointAt(CellX(1), CellY(1));  // Shoot
  Frame();
  IO_PostMouseDown(1, 0, 0);
  Frame();
  EXPECT_EQ(Cell(kbm, "key_grid", 1, 1), "");
  EXPECT_EQ(Str(kbm, "last_pressed_coord"), "11");
  EXPECT_EQ(Var(kbm, "mouse_released"), 0);
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
  Frame();  // still held: not taken
  EXPECT_EQ(Cell(kbm, "key_grid", 1, 1), "");
  IO_PostMouseUp(1, 0, 0);
  IO_PostKeyDown('Q', false);  // held when the click is let go: taken the frame after
  Frame();
  EXPECT_EQ(Var(kbm, "mouse_released"), 1);
  EXPECT_EQ(Cell(kbm, "key_grid", 1, 1), "");
  Frame();
  EXPECT_EQ(Cell(kbm, "key_grid", 1, 1), "Q");
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 2), "");  // Ability 3 lost its Q
  IO_PostKeyUp('Q');
  Frame();
}

// A key captured and confirmed is the one the input library then checks for the action.
TEST_F(KeyboardMenuTest, AConfirmedCaptureIsTheKeyTheInputLibraryChecks) {
  ConnectPlayerPad();  // the keyboard and the pad are player 0's
  Ready(1, 1);  // Shoot
  Tap(kSpace);
  Tap('K');
  ASSERT_EQ(Cell(kbm, "key_grid", 1, 1), "K");
  game.Set(kbm, "mpos", 4);
  game.Set(kbm, "button_pos", 0);
  Tap(kSpace);
  ASSERT_EQ(SettingText("kb+m_shoot"), "K");
  IO_PostKeyDown('K', false);
  Step();
  EXPECT_EQ(game.RunScript("input_check", {0, game.Global("shoot_keyboard")}).real(), 1);
  IO_PostKeyUp('K');
  Step();
  EXPECT_EQ(game.RunScript("input_check", {0, game.Global("shoot_keyboard")}).real(), 0);
}

// Every key the keyboard can send (Escape and Tab aside), captured into a cell through the screen
// and confirmed: its name goes to the settings, and the binding it gives is the key the player's
// key check then sees held, and only while it is held. Left and right Shift arrive as Shift (16):
// the runner only polls their own codes.
TEST_F(KeyboardMenuTest, EveryKeyCapturedAndConfirmedIsTheKeyThePlayersCheckReads) {
  std::vector<int> codes;
  for (int code = 8; code <= 254; ++code) {
    if (code != 27 && code != 9 && code != 160 && code != 161) codes.push_back(code);
  }
  Ready(0, 0);
  for (size_t first = 0; first < codes.size(); first += 12) {
    const size_t count = std::min<size_t>(12, codes.size() - first);
    for (size_t i = 0; i < count; ++i) {
      PutCursor(kbm, static_cast<double>(i % 4), static_cast<double>(i / 4));
      Frame();
      Tap(kSpace);  // picked, and armed by the release
      Tap(codes[first + i]);
    }
    PutCursor(kbm, 4, 0);
    Tap(kSpace);  // Confirm
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
    Frame();
    for (size_t i = 0; i < count; ++i) {
      const int code = codes[first + i];
      SCOPED_TRACE(code);
      const std::string name = game.Call("string_upper", {game.RunScript("keyboard_key_name", {code})}).text();
      EXPECT_EQ(SettingText(kKeys[i]), name);
      EXPECT_EQ(Glob(kGlobals[i]), code) << name;
      EXPECT_EQ(game.RunScript("scr_check_key", {game.Global(kGlobals[i]), 0}).real(), 0) << name;
      IO_PostKeyDown(code, false);
      Step();
      EXPECT_EQ(game.RunScript("scr_check_key", {game.Global(kGlobals[i]), 0}).real(), 1) << name;
      IO_PostKeyUp(code);
      Step();
    }
    Focus(kbm);
    Frame(12);
  }
}

TEST_F(KeyboardMenuTest, WhatTheCaptureTakesAsATable) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int mouse;
    std::string up;
  };
  for (const Case& c : std::vector<Case>{{"a key", {'K'}, 0, "K"},
                                         {"a key over a mouse button", {'K'}, 2, "K"},
                                         {"the right mouse button", {}, 2, "MB2"},
                                         {"Escape is refused", {27}, 0, ""},
                                         {"Tab is refused", {9}, 0, ""},
                                         {"Space", {kSpace}, 0, "SPACE"}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    Ready(0, 0);
    Tap(kSpace);  // picked by Space, armed by its release
    ASSERT_EQ(Cell(kbm, "key_grid", 0, 0), "");
    for (int k : c.keys) IO_PostKeyDown(k, false);
    if (c.mouse != 0) IO_PostMouseDown(c.mouse, 0, 0);
    Frame();
    EXPECT_EQ(Cell(kbm, "key_grid", 0, 0), c.up);
    for (int k : c.keys) IO_PostKeyUp(k);
    if (c.mouse != 0) IO_PostMouseUp(c.mouse, 0, 0);
    Frame();
  }
}

// Mouse button 1, Space and the pad's accept pick the lit cell: the pointer's in pointer mode,
// the cursor's in keyboard mode wherever the pointer rests. Enter picks nothing.
TEST_F(KeyboardMenuTest, WhichInputPicksWhichCellAsATable) {
  enum Input { kMouse, kSpaceKey, kEnter, kPad };
  struct Case {
    const char* what;
    double mouseActive, x, y;
    Input input;
    std::string coord;  // empty: nothing picked
  };
  for (const Case& c : std::vector<Case>{
           {"keyboard mode: a click picks the cursor's cell", 0, 10, 10, kMouse, "12"},
           {"keyboard mode: Space", 0, 10, 10, kSpaceKey, "12"},
           {"keyboard mode: the pad's accept", 0, 10, 10, kPad, "12"},
           {"keyboard mode: Enter picks nothing", 0, 10, 10, kEnter, ""},
           {"pointer mode: Space picks the pointer's cell", 1, CellX(0), CellY(3), kSpaceKey, "03"},
           {"pointer mode: the pad's accept", 1, CellX(2), CellY(0), kPad, "20"},
           {"pointer mode: on the right end of a wide cap", 1, KeyX(1) + 50 + 5, CellY(2), kMouse, "12"},
           {"pointer mode: past the right end of a wide cap", 1, KeyX(1) + 50 + 6, CellY(2), kMouse, ""},
           {"pointer mode: on the top edge of a square cap", 1, KeyX(0) + 20, CellY(1) - 10, kMouse, "01"},
           {"pointer mode: over no cell", 1, 10, 10, kMouse, ""}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    ConnectPlayerPad();
    Ready(2, 1);  // the cursor on Stealth
    game.Set(kbm, "mouse_active", c.mouseActive);
    PointAt(c.x, c.y);
    game.Set(kbm, "guix_prev", c.x);
    game.Set(kbm, "guiy_prev", c.y);
    ForgetCalls();
    switch (c.input) {
      case kMouse:
        IO_PostMouseDown(1, 0, 0);
        Frame();
        IO_PostMouseUp(1, 0, 0);
        Frame();
        break;
      case kSpaceKey: Tap(kSpace); break;
      case kEnter: Tap(13); break;
      case kPad: PadTap(kFace1); break;
    }
    EXPECT_EQ(Str(kbm, "last_pressed_coord"), c.coord);
    std::vector<std::string> expected = kDefaults;
    if (!c.coord.empty()) expected[(c.coord[0] - '0') * 4 + (c.coord[1] - '0')] = "";
    EXPECT_THAT(Grid(), ElementsAreArray(expected));
    EXPECT_EQ(SoundsSince(), c.coord.empty() ? std::vector<double>{} : std::vector<double>{206});
  }
}

// A press on the waiting cell picks nothing again: it is the key the capture takes. A click on a
// button while a pick waits binds mouse button 1 first, then presses the button with it.
TEST_F(KeyboardMenuTest, APressOnTheWaitingCellOrAButtonIsCapturedFirst) {
  for (int button : {1, 2}) {
    SCOPED_TRACE(button);
    Fresh();
    Ready(0, 0);
    game.Set(kbm, "mouse_active", 1);
    Click(CellX(1), CellY(3));  // Reload
    ASSERT_EQ(Cell(kbm, "key_grid", 1, 3), "");
    ForgetCalls();
    IO_PostMouseDown(button, 0, 0);
    Frame();
    IO_PostMouseUp(button, 0, 0);
    Frame();
    EXPECT_EQ(Cell(kbm, "key_grid", 1, 3), button == 1 ? "MB1" : "MB2");
    EXPECT_EQ(Cell(kbm, "key_grid", 1, button == 1 ? 0 : 1), "");  // Melee or Shoot lost it
    EXPECT_THAT(SoundsSince(), IsEmpty());
  }
  Fresh();
  Ready(0, 0);
  game.Set(kbm, "mouse_active", 1);
  Click(CellX(2), CellY(2));  // Ability 3
  ASSERT_EQ(Cell(kbm, "key_grid", 2, 2), "");
  Click(680, kButtonRowY);  // Confirm
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 2), "MB1");
  EXPECT_EQ(SettingText("kb+m_ability3"), "MB1");
  EXPECT_EQ(SettingText("kb+m_melee"), "");
  EXPECT_EQ(Glob("q_ability_keyboard"), Code("MB1"));
  EXPECT_EQ(Glob("melee_keyboard"), -1);
  EXPECT_EQ(Var(kbm, "dim_out"), 1);
}

// A name loaded into two cells: a capture of it blanks the first of them, column by column.
TEST_F(KeyboardMenuTest, ACaptureBlanksOnlyTheFirstHolderOfItsName) {
  Store("kb+m_reload", Value("Q"));  // Ability 3 keeps its default Q as well
  Ready(0, 0);
  Tap(kSpace);  // Up waits
  Tap('Q');
  std::vector<std::string> expected = kDefaults;
  expected[0] = "Q";
  expected[7] = "";
  EXPECT_THAT(Grid(), ElementsAreArray(expected));
}

TEST_F(KeyboardMenuTest, EscapeThenAnAllowedKeyAndResetDuringAPendingCapture) {
  Ready(1, 2);  // Ability 2
  Tap(kSpace);
  IO_PostKeyDown(27, false);
  Frame();
  IO_PostKeyUp(27);
  Frame();
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 1), "");
  Tap('G');
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 1), "G");
  // A second pick, then Reset: the default comes back and nothing is captured after it.
  Tap(kSpace);
  ASSERT_EQ(Cell(kbm, "key_grid", 2, 1), "");
  game.Set(kbm, "mpos", 4);
  game.Set(kbm, "button_pos", 2);
  game.Set(kbm, "last_pressed_key_x", 2);  // the move above gave the pick up; keep it for Reset
  game.Set(kbm, "last_pressed_key_y", 1);
  Tap(kSpace);
  EXPECT_THAT(Grid(), ElementsAreArray(kDefaults));
  Tap('J');
  EXPECT_THAT(Grid(), ElementsAreArray(kDefaults));
}

// An arrow key is itself captured (the move then drops a pick that is already filled); the pad's
// directions are not keys, so they give a pending capture up.
TEST_F(KeyboardMenuTest, ACursorMoveDropsThePickAndTheCellStaysBlank) {
  ConnectPlayerPad();
  Ready(0, 1);
  Tap(kSpace);
  ASSERT_EQ(Cell(kbm, "key_grid", 1, 0), "");
  PadTap(32782);
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), -1);
  EXPECT_EQ(Str(kbm, "last_pressed_coord"), "");
  Tap('K');
  EXPECT_EQ(Cell(kbm, "key_grid", 1, 0), "");
  EXPECT_THAT(Grid(), ::testing::Not(::testing::Contains("K")));
}

TEST_F(KeyboardMenuTest, CursorWrapsAsATable) {
  struct Case {
    const char* what;
    double mpos, buttonPos;
    int key;
    double wantMpos, wantButtonPos;
  };
  // In keyboard mode each arrow also presses its own direction action; the two count once.
  for (const Case& c : std::vector<Case>{{"up from row 0 to the button row", 0, 0, kUp, 4, 0},
                                         {"down from the button row to row 0", 4, 1, kDown, 0, 1},
                                         {"left from column 0 lands on column 2", 1, 0, kLeft, 1, 2},
                                         {"right from column 2 lands on column 0", 1, 2, kRight, 1, 0},
                                         {"right from Reset lands on Confirm", 4, 2, kRight, 4, 0},
                                         {"left from Controller lands on Confirm", 4, 1, kLeft, 4, 0},
                                         {"down from row 3 to the button row", 3, 0, kDown, 4, 0}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    Ready(c.mpos, c.buttonPos);
    Tap(c.key);
    EXPECT_EQ(Var(kbm, "mpos"), c.wantMpos);
    EXPECT_EQ(Var(kbm, "button_pos"), c.wantButtonPos);
  }
}

// An arrow is also its direction action's press, and the pad's direction may come in the same
// step: each press moves one cell, so the keys reach every cell and the Controller button.
TEST_F(KeyboardMenuTest, OnePressMovesOneCellSoTheKeysReachEveryCell) {
  ConnectPlayerPad();
  Ready(0, 0);
  std::vector<double> rows;
  for (int i = 0; i < 5; ++i) {
    Tap(kDown);
    rows.push_back(Var(kbm, "mpos"));
  }
  EXPECT_THAT(rows, ElementsAre(1, 2, 3, 4, 0));
  std::vector<double> columns;
  for (int key : {kRight, kRight, kRight, kLeft}) {
    Tap(key);
    columns.push_back(Var(kbm, "button_pos"));
  }
  EXPECT_THAT(columns, ElementsAre(1, 2, 0, 2));
  game.Set(kbm, "mpos", 1);
  Press({kUp}, {32781});  // the arrow and the pad's up in one step
  EXPECT_EQ(Var(kbm, "mpos"), 0);
}

// The button row, Controller in the middle (x 822.86 to 1097.14), Confirm left of it and Reset
// right, 5 apart: the pointer's button first, in the order Controller, Confirm, Reset, else the
// cursor's; only the pointer moves the cursor, and a chirp needs a re-armed row or a new button.
TEST_F(KeyboardMenuTest, TheButtonRowHighlightsOneButtonAndChirpsOnArrival) {
  constexpr double kConfirmLeft = 960 - 1920.0 / 14 - 1920.0 / 7 - 5;
  constexpr double kConfirmRight = 960 - 1920.0 / 14 - 5;
  constexpr double kResetLeft = 960 + 1920.0 / 14 + 5;
  struct Case {
    const char* what;
    double mouseActive, mpos, buttonPos, playChirp, x, y, offset;
    std::vector<std::string> lit;
    double wantMpos, wantButtonPos, wantHover, wantChirp;
    size_t chirps;
  };
  const double y = kButtonRowY;
  for (const Case& c : std::vector<Case>{
           {"pointer comes onto Controller", 1, 0, 0, 1, 960, y, 0, {"Controller"}, 4, 1, 1, 0, 1},
           {"pointer from Confirm straight onto Controller", 1, 4, 0, 0, 960, y, 0, {"Controller"}, 4, 1, 1, 0, 1},
           {"pointer resting on its button", 1, 4, 1, 0, 960, y, 0, {"Controller"}, 4, 1, 1, 0, 0},
           {"cursor on Controller, pointer away, re-armed", 0, 4, 1, 1, 10, 10, 0, {"Controller"}, 4, 1, 1, 0, 1},
           {"cursor on Controller, pointer away", 0, 4, 1, 0, 10, 10, 0, {"Controller"}, 4, 1, 1, 0, 0},
           {"cursor on Confirm, pointer on Controller", 0, 4, 0, 0, 960, y, 0, {"Controller"}, 4, 0, 1, 0, 0},
           {"cursor on Controller, pointer on Reset", 0, 4, 1, 0, 1240, y, 0, {"Controller"}, 4, 1, 1, 0, 0},
           {"cursor on Reset, pointer on Confirm", 0, 4, 2, 1, 680, y, 0, {"Confirm"}, 4, 2, 1, 0, 1},
           {"cursor on Confirm, pointer on Reset", 0, 4, 0, 0, 1240, y, 0, {"Confirm"}, 4, 0, 1, 0, 0},
           {"cursor on Reset, pointer away", 0, 4, 2, 1, 10, 10, 0, {"Reset"}, 4, 2, 1, 0, 1},
           {"pointer away with the cursor on the row", 1, 4, 1, 0, 10, 10, 0, {}, 4, 1, 0, 1, 0},
           {"pointer in the gap", 1, 4, 0, 0, 820, y, 0, {}, 4, 0, 0, 1, 0},
           {"pointer on Reset's top edge", 1, 0, 0, 1, 1240, y - 28.8, 0, {"Reset"}, 4, 2, 1, 0, 1},
           {"pointer on Reset's left edge", 1, 0, 0, 1, kResetLeft, y, 0, {"Reset"}, 4, 2, 1, 0, 1},
           {"offset 40: right of Confirm's drawn edge", 1, 0, 1, 1, kConfirmRight + 20, y, 40, {"Confirm"}, 4, 0, 1,
            0, 1},
           {"offset 40: inside Confirm's drawn left edge", 1, 0, 1, 1, kConfirmLeft + 20, y, 40, {}, 0, 1, 0, 1, 0},
           {"no cursor off the row", 0, 2, 1, 1, 10, 10, 0, {}, 2, 1, 0, 1, 0}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    Ready(c.mpos, c.buttonPos);
    CheckButtonRow(kbm, c);
  }
  game.SetGlobal("Blackbar_Offset", 0);
}

// Between the two controls screens the row keeps its captions opaque; towards any other menu it
// fades with the screen.
TEST_F(KeyboardMenuTest, TheButtonRowFadesOnlyTowardsAnotherMenu) {
  struct Case {
    const char* target;
    double boxes, captions;
  };
  for (const Case& c : std::vector<Case>{{"obj_controls_menu_con", 0.25, 1},
                                         {"obj_controls_menu_kbm", 0.25, 1},
                                         {"obj_settings_menu", 0.075, 0.3}}) {
    SCOPED_TRACE(c.target);
    Fresh();
    Ready(4, 1);
    game.Set(kbm, "dim_object", game.ObjectIndex(c.target));
    game.Set(kbm, "dim_alpha", 0.3);
    DrawResting(kbm, 10, 10);
    // The three plain boxes, then the cursor's button filled again; then the captions.
    std::vector<double> filled, captions;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      if (std::abs(d.arguments[1].real() - (kButtonRowY - 28.8)) < 1e-6 && d.arguments[8].real() == 0) {
        filled.push_back(d.alpha);
      }
    }
    for (const auto& d : Drawn("draw_text")) {
      if (std::abs(d.arguments[1].real() - kButtonRowY) < 1e-6) captions.push_back(d.alpha);
    }
    EXPECT_THAT(filled, ElementsAre(c.boxes, c.boxes, c.boxes, c.captions));
    EXPECT_THAT(captions, ElementsAre(c.captions, c.captions, c.captions));
    const auto black = Drawn("draw_text_color");
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0].arguments[7].real(), 1);  // the black caption's own alpha
  }
}

// Keys count in both modes, the input library's directions only in keyboard mode and one a step
// (up, down, right, left); each axis that moves chirps once.
TEST_F(KeyboardMenuTest, WhatTheKeysAndThePadMoveAsATable) {
  constexpr int kPadUp = 32781, kPadDown = 32782, kPadRight = 32784;
  struct Case {
    const char* what;
    double mouseActive;
    std::vector<int> keys, pad;
    double wantMpos, wantButtonPos, wantMouseActive;
    size_t chirps;
  };
  for (const Case& c : std::vector<Case>{
           {"up and down keys together", 0, {kUp, kDown}, {}, 2, 1, 0, 0},
           {"the pad's up and down together", 0, {}, {kPadUp, kPadDown}, 2, 1, 0, 0},
           {"up and right keys: both axes", 0, {kUp, kRight}, {}, 1, 2, 0, 2},
           {"the pad's up and right: up only", 0, {}, {kPadUp, kPadRight}, 1, 1, 0, 1},
           {"pointer mode: the pad moves nothing", 1, {}, {kPadDown}, 2, 1, 1, 0},
           {"pointer mode: W moves one row to the keys", 1, {87}, {}, 1, 1, 0, 1}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    ConnectPlayerPad();
    Ready(2, 1);
    game.Set(kbm, "mouse_active", c.mouseActive);
    Frame();
    ForgetCalls();
    Press(c.keys, c.pad);
    EXPECT_EQ(Var(kbm, "mpos"), c.wantMpos);
    EXPECT_EQ(Var(kbm, "button_pos"), c.wantButtonPos);
    EXPECT_EQ(Var(kbm, "mouse_active"), c.wantMouseActive);
    EXPECT_EQ(Var(kbm, "cycle_right"), 0);
    const std::vector<double> sounds = SoundsSince();
    EXPECT_EQ(static_cast<size_t>(std::count(sounds.begin(), sounds.end(), 202.0)), c.chirps);
  }
}

// A move drops only a pick still blank; in the first steps in control it moves nothing but
// drops it all the same.
TEST_F(KeyboardMenuTest, AMoveDropsOnlyABlankPick) {
  // Just made: the pick (0, 0) holds "W", so it stays.
  Ready(0, 0);
  Tap(kDown);
  EXPECT_EQ(Var(kbm, "mpos"), 1);
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), 0);
  EXPECT_EQ(Var(kbm, "last_pressed_key_y"), 0);
  // S on a pending pick: captured first, then the move drops the filled pick.
  Fresh();
  Ready(1, 2);  // Ability 2
  Tap(kSpace);
  ASSERT_EQ(Cell(kbm, "key_grid", 2, 1), "");
  Tap('S');
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 1), "S");
  EXPECT_EQ(Cell(kbm, "key_grid", 0, 1), "");  // Down lost its S
  EXPECT_EQ(Var(kbm, "mpos"), 2);
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), -1);
  EXPECT_EQ(Str(kbm, "last_pressed_coord"), "");
  // Before the third step in control: no move, no chirp, and a blank pick is dropped.
  Fresh();
  Make();
  game.Call("ds_grid_set", {game.Get(kbm, "key_grid"), 0, 0, ""});  // the Up cell waits
  game.Set(kbm, "mouse_active", 0);
  Focus(kbm);
  ForgetCalls();
  ConnectPlayerPad();
  PadDown(32782);
  Frame();
  PadUp(32782);
  EXPECT_EQ(Var(kbm, "mpos"), 0);
  EXPECT_THAT(SoundsSince(), IsEmpty());
  EXPECT_EQ(Var(kbm, "last_pressed_key_x"), -1);
  EXPECT_EQ(Var(kbm, "last_pressed_key_y"), -1);
  EXPECT_EQ(Cell(kbm, "key_grid", 0, 0), "");
}

TEST_F(KeyboardMenuTest, MovingThePointerHandsTheScreenAndTheGameToKeyboardAndMouse) {
  Ready(0, 0);
  game.SetGlobal("controller", 1);
  Frame();
  EXPECT_EQ(Var(kbm, "mouse_active"), 0);
  PointAt(3, 0);  // any move counts
  Frame();
  EXPECT_EQ(Var(kbm, "mouse_active"), 1);
  EXPECT_EQ(game.Global("controller").real(), 0);
}

TEST_F(KeyboardMenuTest, TextsAndKeyNamesFollowTheLanguage) {
  SetLocalisation({{"Up:", "Haut :", "Arriba:"}, {"Controller", "Manette", "Mando"}});
  SetKeyNames({{"SPACE", "ESPACE", "ESPACIO"}});
  Make();
  game.SetGlobal("language_index", 1);
  Frame();
  EXPECT_EQ(Cell(kbm, "text_grid", 0, 0), "Haut :");
  EXPECT_EQ(Str(kbm, "control_text"), "Manette");
  EXPECT_EQ(Str(kbm, "confirm_text"), "Confirm");
  EXPECT_EQ(Cell(kbm, "key_grid", 2, 3), "SPACE");  // the table keeps the key's own name
  Focus(kbm);
  draw->drawn.clear();
  Draw();
  std::vector<std::string> texts;
  for (const auto& d : Drawn("draw_text")) texts.push_back(d.arguments[2].text());
  EXPECT_THAT(texts, ::testing::Contains("ESPACE"));
  EXPECT_THAT(texts, ::testing::Contains("Haut :"));
}

TEST_F(KeyboardMenuTest, TheDrawingShowsTwelveLabelsTheirKeysAndTheRow) {
  Ready(0, 0);
  draw->drawn.clear();
  Draw();
  const int surface = static_cast<int>(Var(kbm, "menu_surface"));
  std::vector<std::string> texts;
  for (const auto& d : Drawn("draw_text")) {
    if (d.target == surface) texts.push_back(d.arguments[2].text());
  }
  EXPECT_THAT(texts, ElementsAre("Up:", "W", "Down:", "S", "Left:", "A", "Right:", "D", "Melee:", "MB1", "Shoot:",
                                 "MB2", "Stealth:", "SHIFT", "Reload:", "R", "Ability 1:", "E", "Ability 2:", "F",
                                 "Ability 3:", "Q", "Interact:", "SPACE", "Controller", "Confirm", "Reset"));
  // Key caps through the HUD's outline script (not built here: reported at load, drawn by it).
  const Value up = Drawn("draw_text")[0].arguments[0];
  EXPECT_NEAR(up.real(), 1920 * 0.142857142857143 - 45, 1e-6);
}

// A cap is one line high and square for a name of one character or none, fitted to a longer
// name's text a quarter line past its end; characters are counted, not bytes. The name shows
// upper-cased, or as its key-name translation.
TEST_F(KeyboardMenuTest, KeyCapsFitTheirNameAsATable) {
  SetKeyNames({{"SPACE", "ESPACE"}, {"Q", "\xd0\x99"}, {"E", "\xd0\x99\xd0\x99"}});
  struct Case {
    const char* stored;
    double language;
    std::string shown;
    double right;  // the cap's right edge from key_x
  };
  for (const Case& c : std::vector<Case>{{"W", 0, "W", 20},
                                         {"mb1", 0, "MB1", 35},
                                         {"space", 0, "SPACE", 55},
                                         {"space", 1, "ESPACE", 65},
                                         {"Q", 1, "\xd0\x99", 20},
                                         {"E", 1, "\xd0\x99\xd0\x99", 45}}) {
    SCOPED_TRACE(c.shown);
    Fresh();
    game.SetGlobal("language_index", c.language);
    Ready(3, 0);
    game.Call("ds_grid_set", {game.Get(kbm, "key_grid"), 1, 0, c.stored});
    draw->drawn.clear();
    game.RunEvent(kbm, EVENT_DRAW, 64);
    bool shown = false;
    for (const auto& d : Drawn("draw_text")) {
      shown |= std::abs(d.arguments[0].real() - KeyX(1)) < 1e-6 && std::abs(d.arguments[1].real() - CellY(0)) < 1e-6 &&
               d.arguments[2].text() == c.shown;
    }
    EXPECT_TRUE(shown);
    // The cap's upright strokes: its right edge, then its left edge at key_x.
    std::vector<double> uprights;
    for (const auto& d : Drawn("draw_line_width")) {
      const double x = d.arguments[0].real();
      if (x == d.arguments[2].real() && x >= KeyX(1) - 1e-6 && x < KeyX(2) - 100 &&
          std::abs(d.arguments[1].real() - (CellY(0) - 11)) < 1e-6) {
        uprights.push_back(x - KeyX(1));
      }
    }
    ASSERT_EQ(uprights.size(), 2u);
    EXPECT_NEAR(uprights[0], c.right, 1e-6);
    EXPECT_NEAR(uprights[1], 0, 1e-6);
  }
  game.SetGlobal("language_index", 0);
}

// Only the picked cell gets the black marker while it waits, however many cells are blank: one
// line high about its row, from its cap's left edge to a line and a quarter further right.
TEST_F(KeyboardMenuTest, OneMarkerShowsThePickedCellWhileItWaits) {
  Ready(1, 2);  // Ability 2
  game.Call("ds_grid_set", {game.Get(kbm, "key_grid"), 0, 3, ""});  // Right lost its key
  Tap(kSpace);
  ASSERT_EQ(Cell(kbm, "key_grid", 2, 1), "");
  draw->drawn.clear();
  game.RunEvent(kbm, EVENT_DRAW, 64);
  std::vector<std::vector<double>> markers;
  for (const auto& d : Drawn("draw_rectangle_color")) {
    if (d.arguments[4].real() == 0 && d.arguments[8].real() == 0 && d.arguments[1].real() < kButtonRowY - 40 &&
        d.arguments[1].real() > kRowsY - 20) {
      markers.push_back({d.arguments[0].real(), d.arguments[1].real(), d.arguments[2].real(), d.arguments[3].real()});
    }
  }
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_NEAR(markers[0][0], KeyX(2), 1e-6);
  EXPECT_NEAR(markers[0][1], CellY(1) - 10, 1e-6);
  EXPECT_NEAR(markers[0][2], KeyX(2) + 25, 1e-6);
  EXPECT_NEAR(markers[0][3], CellY(1) + 10, 1e-6);
  // Given up, no cell is marked.
  game.Set(kbm, "last_pressed_key_x", -1);
  game.Set(kbm, "last_pressed_key_y", -1);
  draw->drawn.clear();
  game.RunEvent(kbm, EVENT_DRAW, 64);
  for (const auto& d : Drawn("draw_rectangle_color")) {
    EXPECT_FALSE(d.arguments[4].real() == 0 && d.arguments[8].real() == 0 && d.arguments[1].real() > kRowsY - 20 &&
                 d.arguments[1].real() < kButtonRowY - 40);
  }
}

TEST_F(KeyboardMenuTest, TheScreenReleasesItsGridsAndSurfaceWhenItGoes) {
  Ready(0, 0);
  const double surface = Var(kbm, "menu_surface");
  ASSERT_TRUE(Live(static_cast<int>(surface)));
  std::vector<Value> owned;
  for (const char* g : {"text_grid", "key_grid_def", "key_grid"}) owned.push_back(game.Get(kbm, g));
  game.Call("instance_destroy", {kbm->id});
  for (const Value& g : owned) EXPECT_EQ(game.Call("ds_exists", {g, 5}).real(), 0);
  EXPECT_FALSE(Live(static_cast<int>(surface)));
}

}  // namespace controls_menu_kbm_test
}  // namespace xyl::test
