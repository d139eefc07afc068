// The input library's state: its set-up and the input object's bindings, the action map's editing,
// the once-a-step stick direction update with the mute until the next update, and the buffer on a
// fake clock.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Support/DS_Registry.h"
#include "tests/game/input/InputGame.h"

namespace xyl::test {
namespace {

using Numbers = std::vector<double>;

// The tests run the library's scripts in a loaded game and read back the globals, lists and maps
// those scripts keep, mostly flattened to plain numbers. Set-up and binding tests look at the
// containers directly and compare list ids where a list has to survive an edit. Stick tests place
// a fake pad's axes and run one update per position, since states move once per update. Buffer
// tests set the clock by hand, and an entry has to be added, passed by the clock and then met by
// an update before a reader returns it.
class InputStateTest : public InputGameTest {};

TEST_F(InputStateTest, SetUpMakesTheStateOfOnePlayer) {
  LoadGame();
  EXPECT_EQ(Items(game.Global("Input_Device_List")), Numbers({-1}));
  const Value players = game.Global("Input_Player_Device");
  EXPECT_EQ(game.MapSize(players), 1);
  EXPECT_EQ(PlayerDevices(0), Numbers{});
  const Value deadzones = game.Global("Input_Axis_Deadzone_Player");
  EXPECT_EQ(game.Call("array_length_1d", {deadzones}).real(), 1);
  EXPECT_DOUBLE_EQ(game.Call("array_get", {deadzones, 0}).real(), 0.3);
  const Value reference = game.Global("Input_Buffer_Reference");
  ASSERT_EQ(game.ListItems(reference).size(), 1u);
  // The reference list holds one map per player, from action number to that action's buffered
  // entries. The twelve keys come from the set-up's third argument, and each starts with an empty
  // list.
  const Value actions = game.ListItems(reference)[0];
  EXPECT_EQ(game.MapSize(actions), 12);
  for (int action = 0; action < 12; ++action) EXPECT_EQ(Items(game.MapGet(actions, action)), Numbers{}) << action;
  EXPECT_EQ(game.MapSize(game.Global("Input_Axis_Map")), 0);
  EXPECT_EQ(game.MapSize(game.Global("Input_Device_Hats")), 0);
  EXPECT_EQ(game.ListItems(game.Global("Input_Buffer")).size(), 0u);
  EXPECT_DOUBLE_EQ(game.Global("Input_Axis_Directional_Deadzone").real(), 0.4);
  for (const char* flag : {"Input_Bypass_Device_Lock", "Input_Debug", "Input_Ignore", "Input_Buffer_Delay"}) {
    EXPECT_EQ(game.Global(flag).real(), 0) << flag;
  }
  EXPECT_EQ(game.Global("Input_Max_Players").real(), 1);
  EXPECT_EQ(game.Global("Input_Player_Limit").real(), 1);
  EXPECT_DOUBLE_EQ(game.Global("Input_Axis_Deadzone").real(), 0.3);
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

// The device list does not depend on the player count. The containers that hold something per
// player have to exist and be empty, so that reading their size raises no error.
TEST_F(InputStateTest, SetUpWithNoPlayersStillListsTheKeyboard) {
  LoadGame(false, false);
  game.RunScript("input_ini", {0, 0.3, 12});
  EXPECT_EQ(Items(game.Global("Input_Device_List")), Numbers({-1}));
  EXPECT_EQ(game.MapSize(game.Global("Input_Player_Device")), 0);
  EXPECT_EQ(game.Call("array_length_1d", {game.Global("Input_Axis_Deadzone_Player")}).real(), 0);
  EXPECT_EQ(game.ListItems(game.Global("Input_Buffer_Reference")).size(), 0u);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InputStateTest, SwitchesAreSetAndRead) {
  LoadGame();
  game.RunScript("input_device_locking_set", {1});
  EXPECT_EQ(Run("input_device_locking_get"), 1);
  game.RunScript("input_debug_set", {1});
  EXPECT_EQ(Run("input_debug_get"), 1);
  // This changes player 0's entry in the per-player array, which set-up had filled with 0.3.
  game.RunScript("input_axis_deadzone", {0, 0.5});
  EXPECT_DOUBLE_EQ(game.Call("array_get", {game.Global("Input_Axis_Deadzone_Player"), 0}).real(), 0.5);
}

// Copies the codes out of the list bound to a player and action, in binding order. The script
// returns undefined where nothing was ever bound, and the tests check that case on the script's
// own result.
Numbers Binding(GameHarness& game, int player, int action) {
  std::vector<double> out;
  for (const Value& v : game.ListItems(game.RunScript("input_action_get_key", {player, action}))) out.push_back(v.real());
  return out;
}

TEST_F(InputStateTest, TheInputObjectBindsTheTwelveActions) {
  LoadGame();
  const Numbers expected[12] = {
      {87, 38, 32781, 200000}, {83, 40, 32782, 200001}, {65, 37, 32783, 200002}, {68, 39, 32784, 200003},
      {69, 32774},             {70, 32773},             {81, 32770},             {32, 32769},
      {1, 32775},              {2, 32776},              {16, 32771},             {82, 32772},
  };
  // The comparison includes the order of the codes within an action, so a binding list with the
  // right codes in another order fails.
  for (int action = 0; action < 12; ++action) EXPECT_EQ(Binding(game, 0, action), expected[action]) << action;
  EXPECT_EQ(game.MapSize(game.MapGet(game.Global("Input_Action_Map"), 0)), 12);
}

// A game restart makes the input object again, and its Create sets the library up afresh: the
// state of the run before (pads, players, bindings, buffered inputs) goes, and none of it stays
// behind for the rest of the run.
TEST_F(InputStateTest, SettingUpAgainFreesTheStateItReplaces) {
  LoadGame();
  ConnectPad(0);
  ConnectPad(2);
  IO_PostKeyDown(65, false);
  Step();
  ASSERT_EQ(PlayerDevices(), Numbers({-1}));
  pads[0].down[32769] = true;
  Step();
  ASSERT_EQ(PlayerDevices(), Numbers({-1, 0}));
  // Action 20 lies outside the twelve of the set-up, and the buffered input and the hat list are
  // extra containers too. The set-up has to free these along with its own.
  game.RunScript("input_action_assign_key", {0, 20, 65});
  game.RunScript("input_buffer_add", {0, 3, 0, 1, 1000});
  game.Call("ds_map_add", {game.Global("Input_Device_Hats"), 0, game.Call("ds_list_create")});
  // The counts are taken with the state fully built. Each run below builds the same state again,
  // so a list or map left behind by the set-up shows as a higher count.
  const int lists = DsList_CountLive();
  const int maps = DsMap_CountLive();
  for (int run = 0; run < 3; ++run) {
    game.Call("instance_destroy", {input->id});
    input = game.Create("obj_input");
    // The fresh set-up lists just the keyboard, so the pads have to be connected again. Had the
    // old device list lived on, 0 and 2 would appear in it twice.
    ConnectPad(0);
    ConnectPad(2);
    Step();
    game.RunScript("input_action_assign_key", {0, 20, 65});
    game.RunScript("input_buffer_add", {0, 3, 0, 1, 1000});
    game.Call("ds_map_add", {game.Global("Input_Device_Hats"), 0, game.Call("ds_list_create")});
    EXPECT_EQ(DsList_CountLive(), lists) << run;
    EXPECT_EQ(DsMap_CountLive(), maps) << run;
    EXPECT_EQ(Items(game.Global("Input_Device_List")), Numbers({-1, 0, 2})) << run;
    EXPECT_EQ(Binding(game, 0, 7), Numbers({32, 32769})) << run;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(InputStateTest, TheConsoleRebindingSwapsTheFaceButtonsInTheSameLists) {
  LoadGame();
  // The list id is kept to show at the end that clearing and binding again reuse the same list, so
  // an id held elsewhere stays valid.
  const Value list11 = game.RunScript("input_action_get_key", {0, 11});
  // The console object's rebinding: clear all twelve, then bind again with the face pairs swapped.
  const std::vector<std::vector<double>> table = {
      {87, 38, 32781, 200000}, {83, 40, 32782, 200001}, {65, 37, 32783, 200002}, {68, 39, 32784, 200003},
      {69, 32774},             {70, 32773},             {81, 32769},             {32, 32770},
      {1, 32775},              {2, 32776},              {16, 32772},             {82, 32771},
  };
  // Clearing has to come first because assigning appends. Without it action 11 would end as 82,
  // 32772, 82, 32771.
  for (int action = 0; action < 12; ++action) game.RunScript("input_action_remove_all", {0, action});
  for (int action = 0; action < 12; ++action) {
    // The script takes the player, the action and then any number of codes.
    std::vector<Value> arguments = {0, action};
    for (double code : table[action]) arguments.emplace_back(code);
    game.RunScript("input_action_assign_key", arguments);
  }
  EXPECT_EQ(Binding(game, 0, 11), Numbers({82, 32771}));
  EXPECT_EQ(Binding(game, 0, 6), Numbers({81, 32769}));
  EXPECT_EQ(game.RunScript("input_action_get_key", {0, 11}).real(), list11.real());
}

TEST_F(InputStateTest, BindingEditsKeepCopiesListsAndPlayersApart) {
  LoadGame();
  // Assigning does not look for duplicates: 69 is already bound and is added a second time.
  game.RunScript("input_action_assign_key", {0, 4, 69});
  EXPECT_EQ(Binding(game, 0, 4), Numbers({69, 32774, 69}));
  // Removing takes out the first match and leaves later ones, so 69, 32774, 69 becomes 32774, 69.
  game.RunScript("input_action_remove_key", {0, 4, 69});
  EXPECT_EQ(Binding(game, 0, 4), Numbers({32774, 69}));
  game.RunScript("input_action_remove_key", {0, 4, 5, 32774});  // 5 is not bound: passed over
  EXPECT_EQ(Binding(game, 0, 4), Numbers({69}));

  const Value list = game.RunScript("input_action_get_key", {0, 5});
  // The list is emptied, not destroyed: the id stays the same and the next assignment fills it
  // again.
  game.RunScript("input_action_remove_all", {0, 5});
  EXPECT_EQ(Binding(game, 0, 5), Numbers{});
  EXPECT_EQ(game.RunScript("input_action_get_key", {0, 5}).real(), list.real());
  game.RunScript("input_action_assign_key", {0, 5, 71});
  EXPECT_EQ(Binding(game, 0, 5), Numbers({71}));

  // Assigning makes the player's map and the action's list when they are not there yet, even with
  // no codes to add. Looking up a binding, below, makes neither and returns undefined.
  EXPECT_EQ(Run("input_action_assign_key", {1, 5}), 1);  // a second player's map, an empty list
  EXPECT_EQ(Binding(game, 1, 5), Numbers{});
  EXPECT_NE(game.RunScript("input_action_get_key", {1, 5}).real(), list.real());
  EXPECT_TRUE(game.RunScript("input_action_get_key", {2, 0}).is_undefined());
  EXPECT_TRUE(game.RunScript("input_action_get_key", {0, 40}).is_undefined());
  game.RunScript("input_action_remove_all", {2, 0});  // nothing bound: nothing to do
  EXPECT_EQ(game.LastError(), "");
}

// A binding script called without its player or action: the runtime's argument error.
struct InputBindingShortCall {
  const char* script;
  std::vector<Value> arguments;
  // A part of the message, since the test searches for it within the whole error text.
  const char* error;
};

// The test framework finds this by its name and parameter types and uses it to describe a case;
// without it the struct would be shown as raw bytes.
void PrintTo(const InputBindingShortCall& c, std::ostream* os) {
  *os << c.script << " with " << c.arguments.size() << " argument(s)";
}

class InputBindingShortCallTest : public InputGameTest,
                                  public ::testing::WithParamInterface<InputBindingShortCall> {};

TEST_P(InputBindingShortCallTest, ReportsTheMissingArgument) {
  LoadGame();
  game.RunScript(GetParam().script, GetParam().arguments);
  EXPECT_NE(game.LastError().find(GetParam().error), std::string::npos) << game.LastError();
}

// The index is that of the first argument not given: with no arguments it is 0, and with just the
// player it is 1.
INSTANTIATE_TEST_SUITE_P(
    Bindings, InputBindingShortCallTest,
    ::testing::Values(
        InputBindingShortCall{"input_action_assign_key", {0}, "referencing argument index out of range 1"},
        InputBindingShortCall{"input_action_get_key", {}, "referencing argument index out of range 0"},
        InputBindingShortCall{"input_action_get_key", {0}, "referencing argument index out of range 1"},
        InputBindingShortCall{"input_action_remove_key", {0}, "referencing argument index out of range 1"},
        InputBindingShortCall{"input_action_remove_all", {0}, "referencing argument index out of range 1"}));

// ---- the per-step update -------------------------------------------------------------------------

class StickUpdateTest : public InputGameTest {
 protected:
  void SetUp() override {
    LoadGame();
    ConnectPad(0);
    pads[0].deadzone = 0;  // raw values are what the library reads
    // Player 0 has to own the pad, because the update passes over pads that no player has.
    SetPlayerDevices({-1, 0});
  }
  // Entry 0 (left stick up) over a run of left-stick vertical positions, one per update.
  Numbers States(const std::vector<double>& positions, int entry = 0) {
    Numbers states;
    // States carry on from where the last call left them, and the pad keeps the last position
    // after the loop.
    for (double v : positions) {
      pads[0].raw[32786] = v;
      Update();
      states.push_back(StickStates(0)[entry]);
    }
    return states;
  }
};

TEST_F(StickUpdateTest, StatesFollowTheStepSequences) {
  struct Case {
    const char* what;
    std::vector<double> positions;  // left stick vertical, one per step
    Numbers states;                 // entry 0 (up) after each step
  };
  // A direction reads 1 in the first step beyond the dead zone, 2 while it stays there and 3 for
  // one step after a hold. Let go after a single step, it drops from 1 to 0 and never shows 3.
  const Case cases[] = {
      {"one step beyond", {-1, 0, 0}, {1, 0, 0}},
      {"held then let go", {-1, -1, -1, -1, 0, 0}, {1, 2, 2, 2, 3, 0}},
      {"let go and pushed again", {-1, -1, 0, -1, -1}, {1, 2, 3, 1, 2}},
      {"exactly the dead zone", {-0.3, -0.3}, {1, 2}},
      {"inside the dead zone", {-0.25, -0.29}, {0, 0}},
      {"the other side", {0.3, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Puts entry 0 back to rest, since a case can end in another state: the one at exactly the
    // dead zone ends at 2.
    game.Call("ds_list_set", {game.MapGet(game.Global("Input_Axis_Map"), 0), 0, 0});
    EXPECT_EQ(States(c.positions), c.states) << c.what;
  }
  // The last case leaves the down entry held at 2. One centred update takes it to 3, from where a
  // new push gives 1; without it the entry would stay at 2.
  pads[0].raw[32786] = 0;
  Update();
  EXPECT_EQ(States({0.3}, 1), Numbers({1})) << "down at exactly the dead zone";
}

TEST_F(StickUpdateTest, TheRunnersPadDeadZoneMakesAPushCountFrom051) {
  pads[0].deadzone = 0.3;
  // A raw 0.5 is rescaled to 0.2 / 0.7, about 0.286, which is under the threshold of 0.3. A raw
  // 0.51 gives 0.21 / 0.7 = 0.3, and reaching the threshold is enough.
  EXPECT_EQ(States({-0.5, 0}), Numbers({0, 0}));
  EXPECT_EQ(States({-0.51}), Numbers({1}));
}

TEST_F(StickUpdateTest, AFlickMovesBothDirectionsOfTheAxisInOneUpdate) {
  States({-1, -1});
  EXPECT_EQ(StickStates(0)[0], 2);
  // The stick goes from full up to full down with no centred update between. Up was held and is
  // now let go, while down is newly pushed, both from one reading.
  States({1});
  EXPECT_EQ(StickStates(0)[0], 3);
  EXPECT_EQ(StickStates(0)[1], 1);
}

TEST_F(StickUpdateTest, EveryAxisFeedsItsTwoEntries) {
  pads[0].raw = {{32785, -1}, {32786, 1}, {32787, 1}, {32788, -1}};
  Update();
  // Entries 0 and 1 belong to axis 32786, 2 and 3 to 32785, 4 and 5 to 32788, 6 and 7 to 32787.
  // The even one of each pair stands for the negative side.
  EXPECT_EQ(StickStates(0), Numbers({0, 1, 1, 0, 1, 0, 0, 1}));
}

TEST_F(StickUpdateTest, TheLowerPlayersThresholdCounts) {
  // Setting up again for two players empties the device list, so the pad is connected once more
  // and its dead zone put back to 0.
  game.RunScript("input_ini", {2, 0.3, 12});
  ConnectPad(0);
  pads[0].deadzone = 0;
  game.RunScript("input_axis_deadzone", {0, 0.8});
  SetPlayerDevices({0}, 1);
  EXPECT_EQ(States({-0.5}), Numbers({1})) << "player 1's 0.3 while only player 1 has it";
  States({0});
  // With both players on the pad the lower player number decides, not the lower threshold: -0.5
  // would pass player 1's 0.3 but falls short of player 0's 0.8.
  SetPlayerDevices({0}, 0);
  EXPECT_EQ(States({-0.5, -0.8}), Numbers({0, 1})) << "player 0's 0.8 once both have it";
}

TEST_F(StickUpdateTest, UnassignedAndLostPadsArePassedOver) {
  // The pad stays connected and listed here; it just has no player, so its full push leaves the
  // entry at 0.
  SetPlayerDevices({-1});
  EXPECT_EQ(States({-1, -1}), Numbers({0, 0}));
  SetPlayerDevices({-1, 0});
  States({-1});
  pads[0].connected = false;
  PadEvent("gamepad lost", 0);
  EXPECT_EQ(Items(game.Global("Input_Device_List")), Numbers({-1}));
  // The pad is connected again without a discovery event, so player 0 still owns a pad that has no
  // entry in the device list.
  pads[0].connected = true;
  Update();  // not listed: nothing is read for it, and no state list is looked for
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StickUpdateTest, HatListsAreRefreshedForTheirDevices) {
  const Value hats = game.Call("ds_list_create");
  game.Call("ds_list_add", {hats, 0, 0});
  game.Call("ds_map_add", {game.Global("Input_Device_Hats"), 0, hats});
  pads[0].hats = {0, 3};
  Update();
  // The values are read through the id taken before the update, so the update has to write into
  // the existing list.
  EXPECT_EQ(Items(hats), Numbers({0, 3}));
}

TEST_F(StickUpdateTest, ClearMutesEveryCheckForTheRestOfTheStepWhileStatesAdvance) {
  IO_PostKeyDown(87, false);
  pads[0].down[32769] = true;
  pads[0].raw[32786] = -1;
  // The key, the button and the stick are down before the mute, so the zeros for them below come
  // from the mute and not from missing input.
  Update();
  game.RunScript("input_clear");
  EXPECT_EQ(game.Global("Input_Ignore").real(), 1);
  const std::vector<std::pair<const char*, std::vector<Value>>> checks = {
      {"input_check", {0, 87}},
      {"input_check", {0, 32769}},
      {"input_check_pressed", {0, 200000}},
      {"input_check_axis", {0, 200000}},
      {"input_check_axis_raw", {0, 32786}},
      {"input_check_axis_pressed", {0, 200000}},
      {"input_action_check", {0, 0}},
      {"input_action_check_pressed", {0, 0}},
      {"input_action_check_axis", {0, 0}},
      {"input_action_check_all", {0}},
      {"input_action_check_delay", {0, 0}},
      {"input_device_check", {-1, 87}},
      {"input_device_check_any", {0}},
      {"input_device_check_any_pressed", {-1}},
      {"device_check_hats", {0}},
  };
  for (const auto& [script, arguments] : checks) EXPECT_EQ(Run(script, arguments), 0) << script;
  // The next update lifts the mute. The up entry went to 1 in the first update and now reads 2, so
  // the mute did not hold it back.
  Update();
  EXPECT_EQ(StickStates(0)[0], 2);
  EXPECT_EQ(Run("input_check", {0, 87}), 1);
  EXPECT_EQ(Run("input_action_check", {0, 0}), 1);
}

// ---- the buffer ----------------------------------------------------------------------------------

class InputBufferTest : public InputGameTest {
 protected:
  void SetUp() override {
    LoadGame(false, false);
    // Two players let the tests show that entries are kept apart by player. The clock then starts
    // at 1000, so an entry added with no delay is due at 1000.
    game.RunScript("input_ini", {2, 0.3, 12});
    At(1000);
  }
  void At(double ms) { game.SetCurrentTime(ms); }
  // kind is 0 for pressed, 1 for held and 2 for released. value is what the readers return, and
  // delay is added to the current time to give the due time.
  void Add(int player, int action, int kind, double value, double delay) {
    game.RunScript("input_buffer_add", {player, action, kind, value, delay});
  }
  double Get(const char* reader, int player = 0, int action = 0) { return Run(reader, {player, action}); }
  size_t Entries() { return game.ListItems(game.Global("Input_Buffer")).size(); }
};

TEST_F(InputBufferTest, AnEntryIsReadableForOneStepAfterItsDueTime) {
  Add(0, 3, 0, 7, 0);
  // The entry is due at once, but no reader sees it until an update has marked it ready.
  EXPECT_EQ(Get("input_buffer_get", 0, 3), 0);
  At(1016);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get", 0, 3), 7);
  EXPECT_EQ(Get("input_buffer_get", 0, 3), 7) << "reading does not consume";
  EXPECT_EQ(Run("input_action_check_pressed_delay", {0, 3}), 7);
  At(1033);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get", 0, 3), 0);
  EXPECT_EQ(Entries(), 0u);
  // The entry has to leave the action's list in the reference map as well as the buffer itself.
  EXPECT_EQ(Items(game.MapGet(game.ListItems(game.Global("Input_Buffer_Reference"))[0], 3)), Numbers{});
}

TEST_F(InputBufferTest, AFarDueTimeStaysInvisibleAndAnEqualClockIsNotPast) {
  // Added at 1000 with a delay of 10000, the entry is due at 11000. The clock has to be greater
  // than that, so 11000 itself is too early and 11000.5 is enough.
  Add(0, 0, 0, 5, 10000);
  for (double t : {2000.0, 5000.0, 11000.0}) {
    At(t);
    game.RunScript("input_update");
    EXPECT_EQ(Get("input_buffer_get"), 0) << t;
  }
  At(11000.5);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get"), 5);
}

TEST_F(InputBufferTest, ReadersFilterByKindAndTakeTheOlderEntry) {
  Add(0, 0, 1, 11, 0);  // held
  Add(0, 0, 0, 12, 0);  // pressed
  Add(0, 0, 0, 13, 0);  // pressed, later
  Add(0, 0, 2, 14, 0);  // released
  At(1016);
  game.RunScript("input_update");
  // This reader takes the oldest entry of any kind, here the held one. The pressed reader skips it
  // and returns 12, the older of its two.
  EXPECT_EQ(Get("input_buffer_get"), 11);
  EXPECT_EQ(Get("input_buffer_get_pressed"), 12);
  EXPECT_EQ(Get("input_buffer_get_held"), 11);
  EXPECT_EQ(Get("input_buffer_get_released"), 14);
  EXPECT_EQ(Run("input_action_check_released_delay", {0, 0}), 14);
  EXPECT_EQ(Run("input_action_check", {0, 0}), 11) << "nothing held: the buffered value";
}

TEST_F(InputBufferTest, AReadyZeroReadsAsNoneAndDueMinusOneIsReadyAtTheNextPass) {
  Add(0, 1, 0, 0, 0);
  game.RunScript("input_buffer_delay", {0});
  game.RunScript("input_buffer_add", {0, 2, 0, 9, 0});
  const Value entry = game.ListItems(game.Global("Input_Buffer"))[1];
  // Index 5 of an entry is its due time. At clock 0 the due time of -1 has passed, while the first
  // entry's 1000 has not.
  game.Call("ds_list_set", {entry, 5, -1});
  At(0);  // the clock has not passed anything
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get", 0, 2), 9);
  EXPECT_EQ(Get("input_buffer_get", 0, 1), 0);
  At(1016);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get", 0, 1), 0) << "ready, but its value is 0";
  EXPECT_EQ(Run("input_action_check_delay", {0, 1}), 0);
}

TEST_F(InputBufferTest, ADeletionDoesNotSkipTheNextEntry) {
  Add(0, 0, 0, 1, 0);
  At(1016);
  game.RunScript("input_update");  // the first is ready
  // The clock stands at 1016, so this entry is due at 916.
  Add(0, 0, 0, 2, -100);           // already due at this clock
  At(1033);
  game.RunScript("input_update");  // the first goes; the second, moved into its place, is marked
  // A pass that moved on after the deletion would step over the second entry, leave it unmarked
  // and make the reader return 0.
  EXPECT_EQ(Entries(), 1u);
  EXPECT_EQ(Get("input_buffer_get"), 2);
}

TEST_F(InputBufferTest, PlayersAndActionsNeverAnswerForEachOther) {
  // The two entries sit crosswise, player 1 with action 0 and player 0 with action 1, so a reader
  // that ignored either number would find a value where 0 is expected.
  Add(1, 0, 0, 3, 0);
  Add(0, 1, 0, 4, 0);
  At(1016);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get", 0, 0), 0);
  EXPECT_EQ(Get("input_buffer_get", 1, 0), 3);
  EXPECT_EQ(Get("input_buffer_get", 0, 1), 4);
  EXPECT_EQ(Get("input_buffer_get", 1, 1), 0);
}

TEST_F(InputBufferTest, TheGlobalDelayIsTakenWhenAnEntryIsAdded) {
  game.RunScript("input_buffer_delay", {100});
  At(5000);
  Add(0, 0, 0, 8, 0);
  const Value entry = game.ListItems(game.Global("Input_Buffer"))[0];
  // The due time at index 5 is 5000 + 0 + 100 = 5100, and the value 8 is at index 4. The sum is
  // stored in the entry, so setting the global delay back to 0 does not move it.
  EXPECT_EQ(Items(entry), Numbers({0, 0, 0, 0, 8, 5100, 0}));
  game.RunScript("input_buffer_delay", {0});
  EXPECT_EQ(game.ListItems(entry)[5].real(), 5100);
  // The clock advances by about one frame at a time. The last of these equals the due time, which
  // does not count as past, so the entry becomes readable at 5116.9.
  for (double t : {5016.7, 5033.4, 5050.1, 5066.8, 5083.5, 5100.0}) {
    At(t);
    game.RunScript("input_update");
    EXPECT_EQ(Get("input_buffer_get"), 0) << t;
  }
  At(5116.9);
  game.RunScript("input_update");
  EXPECT_EQ(Get("input_buffer_get"), 8);
}

TEST_F(InputBufferTest, IgnoreHidesTheBufferFromTheActionChecksOnly) {
  Add(0, 0, 0, 6, 0);
  At(1016);
  game.RunScript("input_update");
  // The mute comes after the update that makes the entry ready, because an update lifts it. The
  // action checks obey it, while the buffer's own reader still returns 6.
  game.RunScript("input_clear");
  EXPECT_EQ(Run("input_action_check_pressed", {0, 0}), 0);
  EXPECT_EQ(Run("input_action_check_pressed_delay", {0, 0}), 0);
  EXPECT_EQ(Get("input_buffer_get_pressed"), 6);
}

}  // namespace
}  // namespace xyl::test
