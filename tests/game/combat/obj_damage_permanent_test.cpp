// The lasting damage volume: one blow to a character at full health, a short stun, and gone at the
// first contact of an ally's hitbox.
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Brings obj_damage_permanent volumes into contact with characters' hitboxes by calling Collide
// directly, then checks the character, the effects and whether the volume is still there. Blow
// supplies the volume; the hitbox receives the contact, but health, armour and stun belong to the
// character behind it. Contacts that count use the volume up, even when they do no harm.
class DamagePermanentTest : public CombatGameTest {
 protected:
  CInstance* Blow(double damage = 20) {
    CInstance* v = game.Create("obj_damage_permanent", 100, 80);
    game.Set(v, "damage", damage);
    return v;
  }
};

TEST_F(DamagePermanentTest, CreateSetsTheDefaultsAndNoTimer) {
  CInstance* v = game.Create("obj_damage_permanent", 10, 20);
  for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
           {"damage", 1}, {"follow_creator", 0}, {"enemy_hit", 0}, {"grid_y", 0}}) {
    EXPECT_EQ(Var(v, name), value) << name;
  }
  // An alarm of -1 is not running, which is why the volume outlasts the 200 steps below.
  EXPECT_EQ(v->GetAlarm(0), -1);
  EXPECT_TRUE(GridExists(game.Get(v, "enemy_grid")));
  // Create leaves creator undefined, so the test asks whether it exists instead of reading it.
  EXPECT_FALSE(game.Call("variable_instance_exists", {Id(v), "creator"}).real() > 0.5);
  game.Step(200);
  EXPECT_TRUE(Alive(v)) << "it waits for contact";
}

TEST_F(DamagePermanentTest, ACharacterAtFullHealthTakesTheBlowAndAShortStun) {
  CInstance* camera = Camera();
  CInstance* dodor = Character("obj_dodor", 100, 100);
  // Distinct values, so that any drain of energy or battery would show.
  SetAll(dodor, {{"battery_index", 3}, {"energy", 10}});
  CInstance* v = Blow();
  // Fetched before the contact, which destroys the volume that holds it.
  const Value grid = game.Get(v, "enemy_grid");
  Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
  EXPECT_EQ(Var(dodor, "hp"), 80);
  EXPECT_EQ(Var(dodor, "hit"), 1);
  EXPECT_EQ(Var(dodor, "energy"), 10);
  EXPECT_EQ(Var(dodor, "battery_index"), 3);
  EXPECT_EQ(Var(camera, "shake"), 4);
  EXPECT_EQ(Sounds(), (std::vector<std::pair<double, double>>{{146, 10}}));
  // Checked first, because the loop below would pass on an empty list.
  EXPECT_FALSE(Blends("obj_blood").empty());
  for (double b : Blends("obj_blood")) EXPECT_EQ(b, kFlesh);
  EXPECT_FALSE(Blends("obj_hit_effect").empty());
  for (double b : Blends("obj_hit_effect")) EXPECT_EQ(b, kDarkRed);
  const auto stuns = ScriptCalls("scr_stunned");
  ASSERT_EQ(stuns.size(), 1u);
  // The stun must run on the character, not on its hitbox.
  EXPECT_EQ(stuns[0].self, Id(dodor));
  EXPECT_EQ(stuns[0].arguments.at(0).real(), 30);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_FALSE(Alive(v));
  EXPECT_FALSE(GridExists(grid)) << "freed with the volume";
}

TEST_F(DamagePermanentTest, BelowFullHealthTheCharacterWalksThroughAndTheBlowIsGone) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  // A single point below 100 is enough to prevent the blow.
  game.Set(dodor, "hp", 99);
  CInstance* v = Blow();
  Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
  EXPECT_EQ(Var(dodor, "hp"), 99);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
  EXPECT_FALSE(Alive(v));
}

TEST_F(DamagePermanentTest, ZivsArmourTakesItsShare) {
  CInstance* ziv = Character("obj_ziv", 100, 100);
  game.Set(ziv, "armor", 5);
  Collide(Blow(), kPlayerHitboxKey, hitboxOf[ziv]);
  // Armour absorbs 5 of the 20, leaving 100 - 15 = 85, and is spent in doing so.
  EXPECT_EQ(Var(ziv, "hp"), 85);
  EXPECT_EQ(Var(ziv, "armor"), 0);
}

TEST_F(DamagePermanentTest, OnlyAnAllysContactCounts) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  game.Set(dodor, "designation", "npc");
  CInstance* v = Blow();
  Collide(v, kPlayerHitboxKey, hitboxOf[dodor]);
  // The volume is still unused, so the second contact below can try it again.
  EXPECT_TRUE(Alive(v));
  EXPECT_EQ(Var(dodor, "hp"), 100);
  CInstance* gone = Character("obj_spider", 100, 100);
  CInstance* orphan = hitboxOf[gone];
  // The hitbox stays behind without an owner; touching it must neither raise an error nor use up
  // the volume.
  Destroy(gone);
  Collide(v, kPlayerHitboxKey, orphan);
  EXPECT_TRUE(Alive(v));
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DamagePermanentTest, ARobotBleedsBlack) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  game.Set(dodor, "life_type", "robot");
  Collide(Blow(), kPlayerHitboxKey, hitboxOf[dodor]);
  EXPECT_FALSE(Blends("obj_blood").empty());
  for (double b : Blends("obj_blood")) EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace xyl::test
