// The path walker: the character held on it in the do-nothing state and facing its travel, the
// walk's end after its first contact, the going-to-bed ending and the camera hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Code/CompiledCode.h"
#include "runner/Path/PathTable.h"
#include "tests/game/player/PlayerGame.h"

namespace xyl::test {
namespace {

constexpr const char* kPathCollision = "xyl_Object_obj_player_path_Collision_64bb6aa9_1f4b_497a_ad84_975389a22d24";

class PlayerPathTest : public PlayerGameTest {
 protected:
  void SetUp() override {
    extraScripts = {"ability_test_start_path", "ability_test_end_path"};
    extraObjects = {{"obj_player_path"}};
    for (const char* name : {"obj_player_camera", "obj_dodor_bedtime", "obj_spider_bedtime", "obj_ziv_bedtime",
                             "o_speech_collide"}) {
      extraObjects.push_back(TestObject(name, "", false, false));
    }
    LoadPlayerGame();
    game.SetGlobal("cursor_show", 1);
    player = game.Create("obj_player_test", 10, 20);
    walker = game.Create("obj_player_path", 100, 100);
    ASSERT_EQ(game.LastError(), "");
  }
  // Starts the walker on a straight path from where it stands, `speed` pixels a step.
  void Walk(double toX, double toY, double speed) {
    const Value path = game.Call("path_add");
    game.Call("path_add_point", {path, B(walker, "x"), B(walker, "y"), 100});
    game.Call("path_add_point", {path, toX, toY, 100});
    game.Call("path_set_closed", {path, 0});
    game.RunScript("ability_test_start_path", {path, speed, 0, 1}, walker);
  }
  double B(CInstance* i, const char* name) { return game.Get(i, name).real(); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Set(i, name, v); }
  void Contact() {
    const CompiledFunctionEntry* entry = CompiledCode_Find(kPathCollision);
    ASSERT_NE(entry, nullptr);
    entry->event(walker, speech);
  }
  size_t Snaps() { return game.Instances("obj_camera_snap").size(); }

  CInstance* player = nullptr;
  CInstance* walker = nullptr;
  CInstance* speech = nullptr;
};

TEST_F(PlayerPathTest, CreateMakesACameraTargetThatFollowsIt) {
  EXPECT_EQ(Var(walker, "move_speed_def"), 1.75);
  EXPECT_EQ(Var(walker, "x_prev"), 100);
  EXPECT_EQ(Var(walker, "has_shot"), 1);
  EXPECT_EQ(Var(walker, "spawned_snap"), 0);
  ASSERT_EQ(Snaps(), 1u);
  CInstance* snap = game.Instances("obj_camera_snap")[0];
  EXPECT_EQ(Var(walker, "snap"), snap->id);
  EXPECT_EQ(Var(snap, "creator"), walker->id);
}

// Whole steps: the character stands where the walker was when the step began, held in state 178,
// facing the direction of travel at the walking animation speed; standing still keeps the facing.
TEST_F(PlayerPathTest, TheCharacterRidesTheWalkerFacingItsTravel) {
  Walk(100, 0, 2);
  game.Step();
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(B(player, "x"), 100);
  EXPECT_EQ(B(player, "y"), 100);
  EXPECT_EQ(B(walker, "y"), 98) << "the path motion comes after the Step";
  EXPECT_EQ(Var(walker, "move_angle"), 0) << "it had not moved yet when its Step ran";
  game.Step();
  EXPECT_EQ(B(player, "y"), 98);
  EXPECT_EQ(B(walker, "y"), 96);
  EXPECT_EQ(Var(walker, "move_angle"), 90);
  EXPECT_EQ(Var(player, "state"), 178);
  EXPECT_EQ(Var(player, "move_angle"), 90);
  EXPECT_EQ(Var(player, "attack_angle"), 90);
  EXPECT_EQ(Var(player, "shoot_sprite_index"), 2);
  // The built-in holds single precision.
  EXPECT_FLOAT_EQ(B(player, "image_speed"), Var(player, "image_speed_def"));
  EXPECT_EQ(B(player, "visible"), 1);
  game.RunScript("ability_test_end_path", {}, walker);
  game.Step(2);
  EXPECT_EQ(B(player, "y"), 96);
  EXPECT_EQ(Var(walker, "move_angle"), 90) << "kept while it stands";
  EXPECT_EQ(game.LastError(), "");
}

// Any state that other code gives the character is undone by each of the walker's step events.
TEST_F(PlayerPathTest, EachStepEventPutsTheCharacterBackInTheNothingState) {
  for (int subtype : {1, 0, 2}) {
    game.Set(player, "state", 4);
    game.RunEvent(walker, EVENT_STEP, subtype);
    EXPECT_EQ(Var(player, "state"), 178) << subtype;
  }
}

TEST_F(PlayerPathTest, WithoutAPlayerTheWalkerStillMovesAndTurns) {
  game.Call("instance_destroy", {player->id});
  Walk(0, 100, 3);
  game.Step(3);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(B(walker, "x"), 91);
  EXPECT_EQ(Var(walker, "move_angle"), 180);
}

// The first contact arms the end ten steps ahead; a second one does not put it off.
TEST_F(PlayerPathTest, TheWalkEndsTenStepsAfterTheFirstContact) {
  speech = game.Create("o_speech_collide", 100, 60);
  Walk(100, 0, 1);
  game.Step(2);
  Contact();
  EXPECT_EQ(walker->alarm[0], 10);
  EXPECT_EQ(Var(walker, "speech_collide"), 1);
  game.Step(4);
  Contact();
  EXPECT_EQ(walker->alarm[0], 6) << "a later contact changes nothing";
  game.Step(5);
  EXPECT_EQ(Var(walker, "stop_moving"), 0);
  game.Step(1);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(walker, "stop_moving"), 1);
  const double y = B(walker, "y");
  SetB(player, "image_index", 3);
  game.Step(3);
  EXPECT_EQ(B(walker, "y"), y) << "the path motion ended";
  EXPECT_EQ(B(player, "image_speed"), 0);
  EXPECT_EQ(B(player, "image_index"), 0);
  EXPECT_EQ(Var(player, "state"), 178) << "still held";
}

// Near the end of the bed's path the character turns into its going-to-bed animation.
TEST_F(PlayerPathTest, TheGoingToBedEnding) {
  CInstance* dodorBed = game.Create("obj_dodor_bedtime");
  CInstance* zivBed = game.Create("obj_ziv_bedtime");
  for (CInstance* bed : {dodorBed, zivBed}) SetB(bed, "visible", 0);
  Walk(100, 0, 1);
  struct Case {
    double hasShot;
    double position;
    bool ends;
  };
  for (const Case& c : std::vector<Case>{{1, 1.0, false}, {0, 0.9, false}, {0, 0.95, true}}) {
    SCOPED_TRACE(c.hasShot + c.position);
    game.Set(walker, "has_shot", c.hasShot);
    SetB(walker, "path_position", c.position);
    SetB(player, "image_index", 3);
    game.RunEvent(walker, EVENT_STEP, 0);
    ASSERT_EQ(game.LastError(), "");
    EXPECT_EQ(B(player, "visible"), c.ends ? 0 : 1);
    EXPECT_EQ(Var(walker, "stop_moving"), c.ends ? 1 : 0);
    EXPECT_EQ(B(dodorBed, "visible"), c.ends ? 1 : 0);
    EXPECT_EQ(B(zivBed, "visible"), c.ends ? 1 : 0);
    game.RunEvent(walker, EVENT_STEP, 2);
    EXPECT_FLOAT_EQ(B(player, "image_speed"), c.ends ? 0 : Var(player, "image_speed_def"));
    EXPECT_EQ(B(player, "image_index"), c.ends ? 0 : 3);
  }
  game.RunEvent(walker, EVENT_STEP, 0);
  EXPECT_EQ(game.LastError(), "") << "repeating the ending changes nothing";
}

// A conversation takes the camera: the following target goes, and a second later a fixed one
// stands where the camera is. It happens once.
TEST_F(PlayerPathTest, TheCameraHandOverHappensOnce) {
  CInstance* camera = game.Create("obj_player_camera", 300, 250);
  game.Set(camera, "dialogue_flag", 0);
  game.RunEvent(walker, EVENT_STEP, 0);
  EXPECT_EQ(Snaps(), 1u);
  game.Set(camera, "dialogue_flag", 1);
  game.RunEvent(walker, EVENT_STEP, 0);
  EXPECT_EQ(Snaps(), 0u);
  EXPECT_EQ(walker->alarm[1], 60);
  game.RunEvent(walker, EVENT_ALARM, 1);
  ASSERT_EQ(game.LastError(), "");
  ASSERT_EQ(Snaps(), 1u);
  CInstance* fixed = game.Instances("obj_camera_snap")[0];
  EXPECT_EQ(Var(walker, "snap"), fixed->id);
  EXPECT_EQ(Var(walker, "spawned_snap"), 1);
  EXPECT_EQ(B(fixed, "x"), 300);
  EXPECT_EQ(B(fixed, "y"), 250);
  EXPECT_EQ(Var(fixed, "creator"), noone) << "it no longer follows the walker";
  walker->alarm[1] = -1;
  game.RunEvent(walker, EVENT_STEP, 0);
  EXPECT_EQ(Snaps(), 1u);
  EXPECT_EQ(walker->alarm[1], -1);
}

// The camera gone by the time Alarm 1 runs: no place to fix a target at, so none is made.
TEST_F(PlayerPathTest, WithTheCameraGoneAlarm1MakesNoTarget) {
  CInstance* camera = game.Create("obj_player_camera", 300, 250);
  game.Set(camera, "dialogue_flag", 1);
  game.RunEvent(walker, EVENT_STEP, 0);
  game.Call("instance_destroy", {camera->id});
  game.RunEvent(walker, EVENT_ALARM, 1);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Snaps(), 0u);
  EXPECT_EQ(Var(walker, "spawned_snap"), 0);
}

// The path a bed made goes with its walker, destroyed or left at its room's end (no Destroy event);
// a walker no bed made leaves paths alone and raises nothing.
TEST_F(PlayerPathTest, ABedsPathGoesWithItsWalker) {
  for (bool destroyEvent : {true, false}) {
    SCOPED_TRACE(destroyEvent ? "destroyed" : "at the room's end");
    const int32_t paths = Path_CountLive();
    CInstance* bedWalker = game.Create("obj_player_path", 50, 50);
    const Value path = game.Call("path_add");
    SetB(bedWalker, "bed_path", path);
    EXPECT_EQ(Path_CountLive(), paths + 1);
    game.Call("instance_destroy", {bedWalker->id, destroyEvent});
    game.Step();
    EXPECT_EQ(Path_CountLive(), paths);
    EXPECT_EQ(game.Call("path_exists", {path}).real(), 0);
  }
  const Value other = game.Call("path_add");
  game.Call("instance_destroy", {walker->id});
  game.Step();
  EXPECT_EQ(game.Call("path_exists", {other}).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
