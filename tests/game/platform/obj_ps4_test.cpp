// The PlayStation 4 objects with stand-ins of the console's functions: the services started once,
// the save-data group load, the room change and the ready title menu, and trophies for every
// connected pad at a discovered pad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/platform/ConsoleGame.h"
#include "runner/Platform/AsyncRequests.h"

namespace xyl::test {
namespace {

using ::testing::ElementsAre;

// The desktop test at the end of the file stands these in as well, so that a call made there by
// mistake would be recorded instead of passing unseen.
const std::vector<const char*> kPsnCalls = {"psn_load_modules",         "psn_init_np_libs",
                                            "ps4_share_screenshot_enable", "ps4_share_video_enable",
                                            "ps4_touchpad_mouse_enable", "psn_tick",
                                            "psn_tick_error_dialog",    "psn_init_trophy"};

class Ps4Test : public ConsoleGameTest {
 protected:
  void StartPs4() {
    LoadConsoleGame(14);
    StandInAll(kPsnCalls);
    for (const char* name : {"buffer_async_group_begin", "buffer_async_group_option", "buffer_load_async"}) {
      game.StandIn(name);
    }
    // The returned 41 is what the game keeps in LoadPointer. A later asynchronous result counts as
    // the end of the load only if it carries this id.
    game.StandIn("buffer_async_group_end", [](const std::vector<Value>&) { return Value(41); });
    game.Create("obj_ps4_startup");
  }
};

TEST_F(Ps4Test, TheStartupObjectStartsTheServicesOnceAndHandsOver) {
  StartPs4();
  // ElementsAre compares the whole list, so an extra, missing or swapped call fails. The four
  // options and both loads have to lie between the group's begin and end.
  EXPECT_THAT(ConsoleCalls(),
              ElementsAre("psn_load_modules", "psn_init_np_libs", "ps4_share_screenshot_enable",
                          "ps4_share_video_enable", "ps4_touchpad_mouse_enable", "buffer_async_group_begin",
                          "buffer_async_group_option", "buffer_async_group_option", "buffer_async_group_option",
                          "buffer_async_group_option", "buffer_load_async", "buffer_load_async",
                          "buffer_async_group_end"));
  // The title id and credentials are settings of the build; this build sets none.
  const std::vector<Value> np = game.Calls("psn_init_np_libs")[0].arguments;
  ASSERT_EQ(np.size(), 3u);
  for (const Value& v : np) EXPECT_EQ(Text(v), "");
  EXPECT_EQ(game.Calls("ps4_share_screenshot_enable")[0].arguments[0].real(), 1);
  EXPECT_EQ(game.Calls("ps4_touchpad_mouse_enable")[0].arguments[0].real(), 0);
  EXPECT_EQ(Count("obj_ps4_startup"), 0);
  // The startup object is gone by now and exactly one obj_ps4 has taken its place, all within the
  // one Create and without a Step.
  ASSERT_EQ(Count("obj_ps4"), 1);
  EXPECT_EQ(Count("obj_buffer_async"), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  EXPECT_EQ(game.Global("UserId").real(), 0);
  EXPECT_EQ(game.Global("SavePointer").real(), -1);
  EXPECT_EQ(game.Global("LoadPointer").real(), 41);
  EXPECT_EQ(Flag("SavedataLoad"), 0);
  // A second obj_ps4 removes itself without touching anything.
  const size_t calls = game.Calls().size();
  // The first obj_ps4 set UserId to 0, so the 9 serves as a marker: had the second one run its
  // set-up, the value would be 0 again.
  game.SetGlobal("UserId", 9);
  game.Create("obj_ps4");
  EXPECT_EQ(Count("obj_ps4"), 1);
  EXPECT_EQ(game.Calls().size(), calls);
  EXPECT_EQ(game.Global("UserId").real(), 9);
}

TEST_F(Ps4Test, ItWaitsForTheGroupMovesOnOnceAndIsReadyAtTheTitleMenu) {
  StartPs4();
  // Starting from 0 proves that the 1 seen after the steps was written by the object's Step.
  game.SetGlobal("controller", 0);
  Step(3);
  EXPECT_EQ(game.Global("controller").real(), 1) << "gamepad mode also while loading";
  // Three steps have passed without a result, and the room has not moved.
  EXPECT_EQ(Room(), 0);
  // Another group's result is left alone.
  game.DeliverAsync({{"id", 40}, {"status", 1}, {"error", 0}});
  EXPECT_EQ(Flag("SavedataLoad"), 0);
  game.DeliverAsync({{"id", 41}, {"status", 1}, {"error", 0}});
  EXPECT_EQ(Flag("SavedataLoad"), 2);
  // With the matching id the flag goes from 0 to 2 and LoadPointer is cleared to -1. The room
  // follows only at the next Step.
  EXPECT_EQ(game.Global("LoadPointer").real(), -1);
  Step();
  EXPECT_EQ(Room(), 1);
  EXPECT_EQ(game.Global("Console_Ready").real(), 0);
  GoTo(2);
  // The move to the next room happens once. If the object asked for it again on a later step, the
  // game would not still be in room 2 here.
  EXPECT_EQ(Room(), 2);
  GoTo(4);
  Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  EXPECT_EQ(Text(game.Get(game.Instances("obj_start_menu")[0], "_continue")), "0");
  // The count of 2 is taken when the platform becomes ready. The two further steps below must
  // leave it there, which shows that the ready stage is not repeated.
  EXPECT_EQ(game.Global("platform_test_persist_creates").real(), 2);
  Step(2);
  EXPECT_EQ(game.Global("platform_test_persist_creates").real(), 2);
  EXPECT_EQ(Room(), 4);
}

TEST_F(Ps4Test, WithTheTitleMenuAlreadyThereTheRoomChangeAndReadyComeTogether) {
  StartPs4();
  // Here the title room is reached while the load is still open, so neither the room change nor
  // the ready stage has happened when the result arrives.
  GoTo(4);
  game.DeliverAsync({{"id", 41}, {"status", 1}, {"error", 0}});
  Step();
  EXPECT_EQ(game.Global("Console_Ready").real(), 1);
  // One Step did both: the platform became ready in room 4, and the pending move to the next room
  // then led to room 5.
  EXPECT_EQ(Room(), 5);
}

TEST_F(Ps4Test, ADiscoveredPadSetsUpTrophiesForEveryConnectedSlot) {
  StartPs4();
  // A count of 4 makes slots 0 to 3 the ones looked at, which covers both pads used below.
  game.StandIn("gamepad_get_device_count", [](const std::vector<Value>&) { return Value(4); });
  pads[2].connected = true;
  PadEvent("gamepad discovered", 2);
  ASSERT_EQ(game.Calls("psn_init_trophy").size(), 1u);
  // Pads connected before get theirs again.
  pads[0].connected = true;
  PadEvent("gamepad discovered", 0);
  const std::vector<StandInCall> trophies = game.Calls("psn_init_trophy");
  // The first event gave one call, for pad 2. The second went through the slots in rising order
  // and gave two more, for pads 0 and 2, hence 2, 0, 2.
  ASSERT_EQ(trophies.size(), 3u);
  EXPECT_EQ(trophies[0].arguments[0].real(), 2);
  EXPECT_EQ(trophies[1].arguments[0].real(), 0);
  EXPECT_EQ(trophies[2].arguments[0].real(), 2);
  PadEvent("gamepad lost", 2);
  // Losing a pad sets up nothing, although pad 0 is still connected.
  EXPECT_EQ(game.Calls("psn_init_trophy").size(), 3u);
  // A system event without a type ends after the shared bookkeeping.
  const Value map = game.Call("ds_map_create");
  // The empty map is made the current event map for the one event run by hand, then taken away
  // again with -1 so that later code does not read it.
  Async_SetLoadMap(map.int32());
  game.RunEvent(input, 7, 75);
  Async_SetLoadMap(-1);
  EXPECT_EQ(game.Calls("psn_init_trophy").size(), 3u);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test

namespace xyl::test {
namespace {

// On the desktop the console objects remove themselves at once, call nothing and set nothing.
class ConsoleObjectsOnDesktopTest : public ConsoleGameTest {};

TEST_F(ConsoleObjectsOnDesktopTest, EachRemovesItselfWithoutACallOrAGlobal) {
  LoadConsoleGame(0);
  StandInAll(kPsnCalls);
  // Standing in instance_create_depth and room_goto_next as well means that an attempt to make an
  // object or leave the room would show up in the record.
  StandInAll({"xboxone_is_suspending", "xboxone_user_for_pad", "switch_controller_set_supported_styles",
              "switch_accounts_open_preselected_user", "switch_save_data_mount", "instance_create_depth",
              "room_goto_next"});
  // obj_ps4 is created directly too, because on the desktop obj_ps4_startup removes itself without
  // making one.
  for (const char* object : {"obj_xboxone", "obj_ps4_startup", "obj_nintendoswitch", "obj_ps4"}) {
    game.Create(object);
    EXPECT_EQ(Count(object), 0) << object;
  }
  Step();
  EXPECT_EQ(Count("obj_ps4"), 0);
  EXPECT_THAT(ConsoleCalls(), ::testing::IsEmpty());
  for (const char* global : {"Console_Ready", "UserId", "Xbox_User", "NintendoSwitch_Account_Id", "LoadPointer",
                             "SavePointer", "SavedataLoad"}) {
    // The globals must not exist at all; one that had been set to 0 would fail as well.
    EXPECT_FALSE(game.GlobalExists(global)) << global;
  }
  EXPECT_EQ(Room(), 0);
}

}  // namespace
}  // namespace xyl::test
