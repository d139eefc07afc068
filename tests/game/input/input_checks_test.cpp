// The checks: one input on a player's devices, the stick readings and direction states, and the
// action checks over the bindings, for one player and for all.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace {

using Numbers = std::vector<double>;

// Gives player 0 the keyboard and pad 0, then compares the library's checks after controlled
// updates. Keys and mouse buttons are posted to the runner, pad input is written into the pad
// record, and Update moves key edges, pad buttons and stick direction states on by one. Axis
// values are read from the record at the moment of the call. Direction states carry over between
// updates, so a comparison of edges has to start from a neutral stick.
class InputChecksTest : public InputGameTest {
 protected:
  void SetUp() override {
    LoadGame();
    // Discovery gives the pad a dead zone of 0.3, so the reset has to come after ConnectPad. With
    // 0.3 left in place a raw -0.5 would arrive as -(0.5 - 0.3) / 0.7, about -0.29.
    ConnectPad(0).deadzone = 0;  // the values below are what the runner hands over
    SetPlayerDevices({-1, 0});
  }
  // One check of the left stick's up direction (or of action 0, bound to it) after each update, over
  // a run of positions.
  Numbers Edges(const char* check, const std::vector<double>& positions, const Value& asked = 200000) {
    Numbers out;
    // Each position gets exactly one update, and the last one stays in the record: a run ending on
    // 0, 0 leaves the stick neutral for the next.
    for (double v : positions) {
      pads[0].raw[32786] = v;
      Update();
      out.push_back(Run(check, {0, asked}));
    }
    return out;
  }
};

TEST_F(InputChecksTest, ChecksInOneState) {
  struct Case {
    const char* what;
    std::vector<int> keys;           // held on the keyboard
    std::vector<int> mouse;          // mouse buttons held
    std::vector<int> buttons;        // pad 0's buttons held
    std::map<int, double> axes;      // pad 0's axes
    const char* script;
    std::vector<Value> arguments;
    double expected;
  };
  // Axis 32786 feeds directions 200000 (negative) and 200001 (positive), and a direction answers
  // with the signed axis value. For actions the axis snaps to full once it passes 0.4 by more than
  // about 0.00001: -0.400005 comes back unchanged, -0.400015 becomes -1.
  const Case cases[] = {
      {"a pad button on [-1, 0]", {}, {}, {32769}, {}, "input_check", {0, 32769}, 1},
      {"a pad button pressed", {}, {}, {32769}, {}, "input_check_pressed", {0, 32769}, 1},
      {"1 is the left button only", {65}, {}, {}, {}, "input_check", {0, 1}, 0},
      {"1 with the left button", {}, {1}, {}, {}, "input_check", {0, 1}, 1},
      {"-1 never holds", {65}, {1}, {32769}, {}, "input_check", {0, -1}, 0},
      {"a key", {65}, {}, {}, {}, "input_check", {0, 65}, 1},
      {"a key not held", {65}, {}, {}, {}, "input_check", {0, 66}, 0},
      {"0 while no button is held", {}, {}, {}, {}, "input_check", {0, 0}, 1},
      {"a pad code not held", {65}, {1}, {}, {}, "input_check", {0, 32770}, 0},
      {"stick up as a button", {}, {}, {}, {{32786, -1}}, "input_check", {0, 200000}, 1},
      {"axis full up", {}, {}, {}, {{32786, -1}}, "input_check_axis", {0, 200000}, -1},
      {"axis the other way", {}, {}, {}, {{32786, -1}}, "input_check_axis", {0, 200001}, 0},
      {"raw axis", {}, {}, {}, {{32786, -1}}, "input_check_axis_raw", {0, 32786}, -1},
      {"a tiny raw value", {}, {}, {}, {{32785, 0.000005}}, "input_check_axis_raw", {0, 32785}, 0},
      {"a tiny value", {}, {}, {}, {{32785, 0.000005}}, "input_check_axis", {0, 200003}, 0},
      {"an axis code is no direction", {}, {}, {}, {{32785, -1}}, "input_check_axis", {0, 32785}, 0},
      {"inside the threshold: a value", {}, {}, {}, {{32786, 0.2}}, "input_check_axis", {0, 200001}, 0.2},
      {"inside the threshold: no state", {}, {}, {}, {{32786, 0.2}}, "input_check_axis_pressed", {0, 200001}, 0},
      {"action axis full up", {}, {}, {}, {{32786, -1}}, "input_action_check_axis", {0, 0}, -1},
      {"action axis -0.35", {}, {}, {}, {{32786, -0.35}}, "input_action_check_axis", {0, 0}, -0.35},
      {"action axis -0.4", {}, {}, {}, {{32786, -0.4}}, "input_action_check_axis", {0, 0}, -0.4},
      {"action axis -0.41", {}, {}, {}, {{32786, -0.41}}, "input_action_check_axis", {0, 0}, -1},
      {"action axis just inside the tolerance", {}, {}, {}, {{32786, -0.400005}}, "input_action_check_axis", {0, 0},
       -0.400005},
      {"action axis just past the tolerance", {}, {}, {}, {{32786, -0.400015}}, "input_action_check_axis", {0, 0},
       -1},
      {"W adds nothing to the axis", {87}, {}, {}, {}, "input_action_check_axis", {0, 0}, 0},
      {"W holds the action", {87}, {}, {}, {}, "input_action_check", {0, 0}, 1},
      {"d-pad up holds the action", {}, {}, {32781}, {}, "input_action_check", {0, 0}, 1},
      {"stick pressed state for the action", {}, {}, {}, {{32786, -1}}, "input_action_check_axis_pressed", {0, 0}, 1},
      {"nothing buffered", {87}, {}, {}, {}, "input_action_check_delay", {0, 0}, 0},
      {"an empty binding", {87}, {}, {}, {}, "input_action_check", {0, 40}, 0},
      {"all players", {68}, {}, {}, {}, "input_action_check_all", {3}, 1},
      {"shift binds action 10", {16}, {}, {}, {}, "input_action_check", {0, 10}, 1},
  };
  for (const Case& c : cases) {
    FakePad& pad = pads[0];
    pad.down.clear();
    pad.raw.clear();
    ResetKeyboardAndMouse();
    // This neutral update empties the pad's polled buttons. The first two rows both hold 32769;
    // without it the second row would find the button held at the previous update too, and the
    // pressed check would answer 0.
    Update();
    pad.raw = c.axes;
    for (int key : c.keys) IO_PostKeyDown(key, false);
    for (int button : c.mouse) IO_PostMouseDown(button, 0, 0);
    for (int button : c.buttons) pad.down[button] = true;
    // Refills the same list with the eight zeros a discovery gives a new slot, so that no
    // direction state from the previous row reaches this one.
    game.Call("ds_list_clear", {game.MapGet(game.Global("Input_Axis_Map"), 0)});
    game.Call("ds_list_add", {game.MapGet(game.Global("Input_Axis_Map"), 0), 0, 0, 0, 0, 0, 0, 0, 0});
    Update();
    EXPECT_DOUBLE_EQ(Run(c.script, c.arguments), c.expected) << c.what;
    // After input_clear even the row that gets 1 for code 0 must answer 0.
    game.RunScript("input_clear");
    EXPECT_EQ(Run(c.script, c.arguments), 0) << c.what << " while ignored";
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InputChecksTest, AnEmptyDeviceListAnswersNothing) {
  SetPlayerDevices({});
  pads[0].raw[32786] = -1;
  IO_PostKeyDown(87, false);
  Update();
  for (const char* script : {"input_check", "input_check_pressed", "input_check_released", "input_check_axis"}) {
    EXPECT_EQ(Run(script, {0, 200000}), 0) << script;
    EXPECT_EQ(Run(script, {0, 87}), 0) << script;
  }
}

TEST_F(InputChecksTest, AStickDirectionIsPressedThenHeldThenReleased) {
  const std::vector<double> held = {-1, -1, -1, 0, 0};
  // The runs do not disturb each other because each ends with two neutral updates: the release
  // shows in the first and is gone in the second.
  EXPECT_EQ(Edges("input_check_pressed", held), Numbers({1, 0, 0, 0, 0}));
  EXPECT_EQ(Edges("input_check", held), Numbers({1, 1, 1, 0, 0}));
  EXPECT_EQ(Edges("input_check_released", held), Numbers({0, 0, 0, 1, 0}));
  EXPECT_EQ(Edges("input_action_check_released", held, 0), Numbers({0, 0, 0, 1, 0}));
  const std::vector<double> once = {-1, 0, 0};
  EXPECT_EQ(Edges("input_check_pressed", once), Numbers({1, 0, 0}));
  // A release is reported only after the held state. A stick that springs back after a single
  // update was pressed but not yet held, so no release follows.
  EXPECT_EQ(Edges("input_check_released", once), Numbers({0, 0, 0}));
  EXPECT_EQ(Edges("input_check_axis_held", held), Numbers({0, 1, 1, 0, 0}));
}

TEST_F(InputChecksTest, PressedAndReleasedActionsOverKeys) {
  IO_PostKeyDown(87, false);
  Update();
  EXPECT_EQ(Run("input_action_check_pressed", {0, 0}), 1);
  Update();
  EXPECT_EQ(Run("input_action_check_pressed", {0, 0}), 0);
  EXPECT_EQ(Run("input_action_check", {0, 0}), 1);
  IO_PostKeyDown(38, false);  // a second bound key while W is held
  Update();
  // A press counts for each bound key, not for the action as a whole: 38 gives a new press
  // although W already holds action 0.
  EXPECT_EQ(Run("input_action_check_pressed", {0, 0}), 1);
  EXPECT_EQ(Run("input_action_check_released", {0, 0}), 0);
  IO_PostKeyUp(87);
  IO_PostKeyUp(38);
  Update();
  EXPECT_EQ(Run("input_action_check_released", {0, 0}), 1);
  EXPECT_EQ(Run("input_action_check", {0, 0}), 0);
  game.RunScript("input_action_remove_all", {0, 0});
  IO_PostKeyDown(87, false);
  Update();
  EXPECT_EQ(Run("input_action_check", {0, 0}), 0);
  EXPECT_EQ(Run("input_action_check_axis", {0, 0}), 0);
}

TEST_F(InputChecksTest, OppositeSticksBoundToOneActionCancel) {
  // 200005 is the positive direction of axis 32788, so the two bindings read -1 and 1 and the
  // action returns their sum, 0.
  game.RunScript("input_action_assign_key", {0, 20, 200000, 200005});
  pads[0].raw = {{32786, -1}, {32788, 1}};
  Update();
  EXPECT_EQ(Run("input_action_check_axis", {0, 20}), 0);
}

TEST_F(InputChecksTest, TheFirstDeflectedPadOfTheRightWayAnswers) {
  ConnectPad(1).deadzone = 0;
  SetPlayerDevices({0, 1});
  pads[0].raw[32785] = -0.5;
  pads[1].raw[32785] = 0.8;
  // Pad 0 is asked first. Its -0.5 points the right way for 200002 but not for 200003, so that one
  // goes on to pad 1 and its 0.8. The raw check has no direction to match and stays with pad 0.
  EXPECT_DOUBLE_EQ(Run("input_check_axis", {0, 200002}), -0.5);
  EXPECT_DOUBLE_EQ(Run("input_check_axis", {0, 200003}), 0.8);
  EXPECT_DOUBLE_EQ(Run("input_check_axis_raw", {0, 32785}), -0.5);
}

TEST_F(InputChecksTest, AllPlayerAxesAreSummed) {
  game.RunScript("input_ini", {2, 0.3, 12});
  ConnectPad(0).deadzone = 0;
  ConnectPad(1).deadzone = 0;
  SetPlayerDevices({0}, 0);
  SetPlayerDevices({1}, 1);
  game.RunScript("input_action_assign_key", {0, 0, 200000});
  game.RunScript("input_action_assign_key", {1, 0, 200001});
  pads[0].raw[32786] = -1;
  pads[1].raw[32786] = 1;
  Update();
  EXPECT_EQ(Run("input_action_check_axis", {0, 0}), -1);
  EXPECT_EQ(Run("input_action_check_axis", {1, 0}), 1);
  // Values cancel across players, -1 + 1 = 0, but presses do not: the pressed check still answers
  // 1.
  EXPECT_EQ(Run("input_action_check_axis_all", {0}), 0);
  EXPECT_EQ(Run("input_action_check_pressed_all", {0}), 1);
  // Player 0's stick goes back after one update in the pressed state, which yields no release,
  // while player 1's stays at 1.
  pads[0].raw[32786] = 0;
  Update();
  Update();
  EXPECT_EQ(Run("input_action_check_all", {0}), 1) << "player 1 still holds";
  EXPECT_EQ(Run("input_action_check_released_all", {0}), 0);
}

}  // namespace
}  // namespace xyl::test
