// The controller controls menu: its fields and the bindings it reads, Confirm, Keyboard and Reset
// by pointer, Space and the pad, the choice of a cell and the capture of the next pad button, the
// cursor with its wraps, the texts after a language change and what the drawing shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "game/menus/ControlsGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Key codes as IO_PostKeyDown takes them, so the tests go through the runner's own input path
// instead of setting menu fields.
constexpr int kUp = 38;
constexpr int kDown = 40;
constexpr int kLeft = 37;
constexpr int kRight = 39;
constexpr int kSpace = 32;
// Select and start lie inside the run of pad buttons, 32769 to 32784, while the axis constant
// 32785 is the first number past it. The capture tests rely on that: two buttons to leave out and
// one input that is no button.
constexpr int kStart = 32778;
constexpr int kSelect = 32777;
constexpr int kAxisLH = 32785;
constexpr int kPadUp = 32781;

// The order is column by column, as Cells returns a grid: index is column * 4 + row. "B" at index
// 6 is therefore column 1, row 2, the cell of Ability 3. kKeys and kGlobals follow the same order,
// so an entry moved in one list must move in all three.
const std::vector<std::string> kDefaults = {"L TRIG", "R TRIG", "X", "Y", "L BUMP", "R BUMP", "B", "A"};
const char* const kKeys[] = {"controller_melee",    "controller_shoot",    "controller_stealth",
                             "controller_reload",   "controller_ability1", "controller_ability2",
                             "controller_ability3", "controller_interact"};
// The letters do not follow the ability numbers: e is Ability 1, f is Ability 2 and q is Ability
// 3. The value in each global is a button number, while the setting of the same index holds the
// button's name.
const char* const kGlobals[] = {"melee_controller",     "shoot_controller",     "stealth_controller",
                                "reload_controller",    "e_ability_controller", "f_ability_controller",
                                "q_ability_controller", "interact_controller"};

// Fixture for the menu under test together with the two menus it hands over to. The three pointers
// stay null until Make runs, so tests that create a menu directly must not use them.
class ControllerMenuTest : public ControlsGameTest {
 protected:
  void SetUp() override {
    LoadControls();
    EmptyKeyNameTable();
  }
  // The hub and the keyboard menu are created too because the hand-over writes into them: Confirm
  // sets the hub's cursor, Keyboard sets the other menu's cursor and button. Table tests come
  // through here again after each Fresh(), which replaces the three pointers.
  void Make() {
    hub = game.Create("obj_settings_menu", 0, 0, "controllers");
    con = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    kbm = game.Create("obj_controls_menu_kbm", 0, 0, "controllers");
  }
  // Focus on the menu, three frames on so the cursor moves, keys and pad in charge.
  void Ready(double mpos = 0, double buttonPos = 0) {
    // The order matters. The fade has to finish first, then the fields go in directly, and
    // ForgetCalls comes last so that SoundsSince starts empty. Writing mpos and button_pos is no
    // cursor move: it makes no sound and leaves a waiting cell waiting.
    Make();
    Focus(con);
    Frame(10);  // fully faded in
    // Menus are created in pointer mode, where the Step ignores Space on the button row and the
    // pad's directions, so keyboard tests need this off.
    game.Set(con, "mouse_active", 0);
    game.Set(con, "mpos", mpos);
    game.Set(con, "button_pos", buttonPos);
    ForgetCalls();
  }
  std::vector<std::string> Grid() { return Cells(con, "key_grid", 2); }
  double Glob(const char* name) { return game.Global(name).real(); }
  // Asks the game's own script for the number of a button name, so the expected bindings are not
  // copied into the tests. An empty name is expected to give -1 in the globals.
  double Code(const char* name) { return game.RunScript("controller_key_code", {name}).real(); }
  // The centre of a binding cell's box, (column, row).
  static double CellX(int col) { return (col == 0 ? 1920 * 0.392857142857143 : 1440) - 45 + 18; }
  // Rows are 72 apart, the row unit of the front end, so row 2 is centred 144 below kRowsY. Over a
  // level the unit is 108 and these positions would miss the cells.
  static double CellY(int row) { return kRowsY + 72 * row; }
  CInstance* hub = nullptr;
  CInstance* con = nullptr;
  CInstance* kbm = nullptr;
};

// Pins the state straight after creation, before any drawing. That is why space is 108 here
// although the front end works with 72: the layout is sized only when the menu's Draw GUI runs.
TEST_F(ControllerMenuTest, CreateSetsTheFieldsTheTableAndTheDesktopGlyphs) {
  Make();
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"on_console", 0}, {"menu_surface", -1}, {"stored_language_index", 0}, {"last_pressed_key_x", 0},
           {"last_pressed_key_y", 0}, {"mouse_released", 1}, {"keyboard_released", 1}, {"gamepad_released", 1},
           {"mpos", 0}, {"button_pos", 0}, {"button_pos_prev", 0}, {"play_chirp", 1}, {"dim_alpha", 1},
           {"dim_alpha_increase", 0.1}, {"dim_out", 0}, {"active", 0}, {"interactable", 0},
           {"w_width", 1920}, {"w_height", 1080}, {"space", 108}, {"mouse_active", 1}, {"mouse_hover_flag", 0},
           {"guix_prev", 0}, {"guiy_prev", 0}, {"cycle_up", 0}, {"cycle_down", 0}, {"cycle_left", 0},
           {"cycle_right", 0}, {"active_index", 0}, {"fading", 0}, {"shader_dim_current", 0}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Var(con, name), value);
  }
  // Until a Confirm the hand-over target is the keyboard menu. The drawing reads this field as
  // well, to decide whether the button row fades with the menu.
  EXPECT_EQ(Var(con, "dim_object"), game.ObjectIndex("obj_controls_menu_kbm"));
  EXPECT_EQ(Str(con, "last_pressed_coord"), std::string());
  for (const auto& [name, text] : std::vector<std::pair<const char*, const char*>>{
           {"confirm_text", "Confirm"}, {"control_text", "Keyboard"}, {"reset_text", "Reset"},
           {"title_text", "CONTROLLER"}}) {
    EXPECT_EQ(Str(con, name), text) << name;
  }
  EXPECT_EQ(game.Call("array_length_1d", {game.Get(con, "menu")}).real(), 4);
  EXPECT_THAT(Cells(con, "text_grid", 2), ElementsAre("Melee:", "Shoot:", "Stealth:", "Reload:", "Ability 1:",
                                                      "Ability 2:", "Ability 3:", "Interact:"));
  // With nothing stored the working grid equals the defaults. They are separate grids: captures
  // and stored bindings change key_grid, and Reset copies its content back from the defaults.
  EXPECT_THAT(Cells(con, "key_grid_def", 2), ElementsAreArray(kDefaults));
  EXPECT_THAT(Grid(), ElementsAreArray(kDefaults));
  // The list is indexed by button number minus 32768. Entry 0 belongs to no button and repeats
  // entry 1, and entry 16 is for 32784, the last button, which makes 17 entries.
  std::vector<double> glyphs;
  for (const Value& v : game.ListItems(game.Get(con, "xbox_sprite_list"))) glyphs.push_back(v.real());
  EXPECT_THAT(glyphs, ElementsAre(1004, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014, 1015,
                                  1016, 1017, 1018, 1019));
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite", {}, con).real(), 995);
  EXPECT_EQ(game.RunScript("menu_test_depth", {}, con).real(), -9999);
  // An idle menu steps and draws without reading anything unset, and draws nothing.
  const std::string before = game.LastError();
  // The error text is compared with what it was before, so only an error raised by these idle
  // frames fails the test.
  Frame(3);
  EXPECT_EQ(game.LastError(), before);
  EXPECT_THAT(Drawn("draw_text"), IsEmpty());
  game.Call("instance_destroy", {con->id});
  // The cursor sprite is 995 while the menu lives and 999 once it is destroyed, so the menu's end
  // must put the pointer back.
  EXPECT_EQ(game.RunScript("menu_test_cursor_sprite").real(), 999);
}

// Console flag and glyph column are chosen separately: types 6 and 15 share one column of glyphs
// although only 15 counts as a console. The type is set before each creation because that is when
// the menu reads it.
TEST_F(ControllerMenuTest, ThePlatformChoosesTheTitleTheRowAndTheGlyphColumn) {
  struct Case {
    int os;
    double console;
    const char* title;
    std::vector<double> firstFive;
    double start;
  };
  for (const Case& c : std::vector<Case>{{6, 0, "CONTROLLER", {1004, 1004, 1005, 1006, 1007}, 1013},
                                         {15, 1, "CONTROLS", {1004, 1004, 1005, 1006, 1007}, 1013},
                                         {14, 1, "CONTROLS", {1039, 1039, 1040, 1041, 1042}, 1056},
                                         {21, 1, "CONTROLS", {1022, 1022, 1021, 1024, 1023}, 1030}}) {
    SCOPED_TRACE(c.os);
    game.SetOsType(c.os);
    CInstance* m = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    EXPECT_EQ(Var(m, "on_console"), c.console);
    EXPECT_EQ(Str(m, "title_text"), c.title);
    const std::vector<Value> list = game.ListItems(game.Get(m, "xbox_sprite_list"));
    ASSERT_EQ(list.size(), 17u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list[i].real(), c.firstFive[i]) << i;
    // Entry 10 is the start button, 32778 - 32768. It is checked on its own because the columns
    // are not shifted copies of each other: the last one runs 1022, 1022, 1021, 1024, 1023.
    EXPECT_EQ(list[10].real(), c.start);
  }
}

// Missing and -1, as text or number, mean the default. Everything else is taken as it stands: an
// empty text is an action without a button, "jump" is not checked against the button names, and
// "A" leaves Melee and Interact with the same button.
TEST_F(ControllerMenuTest, StoredBindingsAsATableOfStoredValues) {
  struct Case {
    const char* what;
    Value stored;
    std::string melee;
  };
  for (const Case& c : std::vector<Case>{{"missing", Value(), "L TRIG"},
                                         {"text -1", Value("-1"), "L TRIG"},
                                         {"number -1", Value(-1), "L TRIG"},
                                         {"a button", Value("R BUMP"), "R BUMP"},
                                         {"empty", Value(""), ""},
                                         {"another text", Value("jump"), "jump"},
                                         {"a double", Value("A"), "A"}}) {
    SCOPED_TRACE(c.what);
    game.RunScript("game_settings_ini");
    // An undefined value in the table stands for a key that is left out of the settings
    // altogether.
    if (!c.stored.is_undefined()) Store("controller_melee", c.stored);
    CInstance* m = game.Create("obj_controls_menu_con", 0, 0, "controllers");
    std::vector<std::string> expected = kDefaults;
    expected[0] = c.melee;
    EXPECT_THAT(Cells(m, "key_grid", 2), ElementsAreArray(expected));  // doubles are left as they are
    // Stored bindings must not reach the default grid, or Reset would have nothing to go back to.
    EXPECT_THAT(Cells(m, "key_grid_def", 2), ElementsAreArray(kDefaults));
  }
}

// Confirm, Keyboard and Reset by each input: the pointer releases over the button, Space releases
// and the accept button presses with the cursor on the row.
TEST_F(ControllerMenuTest, TheButtonRowByPointerSpaceAndPadAsATable) {
  enum Input { kPointer, kSpaceKey, kPad };
  struct Case {
    int button;
    Input input;
    double sound;
    double target;  // -1: no hand-over
  };
  // Centres of the PC buttons in button_pos order: 0 is Confirm, 1 is Keyboard, 2 is Reset. The
  // drawing goes through them in another order, Keyboard first.
  const double buttonX[] = {680, 960, 1240};
  for (const Case& c : std::vector<Case>{{0, kPointer, 205, 250}, {0, kSpaceKey, 205, 250}, {0, kPad, 205, 250},
                                         {1, kPointer, 206, 255}, {1, kSpaceKey, 206, 255}, {1, kPad, 206, 255},
                                         {2, kPointer, 206, -1}, {2, kSpaceKey, 206, -1}, {2, kPad, 206, -1}}) {
    SCOPED_TRACE(testing::Message() << "button " << c.button << " input " << c.input);
    Fresh();
    ConnectPlayerPad();
    Ready(4, c.button);
    // A changed Ability 3 tells the outcomes apart. Confirm and Keyboard must both store "D UP",
    // while Reset must bring back "B" and store nothing.
    game.Call("ds_grid_set", {game.Get(con, "key_grid"), 1, 2, "D UP"});
    // Any value but 0 would do: it makes the hub's cursor going back to the top visible after
    // Confirm.
    game.Set(hub, "mpos", 3);
    switch (c.input) {
      case kPointer:
        game.Set(con, "mouse_active", 1);
        Click(buttonX[c.button], kButtonRowY);
        break;
      case kSpaceKey: Tap(kSpace); break;
      case kPad: PadTap(kFace1); break;
    }
    std::vector<double> sounds = SoundsSince();
    // Hovering adds its own chirp in the pointer cases, so it is taken out and only the sound of
    // the button itself is compared.
    std::erase(sounds, 202.0);  // the hover chirp of the row
    EXPECT_THAT(sounds, ElementsAre(c.sound));
    if (c.target < 0) {
      EXPECT_EQ(Var(con, "dim_out"), 0);
      EXPECT_EQ(Cell(con, "key_grid", 1, 2), "B");
      EXPECT_TRUE(game.MapGet(game.Global("Game_Settings_Map"), "controller_ability3").is_undefined());
      continue;
    }
    EXPECT_EQ(Var(con, "dim_out"), 1);
    // The 250 and 255 of the table only mark which menu is meant. The index compared is looked up
    // by object name, so the test does not depend on those two numbers.
    const double target = c.target == 250 ? game.ObjectIndex("obj_settings_menu")
                                          : game.ObjectIndex("obj_controls_menu_kbm");
    EXPECT_EQ(Var(con, "dim_object"), target);
    EXPECT_EQ(SettingText("controller_ability3"), std::string("D UP"));
    EXPECT_EQ(Glob("q_ability_controller"), Code("D UP"));
    if (c.target == 250) {
      EXPECT_EQ(Var(hub, "mpos"), 0);
    } else {
      // The keyboard menu is set up at the moment of the press, before the fade ends. It lands on
      // the button row, on button 1, and in pointer mode even when Space or the pad made the
      // choice.
      for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
               {"mpos", 4}, {"button_pos", 1}, {"button_pos_prev", 1}, {"mouse_active", 1}}) {
        EXPECT_EQ(Var(kbm, name), value) << name;
      }
    }
  }
}

TEST_F(ControllerMenuTest, ConfirmWritesTheEightKeysAndGlobalsAndRefreshesEveryTutorialPanel) {
  Ready(4, 0);
  CInstance* panelA = game.Create("obj_text_tutorial");
  CInstance* panelB = game.Create("obj_text_tutorial");
  // The odd starting value 7 shows that each panel was touched, and two panels show that the
  // refresh does not stop at the first.
  for (CInstance* p : {panelA, panelB}) {
    game.Set(p, "text_id", "no such prompt");
    game.Set(p, "update_text", 7);
  }
  // A pretended wait on column 1, row 2. Confirm puts the position back to 0, 0 and not to -1,
  // which is the mark for no waiting cell, so after a Confirm the first cell is the one that waits
  // if it is empty.
  game.Set(con, "last_pressed_key_x", 1);
  game.Set(con, "last_pressed_key_y", 2);
  game.Set(con, "last_pressed_coord", "12");
  Tap(kSpace);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(SettingText(kKeys[i]), kDefaults[i]) << kKeys[i];
    // The settings receive the names and the globals the numbers, both in the same Confirm, so
    // play uses the new bindings without a reload.
    EXPECT_EQ(Glob(kGlobals[i]), Code(kDefaults[i].c_str())) << kGlobals[i];
  }
  EXPECT_EQ(Glob("e_ability_controller"), Code("L BUMP"));
  EXPECT_EQ(Glob("q_ability_controller"), Code("B"));
  // Set to 1 and rebuilt, which ends with 0.
  EXPECT_EQ(Var(panelA, "update_text"), 0);
  EXPECT_EQ(Var(panelB, "update_text"), 0);
  EXPECT_EQ(Var(con, "last_pressed_key_x"), 0);
  EXPECT_EQ(Var(con, "last_pressed_key_y"), 0);
  EXPECT_EQ(Str(con, "last_pressed_coord"), std::string());
  // The settings file itself is the hub's to write.
  EXPECT_THAT(game.Calls("file_text_open_write"), IsEmpty());
}

// Counts the fade: dim_alpha is 0.9 after the step of the release, eight more frames bring it to
// 0.1 with this menu still active, and the tenth reduction ends the fade and passes the focus on.
TEST_F(ControllerMenuTest, TheHandOverTakesTenEndStepsAndTheKeyboardMenuArrivesOnItsBackButton) {
  Ready(4, 1);
  game.Set(kbm, "mpos", 0);
  IO_PostKeyDown(kSpace, false);
  Frame();
  IO_PostKeyUp(kSpace);
  Step();  // the Step takes the release and the End Step takes the first fade step
  EXPECT_EQ(Var(con, "dim_out"), 1);
  EXPECT_NEAR(Var(con, "dim_alpha"), 0.9, 1e-9);
  Draw();
  Frame(8);
  EXPECT_EQ(Var(con, "active"), 1);
  Frame();
  EXPECT_EQ(Var(con, "active"), 0);
  EXPECT_EQ(Var(con, "interactable"), 0);
  EXPECT_EQ(Var(kbm, "active"), 1);
  EXPECT_EQ(Var(kbm, "mpos"), 4);
  EXPECT_EQ(Var(kbm, "button_pos"), 1);
  EXPECT_EQ(game.LastError(), "");
}

// Each case leaves out one condition of the button row: the pointer over a button, the right key,
// the cursor on row 4, or keyboard mode. An unset dim_out and a missing setting together show that
// neither a hand-over nor a save began.
TEST_F(ControllerMenuTest, WhatTheStepRefusesAsATable) {
  struct Case {
    const char* what;
    double mouseActive;
    double mpos;
    int input;  // 0 pointer release away from the row, 1 Enter, 2 Space with mpos not 4, 3 Space in pointer mode
  };
  for (const Case& c : std::vector<Case>{{"a click off the row", 1, 4, 0},
                                         {"Enter", 0, 4, 1},
                                         {"Space on a binding row", 0, 2, 2},
                                         {"Space in pointer mode", 1, 4, 3}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    Ready(c.mpos, 0);
    game.Set(con, "mouse_active", c.mouseActive);
    if (c.input == 0) {
      Click(10, 10);
    } else {
      Tap(c.input == 1 ? 13 : kSpace);
    }
    EXPECT_EQ(Var(con, "dim_out"), 0);
    EXPECT_TRUE(Setting("controller_melee").is_undefined());
  }
}

// The row needs interactable as well as active, and interactable is raised by Draw GUI and not by
// the Step. The release here falls into the one step between the two, so it must be lost; the same
// key works after the Draw.
TEST_F(ControllerMenuTest, NothingActsInTheStepTheFocusArrivesAndTheRowActsFromTheNext) {
  Make();
  game.Set(con, "mouse_active", 0);
  game.Set(con, "mpos", 4);
  IO_PostKeyDown(kSpace, false);
  Frame();
  // The focus arrives; Space is released in the next step, before this menu's first Draw GUI.
  game.Set(con, "active", 1);
  IO_PostKeyUp(kSpace);
  Step();
  EXPECT_EQ(Var(con, "dim_out"), 0);
  Draw();
  EXPECT_EQ(Var(con, "interactable"), 1);
  Tap(kSpace);
  EXPECT_EQ(Var(con, "dim_out"), 1);
}

TEST_F(ControllerMenuTest, ConsoleRowResetsOnItsSecondButtonAndHasNoThird) {
  // On a console the row is Confirm and Reset, so Reset is button 1, where the PC has Keyboard.
  // Position 2 can only be reached here by writing the field, and it must do nothing.
  for (double pos : {1.0, 2.0}) {
    Fresh();
    game.SetOsType(14);
    Ready(4, pos);
    // Melee is given another button first, so that a Reset shows and the lack of one shows too.
    game.Call("ds_grid_set", {game.Get(con, "key_grid"), 0, 0, "A"});
    Tap(kSpace);
    EXPECT_EQ(Var(con, "dim_out"), 0);
    std::vector<double> sounds = SoundsSince();
    std::erase(sounds, 202.0);
    if (pos == 1) {
      EXPECT_THAT(sounds, ElementsAre(206));
      EXPECT_EQ(Cell(con, "key_grid", 0, 0), "L TRIG");
    } else {
      EXPECT_THAT(sounds, IsEmpty());
      EXPECT_EQ(Cell(con, "key_grid", 0, 0), "A");
    }
  }
}

// A cell chosen with the pad's accept button waits; the press that chose it is not captured, the
// next press of A is, the action that held A loses it, and Confirm makes the input library see it.
TEST_F(ControllerMenuTest, ARebindingCapturesTheNextPadButtonAndTheInputLibrarySeesIt) {
  ConnectPlayerPad();
  // Row 1, column 0. The cell is emptied when chosen, and last_pressed_coord notes it as column
  // then row, hence "01" below.
  Ready(1, 0);  // Shoot
  PadDown(kFace1);
  Frame();
  EXPECT_EQ(Cell(con, "key_grid", 0, 1), "");
  EXPECT_EQ(Str(con, "last_pressed_coord"), "01");
  // The accept button is itself a bindable button. Without this flag the press that chose the cell
  // would be captured in the next step, so nothing is taken until the pad has been let go.
  EXPECT_EQ(Var(con, "gamepad_released"), 0);
  EXPECT_THAT(SoundsSince(), ElementsAre(206));
  Frame(2);  // held: nothing is taken
  EXPECT_EQ(Cell(con, "key_grid", 0, 1), "");
  PadUp(kFace1);
  Frame();
  EXPECT_EQ(Var(con, "gamepad_released"), 1);
  EXPECT_EQ(Cell(con, "key_grid", 0, 1), "");
  PadDown(kFace1);
  Frame();
  EXPECT_EQ(Cell(con, "key_grid", 0, 1), "A");
  // A button name belongs to one action at a time: a capture empties the cell that held the name
  // before, and that action stays without a button until the player gives it one.
  EXPECT_EQ(Cell(con, "key_grid", 1, 3), "");  // Interact lost its A
  PadUp(kFace1);
  Frame();
  // The black box covered the waiting cell while it waited.
  // Confirm: Shoot is A, Interact has no button.
  game.Set(con, "mpos", 4);
  game.Set(con, "button_pos", 0);
  Tap(kSpace);
  EXPECT_EQ(SettingText("controller_shoot"), std::string("A"));
  EXPECT_EQ(SettingText("controller_interact"), std::string());
  EXPECT_EQ(Glob("interact_controller"), -1);
  PadDown(kFace1);
  Step();
  // The check goes through the binding, so the same held button must count for Shoot and not for
  // Melee, which still has its trigger.
  EXPECT_EQ(game.RunScript("input_check", {0, game.Global("shoot_controller")}).real(), 1);
  EXPECT_EQ(game.RunScript("input_check", {0, game.Global("melee_controller")}).real(), 0);
}

// Every pad button but select and start, captured into a cell through the menu and confirmed:
// its name goes to the settings, and the binding it gives is that same button to the input library.
TEST_F(ControllerMenuTest, EveryBindableButtonCapturedAndConfirmedIsTheButtonTheInputLibraryChecks) {
  // Sixteen numbers less two leave 14 buttons for eight cells, so the loop below needs two rounds,
  // of eight and of six.
  std::vector<int> buttons;
  for (int b = 32769; b <= 32784; ++b) {
    if (b != kSelect && b != kStart) buttons.push_back(b);
  }
  ConnectPlayerPad();
  Ready(0, 0);
  for (size_t first = 0; first < buttons.size(); first += 8) {
    const size_t count = std::min<size_t>(8, buttons.size() - first);
    for (size_t i = 0; i < count; ++i) {
      // Fills the cells in the order of kKeys: i = 5 gives row 1, column 1, which is Ability 2.
      // The modulo is the row and the quotient the column.
      PutCursor(con, static_cast<double>(i % 4), static_cast<double>(i / 4));
      Frame();
      Tap(kSpace);  // chosen, and armed by the release
      PadTap(buttons[first + i]);
    }
    PutCursor(con, 4, 0);
    Tap(kSpace);  // Confirm
    // With the menus inactive, the button presses below reach only the input library and cannot
    // move a cursor or choose a cell.
    for (CInstance* m : game.Instances("obj_menu_parent")) game.Set(m, "active", 0);
    Frame();
    for (size_t i = 0; i < count; ++i) {
      const int button = buttons[first + i];
      SCOPED_TRACE(button);
      // The name script counts from 1, so 32769 is asked for as 1.
      const std::string name = game.RunScript("controller_key_name", {button - 32768}).text();
      EXPECT_EQ(SettingText(kKeys[i]), name);
      EXPECT_EQ(Glob(kGlobals[i]), button) << name;
      // The binding must read 0 before the press; otherwise the 1 that follows could come from
      // another button still held.
      EXPECT_EQ(game.RunScript("input_check", {0, game.Global(kGlobals[i])}).real(), 0) << name;
      PadDown(button);
      Step();
      EXPECT_EQ(game.RunScript("input_check", {0, game.Global(kGlobals[i])}).real(), 1) << name;
      PadUp(button);
      Step();
    }
    // The focus comes back for the second round, with more frames than the ten of a fade, so the
    // cursor and the cells react again.
    Focus(con);
    Frame(12);
  }
}

// Of several held buttons the later one decides, and the rule against select and start applies to
// that result. Start followed by D UP therefore gives D UP, but A followed by start gives nothing,
// and the cell goes on waiting.
TEST_F(ControllerMenuTest, WhatTheCaptureTakesWhenSeveralOrUnbindableButtonsAreHeld) {
  struct Case {
    const char* what;
    std::vector<int> held;
    std::string melee;
  };
  for (const Case& c : std::vector<Case>{{"A and D UP: the later wins", {kFace1, kPadUp}, "D UP"},
                                         {"start alone", {kStart}, ""},
                                         {"select alone", {kSelect}, ""},
                                         {"start then a later button", {kStart, kPadUp}, "D UP"},
                                         {"an earlier button then start", {kFace1, kStart}, ""},
                                         {"a stick axis", {kAxisLH}, ""},
                                         {"the button the cell held", {32775}, "L TRIG"}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    ConnectPlayerPad();
    Ready(0, 0);
    // The stick is pushed before the cell is chosen, so a deflected axis must neither fill the
    // cell nor disturb choosing it.
    if (std::string(c.what) == "a stick axis") pads[0].raw[32785] = 1;
    Tap(kSpace);  // chosen by Space, armed by its release
    ASSERT_EQ(Cell(con, "key_grid", 0, 0), "");
    for (int b : c.held) PadDown(b);
    Frame(2);
    EXPECT_EQ(Cell(con, "key_grid", 0, 0), c.melee);
    std::vector<std::string> others = Grid();
    // All other cells must keep their defaults. In the first case Interact keeps its A although A
    // was held too: only the button finally taken is removed from its former holder.
    std::vector<std::string> expected = kDefaults;
    expected[0] = c.melee;
    if (c.melee == "D UP") expected[0] = "D UP";
    EXPECT_THAT(others, ElementsAreArray(expected));
  }
}

TEST_F(ControllerMenuTest, CaptureByPointerTakesTheClickedCellAndEmptiesTheHolderOfTheName) {
  ConnectPlayerPad();
  Ready(0, 0);
  game.Set(con, "mouse_active", 1);
  Click(CellX(0), CellY(0));  // Melee chosen by the left button, armed by its release
  EXPECT_EQ(Cell(con, "key_grid", 0, 0), "");
  EXPECT_EQ(Var(con, "mouse_released"), 1);
  PadDown(32771);  // X, which Stealth holds
  Frame();
  // Stealth, index 2, is empty because its X went to Melee.
  EXPECT_THAT(Grid(), ElementsAre("X", "R TRIG", "", "Y", "L BUMP", "R BUMP", "B", "A"));
  // Choosing the waiting cell again does nothing new; choosing another leaves the first empty.
  PadUp(32771);
  // Ability 3 is chosen and then Ability 1 without a pad press between. Only one cell can wait, so
  // Ability 3 is given up but does not get its old button back.
  Click(CellX(1), CellY(2));
  Click(CellX(1), CellY(0));
  EXPECT_EQ(Cell(con, "key_grid", 1, 2), "");
  EXPECT_EQ(Cell(con, "key_grid", 1, 0), "");
  EXPECT_EQ(Str(con, "last_pressed_coord"), "10");
  ForgetCalls();
  Click(CellX(1), CellY(0));  // the waiting cell: no sound, flags stay armed
  EXPECT_THAT(SoundsSince(), IsEmpty());
}

// Moving away marks the wait as over with -1, -1, which matches no cell. The emptied cell keeps
// its empty text, and only a new capture or Reset fills it again.
TEST_F(ControllerMenuTest, ACursorMoveGivesUpTheWaitAndTheCellStaysEmpty) {
  ConnectPlayerPad();
  Ready(2, 1);
  Tap(kSpace);
  ASSERT_EQ(Cell(con, "key_grid", 1, 2), "");
  Tap(kDown);
  EXPECT_EQ(Var(con, "last_pressed_key_x"), -1);
  EXPECT_EQ(Var(con, "last_pressed_key_y"), -1);
  EXPECT_EQ(Str(con, "last_pressed_coord"), std::string());
  // The press that would have filled the waiting cell must now leave the grid alone.
  PadTap(kPadUp);
  EXPECT_EQ(Cell(con, "key_grid", 1, 2), "");
  EXPECT_EQ(Cell(con, "key_grid", 1, 1), "R BUMP");
  // Reset restores it; no cell waits.
  game.Set(con, "mpos", 4);
  game.Set(con, "button_pos", 2);
  Tap(kSpace);
  EXPECT_THAT(Grid(), ElementsAreArray(kDefaults));
}

// A cell waits when it is empty and last_pressed_key_x and last_pressed_key_y point at it. Confirm
// sets both to 0, so an unbound Melee waits again without having been chosen.
TEST_F(ControllerMenuTest, AfterConfirmAnEmptyFirstCellWaitsWhenTheMenuIsBack) {
  ConnectPlayerPad();
  Ready(0, 0);
  Tap(kSpace);  // Melee waits
  game.Set(con, "mpos", 2);
  game.Set(con, "mpos", 4);
  Tap(kSpace);  // Confirm with Melee empty
  EXPECT_EQ(SettingText("controller_melee"), std::string());
  EXPECT_EQ(Glob("melee_controller"), -1);
  PadDown(32776);  // R TRIG, taken into Melee during the fade-out
  Frame();
  EXPECT_EQ(Cell(con, "key_grid", 0, 0), "R TRIG");
  EXPECT_EQ(Cell(con, "key_grid", 0, 1), "");
  // The setting was written at the Confirm. A capture during the fade changes the grid only and
  // needs another Confirm to be saved.
  EXPECT_EQ(SettingText("controller_melee"), std::string());
}

// Rows 0 to 3 hold bindings in two columns and row 4 the buttons, three on a PC and two on a
// console. Moves wrap at both ends: left from column 0 gives 1 on a binding row but 2 on the PC's
// button row.
TEST_F(ControllerMenuTest, CursorMovesAndWrapsAsATable) {
  struct Case {
    const char* what;
    bool console;
    double mpos, buttonPos;
    std::vector<int> keys;
    double wantMpos, wantButtonPos;
  };
  for (const Case& c : std::vector<Case>{
           {"up from row 0 to the button row", false, 0, 0, {kUp}, 4, 0},
           {"down from the button row to row 0", false, 4, 1, {kDown}, 0, 1},
           {"left on a binding row wraps", false, 1, 0, {kLeft}, 1, 1},
           {"right on a binding row wraps", false, 1, 1, {kRight}, 1, 0},
           {"left from Confirm to Reset", false, 4, 0, {kLeft}, 4, 2},
           {"left from Reset to Keyboard", false, 4, 2, {kLeft}, 4, 1},
           {"right from Reset to Confirm", false, 4, 2, {kRight}, 4, 0},
           {"console row wraps between two", true, 4, 1, {kRight}, 4, 0},
           {"up and W together move one", false, 1, 0, {kUp, 87}, 0, 0},
           {"down from Reset: column set back the frame after", false, 4, 2, {kDown}, 0, 0},
           {"the arrow and its own action move one", false, 0, 0, {kDown}, 1, 0},
           {"down from the last row to the button row", false, 3, 1, {kDown}, 4, 1}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.console) game.SetOsType(14);
    Ready(c.mpos, c.buttonPos);
    for (int k : c.keys) IO_PostKeyDown(k, false);
    Frame();
    for (int k : c.keys) IO_PostKeyUp(k);
    // The second frame is needed for the move down from Reset: button_pos is still 2 on arrival,
    // which no binding row has, and is set back to 0 one frame later.
    Frame();
    EXPECT_EQ(Var(con, "mpos"), c.wantMpos);
    EXPECT_EQ(Var(con, "button_pos"), c.wantButtonPos);
    EXPECT_EQ(Var(con, "mouse_active"), 0);
  }
}

// An arrow is also its direction action's press, and the pad's direction may come in the same
// step: each press moves one cell, so the keys reach every cell and every button.
TEST_F(ControllerMenuTest, OnePressMovesOneCellSoTheKeysReachEveryCell) {
  ConnectPlayerPad();
  Ready(0, 0);
  std::vector<double> rows;
  for (int i = 0; i < 5; ++i) {
    Tap(kDown);
    rows.push_back(Var(con, "mpos"));
  }
  // Five rows form the cycle, so the fifth press is back at the first. A press counted twice would
  // give 2, 4, 1, 3, 0 and skip rows on the way.
  EXPECT_THAT(rows, ElementsAre(1, 2, 3, 4, 0));
  std::vector<double> columns;
  for (int key : {kRight, kRight, kLeft}) {
    Tap(key);
    columns.push_back(Var(con, "button_pos"));
  }
  // With two columns, right from 1 wraps to 0 and left from 0 wraps to 1.
  EXPECT_THAT(columns, ElementsAre(1, 0, 1));
  game.Set(con, "mpos", 4);
  game.Set(con, "button_pos", 0);
  columns.clear();
  for (int i = 0; i < 3; ++i) {
    Tap(kRight);
    columns.push_back(Var(con, "button_pos"));
  }
  EXPECT_THAT(columns, ElementsAre(1, 2, 0));
  game.Set(con, "mpos", 1);
  Press({kDown}, {32782});  // the arrow and the pad's down in one step
  EXPECT_EQ(Var(con, "mpos"), 2);
}

// One cursor sound per direction moved, whatever the size of the move.
TEST_F(ControllerMenuTest, UpAndRightTogetherMoveBothWaysWithTwoSounds) {
  Ready(2, 0);
  // One more frame and a fresh call list, so that the two sounds counted below come from this
  // double press alone.
  Frame();
  ForgetCalls();
  IO_PostKeyDown(kUp, false);
  IO_PostKeyDown(kRight, false);
  Frame();
  EXPECT_THAT(SoundsSince(), ElementsAre(202, 202));
  EXPECT_EQ(Var(con, "button_pos"), 1);
  EXPECT_LT(Var(con, "mpos"), 2);
}

TEST_F(ControllerMenuTest, TheFirstThreeStepsIgnoreMovesButAMoveStillGivesUpAWait) {
  Make();
  game.Set(con, "mouse_active", 0);
  game.Set(con, "gamepad_released", 1);
  game.Call("ds_grid_set", {game.Get(con, "key_grid"), 0, 0, ""});  // [0, 0] waits
  // No Frame(10) here, unlike Ready: the point is the first steps after the focus arrives.
  Focus(con);
  ForgetCalls();
  IO_PostKeyDown(kDown, false);
  Frame();
  IO_PostKeyUp(kDown);
  EXPECT_EQ(Var(con, "mpos"), 0);
  EXPECT_THAT(SoundsSince(), IsEmpty());
  // The move itself was refused, yet the wait on [0, 0] is gone, so the two are not tied together
  // in the Step.
  EXPECT_EQ(Var(con, "last_pressed_key_x"), -1);
  // Together with the frame above these make the three steps, and the next press moves.
  Frame(2);
  Tap(kDown);  // the arrow and its own action: one row
  EXPECT_EQ(Var(con, "mpos"), 1);
}

TEST_F(ControllerMenuTest, TheDirectionActionsMoveOnlyInKeyboardModeOncePerPress) {
  ConnectPlayerPad();
  Ready(0, 0);
  PadTap(32782);  // the pad's down: action 1
  EXPECT_EQ(Var(con, "mpos"), 1);
  game.Set(con, "mouse_active", 1);
  PadTap(32782);
  // In pointer mode the pad's direction neither moves the cursor nor switches the menu to keyboard
  // mode.
  EXPECT_EQ(Var(con, "mpos"), 1);
  EXPECT_EQ(Var(con, "mouse_active"), 1);
}

TEST_F(ControllerMenuTest, TextsFollowTheLanguageAndButtonNamesStayAsTheyAre) {
  SetLocalisation({{"Melee:", "Melee FR:", "Melee ES:", "Melee DE:"},
                   {"CONTROLLER", "MANETTE", "MANDO", "CONTROLLER DE"},
                   {"Confirm", "Confirmer", "Confirmar", "Bestaetigen"},
                   {"L TRIG", "GACHETTE", "GATILLO", "ABZUG"}});
  Make();
  Frame();
  EXPECT_EQ(Cell(con, "text_grid", 0, 0), "Melee:");
  game.SetGlobal("language_index", 1);
  Frame();
  EXPECT_EQ(Cell(con, "text_grid", 0, 0), "Melee FR:");
  EXPECT_EQ(Str(con, "title_text"), "MANETTE");
  EXPECT_EQ(Str(con, "confirm_text"), "Confirmer");
  EXPECT_EQ(Str(con, "reset_text"), "Reset");  // not in the table
  EXPECT_EQ(Cell(con, "text_grid", 1, 0), "Ability 1:");
  // The table has a row for "L TRIG", but the grid must keep the untranslated name: it is the text
  // Confirm stores and the one the button number is looked up by.
  EXPECT_EQ(Cell(con, "key_grid", 0, 0), "L TRIG");
  EXPECT_EQ(Var(con, "stored_language_index"), 1);
  game.SetGlobal("language_index", 3);  // found in the French column, carried into German
  Frame();
  EXPECT_EQ(Cell(con, "text_grid", 0, 0), "Melee DE:");
}

TEST_F(ControllerMenuTest, TheDrawingShowsLabelsGlyphsTheWaitingBoxAndThePcRow) {
  ConnectPlayerPad();
  Ready(0, 0);
  draw->drawn.clear();
  Draw();
  std::vector<std::string> labels;
  for (const auto& d : Drawn("draw_text")) labels.push_back(d.arguments[2].text());
  EXPECT_THAT(labels, ElementsAre("Melee:", "Shoot:", "Stealth:", "Reload:", "Ability 1:", "Ability 2:",
                                  "Ability 3:", "Interact:", "Keyboard", "Confirm", "Reset"));
  // Other things are drawn in the same frame, so the menu's own surface serves as the filter for
  // the glyphs and the panel.
  const int surface = Drawn("draw_text")[0].target;  // the backdrop draws on a surface of its own
  ASSERT_EQ(surface, Var(con, "menu_surface"));
  std::vector<double> glyphs;
  for (const auto& d : Drawn("draw_sprite")) {
    if (d.target == surface) glyphs.push_back(d.arguments[0].real());
  }
  // Sprites in cell order, taken from the glyph list by button number. L TRIG is 32775, so entry 7
  // gives 1010; A is entry 1 and gives 1004.
  EXPECT_THAT(glyphs, ElementsAre(1010, 1011, 1006, 1007, 1008, 1009, 1005, 1004));
  // The Melee label at x 480 - 45 on the first row's centre line, in the accent colour.
  const auto first = Drawn("draw_text")[0];
  EXPECT_NEAR(first.arguments[0].real(), 435, 1e-6);
  EXPECT_NEAR(first.arguments[1].real(), kRowsY, 1e-6);
  // Colours hold red in the lowest byte, then green, then blue, so this is red 254, green 143,
  // blue 25.
  EXPECT_EQ(first.colour, 254 + 143 * 256 + 25 * 65536);
  // The cursor cell's highlight at alpha 0.3, the panel at 0.9 and the surface shown.
  bool highlight = false;
  for (const auto& d : Drawn("draw_rectangle_color")) {
    // The cell's box starts at 1920 * 0.392857 - 45, about 709.29. CellX clicks 18 to the right of
    // that edge.
    if (std::abs(d.alpha - 0.3) < 1e-9 && std::abs(d.arguments[0].real() - (1920 * 0.392857142857143 - 45)) < 1e-6) {
      highlight = true;
    }
  }
  EXPECT_TRUE(highlight);
  std::vector<MenuDrawState::Drawn> panels;
  for (const auto& d : Drawn("draw_rectangle")) {
    if (d.target == surface && std::abs(d.arguments[0].real() - 425) < 1e-6) panels.push_back(d);
  }
  ASSERT_EQ(panels.size(), 1u);  // from x 480 - 45 - 10, at alpha 0.9
  EXPECT_NEAR(panels[0].alpha, 0.9, 1e-9);
  EXPECT_NEAR(panels[0].arguments[2].real(), 1440 + 45 + 10, 1e-6);
  size_t shown = 0;
  for (const auto& d : Drawn("draw_surface_stretched_ext")) {
    if (d.arguments[0].real() == surface) {
      ++shown;
      EXPECT_EQ(d.arguments[3].real(), 1921);
      EXPECT_EQ(d.arguments[4].real(), 1080);
    }
  }
  EXPECT_EQ(shown, 1u);
  // The chosen cell: no glyph from the next frame, a black box over it.
  Tap(kSpace);
  draw->drawn.clear();
  Draw();
  size_t onSurface = 0;
  for (const auto& d : Drawn("draw_sprite")) onSurface += d.target == surface ? 1 : 0;
  // Eight cells less the waiting one.
  EXPECT_EQ(onSurface, 7u);
  bool black = false;
  for (const auto& d : Drawn("draw_rectangle_color")) {
    const bool onRow = std::abs(d.arguments[1].real() - (kRowsY - 10)) < 1e-6;
    // Argument 4 is the first corner's colour and 8 the outline flag, so this looks for a filled
    // black box whose top is 10 above the row's centre line.
    if (d.arguments[4].real() == 0 && d.arguments[8].real() == 0 && onRow) {
      black = true;
    }
  }
  EXPECT_TRUE(black);
}

TEST_F(ControllerMenuTest, ThePointerOnTheRowHighlightsMovesTheCursorAndChirpsOnce) {
  Ready(0, 0);
  game.Set(con, "mouse_active", 1);
  PointAt(680, kButtonRowY);
  Frame();
  EXPECT_EQ(Var(con, "mpos"), 4);
  EXPECT_EQ(Var(con, "button_pos"), 0);
  EXPECT_EQ(Var(con, "mouse_hover_flag"), 1);
  Frame(2);
  // Three frames on the same button make one sound: the first light spends play_chirp, and it
  // stays spent while the pointer rests.
  EXPECT_THAT(SoundsSince(), ElementsAre(202));
  PointAt(960, kButtonRowY);  // straight onto the centre button
  Frame();
  EXPECT_EQ(Var(con, "button_pos"), 1);
  // SoundsSince does not clear the list, so the first chirp is still in it and the second is the
  // new one. Moving straight to another button sounds again without a gap between.
  EXPECT_THAT(SoundsSince(), ElementsAre(202, 202));
  // Confirm ends at 960 - 1920 / 14 - 5, about 817.86, so 820 is just outside it.
  PointAt(820, kButtonRowY);  // the gap between two buttons
  Frame();
  EXPECT_EQ(Var(con, "play_chirp"), 1);
  EXPECT_EQ(Var(con, "mouse_hover_flag"), 0);
}

// Both button rows light one button: the first under the pointer or the cursor in the row's order
// (PC: Keyboard, Confirm, Reset; console: Reset, Confirm). Only the pointer moves the cursor. The PC
// row re-arms its chirp whenever nothing is lit; the console row keeps it.
TEST_F(ControllerMenuTest, TheButtonRowsLightOneButtonAsATable) {
  // Edges for the cases that test the border itself: 965 on the console and about 817.86 on the
  // PC. A pointer exactly on an edge still lights the button.
  constexpr double kConsoleResetLeft = 960 + 5;
  constexpr double kPcConfirmRight = 960 - 1920.0 / 14 - 5;
  struct Case {
    const char* what;
    bool console;
    // playChirp is the flag before the draw, where 1 means the next light will sound, and
    // wantChirp is the flag after it. The offset shifts the buttons to the right: with 40, Confirm
    // on the PC ends at about 857.86, so a pointer 20 past its usual edge still hits it.
    double mouseActive, mpos, buttonPos, playChirp, x, y, offset;
    std::vector<std::string> lit;
    double wantMpos, wantButtonPos, wantHover, wantChirp;
    size_t chirps;
  };
  const double y = kButtonRowY;
  const double away = 10;
  for (const Case& c : std::vector<Case>{
           {"console: pointer on Confirm, cursor on Reset", true, 0, 4, 1, 0, 800, y, 0, {"Reset"}, 4, 1, 1, 0, 0},
           {"console: pointer on Reset, cursor on Confirm", true, 0, 4, 0, 0, 1100, y, 0, {"Reset"}, 4, 0, 1, 0, 0},
           {"console: both on Reset", true, 0, 4, 1, 1, 1100, y, 0, {"Reset"}, 4, 1, 1, 0, 1},
           {"console: pointer from Confirm onto Reset", true, 1, 4, 0, 0, 1100, y, 0, {"Reset"}, 4, 1, 1, 0, 1},
           {"console: pointer resting on Reset", true, 1, 4, 1, 0, 1100, y, 0, {"Reset"}, 4, 1, 1, 0, 0},
           {"console: first light after creation", true, 1, 0, 0, 1, 800, y, 0, {"Confirm"}, 4, 0, 1, 0, 1},
           {"console: the gap keeps the chirp spent", true, 1, 4, 1, 0, 960, y, 0, {}, 4, 1, 0, 0, 0},
           {"console: the gap keeps the chirp armed", true, 1, 4, 1, 1, 960, y, 0, {}, 4, 1, 0, 1, 0},
           {"console: on Reset's left edge", true, 1, 4, 0, 0, kConsoleResetLeft, y, 0, {"Reset"}, 4, 1, 1, 0, 1},
           {"console: cursor on a row, pointer on Confirm", true, 0, 2, 1, 0, 800, y, 0, {"Confirm"}, 2, 1, 1, 0,
            0},
           {"console: offset 40 moves Confirm over Reset's edge", true, 1, 4, 1, 0, 985, y, 40, {"Confirm"}, 4, 0, 1,
            0, 1},
           {"PC: cursor on Keyboard, pointer on Confirm", false, 0, 4, 1, 0, 680, y, 0, {"Keyboard"}, 4, 1, 1, 0,
            0},
           {"PC: cursor on Reset, pointer on Confirm", false, 0, 4, 2, 0, 680, y, 0, {"Confirm"}, 4, 2, 1, 0, 0},
           {"PC: cursor on a row, pointer on Reset", false, 0, 1, 1, 0, 1240, y, 0, {"Reset"}, 1, 1, 1, 0, 0},
           {"PC: pointer away with the cursor on the row", false, 1, 4, 1, 0, away, away, 0, {}, 4, 1, 0, 1, 0},
           {"PC: on Reset's top edge", false, 1, 4, 2, 0, 1240, y - 28.8, 0, {"Reset"}, 4, 2, 1, 0, 0},
           {"PC: on Confirm's right edge", false, 1, 4, 1, 0, kPcConfirmRight, y, 0, {"Confirm"}, 4, 0, 1, 0, 1},
           {"PC: offset 40, 20 right of Confirm", false, 1, 4, 1, 0, kPcConfirmRight + 20, y, 40, {"Confirm"}, 4, 0,
            1, 0, 1}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    if (c.console) game.SetOsType(14);
    Ready(c.mpos, c.buttonPos);
    CheckButtonRow(con, c);
  }
  // Puts the global back so that an offset from the table does not outlast the loop.
  game.SetGlobal("Blackbar_Offset", 0);
}

// Between the controls screens (and from creation until a Confirm) the rows' boxes stay faint and
// their captions opaque; towards the settings hub they fade with the menu. A lit caption is black
// at alpha 1 either way.
TEST_F(ControllerMenuTest, TheButtonRowsFadeOnlyTowardsAnotherMenu) {
  struct Case {
    bool console;
    const char* target;
    double boxes, captions;
  };
  for (const Case& c : std::vector<Case>{{false, "obj_controls_menu_kbm", 0.25, 1},
                                         {false, "obj_settings_menu", 0.125, 0.5},
                                         {true, "obj_controls_menu_con", 0.25, 1},
                                         {true, "obj_settings_menu", 0.125, 0.5}}) {
    SCOPED_TRACE(testing::Message() << c.console << " " << c.target);
    Fresh();
    if (c.console) game.SetOsType(14);
    Ready(4, 1);
    game.Set(con, "dim_object", game.ObjectIndex(c.target));
    // Half faded, so the two behaviours differ: towards the hub 0.25 becomes 0.125 and 1 becomes
    // 0.5, while between the controls screens both stay.
    game.Set(con, "dim_alpha", 0.5);
    DrawResting(con, 10, 10);
    std::vector<double> filled, frames, captions;
    for (const auto& d : Drawn("draw_rectangle_color")) {
      // The boxes are recognised by their top edge, 28.8 above the row's centre line. The frame
      // starts a little higher and has the outline flag set.
      if (std::abs(d.arguments[1].real() - (kButtonRowY - 28.8)) < 1e-6) filled.push_back(d.alpha);
      if (d.arguments[8].real() == 1 && d.arguments[1].real() < kButtonRowY - 28.8 &&
          d.arguments[1].real() > kButtonRowY - 40) {
        frames.push_back(d.alpha);
      }
    }
    for (const auto& d : Drawn("draw_text")) {
      if (std::abs(d.arguments[1].real() - kButtonRowY) < 1e-6) captions.push_back(d.alpha);
    }
    // One faint box for each button, then the cursor's button filled once more at the captions'
    // alpha.
    std::vector<double> expected(c.console ? 2 : 3, c.boxes);
    expected.push_back(c.captions);  // the cursor's button filled again
    EXPECT_THAT(filled, ElementsAreArray(expected));
    // Only the lit button has a frame, so exactly one is expected.
    EXPECT_THAT(frames, ElementsAre(c.captions));
    EXPECT_THAT(captions, ElementsAreArray(std::vector<double>(c.console ? 2 : 3, c.captions)));
    // The lit caption is drawn again in black by another call. Argument 7 is its alpha, which must
    // stay 1 even when the rest is at half.
    const auto black = Drawn("draw_text_color");
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0].arguments[7].real(), 1);
  }
}

TEST_F(ControllerMenuTest, TheMenuReleasesItsGridsListAndSurfaceWhenItGoes) {
  Ready(0, 0);
  const double surface = Var(con, "menu_surface");
  // The surface field is -1 at creation and gets a surface by drawing. Without this check the test
  // could pass with nothing to release.
  ASSERT_TRUE(Live(static_cast<int>(surface)));
  std::vector<Value> owned;
  // The handles are read before the destroy, since the instance's fields are not to be used once
  // it is gone. The number given to ds_exists below is the kind of structure: 5 for a grid, 2 for
  // a list.
  for (const char* g : {"text_grid", "key_grid_def", "key_grid"}) owned.push_back(game.Get(con, g));
  const Value list = game.Get(con, "xbox_sprite_list");
  game.Call("instance_destroy", {con->id});
  for (const Value& g : owned) EXPECT_EQ(game.Call("ds_exists", {g, 5}).real(), 0);
  EXPECT_EQ(game.Call("ds_exists", {list, 2}).real(), 0);
  EXPECT_FALSE(Live(static_cast<int>(surface)));
}

}  // namespace
}  // namespace xyl::test
