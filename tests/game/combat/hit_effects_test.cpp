// The effects of hits: the burst and blood sprayers, the particles' starting values, their
// shrinking, stuttering life, their depths and drawing, and the charge's dust puff.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/combat/CombatGame.h"

namespace xyl::test {
namespace {

// Creates hit particles through their spawn scripts or directly, then checks their starting
// values, life span, movement, depth and drawing. Where a value is random, a test repeats the
// creation and checks its range, overwrites the particle's variables to fix the outcome, or
// reseeds the generator and repeats the draws. Some tests advance the whole game with Step; others
// run one event of one instance, so that they can look at the state between Step and End Step.
// Instances are found by object, so particles left over from one round would be counted in the
// next unless they are destroyed or have shrunk away.
class HitEffectsTest : public CombatGameTest {
 protected:
  double HitEffect() { return game.ObjectIndex("obj_hit_effect"); }
  double FloorDepth() { return game.Call("layer_get_depth", {game.Call("layer_get_id", {"tile_floor3"})}).real(); }
  // Steps until no instance of the object is left (at most `limit`).
  int StepsToVanish(const char* object, int limit = 100) {
    int steps = 0;
    // The wait covers all instances of the object, not one particle, and the limit ends it if one
    // of them never goes.
    while (!game.Instances(object).empty() && steps < limit) {
      game.Step();
      ++steps;
    }
    return steps;
  }
};

TEST_F(HitEffectsTest, ABurstMakesBetweenItsCountsAroundThePoint) {
  struct Case {
    double least, most;
    size_t low, high;
  };
  // A fractional count is rounded up, as 4.3 gives 5, but an excess as small as 0.000001 adds no
  // instance, so 4.000001 still gives 4.
  for (const Case& c : {Case{4, 4, 4, 4}, Case{4.000001, 4.000001, 4, 4}, Case{4, 20, 4, 20}, Case{2, 10, 2, 10}}) {
    for (int round = 0; round < 5; ++round) {
      // The arguments are x, y, least and most count, spread, object, depth and colour.
      EXPECT_EQ(game.RunScript("scr_spawn_effect", {200, 150, c.least, c.most, 10, HitEffect(), -77, 153}).real(), 0);
      const auto made = game.Instances("obj_hit_effect");
      EXPECT_GE(made.size(), c.low) << c.least << " " << c.most;
      EXPECT_LE(made.size(), c.high) << c.least << " " << c.most;
      for (CInstance* i : made) {
        EXPECT_LE(std::abs(i->x - 200), 10);
        EXPECT_LE(std::abs(i->y - 150), 10);
        EXPECT_EQ(i->depth, -77);
        EXPECT_EQ(i->image_blend, 153u);
        EXPECT_EQ(game.LayerOf(i), "Instances");
      }
      // Destroying by object index removes the whole burst, so the next round counts only its own.
      game.Call("instance_destroy", {HitEffect()});
    }
  }
}

TEST_F(HitEffectsTest, BloodSpraysTwelveToTwentyDropletsOfItsColour) {
  for (int round = 0; round < 5; ++round) {
    EXPECT_EQ(game.RunScript("scr_spawn_blood", {120, 80, kFlesh}).real(), 0);
    const auto drops = game.Instances("obj_blood");
    EXPECT_GE(drops.size(), 12u);
    EXPECT_LE(drops.size(), 20u);
    for (CInstance* d : drops) {
      EXPECT_LE(std::abs(d->x - 120), 8);
      EXPECT_LE(std::abs(d->y - 80), 8);
      EXPECT_EQ(d->image_blend, kFlesh);
    }
    game.Call("instance_destroy", {game.ObjectIndex("obj_blood")});
  }
}

TEST_F(HitEffectsTest, EachParticleStartsWithinItsRanges) {
  struct Case {
    const char* object;
    double scaleHigh;   // scale drawn from 0.33 up to this
    double shrinkLow;   // sizeChange from scale / shrinkLow ...
    double shrinkHigh;  // ... to scale / shrinkHigh
  };
  // The larger divisor gives the slower shrinking: at scale 0.6 a hit effect loses between 0.6 /
  // 15 = 0.04 and 0.6 / 10 = 0.06 a step.
  for (const Case& c : {Case{"obj_hit_effect", 1, 15, 10}, Case{"obj_blood", 1, 10, 3}, Case{"obj_sparks", 0.8, 10, 3}}) {
    for (int round = 0; round < 20; ++round) {
      CInstance* p = game.Create(c.object, 50, 50);
      const double scale = p->image_xscale;
      EXPECT_GE(scale, 0.33 - 1e-6) << c.object;
      EXPECT_LT(scale, c.scaleHigh + 1e-6) << c.object;
      EXPECT_EQ(p->image_yscale, p->image_xscale);
      const double dir = Var(p, "movDir");
      const double spd = Var(p, "movSpd");
      EXPECT_GE(dir, 0);
      EXPECT_LT(dir, 360);
      EXPECT_GE(spd, 3);
      EXPECT_LT(spd, 12);
      // Friction depends on the speed drawn before it: speed 8 allows 1 to 4.
      EXPECT_GE(Var(p, "fric"), spd / 8 - 1e-6);
      EXPECT_LE(Var(p, "fric"), spd / 2 + 1e-6);
      EXPECT_GE(Var(p, "sizeChange"), scale / c.shrinkLow - 1e-6) << c.object;
      EXPECT_LE(Var(p, "sizeChange"), scale / c.shrinkHigh + 1e-6) << c.object;
      Destroy(p);
    }
  }
  CInstance* spark = game.Create("obj_sparks", 0, 0);
  EXPECT_EQ(Var(spark, "creator"), -4);
  // The drawing event reads this flag to skip the first frame.
  EXPECT_EQ(Var(spark, "draw_flag"), 0);
  CInstance* drop = game.Create("obj_blood", 0, 0);
  EXPECT_EQ(Var(drop, "layer_tile_floor3_depth"), FloorDepth());
}

// A burst lives 11 to 15 steps, blood and sparks 4 to 10: the scale falls by its sizeChange.
TEST_F(HitEffectsTest, ParticlesShrinkAwayInTheirSpanOfSteps) {
  struct Case {
    const char* object;
    int least, most;
  };
  for (const Case& c : {Case{"obj_hit_effect", 11, 15}, Case{"obj_blood", 4, 10}, Case{"obj_sparks", 4, 10}}) {
    for (int round = 0; round < 10; ++round) {
      CInstance* p = game.Create(c.object, 300, 300);
      // This must be worked out before stepping, which shrinks the scale. A ratio of 11.2 takes 12
      // steps; the 1e-5 keeps a rounding error such as 12.000003 from counting as 13.
      const int expected = static_cast<int>(std::ceil(p->image_xscale / Var(p, "sizeChange") - 1e-5));
      const int steps = StepsToVanish(c.object);
      EXPECT_EQ(steps, expected) << c.object;
      // The bounds follow from the divisors: a ratio between 10 and 15 rounds up to 11 to 15
      // steps, and one between 3 and 10 to 4 to 10.
      EXPECT_GE(steps, c.least) << c.object;
      EXPECT_LE(steps, c.most) << c.object;
    }
  }
}

TEST_F(HitEffectsTest, TheSpeedStuttersToAHaltAndMovesTheParticleAtEndStep) {
  CInstance* p = game.Create("obj_hit_effect", 100, 100);
  // With so small a sizeChange the 40 steps take only 0.04 off a scale of at least 0.33, so the
  // particle outlives the loop.
  SetAll(p, {{"sizeChange", 0.001}, {"movDir", 90}, {"movSpd", 5}, {"fric", 2}});
  bool changed = false;
  for (int i = 0; i < 40; ++i) {
    const double y = p->y;
    // Step chooses the speed and End Step moves by it. Running them apart lets the test read the
    // speed in between.
    game.RunEvent(p, EVENT_STEP, 0);
    const double speed = Var(p, "movSpd");
    if (!changed) {
      EXPECT_TRUE(speed == 5 || speed == 0 || speed == 2) << speed;
    } else {
      EXPECT_TRUE(speed == 0 || speed == 2) << "once changed it never returns: " << speed;
    }
    // Once set, this stays set, so from then on the starting speed of 5 is no longer accepted.
    changed = changed || speed != 5;
    game.RunEvent(p, EVENT_STEP, 2);
    // Direction 90 points up the screen, where y decreases, so the whole speed comes off y and x
    // stays put.
    EXPECT_NEAR(p->y, y - speed, 1e-4);
    EXPECT_NEAR(p->x, 100, 1e-4);
  }
  EXPECT_TRUE(changed);
}

TEST_F(HitEffectsTest, ABurstKeepsItsDepthAndBloodLiesOnTheFloor) {
  game.RunScript("scr_spawn_effect", {200, 150, 4, 4, 10, HitEffect(), -77, 0});
  // The spray is placed far down the room to show that its depth ignores y; a depth of -y - 32,
  // like a spark's, would be near -512.
  game.RunScript("scr_spawn_blood", {120, 480, 0});
  // Three steps is less than the shortest life of either particle, so both loops still find
  // instances on each pass.
  for (int i = 0; i < 3; ++i) {
    game.Step();
    for (CInstance* b : game.Instances("obj_hit_effect")) EXPECT_EQ(b->depth, -77);
    for (CInstance* d : game.Instances("obj_blood")) EXPECT_EQ(d->depth, FloorDepth() - 1);
  }
}

TEST_F(HitEffectsTest, ASparkFadesOnlyWhileItMoves) {
  CInstance* moving = game.Create("obj_sparks", 100, 100);
  SetAll(moving, {{"sizeChange", 0.001}, {"movSpd", 5}, {"fric", 5}});
  game.RunEvent(moving, EVENT_STEP, 0);
  EXPECT_LE(moving->image_alpha, 0.95 + 1e-6);
  EXPECT_GE(moving->image_alpha, 0.9 - 1e-6);
  CInstance* still = game.Create("obj_sparks", 100, 100);
  // This spark keeps the sizeChange it drew, at least a tenth of its scale, so it is gone within
  // ten steps, well inside the limit of 100.
  SetAll(still, {{"movSpd", 0}, {"fric", 0}});
  const int steps = StepsToVanish("obj_sparks");
  EXPECT_LE(steps, 1000);
  EXPECT_FALSE(Alive(still)) << "it still dies by shrinking";
}

TEST_F(HitEffectsTest, ASparkOfALaserBulletStaysInFrontOfTheTurretsGun) {
  CInstance* gun = game.Create("obj_turret_gun", 0, 0);
  gun->depth = -500;
  CInstance* turret = Enemy(0, 0);
  // The depth is found along a chain: the spark's creator is the laser, the laser's creator the
  // turret, and the turret's turret_gun the gun. The spark takes the gun's depth less one, -500 -
  // 1, and a lower depth is drawn in front.
  game.Set(turret, "turret_gun", Id(gun));
  CInstance* laser = game.Create("obj_laser_bullet", 0, 0);
  game.Set(laser, "creator", Id(turret));
  CInstance* spark = game.Create("obj_sparks", 40, 70);
  SetAll(spark, {{"creator", Id(laser)}, {"sizeChange", 0.001}});
  game.RunEvent(spark, EVENT_STEP, 0);
  EXPECT_EQ(spark->depth, -501);
  // The chain is cut from its far end, first the gun, then the turret, then the laser, so each
  // check meets a different missing link while the variables before it still hold the old ids.
  // Each time the spark falls back to -y - 32, here -102.
  Destroy(gun);
  game.RunEvent(spark, EVENT_STEP, 0);
  EXPECT_EQ(spark->depth, -70 - 32) << "a gun gone leaves the spark its own depth";
  Destroy(turret);
  game.RunEvent(spark, EVENT_STEP, 0);
  EXPECT_EQ(spark->depth, -70 - 32);
  Destroy(laser);
  game.RunEvent(spark, EVENT_STEP, 0);
  EXPECT_EQ(spark->depth, -70 - 32);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(HitEffectsTest, ASparkIsHiddenInItsFirstFrame) {
  CInstance* spark = game.Create("obj_sparks", 40, 70);
  game.RunEvent(spark, EVENT_DRAW, 0);
  EXPECT_TRUE(game.Calls("draw_self").empty());
  EXPECT_EQ(Var(spark, "draw_flag"), 1);
  game.RunEvent(spark, EVENT_DRAW, 0);
  // The log holds both drawings, so a count of one means that only the second drew the spark.
  EXPECT_EQ(game.Calls("draw_self").size(), 1u);
}

TEST_F(HitEffectsTest, ADropletIsDrawnWithTheBloodSprite) {
  CInstance* drop = game.Create("obj_blood", 40, 70);
  SetBuiltin(drop, "image_blend", kFlesh);
  game.RunEvent(drop, EVENT_DRAW, 0);
  const auto calls = game.Calls("draw_sprite_ext");
  ASSERT_EQ(calls.size(), 1u);
  // In order: sprite, frame, position, scales, angle, colour and alpha. The scales are read from
  // the droplet because they are random.
  const std::vector<double> args = {989, 0, 40, 70, drop->image_xscale, drop->image_yscale, 0, kFlesh, 1};
  ASSERT_EQ(calls[0].arguments.size(), args.size());
  for (size_t i = 0; i < args.size(); ++i) EXPECT_NEAR(calls[0].arguments[i].real(), args[i], 1e-5) << i;
}

TEST_F(HitEffectsTest, TheChargeDustPuffsOnceBehindTheLiving) {
  CInstance* dust = game.Create("obj_charge_dust", 30, 90);
  EXPECT_FLOAT_EQ(dust->image_speed, 1.5f);
  game.RunEvent(dust, EVENT_STEP, 0);
  // At y 90 the dust gets -80, and a higher depth is drawn further back.
  EXPECT_EQ(dust->depth, -80);
  int steps = 0;
  while (Alive(dust) && steps < 10) {
    game.Step();
    ++steps;
  }
  EXPECT_FALSE(Alive(dust)) << "gone at the end of its animation";
  EXPECT_LE(steps, 3);
}


// A seeded burst and spray replayed draw by draw: the count, then for each instance its x offset,
// its y offset and then the draws of its own Create (scale, direction, speed, floor, shrink).
TEST_F(HitEffectsTest, BurstsAndSpraysTakeTheirRandomValuesInTurn) {
  struct Case {
    const char* script;
    const char* object;
    std::vector<Value> arguments;
    // The burst is given its counts and spread as arguments; the blood script takes only a
    // position and a colour, so its 12, 20 and 8 are its own.
    double least, most, spread, shrinkLow, shrinkHigh;
  };
  const std::vector<Case> cases = {
      {"scr_spawn_effect", "obj_hit_effect", {200, 150, 4, 20, 10, HitEffect(), -77, 153}, 4, 20, 10, 15, 10},
      {"scr_spawn_blood", "obj_blood", {120, 80, kFlesh}, 12, 20, 8, 10, 3},
  };
  auto draw = [this](double a, double b) { return game.Call("random_range", {Value(a), Value(b)}).real(); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    game.Call("random_set_seed", {Value(11)});
    game.RunScript(c.script, c.arguments);
    std::vector<CInstance*> made = game.Instances(c.object);
    // Ids rise in order of creation, so sorting by them lines the instances up with the replayed
    // draws.
    std::sort(made.begin(), made.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });

    // The same seed restarts the same sequence, so the draws below return what the script and the
    // Create events received.
    game.Call("random_set_seed", {Value(11)});
    const double n = draw(c.least, c.most);
    ASSERT_EQ(made.size(), static_cast<size_t>(std::ceil(n)));
    for (size_t i = 0; i < made.size(); ++i) {
      SCOPED_TRACE(i);
      // Each draw has its own statement because its place in the sequence matters: one swapped,
      // added or missing draw shifts all the values after it, in this instance and the next ones.
      const double x = c.arguments[0].real() + draw(-c.spread, c.spread);
      const double y = c.arguments[1].real() + draw(-c.spread, c.spread);
      const double scale = draw(0.33, 1);
      const double dir = game.Call("random", {Value(360)}).real();
      const double spd = draw(3, 12);
      const double fric = draw(spd / 8, spd / 2);
      // This range needs the scale drawn four draws earlier, just as the friction's needs the
      // speed.
      const double shrink = draw(scale / c.shrinkLow, scale / c.shrinkHigh);
      EXPECT_NEAR(made[i]->x, x, 1e-4);
      EXPECT_NEAR(made[i]->y, y, 1e-4);
      EXPECT_NEAR(made[i]->image_xscale, scale, 1e-6);
      // Variables hold doubles and are compared closely; position and scale are stored as floats
      // and need the wider tolerances, as does sizeChange, which is derived from the scale.
      EXPECT_NEAR(Var(made[i], "movDir"), dir, 1e-9);
      EXPECT_NEAR(Var(made[i], "movSpd"), spd, 1e-9);
      EXPECT_NEAR(Var(made[i], "fric"), fric, 1e-9);
      EXPECT_NEAR(Var(made[i], "sizeChange"), shrink, 1e-6);
    }
    game.Call("instance_destroy", {game.ObjectIndex(c.object)});
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
