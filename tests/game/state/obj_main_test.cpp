// The per-room controller: the level number and mission flag of each room name, the order of its
// Create (cursor, the two controllers, then the per-room resets), the effect sound gain, and its
// alarms.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Support/RunState.h"
#include "testkit/GameHarness.h"
#include "testkit/LevelFlowGlobals.h"

namespace xyl::test {
namespace obj_main_test {

struct RoomCase {
  const char* room;
  const char* roomNum;
  double inMission;
};
// The position in this table is also the room's index, because SetUp adds the rooms in this order.
// The expected number is the one or two characters after "rm_": rm_1_1 gives "1", rm_10_2 gives
// "10" and rm_talent_menu_10 gives "ta".
const RoomCase kRooms[] = {
    {"rm_1_1", "1", 1},          {"rm_10_1", "10", 1},           {"rm_10_2", "10", 1},
    {"rm_10_train", "10", 0},    {"rm_9_train_1", "9", 1},       {"rm_3_0_2", "3", 0},
    {"rm_epilogue_news", "ep", 0}, {"rm_start_menu", "st", 1},   {"rm_init", "in", 1},
    {"rm_7_2", "7", 1},          {"rm_12_0_3", "12", 0},         {"rm_epilogue_ziv", "ep", 0},
    {"rm_talent_menu_10", "ta", 0},
};

class MainTest : public GameTest {
 protected:
  void SetUp() override {
    game.StandIn("audio_emitter_gain");
    game.StandIn("window_set_cursor");
    game.AddObject({"obj_main"});
    // Stand-ins: what the two controllers and the camera do themselves is not under test here.
    game.AddObject({"obj_menu_manager", "", false, false});
    game.AddObject({"obj_light_controller", "", false, false});
    game.AddObject({"obj_player_parent"});
    game.AddObject({"obj_test_player_stand_in", "obj_player_parent"});  // the player parent's events do not run
    game.AddObject({"obj_dodor", "obj_test_player_stand_in", false, false});
    game.AddObject({"obj_player_camera", "", false, false});
    for (const RoomCase& r : kRooms) game.AddRoom(TestRoom(r.room, {}, {"Instances", "controllers"}));
    // Added last, so its index equals the size of kRooms, and it is the one room without a
    // "controllers" layer.
    game.AddRoom(TestRoom("rm_bare", {}, {"Instances"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("sound_em", 6);
    // The two factors of the effects volume: 0.8 times 0.5 gives the 0.4 expected further down.
    game.SetGlobal("sound_volume_def", 0.8);
    game.SetGlobal("sound_volume_scalar", 0.5);
  }
  void TearDown() override {
    if (!expectError) {
      EXPECT_EQ(game.LastError(), "");
    }
  }
  CInstance* CreateMain() { return game.Create("obj_main", 16, 24, "controllers"); }
  // The two controllers' own Creates (the menu manager makes every menu) are not under test here.
  void SkipControllers() {
    game.StandIn("instance_create_layer", [](const std::vector<Value>&) { return Value(noone); });
  }
  // The room change only takes effect as the step runs, so the step is part of going there.
  void GoTo(int room) {
    game.Call("room_goto", {room});
    game.Step();
  }
  bool expectError = false;
};

TEST_F(MainTest, TheRoomNameGivesTheLevelNumberAndTheMissionFlag) {
  SkipControllers();
  for (int i = 0; i < static_cast<int>(std::size(kRooms)); ++i) {
    // The game already started in room 0.
    if (i > 0) GoTo(i);
    CreateMain();
    EXPECT_STREQ(game.Global("room_num").text(), kRooms[i].roomNum) << kRooms[i].room;
    EXPECT_EQ(G("in_mission"), kRooms[i].inMission) << kRooms[i].room;
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(MainTest, CreateSetsTheCursorMakesTheControllersThenResetsTheRoomsGlobals) {
  // What the two controllers see when they are made: the globals of the room before.
  std::vector<std::vector<double>> seen;
  // Runs in the middle of Create, once per controller, and records the globals as they are at that
  // moment. This is how the test sees the order of steps and not just the end state.
  game.StandIn("instance_create_layer", [this, &seen](const std::vector<Value>& a) {
    seen.push_back({a[0].real(), a[1].real(), G("pause"), G("cursor_show"), G("dim"),
                    static_cast<double>(g_RunnerGlobals.cursorSprite)});
    EXPECT_STREQ(a[2].text(), "controllers");
    EXPECT_EQ(game.Calls("window_set_cursor").size(), 1u) << "the pointer is hidden first";
    return Value(noone);
  });
  // Every global starts at the opposite of its reset value, so an untouched one would show;
  // cursor_show starts at 0 because it is reset to 1.
  for (const char* g : {"pause", "dim", "dim_alpha", "targetting", "dim_sound"}) game.SetGlobal(g, 1);
  game.SetGlobal("cursor_show", 0);
  CInstance* main = CreateMain();
  const std::vector<StandInCall> created = game.Calls("instance_create_layer");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].arguments[3].real(), game.ObjectIndex("obj_menu_manager"));
  EXPECT_EQ(created[1].arguments[3].real(), game.ObjectIndex("obj_light_controller"));
  // Pause, cursor_show and dim still hold the values set above, while the cursor sprite is already
  // 993: the cursor comes before the controllers and the resets after them.
  for (const std::vector<double>& s : seen) EXPECT_EQ(s, (std::vector<double>{16, 24, 1, 0, 1, 993}));
  EXPECT_EQ(game.Calls("window_set_cursor")[0].arguments[0].real(), -1);  // cr_none
  for (const char* g : {"pause", "dim", "dim_alpha", "targetting", "dim_sound"}) EXPECT_EQ(G(g), 0) << g;
  EXPECT_EQ(G("cursor_show"), 1);
  EXPECT_EQ(g_RunnerGlobals.cursorSprite, 993);
  EXPECT_EQ(main->depth, -9999);
  EXPECT_EQ(game.Get(main, "health_energy_flag").real(), 0);
  // A count of 1 lets alarm 3 fire in the next step.
  EXPECT_EQ(main->alarm[3], 1);
}

TEST_F(MainTest, TheControllersAreMadeOnTheControllersLayerAtItsPlace) {
  CreateMain();
  for (const char* object : {"obj_menu_manager", "obj_light_controller"}) {
    const std::vector<CInstance*> made = game.Instances(object);
    ASSERT_EQ(made.size(), 1u) << object;
    EXPECT_EQ(made[0]->x, 16);
    EXPECT_EQ(made[0]->y, 24);
    EXPECT_EQ(game.LayerOf(made[0]), "controllers");
  }
}

TEST_F(MainTest, TheEffectsVolumeIsItsTargetAndTheEmitterHasIt) {
  CreateMain();
  EXPECT_DOUBLE_EQ(G("sound_volume"), 0.4);
  const std::vector<StandInCall> gains = game.Calls("audio_emitter_gain");
  ASSERT_EQ(gains.size(), 1u);
  EXPECT_EQ(gains[0].arguments[0].real(), 6);
  EXPECT_DOUBLE_EQ(gains[0].arguments[1].real(), 0.4);
}

TEST_F(MainTest, TheStepKeepsTheDepth) {
  CInstance* main = CreateMain();
  // Any value other than -9999 would do; it shows that the Step event writes the depth again.
  main->depth = 5;
  game.RunEvent(main, EVENT_STEP, 0);
  EXPECT_EQ(main->depth, -9999);
}

TEST_F(MainTest, AlarmThreePutsEveryCameraOnThePlayerAndNothingWithoutOne) {
  CInstance* main = CreateMain();
  CInstance* camera = game.Create("obj_player_camera", 10, 20);
  CInstance* second = game.Create("obj_player_camera", 30, 40);
  // Runs the event directly and leaves the alarm's own countdown alone, so the alarm can still
  // fire in the step below.
  game.RunEvent(main, EVENT_ALARM, 3);
  EXPECT_EQ(camera->x, 10) << "no player: nothing";
  EXPECT_EQ(second->y, 40);
  game.Create("obj_dodor", 400, 300);
  game.Step();  // the alarm armed at Create fires in the first step
  EXPECT_EQ(camera->x, 400);
  EXPECT_EQ(camera->y, 300);
  EXPECT_EQ(second->x, 400);
  EXPECT_EQ(second->y, 300);
}

TEST_F(MainTest, AlarmOneEndsTheHitPauseAndGivesThePlayerItsStateBack) {
  SkipControllers();
  CInstance* main = CreateMain();
  game.SetGlobal("pause", 1);
  game.SetGlobal("previous_state", 0);
  game.RunEvent(main, EVENT_ALARM, 1);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(game.LastError(), "") << "without a player only pause changes";
  CInstance* player = game.Create("obj_dodor");
  // Only has to differ from the 0 in previous_state, so that the restored value can be recognised.
  game.Set(player, "state", 178);
  game.SetGlobal("pause", 1);
  game.RunEvent(main, EVENT_ALARM, 1);
  EXPECT_EQ(G("pause"), 0);
  EXPECT_EQ(game.Get(player, "state").real(), 0);
}

TEST_F(MainTest, AlarmZeroClearsTheDimBeforeTheLevelEnds) {
  // Must come before the alarm runs, since ending the level reads these globals.
  SetLevelFlowGlobals(game);  // the level ends through the level flow
  CInstance* main = CreateMain();
  game.SetGlobal("dim", 1);
  game.RunEvent(main, EVENT_ALARM, 0);
  EXPECT_EQ(G("dim"), 0);
}

TEST_F(MainTest, ARoomWithoutAControllersLayerGetsTheRuntimesError) {
  expectError = true;
  // The size of kRooms is the index of rm_bare.
  GoTo(static_cast<int>(std::size(kRooms)));
  game.Create("obj_main", 0, 0, "Instances");
  EXPECT_NE(game.LastError().find("instance_create_layer :: specified layer \"controllers\" does not exist"),
            std::string::npos)
      << game.LastError();
}

}  // namespace obj_main_test
}  // namespace xyl::test
