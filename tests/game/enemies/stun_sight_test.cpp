// The spot a stunned guard leaves: its hiding state at creation, smoke in its Begin Step, shadow and
// smoke in its Step (during a mission only), a guard noticing it through both, and its end when
// the stun runs out.
#include <string>
#include <utility>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Sprites have their origin at the top-left corner: the probe covers (x, y) to (x + 3, y + 3), a
// cloud or shadow area 32 pixels square from its corner.
class StunSightTest : public GameTest {
 protected:
  void LoadStunGame(bool meetingStandIn = false) {
    if (meetingStandIn) game.StandIn("place_meeting", [](const std::vector<Value>&) { return Value(1); });
    game.AddSprite("spr_stun_dot", 1, 4, 4);
    game.AddSprite("spr_stun_area", 1, 32, 32);
    game.AddSprite("spr_stun_watcher", 1, 16, 16);
    TestObject probe("obj_stun_sight");
    probe.sprite = "spr_stun_dot";
    game.AddObject(probe);
    for (const char* name : {"obj_smoke_new", "obj_shadow"}) {
      TestObject area(name, "", false, false);
      area.sprite = "spr_stun_area";
      game.AddObject(area);
    }
    game.AddObject({"obj_collision_parent", "", false, false});
    game.AddObject({"obj_collision_sight_parent", "obj_collision_parent", false, false});
    for (const char* name : {"obj_player_parent", "obj_sound_source", "obj_body_controller", "obj_holo"}) {
      game.AddObject({name, "", false, false});
    }
    TestObject watcher("obj_stun_test_watcher", "", false, false);
    watcher.sprite = "spr_stun_watcher";
    game.AddObject(watcher);
    game.AddRoom(TestRoom("rm_stun_test", {}, {"Instances", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("in_mission", 1);
  }

  Value Id(CInstance* i) { return game.Get(i, "id"); }
  void Destroy(CInstance* i) { game.Call("instance_destroy", {Id(i)}); }
  bool Alive(CInstance* probe) {
    for (CInstance* i : game.Instances("obj_stun_sight")) {
      if (i == probe) return true;
    }
    return false;
  }

  // A guard at (100, 100) facing right, 45 degrees each side: 200 pixels in the open, 100 in
  // shadow and 25 in smoke.
  CInstance* Watcher() {
    CInstance* w = game.Create("obj_stun_test_watcher", 100, 100);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"move_angle", 0}, {"sight_angle", 45}, {"sight_angle_list", -1}, {"in_smoke", 0},
             {"detection_rad_normal", 200}, {"detection_rad_hidden", 100}, {"detection_rad_smoke_def", 25}}) {
      game.Set(w, name, value);
    }
    return w;
  }
  double SeesStun(CInstance* w) { return game.RunScript("scr_see_stun", {100, 100, -1}, w).real(); }
};

TEST_F(StunSightTest, CreateClearsTheHidingStateAndTheCloak) {
  LoadStunGame();
  CInstance* probe = game.Create("obj_stun_sight", 150, 100);
  EXPECT_EQ(Var(probe, "hidden"), 0);
  EXPECT_EQ(Var(probe, "invisible"), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(StunSightTest, TheBeginStepFollowsTheSmokeOverTheSpot) {
  LoadStunGame();
  struct Case {
    const char* name;
    float cloudX;  // 0: no cloud in the room
    double inSmoke;
  };
  const Case cases[] = {{"no cloud", 0, 0}, {"a cloud over the spot", 130, 1}, {"a cloud elsewhere", 400, 0}};
  CInstance* probe = game.Create("obj_stun_sight", 150, 100);
  for (const Case& c : cases) {
    game.Set(probe, "in_smoke", 7);
    CInstance* cloud = c.cloudX != 0 ? game.Create("obj_smoke_new", c.cloudX, 90) : nullptr;
    game.RunEvent(probe, EVENT_STEP, 1);
    EXPECT_EQ(Var(probe, "in_smoke"), c.inSmoke) << c.name;
    if (cloud != nullptr) Destroy(cloud);
  }
}

// Without a cloud in the room the overlap is not even asked (here it would answer yes).
TEST_F(StunSightTest, NoCloudMeansNoOverlapTest) {
  LoadStunGame(true);
  CInstance* probe = game.Create("obj_stun_sight", 150, 100);
  game.RunEvent(probe, EVENT_STEP, 1);
  EXPECT_EQ(Var(probe, "in_smoke"), 0);
  EXPECT_TRUE(game.Calls("place_meeting").empty());
  game.Create("obj_smoke_new", 400, 400);
  game.RunEvent(probe, EVENT_STEP, 1);
  EXPECT_EQ(Var(probe, "in_smoke"), 1);
  EXPECT_EQ(game.Calls("place_meeting").size(), 1u);
}

// The Step hides the spot as the player is hidden: shadow hides it, smoke draws it in front, and
// outside a mission it keeps what it had.
TEST_F(StunSightTest, TheStepHidesTheSpotInShadowDuringAMission) {
  LoadStunGame();
  struct Case {
    const char* name;
    double mission;
    bool shadow, smoke;
    double hiddenBefore;
    double hidden, alpha, depth;
  };
  const Case cases[] = {
      {"in the open", 1, false, false, 1, 0, 1, 0},
      {"in shadow", 1, true, false, 0, 1, 0.6, 0},
      {"in smoke", 1, false, true, 1, 0, 0.8, -14997},
      {"in shadow and smoke", 1, true, true, 0, 1, 0.6, -14997},
      {"in shadow outside a mission", 0, true, false, 0, 0, 1, 0},
      {"in the open outside a mission", 0, false, false, 1, 1, 1, 0},
  };
  for (const Case& c : cases) {
    game.SetGlobal("in_mission", c.mission);
    CInstance* probe = game.Create("obj_stun_sight", 150, 100);
    probe->depth = 0;
    game.Set(probe, "hidden", c.hiddenBefore);
    CInstance* shadow = c.shadow ? game.Create("obj_shadow", 140, 90) : nullptr;
    CInstance* cloud = c.smoke ? game.Create("obj_smoke_new", 140, 90) : nullptr;
    game.RunEvent(probe, EVENT_STEP, 0);
    EXPECT_EQ(Var(probe, "hidden"), c.hidden) << c.name;
    EXPECT_NEAR(probe->image_alpha, c.alpha, 1e-6) << c.name;
    EXPECT_EQ(probe->depth, c.depth) << c.name;
    for (CInstance* i : {shadow, cloud, probe}) {
      if (i != nullptr) Destroy(i);
    }
  }
  EXPECT_EQ(game.LastError(), "");
}

// Through whole steps the spot's own events keep what a guard reads up to date: the shadow range
// applies once the spot is in shadow.
TEST_F(StunSightTest, AGuardSeesTheSpotByWhatItsOwnEventsSet) {
  LoadStunGame();
  struct Case {
    const char* name;
    float spotX;
    bool shadow;
    double seen;
  };
  const Case cases[] = {
      {"in the open", 250, false, 1},
      {"in shadow beyond the shadow range", 250, true, 0},
      {"in shadow within the shadow range", 180, true, 1},
      {"beyond the sight range", 310, false, 0},
  };
  CInstance* w = Watcher();
  for (const Case& c : cases) {
    CInstance* shadow = c.shadow ? game.Create("obj_shadow", c.spotX - 10, 90) : nullptr;
    CInstance* probe = game.Create("obj_stun_sight", c.spotX, 100);
    game.Set(w, "seen_object", -1);
    game.Step();
    EXPECT_EQ(Var(probe, "in_smoke"), 0) << c.name;
    EXPECT_EQ(Var(probe, "hidden"), c.shadow ? 1 : 0) << c.name;
    EXPECT_EQ(SeesStun(w), c.seen) << c.name;
    EXPECT_EQ(Var(w, "seen_object"), c.seen == 1 ? Id(probe).real() : -1) << c.name;
    EXPECT_EQ(game.LastError(), "") << c.name;
    Destroy(probe);
    if (shadow != nullptr) Destroy(shadow);
  }
}

TEST_F(StunSightTest, TheSpotGoesWhenTheStunRunsOut) {
  LoadStunGame();
  CInstance* probe = game.Create("obj_stun_sight", 150, 100);
  game.RunEvent(probe, EVENT_ALARM, 0);
  EXPECT_FALSE(Alive(probe));

  CInstance* timed = game.Create("obj_stun_sight", 150, 100);
  timed->SetAlarm(0, 3);
  game.Step(2);
  EXPECT_TRUE(Alive(timed));
  EXPECT_EQ(timed->x, 150);
  game.Step();
  EXPECT_FALSE(Alive(timed)) << "on the third step";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
