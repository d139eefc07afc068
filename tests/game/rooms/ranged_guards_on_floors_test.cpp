// The ranged guards and the melee and big robots made on a mission floor: in every sprite they
// stand, walk or shoot in, the hitbox that takes the player's shots covers the body above
// their feet, around the point their own shots start from; one stunned while fighting the
// player turns to face it; and the big bot's missile meets the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace ranged_guards_on_floors_test {

constexpr int kAggro = 35;
constexpr int kStunned = 177;

const char* const kRangedGuards[] = {"obj_enemy_ranged_t1_thug",     "obj_enemy_ranged_t1_security",
                                     "obj_enemy_ranged_t1_hp",       "obj_enemy_ranged_t2_thug",
                                     "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
                                     "obj_enemy_ranged_t3_thug",     "obj_enemy_ranged_t3_hp"};

class RangedGuardsOnFloors : public EveryGeneratedRoom {
 protected:
  CInstance* HitboxOf(CInstance* enemy) {
    for (CInstance* h : game.Instances("obj_enemy_hitbox_parent")) {
      if (game.Get(h, "creator").real() == enemy->id) return h;
    }
    return nullptr;
  }
  // Every sprite the enemy may stand, walk or shoot in.
  std::vector<double> BodySprites(CInstance* enemy) {
    std::vector<double> out;
    for (const char* list : {"sprite_list_idle", "sprite_list", "sprite_list_base_shoot", "sprite_list_walk_shoot"}) {
      const Value held = game.Get(enemy, list);
      if (held.is_undefined()) continue;
      for (const Value& s : game.ListItems(held)) out.push_back(s.real());
    }
    return out;
  }
};

TEST_F(RangedGuardsOnFloors, TheHitboxCoversTheBodyAboveTheFeetAroundTheMuzzle) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  constexpr double kX = 480, kY = 420;
  std::vector<const char*> kinds(std::begin(kRangedGuards), std::end(kRangedGuards));
  for (const char* robot : {"obj_bot_melee", "obj_bot_big"}) kinds.push_back(robot);
  std::string report;
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    CInstance* enemy = game.Create(kind, kX, kY);
    ASSERT_NE(enemy, nullptr);
    game.Step();
    CInstance* hitbox = HitboxOf(enemy);
    ASSERT_NE(hitbox, nullptr);
    const std::vector<double> sprites = BodySprites(enemy);
    EXPECT_GE(sprites.size(), 8u);
    for (double sprite : sprites) {
      enemy->sprite_index = static_cast<int>(sprite);
      game.RunEvent(hitbox, EVENT_STEP, 0);
      // The point its shots start from, and one a little below its feet.
      const double muzzle = enemy->y - game.Get(enemy, "center_y").real();
      const int hitboxes = game.ObjectIndex("obj_enemy_hitbox_parent");
      const bool atMuzzle = game.Call("collision_point", {double(enemy->x), muzzle, hitboxes, 0, 0}).real() == hitbox->id;
      const bool belowFeet = game.Call("collision_point", {double(enemy->x), double(enemy->y) + 6, hitboxes, 0, 0}).real() == hitbox->id;
      if (!atMuzzle || belowFeet) {
        report += std::string(kind) + " in sprite " + std::to_string(static_cast<int>(sprite)) +
                  (atMuzzle ? "" : ": misses its muzzle") + (belowFeet ? ": reaches below its feet" : "") + "\n";
      }
    }
    RemoveEnemy(enemy);
    game.Step();
  }
  EXPECT_EQ(report, "");
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Stunned while hunting, with the player standing level with it on one side, a guard shows its
// standing sprite of that side.
TEST_F(RangedGuardsOnFloors, AGuardStunnedWhileHuntingFacesThePlayerBesideIt) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  struct Side {
    double dx, dy;
    int facing;  // entry of sprite_list_idle: right, up, left, down
  };
  const Side kSides[] = {{40, 0, 0}, {-40, 0, 2}, {0, -60, 1}, {0, 60, 3}};
  constexpr double kX = 480, kY = 420;
  for (const char* kind : kRangedGuards) {
    for (const Side& side : kSides) {
      SCOPED_TRACE(testing::Message() << kind << ", player at " << side.dx << ", " << side.dy);
      CInstance* guard = game.Create(kind, kX, kY);
      ASSERT_NE(guard, nullptr);
      game.Step();
      const std::vector<Value> idle = game.ListItems(game.Get(guard, "sprite_list_idle"));
      ASSERT_EQ(idle.size(), 4u);
      CInstance* player = Player();
      ASSERT_NE(player, nullptr);
      player->SetPosition(guard->x + side.dx, guard->y + side.dy);
      game.Set(guard, "prev_state", kAggro);
      game.Set(guard, "state", kStunned);
      game.Set(guard, "stun_sprite", 1);
      game.RunScript("scr_stunned", {120}, guard);
      game.Step();
      EXPECT_EQ(game.Get(guard, "state").real(), kStunned);
      EXPECT_EQ(guard->sprite_index, idle[side.facing].real());
      RemoveEnemy(guard);
      game.Step();
    }
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// The big bot's missile has a body: flying at the player on a floor, it is drawn and arms on the
// player's hitbox, and blows up the step after.
TEST_F(RangedGuardsOnFloors, ABigBotsMissileMeetsThePlayersHitboxAndBlowsUp) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  ASSERT_NE(Player(), nullptr);
  const std::vector<CInstance*> hitboxes = game.Instances("obj_player_hitbox_dodor");
  ASSERT_EQ(hitboxes.size(), 1u);
  CInstance* bot = game.Create("obj_bot_big", hitboxes[0]->x - 120, hitboxes[0]->y);
  ASSERT_NE(bot, nullptr);
  CInstance* missile = game.Create("obj_missile", hitboxes[0]->x - 30, hitboxes[0]->y);
  ASSERT_NE(missile, nullptr);
  const double id = missile->id;
  game.Call("variable_instance_set", {id, "direction", 0});
  game.Set(missile, "move_speed", 3);
  game.Set(missile, "creator", bot->id);
  int armedAt = -1;
  for (int step = 0; step < 20 && armedAt < 0; ++step) {
    game.Step();
    ASSERT_EQ(game.Call("instance_exists", {id}).real(), 1) << "gone unexploded at step " << step;
    if (game.Get(missile, "explode").real() == 1) armedAt = step;
  }
  ASSERT_GE(armedAt, 0) << "it flew through the player";
  EXPECT_LE(armedAt, 10);
  EXPECT_TRUE(game.Instances("obj_explosion_missile").empty());
  game.Step();
  EXPECT_EQ(game.Instances("obj_explosion_missile").size(), 1u);
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace ranged_guards_on_floors_test
}  // namespace xyl::test
