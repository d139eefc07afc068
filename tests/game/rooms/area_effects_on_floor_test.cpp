// Vudodu's stun pulse and Ziv's force field set off on a mission floor of the generated game over
// a guard and a placed turret: both owners are hit once, with the pulse stunning them, and a guard
// arriving after the first step is left alone. Nothing of the floor's own reports an error.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace area_effects_on_floor_test {

constexpr double kStunnedState = 177;

class AreaEffectsOnFloor : public EveryGeneratedRoom {};

TEST_F(AreaEffectsOnFloor, ThePulseAndTheFieldHitAGuardAndATurretOnceEach) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  struct Case {
    const char* effect;
    double amount;
    bool stuns;
  };
  for (const Case& c : {Case{"obj_stun", 15, true}, Case{"obj_force", 40, false}}) {
    SCOPED_TRACE(c.effect);
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_8_1"));
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    game.Set(player, "hp", 100000);
    ClearTheWay();
    CInstance* turret = KeepOneTurret();
    ASSERT_NE(turret, nullptr);
    game.Step();
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", turret->x, turret->y + 10);
    ASSERT_NE(guard, nullptr);
    Blind(guard);
    game.Step(3);
    game.Set(player, "x", turret->x + 400);
    // Enough to live through the hit: the floor's own are lower than the field's damage.
    const double guardHp = 500, turretHp = 500;
    game.Set(guard, "hp", guardHp);
    game.Set(turret, "hp", turretHp);

    ASSERT_NE(game.Create(c.effect, turret->x, turret->y), nullptr);
    game.Step();
    EXPECT_EQ(Var(guard, "hp"), guardHp - c.amount);
    EXPECT_EQ(Var(turret, "hp"), turretHp - c.amount);
    if (c.stuns) {
      EXPECT_EQ(Var(guard, "state"), kStunnedState);
      EXPECT_EQ(Var(turret, "state"), kStunnedState);
    } else {
      EXPECT_NE(Var(guard, "state"), kStunnedState) << "the field does not stun";
    }
    CInstance* late = game.Create("obj_enemy_melee_t1_thug", turret->x + 5, turret->y + 10);
    ASSERT_NE(late, nullptr);
    Blind(late);
    const double lateHp = Var(late, "hp");
    game.Step(5);
    EXPECT_EQ(Var(late, "hp"), lateHp) << "it came after the first step";
    EXPECT_EQ(Var(guard, "hp"), guardHp - c.amount) << "hit once";
    game.Step(60);
    EXPECT_TRUE(game.Instances(c.effect).empty());
    Collect(c.effect);
  }
  EXPECT_EQ(failures_, "");
}

// The spot a stun bolt leaves stays where the guard was struck for as long as the stun, and hides
// under a shadow area brought over it, as the player would.
TEST_F(AreaEffectsOnFloor, ABoltsStunSpotStaysPutAndHidesInShadow) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_1_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 100000);
  CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x, player->y - 100);
  ASSERT_NE(guard, nullptr);
  Blind(guard);
  game.Set(guard, "hp", 500);
  game.Step(3);
  const float struckX = guard->x, struckY = guard->y;
  ASSERT_NO_FATAL_FAILURE(StunBolt(player, guard, 1));
  ASSERT_EQ(Var(guard, "state"), kStunnedState);
  ASSERT_EQ(game.Instances("obj_stun_sight").size(), 1u);
  CInstance* spot = game.Instances("obj_stun_sight")[0];
  EXPECT_EQ(Var(guard, "_obj_stun_sight"), game.Get(spot, "id").real());
  EXPECT_NEAR(spot->x, struckX, 1);
  EXPECT_NEAR(spot->y, struckY, 1);
  EXPECT_EQ(Var(spot, "hidden"), 0);
  game.Step();
  EXPECT_EQ(Var(spot, "in_smoke"), 0) << "from its first Begin Step";
  const float spotX = spot->x, spotY = spot->y;

  game.Set(guard, "x", struckX + 80);
  CInstance* shadow = game.Create("obj_shadow", spotX - 4, spotY - 4);
  ASSERT_NE(shadow, nullptr);
  game.Step();
  EXPECT_EQ(spot->x, spotX);
  EXPECT_EQ(spot->y, spotY);
  EXPECT_EQ(Var(spot, "hidden"), 1);
  EXPECT_NEAR(spot->image_alpha, 0.6, 1e-6);
  game.Call("instance_destroy", {shadow->id});
  game.Step();
  EXPECT_EQ(Var(spot, "hidden"), 0);

  int steps = 0;
  for (; steps < 2000 && !game.Instances("obj_stun_sight").empty(); ++steps) {
    game.Step();
  }
  EXPECT_TRUE(game.Instances("obj_stun_sight").empty()) << "it goes with the stun";
  EXPECT_GT(steps, 30);
  Collect("rm_1_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace area_effects_on_floor_test
}  // namespace xyl::test
