// The Nintendo Switch objects and the input object's Switch handling, with stand-ins of the
// console's functions and fake pads: start-up calls, the settling time, the slot rescan, the
// bindings, controller objects following discovered and lost pads, and the ready title menu.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/platform/ConsoleGame.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

const std::vector<const char*> kSwitchCalls = {
    "switch_controller_set_supported_styles", "switch_controller_support_set_all",
    "switch_controller_joycon_set_holdtype",  "switch_controller_support_set_defaults",
    "switch_accounts_open_preselected_user",  "switch_accounts_open_user",
    "switch_save_data_unmount",               "switch_save_data_mount",
    "switch_controller_support_show",         "switch_save_data_commit",
    "gamepad_set_vibration"};

class SwitchTest : public ConsoleGameTest {
 protected:
  // The platform object made; `settle` steps on into the next room, where instances that do not
  // persist get their events again (none do while a room change is pending).
  void StartSwitch(bool settle = true) {
    LoadConsoleGame(21);
    StandInAll(kSwitchCalls);
    game.StandIn("switch_accounts_open_preselected_user", [](const std::vector<Value>&) { return Value(12); });
    game.StandIn("gamepad_get_device_count", [this](const std::vector<Value>&) { return Value(slots); });
    game.StandIn("switch_controller_joycon_left_connected", [this](const std::vector<Value>&) { return Value(left); });
    game.StandIn("switch_controller_joycon_right_connected", [this](const std::vector<Value>&) { return Value(right); });
    game.Create("obj_nintendoswitch");
    if (settle) Step();
  }
  CInstance* Platform() { return game.Instances("obj_nintendoswitch").at(0); }
  std::vector<double> Devices() { return Items(game.Global("Input_Device_List")); }
  void SetDevices(const std::vector<double>& devices) {
    const Value list = game.Global("Input_Device_List");
    game.Call("ds_list_clear", {list});
    for (double d : devices) game.Call("ds_list_add", {list, d});
  }
  std::vector<double> Bound(int action) { return Items(game.RunScript("input_action_get_key", {0, action})); }
  int slots = 4;
  int left = 1;
  int right = 1;
};

TEST_F(SwitchTest, CreateSetsUpTheConsoleAndMovesOn) {
  StartSwitch(false);
  EXPECT_THAT(ConsoleCalls(),
              ElementsAre("switch_controller_set_supported_styles", "switch_controller_support_set_all",
                          "switch_controller_joycon_set_holdtype", "switch_controller_support_set_defaults",
                          "switch_accounts_open_preselected_user", "switch_accounts_open_user",
                          "switch_save_data_unmount", "switch_save_data_mount"));
  EXPECT_EQ(game.Calls("switch_save_data_mount")[0].arguments[0].real(), 12);
  EXPECT_EQ(game.Global("NintendoSwitch_Account_Id").real(), 12);
  EXPECT_EQ(game.Global("NintendoSwitch_Account_Dialogue").real(), -1);
  EXPECT_EQ(game.Get(Platform(), "mSettled").real(), 1);
  EXPECT_EQ(game.Global("UserId").real(), 0);
  EXPECT_EQ(Count("obj_buffer_async"), 1);
  game.SetGlobal("controller", 0);
  Step();
  EXPECT_EQ(Room(), 1);
  Step();
  EXPECT_EQ(game.Global("controller").real(), 1);
  // No files in folder 0: both loads finish at the first Step that asks for them.
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  // Alarm 2 applies the Switch's bindings, and the settling time ends one second after Create.
  EXPECT_EQ(Bound(7), (std::vector<double>{32, 32769}));
  EXPECT_EQ(game.Get(Platform(), "mSettled").real(), 1);
  Step(60);
  EXPECT_EQ(Bound(7), (std::vector<double>{32, 32770}));
  EXPECT_EQ(game.Get(Platform(), "mSettled").real(), 0);
  GoTo(4);
  Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  EXPECT_EQ(game.Global("platform_test_persist_creates").real(), 2);
  // A second one removes itself.
  game.SetGlobal("UserId", 5);
  game.Create("obj_nintendoswitch");
  EXPECT_EQ(Count("obj_nintendoswitch"), 1);
  EXPECT_EQ(game.Global("UserId").real(), 5);
}

TEST_F(SwitchTest, TheBindingsExchangeTheFaceButtonsAndCanBeAppliedAgain) {
  StartSwitch();
  for (int run = 0; run < 2; ++run) {
    game.RunEvent(Platform(), 7, 11);
    EXPECT_EQ(Bound(6), (std::vector<double>{81, 32769}));
    EXPECT_EQ(Bound(7), (std::vector<double>{32, 32770}));
    EXPECT_EQ(Bound(10), (std::vector<double>{16, 32772}));
    EXPECT_EQ(Bound(11), (std::vector<double>{82, 32771}));
    EXPECT_EQ(Bound(0), (std::vector<double>{87, 38, 32781, 200000}));
  }
}

TEST_F(SwitchTest, TheRescanRemovesLostPadsInSlotRangeAndAddsNewOnes) {
  StartSwitch();
  for (int slot : {0, 1, 2}) pads[slot].connected = true;
  SetDevices({-1, 0, 1, 2});
  pads[0].connected = false;
  pads[1].connected = false;
  slots = 3;
  game.RunEvent(Platform(), 7, 10);
  // Two lost pads side by side both go in one pass; the keyboard and mouse stay.
  EXPECT_EQ(Devices(), (std::vector<double>{-1, 2}));
  // A lost pad at a position beyond the slot count is not looked at.
  SetDevices({-1, 2, 0});
  slots = 2;
  game.RunEvent(Platform(), 7, 10);
  EXPECT_EQ(Devices(), (std::vector<double>{-1, 2, 0}));
  // A connected pad not yet listed joins with eight stick states and the dead zone.
  pads[1].connected = true;
  game.RunEvent(Platform(), 7, 10);
  EXPECT_EQ(Devices(), (std::vector<double>{-1, 2, 0, 1}));
  EXPECT_EQ(StickStates(1), std::vector<double>(8, 0));
  EXPECT_THAT(Lines(), ::testing::Contains("Added Test Pad"));
}

TEST_F(SwitchTest, ControllerObjectsRegisterTheirPadAndRemoveThemselves) {
  StartSwitch();
  CInstance* ctrl = game.Create("obj_nintendoswitch_controller");
  EXPECT_EQ(game.Get(ctrl, "mType").real(), 1);
  EXPECT_EQ(game.Get(ctrl, "mColour").real(), 16777215);
  pads[3].connected = true;
  game.Set(ctrl, "mPadId", 3);
  Step();
  ctrl = game.Instances("obj_nintendoswitch_controller").at(0);
  EXPECT_EQ(game.Get(ctrl, "mState").real(), 1);
  EXPECT_THAT(Devices(), ::testing::Contains(3));
  EXPECT_THAT(PlayerDevices(), ::testing::Contains(3));
  EXPECT_EQ(game.Get(ctrl, "mColour").real(), game.Call("make_colour_hsv", {96, 255, 255}).real());
  game.Set(ctrl, "mState", 2);
  Step();
  EXPECT_EQ(Count("obj_nintendoswitch_controller"), 0);
}

TEST_F(SwitchTest, ADiscoveredPadGetsAControllerOfItsStyle) {
  const struct {
    const char* description;
    int left, right;
    int type;
  } rows[] = {{"Handheld", 1, 1, 1},     {"Pro Controller", 1, 1, 2}, {"Joy-Con (L)", 1, 0, 8},
              {"Joy-Con (R)", 0, 1, 16}, {"Joy-Con", 1, 1, 4},        {"Joy-Con", 1, 0, 8},
              {"Joy-Con", 0, 1, 16},     {"Something", 1, 1, 1}};
  StartSwitch();
  int slot = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.description) + " " + std::to_string(row.left) + std::to_string(row.right));
    left = row.left;
    right = row.right;
    pads[slot].description = row.description;
    game.console().Clear();
    ConnectPad(slot);
    CInstance* made = game.Instances("obj_nintendoswitch_controller").back();
    EXPECT_EQ(game.Get(made, "mPadId").real(), slot);
    EXPECT_EQ(game.Get(made, "mPadNum").real(), slot - 1);
    EXPECT_EQ(game.Get(made, "mType").real(), row.type);
    EXPECT_THAT(Lines(), ::testing::Contains("New Gamepad [" + std::to_string(slot) + "] - " + row.description));
    ++slot;
  }
  Step();
  EXPECT_TRUE(game.Calls("switch_controller_support_show").empty()) << "settled: no support screen asked for";
}

TEST_F(SwitchTest, LosingOneJoyConOfAPairKeepsTheControllerAndEndsTheEvent) {
  StartSwitch();
  pads[0].description = "Joy-Con";
  ConnectPad(0);
  CInstance* ctrl = game.Instances("obj_nintendoswitch_controller").at(0);
  ASSERT_EQ(game.Get(ctrl, "mType").real(), 4);
  SetPlayerDevices({-1, 0});
  const size_t vibrations = game.Calls("gamepad_set_vibration").size();
  right = 0;
  PadEvent("gamepad lost", 0);
  EXPECT_NE(game.Get(ctrl, "mState").real(), 2);
  EXPECT_EQ(PlayerDevices(), (std::vector<double>{-1, 0})) << "the device lists are not touched";
  EXPECT_EQ(game.Calls("gamepad_set_vibration").size(), vibrations);
  // The other one goes too: the controller is removed.
  left = 0;
  pads[0].connected = false;
  game.console().Clear();
  PadEvent("gamepad lost", 0);
  EXPECT_EQ(game.Get(ctrl, "mState").real(), 2);
  // A lost pad has no description any more.
  EXPECT_THAT(Lines(), ::testing::Contains("Destroying controller:  in slot 0"));
  // Player 0 gives up every listed device (the keyboard); the lost pad, no longer listed, stays
  // in its list for when it comes back.
  EXPECT_EQ(PlayerDevices(), (std::vector<double>{0}));
}

TEST_F(SwitchTest, AChangeWhileUnsettledAsksForTheSupportScreen) {
  StartSwitch();
  game.Set(Platform(), "mSettled", 0);
  ConnectPad(0);
  Step();
  EXPECT_EQ(game.Calls("switch_controller_support_show").size(), 1u);
  EXPECT_EQ(game.Get(Platform(), "mSettled").real(), 1);
}

TEST_F(SwitchTest, WithoutThePlatformObjectTheSystemEventOnlyKeepsTheDeviceList) {
  LoadConsoleGame(21);
  StandInAll(kSwitchCalls);
  ConnectPad(0);
  EXPECT_EQ(Count("obj_nintendoswitch_controller"), 0);
  EXPECT_TRUE(game.Calls("gamepad_set_vibration").empty());
  EXPECT_EQ(Items(game.Global("Input_Device_List")), (std::vector<double>{-1, 0}));
}

}  // namespace
}  // namespace xyl::test
