// Deactivation zones: what they put to sleep, when the camera wakes them, overlapping zones; and
// the shadow deactivation controller's threshold and its activation rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

class ZonesTest : public GameTest {
 protected:
  void LoadZoneGame(int speed = 60) {
    game.AddSprite("spr_zone_test", 1, 32, 32);
    game.AddSprite("spr_thing_test", 1, 16, 16);
    TestObject boxed("obj_thing_boxed");
    boxed.sprite = "spr_thing_test";
    game.AddObject(boxed);
    game.AddObject({"obj_deactivate"});
    game.AddObject({"obj_deactivate_controller"});
    game.AddObject({"obj_shadow"});
    game.AddObject({"obj_thing"});
    game.AddObject({"obj_enemy_grid"});
    game.AddObject({"obj_collision_parent"});
    TestRoom room("rm_zones");
    game.AddRoom(room);
    speed_ = speed;
  }
  void Start() {
    ASSERT_TRUE(game.Load());
    game.Start();
    game.Call("game_set_speed", {speed_, 0});  // what room_speed reads in this data file's mode
    CurrentRoom->width = 4000;
    CurrentRoom->height = 4000;
  }
  void ViewAt(double vx, double vy) {
    if (camera < 0) {
      camera = game.Call("camera_create_view", {vx, vy, 480, 270}).real();
      game.Call("view_set_camera", {0, camera});
    }
    game.Call("camera_set_view_pos", {camera, vx, vy});
  }
  bool Awake(CInstance* i) { return game.Call("instance_exists", {i->id}).real() > 0.5; }
  double camera = -1;
  int speed_ = 60;
};

TEST_F(ZonesTest, AZoneSleepsUntilTheCameraReachesItByMoreThanAnEdge) {
  LoadZoneGame();
  Start();
  ViewAt(1000, 0);
  CInstance* zone = game.Create("obj_deactivate", 1000, 100);  // no sprite: its box is its position
  CInstance* inside = game.Create("obj_thing", 1000, 100);
  CInstance* outside = game.Create("obj_thing", 2000, 100);
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_FALSE(Awake(inside));
  EXPECT_TRUE(Awake(outside));
  EXPECT_TRUE(Awake(zone)) << "touching the view's left edge is not in view";
  EXPECT_EQ(game.Get(zone, "deactive_flag").real(), 0);
  ViewAt(999, 0);
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_FALSE(Awake(zone));
  EXPECT_TRUE(Awake(inside));
  EXPECT_EQ(game.LastError(), "");
}

// A zone with a box: 128 x 32 pixels from (400, 100), so its box ends at 527.
TEST_F(ZonesTest, ABoxedZoneSleepsWhatOverlapsItAndWakesOnOnePixelOfView) {
  LoadZoneGame();
  Start();
  ViewAt(3000, 3000);
  CInstance* zone = game.Create("obj_deactivate", 400, 100);
  game.Set(zone, "sprite_index", game.Call("asset_get_index", {"spr_zone_test"}));
  game.Set(zone, "image_xscale", 4);
  ASSERT_EQ(game.Get(zone, "bbox_right").real(), 527);
  CInstance* across = game.Create("obj_thing_boxed", 390, 90);  // one corner inside
  CInstance* last = game.Create("obj_thing_boxed", 528, 100);   // on the rectangle's far edge
  CInstance* beyond = game.Create("obj_thing_boxed", 529, 100);
  CInstance* point = game.Create("obj_thing", 528, 132);        // no box: its position counts
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_FALSE(Awake(across));
  EXPECT_FALSE(Awake(last));
  EXPECT_FALSE(Awake(point));
  EXPECT_TRUE(Awake(beyond));
  ViewAt(527, 0);  // the view's left edge on the box's right edge: not in view
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_TRUE(Awake(zone));
  EXPECT_FALSE(Awake(across));
  ViewAt(526, 0);
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_FALSE(Awake(zone));
  EXPECT_TRUE(Awake(across));
  EXPECT_TRUE(Awake(last));
  EXPECT_TRUE(Awake(point));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(ZonesTest, TheFirstOfTwoOverlappingZonesToGoWakesTheOverlap) {
  LoadZoneGame();
  Start();
  ViewAt(3000, 3000);
  CInstance* first = game.Create("obj_deactivate", 500, 500);
  CInstance* second = game.Create("obj_deactivate", 500, 500);
  CInstance* thing = game.Create("obj_thing", 500, 500);
  game.RunEvent(first, EVENT_STEP, 1);
  game.RunEvent(second, EVENT_STEP, 1);  // a zone's corner lies in the other's rectangle: it sleeps too
  EXPECT_FALSE(Awake(thing));
  EXPECT_FALSE(Awake(first));
  game.Call("instance_destroy", {second->id});
  EXPECT_TRUE(Awake(thing));
  EXPECT_TRUE(Awake(first)) << "woken, and still a zone";
  EXPECT_EQ(game.Get(first, "deactive_flag").real(), 0);
}

// A controller made at (0, 0), such as the enemies' grid, sleeps with a zone over the corner.
TEST_F(ZonesTest, AControllerAtTheOriginSleepsInsideAZone) {
  LoadZoneGame();
  Start();
  ViewAt(3000, 3000);
  CInstance* zone = game.Create("obj_deactivate", 0, 0);
  CInstance* grid = game.Create("obj_enemy_grid", 0, 0);
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_EQ(game.Call("instance_exists", {game.ObjectIndex("obj_enemy_grid")}).real(), 0);
  ViewAt(-1, -1);
  game.RunEvent(zone, EVENT_STEP, 1);
  EXPECT_TRUE(Awake(grid));
}

TEST_F(ZonesTest, TheShadowControllerDeactivatesOnlyInSlowRooms) {
  LoadZoneGame(15);
  game.StandIn("instance_deactivate_object");
  Start();
  CInstance* c = game.Create("obj_deactivate_controller");
  for (int step = 1; step <= 16; ++step) game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_TRUE(game.Calls("instance_deactivate_object").empty());
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Calls("instance_deactivate_object").size(), 1u) << "the seventeenth Begin Step";
  game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_EQ(game.Calls("instance_deactivate_object").size(), 2u);
  EXPECT_EQ(game.Get(c, "deactivate_count").real(), 18);
}

TEST_F(ZonesTest, AtRoomSpeedTwentyTheCountNeverPassesTheThreshold) {
  LoadZoneGame(20);
  game.StandIn("instance_deactivate_object");
  Start();
  CInstance* c = game.Create("obj_deactivate_controller");
  for (int step = 1; step <= 100; ++step) game.RunEvent(c, EVENT_STEP, 1);
  EXPECT_TRUE(game.Calls("instance_deactivate_object").empty());
  EXPECT_EQ(game.Get(c, "deactivate_count").real(), 20);
}

TEST_F(ZonesTest, TheActivationRectangleComesFromThePortNotTheCamera) {
  LoadZoneGame();
  game.StandIn("instance_activate_region");
  Start();
  game.Call("view_set_xport", {0, 0});
  game.Call("view_set_yport", {0, 0});
  game.Call("view_set_wport", {0, 1280});
  game.Call("view_set_hport", {0, 720});
  CInstance* c = game.Create("obj_deactivate_controller");
  for (double vx : {0.0, 700.0}) {
    ViewAt(vx, 300);
    game.RunEvent(c, EVENT_STEP, 0);
    const auto calls = game.Calls("instance_activate_region");
    ASSERT_FALSE(calls.empty());
    std::vector<double> args;
    for (const Value& v : calls.back().arguments) args.push_back(v.real());
    EXPECT_EQ(args, (std::vector<double>{-64, -64, 1408, 848, 1}));
  }
}

// Through whole steps, where the runner moves instances between its lists after each phase: a zone
// already in view at its first Begin Step, and one reached later, both leave their contents awake.
TEST_F(ZonesTest, ThroughWholeStepsAWokenZoneLeavesItsContentsAwake) {
  LoadZoneGame();
  Start();
  ViewAt(3000, 3000);
  const double seen = game.Create("obj_deactivate", 3100, 3100)->id;
  const double later = game.Create("obj_deactivate", 1000, 100)->id;
  CInstance* in_view = game.Create("obj_thing", 3100, 3100);
  CInstance* asleep = game.Create("obj_thing", 1000, 100);
  game.Step(2);
  EXPECT_EQ(game.Call("instance_exists", {seen}).real(), 0);
  EXPECT_TRUE(Awake(in_view));
  EXPECT_EQ(game.Call("instance_exists", {later}).real(), 1);
  EXPECT_FALSE(Awake(asleep));
  ViewAt(900, 0);
  game.Step(3);
  EXPECT_EQ(game.Call("instance_exists", {later}).real(), 0);
  EXPECT_TRUE(Awake(asleep));
  EXPECT_TRUE(Awake(in_view));
  EXPECT_EQ(game.Call("instance_number", {game.ObjectIndex("obj_thing")}).real(), 2);
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
