// The alert marks: what scr_spawn_mark makes, how a mark follows its owner, dims in smoke, ends
// with its owner or its time, and how a question mark gives way to an exclamation mark.
#include <string>
#include <vector>

#include "game/combat/AreaEffectGame.h"

namespace xyl::test {
namespace {

// Runs scr_spawn_mark on behalf of a caller instance, lets the game step and reads back where the
// mark is, what its alarm holds and whether it still exists. Each test starts with a new guard as
// the default target and a caller whose mark is -1, so a changed value shows that the script
// reported back. Spawning only stores height, duration and permanent on the mark; the first step
// afterwards moves it to its owner and arms the timer, so tests must step once before they look at
// alarm[0]. The key below names the collision event in which a question mark meets an exclamation
// mark.
constexpr const char* kReplacedByGuid = "bd79664f_8c3c_47d6_887d_d3f694894323";

class AlertMarksTest : public AreaEffectGameTest {
 protected:
  void SetUp() override {
    LoadAreaGame();
    guard = Enemy(200, 150, 33);
    caller = game.Create("obj_crate_collision");
    game.Set(caller, "mark", -1);
  }
  // Answers the last instance in the object's list, taken to be the newest mark. If the script
  // made nothing while older marks live, an older one comes back, so tests for a refused spawn run
  // the script directly and count instances.
  CInstance* Spawn(const char* object, double height, double duration, double permanent, CInstance* target = nullptr) {
    game.RunScript("scr_spawn_mark",
                   {Id(target != nullptr ? target : guard), game.ObjectIndex(object), height, duration, permanent},
                   caller);
    const std::vector<CInstance*> marks = game.Instances(object);
    return marks.empty() ? nullptr : marks.back();
  }
  CInstance* guard = nullptr;
  CInstance* caller = nullptr;
};

TEST_F(AlertMarksTest, SpawningPutsTheMarkAboveItsTargetAndTellsTheCaller) {
  for (const char* object : {"obj_question", "obj_exclamation"}) {
    SCOPED_TRACE(object);
    CInstance* mark = Spawn(object, 40, 180, 1);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->x, 200);
    // The height is taken off the target's y: 150 - 40 = 110.
    EXPECT_EQ(mark->y, 110);
    EXPECT_EQ(game.LayerOf(mark), "controllers");
    EXPECT_EQ(mark->depth, -9999);
    EXPECT_EQ(Var(mark, "create_id"), Id(guard).real());
    EXPECT_EQ(Var(mark, "height"), 40);
    EXPECT_EQ(Var(mark, "duration"), 180);
    EXPECT_EQ(Var(mark, "permanent"), 1);
    EXPECT_EQ(Var(mark, "toggle_alarm"), 1);
    EXPECT_EQ(Var(caller, "mark"), Id(mark).real());
  }
}

TEST_F(AlertMarksTest, MarksAreNotMergedAndAGoneTargetGetsNone) {
  Spawn("obj_question", 40, 180, 1);
  Spawn("obj_question", 40, 180, 1);
  EXPECT_EQ(game.Instances("obj_question").size(), 2u);
  // Kept from before the refused spawn: the caller must still hold the second mark's id
  // afterwards, neither a new id nor -1.
  const double last = Var(caller, "mark");
  CInstance* gone = Enemy(10, 10, 33);
  game.Call("instance_destroy", {Id(gone)});
  game.RunScript("scr_spawn_mark", {Id(gone), game.ObjectIndex("obj_question"), 40, 180, 1}, caller);
  EXPECT_EQ(game.Instances("obj_question").size(), 2u);
  EXPECT_EQ(Var(caller, "mark"), last);
}

TEST_F(AlertMarksTest, TooFewArgumentsReportTheFirstMissingIndex) {
  // Three arguments fill indexes 0 to 2, so the first one missing is index 3, the duration.
  game.RunScript("scr_spawn_mark", {Id(guard), game.ObjectIndex("obj_question"), 40}, caller);
  EXPECT_NE(game.LastError().find("referencing argument index out of range 3"), std::string::npos) << game.LastError();
}

TEST_F(AlertMarksTest, AMarkFollowsItsOwnerEachEndStepAndGoesWithIt) {
  for (const double permanent : {0.0, 1.0}) {
    SCOPED_TRACE(permanent);
    CInstance* mark = Spawn("obj_exclamation", 40, 500, permanent);
    // The owner moves after the spawn, so the mark can only reach (260, 180 - 40 = 140) by
    // following it.
    SetBuiltin(guard, "x", 260);
    SetBuiltin(guard, "y", 180);
    game.Step();
    EXPECT_EQ(mark->x, 260);
    EXPECT_EQ(mark->y, 140);
    game.Call("instance_destroy", {Id(guard)});
    game.Step();
    EXPECT_TRUE(game.Instances("obj_exclamation").empty());
    // The round destroyed the guard, and Spawn aims at this pointer by default, so the next round
    // needs a new one.
    guard = Enemy(200, 150, 33);
  }
}

TEST_F(AlertMarksTest, ATimedMarkLastsItsDurationFromItsFirstEndStep) {
  CInstance* mark = Spawn("obj_question", 40, 3, 0);
  game.Step();
  EXPECT_EQ(Var(mark, "toggle_alarm"), 0);
  // Still the full 3 after one step, because the timer is set at that step's end, after alarms
  // have counted down. Two more steps bring it to 1, and the step after those fires it.
  EXPECT_EQ(mark->alarm[0], 3);
  game.Set(mark, "duration", 100);  // too late to matter
  game.Set(mark, "permanent", 1);   // nor does this stop the timer
  game.Step(2);
  EXPECT_EQ(game.Instances("obj_question").size(), 1u);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_question").empty());
  // The same duration of 3, but permanent from the start: the alarm is never armed and stays at -1
  // through ten steps.
  CInstance* lasting = Spawn("obj_question", 40, 3, 1);
  game.Step(10);
  EXPECT_EQ(lasting->alarm[0], -1);
  EXPECT_EQ(game.Instances("obj_question").size(), 1u);
}

// A guard that sees a fading hologram passes its spent alarm[0]: -1, or 0 in the step it fired.
// An alarm left at 0 or below never fires, so the mark would outlive the hologram.
TEST_F(AlertMarksTest, ATimedMarkWhoseTimeIsAlreadyUpGoesAfterItsFirstEndStep) {
  for (const double duration : {0.0, -1.0}) {
    SCOPED_TRACE(duration);
    Spawn("obj_question", 40, duration, 0);
    game.Step();
    EXPECT_EQ(game.Instances("obj_question").size(), 1u);
    game.Step();
    EXPECT_TRUE(game.Instances("obj_question").empty());
    // A failed expectation does not end the loop, so a mark left over here would be counted in the
    // next round.
    for (CInstance* left : game.Instances("obj_question")) game.Call("instance_destroy", {Id(left)});
  }
}

TEST_F(AlertMarksTest, InsideASmokeCloudAMarkIsHalfSeeThrough) {
  Dodor();
  CInstance* mark = Spawn("obj_question", 40, 180, 1);
  CInstance* cloud = game.Create("obj_smoke_new", 180, 90);
  game.Step(50);  // grown
  EXPECT_FLOAT_EQ(mark->image_alpha, 0.5f);
  game.Call("instance_destroy", {Id(cloud)});
  game.Step();
  EXPECT_FLOAT_EQ(mark->image_alpha, 1.0f);
}

TEST_F(AlertMarksTest, AQuestionMarkGivesWayToAnExclamationMark) {
  CInstance* question = Spawn("obj_question", 40, 180, 1);
  CInstance* exclamation = Spawn("obj_exclamation", 40, 180, 1);
  // Runs the collision event directly on this pair. The exclamation mark survives it and stays at
  // the same spot, so the question mark spawned below overlaps it and a plain step must find the
  // collision by itself.
  Collide("obj_question", kReplacedByGuid, question, exclamation);
  EXPECT_TRUE(game.Instances("obj_question").empty());
  EXPECT_EQ(game.Instances("obj_exclamation").size(), 1u);
  Spawn("obj_question", 40, 180, 1);
  game.Step();
  EXPECT_TRUE(game.Instances("obj_question").empty()) << "through the collision phase";
}

}  // namespace
}  // namespace xyl::test
