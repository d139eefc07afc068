// The big robot: its numbers over the enemy parent's, its front cone and sweeping rear cone, the
// facing list and death sprites its Step keeps, its sprite turned to the player while attacking,
// its own previous position, the end of a reload, its death in two explosions and what its
// Clean Up frees. Its Steps here run with the game held, so that the enemy parent's upkeep (a
// freeze) adds nothing to what the robot's own Step does.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/RobotGame.h"

namespace xyl::test {
namespace {

class BotBigTest : public RobotGameTest {
 protected:
  CInstance* Robot(float rx = 200, float ry = 150) {
    game.SetGlobal("pause", 1);
    return game.Create("obj_bot_big", rx, ry);
  }
  void Step(CInstance* r) { game.RunEvent(r, EVENT_STEP, 0); }
};

TEST_F(BotBigTest, CreateSetsItsNumbersOverTheEnemyParents) {
  LoadRobotGame(60);
  CInstance* r = game.Create("obj_bot_big", 200, 150);
  const std::map<std::string, double> numbers = {
      {"hp_max", 70}, {"hp", 70}, {"melee_stun_duration_enemy", 21}, {"damage", 30}, {"aggroed", 0},
      {"mine_aggro", 0}, {"has_shot", 0}, {"attack_speed", 10}, {"shoot_range", 350}, {"ammo_clip", 1},
      {"ammo_clip_size", 1}, {"ammo_capacity", 100000}, {"reloading", 0}, {"bullet_cooldown_def", 30},
      {"bullet_cooldown_aggro", 10}, {"bullet_cooldown", 30}, {"bullet_spread", 0}, {"angle_spread", 0},
      {"bullet_amount", 1}, {"bullet_loudness", 225}, {"center_y", 23}, {"height", 55}, {"ammo_flag", 0},
      {"attack_angle", 0}, {"health_y", 105}, {"move_speed_def", 2}, {"image_speed_def", 1 / 1.75},
      {"shadow_x_scale", 1.8}, {"shadow_ratio", 1.2}, {"shadow_y_shift", 0}, {"body_shadow", 1},
      {"sight_angle_def", 80}, {"sight_angle", 80}, {"sight_angle_def_2", 55}, {"sight_angle_2", 55},
      {"cone_angle", 180}, {"swivel_threshold", 45}, {"swivel_index", 0}, {"swivel_speed_base", 0.7},
      {"swivel_speed", 0.7}, {"swivel_switch", 1}, {"sprite_death", 481}, {"sprite_body", 482},
      // what the robot leaves as the enemy parent set it
      {"state", 33}, {"move_angle", 0}, {"body_flag", 1},
  };
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(r, name.c_str()), value) << name;
  EXPECT_NEAR(Builtin(r, "image_speed"), 1 / 1.75 / 2, 1e-6);  // the runtime keeps a float
  EXPECT_EQ(Text(r, "life_type"), "robot");
  EXPECT_EQ(Text(r, "attack_desig"), "spiderbot_ranged");
  EXPECT_EQ(Text(r, "character"), "bigbot");
  EXPECT_EQ(Text(r, "designation"), "enemy");
  EXPECT_EQ(List(r, "sight_angle_list"), (std::vector<double>{80, 55}));
  EXPECT_EQ(List(r, "move_angle_list"), (std::vector<double>{0, 180}));
  EXPECT_EQ(List(r, "sprite_list_idle"), (std::vector<double>{485, 486, 487, 488}));
  EXPECT_EQ(List(r, "sprite_list"), (std::vector<double>{477, 480, 479, 478}));
  EXPECT_EQ(List(r, "sound_list_step"), (std::vector<double>{129, 130, 131}));
  EXPECT_EQ(List(r, "sound_list_shoot"), (std::vector<double>{122, 123, 124}));
  // The parent's cone made way for a front cone of the same kind and a rear cone.
  ASSERT_EQ(game.Instances("obj_vision_cone").size(), 1u);
  CInstance* front = ById("obj_vision_cone", game.Get(r, "vision_cone_1"));
  CInstance* rear = ById("obj_vision_cone_bigbot", game.Get(r, "vision_cone_2"));
  ASSERT_NE(front, nullptr);
  ASSERT_NE(rear, nullptr);
  for (CInstance* cone : {front, rear}) {
    EXPECT_EQ(Var(cone, "creator"), Id(r).real());
    EXPECT_EQ(Builtin(cone, "x"), 200);
    EXPECT_EQ(Builtin(cone, "y"), 150);
    EXPECT_EQ(game.LayerOf(cone), "Instances");
  }
  EXPECT_EQ(Var(front, "move_angle"), 0);
  EXPECT_EQ(Var(rear, "move_angle"), 180);
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_EQ(Var(light, "creator"), Id(r).real());
  EXPECT_EQ(game.LayerOf(light), "lights_point");
}

// From 0 the offset rises by 0.7 a step, turns at the first step at 45 or beyond, and so swings
// between +45.5 and -45.5: the first end after 65 steps, then one every 130.
TEST_F(BotBigTest, TheRearConeSweepsBehindTheFacingAndTheListFollowsBothCones) {
  LoadRobotGame();
  CInstance* r = Robot();
  CInstance* front = ById("obj_vision_cone", game.Get(r, "vision_cone_1"));
  CInstance* rear = ById("obj_vision_cone_bigbot", game.Get(r, "vision_cone_2"));
  std::vector<int> ends;
  double low = 0, high = 0;
  for (int n = 1; n <= 400; ++n) {
    Step(r);
    const double swivel = Var(r, "swivel_index");
    if (std::abs(std::abs(swivel) - 45.5) < 1e-6) ends.push_back(n);
    low = std::min(low, swivel);
    high = std::max(high, swivel);
    // Facing right, the rear cone looks straight back (-180) swung by the sweep, not wrapped.
    EXPECT_DOUBLE_EQ(Var(r, "cone_angle"), -180 + swivel) << n;
    EXPECT_EQ(Var(rear, "move_angle"), Var(r, "cone_angle")) << n;
    EXPECT_EQ(Var(front, "move_angle"), 0) << n;
    EXPECT_EQ(List(r, "move_angle_list"), (std::vector<double>{0, Var(r, "cone_angle")})) << n;
    if (n == 1) {
      EXPECT_DOUBLE_EQ(swivel, 0.7);
    }
  }
  EXPECT_EQ(ends, (std::vector<int>{65, 195, 325}));
  EXPECT_NEAR(low, -45.5, 1e-6);
  EXPECT_NEAR(high, 45.5, 1e-6);
}

// The sweep runs in every state, stunned or not, and the cones follow a new facing at once.
TEST_F(BotBigTest, TheSweepRunsInEveryStateAndTheConesFollowTheFacing) {
  LoadRobotGame();
  CInstance* r = Robot();
  for (double state : {33.0, 34.0, 35.0, 36.0, 39.0, 177.0, 178.0}) {
    game.Set(r, "state", state);
    const double before = Var(r, "swivel_index");
    Step(r);
    EXPECT_NE(Var(r, "swivel_index"), before) << state;
  }
  game.Set(r, "move_angle", 90);
  Step(r);
  const double swivel = Var(r, "swivel_index");
  EXPECT_DOUBLE_EQ(Var(r, "cone_angle"), -90 + swivel);
  EXPECT_EQ(Var(ById("obj_vision_cone", game.Get(r, "vision_cone_1")), "move_angle"), 90);
  EXPECT_EQ(List(r, "move_angle_list")[0], 90);
  EXPECT_DOUBLE_EQ(List(r, "move_angle_list")[1], -90 + swivel);
}

TEST_F(BotBigTest, TheDeathAndBodySpritesFollowTheFacing) {
  LoadRobotGame();
  CInstance* r = Robot();
  const std::map<double, std::pair<double, double>> cases = {
      {0, {481, 482}},   {45, {481, 482}},  {90, {481, 482}},  {90.1, {483, 484}}, {180, {483, 484}},
      {269.9, {483, 484}}, {270, {481, 482}}, {300, {481, 482}}, {-90, {481, 482}}, {450, {481, 482}},
  };
  for (const auto& [angle, sprites] : cases) {
    game.Set(r, "move_angle", angle);
    Step(r);
    EXPECT_EQ(Var(r, "sprite_death"), sprites.first) << angle;
    EXPECT_EQ(Var(r, "sprite_body"), sprites.second) << angle;
  }
}

// While attacking, the sprite turns to the player's sector: walking when the robot moved during
// the last step, standing otherwise; the facing itself is left to the movement.
TEST_F(BotBigTest, WhileAttackingItsSpriteTurnsToThePlayer) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  CInstance* p = Player(0, 0);
  struct Case {
    double dir;
    bool moved;
    double sprite;
  };
  const Case cases[] = {
      {0, true, 477},    {35, true, 480},  {34, true, 477},  {144, true, 480}, {145, true, 479},
      {215, true, 478},  {324, true, 478}, {325, true, 477}, {35, false, 486}, {145, false, 487},
      {215, false, 488}, {325, false, 485}, {90, false, 486},
  };
  for (const Case& c : cases) {
    const double rad = c.dir * M_PI / 180;
    Put(p, "x", 200 + 100 * std::cos(rad));
    Put(p, "y", 150 - 100 * std::sin(rad));
    game.Set(r, "state", 36);
    game.Set(r, "x_prev", c.moved ? 199.0 : 200.0);
    game.Set(r, "y_prev", 150);
    Put(r, "sprite_index", 1);
    Step(r);
    EXPECT_EQ(Num(r, "sprite_index"), c.sprite) << c.dir << (c.moved ? " moved" : " standing");
    EXPECT_EQ(Var(r, "move_angle"), 0) << c.dir;
  }
}

TEST_F(BotBigTest, TheAttackSpriteIsLeftAloneOutsideTheAttackOrWithoutAPlayer) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  for (double state : {33.0, 35.0, 177.0}) {
    game.Set(r, "state", state);
    Put(r, "sprite_index", 1);
    Step(r);
    EXPECT_EQ(Num(r, "sprite_index"), 1) << state;
  }
  game.Set(r, "state", 36);
  Put(r, "sprite_index", 1);
  Step(r);
  EXPECT_EQ(Num(r, "sprite_index"), 1) << "no player";
  EXPECT_EQ(game.LastError(), "");
}

// The leg frames 0 and 4 are kept in step_index while walking; step_current always holds the frame.
TEST_F(BotBigTest, WhileAttackingItKeepsTheLegFrames) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  Player(300, 150);
  // Sprites of eight frames, so that the frame set here outlasts the change of sprite.
  const double robotSprite = game.Call("asset_get_index", {"spr_robot"}).real();
  for (const char* list : {"sprite_list", "sprite_list_idle"}) {
    for (int k = 0; k < 4; ++k) game.Call("ds_list_set", {game.Get(r, list), k, robotSprite});
  }
  struct Case {
    bool moved;
    double frame, stepIndexBefore, stepCurrent, stepIndexAfter;
  };
  const Case cases[] = {
      {true, 4.5, 0, 4, 4}, {true, 0.2, 4, 0, 0}, {true, 3, 0, 3, 0}, {true, 4, 4, 4, 4}, {false, 4, 0, 4, 0},
  };
  for (const Case& c : cases) {
    game.Set(r, "state", 36);
    game.Set(r, "x_prev", c.moved ? 199.0 : 200.0);
    game.Set(r, "step_index", c.stepIndexBefore);
    Put(r, "image_index", c.frame);
    Step(r);
    EXPECT_EQ(Var(r, "step_current"), c.stepCurrent) << c.frame;
    EXPECT_EQ(Var(r, "step_index"), c.stepIndexAfter) << c.frame;
  }
}

TEST_F(BotBigTest, ItKeepsItsOwnPreviousPositionInEveryState) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  for (double state : {33.0, 36.0, 177.0}) {
    game.Set(r, "state", state);
    Put(r, "x", 210 + state);
    Put(r, "y", 90);
    Step(r);
    EXPECT_EQ(Var(r, "x_prev"), 210 + state) << state;
    EXPECT_EQ(Var(r, "y_prev"), 90) << state;
  }
}

// Killed while attacking: the enemy parent's Step destroys it, and with it its lists, so the rest of
// its own Step has nothing left to turn or record.
TEST_F(BotBigTest, KilledWhileAttackingItGoesWithoutAnError) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  Player(300, 150);
  game.Set(r, "state", 36);
  game.Set(r, "x_prev", 199.0);
  game.Set(r, "hp", 0);
  Step(r);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_TRUE(game.Instances("obj_bot_big").empty());
  EXPECT_EQ(game.Instances("obj_enemy_body").size(), 1u);
}

TEST_F(BotBigTest, AlarmThreeEndsTheReload) {
  LoadRobotGame();
  CInstance* r = Robot();
  game.Set(r, "ammo_clip", 0);
  game.Set(r, "reloading", 1);
  game.RunEvent(r, EVENT_ALARM, 3);
  EXPECT_EQ(Var(r, "ammo_clip"), 1);
  EXPECT_EQ(Var(r, "reloading"), 0);
}

TEST_F(BotBigTest, ItDiesInTwoExplosionsOnlyWhenItLeavesABody) {
  LoadRobotGame();
  CInstance* r = Robot(200, 150);
  game.Call("instance_destroy", {Id(r)});
  const std::vector<CInstance*> blasts = game.Instances("obj_turret_exp");
  ASSERT_EQ(blasts.size(), 2u);
  const std::vector<std::vector<double>> expected = {{208, 130, 528}, {194, 125, 529}};
  for (size_t k = 0; k < 2; ++k) {
    const std::vector<double> made = {Builtin(blasts[k], "x"), Builtin(blasts[k], "y"),
                                      Builtin(blasts[k], "sprite_index")};
    EXPECT_EQ(made, expected[k]);
    EXPECT_EQ(game.LayerOf(blasts[k]), "Instances");
  }
  EXPECT_EQ(Var(r, "explosion_1"), Id(blasts[0]).real());
  EXPECT_EQ(Var(r, "explosion_2"), Id(blasts[1]).real());
  ASSERT_FALSE(game.Calls("audio_play_sound_on").empty());
  const StandInCall bang = game.Calls("audio_play_sound_on").back();
  EXPECT_EQ(bang.arguments[0].real(), 7);
  EXPECT_EQ(bang.arguments[1].real(), 132);
  EXPECT_EQ(bang.arguments[3].real(), 100);

  CInstance* quiet = Robot(50, 50);
  game.Set(quiet, "body_flag", 0);
  const size_t sounds = SoundsPlayed().size();
  game.Call("instance_destroy", {Id(quiet)});
  EXPECT_EQ(game.Instances("obj_turret_exp").size(), 2u);
  for (size_t i = sounds; i < SoundsPlayed().size(); ++i) EXPECT_NE(SoundsPlayed()[i], 132);
}

TEST_F(BotBigTest, ItsListsAreFreedOnceEach) {
  LoadRobotGame();
  game.StandIn("ds_list_destroy");
  CInstance* r = Robot();
  ASSERT_EQ(game.Calls("ds_list_destroy").size(), 1u) << "the parent's step sounds";
  std::vector<double> expected;
  for (const char* list : {"sound_list_melee_impact", "sound_list_step", "smoke_list", "sound_list_shoot",
                           "move_angle_list", "sight_angle_list", "sprite_list_idle", "sprite_list"}) {
    expected.push_back(Var(r, list));
  }
  game.Call("instance_destroy", {Id(r)});
  std::vector<double> destroyed;
  for (const StandInCall& c : game.Calls("ds_list_destroy")) destroyed.push_back(c.arguments[0].real());
  destroyed.erase(destroyed.begin());
  EXPECT_EQ(destroyed, expected);
}

}  // namespace
}  // namespace xyl::test
