// Ziv's charge run through a guard of each kind on a mission floor of the generated game: the
// guard is stunned while the charge passes, hurt once by Ziv's charge damage with one stun label
// and one damage number, and once the stun runs out it hunts him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace charge_through_guards_on_floor_test {

constexpr int kChargeState = 1;  // scr_charge_state
constexpr int kAggro = 35;       // scr_aggro_state
constexpr int kAttack = 36;      // scr_enemy_attack_state_list
constexpr int kStunned = 177;    // scr_stunned_state

class ChargeThroughGuardsOnFloor : public EveryGeneratedRoom {
 protected:
  bool Alive(int id) { return game.Call("instance_exists", {Value(id)}).real() > 0.5; }
  // Ziv's step starts a charge this way: a mark 1000 pixels along the run, the start point, the
  // charge state and its length on alarm 1.
  void Charge(CInstance* ziv, double dx) {
    game.Create("obj_charge_target", ziv->x + dx, ziv->y);
    game.Set(ziv, "charge_start_x", ziv->x);
    game.Set(ziv, "charge_start_y", ziv->y);
    game.Set(ziv, "stored_state", 0);
    game.Set(ziv, "state", kChargeState);
    ziv->alarm[1] = Var(ziv, "charge_duration");
  }
  // The numbers shown over the guard so far, by instance id.
  void NoteNumbers(int guard, std::set<int>* labels, std::set<int>* numbers) {
    for (CInstance* n : game.Instances("obj_dmg_number")) {
      if (game.Get(n, "creator").real() != guard) continue;
      (game.Get(n, "damage") == game.Global("stun_text") ? labels : numbers)->insert(n->id);
    }
  }
};

TEST_F(ChargeThroughGuardsOnFloor, EachGuardIsStunnedHurtOnceAndThenHunts) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  // The floor's conversations would halt the world (and the stun with it) part way through.
  for (const char* talk : {"o_speech_collide", "obj_dialogue"}) {
    for (CInstance* t : game.Instances(talk)) game.Call("instance_destroy", {t->id});
  }
  game.Step(2);
  // The melee guards, then the other kinds the charge meets: gunmen, robots, the radio guard and
  // the alarm runner.
  const char* guards[] = {"obj_enemy_melee_t1_thug",     "obj_enemy_melee_t1_security", "obj_enemy_melee_t1_hp",
                          "obj_enemy_melee_t2_thug",     "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
                          "obj_enemy_melee_t3_thug",     "obj_enemy_melee_t3_security", "obj_enemy_melee_t3_hp",
                          "obj_enemy_ranged_t1_thug",    "obj_enemy_ranged_t2_hp",      "obj_enemy_ranged_t3_thug",
                          "obj_bot_melee",               "obj_bot_ranged",              "obj_bot_big",
                          "obj_enemy_radio",             "obj_enemy_alarm"};
  for (const char* kind : guards) {
    SCOPED_TRACE(kind);
    CInstance* ziv = Player();
    ASSERT_NE(ziv, nullptr);
    game.Set(ziv, "x", 64);
    game.Set(ziv, "y", 480);
    CInstance* guard = game.Create(kind, 114, 480);
    ASSERT_NE(guard, nullptr);
    const int id = guard->id;
    game.Step();
    const double hp = Var(guard, "hp");
    const double damage = Var(ziv, "charge_damage");
    const int stun = static_cast<int>(Var(ziv, "charge_stun"));
    ASSERT_GT(damage, 0);

    Charge(ziv, 1000);
    std::set<int> labels, numbers;
    int longestStun = -1;
    int stunnedSteps = 0;
    for (int steps = 0; steps < 60 && Var(ziv, "state") == kChargeState; ++steps) {
      game.Step();
      ASSERT_TRUE(Alive(id));
      NoteNumbers(id, &labels, &numbers);
      longestStun = std::max(longestStun, guard->alarm[11]);
      if (Var(guard, "state") == kStunned) ++stunnedSteps;
    }
    EXPECT_NE(Var(ziv, "state"), kChargeState) << "the charge ended";
    EXPECT_GT(ziv->x, guard->x) << "Ziv ran through the guard";
    EXPECT_EQ(Var(guard, "hp"), hp - damage) << "hurt once however long the contact";
    EXPECT_EQ(labels.size(), 1u);
    EXPECT_EQ(numbers.size(), 1u);
    EXPECT_EQ(longestStun, stun) << "the stun renewed at its full length while the charge passed";
    EXPECT_GT(stunnedSteps, 1);
    EXPECT_TRUE(game.Instances("obj_charge_hitbox").empty());

    int steps = 0;
    for (; steps < 3 * stun && Alive(id) && Var(guard, "state") == kStunned; ++steps) game.Step();
    ASSERT_TRUE(Alive(id));
    EXPECT_LT(steps, 3 * stun) << "the stun runs out";
    EXPECT_EQ(Var(guard, "base_state"), kAggro);
    const double state = Var(guard, "state");
    EXPECT_TRUE(state == kAggro || state == kAttack) << state;
    RemoveEnemy(guard);
    game.Step(2);
  }
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

// With the first e upgrade the charge is aimed: an e press, then the melee button launches it. A
// guard left with fewer hit points than the charge takes falls on its way, leaving its body where
// it stood, and the charge still runs to its end and hands back walking.
TEST_F(ChargeThroughGuardsOnFloor, AnAimedChargeLaunchedByTheMeleeButtonFellsAWeakGuard) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_3_1"));
  ClearTheWay();
  game.Step(2);
  CInstance* ziv = Player();
  ASSERT_NE(ziv, nullptr);
  game.SetGlobal("ziv_e1_flag", 1);
  game.Set(ziv, "can_target", 1);
  game.Set(ziv, "allow_targeting", 1);
  game.Set(ziv, "x", 64);
  game.Set(ziv, "y", 480);
  // The pointer to Ziv's right, on the window's middle row.
  for (int wx = 0; wx < 960 && Var(ziv, "mouse_x") < ziv->x + 60; wx += 40) {
    IO_PostMouseMove(wx, 270);
    game.Step();
  }
  const double towards = std::atan2(Var(ziv, "mouse_y") - ziv->y, Var(ziv, "mouse_x") - ziv->x);
  ASSERT_GT(std::cos(towards), 0.5);
  CInstance* guard =
      game.Create("obj_enemy_melee_t1_thug", ziv->x + 40 * std::cos(towards), ziv->y + 40 * std::sin(towards));
  ASSERT_NE(guard, nullptr);
  const int id = guard->id;
  game.Step();
  game.Set(guard, "hp", Var(ziv, "charge_damage") - 5);
  const double fellX = guard->x, fellY = guard->y;

  Tap(game.Global("e_ability_keyboard").int32());
  ASSERT_EQ(game.Global("targetting").real(), 1);
  const int melee = game.Global("melee_keyboard").int32();
  IO_PostMouseDown(melee, 0, 0);
  game.Step();
  IO_PostMouseUp(melee, 0, 0);
  ASSERT_EQ(Var(ziv, "state"), kChargeState);
  int steps = 0;
  for (; steps < 60 && Var(ziv, "state") == kChargeState; ++steps) game.Step();
  EXPECT_LT(steps, 60) << "the charge ended";
  EXPECT_FALSE(Alive(id));
  const std::vector<CInstance*> bodies = game.Instances("obj_enemy_body");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_NEAR(bodies[0]->x, fellX, 8);
  EXPECT_NEAR(bodies[0]->y, fellY, 8);
  EXPECT_TRUE(game.Instances("obj_charge_hitbox").empty());
  game.Step(3);
  EXPECT_EQ(Var(ziv, "state"), 0) << "walking again after the closing swing";
  Collect("rm_3_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace charge_through_guards_on_floor_test
}  // namespace xyl::test
