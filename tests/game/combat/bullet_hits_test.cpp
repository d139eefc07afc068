// The bullet's hits: on the player character (enemy shots only, dodge, Ziv's armour), on enemies
// (sides, deadeye, kills and the double kill, the cooldown cut, blood by target, the noise, the
// stun bolt) and on NPCs.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Sends bullets straight into their collision events and reads back what the hit left behind: hp
// and flags on the target, damage numbers, blood, bursts, sounds, the shooter's kills and alarms,
// and recorded script calls. A test first makes the figures, then Bullet ties a shot to its
// shooter, and Hit looks up the target's hitbox and runs the event for the given key. The tests do
// not step the game in between, so alarms are read just as the hit set them. Tests that loop over
// cases stay in one game, so they clear effects and destroy the shooter between rounds.
class BulletHitsTest : public CombatGameTest {
 protected:
  // A bullet of `shooter` at (x, y); enemy shots carry the shooter in creator_id too.
  CInstance* Bullet(CInstance* shooter, double damage, double lethal = 1, float px = 140, float py = 95) {
    // Without other coordinates the shot sits at x 140, where most targets stand, and 5 above
    // their y of 100.
    CInstance* b = game.Create("obj_bullet", px, py);
    SetAll(b, {{"damage", damage}, {"lethal", lethal}});
    if (shooter != nullptr) {
      game.Set(b, "creator", Id(shooter));
      // Only a shooter whose designation is "enemy" leaves its id here; a character's bullet is
      // known by creator alone.
      if (Text(shooter, "designation") == "enemy") game.Set(b, "creator_id", Id(shooter));
    }
    return b;
  }
  // The target must already have its entry in hitboxOf. The hit may destroy the bullet, so callers
  // use the returned pointer only to ask Alive, or to hit again with a bullet known to have
  // passed.
  CInstance* Hit(CInstance* bullet, const char* key, CInstance* target) {
    Collide(bullet, key, hitboxOf[target]);
    return bullet;
  }
};

// ---- the player character ----------------------------------------------------------------------

TEST_F(BulletHitsTest, AnEnemyShotHurtsThePlayer) {
  CInstance* camera = Camera();
  CInstance* dodor = Character("obj_dodor", 100, 100);
  // An unusual depth, so that the bursts' depth below can only come from this hitbox: -120 - 100 =
  // -220.
  hitboxOf[dodor]->depth = -120;
  CInstance* guard = Enemy(300, 100);
  CInstance* b = Bullet(guard, 6);
  game.Set(b, "bullet_shake", 7);
  Hit(b, kPlayerHitboxKey, dodor);
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(Var(dodor, "hp"), 94);
  EXPECT_EQ(Var(dodor, "hit_rect_flag"), 1);
  EXPECT_EQ(Var(dodor, "hit"), 1);
  EXPECT_EQ(Var(camera, "shake"), 7);
  EXPECT_EQ(game.Global("invincible_flag_temp").real(), 1);
  ASSERT_EQ(Sounds().size(), 1u);
  // The hit plays one of several sounds, so the test accepts the range of ids instead of one
  // value.
  EXPECT_GE(Sounds()[0].first, 146);
  EXPECT_LE(Sounds()[0].first, 153);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_EQ(Var(Numbers()[0], "damage"), 6);
  EXPECT_EQ(Var(Numbers()[0], "creator"), Id(dodor));
  for (double blood : Blends("obj_blood")) EXPECT_EQ(blood, kFlesh);
  EXPECT_FALSE(Blends("obj_blood").empty());
  const auto bursts = game.Instances("obj_hit_effect");
  ASSERT_FALSE(bursts.empty());
  for (CInstance* burst : bursts) {
    EXPECT_EQ(burst->image_blend, kDarkRed);
    EXPECT_EQ(burst->depth, -220);
    // The bullet is at x 140 and the character at 100, so bursts placed around the character would
    // fail this.
    EXPECT_LE(std::abs(burst->x - 140), 10) << "around the bullet";
  }
}

TEST_F(BulletHitsTest, ShotsThatDoNotCountPassThePlayerBy) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* guard = Enemy(300, 100);
  // In state 2 the character lets shots through. It goes back to 0 below, so the next two bullets
  // are turned away for whose they are and not for this state.
  game.Set(dodor, "state", 2);
  CInstance* dodged = Hit(Bullet(guard, 6), kPlayerHitboxKey, dodor);
  game.Set(dodor, "state", 0);
  CInstance* own = Hit(Bullet(dodor, 6), kPlayerHitboxKey, dodor);
  CInstance* self = Bullet(guard, 6);
  // The creator is still the guard here; creator_id naming the character is enough to make the
  // shot pass.
  game.Set(self, "creator_id", Id(dodor));
  Hit(self, kPlayerHitboxKey, dodor);
  for (CInstance* b : {dodged, own, self}) EXPECT_TRUE(Alive(b));
  EXPECT_EQ(Var(dodor, "hp"), 100);
  EXPECT_TRUE(Numbers().empty());
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(BulletHitsTest, ADeadShootersBulletStillHurtsThePlayer) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  CInstance* guard = Enemy(300, 100);
  CInstance* b = Bullet(guard, 6);
  // The bullet's creator and creator_id now name an instance that is gone. Against the player the
  // shot must still count, while a character's orphaned bullet passes enemies and NPCs.
  Destroy(guard);
  Hit(b, kPlayerHitboxKey, dodor);
  EXPECT_EQ(Var(dodor, "hp"), 94);
  EXPECT_FALSE(Alive(b));
}

TEST_F(BulletHitsTest, ZivsArmourAbsorbsAShotAndAStunShotShowsCyan) {
  struct Case {
    double armour, damage, lethal;
    double hp, armourAfter, rect;
  };
  // Armour takes the damage first and only the rest reaches hp. With 15 armour a shot of 10 leaves
  // 5 and hp stays 100; with 4 armour 6 get through, so hp is 94 and the hit frame shows. The stun
  // shot of 1 costs one hp without the frame.
  for (const Case& c : {Case{15, 10, 1, 100, 5, 0}, Case{4, 10, 1, 94, 0, 1}, Case{0, 1, 0, 99, 0, 0}}) {
    CInstance* ziv = Character("obj_ziv", 100, 100);
    game.Set(ziv, "armor", c.armour);
    Hit(Bullet(Enemy(300, 100), c.damage, c.lethal), kPlayerHitboxKey, ziv);
    EXPECT_EQ(Var(ziv, "hp"), c.hp) << c.armour;
    EXPECT_EQ(Var(ziv, "armor"), c.armourAfter) << c.armour;
    EXPECT_EQ(Var(ziv, "hit_rect_flag"), c.rect) << c.armour;
    if (c.lethal == 0) {
      EXPECT_TRUE(Blends("obj_blood").empty()) << "a stun shot spills no blood";
      for (double b : Blends("obj_hit_effect")) EXPECT_EQ(b, kAqua);
    }
    // Given an object index, instance_destroy removes all its instances, so the next round's
    // colours come from its own shot only.
    for (const char* o : {"obj_blood", "obj_hit_effect"}) game.Call("instance_destroy", {game.Call("asset_get_index", {o})});
    Destroy(ziv);
  }
}

TEST_F(BulletHitsTest, APlainOnePointHitLeavesTheHitFrameAlone) {
  CInstance* dodor = Character("obj_dodor", 100, 100);
  // The shot is lethal by default, so it is the damage of 1 that keeps the frame off; a shot of 6
  // sets it.
  Hit(Bullet(Enemy(300, 100), 1), kPlayerHitboxKey, dodor);
  EXPECT_EQ(Var(dodor, "hp"), 99);
  EXPECT_EQ(Var(dodor, "hit_rect_flag"), 0);
}

// ---- enemies -----------------------------------------------------------------------------------

TEST_F(BulletHitsTest, SidesDecideAndADeadShootersBulletPassesEnemiesAndNpcs) {
  CInstance* guard = Enemy(140, 100);
  CInstance* npc = Npc(140, 100);
  CInstance* shooter = Enemy(300, 100);
  // Enemy against enemy: the shooter is alive, so only the shared side lets this one pass.
  CInstance* friendly = Hit(Bullet(shooter, 6), kEnemyHitboxKey, guard);
  EXPECT_TRUE(Alive(friendly));
  CInstance* ziv = Character("obj_ziv", 0, 100);
  CInstance* orphan = Bullet(ziv, 6);
  Destroy(ziv);
  // One bullet tries both hitboxes in turn. It can, because it has to survive the first, and being
  // alive at the end covers both.
  Hit(orphan, kEnemyHitboxKey, guard);
  Hit(orphan, kNpcHitboxKey, npc);
  EXPECT_TRUE(Alive(orphan));
  EXPECT_EQ(Var(guard, "hp"), 50);
  EXPECT_EQ(Var(npc, "hp"), 30);
  EXPECT_TRUE(Numbers().empty());
  // Looking up the side of a shooter that no longer exists must not raise a runner error.
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(BulletHitsTest, APlayersShotHurtsAnEnemyWithBloodBurstsAndANoise) {
  CInstance* spider = Character("obj_spider", 0, 100);
  CInstance* guard = Enemy(140, 100);
  hitboxOf[guard]->depth = -100;
  CInstance* b = Hit(Bullet(spider, 20), kEnemyHitboxKey, guard);
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(Var(guard, "hp"), 30);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_EQ(Var(Numbers()[0], "damage"), 20);
  // The number appears 40 above the guard's y of 100.
  EXPECT_EQ(Numbers()[0]->y, 60);
  EXPECT_FALSE(Blends("obj_blood").empty());
  for (CInstance* burst : game.Instances("obj_hit_effect")) {
    EXPECT_EQ(burst->image_blend, kDarkRed);
    EXPECT_EQ(burst->depth, -200);
  }
  const auto noise = ScriptCalls("scr_create_sound");
  ASSERT_EQ(noise.size(), 1u);
  // The guard that was hit makes the noise, not the bullet or the shooter. The second and third
  // arguments below are its position, (140, 100).
  EXPECT_EQ(noise[0].self, Id(guard));
  const std::vector<double> args = {150, 140, 100, 2, -4, 1, 1};
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(noise[0].arguments.at(i).real(), args[i]) << i;
  // The guard still has 50 - 20 = 30 hp, so there is no kill to credit.
  EXPECT_EQ(Var(spider, "kills"), 0);
  EXPECT_TRUE(Sounds().empty()) << "the impact sound came ahead, from the flight";
}

TEST_F(BulletHitsTest, BloodAndBurstsFollowTheTarget) {
  struct Case {
    const char* life;
    const char* character;
    int blood;  // -1: none
    int bursts;  // colour, -1: none
    size_t most;
  };
  // Both the life type and the character decide. A turret gives black bursts but no blood, another
  // robot gives both in black, and a mine does the same although its life type is "other". Colour
  // 0 is black and a real expectation, unlike -1, which means none at all.
  const Case cases[] = {{"human", "enemy", static_cast<int>(kFlesh), static_cast<int>(kDarkRed), 20},
                        {"robot", "turret", -1, 0, 10},
                        {"robot", "enemy", 0, 0, 20},
                        {"other", "mine", 0, 0, 20},
                        {"other", "enemy", -1, -1, 0}};
  for (const Case& c : cases) {
    CInstance* dodor = Character("obj_dodor", 0, 100);
    CInstance* target = Enemy(140, 100);
    SetAll(target, {{"life_type", c.life}, {"character", c.character}});
    Hit(Bullet(dodor, 5), kEnemyHitboxKey, target);
    const auto blood = Blends("obj_blood");
    if (c.blood < 0) {
      EXPECT_TRUE(blood.empty()) << c.life << " " << c.character;
    } else {
      ASSERT_FALSE(blood.empty()) << c.life << " " << c.character;
      for (double b : blood) EXPECT_EQ(b, c.blood);
    }
    const auto bursts = Blends("obj_hit_effect");
    if (c.bursts < 0) {
      EXPECT_TRUE(bursts.empty()) << c.life << " " << c.character;
    } else {
      // The number of bursts is random, so only its bounds are checked: 2 to 10 for the turret and
      // 4 to 20 for the others, which is half as many.
      EXPECT_GE(bursts.size(), c.most == 10 ? 2u : 4u) << c.character;
      EXPECT_LE(bursts.size(), c.most) << c.character;
      for (double b : bursts) EXPECT_EQ(b, c.bursts);
    }
    for (const char* o : {"obj_blood", "obj_hit_effect"}) game.Call("instance_destroy", {game.Call("asset_get_index", {o})});
    Destroy(dodor);
  }
}

TEST_F(BulletHitsTest, DeadeyeDoublesAShotThatWouldNotKill) {
  CInstance* dodor = Character("obj_dodor", 0, 100);
  SetAll(dodor, {{"can_crit", 1}, {"allow_deadeye", 1}, {"combat_stabilizer", 1}});
  // With 30 hp a plain shot of 20 would leave 10, so deadeye applies: the damage becomes 40 and hp
  // ends at -10.
  CInstance* guard = Enemy(140, 100, 30);
  CInstance* b = Bullet(dodor, 20);
  Hit(b, kEnemyHitboxKey, guard);
  EXPECT_EQ(Var(guard, "hp"), -10);
  const auto numbers = NumbersOver(guard);
  ASSERT_EQ(numbers.size(), 2u);
  EXPECT_EQ(Var(numbers[0], "damage"), 40);
  EXPECT_EQ(Var(numbers[0], "draw_color"), kGolden);
  EXPECT_EQ(Var(numbers[0], "draw_font"), 24);
  EXPECT_EQ(Text(numbers[1], "damage"), "DEADEYE");
  EXPECT_EQ(numbers[1]->y, 55);
  EXPECT_EQ(Var(numbers[1], "collision"), 0);
  EXPECT_EQ(Sounds(), (std::vector<std::pair<double, double>>{{45, 120}}));
  // The deadeye is spent by the shot, and the two alarms below start along with it.
  EXPECT_EQ(Var(dodor, "can_crit"), 0);
  EXPECT_EQ(dodor->GetAlarm(0), 300);
  EXPECT_EQ(dodor->GetAlarm(4), 120);
  EXPECT_EQ(Var(dodor, "kills"), 1);
  // Not for a shot that kills at its plain damage, nor for a stun bolt.
  game.Set(dodor, "can_crit", 1);
  // Here 20 damage against 20 hp kills exactly, so hp must be 0; a doubled shot would leave -20.
  CInstance* weak = Enemy(140, 100, 20);
  Hit(Bullet(dodor, 20), kEnemyHitboxKey, weak);
  EXPECT_EQ(Var(weak, "hp"), 0);
  CInstance* tough = Enemy(140, 100, 50);
  // The stun bolt would not kill either, but it stays at 5 damage: 45 hp left and not 40. As
  // can_crit is still 1 afterwards, neither of the two shots used up the deadeye.
  Hit(Bullet(dodor, 5, 0), kEnemyHitboxKey, tough);
  EXPECT_EQ(Var(tough, "hp"), 45);
  EXPECT_EQ(Var(dodor, "can_crit"), 1);
}

TEST_F(BulletHitsTest, KillsAreCountedForLivingTargetsOnly) {
  struct Case {
    const char* life;
    double kills;
  };
  for (const Case& c : {Case{"human", 1}, Case{"robot", 0}}) {
    CInstance* dodor = Character("obj_dodor", 0, 100);
    CInstance* target = Enemy(140, 100, 5);
    game.Set(target, "life_type", c.life);
    game.Set(target, "blood_flag", 0);
    // 5 damage on 5 hp leaves exactly 0, which already counts as dead.
    Hit(Bullet(dodor, 5), kEnemyHitboxKey, target);
    EXPECT_EQ(Var(dodor, "kills"), c.kills) << c.life;
    // The robot is marked dead like the human even though it brings no kill.
    EXPECT_EQ(Var(target, "blood_flag"), 1);
    Destroy(dodor);
  }
}

TEST_F(BulletHitsTest, ZivsKillsAreListedAndTwoMakeADoubleKill) {
  CInstance* ziv = Character("obj_ziv", 0, 100);
  // The hit adds to this list, so it has to be a real list before the first shot.
  game.Set(ziv, "blast_kill_list", game.Call("ds_list_create"));
  CInstance* robot = Enemy(140, 100, 5);
  game.Set(robot, "life_type", "robot");
  Hit(Bullet(ziv, 5), kEnemyHitboxKey, robot);
  EXPECT_EQ(Var(ziv, "kills"), 0) << "a robot is listed but not counted";
  EXPECT_TRUE(ScriptCalls("achievement_set").empty());
  // A second shot into the same dead guard is not listed twice.
  Hit(Bullet(ziv, 5), kEnemyHitboxKey, robot);
  // The second shot hits a robot whose hp is already 0; listing it again would make a double kill
  // out of one victim.
  EXPECT_EQ(game.ListItems(game.Get(ziv, "blast_kill_list")).size(), 1u);
  CInstance* guard = Enemy(140, 100, 5);
  Hit(Bullet(ziv, 5), kEnemyHitboxKey, guard);
  EXPECT_EQ(Var(ziv, "kills"), 1);
  const auto achievements = ScriptCalls("achievement_set");
  // The list decides and not the kill count: robot and guard make two entries while kills is only
  // 1. The single call also shows that the robot alone had not set it off.
  ASSERT_EQ(achievements.size(), 1u);
  EXPECT_EQ(achievements[0].arguments.at(0).text(), std::string("double_kill"));
}

TEST_F(BulletHitsTest, AFinishingShotCutsDodorsCooldownWithTheUpgrade) {
  struct Case {
    double flag;
    // The cut takes 120 steps off a running alarm and never goes below 1: 200 becomes 80, while 50
    // and 120 both become 1. An alarm at -1 is not running and stays so, and without the upgrade
    // flag 50 remains 50. The case with lethal 0 shows that a finishing stun bolt cuts too.
    int alarm, after;
    double lethal;
  };
  // A cut that lands on 0 exactly fires at the next step too: an alarm left at 0 never fires.
  for (const Case& c : {Case{1, 50, 1, 1}, Case{1, 200, 80, 0}, Case{1, 120, 1, 1}, Case{0, 50, 50, 1},
                        Case{1, -1, -1, 1}}) {
    game.SetGlobal("dodor_p2_flag", c.flag);
    CInstance* dodor = Character("obj_dodor", 0, 100);
    dodor->SetAlarm(0, c.alarm);
    // The target has just 5 hp, so a shot of 5 finishes it whether it is lethal or not.
    Hit(Bullet(dodor, 5, c.lethal), kEnemyHitboxKey, Enemy(140, 100, 5));
    EXPECT_EQ(dodor->GetAlarm(0), c.after) << c.flag << " " << c.alarm;
    Destroy(dodor);
  }
}

TEST_F(BulletHitsTest, AStunBoltStunsEvenWhenItKnocksTheEnemyOut) {
  struct Case {
    double state;
    double hp;
    double base;
  };
  // A guard in state 35 or 36 comes back to 35, one in 33 or 34 to 34. The last has only 3 hp, so
  // the bolt takes it to -2 and the stun must run all the same.
  for (const Case& c : {Case{35, 50, 35}, Case{36, 50, 35}, Case{33, 50, 34}, Case{34, 3, 34}}) {
    // The recorder keeps calls across rounds; without this the count of one stun below would fail
    // from the second round on.
    RecordedCalls().clear();
    CInstance* dodor = Character("obj_dodor", 0, 100);
    CInstance* guard = Enemy(140, 100, c.hp);
    game.Set(guard, "state", c.state);
    game.Set(guard, "investigating", 1);  // on its way to a point
    Hit(Bullet(dodor, 5, 0), kEnemyHitboxKey, guard);
    EXPECT_EQ(Var(guard, "hp"), c.hp - 5);
    // The stun replaces the state, so the state the guard was in is kept in prev_state and the one
    // to return to in base_state.
    EXPECT_EQ(Var(guard, "state"), 177);
    EXPECT_EQ(Var(guard, "prev_state"), c.state);
    EXPECT_EQ(Var(guard, "base_state"), c.base) << c.state;
    // One that comes back searching searches where it stands; a fighter's flag is left alone.
    EXPECT_EQ(Var(guard, "investigating"), c.base == 34 ? 0 : 1) << c.state;
    for (const char* flag : {"hit", "taser_hit", "draw_stun_numbers", "hit_by_bolter"}) {
      EXPECT_EQ(Var(guard, flag), 1) << flag;
    }
    EXPECT_EQ(Var(guard, "attacked"), 0);
    // A lethal kill sets this flag to 1, but the guard knocked out by the bolt, at 3 - 5 = -2 hp,
    // has it at 0.
    EXPECT_EQ(Var(guard, "blood_flag"), c.hp <= 5 ? 0 : 1);
    EXPECT_TRUE(Blends("obj_blood").empty());
    for (double b : Blends("obj_hit_effect")) EXPECT_EQ(b, kAqua);
    const auto stuns = ScriptCalls("scr_stunned");
    ASSERT_EQ(stuns.size(), 1u);
    EXPECT_EQ(stuns[0].self, Id(guard));
    EXPECT_EQ(stuns[0].arguments.at(0).real(), 90);
    // A bolt is silent, whereas a lethal hit on an enemy makes a noise that is recorded here.
    EXPECT_TRUE(ScriptCalls("scr_create_sound").empty());
    const auto numbers = NumbersOver(guard);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(Text(numbers[1], "damage"), "STUN");
    EXPECT_EQ(numbers[1]->y, 60);
    const auto sights = game.Instances("obj_stun_sight");
    ASSERT_FALSE(sights.empty());
    // Sights of earlier rounds are not cleared, so the last in the list is the one that belongs to
    // this guard.
    EXPECT_EQ(Var(guard, "_obj_stun_sight"), Id(sights.back()));
    // The same 90 that was passed to scr_stunned, so the sight's timer matches the stun.
    EXPECT_EQ(sights.back()->GetAlarm(0), 90);
    EXPECT_EQ(sights.back()->x, 140);
    // Knocking a guard out with a bolt is no kill, not even at -2 hp.
    EXPECT_EQ(Var(dodor, "kills"), 0);
    for (const char* o : {"obj_hit_effect"}) game.Call("instance_destroy", {game.Call("asset_get_index", {o})});
    Destroy(dodor);
  }
}

TEST_F(BulletHitsTest, ABoltWithoutDodorHurtsButDoesNotStun) {
  CInstance* dodor = Character("obj_dodor", 0, 100);
  CInstance* guard = Enemy(140, 100);
  CInstance* bolt = Bullet(dodor, 5, 0);
  Destroy(dodor);
  CInstance* spider = Character("obj_spider", 0, 100);  // another character keeps the shooter's side
  // A bolt whose creator is gone would pass the guard by, so it is handed to a living character.
  // What is left to test is the missing Dodor alone.
  game.Set(bolt, "creator", Id(spider));
  Hit(bolt, kEnemyHitboxKey, guard);
  EXPECT_EQ(Var(guard, "hp"), 45);
  // The damage and this flag do not depend on Dodor; the change of state, the stun script and the
  // sight do.
  EXPECT_EQ(Var(guard, "hit_by_bolter"), 1);
  EXPECT_EQ(Var(guard, "state"), 33);
  EXPECT_TRUE(ScriptCalls("scr_stunned").empty());
  EXPECT_TRUE(game.Instances("obj_stun_sight").empty());
  EXPECT_FALSE(Alive(bolt));
  EXPECT_EQ(game.LastError(), "");
}

// ---- NPCs --------------------------------------------------------------------------------------

TEST_F(BulletHitsTest, AnNpcBleedsFromLethalShotsOnly) {
  CInstance* dodor = Character("obj_dodor", 0, 100);
  CInstance* npc = Npc(140, 100);
  // The bolt costs 10 of the NPC's 30 hp but, unlike on an enemy, gives no cyan bursts either.
  CInstance* bolt = Hit(Bullet(dodor, 10, 0), kNpcHitboxKey, npc);
  EXPECT_FALSE(Alive(bolt));
  EXPECT_EQ(Var(npc, "hp"), 20);
  EXPECT_TRUE(Blends("obj_blood").empty());
  EXPECT_TRUE(Blends("obj_hit_effect").empty());
  Hit(Bullet(dodor, 25), kNpcHitboxKey, npc);
  // Both hits add up: 20 left by the bolt, minus 25, is -5, and that lethal shot brings the kill.
  EXPECT_EQ(Var(npc, "hp"), -5);
  EXPECT_EQ(Var(dodor, "kills"), 1);
  EXPECT_FALSE(Blends("obj_blood").empty());
  for (double b : Blends("obj_hit_effect")) EXPECT_EQ(b, kDarkRed);
  EXPECT_TRUE(Numbers().empty());
  // An enemy's shot hurts NPCs too; a robot bystander bleeds black.
  CInstance* robot = Npc(140, 100);
  game.Set(robot, "life_type", "robot");
  // Clears the blood of the first NPC, which would otherwise be mixed with the robot's in the
  // colours below.
  game.Call("instance_destroy", {game.Call("asset_get_index", {"obj_blood"})});
  Hit(Bullet(Enemy(300, 100), 5), kNpcHitboxKey, robot);
  EXPECT_EQ(Var(robot, "hp"), 25);
  for (double b : Blends("obj_blood")) EXPECT_EQ(b, 0);
}

// A figure is killed once: the rest of a spread and later shots into the body bleed it but credit
// no more kills.
TEST_F(BulletHitsTest, ShotsIntoAKilledNpcCreditNoMoreKills) {
  CInstance* ziv = Character("obj_ziv", 0, 100);
  CInstance* npc = Npc(140, 100);
  // The first 40 already exceeds the 30 hp. The other five still lower hp, down to -210, but must
  // find the NPC marked dead and leave kills at 1.
  for (int pellet = 0; pellet < 6; ++pellet) Hit(Bullet(ziv, 40), kNpcHitboxKey, npc);
  EXPECT_EQ(Var(npc, "hp"), 30 - 6 * 40);
  EXPECT_EQ(Var(npc, "blood_flag"), 1);
  EXPECT_EQ(Var(ziv, "kills"), 1);
  EXPECT_EQ(game.LastError(), "");
}

// Guards keep no kill count; the bystander still dies and bleeds.
TEST_F(BulletHitsTest, AGuardsShotThatKillsAnNpcCreditsNoKill) {
  CInstance* npc = Npc(140, 100);
  CInstance* guard = Enemy(300, 100);
  CInstance* b = Hit(Bullet(guard, 40), kNpcHitboxKey, npc);
  // Adding to a kill count the guard does not have would raise a runner error, so the message is
  // checked first.
  EXPECT_EQ(game.LastError(), "");
  EXPECT_FALSE(Alive(b));
  EXPECT_EQ(Var(npc, "hp"), -10);
  EXPECT_EQ(Var(npc, "blood_flag"), 1);
  EXPECT_FALSE(Blends("obj_blood").empty());
  // The hit must not create the variable on the guard as a side effect either.
  EXPECT_FALSE(game.Call("variable_instance_exists", {Id(guard), "kills"}).real() > 0.5);
}

}  // namespace
}  // namespace xyl::test
