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

}  // namespace area_effects_on_floor_test
}  // namespace xyl::test
