// The laser barrier: the beam's length to the first bullet block, the eased travel, the fading
// walls, hits on the player with the cooldown and the dodge, Ziv's armour, and the drawing by
// direction.
#include "game/level/devices/DeviceGame.h"

namespace xyl::test {
namespace {

class LaserBarrierTest : public DeviceGameTest {
 protected:
  void SetUp() override { LoadDeviceGame(); }
  // The emitter stands at (400, 400) in these tests. The full length of 320 thus ends at x 80 for
  // a beam to the left and at y 80 for one going up.
  CInstance* MakeLaser(double direction) {
    CInstance* laser = game.Create("obj_laser", 400, 400);
    S(laser, "aim_direction", direction);
    return laser;
  }
  // A player whose hitbox stands at (x, y).
  CInstance* MakePlayer(float x, float y, double hp = 100) {
    CInstance* player = game.Create("obj_player_parent", x, y);
    // The hitbox shares the player's position here, so a player on the beam's line is hit without
    // an offset to work out.
    CInstance* hitbox = game.Create("obj_player_hitbox_dodor", x, y);
    S(hitbox, "creator", player->id);
    for (const char* name : {"state", "armor", "hit_rect_flag", "hit"}) S(player, name, 0);
    S(player, "hp", hp);
    S(player, "height", 20);
    S(player, "life_type", "human");
    S(player, "bullet_stun_duration", 12);
    return player;
  }
};

TEST_F(LaserBarrierTest, CreateSetsTheBeamAndItsLight) {
  CInstance* laser = MakeLaser(180);
  EXPECT_EQ(Real(laser, "dmg_cooldown"), 30);
  EXPECT_EQ(Real(laser, "damage"), 15);
  EXPECT_EQ(Real(laser, "distance"), 320);
  EXPECT_EQ(Real(laser, "target_x"), 400);
  EXPECT_EQ(Real(laser, "sprite_base"), 999);
  CInstance* light = game.Instances("obj_Aura_Fast_Light_Laser").at(0);
  EXPECT_EQ(Real(laser, "aura_light"), light->id);
  EXPECT_EQ(game.LayerOf(light), "lights_small");
}

// wallX and wallY are read only when wall is true. A wall at 284 ends at 300 with its 16 pixels,
// so the left beam is 400 - 300 = 100 long, and the upward one 100 - 16 = 84.
struct LengthCase {
  const char* what;
  double direction;
  bool wall;
  float wallX, wallY;
  double expected;
};

TEST_F(LaserBarrierTest, TheBeamReachesTheFirstBulletBlockOrItsFullLength) {
  const std::vector<LengthCase> cases = {
      {"left, open", 180, false, 0, 0, 320},
      {"up, open", 90, false, 0, 0, 320},
      {"left, wall", 180, true, 284, 392, 100},
      {"up, wall: 16 shorter", 90, true, 392, 284, 84},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* laser = MakeLaser(c.direction);
    CInstance* wall = c.wall ? game.Create("obj_bullet_collision_block", c.wallX, c.wallY) : nullptr;
    game.Step();
    EXPECT_NEAR(Real(laser, "draw_distance"), c.expected, 1.01);
    // The depth is the negated y less 16 more: -(400 + 16).
    EXPECT_EQ(Real(laser, "depth"), -416);
    game.Call("instance_destroy", {Value(laser->id)});
    // A wall left standing would shorten the beams of later rows, so it goes together with its
    // laser.
    if (wall != nullptr) game.Call("instance_destroy", {Value(wall->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBarrierTest, TheEmitterEasesToTheFarPointAndBack) {
  CInstance* laser = MakeLaser(180);
  S(laser, "target_x", 460);
  // One way takes 180 steps. The easing is symmetrical, so half the time is also half the way: 400
  // + 60 / 2 = 430. Another 180 steps bring it back to 400.
  game.Step(90);
  EXPECT_NEAR(Real(laser, "x"), 430, 1e-3);
  game.Step(90);
  EXPECT_NEAR(Real(laser, "x"), 460, 1e-3);
  game.Step(180);
  EXPECT_NEAR(Real(laser, "x"), 400, 1e-3);
  // A turning beam.
  S(laser, "rotate", 1);
  game.Step(2);
  EXPECT_EQ(Real(laser, "aim_direction"), 181);
}

TEST_F(LaserBarrierTest, AHitHurtsOncePerCooldownAndADodgeStartsTheCooldownToo) {
  MakeLaser(180);
  CInstance* camera = game.Create("obj_player_camera");
  // The player stands 100 pixels out on a beam of 320, so it is hit in the first step.
  CInstance* player = MakePlayer(300, 400);
  game.Step();
  EXPECT_EQ(Real(player, "hp"), 85);
  EXPECT_EQ(Real(player, "hit_rect_flag"), 1);
  EXPECT_EQ(Real(player, "hit"), 1);
  EXPECT_EQ(Real(camera, "shake"), 4);
  ASSERT_EQ(game.Instances("obj_dmg_number").size(), 1u);
  CInstance* number = game.Instances("obj_dmg_number")[0];
  // The number appears at the top of the player, its y less its height: 400 - 20.
  EXPECT_EQ(Real(number, "y"), 380);
  EXPECT_EQ(Real(number, "damage"), 15);
  EXPECT_EQ(Real(number, "creator"), player->id);
  // The runner leaves a fired alarm at 0 for a step: a hit every 31 steps.
  game.Step(30);
  EXPECT_EQ(Real(player, "hp"), 85);
  game.Step();
  EXPECT_EQ(Real(player, "hp"), 70);
  // Dodging through: no harm, but the cooldown starts.
  game.Step(31);
  EXPECT_EQ(Real(player, "hp"), 55);
  // State 2 is the dodge. It begins right after a hit, so the next 31 steps end exactly on the
  // step where the following hit would fall.
  S(player, "state", 2);
  game.Step(31);
  EXPECT_EQ(Real(player, "hp"), 55);
  S(player, "state", 0);
  // The dodge took that hit's place and started a cooldown of its own. Being out of the dodge for
  // 30 steps is therefore not yet enough; the 31st hurts, 55 - 15 = 40.
  game.Step(30);
  EXPECT_EQ(Real(player, "hp"), 55) << "hurt only once the dodge's cooldown has run";
  game.Step();
  EXPECT_EQ(Real(player, "hp"), 40);
  EXPECT_EQ(game.LastError(), "");
}

struct ArmourCase {
  double armour, hp, armourAfter;
  int flag;
};

TEST_F(LaserBarrierTest, ZivLosesArmourFirst) {
  // Made once outside the loop, as each row needs Ziv to exist.
  game.Create("obj_ziv", 900, 900);
  // With 15 damage, armour 20 keeps 5 and armour 15 is just used up, both without loss of hp.
  // Armour 10 lets 5 through, 100 - 5 = 95, and the flag is set only in the rows where hp falls.
  const std::vector<ArmourCase> cases = {{20, 100, 5, 0}, {15, 100, 0, 0}, {10, 95, 0, 1}, {0, 85, 0, 1}};
  for (const ArmourCase& c : cases) {
    SCOPED_TRACE(c.armour);
    CInstance* laser = MakeLaser(180);
    CInstance* player = MakePlayer(300, 400);
    S(player, "armor", c.armour);
    game.Step();
    EXPECT_EQ(Real(player, "hp"), c.hp);
    EXPECT_EQ(Real(player, "armor"), c.armourAfter);
    EXPECT_EQ(Real(player, "hit_rect_flag"), c.flag);
    for (CInstance* i : {laser, player, game.Instances("obj_player_hitbox_dodor").at(0)}) {
      game.Call("instance_destroy", {Value(i->id)});
    }
    game.Step();
  }
}

TEST_F(LaserBarrierTest, AHorizontalBeamFadesTheWallItPassesNearAndAnUpwardOneNone) {
  CInstance* laser = MakeLaser(180);
  // The wall's origin lies 10 pixels above the beam's line at y 400, near it but not on it.
  CInstance* near = game.Create("obj_wall_fade", 300, 390);
  game.Step();
  EXPECT_EQ(Real(near, "entered"), 1);
  EXPECT_EQ(Real(near, "not_bullet_flag"), 1);
  // Cleared by hand, so that a 1 after the next step could come only from that step.
  S(near, "entered", 0);
  S(laser, "aim_direction", 90);
  // The wall is moved to within 8 pixels of the upward beam's line at x 400. It is as near as
  // before, so the direction alone explains why it is left as it was.
  S(near, "x", 392);
  S(near, "y", 300);
  game.Step();
  EXPECT_EQ(Real(near, "entered"), 0);
}

// A beam whose emitter travels across it ends at the player it hits, for that step's drawing; a
// beam that stands still, or travels along itself, keeps its full length.
TEST_F(LaserBarrierTest, OnlyABeamMovingAcrossItselfIsCutAtThePlayer) {
  // targetX and targetY are the end of the beam as drawn: the player's place when it is cut,
  // otherwise the full 320 pixels away, 400 - 320 = 80.
  struct CutCase {
    const char* what;
    double direction;
    double moveH, moveV;
    float playerX, playerY;
    double targetX, targetY;
  };
  const std::vector<CutCase> cases = {
      {"left, moving up and down", 180, 0, 40, 300, 400, 300, 400},
      {"left, still", 180, 0, 0, 300, 400, 80, 400},
      {"left, moving along", 180, 40, 0, 300, 400, 80, 400},
      {"up, moving sideways", 90, 40, 0, 400, 300, 400, 300},
      {"up, still", 90, 0, 0, 400, 300, 400, 80},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* laser = MakeLaser(c.direction);
    // Only the movement across the beam matters: up and down for a beam to the left, sideways for
    // one going up.
    S(laser, "move_distance_h", c.moveH);
    S(laser, "move_distance_v", c.moveV);
    CInstance* player = MakePlayer(c.playerX, c.playerY);
    game.Step();
    // Checked in every row, so a beam of full length cannot be explained by having missed the
    // player.
    EXPECT_LT(Real(player, "hp"), 100) << "the beam hit the player";
    EXPECT_NEAR(Real(laser, "laser_target_x"), c.targetX, 1e-3);
    EXPECT_NEAR(Real(laser, "laser_target_y"), c.targetY, 1e-3);
    for (CInstance* i : {laser, player, game.Instances("obj_player_hitbox_dodor").at(0)}) {
      game.Call("instance_destroy", {Value(i->id)});
    }
    game.Step();
  }
  EXPECT_EQ(game.LastError(), "");
}

TEST_F(LaserBarrierTest, TheDrawLaysOutEachDirectionAndDrawsNothingAtOtherAngles) {
  // The three counts are the calls that a single Draw adds. An upward beam has only its stretched
  // sprite, without line, emitter or sparks, and 45 degrees draws none of them.
  struct DrawCase {
    double direction;
    size_t stretched, lines, emitters;
    bool sparks;
  };
  const std::vector<DrawCase> cases = {
      {90, 1, 0, 0, false}, {0, 1, 1, 1, true}, {180, 1, 1, 1, true}, {270, 1, 1, 1, true}, {45, 0, 0, 0, false}};
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.direction);
    CInstance* laser = MakeLaser(c.direction);
    // Keeps the beam from turning in the step before the Draw, as the layout depends on the exact
    // angle.
    S(laser, "rotate", 0);
    game.Step();
    CInstance* light = game.Instances("obj_Aura_Fast_Light_Laser").back();
    // A marker no layout would produce. At 45 degrees it must still be there after the Draw, which
    // shows that the light was not touched.
    S(light, "x", 7);
    const size_t stretched = Count("draw_sprite_stretched_ext");
    const size_t lines = Count("draw_line_width_color");
    const size_t emitters = Count("draw_sprite");
    const size_t sparks = game.Instances("obj_sparks").size();
    game.RunEvent(laser, EVENT_DRAW, 0);
    EXPECT_EQ(Count("draw_sprite_stretched_ext") - stretched, c.stretched);
    EXPECT_EQ(Count("draw_line_width_color") - lines, c.lines);
    EXPECT_EQ(Count("draw_sprite") - emitters, c.emitters);
    const size_t made = game.Instances("obj_sparks").size() - sparks;
    if (c.sparks) {
      // The number of sparks is random, so the test allows a range; a direction without sparks
      // must give exactly none.
      EXPECT_GE(made, 4u);
      EXPECT_LE(made, 10u);
    } else {
      EXPECT_EQ(made, 0u);
    }
    if (c.direction == 45) {
      EXPECT_EQ(Real(light, "x"), 7);
    }
    if (c.direction == 180) {
      const auto b = game.Calls("draw_sprite_stretched_ext").back().arguments;
      EXPECT_NEAR(b[2].real(), 80, 1e-3);   // left: x - dx
      EXPECT_NEAR(b[4].real(), 320, 1e-3);  // width dx
      EXPECT_EQ(Real(light, "sprite_index"), 946);
      // The light is stretched with the beam, one unit of scale for 16 pixels: 320 / 16 = 20. The
      // upward beam does the same with its height.
      EXPECT_NEAR(Real(light, "image_xscale"), 20, 1e-4);
      EXPECT_NEAR(Real(light, "x"), 80, 1e-3);
    }
    if (c.direction == 90) {
      EXPECT_NEAR(Real(light, "image_yscale"), 20, 1e-4);
      EXPECT_NEAR(Real(light, "y"), 380, 1e-3);
    }
    game.Call("instance_destroy", {Value(laser->id)});
  }
  EXPECT_EQ(game.LastError(), "");
}

}  // namespace
}  // namespace xyl::test
