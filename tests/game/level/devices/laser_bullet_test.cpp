// The turret's laser shot: its length to a block or the hitbox, the turn toward the player, the
// hits with their gate, Ziv's armour, the early ends, the fade and the opaque-block depth.
#include <algorithm>
#include <vector>

#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

class LaserBulletTest : public DeviceGameTest {
 protected:
  // Every test starts with a turret and its gun linked as in play. The gun's depth of -300 is the
  // one a beam takes over, so it differs from any depth derived from the turret's y.
  void SetUp() override {
    LoadDeviceGame();
    turret = game.Create("obj_turret", 100, 97);  // the muzzle at angle 0 is (105, 100)
    gun = game.Create("obj_turret_gun", 100, 97);
    S(gun, "depth", -300);
    S(turret, "turret_gun", gun->id);
    S(turret, "state", 0);
    S(turret, "attack_angle", 0);
  }
  // A shot as the turret makes it, at angle 0.
  CInstance* Shoot(double angle = 0) {
    // The shot starts at the muzzle, so lengths in the tests are measured from x 105 and a shot at
    // angle 0 runs along y 100.
    CInstance* beam = game.Create("obj_laser_bullet", 105, 100);
    CInstance* light = game.Create("obj_Aura_Fast_Light_Bullet_Laser", 105, 100, "lights_small");
    // The three angles start equal. The turning test later changes attack_angle alone and checks
    // that the other two follow.
    for (const char* name : {"direction", "image_angle", "attack_angle"}) S(beam, name, angle);
    S(beam, "aura_light", light->id);
    S(beam, "damage", 16);
    S(beam, "creator", turret->id);
    // Both fields name the turret, but they are separate: one test clears creator_id alone and
    // thereby stops the hits.
    S(beam, "creator_id", turret->id);
    return beam;
  }
  // A player standing at (x, y) with its hitbox there.
  CInstance* Player(float x, float y) {
    CInstance* player = game.Create("obj_player_parent", x, y);
    // The hitbox lies 8 pixels up and left of the player. A player at (205, 108) therefore has its
    // hitbox at (197, 100), right on a level shot.
    CInstance* hitbox = game.Create("obj_player_hitbox_dodor", x - 8, y - 8);
    S(hitbox, "creator", player->id);
    for (const char* name : {"armor", "hit", "hit_rect_flag", "invisible", "shoot_height"}) S(player, name, 0);
    S(player, "hp", 100);
    S(player, "height", 20);
    S(player, "life_type", "human");
    return player;
  }
  CInstance* turret = nullptr;
  CInstance* gun = nullptr;
};

TEST_F(LaserBulletTest, CreateSetsTheShotsDefaultsTheGlowAndTheImpactSounds) {
  CInstance* beam = Shoot();
  EXPECT_EQ(Real(beam, "distance"), 960);
  EXPECT_EQ(Real(beam, "_draw_alpha"), 1.5);
  // Built-in instance variables such as the image scales hold single precision, so the exact
  // comparison must be with 0.1f; a double 0.1 would differ in its last digits.
  EXPECT_EQ(Real(beam, "image_yscale"), 0.1f);
  EXPECT_EQ(Real(beam, "lethal"), 1);
  // Eight flesh sounds, matching the eight ids from 146 to 153 that the hit test accepts.
  EXPECT_EQ(game.ListItems(V(beam, "sound_list_impact_flesh")).size(), 8u);
  CInstance* glow = game.Instances("obj_Aura_Fast_Light_Turret").at(0);
  EXPECT_EQ(Real(beam, "shoot_light"), glow->id);
  EXPECT_EQ(Real(glow, "creator"), beam->id);
  EXPECT_EQ(game.LayerOf(glow), "lights_small");
}

TEST_F(LaserBulletTest, TheBeamReachesTheFirstBlockOrStopsAtTheHitboxOrigin) {
  CInstance* beam = Shoot();
  game.Step();
  EXPECT_EQ(Real(beam, "image_xscale"), 0.1f) << "no hitbox: the beam keeps its length";
  // Its hitbox is at (297, 300), 200 pixels below the beam. A hitbox now exists, so the length is
  // worked out, but nothing is in the way and the beam gets its full distance of 960.
  CInstance* player = Player(305, 308);  // off the line
  game.Step();
  EXPECT_EQ(Real(beam, "image_xscale"), 960);
  S(player, "y", 108);  // hitbox at (297, 100)
  // The hitbox is moved by hand along with the player. The beam then ends at its origin, 297 - 105
  // = 192 pixels from the muzzle.
  S(game.Instances("obj_player_hitbox_dodor").at(0), "y", 100);
  game.Step();
  EXPECT_NEAR(Real(beam, "draw_distance"), 192, 1e-3);
  EXPECT_NEAR(Real(beam, "image_xscale"), 192, 1e-3);
  EXPECT_EQ(Real(beam, "depth"), -300) << "the gun's depth";
  // The block stands between muzzle and hitbox, so the nearer obstacle decides: 205 - 105 = 100,
  // give or take a pixel.
  game.Create("obj_bullet_collision_block", 205, 92);
  game.Step();
  EXPECT_NEAR(Real(beam, "draw_distance"), 100, 1.01);
  EXPECT_EQ(game.Global("test_sounds").real(), 0);
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBulletTest, AStillPlayerWithinADegreeIsNotFollowedAMovingOneIsAtTheTurnRate) {
  CInstance* player = Player(273, 108);  // hitbox 160 pixels out along the beam
  // The player stands at angle 0, so the beam is 0.9 degrees off, inside the one degree that is
  // tolerated while the player stands still.
  CInstance* beam = Shoot(0.9);
  game.Step();
  EXPECT_NEAR(Real(beam, "attack_angle"), 0.9, 1e-4);
  S(player, "speed", 1);
  // Ten degrees is far more than one step can turn, so the result shows the bare rate, 10 - 0.5 =
  // 9.5, and not the arrival at the player.
  S(beam, "attack_angle", 10);
  game.Step();
  EXPECT_NEAR(Real(beam, "attack_angle"), 9.5, 1e-3) << "0.5 degrees a step at 160 pixels";
  EXPECT_NEAR(Real(beam, "image_angle"), 9.5, 1e-3);
  EXPECT_NEAR(Real(beam, "direction"), 9.5, 1e-3);
}

// Armour is used up before hp. With 16 damage, armour 10 leaves 6 for hp, 100 - 6 = 94; armour 20
// takes it all and keeps 4. The flag stays 0 for a hit fully absorbed and also for one that costs
// a single point of hp.
struct HitCase {
  const char* what;
  double damage, armour;
  bool ziv;
  double hp, armourAfter, flag;
};

TEST_F(LaserBulletTest, AHitTakesHpOrArmourAndTheGateHoldsHalfASecond) {
  const std::vector<HitCase> cases = {
      {"Dodor", 16, 0, false, 84, 0, 1},
      {"damage 1", 1, 0, false, 99, 0, 0},
      {"Ziv, armour 10", 16, 10, true, 94, 0, 1},
      {"Ziv, armour 20", 16, 20, true, 100, 4, 0},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Ziv stands far from the beam and cannot be struck there; the two armour rows just need the
    // instance to exist.
    CInstance* ziv = c.ziv ? game.Create("obj_ziv", 900, 900) : nullptr;
    CInstance* camera = game.Create("obj_player_camera");
    CInstance* player = Player(205, 108);
    S(player, "armor", c.armour);
    CInstance* beam = Shoot();
    S(beam, "damage", c.damage);
    const size_t numbers = game.Instances("obj_dmg_number").size();
    game.Step();
    EXPECT_EQ(Real(player, "hp"), c.hp);
    EXPECT_EQ(Real(player, "armor"), c.armourAfter);
    EXPECT_EQ(Real(player, "hit_rect_flag"), c.flag);
    EXPECT_EQ(Real(player, "hit"), 1);
    EXPECT_EQ(Real(camera, "shake"), 4);
    ASSERT_EQ(game.Instances("obj_dmg_number").size(), numbers + 1);
    EXPECT_EQ(Real(game.Instances("obj_dmg_number").back(), "damage"), c.damage);
    const double sound = game.Calls("audio_play_sound_on").back().arguments[1].real();
    // The sound is picked at random from the list, so only its range can be checked.
    EXPECT_TRUE(sound >= 146 && sound <= 153);
    // The step of the hit and these 29 make 30 steps, half a second. The next step is the first
    // that can hurt again.
    game.Step(29);
    EXPECT_EQ(Real(player, "hp"), c.hp) << "no second hit within half a second";
    game.Step();
    // The second hit may cost armour, hp or both: with 4 armour left, 16 damage takes 4 and then
    // 12 hp. The sum falls in every row.
    EXPECT_LT(Real(player, "hp") + Real(player, "armor"), c.hp + c.armourAfter);
    for (CInstance* i : {beam, camera, player, game.Instances("obj_player_hitbox_dodor").at(0)}) {
      game.Call("instance_destroy", {Value(i->id)});
    }
    if (ziv != nullptr) game.Call("instance_destroy", {Value(ziv->id)});
    // The step clears away the destroyed instances, so the next row finds its own hitbox at index
    // 0.
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBulletTest, AShotWithoutAShooterNeverHits) {
  CInstance* player = Player(205, 108);
  CInstance* beam = Shoot();
  // The engine's value for no instance. The player stands on the beam and would otherwise be hit
  // in the first step; creator still names the turret, so the shot itself lives on.
  S(beam, "creator_id", -4);
  game.Step(3);
  EXPECT_EQ(Real(player, "hp"), 100);
}

TEST_F(LaserBulletTest, TheShotEndsWhenItsTurretGoesOrIsStunnedOrThePlayerCloaks) {
  // The rounds share one turret, so destroying it has to come last. The stunned state of the first
  // round is set back to 0 below for the same reason.
  for (int end = 0; end < 3; ++end) {
    SCOPED_TRACE(end);
    // The hitbox is far off the beam. The player is needed for the cloak case, but must not affect
    // the shot in another way.
    CInstance* player = Player(205, 300);
    CInstance* beam = Shoot();
    game.Step();
    // One undisturbed step shows that the shot survives by itself, so its end in the next step is
    // due to the change made between them.
    ASSERT_EQ(game.Instances("obj_laser_bullet").size(), 1u);
    if (end == 0) S(turret, "state", 177);
    if (end == 1) S(player, "invisible", 1);
    if (end == 2) game.Call("instance_destroy", {Value(turret->id)});
    game.Step();
    EXPECT_TRUE(game.Instances("obj_laser_bullet").empty());
    (void)beam;
    game.Call("instance_destroy", {Value(player->id)});
    game.Call("instance_destroy", {Value(game.Instances("obj_player_hitbox_dodor").at(0)->id)});
    if (end == 0) S(turret, "state", 0);
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBulletTest, TheFadeStopsHitsAfterTwentyDrawsAndEndsTheShotInTheThirtieth) {
  CInstance* beam = Shoot();
  // Alarm 0 starts the fade. From here each Draw takes 0.05 off the alpha: 1.5 - 19 * 0.05 = 0.55.
  game.RunEvent(beam, EVENT_ALARM, 0);
  for (int k = 0; k < 19; ++k) game.RunEvent(beam, EVENT_DRAW, 0);
  EXPECT_NEAR(Real(beam, "_draw_alpha"), 0.55, 1e-6);
  // The player is made only after the 19 draws, and events are run singly, because a whole game
  // step would bring other events with it and upset the count.
  CInstance* player = Player(205, 108);
  game.RunEvent(beam, EVENT_STEP, 0);
  game.RunEvent(beam, EVENT_STEP, 2);
  EXPECT_EQ(Real(player, "hp"), 84) << "still bright enough after 19";
  // Opens the hit gate again. Without this the gate alone would prevent the second hit, and the
  // check would say nothing about the alpha, now 0.5.
  S(beam, "hit_yet", 0);
  game.RunEvent(beam, EVENT_DRAW, 0);
  game.RunEvent(beam, EVENT_STEP, 2);
  EXPECT_EQ(Real(player, "hp"), 84) << "not after 20";
  // These nine make 29 draws and leave an alpha of 0.05, so the shot still exists. The thirtieth
  // brings it to 0.
  for (int k = 0; k < 9; ++k) game.RunEvent(beam, EVENT_DRAW, 0);
  EXPECT_EQ(game.Instances("obj_laser_bullet").size(), 1u);
  const size_t sparks = game.Instances("obj_sparks").size();
  game.RunEvent(beam, EVENT_DRAW, 0);
  EXPECT_GE(game.Instances("obj_sparks").size(), sparks + 6) << "the last Draw still throws sparks";
  // The instance is still there during its last Draw and leaves the game in the step after it.
  game.Step();
  EXPECT_TRUE(game.Instances("obj_laser_bullet").empty());
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBulletTest, TheDrawMovesTheLightsAndThrowsSparksAtBothEnds) {
  CInstance* beam = Shoot();
  game.Step();
  const size_t sparks = game.Instances("obj_sparks").size();
  game.RunEvent(beam, EVENT_DRAW, 0);
  const size_t made = game.Instances("obj_sparks").size() - sparks;
  // The far end throws two sparks and the muzzle four to ten, which gives the bounds 6 and 12. The
  // replay test below shows the loops behind these numbers.
  EXPECT_GE(made, 6u);
  EXPECT_LE(made, 12u);
  CInstance* glow = game.Instances("obj_Aura_Fast_Light_Turret").at(0);
  // The glow hangs 7 pixels below the beam's start at y 100.
  EXPECT_EQ(Real(glow, "y"), 107);
  EXPECT_EQ(Real(glow, "image_alpha"), 1.5f);
  CInstance* light = game.Instances("obj_Aura_Fast_Light_Bullet_Laser").at(0);
  EXPECT_EQ(Real(light, "image_yscale"), 0.2f);
  EXPECT_EQ(game.Calls("draw_sprite_ext").back().arguments[0].real(), 949);
}

TEST_F(LaserBulletTest, ABeamAcrossAnOpaqueBlockIsDrawnJustBehindThePlayer) {
  CInstance* player = Player(305, 108);
  S(player, "depth", -500);
  CInstance* beam = Shoot();
  // The block lies across the beam between muzzle and hitbox. A larger depth is drawn further
  // back, so -499 is one place behind the player's -500.
  CInstance* block = game.Create("obj_tile_opaque_block", 150, 95);
  game.Step();
  EXPECT_EQ(Real(beam, "depth"), -499);
  // With the block gone the gun's depth returns, so the choice is made anew in each step and not
  // kept.
  game.Call("instance_destroy", {Value(block->id)});
  game.Step();
  EXPECT_EQ(Real(beam, "depth"), -300);
}

// With the sparks' own code, whose Create draws random numbers of its own.
class LaserBulletSparksTest : public LaserBulletTest {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp, which loads the game; set afterwards it would come too
    // late for the load.
    sparkCode = true;
    LaserBulletTest::SetUp();
  }
};

// The test seeds the generator, runs one Draw, then seeds it again and repeats the draws by hand.
// Any change in their order or number shifts the later values and fails the comparison.
TEST_F(LaserBulletSparksTest, EachSparkTakesItsRandomValuesInTurnAfterItsOwnCreate) {
  CInstance* beam = Shoot(30);
  // Differs from the beam's 30 degrees on purpose, so the expected directions show which of the
  // two angles is used.
  S(turret, "attack_angle", 50);  // the sparks fly by the turret's angle
  game.Step();  // no hitbox: the beam stays 0.1 pixels long at 30 degrees from (105, 100)
  // Sparks that exist before the Draw are remembered by id, to leave them out of the comparison.
  std::vector<double> old;
  for (CInstance* s : game.Instances("obj_sparks")) old.push_back(s->id);
  game.Call("random_set_seed", {Value(7)});
  game.RunEvent(beam, EVENT_DRAW, 0);
  std::vector<CInstance*> thrown;
  for (CInstance* s : game.Instances("obj_sparks")) {
    if (std::find(old.begin(), old.end(), s->id) == old.end()) thrown.push_back(s);
  }
  // Ids rise in order of creation, so after sorting, entry i is the i-th spark thrown and pairs
  // with want[i].
  std::sort(thrown.begin(), thrown.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });

  // The same draws replayed in their order: a spark made by hand stands for each spark's Create.
  game.Call("random_set_seed", {Value(7)});
  // Uses the game's own random_range, so the replay takes its numbers from the same generator as
  // the Draw.
  auto draw = [this](double a, double b) { return game.Call("random_range", {Value(a), Value(b)}).real(); };
  struct Expected {
    double x, y, dir, spd;
  };
  std::vector<Expected> want;
  const double farX = 105 + game.Call("lengthdir_x", {Value(0.1f), Value(30)}).real();
  const double farY = 100 + game.Call("lengthdir_y", {Value(0.1f), Value(30)}).real();
  const double far = draw(1, 2);
  // The limit is a fraction, and the loop runs while k is below it: 1.3 lets k be 0 and 1, two
  // sparks, and a muzzle limit of 4.3 gives five.
  for (double k = 0; k < far; k += 1) {
    const double x = farX + draw(-3, 3);
    const double y = farY + draw(-3, 3);
    // Made between the position and the direction because the spark's Create draws random numbers
    // too. Leaving it out, or moving it, would put the rest of the sequence out of step.
    game.Create("obj_sparks");
    const double spread = draw(120, -120);
    // The spread has its own statement above so that it is drawn before the speed. At the far end
    // the turret's 50 degrees are subtracted, at the muzzle they are added.
    want.push_back({x, y, spread - 50, draw(1, 2)});
  }
  const double near = draw(4, 10);
  for (double k = 0; k < near; k += 1) {
    game.Create("obj_sparks");
    const double spread = draw(120, -120);
    // Muzzle sparks start at a fixed point, one pixel up and left of (105, 100), and draw no
    // numbers for their place.
    want.push_back({104, 99, 50 + spread, draw(1, 2)});
  }
  // Stops the test on a different count, since the loop below indexes both lists together.
  ASSERT_EQ(thrown.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    // Positions are built-in variables in single precision and need a wider tolerance than movDir
    // and movSpd.
    EXPECT_NEAR(Real(thrown[i], "x"), want[i].x, 1e-4);
    EXPECT_NEAR(Real(thrown[i], "y"), want[i].y, 1e-4);
    EXPECT_NEAR(Real(thrown[i], "movDir"), want[i].dir, 1e-9);
    EXPECT_NEAR(Real(thrown[i], "movSpd"), want[i].spd, 1e-9);
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
