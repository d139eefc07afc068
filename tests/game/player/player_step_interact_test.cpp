// The player step's interaction block: the five kinds in their order, the body carried and put
// down, and the checkpoint reset during the death delay. The character stands at (320, 240), its
// hands 25 above its feet; the things in reach are a few pixels away with a reach of 30.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/player/PlayerActionGame.h"

namespace xyl::test {
namespace {

class PlayerInteractTest : public PlayerActionTest {
 protected:
  void SetUp() override {
    PlayerActionTest::SetUp();
    SetAll(player, {{"interact_key", 1}, {"state", 0}, {"allow_interact", 1}});
  }
  CInstance* Item(float x, float y = 240) { return Make("obj_item_parent", x, y, {{"pickup_range", 30}, {"picked_up", 0}}); }
  CInstance* Doodad(float x) { return Make("obj_doodad_parent", x, 240, {{"pickup_range", 30}, {"picked_up", 0}}); }
  CInstance* Door(float x, double open) {
    CInstance* right = Make("obj_test_door_half", x, 240);
    CInstance* left = Make("obj_test_door_half", x + 500, 240);
    return Make("obj_door_parent", x, 240,
                {{"door_right", right->id}, {"door_left", left->id}, {"pickup_range", 30}, {"open", open},
                 {"clickable", 1}, {"interact", 0}});
  }
  CInstance* Device(float y, double on) {
    return Make("obj_electronic_parent", 330, y, {{"pickup_range", 40}, {"on", on}, {"clickable", 1}});
  }
  CInstance* Body(float x, double pickupable) {
    CInstance* body = Make("obj_test_body", x, 240, {{"pickup_range", 30}, {"pickupable", pickupable}});
    return Make("obj_body_controller", x, 240, {{"creator", body->id}, {"picked_up", 0}});
  }
  std::vector<double> Sounds10() {
    std::vector<double> out;
    for (const std::vector<double>& c : SoundCalls()) {
      EXPECT_EQ(c[0], 11);
      EXPECT_EQ(c[3], 10);
      out.push_back(c[1]);
    }
    return out;
  }
};

TEST_F(PlayerInteractTest, AnItemComesBeforeADoor) {
  CInstance* item = Item(330);
  CInstance* door = Door(335, 0);
  Run("interact");
  EXPECT_EQ(Var(item, "picked_up"), 1);
  EXPECT_EQ(Var(door, "interact"), 0);
  EXPECT_EQ(Var(player, "allow_interact"), 0);
  EXPECT_EQ(Sounds10(), (std::vector<double>{162}));
  // The next press (the gate open again) takes the door.
  game.Set(player, "allow_interact", 1);
  Run("interact");
  EXPECT_EQ(Var(door, "interact"), 1);
  EXPECT_EQ(Var(door, "clickable"), 0);
  EXPECT_EQ(Sounds10(), (std::vector<double>{162}));
}

// The walk takes the items in the order they were made: the nearer first, so the farther one,
// still not picked up, passes its test too and sounds again.
TEST_F(PlayerInteractTest, TwoItemsSoundTwiceAndOnlyTheNearestIsTaken) {
  CInstance* near = Item(330);
  CInstance* far = Item(345);
  CInstance* out = Item(400);
  Run("interact");
  EXPECT_EQ(Sounds10(), (std::vector<double>{162, 162}));
  EXPECT_EQ(Var(near, "picked_up"), 1);
  EXPECT_EQ(Var(far, "picked_up"), 0);
  EXPECT_EQ(Var(out, "picked_up"), 0);
}

TEST_F(PlayerInteractTest, OnePressOpensEveryClosedDoorInReach) {
  CInstance* first = Door(330, 0);
  CInstance* second = Door(340, 0);
  CInstance* away = Door(400, 0);
  Run("interact");
  EXPECT_EQ(Var(first, "interact"), 1);
  EXPECT_EQ(Var(second, "interact"), 1);
  EXPECT_EQ(Var(away, "interact"), 0);
  EXPECT_TRUE(Sounds10().empty()) << "doors play nothing here";
}

// Through its left half as well: the door at 600 has its left half at 1100, the one at -180 its
// left half beside the player.
TEST_F(PlayerInteractTest, EitherHalfOfADoorIsInReach) {
  CInstance* door = Door(-180, 0);
  Run("interact");
  EXPECT_EQ(Var(door, "interact"), 1);
}

TEST_F(PlayerInteractTest, AnOpenDoorDoesNotUseThePress) {
  CInstance* door = Door(330, 1);
  CInstance* doodad = Doodad(335);
  Run("interact");
  EXPECT_EQ(Var(door, "interact"), 0);
  EXPECT_EQ(Var(door, "clickable"), 1);
  EXPECT_EQ(Var(doodad, "picked_up"), 1);
  EXPECT_EQ(Var(player, "allow_interact"), 0);
  EXPECT_TRUE(Sounds10().empty()) << "doodads play nothing here";
}

TEST_F(PlayerInteractTest, DevicesAboveTheHandsThatAreOn) {
  struct Case {
    const char* what;
    float y;
    double on;
    bool switched;
  };
  // The hands are at 240 - 25 = 215.
  for (const Case& c : {Case{"above the hands", 214, 1, true}, Case{"level with the hands", 215, 1, false},
                        Case{"below the hands", 230, 1, false}, Case{"already off", 214, 0, false}}) {
    for (CInstance* d : game.Instances("obj_electronic_parent")) game.Call("instance_destroy", {d->id});
    game.Set(player, "allow_interact", 1);
    CInstance* doodad = Doodad(335);
    CInstance* device = Device(c.y, c.on);
    const size_t sounds = SoundCalls().size();
    Run("interact");
    EXPECT_EQ(Var(device, "on"), c.switched ? 0 : c.on) << c.what;
    EXPECT_EQ(Var(device, "clickable"), c.switched ? 0 : 1) << c.what;
    EXPECT_EQ(SoundCalls().size() - sounds, c.switched ? 1u : 0u) << c.what;
    if (c.switched) {
      EXPECT_EQ(SoundCalls().back()[1], 176) << c.what;
    }
    // A silent device leaves the press to the doodad after it.
    EXPECT_EQ(Var(doodad, "picked_up"), c.switched ? 0 : 1) << c.what;
    game.Call("instance_destroy", {doodad->id});
  }
}

TEST_F(PlayerInteractTest, ABodyIsTakenOnlyWhenItCanBeCarried) {
  CInstance* heavy = Body(330, 0);
  Run("interact");
  EXPECT_EQ(Var(heavy, "picked_up"), 0);
  EXPECT_EQ(Var(player, "state"), 0);
  EXPECT_EQ(Var(player, "allow_interact"), 1);
  CInstance* light = Body(335, 1);
  game.Set(player, "state", 3);
  Run("interact");
  EXPECT_EQ(Sounds10(), (std::vector<double>{77}));
  // The nearest controller is carried: here the one whose body cannot be, which stands nearer.
  EXPECT_EQ(Var(player, "pickup_body"), heavy->id);
  EXPECT_EQ(Var(heavy, "picked_up"), 1);
  EXPECT_EQ(Var(light, "picked_up"), 0);
  EXPECT_EQ(Var(player, "state"), 7);
  EXPECT_EQ(Var(player, "stored_state"), 3);
  EXPECT_EQ(Var(player, "allow_interact"), 0);
}

TEST_F(PlayerInteractTest, PuttingTheBodyDownReturnsToTheStateItWasTakenIn) {
  struct Case {
    const char* what;
    double state, image_index;
    double back_to;
  };
  for (const Case& c : {Case{"while moving", 0, 0, 0}, Case{"while sneaking", 3, 0, 3},
                        Case{"during a swing", 4, 4.5, 0}}) {
    for (CInstance* b : game.Instances("obj_body_controller")) game.Call("instance_destroy", {b->id});
    CInstance* body = Body(330, 1);
    SetAll(player, {{"state", c.state}, {"allow_interact", 1}});
    SetBuiltin(player, "image_index", c.image_index);
    Run("interact");
    ASSERT_EQ(Var(player, "state"), 7) << c.what;
    // Down again, with an item in reach: the item stays.
    CInstance* item = Item(332);
    game.Set(player, "allow_interact", 1);
    Run("interact");
    EXPECT_EQ(SoundCalls().back()[1], 78) << c.what;
    EXPECT_EQ(Var(body, "picked_up"), 0) << c.what;
    EXPECT_EQ(Var(player, "pickup_body"), -1) << c.what;
    EXPECT_EQ(Var(player, "state"), c.back_to) << c.what;
    EXPECT_EQ(Var(item, "picked_up"), 0) << c.what;
    game.Call("instance_destroy", {item->id});
  }
}

TEST_F(PlayerInteractTest, WhichStatesInteract) {
  struct Case {
    const char* what;
    double state, image_index;
    bool takes;
  };
  for (const Case& c : {Case{"moving", 0, 0, true}, Case{"sneaking", 3, 0, true},
                        Case{"swing at frame 4", 4, 4, false}, Case{"swing at frame 4.5", 4, 4.5, true},
                        Case{"dodging", 2, 0, false}, Case{"shooting", 5, 0, false}}) {
    CInstance* item = Item(330);
    SetAll(player, {{"state", c.state}, {"allow_interact", 1}});
    SetBuiltin(player, "image_index", c.image_index);
    Run("interact");
    EXPECT_EQ(Var(item, "picked_up"), c.takes ? 1 : 0) << c.what;
    EXPECT_EQ(Var(player, "state"), c.state) << c.what;
    game.Call("instance_destroy", {item->id});
  }
}

TEST_F(PlayerInteractTest, DuringTheDeathDelayEveryPressResetsToTheCheckpoint) {
  CInstance* item = Item(330);
  for (double state : {0.0, 7.0, 12.0}) {
    game.Set(player, "state", state);
    player->alarm[7] = 100;
    Run("interact");
    EXPECT_EQ(Var(item, "picked_up"), 0) << state;
    EXPECT_EQ(Var(player, "state"), state) << state;
  }
  EXPECT_EQ(Global("test_checkpoint_resets"), 3);
  EXPECT_TRUE(SoundCalls().empty());
}

TEST_F(PlayerInteractTest, NothingWithoutThePress) {
  CInstance* item = Item(330);
  game.Set(player, "interact_key", 0);
  player->alarm[7] = 100;
  Run("interact");
  EXPECT_EQ(Var(item, "picked_up"), 0);
  EXPECT_EQ(Global("test_checkpoint_resets"), 0);
}

}  // namespace
}  // namespace xyl::test
