// Every enemy kind of the generated game, set down beside Dodor on a mission floor, takes each of
// his three hits through its own hitbox: a swing's volume and a lethal shot take its health, and a
// stun bolt takes health and stuns it. None of them stops the game, whatever the kind keeps or
// lacks of a guard's variables.
#include <gtest/gtest.h>

#include <string>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace enemies_take_hits_on_floor_test {

constexpr int kStunned = 177;

const char* const kEnemies[] = {
    "obj_enemy_melee_t1_thug",  "obj_enemy_melee_t1_security", "obj_enemy_melee_t1_hp",
    "obj_enemy_melee_t2_thug",  "obj_enemy_melee_t2_security", "obj_enemy_melee_t2_hp",
    "obj_enemy_melee_t3_thug",  "obj_enemy_melee_t3_security", "obj_enemy_melee_t3_hp",
    "obj_enemy_ranged_t1_thug", "obj_enemy_ranged_t1_security", "obj_enemy_ranged_t1_hp",
    "obj_enemy_ranged_t2_thug", "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
    "obj_enemy_ranged_t3_thug", "obj_enemy_ranged_t3_hp",       "obj_bot_melee",
    "obj_bot_ranged",           "obj_bot_big",                  "obj_mine",
    "obj_enemy_radio",          "obj_enemy_alarm"};

enum Way { kSwing, kShot, kStunBolt };
const char* const kWayNames[] = {"swing", "shot", "stun bolt"};

class EnemiesTakeHitsOnFloor : public EveryGeneratedRoom {
 protected:
  double V(CInstance* i, const char* name) const { return game.Get(i, name).real(); }

  // One hit of 1 point from `player`, made on the hitbox; it lands in the next step.
  void Hit(CInstance* player, CInstance* hitbox, Way way) {
    if (way == kSwing) {
      CInstance* v = game.Create("obj_damage", hitbox->x, hitbox->y);
      game.Set(v, "creator", player->id);
      game.Set(v, "damage", 1);
      game.Set(v, "alarm[0]", 2);
      return;
    }
    CInstance* b = game.Create("obj_bullet", hitbox->x, hitbox->y);
    game.Set(b, "creator", player->id);
    game.Set(b, "damage", 1);
    if (way == kStunBolt) game.Set(b, "lethal", 0);
  }
};

TEST_F(EnemiesTakeHitsOnFloor, EachKindTakesASwingAShotAndAStunBolt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_6_1"));
  RemoveTurrets();
  CInstance* dodor = Player();
  ASSERT_NE(dodor, nullptr);
  ASSERT_EQ(game.Call("object_get_name", {dodor->object_index}).text(), std::string("obj_dodor"));
  const double px = dodor->x, py = dodor->y;
  std::string report;
  for (const char* kind : kEnemies) {
    for (Way way : {kSwing, kShot, kStunBolt}) {
      const std::string who = std::string(kind) + " " + kWayNames[way] + ": ";
      game.Set(dodor, "hp", 1000);
      CInstance* enemy = game.Create(kind, px + 80, py);
      ASSERT_NE(enemy, nullptr) << kind;
      game.Step(2);
      CInstance* hitbox = HitboxOf(enemy);
      if (hitbox == nullptr) {
        report += who + "no hitbox\n";
        RemoveEnemy(enemy);
        continue;
      }
      const double before = V(enemy, "hp");
      const int id = enemy->id;
      Hit(dodor, hitbox, way);
      game.Step(3);
      if (game.Call("instance_exists", {id}).real() != 1) {
        report += who + "gone\n";
        continue;
      }
      if (!(V(enemy, "hp") < before)) report += who + "hp stayed " + std::to_string(V(enemy, "hp")) + "\n";
      if (way == kStunBolt && V(enemy, "state") != kStunned)
        report += who + "state " + std::to_string(V(enemy, "state")) + "\n";
      RemoveEnemy(enemy);
      game.Step(2);
      Collect(who);
    }
  }
  EXPECT_EQ(report, "");
  EXPECT_EQ(failures_, "");
}

}  // namespace enemies_take_hits_on_floor_test
}  // namespace xyl::test
