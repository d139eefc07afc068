// The walking mine made on a mission floor of the generated game: it stands on the feet its drop
// shadow and its body are placed at, its hitbox covers its middle, it sounds its steps as it walks,
// killed it leaves a wreck about the place its shadow grows at, hunting the player it blows up
// on it without one, its blast spares the guards and a player in a dodge roll and reaches each
// character through their own defences, and armed it is defused by a stunning swing and goes
// quietly to a killing one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/rooms/GeneratedRoomsGame.h"

namespace xyl::test {
namespace {

constexpr double kX = 480, kY = 420;

class WalkingMineOnFloor : public EveryGeneratedRoom {
 protected:
  double SpriteValue(const char* what, double sprite) { return game.Call(what, {sprite}).real(); }
  // The middle of `sprite` drawn at (x, y).
  std::pair<double, double> Middle(double sprite, double x, double y) {
    return {x - SpriteValue("sprite_get_xoffset", sprite) + SpriteValue("sprite_get_width", sprite) / 2,
            y - SpriteValue("sprite_get_yoffset", sprite) + SpriteValue("sprite_get_height", sprite) / 2};
  }
  // Long enough for a swing to land before it ends.
  static constexpr int kLongFuse = 30;
  // A mine set up and to the left of the player, which it faces from its start, hunted down to it
  // and armed on it; null when it never armed.
  CInstance* ArmedMine(CInstance* player) {
    game.Set(player, "hp", 1000);
    CInstance* mine = game.Create("obj_mine", player->x - 40, player->y - 20);
    game.Set(mine, "explode_time", kLongFuse);
    for (int step = 0; step < 180; ++step) {
      game.Step();
      if (game.Get(mine, "explode").real() != 0) return mine;
    }
    return nullptr;
  }
  // The game started on an emptied rm_16_1 and a mine armed on its player.
  void EnterWithArmedMine(CInstance** player, CInstance** mine) {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
    *player = Player();
    ASSERT_NE(*player, nullptr);
    *mine = ArmedMine(*player);
    ASSERT_NE(*mine, nullptr) << "it never armed";
  }
  // The player's swing over `target`, lasting as long as a real one.
  void Swing(CInstance* player, CInstance* target, double damage) {
    CInstance* swing = game.Create("obj_damage", target->x, target->y);
    game.Set(swing, "sprite_index", 67);
    game.Set(swing, "damage", damage);
    game.Set(swing, "creator", player->id);
    game.Set(swing, "alarm[0]", 2);
  }
  // A mine beside and below the player, armed, with its fuse ending in the next step.
  CInstance* MineBlowingUpBeside(CInstance* player) {
    CInstance* mine = game.Create("obj_mine", player->x - 8, player->y + 4);
    game.Set(mine, "explode", 1);
    game.Set(mine, "alarm[1]", 1);
    return mine;
  }
  CInstance* Mine() {
    CInstance* player = Player();
    if (player == nullptr) return nullptr;
    game.Set(player, "hp", 100000);  // the room's turrets keep shooting at it
    CInstance* mine = game.Create("obj_mine", kX, kY);
    game.Step();
    return mine;
  }
};

TEST_F(WalkingMineOnFloor, ItStandsOnItsShadowWithItsHitboxOnItsMiddle) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* mine = Mine();
  ASSERT_NE(mine, nullptr);
  CInstance* hitbox = nullptr;
  for (CInstance* h : game.Instances("obj_enemy_hitbox_parent"))
    if (game.Get(h, "creator").real() == mine->id) hitbox = h;
  ASSERT_NE(hitbox, nullptr);
  const double sprite = mine->sprite_index;
  // Its feet: where its drop shadow and the body it leaves are placed.
  const double feet = mine->y + game.Get(mine, "body_y_shift").real();
  EXPECT_EQ(feet, mine->y - game.Get(mine, "shadow_y_shift").real());
  const double bottom = mine->y - SpriteValue("sprite_get_yoffset", sprite) + SpriteValue("sprite_get_height", sprite);
  EXPECT_NEAR(bottom, feet, 2) << "the mine is drawn off its feet";
  const auto [mx, my] = Middle(sprite, mine->x, mine->y);
  EXPECT_NEAR(mx, mine->x, 1) << "the mine is drawn beside its place";
  EXPECT_NEAR(game.Get(mine, "cx").real(), mine->x, 1) << "it senses from beside itself";
  const int hitboxes = game.ObjectIndex("obj_enemy_hitbox_parent");
  auto hits = [&](double x, double y) {
    return game.Call("collision_point", {x, y, hitboxes, 0, 0}).real() == hitbox->id;
  };
  EXPECT_TRUE(hits(mx, my)) << "a shot at its middle misses";
  EXPECT_FALSE(hits(mx, feet + 6)) << "its hitbox reaches below its feet";
  EXPECT_FALSE(hits(mx + 14, my + 10)) << "its hitbox hangs off to its lower right";
  RemoveEnemy(mine);
  game.Step();
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Walking across the floor, it plays a step from its step sounds twice a walk cycle.
TEST_F(WalkingMineOnFloor, AWalkingMineSoundsItsSteps) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* mine = Mine();
  ASSERT_NE(mine, nullptr);
  const std::vector<Value> steps = game.ListItems(game.Get(mine, "sound_list_step"));
  ASSERT_FALSE(steps.empty());
  const double emitter = game.Get(mine, "enemy_em").real();
  const int id = mine->id;
  const size_t before = SoundsStarted();
  int sounded = 0;
  for (int step = 0; step < 600 && sounded < 4; ++step) {
    mine->SetPosition(kX + step % 60, kY);  // walking right, back to the start once a second
    game.Step();
    ASSERT_NE(game.Call("instance_exists", {id}).real(), 0) << "it went after " << step << " steps";
    sounded = StartedSince(before, steps, emitter);
  }
  EXPECT_EQ(sounded, 4);
  RemoveEnemy(mine);
  game.Step();
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Killed before its fuse ends, it falls through its death, its shadow growing from frame to frame,
// and ends in a wreck lying about the body's place, where that shadow is drawn.
TEST_F(WalkingMineOnFloor, AKilledMineFallsToAWreckAboutItsShadow) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* mine = Mine();
  ASSERT_NE(mine, nullptr);
  const double death = game.Get(mine, "sprite_death").real(), wreck = game.Get(mine, "sprite_body").real();
  game.Call("instance_destroy", {mine->id});
  const std::vector<CInstance*> bodies = game.Instances("obj_enemy_body");
  ASSERT_EQ(bodies.size(), 1u);
  CInstance* body = bodies[0];
  int deathFrames = 0;
  for (int step = 0; step < 60 && body->sprite_index != wreck; ++step) {
    const int frame = static_cast<int>(game.Get(body, "image_index").real());
    if (body->sprite_index == death) deathFrames = std::max(deathFrames, frame + 1);
    game.Step();
  }
  EXPECT_EQ(body->sprite_index, wreck) << "it never came to lie as a wreck";
  EXPECT_GT(deathFrames, 1) << "its death showed one frame, so its shadow never grew";
  for (const double sprite : {death, wreck}) {
    const auto [mx, my] = Middle(sprite, body->x, body->y);
    EXPECT_NEAR(mx, body->x, 2) << sprite << " lies beside its shadow";
    EXPECT_NEAR(my, body->y, 2) << sprite << " lies beside its shadow";
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// A mine that sees the player hunts it down, arms on touching it and blows up once: the player
// takes the blast's damage, the mine leaves no wreck, and the blast and its light go with its
// animation.
TEST_F(WalkingMineOnFloor, AHuntingMineBlowsUpOnThePlayerAndLeavesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 1000);
  // Up and to the left of the player, which it faces from its start.
  CInstance* mine = game.Create("obj_mine", player->x - 40, player->y - 20);
  const int id = mine->id;
  const double damage = game.Get(mine, "damage").real(), fuse = game.Get(mine, "explode_time").real();
  int armedAt = -1, blastAt = -1, goneAt = -1;
  double hpBefore = 0;
  std::vector<int> blasts;
  for (int step = 0; step < 180 && goneAt < 0; ++step) {
    if (blastAt < 0) hpBefore = game.Get(player, "hp").real();
    game.Step();
    if (game.Call("instance_exists", {id}).real() == 0) {
      goneAt = step;
      break;
    }
    if (armedAt < 0 && game.Get(mine, "explode").real() != 0) armedAt = step;
    for (CInstance* b : game.Instances("obj_explosion")) {
      if (std::find(blasts.begin(), blasts.end(), b->id) == blasts.end()) blasts.push_back(b->id);
    }
    if (blastAt < 0 && !blasts.empty()) blastAt = step;
  }
  ASSERT_GE(armedAt, 0) << "it never armed";
  EXPECT_EQ(blastAt, armedAt + fuse) << "the fuse";
  EXPECT_EQ(blasts.size(), 1u);
  ASSERT_GT(goneAt, blastAt) << "it never went";
  EXPECT_EQ(game.Get(player, "hp").real(), hpBefore - damage) << "the blast did not hurt the player once";
  EXPECT_TRUE(game.Instances("obj_enemy_body").empty()) << "it left a wreck";
  EXPECT_TRUE(game.Instances("obj_turret_exp").empty()) << "it made the small blast of a killed mine";
  game.Step(30);
  EXPECT_TRUE(game.Instances("obj_explosion").empty()) << "the blast outlived its animation";
  EXPECT_TRUE(game.Instances("obj_Aura_Fast_Light_Mine").empty()) << "the blast's light stayed";
  EXPECT_TRUE(game.Instances("obj_damage").empty());
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Armed on the player, a mine that the player's swing stuns in time is defused: its fuse stops,
// it never blows up, and the player takes nothing from it.
TEST_F(WalkingMineOnFloor, ASwingThatStunsAnArmedMineDefusesIt) {
  CInstance* player = nullptr;
  CInstance* mine = nullptr;
  ASSERT_NO_FATAL_FAILURE(EnterWithArmedMine(&player, &mine));
  const double hpBefore = game.Get(player, "hp").real(), mineHp = game.Get(mine, "hp").real();
  Swing(player, mine, 1);
  game.Step(2);
  EXPECT_EQ(game.Get(mine, "state").real(), 177) << "the swing did not stun it";
  EXPECT_LT(game.Get(mine, "hp").real(), mineHp);
  EXPECT_EQ(game.Get(mine, "explode").real(), 0) << "still armed while stunned";
  game.Step(kLongFuse);
  EXPECT_TRUE(game.Instances("obj_explosion").empty()) << "a defused mine blew up";
  EXPECT_EQ(game.Get(player, "hp").real(), hpBefore);
  RemoveEnemy(mine);
  game.Step(3);
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// The Step that defuses a stunned mine comes after the alarms: a swing that stuns it with one step
// of the fuse left defuses it all the same.
TEST_F(WalkingMineOnFloor, ASwingThatStunsAMineOnTheLastStepOfItsFuseDefusesIt) {
  CInstance* player = nullptr;
  CInstance* mine = nullptr;
  ASSERT_NO_FATAL_FAILURE(EnterWithArmedMine(&player, &mine));
  while (mine->alarm[1] > 2) game.Step();
  const double hpBefore = game.Get(player, "hp").real();
  Swing(player, mine, 1);
  game.Step();
  ASSERT_EQ(game.Get(mine, "state").real(), 177) << "the swing did not stun it";
  ASSERT_EQ(mine->alarm[1], 1) << "the stun lands with one step of the fuse left";
  const int id = mine->id;
  game.Step();
  EXPECT_TRUE(game.Instances("obj_explosion").empty()) << "a stunned mine blew up";
  EXPECT_EQ(game.Get(mine, "explode").real(), 0) << "defused";
  EXPECT_EQ(mine->alarm[1], -1);
  game.Step(10);
  EXPECT_TRUE(game.Instances("obj_explosion").empty()) << "a defused mine blew up";
  EXPECT_EQ(game.Get(player, "hp").real(), hpBefore);
  ASSERT_EQ(game.Call("instance_exists", {id}).real(), 1) << "the mine went";
  RemoveEnemy(mine);
  game.Step(3);
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// Armed on the player, a mine that the player's swing kills goes at once: it leaves its wreck and
// the small blast of a killed mine, never its own blast, and the player takes nothing from it.
TEST_F(WalkingMineOnFloor, ASwingThatKillsAnArmedMineLeavesAWreckAndNoBlast) {
  CInstance* player = nullptr;
  CInstance* mine = nullptr;
  ASSERT_NO_FATAL_FAILURE(EnterWithArmedMine(&player, &mine));
  const int id = mine->id;
  const double hpBefore = game.Get(player, "hp").real();
  Swing(player, mine, 100);
  game.Step(2);
  EXPECT_EQ(game.Call("instance_exists", {id}).real(), 0) << "the killed mine stayed";
  EXPECT_EQ(game.Instances("obj_enemy_body").size(), 1u);
  EXPECT_EQ(game.Instances("obj_turret_exp").size(), 1u);
  game.Step(kLongFuse);
  EXPECT_TRUE(game.Instances("obj_explosion").empty()) << "a killed mine blew up";
  EXPECT_EQ(game.Get(player, "hp").real(), hpBefore);
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// The blast hurts the player's side alone: a guard standing beside the mine keeps its health and is
// not stunned, and a player caught in a dodge roll takes nothing, the blast being spent on them all
// the same.
TEST_F(WalkingMineOnFloor, ABlastSparesTheGuardBesideItAndAPlayerInADodge) {
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(EnterEmptied("rm_16_1"));
  CInstance* player = Player();
  ASSERT_NE(player, nullptr);
  game.Set(player, "hp", 1000);
  struct Case {
    const char* what;
    bool dodging;
  };
  for (const Case& c : {Case{"standing", false}, Case{"dodging", true}}) {
    SCOPED_TRACE(c.what);
    CInstance* guard = game.Create("obj_enemy_melee_t1_thug", player->x + 12, player->y);
    CInstance* mine = MineBlowingUpBeside(player);
    const double hpBefore = game.Get(player, "hp").real(), guardHp = game.Get(guard, "hp").real();
    const double damage = game.Get(mine, "damage").real();
    if (c.dodging) game.Set(player, "state", 2);
    game.Step();
    ASSERT_EQ(game.Instances("obj_explosion").size(), 1u) << "it did not blow up";
    EXPECT_EQ(game.Get(player, "hp").real(), hpBefore - (c.dodging ? 0 : damage));
    EXPECT_TRUE(game.Instances("obj_damage").empty()) << "the blast was not spent on the player";
    EXPECT_EQ(game.Get(guard, "hp").real(), guardHp);
    EXPECT_NE(game.Get(guard, "state").real(), 177) << "the blast stunned the guard";
    game.Step(4);
    EXPECT_TRUE(game.Instances("obj_mine").empty());
    EXPECT_TRUE(game.Instances("obj_enemy_body").empty()) << "it left a wreck";
    RemoveEnemy(guard);
    game.Set(player, "state", 0);
    game.Step(30);
  }
  Collect("rm_16_1");
  EXPECT_EQ(failures_, "");
}

// The blast reaches each of the three characters through their own defences: it takes its damage
// and a point of energy, the point coming out of one of Vudodu's battery charges while there is
// one, and the damage going into Ziv's armour first.
TEST_F(WalkingMineOnFloor, ABlastTakesEachCharactersHealthAndEnergyThroughTheirOwnDefences) {
  struct Case {
    const char* room;  // a floor that character plays
    const char* character;
    const char* defence;  // "" for none
    double held, left;    // of the defence, before and after the blast
    double hpLost, energyLost;
  };
  const Case cases[] = {
      {"rm_1_1", "obj_dodor", "", 0, 0, 16, 1},
      {"rm_4_2", "obj_ziv", "armor", 10, 0, 6, 1},
      {"rm_16_1", "obj_spider", "battery_index", 2, 1, 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(EnterEmptied(c.room));
    RemoveTurrets();
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->object_index, game.ObjectIndex(c.character));
    game.Set(player, "hp", 100);
    game.Set(player, "energy", 10);
    if (*c.defence != 0) game.Set(player, c.defence, c.held);
    MineBlowingUpBeside(player);
    game.Step();
    ASSERT_EQ(game.Instances("obj_explosion").size(), 1u) << "it did not blow up";
    EXPECT_EQ(game.Get(player, "hp").real(), 100 - c.hpLost);
    EXPECT_EQ(game.Get(player, "energy").real(), 10 - c.energyLost);
    // The battery charges on meanwhile, by a small fraction of a charge a step.
    if (*c.defence != 0) {
      EXPECT_NEAR(game.Get(player, c.defence).real(), c.left, 0.01);
    }
    Collect(c.room);
  }
  EXPECT_EQ(failures_, "");
}

}  // namespace
}  // namespace xyl::test
