// The robots' attacks: the five-point aim and the fall back to aggro when every point is behind
// cover (also in the middle of a volley), the big robot's missile volleys, chase and reload, the
// ranged robot's bullet volleys, chase, sidestep and reload, the smoke scatter and the lead of a
// moving player, and the melee robot's shock bolt, chase and sidestep.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/enemies/RobotGame.h"

namespace xyl::test {
namespace {

class RobotAttackTest : public RobotGameTest {
 protected:
  static inline const std::vector<std::string> kRobots = {"obj_bot_big", "obj_bot_ranged", "obj_bot_melee"};

  // A robot at (100, 200) in the attack state, ready to fire: its muzzle is at (100, 177).
  CInstance* Robot(const std::string& object) {
    CInstance* r = game.Create(object, 100, 200);
    game.Set(r, "state", 36);
    game.Set(r, "bullet_cooldown", 0);
    game.Set(r, "attack_steps", 0);
    return r;
  }
  // The projectile the robot shoots.
  static std::string Shot(const std::string& robot) { return robot == "obj_bot_big" ? "obj_missile" : "obj_bullet"; }
  std::vector<std::vector<double>> PathCalls(const char* name) {
    std::vector<std::vector<double>> out;
    for (const StandInCall& c : game.Calls(name)) {
      std::vector<double> a;
      for (const Value& v : c.arguments) a.push_back(v.real());
      out.push_back(a);
    }
    return out;
  }
};

// The player's hitbox centre (200, 177) and its corners: bottom right, top left, top right, bottom left.
TEST_F(RobotAttackTest, EachRobotAimsAtTheFirstOfTheFivePointsInTheLineOfFire) {
  LoadRobotGame();
  Player(200, 177);
  const std::vector<std::vector<double>> points = {{200, 177}, {220, 197}, {180, 157}, {220, 157}, {180, 197}};
  for (const std::string& robot : kRobots) {
    for (size_t hidden = 0; hidden < points.size(); ++hidden) {
      CInstance* r = Robot(robot);
      std::vector<CInstance*> blocks;
      for (size_t k = 0; k < hidden; ++k) blocks.push_back(Block(points[k][0], points[k][1]));
      const size_t shots = game.Instances(Shot(robot)).size();
      EXPECT_TRUE(Attack(r)) << robot << " " << hidden;
      EXPECT_EQ(Var(r, "attack_x"), points[hidden][0]) << robot << " " << hidden;
      EXPECT_EQ(Var(r, "attack_y"), points[hidden][1]) << robot << " " << hidden;
      EXPECT_EQ(Var(r, "has_shot"), 1) << robot << " " << hidden;
      EXPECT_EQ(Var(r, "state"), 36) << robot << " " << hidden;
      EXPECT_EQ(game.Instances(Shot(robot)).size(), shots + 1) << robot << " " << hidden;
      for (CInstance* b : blocks) game.Call("instance_destroy", {Id(b)});
    }
  }
}

// All five points behind cover: back to aggro at once, nothing fired, nothing taken from the clip,
// no countdown.
TEST_F(RobotAttackTest, EveryPointBehindCoverSendsTheRobotBackToAggro) {
  LoadRobotGame();
  Player(200, 177);
  for (double bx : {200.0, 220.0, 180.0}) {
    for (double by : {157.0, 177.0, 197.0}) Block(bx, by);
  }
  for (const std::string& robot : kRobots) {
    CInstance* r = Robot(robot);
    game.Set(r, "has_shot", 1);
    game.Set(r, "bullet_cooldown", 0.5);
    const bool clip = robot != "obj_bot_melee";  // the melee robot has none
    const double charges = clip ? Var(r, "ammo_clip") : 0;
    const double steps = Var(r, "attack_steps");
    EXPECT_FALSE(Attack(r)) << robot;
    EXPECT_EQ(Var(r, "state"), 35) << robot;
    EXPECT_EQ(Var(r, "has_shot"), 0) << robot;
    if (clip) {
      EXPECT_EQ(Var(r, "ammo_clip"), charges) << robot;
    }
    EXPECT_EQ(Var(r, "bullet_cooldown"), 0.5) << robot;
    EXPECT_EQ(Var(r, "attack_steps"), steps) << robot;
    EXPECT_TRUE(game.Instances("obj_bullet").empty()) << robot;
    EXPECT_TRUE(game.Instances("obj_missile").empty()) << robot;
    EXPECT_TRUE(Noises().empty()) << robot;
    if (!clip) {
      EXPECT_EQ(Var(r, "draw_shock"), 1) << "the shock is still drawn in that step";
    }
  }
}

// Losing sight in the second shot of a volley keeps the first bullet and the cooldown it set, and
// takes nothing from the clip.
TEST_F(RobotAttackTest, LosingSightMidVolleyKeepsWhatWasFired) {
  LoadRobotGame();
  Player(200, 177);
  Block(-500, -500);
  game.SetGlobal("robot_test_hidden_after", 1);
  CInstance* r = Robot("obj_bot_ranged");
  game.Set(r, "bullet_amount", 3);
  EXPECT_FALSE(Attack(r));
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u);
  EXPECT_EQ(Var(r, "state"), 35);
  EXPECT_EQ(Var(r, "has_shot"), 0);
  EXPECT_EQ(Var(r, "ammo_clip"), 3);
  EXPECT_EQ(Var(r, "bullet_cooldown"), 8) << "the first bullet's, not counted down";
  EXPECT_EQ(Noises().size(), 1u);
}

// With the player gone there is nothing to aim at: each robot falls back to aggro as when every
// point is behind cover.
TEST_F(RobotAttackTest, WithoutAPlayerEachRobotFallsBackToAggro) {
  LoadRobotGame();
  for (const std::string& robot : kRobots) {
    CInstance* r = Robot(robot);
    EXPECT_FALSE(Attack(r)) << robot;
    EXPECT_EQ(game.LastError(), "") << robot;
    EXPECT_EQ(Var(r, "state"), 35) << robot;
    EXPECT_EQ(Var(r, "has_shot"), 0) << robot;
  }
  EXPECT_EQ(game.Global("robot_test_hitbox_calls").real(), 0);
}

TEST_F(RobotAttackTest, TheBigRobotFiresAMissileFromItsMuzzleAndReloadsItsOneChargeClip) {
  LoadRobotGame(60);
  Player(200, 177);
  CInstance* r = Robot("obj_bot_big");
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  const double rid = Id(r).real();
  EXPECT_TRUE(Attack(r));
  ASSERT_EQ(game.Instances("obj_missile").size(), 1u);
  CInstance* m = game.Instances("obj_missile")[0];
  EXPECT_EQ(Builtin(m, "x"), 100);
  EXPECT_EQ(Builtin(m, "y"), 177);
  EXPECT_EQ(game.LayerOf(m), "Instances");
  EXPECT_EQ(Num(m, "direction"), 0);
  EXPECT_EQ(Var(m, "move_speed"), 10);
  EXPECT_EQ(Num(m, "speed"), 10);
  EXPECT_EQ(Var(m, "damage"), 30);
  EXPECT_EQ(Var(m, "creator"), rid);
  EXPECT_EQ(Var(m, "creator_id"), rid);
  EXPECT_EQ(Var(r, "attack_angle"), 0);
  EXPECT_EQ(Var(r, "ammo_clip"), 0);
  EXPECT_EQ(Var(r, "bullet_cooldown"), 29) << "30 set by the missile, then counted down";
  EXPECT_EQ(Var(r, "reloading"), 0) << "the reload is decided before the volley";
  EXPECT_EQ(Noises(), (std::vector<std::string>{"225,100,200,2," + std::to_string(static_cast<int>(rid)) + ",1,1,"}));
  ASSERT_EQ(game.Calls("audio_play_sound_on").size(), 1u);
  const StandInCall launch = game.Calls("audio_play_sound_on")[0];
  EXPECT_EQ(launch.arguments[0].real(), 7);
  EXPECT_TRUE(std::set<double>({122, 123, 124}).count(launch.arguments[1].real()));
  EXPECT_EQ(launch.arguments[3].real(), 100);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 1);
  EXPECT_EQ(Num(light, "alarm[0]"), 5);
  EXPECT_TRUE(game.Calls("path_start").empty()) << "within its range it stands";
  // Next step: the empty clip starts a reload of room_speed / 1.5 steps, and nothing fires.
  game.Set(r, "bullet_cooldown", 0);
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(Var(r, "reloading"), 1);
  EXPECT_EQ(Num(r, "alarm[3]"), 40);
  EXPECT_EQ(game.Instances("obj_missile").size(), 1u);
  game.RunEvent(r, EVENT_ALARM, 3);
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(game.Instances("obj_missile").size(), 2u);
}

// The big robot chases only a player more than shoot_range (350) from its muzzle, and never sidesteps.
TEST_F(RobotAttackTest, TheBigRobotChasesOnlyBeyondItsRangeAndNeverSidesteps) {
  LoadRobotGame();
  CInstance* p = Player(449, 177);  // 349 from the muzzle
  CInstance* r = Robot("obj_bot_big");
  game.Set(r, "attack_steps", 1000);
  game.Set(r, "attack_rand", 30);
  EXPECT_TRUE(Attack(r));
  EXPECT_TRUE(game.Calls("path_start").empty());
  EXPECT_TRUE(game.Calls("mp_grid_path").empty());
  Put(p, "x", 451);
  game.Set(r, "bullet_cooldown", 0);
  game.Set(r, "ammo_clip", 1);
  EXPECT_TRUE(Attack(r));
  const double grid = Var(r, "grid");
  const double path = Var(r, "path");
  EXPECT_EQ(game.Calls("path_end").size(), 1u);
  EXPECT_EQ(PathCalls("mp_grid_path"), (std::vector<std::vector<double>>{{grid, path, 100, 200, 451, 177, 1}}));
  EXPECT_EQ(PathCalls("path_start"), (std::vector<std::vector<double>>{{path, 2 / 1.5, 0, 0}}));
  EXPECT_EQ(PathCalls("path_set_kind"), (std::vector<std::vector<double>>{{path, 0}}));
  EXPECT_EQ(PathCalls("path_set_precision"), (std::vector<std::vector<double>>{{path, 8}}));
  EXPECT_EQ(Var(r, "attack_steps"), 15);
  EXPECT_EQ(game.Instances("obj_missile").size(), 2u) << "it fires on the move";
}

TEST_F(RobotAttackTest, TheRangedRobotFiresBulletsWithItsOwnShotSoundAndReloadsAfterThree) {
  LoadRobotGame(60);
  Player(200, 177);
  CInstance* r = Robot("obj_bot_ranged");
  const double rid = Id(r).real();
  for (int volley = 1; volley <= 3; ++volley) {
    game.Set(r, "bullet_cooldown", 0);
    EXPECT_TRUE(Attack(r)) << volley;
    EXPECT_EQ(Var(r, "ammo_clip"), 3 - volley) << volley;
    EXPECT_EQ(Var(r, "bullet_cooldown"), 7) << volley;
  }
  ASSERT_EQ(game.Instances("obj_bullet").size(), 3u);
  CInstance* b = game.Instances("obj_bullet")[0];
  EXPECT_EQ(Builtin(b, "x"), 100);
  EXPECT_EQ(Builtin(b, "y"), 177);
  EXPECT_EQ(Var(b, "move_speed"), 10);
  EXPECT_EQ(Num(b, "speed"), 10);
  EXPECT_EQ(Var(b, "damage"), 8);
  EXPECT_EQ(Var(b, "creator"), rid);
  EXPECT_EQ(Var(b, "creator_id"), rid);
  for (const StandInCall& c : game.Calls("audio_play_sound_on")) {
    EXPECT_EQ((std::vector<double>{c.arguments[0].real(), c.arguments[1].real(), c.arguments[2].real(),
                                   c.arguments[3].real()}),
              (std::vector<double>{7, 121, 0, 100}));
  }
  EXPECT_EQ(game.Calls("audio_play_sound_on").size(), 3u);
  game.Set(r, "bullet_cooldown", 0);
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(Var(r, "reloading"), 1);
  EXPECT_EQ(Num(r, "alarm[3]"), 40) << "reload_time";
  EXPECT_EQ(game.Instances("obj_bullet").size(), 3u);
}

// The ranged robot chases a player more than 250 pixels from its muzzle, whatever its range, and
// otherwise sidesteps once attack_steps has passed attack_rand.
TEST_F(RobotAttackTest, TheRangedRobotChasesBeyond250AndSidestepsWhenDue) {
  LoadRobotGame(60);
  CInstance* p = Player(351, 177);  // 251 from the muzzle
  CInstance* r = Robot("obj_bot_ranged");
  game.Set(r, "attack_rand", 40);
  EXPECT_TRUE(Attack(r));
  const double path = Var(r, "path");
  EXPECT_EQ(PathCalls("mp_grid_path").at(0).at(4), 351);
  EXPECT_EQ(PathCalls("path_start"), (std::vector<std::vector<double>>{{path, 2.5 / 1.5, 0, 0}}));
  EXPECT_EQ(Var(r, "attack_steps"), 20);

  Put(p, "x", 349);
  for (int n = 0; n < 20; ++n) {
    game.Set(r, "bullet_cooldown", 0);
    game.Set(r, "ammo_clip", 3);
    game.Set(r, "attack_steps", 41);
    game.Set(r, "attack_rand", 40);
    const size_t starts = game.Calls("path_start").size();
    EXPECT_TRUE(Attack(r));
    ASSERT_EQ(game.Calls("path_start").size(), starts + 1);
    EXPECT_EQ(game.Calls("path_set_kind").size(), 1u) << "a sidestep keeps the path's kind";
    const std::vector<double> hop = PathCalls("mp_grid_path").back();
    const double dx = hop[4] - 100;
    const double dy = hop[5] - 200;
    EXPECT_GE(std::abs(dx), 15);
    EXPECT_LE(std::abs(dx), 30);
    EXPECT_GE(std::abs(dy), 15);
    EXPECT_LE(std::abs(dy), 30);
    EXPECT_EQ(PathCalls("path_start").back(), (std::vector<double>{path, 2.5 / 1.5, 0, 0}));
    EXPECT_EQ(Var(r, "attack_steps"), 0);
    EXPECT_GE(Var(r, "attack_rand"), 30);
    EXPECT_LE(Var(r, "attack_rand"), 60);
  }
  // Not yet due: the path goes on.
  game.Set(r, "bullet_cooldown", 0);
  game.Set(r, "attack_steps", 40);
  game.Set(r, "attack_rand", 40);
  const size_t starts = game.Calls("path_start").size();
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(game.Calls("path_start").size(), starts);
}

// Smoke on the line of fire scatters each shot by up to 20 degrees; without it a still player is
// hit dead on.
TEST_F(RobotAttackTest, SmokeOnTheLineOfFireScattersTheShot) {
  LoadRobotGame();
  Player(200, 177);
  std::set<double> angles;
  for (int n = 0; n < 30; ++n) {
    CInstance* r = Robot("obj_bot_ranged");
    EXPECT_TRUE(Attack(r));
    EXPECT_EQ(Var(r, "smoke_spread"), 0);
    EXPECT_EQ(Var(r, "attack_angle"), 0);
  }
  Block(150, 177, "obj_smoke_new");
  for (int n = 0; n < 30; ++n) {
    CInstance* r = Robot("obj_bot_big");
    EXPECT_TRUE(Attack(r));
    const double spread = Var(r, "smoke_spread");
    EXPECT_GE(spread, -20);
    EXPECT_LE(spread, 20);
    EXPECT_EQ(Var(r, "angle_spread"), spread);
    EXPECT_NEAR(Var(r, "attack_angle"), spread, 1e-9);
    angles.insert(Var(r, "attack_angle"));
  }
  EXPECT_GT(angles.size(), 20u);
}

// The aim leads a moving player by its motion over half the bullet's flight time.
TEST_F(RobotAttackTest, TheShootingRobotsLeadAMovingPlayer) {
  LoadRobotGame();
  CInstance* p = Player(200, 177);
  Put(p, "hspeed", 4);
  Put(p, "vspeed", -2);
  for (const char* robot : {"obj_bot_big", "obj_bot_ranged"}) {
    CInstance* r = Robot(robot);
    EXPECT_TRUE(Attack(r)) << robot;
    // 100 pixels at 10 a step: 10 steps of flight, half of them led.
    EXPECT_DOUBLE_EQ(Var(r, "attack_distance"), 100) << robot;
    EXPECT_DOUBLE_EQ(Var(r, "attack_time"), 10) << robot;
    EXPECT_DOUBLE_EQ(Var(r, "attack_x"), 220) << robot;
    EXPECT_DOUBLE_EQ(Var(r, "attack_y"), 167) << robot;
    EXPECT_NEAR(Var(r, "attack_angle"), std::atan2(10, 120) * 180 / M_PI, 1e-4) << robot;  // single precision
  }
}

// The melee robot's bolt: on the aim point itself, heading along the line from its muzzle, slow,
// not lethal; one noise, no shot sound, no flash, no clip.
TEST_F(RobotAttackTest, TheMeleeRobotSetsASlowStunningBoltOnTheAimPoint) {
  LoadRobotGame();
  Player(180, 237);  // within shoot_range + 10 of the muzzle
  Block(180, 237);
  CInstance* r = Robot("obj_bot_melee");
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  const double rid = Id(r).real();
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(Var(r, "draw_shock"), 1);
  ASSERT_EQ(game.Instances("obj_bullet").size(), 1u);
  CInstance* b = game.Instances("obj_bullet")[0];
  // The centre is behind the block: the bottom-right corner (200, 257) is the aim.
  EXPECT_EQ(Builtin(b, "x"), 200);
  EXPECT_EQ(Builtin(b, "y"), 257);
  const double angle = std::fmod(std::atan2(-(257 - 177), 100) * 180 / M_PI + 360, 360);
  EXPECT_NEAR(Var(r, "attack_angle"), angle, 1e-4);  // single precision
  EXPECT_NEAR(Num(b, "direction"), angle, 1e-4);
  EXPECT_EQ(Var(b, "move_speed"), 1);
  EXPECT_EQ(Num(b, "speed"), 1);
  EXPECT_EQ(Var(b, "damage"), 10);
  EXPECT_EQ(Var(b, "creator"), rid);
  EXPECT_EQ(Var(b, "creator_id"), rid);
  EXPECT_EQ(Var(b, "bullet_shake"), 1);
  EXPECT_EQ(Var(b, "lethal"), 0);
  EXPECT_EQ(Var(r, "has_shot"), 1);
  EXPECT_EQ(Var(r, "bullet_cooldown"), 19);
  EXPECT_EQ(Noises(), (std::vector<std::string>{"150,100,200,2," + std::to_string(static_cast<int>(rid)) + ",1,1,"}));
  EXPECT_TRUE(game.Calls("audio_play_sound_on").empty());
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_TRUE(game.Calls("path_start").empty());
  // While the cooldown runs it only counts down, shock still drawn.
  for (double left = 18; left >= 0; --left) {
    EXPECT_TRUE(Attack(r));
    EXPECT_EQ(Var(r, "bullet_cooldown"), left);
    EXPECT_EQ(Var(r, "draw_shock"), 1);
  }
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u);
  EXPECT_EQ(game.Global("robot_test_hitbox_calls").real(), 1);
}

// Beyond shoot_range + 10 the melee robot chases at full walking speed and draws no shock that step.
TEST_F(RobotAttackTest, TheMeleeRobotChasesBeyondItsReachWithoutAShock) {
  LoadRobotGame();
  CInstance* p = Player(210, 177);  // 110 from the muzzle: within reach
  CInstance* r = Robot("obj_bot_melee");
  game.Set(r, "attack_rand", 50);
  EXPECT_TRUE(Attack(r));
  EXPECT_TRUE(game.Calls("path_start").empty());
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u);
  Put(p, "x", 211);
  game.Set(r, "bullet_cooldown", 0);
  EXPECT_TRUE(Attack(r));
  const double path = Var(r, "path");
  EXPECT_EQ(PathCalls("mp_grid_path"),
            (std::vector<std::vector<double>>{{Var(r, "grid"), path, 100, 200, 211, 177, 1}}));
  EXPECT_EQ(PathCalls("path_start"), (std::vector<std::vector<double>>{{path, 2.5, 0, 0}}));
  EXPECT_EQ(PathCalls("path_set_kind"), (std::vector<std::vector<double>>{{path, 0}}));
  EXPECT_EQ(PathCalls("path_set_precision"), (std::vector<std::vector<double>>{{path, 8}}));
  EXPECT_EQ(Var(r, "attack_steps"), 25);
  EXPECT_EQ(Var(r, "draw_shock"), 0);
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u) << "no strike while setting off";
  EXPECT_EQ(Var(r, "bullet_cooldown"), 0);
}

// Within reach, a due sidestep takes the place of the strike.
TEST_F(RobotAttackTest, TheMeleeRobotSidestepsInsteadOfStrikingWhenDue) {
  LoadRobotGame(60);
  Player(200, 177);
  CInstance* r = Robot("obj_bot_melee");
  game.Set(r, "attack_steps", 31);
  game.Set(r, "attack_rand", 30);
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(game.Calls("path_start").size(), 1u);
  EXPECT_EQ(PathCalls("path_start")[0][1], 2.5 / 1.5);
  EXPECT_EQ(Var(r, "attack_steps"), 0);
  EXPECT_TRUE(game.Instances("obj_bullet").empty());
  EXPECT_EQ(Var(r, "draw_shock"), 1);
  EXPECT_EQ(Var(r, "has_shot"), 0);
  game.Set(r, "bullet_cooldown", 0);
  EXPECT_TRUE(Attack(r));
  EXPECT_EQ(game.Instances("obj_bullet").size(), 1u) << "then it strikes";
}

}  // namespace
}  // namespace xyl::test
