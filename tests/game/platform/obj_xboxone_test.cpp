// The Xbox One platform object with stand-ins of the console's functions: the pad that starts the
// game, the account picker, the loads, sign-out and user changes, and UWP's reduced Step.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/platform/ConsoleGame.h"
#include "runner/Buffer/Buffer.h"
#include "runner/Support/DS_Registry.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// xboxone_user_for_pad and xboxone_user_is_signed_in are not in this list, because the fixture
// gives them answers of their own. A test that wants them merely recorded has to add them itself,
// as the UWP test does.
const std::vector<const char*> kXboxCalls = {
    "xboxone_is_suspending",       "xboxone_suspend",          "xboxone_show_account_picker",
    "xboxone_set_savedata_user",   "xboxone_stats_add_user",   "xboxone_gamedisplayname_for_user",
    "xboxone_sprite_add_from_gamerpicture"};

// The tests share one path: create the object, let it leave the start room, go to the title room,
// and then bind a user with a pad press. The two helpers stop at different points of it, before
// and after the binding.
class XboxTest : public ConsoleGameTest {
 protected:
  // The Xbox One game with a user signed in on every pad but `noUserPad`, waiting at the title menu.
  void AtTheTitleMenu(int noUserPad = -9) {
    LoadConsoleGame(15);
    // The answer 0 matters for xboxone_is_suspending: it tells the Step that the console is not
    // suspending. The calls that need other answers are stood in again below.
    StandInAll(kXboxCalls, Value(0));
    const Value none = PointerNull();
    // A user's number is 100 plus the pad, so 101 in a later check means pad 1. The default -9
    // matches no pad, which gives every pad a user.
    game.StandIn("xboxone_user_for_pad", [none, noUserPad](const std::vector<Value>& a) {
      return a[0].int32() == noUserPad ? none : Value(100 + a[0].int32());
    });
    game.StandIn("xboxone_gamedisplayname_for_user", [](const std::vector<Value>&) { return Value("Ann"); });
    game.StandIn("xboxone_sprite_add_from_gamerpicture", [](const std::vector<Value>&) { return Value(5); });
    // The member is read at each call, so a test signs the user out by setting signedIn to false
    // and running a Step.
    game.StandIn("xboxone_user_is_signed_in", [this](const std::vector<Value>&) { return Value(signedIn); });
    game.Create("obj_xboxone");
    // The room change asked for in Create takes effect in this Step. It has to be over before
    // GoTo, or it could interfere with the way to room 4.
    Step();
    ASSERT_EQ(Room(), 1);
    GoTo(4);
    ASSERT_EQ(Room(), 4);
  }
  // At the title menu with pad 0's user bound by a press of its A button, released again.
  void ReadyAtTheTitleMenu() {
    AtTheTitleMenu();
    FakePad& pad = ConnectPad(0);
    pad.down[32769] = true;
    Step();
    // One Step is enough because there are no save files, so both loads finish at once. A failed
    // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(game.Global("Console_Ready").real(), 1);
    // The button has to be up again before a test can make a new press with it.
    pad.down[32769] = false;
  }
  CInstance* Xbox() { return game.Instances("obj_xboxone").at(0); }
  bool signedIn = true;
};

TEST_F(XboxTest, AKeyboardPressBindsNoUserAndEndsTheStepBeforeTheInputMode) {
  AtTheTitleMenu();
  game.SetGlobal("controller", 0);
  IO_PostKeyDown(65, false);
  Step();
  // The 0 set above is still there: on the console the Step ends while no user is bound, before it
  // would set gamepad mode. With a pad press that binds a user it becomes 1, as the next test
  // shows.
  EXPECT_EQ(game.Global("controller").real(), 0);
  EXPECT_TRUE(game.Calls("xboxone_user_for_pad").empty());
  EXPECT_EQ(Flag("SavedataLoad"), -99);
}

TEST_F(XboxTest, OfTwoPadsPressedInOneStepTheFirstInTheDeviceListWins) {
  AtTheTitleMenu();
  // Pad 1 is connected first on purpose, so that the order of the device list differs from the
  // order of the pad numbers.
  FakePad& second = ConnectPad(1);
  FakePad& first = ConnectPad(0);
  ASSERT_EQ(Items(game.Global("Input_Device_List")), (std::vector<double>{-1, 1, 0}));
  first.down[32769] = true;
  second.down[32769] = true;
  Step();
  // Only one pad is asked for its user; the second press in the same Step is not looked at once
  // the first has won.
  ASSERT_EQ(game.Calls("xboxone_user_for_pad").size(), 1u);
  EXPECT_EQ(game.Calls("xboxone_user_for_pad")[0].arguments[0].real(), 1);
  EXPECT_EQ(game.Global("Gamepad_Main").real(), 1);
  EXPECT_EQ(game.Global("Xbox_User").real(), 101);
  EXPECT_EQ(Text(game.Global("Xbox_Name")), "Ann");
  EXPECT_EQ(game.Global("Xbox_Avatar").real(), 5);
  EXPECT_EQ(game.Calls("xboxone_sprite_add_from_gamerpicture")[0].arguments[1].real(), 48);
  // No files: both loads finish at once, and the same Step makes the platform ready.
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  EXPECT_EQ(Text(game.Get(game.Instances("obj_start_menu")[0], "_continue")), "0");
  EXPECT_EQ(game.Global("controller").real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(XboxTest, APadWithoutAUserOpensThePickerAndTheStepWaitsForIt) {
  AtTheTitleMenu(0);
  FakePad& pad = ConnectPad(0);
  // This is a different button from the one the other tests use, and it starts the binding as
  // well.
  pad.down[32770] = true;
  Step();
  ASSERT_EQ(game.Calls("xboxone_show_account_picker").size(), 1u);
  EXPECT_EQ(game.Calls("xboxone_show_account_picker")[0].arguments[0].real(), 0);
  EXPECT_EQ(game.Calls("xboxone_show_account_picker")[0].arguments[1].real(), 0);
  EXPECT_EQ(game.Get(Xbox(), "account_picker_wait").real(), 1);
  pad.down[32770] = false;
  // The button is released for one Step and pressed again, which makes a real second press. While
  // account_picker_wait is 1 it is ignored, so the count of user requests stays at 1.
  Step();
  pad.down[32770] = true;
  Step();
  EXPECT_EQ(game.Calls("xboxone_user_for_pad").size(), 1u);
  // Closed without an account: the next press starts over.
  game.DeliverAsync({{"type", "xboxone_accountpicker"}, {"user", PointerNull()}, {"pad_index", 0}}, 63);
  // A null user ends the waiting but binds nobody, and the flag at -99 shows that no load was
  // asked for.
  EXPECT_EQ(game.Get(Xbox(), "account_picker_wait").real(), 0);
  EXPECT_EQ(Flag("SavedataLoad"), -99);
  // An account picked: bound, and the loads asked for.
  game.DeliverAsync({{"type", "xboxone_accountpicker"}, {"user", 300}, {"pad_index", 0}}, 63);
  EXPECT_EQ(game.Global("Xbox_User").real(), 300);
  // The platform was not ready yet, so the answer binds the user directly, without another press.
  // With no files the load is already finished, at -2.
  EXPECT_EQ(Flag("SavedataLoad"), -2);
  // Another dialog's answer is not the picker's.
  game.DeliverAsync({{"type", "something_else"}, {"user", 400}, {"pad_index", 1}}, 63);
  EXPECT_EQ(game.Global("Xbox_User").real(), 300);
}

TEST_F(XboxTest, AnAccountPickedWhileReadyResetsToTheTitleRoomRestartingIt) {
  AtTheTitleMenu();
  FakePad& pad = ConnectPad(0);
  pad.down[32769] = true;
  Step();
  ASSERT_EQ(game.Global("Console_Ready").real(), 1);
  // The marker on the old menu and the entry in the settings map make the reset visible:
  // afterwards the map is empty and the new menu has no _continue.
  game.Set(game.Instances("obj_start_menu")[0], "_continue", "old");
  game.Call("ds_map_set", {game.Global("Game_Settings_Map"), "language", 3});
  game.DeliverAsync({{"type", "xboxone_accountpicker"}, {"user", 101}, {"pad_index", 0}}, 63);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  // While the platform is ready, a picked account does not start loads as it does before
  // readiness. Both flags go back to -99, and a new pad press is needed.
  EXPECT_EQ(Flag("SavedataLoad"), -99);
  EXPECT_EQ(Flag("SettingsLoad"), -99);
  EXPECT_EQ(game.MapSize(game.Global("Game_Settings_Map")), 0);
  EXPECT_TRUE(game.ListItems(game.Global("Buffer_Async_Pointers")).empty());
  EXPECT_TRUE(game.ListItems(game.Global("Buffer_Async_List")).empty());
  pad.down[32769] = false;
  Step();
  // The game was already in the title room, so the room number alone proves nothing; the check on
  // the menu instance shows the restart.
  EXPECT_EQ(Room(), 4);
  ASSERT_EQ(Count("obj_start_menu"), 1);
  // The room was restarted: the title menu is a new instance.
  EXPECT_EQ(game.Call("variable_instance_exists", {game.Instances("obj_start_menu")[0]->id, "_continue"}).real(), 0);
}

TEST_F(XboxTest, ASignOutWhileReadyElsewhereGoesBackToTheTitleRoom) {
  ASSERT_NO_FATAL_FAILURE(ReadyAtTheTitleMenu());
  GoTo(2);
  // Set by hand to show that the sign-out also cancels a wait for the picker. Left at 1, it would
  // make the Step ignore presses at the title menu.
  game.Set(Xbox(), "account_picker_wait", 1);
  signedIn = false;
  Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  EXPECT_EQ(game.Get(Xbox(), "account_picker_wait").real(), 0);
  // The sign-out was noticed and the way from room 2 back to room 4 completed in a single Step.
  EXPECT_EQ(Room(), 4);
}

TEST_F(XboxTest, OnUwpItLivesMovesOnAndItsStepOnlySetsTheInputMode) {
  LoadConsoleGame(18);
  StandInAll(kXboxCalls);
  // These two are stood in without answers, only so that a call to them would appear in
  // ConsoleCalls, which has to stay empty.
  StandInAll({"xboxone_user_for_pad", "xboxone_user_is_signed_in"});
  game.Create("obj_xboxone");
  EXPECT_EQ(Count("obj_xboxone"), 1);
  EXPECT_EQ(Count("obj_buffer_async"), 1);
  EXPECT_EQ(game.Global("UserId").real(), -1);
  EXPECT_EQ(Text(game.Global("Xbox_Name")), "");
  game.SetGlobal("controller", 0);
  Step();
  EXPECT_EQ(Room(), 1);
  // The room change asked for in Create comes first; the Step runs in the next room.
  Step();
  // Setting the input mode needs no bound user here, unlike on the Xbox One, where the Step ends
  // before it.
  EXPECT_EQ(game.Global("controller").real(), 1);
  EXPECT_THAT(ConsoleCalls(), ::testing::IsEmpty());
  // A second one removes itself and leaves the globals.
  game.SetGlobal("Console_Ready", 3);
  game.Create("obj_xboxone");
  EXPECT_EQ(Count("obj_xboxone"), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 3);
}

TEST_F(XboxTest, ASignOutFreesTheRequestsItDropsFromTheQueue) {
  ASSERT_NO_FATAL_FAILURE(ReadyAtTheTitleMenu());
  const Value buffer = game.Call("buffer_create", {16, 1, 1});
  game.Call("buffer_write", {buffer, 11, "{}"});
  // Both saves are queued with no Step after them, so they are still waiting when the user signs
  // out. That is why two records are expected below.
  game.RunScript("buffer_async_save", {buffer, "save.json", "101", "SavingFlag"});
  game.RunScript("buffer_async_save", {buffer, "settings.json", "101", "SavingFlag"});
  const std::vector<Value> records = game.ListItems(game.Global("Buffer_Async_List"));
  ASSERT_EQ(records.size(), 2u);
  std::vector<Value> copies;
  // Each record is a map that holds its buffer under key 0. The handles have to be read now,
  // because the records no longer exist after the sign-out.
  for (const Value& record : records) copies.push_back(game.Call("ds_map_find_value", {record, 0}));
  signedIn = false;
  Step();
  ASSERT_EQ(game.Global("Console_Ready").real(), 0);
  // The 1 is the data structure type for maps. Both the record and the buffer it holds have to be
  // freed; emptying the list alone would leave them behind.
  for (const Value& record : records) EXPECT_EQ(game.Call("ds_exists", {record, 1}).real(), 0) << record.real();
  for (const Value& copy : copies) EXPECT_EQ(game.Call("buffer_exists", {copy}).real(), 0) << copy.real();
  // The buffer passed to the saves still belongs to the caller. The sign-out frees only the ones
  // held by the records, so this delete must not raise an error.
  game.Call("buffer_delete", {buffer});
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(XboxTest, AUserChangeFreesTheTextBuffersOfTheStoresItReplaces) {
  ASSERT_NO_FATAL_FAILURE(ReadyAtTheTitleMenu());
  FakePad& pad = pads[0];
  // Counted in the ready state. Every round below ends in that state too, so the two counts can be
  // compared.
  const int32_t live = Buffer_CountLive();
  // Three rounds make a leak add up: one buffer left behind per change would give live + 3 at the
  // end.
  for (int change = 0; change < 3; ++change) {
    game.DeliverAsync({{"type", "xboxone_accountpicker"}, {"user", 101}, {"pad_index", 0}}, 63);
    ASSERT_EQ(game.Global("Console_Ready").real(), 0);
    // This Step carries out the return to the title room and also sees the button up, so the next
    // one counts as a fresh press.
    Step();
    pad.down[32769] = true;
    Step();
    pad.down[32769] = false;
    ASSERT_EQ(game.Global("Console_Ready").real(), 1);
  }
  EXPECT_EQ(Buffer_CountLive(), live);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(XboxTest, EveryLoadAfterAUserChangeReplacesTheStoresMapsAndLeavesNoneBehind) {
  AtTheTitleMenu();
  // The user's two files, so that every readiness goes through a load and its decoding.
  std::filesystem::create_directories(game.SaveArea() + "/-1");
  // Reading level 3 back further down proves that these files were found: the loads look in the
  // folder -1, although the bound user is 100.
  std::ofstream(game.SaveArea() + "/-1/save.json") << "{\"level\":\"3\"}";
  std::ofstream(game.SaveArea() + "/-1/settings.json") << "{\"language\":2}";
  FakePad& pad = ConnectPad(0);
  // Brings the game from the title menu to the ready state by a press of pad 0, and is used for
  // the first user and after each change.
  const auto pressUntilReady = [&] {
    pad.down[32769] = true;
    Step();
    pad.down[32769] = false;
    // With real files the loads may need more steps than the one with the press. The limit of ten
    // keeps a load that never finishes from hanging the test; the ASSERT after it then fails.
    for (int step = 0; step < 10 && game.Global("Console_Ready").real() != 1; ++step) Step();
    ASSERT_EQ(game.Global("Console_Ready").real(), 1);
    // Being ready is not enough, since that also happens without files. The level shows that the
    // file was decoded into the current map.
    ASSERT_EQ(Text(game.Call("ds_map_find_value", {game.Global("Game_Save_Map"), "level"})), "3");
  };
  ASSERT_NO_FATAL_FAILURE(pressUntilReady());
  // Taken after the first complete load, so the count already includes the maps that belong to a
  // ready game.
  const int32_t live = DsMap_CountLive();
  for (int change = 0; change < 3; ++change) {
    game.DeliverAsync({{"type", "xboxone_accountpicker"}, {"user", 101}, {"pad_index", 0}}, 63);
    ASSERT_EQ(game.Global("Console_Ready").real(), 0);
    Step();
    ASSERT_NO_FATAL_FAILURE(pressUntilReady());
  }
  // Each round drops the old maps and decodes new ones. If a replaced map were not freed, three
  // rounds would leave at least three more than at the start.
  EXPECT_EQ(DsMap_CountLive(), live);
  EXPECT_EQ(game.Call("ds_map_find_value", {game.Global("Game_Settings_Map"), "language"}).real(), 2);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
