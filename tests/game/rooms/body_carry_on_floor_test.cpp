// A guard's body on a mission floor of the generated game: killed at the player's feet, the guard
// leaves a body that falls, lies down with one controller of its own and takes the guard's hitbox
// and vision cone with it; the interaction key picks the body up, it follows the player a step or
// two behind, the key puts it down where the player stands, and there it stays. Each of the three
// characters carries it on a floor of their own, in their own carrying poses.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace body_carry_on_floor_test {

constexpr int kWalkState = 0;   // scr_move_state
constexpr int kCarryState = 7;  // scr_pickup_state
constexpr double kNoone = -4;

struct Floor {
  const char* room;
  const char* character;
};

class BodyCarryOnFloor : public EveryGeneratedRoom, public ::testing::WithParamInterface<Floor> {
 protected:
  double VarOf(double id, const char* name) { return game.Call("variable_instance_get", {id, name}).real(); }
  bool Alive(double id) { return game.Call("instance_exists", {id}).real() != 0; }
  bool InList(double list, double value) { return game.Call("ds_list_find_index", {list, value}).real() != -1; }
};

TEST_P(BodyCarryOnFloor, AGuardsBodyIsPickedUpCarriedAndPutDownWhereThePlayerStands) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied(GetParam().room));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->object_index, game.Call("asset_get_index", {GetParam().character}).int32());
  game.Set(player, "hp", 100000);
  const int interact = game.Global("interact_keyboard").int32();

  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y);
  ASSERT_NE(guard, nullptr);
  const int made = guard->id;
  const double hitbox = Var(guard, "hitbox");
  const double cone = Var(guard, "vision_cone");
  game.Set(guard, "hp", 0);
  game.Step();
  CInstance* body = nullptr;
  for (CInstance* b : game.Instances("obj_enemy_body")) {
    if (b->id > made) body = b;
  }
  ASSERT_NE(body, nullptr) << "no body left";
  for (int step = 0; step < 120 && Var(body, "body_controller") == kNoone; ++step) game.Step();
  game.Step();
  EXPECT_FALSE(Alive(hitbox));
  EXPECT_FALSE(Alive(cone));
  EXPECT_EQ(body->sprite_index, Var(body, "sprite_body"));
  const double controller = Var(body, "body_controller");
  int controllers = 0;
  for (CInstance* c : game.Instances("obj_body_controller")) controllers += Var(c, "creator") == body->id ? 1 : 0;
  ASSERT_EQ(controllers, 1);
  EXPECT_EQ(Var(body, "pickupable"), 1);

  Tap(interact);
  game.Step();
  EXPECT_EQ(Var(player, "state"), kCarryState);
  EXPECT_EQ(VarOf(controller, "picked_up"), 1);
  EXPECT_EQ(Var(player, "pickup_body"), controller);

  const double startX = body->x;
  Hold('D', true);
  game.Step(20);
  EXPECT_TRUE(InList(Var(player, "sprite_list_pickup_move"), player->sprite_index)) << "a carrying pose";
  Hold('D', false);
  game.Step(3);
  EXPECT_GT(body->x, startX + 10) << "the body is carried";
  EXPECT_NEAR(body->x, player->x, 3) << "a step or two behind the player";
  EXPECT_EQ(body->y, player->y);

  Tap(interact);
  game.Step(2);
  EXPECT_EQ(Var(player, "state"), kWalkState);
  EXPECT_EQ(VarOf(controller, "picked_up"), 0);
  const double downX = body->x, downY = body->y;
  EXPECT_NEAR(downX, player->x, 3) << "put down where the player stands";

  Hold('A', true);
  game.Step(20);
  Hold('A', false);
  game.Step(2);
  EXPECT_LT(player->x, downX - 10) << "the player walked away";
  EXPECT_EQ(body->x, downX);
  EXPECT_EQ(body->y, downY);
  EXPECT_EQ(game.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(Characters, BodyCarryOnFloor,
                         ::testing::Values(Floor{"rm_3_1", "obj_ziv"}, Floor{"rm_6_1", "obj_dodor"},
                                           Floor{"rm_9_1", "obj_spider"}),
                         [](const ::testing::TestParamInfo<Floor>& info) { return std::string(info.param.character); });

}  // namespace body_carry_on_floor_test
}  // namespace xyl::test
