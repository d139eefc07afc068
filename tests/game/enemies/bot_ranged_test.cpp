// The ranged spider robot: its numbers over the enemy parent's, its two opposite cones, the sweep
// its Draw drives (cones, the sight tests' facing list, the scanning head) and when it holds, the
// gun arm turned to the player while hostile, the flashes on head and arm, the end of a reload,
// its death sound and what its Clean Up frees.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/enemies/RobotGame.h"

namespace xyl::test {
namespace {

class BotRangedTest : public RobotGameTest {
 protected:
  static constexpr double kTurn = 360.0 / (26 / 0.08);  // degrees per step, about 1.1077

  void Draw(CInstance* r) { game.RunEvent(r, EVENT_DRAW, 0); }
  double Cone(CInstance* r, const char* which) {
    return Var(ById("obj_vision_cone_spiderbot_quad", game.Get(r, which)), "move_angle");
  }
  std::vector<double> Args(const StandInCall& c) {
    std::vector<double> out;
    for (const Value& v : c.arguments) out.push_back(v.real());
    return out;
  }
  // The shader set for the head and arm of the last Draw (-1: none), found after the body's own
  // drawing and before the head.
  double HeadShader() {
    const std::vector<StandInCall>& calls = game.Calls();
    size_t head = calls.size();
    while (head > 0 && calls[head - 1].name != "draw_sprite") --head;
    double shader = -1;
    for (size_t i = head - 1; i > 0; --i) {
      const std::string& name = calls[i - 1].name;
      if (name == "draw_self" || name == "shader_reset") break;
      if (name == "shader_set") shader = calls[i - 1].arguments[0].real();
    }
    return shader;
  }
};

TEST_F(BotRangedTest, CreateSetsItsNumbersOverTheEnemyParents) {
  LoadRobotGame(60);
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  const std::map<std::string, double> numbers = {
      {"move_speed_def", 2.5}, {"hp_max", 55}, {"hp", 55}, {"melee_stun_duration_enemy", 23}, {"damage", 8},
      {"aggroed", 0}, {"has_shot", 0}, {"attack_speed", 10}, {"reload_time", 40}, {"ammo_clip", 3},
      {"ammo_clip_size", 3}, {"ammo_capacity", 100000}, {"reloading", 0}, {"bullet_cooldown_def", 8},
      {"bullet_cooldown_aggro", 10}, {"bullet_cooldown", 8}, {"bullet_spread", 0}, {"angle_spread", 0},
      {"bullet_amount", 1}, {"bullet_loudness", 225}, {"center_y", 23}, {"height", 40}, {"ammo_flag", 0},
      {"rotate_index", 0}, {"rotate_speed", 0.08}, {"rotate_max", 26}, {"image_speed_def", 2.5 / 1.75},
      {"shadow_x_scale", 1.5}, {"shadow_ratio", 1.1}, {"shadow_y_shift", 2}, {"shadow_threshold", 0},
      {"body_shadow", 1}, {"sight_angle_def", 40}, {"sight_angle", 40}, {"sight_angle_rotate_speed", kTurn},
      {"step_index", 0}, {"gun_direction", 270}, {"sprite_death", 502}, {"sprite_body", 503},
      // what the robot leaves as the enemy parent set it
      {"state", 33}, {"sight_angle_list", -1},
  };
  for (const auto& [name, value] : numbers) EXPECT_DOUBLE_EQ(Var(r, name.c_str()), value) << name;
  EXPECT_EQ(Text(r, "life_type"), "robot");
  EXPECT_EQ(Text(r, "attack_desig"), "spiderbot_ranged");
  EXPECT_EQ(Text(r, "character"), "enemy") << "not the big robot";
  EXPECT_EQ(List(r, "move_angle_list"), (std::vector<double>{0, 180}));
  EXPECT_EQ(List(r, "sprite_list_idle"), (std::vector<double>{497, 497, 497, 497}));
  EXPECT_EQ(List(r, "sprite_list"), (std::vector<double>{498, 501, 499, 500}));
  EXPECT_EQ(List(r, "sound_list_swish"), (std::vector<double>{91, 92, 93, 94, 95, 96, 97, 98, 99, 100}));
  EXPECT_EQ(List(r, "sound_list_step"), (std::vector<double>{111, 112, 113, 114, 115, 116, 117, 118, 119, 120}));
  EXPECT_TRUE(game.Instances("obj_vision_cone").empty());
  EXPECT_EQ(game.Instances("obj_vision_cone_spiderbot_quad").size(), 2u);
  for (const auto& [which, angle] : std::map<std::string, double>{{"vision_cone_1", 0}, {"vision_cone_2", 180}}) {
    CInstance* cone = ById("obj_vision_cone_spiderbot_quad", game.Get(r, which));
    ASSERT_NE(cone, nullptr) << which;
    EXPECT_EQ(Var(cone, "creator"), Id(r).real()) << which;
    EXPECT_EQ(Var(cone, "move_angle"), angle) << which;
    EXPECT_EQ(Builtin(cone, "x"), 300) << which;
    EXPECT_EQ(game.LayerOf(cone), "Instances") << which;
  }
  CInstance* light = ById("obj_Aura_Bullet_Light", game.Get(r, "shoot_light"));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(Var(light, "aura_light_alpha"), 0);
  EXPECT_EQ(Var(light, "creator"), Id(r).real());
  EXPECT_EQ(game.LayerOf(light), "lights_point");
}

// The first frame turns the cones one step, hands those directions to the list and then sets the
// cones back to 0 and 180.
TEST_F(BotRangedTest, TheFirstFrameTurnsTheConesOnceAndSetsThemBack) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  Draw(r);
  EXPECT_NEAR(List(r, "move_angle_list")[0], kTurn, 1e-9);
  EXPECT_NEAR(List(r, "move_angle_list")[1], 180 + kTurn, 1e-9);
  EXPECT_EQ(Cone(r, "vision_cone_1"), 0);
  EXPECT_EQ(Cone(r, "vision_cone_2"), 180);
  EXPECT_DOUBLE_EQ(Var(r, "rotate_index"), 0.08);
  Draw(r);
  EXPECT_NEAR(Cone(r, "vision_cone_1"), kTurn, 1e-9);
  EXPECT_NEAR(List(r, "move_angle_list")[1], 180 + kTurn, 1e-9);
}

// 325 additions of 0.08 reach 26 within the runtime's tolerance: the cycle is 325 frames, the head
// shows frame floor(rotate_index), and the cones turn through a full circle before starting again.
TEST_F(BotRangedTest, OneScanningCycleIs325FramesAndAFullTurn) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  for (int n = 1; n <= 324; ++n) {
    const double index = Var(r, "rotate_index");
    Draw(r);
    const std::vector<double> head = Args(game.Calls("draw_sprite").back());
    EXPECT_EQ(head[0], 504) << n;
    EXPECT_EQ(head[1], std::floor(index)) << n;  // 225 additions give 17.99999..., frame 17
  }
  EXPECT_NEAR(Var(r, "rotate_index"), 25.92, 1e-6);
  EXPECT_NEAR(Cone(r, "vision_cone_1"), 323 * kTurn, 1e-6);
  Draw(r);
  EXPECT_EQ(Var(r, "rotate_index"), 0) << "the 325th frame closes the cycle";
  EXPECT_NEAR(List(r, "move_angle_list")[0], 324 * kTurn, 1e-6);
  Draw(r);
  EXPECT_NEAR(List(r, "move_angle_list")[0], 360, 1e-6);
  EXPECT_NEAR(List(r, "move_angle_list")[1], 540, 1e-6);
  EXPECT_EQ(Cone(r, "vision_cone_1"), 0);
  EXPECT_EQ(Cone(r, "vision_cone_2"), 180);
}

// Stunned, the game held, an ability aimed, a hologram watched or a patrol pause: the head and the
// cones stand still, and the list keeps the cones' directions.
TEST_F(BotRangedTest, TheSweepHolds) {
  LoadRobotGame();
  struct Hold {
    const char* what;
    bool global;
    double value;
  };
  const Hold holds[] = {{"state", false, 177},      {"pause", true, 1},        {"targetting", true, 1},
                        {"perceive_holo", false, 1}, {"patrol_pause_flag", false, 1}};
  for (const Hold& h : holds) {
    CInstance* r = game.Create("obj_bot_ranged", 300, 200);
    Draw(r);
    Draw(r);
    if (h.global) {
      game.SetGlobal(h.what, h.value);
    } else {
      game.Set(r, h.what, h.value);
    }
    const double index = Var(r, "rotate_index");
    const double cone = Cone(r, "vision_cone_1");
    for (int n = 0; n < 3; ++n) Draw(r);
    EXPECT_EQ(Var(r, "rotate_index"), index) << h.what;
    EXPECT_EQ(Cone(r, "vision_cone_1"), cone) << h.what;
    EXPECT_EQ(List(r, "move_angle_list")[0], cone) << h.what;
    if (h.global) game.SetGlobal(h.what, 0);
  }
}

// The arm points at the player in aggro and attack, and keeps its last direction in every other state.
TEST_F(BotRangedTest, TheGunArmFollowsThePlayerOnlyWhileHostile) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  CInstance* p = Player(400, 100);
  Draw(r);
  EXPECT_EQ(Var(r, "gun_direction"), 270) << "patrolling";
  game.Set(r, "state", 35);
  Draw(r);
  EXPECT_NEAR(Var(r, "gun_direction"), 45, 1e-9);
  game.Set(r, "state", 36);
  Put(p, "x", 200);
  Draw(r);
  EXPECT_NEAR(Var(r, "gun_direction"), 135, 1e-9);
  game.Set(r, "state", 34);
  Put(p, "y", 300);
  Draw(r);
  EXPECT_NEAR(Var(r, "gun_direction"), 135, 1e-9) << "the aggro is over";
  game.Set(r, "state", 177);
  Draw(r);
  EXPECT_NEAR(Var(r, "gun_direction"), 135, 1e-9);
}

TEST_F(BotRangedTest, AHostileRobotWithoutAPlayerKeepsItsArm) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  game.Set(r, "state", 36);
  Draw(r);
  EXPECT_EQ(game.LastError(), "");
  EXPECT_EQ(Var(r, "gun_direction"), 270);
}

// The head sits a pixel higher and the arm a pixel higher on frames 2 and 5; the arm moves a pixel
// right while it points below 45 or above 235 degrees.
TEST_F(BotRangedTest, TheHeadAndArmFollowTheFrameAndTheGunDirection) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  game.Set(r, "state", 34);
  struct Case {
    double frame, gun, headY, armX, armY;
  };
  const Case cases[] = {
      {0, 270, 200, 301, 176},  {2, 270, 199, 301, 175},  {2.7, 100, 199, 300, 175}, {5, 45, 199, 300, 175},
      {5.9, 44.9, 199, 301, 175}, {3, 235, 200, 300, 176}, {4, 235.1, 200, 301, 176}, {6, 10, 200, 301, 176},
  };
  for (const Case& c : cases) {
    Put(r, "image_index", c.frame);
    game.Set(r, "gun_direction", c.gun);
    Draw(r);
    const std::vector<double> head = Args(game.Calls("draw_sprite").back());
    EXPECT_EQ(head[2], 300) << c.frame;
    EXPECT_EQ(head[3], c.headY) << c.frame;
    EXPECT_EQ(Args(game.Calls("draw_sprite_ext").back()),
              (std::vector<double>{505, 0, c.armX, c.armY, 1, 1, c.gun, 16777215, 1}))
        << c.frame << " " << c.gun;
  }
}

TEST_F(BotRangedTest, TheHeadAndArmShowTheHitAndStunFlashes) {
  LoadRobotGame();
  struct Case {
    const char* what;
    std::map<std::string, double> set;
    double shader;
  };
  const Case cases[] = {
      {"hit", {{"hit", 1}}, 3},
      {"taser hit", {{"taser_hit", 1}}, 3},
      {"hit while stunned", {{"hit", 1}, {"state", 177}}, 3},
      {"stunned", {{"state", 177}}, 0},
      {"after a hit", {{"hit_after", 1}}, 0},
      {"after a stun bolt", {{"taser_hit_after", 1}}, 2},
      {"stunned after a stun bolt", {{"taser_hit_after", 1}, {"state", 177}}, 2},
      {"nothing", {}, -1},
  };
  for (const Case& c : cases) {
    CInstance* r = game.Create("obj_bot_ranged", 300, 200);
    for (const auto& [name, value] : c.set) game.Set(r, name, value);
    const size_t uniforms = game.Calls("shader_set_uniform_f").size();
    Draw(r);
    EXPECT_EQ(HeadShader(), c.shader) << c.what;
    // The head and arm are drawn under it, and it is reset after the arm.
    const std::vector<StandInCall>& calls = game.Calls();
    EXPECT_EQ(calls.back().name, c.shader >= 0 ? "shader_reset" : "draw_sprite_ext") << c.what;
    if (c.shader == 2) {
      const std::vector<StandInCall> set = game.Calls("shader_set_uniform_f");
      ASSERT_EQ(set.size(), uniforms + 2) << c.what << ": the body's and the head's";
      EXPECT_EQ(set.back().arguments[0].real(), Var(r, "_uniSeed")) << c.what;
      EXPECT_EQ(set.back().arguments[1].real(), Var(r, "_seed")) << c.what;
      EXPECT_GE(Var(r, "_seed"), -100) << c.what;
      EXPECT_LE(Var(r, "_seed"), 100) << c.what;
    }
  }
}

TEST_F(BotRangedTest, AlarmThreeEndsTheReload) {
  LoadRobotGame();
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  game.Set(r, "ammo_clip", 0);
  game.Set(r, "reloading", 1);
  game.RunEvent(r, EVENT_ALARM, 3);
  EXPECT_EQ(Var(r, "ammo_clip"), 3);
  EXPECT_EQ(Var(r, "reloading"), 0);
}

TEST_F(BotRangedTest, ItsDeathSoundPlaysOnlyWhenItLeavesABody) {
  LoadRobotGame();
  for (double body : {1.0, 0.0}) {
    CInstance* r = game.Create("obj_bot_ranged", 300, 200);
    game.Set(r, "body_flag", body);
    const size_t before = game.Calls("audio_play_sound_on").size();
    game.Call("instance_destroy", {Id(r)});
    std::vector<std::vector<double>> deaths;
    const std::vector<StandInCall> calls = game.Calls("audio_play_sound_on");
    for (size_t i = before; i < calls.size(); ++i) {
      if (calls[i].arguments[1].real() == 134) deaths.push_back(Args(calls[i]));
    }
    if (body == 1) {
      EXPECT_EQ(deaths, (std::vector<std::vector<double>>{{7, 134, 0, 100}}));
    } else {
      EXPECT_TRUE(deaths.empty());
    }
  }
}

TEST_F(BotRangedTest, ItsListsAreFreedOnceEach) {
  LoadRobotGame();
  game.StandIn("ds_list_destroy");
  CInstance* r = game.Create("obj_bot_ranged", 300, 200);
  ASSERT_EQ(game.Calls("ds_list_destroy").size(), 1u) << "the parent's step sounds";
  std::vector<double> expected;
  for (const char* list : {"sound_list_melee_impact", "sound_list_step", "smoke_list", "sprite_list_idle",
                           "sprite_list", "sound_list_swish", "move_angle_list"}) {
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
