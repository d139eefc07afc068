// The guards' gunfire in the attack state: the volley with its bullets, sounds, noises and muzzle
// flash, the cooldown between volleys, the fall back to the chase when the line of fire is
// blocked, the reload, the chase and the sidestep before each bullet, and the aim with its lead,
// spread and smoke.
#include <cmath>
#include <string>
#include <vector>

#include "game/enemies/RangedGame.h"

namespace xyl::test {
namespace {

using L = std::vector<double>;

class RangedAttackTest : public RangedGameTest {
 protected:
  // A guard at (`x`, `y`) in the attack state with its cooldown over, the player resting 100 pixels
  // to the right of its muzzle and the hitbox centre there too; the random draws fixed.
  CInstance* Attacker(const char* guard, float x = 100, float y = 300) {
    CInstance* e = game.Create(guard, x, y);
    game.Set(e, "state", 36);
    game.Set(e, "bullet_cooldown", 0);
    game.Set(e, "attack_rand", 40);
    game.Set(e, "attack_steps", 0);
    if (CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(e, "shoot_light"))) game.Set(light, "duration", 5);
    if (game.Instances("obj_player_parent").empty()) Player(x + 100, y - 28);
    Hitbox(x + 100, y - 28);
    return e;
  }
  // One step of the gunfire: 1 when it ended the step early.
  double Fire(CInstance* e) { return game.RunScript("ranged_test_gunfire", {}, e).real(); }
  std::vector<CInstance*> Bullets() { return game.Instances("obj_bullet"); }
  std::vector<std::string> PathCalls() {
    std::vector<std::string> names;
    for (const StandInCall& call : game.Calls()) {
      if (call.name.rfind("path_", 0) == 0 || call.name == "mp_grid_path") names.push_back(call.name);
    }
    return names;
  }
  static double Direction(double x1, double y1, double x2, double y2) {
    double d = std::atan2(y1 - y2, x2 - x1) * 180 / M_PI;
    return d < 0 ? d + 360 : d;
  }

  void SetUp() override {
    RangedGameTest::SetUp();
    LoadRangedGame(60, true);
    FixRandom({{{-3, 3}, 2}, {{-20, 20}, 12}, {{15, 30}, 20}, {{0.5, 1}, 0.75}});
    Walls([](const std::string&, int) { return false; });
  }
};

TEST_F(RangedAttackTest, AVolleyFiresEachOfItsBulletsFromTheMuzzleAtTheHitbox) {
  CInstance* e = Attacker("obj_enemy_ranged_t2_thug", 100, 300);
  const size_t picksBefore = game.Calls("irandom_range").size();
  EXPECT_EQ(Fire(e), 0);
  const double id = Id(e).real();
  const double aim = Direction(100, 272, 200, 272) + 2;
  ASSERT_EQ(Bullets().size(), 5u);
  for (CInstance* b : Bullets()) {
    EXPECT_EQ(game.LayerOf(b), "Instances");
    EXPECT_EQ(Builtin(b, "x"), 100);
    EXPECT_EQ(Builtin(b, "y"), 272);
    EXPECT_NEAR(Builtin(b, "direction"), aim, 1e-4);
    EXPECT_EQ(Var(b, "move_speed"), 10);
    EXPECT_NEAR(Builtin(b, "speed"), 10, 1e-6);
    EXPECT_EQ(Var(b, "damage"), 4);
    EXPECT_EQ(Var(b, "creator"), id);
    EXPECT_EQ(Var(b, "creator_id"), id);
  }
  // One gunshot and one noise per bullet, one charge of the clip for the volley.
  const std::vector<StandInCall> shots = game.Calls("audio_play_sound_on");
  ASSERT_EQ(shots.size(), 5u);
  for (const StandInCall& shot : shots) EXPECT_EQ(Args(shot), (L{kSoundEmitter, 106, 0, 100}));
  const std::vector<StandInCall> picks = game.Calls("irandom_range");
  ASSERT_EQ(picks.size(), picksBefore + 5);
  for (size_t i = picksBefore; i < picks.size(); ++i) EXPECT_EQ(Args(picks[i]), (L{0, 3}));
  const std::vector<StandInCall> noises = game.Calls("ranged_test_noise");
  ASSERT_EQ(noises.size(), 5u);
  for (const StandInCall& noise : noises) EXPECT_EQ(Args(noise), (L{225, 100, 300, 2, id, 1, 1}));
  EXPECT_EQ(Var(e, "ammo_clip"), 4999);
  EXPECT_EQ(Var(e, "bullet_cooldown"), 39);  // 40 from the last bullet, less this step's count
  // What the stance and the next aim read.
  EXPECT_EQ(Var(e, "shoot_sprite_index"), 3);
  EXPECT_EQ(Var(e, "shoot_sprite_flag"), 1);
  EXPECT_EQ(Builtin(e, "image_speed"), 0);
  EXPECT_EQ(Var(e, "has_shot"), 1);
  EXPECT_EQ(Var(e, "state"), 36);
  EXPECT_EQ(Var(e, "attack_x"), 200);
  EXPECT_EQ(Var(e, "attack_y"), 272);
  EXPECT_EQ(Var(e, "attack_distance"), 100);
  EXPECT_EQ(Var(e, "attack_time"), 10);
  EXPECT_NEAR(Var(e, "attack_angle"), aim, 1e-9);
  EXPECT_EQ(Var(e, "angle_spread"), 2);
  EXPECT_EQ(Var(e, "smoke_spread"), 0);
  // The line of fire is tested before each bullet, from the muzzle to the hitbox centre.
  const std::vector<StandInCall> lines = game.Calls("collision_line");
  ASSERT_EQ(lines.size(), 10u);
  const double wall = game.ObjectIndex("obj_bullet_collision_block");
  EXPECT_EQ(Args(lines[0]), (L{100, 272, 200, 272, wall, 0, 1}));
  EXPECT_EQ(game.LastError(), "");
}

// A bullet sets the cooldown in full and the step's count takes one off: volleys every n steps.
TEST_F(RangedAttackTest, VolleysComeEveryCooldownOfSteps) {
  CInstance* e = Attacker("obj_enemy_ranged_t1_security");
  ASSERT_EQ(Var(e, "bullet_cooldown_def"), 40);
  std::vector<int> volleys;
  for (int step = 1; step <= 81; ++step) {
    const size_t before = Bullets().size();
    Fire(e);
    if (Bullets().size() > before) volleys.push_back(step);
  }
  EXPECT_EQ(volleys, (std::vector<int>{1, 41, 81}));
  EXPECT_EQ(Var(e, "ammo_clip"), 4997);
  // A cooldown that is not a whole number fires once it is below 1.
  game.Set(e, "bullet_cooldown", 0.5);
  const size_t before = Bullets().size();
  Fire(e);
  EXPECT_EQ(Bullets().size(), before + 1);
  game.Set(e, "bullet_cooldown", 1);
  Fire(e);
  EXPECT_EQ(Bullets().size(), before + 1);
  EXPECT_EQ(Var(e, "bullet_cooldown"), 0);
}

// A blocked line of fire sends the guard back to the chase at once: the bullets already fired
// stay, and neither the clip nor the cooldown is counted.
TEST_F(RangedAttackTest, ABlockedLineOfFireEndsTheStepAndTheAttack) {
  struct Case {
    int blockedShot;  // which bullet of the volley finds the line blocked
    double cooldownBefore, cooldownAfter;
  };
  const Case cases[] = {{0, 0, 0}, {0, 0.5, 0.5}, {2, 0, 40}, {4, 0, 40}};
  for (const Case& c : cases) {
    for (CInstance* b : Bullets()) game.Call("instance_destroy", {Id(b)});
    linesTested.clear();
    Walls([&c](const std::string& object, int before) {
      return object == "obj_bullet_collision_block" && before == c.blockedShot;
    });
    CInstance* e = Attacker("obj_enemy_ranged_t2_security");
    game.Set(e, "bullet_cooldown", c.cooldownBefore);
    game.Set(e, "has_shot", 1);
    const size_t noises = game.Calls("ranged_test_noise").size();
    EXPECT_EQ(Fire(e), 1) << c.blockedShot;
    EXPECT_EQ(Bullets().size(), static_cast<size_t>(c.blockedShot)) << c.blockedShot;
    EXPECT_EQ(game.Calls("ranged_test_noise").size(), noises + c.blockedShot) << c.blockedShot;
    EXPECT_EQ(Var(e, "state"), 35) << c.blockedShot;
    EXPECT_EQ(Var(e, "has_shot"), 0) << c.blockedShot;
    EXPECT_EQ(Var(e, "ammo_clip"), 5000) << c.blockedShot;
    EXPECT_EQ(Var(e, "bullet_cooldown"), c.cooldownAfter) << c.blockedShot;
    // The animation restarted for the bullet that was not fired.
    EXPECT_EQ(Var(e, "shoot_sprite_flag"), 1) << c.blockedShot;
    game.Call("instance_destroy", {Id(e)});
  }
}

TEST_F(RangedAttackTest, AReloadStartsOnlyInAStepWithoutAVolley) {
  struct Case {
    const char* guard;
    double clip, spare, reloading, cooldown;
    double bullets, reloadingAfter, alarm3, clipAfter;
  };
  const Case cases[] = {
      {"obj_enemy_ranged_t1_hp", 0, 5, 0, 0, 0, 1, 120, 0},       // empty: the reload starts
      {"obj_enemy_ranged_t3_hp", 0, 5, 0, 3, 0, 1, 40, 0},        // tier 3's short reload, also mid-cooldown
      {"obj_enemy_ranged_t1_hp", 0, 0, 0, 0, 0, 0, -1, 0},        // nothing to reload from: it only stands
      {"obj_enemy_ranged_t1_hp", 3, 5, 1, 0, 0, 1, -1, 3},        // no volley while a reload runs
      {"obj_enemy_ranged_t3_thug", 1, 5, 0, 0, 1, 0, -1, 0},      // the last shot: the reload waits a step
  };
  for (const Case& c : cases) {
    CInstance* e = Attacker(c.guard);
    game.Set(e, "ammo_clip", c.clip);
    game.Set(e, "ammo_capacity", c.spare);
    game.Set(e, "reloading", c.reloading);
    game.Set(e, "bullet_cooldown", c.cooldown);
    const size_t before = Bullets().size();
    const size_t paths = PathCalls().size();
    EXPECT_EQ(Fire(e), 0) << c.guard << " " << c.clip;
    EXPECT_EQ(Bullets().size() - before, c.bullets) << c.guard << " " << c.clip;
    EXPECT_EQ(Var(e, "reloading"), c.reloadingAfter) << c.guard << " " << c.clip;
    EXPECT_EQ(Alarm(e, 3), c.alarm3) << c.guard << " " << c.clip;
    EXPECT_EQ(Var(e, "ammo_clip"), c.clipAfter) << c.guard << " " << c.clip;
    EXPECT_EQ(Var(e, "state"), 36) << c.guard << " " << c.clip;
    if (c.bullets == 0) {
      EXPECT_EQ(PathCalls().size(), paths) << c.guard << " moves only to shoot";
    }
  }
}

// A tier 3 guard empties its clip in five single shots 8 steps apart, then reloads.
TEST_F(RangedAttackTest, ATier3GuardFiresFiveShotsThenReloadsToAFullClip) {
  CInstance* e = Attacker("obj_enemy_ranged_t3_thug");
  int step = 0;
  while (Var(e, "reloading") == 0 && step < 100) {
    Fire(e);
    ++step;
  }
  EXPECT_EQ(Bullets().size(), 5u);
  EXPECT_EQ(step, 34);  // shots at steps 1, 9, ... 33; the next step without one finds the clip empty
  EXPECT_EQ(Alarm(e, 3), 40);
  game.RunEvent(e, EVENT_ALARM, 3);
  EXPECT_EQ(Var(e, "ammo_clip"), 5);
  EXPECT_EQ(Var(e, "ammo_capacity"), 999995);
  EXPECT_EQ(Var(e, "reloading"), 0);
  for (CInstance* b : Bullets()) EXPECT_EQ(Var(b, "damage"), 8);
}

// Far off, the guard chases the player on the grid at two thirds of its speed; near, it steps
// aside when its sidestep timer has run out, else keeps to its path.
TEST_F(RangedAttackTest, BeforeEachBulletTheGuardChasesStepsAsideOrKeepsItsPath) {
  struct Case {
    const char* what;
    float playerX, playerY;  // the guard stands at (100, 300), its muzzle at (100, 272)
    double attackSteps;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> chase = {"path_end", "mp_grid_path", "path_start", "path_set_kind",
                                          "path_set_precision"};
  const std::vector<std::string> sidestep = {"path_end", "mp_grid_path", "path_start"};
  const Case cases[] = {
      {"far", 100, 21, 0, chase},
      {"250 from the muzzle, 278 from the feet", 100, 22, 0, {}},
      {"near, sidestep due", 200, 272, 41, sidestep},
      {"near, sidestep not due", 200, 272, 40, {}},
  };
  for (const Case& c : cases) {
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Id(p)});
    Player(c.playerX, c.playerY);
    CInstance* e = Attacker("obj_enemy_ranged_t1_thug");
    game.Set(e, "attack_steps", c.attackSteps);
    game.Set(e, "shoot_range", 600);  // the chase distance is the gunfire's own
    choicesLeft = {-1, 1};
    const size_t before = PathCalls().size();
    const size_t callsBefore = game.Calls().size();
    Fire(e);
    const std::vector<std::string> all = PathCalls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.calls) << c.what;
    std::vector<StandInCall> made(game.Calls().begin() + static_cast<long>(callsBefore), game.Calls().end());
    const double grid = Var(e, "grid");
    const double path = Var(e, "path");
    for (const StandInCall& call : made) {
      if (c.calls == chase) {
        if (call.name == "mp_grid_path") {
          EXPECT_EQ(Args(call), (L{grid, path, 100, 300, 100, 21, 1}));
        }
        if (call.name == "path_start") {
          EXPECT_EQ(Args(call), (L{path, 2 / 1.5, 0, 0}));
        }
        if (call.name == "path_set_kind") {
          EXPECT_EQ(Args(call), (L{path, 0}));
        }
        if (call.name == "path_set_precision") {
          EXPECT_EQ(Args(call), (L{path, 8}));
        }
      }
      if (c.calls == sidestep) {
        // 20 pixels left (the first choice, -1) and 20 down (the second, 1).
        if (call.name == "mp_grid_path") {
          EXPECT_EQ(Args(call), (L{grid, path, 100, 300, 80, 320, 1}));
        }
        if (call.name == "path_start") {
          EXPECT_EQ(Args(call), (L{path, 2 / 1.5, 0, 0}));
        }
      }
    }
    if (c.calls == chase) {
      EXPECT_EQ(Var(e, "attack_steps"), 20) << c.what;  // half of attack_rand
    }
    if (c.calls == sidestep) {
      EXPECT_EQ(Var(e, "attack_steps"), 0) << c.what;
      EXPECT_EQ(Var(e, "attack_rand"), 45) << c.what;  // 60 x 0.75
    }
    game.Call("instance_destroy", {Id(e)});
  }
}

// The sidestep's draws come in their written order: x's distance and sign, then y's.
TEST_F(RangedAttackTest, TheSidestepDrawsEachDistanceBeforeItsSign) {
  Player(200, 272);
  CInstance* e = Attacker("obj_enemy_ranged_t1_thug");
  game.Set(e, "attack_steps", 41);
  const size_t before = game.Calls().size();
  Fire(e);
  std::vector<std::string> draws;
  for (size_t i = before; i < game.Calls().size() && game.Calls()[i].name != "mp_grid_path"; ++i) {
    const StandInCall& call = game.Calls()[i];
    if (call.name == "random_range" || call.name == "choose") draws.push_back(call.name);
  }
  EXPECT_EQ(draws, (std::vector<std::string>{"random_range", "choose", "random_range", "choose"}));
}

// Only the first bullet of a volley can step aside: the sidestep restarts its own timer.
TEST_F(RangedAttackTest, AVolleyStepsAsideAtMostOnceButChasesBeforeEveryBullet) {
  CInstance* e = Attacker("obj_enemy_ranged_t2_hp");
  game.Set(e, "attack_steps", 41);
  Fire(e);
  EXPECT_EQ(game.Calls("path_end").size(), 1u);
  for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Id(p)});
  Player(700, 272);
  game.Set(e, "bullet_cooldown", 0);
  Fire(e);
  EXPECT_EQ(game.Calls("path_end").size(), 6u);
  EXPECT_EQ(game.Calls("path_start").back().arguments[1].real(), 2.5 / 1.5);
}

// The aim leads a moving player by half the bullet's flight, then takes the spread, and in smoke
// an extra scatter on top.
TEST_F(RangedAttackTest, TheAimLeadsAMovingPlayerAndScattersInSmoke) {
  struct Case {
    const char* guard;
    double hspeed, vspeed;
    bool smoke;
    double spread, smokeSpread;
  };
  const Case cases[] = {
      {"obj_enemy_ranged_t1_security", 0, 0, false, 0, 0},  // at rest and no spread: exactly on the hitbox
      {"obj_enemy_ranged_t1_security", 4, -2, false, 0, 0},
      {"obj_enemy_ranged_t1_security", 4, -2, true, 12, 12},
      {"obj_enemy_ranged_t2_thug", -3, 5, false, 2, 0},
      {"obj_enemy_ranged_t2_thug", -3, 5, true, 14, 12},
  };
  for (const Case& c : cases) {
    for (CInstance* p : game.Instances("obj_player_parent")) game.Call("instance_destroy", {Id(p)});
    for (CInstance* b : Bullets()) game.Call("instance_destroy", {Id(b)});
    Player(200, 272, c.hspeed, c.vspeed);
    Walls([&c](const std::string& object, int) { return c.smoke && object == "obj_smoke_new"; });
    CInstance* e = Attacker(c.guard);
    Hitbox(200, 272);
    game.Set(e, "bullet_amount", 1);
    Fire(e);
    // 100 pixels from the muzzle: 10 steps of flight, half of it led.
    const double ledX = 200 + 10 * c.hspeed / 2;
    const double ledY = 272 + 10 * c.vspeed / 2;
    EXPECT_EQ(Var(e, "attack_x"), ledX) << c.guard << c.smoke;
    EXPECT_EQ(Var(e, "attack_y"), ledY) << c.guard << c.smoke;
    EXPECT_EQ(Var(e, "smoke_spread"), c.smokeSpread) << c.guard << c.smoke;
    EXPECT_EQ(Var(e, "angle_spread"), c.spread) << c.guard << c.smoke;
    ASSERT_EQ(Bullets().size(), 1u);
    EXPECT_NEAR(Builtin(Bullets()[0], "direction"), Direction(100, 272, ledX, ledY) + c.spread, 1e-4)
        << c.guard << c.smoke;
    game.Call("instance_destroy", {Id(e)});
  }
}

TEST_F(RangedAttackTest, EachBulletLightsTheMuzzleFlashWhileItIsThere) {
  CInstance* e = Attacker("obj_enemy_ranged_t1_hp");
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(e, "shoot_light"));
  ASSERT_NE(light, nullptr);
  game.Set(light, "duration", 5);
  Fire(e);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 1);
  EXPECT_EQ(Alarm(light, 0), 5);
  EXPECT_EQ(Var(light, "aura_light_update"), 1);
  // Without its light the guard still fires.
  game.Call("instance_destroy", {Id(light)});
  game.Set(e, "bullet_cooldown", 0);
  Fire(e);
  EXPECT_EQ(Bullets().size(), 2u);
  EXPECT_EQ(game.LastError(), "");
}

// A whole Step of a guard in the attack state: the tier's Step runs the shooting counter, the enemy
// parent's runs the attack state, whose "ranged" section is the gunfire; a volley restarts the
// counter after this step's count, and a step cut short is not counted as an attack step.
TEST_F(RangedAttackTest, TheGuardsStepFiresThroughTheAttackState) {
  CInstance* e = Attacker("obj_enemy_ranged_t1_thug");
  game.Set(e, "shoot_sprite_flag", 1);
  game.Set(e, "shoot_sprite_index", 20);
  game.Set(e, "see_time", 12);
  game.RunEvent(e, EVENT_STEP, 0);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Var(e, "shoot_sprite_index"), 6);
  EXPECT_EQ(Var(e, "see_time"), 0);
  EXPECT_EQ(Var(e, "attack_steps"), 1);
  EXPECT_EQ(Var(e, "state"), 36);
  EXPECT_EQ(Var(e, "bullet_cooldown"), 39);
  Walls([](const std::string& object, int) { return object == "obj_bullet_collision_block"; });
  game.Set(e, "bullet_cooldown", 0);
  game.RunEvent(e, EVENT_STEP, 0);
  EXPECT_EQ(Bullets().size(), 1u);
  EXPECT_EQ(Var(e, "state"), 35);
  EXPECT_EQ(Var(e, "has_shot"), 0);
  EXPECT_EQ(Var(e, "attack_steps"), 1);
}

}  // namespace
}  // namespace xyl::test
