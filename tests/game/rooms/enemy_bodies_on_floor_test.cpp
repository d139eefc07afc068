// Every kind of enemy killed on a mission floor of the generated game leaves one body that falls,
// lies down in its body sprite with one controller of its own, and can be picked up and put down.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace enemy_bodies_on_floor_test {

constexpr int kWalkState = 0;   // scr_move_state
constexpr int kCarryState = 7;  // scr_pickup_state
constexpr double kNoone = -4;

constexpr const char* kEnemies[] = {
    "obj_enemy_melee_t1_thug",  "obj_enemy_melee_t2_security", "obj_enemy_melee_t3_hp",
    "obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t2_hp",      "obj_enemy_ranged_t3_thug",
    "obj_enemy_alarm",          "obj_enemy_radio",             "obj_bot_melee",
    "obj_bot_ranged",           "obj_bot_big",                 "obj_cleaver",
    "obj_mason",                "obj_mine",
};

class EnemyBodiesOnFloor : public EveryGeneratedRoom {
 protected:
  // Takes an instance id rather than a pointer, since variables such as pickup_body hold the id of
  // another instance.
  double VarOf(double id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }
};

TEST_F(EnemyBodiesOnFloor, EachKindLeavesABodyThatLiesDownAndIsCarried) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const int interact = game.Global("interact_keyboard").int32();
  for (const char* kind : kEnemies) {
    SCOPED_TRACE(kind);
    // Refilled for each kind, because enemies are created right on top of the player and may hurt
    // him while the steps run.
    game.Set(player, "hp", 100000);
    CInstance* enemy = game.Create(kind, player->x, player->y);
    ASSERT_NE(enemy, nullptr);
    const int made = enemy->id;
    if (Var(enemy, "body_flag") == 0) continue;
    game.Set(enemy, "hp", 0);
    game.Step();
    CInstance* body = nullptr;
    // Bodies of earlier kinds may still lie here. Ids grow as instances are made, so only a body
    // made after this enemy has an id above made.
    for (CInstance* b : game.Instances("obj_enemy_body")) {
      if (b->id > made) body = b;
    }
    ASSERT_NE(body, nullptr) << "no body left";
    // Waits for the body to get its controller, at most 400 steps; if it never does, the variable
    // is still -4 and the assertion below ends the test.
    for (int step = 0; step < 400 && Var(body, "body_controller") == kNoone; ++step) game.Step();
    game.Step();
    EXPECT_EQ(body->sprite_index, Var(body, "sprite_body"));
    const double controller = Var(body, "body_controller");
    ASSERT_NE(controller, kNoone);
    int controllers = 0;
    // Counted by creator, so controllers belonging to earlier bodies do not add to this one's
    // total.
    for (CInstance* c : game.Instances("obj_body_controller")) controllers += Var(c, "creator") == body->id ? 1 : 0;
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(game.LastError(), "");
    game.Set(player, "state", kWalkState);
    if (Var(body, "pickupable") != 1) continue;
    Tap(interact);
    game.Step();
    EXPECT_EQ(Var(player, "state"), kCarryState);
    // Several bodies may lie within reach at the player's feet, so this follows whichever one he
    // took, not necessarily body.
    EXPECT_EQ(VarOf(Var(player, "pickup_body"), "picked_up"), 1);
    Tap(interact);
    game.Step(2);
    EXPECT_EQ(Var(player, "state"), kWalkState);
    EXPECT_EQ(game.LastError(), "");
  }
}

}  // namespace enemy_bodies_on_floor_test
}  // namespace xyl::test
