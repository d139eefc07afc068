// The End Step of the damage volume: the nearest gathered enemy takes the hit, with the bonus
// rules of each character (stabilizer, sneak attack, deadeye, stim), the bursts, the finishing
// blow and the stun.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Drives damage volumes against enemies and checks what the End Step does to the enemy, the
// attacker and the volume itself. A test places an attacker and an enemy, sets the variables its
// rule reads, and usually calls Strike, which gathers the enemy's hitbox by a collision and then
// resolves it. The outcome is read back from hit points, states, alarms, floating numbers and the
// recorded sounds and script calls. The order is fixed: creator and damage first, then the
// collision, then the End Step. Recordings build up within a test, so passes that count them clear
// them or start from a remembered position.
class DamageHitEnemyTest : public CombatGameTest {
 protected:
  // The character being played strikes with a volume of `damage`.
  CInstance* Strike(CInstance* by, double damage, CInstance* enemy) {
    CInstance* v = game.Create("obj_damage", 120, 100);
    // The creator has to be known before the collision, because gathering depends on the attacker:
    // a volume whose attacker is gone takes in no further enemies.
    game.Set(v, "creator", Id(by));
    game.Set(v, "damage", damage);
    Collide(v, kEnemyHitboxKey, hitboxOf[enemy]);
    EndStep(v);
    // The volume is handed back still holding its gathered row and its possibly raised damage, so
    // a caller can read it or run another End Step on it.
    return v;
  }
  // Sounds other than the player's melee impacts (27 to 29), from the `from`th sound played on.
  std::vector<std::pair<double, double>> BonusSounds(size_t from = 0) {
    // A loop passes the number of sounds recorded before its own strike as `from`, which leaves
    // out those of earlier passes. If nothing was played since, the result is empty.
    std::vector<std::pair<double, double>> out;
    const auto all = Sounds();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i].first < 27 || all[i].first > 29) out.push_back(all[i]);
    }
    return out;
  }
  // The labels (numbers that show a text) over the enemy: text, x, y.
  struct Label {
    std::string text;
    double x, y;
  };
  // Keeps the creation order, so with two labels SNEAK comes before DEADEYE. Besides collecting,
  // each call checks that a label has no offset and no collision, so a label that drifts fails the
  // test that asked for it.
  std::vector<Label> Labels(CInstance* enemy) {
    std::vector<Label> out;
    for (CInstance* n : NumbersOver(enemy)) {
      // Damage numbers and labels are instances of the same kind; the type of `damage` tells them
      // apart, a number for the hit and a string for a label.
      if (!game.Get(n, "damage").is_string()) continue;
      EXPECT_EQ(Var(n, "x_mod"), 0);
      EXPECT_EQ(Var(n, "y_mod"), 0);
      EXPECT_EQ(Var(n, "collision"), 0);
      out.push_back({Text(n, "damage"), n->x, n->y});
    }
    return out;
  }
  // Gives the oldest number over the enemy, which is the hit itself because its labels are created
  // after it. After a second strike it is still the first hit, so a test that wants the later one
  // takes the back of NumbersOver instead. Null when there is none.
  CInstance* Number(CInstance* enemy) {
    std::vector<CInstance*> all = NumbersOver(enemy);
    return all.empty() ? nullptr : all.front();
  }
  // The variable is looked up before it is read, since a plain number may carry no `draw_color` at
  // all; such a number counts as not golden.
  bool Golden(CInstance* number) {
    return game.Call("variable_instance_exists", {Id(number), "draw_color"}).real() > 0.5 &&
           Var(number, "draw_color") == kGolden;
  }
};

// The volume at x 120 is 10 away from the far enemy and 8 away from the near one. The far one is
// gathered first, so choosing by the order of gathering would hit the wrong enemy.
TEST_F(DamageHitEnemyTest, OnlyTheNearestGatheredEnemyIsHitOnce) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* far = Enemy(130, 100);
  CInstance* near = Enemy(112, 100);
  game.Set(far, "move_angle", 180);
  game.Set(near, "move_angle", 180);
  CInstance* v = game.Create("obj_damage", 120, 100);
  game.Set(v, "creator", Id(ziv));
  game.Set(v, "damage", 10);
  Collide(v, kEnemyHitboxKey, hitboxOf[far]);
  Collide(v, kEnemyHitboxKey, hitboxOf[near]);
  EndStep(v);
  EXPECT_EQ(Var(near, "hp"), 40);
  EXPECT_EQ(Var(far, "hp"), 50);
  ASSERT_EQ(Numbers().size(), 1u);
  CInstance* n = Numbers()[0];
  EXPECT_EQ(Var(n, "creator"), Id(near));
  EXPECT_EQ(Var(n, "damage"), 10);
  // The number starts at the enemy's x and 40 above its y: 100 - 40 = 60.
  EXPECT_EQ(n->x, 112);
  EXPECT_EQ(n->y, 60);
  EXPECT_EQ(Var(near, "hit_by_baton"), 1);
}

// Three ways to end with nobody to hit: no row gathered, a gathered hitbox destroyed before the
// End Step, and a hitbox whose owner is destroyed. The End Step has to check both hitbox and
// owner, as a row can outlive either, and must leave no number, sound or script error.
TEST_F(DamageHitEnemyTest, NothingGatheredOrNothingLeftMeansNoHit) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* guard = Enemy(112, 100);
  CInstance* v = game.Create("obj_damage", 120, 100);
  game.Set(v, "creator", Id(ziv));
  EndStep(v);
  Collide(v, kEnemyHitboxKey, hitboxOf[guard]);
  Destroy(hitboxOf[guard]);
  EndStep(v);
  CInstance* other = Enemy(140, 100);
  CInstance* w = game.Create("obj_damage", 120, 100);
  game.Set(w, "creator", Id(ziv));
  Collide(w, kEnemyHitboxKey, hitboxOf[other]);
  Destroy(other);
  EndStep(w);
  EXPECT_EQ(Var(guard, "hp"), 50);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DamageHitEnemyTest, AnOwnerThatIsNoEnemyOrOnTheAttackersSideIsSpared) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* npc = Enemy(112, 100);
  // The designation changes before the strike, so this owner is turned away without even a number,
  // unlike the guard below.
  game.Set(npc, "designation", "npc");
  Strike(ziv, 10, npc);
  EXPECT_EQ(Var(npc, "hp"), 50);
  EXPECT_TRUE(Numbers().empty());
  // Gathered while the sides differed, resolved after the attacker changed sides: the number and
  // the impact sound come before the side test.
  CInstance* guard = Enemy(112, 100);
  CInstance* v = game.Create("obj_damage", 120, 100);
  game.Set(v, "creator", Id(ziv));
  Collide(v, kEnemyHitboxKey, hitboxOf[guard]);
  game.Set(ziv, "designation", "enemy");
  EndStep(v);
  EXPECT_EQ(Var(guard, "hp"), 50);
  EXPECT_EQ(NumbersOver(guard).size(), 1u);
  EXPECT_EQ(Sounds().size(), 1u);
  // 33 is the state the guard started in, so the side test also stops the stun.
  EXPECT_EQ(Var(guard, "state"), 33);
}

TEST_F(DamageHitEnemyTest, TheImpactSoundIsThePlayersOnlyWhenThePlayerStruck) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* guard = Enemy(112, 100);
  Strike(ziv, 10, guard);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_GE(Sounds()[0].first, 27);
  EXPECT_LE(Sounds()[0].first, 29);
  EXPECT_EQ(Sounds()[0].second, 10);
  // A hazard on no side hurts without the player's impact sound.
  CInstance* hazard = Npc(100, 125);
  game.Set(hazard, "designation", "hazard");
  game.Set(hazard, "shoot_height", 25);
  CInstance* other = Enemy(112, 100);
  Strike(hazard, 10, other);
  EXPECT_EQ(Var(other, "hp"), 40);
  // The count is still the one left by the first strike, so the second added no sound.
  EXPECT_EQ(Sounds().size(), 1u);
}

// The attack points within 60 degrees (both bounds strict) of the way the enemy faces.
TEST_F(DamageHitEnemyTest, ASneakAttackComesFromBehindWithinSixtyDegrees) {
  struct Case {
    double move, attack;
    const char* life;
    bool sneak;
  };
  // Facing 90, an attack at 140 is 50 off and counts, 150 and 30 are exactly 60 off and do not,
  // and 31 is 59 off and does. 350 against 20 is 30 apart across zero, which a plain subtraction
  // would take for 330. The robot fails on its life type alone, at an angle that works on a human.
  const Case cases[] = {{90, 140, "human", true}, {90, 150, "human", false}, {90, 30, "human", false},
                        {90, 31, "human", true},  {350, 20, "human", true},  {90, 140, "robot", false}};
  for (const Case& c : cases) {
    CInstance* ziv = Character("obj_ziv", 100, 125);
    game.Set(ziv, "attack_angle", c.attack);
    // With 40 hit points neither outcome kills: 40 - 15 = 25 plain, 40 - 30 = 10 doubled, so the
    // remaining points show which rule ran.
    CInstance* guard = Enemy(112, 100, 40);
    game.Set(guard, "move_angle", c.move);
    game.Set(guard, "life_type", c.life);
    Strike(ziv, 15, guard);
    EXPECT_EQ(Var(guard, "hp"), c.sneak ? 10 : 25) << c.move << " " << c.attack << " " << c.life;
    EXPECT_EQ(Labels(guard).size(), c.sneak ? 1u : 0u) << c.move << " " << c.attack;
    Destroy(ziv);
    Destroy(guard);
  }
}

TEST_F(DamageHitEnemyTest, ZivOrVudoduFromBehindDoubleTheHit) {
  for (const char* who : {"obj_ziv", "obj_spider"}) {
    // Sounds are not cleared between the two characters, so the second pass counts from here.
    const size_t played = Sounds().size();
    CInstance* player = Character(who, 100, 125);
    game.Set(player, "attack_angle", 180);
    CInstance* guard = Enemy(112, 100, 40);
    Strike(player, 15, guard);
    EXPECT_EQ(Var(guard, "hp"), 10) << who;
    CInstance* n = Number(guard);
    EXPECT_EQ(Var(n, "damage"), 30);
    EXPECT_TRUE(Golden(n));
    const auto labels = Labels(guard);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "SNEAK");
    EXPECT_EQ(labels[0].x, 112);
    // The single label sits 5 above the number, which starts at y 60.
    EXPECT_EQ(labels[0].y, 55);
    EXPECT_EQ(BonusSounds(played), (std::vector<std::pair<double, double>>{{13, 120}}));
    Destroy(player);
    // Passing the object's asset index destroys all its instances, labels included, so the next
    // character starts with no numbers in the room.
    game.Call("instance_destroy", {game.Call("asset_get_index", {"obj_dmg_number"})});
  }
}

// Two doublings meet: 15 becomes 30 for the sneak attack and 60 for the deadeye, taking 40 down to
// -20. The deadeye joins in because 30 alone would have left the enemy standing. Hit points are
// not clamped at zero.
TEST_F(DamageHitEnemyTest, DodorsDeadeyeSneakAttackQuadruplesTheHit) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  SetAll(dodor, {{"attack_angle", 180}, {"can_crit", 1}, {"allow_deadeye", 1}, {"combat_stabilizer", 1}});
  CInstance* guard = Enemy(112, 100, 40);
  Strike(dodor, 15, guard);
  EXPECT_EQ(Var(guard, "hp"), -20);
  CInstance* n = Number(guard);
  EXPECT_EQ(Var(n, "damage"), 60);
  EXPECT_TRUE(Golden(n));
  const auto labels = Labels(guard);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].text, "SNEAK");
  // With two labels they are moved apart around the enemy's x of 112, 5 to the left and 5 to the
  // right, and the second is raised another 5.
  EXPECT_EQ(labels[0].x, 107);
  EXPECT_EQ(labels[0].y, 55);
  EXPECT_EQ(labels[1].text, "DEADEYE");
  EXPECT_EQ(labels[1].x, 117);
  EXPECT_EQ(labels[1].y, 50);
  EXPECT_EQ(BonusSounds(), (std::vector<std::pair<double, double>>{{13, 10}, {45, 10}}));
  // Spending the critical clears `can_crit` and starts alarm 0 at 300; with the stabilizer owned
  // it also opens the bonus window by setting alarm 4 to 120.
  EXPECT_EQ(Var(dodor, "can_crit"), 0);
  EXPECT_EQ(dodor->GetAlarm(0), 300);
  EXPECT_EQ(dodor->GetAlarm(4), 120);
}

// For this character the sneak attack needs the critical as well: same angle and enemy as in the
// quadrupled hit, but with `can_crit` at 0 the plain 15 lands, 40 - 15 = 25.
TEST_F(DamageHitEnemyTest, DodorFromBehindWithoutHisCriticalGetsNoBonus) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  SetAll(dodor, {{"attack_angle", 180}, {"can_crit", 0}, {"allow_deadeye", 1}});
  CInstance* guard = Enemy(112, 100, 40);
  Strike(dodor, 15, guard);
  EXPECT_EQ(Var(guard, "hp"), 25);
  EXPECT_FALSE(Golden(Number(guard)));
  EXPECT_TRUE(Labels(guard).empty());
  EXPECT_TRUE(BonusSounds().empty());
}

// Doubled, the hit finishes the enemy: the plain sneak attack, whatever the critical holds.
TEST_F(DamageHitEnemyTest, DodorFromBehindFinishingTheEnemyGetsThePlainSneakAttack) {
  for (int crit = 0; crit <= 1; ++crit) {
    CInstance* dodor = Character("obj_dodor", 100, 125);
    SetAll(dodor, {{"attack_angle", 180}, {"can_crit", crit}, {"allow_deadeye", 1}});
    // 15 doubled is 30, enough for 20 hit points, so a deadeye on top would be wasted.
    CInstance* guard = Enemy(112, 100, 20);
    Strike(dodor, 15, guard);
    EXPECT_EQ(Var(guard, "hp"), -10) << crit;
    EXPECT_EQ(Var(Number(guard), "damage"), 30);
    ASSERT_EQ(Labels(guard).size(), 1u);
    EXPECT_EQ(Labels(guard)[0].text, "SNEAK");
    EXPECT_EQ(Var(dodor, "can_crit"), crit) << "the critical is not spent";
    Destroy(dodor);
  }
}

TEST_F(DamageHitEnemyTest, DodorsDeadeyeFromTheFrontDoublesAHitThatWouldNotKill) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  SetAll(dodor, {{"attack_angle", 0}, {"can_crit", 1}, {"allow_deadeye", 1}});
  CInstance* robot = Enemy(112, 100, 50);
  // A robot rules out the sneak attack, which leaves the deadeye as the one possible bonus
  // although the attack comes from behind: 10 doubled is 20, and 50 - 20 = 30.
  game.Set(robot, "life_type", "robot");
  game.Set(dodor, "attack_angle", 180);  // behind the robot, which has no back to sneak on
  Strike(dodor, 10, robot);
  EXPECT_EQ(Var(robot, "hp"), 30);
  CInstance* n = Number(robot);
  EXPECT_EQ(Var(n, "damage"), 20);
  EXPECT_EQ(Var(n, "draw_font"), 24);
  EXPECT_TRUE(Golden(n));
  ASSERT_EQ(Labels(robot).size(), 1u);
  EXPECT_EQ(Labels(robot)[0].text, "DEADEYE");
  EXPECT_EQ(Labels(robot)[0].y, 55);
  EXPECT_EQ(BonusSounds(), (std::vector<std::pair<double, double>>{{45, 120}}));
  EXPECT_EQ(Var(dodor, "can_crit"), 0);
  EXPECT_EQ(dodor->GetAlarm(4), -1) << "no stabilizer bought";
  // A hit that would kill at its plain damage keeps the critical.
  SetAll(dodor, {{"can_crit", 1}, {"attack_angle", 0}});
  // Plain damage of 10 against 10 hit points already kills, so the result is 0 and not the -10 of
  // a doubled hit.
  CInstance* weak = Enemy(112, 100, 10);
  Strike(dodor, 10, weak);
  EXPECT_EQ(Var(weak, "hp"), 0);
  EXPECT_EQ(Var(dodor, "can_crit"), 1);
}

// Owning the stabilizer is not enough; alarm 4 has to be running. The first hit takes 50 to 40 as
// usual, the second deals 15 instead of 10 and takes 40 to 25.
TEST_F(DamageHitEnemyTest, TheStabilizerWindowAddsItsBonus) {
  CInstance* dodor = Character("obj_dodor", 100, 125);
  game.Set(dodor, "combat_stabilizer", 1);
  CInstance* guard = Enemy(112, 100, 50);
  Strike(dodor, 10, guard);
  EXPECT_EQ(Var(guard, "hp"), 40) << "window closed";
  dodor->SetAlarm(4, 30);
  Strike(dodor, 10, guard);
  EXPECT_EQ(Var(guard, "hp"), 25);
  // The newest number is at the back; the front still shows the first hit's 10.
  EXPECT_EQ(Var(NumbersOver(guard).back(), "damage"), 15);
}

// Stim changes the colour of the number and not its value, so gold alone does not mean a doubled
// hit.
TEST_F(DamageHitEnemyTest, ZivsStimShowsAGoldenNumber) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  game.Set(ziv, "stim", 1);
  CInstance* guard = Enemy(112, 100, 50);
  Strike(ziv, 10, guard);
  EXPECT_TRUE(Golden(Number(guard)));
  EXPECT_EQ(Var(Number(guard), "damage"), 10);
}

TEST_F(DamageHitEnemyTest, BurstsTakeTheColourOfTheCharacterAndTheCameraShakes) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"obj_dodor", kAqua}, {"obj_spider", kAqua}, {"obj_ziv", kDarkRed}};
  for (const auto& [who, colour] : cases) {
    CInstance* camera = Camera();
    CInstance* player = Character(who, 100, 125);
    CInstance* guard = Enemy(112, 100, 50);
    // `cy` is set away from the enemy's y of 100 so that the check below can tell which of the two
    // the bursts are centred on.
    game.Set(guard, "cy", 77);
    hitboxOf[guard]->depth = -300;
    Strike(player, 10, guard);
    const auto bursts = game.Instances("obj_hit_effect");
    EXPECT_GE(bursts.size(), 4u) << who;
    EXPECT_LE(bursts.size(), 20u) << who;
    for (CInstance* b : bursts) {
      EXPECT_EQ(b->image_blend, colour) << who;
      // Bursts are placed 10 below the depth value of the enemy's hitbox, -300 - 10, which draws
      // them in front of it.
      EXPECT_EQ(b->depth, -310);
      EXPECT_LE(std::abs(b->x - 112), 10);
      EXPECT_LE(std::abs(b->y - 77), 10);
    }
    EXPECT_EQ(Var(camera, "shake"), 4);
    game.Call("instance_destroy", {game.Call("asset_get_index", {"obj_hit_effect"})});
    Destroy(player);
    // A new camera in each pass makes the shake of 4 the work of that pass's strike.
    Destroy(camera);
  }
}

TEST_F(DamageHitEnemyTest, AFinishingBlowClearsTheBloodAndRewardsTheUpgrades) {
  game.SetGlobal("dodor_p2_flag", 1);
  struct Case {
    int alarm;
    int after;
  };
  // The kill takes 120 off a running alarm 0 but never below 1, so the alarm still fires: 200
  // becomes 80, while 50 and 120 both become 1. At -1 the alarm is off and stays off, since
  // setting it would start it.
  for (const Case& c : {Case{50, 1}, Case{200, 80}, Case{120, 1}, Case{-1, -1}}) {
    CInstance* dodor = Character("obj_dodor", 100, 125);
    dodor->SetAlarm(0, c.alarm);
    // Damage equal to the hit points leaves exactly 0, which already counts as a finishing blow.
    CInstance* guard = Enemy(112, 100, 10);
    Strike(dodor, 10, guard);
    EXPECT_EQ(Var(guard, "blood_flag"), 0);
    EXPECT_EQ(dodor->GetAlarm(0), c.after) << c.alarm;
    Destroy(dodor);
  }
  EXPECT_TRUE(ScriptCalls("achievement_set").empty());
  CInstance* spider = Character("obj_spider", 100, 125);
  // The achievement is tied to a kill made by this character while invisible; the kills above
  // recorded none.
  game.Set(spider, "invisible", 1);
  CInstance* guard = Enemy(112, 100, 10);
  Strike(spider, 10, guard);
  ASSERT_EQ(ScriptCalls("achievement_set").size(), 1u);
  EXPECT_EQ(ScriptCalls("achievement_set")[0].arguments.at(0).text(), std::string("caught_unawares"));
  // A blow that leaves the enemy standing keeps its blood.
  CInstance* tough = Enemy(112, 100, 50);
  Strike(spider, 10, tough);
  EXPECT_EQ(Var(tough, "blood_flag"), 1);
}

TEST_F(DamageHitEnemyTest, TheStunSendsTheEnemyIntoItsStunnedStateAndThenAggression) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* guard = Enemy(112, 100, 50);
  // The starting state differs from the usual 33 so that `prev_state` proves to be copied from the
  // enemy before the stunned state 177 replaces it.
  game.Set(guard, "state", 34);
  Strike(ziv, 10, guard);
  EXPECT_EQ(Var(guard, "state"), 177);
  EXPECT_EQ(Var(guard, "prev_state"), 34);
  EXPECT_EQ(Var(guard, "base_state"), 35);
  EXPECT_EQ(Var(guard, "attacked"), 0);
  EXPECT_EQ(Var(guard, "hit"), 1);
  const auto stuns = ScriptCalls("scr_stunned");
  ASSERT_EQ(stuns.size(), 1u);
  // The stun script has to run as the struck enemy, not as the volume or the attacker.
  EXPECT_EQ(stuns[0].self, Id(guard));
  EXPECT_EQ(stuns[0].arguments.at(0).real(), 50) << "the player's 20 and the enemy's 30";
}

// State 37 or a running alarm 1 is each enough to block the stun; the third case has neither and
// is stunned. Damage and the `hit` mark are the same in all three, 50 - 10 = 40.
TEST_F(DamageHitEnemyTest, AChargingEnemyIsHitButNotStunned) {
  struct Case {
    double state;
    int alarm1;
    bool stunned;
  };
  for (const Case& c : {Case{37, -1, false}, Case{35, 12, false}, Case{35, -1, true}}) {
    CInstance* ziv = Character("obj_ziv", 100, 125);
    CInstance* charger = Enemy(112, 100, 50);
    game.Set(charger, "enemy_type", "charge");
    game.Set(charger, "state", c.state);
    charger->SetAlarm(1, c.alarm1);
    // Cleared so that the count below belongs to this pass alone.
    RecordedCalls().clear();
    Strike(ziv, 10, charger);
    EXPECT_EQ(Var(charger, "state"), c.stunned ? 177 : c.state) << c.state << " " << c.alarm1;
    EXPECT_EQ(Var(charger, "attacked"), 0);
    EXPECT_EQ(Var(charger, "hit"), 1);
    EXPECT_EQ(ScriptCalls("scr_stunned").size(), c.stunned ? 1u : 0u);
    EXPECT_EQ(Var(charger, "hp"), 40);
    Destroy(ziv);
  }
}

TEST_F(DamageHitEnemyTest, ATurretIsStunnedAndRoused) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  CInstance* turret = Enemy(112, 100, 50);
  game.Set(turret, "character", "turret");
  Strike(ziv, 10, turret);
  EXPECT_EQ(Var(turret, "state"), 177);
  EXPECT_EQ(Var(turret, "activate_aggro"), 1);
  // The same 20 and 30 that make up the stun length, on top of 40: the alarm is set to 90.
  EXPECT_EQ(turret->GetAlarm(0), 40 + 20 + 30);
  // Its first stage gone and its hp spent: stunned, but not roused.
  CInstance* spent = Enemy(112, 100, 10);
  SetAll(spent, {{"character", "turret"}, {"hp_1_flag", 1}});
  Strike(ziv, 10, spent);
  EXPECT_EQ(Var(spent, "state"), 177);
  EXPECT_EQ(Var(spent, "activate_aggro"), 0);
  EXPECT_EQ(spent->GetAlarm(0), -1);
}

TEST_F(DamageHitEnemyTest, TheReactiveArmourHurtsWithoutStunOrSneakAttack) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  // This angle would double the hit on a guard placed like this one, so 50 - 10 = 40 proves that
  // `sneak_attack_flag` at 0 suppresses the bonus.
  game.Set(ziv, "attack_angle", 180);
  CInstance* guard = Enemy(112, 100, 50);
  CInstance* v = game.Create("obj_damage", 120, 100);
  SetAll(v, {{"creator", Id(ziv)}, {"damage", 10}, {"stun_enemy", 0}, {"sneak_attack_flag", 0}});
  Collide(v, kEnemyHitboxKey, hitboxOf[guard]);
  EndStep(v);
  EXPECT_EQ(Var(guard, "hp"), 40);
  EXPECT_EQ(Var(guard, "state"), 33);
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
  EXPECT_TRUE(Labels(guard).empty());
  // The two switches leave the bursts alone.
  EXPECT_FALSE(game.Instances("obj_hit_effect").empty());
}

// The rows stay: the second End Step resolves again, from the damage the first one left.
TEST_F(DamageHitEnemyTest, AVolumeResolvesAgainInItsNextStepFromTheChangedDamage) {
  CInstance* ziv = Character("obj_ziv", 100, 125);
  game.Set(ziv, "attack_angle", 180);
  CInstance* guard = Enemy(112, 100, 100);
  CInstance* v = Strike(ziv, 10, guard);
  // The doubled damage is written back into the volume, so the next End Step doubles 20 to 40.
  // Together they take 100 - 20 - 40 = 40.
  EXPECT_EQ(Var(v, "damage"), 20);
  EndStep(v);
  EXPECT_EQ(Var(v, "damage"), 40);
  EXPECT_EQ(Var(guard, "hp"), 40);
  EXPECT_EQ(NumbersOver(guard).size(), 4u) << "two numbers and two labels";
  EXPECT_EQ(game.LastError(), "");
}

// The attacker goes between two steps of its volume: what the volume gathered while it was there
// is still resolved, without the attacker's impact sound, and nothing more is gathered.
TEST_F(DamageHitEnemyTest, AVolumeOutlivingItsAttackerStillResolvesWhatItGathered) {
  Camera();
  CInstance* dodor = Character("obj_dodor", 100, 125);
  CInstance* guard = Enemy(120, 100, 50);
  CInstance* v = game.Create("obj_damage", 120, 100);
  SetAll(v, {{"damage", 5}, {"creator", Id(dodor)}, {"stun_enemy", 0}});
  // Longer than the two steps run below, and the volume is still read after them.
  v->SetAlarm(0, 3);
  // Whole game steps replace the helper here, so gathering and resolving happen in the engine's
  // own order.
  game.Step();
  ASSERT_EQ(Var(guard, "hp"), 45);
  const size_t played = Sounds().size();
  EXPECT_EQ(played, 1u);
  Destroy(dodor);
  // The hitbox is a separate instance and does not go with its character.
  Destroy(hitboxOf[dodor]);
  game.Step();
  EXPECT_EQ(Var(guard, "hp"), 40);
  EXPECT_EQ(NumbersOver(guard).size(), 2u);
  EXPECT_EQ(Sounds().size(), played);
  // The guard still stands in the volume, yet the second step added no row; the 5 points lost came
  // from the row of the first.
  EXPECT_EQ(game.Call("ds_grid_height", {game.Get(v, "enemy_grid")}).real(), 1);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(DamageHitEnemyTest, WithoutAPlayerCharacterTheHitStillLands) {
  CInstance* hazard = Npc(100, 125);
  SetAll(hazard, {{"designation", "hazard"}, {"shoot_height", 25}});
  CInstance* guard = Enemy(112, 100, 50);
  Strike(hazard, 10, guard);
  EXPECT_EQ(Var(guard, "hp"), 40);
  // The state changes even though the stun script is not called.
  EXPECT_EQ(Var(guard, "state"), 177);
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty()) << "no player to take the stun length from";
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
