// The persistent controller's Step before the audio: keyboard-and-mouse or gamepad mode, the
// game's mouse position, the copy of the area map's grids on request; and the game-wide globals
// made beside the audio channels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/state/PersistGame.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"

namespace xyl::test {
namespace {

class StepTest : public PersistGameTest {
 protected:
  void SetUp() override {
    game.StandIn("keyboard_check_pressed", [this](const std::vector<Value>&) { return Value(keyPressed); });
    game.StandIn("mouse_check_button_pressed", [this](const std::vector<Value>&) { return Value(clicked); });
    game.StandIn("device_mouse_x_to_gui", [](const std::vector<Value>&) { return Value(123); });
    game.StandIn("device_mouse_y_to_gui", [](const std::vector<Value>&) { return Value(45); });
    // Both the device and the button number must match, and pads other than 0 report nothing held.
    // The 0 in button stands for no button as long as the code asks for button numbers other than
    // 0.
    game.StandIn("gamepad_button_check", [this](const std::vector<Value>& a) {
      return Value(a[0].real() == 0 && a[1].real() == button);
    });
    // Looks the axis up with find, so asking about an axis adds no entry to the map. An axis
    // without an entry, or a pad other than 0, reads as centred at 0.0.
    game.StandIn("gamepad_axis_value", [this](const std::vector<Value>& a) {
      const auto it = axes.find(a[1].int32());
      return Value(a[0].real() == 0 && it != axes.end() ? it->second : 0.0);
    });
    game.StandIn("audio_emitter_gain");
    game.StandIn("audio_emitter_position");
    game.StandIn("audio_listener_position");
    // Makes obj_map_controller known to the game without creating an instance of it. The map copy
    // test relies on that for its first, pending step.
    LoadGame({}, "", {{"obj_map_controller"}});
    persist = game.Create("obj_persist");
    game.SetGlobal("Mouse_X", 7);
    game.SetGlobal("Mouse_Y", 8);
  }
  void PlayerDevices(const std::vector<double>& devices) {
    const Value list = game.MapGet(game.Global("Input_Player_Device"), 0);
    game.Call("ds_list_clear", {list});
    for (double d : devices) game.Call("ds_list_add", {list, d});
  }
  void Step() { game.RunEvent(persist, EVENT_STEP, 0); }

  bool keyPressed = false;
  bool clicked = false;
  double button = 0;              // the gamepad button held on pad 0 (0: none)
  std::map<int, double> axes;     // pad 0's axes
  CInstance* persist = nullptr;
};

// One step from a mode, with input, and what it leaves.
struct ModeCase {
  // The cases below fill these fields by position, so a field put in the middle shifts the values
  // of every row.
  const char* what;
  bool console;
  double controllerBefore;
  bool key, click;
  double button;
  std::map<int, double> axes;
  // As cursor_show starts at 0, a 1 here means the step itself brought the cursor back.
  double controller, cursorShow;  // cursor_show starts at 0
  bool mouseFollows;
};

class StepModeTest : public StepTest, public ::testing::WithParamInterface<ModeCase> {};

// All inputs are in place before the single Step, so one row can hold a key press and a gamepad
// button together and show which of them has the last word.
TEST_P(StepModeTest, TheStepSetsTheInputModeAndTheMouse) {
  const ModeCase& c = GetParam();
  game.SetGlobal("Is_Console", c.console ? 1 : 0);
  game.SetGlobal("controller", c.controllerBefore);
  game.SetGlobal("cursor_show", 0);
  keyPressed = c.key;
  clicked = c.click;
  button = c.button;
  axes = c.axes;
  // Pad 0 has to be in player 0's list, or the row's buttons and sticks would not count as the
  // player's.
  PlayerDevices({-1, 0});
  Step();
  EXPECT_EQ(G("controller"), c.controller);
  EXPECT_EQ(G("cursor_show"), c.cursorShow);
  EXPECT_EQ(G("Mouse_X"), c.mouseFollows ? 123 : 7);
  EXPECT_EQ(G("Mouse_Y"), c.mouseFollows ? 45 : 8);
  EXPECT_EQ(game.LastError(), "");
}

// The rows also fix the order inside the step. With controller 1, a key and button 32770 together,
// the key first gives mouse mode, cursor_show 1 and the mouse at 123, 45; then the button sets
// controller back to 1 and leaves the other two. In the same way a button in mouse mode still lets
// the mouse be followed in that step.
INSTANTIATE_TEST_SUITE_P(
    Modes, StepModeTest,
    ::testing::Values(
        ModeCase{"console: a gamepad always, the mouse never followed", true, 0, true, true, 0, {}, 1, 0, false},
        ModeCase{"console without input", true, 0, false, false, 0, {}, 1, 0, false},
        ModeCase{"a key press in mouse mode leaves cursor_show", false, 0, true, false, 0, {}, 0, 0, true},
        ModeCase{"a key press after the gamepad: mouse mode, cursor back, mouse followed at once", false, 1, true,
                 false, 0, {}, 0, 1, true},
        ModeCase{"a click after the gamepad", false, 1, false, true, 0, {}, 0, 1, true},
        ModeCase{"gamepad mode without input keeps the cursor where the stick put it", false, 1, false, false, 0, {}, 1,
                 0, false},
        ModeCase{"a gamepad button switches to the gamepad", false, 0, false, false, 32769, {}, 1, 0, true},
        ModeCase{"a gamepad button in the step of a key press wins", false, 1, true, false, 32770, {}, 1, 1, true},
        ModeCase{"a right stick past 0.2", false, 0, false, false, 0, {{32787, 0.21}}, 1, 0, true},
        ModeCase{"a left stick pulled back past 0.2", false, 0, false, false, 0, {{32786, -0.5}}, 1, 0, true}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return "Case" + std::to_string(info.index); });

// The stick test of the step itself: only deflections beyond 0.2 count. The device check before
// it already counts any deflection of a pad in player 0's list, so a pad that is listed decides
// there; the raw stick reading follows the same list.
TEST_F(StepTest, AStickAtExactlyTwoTenthsIsActivityOnlyThroughThePadsOwnCheck) {
  game.SetGlobal("controller", 0);
  PlayerDevices({-1});
  axes = {{32785, 0.2}};
  Step();
  EXPECT_EQ(G("controller"), 0) << "no pad of player 0";
  // Just the list changes between the two steps. The axis stays at 0.2, so the switch to 1 comes
  // from the pad now being listed.
  PlayerDevices({-1, 0});
  Step();
  EXPECT_EQ(G("controller"), 1);
}

TEST_F(StepTest, AMapCopyWaitsForTheMapControllerThenTakesItsGridsAtTheirSizes) {
  // create_map is a request that stays set until a step can serve it. The first step finds no map
  // controller, so it must leave both the flag and the -1 in player_grid alone.
  game.Set(persist, "create_map", 1);
  Step();
  EXPECT_EQ(game.Get(persist, "create_map").real(), 1) << "pending without a map controller";
  EXPECT_EQ(G("player_grid"), -1);

  CInstance* map = game.Create("obj_map_controller");
  // The two sizes differ, and the marked cells are the far corners: 2, 1 in a 3 by 2 grid and 4, 3
  // in a 5 by 4 grid. A copy with width and height swapped, or one too small, would lose them.
  const Value mapPlayer = game.Call("ds_grid_create", {3, 2});
  const Value mapFloor = game.Call("ds_grid_create", {5, 4});
  game.Call("ds_grid_set", {mapPlayer, 2, 1, 9});
  game.Call("ds_grid_set", {mapFloor, 4, 3, "floor"});
  game.Set(map, "player_grid", mapPlayer);
  game.Set(map, "floor_grid", mapFloor);
  Step();
  EXPECT_EQ(game.Get(persist, "create_map").real(), 0);
  const Value player = game.Global("player_grid"), floor = game.Global("floor_grid");
  // The global must hold a grid of its own. Sharing the map's handle would pass the size and cell
  // checks too, but later changes to the map would show through.
  EXPECT_FALSE(player == mapPlayer);
  EXPECT_EQ(game.Call("ds_grid_width", {player}).real(), 3);
  EXPECT_EQ(game.Call("ds_grid_height", {player}).real(), 2);
  EXPECT_EQ(game.Call("ds_grid_get", {player, 2, 1}).real(), 9);
  EXPECT_STREQ(game.Call("ds_grid_get", {floor, 4, 3}).text(), "floor");

  // The map has grown: a second copy replaces both grids by ones of the new sizes.
  game.Call("ds_grid_resize", {mapPlayer, 6, 6});
  game.Call("ds_grid_set", {mapPlayer, 5, 5, 4});
  game.Set(persist, "create_map", 1);
  // Counted after the resize and just before the step, so the difference is the step's doing
  // alone: two copies freed and two made leave the number as it was.
  const int gridsBefore = LiveGrids();
  Step();
  EXPECT_EQ(LiveGrids(), gridsBefore) << "the old copies go";
  EXPECT_EQ(game.Call("ds_grid_width", {game.Global("player_grid")}).real(), 6);
  EXPECT_EQ(game.Call("ds_grid_get", {game.Global("player_grid"), 5, 5}).real(), 4);
  EXPECT_EQ(game.Call("ds_grid_height", {game.Global("floor_grid")}).real(), 4);
  // Type 5 is a grid, and the sum is 2 when both old handles name one. Because of this reuse a
  // handle cannot show that the old copy went, which is why the live grids are counted above.
  EXPECT_EQ(game.Call("ds_exists", {player, 5}).real() + game.Call("ds_exists", {floor, 5}).real(), 2)
      << "the old handles now name the new grids (slots are reused)";
  EXPECT_EQ(game.Call("ds_grid_width", {mapPlayer}).real(), 6) << "the map's own grids stay";
  EXPECT_EQ(game.LastError(), "");
}

// No step runs here: the values come from the Create in SetUp, before any input or map is
// involved.
TEST_F(StepTest, TheGameWideGlobalsStartAsTheGameExpects) {
  for (const char* list : {"kills_list", "choices_list"}) {
    const std::vector<Value> items = game.ListItems(game.Global(list));
    EXPECT_EQ(items.size(), 18u) << list;
    for (const Value& item : items) EXPECT_EQ(item.real(), 0) << list;
  }
  // Both lists hold 18 zeros, so equal contents would not reveal one list under two names. The
  // handles must differ, or a write to one would change the other.
  EXPECT_FALSE(game.Global("kills_list") == game.Global("choices_list"));
  EXPECT_EQ(G("perception_increment"), 1);
  EXPECT_EQ(G("perception_decrement"), 0.5);
  EXPECT_EQ(G("controller_sens"), 20);
  EXPECT_EQ(G("character"), 54);
  EXPECT_EQ(G("current_room"), -1);
  EXPECT_EQ(G("previous_room"), -1);
  EXPECT_EQ(G("upgrade_points_temp_spider"), 0);
  EXPECT_TRUE(game.ListItems(game.Global("object_list")).empty());
  // A second Create keeps them.
  game.Call("ds_list_set", {game.Global("kills_list"), 3, 12});
  game.SetGlobal("controller", 1);
  game.SetGlobal("key_temp", 2);
  const Value objects = game.Global("object_list");
  // Runs Create again on the same instance. The marks set just before, such as the 12 at position
  // 3 of kills_list, would be lost if Create filled its globals anew.
  game.RunEvent(persist, EVENT_CREATE, 0);
  EXPECT_EQ(game.ListItems(game.Global("kills_list"))[3].real(), 12);
  EXPECT_EQ(G("controller"), 1);
  EXPECT_EQ(G("key_temp"), 2);
  // Compares handles, not contents: a fresh empty list would look the same but leave everyone who
  // holds the old handle with another list.
  EXPECT_TRUE(game.Global("object_list") == objects);
}

}  // namespace
}  // namespace xyl::test
