// The moving crate and its collision box: the companions it builds, the box following it, and the
// End Step's effects on the player (side blocking, carrying, easing off the centre line, the
// squeeze release) for each direction of travel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "testkit/GameHarness.h"

namespace xyl::test {
namespace {

// Runs the crate's events one at a time in a small room and compares where the player ends up. The
// fixture creates the crate at (100, 100); a test then places a player with chosen speeds and runs
// the crate's End Step by itself, so the change in position comes from that event alone. The
// constant is how far one End Step carries the player: the crate's speed plus 0.01, about 0.6767.
constexpr double kCarry = 0.666666666666667 + 0.01;

class CrateTest : public GameTest {
 protected:
  // Sprites, objects and the room's layers are registered before Load, and the crate comes last
  // because its creation already places companions on three of those layers. A failed ASSERT here
  // keeps the test body from running, so tests use crate without a null check.
  void SetUp() override {
    game.StandIn("draw_self");
    game.AddSprite("spr_crate_test", 1, 32, 32);
    game.AddSprite("spr_player_test", 1, 16, 16);
    auto add = [this](const char* name, const char* parent, const char* sprite, bool code) {
      TestObject o(name, parent, false, code);
      o.sprite = sprite;
      game.AddObject(o);
    };
    add("obj_player_parent", "", "spr_player_test", false);
    add("obj_ziv", "obj_player_parent", "spr_player_test", false);
    add("obj_collision_sight_sub_parent", "", "spr_crate_test", false);
    add("obj_low_collision_block", "obj_collision_sight_sub_parent", "spr_crate_test", false);
    add("obj_bullet_collision_block", "", "", false);
    add("obj_shadow", "", "", false);
    add("obj_crate", "", "spr_crate_test", true);
    add("obj_crate_collision", "", "", true);
    game.AddRoom(TestRoom("rm_crate_test", {}, {"Instances", "collisions", "bullet_collisions", "controllers"}));
    ASSERT_TRUE(game.Load());
    game.Start();
    game.SetGlobal("pause", 0);
    crate = game.Create("obj_crate", 100, 100);
    ASSERT_EQ(game.LastError(), "");
  }
  double B(CInstance* i, const char* name) { return game.Call("variable_instance_get", {i->id, name}).real(); }
  void SetB(CInstance* i, const char* name, const Value& v) { game.Call("variable_instance_set", {i->id, name, v}); }
  // The speeds are not played out as movement before the check; they are what the End Step takes
  // back when it blocks the player. State 12 is the dead player of the cases below.
  CInstance* Player(double x, double y, double hspeed = 0, double vspeed = 0, double state = 0) {
    CInstance* p = game.Create("obj_ziv", static_cast<float>(x), static_cast<float>(y));
    SetB(p, "hspeed", hspeed);
    SetB(p, "vspeed", vspeed);
    game.Set(p, "state", state);
    return p;
  }
  void EndStep() {
    game.RunEvent(crate, EVENT_STEP, 2);
    ASSERT_EQ(game.LastError(), "");
  }
  // The margin absorbs rounding in the fractional carry, yet is far smaller than the 0.01 in
  // kCarry, so a carry by the bare speed would still fail.
  void ExpectAt(CInstance* p, double x, double y) {
    EXPECT_NEAR(B(p, "x"), x, 1e-4);
    EXPECT_NEAR(B(p, "y"), y, 1e-4);
  }
  CInstance* crate = nullptr;
};

TEST_F(CrateTest, CreateBuildsItsThreeCompanions) {
  EXPECT_DOUBLE_EQ(game.Get(crate, "move_speed_def").real(), 0.666666666666667);
  ASSERT_EQ(game.Instances("obj_bullet_collision_block").size(), 1u);
  CInstance* block = game.Instances("obj_bullet_collision_block")[0];
  // The block sits 16 pixels up and left of the crate's origin, 100 - 16 = 84; the shadow's x is
  // offset by 12, giving 88.
  EXPECT_EQ(B(block, "x"), 84);
  EXPECT_EQ(B(block, "y"), 84);
  EXPECT_EQ(game.LayerOf(block), "bullet_collisions");
  EXPECT_EQ(B(block, "image_xscale"), 2);
  EXPECT_EQ(B(block, "image_yscale"), 1);
  EXPECT_EQ(game.Get(block, "creator").real(), crate->id);
  ASSERT_EQ(game.Instances("obj_shadow").size(), 1u);
  CInstance* shadow = game.Instances("obj_shadow")[0];
  EXPECT_EQ(B(shadow, "x"), 88);
  EXPECT_EQ(game.LayerOf(shadow), "collisions");
  EXPECT_EQ(B(shadow, "image_xscale"), 3.5);
  EXPECT_EQ(B(shadow, "image_yscale"), 3.5);
  EXPECT_EQ(game.Get(shadow, "surf").real(), 1);
  EXPECT_EQ(game.Get(shadow, "creator").real(), crate->id);
  EXPECT_EQ(B(shadow, "visible"), 1);
  ASSERT_EQ(game.Instances("obj_crate_collision").size(), 1u);
  CInstance* box = game.Instances("obj_crate_collision")[0];
  EXPECT_EQ(game.Get(crate, "crate_collision").real(), box->id);
  EXPECT_EQ(game.Get(box, "creator").real(), crate->id);
  EXPECT_EQ(game.LayerOf(box), "Instances");
  // A box made on its own has no crate yet.
  CInstance* alone = game.Create("obj_crate_collision", 5, 5);
  EXPECT_EQ(game.Get(alone, "creator").real(), -4);
}

TEST_F(CrateTest, TheBoxFollowsItsCrateAndGoesWithIt) {
  CInstance* box = game.Instances("obj_crate_collision")[0];
  SetB(crate, "x", 140);
  SetB(crate, "y", 60);
  game.RunEvent(box, EVENT_STEP, 0);
  EXPECT_EQ(B(box, "x"), 140);
  EXPECT_EQ(B(box, "y"), 60);
  // The box sets its depth from its own y before it copies the crate's: -100 - 100 = -200 in the
  // first step, then -60 - 100 = -160 in the second. The crate sorts by its y alone, hence -60.
  EXPECT_EQ(B(box, "depth"), -200) << "from where it stood before it moved";
  game.RunEvent(box, EVENT_STEP, 0);
  EXPECT_EQ(B(box, "depth"), -160);
  game.RunEvent(crate, EVENT_STEP, 0);
  EXPECT_EQ(B(crate, "depth"), -60);
  game.Call("instance_destroy", {crate->id});
  game.RunEvent(box, EVENT_STEP, 0);
  ASSERT_EQ(game.LastError(), "");
  EXPECT_FALSE(box->Alive());
  EXPECT_EQ(game.Instances("obj_shadow").size(), 1u) << "the bullet block and shadow stay";
}

// The crate at (100, 100) is 32 pixels square from there; the player 16 from its own origin.
TEST_F(CrateTest, TheEndStepByDirection) {
  struct Case {
    const char* what;
    double direction;
    double px, py, hspeed, vspeed, state;
    double x, y;  // where the player ends
  };
  // In the first case x loses the hspeed of 2 and gains the carry, 90 - 2 + 0.6767 = 88.6767, and
  // y drifts from 108 to 108.5, away from the crate's y of 100. In the second the vspeed of -1 is
  // taken back instead: 125 + 1 + 0.5 = 126.5. A y equal to the crate's drifts upwards, to 99.5.
  const std::vector<Case> cases = {
      {"beside a crate running right: its move across is taken back", 0, 90, 108, 2, 1, 0, 88 + kCarry, 108.5},
      {"below it: its move along is taken back", 0, 110, 125, 2, -1, 0, 110 + kCarry, 126.5},
      {"a dead player is not blocked, still carried and centred out", 0, 90, 108, 2, 1, 12, 90 + kCarry, 108.5},
      {"above a crate running down", 270, 108, 90, 1, 2, 0, 108.5, 88 + kCarry},
      {"beside a crate running up", 90, 90, 110, 1, 3, 0, 88.5, 110 - kCarry},
      {"above a crate running left", 180, 120, 90, 2, 1, 0, 120 - kCarry, 88.5},
      {"on the centre line of a horizontal crate: upwards", 0, 120, 100, 0, 0, 0, 120 + kCarry, 99.5},
      {"on the centre line of a vertical crate: leftwards", 90, 100, 110, 0, 0, 0, 99.5, 110 - kCarry},
      {"a crate at 45 degrees does nothing", 45, 110, 110, 2, 2, 0, 110, 110},
      {"out of reach", 0, 300, 300, 2, 2, 0, 300, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetB(crate, "direction", c.direction);
    CInstance* p = Player(c.px, c.py, c.hspeed, c.vspeed, c.state);
    EndStep();
    ExpectAt(p, c.x, c.y);
    game.Call("instance_destroy", {p->id});
    // A full step runs once the player is destroyed; the crate is then put back, since the next
    // case's numbers are measured from (100, 100).
    game.Step();
    SetB(crate, "x", 100);
    SetB(crate, "y", 100);
  }
}

TEST_F(CrateTest, ACrateWithoutAPathRunsRight) {
  EXPECT_EQ(B(crate, "direction"), 0);
  CInstance* p = Player(125, 108);
  EndStep();
  ExpectAt(p, 125 + kCarry, 108.5);
  EndStep();
  ExpectAt(p, 125 + 2 * kCarry, 109);
}

TEST_F(CrateTest, NothingWhilePaused) {
  for (double pause : {1.0, 2.0}) {
    game.SetGlobal("pause", pause);
    CInstance* p = Player(90, 108, 2, 1);
    EndStep();
    ExpectAt(p, 90, 108);
    game.Call("instance_destroy", {p->id});
  }
}

// A player pressed into a wall within 32 pixels of the crate's origin is moved off it.
TEST_F(CrateTest, TheSqueezeRelease) {
  struct Case {
    double direction;
    bool wall;
    double px;
    double x, y;
  };
  // The wall spans x 120 to 152 and y 66 to 98, so a player at (128, 80) is inside it, 28 and 20
  // pixels from the crate's origin. The release is one pixel on each axis, its signs set by the
  // direction. At x 140 the player still overlaps the wall, but 40 is beyond 32 and nothing moves.
  const std::vector<Case> cases = {
      {0, true, 128, 127, 79},    {180, true, 128, 129, 79},  {90, true, 128, 129, 81},
      {270, true, 128, 129, 79},  {45, true, 128, 128, 80},   {0, false, 128, 128, 80},
      {0, true, 140, 140, 80},  // outside the square round the crate's origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << (c.wall ? " wall" : " no wall") << " x " << c.px);
    SetB(crate, "direction", c.direction);
    CInstance* wall = c.wall ? game.Create("obj_low_collision_block", 120, 66) : nullptr;
    CInstance* p = Player(c.px, 80);
    EndStep();
    ExpectAt(p, c.x, c.y);
    game.Call("instance_destroy", {p->id});
    if (wall != nullptr) game.Call("instance_destroy", {wall->id});
    game.Step();
    SetB(crate, "x", 100);
    SetB(crate, "y", 100);
  }
}

}  // namespace
}  // namespace xyl::test
