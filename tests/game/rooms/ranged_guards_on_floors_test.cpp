// The ranged guards and the robots made on a mission floor: in every sprite they stand, walk or
// shoot in, the hitbox that takes the player's shots covers the body above their feet, around the
// point their own shots start from; a guard stunned while fighting the player turns to face it;
// a walking robot sounds its steps; the guards' and the ranged robot's bullets land on the player,
// the robot's also on a player half hidden behind cover; a guard and its bullets wait out the
// pause menu; and the big robot's missiles blow up at the player.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/enemies/EnemyStates.h"
#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace ranged_guards_on_floors_test {

constexpr int kStunned = 177;

const char* const kRangedGuards[] = {"obj_enemy_ranged_t1_thug",     "obj_enemy_ranged_t1_security",
                                     "obj_enemy_ranged_t1_hp",       "obj_enemy_ranged_t2_thug",
                                     "obj_enemy_ranged_t2_security", "obj_enemy_ranged_t2_hp",
                                     "obj_enemy_ranged_t3_thug",     "obj_enemy_ranged_t3_hp"};

class RangedGuardsOnFloors : public EveryGeneratedRoom {
 protected:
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
  for (const char* robot : {"obj_bot_melee", "obj_bot_ranged", "obj_bot_big"}) kinds.push_back(robot);
  std::string report;
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    CInstance* enemy = game.Create(kind, kX, kY);
    ASSERT_NE(enemy, nullptr);
    game.Step();
    CInstance* hitbox = HitboxOf(enemy, "obj_enemy_hitbox_parent");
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

// Each robot walking across the floor plays a step from its own step sounds twice a walk cycle:
// a walk of a few seconds gives several.
TEST_F(RangedGuardsOnFloors, AWalkingRobotSoundsItsSteps) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  constexpr double kX = 480, kY = 420;
  constexpr int kMostSteps = 600, kSounds = 4;
  for (const char* kind : {"obj_bot_melee", "obj_bot_ranged", "obj_bot_big"}) {
    SCOPED_TRACE(kind);
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    game.Set(player, "hp", 100000);  // the room's turrets keep shooting at it
    CInstance* robot = game.Create(kind, kX, kY);
    ASSERT_NE(robot, nullptr);
    game.Step();
    const std::vector<Value> steps = game.ListItems(game.Get(robot, "sound_list_step"));
    ASSERT_FALSE(steps.empty());
    const double emitter = game.Get(robot, "enemy_em").real();
    const int rid = robot->id;
    const size_t before = SoundsStarted();
    int sounded = 0;
    for (int step = 0; step < kMostSteps && sounded < kSounds; ++step) {
      robot->SetPosition(kX + step % 60, kY);  // walking right, back to the start once a second
      game.Step();
      ASSERT_NE(game.Call("instance_exists", {rid}).real(), 0) << "it went after " << step << " steps";
      sounded = StartedSince(before, steps, emitter);
    }
    EXPECT_EQ(sounded, kSounds);
    RemoveEnemy(robot);
    game.Step();
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Fighting a player who stands in the open close by, every ranged guard and the ranged robot fire
// bullets that end on the player's hitbox, each taking exactly its damage.
TEST_F(RangedGuardsOnFloors, AGuardsBulletsLandOnThePlayer) {
  const FixedRandomizeClock fixedClock;  // the guards' spread and timing the same in every run
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  RemoveTurrets();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double px = player->x, py = player->y;
  constexpr double kFull = 1000;
  std::vector<const char*> kinds(std::begin(kRangedGuards), std::end(kRangedGuards));
  kinds.push_back("obj_bot_ranged");
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    CInstance* guard = game.Create(kind, px + 60, py);
    ASSERT_NE(guard, nullptr);
    game.Step();
    game.Set(guard, "state", 36);
    std::map<int, Box> flying;  // where each bullet's mask is bound for next step
    std::set<int> fired;
    double lost = 0;
    for (int step = 0; step < 160; ++step) {
      game.Set(player, "hp", kFull);
      player->SetPosition(px, py);
      game.Step();
      const std::vector<CInstance*> hitbox = game.Instances("obj_player_hitbox_dodor");
      ASSERT_EQ(hitbox.size(), 1u);
      std::map<int, Box> now;
      for (CInstance* b : game.Instances("obj_bullet")) {
        if (game.Get(b, "creator").real() != guard->id) continue;
        const double heading = game.Get(b, "direction").real() * M_PI / 180, speed = game.Get(b, "speed").real();
        const double nx = b->x + speed * std::cos(heading), ny = b->y - speed * std::sin(heading);
        // A bullet made this step is still shrunk: at full size, turned along its flight, its square
        // mask reaches half its diagonal.
        const double reach = game.Call("sprite_get_width", {double(b->sprite_index)}).real() * M_SQRT1_2;
        now[b->id] = {nx - reach, ny - reach, nx + reach, ny + reach};
        fired.insert(b->id);
      }
      // Boxes are whole pixels; the bullet's place is not.
      const Box hit = BoxOf(hitbox[0]);
      const Box box = {hit.left - 1, hit.top - 1, hit.right + 1, hit.bottom + 1};
      for (const auto& [id, at] : flying) {
        if (now.count(id) != 0) continue;
        EXPECT_TRUE(Overlap(at, box)) << "a bullet ended away from the player, at " << at.left << ", " << at.top;
      }
      flying = now;
      lost += kFull - game.Get(player, "hp").real();
    }
    const double damage = game.Get(guard, "damage").real();
    EXPECT_GE(fired.size(), 3u);
    EXPECT_EQ(std::fmod(lost, damage), 0) << lost;
    EXPECT_GE(lost / damage, fired.size() - 1.0) << "bullets flew through the player";  // the last may still fly
    RemoveEnemy(guard);
    game.Step(2);
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A guard fighting the player holds its fire while the pause menu is open and its bullets in flight
// hang where they are; once the menu closes the bullets fly on and the guard fires again.
TEST_F(RangedGuardsOnFloors, AGuardAndItsBulletsWaitOutThePauseMenu) {
  constexpr int kEscape = 27;
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  RemoveTurrets();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double px = player->x, py = player->y;
  game.Set(player, "hp", 100000);
  CInstance* guard = game.Create("obj_enemy_ranged_t1_security", px + 150, py);
  ASSERT_NE(guard, nullptr);
  game.Step();
  game.Set(guard, "state", 36);
  const auto guardsBullets = [&] {
    std::map<int, std::pair<double, double>> at;
    for (CInstance* b : game.Instances("obj_bullet")) {
      if (game.Get(b, "creator").real() == guard->id) at[b->id] = {b->x, b->y};
    }
    return at;
  };
  for (int i = 0; i < 120 && guardsBullets().empty(); ++i) {
    player->SetPosition(px, py);
    game.Step();
  }
  ASSERT_FALSE(guardsBullets().empty()) << "it fires";
  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 1);
  const std::map<int, std::pair<double, double>> held = guardsBullets();
  const double hp = Var(player, "hp");
  game.Step(120);
  EXPECT_EQ(guardsBullets(), held) << "no new bullet, and the old ones stand still";
  EXPECT_EQ(Var(player, "hp"), hp);
  Tap(kEscape);
  ASSERT_EQ(game.Global("pause").real(), 0);
  std::set<int> fired;
  for (int i = 0; i < 120; ++i) {
    player->SetPosition(px, py);
    game.Step();
    for (const auto& [id, at] : guardsBullets()) {
      if (held.count(id) == 0) fired.insert(id);
    }
  }
  for (const auto& [id, at] : held) {
    const auto now = guardsBullets();
    EXPECT_TRUE(now.count(id) == 0 || now.at(id) != at) << "a bullet still hangs";
  }
  EXPECT_GE(fired.size(), 2u) << "it fires again";
  EXPECT_LT(Var(player, "hp"), hp) << "and hits";
  RemoveEnemy(guard);
  game.Step();
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A ranged robot facing a player whose hitbox centre is behind cover, with the lower right of the
// hitbox in the open, aims at that corner of the hitbox and its bullets land on the player.
TEST_F(RangedGuardsOnFloors, ARangedRobotShootsAPlayerHalfHiddenBehindCover) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  RemoveTurrets();
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double px = player->x, py = player->y;
  const std::vector<CInstance*> hitboxes = game.Instances("obj_player_hitbox_dodor");
  ASSERT_EQ(hitboxes.size(), 1u);
  const double hx = hitboxes[0]->x, hy = hitboxes[0]->y;
  // Cover just right of the hitbox, down to 2 pixels below its centre: the line from a muzzle level
  // with the centre meets it, the line to the corner 3 pixels inside the box's lower right does not.
  CInstance* cover = game.Create("obj_bullet_collision_block", hx + 10, hy - 20);
  ASSERT_NE(cover, nullptr);
  game.Set(cover, "image_xscale", 10.0 / 16);
  game.Set(cover, "image_yscale", 22.0 / 16);
  CInstance* robot = game.Create("obj_bot_ranged", hx + 100, hy);
  ASSERT_NE(robot, nullptr);
  robot->SetPosition(hx + 100, hy + game.Get(robot, "center_y").real());
  game.Step();
  game.Set(robot, "state", 36);
  game.Set(robot, "attack_rand", 100000);  // it holds its ground
  constexpr double kFull = 1000;
  std::set<int> fired;
  double lost = 0;
  for (int step = 0; step < 60; ++step) {
    game.Set(player, "hp", kFull);
    player->SetPosition(px, py);
    robot->SetPosition(hx + 100, hy + game.Get(robot, "center_y").real());
    game.Step();
    ASSERT_EQ(game.Get(robot, "state").real(), 36) << "it saw the corner at step " << step;
    for (CInstance* b : game.Instances("obj_bullet")) fired.insert(b->id);
    lost += kFull - game.Get(player, "hp").real();
  }
  EXPECT_GE(fired.size(), 2u);
  EXPECT_GE(lost, game.Get(robot, "damage").real() * (fired.size() - 1.0)) << "its bullets flew past the player";
  RemoveEnemy(robot);
  game.Step();
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A big robot fighting the player a little way off fires missiles that blow up where they meet
// the player, each once, and hurt it.
TEST_F(RangedGuardsOnFloors, ABigRobotsMissileBlowsUpAtThePlayer) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  const double px = player->x, py = player->y;
  CInstance* robot = game.Create("obj_bot_big", px + 120, py);
  ASSERT_NE(robot, nullptr);
  game.Step();
  game.Set(robot, "state", 36);
  std::set<int> missiles, blasts;
  int hurt = 0;
  for (int step = 0; step < 150; ++step) {
    game.Set(player, "hp", 1000);  // the room's turrets also shoot at it
    player->SetPosition(px, py);
    game.Step();
    for (CInstance* m : game.Instances("obj_missile")) missiles.insert(m->id);
    for (CInstance* b : game.Instances("obj_explosion_missile")) {
      if (!blasts.insert(b->id).second) continue;
      EXPECT_LT(std::hypot(b->x - px, b->y - py), 48) << "a missile blew up away from the player";
    }
    if (game.Get(player, "hp").real() <= 1000 - game.Get(robot, "damage").real()) ++hurt;
  }
  EXPECT_GE(missiles.size(), 2u);
  EXPECT_GE(blasts.size(), missiles.size() - 1) << "the missiles flew through the player";  // one may still fly
  EXPECT_LE(blasts.size(), missiles.size());
  EXPECT_GE(hurt, 1);
  RemoveEnemy(robot);
  game.Step();
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

}  // namespace ranged_guards_on_floors_test
}  // namespace xyl::test
