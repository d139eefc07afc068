// Room creation code as the runner runs it: each entry right after its instance's Create and
// before the next instance's Pre-Create, none on a persistent room's return, a failing built-in
// reported under the entry while the room start goes on, and the Pre-Create handlers' place in the
// call stack.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"
#include "game/rooms/Families.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(rcc_log, rcc_never_set);
KW_INSTANCE_VARS(rcc_created, message_list);
KW_BUILTIN_VARS(room_persistent);
KW_FUNCTIONS(instance_exists);
KW_OBJECTS(obj_rcc_b);

KW_EVENT(obj_rcc_a, PreCreate_0) { global::rcc_log = global::rcc_log + "Pa "; }
KW_EVENT(obj_rcc_a, Create_0) {
  global::rcc_log = global::rcc_log + "Ca ";
  rcc_created = 1;
}
KW_EVENT(obj_rcc_b, PreCreate_0) { global::rcc_log = global::rcc_log + "Pb "; }
KW_EVENT(obj_rcc_b, Create_0) {
  global::rcc_log = global::rcc_log + "Cb ";
  rcc_created = 1;
}

// Entry 0 stands on the first instance: the second exists but has run nothing yet.
KW_ROOM_CREATE(rm_rcc, 0) {
  global::rcc_log =
      global::rcc_log + "E0(" + (rcc_created == 1 ? "self" : "-") + "," + (instance_exists(obj_rcc_b) ? "b" : "-") + ") ";
}
KW_ROOM_CREATE(rm_rcc, 1) { global::rcc_log = global::rcc_log + "E1(" + (rcc_created == 1 ? "self" : "-") + ") "; }
// A room that makes itself persistent.
KW_ROOM_CREATE(rm_rcc_keep, 0) {
  global::rcc_log = global::rcc_log + "K ";
  room_persistent = true;
}
// An entry with nothing in it.
KW_ROOM_CREATE(rm_rcc, 2) {}

// A datapad whose list is gone: the lines cannot be added, the entry goes on to the pad's sprite.
KW_EVENT(obj_rcc_pad, Create_0) { message_list = 12345; }
KW_ROOM_CREATE(rm_rcc_fail, 0) {
  message_list_setup(Datapad{.objectiveRow = 2, .items = {"\"A line.\""}, .sprite = 743});
}
KW_ROOM_CREATE(rm_rcc_fail, 1) { global::rcc_log = global::rcc_log + "E1 "; }

// A parent whose Pre-Create fails.
KW_EVENT(obj_rcc_failing_parent, PreCreate_0) { global::rcc_log = global::rcc_never_set; }

namespace test {
namespace {

using ::testing::HasSubstr;

TEST(RoomCreationCodeTest, EachEntryRunsRightAfterItsInstancesCreate) {
  GameHarness game;
  game.AddObject({"obj_rcc_a"});
  game.AddObject({"obj_rcc_b"});
  PlacedInstance first("obj_rcc_a");
  first.creationCode = "xyl_RoomCC_rm_rcc_0_Create";
  PlacedInstance plain("obj_rcc_a");
  PlacedInstance second("obj_rcc_b");
  second.creationCode = "xyl_RoomCC_rm_rcc_1_Create";
  game.AddRoom(TestRoom("rm_rcc", {first, plain, second}));
  ASSERT_TRUE(game.Load());
  game.SetGlobal("rcc_log", "");
  game.Start();
  EXPECT_EQ(std::string(game.Global("rcc_log").text()), "Pa Ca E0(self,b) Pa Ca Pb Cb E1(self) ");
}

TEST(RoomCreationCodeTest, APersistentRoomEnteredAgainRunsNoEntry) {
  GameHarness game;
  game.AddObject({"obj_rcc_a"});
  PlacedInstance keeper("obj_rcc_a");
  keeper.creationCode = "xyl_RoomCC_rm_rcc_keep_0_Create";
  game.AddRoom(TestRoom("rm_rcc_keep", {keeper}));
  game.AddRoom(TestRoom("rm_rcc_other"));
  ASSERT_TRUE(game.Load());
  game.SetGlobal("rcc_log", "");
  game.Start();
  for (int pass = 0; pass < 2; ++pass) {
    game.Call("room_goto", {1});
    game.Step();
    game.Call("room_goto", {0});
    game.Step();
  }
  EXPECT_EQ(std::string(game.Global("rcc_log").text()), "Pa Ca K ") << "resumed as it was, twice";
  EXPECT_EQ(game.Instances("obj_rcc_a").size(), 1u);
}

TEST(RoomCreationCodeTest, AnEmptyEntryChangesNothing) {
  GameHarness game;
  game.AddObject({"obj_rcc_a"});
  PlacedInstance placed("obj_rcc_a");
  placed.creationCode = "xyl_RoomCC_rm_rcc_2_Create";
  game.AddRoom(TestRoom("rm_rcc", {placed}));
  ASSERT_TRUE(game.Load());
  game.SetGlobal("rcc_log", "");
  game.Start();
  EXPECT_EQ(std::string(game.Global("rcc_log").text()), "Pa Ca ");
  EXPECT_EQ(game.Get(game.Instances("obj_rcc_a").at(0), "rcc_created").real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

// A built-in that refuses its arguments reports under the entry's name; the entry and the room
// start go on.
TEST(RoomCreationCodeTest, AFailingBuiltinIsReportedInTheEntryAndTheRoomStartGoesOn) {
  GameHarness game;
  game.AddObject({"obj_rcc_pad"});
  game.AddObject({"obj_rcc_a"});
  PlacedInstance pad("obj_rcc_pad");
  pad.creationCode = "xyl_RoomCC_rm_rcc_fail_0_Create";
  PlacedInstance next("obj_rcc_a");
  next.creationCode = "xyl_RoomCC_rm_rcc_fail_1_Create";
  game.AddRoom(TestRoom("rm_rcc_fail", {pad, next}));
  ASSERT_TRUE(game.Load());
  game.SetGlobal("rcc_log", "");
  game.Start();
  EXPECT_THAT(game.LastError(), HasSubstr("Data structure with index does not exist."));
  EXPECT_THAT(game.LastError(), HasSubstr("called from - xyl_RoomCC_rm_rcc_fail_0_Create (line "));
  EXPECT_THAT(game.LastError(), ::testing::Not(HasSubstr("FATAL")));
  CInstance* placed = game.Instances("obj_rcc_pad").at(0);
  EXPECT_EQ(placed->sprite_index, 743) << "the statements after the failing one ran";
  EXPECT_EQ(game.Get(placed, "objective_y").real(), 2);
  EXPECT_EQ(std::string(game.Global("rcc_log").text()), "Pa Ca E1 ");
}

TEST(RoomCreationCodeTest, AnErrorInTheParentsPreCreateNamesTheEpilogueHandlerAtLine1) {
  GameHarness game;
  game.AddObject({"obj_rcc_failing_parent"});
  game.AddObject({"obj_epilogue_1", "obj_rcc_failing_parent"});
  ASSERT_TRUE(game.Load());
  game.Start();
  game.Create("obj_epilogue_1");
  EXPECT_THAT(game.LastError(), HasSubstr("not set before reading it"));
  EXPECT_THAT(game.LastError(), HasSubstr("called from - xyl_Object_obj_epilogue_1_PreCreate_0 (line 1)"));
}

TEST(RoomCreationCodeTest, WithoutAParentTheEpiloguePreCreateDoesNothing) {
  GameHarness game;
  game.AddObject({"obj_epilogue_1"});
  game.AddObject({"obj_dialogue", "", false, false});
  ASSERT_TRUE(game.Load());
  game.Start();
  // The record the epilogue's Create reads.
  for (const char* list : {"kills_list", "choices_list"}) {
    const Value l = game.Call("ds_list_create");
    for (int i = 0; i < 18; ++i) game.Call("ds_list_add", {l, 0});
    game.SetGlobal(list, l);
  }
  game.SetGlobal("epilogue_order", 0);
  game.SetGlobal("language_index", 0);
  CInstance* epilogue = game.Create("obj_epilogue_1");
  ASSERT_NE(epilogue, nullptr);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(game.Get(epilogue, "dozudov_kill_threshold").real(), 10) << "its Create ran";
}

}  // namespace
}  // namespace test
}  // namespace xyl
