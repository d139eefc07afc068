// Devices: gamepads coming and going through the system event, the input object's Begin Step
// handing the device in use to player 0, the assignment scripts, and the one-device queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace {

using Numbers = std::vector<double>;

// Follows devices from the runner's system event into the library's device list and stick state
// map, and by presses or assignment scripts into player 0's list. Step runs the input object's
// events, so a press can hand a device over; Update leaves those events out. The two lists are
// kept apart: a lost pad leaves the device list but stays with its player. Device -1 is the
// keyboard with the mouse, and 0 and up are pad slots.
class InputDevicesTest : public InputGameTest {
 protected:
  void SetUp() override { LoadGame(); }
  Numbers Devices() { return Items(game.Global("Input_Device_List")); }
};

TEST_F(InputDevicesTest, TheFirstKeyPressHandsTheKeyboardToPlayerZero) {
  Step();
  EXPECT_EQ(PlayerDevices(), Numbers{});
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
  IO_PostKeyDown(65, false);
  Step();
  EXPECT_EQ(PlayerDevices(), Numbers({-1}));
  EXPECT_EQ(game.Global("Gamepad_Main").real(), -1);
  EXPECT_EQ(Run("input_action_check", {0, 2}), 1);
  IO_PostKeyUp(65);
  IO_PostKeyDown(65, false);
  Step();
  EXPECT_EQ(Run("input_device_assign_pressed", {0}), 0) << "player 0 holds the keyboard already";
  EXPECT_EQ(PlayerDevices(), Numbers({-1}));
}

TEST_F(InputDevicesTest, ADiscoveredPadJoinsPlayerZeroAtItsFirstPress) {
  FakePad& pad = ConnectPad(0);
  EXPECT_EQ(Devices(), Numbers({-1, 0}));
  // Eight zeros are the neutral direction states of a new slot, and 0.3 is the dead zone the
  // library hands the runner on discovery.
  EXPECT_EQ(StickStates(0), Numbers(8, 0));
  EXPECT_DOUBLE_EQ(pad.deadzone, 0.3);
  IO_PostKeyDown(65, false);
  Step();
  IO_PostKeyUp(65);
  pad.down[32770] = true;
  Step();
  EXPECT_EQ(PlayerDevices(), Numbers({-1, 0}));
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
  EXPECT_EQ(Run("input_action_check", {0, 6}), 1) << "its buttons answer from the step of the press";
}

TEST_F(InputDevicesTest, AKeyAndAPadButtonInOneStepTakeTheKeyboardFirst) {
  FakePad& pad = ConnectPad(0);
  IO_PostKeyDown(65, false);
  // The keyboard wins this step, and the pad's press edge is spent in it. Holding the button on
  // would not bring the pad in, so it goes up for one step and is pressed again.
  pad.down[32769] = true;
  Step();
  EXPECT_EQ(PlayerDevices(), Numbers({-1}));
  EXPECT_EQ(game.Global("Gamepad_Main").real(), -1);
  pad.down[32769] = false;
  Step();
  pad.down[32769] = true;  // the key is still held, but not pressed again
  Step();
  EXPECT_EQ(PlayerDevices(), Numbers({-1, 0}));
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
}

TEST_F(InputDevicesTest, OneLostEventRemovesEveryPadNoLongerConnectedAndPlayersKeepThem) {
  ConnectPad(0);
  ConnectPad(1);
  ConnectPad(2);
  SetPlayerDevices({-1, 0, 1});
  // Fetched before the event, since the map entry for slot 1 is gone afterwards and its list could
  // no longer be found.
  const Value statesOf1 = game.MapGet(game.Global("Input_Axis_Map"), 1);
  pads[0].connected = false;
  pads[1].connected = false;
  // The event names slot 1, but the library goes through the whole device list, so pad 0 leaves
  // too and only slot 2 keeps a state list.
  PadEvent("gamepad lost", 1);
  EXPECT_EQ(Devices(), Numbers({-1, 2}));
  EXPECT_EQ(game.MapSize(game.Global("Input_Axis_Map")), 1);
  EXPECT_FALSE(game.Call("ds_exists", {statesOf1, 2}).real() > 0.5) << "its state list is destroyed";
  EXPECT_EQ(PlayerDevices(), Numbers({-1, 0, 1}));
  PadEvent("gamepad lost", 0);
  EXPECT_EQ(Devices(), Numbers({-1, 2}));
  // Found again: at the end of the list, and player 0 owns it at once.
  pads[0].connected = true;
  PadEvent("gamepad discovered", 0);
  EXPECT_EQ(Devices(), Numbers({-1, 2, 0}));
  // Full deflection stays -1 through the dead zone, (1 - 0.3) / 0.7 = 1, and one step turns the
  // first state, the up direction, from 0 to 1 for pressed.
  pads[0].raw[32786] = -1;
  Step();
  EXPECT_EQ(StickStates(0)[0], 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InputDevicesTest, ASecondDiscoveryAppendsTheSlotAndEightMoreStates) {
  ConnectPad(0);
  const Value states = game.MapGet(game.Global("Input_Axis_Map"), 0);
  // The list a discovery would make for a new slot comes right after the last one made.
  const Value before = game.Call("ds_list_create");
  // Freed at once, so that the next list made gets the same number. A discovery that made a spare
  // list would take that number, and the probe after it would come back with another.
  game.Call("ds_list_destroy", {before});
  PadEvent("gamepad discovered", 0);
  // An entry already there does not stop a discovery: slot 0 is listed twice, and its state list
  // grows in place from 8 to 16.
  EXPECT_EQ(Devices(), Numbers({-1, 0, 0}));
  EXPECT_EQ(StickStates(0), Numbers(16, 0));
  EXPECT_EQ(game.MapGet(game.Global("Input_Axis_Map"), 0).real(), states.real()) << "the slot keeps its list";
  const Value after = game.Call("ds_list_create");
  EXPECT_EQ(after.real(), before.real()) << "no list was made and left without an owner";
}

TEST_F(InputDevicesTest, DiscoveriesOfPadsNotConnectedAndOtherEventsChangeNothing) {
  // Three events that must be passed over: a discovery for a slot that is not connected, an
  // unknown event type, and a map without any keys, which is run by hand because PadEvent fills in
  // both.
  pads[3].connected = false;
  PadEvent("gamepad discovered", 3);
  PadEvent("something else", 0);
  const Value map = game.Call("ds_map_create");
  Async_SetLoadMap(map.int32());
  game.RunEvent(input, EVENT_OTHER, 75);
  Async_SetLoadMap(-1);
  EXPECT_EQ(Devices(), Numbers({-1}));
  EXPECT_EQ(game.MapSize(game.Global("Input_Axis_Map")), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InputDevicesTest, DebugMessagesAppearOnlyWhileDebugIsOn) {
  ConnectPad(0);
  pads[0].connected = false;
  PadEvent("gamepad lost", 0);
  EXPECT_EQ(game.console().Main().find("Added"), std::string::npos);
  EXPECT_EQ(game.console().Main().find("Removed"), std::string::npos);
  game.RunScript("input_debug_set", {1});
  pads[0].connected = true;
  pads[0].description = "Pad Zero";
  PadEvent("gamepad discovered", 0);
  pads[0].connected = false;
  PadEvent("gamepad lost", 0);
  const std::string text = game.console().Main();
  EXPECT_NE(text.find("Added Pad Zero\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Removed "), std::string::npos) << text;
}

TEST_F(InputDevicesTest, AssignmentRemovalAndTheirMessages) {
  // Connected but not discovered: assignment depends on the runner's answer for the slot, not on
  // the device list.
  pads[0].connected = true;
  game.RunScript("input_debug_set", {1});
  struct Case {
    const char* what;
    const char* script;
    std::vector<Value> arguments;
    double result;
    Numbers devices;  // player 0's list after the call
    std::string messages;
  };
  // The rows run in order on one list, each starting from what the row before left. An assignment
  // returns 1 if one of its devices was taken, even though slot 3 was refused; a removal returns 0
  // whether or not it removed something.
  const std::vector<Case> cases = {
      {"slot 3 not connected, then the keyboard", "input_player_device_assign", {0, 3, -1}, 1, {-1},
       "Device (3) is not connected or is an invalid device ID.\nKeyboard is now connected to player (0).\n"},
      {"a connected pad", "input_player_device_assign", {0, 0}, 1, {-1, 0},
       "Device (0) is now connected to player (0).\n"},
      {"the same pad again with locking off", "input_player_device_assign", {0, 0}, 1, {-1, 0, 0},
       "Device (0) is now connected to player (0).\n"},
      {"only the player", "input_player_device_assign", {0}, 0, {-1, 0, 0}, ""},
      {"removal takes the first copy", "input_player_device_remove", {0, 0}, 0, {-1, 0},
       "Device (0) removed from player (0).\n"},
      {"a device not in the list", "input_player_device_remove", {0, 5}, 0, {-1, 0}, ""},
  };
  for (const Case& c : cases) {
    game.console().Clear();
    EXPECT_EQ(Run(c.script, c.arguments), c.result) << c.what;
    EXPECT_EQ(PlayerDevices(), c.devices) << c.what;
    EXPECT_EQ(game.console().Main(), c.messages) << c.what;
  }
  // Locking on refuses a device already in any list, the same player's included.
  game.RunScript("input_device_locking_set", {1});
  game.console().Clear();
  EXPECT_EQ(Run("input_player_device_assign", {0, 0}), 0);
  EXPECT_EQ(PlayerDevices(), Numbers({-1, 0}));
  EXPECT_EQ(game.console().Main(),
            "Device is currently binded to a player\nDevice (0) is already connected to player (0).\n");
  // Remove-all takes only the devices still listed.
  game.RunScript("input_device_locking_set", {0});
  // Removal follows the order of the device list {-1, 0}, not the player's: -1 goes first, then 0.
  // Slot 2 was not discovered here, so it stays.
  SetPlayerDevices({0, -1, 2});
  ConnectPad(0);
  // Debug is still on, so the discovery above has written a message of its own.
  game.console().Clear();
  EXPECT_EQ(Run("input_player_device_remove_all", {0}), 0);
  EXPECT_EQ(PlayerDevices(), Numbers({2}));
  EXPECT_EQ(game.console().Main(),
            "Device (-1) removed from player (0).\nDevice (0) removed from player (0).\n");
  // The list handed out is the live one.
  game.Call("ds_list_add", {game.RunScript("input_player_device_list", {0}), 7});
  EXPECT_EQ(PlayerDevices(), Numbers({2, 7}));
  EXPECT_EQ(game.LastError(), "");
}

// ---- one device ----------------------------------------------------------------------------------

TEST_F(InputDevicesTest, DeviceActivityQueries) {
  FakePad& pad = ConnectPad(0);
  pad.deadzone = 0;
  pad.down[32770] = true;
  pad.raw[32785] = -1;
  Update();
  EXPECT_EQ(Run("input_device_check_any", {0}), 32770) << "buttons before axes";
  EXPECT_EQ(Run("input_device_check", {0, 32770}), 1);
  pad.down.clear();
  pad.raw = {{32788, -0.6}};
  Update();  // the button goes up in this one
  // A stick has no edges in these queries: the pressed and released forms answer 200004 at each
  // update while the axis stays deflected, just like the plain one.
  for (int step = 0; step < 3; ++step) {
    Update();
    EXPECT_EQ(Run("input_device_check_any", {0}), 200004) << step;
    EXPECT_EQ(Run("input_device_check_any_pressed", {0}), 200004) << step;
    EXPECT_EQ(Run("input_device_check_any_released", {0}), 200004) << step;
  }
  pad.raw = {{32785, 0.000005}};
  Update();
  EXPECT_EQ(Run("input_device_check_any", {0}), 0);
  EXPECT_EQ(Run("input_device_check_any", {5}), 0) << "a slot the runner does not have";

  IO_PostKeyDown(65, false);
  Update();
  EXPECT_EQ(Run("input_device_check_any", {-1}), 65);
  EXPECT_EQ(Run("input_device_check_any_pressed", {-1}), 65);
  // Key 65 stays down, but the query goes by the last key, 200, and does not report it. Once the
  // mouse button is up the answer is therefore 0 with two keys held, while the release query does
  // report 200.
  IO_PostKeyDown(200, false);
  IO_PostMouseDown(1, 0, 0);
  Update();
  EXPECT_EQ(Run("input_device_check_any", {-1}), 1) << "last key 200 is passed over for the button";
  IO_PostMouseUp(1, 0, 0);
  Update();
  Update();
  EXPECT_EQ(Run("input_device_check_any", {-1}), 0);
  IO_PostKeyUp(200);
  Update();
  EXPECT_EQ(Run("input_device_check_any_released", {-1}), 200);
  IO_PostKeyUp(65);
  Update();
  EXPECT_EQ(Run("input_device_check", {-1, 1}), 0);
  // In the device query 1 stands for any key, unlike input_check, where it is the left mouse
  // button.
  IO_PostKeyDown(70, false);
  Update();
  EXPECT_EQ(Run("input_device_check", {-1, 1}), 1) << "1 is any key here";
  EXPECT_EQ(Items(game.RunScript("input_device_get_all")), Numbers({-1, 0}));
}

TEST_F(InputDevicesTest, HatQueries) {
  EXPECT_EQ(Run("device_check_hats", {0}), -1) << "no hat list";
  const Value hats = game.Call("ds_list_create");
  game.Call("ds_map_add", {game.Global("Input_Device_Hats"), 0, hats});
  struct Case {
    Numbers values;
    double code;
  };
  // The code is -(10000 * (index + 1) + value - 1) for the first hat with a usable value: {0, 3}
  // gives -(20000 + 2) = -20002. In {9, 2} the 9 is passed over and hat 1 answers -20001. A 1 in
  // fifth place is not looked at and gives -1, the answer for no hat.
  const Case cases[] = {{{0, 3}, -20002}, {{9, 2}, -20001}, {{0, 0}, -1}, {{1}, -10000}, {{0, 0, 0, 8}, -40007},
                        {{0, 0, 0, 0, 1}, -1}};
  for (const Case& c : cases) {
    game.Call("ds_list_clear", {hats});
    for (double v : c.values) game.Call("ds_list_add", {hats, v});
    const Value code = game.RunScript("device_check_hats", {0});
    EXPECT_EQ(code.real(), c.code) << c.values.size();
    if (c.code != -1) {
      EXPECT_EQ(code.kind(), VALUE_INT64);
    }
  }
}

// A long mixed run of plugging, unplugging, stray discoveries, assignment with and without locking,
// removal and whole steps keeps the device list, the stick state lists and player 0's devices where
// a plain model of the bookkeeping puts them.
TEST_F(InputDevicesTest, AMixedHotPlugAndAssignmentRunKeepsTheBookkeeping) {
  constexpr int kSlots = 4;
  for (int s = 0; s < kSlots; ++s) pads[s].connected = false;
  Numbers devices = {-1};
  Numbers owned;
  std::map<int, size_t> states;  // slot -> length of its stick state list
  // The fixed seed and unsigned wrap-around repeat the same sequence in each run. The shift and
  // mask keep results within 0 to 65535, so no slot or case below comes out negative.
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) & 0xffff);
  };
  auto drop_first = [](Numbers& list, double d) {
    const auto it = std::find(list.begin(), list.end(), d);
    if (it != list.end()) list.erase(it);
  };
  for (int round = 0; round < 2000; ++round) {
    const int slot = next() % kSlots;
    const double device = next() % (kSlots + 1) - 1.0;
    switch (next() % 7) {
      case 0:
        pads[slot].connected = true;
        PadEvent("gamepad discovered", slot);
        devices.push_back(slot);
        states[slot] += 8;
        break;
      case 1: {
        pads[slot].connected = false;
        PadEvent("gamepad lost", slot);
        Numbers kept;
        // Each entry is looked up by itself, so a slot listed twice loses both entries, and
        // erasing its states a second time does nothing. The player's devices stay as they are.
        for (double d : devices) {
          if (d == -1 || pads[static_cast<int>(d)].connected) {
            kept.push_back(d);
          } else {
            states.erase(static_cast<int>(d));
          }
        }
        devices = kept;
        break;
      }
      case 2:
        if (!pads[slot].connected) PadEvent("gamepad discovered", slot);
        break;
      case 3: {
        const bool locking = next() % 2 == 1;
        game.RunScript("input_device_locking_set", {locking ? 1 : 0});
        // Worked out before owned changes, since the expected result depends on the list as it
        // stood before the call.
        const bool taken = locking && std::find(owned.begin(), owned.end(), device) != owned.end();
        const bool usable = device == -1 || pads[static_cast<int>(device)].connected;
        if (!taken && usable) owned.push_back(device);
        ASSERT_EQ(Run("input_player_device_assign", {0, device}), !taken && usable ? 1 : 0) << round;
        break;
      }
      case 4:
        drop_first(owned, device);
        game.RunScript("input_player_device_remove", {0, device});
        break;
      case 5:
        // One copy is dropped for each entry in the device list: with devices {-1, 0} and owned
        // {0, 0}, one 0 remains.
        for (double d : devices) drop_first(owned, d);
        game.RunScript("input_player_device_remove_all", {0});
        break;
      default:
        // No key, button or axis is active in this run, so a whole step must hand nothing over and
        // leave the states at zero.
        Step();
    }
    ASSERT_EQ(Devices(), devices) << round;
    ASSERT_EQ(PlayerDevices(), owned) << round;
    for (int s = 0; s < kSlots; ++s) {
      const Value list = game.MapGet(game.Global("Input_Axis_Map"), s);
      // The map must hold a list for exactly the slots the model knows, so a list left behind by a
      // loss fails just as a missing one does.
      ASSERT_EQ(list.is_undefined(), states.count(s) == 0) << round << " slot " << s;
      if (!list.is_undefined()) {
        ASSERT_EQ(StickStates(s), Numbers(states[s], 0)) << round << " slot " << s;
      }
    }
  }
}

}  // namespace
}  // namespace xyl::test
