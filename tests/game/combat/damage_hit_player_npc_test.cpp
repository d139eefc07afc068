// The damage volume against the player character (energy, battery, armour, health, blood, dodge,
// the enemy volume spent at first contact) and against NPCs (hurt in every step of contact).
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Runs the collision events of a damage volume against the player character and NPCs, where the
// hit is resolved during the contact itself and no End Step is needed. Each test sets up an
// attacker and a target, brings the volume into contact with the target's hitbox, and reads the
// target, the volume, the effects and the recorded sounds. Against the player an enemy's volume is
// used up by the first contact, so what happens to the volume is part of the result. Against an
// NPC it stays and hurts again at the next contact.
constexpr double kEnergyColour = 0 + 222 * 256 + 253 * 65536;

class DamageHitPlayerTest : public CombatGameTest {
 protected:
  // A volume of an attacker at (x, y), touching the character's hitbox.
  CInstance* Touch(CInstance* attacker, CInstance* character, double damage, double energyDamage = 0) {
    // The volume stands apart from the characters the tests place, which lets a test tell effects
    // centred on the volume from effects centred on the target.
    CInstance* v = game.Create("obj_damage", 130, 90);
    SetAll(v, {{"creator", Id(attacker)}, {"damage", damage}, {"energy_damage", energyDamage}});
    Collide(v, kPlayerHitboxKey, hitboxOf[character]);
    // The volume may already be spent when it is returned, so callers ask Alive before anything
    // else.
    return v;
  }
};

TEST_F(DamageHitPlayerTest, AnEnemyStrikeHurtsThePlayerAndIsSpent) {
  CInstance* camera = Camera();
  CInstance* dodor = Character("obj_dodor", 100, 100);
  // Bursts take this depth minus 100, which gives the -300 checked below.
  hitboxOf[dodor]->depth = -200;
  CInstance* guard = Enemy(130, 100);
  CInstance* v = Touch(guard, dodor, 6);
  EXPECT_EQ(Var(dodor, "hp"), 94);
  EXPECT_EQ(Var(dodor, "hit_rect_flag"), 1);
  EXPECT_EQ(Var(dodor, "hit"), 1);
  EXPECT_EQ(Var(camera, "shake"), 4);
  EXPECT_EQ(game.Global("invincible_flag_temp").real(), 1);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_TRUE(Sounds()[0].first == 146 || Sounds()[0].first == 147) << "the attacker's own impact sounds";
  EXPECT_EQ(Sounds()[0].second, 10);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_EQ(Var(Numbers()[0], "creator"), Id(dodor));
  EXPECT_EQ(Var(Numbers()[0], "damage"), 6);
  EXPECT_EQ(Numbers()[0]->x, 100);
  // 40 above the character's y of 100, as for the numbers over enemies.
  EXPECT_EQ(Numbers()[0]->y, 60);
  const auto blood = game.Instances("obj_blood");
  EXPECT_GE(blood.size(), 12u);
  EXPECT_LE(blood.size(), 20u);
  for (CInstance* b : blood) EXPECT_EQ(b->image_blend, kFlesh);
  const auto bursts = game.Instances("obj_hit_effect");
  ASSERT_GE(bursts.size(), 4u);
  for (CInstance* b : bursts) {
    EXPECT_EQ(b->image_blend, kDarkRed);
    EXPECT_EQ(b->depth, -300);
    EXPECT_LE(std::abs(b->x - 130), 10) << "around the volume";
    EXPECT_LE(std::abs(b->y - 90), 10);
  }
  EXPECT_FALSE(Alive(v));
}

TEST_F(DamageHitPlayerTest, ADodgeOrTheSameSideIsNoHit) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* guard = Enemy(130, 100);
  // State 2 is the dodge. The contact costs the player nothing but still uses up the enemy's
  // volume, so one strike cannot hit after the dodge has ended.
  game.Set(dodor, "state", 2);
  CInstance* dodged = Touch(guard, dodor, 6);
  EXPECT_FALSE(Alive(dodged)) << "an enemy's volume is spent on the dodge";
  game.Set(dodor, "state", 0);
  // Attacker and target are the same character, hence on the same side.
  CInstance* own = Touch(dodor, dodor, 6);
  EXPECT_TRUE(Alive(own)) << "the player's own volume lives on";
  EXPECT_EQ(Var(dodor, "hp"), 100);
  EXPECT_EQ(Var(dodor, "hit"), 0);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(game.Global("invincible_flag_temp").real(), 0);
}

TEST_F(DamageHitPlayerTest, AGoneAttackerOrCharacterChangesNothing) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* guard = Enemy(130, 100);
  CInstance* v = game.Create("obj_damage", 130, 90);
  SetAll(v, {{"creator", Id(guard)}, {"damage", 6}});
  // The attacker goes before the contact. The volume staying alive shows that the event stops
  // ahead of the point where an enemy's volume is spent.
  Destroy(guard);
  Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
  EXPECT_TRUE(Alive(v));
  CInstance* other = Enemy(130, 100);
  game.Set(v, "creator", Id(other));
  Destroy(dodor);
  // The character's hitbox outlives it, so the collision can still happen and the missing owner
  // has to be noticed there.
  Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
  EXPECT_TRUE(Alive(v));
  EXPECT_TRUE(Numbers().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DamageHitPlayerTest, EnergyDrainIsClampedAndVudodusBatteryTakesAPoint) {
  struct Case {
    const char* who;
    double energy, battery, drain;
    double energyAfter, batteryAfter;
  };
  // One battery point covers one point of drain and energy pays the rest: with battery 1 and a
  // drain of 3, energy falls from 10 to 8. Energy stops at 0 when 1 is drained by 3, and a
  // negative drain changes neither value.
  const Case cases[] = {{"obj_spider", 10, 2, 1, 10, 1}, {"obj_spider", 10, 0, 1, 9, 0},
                        {"obj_spider", 10, 1, 3, 8, 0},  {"obj_dodor", 1, 0, 3, 0, 0},
                        {"obj_dodor", 19, 2, -5, 19, 2}};
  for (const Case& c : cases) {
    CInstance* player = Character(c.who, 100, 100);
    SetAll(player, {{"energy", c.energy}, {"battery_index", c.battery}});
    CInstance* mine = Enemy(130, 100);
    const size_t before = Numbers().size();
    Touch(mine, player, 2, c.drain);
    EXPECT_EQ(Var(player, "energy"), c.energyAfter) << c.who << " " << c.energy << " " << c.drain;
    EXPECT_EQ(Var(player, "battery_index"), c.batteryAfter) << c.who << " " << c.battery;
    const auto numbers = NumbersOver(player);
    // The damage always gets its number; the drain adds a second one when it is above zero.
    const size_t expected = c.drain > 0 ? 2u : 1u;
    ASSERT_EQ(Numbers().size() - before, expected);
    if (c.drain > 0) {
      // The number shows the full drain, also when the battery or the clamp made the real loss
      // smaller.
      EXPECT_EQ(Var(numbers.back(), "damage"), c.drain);
      // The colour is packed with red lowest: 0 red, 222 green and 253 blue give 16637440.
      EXPECT_EQ(Var(numbers.back(), "draw_color"), kEnergyColour);
    }
    Destroy(player);
    game.Call("instance_destroy", {game.Call("asset_get_index", {"obj_dmg_number"})});
  }
}

TEST_F(DamageHitPlayerTest, ZivsArmourAbsorbsFirst) {
  struct Case {
    double armour, damage;
    double hp, armourAfter, rect;
  };
  // Armour of 10 against 16 leaves 6 for the health, 100 - 6 = 94. Against 4 it keeps 6, and
  // against 10 it is used up exactly with no health lost. `hit_rect_flag` follows lost health,
  // whereas `hit` is set even when the armour takes it all.
  for (const Case& c : {Case{10, 16, 94, 0, 1}, Case{10, 4, 100, 6, 0}, Case{10, 10, 100, 0, 0}}) {
    CInstance* ziv = Character("obj_ziv", 100, 100);
    game.Set(ziv, "armor", c.armour);
    Touch(Enemy(130, 100), ziv, c.damage);
    EXPECT_EQ(Var(ziv, "hp"), c.hp) << c.damage;
    EXPECT_EQ(Var(ziv, "armor"), c.armourAfter) << c.damage;
    EXPECT_EQ(Var(ziv, "hit_rect_flag"), c.rect) << c.damage;
    EXPECT_EQ(Var(ziv, "hit"), 1);
    Destroy(ziv);
  }
}

TEST_F(DamageHitPlayerTest, BloodFollowsTheBodyAndATrapSpillsNone) {
  struct Case {
    const char* life;
    const char* character;
    double spawn;
    int blood;  // -1: none
    bool bursts;
  };
  // Human blood is flesh coloured and robot blood 0. Of the other life types a mine gives 0 and
  // the rest give none. The last row turns `spawn_blood` off, which removes the bursts as well,
  // although the same human body bled in the first.
  const Case cases[] = {{"human", "dodor", 1, static_cast<int>(kFlesh), true},
                        {"robot", "dodor", 1, 0, true},
                        {"other", "mine", 1, 0, true},
                        {"other", "dodor", 1, -1, true},
                        {"human", "dodor", 0, -1, false}};
  for (const Case& c : cases) {
    CInstance* camera = Camera();
    CInstance* dodor = Character("obj_dodor", 100, 100);
    SetAll(dodor, {{"life_type", c.life}, {"character", c.character}});
    CInstance* v = game.Create("obj_damage", 130, 90);
    SetAll(v, {{"creator", Id(Enemy(130, 100))}, {"damage", 5}, {"spawn_blood", c.spawn}});
    Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
    const auto blood = Blends("obj_blood");
    if (c.blood < 0) {
      EXPECT_TRUE(blood.empty()) << c.life << " " << c.character;
    } else {
      ASSERT_FALSE(blood.empty()) << c.life;
      for (double b : blood) EXPECT_EQ(b, c.blood);
    }
    EXPECT_EQ(game.Instances("obj_hit_effect").empty(), !c.bursts) << c.life << " " << c.spawn;
    // Damage, shake and the `hit` mark do not depend on the blood, so they are checked alike for
    // each row.
    EXPECT_EQ(Var(dodor, "hp"), 95);
    EXPECT_EQ(Var(camera, "shake"), 4);
    EXPECT_EQ(Var(dodor, "hit"), 1);
    for (const char* effect : {"obj_blood", "obj_hit_effect"}) {
      // Effects of one row would otherwise be counted in the next, since they are looked up across
      // the room.
      game.Call("instance_destroy", {game.Call("asset_get_index", {effect})});
    }
    Destroy(dodor);
    Destroy(camera);
  }
}

TEST_F(DamageHitPlayerTest, AnNpcInsideAVolumeIsHurtInEveryStep) {
  CInstance* camera = Camera();
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* npc = Npc(140, 100);
  hitboxOf[npc]->depth = -50;
  CInstance* v = game.Create("obj_damage", 130, 90);
  SetAll(v, {{"creator", Id(dodor)}, {"damage", 20}});
  Collide(v, kNpcHitboxKey, hitboxOf[npc]);
  // The NPC starts with 30: the first contact leaves 10, the second -10, and `blood_flag` drops to
  // 0 once the points are gone.
  EXPECT_EQ(Var(npc, "hp"), 10);
  EXPECT_EQ(Var(npc, "blood_flag"), 1);
  Collide(v, kNpcHitboxKey, hitboxOf[npc]);
  EXPECT_EQ(Var(npc, "hp"), -10);
  EXPECT_EQ(Var(npc, "blood_flag"), 0);
  EXPECT_TRUE(Alive(v));
  EXPECT_EQ(Var(camera, "shake"), 4);
  ASSERT_EQ(Sounds().size(), 2u);
  for (const auto& s : Sounds()) EXPECT_TRUE(s.first >= 27 && s.first <= 29) << "the player's impact sounds";
  for (CInstance* b : game.Instances("obj_hit_effect")) {
    EXPECT_EQ(b->image_blend, kAqua);
    EXPECT_EQ(b->depth, -150);
    EXPECT_LE(std::abs(b->x - 140), 10);
    EXPECT_LE(std::abs(b->y - 60), 10) << "20 above the NPC's hitbox";
  }
}

TEST_F(DamageHitPlayerTest, ZivsBurstsOnAnNpcAreDarkRedAndAGoneNpcLosesNothing) {
  CInstance* ziv = Character("obj_ziv", 100, 100);
  CInstance* npc = Npc(140, 100);
  CInstance* v = game.Create("obj_damage", 130, 90);
  SetAll(v, {{"creator", Id(ziv)}, {"damage", 5}});
  Collide(v, kNpcHitboxKey, hitboxOf[npc]);
  for (double b : Blends("obj_hit_effect")) EXPECT_EQ(b, kDarkRed);
  Destroy(npc);
  Collide(v, kNpcHitboxKey, hitboxOf[npc]);
  // One sound from each contact: the impact is still heard when the NPC behind the hitbox is gone.
  EXPECT_EQ(Sounds().size(), 2u);
  EXPECT_EQ(game.LastError(), "");
}

// Anything's volume hurts NPCs, also in a room without a player character.
TEST_F(DamageHitPlayerTest, AVolumeHurtsAnNpcWithoutAPlayerInTheRoom) {
  CInstance* npc = Npc(140, 100);
  CInstance* v = game.Create("obj_damage", 130, 90);
  // No creator is set at all, so the damage to an NPC must not depend on one; sound and bursts are
  // left out.
  game.Set(v, "damage", 5);
  Collide(v, kNpcHitboxKey, hitboxOf[npc]);
  EXPECT_EQ(Var(npc, "hp"), 25);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(game.Instances("obj_hit_effect").empty());
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
